// The schema and checked read of a sprite key (objects/entities/sprite_key.h),
// and its codec for the one transfer of the classes that store a key.
#pragma once

#include "objects/entities/sprite_key.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

void SpriteKey_SchemaNodes(SchemaTreeWriter* writer, const SpriteKey* key, const char* fieldName);
// A named key field (compound).
void SpriteKey_CheckedRead(CheckedFieldReader* reader, const char* fieldName, SpriteKey* key);

struct SpriteKeyCodec {
    static void Schema(SchemaTreeWriter* w, const SpriteKey& v, const char* name, uint32_t) {
        SpriteKey_SchemaNodes(w, &v, name);
    }
    static void Checked(CheckedFieldReader* r, SpriteKey* v, const char* name) {
        SpriteKey_CheckedRead(r, name, v);
    }
    static void Read(BinaryStreamReader* r, SpriteKey* v) {
        BinaryStreamReader_ReadInt32x4(r, v->keyId);
        BinaryStreamReader_Read(r, &v->keyIndex);
    }
    static void Write(BinaryStreamWriter* w, const SpriteKey& v) {
        BinaryStreamWriter_WriteInt32x4(w, v.keyId);
        BinaryStreamWriter_Write(w, v.keyIndex);
    }
};

}  // namespace orrery
