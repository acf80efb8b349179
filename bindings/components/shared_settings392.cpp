/*
 * Reads and writes settings that several owners may share, copying the block before a write when
 * it is shared. Getters go through Block, which checks the owner and its block and then returns
 * the block. Setters go through Writable, which makes the same checks, obtains a block that
 * belongs to this owner alone and stores it back into the owner before the field is written. If
 * the copy fails, Writable logs it and returns null, and the setter leaves everything as it was.
 */
#include "bindings/components/shared_settings392.h"

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr char kNoCopyText[] = "The shared settings block could not be copied; the setting is unchanged.";

// The block the owner reads: an owner that holds none (a script's empty
// record) is the null-reference error, as a missing component is, and so is
// one whose address names no live block (a forged or released one), which
// is never read.
SharedSettings392* Block(const SharedSettingsOwner* owner) {
    // The owner has to be checked before its settings pointer is read, and the pointer has to be
    // checked before anyone reads through it. The liveness test takes the pointer itself.
    Script_RequireObject(owner, "owner");
    if (!HeldObject_IsLive<SharedSettings392>(owner->settings)) [[unlikely]]
        Script_RaiseNullObject("settings");
    return owner->settings;
}

// The owner's own block, or null (reported) when the shared one could not be
// copied: the owner then keeps the shared block.
SharedSettings392* Writable(SharedSettingsOwner* owner) {
    // Called for its checks alone, so that a bad owner or block raises its error before MakeUnique
    // touches the block.
    Block(owner);
    // With a count of 2 this yields a copy and the old block's count drops to 1; with a sole owner
    // the same block comes back and is written in place.
    SharedSettings392* unique = SharedSettings392_MakeUnique(owner->settings);
    if (unique == nullptr) {
        LogRecord record;
        record.message = kNoCopyText;
        record.line = kSharedSettingsAllocLine;
        record.instanceId = -1;
        record.kind = 1;
        LogReport(record);
        return nullptr;
    }
    // The pointer must be stored back: after a copy, this owner's reference to the old block is
    // gone, and keeping the old pointer would leave it using a block it no longer counts for.
    owner->settings = unique;
    return unique;
}

}  // namespace

int32_t SharedSettings_GetInt(const SharedSettingsOwner* owner) { return Block(owner)->intSetting; }
void SharedSettings_SetInt(SharedSettingsOwner* owner, int32_t value) {
    if (SharedSettings392* block = Writable(owner)) block->intSetting = value;
}

float SharedSettings_GetFloat(const SharedSettingsOwner* owner, int index) {
    // The index is not checked here. The bound entry points fix it at compile time to 0 to 3; a
    // direct caller has to keep to that range.
    return Block(owner)->floats[index];
}
void SharedSettings_SetFloat(SharedSettingsOwner* owner, int index, float value) {
    if (SharedSettings392* block = Writable(owner)) block->floats[index] = value;
}

void SharedSettings_GetVector2(const SharedSettingsOwner* owner, float* out) {
    out[0] = Block(owner)->vector2[0];
    out[1] = Block(owner)->vector2[1];
}
void SharedSettings_SetVector2(SharedSettingsOwner* owner, const float* value) {
    SharedSettings392* block = Writable(owner);
    if (block == nullptr) return;
    block->vector2[0] = value[0];
    block->vector2[1] = value[1];
}

bool SharedSettings_GetFlagA(const SharedSettingsOwner* owner) { return Block(owner)->flagA != 0; }
bool SharedSettings_GetFlagB(const SharedSettingsOwner* owner) { return Block(owner)->flagB != 0; }
void SharedSettings_SetFlagA(SharedSettingsOwner* owner, uint8_t value) {
    // The byte is reduced to 0 or 1, so 0x40 is stored as 1.
    if (SharedSettings392* block = Writable(owner)) block->flagA = value != 0;
}
void SharedSettings_SetFlagB(SharedSettingsOwner* owner, uint8_t value) {
    if (SharedSettings392* block = Writable(owner)) block->flagB = value != 0;
}

ScriptObject* SharedSettings_GetObject(const SharedSettingsOwner* owner) {
    // The block holds an id and no pointer, so the object is looked up afresh on each read and one
    // that has gone gives null instead of a stale address.
    return InstanceId_ToManagedWrapper(Block(owner)->objectId);
}

void SharedSettings_SetObject(SharedSettingsOwner* owner, ScriptObject* wrapper) {
    const int32_t id = ManagedWrapper_ToInstanceId(wrapper);
    if (SharedSettings392* block = Writable(owner)) block->objectId = id;
}

void SharedSettings_GetModuleValue(const SharedSettingsOwner* owner, int index, ManagedModuleValue* out) {
    // Callers count modules from 1 and the block counts from 0, so module 9 is looked up as 8.
    ModuleValue_CopyOut(out, SharedSettings392_Module(Block(owner), index - 1));
}

void SharedSettings_SetModuleValue(SharedSettingsOwner* owner, int index, const ManagedModuleValue* value) {
    SharedSettings392* block = Writable(owner);
    if (block == nullptr) return;
    // The module is looked up in the block Writable returned. A pointer taken before that call
    // could lead into the block that other owners still share.
    ModuleValue32* module = SharedSettings392_Module(block, index - 1);
    ModuleValue_Assign(module, value);
    // This has to follow the assignment, since the flag is worked out from the values just stored.
    ModuleValue_RefreshDerivedFlag(module);
}

namespace {

// The accessors of floats A to D (index 0 to 3) and module values 1 to 9.
#define ORRERY_SHARED_INDEXED(kind, suffix, index)                                     \
    Binding("SharedSettings_Get" #kind #suffix, &SharedSettings_Get##kind##At<index>), \
        Binding("SharedSettings_Set" #kind #suffix, &SharedSettings_Set##kind##At<index>)

// Each indexed row expands to a getter and a setter. Float, C, 2 becomes SharedSettings_GetFloatC,
// bound to SharedSettings_GetFloatAt<2>, and the matching Set pair. The suffix shapes the script
// name while the index picks the field, so the two must be kept in step.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(SharedSettings_GetInt),
    ORRERY_ENTRY_POINT(SharedSettings_SetInt),
    ORRERY_SHARED_INDEXED(Float, A, 0),
    ORRERY_SHARED_INDEXED(Float, B, 1),
    ORRERY_SHARED_INDEXED(Float, C, 2),
    ORRERY_SHARED_INDEXED(Float, D, 3),
    ORRERY_ENTRY_POINT(SharedSettings_GetVector2),
    ORRERY_ENTRY_POINT(SharedSettings_SetVector2),
    ORRERY_ENTRY_POINT(SharedSettings_GetFlagA),
    ORRERY_ENTRY_POINT(SharedSettings_GetFlagB),
    ORRERY_ENTRY_POINT(SharedSettings_SetFlagA),
    ORRERY_ENTRY_POINT(SharedSettings_SetFlagB),
    ORRERY_ENTRY_POINT(SharedSettings_GetObject),
    ORRERY_ENTRY_POINT(SharedSettings_SetObject),
    ORRERY_SHARED_INDEXED(ModuleValue, 1, 1),
    ORRERY_SHARED_INDEXED(ModuleValue, 2, 2),
    ORRERY_SHARED_INDEXED(ModuleValue, 3, 3),
    ORRERY_SHARED_INDEXED(ModuleValue, 4, 4),
    ORRERY_SHARED_INDEXED(ModuleValue, 5, 5),
    ORRERY_SHARED_INDEXED(ModuleValue, 6, 6),
    ORRERY_SHARED_INDEXED(ModuleValue, 7, 7),
    ORRERY_SHARED_INDEXED(ModuleValue, 8, 8),
    ORRERY_SHARED_INDEXED(ModuleValue, 9, 9),
};

#undef ORRERY_SHARED_INDEXED

}  // namespace

BindingTable SharedSettingsBindings_Table() { return kBindings; }

}  // namespace orrery
