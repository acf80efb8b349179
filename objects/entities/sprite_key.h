// SpriteKey: the key a sprite's render data is found by (a 128-bit
// identifier and an index). The binary form is the identifier's 16 bytes,
// then the 8-byte index; its schema and checked read are the stream code's
// (serialize/classes/sprite_key_transfer.h).
#pragma once

#include <cstdint>

namespace orrery {

struct SpriteKey {
    uint32_t keyId[4];
    int64_t keyIndex;
};
static_assert(sizeof(SpriteKey) == 24);

inline constexpr const char* kSpriteKeyTypeName = "SpriteKey";
inline constexpr const char* kSpriteKeyIdTypeName = "KeyId";

}  // namespace orrery
