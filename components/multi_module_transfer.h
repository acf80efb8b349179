// The stored form of the multi-module component, the project's own,
// version 1: the owner, the main block's settings, then the settings block
// (the main module's part and the module blocks in their stored order, each
// its enabled flag and its settings in declaration order, object ids as
// references), the five-list record, the four values, the two byte lists
// and the 16-byte record. Module values keep their mode and constants; the
// curves they name are the scripts' own and are not stored. Engine words,
// derived state and caches, the live elements and their custom data, the
// simulation, the runtime state block and the change words belong to the
// run and are made again when the copy wakes.
#pragma once

#include "components/multi_module_component.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kMultiModuleComponentVersion = 1;

ORRERY_DECLARE_TRANSFER(MultiModuleComponent);

}  // namespace orrery
