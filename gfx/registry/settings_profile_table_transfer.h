// The stored form of the settings profile table, the project's own,
// version 1: the profiles in order (name, the settings in declaration
// order, the named pairs), the pair names, each profile's overrides, then
// the table-wide integer, the current index and the derived integer. A read
// gives every profile one pair per pair name and keeps the current index
// inside the profiles.
#pragma once

#include "gfx/registry/settings_profile_table.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kSettingsProfileTableVersion = 1;

ORRERY_DECLARE_TRANSFER(SettingsProfileTable);

}  // namespace orrery
