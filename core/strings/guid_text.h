// A 16-byte identifier as the 32-character text the engine shows and
// stores: each byte as two lowercase hexadecimal digits, in byte order.
//
//   ShortString text;
//   Guid_ToHex32(guid, &text);   // "00112233445566778899aabbccddeeff"
//   ShortString_Destroy(text);
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"

namespace orrery {

inline constexpr int kGuidTextLength = 32;

// Replaces out's text (its label kept); 32 characters always fit inline.
void Guid_ToHex32(const uint8_t (&guid)[16], ShortString* out);

}  // namespace orrery
