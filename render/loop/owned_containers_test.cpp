/*
 * Checks that clearing an owning container disposes of its set values and leaves it empty, and
 * that the scratch tail's reset does not depend on what the memory held. Disposal is observed from
 * outside: Counted's destructor adds to an int the test owns, and the map's release callback
 * records values in call order.
 */
#include "render/loop/owned_containers.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <cstring>

namespace orrery {
namespace {

struct Counted {
    explicit Counted(int* destroyed) : destroyed(destroyed) {}
    virtual ~Counted() { ++*destroyed; }
    int* destroyed;
};

TEST(OwnedContainersTest, ClearDestroysEveryOwnedObjectAndZeroesBothCounts) {
    int destroyed = 0;
    OwnedObjectList<Counted> list;
    LabeledArray_Init(list.objects, 77);
    LabeledArray_PushBack(list.objects, new Counted(&destroyed));
    // The null entry takes a slot but has no destructor to run, so three entries give a count of
    // 2.
    LabeledArray_PushBack(list.objects, static_cast<Counted*>(nullptr));
    LabeledArray_PushBack(list.objects, new Counted(&destroyed));
    list.secondCount = 3;
    OwnedObjectList_Clear(list);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(list.objects.count, 0u);
    EXPECT_EQ(list.secondCount, 0u);
    LabeledArray_FreeAndReset(list.objects);
}

TEST(OwnedContainersTest, TreeMapReleasesSetValuesInKeyOrderThenEmpties) {
    int a = 1, b = 2;
    // Listed out of key order on purpose: key 10 releases 1, key 20 is skipped as null, key 30
    // releases 2.
    std::map<int, int*> map = {{30, &b}, {10, &a}, {20, nullptr}};
    std::vector<int> released;
    OwnedTreeMap_Clear(map, [&](int* value) { released.push_back(*value); });
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
    EXPECT_TRUE(map.empty());
    map[5] = &a;  // usable again
    EXPECT_EQ(map.size(), 1u);
}

TEST(OwnedContainersTest, FrameScratchTailStartsFromItsDefaults) {
    RenderFrameScratchTail tail;
    // A nonzero fill keeps a field the reset missed from passing as zero or null.
    std::memset(&tail, 0xAB, sizeof(tail));
    RenderFrameScratch_InitTail(&tail);
    EXPECT_EQ(tail.itemCount, 0u);
    EXPECT_EQ(tail.firstItem, nullptr);
    EXPECT_EQ(tail.pair[0], 0);
    EXPECT_EQ(tail.pair[1], 1);
    EXPECT_EQ(tail.enabled, 1);
    EXPECT_EQ(tail.mode, 6);
    EXPECT_EQ(tail.distance, -1.0f);
    EXPECT_EQ(tail.index, -1);
    EXPECT_EQ(tail.capacity, 64u);
}

}  // namespace
}  // namespace orrery
