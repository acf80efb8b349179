// Script entry points of backend handles and handle registries: scripts
// create and destroy registries (one per owner object), choose the selector
// numbers a registry answers to, get or create counted handles for engine
// objects and look them back up, and fill string lists. Beside them the
// small capability, switch, render-loop and math entry points that read or
// drive the same graphics state. Main thread.
//
// The registry's place in the registry list is its placeIndex and its select
// mask the passMask the per-frame dispatch reads (bit k - 1: selector k).
// Handles come in two kinds, the registry's per-object spaces: resources
// (BackendHandleRecord) and geometry.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "scripting/binding_table.h"

namespace orrery {

// A script's string-list element: six integers, then its text.
struct ScriptStringListElement {
    int32_t values[6];
    struct ScriptObject* text;
};
static_assert(sizeof(ScriptStringListElement) == 32);

// A box as scripts pass it: centre, then extent.
struct ScriptCentreExtentBox {
    Vector3f centre;
    Vector3f extent;
};
static_assert(sizeof(ScriptCentreExtentBox) == 24);

inline constexpr uint64_t kRegistryConstantMask = 0xE000000000000000ull;
inline constexpr int32_t kRegistryConstantSize = 0x4000;
inline constexpr size_t kRenderSettingsRecordBytes = 104;

BindingTable HandleRegistryBindings();

}  // namespace orrery
