// Searches over ranges of ShortStrings (the name lists of tables).
#pragma once

#include "core/strings/short_string.h"

namespace orrery {

// The first string of [first, end) equal to s (same bytes, same length), or end.
const ShortString* ShortStringRange_Find(const ShortString* first, const ShortString* end, const ShortString* s);

}  // namespace orrery
