// Draw-order rebuild of one tree beside a plain stable sort of the same keys,
// so the cost of collecting and assigning shows on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/entity_hierarchy.h"

namespace {

using namespace orrery;

constexpr uint16_t kLabel = 302;
// Class indices 5 and 7 leave 6 for the draw-order group, whose record the benchmark fills in.
// Each range covers one class, so the three never overlap.
ClassRecord g_transformClass{nullptr, nullptr, "Transform", "", "", 4, 0, 5, 1, {}, {}, nullptr, 0};
ClassRecord g_renderableClass{nullptr, nullptr, "Renderable", "", "", 25, 0, 7, 1, {}, {}, nullptr, 0};

class BenchTransform : public Component {
public:
    BenchTransform() : Component(kLabel) {}
    const ClassRecord* ClassDescriptor() const override { return &g_transformClass; }
};

// Stands in for a real renderable with exactly one item, so the item arguments are ignored. The
// key is fixed at construction, while group and order hold whatever was last written through the
// setters.
class BenchRenderable : public BaseComponent, public GroupedRenderable {
public:
    explicit BenchRenderable(uint32_t key) : BaseComponent(kLabel), key_(key) {}
    const ClassRecord* ClassDescriptor() const override { return &g_renderableClass; }
    uint32_t ItemCount() override { return 1; }
    uint32_t GetItemGroup(uint32_t) override { return group_; }
    void SetItemGroup(uint32_t slot, uint32_t) override { group_ = slot; }
    void SetItemOrder(uint32_t order, uint32_t) override { order_ = order; }
    uint32_t GetItemKey(uint32_t) override { return key_; }

private:
    uint32_t key_;
    uint32_t group_ = kDrawOrderNoSlot;
    uint32_t order_ = kDrawOrderNoSlot;
};

// Fixed-seed xorshift, so both benchmarks sort the same keys. The seed must not be zero, because
// xorshift never leaves zero. Eight values by 200 give at most 1600 distinct keys, so a run of
// 4000 is certain to contain ties.
std::vector<uint32_t> Keys(size_t n) {
    std::vector<uint32_t> keys(n);
    uint32_t x = 2463534242u;
    for (uint32_t& k : keys) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        k = DrawOrderKey(static_cast<int16_t>(x % 8), static_cast<int16_t>((x >> 8) % 200));
    }
    return keys;
}

void BM_DrawOrderGroup_Rebuild(benchmark::State& state) {
    ClassRecord* groupClass = DrawOrderGroup_Class();
    groupClass->classIndex = 6;
    groupClass->descendantCount = 1;
    TransformClassRange = {5, 1};
    g_renderableClassRange = {7, 1};
    DrawOrderGroupRegistry_Create();
    {
        GameEntity entity(kLabel);
        BenchTransform transform;
        GameEntity_AddComponent(&entity, &transform);
        DrawOrderGroup group(kLabel);
        GameEntity_AddComponent(&entity, &group);
        std::vector<std::unique_ptr<BenchRenderable>> renderables;
        for (uint32_t key : Keys(static_cast<size_t>(state.range(0)))) {
            renderables.push_back(std::make_unique<BenchRenderable>(key));
            GameEntity_AddComponent(&entity, renderables.back().get());
        }
        for (auto _ : state) DrawOrderGroup_Rebuild(&group);
        state.SetItemsProcessed(state.iterations() * state.range(0));
        // The group is disabled while its renderables still exist. The locals then die in reverse
        // order, renderables first, and all of them before the registry is destroyed.
        BaseComponent_SetEnabled(&group, false);
    }
    DrawOrderGroupRegistry_Destroy();
    // These ranges are globals, so they are put back to empty for whatever runs next in the
    // process.
    TransformClassRange = {0, 0};
    g_renderableClassRange = {0, 0};
}

void BM_StdSort_Rebuild(benchmark::State& state) {
    const std::vector<uint32_t> keys = Keys(static_cast<size_t>(state.range(0)));
    std::vector<uint32_t> work;
    for (auto _ : state) {
        // Restores the unsorted order, since later passes would otherwise sort sorted input. The
        // copy is timed, but reuses the buffer after the first pass.
        work = keys;
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Registered before the baseline, because the first benchmark of a pair counts as ours.
BENCHMARK(BM_DrawOrderGroup_Rebuild)->Arg(100)->Arg(1000)->Arg(4000);
BENCHMARK(BM_StdSort_Rebuild)->Arg(100)->Arg(1000)->Arg(4000);

}  // namespace
