/*
 * Builds the global registry block on first request, and ties its life to the lazy-global teardown
 * and to one entry in the shadowed-light callback list. Init and Destroy share a single walk over
 * the arrays, so they cover the same set. Teardown undoes the hook and the arrays before it
 * releases the block's memory.
 */
#include "render/shadows/render_registry_block.h"

#include <cstring>
#include <new>

#include "core/containers/callback_list.h"
#include "render/shadows/render_callback_list.h"
#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

void* g_renderRegistryBlock = nullptr;

RenderCallbackList* ShadowedLightList() {
    return &GlobalCallbacks_Get()->lists[kShadowedLightCallbackListIndex];
}

void TearDownGlobalBlock() {
    auto* block = static_cast<RenderRegistryBlock*>(g_renderRegistryBlock);
    if (block == nullptr) return;
    RenderRegistryBlock_Destroy(block);
    MemoryLabel_Release(block, kLazyGlobalLabel, __FILE__, __LINE__);
    // Cleared last so that a repeated teardown returns early and does not release the block again.
    g_renderRegistryBlock = nullptr;
}

void ConstructGlobalBlock(void* storage) {
    // The storage is raw memory, so the block is constructed in place before Init sets up its
    // arrays.
    RenderRegistryBlock_Init(new (storage) RenderRegistryBlock());
    LazyGlobal_RegisterTeardown([] { RenderRegistryBlock_Get(); }, &TearDownGlobalBlock);
}

template <class Each>
void ForEachArray(RenderRegistryBlock* block, Each each) {
    // Visits 2 + 5 + 3 = 10 arrays. An array left out here would be neither initialised nor freed.
    each(block->first, kRenderRegistryLabel);
    each(block->second, kRenderRegistryLabel);
    for (LabeledArray<void*>& array : block->registries) each(array, kRenderRegistryLabel);
    for (RenderRegistryPool& pool : block->pools) each(pool.entries, kRenderRegistryPoolLabel);
}

}  // namespace

RenderRegistryBlock* RenderRegistryBlock_Get() {
    return static_cast<RenderRegistryBlock*>(
        LazyGlobal_Create(&g_renderRegistryBlock, sizeof(RenderRegistryBlock), &ConstructGlobalBlock));
}

void RenderRegistryBlock_Init(RenderRegistryBlock* block) {
    ForEachArray(block,
                 [](LabeledArray<void*>& array, MemoryLabel label) { LabeledArray_Init(array, label); });
    // The walk reaches only each pool's entries, so the room beside them is zeroed separately.
    for (RenderRegistryPool& pool : block->pools) std::memset(pool.spare, 0, sizeof(pool.spare));
    // Init must be paired with Destroy: a second Init would add the callback again, and one
    // Destroy removes a single entry.
    RenderCallbackList_Add(ShadowedLightList(), &RenderRegistryBlock_OnShadowedLight);
    std::memset(block->tail, 0, sizeof(block->tail));
}

void RenderRegistryBlock_Destroy(RenderRegistryBlock* block) {
    RenderCallbackList_Remove(ShadowedLightList(), &RenderRegistryBlock_OnShadowedLight);
    ForEachArray(block, [](LabeledArray<void*>& array, MemoryLabel) { LabeledArray_FreeAndReset(array); });
}

void RenderRegistryBlock_OnShadowedLight(void*, void*) {}

}  // namespace orrery
