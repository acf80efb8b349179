// Turning a renderer into a draw item: our fill, whose material list comes
// from the frame arena, against pushing the same number of 16-byte material
// entries into a reserved std::vector, and against the same work written
// plainly: the item copied from a template in 16-byte stores, the source's
// virtual call and one atomic add per run of slots that share a block.
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "bench/bench_pair.h"
#include "core/memory/memory_label.h"
#include "render/loop/renderer_draw_items.h"

namespace orrery {
namespace {

class BenchNode : public RenderNodeSource {
public:
    uint32_t RenderNodeSource_GetItemValue() const override { return 1; }
    int32_t RenderNodeSource_GetPartCount() const override { return 1; }
};

struct RendererComponentOps {
    explicit RendererComponentOps(int64_t materials) {
        block = new (MemoryLabel_Allocate(sizeof(DrawSharedBlock), alignof(DrawSharedBlock), 30, __FILE__,
                                          __LINE__)) DrawSharedBlock(30);
        LabeledArray_Resize(renderer.materialIds, uint64_t(materials));
        LabeledArray_Resize(renderer.materialRefs, uint64_t(materials));
        for (int64_t i = 0; i < materials; ++i) {
            renderer.materialIds[uint64_t(i)] = 0;
            renderer.materialRefs[uint64_t(i)] = block;
        }
        ScratchArena_Grow(&arena, 1u << 20);
        request.arena = &arena;
        request.node = &node;
        count = uint32_t(materials);
    }
    ~RendererComponentOps() {
        GiveBack();
        LabeledArray_Resize(renderer.materialRefs, 0);
        RefCounted_Release(&block->refHeader);
    }
    void Fill() {
        // A frame's arena: started again when the next list would not fit.
        if (ScratchArena_Used(arena) + count * 16u > ScratchArena_Capacity(arena)) {
            ScratchArena_Reset(&arena);
            ScratchArena_Grow(&arena, 1u << 20);
        }
        RendererComponent_FillDrawItem(&renderer, &item, request);
        benchmark::DoNotOptimize(item);
        // The references the items took, given back in batches so that the
        // harness's own atomic does not weigh on each fill.
        taken += count;
        if (taken >= kGiveBackEvery) GiveBack();
    }
    void GiveBack() {
        block->refHeader.count.fetch_sub(taken, std::memory_order_relaxed);
        taken = 0;
    }
    static constexpr uint32_t kGiveBackEvery = 1u << 20;
    uint32_t taken = 0;
    RendererComponent renderer{30, 1};
    DrawSharedBlock* block = nullptr;
    BenchNode node;
    ScratchArena arena;
    DrawItem item{};
    DrawItemRequest request;
    uint32_t count = 0;
};

struct StdVectorOps {
    explicit StdVectorOps(int64_t materials) : count(size_t(materials)) { entries.reserve(count); }
    void Fill() {
        entries.clear();
        for (size_t i = 0; i < count; ++i) entries.push_back(SharedBlockRef{&entries, uint32_t(i) << 1, 0});
        benchmark::DoNotOptimize(entries.data());
    }
    std::vector<SharedBlockRef> entries;
    size_t count;
};

// What the fill cannot do without, written plainly and called as ours is,
// out of line: the source asked for its value through its virtual table,
// the node data and the rest of the 400-byte item stored whole from a
// template, the slots' entries in the arena and the reference count's
// atomic add. The vector baseline has neither the item nor the atomic add,
// which alone costs several of its appends on this kind of machine. The
// source's one override is in sight here, so the compiler is kept from
// calling it directly, as it cannot in ours.
[[gnu::noipa, gnu::optimize("no-devirtualize-speculatively")]] void ItemCopyAndRetain(const RenderNodeSource* source, DrawSharedBlock* block, uint32_t count,
                                      ScratchArena* arena, const DrawItem& templateItem, DrawItem* item) {
    const uint32_t value = source->RenderNodeSource_GetItemValue();
    std::memcpy(static_cast<void*>(item), &source->nodeData, sizeof(RenderNodeData));
    std::memcpy(reinterpret_cast<char*>(item) + sizeof(RenderNodeData),
                reinterpret_cast<const char*>(&templateItem) + sizeof(RenderNodeData),
                sizeof(DrawItem) - sizeof(RenderNodeData));
    item->sourceValue = value;
    const SharedBlockRef entry{block, block->firstCount << 1, block->secondCount};
    if (count == 1) {
        item->sharedRef = entry;
    } else {
        auto* entries = static_cast<SharedBlockRef*>(ScratchArena_Allocate(arena, count * 16u));
        for (uint32_t i = 0; i < count; ++i) entries[i] = entry;
        item->sharedRef = {entries, 1, 0};
    }
    block->refHeader.count.fetch_add(count, std::memory_order_relaxed);
}

struct ItemCopyAndRetainOps {
    explicit ItemCopyAndRetainOps(int64_t materials) : count(uint32_t(materials)) {
        block = new (MemoryLabel_Allocate(sizeof(DrawSharedBlock), alignof(DrawSharedBlock), 30, __FILE__,
                                          __LINE__)) DrawSharedBlock(30);
        ScratchArena_Grow(&arena, 1u << 20);
        std::memset(static_cast<void*>(&templateItem), 0, sizeof templateItem);
        templateItem.anchorIndexA = 0xFFFF;
    }
    ~ItemCopyAndRetainOps() {
        block->refHeader.count.fetch_sub(taken, std::memory_order_relaxed);
        RefCounted_Release(&block->refHeader);
    }
    void Fill() {
        if (ScratchArena_Used(arena) + count * 16u > ScratchArena_Capacity(arena)) {
            ScratchArena_Reset(&arena);
            ScratchArena_Grow(&arena, 1u << 20);
        }
        ItemCopyAndRetain(&node, block, count, &arena, templateItem, &item);
        benchmark::DoNotOptimize(item);
        // As in ours, the references go back in batches.
        taken += count;
        if (taken >= 1u << 20) {
            block->refHeader.count.fetch_sub(taken, std::memory_order_relaxed);
            taken = 0;
        }
    }
    BenchNode node;
    DrawSharedBlock* block = nullptr;
    ScratchArena arena;
    DrawItem templateItem;
    DrawItem item{};
    uint32_t count = 0;
    uint32_t taken = 0;
};

template <class Ops>
void FillDrawItem(benchmark::State& state) {
    Ops ops(state.range(0));
    for (auto _ : state) ops.Fill();
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

ORRERY_BENCH_PAIR(FillDrawItem, RendererComponent, StdVector, ->Arg(1)->Arg(4)->Arg(300));
void BM_ItemCopyAndRetain_FillDrawItem(benchmark::State& state) { FillDrawItem<ItemCopyAndRetainOps>(state); }
BENCHMARK(BM_ItemCopyAndRetain_FillDrawItem)->Arg(1)->Arg(4);

}  // namespace
}  // namespace orrery
