// The binding folders start-up walks, one per engine module with entry
// points, lowest module first.
#pragma once

#include <span>

#include "scripting/binding_table.h"

namespace orrery {

std::span<const BindingFolder> Library_BindingFolders();

}  // namespace orrery
