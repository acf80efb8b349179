// Render-module loops against the plain standard-library form of the same
// work: frustum culling of renderer records (std::copy_if), narrowing an
// index list by a light's sphere (std::remove_if), the band test of sphere
// groups, the chunked renderer filter on one job (std::copy_if with the same
// predicate and side effects) and the batching render context against calling
// every item's draw callback directly. Last, the whole frame of a started
// library over scenes of growing size, whose cost must grow linearly with
// the renderers it culls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_pair.h"
#include "render/loop/render_queue_utils.h"
#include <unordered_map>
#include <cstddef>
#include "render/culling/item_registry_culling.h"
#include "math/box_utils.h"
#include "render/passes/render_queue_jobs.h"
#include "render/passes/draw_batch_context.h"
#include "gfx/device/recording_device.h"
#include "render/culling/culling_record.h"
#include "render/culling/index_list_culling.h"
#include "render/overlay/sphere_group.h"
#include "render/shadows/shadow_draw_job.h"
#include "render/passes/chunked_key_sort.h"
#include "render/passes/item_texture_worker.h"
#include "render/passes/moved_item_pass.h"
#include "services/jobs/job_queue.h"
#include "render/passes/renderer_cull_jobs.h"
#include "services/jobs/job_system.h"
#include "bench/bench_sprite_scene.h"
#include "library/export_table.h"
#include "scripting/native_object_wrapper.h"
#include "render/camera/camera.h"
#include "render/camera/camera_cull.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/ordered_camera_list.h"

namespace orrery {
namespace {

// Library routines for culling, filtering, batching, indexing and sorting are timed here against
// plain baselines that do the same work on the same input. Scene builders fill that input from
// fixed random seeds, and many keep it in a function-level static that is rebuilt when another
// count is asked for. The two sides of a pair are structs with a static function of the same name,
// and a benchmark template takes one of them as Ops and calls it in the timed loop. Input that an
// operation reorders or narrows in place is restored for each iteration, while the others
// overwrite their output. The last benchmark times whole frames instead and has no baseline.
struct RendererRecordScene {
    std::vector<CullingRecord> records;
    std::vector<CenterExtentBox> bounds;
    CullingParameters params{};
    VisibilityGroupTables groups{nullptr, 0};
};

// Six planes of a box frustum, planar layer culling, random boxes of which
// about 70 % pass the integer filters.
const RendererRecordScene& Scene(size_t count) {
    // The static survives between calls, since the benchmark library may run a benchmark function
    // several times while it settles on an iteration count. A call with another count overwrites
    // the scene in place, so a reference from an earlier call then shows the new data.
    static RendererRecordScene scene;
    if (scene.records.size() == count) return scene;
    scene = {};
    // The baselines only compare the renderer pointer with null, so the address of this one int
    // serves all the records.
    static const int renderer = 0;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> position(-60.0f, 60.0f), extent(0.1f, 3.0f), unit(0.0f, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        CullingRecord r{&renderer, static_cast<uint32_t>(rng() % 32), 0, 0, 0, 0, 0x40000000u};
        // One draw picks the fate of a record. 0.05 gives state 0x10, below the 0x40000000 the
        // filter asks for; 0.15 sets flag 4, which the mask 6 catches; 0.25 moves the record to
        // layer 31, whose bit is missing from layerMask. Of the rest, about one in 32 already sits
        // in layer 31, so slightly under 70 % pass.
        const float u = unit(rng);
        if (u < 0.1f)
            r.state = 0x10;  // not visible
        else if (u < 0.2f)
            r.flags = 4;  // excluded
        else if (u < 0.3f)
            r.layer = 31;  // masked out
        scene.records.push_back(r);
        const float e = extent(rng);
        // Initializers in braces are evaluated left to right, so x, y and z take their random
        // numbers in a fixed order.
        scene.bounds.push_back({{position(rng), position(rng), position(rng)}, {e, e, e}});
    }
    // A point is inside a plane when a*x + b*y + c*z + d is not negative. With d at 40 the six
    // planes bound a cube from -40 to 40 on each axis, while box centres spread from -60 to 60, so
    // the planes reject many boxes too.
    const Plane planes[6] = {{1, 0, 0, 40},  {-1, 0, 0, 40}, {0, 1, 0, 40},
                             {0, -1, 0, 40}, {0, 0, 1, 40},  {0, 0, -1, 40}};
    std::copy(planes, planes + 6, scene.params.planes);
    scene.params.planeCount = 6;
    scene.params.layerMask = 0x7FFFFFFFu;
    scene.params.layerCullMode = kLayerCullPlanar;
    // The baselines put this distance in place of the d of plane 5, which is tighter than its own
    // 40. A box centred at z = 37 with extent 1 passes the plane itself, as -37 + 40 + 1 = 4, but
    // fails the layer test, as -37 + 35 + 1 = -1.
    for (float& d : scene.params.layerCullDistances) d = 35.0f;
    return scene;
}

struct CullRenderersOps {
    static int32_t Cull(const RendererRecordScene& s, int32_t* out) {
        // The list writes straight into the caller's buffer and starts empty. The buffer needs
        // room for one index per record, as every record could pass.
        IndexList list{out, 0};
        CullRenderers_Run(&list, s.params, s.groups, s.records.data(), s.bounds.data(), 0, s.records.size());
        return list.count;
    }
};

// Adds the reach of the box along the plane's normal to the signed distance of its centre. A
// negative sum means that even the corner furthest along the normal is behind the plane; a box
// that just touches it gives 0 and counts as inside. The distance is a separate argument so that
// the layer tests can reuse a plane's normal with their own distance.
bool OutsidePlainly(const CenterExtentBox& b, const Plane& p, float d) {
    return p.a * b.center[0] + p.b * b.center[1] + p.c * b.center[2] + d + std::fabs(p.a) * b.extent[0] +
               std::fabs(p.b) * b.extent[1] + std::fabs(p.c) * b.extent[2] <
           0.0f;
}

struct StdCopyIfOps {
    static int32_t Cull(const RendererRecordScene& s, int32_t* out) {
        // The list of all indices is kept between calls, so only the first call at a given size
        // pays for filling it.
        static std::vector<int32_t> all;
        if (all.size() != s.records.size()) {
            all.resize(s.records.size());
            std::iota(all.begin(), all.end(), 0);
        }
        const CullingParameters& p = s.params;
        int32_t* end = std::copy_if(all.begin(), all.end(), out, [&](int32_t i) {
            const CullingRecord& r = s.records[i];
            // Masking the layer with 31 keeps the shift below the width of the word; a shift by 32
            // or more would be undefined. The cheap integer tests come first, so rejected records
            // never have their boxes read.
            if (r.state < 0x40000000u || !(p.layerMask & (1u << (r.layer & 31))) || !r.renderer ||
                (r.state & 0x20000000u) || (r.flags & 6))
                return false;
            const CenterExtentBox& b = s.bounds[i];
            // Testing the layer distance ahead of the planes changes only the cost, not the
            // result, because a box must pass all of these tests in any case.
            if (OutsidePlainly(b, p.planes[5], p.layerCullDistances[r.layer & 31])) return false;
            for (int k = 0; k < p.planeCount; ++k)
                if (OutsidePlainly(b, p.planes[k], p.planes[k].d)) return false;
            return true;
        });
        return static_cast<int32_t>(end - out);
    }
    // The record test and frustum of the renderer culling jobs.
    static int32_t CullFilter(const RendererRecordScene& s, int32_t* out) {
        static std::vector<int32_t> all;
        if (all.size() != s.records.size()) {
            all.resize(s.records.size());
            std::iota(all.begin(), all.end(), 0);
        }
        const CullingParameters& p = s.params;
        int32_t* end = std::copy_if(all.begin(), all.end(), out, [&](int32_t i) {
            const CullingRecord& r = s.records[i];
            // Here a record is rejected on its state only when both top bits are set, so
            // 0x40000000 passes and 0xC0000000 does not. A state of 0x10 would pass this test,
            // unlike the one in Cull, which is why this function needs the states that SliceScene
            // rewrites.
            if ((r.state & 0xC0000000u) == 0xC0000000u || !(p.layerMask & (1u << (r.layer & 31))) ||
                !r.renderer || (r.state & 0x20000000u) || (r.flags & 6))
                return false;
            const CenterExtentBox& b = s.bounds[i];
            for (int k = 0; k < p.planeCount; ++k)
                if (OutsidePlainly(b, p.planes[k], p.planes[k].d)) return false;
            return !OutsidePlainly(b, p.planes[5], p.layerCullDistances[r.layer & 31]);
        });
        return static_cast<int32_t>(end - out);
    }
};

// The culling jobs over one group: occlusion off, no workers (one slice).
struct CullingSliceJobOps {
    static int32_t CullFilter(const RendererRecordScene& s, int32_t* out) {
        // The job system is created once and kept for the life of the process, so its creation
        // does not weigh on later iterations.
        static JobSystem* jobs = JobSystem_CreateInline();
        const RendererGroup group{s.bounds.data(), s.records.data(), s.records.size()};
        // Count starts at 0 and the capacity is the full record count, which matches the size the
        // benchmark gives its output buffer.
        VisibleIndexList list{out, 0, int32_t(s.records.size())};
        SceneVisibility visibility{&list, 1, 0, nullptr};
        CullingScene scene{};
        scene.parameters = s.params;
        scene.groups = &group;
        scene.groupCount = 1;
        scene.visibilityTables = s.groups;
        scene.visibility = &visibility;
        RendererCullParams params;
        params.scene = &scene;
        params.jobs = jobs;
        JobFence fence;
        CullingJobs_Schedule(&fence, nullptr, &scene, &params);
        // The wait must come before the count is read, since the count is final only when the jobs
        // are done. It also keeps the scene, the parameters and the visibility list, all locals of
        // this function, alive for as long as the jobs may use them.
        JobFence_Wait(jobs, fence, 1);
        return list.count;
    }
};

// The same scene for the culling jobs' filter, whose never-visible records
// have both top bits of the state set (its low bits are a group slot).
const RendererRecordScene& SliceScene(size_t count) {
    static RendererRecordScene scene;
    if (scene.records.size() == count) return scene;
    // This takes a copy, so the rewritten states stay out of the scene that the Cull pair uses,
    // where 0x10 has to remain.
    scene = Scene(count);
    for (CullingRecord& r : scene.records)
        if (r.state == 0x10) r.state = 0xC0000000u;
    return scene;
}

template <class Ops>
void CullFilter(benchmark::State& state) {
    const RendererRecordScene& scene = SliceScene(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> out(scene.records.size());
    for (auto _ : state) {
        // The result and the output buffer are marked as observed; otherwise the optimizer could
        // drop writes that nothing here reads back.
        benchmark::DoNotOptimize(Ops::CullFilter(scene, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Ops>
void Cull(benchmark::State& state) {
    const RendererRecordScene& scene = Scene(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> out(scene.records.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ops::Cull(scene, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

ORRERY_BENCH_PAIR(Cull, CullRenderers, StdCopyIf, ->Arg(100000));
ORRERY_BENCH_PAIR(CullFilter, CullingSliceJob, StdCopyIf, ->Arg(100000));

// Narrowing an index list by a light's sphere: our in-place loop against
// std::remove_if over the same list with the same layer and sphere tests.
struct SphereScene {
    RendererRecordScene cull;
    CullingContext context{};
    float distances[32] = {};
    std::vector<int32_t> list;
    SphereCullHeader header{};
};

const SphereScene& Spheres(size_t count) {
    static SphereScene scene;
    if (scene.list.size() == count) return scene;
    scene.cull = Scene(count);
    scene.context = CullingContext{};
    // The layer test uses only the normal of this plane. Its distance comes from layerPlaneBase
    // plus the distance of the layer, so the d of 0 plays no part in the baseline.
    scene.context.shadowPlanes[kCullingFarPlane] = Plane{0, 0, -1, 0};
    scene.context.layerPlaneBase = 0.0f;
    // Zero means no distance test for the layer. Layers 0 to 15 skip the test and layers 16 to 31
    // drop boxes that lie wholly beyond z = 45, so both branches get exercised.
    for (int l = 0; l < 32; ++l) scene.distances[l] = l < 16 ? 0.0f : 45.0f;
    scene.list.resize(count);
    std::iota(scene.list.begin(), scene.list.end(), 0);
    // The header points into the context and the distances of this same scene. A copy of the
    // struct would still point at the original, so callers get a reference to the static.
    scene.header = SphereCullHeader{{&scene.context, scene.distances, 0x7FFFFFFFu, 0}, {10, -5, 0}, 45.0f};
    return scene;
}

struct CullIndexListOps {
    static int32_t BySphere(const SphereScene& s, int32_t* list) {
        // The list enters full and is narrowed in place; its count afterwards is the number of
        // survivors.
        IndexList l{list, static_cast<int32_t>(s.list.size())};
        CullIndexList_BySphere(&l, s.cull.records.data(), s.cull.bounds.data(), s.header);
        return l.count;
    }
};

struct StdRemoveIfOps {
    static int32_t BySphere(const SphereScene& s, int32_t* list) {
        const SphereCullHeader& h = s.header;
        const float r2 = h.sphereRadius * h.sphereRadius;
        // The predicate returns true for indices to drop. std::remove_if moves the kept ones
        // forward in their old order, and the new end gives their number.
        int32_t* end = std::remove_if(list, list + s.list.size(), [&](int32_t i) {
            const CullingRecord& r = s.cull.records[i];
            const CenterExtentBox& b = s.cull.bounds[i];
            if (r.state < 0x40000000u) return true;
            if (!(h.layer.layerMask & (1u << (r.layer & 31)))) return true;
            const float d = h.layer.layerCullDistances[r.layer & 31];
            if (d != 0.0f) {
                const Plane& far = h.layer.context->shadowPlanes[kCullingFarPlane];
                if (OutsidePlainly(b, far, d + h.layer.context->layerPlaneBase)) return true;
            }
            float sum = 0.0f;
            for (int a = 0; a < 3; ++a) {
                // This is the gap between the sphere's centre and the box on one axis, or 0 when
                // the centre lies within the box's span. An offset of 10 with extent 3 leaves 7;
                // an offset of 2 is raised to 3 and leaves 0. The squared gaps add up to the
                // squared distance to the nearest point of the box.
                const float o =
                    std::max(std::fabs(h.sphereCenter[a] - b.center[a]), b.extent[a]) - b.extent[a];
                sum += o * o;
            }
            // A box exactly at the radius is dropped, as the sum has to be strictly smaller.
            return !(sum < r2);
        });
        return static_cast<int32_t>(end - list);
    }
};

template <class Ops>
void BySphere(benchmark::State& state) {
    const SphereScene& scene = Spheres(static_cast<size_t>(state.range(0)));
    std::vector<int32_t> list(scene.list.size());
    for (auto _ : state) {
        // Both sides narrow the list in place, so it has to be refilled for each iteration. The
        // copy falls inside the timed region and costs both the same.
        std::copy(scene.list.begin(), scene.list.end(), list.begin());
        benchmark::DoNotOptimize(Ops::BySphere(scene, list.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

ORRERY_BENCH_PAIR(BySphere, CullIndexList, StdRemoveIf, ->Arg(100000));

// Band indices of a sphere group with eight bands: the job's four-sphere test
// against one sphere and one band at a time.
struct BandScene {
    std::vector<SphereRecord> spheres;
    std::vector<SphereBandDistance> bands;
    std::vector<uint8_t> states;
    SphereGroupJobEntry entry{};
};

BandScene& Bands(size_t count) {
    static BandScene scene;
    if (scene.spheres.size() == count) return scene;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> position(-200.0f, 200.0f), radius(0.1f, 5.0f);
    scene.spheres.clear();
    for (size_t i = 0; i < count; ++i)
        scene.spheres.push_back({position(rng), position(rng), position(rng), radius(rng)});
    scene.bands.clear();
    // Each distance is stored four times, once per lane, for the test that takes four spheres
    // together. The scalar baseline reads lane 0 only.
    for (float d : {10.0f, 20.0f, 40.0f, 60.0f, 80.0f, 100.0f, 150.0f, 200.0f})
        scene.bands.push_back({{d, d, d, d}});
    scene.states.assign(count, 0);
    scene.entry = SphereGroupJobEntry{};
    // The entry keeps bare pointers into the vectors, so they are taken after the vectors have
    // their final size. Growing one later could move its storage and leave the entry pointing at
    // freed memory.
    scene.entry.spheres = scene.spheres.data();
    scene.entry.sphereCount = count;
    scene.entry.bandDistances = scene.bands.data();
    scene.entry.bandCount = scene.bands.size();
    scene.entry.mode = 2;
    scene.entry.states = scene.states.data();
    return scene;
}

struct SphereGroupJobOps {
    static void BandTest(BandScene& s) {
        SphereGroupJob_BandTest(s.entry, JobRange{0, static_cast<int32_t>(s.spheres.size()), 0});
    }
};

struct ScalarLoopOps {
    static void BandTest(BandScene& s) {
        const float* ref = s.entry.referencePoint;
        for (size_t i = 0; i < s.spheres.size(); ++i) {
            const SphereRecord& sp = s.spheres[i];
            const float dx = sp.x - ref[0], dy = sp.y - ref[1], dz = sp.z - ref[2];
            const float d2 = dx * dx + dy * dy + dz * dz;
            uint8_t count = 0;
            for (const SphereBandDistance& band : s.bands) {
                // A band reaches the sphere when the band distance plus the radius covers the
                // distance to the centre; comparing squares avoids a square root. With radius 2 at
                // distance 50, the bands 10, 20 and 40 reach 12, 22 and 42 and fall short, while
                // 60 reaches 62, so the count is 3. Because the distances ascend, the count is
                // also the index of the first band that reaches, or 8 when none does.
                const float reach = sp.radius + band.v[0];
                if (reach * reach < d2) ++count;
            }
            s.states[i] = count;
        }
    }
};

template <class Ops>
void BandTest(benchmark::State& state) {
    BandScene& scene = Bands(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Each run overwrites all the states from unchanged spheres and bands, so nothing has to
        // be reset between iterations.
        Ops::BandTest(scene);
        benchmark::DoNotOptimize(scene.states.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

ORRERY_BENCH_PAIR(BandTest, SphereGroupJob, ScalarLoop, ->Arg(100000));

// Gives both filters the same small virtual call to make for each renderer they drop.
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
    // The renderers get their final number before the loop takes their addresses; resizing the
    // vector afterwards would invalidate the pointers in input.
    scene.renderers.assign(count, BenchRenderer{});
    scene.input.clear();
    std::mt19937 rng(3);
    for (size_t i = 0; i < count; ++i) {
        scene.renderers[i].instanceId = static_cast<int32_t>(i + 1);
        scene.renderers[i].state = rng() % 10 < 7 ? 1 : 0;
        scene.input.push_back(&scene.renderers[i]);
    }
    // Visibility is read from the renderer's own state, so the camera argument goes unused and the
    // predicate costs next to nothing.
    scene.camera.isVisible = [](void*, const RenderQueueRenderer* r) { return r->state != 0; };
    return scene;
}

struct RendererFilterJobOps {
    static size_t Filter(FilterScene& scene, RenderQueueRenderer** out) {
        // A new shared block per call lets the list of dropped ids start empty each time. Its
        // growth and its release below are part of the timed work, as they are for the vector in
        // the baseline.
        FilterJobShared shared;
        shared.camera = &scene.camera;
        RendererFilterJob job;
        job.input = scene.input.data();
        job.inputCount = static_cast<uint32_t>(scene.input.size());
        job.output = out;
        job.shared = &shared;
        RendererFilterJob_Run(&job);
        LabeledArray_FreeAndReset(shared.droppedIds);
        // The cursor ends as the number of pointers written to out, the same figure the baseline
        // gets from its end pointer.
        return job.outputCursor.load();
    }
};
struct StdCopyIfFilterOps {
    static size_t Filter(FilterScene& scene, RenderQueueRenderer** out) {
        std::vector<int32_t> dropped;
        const RenderQueueCamera& camera = scene.camera;
        // std::copy_if applies the predicate exactly once to each element, so its side effects,
        // the clear call and the recorded id, happen once per dropped renderer.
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

// Marking the index as used leaves the callback a trace of work, so what gets measured is the cost
// of reaching it.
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
        // All items get the same flags, keys and callbacks, so no item differs from its neighbour
        // in anything set here.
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
        // Draws may still be held back when the loop ends. Flushing inside the timed function
        // charges the batching side for the last of them as well.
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
    // The previous device is put back before the scene goes out of scope, because the scene owns
    // the recording device and the global pointer must not outlive it.
    SetGraphicsDevice(previous);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ORRERY_BENCH_PAIR(AddDraw, DrawBatchContext, DirectDrawCallback, ->Arg(10000));

// Registered items: the camera's planes moved into each item's frame,
// against moving each item's box to world space and testing the world planes.
namespace items {

struct ItemScene {
    ItemRegistry registry;
    std::vector<Matrix4x4f> matrices;  // the same items as local-to-world matrices
    // The normal (0.6, 0, 0.8) has length 1, so its d is a true distance like the others. No plane
    // mixes x and y, and the items turn only about z, so apart from rounding a world box reaches
    // as far along these normals as the turned box it encloses. A plane with both x and y would
    // make the baseline's box looser and could let more items through.
    Plane planes[6] = {{1, 0, 0, 20},  {-1, 0, 0, 20},     {0, 1, 0, 10},
                       {0, -1, 0, 10}, {0.6f, 0, 0.8f, 5}, {0, 0, -1, 25}};
    explicit ItemScene(int n) {
        ItemRegistry_Init(&registry, 2);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> pos(-30, 30), size(0.1f, 4), angle(0, 6.2831853f);
        for (int i = 0; i < n; ++i) {
            const float a = angle(random), c = std::cos(a), s = std::sin(a);
            ItemRecord record{};
            // Row r is the world direction of the item's local axis r. The same three numbers go
            // into elements 4r to 4r + 2 of the matrix, whose translation sits in elements 12 to
            // 14, so both forms describe one rotation.
            const float rows[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
            Matrix4x4f m{};
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) {
                    record.rows[r][k] = rows[r][k];
                    m.m[4 * r + k] = rows[r][k];
                }
            record.cameraMask = 1;
            const AABB box{{pos(random), pos(random), pos(random)},
                           {size(random), size(random), size(random)}};
            m.m[12] = box.center.x;
            m.m[13] = box.center.y;
            m.m[14] = box.center.z;
            m.m[15] = 1;
            LabeledArray_PushBack(registry.bounds, box);
            LabeledArray_PushBack(registry.records, record);
            matrices.push_back(m);
            // Bounds, records and matrices share one index, so each item adds one of each. The
            // count is a separate field that the cull loops run on, and it is raised by hand here.
            ++registry.count;
        }
    }
    ~ItemScene() { ItemRegistry_Destroy(&registry); }
};

struct ItemRegistryOps {
    static uint32_t Cull(const ItemScene& scene) {
        uint32_t visible = 0;
        for (uint64_t i = 0; i < scene.registry.count; ++i)
            visible += ItemRegistry_ItemVisible(&scene.registry, i, scene.planes, 6) ? 1 : 0;
        return visible;
    }
};
struct TransformBoxThenCullOps {
    static uint32_t Cull(const ItemScene& scene) {
        uint32_t visible = 0;
        for (uint64_t i = 0; i < scene.registry.count; ++i) {
            AABB world;
            // The box goes in centred on the origin, since the matrix already holds the item's
            // position; passing the stored centre would add that position a second time.
            AABB_TransformCenterExtent({{0, 0, 0}, scene.registry.bounds.data[i].extent}, scene.matrices[i],
                                       &world);
            visible += AABB_InsidePlanes(world, scene.planes, 6) ? 1 : 0;
        }
        return visible;
    }
};

template <class Ops>
void Cull(benchmark::State& state) {
    // The scene is built for each run of the benchmark, ahead of the timed loop, and its
    // destructor releases the registry.
    const ItemScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Ops::Cull(scene));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
ORRERY_BENCH_PAIR(Cull, ItemRegistry, TransformBoxThenCull, ->Arg(10000));

}  // namespace items

// First-seen dense indices of 1000 distinct keys over n objects.
struct KeyedObject {
    // This field puts the key at offset 4, so the job has to honour the key offset it is given
    // instead of reading the start of the object.
    uint32_t other;
    uint32_t key;
};
struct KeyScene {
    std::vector<KeyedObject> objects;
    std::vector<const void*> pointers;
    std::vector<uint32_t> indices;
};
const KeyScene& Keys(size_t count) {
    static KeyScene scene;
    if (scene.objects.size() == count) return scene;
    std::mt19937 rng(11);
    scene.objects.resize(count);
    // Multiplying by an odd constant modulo 2^32 maps different values to different results, so
    // the keys stay at no more than 1000 distinct ones while spreading over the whole 32-bit
    // range.
    for (KeyedObject& o : scene.objects) o = {0, static_cast<uint32_t>(rng() % 1000u) * 2654435761u};
    scene.pointers.clear();
    for (const KeyedObject& o : scene.objects) scene.pointers.push_back(&o);
    scene.indices.assign(count, 0);
    return scene;
}

struct DenseKeyIndexOps {
    static uint32_t Build(KeyScene& scene) {
        LabeledArray<uint32_t> keys{};
        LabeledArray_Init(keys, 1);
        DenseKeyIndexJob job{scene.pointers.data(), static_cast<uint32_t>(scene.pointers.size()),
                             offsetof(KeyedObject, key), scene.indices.data(), &keys};
        DenseKeyIndex_Build(&job);
        // The count is read before the array is freed and reset.
        const uint32_t unique = static_cast<uint32_t>(keys.count);
        LabeledArray_FreeAndReset(keys);
        return unique;
    }
};
struct StdUnorderedMapOps {
    static uint32_t Build(KeyScene& scene) {
        std::unordered_map<uint32_t, uint32_t> index;
        std::vector<uint32_t> keys;
        for (size_t i = 0; i < scene.pointers.size(); ++i) {
            const uint32_t key = static_cast<const KeyedObject*>(scene.pointers[i])->key;
            // A new key gets the number of keys seen so far, and a known key keeps its earlier
            // index. Keys 7, 9, 7 give the indices 0, 1, 0 and two unique keys.
            auto [it, fresh] = index.try_emplace(key, static_cast<uint32_t>(keys.size()));
            if (fresh) keys.push_back(key);
            scene.indices[i] = it->second;
        }
        return static_cast<uint32_t>(keys.size());
    }
};
template <class Ops>
void Build(benchmark::State& state) {
    // Casting const away is allowed because the static scene behind the reference is not const.
    // Both builds write to indices alone, so the keys and pointers stay as they were.
    KeyScene& scene = const_cast<KeyScene&>(Keys(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Ops::Build(scene));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ORRERY_BENCH_PAIR(Build, DenseKeyIndex, StdUnorderedMap, ->Arg(100000));
// Times Ops::Sort on a fresh copy of the source each iteration (the copy
// untimed).
template <class Ops, class T>
void TimeSortOfCopies(benchmark::State& state, const std::vector<T>& source) {
    std::vector<T> work;
    for (auto _ : state) {
        state.PauseTiming();
        // Without a new copy, each iteration after the first would sort data already in order. The
        // vector lives outside the loop, so its storage is reused.
        work = source;
        state.ResumeTiming();
        Ops::Sort(work);
        benchmark::DoNotOptimize(work.data());
    }
}

namespace shadow_keys {

// Keys as a shadow split builds them: a few dozen state values above bit 39,
// draw-record indices below; the baseline sorts the bare 64-bit keys.
const std::vector<ShadowDrawKey>& Keys(size_t count) {
    static std::vector<ShadowDrawKey> keys;
    if (keys.size() == count) return keys;
    keys.clear();
    std::mt19937 rng(11);
    std::vector<ShadowCasterDraw> draws(count, ShadowCasterDraw{});
    // A value from 0 to 47 is repeated in the three low bytes: 5 gives 0xFF050505. The largest,
    // 0x2F2F2F, cannot disturb the top byte.
    for (ShadowCasterDraw& draw : draws) draw.sortWord = 0xFF000000u | (rng() % 48u) * 0x10101u;
    // The keys get their full size first, because the append calls write through a raw pointer.
    // Each is handed the running total n, and its return value becomes the n of the next.
    keys.resize(count);
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i)
        n = ShadowDrawKeys_Append({i, i, i + 1}, draws.data(), (rng() & 1u) != 0, n, keys.data());
    std::shuffle(keys.begin(), keys.end(), rng);
    return keys;
}

// Element and Make let one benchmark template feed each side its own element type, the whole key
// here and a bare 64-bit integer in the baseline. The conversion is done before timing starts.
struct ShadowDrawKeysOps {
    using Element = ShadowDrawKey;
    static Element Make(const ShadowDrawKey& k) { return k; }
    static void Sort(std::vector<Element>& v) { ShadowDrawKeys_Sort(v.data(), v.size()); }
};
struct StdSortOps {
    using Element = uint64_t;
    static Element Make(const ShadowDrawKey& k) { return k.key; }
    static void Sort(std::vector<Element>& v) { std::sort(v.begin(), v.end()); }
};

template <class Ops>
void SortKeys(benchmark::State& state) {
    const auto& keys = Keys(static_cast<size_t>(state.range(0)));
    std::vector<typename Ops::Element> source;
    for (const ShadowDrawKey& k : keys) source.push_back(Ops::Make(k));
    TimeSortOfCopies<Ops>(state, source);
}
ORRERY_BENCH_PAIR(SortKeys, ShadowDrawKeys, StdSort, ->Arg(100000));

}  // namespace shadow_keys

namespace main_pass_keys {

// Keys as the main pass builds them: the record index, then a render-queue
// position as the ordering word (a few hundred positions, many ties), in a
// shuffled order.
const std::vector<SortKey32>& Keys(size_t count) {
    static std::vector<SortKey32> keys;
    if (keys.size() == count) return keys;
    std::mt19937 rng(5);
    keys.assign(count, SortKey32{});
    for (size_t i = 0; i < count; ++i) {
        keys[i].words[0] = uint32_t(i);
        // There are 400 positions, from 1000 to 4990 in steps of 10. With 100000 keys about 250
        // share each one, so the tie-break by index matters a great deal.
        keys[i].words[1] = 1000u + (rng() % 400u) * 10u;
    }
    std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
    return keys;
}
// Settles ties on the second word. Record indices are unique, so together the two give a total
// order with a single correct result.
bool ByIndex(const SortKey32& a, const SortKey32& b, const void*) { return a.words[0] < b.words[0]; }

struct ChunkedKeySortOps {
    static void Sort(std::vector<SortKey32>& v) {
        // The worker count of the global job system is handed to the sort to size its split.
        SortKeys32_ParallelChunked(v.data(), v.size(), JobSystem_WorkerCount(JobSystem_Global()), ByIndex,
                                   nullptr);
    }
};
struct StdSortOps {
    static void Sort(std::vector<SortKey32>& v) {
        std::sort(v.begin(), v.end(), [](const SortKey32& a, const SortKey32& b) {
            // Ties fall back to the record index, as ByIndex does. As no two keys then compare
            // equal, it does not matter that std::sort is unstable.
            const int order = SortKey32_CompareSecondWord(&a, &b);
            return order != 0 ? order < 0 : a.words[0] < b.words[0];
        });
    }
};

template <class Ops>
void SortKeys32(benchmark::State& state) {
    TimeSortOfCopies<Ops>(state, Keys(static_cast<size_t>(state.range(0))));
}
// Real time is measured because work done on other threads would not show in the CPU time of the
// calling thread.
ORRERY_BENCH_PAIR(SortKeys32, ChunkedKeySort, StdSort, ->Arg(100000)->UseRealTime());

}  // namespace main_pass_keys

// Render nodes of the camera texture workers: their three-field order against
// std::sort with the same comparison written out.
namespace render_nodes {

const std::vector<RenderNodeListEntry>& Nodes(size_t count) {
    static std::vector<RenderNodeListEntry> nodes;
    if (nodes.size() == count) return nodes;
    std::mt19937 rng(17);
    nodes.assign(count, RenderNodeListEntry{});
    for (RenderNodeListEntry& n : nodes) {
        // Only eight values occur in the first field, so most comparisons within a sorted stretch
        // go on to the 64-bit key.
        n.carried[0] = static_cast<uint32_t>(rng() % 8u);
        n.key = (static_cast<uint64_t>(rng()) << 32) | rng();
        n.carriedValue = static_cast<uint16_t>(rng());
    }
    return nodes;
}

struct RenderNodeListOps {
    static void Sort(std::vector<RenderNodeListEntry>& v) {
        RenderNodeList_SortNodes(v.data(), v.data() + v.size());
    }
};
struct StdSortOps {
    static void Sort(std::vector<RenderNodeListEntry>& v) {
        std::sort(v.begin(), v.end(), [](const RenderNodeListEntry& a, const RenderNodeListEntry& b) {
            if (a.carried[0] != b.carried[0]) return a.carried[0] < b.carried[0];
            if (a.key != b.key) return a.key < b.key;
            // The last field runs the other way: of two nodes equal in the first two, the larger
            // value comes first.
            return a.carriedValue > b.carriedValue;
        });
    }
};

template <class Ops>
void SortNodes(benchmark::State& state) {
    TimeSortOfCopies<Ops>(state, Nodes(static_cast<size_t>(state.range(0))));
}
ORRERY_BENCH_PAIR(SortNodes, RenderNodeList, StdSort, ->Arg(100000));

}  // namespace render_nodes

// The moved-item pass sorts the draw order of its 480-byte entries through their record index
// with PassDrawRecord_Less; the baseline sorts the records themselves by the
// same keys.
namespace moved_records {

struct Scene {
    std::vector<DrawItem> items;
    std::vector<PassDrawRecord> records;
    std::vector<MovedItemDrawEntry> entries;
};

const Scene& MakeScene(size_t count) {
    static Scene scene;
    if (scene.records.size() == count) return scene;
    std::mt19937 rng(23);
    scene.items.assign(count, DrawItem{});
    scene.records.clear();
    scene.entries.assign(count, MovedItemDrawEntry{});
    for (size_t i = 0; i < count; ++i) {
        scene.items[i].sortKeyLow = static_cast<uint16_t>(rng());
        // The small ranges of the sort fields make equal values frequent, so comparisons also get
        // to the later keys.
        scene.records.push_back({static_cast<int32_t>(i), static_cast<int16_t>(rng() % 4u),
                                 static_cast<float>(rng() % 1000u) * 0.5f, static_cast<uint32_t>(rng() % 16u),
                                 static_cast<uint32_t>(2000u + rng() % 3u)});
        scene.entries[i].recordIndex = static_cast<int32_t>(i);
    }
    // Only the entries are shuffled. The records stay where they were, so each recordIndex still
    // names the right record.
    std::shuffle(scene.entries.begin(), scene.entries.end(), rng);
    return scene;
}

struct MovedItemPassOps {
    static void Run(benchmark::State& state, const Scene& scene) {
        const std::vector<MovedItemDrawEntry>& work = scene.entries;
        std::vector<uint32_t> order(work.size());
        const PassDrawSortContext context{scene.items.data(), scene.records.data()};
        for (auto _ : state) {
            // The sort reads constant entries and writes its result to order, so its input stays
            // shuffled and no copy is needed between iterations, unlike in the baseline.
            MovedItemPass_SortEntries(work.data(), work.size(), &context, order.data());
            benchmark::DoNotOptimize(order.data());
        }
    }
};
struct StdSortOps {
    // Sort receives nothing but the vector, so the comparison finds the items through this static.
    // Run sets it before the first sort.
    static inline const DrawItem* items = nullptr;
    static void Sort(std::vector<PassDrawRecord>& v) {
        std::sort(v.begin(), v.end(), [](const PassDrawRecord& a, const PassDrawRecord& b) {
            return PassDrawRecord_Before(items, a, a.itemIndex, b, b.itemIndex);
        });
    }
    static void Run(benchmark::State& state, const Scene& scene) {
        std::vector<PassDrawRecord> source;
        // Records are gathered in the shuffled order of the entries, so both sides start from the
        // same sequence.
        for (const MovedItemDrawEntry& e : scene.entries) source.push_back(scene.records[e.recordIndex]);
        items = scene.items.data();
        TimeSortOfCopies<StdSortOps>(state, source);
    }
};

template <class Ops>
void SortRecords(benchmark::State& state) {
    Ops::Run(state, MakeScene(static_cast<size_t>(state.range(0))));
}
ORRERY_BENCH_PAIR(SortRecords, MovedItemPass, StdSort, ->Arg(100000));

}  // namespace moved_records

namespace frame {

// One frame of the started library on its recording device (keeping its
// last two frames, as shipped) for the host's sprites scene with one camera
// over N sprite renderers made through the entry points, a tenth of them
// behind it, and one directional light that casts shadows: the renderers
// are culled, those in view drawn into the light's shadow map and then as
// the items of the camera's main pass.
void BM_Frame_Render(benchmark::State& state) { TimeSpriteSceneFrames(state, 1, "bytes_per_renderer"); }
// The counts rise tenfold per step, so with linear cost the frame time should rise about tenfold
// as well; a clearly larger jump points to work that grows faster than the scene.
BENCHMARK(BM_Frame_Render)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace frame

}  // namespace
}  // namespace orrery
