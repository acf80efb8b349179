// The render registry block: its hook in the shadowed-light list, arrays
// freed on destruction, and destruction from inside a running list.
#include "render/shadows/render_registry_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/shadows/render_callback_list.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

RenderCallbackList* List() { return &GlobalCallbacks_Get()->lists[kShadowedLightCallbackListIndex]; }

// Hooks are matched by function address alone, so the count covers each hooked block, not one
// block in particular.
uint32_t HookCount() {
    uint32_t n = 0;
    for (uint32_t i = 0; i < List()->count; ++i)
        if (List()->entries[i].function == reinterpret_cast<CallbackFn>(&RenderRegistryBlock_OnShadowedLight))
            ++n;
    return n;
}

int64_t Blocks(MemoryLabel label) { return AllocatorHub_LabelStats(label).blocks; }

TEST(RenderRegistryBlockTest, InitHooksTheListAndDestroyUnhooksAndFreesEveryArray) {
    // The list and the allocator statistics are shared with whatever ran before, so the test
    // compares against counts taken here instead of against zero.
    const uint32_t hooks = HookCount();
    const int64_t registryBlocks = Blocks(kRenderRegistryLabel);
    const int64_t poolBlocks = Blocks(kRenderRegistryPoolLabel);
    RenderRegistryBlock block;
    // A nonzero fill first, so that the zero check below shows Init clearing the tail and cannot
    // pass on memory that happened to be zero.
    std::memset(block.tail, 0xCD, sizeof(block.tail));
    RenderRegistryBlock_Init(&block);
    EXPECT_EQ(HookCount(), hooks + 1);
    for (uint8_t byte : block.tail) EXPECT_EQ(byte, 0);
    EXPECT_EQ(block.registries[4].label, kRenderRegistryLabel);
    EXPECT_EQ(block.pools[2].entries.label, kRenderRegistryPoolLabel);

    LabeledArray_PushBack(block.first, static_cast<void*>(&block));
    LabeledArray_PushBack(block.registries[3], static_cast<void*>(&block));
    LabeledArray_PushBack(block.pools[1].entries, static_cast<void*>(&block));
    // The first push into an empty array allocates its block: two of the arrays carry the registry
    // label and one the pool label, hence plus two and plus one.
    EXPECT_EQ(Blocks(kRenderRegistryLabel), registryBlocks + 2);
    EXPECT_EQ(Blocks(kRenderRegistryPoolLabel), poolBlocks + 1);

    RenderRegistryBlock_Destroy(&block);
    EXPECT_EQ(HookCount(), hooks);
    EXPECT_EQ(Blocks(kRenderRegistryLabel), registryBlocks);
    EXPECT_EQ(Blocks(kRenderRegistryPoolLabel), poolBlocks);
    EXPECT_TRUE(block.first.empty());
    RenderRegistryBlock_Destroy(&block);  // nothing left to free
    EXPECT_EQ(Blocks(kRenderRegistryLabel), registryBlocks);
    // Hooks carry no data to tell blocks apart, so the second destroy takes
    // another block's hook (the global one's, when it exists) off the list:
    // give it back.
    while (HookCount() < hooks) RenderCallbackList_Add(List(), &RenderRegistryBlock_OnShadowedLight);
}

// The callbacks ignore their arguments, so the block to destroy and the call counter reach them
// through these globals.
RenderRegistryBlock* g_destroyedInCallback = nullptr;
int g_callsAfter = 0;
void DestroysTheBlock(void*, void*) { RenderRegistryBlock_Destroy(g_destroyedInCallback); }
void CountsCalls(void*, void*) { ++g_callsAfter; }

TEST(RenderRegistryBlockTest, DestroyedWhileTheListRunsLeavesTheLoopIntact) {
    const uint32_t count = List()->count;
    // Order matters: this entry goes in ahead of the block's own hook and the counter behind it,
    // so a hook is taken off mid-walk with one callback still to come.
    RenderCallbackList_Add(List(), &DestroysTheBlock);
    RenderRegistryBlock block;
    g_destroyedInCallback = &block;
    RenderRegistryBlock_Init(&block);
    RenderCallbackList_Add(List(), &CountsCalls);
    g_callsAfter = 0;
    RenderCallbackList_Invoke(List(), nullptr, nullptr);
    EXPECT_EQ(g_callsAfter, 1);
    // Three entries were added and the destroy took off one hook, which leaves two more than at
    // the start.
    EXPECT_EQ(List()->count, count + 2);  // compacted after the loop
    EXPECT_EQ(List()->invoking, nullptr);
    RenderCallbackList_Remove(List(), &DestroysTheBlock);
    RenderCallbackList_Remove(List(), &CountsCalls);
    EXPECT_EQ(List()->count, count);
}

TEST(RenderRegistryBlockTest, GetMakesOneHookedBlock) {
    RenderRegistryBlock* block = RenderRegistryBlock_Get();
    EXPECT_EQ(RenderRegistryBlock_Get(), block);
    // A lower bound, since the shared list may hold hooks of other blocks too.
    EXPECT_GE(HookCount(), 1u);
    EXPECT_EQ(block->second.label, kRenderRegistryLabel);
}

}  // namespace
}  // namespace orrery
