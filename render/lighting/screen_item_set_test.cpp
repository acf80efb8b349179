/*
 * Checks the set's bookkeeping without a frame or a real camera: first that item slots and
 * brightness arrays stay aligned through append, release and reuse, then how the camera map sizes
 * itself and reuses erased buckets.
 */
#include "render/lighting/screen_item_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

constexpr uint16_t kLabel = 52;

// Made-up addresses, 0x40 for n = 1, which serve as map keys and must not be dereferenced.
const Camera* FakeCamera(uintptr_t n) { return reinterpret_cast<const Camera*>(n * 0x40); }

TEST(ScreenItemSet, FreeSlotsAreReusedWithTheirBrightnessZeroedForEveryCamera) {
    ScreenItemSet set(kLabel);
    int owner = 0;
    EXPECT_EQ(ScreenItemSet_AllocateItem(&set, &owner, 7), 0u);
    LabeledArray<float>* a = ScreenItemSet_CameraBrightness(&set, FakeCamera(1));
    // Camera 1 has its array already and grows from one value to two; camera 2 comes later and is
    // sized to two at once.
    EXPECT_EQ(ScreenItemSet_AllocateItem(&set, &owner, 8), 1u);
    LabeledArray<float>* b = ScreenItemSet_CameraBrightness(&set, FakeCamera(2));
    ASSERT_EQ(a->count, 2u) << "an appended item grows every camera's array";
    ASSERT_EQ(b->count, 2u);
    const ScreenItem& created = set.items[1];
    EXPECT_EQ(created.layerMask, -1);
    EXPECT_EQ(created.fadeSpeed, 3.0f);
    EXPECT_EQ(created.scale, 0.0f);
    EXPECT_EQ(created.inUse, 1);
    EXPECT_EQ(created.value, 8u);

    (*a)[0] = 0.7f;
    (*b)[0] = 0.4f;
    (*a)[1] = 0.9f;
    ScreenItemSet_ReleaseItem(&set, 0);
    EXPECT_EQ(ScreenItemSet_AllocateItem(&set, &owner, 9), 0u) << "the free slot comes first";
    // Looked up again to go through the lookup that does not insert.
    a = ScreenItemSet_FindCameraBrightness(&set, FakeCamera(1));
    b = ScreenItemSet_FindCameraBrightness(&set, FakeCamera(2));
    EXPECT_EQ((*a)[0], 0.0f);
    EXPECT_EQ((*b)[0], 0.0f);
    EXPECT_EQ((*a)[1], 0.9f) << "other slots keep their brightness";
    EXPECT_EQ(a->count, 2u);
    EXPECT_EQ(ScreenItemSet_FindCameraBrightness(&set, FakeCamera(3)), nullptr);
}

TEST(CameraBrightnessMap, FirstInsertMakesSixtyFourBucketsAndDeletedBucketsAreReused) {
    CameraBrightnessMap map(kLabel);
    EXPECT_EQ(map.mask, 0u);
    map.FindOrInsert(FakeCamera(1));
    // 1008 is 63 x 16, where 63 is the bucket count less one.
    EXPECT_EQ(map.mask, 1008u);
    EXPECT_EQ(map.BucketCount(), 64u);
    EXPECT_EQ(map.Find(FakeCamera(1))->hash & 3u, 0u) << "tags have their two low bits clear";

    std::vector<const Camera*> keys;
    for (uintptr_t n = 2; n < 30; ++n) {
        keys.push_back(FakeCamera(n));
        map.FindOrInsert(keys.back());
    }
    auto* victim = map.Find(keys[5]);
    // Kept as an index, to compare with where the key lands after it is inserted again.
    const ptrdiff_t slot = victim - map.buckets;
    map.EraseBucket(victim);
    EXPECT_EQ(map.buckets[slot].hash, kDenseHashDeleted);
    // Re-inserting the same key probes the same sequence and takes the deleted bucket.
    map.FindOrInsert(keys[5]);
    EXPECT_EQ(map.Find(keys[5]) - map.buckets, slot);
    // Camera 1 and the 28 keys; the erase and the new insert cancel out.
    EXPECT_EQ(map.count, 29u);
}

}  // namespace
}  // namespace orrery
