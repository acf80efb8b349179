/*
 * Scans left to right and builds the new text apart, so inserted replacements are never searched
 * again.
 */
#include "core/strings/text_replace.h"

#include <cstring>
#include <string>

namespace orrery {

void ShortString_ReplaceAll(ShortString& s, const char* text, const char* replacement) {
    const size_t length = std::strlen(text);
    // An empty text would match without advancing `at`, so the loop would never end.
    if (length == 0 || ShortString_FindText(s, text, 0, length) < 0) return;
    const size_t replacementLength = std::strlen(replacement);
    const char* chars = ShortString_CStr(s);
    const size_t size = ShortString_Size(s);
    std::string result;
    size_t start = 0;
    // Matches do not overlap: replacing "aa" with "b" in "aaa" gives "ba".
    for (size_t at = 0; at + length <= size;) {
        if (std::memcmp(chars + at, text, length) == 0) {
            result.append(chars + start, at - start).append(replacement, replacementLength);
            at += length;
            start = at;
        } else {
            ++at;
        }
    }
    result.append(chars + start, size - start);
    ShortString_Assign(s, result.data(), result.size());
}

}  // namespace orrery
