/*
 * Settings blocks are reference counted and copied on write, so several owners can share one until
 * one of them changes it. Getters read owner->settings directly, while setters go through
 * Writable, which obtains a block with a single holder and stores it in the owner before the value
 * is written. Release takes a block apart once its last reference goes.
 */
#include "bindings/script1/shared_settings392.h"

#include <cstring>
#include <new>

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The result is stored back at once because MakeUnique may have given up the owner's reference to
// the old block.
SharedSettings392* Writable(SharedSettingsOwner* owner) {
    owner->settings = SharedSettings392_MakeUnique(owner->settings);
    return owner->settings;
}

}  // namespace

SharedSettings392* SharedSettings392_Create(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedSettings392), alignof(SharedSettings392), label,
                                        __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(SharedSettings392));
    auto* block = new (memory) SharedSettings392();
    block->header.label = label;
    // The first reference belongs to the caller; relaxed order is enough while no other thread can
    // know the block.
    block->header.count.store(1, std::memory_order_relaxed);
    LabeledArray_Init(block->entries, label);
    return block;
}

// Joins two arrays under one zero-based index: 6 is modulesA[6], 7 is modulesB[0]. The range is
// not checked.
ModuleValue32* SharedSettings392_Module(SharedSettings392* block, int index) {
    return index < 7 ? &block->modulesA[index] : &block->modulesB[index - 7];
}

SharedSettings392* SharedSettings392_MakeUnique(SharedSettings392* block) {
    // The acquire load pairs with the decrement in Release, so writes by former holders are
    // visible before the block is changed in place.
    if (block->header.count.load(std::memory_order_acquire) == 1) return block;
    SharedSettings392* copy = SharedSettings392_Create(block->header.label);
    copy->intSetting = block->intSetting;
    std::memcpy(copy->floats, block->floats, sizeof copy->floats);
    std::memcpy(copy->vector2, block->vector2, sizeof copy->vector2);
    std::memcpy(copy->modulesA, block->modulesA, sizeof copy->modulesA);
    copy->flagA = block->flagA;
    copy->flagB = block->flagB;
    copy->objectId = block->objectId;
    std::memcpy(copy->modulesB, block->modulesB, sizeof copy->modulesB);
    // The entries have storage of their own that Release frees, so they are assigned into the new
    // array; a byte copy would share that storage.
    LabeledArray_AssignRange(copy->entries, block->entries.begin(), block->entries.end());
    std::memcpy(copy->reserved, block->reserved, sizeof copy->reserved);
    SharedSettings392_Release(block);
    return copy;
}

void SharedSettings392_Release(SharedSettings392* block) {
    if (block == nullptr) return;
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    LabeledArray_FreeAndReset(block->entries);
    for (int i = kSharedSettingsModuleCount; i-- > 0;)
        ModuleValue_Destroy(SharedSettings392_Module(block, i));
    // Read out first, since the label lives inside the block being destroyed.
    const MemoryLabel label = block->header.label;
    block->~SharedSettings392();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

int32_t SharedSettings_GetInt(const SharedSettingsOwner* owner) { return owner->settings->intSetting; }
void SharedSettings_SetInt(SharedSettingsOwner* owner, int32_t value) { Writable(owner)->intSetting = value; }

float SharedSettings_GetFloat(const SharedSettingsOwner* owner, int index) {
    return owner->settings->floats[index];
}
void SharedSettings_SetFloat(SharedSettingsOwner* owner, int index, float value) {
    Writable(owner)->floats[index] = value;
}

void SharedSettings_GetVector2(const SharedSettingsOwner* owner, float* out) {
    out[0] = owner->settings->vector2[0];
    out[1] = owner->settings->vector2[1];
}
void SharedSettings_SetVector2(SharedSettingsOwner* owner, const float* value) {
    SharedSettings392* block = Writable(owner);
    block->vector2[0] = value[0];
    block->vector2[1] = value[1];
}

bool SharedSettings_GetFlagA(const SharedSettingsOwner* owner) { return owner->settings->flagA != 0; }
bool SharedSettings_GetFlagB(const SharedSettingsOwner* owner) { return owner->settings->flagB != 0; }
void SharedSettings_SetFlagA(SharedSettingsOwner* owner, uint8_t value) {
    Writable(owner)->flagA = value != 0;
}
void SharedSettings_SetFlagB(SharedSettingsOwner* owner, uint8_t value) {
    Writable(owner)->flagB = value != 0;
}

ScriptObject* SharedSettings_GetObject(const SharedSettingsOwner* owner) {
    return InstanceId_ToManagedWrapper(owner->settings->objectId);
}

void SharedSettings_SetObject(SharedSettingsOwner* owner, ScriptObject* wrapper) {
    Writable(owner)->objectId = ManagedWrapper_ToInstanceId(wrapper);
}

// Indexes start at 1 here, so 1 reaches modulesA[0] and 8 reaches modulesB[0].
void SharedSettings_GetModuleValue(const SharedSettingsOwner* owner, int index, ManagedModuleValue* out) {
    ModuleValue_CopyOut(out, SharedSettings392_Module(owner->settings, index - 1));
}

void SharedSettings_SetModuleValue(SharedSettingsOwner* owner, int index, const ManagedModuleValue* value) {
    ModuleValue32* module = SharedSettings392_Module(Writable(owner), index - 1);
    ModuleValue_Assign(module, value);
    // Has to follow the assignment, because the flag is derived from the new value.
    ModuleValue_RefreshDerivedFlag(module);
}

}  // namespace orrery
