/*
 * Scans from the front by length and bytes, so the first of equal strings wins.
 */
#include "core/strings/short_string_range.h"

namespace orrery {

const ShortString* ShortStringRange_Find(const ShortString* first, const ShortString* end, const ShortString* s) {
    for (; first != end; ++first)
        if (ShortString_Equals(*first, *s)) return first;
    return end;
}

}  // namespace orrery
