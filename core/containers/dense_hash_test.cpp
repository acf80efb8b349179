/*
 * Exercises the dense hash tables at the level of their raw fields, so most checks read `mask`,
 * `count`, `free` and bucket hashes directly. A typed fixture runs the shared behaviour over seven
 * table types, drawing numbered keys from `Keys` so one test body suits integer, pointer and
 * string keys. Plain tests then cover what differs by layout, key kind or helper function, and a
 * seeded run compares results with the standard containers. The arithmetic throughout rests on two
 * rules: `mask` is (buckets - 1) times the table's unit, and a rebuilt table may use two thirds of
 * its buckets, rounded down, before it must resize.
 */
#include "core/containers/dense_hash.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <set>
#include <string>
#include <vector>

namespace orrery {
namespace {

// Must differ from the 99 given to the copy in the copy test, or that test could not tell a kept
// label from a copied one.
constexpr uint16_t kLabel = 42;

// Distinct keys of each instance's key type.
template <class Table>
struct Keys;
template <>
struct Keys<DenseHashSetU32> {
    static uint32_t Make(uint32_t i) { return i * 7 + 1; }
};
template <>
struct Keys<DenseHashSetU32Identity> {
    // Steps of 4 survive the clearing of the two low hash bits, so stored hashes stay distinct.
    // Neighbours still collide: keys 3 and 7 both mask to 0 under 504 and share home bucket 0.
    static uint32_t Make(uint32_t i) { return i * 4 + 3; }
};
template <>
struct Keys<PointerSet<>> {
    // Made-up addresses with no object behind them, so nothing may dereference these keys.
    static const void* Make(uint32_t i) { return reinterpret_cast<const void*>(uintptr_t{0x1000} + i * 16); }
};
template <>
struct Keys<DenseHashMapU32<uint64_t>> {
    static uint32_t Make(uint32_t i) { return i * 3 + 11; }
};
template <>
struct Keys<IntHashMap> {
    static uint32_t Make(uint32_t i) { return i * 5; }  // 0 is an ordinary key
};
template <>
struct Keys<DenseHashMap8<uint64_t>> {
    // The index goes into both halves, so two keys differ in the high 32 bits as well as the low
    // ones.
    static uint64_t Make(uint32_t i) { return (uint64_t{i} << 32) | (i ^ 0x5A5A5A5Au); }
};
template <>
struct Keys<StringHashMap<uint64_t>> {
    // Stable texts for the whole run; the map keeps the pointers.
    static const char* Make(uint32_t i) {
        // A deque leaves its elements in place on push_back, so pointers handed out earlier stay
        // valid. A vector would move the strings as it grew, and short texts stored inside the
        // string object would change address. The deque is never deleted, so keys outlive the
        // tables that hold them.
        static std::deque<std::string>* texts = new std::deque<std::string>();
        while (texts->size() <= i) texts->push_back("key" + std::to_string(texts->size()));
        return (*texts)[i].c_str();
    }
};

// Typed tests are templates themselves, so members of this fixture are reached through `this->` or
// `TestFixture::`.
template <class Table>
class DenseHashSuite : public ::testing::Test {
protected:
    using Key = typename Table::Key;
    static Key K(uint32_t i) { return Keys<Table>::Make(i); }
    static constexpr uint32_t U = Table::kUnit;
    // Inserts keys from up to but not including to; each must be new to the table. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void Fill(Table& t, uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) ASSERT_TRUE(t.FindOrInsert(K(i)).inserted);
    }
    // Walks the raw bucket array, because iterating the table visits live buckets only.
    static size_t DeletedBuckets(const Table& t) {
        size_t n = 0;
        for (auto* b = t.buckets; b != t.End(); ++b) n += b->hash == kDenseHashDeleted;
        return n;
    }
};

using Instances =
    ::testing::Types<DenseHashSetU32, DenseHashSetU32Identity, PointerSet<>, DenseHashMapU32<uint64_t>,
                     IntHashMap, DenseHashMap8<uint64_t>, StringHashMap<uint64_t>>;
TYPED_TEST_SUITE(DenseHashSuite, Instances);

TYPED_TEST(DenseHashSuite, EmptyTableFindsNothingAndAllocatesNothing) {
    TypeParam t(kLabel);
    EXPECT_EQ(t.mask, 0u);
    // Before the first insert a table points at one shared static array. The casts to void
    // pointers allow the comparison whatever the table's bucket type, and the repeat below shows
    // that a failed find or erase does not trigger an allocation.
    EXPECT_EQ(static_cast<const void*>(t.buckets), static_cast<const void*>(EmptyBucketArray.data()));
    EXPECT_EQ(t.Find(this->K(5)), t.End());
    EXPECT_EQ(t.Erase(this->K(5)), 0);
    EXPECT_EQ(t.begin(), t.end());
    EXPECT_EQ(static_cast<const void*>(t.buckets), static_cast<const void*>(EmptyBucketArray.data()));
}

// 64 buckets give a budget of 2 * 64 / 3 = 42: the first key leaves 41 and the 42nd leaves 0. The
// 43rd finds nothing left, so the table doubles to 128 buckets with a budget of 85, of which 43
// are then in use.
TYPED_TEST(DenseHashSuite, FirstInsertTakes64BucketsAndThe43rdDoubles) {
    constexpr uint32_t U = TestFixture::U;
    TypeParam t(kLabel);
    this->Fill(t, 0, 1);
    EXPECT_EQ(t.mask, 63 * U);
    EXPECT_EQ(t.BucketCount(), 64u);
    EXPECT_EQ(t.free, 41u);
    this->Fill(t, 1, 42);
    EXPECT_EQ(t.mask, 63 * U);
    EXPECT_EQ(t.free, 0u);
    this->Fill(t, 42, 43);
    EXPECT_EQ(t.mask, 127 * U);
    EXPECT_EQ(t.count, 43u);
    EXPECT_EQ(t.free, 85u - 43u);
    for (uint32_t i = 0; i < 43; ++i) {
        auto* b = t.Find(this->K(i));
        ASSERT_NE(b, t.End());
        // Buckets store the hash after masking, so a raw HashOf value has to be masked before it
        // is compared.
        EXPECT_EQ(b->hash, TypeParam::HashOf(this->K(i)) & kDenseHashLiveMask);
    }
    EXPECT_EQ(t.Find(this->K(43)), t.End());
}

TYPED_TEST(DenseHashSuite, ExistingKeyIsNotInsertedAgain) {
    TypeParam t(kLabel);
    auto first = t.FindOrInsert(this->K(1));
    auto second = t.FindOrInsert(this->K(1));
    EXPECT_TRUE(first.inserted);
    EXPECT_FALSE(second.inserted);
    EXPECT_EQ(first.bucket, second.bucket);
    EXPECT_EQ(second.end, t.End());
    EXPECT_EQ(t.count, 1u);
}

// Erasing only marks the bucket, and the mark still counts against the budget. Putting the key
// back takes over that marked bucket, which was already paid for, so `free` is the same before,
// between and after.
TYPED_TEST(DenseHashSuite, InsertAfterEraseReusesTheDeletedBucket) {
    TypeParam t(kLabel);
    this->Fill(t, 0, 10);
    auto* was = t.Find(this->K(3));
    const uint32_t freeBefore = t.free;
    EXPECT_EQ(t.Erase(this->K(3)), 1);
    EXPECT_EQ(was->hash, kDenseHashDeleted);
    EXPECT_EQ(t.count, 9u);
    EXPECT_EQ(t.free, freeBefore);  // erasing never raises the budget
    EXPECT_EQ(t.Find(this->K(3)), t.End());
    auto again = t.FindOrInsert(this->K(3));
    EXPECT_TRUE(again.inserted);
    EXPECT_EQ(again.bucket, was);
    EXPECT_EQ(t.free, freeBefore);
    EXPECT_EQ(t.Erase(this->K(99)), 0);  // a miss leaves the table alone
    EXPECT_EQ(t.count, 10u);
}

// Filling passes the limits 42, 85 and 170, which gives 512 buckets for 300 keys. Erasing then
// shrinks the table along the way. Once emptied, it keeps its 64 buckets and does not go back to
// the shared empty array, whose mask is 0.
TYPED_TEST(DenseHashSuite, EraseShrinksToThreeTimesTheCountButNotBelow64) {
    constexpr uint32_t U = TestFixture::U;
    TypeParam t(kLabel);
    this->Fill(t, 0, 300);
    EXPECT_EQ(t.BucketCount(), 512u);
    for (uint32_t i = 0; i < 299; ++i) ASSERT_EQ(t.Erase(this->K(i)), 1);
    EXPECT_EQ(t.mask, 63 * U);
    EXPECT_EQ(t.count, 1u);
    EXPECT_NE(t.Find(this->K(299)), t.End());
    EXPECT_EQ(t.Erase(this->K(299)), 1);
    EXPECT_EQ(t.mask, 63 * U);
}

TYPED_TEST(DenseHashSuite, SpentBudgetRebuildsAtTheSameSizeWhenHalfFull) {
    constexpr uint32_t U = TestFixture::U;
    TypeParam t(kLabel);
    this->Fill(t, 0, 30);
    // Rehash takes a mask, not a bucket count: 127 * U asks for 128 buckets. With 30 keys live
    // that leaves 85 - 30 = 55 to spend.
    t.Rehash(127 * U);
    uint32_t next = 1000;
    // Insert-and-erase spends the budget while the live count stays at 30.
    while (t.free > 0) {
        ASSERT_TRUE(t.FindOrInsert(this->K(next)).inserted);
        ASSERT_EQ(t.Erase(this->K(next)), 1);
        // A fresh key each round is what ends the loop. The same key would reuse its own deleted
        // bucket and `free` would stop falling. Starting at 1000 keeps clear of the live keys 0 to
        // 29.
        ++next;
    }
    EXPECT_GT(this->DeletedBuckets(t), 0u);
    this->Fill(t, next, next + 1);  // 2 * 30 lies between 128/3 and 2 * 128/3
    EXPECT_EQ(t.mask, 127 * U);
    EXPECT_EQ(this->DeletedBuckets(t), 0u);
    // The rebuild drops the deleted marks and restores the budget to 55, then the new key takes
    // one, leaving 54.
    EXPECT_EQ(t.free, 85u - 30u - 1u);
}

// The size halves when twice the live count is below a third of the buckets. With 10 live in 256,
// 20 is under 85, so 128 result; with 11 live in 128, 22 is under 42, so 64 result.
TYPED_TEST(DenseHashSuite, SpentBudgetHalvesWhenFewAreLive) {
    constexpr uint32_t U = TestFixture::U;
    TypeParam t(kLabel);
    this->Fill(t, 0, 10);
    // Erasing shrinks on its own, so a big sparse table with a spent budget
    // is set up directly.
    t.Rehash(255 * U);
    t.free = 0;
    this->Fill(t, 10, 11);
    EXPECT_EQ(t.mask, 127 * U);
    EXPECT_EQ(t.free, 85u - 11u);
    t.free = 0;
    this->Fill(t, 11, 12);  // never below 64 buckets
    EXPECT_EQ(t.mask, 63 * U);
    for (uint32_t i = 0; i < 12; ++i) EXPECT_NE(t.Find(this->K(i)), t.End());
}

TYPED_TEST(DenseHashSuite, CopyIsSizedToTheSourceAndKeepsItsOwnLabel) {
    constexpr uint32_t U = TestFixture::U;
    struct Case {
        uint32_t count;
        uint32_t buckets;
    };
    // The copy gets the smallest power of two whose two thirds hold the count. 16 buckets hold 10,
    // so 10 entries fit there while 11 need 32; likewise 4 buckets hold 2, so 3 entries need 8.
    // The 64-bucket floor of inserting and erasing does not apply here.
    const Case cases[] = {{1, 2}, {2, 4}, {3, 8}, {5, 8}, {10, 16}, {11, 32}, {42, 64}, {43, 128}};
    for (const Case& c : cases) {
        TypeParam source(kLabel);
        this->Fill(source, 0, c.count);
        source.options = 7;
        TypeParam copy(99);
        // Gives the target its own entries, so the later miss on key 500 shows that assignment
        // replaces the contents and does not merge them.
        this->Fill(copy, 500, 503);
        copy = source;
        EXPECT_EQ(copy.BucketCount(), c.buckets) << c.count;
        EXPECT_EQ(copy.mask, (c.buckets - 1) * U);
        EXPECT_EQ(copy.count, c.count);
        EXPECT_EQ(copy.free, 2 * c.buckets / 3 - c.count);
        EXPECT_EQ(copy.options, 7);
        EXPECT_EQ(copy.label, 99);
        for (uint32_t i = 0; i < c.count; ++i) EXPECT_NE(copy.Find(this->K(i)), copy.End());
        EXPECT_EQ(copy.Find(this->K(500)), copy.End());
        // Growing a small copy goes on doubling from its own size.
        this->Fill(copy, 600, 600 + c.buckets);
        EXPECT_EQ(copy.count, c.count + c.buckets);
    }
    TypeParam self(kLabel);
    this->Fill(self, 0, 20);
    auto* before = self.buckets;
    // Called directly with source and target the same. A real copy of 20 entries would be sized to
    // 32 buckets, so the unchanged pointer shows that the 64-bucket array was left alone.
    DenseHashSet_CopyRehash(self, self);
    EXPECT_EQ(self.buckets, before);
    EXPECT_EQ(self.count, 20u);
}

TYPED_TEST(DenseHashSuite, IterationVisitsEveryLiveBucketOnce) {
    TypeParam t(kLabel);
    this->Fill(t, 0, 100);
    for (uint32_t i = 0; i < 100; i += 3) t.Erase(this->K(i));
    std::set<typename TypeParam::Key> seen;
    // insert().second is false if a key turns up twice. String keys are compared as pointers here,
    // which works because `Keys` returns the same pointer for the same index.
    for (auto& b : t) EXPECT_TRUE(seen.insert(b.key).second);
    EXPECT_EQ(seen.size(), t.count);
    for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(seen.count(this->K(i)), i % 3 == 0 ? 0u : 1u);
}

// Layout-specific behaviour.

TEST(DenseHash, BucketLayoutsMatchTheirMaskUnits) {
    static_assert(sizeof(DenseHashSetU32::Bucket) == 8 && DenseHashSetU32::kUnit == 8);
    static_assert(sizeof(PointerSet<>::Bucket) == 16 && PointerSet<>::kUnit == 16);
    // The unit can be smaller than the bucket. A 24-byte bucket with unit 8 turns a masked hash
    // into a byte offset by multiplying by 3, so the array spans (504 + 8) * 3 = 1536 bytes, or 64
    // * 24.
    static_assert(sizeof(DenseHashMapU32<void*>::Bucket) == 24 && DenseHashMapU32<void*>::kUnit == 8);
    static_assert(offsetof(DenseHashMapU32<void*>::Bucket, key) == 8);
    static_assert(offsetof(DenseHashMapU32<void*>::Bucket, value) == 16);
    static_assert(sizeof(DenseHashSetU32) == 24);
    static_assert(offsetof(DenseHashSetU32, mask) == 8);
    static_assert(offsetof(DenseHashSetU32, count) == 12);
    static_assert(offsetof(DenseHashSetU32, free) == 16);
    static_assert(offsetof(DenseHashSetU32, options) == 20);
    static_assert(offsetof(DenseHashSetU32, label) == 22);
    DenseHashMapU32<void*> m(kLabel);
    m.FindOrInsert(1, nullptr);
    EXPECT_EQ(m.mask, 504u);
    EXPECT_EQ(reinterpret_cast<char*>(m.End()) - reinterpret_cast<char*>(m.buckets), (504 + 8) * 3);
    IntHashMap im(kLabel);
    *DenseHashSetU32_FindOrAdd(im, 0) = 9;
    EXPECT_EQ(im.mask, 252u);
    EXPECT_EQ(reinterpret_cast<char*>(im.End()) - reinterpret_cast<char*>(im.buckets), 64 * 12);
    // The only entry has nothing to collide with, so it must sit at its home offset: masked hash
    // times 3, for 12-byte buckets with unit 4.
    EXPECT_EQ(reinterpret_cast<char*>(IntHashMap_Find(im, 0)) - reinterpret_cast<char*>(im.buckets),
              (IntHashMap::HashOf(0) & 252u) * 3);
    PointerSet<> p(kLabel);
    p.FindOrInsert(&m);
    EXPECT_EQ(p.mask, 1008u);
    EXPECT_EQ(reinterpret_cast<char*>(p.End()) - reinterpret_cast<char*>(p.buckets), 1008 + 16);
}

// Seeded insert / erase / find sequences against the standard containers,
// over key ranges small enough to hit deleted buckets and every resize rule.
TEST(DenseHash, IntegerSetAndMapAgreeWithTheStandardContainers) {
    for (uint64_t seed : {1u, 7u, 12345u}) {
        std::mt19937_64 random(seed);
        DenseHashSetU32 set(kLabel);
        IntHashMap map(kLabel);
        std::unordered_set<uint32_t> refSet;
        std::unordered_map<uint32_t, uint32_t> refMap;
        const uint32_t range = seed == 1 ? 64 : 3000;
        for (int step = 0; step < 20000; ++step) {
            // Multiplying by an odd constant is one-to-one modulo 2^32, so the keys spread over
            // the full 32 bits while the number of distinct keys stays at most `range`. Key 0
            // stays 0 and is covered too.
            const uint32_t key = static_cast<uint32_t>(random() % range) * 0x9E3779B1u;
            const uint32_t value = static_cast<uint32_t>(random());
            switch (random() % 4) {
                case 0:
                case 1: {
                    const bool inserted = DenseHashSetU32_InsertKey(set, key).inserted;
                    ASSERT_EQ(inserted, refSet.insert(key).second);
                    uint32_t* v = DenseHashSetU32_FindOrAdd(map, key);
                    // Asked before refMap is updated below, since only a newly added key is
                    // promised a zero value.
                    if (refMap.count(key) == 0) {
                        ASSERT_EQ(*v, 0u);
                    }
                    *v = value;
                    refMap[key] = value;
                    break;
                }
                case 2:
                    ASSERT_EQ(set.Erase(key), static_cast<int>(refSet.erase(key)));
                    ASSERT_EQ(map.Erase(key), static_cast<int>(refMap.erase(key)));
                    break;
                default: {
                    ASSERT_EQ(DenseHashSetU32_Find(set, key) != set.End(), refSet.count(key) == 1);
                    IntHashMapBucket* b = IntHashMap_Find(map, key);
                    auto it = refMap.find(key);
                    ASSERT_EQ(b != map.End(), it != refMap.end());
                    if (b != map.End()) {
                        ASSERT_EQ(b->value, it->second);
                    }
                }
            }
            ASSERT_EQ(set.count, refSet.size());
            ASSERT_EQ(map.count, refMap.size());
        }
        // The equal number of visits and the per-key lookup together show that both maps hold the
        // same pairs; refMap.at throws on a key the reference lacks.
        size_t walked = 0;
        for (const IntHashMapBucket& b : map) {
            ++walked;
            ASSERT_EQ(refMap.at(b.key), b.value);
        }
        EXPECT_EQ(walked, refMap.size());
    }
}

TEST(DenseHash, RangeInsertsKeepWhatIsPresent) {
    DenseHashSetU32 set(kLabel);
    const uint32_t keys[] = {4, 0, 4, 9};
    DenseHashSetU32_InsertRange(set, keys, keys + 4);
    EXPECT_EQ(set.count, 3u);
    IntHashMap map(kLabel);
    *DenseHashSetU32_FindOrAdd(map, 9) = 100;
    // Key 9 is already present and keeps 100. Key 0 comes twice, and the first pair wins, leaving
    // 2 and not 4.
    const IntKeyValue pairs[] = {{9, 1}, {0, 2}, {7, 3}, {0, 4}};
    IntHashMap_InsertRange(map, pairs, pairs + 4);
    EXPECT_EQ(map.count, 3u);
    EXPECT_EQ(IntHashMap_Find(map, 9)->value, 100u);
    EXPECT_EQ(IntHashMap_Find(map, 0)->value, 2u);
    EXPECT_EQ(IntHashMap_Find(map, 7)->value, 3u);
}

// All four keys store hash 400 and start from the same home bucket, so a lookup that trusted the
// hash alone would return the wrong entry for three of them.
TEST(DenseHash, KeysSharingAStoredHashAreToldApartByKey) {
    DenseHashSetU32Identity t(kLabel);
    for (uint32_t k : {400u, 401u, 402u, 403u}) EXPECT_TRUE(t.FindOrInsert(k).inserted);
    for (uint32_t k : {400u, 401u, 402u, 403u}) {
        auto* b = t.Find(k);
        ASSERT_NE(b, t.End());
        EXPECT_EQ(b->key, k);
        EXPECT_EQ(b->hash, 400u);  // identity hash with the low bits cleared
    }
    // Home index is the key masked: key 400 sits in bucket 400 & 504 / 8.
    EXPECT_EQ(t.Find(400u) - t.buckets, (400 & 504) / 8);
}

TEST(DenseHash, MapValuesAndGetOrAdd) {
    DenseHashMapU32<uint64_t> m(kLabel);
    auto r = m.FindOrInsert(5, uint64_t{77});
    EXPECT_EQ(r.bucket->value, 77u);
    EXPECT_FALSE(m.FindOrInsert(5, uint64_t{88}).inserted);
    EXPECT_EQ(m.Find(5)->value, 77u);  // an existing key keeps its value

    uint64_t* added = m.GetOrAdd(6);
    EXPECT_EQ(*added, 0u);
    *added = 9;
    EXPECT_EQ(m.GetOrAdd(6), added);
    EXPECT_EQ(*IntHashTable_Find(m, 6), 9u);
    // This helper returns a pointer to the value, or null on a miss, where the Find method returns
    // End().
    EXPECT_EQ(IntHashTable_Find(m, 7), nullptr);
    EXPECT_EQ(m.count, 2u);

    // Get-or-add takes the first deleted bucket on the probe path.
    auto* was = m.Find(5);
    const uint32_t freeBefore = m.free;
    m.Erase(5);
    // GetOrAdd hands back the address of the value, so subtracting the value's offset recovers the
    // bucket to compare with the erased one.
    EXPECT_EQ(reinterpret_cast<char*>(m.GetOrAdd(5)) - offsetof(DenseHashMapU32<uint64_t>::Bucket, value),
              reinterpret_cast<char*>(was));
    EXPECT_EQ(m.free, freeBefore);
}

// 42 keys use up the budget of 64 buckets. The lookup comes before the resize, so only the new key
// 100 doubles the table, taking the mask from 63 * 8 = 504 to 127 * 8 = 1016.
TEST(DenseHash, GetOrAddOnAFullTableGrowsFirst) {
    DenseHashMapU32<uint64_t> m(kLabel);
    for (uint32_t i = 0; i < 42; ++i) *m.GetOrAdd(i) = i;
    EXPECT_EQ(m.free, 0u);
    *m.GetOrAdd(3) = 33;  // a hit does not resize
    EXPECT_EQ(m.mask, 504u);
    *m.GetOrAdd(100) = 100;
    EXPECT_EQ(m.mask, 1016u);
    for (uint32_t i = 0; i < 42; ++i) EXPECT_EQ(m.Find(i)->value, i == 3 ? 33u : i);
}

// Where the expensive checks are built in (the asan preset), a broken
// invariant ends the process naming what probably happened.
TEST(DenseHashExpensiveChecks, BrokenInvariantsNameTheLikelyCause) {
    if (!kExpensiveChecks) GTEST_SKIP() << "built without ORRERY_EXPENSIVE_CHECKS";
    DenseHashSetU32 set(kLabel);
    set.FindOrInsert(1);
    auto* bucket = set.Find(1);
    set.EraseBucket(bucket);
    EXPECT_DEATH(set.EraseBucket(bucket), "likely erased already");

    DenseHashSetU32 full(kLabel);
    full.FindOrInsert(0);
    full.free = 1000;  // a corrupted budget: nothing resizes and every bucket fills
    for (uint32_t key = 1; key < full.BucketCount(); ++key) full.FindOrInsert(key);
    // A search for an absent key normally stops at an empty bucket. With all 64 filled there is
    // none, and the check has to end the search.
    EXPECT_DEATH(full.Find(99999), "probe chain has no empty bucket");

    DenseHashSetU32 many(kLabel);
    for (uint32_t key = 0; key < 100; ++key) many.FindOrInsert(key);
    EXPECT_DEATH(many.Rehash(DenseHashSetU32::kMinMask), "target mask is likely too small");
    ++many.count;  // an entry the buckets do not hold
    EXPECT_DEATH(many.Rehash(many.mask), "disagree with count");
    // EXPECT_DEATH runs its statement in a child process, so the raised count is still present in
    // this one and is put back.
    --many.count;
}

TEST(DenseHash, StringKeysCompareByPointerThenText) {
    StringHashMap<uint64_t> m(kLabel);
    const std::string a = "mesh";
    const std::string b = "mesh";  // same text, other address
    m.FindOrInsert(a.c_str(), uint64_t{1});
    EXPECT_FALSE(m.FindOrInsert(b.c_str(), uint64_t{2}).inserted);
    // EXPECT_EQ on two char pointers compares addresses, not text, which is what is wanted here.
    EXPECT_EQ(m.Find(b.c_str())->key, a.c_str());  // the first pointer is kept
    EXPECT_EQ(m.Find("other"), m.End());

    // A null key matches only a stored null.
    EXPECT_EQ(m.Find(nullptr), m.End());
    m.FindOrInsert(nullptr, uint64_t{3});
    EXPECT_EQ(m.Find(nullptr)->value, 3u);
    EXPECT_EQ(m.Find(""), m.End());
}

// The render side's integer set and map hash the key as a signed value; the
// general-purpose u32 map takes the unsigned form. Key 0 tells them apart.
TEST(DenseHash, IntegerKeysTakeTheirContainersJenkinsForm) {
    DenseHashSetU32 set(kLabel);
    IntHashMap map(kLabel);
    DenseHashMapU32<uint64_t> general(kLabel);
    set.FindOrInsert(0u);
    *DenseHashSetU32_FindOrAdd(map, 0u) = 1;
    general.FindOrInsert(0u, uint64_t{1});
    // The two forms agree in the low half, 0xD924, and have opposite bits in the high half, where
    // a signed right shift brings in ones. Only a comparison of the whole stored hash shows the
    // difference.
    EXPECT_EQ(DenseHashSetU32_Find(set, 0u)->hash, 0x94B1D924u);
    EXPECT_EQ(IntHashMap_Find(map, 0u)->hash, 0x94B1D924u);
    EXPECT_EQ(general.Find(0u)->hash, 0x6B4ED924u);
}

TEST(DenseHash, EightByteKeysUseTheSeededHash) {
    DenseHashMap8<uint64_t> m(kLabel);
    const uint64_t key = 0x0123456789ABCDEFull;
    m.FindOrInsert(key, uint64_t{5});
    EXPECT_EQ(m.Find(key)->hash, SeededKeyHash(0xA58D7D04u, &key, 8) & kDenseHashLiveMask);
    // Flipping bit 40 leaves the low 32 bits equal, so a key comparison cut to 32 bits could not
    // tell the two apart.
    EXPECT_EQ(m.Find(key ^ (1ull << 40)), m.End());  // differs in the high half only
}

}  // namespace
}  // namespace orrery
