/*
 * Tests the merging of probe contributions into the holder's shared block, and the removal of a
 * contribution when its last user goes. The fixture gives each test a fresh holder and fills its
 * store by hand; a build then merges the store into holder.data, which is compared with results
 * worked out in advance. One pair of contributions goes through the direct build, the job and the
 * build without a completion, and has to come out the same each time.
 */
#include "objects/scenes/probe_data_build.h"

#include <gtest/gtest.h>

#include <thread>

#include "services/jobs/main_thread_queue.h"

namespace orrery {
namespace {

// The tag sits in the first value and the rest are zero, so a merged slot shows which point its
// data came from.
CoefficientSet Coefficients(float v) {
    CoefficientSet c{};
    c.values[0] = v;
    return c;
}

PointRecord Record(int32_t v) {
    PointRecord r = kDefaultPointRecord;
    r.index[0] = v;
    return r;
}

struct BuildFixture : ::testing::Test {
    void SetUp() override { ProbeDataHolder_Init(&holder); }
    void TearDown() override { ProbeDataHolder_Destroy(&holder); }

    // A contribution of the given points, one range over all of them.
    void Add(uint32_t id, std::vector<ProbePosition> points, float tag, std::vector<ProbeKeyEntry> keys,
             bool withCoefficients = true) {
        // Fills only the ids and the map, leaving slices, totals and use counts alone. `points`
        // must not be empty, since the bounds are centred on points[0].
        ProbeContributionStore* s = holder.store;
        LabeledArray_PushBack(s->ids, id);
        ProbeContribution& c = ProbeContributionMap_FindOrInsert(s->map, &id);
        for (size_t i = 0; i < points.size(); ++i) {
            LabeledArray_PushBack(c.positions, points[i]);
            // Point i carries tag + i: with tag 20 the second point holds 21.
            if (withCoefficients) LabeledArray_PushBack(c.coefficients, Coefficients(tag + float(i)));
            LabeledArray_PushBack(c.pointRecords, Record(int32_t(tag) + int32_t(i)));
        }
        ProbeRange range{};
        // firstIndex stays 0, as a range counts from the start of its own contribution until the
        // merge rebases it.
        range.count = static_cast<int32_t>(points.size());
        LabeledArray_PushBack(c.ranges, range);
        for (const ProbeKeyEntry& k : keys) KeyList_InsertUnique(&c.keys, k);
        c.bounds = {{points[0].x, points[0].y, points[0].z}, {1, 1, 1}};
    }
    ProbeDataHolder holder;
};

void ExpectCombined(const ProbeData* d) {
    // A failed ASSERT leaves this helper before the indexing below can run past a short array; the
    // calling test goes on.
    ASSERT_EQ(d->positions.count, 4u);
    ASSERT_EQ(d->ranges.count, 2u);
    EXPECT_EQ(d->ranges[0].firstIndex, 0);
    EXPECT_EQ(d->ranges[0].count, 2);
    // B brings three points and loses one as a duplicate, so its range starts after A's two and
    // counts 2.
    EXPECT_EQ(d->ranges[1].firstIndex, 2);
    EXPECT_EQ(d->ranges[1].count, 2);
    // A's first point took B's second point's data.
    EXPECT_EQ(d->coefficients[0].values[0], 21.0f);
    EXPECT_EQ(d->pointRecords[0].index[0], 21);
    EXPECT_EQ(d->coefficients[1].values[0], 11.0f);
    EXPECT_EQ(d->coefficients[2].values[0], 20.0f);
    EXPECT_EQ(d->coefficients[3].values[0], 22.0f);
    EXPECT_EQ(d->positions[3].x, 7.0f);
    // Keys 1 and 2 from A with 2 and 3 from B give three: the two entries for key 2 differ in
    // their third field and still count as one.
    ASSERT_EQ(d->keys.Size(), 3u);
    EXPECT_EQ(d->keys.begin[0].first, 1u);
    EXPECT_EQ(d->keys.begin[2].first, 3u);
    // Bounds: the union of the two boxes.
    EXPECT_EQ(d->bounds.center[0], 2.0f);  // [-1, 1] and [3, 5]
    // The union runs from -1 to 5, hence the half-size 3.
    EXPECT_EQ(d->bounds.extent[0], 3.0f);
}

void AddPair(BuildFixture& f) {
    f.Add(1, {{0, 0, 0}, {1, 0, 0}}, 10, {{1, 0, 0, 0}, {2, 0, 0, 0}});
    // B's second point lies 0.0001 from A's first, 1e-8 squared and so under the 1e-6 limit: its
    // position is dropped but its data are kept.
    f.Add(2, {{4, 0, 0}, {0.0001f, 0, 0}, {7, 0, 0}}, 20, {{2, 0, 9, 0}, {3, 0, 0, 0}});
}

TEST_F(BuildFixture, CombinesTwoContributionsAndDropsDuplicates) {
    AddPair(*this);
    int completions = 0;
    ProbeDataHolder_Build(&holder, 0, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    ExpectCombined(holder.data);
    EXPECT_EQ(holder.store->map.count, 2u);  // the store keeps its contributions
    EXPECT_EQ(holder.store->map.Find(2)->value.positions.count, 3u);
}

TEST_F(BuildFixture, AsyncBuildPublishesOnTheMainThread) {
    AddPair(*this);
    int completions = 0;
    ProbeDataHolder_Build(&holder, 1, [&] { ++completions; });
    // Publishing happens on this thread, so the loop has to run the queue itself; merely waiting
    // would never end.
    while (completions == 0) {
        MainThreadQueue_RunPending();
        std::this_thread::yield();
    }
    // One more run would expose a completion queued twice.
    MainThreadQueue_RunPending();
    EXPECT_EQ(completions, 1);
    ExpectCombined(holder.data);
}

TEST_F(BuildFixture, BuildWithoutCompletionStillPublishes) {
    AddPair(*this);
    ProbeDataHolder_Build(&holder, 0, nullptr);
    ExpectCombined(holder.data);
}

TEST_F(BuildFixture, ReadersKeepTheirBlock) {
    AddPair(*this);
    ProbeData* old = holder.data;
    // The extra reference makes the block shared, so the build must publish into another one; the
    // test gives the reference back at the end.
    ProbeData_AttachShared(old);
    ProbeDataHolder_Build(&holder, 0, nullptr);
    EXPECT_NE(holder.data, old);
    EXPECT_EQ(old->positions.count, 0u);
    ProbeData_Release(old);
}

TEST_F(BuildFixture, AllDuplicatesAddNothingAndMissingCoefficientsAreZero) {
    Add(1, {{0, 0, 0}}, 10, {});
    Add(2, {{0, 0, 0}}, 20, {{5, 5, 0, 0}});
    Add(3, {{9, 9, 9}}, 30, {}, false);
    ProbeDataHolder_Build(&holder, 0, nullptr);
    const ProbeData* d = holder.data;
    ASSERT_EQ(d->positions.count, 2u);
    EXPECT_EQ(d->ranges.count, 2u);
    EXPECT_EQ(d->coefficients[0].values[0], 20.0f);
    EXPECT_EQ(d->coefficients[1].values[0], 0.0f);
    EXPECT_EQ(d->keys.Size(), 0u);  // the all-duplicate contribution's ranges are gone
}

TEST_F(BuildFixture, SingleContributionPublishesItsOwnCells) {
    Add(1, {{0, 0, 0}}, 10, {});
    ProbeContribution& c = holder.store->map.Find(1)->value;
    ProbeCell cell{};
    // The only point has index 0, so 42 can only be seen if the cells are copied as they are.
    cell.vertex[3] = 42;
    LabeledArray_PushBack(c.cells.cells, cell);
    c.hasCells = 1;
    ProbeDataHolder_Build(&holder, 0, nullptr);
    ASSERT_EQ(holder.data->cells.count, 1u);
    EXPECT_EQ(holder.data->cells[0].vertex[3], 42);
    // With a second contribution the cells come from the builder.
    Add(2, {{5, 0, 0}}, 20, {});
    // Static because the hook is a plain function pointer, so the lambda cannot capture a local;
    // reset because the value outlives a repeated run.
    static int built;
    built = 0;
    {
        ScopedHooks<TetraMeshHooks> builder(g_tetraMeshHooks, {[](ProbeCombinedSet* set) {
                                                ++built;
                                                set->cells.count = 0;
                                            }});
        ProbeDataHolder_Build(&holder, 0, nullptr);
    }
    EXPECT_EQ(built, 1);
    EXPECT_EQ(holder.data->cells.count, 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(BuildFixture, AttachObjectDropsTheContributionWithItsLastUser) {
    EngineObject object(42);
    object.instanceId = 7;
    Add(7, {{0, 0, 0}}, 10, {});
    Add(8, {{3, 0, 0}}, 20, {});
    *holder.useCounts.GetOrAdd(7) = 2;
    // The first call takes the uses from 2 to 1 and the records stay; the second reaches 0 and
    // removes them.
    ProbeDataHolder_AttachObject(&holder, &object, 1);
    EXPECT_NE(holder.store->map.Find(7), holder.store->map.End());
    ProbeDataHolder_AttachObject(&holder, &object, 1);
    EXPECT_EQ(holder.store->map.Find(7), holder.store->map.End());
    EXPECT_EQ(holder.pendingRebuild, 1u);  // another contribution remains: rebuilt later
    // The last contribution going rebuilds at once: an empty block.
    object.instanceId = 8;
    *holder.useCounts.GetOrAdd(8) = 1;
    // A point placed by hand, so that the empty block below proves a rebuild took place.
    LabeledArray_PushBack(holder.data->positions, ProbePosition{1, 1, 1});
    ProbeDataHolder_AttachObject(&holder, &object, 1);
    EXPECT_EQ(holder.store->ids.count, 0u);
    EXPECT_EQ(holder.data->positions.count, 0u);
}

}  // namespace
}  // namespace orrery
