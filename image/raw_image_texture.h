// RawImageTexture: a texture that stores its pixel bytes in the stream, with
// the back ends of its one transfer and class-level entries.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

class RawImageTexture : public EngineObject {
public:
    explicit RawImageTexture(uint16_t label);
    ~RawImageTexture() override;
    const ClassRecord* ClassDescriptor() const override;

    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t flagWord = 0;  // a boolean once read: 0 or 1
    LabeledArray<uint8_t> pixels;
};

ClassRecord* RawImageTexture_Class();

void RawImageTexture_SchemaBody(RawImageTexture* texture, SchemaTreeWriter* writer);
void RawImageTexture_CheckedBody(RawImageTexture* texture, CheckedFieldReader* reader);
void RawImageTexture_ReadBody(RawImageTexture* texture, BinaryStreamReader* reader);
void RawImageTexture_WriteBody(RawImageTexture* texture, BinaryStreamWriter* writer);

extern const char* g_rawImageTextureTypeName;
void RawImageTexture_SchemaEntry(RawImageTexture* texture, SchemaTreeWriter* writer);
void RawImageTexture_CheckedEntry(RawImageTexture* texture, CheckedFieldReader* reader);
void RawImageTexture_BinaryReadEntry(RawImageTexture* texture, BinaryStreamReader* reader);
void RawImageTexture_BinaryWriteEntry(RawImageTexture* texture, BinaryStreamWriter* writer);
// The one transfer: a binary read and a copy's remap pass make the flag word
// 1 when positive and 0 otherwise; the texture holds no references.
template <class T>
void RawImageTexture_Transfer(RawImageTexture& texture, T& t);

}  // namespace orrery
