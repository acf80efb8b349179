// The engine's 128-bit hash value: two 64-bit halves, hashed into in steps
// and written as text.
//
//   Hash128 key{{0, 0}};
//   Hash128_Append(&key, &deviceKey, 8);
//   ShortString text;
//   ShortString_InitWithLabel(text, 1);
//   Hash128_ToString(key, &text);      // 32 lowercase hexadecimal digits
//   Hash128 back;
//   Hash128_Parse(&back, view);        // the same value again
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings/short_string.h"

namespace orrery {

struct Hash128 {
    uint64_t words[2];
};
static_assert(sizeof(Hash128) == 16);

inline bool operator==(const Hash128& a, const Hash128& b) {
    return a.words[0] == b.words[0] && a.words[1] == b.words[1];
}

// Appends the bytes to the running hash (start from a zeroed Hash128).
void Hash128_Append(Hash128* hash, const void* data, size_t size);

inline constexpr size_t kHash128TextLength = 32;

// The value's 16 bytes in memory order, each as two lowercase hexadecimal
// digits; replaces out's text and keeps its label.
void Hash128_ToString(const Hash128& hash, ShortString* out);

// The value written by Hash128_ToString. Upper-case digits are accepted;
// any other text (a wrong length, a character that is not a digit) gives the
// zero value, so a script never reads a half-parsed hash.
void Hash128_Parse(Hash128* out, ShortStringView text);

}  // namespace orrery
