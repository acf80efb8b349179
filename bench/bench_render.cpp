// Frustum culling of renderer records: our specialised loop against
// std::copy_if over the same records with the same tests written plainly.
// The chunked renderer filter on one job against std::copy_if with the same
// predicate and side effects; the batching render context against calling
// every item's draw callback directly.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_pair.h"
#include "gfx/device/recording_device.h"
#include "render/culling/culling_record.h"
#include "render/passes/draw_batch_context.h"
#include "render/passes/render_queue_jobs.h"

namespace orrery {
namespace {

struct CullScene {
    std::vector<CullingRecord> records;
    std::vector<CenterExtentBox> bounds;
    CullingParameters params{};
    VisibilityGroupTables groups{nullptr, 0};
};

// Six planes of a box frustum, planar layer culling, random boxes of which
// about 70 % pass the integer filters.
const CullScene& Scene(size_t count) {
    static CullScene scene;
    if (scene.records.size() == count) return scene;
    scene = {};
    static const int renderer = 0;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> position(-60.0f, 60.0f), extent(0.1f, 3.0f), unit(0.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        CullingRecord r{&renderer, static_cast<uint32_t>(rng() % 32), 0, 0, 0, 0, 0x40000000u};
        const float u = unit(rng);
        if (u < 0.1f)
            r.state = 0x10;  // not visible
        else if (u < 0.2f)
            r.flags = 4;  // excluded
        else if (u < 0.3f)
            r.layer = 31;  // masked out
        scene.records.push_back(r);
        const float e = extent(rng);
        scene.bounds.push_back({{position(rng), position(rng), position(rng)}, {e, e, e}});
    }
    const Plane planes[6] = {{1, 0, 0, 40},  {-1, 0, 0, 40}, {0, 1, 0, 40},
                             {0, -1, 0, 40}, {0, 0, 1, 40},  {0, 0, -1, 40}};
    std::copy(planes, planes + 6, scene.params.planes);
    scene.params.planeCount = 6;
    scene.params.layerMask = 0x7FFFFFFFu;
    scene.params.layerCullMode = kLayerCullPlanar;
    for (float& d : scene.params.layerCullDistances) d = 35.0f;
    return scene;
}

struct CullRenderersOps {
    static int32_t Cull(const CullScene& s, int32_t* out) {
        IndexList list{out, 0};
        CullRenderers_Run(&list, s.params, s.groups, s.records.data(), s.bounds.data(), 0, s.records.size());
        return list.count;
    }
};

bool OutsidePlainly(const CenterExtentBox& b, const Plane& p, float d) {
    return p.a * b.center[0] + p.b * b.center[1] + p.c * b.center[2] + d + std::fabs(p.a) * b.extent[0] +
               std::fabs(p.b) * b.extent[1] + std::fabs(p.c) * b.extent[2] <
           0.0f;
}

struct StdCopyIfOps {
    static int32_t Cull(const CullScene& s, int32_t* out) {
        static std::vector<int32_t> all;
        if (all.size() != s.records.size()) {
            all.resize(s.records.size());
            std::iota(all.begin(), all.end(), 0);
        }
        const CullingParameters& p = s.params;
        int32_t* end = std::copy_if(all.begin(), all.end(), out, [&](int32_t i) {
            const CullingRecord& r = s.records[i];
            if (r.state < 0x40000000u || !(p.layerMask & (1u << (r.layer & 31))) || !r.renderer ||
                (r.state & 0x20000000u) || (r.flags & 6))
                return false;
            const CenterExtentBox& b = s.bounds[i];
            if (OutsidePlainly(b, p.planes[5], p.layerCullDistances[r.layer & 31])) return false;
            for (int k = 0; k < p.planeCount; ++k)
                if (OutsidePlainly(b, p.planes[k], p.planes[k].d)) return false;
            return true;
        });
        return static_cast<int32_t>(end - out);
    }
};

template <class Ops>
void Cull(benchmark::State& state) {
    const CullScene& scene = Scene(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> out(scene.records.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ops::Cull(scene, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

ORRERY_BENCH_PAIR(Cull, CullRenderers, StdCopyIf, ->Arg(100000));

class BenchRenderer : public RenderQueueRenderer {
public:
    void RenderQueueRenderer_ClearRendered() override { ++cleared; }
    uint32_t cleared = 0;
};

struct FilterScene {
    std::vector<BenchRenderer> renderers;
    std::vector<RenderQueueRenderer*> input;
    RenderQueueCamera camera;
};
// About 70 % visible.
FilterScene& Renderers(size_t count) {
    static FilterScene scene;
    if (scene.input.size() == count) return scene;
    scene.renderers.assign(count, BenchRenderer{});
    scene.input.clear();
    std::mt19937 rng(3);
    for (size_t i = 0; i < count; ++i) {
        scene.renderers[i].instanceId = static_cast<int32_t>(i + 1);
        scene.renderers[i].state = rng() % 10 < 7 ? 1 : 0;
        scene.input.push_back(&scene.renderers[i]);
    }
    scene.camera.isVisible = [](void*, const RenderQueueRenderer* r) { return r->state != 0; };
    return scene;
}

struct RendererFilterJobOps {
    static size_t Filter(FilterScene& scene, RenderQueueRenderer** out) {
        FilterJobShared shared;
        shared.camera = &scene.camera;
        RendererFilterJob job;
        job.input = scene.input.data();
        job.inputCount = static_cast<uint32_t>(scene.input.size());
        job.output = out;
        job.shared = &shared;
        RendererFilterJob_Run(&job);
        LabeledArray_FreeAndReset(shared.droppedIds);
        return job.outputCursor.load();
    }
};
struct StdCopyIfFilterOps {
    static size_t Filter(FilterScene& scene, RenderQueueRenderer** out) {
        std::vector<int32_t> dropped;
        const RenderQueueCamera& camera = scene.camera;
        RenderQueueRenderer** end =
            std::copy_if(scene.input.begin(), scene.input.end(), out, [&](RenderQueueRenderer* r) {
                if (camera.isVisible(camera.camera, r)) return true;
                r->RenderQueueRenderer_ClearRendered();
                dropped.push_back(r->instanceId);
                return false;
            });
        return static_cast<size_t>(end - out);
    }
};

template <class Ops>
void Filter(benchmark::State& state) {
    FilterScene& scene = Renderers(static_cast<size_t>(state.range(0)));
    std::vector<RenderQueueRenderer*> out(scene.input.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ops::Filter(scene, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The baseline's name pairs with ours in the table; its ops carry the
// operation in their name because the culling pair's StdCopyIfOps is taken.
void BM_RendererFilterJob_Filter(benchmark::State& state) { Filter<RendererFilterJobOps>(state); }
void BM_StdCopyIf_Filter(benchmark::State& state) { Filter<StdCopyIfFilterOps>(state); }
BENCHMARK(BM_RendererFilterJob_Filter)->Arg(100000);
BENCHMARK(BM_StdCopyIf_Filter)->Arg(100000);

void NoDraw(DrawItemList*, uint32_t index, int32_t, uint32_t) { benchmark::DoNotOptimize(index); }
void NoBatch(DrawItemList*, const DrawBatchEntry* entries, uint32_t count, int32_t, const BatchDrawFlags*) {
    benchmark::DoNotOptimize(entries);
    benchmark::DoNotOptimize(count);
}

struct DrawScene {
    RecordingGraphicsDevice device;
    DrawItemList list;
    explicit DrawScene(size_t count) {
        LabeledArray_Init(list.items, 1);
        for (size_t i = 0; i < count; ++i) {
            DrawItem item{};
            item.nodeData.nodeFlags = 1;
            item.batchKeys[0] = 1;
            item.batchKeys[1] = 5;
            item.drawCallback = NoDraw;
            item.batchCallback = NoBatch;
            item.sharedRef.firstCountWord = 12;
            LabeledArray_PushBack(list.items, item);
        }
    }
    ~DrawScene() { LabeledArray_FreeAndReset(list.items); }
};

struct DrawBatchContextOps {
    static void Draw(DrawScene& scene) {
        DrawBatchContext context;
        DrawBatchContext_Init(&context, nullptr, &scene.list, 0, 0, 0);
        context.passKey = 1;
        context.contextFlags = kContextFlagBatching;
        const uint32_t n = static_cast<uint32_t>(scene.list.items.count);
        for (uint32_t i = 0; i < n; ++i) DrawBatchContext_AddDraw(&context, {i, 0, 0});
        DrawBatchContext_FlushPending(&context);
    }
};
struct DirectDrawCallbackOps {
    static void Draw(DrawScene& scene) {
        const uint32_t n = static_cast<uint32_t>(scene.list.items.count);
        for (uint32_t i = 0; i < n; ++i) scene.list.items.data[i].drawCallback(&scene.list, i, 1, 0);
    }
};

template <class Ops>
void AddDraw(benchmark::State& state) {
    DrawScene scene(static_cast<size_t>(state.range(0)));
    GraphicsDevice* previous = SetGraphicsDevice(&scene.device);
    for (auto _ : state) {
        Ops::Draw(scene);
        benchmark::ClobberMemory();
    }
    SetGraphicsDevice(previous);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ORRERY_BENCH_PAIR(AddDraw, DrawBatchContext, DirectDrawCallback, ->Arg(10000));

}  // namespace
}  // namespace orrery
