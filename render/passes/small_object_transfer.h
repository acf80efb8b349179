// The stored form of the small counted render object, the project's own:
// its value, factor and target, version 1. Its reference count is the
// holders' and is not stored.
#pragma once

#include "render/state/view_settings_record.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kSmallObjectBVersion = 1;

ORRERY_DECLARE_TRANSFER(SmallObjectB);

}  // namespace orrery
