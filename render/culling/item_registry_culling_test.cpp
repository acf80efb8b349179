#include "render/culling/item_registry_culling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "math/box_utils.h"
#include "services/memory/allocator_hub.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

// An item turned by `angle` about z, its box centred at `center`.
ItemRecord Turned(float angle, uint64_t mask) {
    ItemRecord r{};
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.rows[i][j] = rows[i][j];
    r.cameraMask = mask;
    return r;
}

// Turned by `a` about z, then tipped by `b` about x.
ItemRecord Tipped(float a, float b) {
    const ItemRecord z = Turned(a, 1);
    const float c = std::cos(b), s = std::sin(b);
    const float x[3][3] = {{1, 0, 0}, {0, c, s}, {0, -s, c}};
    ItemRecord r = z;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += z.rows[i][k] * x[k][j];
            r.rows[i][j] = sum;
        }
    return r;
}

struct Registry {
    ItemRegistry registry;
    Registry() { ItemRegistry_Init(&registry, 2); }
    ~Registry() { ItemRegistry_Destroy(&registry); }
    void Add(const AABB& box, const ItemRecord& record) {
        LabeledArray_PushBack(registry.bounds, box);
        LabeledArray_PushBack(registry.records, record);
        ++registry.count;
    }
};

// The world box of the item: its axes from the rows, its centre.
AABB WorldBox(const AABB& box, const ItemRecord& r) {
    Matrix4x4f m{};
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k) m.m[4 * axis + k] = r.rows[axis][k];
    m.m[12] = box.center.x;
    m.m[13] = box.center.y;
    m.m[14] = box.center.z;
    m.m[15] = 1.0f;
    AABB out;
    AABB_TransformCenterExtent({{0, 0, 0}, box.extent}, m, &out);
    return out;
}

TEST(ItemRegistryCulling, PlanesMoveIntoTheItemsFrameAboutItsCentre) {
    const ItemRecord quarter = Turned(1.5707963f, 1);  // item x along world y, item y along world -x
    const Plane xAtLeast5{1, 0, 0, -5};
    const Plane p = ItemPlane_ToItemFrame(xAtLeast5, quarter, {10, 0, 0});
    EXPECT_NEAR(p.a, 0.0f, 1e-6f);
    EXPECT_NEAR(p.b, -1.0f, 1e-6f);
    EXPECT_NEAR(p.c, 0.0f, 1e-6f);
    EXPECT_NEAR(p.d, 5.0f, 1e-6f);
    // Not normalised on the way in: scaled planes come out the same.
    const Plane scaled = ItemPlane_ToItemFrame({3, 0, 0, -15}, quarter, {10, 0, 0});
    EXPECT_NEAR(scaled.b, -1.0f, 1e-6f);
    EXPECT_NEAR(scaled.d, 5.0f, 1e-6f);

    Registry r;
    r.Add({{10, 0, 0}, {1, 20, 1}}, quarter);  // long along world x: reaches x = -10
    r.Add({{0, 0, 0}, {20, 1, 1}}, quarter);   // long along world y: stays below x = 1
    EXPECT_TRUE(ItemRegistry_ItemVisible(&r.registry, 0, &xAtLeast5, 1));
    EXPECT_FALSE(ItemRegistry_ItemVisible(&r.registry, 1, &xAtLeast5, 1));
}

// The oriented test is tighter than testing the world box: it may cull what
// the world box keeps, never the other way round.
TEST(ItemRegistryCulling, NeverKeepsWhatTheWorldBoxWouldCull) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> pos(-30, 30), size(0.1f, 6), angle(0, 6.2831853f);
    const Plane planes[6] = {{1, 0, 0, 20},  {-1, 0, 0, 20},     {0, 1, 0, 10},
                             {0, -1, 0, 10}, {0.6f, 0, 0.8f, 5}, {0, 0, -1, 25}};
    Registry r;
    for (int i = 0; i < 2000; ++i)
        r.Add({{pos(random), pos(random), pos(random)}, {size(random), size(random), size(random)}},
              Tipped(angle(random), angle(random)));
    int tighter = 0;
    for (uint64_t i = 0; i < r.registry.count; ++i) {
        const bool item = ItemRegistry_ItemVisible(&r.registry, i, planes, 6);
        const bool world =
            AABB_InsidePlanes(WorldBox(r.registry.bounds[i], r.registry.records[i]), planes, 6);
        ASSERT_TRUE(!item || world) << i;
        tighter += world && !item ? 1 : 0;
    }
    EXPECT_GT(tighter, 0);
}

TEST(ItemRegistryCulling, SelectionByMaskThenJobsKeepTheSelectionOrder) {
    Registry r;
    ItemCullPass pass;
    ItemCullPass_Init(&pass);
    const Plane keepAll{0, 0, 0, 1};
    EXPECT_EQ(ItemRegistry_ScheduleCulling(&r.registry, ~uint64_t{0}, &keepAll, 1, &pass).job,
              nullptr);  // empty

    const Plane xPositive{1, 0, 0, 0};
    std::vector<uint64_t> expected;
    for (int i = 0; i < 1000; ++i) {
        const float x = static_cast<float>(i % 7) - 3.0f;
        const uint64_t mask = i % 3 == 0 ? 0x2 : 0x5;
        r.Add({{x * 2, 0, 0}, {0.5f, 0.5f, 0.5f}}, Turned(0, mask));
        if ((mask & 0x4) != 0 && x * 2 + 0.5f >= 0) expected.push_back(static_cast<uint64_t>(i));
    }
    const JobFence fence = ItemRegistry_ScheduleCulling(&r.registry, 0x4, &xPositive, 1, &pass);
    ASSERT_NE(fence.job, nullptr);
    JobFence_Wait(JobSystem_Global(), fence, 1);
    EXPECT_EQ(pass.selected.count, 666u);
    ASSERT_EQ(pass.visible.count, expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(pass.visible[k], expected[k]) << k;

    // No item of mask 0x8: nothing scheduled.
    EXPECT_EQ(ItemRegistry_ScheduleCulling(&r.registry, 0x8, &xPositive, 1, &pass).job, nullptr);
    EXPECT_EQ(pass.visible.count, 0u);
    ItemCullPass_Destroy(&pass);
}

TEST(ItemRegistryCulling, GatherCopiesEntriesAndMarksTheSelectedOnes) {
    Registry r;
    for (int i = 0; i < 40; ++i)
        r.Add({{static_cast<float>(i), 0, 0}, {1, 1, 1}}, Turned(0, uint64_t{1} << (i % 64)));
    LabeledArray<GatheredItem> out;
    LabeledArray_Init(out, 2);
    const uint64_t indices[] = {3, 33, 39, 500};  // 500 is not an item
    const uint64_t selected[] = {33, 2};
    ItemRegistry_Gather(&out, &r.registry, indices, 4, selected, 2);
    ASSERT_EQ(out.count, 3u);
    EXPECT_EQ(out[0].index, 3u);
    EXPECT_EQ(out[0].selected, 0);
    EXPECT_EQ(out[1].selected, 1);
    EXPECT_EQ(out[1].box.center.x, 33.0f);
    EXPECT_EQ(out[2].record.cameraMask, uint64_t{1} << 39);

    // The job form gathers the same entries and frees its argument record.
    LabeledArray<GatheredItem> fromJob;
    LabeledArray_Init(fromJob, 3);
    const int64_t jobBlocks = AllocatorHub_LabelStats(kItemJobLabel).blocks;
    ItemRegistry_GatherJob(ItemGatherArgs_Create({&fromJob, &r.registry, indices, 4, selected, 2}));
    EXPECT_EQ(AllocatorHub_LabelStats(kItemJobLabel).blocks, jobBlocks);
    ASSERT_EQ(fromJob.count, out.count);
    for (uint64_t k = 0; k < out.count; ++k) {
        EXPECT_EQ(fromJob[k].index, out[k].index);
        EXPECT_EQ(fromJob[k].selected, out[k].selected);
    }
    LabeledArray_FreeAndReset(fromJob);
    LabeledArray_FreeAndReset(out);

    Registry copy;
    ItemRegistry_CopyArrays(&copy.registry, &r.registry);
    EXPECT_EQ(copy.registry.count, 40u);
    EXPECT_EQ(copy.registry.bounds[39].center.x, 39.0f);
    EXPECT_EQ(copy.registry.records[5].cameraMask, uint64_t{1} << 5);
}

// Sorting a small table of candidates shows each rule and its precedence:
// importance first, then weights apart beyond the tolerance, then distance.
TEST(ItemRegistryCulling, SortKeysOrderByImportanceThenWeightThenNearerCentre) {
    GatheredItem entries[4] = {};
    const float centres[4] = {9.0f, 1.0f, 4.0f, 2.0f};
    for (int i = 0; i < 4; ++i) entries[i].box.center = {centres[i], 0.0f, 0.0f};
    const SortKeyContext context{entries, {0.0f, 0.0f, 0.0f}};
    std::vector<SortKey16> keys = {
        {0, 0.5f, 1},  // highest importance wins despite the far centre
        {1, 0.5f, 0},  // equal weight to entry 2 within the tolerance: nearer first
        {2, 0.5f + 1e-4f, 0},
        {3, 0.9f, 0},  // heavier beyond the tolerance: before 1 and 2
    };
    std::sort(keys.begin(), keys.end(),
              [&](const SortKey16& a, const SortKey16& b) { return SortKey16_Compare(&context, a, b); });
    std::vector<uint64_t> order;
    for (const SortKey16& k : keys) order.push_back(k.entryIndex);
    EXPECT_EQ(order, (std::vector<uint64_t>{0, 3, 1, 2}));
    // Same key both ways: never before itself (a strict order for sorting).
    EXPECT_FALSE(SortKey16_Compare(&context, keys[2], keys[2]));
}

}  // namespace
}  // namespace orrery
