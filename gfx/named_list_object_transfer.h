// The stored form of the named list object, the project's own, version 1:
// its entries (name and value, in list order), then its keyword selection.
// The cached entry count is not stored; it is counted again when asked.
#pragma once

#include "gfx/named_list_object.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kNamedListObjectVersion = 1;

ORRERY_DECLARE_TRANSFER(NamedListObject);

}  // namespace orrery
