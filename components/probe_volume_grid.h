// ProbeVolumeGrid: samples the light probes at the nodes of a regular grid
// over a box and keeps the result in a volume texture. Here: its stored
// fields and their four transfers (the stream order differs from the order
// in memory).
#pragma once

#include <cstdint>

#include "objects/component.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

class ProbeVolumeGrid : public BaseComponent {
public:
    explicit ProbeVolumeGrid(uint16_t label) : BaseComponent(label) {}
    int32_t boundsMode = 0;      // 0 local renderer box, 1 world renderer box, 2 the custom box
    int32_t resolutionMode = 0;  // 0 grid size from density, else the stored sizes
    int32_t refreshMode = 0;
    int32_t enumB = 0;
    int32_t enumC = 0;
    uint32_t gridSizeX = 1;
    uint32_t gridSizeY = 1;
    uint32_t gridSizeZ = 1;
    float density = 0.1f;
    float customSize[3] = {1, 1, 1};
    float customCenter[3] = {0, 0, 0};
    int32_t enumA = 0;
};

inline constexpr uint32_t kProbeVolumeEnumNodeFlags = 0x800000;

void ProbeVolumeGrid_SchemaTransfer(ProbeVolumeGrid* grid, SchemaTreeWriter* writer);
void ProbeVolumeGrid_BinaryRead(ProbeVolumeGrid* grid, BinaryStreamReader* reader);
void ProbeVolumeGrid_BinaryWrite(ProbeVolumeGrid* grid, BinaryStreamWriter* writer);
void ProbeVolumeGrid_CheckedRead(ProbeVolumeGrid* grid, CheckedFieldReader* reader);

}  // namespace orrery
