/*
 * Keeps one untyped pointer per kind in a static table; the pointed-to data is not copied, so it
 * has to outlive its entry.
 */
#include "components/float_bindings.h"

namespace orrery {

namespace {
const void* g_entries[kFloatBindingKindCount] = {};
}  // namespace

void FloatBindings_Register(int32_t kind, const void* entry) {
    if (kind >= 0 && kind < kFloatBindingKindCount) g_entries[kind] = entry;
}

const void* FloatBindings_Lookup(int32_t kind) {
    return kind >= 0 && kind < kFloatBindingKindCount ? g_entries[kind] : nullptr;
}

void FloatBindings_Reset() {
    for (const void*& entry : g_entries) entry = nullptr;
}

}  // namespace orrery
