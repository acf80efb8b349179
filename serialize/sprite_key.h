// SpriteKey: the key a sprite's render data is found by (a 128-bit
// identifier and an index), with its schema and checked read. The binary
// form is the identifier's 16 bytes, then the 8-byte index.
#pragma once

#include <cstdint>

#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

struct SpriteKey {
    uint32_t keyId[4];
    int64_t keyIndex;
};
static_assert(sizeof(SpriteKey) == 24);

inline constexpr const char* kSpriteKeyTypeName = "SpriteKey";
inline constexpr const char* kSpriteKeyIdTypeName = "KeyId";

void SpriteKey_SchemaNodes(SchemaTreeWriter* writer, const SpriteKey* key, const char* fieldName);
// A named key field (compound).
void SpriteKey_CheckedRead(CheckedFieldReader* reader, const char* fieldName, SpriteKey* key);

}  // namespace orrery
