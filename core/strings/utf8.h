// UTF-8 encoding and decoding of single code points (no validation: stray
// bytes decode as themselves).
//
//   char out[4];
//   char* end = Utf8EncodeCodePoint(0x20AC, out);          // 3 bytes
//   const char* cursor = text;
//   while (cursor < textEnd) {
//       uint32_t cp = Utf8DecodeCodePoint(&cursor, textEnd);
//       ...
//   }
//
// Decoding never reads at or past `end`; with end = null the text is
// zero-terminated and decoding never reads past the terminator. A lead byte
// whose announced continuation bytes are not all there is returned unchanged
// and the cursor advances one byte, as for a stray continuation byte or a
// lead byte of 248 and above.
#pragma once

#include <cstdint>

namespace orrery {

uint32_t Utf8DecodeCodePoint(const char** cursor, const char* end = nullptr);

// Writes 1 byte below 128, 2 below 2048, 3 up to 65535, else 4 (no range
// check); returns the position behind the last byte written.
char* Utf8EncodeCodePoint(uint32_t codePoint, char* output);

}  // namespace orrery
