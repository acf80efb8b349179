// The render managers' shared registry block: one global, created on first
// use, that keeps the managers' registration arrays and hooks a frame
// callback into the shadowed-light render callback list.
//
//   RenderRegistryBlock* block = RenderRegistryBlock_Get();   // made once
//   LabeledArray_PushBack(block->registries[0], entry);
//
// Render thread only, like the callback list it hooks into. The block is
// torn down with the other lazily made globals (LazyGlobal_RunTeardowns).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"

namespace orrery {

inline constexpr MemoryLabel kRenderRegistryLabel = 77;
inline constexpr MemoryLabel kRenderRegistryPoolLabel = 60;
inline constexpr size_t kRenderRegistryBlockBytes = 704;

// One array of the pool-labelled run and the room kept beside it.
struct RenderRegistryPool {
    LabeledArray<void*> entries;
    uint8_t spare[120];
};
static_assert(sizeof(RenderRegistryPool) == 152);

struct RenderRegistryBlock {
    LabeledArray<void*> first;
    LabeledArray<void*> second;
    LabeledArray<void*> registries[5];
    RenderRegistryPool pools[3];
    uint8_t tail[21];
};
static_assert(sizeof(RenderRegistryBlock) == kRenderRegistryBlockBytes);
static_assert(offsetof(RenderRegistryBlock, pools) == 224);

// Creates the global block on first use; later calls return the same one.
RenderRegistryBlock* RenderRegistryBlock_Get();
// Empty arrays under labels 77 and 60, the frame callback registered in the
// shadowed-light list, a zeroed tail.
void RenderRegistryBlock_Init(RenderRegistryBlock* block);
// Takes the callback out of the list and frees every array (left empty, so
// a second call frees nothing).
void RenderRegistryBlock_Destroy(RenderRegistryBlock* block);
// The frame callback: called once per shadowed light with (light, render
// context). The managers keep nothing per light in the block yet, so it only
// has to stay safe to remove while the list runs.
void RenderRegistryBlock_OnShadowedLight(void* light, void* renderContext);

}  // namespace orrery
