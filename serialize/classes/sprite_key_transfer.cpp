/*
 * Describes a sprite key to the schema tree as a nested record, a four-word id followed by a
 * 64-bit index, and reads it back by the same names. ReadKey runs inside the key's struct and
 * ReadId inside that of the id, mirroring the nested nodes.
 */
#include "serialize/classes/sprite_key_transfer.h"

#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {
// Shared by the schema and the checked read, so the names written are the names looked up.
constexpr const char* kIdWordNames[4] = {"word0", "word1", "word2", "word3"};

void ReadId(void* value, CheckedFieldReader* reader) {
    auto* words = static_cast<uint32_t*>(value);
    for (int i = 0; i < 4; ++i) CheckedFieldReader_ReadValue(reader, kIdWordNames[i], words + i);
}

void ReadKey(void* value, CheckedFieldReader* reader) {
    auto* key = static_cast<SpriteKey*>(value);
    CheckedFieldReader_ReadNamedStruct(reader, "keyId", kSpriteKeyIdTypeName, key->keyId, ReadId);
    CheckedFieldReader_ReadValue(reader, "keyIndex", &key->keyIndex);
}
}  // namespace

void SpriteKey_SchemaNodes(SchemaTreeWriter* writer, const SpriteKey* key, const char* fieldName) {
    Stream_BeginNode(writer, fieldName, kSpriteKeyTypeName, key, 0);
    Stream_BeginNode(writer, "keyId", kSpriteKeyIdTypeName, key->keyId, 0);
    // The zero gives the node its type; the key's own words are not used.
    for (const char* name : kIdWordNames) SchemaTree_ValueNode(writer, name, uint32_t{0}, 0);
    Stream_EndNode(writer);
    SchemaTree_ValueNode(writer, "keyIndex", int64_t{0}, 0);
    Stream_EndNode(writer);
}

void SpriteKey_CheckedRead(CheckedFieldReader* reader, const char* fieldName, SpriteKey* key) {
    CheckedFieldReader_ReadNamedStruct(reader, fieldName, kSpriteKeyTypeName, key, ReadKey);
}

}  // namespace orrery
