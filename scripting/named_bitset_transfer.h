// The stored form of a named bitset object, the project's own, version 1:
// its name table in bit order, then each bitset as its bit count and words.
// A read keeps no more bits than the stored words hold.
#pragma once

#include "scripting/binding_support.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kNamedBitsetObjectVersion = 1;

ORRERY_DECLARE_TRANSFER(NamedBitsetObject);

}  // namespace orrery
