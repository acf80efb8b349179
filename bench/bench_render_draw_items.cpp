// Turning a renderer into a draw item: our fill, whose material list comes
// from the frame arena, against pushing the same number of 16-byte material
// entries into a reserved std::vector.
#include <cstdint>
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

template <class Ops>
void FillDrawItem(benchmark::State& state) {
    Ops ops(state.range(0));
    for (auto _ : state) ops.Fill();
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

ORRERY_BENCH_PAIR(FillDrawItem, RendererComponent, StdVector, ->Arg(1)->Arg(4)->Arg(300));

}  // namespace
}  // namespace orrery
