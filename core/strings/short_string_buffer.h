// A ShortString made from a span of bytes, by the name the record
// marshalling uses.
#pragma once

#include "core/strings/short_string.h"

namespace orrery {

// Constructs the destination (uninitialised before) holding a copy of the
// span under label: inline up to 31 bytes, on the heap past that. Returns it.
inline ShortString* ShortString_FromBuffer(ShortString* destination, ShortStringView span, MemoryLabel label) {
    ShortString_ConstructFromBuffer(*destination, span.data, span.length, label);
    return destination;
}

}  // namespace orrery
