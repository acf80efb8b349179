// FrustumProjector: projects a material onto the scene through a frustum,
// perspective or orthographic, placed at its owner. Here: its record with the
// defaults, its four transfers and the older field names its checked read
// still accepts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "objects/entities/component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kFrustumProjectorTypeName = "FrustumProjector";
inline constexpr int16_t kFrustumProjectorVersion = 2;
// Names data of earlier layouts stored the two orthographic fields under.
inline constexpr const char* kFrustumProjectorOldOrthographicName = "isOrthographic";
inline constexpr const char* kFrustumProjectorOldOrthographicSizeName = "orthoSize";

class FrustumProjector : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit FrustumProjector(uint16_t label) : BaseComponent(label) {}

    float nearClip = 0.1f;
    float farClip = 100.0f;
    float fieldOfView = 60.0f;  // degrees
    float aspectRatio = 1.0f;
    uint8_t orthographic = 0;  // stored as one byte; any non-zero value is set
    float orthographicSize = 10.0f;
    uint32_t ignoreLayers = 0;  // layer mask
    int32_t material = 0;       // instance id
};
ClassRecord* FrustumProjector_Class();

// Start-up: the older field names of the orthographic flag and size.
void FrustumProjector_RegisterFieldAliases();
// Shutdown: removes them again.
void FrustumProjector_UnregisterFieldAliases();

void FrustumProjector_SchemaTransfer(FrustumProjector* projector, SchemaTreeWriter* writer);
void FrustumProjector_BinaryRead(FrustumProjector* projector, BinaryStreamReader* reader);
void FrustumProjector_BinaryWrite(FrustumProjector* projector, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void FrustumProjector_JsonWrite(FrustumProjector& object, JsonWriteTransfer& t);
void FrustumProjector_CheckedRead(FrustumProjector* projector, CheckedFieldReader* reader);

}  // namespace orrery
