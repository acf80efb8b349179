// Frustum culling of renderer records: our specialised loop against
// std::copy_if over the same records with the same tests written plainly.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_pair.h"
#include "math/box_utils.h"
#include "render/culling/culling_record.h"
#include "render/item_registry_culling.h"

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

// Registered items: the camera's planes moved into each item's frame,
// against moving each item's box to world space and testing the world planes.
namespace items {

struct ItemScene {
    ItemRegistry registry;
    std::vector<Matrix4x4f> matrices;  // the same items as local-to-world matrices
    Plane planes[6] = {{1, 0, 0, 20},  {-1, 0, 0, 20},     {0, 1, 0, 10},
                       {0, -1, 0, 10}, {0.6f, 0, 0.8f, 5}, {0, 0, -1, 25}};
    explicit ItemScene(int n) {
        ItemRegistry_Init(&registry, 2);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> pos(-30, 30), size(0.1f, 4), angle(0, 6.2831853f);
        for (int i = 0; i < n; ++i) {
            const float a = angle(random), c = std::cos(a), s = std::sin(a);
            ItemRecord record{};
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
            AABB_TransformCenterExtent({{0, 0, 0}, scene.registry.bounds.data[i].extent}, scene.matrices[i],
                                       &world);
            visible += AABB_InsidePlanes(world, scene.planes, 6) ? 1 : 0;
        }
        return visible;
    }
};

template <class Ops>
void Cull(benchmark::State& state) {
    const ItemScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Ops::Cull(scene));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
ORRERY_BENCH_PAIR(Cull, ItemRegistry, TransformBoxThenCull, ->Arg(10000));

}  // namespace items

}  // namespace
}  // namespace orrery
