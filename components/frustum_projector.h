// FrustumProjector: projects a material onto the scene through a frustum,
// perspective or orthographic, placed at its owner. Here: its stored fields,
// defaults, older field names and four transfers.
#pragma once

#include <cstdint>

#include "objects/component.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

class FrustumProjector : public BaseComponent {
public:
    explicit FrustumProjector(uint16_t label) : BaseComponent(label) {}
    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;  // degrees
    float aspectRatio = 1.0f;
    bool orthographic = false;
    float orthographicSize = 10.0f;
    uint32_t ignoreLayers = 0;
    int32_t material = 0;  // instance id
};

inline constexpr const char* kFrustumProjectorTypeName = "FrustumProjector";
inline constexpr int16_t kFrustumProjectorVersion = 2;
// Names the orthographic fields were stored under before.
inline constexpr const char* kFrustumProjectorOlderOrthographicName = "isOrthoGraphic";
inline constexpr const char* kFrustumProjectorOlderOrthographicSizeName = "orthoGraphicSize";

ClassRecord* FrustumProjector_Class();
// Registers the two older field names (start-up).
void FrustumProjector_RegisterAliases();

void FrustumProjector_SchemaTransfer(FrustumProjector* projector, SchemaTreeWriter* writer);
void FrustumProjector_BinaryRead(FrustumProjector* projector, BinaryStreamReader* reader);
void FrustumProjector_BinaryWrite(FrustumProjector* projector, BinaryStreamWriter* writer);
void FrustumProjector_CheckedRead(FrustumProjector* projector, CheckedFieldReader* reader);

}  // namespace orrery
