// Replacing every occurrence of a text inside a ShortString, as log lines
// built from script text are cleaned before they are written.
#pragma once

#include "core/strings/short_string.h"

namespace orrery {

// Replaces every occurrence of the zero-terminated text, left to right and
// not overlapping, by the replacement (which is not searched again); an
// empty text replaces nothing. The string keeps its label.
void ShortString_ReplaceAll(ShortString& s, const char* text, const char* replacement);

}  // namespace orrery
