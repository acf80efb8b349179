// TwoVectorFlagComponent: a small stored component of the probe-volume
// family: after its owner reference, two 3-D vectors and a flag. Only its
// defaults and transfers live here. Main thread.
#pragma once

#include <cstdint>

#include "objects/entities/component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kTwoVectorFlagComponentTypeName = "TwoVectorFlagComponent";
inline constexpr float kTwoVectorFlagVector1Default[3] = {1.0f, 1.0f, 1.0f};
// The probe volume's origin at its centre.
inline constexpr float kTwoVectorFlagVector2Default[3] = {0.0f, 0.0f, 0.0f};

class TwoVectorFlagComponent : public Component {
public:
    explicit TwoVectorFlagComponent(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;

    float vector1[3];
    float vector2[3];
    uint8_t flag;
};

const ClassRecord* TwoVectorFlagComponent_GetTypeDescriptor();
EngineObject* TwoVectorFlagComponent_Create(uint16_t label, int mode);
void TwoVectorFlagComponent_Reset(TwoVectorFlagComponent* component);

// Binary form: owner reference (skipped on read under the skip-owner flag),
// vector1, vector2 (12 bytes each), the flag byte, zero bytes to 4.
void TwoVectorFlagComponent_TransferSchema(TwoVectorFlagComponent* component, SchemaTreeWriter* writer);
void TwoVectorFlagComponent_TransferChecked(TwoVectorFlagComponent* component, CheckedFieldReader* reader);
void TwoVectorFlagComponent_TransferRead(TwoVectorFlagComponent* component, BinaryStreamReader* reader);
void TwoVectorFlagComponent_TransferWrite(TwoVectorFlagComponent* component, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void TwoVectorFlagComponent_JsonWrite(TwoVectorFlagComponent& object, JsonWriteTransfer& t);

}  // namespace orrery
