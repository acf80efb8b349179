/*
 * Resolves script-held handles against the global slot table, clears slots, and supplies the
 * engine's own functions for the hook set. Clearing a slot reaches its accessor through
 * g_valueHandleHooks, so the installed hooks decide how that accessor is freed.
 */
#include "animation/value_handles.h"

#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"

namespace orrery {

ORRERY_HOOK_SLOT(ValueHandleHooks, g_valueHandleHooks, ValueHandle, ORRERY_HOOK_FIELD(ValueHandleHooks, writeFloat),
                 ORRERY_HOOK_FIELD(ValueHandleHooks, releaseAccessor),
                 ORRERY_HOOK_FIELD(ValueHandleHooks, releaseCallback))

ValueHandleTable g_valueHandleTable{};

namespace {

// The entry arrives as a copy, so writes land through its pointers and the table slot itself stays
// unchanged. For the two bool kinds, -0.0 stores 0 and NaN stores 1, since NaN compares unequal to
// zero.
void EngineWriteFloat(ValueHandleEntry entry, float value) {
    switch (entry.kind) {
        case kValueKindFloat: *static_cast<float*>(entry.value) = value; break;
        case kValueKindBool: *static_cast<uint8_t*>(entry.value) = value != 0.0f ? 1 : 0; break;
        case kValueKindComponentBool:
            static_cast<BaseComponent*>(entry.owner)->enabled = value != 0.0f ? 1 : 0;
            break;
        case kValueKindIntAsFloat:
        // Both integer kinds drop the fraction: 2.9 stores 2 and -2.9 stores -2.
        case kValueKindBits32: *static_cast<int32_t*>(entry.value) = Float_TruncateToInt32(value); break;
        default: break;
    }
}
void EngineRelease(ValueAccessor* accessor, ValueAccessorReleaseCallback callback, int32_t) { callback(accessor); }
void EngineReleaseCallback(ValueAccessor* accessor) { delete accessor; }

}  // namespace

ValueHandleHooks ValueHandle_EngineHooks() { return {&EngineWriteFloat, &EngineRelease, &EngineReleaseCallback}; }

ValueHandleEntry* ValueHandle_Check(const ValueHandle& handle) {
    const ValueHandleTable& table = g_valueHandleTable;
    // Sign extension turns index -1 into 2^64 - 1, so the single unsigned comparison below rejects
    // negative indexes too.
    const auto index = static_cast<uint64_t>(static_cast<int64_t>(handle.index));
    if (index >= table.slotCount) return nullptr;
    if (table.versions[index] != static_cast<uint32_t>(handle.version)) return nullptr;
    return &table.entries[index];
}

void ValueHandles_ReleaseSlot(ValueHandleEntry* entry) {
    // The release must come before the clear, which overwrites the only accessor pointer this
    // function has.
    if (entry->accessor != nullptr)
        g_valueHandleHooks->releaseAccessor(entry->accessor, g_valueHandleHooks->releaseCallback, 0);
    *entry = ValueHandleEntry{};
    // The slot number is the entry's distance from the start of the table, so entry must point
    // into g_valueHandleTable.entries.
    g_valueHandleTable.versions[entry - g_valueHandleTable.entries] = 0;
}

}  // namespace orrery
