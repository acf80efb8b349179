/*
 * Makes, copies and frees a settings block that several holders share by reference count. A new
 * block starts with one reference. Before writing, a holder swaps its pointer for the result of
 * MakeUnique, which is the same block when nobody else holds it and otherwise a private copy.
 * Release drops one reference and tears the block down with the last. HeldObject_Enter marks a
 * filled block as live and HeldObject_Leave ends that before the memory goes.
 */
#include "components/shared_settings392.h"

#include <cstring>
#include <new>

namespace orrery {

SharedSettings392* SharedSettings392_Create(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedSettings392), alignof(SharedSettings392), label, __FILE__,
                                        __LINE__);
    std::memset(memory, 0, sizeof(SharedSettings392));
    auto* block = new (memory) SharedSettings392();
    block->header.label = label;
    block->header.count.store(1, std::memory_order_relaxed);
    LabeledArray_Init(block->entries, label);
    HeldObject_Enter(block);
    return block;
}

ModuleValue32* SharedSettings392_Module(SharedSettings392* block, int index) {
    // Other fields sit between the two arrays, so one running index is split over them: 6 is
    // modulesA[6], 7 is modulesB[0] and 8 is modulesB[1]. The caller keeps index within 0 to 8.
    return index < 7 ? &block->modulesA[index] : &block->modulesB[index - 7];
}

SharedSettings392* SharedSettings392_MakeUnique(SharedSettings392* block) {
    if (block->header.count.load(std::memory_order_acquire) == 1) return block;
    const MemoryLabel label = block->header.label;
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(SharedSettings392),
                                alignof(SharedSettings392), label, 0, __FILE__, kSharedSettingsAllocLine);
    // Without a copy the caller keeps the shared block and writes nothing.
    if (memory == nullptr) return nullptr;
    std::memset(memory, 0, sizeof(SharedSettings392));
    auto* copy = new (memory) SharedSettings392();
    copy->header.label = label;
    copy->header.count.store(1, std::memory_order_relaxed);
    copy->intSetting = block->intSetting;
    std::memcpy(copy->floats, block->floats, sizeof copy->floats);
    std::memcpy(copy->vector2, block->vector2, sizeof copy->vector2);
    for (int i = 0; i < 7; ++i) ModuleValue_CopyConstruct(&copy->modulesA[i], &block->modulesA[i]);
    copy->flagA = block->flagA;
    copy->flagB = block->flagB;
    copy->objectId = block->objectId;
    for (int i = 0; i < 2; ++i) ModuleValue_CopyConstruct(&copy->modulesB[i], &block->modulesB[i]);
    copy->extraInt = block->extraInt;
    LabeledArray_Init(copy->entries, block->entries.label);
    if (block->entries.count != 0) {
        LabeledArray_SetCapacity(copy->entries, block->entries.count);
        std::memcpy(copy->entries.data, block->entries.data, block->entries.count * sizeof(SharedSettingsEntry));
        copy->entries.count = block->entries.count;
    }
    copy->wideSetting = block->wideSetting;
    copy->lastSetting = block->lastSetting;
    HeldObject_Enter(copy);
    // The old reference goes only after the last read of block: another holder may have let go
    // meanwhile, and then this call frees it.
    SharedSettings392_Release(block);
    return copy;
}

void SharedSettings392_Release(SharedSettings392* block) {
    if (block == nullptr) return;
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    LabeledArray_FreeAndReset(block->entries);
    for (int i = kSharedSettingsModuleCount; i-- > 0;) ModuleValue_Destroy(SharedSettings392_Module(block, i));
    HeldObject_Leave(block);
    // The label is copied out because the destructor ends the header's life.
    const MemoryLabel label = block->header.label;
    block->~SharedSettings392();
    MemoryLabel_Release(block, label, __FILE__, kSharedSettingsFreeLine);
}

}  // namespace orrery
