// The stored form of a view object, the project's own: its view settings
// (the lens, then the view's own settings in declaration order, the
// constructor's matrices, name and the project's defaults left out), its
// fields, the enabled flag and its items, version 1.
#pragma once

#include "render/state/view_settings_record.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kViewObjectVersion = 1;

ORRERY_DECLARE_TRANSFER(ViewObject);

}  // namespace orrery
