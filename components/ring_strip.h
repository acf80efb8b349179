// RingStrip: the renderer that draws a strip through points kept in a ring:
// new points go at the end, and a full ring grows rather than dropping the
// front. Point i of the strip is record (start + i) mod capacity. The ring
// is a reference-counted block shared with copies of the component until
// one of them writes; the style is a StripStyle shared the same way.
//
//   RingStrip_AppendPoints(strip, points, 3);
//   RingStrip_ClearPoints(strip);
//
// Main thread.
#pragma once

#include <cstdint>

#include "components/shared_array_block.h"
#include "math/vector_types.h"
#include "objects/entities/renderer_component.h"
#include "objects/entities/shared_block.h"

namespace orrery {

inline constexpr const char* kRingStripTypeName = "RingStrip";
inline constexpr MemoryLabel kRingPointLabel = 97;

// One ring record: the position, then 8 bytes this engine leaves zero.
struct RingPoint {
    float x, y, z;
    uint32_t reserved[2];
};
static_assert(sizeof(RingPoint) == 20);

// The ring's records; their count is the capacity.
using RingPointBlock = SharedArrayBlock<RingPoint>;

class RingStrip : public RendererComponent {
public:
    explicit RingStrip(uint16_t label);
    ~RingStrip() override;
    const ClassRecord* ClassDescriptor() const override;

    uint8_t ringDirty = 0;  // the points changed since the mesh was made
    RingPointBlock* ring = nullptr;  // never null: one reference held
    int32_t ringWordA = 0;
    int32_t ringStart = 0;
    int32_t pointCount = 0;
    int32_t ringWordB = 0;
    float boundsMin[3];
    float boundsMax[3];
    StripStyle* style = nullptr;  // never null: one reference held
    float ringFloatA = 0.0f;
    float ringFloatB = 0.0f;
    uint8_t ringFlagA = 0;
    uint8_t ringFlagB = 0;
    uint8_t ringFlagC = 0;
};
ClassRecord* RingStrip_Class();

inline RingPointBlock* RingPointBlock_MakeUnique(RingPointBlock** holder) { return SharedArrayBlock_MakeUnique(holder); }

// The ring's record of strip point index (0 <= index < point count).
RingPoint* RingStrip_PointAt(RingStrip* strip, int32_t index);
// Appends count points (none for a count below 1), growing the ring when
// full, and widens the bounds; the ring is marked dirty.
void RingStrip_AppendPoints(RingStrip* strip, const Vector3f* points, int64_t count);
// The points become the count given.
void RingStrip_ReplacePoints(RingStrip* strip, const Vector3f* points, int64_t count);
// Copies at most length points, oldest first; answers the point count.
int32_t RingStrip_CopyPoints(const RingStrip* strip, Vector3f* out, int64_t length);
// The ring keeps one set of positions, so its second reading of the points
// is the same copy.
inline int32_t RingStrip_CopyPointsB(const RingStrip* strip, Vector3f* out, int64_t length) {
    return RingStrip_CopyPoints(strip, out, length);
}
// The strip's points, oldest first, baked into the mesh the id names, laid
// out for the camera the other id names (components/strip_mesh_bake.h).
bool RingStrip_BakeMesh(RingStrip* strip, const int32_t* meshId, const int32_t* cameraId, bool useTransform);
// No points, the ring's storage freed, the bounds reset (minimum the
// invalid-box minimum, maximum its negation).
void RingStrip_ClearPoints(RingStrip* strip);

}  // namespace orrery
