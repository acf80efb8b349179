// Transform tree world matrices beside a plain 4x4 multiply chain, packed
// plane tests beside the scalar loop, and the absolute-value box transform
// beside the eight-corner fit.
#include <benchmark/benchmark.h>

#include "bench/bench_pair.h"

#include <cmath>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

#include "math/box_utils.h"
#include "math/culling.h"
#include "math/transform_change_service.h"
#include "math/transform_tree.h"

namespace {

using namespace orrery;

// A chain of `depth` nodes under a root, random local transforms.
struct Chain {
    // Node 0 is the root and node `depth` the leaf, so a depth of 4 makes five nodes with parents
    // -1, 0, 1, 2, 3. The arrays are parallel: one index names the same node in each of them.
    explicit Chain(int depth) {
        const size_t n = static_cast<size_t>(depth) + 1;
        locals.resize(n);
        parents.resize(n);
        sizes.resize(n);
        masks.assign(n, 0);
        interest.assign(n, 0);
        system.assign(n, 0);
        kinds.assign(n, 0);
        next.resize(n);
        // The fixed seed gives both implementations the same chain for a given depth.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> v(-1, 1);
        for (size_t i = 0; i < n; ++i) {
            parents[i] = static_cast<int32_t>(i) - 1;
            // A subtree size counts the node itself: with five nodes the root holds 5 and the leaf
            // 1.
            sizes[i] = static_cast<uint32_t>(n - i);
            next[i] = static_cast<int32_t>(i + 1);
            float x = v(rng), y = v(rng), z = v(rng), w = v(rng);
            // Dividing by the length makes a unit quaternion, which the rotation formula in
            // LocalMatrix relies on.
            const float l = std::sqrt(x * x + y * y + z * z + w * w);
            locals[i] = {{v(rng), v(rng), v(rng), 0}, {x / l, y / l, z / l, w / l}, {1.1f, 0.9f, 1.0f, 0}};
        }
        // The tree holds raw pointers into the vectors, so it is filled after the last resize, and
        // the vectors must not grow afterwards. A copied Chain would still point at the storage of
        // the one it was copied from.
        tree = {JobFence{},   locals.data(),   parents.data(), sizes.data(), 0,
                masks.data(), interest.data(), system.data(),  kinds.data(), next.data()};
    }
    std::vector<LocalTransform> locals;
    std::vector<int32_t> parents;
    std::vector<uint32_t> sizes;
    std::vector<uint64_t> masks, interest;
    std::vector<uint32_t> system;
    std::vector<uint8_t> kinds;
    std::vector<int32_t> next;
    TransformTree tree{};
};

// Full 4x4 T·R·S of a local record, column-major.
Matrix4x4f LocalMatrix(const LocalTransform& lt) {
    const float x = lt.rotation.x, y = lt.rotation.y, z = lt.rotation.z, w = lt.rotation.w;
    const float sx = lt.scale.x, sy = lt.scale.y, sz = lt.scale.z;
    // Each column is a rotated axis times that axis's scale, and the last column is the position.
    // For a quarter turn about z (z = w = 0.7071), 2zw is 1 and 1 - 2z² is 0, so the first column
    // becomes (0, sx, 0).
    return {{(1 - 2 * (y * y + z * z)) * sx, 2 * (x * y + z * w) * sx, 2 * (x * z - y * w) * sx, 0,
             2 * (x * y - z * w) * sy, (1 - 2 * (x * x + z * z)) * sy, 2 * (y * z + x * w) * sy, 0,
             2 * (x * z + y * w) * sz, 2 * (y * z - x * w) * sz, (1 - 2 * (x * x + y * y)) * sz, 0,
             lt.position.x, lt.position.y, lt.position.z, 1}};
}

// Column-major product a·b, which applies b to a point first and a second.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b) {
    // The result is built in a local because the caller assigns it back to the matrix it passed as
    // b; writing in place would spoil columns still to be read.
    Matrix4x4f m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[4 * k + r] * b.m[4 * c + k];
            m.m[4 * c + r] = s;
        }
    return m;
}

struct TreeWorldMatrix {
    static void Run(Chain& chain, Matrix4x4f* out) {
        // The last index is the leaf, so the whole chain up to the root takes part.
        TransformTree_WorldMatrix({&chain.tree, static_cast<uint32_t>(chain.locals.size() - 1)}, out);
    }
};
struct NaiveMatrixChain {
    static void Run(Chain& chain, Matrix4x4f* out) {
        int32_t i = static_cast<int32_t>(chain.locals.size() - 1);
        Matrix4x4f m = LocalMatrix(chain.locals[i]);
        // Walks from leaf to root, putting each parent on the left, until the root's parent of -1
        // ends it. Depth 1 gives L0·L1; depth 16 costs 17 local matrices and 16 products.
        for (i = chain.parents[i]; i >= 0; i = chain.parents[i])
            m = Multiply(LocalMatrix(chain.locals[i]), m);
        *out = m;
    }
};

template <typename Impl>
void WorldMatrix(benchmark::State& state) {
    // The chain is built before the timed loop, so only composing the matrix is measured.
    Chain chain(static_cast<int>(state.range(0)));
    Matrix4x4f out;
    for (auto _ : state) {
        Impl::Run(chain, &out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_TransformTree_WorldMatrix(benchmark::State& state) { WorldMatrix<TreeWorldMatrix>(state); }
void BM_NaiveMatrixChain_WorldMatrix(benchmark::State& state) { WorldMatrix<NaiveMatrixChain>(state); }
BENCHMARK(BM_TransformTree_WorldMatrix)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_NaiveMatrixChain_WorldMatrix)->Arg(1)->Arg(4)->Arg(16);

constexpr int kBoxCount = 100000;

struct PlaneSet {
    explicit PlaneSet(int count) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> v(-1, 1);
        // Planes far enough out that every box passes: the whole list is tested.
        for (int i = 0; i < count; ++i) planes.push_back({v(rng), v(rng), v(rng), 1000.0f});
        // Rounds up to whole groups of four: 6 planes need 2 groups, 24 need 6, and a single plane
        // still needs 1.
        packed.resize((count + 3) / 4);
        // Packing reads the finished plane list. The returned slot count belongs with `packed` and
        // is what the packed test receives in place of the plane count.
        slots = PackPlanesSoA(planes.data(), count, packed.data());
        // Centres stay within 10 of the origin on each axis and normal components within 1, so a
        // dot product reaches at most 30, plus 4 for the extents: far below the plane offset of
        // 1000.
        for (int i = 0; i < kBoxCount; ++i)
            boxes.push_back({{10 * v(rng), 10 * v(rng), 10 * v(rng)}, {1, 2, 1}});
    }
    std::vector<Plane> planes;
    std::vector<PackedPlanes4> packed;
    int32_t slots = 0;
    std::vector<AABB> boxes;
};

struct PackedTest {
    static bool Run(const PlaneSet& s, const AABB& box) {
        return AABB_InsidePackedPlanes(box, s.packed.data(), s.slots);
    }
};
struct ScalarTest {
    static bool Run(const PlaneSet& s, const AABB& box) {
        return AABB_InsidePlanes(box, s.planes.data(), static_cast<int32_t>(s.planes.size()));
    }
};

template <typename Impl>
void InsidePlanes(benchmark::State& state) {
    const PlaneSet set(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int inside = 0;
        // Each passing box adds one. The sum is handed to DoNotOptimize below, so the tests cannot
        // be discarded as unused.
        for (const AABB& box : set.boxes) inside += Impl::Run(set, box);
        benchmark::DoNotOptimize(inside);
    }
    // An item is one box against the whole plane list, so the time per item covers 6 or 24 planes,
    // not one.
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}

void BM_AABBPacked_InsidePlanes(benchmark::State& state) { InsidePlanes<PackedTest>(state); }
void BM_AABBScalar_InsidePlanes(benchmark::State& state) { InsidePlanes<ScalarTest>(state); }
// Six planes leave the second group of four half filled, while 24 fill six groups exactly.
BENCHMARK(BM_AABBPacked_InsidePlanes)->Arg(6)->Arg(24);
BENCHMARK(BM_AABBScalar_InsidePlanes)->Arg(6)->Arg(24);

// The function is a template argument, so each instantiation calls a target known at compile time,
// not one loaded from a pointer variable.
template <void (*Transform)(const AABB&, const Matrix4x4f&, AABB*)>
void BoxTransform(benchmark::State& state) {
    // Only the boxes are used here; the single plane is just the smallest set to build.
    const PlaneSet set(1);
    // In column-major order this turns about z (cosine 0.8, sine 0.6), doubles z and moves by (1,
    // 2, 3). Extents (1, 2, 1) become 0.8 + 1.2 = 2, 0.6 + 1.6 = 2.2 and 2.
    const Matrix4x4f m{{0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}};
    std::vector<AABB> out(set.boxes.size());
    for (auto _ : state) {
        for (size_t i = 0; i < set.boxes.size(); ++i) Transform(set.boxes[i], m, &out[i]);
        // Exposing the pointer and then clobbering memory makes the compiler carry out the stores
        // to `out` on every pass.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}

void BM_AABBCenterExtent_Transform(benchmark::State& state) {
    BoxTransform<AABB_TransformCenterExtent>(state);
}
void BM_AABBCorners_Transform(benchmark::State& state) { BoxTransform<AABB_TransformByCorners>(state); }
BENCHMARK(BM_AABBCenterExtent_Transform);
BENCHMARK(BM_AABBCorners_Transform);

// Changes reported for n one-node trees, each twice (position, then
// rotation), as a frame of n moving root objects reports them, then the
// queue emptied: the change service's queue against a vector beside a
// standard set.
namespace change_queue {

std::vector<TransformTree> Trees(int64_t count) { return std::vector<TransformTree>(static_cast<size_t>(count)); }

struct ChangeServiceOps {
    TransformChangeService* service = TransformChangeService_Get();
    void Report(TransformTree* tree) { TransformHierarchy_QueueChanged(service, tree); }
    uint64_t Count() const { return service->queued.count; }
    // Has to run after every pass, or the next one would start with trees already queued.
    void Empty() { TransformChangeService_Reset(service); }
};
struct StdUnorderedSetOps {
    std::vector<TransformTree*> queued;
    std::unordered_set<TransformTree*> seen;
    void Report(TransformTree* tree) {
        // The insert succeeds only for a tree not yet seen, so the vector keeps one entry per
        // tree, in order of first report.
        if (seen.insert(tree).second) queued.push_back(tree);
    }
    uint64_t Count() const { return queued.size(); }
    void Empty() {
        // Both containers must be emptied together: a tree left in `seen` would never be queued
        // again. The vector keeps its capacity, so later passes do not regrow it.
        queued.clear();
        seen.clear();
    }
};

template <class Ops>
void QueueChanged(benchmark::State& state) {
    // The vector is never resized afterwards, so the tree addresses used as keys stay valid
    // throughout the run.
    std::vector<TransformTree> trees = Trees(state.range(0));
    Ops ops;
    for (auto _ : state) {
        for (TransformTree& tree : trees) ops.Report(&tree);
        // The second round meets only trees that are already queued, so it measures the duplicate
        // path: 10000 trees make 20000 reports.
        for (TransformTree& tree : trees) ops.Report(&tree);
        benchmark::DoNotOptimize(ops.Count());
        ops.Empty();
    }
    // Items are trees, not reports, so the time per item covers two reports and a share of the
    // emptying.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ORRERY_BENCH_PAIR(QueueChanged, ChangeService, StdUnorderedSet, ->Arg(10000));

}  // namespace change_queue

}  // namespace
