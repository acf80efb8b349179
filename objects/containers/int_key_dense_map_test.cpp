/*
 * Exercises the dense map mainly through its shared-reference form, with a short check of the
 * scene-keyed form. Small reference-counted objects report their destruction, which shows who owns
 * each reference after a copy, move or removal. Other tests read the table's mask, budget and
 * bucket markers directly, and set the budget to zero to force a rebuild at a chosen moment.
 */
#include "objects/containers/int_key_dense_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 42;

// A reference-counted object that records its destruction.
class Counted : public RefCountedObject {
public:
    // The counter is borrowed and must outlive the object, whose destructor increments it.
    explicit Counted(int* destroyed) : RefCountedObject(kLabel), destroyed_(destroyed) {}
    ~Counted() override { ++*destroyed_; }

private:
    int* destroyed_;
};

// Uses placement new on labelled memory, with the same label that the constructor passes to
// RefCountedObject.
Counted* MakeCounted(int* destroyed) {
    return new (MemoryLabel_Allocate(sizeof(Counted), 8, kLabel, __FILE__, __LINE__)) Counted(destroyed);
}

// Walks the raw bucket array, because deleted markers are not live entries.
size_t DeletedBuckets(const SharedRefMap& map) {
    size_t n = 0;
    for (auto* b = map.buckets; b != map.End(); ++b) n += b->hash == kDenseHashDeleted;
    return n;
}

// A lookup must not allocate: the map still uses the shared empty array afterwards, with a mask of
// 0.
TEST(SharedRefMap, EmptyMapFindsNothingWithoutStorage) {
    SharedRefMap map(kLabel);
    const uint32_t key = 5;
    EXPECT_TRUE(map.IsEmptyArray());
    EXPECT_EQ(SharedRefMap_Find(map, &key), map.End());
    EXPECT_TRUE(map.IsEmptyArray());
    EXPECT_EQ(map.mask, 0u);
}

TEST(SharedRefMap, FirstInsertionAllocatesSixtyFourBucketsAndBudget) {
    SharedRefMap map(kLabel);
    const uint32_t key = 9;
    SharedRefHolder h{0, nullptr};
    auto r = SharedRefMap_InsertMove(map, &key, h);
    EXPECT_TRUE(r.inserted);
    EXPECT_EQ(map.BucketCount(), 64u);
    EXPECT_EQ(map.mask, 63u * 32u);
    // Two thirds of 64 is 42 in integer arithmetic, and taking a never-used bucket leaves 41.
    EXPECT_EQ(map.free, 64u * 2 / 3 - 1);
    // The stored hash is the Jenkins hash with its low bits cleared; the home
    // bucket comes from the bits above the unit.
    const uint32_t hash = Jenkins32_Hash(key);
    EXPECT_EQ(r.bucket->hash, hash & ~3u);
    // The mask is scaled by the unit of 32, so dividing the masked hash by 32 amounts to dropping
    // 5 bits and keeping the next 6.
    EXPECT_EQ(r.bucket - map.buckets, (hash >> 5) % 64);
}

TEST(SharedRefMap, MoveTakesTheReferenceAndCopyAddsOne) {
    int destroyed = 0;
    {
        SharedRefMap map(kLabel);
        Counted* a = MakeCounted(&destroyed);
        SharedRefHolder h{0, a};
        const uint32_t k1 = 1, k2 = 2;
        ASSERT_TRUE(map.InsertCopy(k1, h).inserted);
        EXPECT_EQ(h.object, a);
        // One reference belongs to the holder and one to the map's copy. The move below passes the
        // holder's reference to the second key, so the count stays at 2.
        EXPECT_EQ(a->refHeader.count.load(), 2u);
        ASSERT_TRUE(SharedRefMap_InsertMove(map, &k2, h).inserted);
        EXPECT_EQ(h.object, nullptr);
        EXPECT_EQ(a->refHeader.count.load(), 2u);

        // An existing key leaves the map and the holder untouched.
        Counted* b = MakeCounted(&destroyed);
        SharedRefHolder other{7, b};
        auto r = SharedRefMap_InsertMove(map, &k1, other);
        EXPECT_FALSE(r.inserted);
        EXPECT_EQ(r.bucket->value.object, a);
        EXPECT_EQ(other.object, b);
        EXPECT_EQ(other.reserved, 7u);
        // The refused move left this reference with the test, which has to drop it itself.
        RefCounted_Release(&b->refHeader);
        EXPECT_EQ(destroyed, 1);

        EXPECT_EQ(SharedRefMap_Remove(map, &k1), 1);
        EXPECT_EQ(a->refHeader.count.load(), 1u);
        EXPECT_EQ(SharedRefMap_Remove(map, &k1), 0);
    }
    // Destruction dropped the last reference.
    EXPECT_EQ(destroyed, 2);
}

TEST(SharedRefMap, FindOrInsertDefaultGivesANullHolderOnce) {
    SharedRefMap map(kLabel);
    const uint32_t key = 77;
    SharedRefHolder& h = SharedRefMap_FindOrInsertDefault(map, &key);
    EXPECT_EQ(h.object, nullptr);
    EXPECT_EQ(map.count, 1u);
    // The second call finds the key before it reaches the resize check, so no rebuild can move the
    // bucket and the addresses must match.
    EXPECT_EQ(&SharedRefMap_FindOrInsertDefault(map, &key), &h);
    EXPECT_EQ(map.count, 1u);
    // Removing a null holder releases nothing.
    EXPECT_EQ(SharedRefMap_Remove(map, &key), 1);
    EXPECT_EQ(map.count, 0u);
    // The bucket is marked deleted, not empty, because an insertion's probe stops at an empty
    // bucket and could miss a key stored further along.
    EXPECT_EQ(DeletedBuckets(map), 1u);
}

TEST(SharedRefMap, RemovalKeepsTheBudgetAndTheNextRebuildPurgesDeletedBuckets) {
    SharedRefMap map(kLabel);
    SharedRefHolder none{0, nullptr};
    for (uint32_t k = 0; k < 50; ++k) ASSERT_TRUE(map.InsertCopy(k, none).inserted);
    // A 64-bucket table has a budget of 42, so the 43rd insertion finds it spent and doubles the
    // table.
    ASSERT_EQ(map.BucketCount(), 128u);
    const uint32_t budget = map.free;
    for (uint32_t k = 0; k < 46; ++k) ASSERT_EQ(map.Remove(k), 1);
    // Only taking a never-used bucket costs budget; a deleted bucket does not give it back.
    EXPECT_EQ(map.free, budget);
    EXPECT_EQ(map.BucketCount(), 128u);
    EXPECT_EQ(DeletedBuckets(map), 46u);
    // With the budget spent, the next insertion halves the table (4 live
    // entries out of 128) and leaves no deleted marker.
    map.free = 0;
    map.InsertCopy(1000, none);
    EXPECT_EQ(map.BucketCount(), 64u);
    EXPECT_EQ(DeletedBuckets(map), 0u);
    // The rebuilt budget of 42 is charged for the four surviving keys and the new one, leaving 37.
    EXPECT_EQ(map.free, 64u * 2 / 3 - 5);
    EXPECT_NE(map.Find(1000), map.End());
    for (uint32_t key = 46; key < 50; ++key) EXPECT_NE(map.Find(key), map.End());
}

// At 128 buckets the thresholds are 85 and 42: 43 live entries give 86 and double, 42 give 84 and
// keep the size, and 21 give exactly 42, which is not above the threshold, and halve.
TEST(SharedRefMap, GrowthRuleTable) {
    struct Case {
        uint32_t capacity;
        uint32_t live;
        uint32_t expected;
    };
    // Double when 2n >= floor(2C/3); same size when 2n > floor(C/3); else halve,
    // never below 64 buckets.
    const Case cases[] = {{64, 21, 128}, {128, 43, 256}, {128, 42, 128}, {128, 22, 128},
                          {128, 21, 64}, {256, 10, 128}, {64, 5, 64}};
    for (const Case& c : cases) {
        SharedRefMap map(kLabel);
        // Rehash takes a mask scaled by the unit, not a bucket count.
        map.Rehash((c.capacity - 1) * 32);
        SharedRefHolder none{0, nullptr};
        for (uint32_t k = 0; k < c.live; ++k) map.InsertCopy(k, none);
        // The live counts stay below each table's budget, so filling causes no rebuild; the next
        // insertion then decides on exactly c.live entries.
        map.free = 0;
        // This key lies outside the filled range, so it takes the insertion path.
        map.InsertCopy(0xFFFF0000u, none);
        EXPECT_EQ(map.BucketCount(), c.expected) << c.capacity << " " << c.live;
        EXPECT_EQ(map.free, c.expected * 2 / 3 - map.count);
    }
}

TEST(SharedRefMap, ManyKeysStayFindable) {
    SharedRefMap map(kLabel);
    SharedRefHolder none{0, nullptr};
    std::vector<uint32_t> keys;
    // Multiplying by an odd constant modulo 2^32 maps different inputs to different keys, so all
    // 5000 insertions must report a new key.
    for (uint32_t i = 0; i < 5000; ++i) keys.push_back(i * 2654435761u);
    for (uint32_t k : keys) ASSERT_TRUE(map.InsertCopy(k, none).inserted);
    for (size_t i = 0; i < keys.size(); i += 2) ASSERT_EQ(map.Remove(keys[i]), 1);
    // The odd-indexed keys survive, and lookups for them must carry on past the markers left by
    // removed neighbours.
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(map.Find(keys[i]) != map.End(), i % 2 == 1);
    EXPECT_EQ(map.count, 2500u);
}

// The slot starts null, so the first call creates the holder and the second must return the same
// one.
TEST(SharedRefHolder, GlobalIsCreatedOnceAndZeroed) {
    static void* slot = nullptr;
    SharedRefHolder* a = SharedRefHolder_GetGlobal(&slot);
    EXPECT_EQ(a->reserved, 0u);
    EXPECT_EQ(a->object, nullptr);
    EXPECT_EQ(SharedRefHolder_GetGlobal(&slot), a);
}

TEST(SceneObjectMap, FindOrInsertAddsANullSlotUnderItsLabel) {
    SceneObjectMap map;
    EXPECT_EQ(map.label, kSceneObjectMapLabel);
    const uint32_t scene = 3;
    void** slot = SceneObjectMap_FindOrInsert(map, &scene);
    EXPECT_EQ(*slot, nullptr);
    // A stack object will do, because this map's policy destroys nothing when a value goes.
    int object = 0;
    *slot = &object;
    EXPECT_EQ(*SceneObjectMap_FindOrInsert(map, &scene), &object);
    EXPECT_EQ(map.count, 1u);
    // With a unit of 8 the home bucket comes from the hash bits above the low 3, although a bucket
    // here takes 24 bytes.
    EXPECT_EQ(map.Find(scene) - map.buckets, (Jenkins32_Hash(scene) >> 3) % 64);
}

}  // namespace
}  // namespace orrery
