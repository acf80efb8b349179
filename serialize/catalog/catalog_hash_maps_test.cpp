/*
 * Tests the catalog's hash functions, the sizes its tables take when they grow, shrink or are
 * copied, and the ownership of strings, arrays and nested sets held in buckets. Sizes are checked
 * through the bucket, count and free fields. Ownership is checked by comparing storage pointers
 * and labels, and by comparing the allocator's block counts per label before and after a test
 * body.
 */
#include "serialize/catalog/catalog_hash_maps.h"

#include <gtest/gtest.h>

#include "core/memory/memory_label.h"
#include "serialize/catalog/catalog_pass_entry.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 78;

// Builds distinct keys from zero-filled storage; the shifted renderPassKey also varies the upper
// half of a 64-bit field.
PipelineStateKey Key(uint32_t i) {
    PipelineStateKey key{};
    key.layoutKey = i;
    key.renderPassKey = uint64_t{i} << 32;
    key.valueE = static_cast<int32_t>(i);
    return key;
}

TEST(CatalogHashes, JenkinsHash64KeyAndTheVariantCombine) {
    EXPECT_EQ(Jenkins32(0), 0x6B4ED927u);  // unsigned: shifts right fill with zeros
    EXPECT_EQ(Jenkins32(1), 0xB48681B6u);
    // The two 32-bit halves, 2 and 1, are hashed separately and joined with XOR.
    EXPECT_EQ(Hash64Key(0x0000000100000002ull), Jenkins32(2) ^ Jenkins32(1));
    // Swapped halves hash alike and are still told apart.
    VertexLayoutMap map(kLabel);
    // XOR gives the same result in either order, so swapping 7 and 9 forces a full hash collision
    // and leaves the key comparison to separate the two entries.
    const uint64_t a = 0x0000000700000009ull;
    const uint64_t b = 0x0000000900000007ull;
    EXPECT_EQ(Hash64Key(a), Hash64Key(b));
    VertexLayoutSlot slot{};
    slot.desc.layoutValue = 1;
    map.FindOrInsert(a, slot);
    slot.desc.layoutValue = 2;
    EXPECT_TRUE(map.FindOrInsert(b, slot).inserted);
    EXPECT_EQ(map.Find(a)->value.desc.layoutValue, 1);
    EXPECT_EQ(map.Find(b)->value.desc.layoutValue, 2);

    VariantCacheKey key{};
    ShortString_InitWithLabel(key.text, 75);
    ShortString_Assign(key.text, "PASS", 4);
    key.member = 5;
    // Repeats the hash by hand. The right side of the XOR assignment uses h from before the step,
    // as HashCombine does, and the second combine then uses the updated h.
    uint32_t h = HashBytesSeeded(key.prefix, 16, 0x8F37154B);
    h ^= Hash64Key(5) + 0x9E3779B9u + (h << 6) + (h >> 2);
    const uint32_t g = HashBytesSeeded("PASS", 4, 0x8F37154B);
    EXPECT_EQ(HashVariantCacheKey(key), h ^ (g + 0x9E3779B9u + (h << 6) + (h >> 2)));
    ShortString_Destroy(key.text);
}

// A table of 64 buckets may take 2 * 64 / 3 = 42 keys. Each new key lowers free by one, so the
// 43rd finds it at zero and the table doubles to 128.
TEST(PipelineStateKeySet, GrowsFromSixtyFourBucketsAtTheFortyThirdKey) {
    PipelineStateKeySet set(kLabel);
    EXPECT_TRUE(set.IsEmptyArray());
    set.FindOrInsert(Key(0));
    EXPECT_EQ(set.BucketCount(), 64u);
    EXPECT_EQ(set.free, 41u);  // 42 before this key took one
    for (uint32_t i = 1; i < 42; ++i) set.FindOrInsert(Key(i));
    EXPECT_EQ(set.BucketCount(), 64u);
    EXPECT_EQ(set.free, 0u);
    // The lookup comes before the growth check, so a present key causes no rehash even with free
    // at zero.
    EXPECT_FALSE(set.FindOrInsert(Key(7)).inserted);  // present: found, nothing grows
    set.FindOrInsert(Key(42));
    EXPECT_EQ(set.BucketCount(), 128u);
    EXPECT_EQ(set.count, 43u);
    for (uint32_t i = 0; i < 43; ++i) EXPECT_NE(set.Find(Key(i)), set.End()) << i;
}

TEST(U32Set, SparseFullTablesShrinkOrRebuildAtSixtyFour) {
    struct Case {
        uint32_t buckets;
        uint32_t after;
    } cases[] = {{256, 128}, {128, 64}};
    for (const Case& c : cases) {
        U32Set set(kLabel);
        // The mask is scaled by the 8-byte bucket size: 256 buckets give 255 * 8 = 2040.
        DenseHashSet8_Rehash(&set, (c.buckets - 1) * 8);
        for (uint32_t k = 0; k < 10; ++k) set.FindOrInsert(k);
        // Pretends the free slots are used up while only ten keys are live, so the next insertion
        // has to pick a new size and chooses a smaller one.
        set.free = 0;
        set.FindOrInsert(100);
        EXPECT_EQ(set.BucketCount(), c.after) << c.buckets;
        EXPECT_EQ(set.count, 11u);
        EXPECT_NE(U32Set_Begin(&set), set.End());
        U32Set_Clear(&set);
        EXPECT_EQ(set.count, 0u);
        // For the two cases this is 2 * 128 / 3 = 85 and 2 * 64 / 3 = 42.
        EXPECT_EQ(set.free, 2 * c.after / 3);
        EXPECT_EQ(U32Set_Begin(&set), set.End());
        // Clearing empties the buckets but keeps the allocated array.
        EXPECT_FALSE(set.IsEmptyArray());
    }
}

// The copy gets the smallest power of two whose two-thirds limit holds the keys. Three keys do not
// fit in 4 buckets (limit 2), so they take 8 (limit 5) and leave 2 free; five keys fill that
// limit, and one key fills the limit of 2 buckets.
TEST(PipelineStateKeySet, CopyIsSizedToTheSourceCount) {
    struct Case {
        uint32_t keys;
        uint32_t buckets;
        uint32_t free;
    } cases[] = {{3, 8, 2}, {5, 8, 0}, {1, 2, 0}};
    for (const Case& c : cases) {
        PipelineStateKeySet source(kLabel);
        for (uint32_t i = 0; i < c.keys; ++i) source.FindOrInsert(Key(i));
        PipelineStateKeySet copy(90);
        StateKeySet_CopyAssign(&copy, &source);
        EXPECT_EQ(copy.BucketCount(), c.buckets) << c.keys;
        EXPECT_EQ(copy.free, c.free);
        EXPECT_EQ(copy.count, c.keys);
        EXPECT_EQ(copy.label, 90);
        for (uint32_t i = 0; i < c.keys; ++i) EXPECT_NE(copy.Find(Key(i)), copy.End());
    }
    PipelineStateKeySet empty(kLabel);
    PipelineStateKeySet target(kLabel);
    target.FindOrInsert(Key(1));
    // Copying an empty set puts the target back on the shared empty table, although it had 64
    // buckets of its own.
    StateKeySet_CopyAssign(&target, &empty);
    EXPECT_TRUE(target.IsEmptyArray());
    EXPECT_EQ(target.count, 0u);
}

TEST(CatalogPassMap, EntriesAreCopiedMovedDefaultedAndDestroyed) {
    // Block counts from before the test body; the inner scope ends the lifetime of the map and the
    // scratch before they are compared again.
    const MemoryLabelStats texts = AllocatorHub_LabelStats(kPassEntryTextLabel);
    const MemoryLabelStats keys = AllocatorHub_LabelStats(kPassEntryKeySetLabel);
    {
        CatalogPassMap map(40);
        CatalogPassEntryScratch scratch;
        CatalogPassEntry& entry = scratch.entry;
        EXPECT_EQ(entry.textA.label, kPassEntryTextLabel);
        EXPECT_EQ(entry.stateKeys.label, kPassEntryKeySetLabel);
        ShortString_Assign(entry.textA, "a pass name that needs heap storage", 35);
        entry.stateKeys.FindOrInsert(Key(1));
        entry.indexA = 3;
        entry.value64 = -9;
        CatalogPassMap_FindOrInsert(&map, {1, 2}, entry);
        CatalogPassEntry* copy = &CatalogPassMap_Find(&map, {1, 2})->value;
        EXPECT_TRUE(ShortString_EqualsCStr(copy->textA, "a pass name that needs heap storage"));
        // Different storage addresses show that the text was copied, not shared; the bucket check
        // below does the same for the key set.
        EXPECT_NE(ShortString_CStr(copy->textA), ShortString_CStr(entry.textA));
        EXPECT_EQ(copy->stateKeys.count, 1u);
        EXPECT_NE(copy->stateKeys.buckets, entry.stateKeys.buckets);
        EXPECT_EQ(copy->indexA, 3);
        EXPECT_EQ(copy->value64, -9);
        EXPECT_FALSE(CatalogPassMap_FindOrInsert(&map, {1, 2}, entry).inserted);  // first one wins

        // This key has the same low half as {1, 2}, so both hash to 1 and only the comparison of
        // the high halves separates them.
        CatalogPassMap_InsertMove(&map, {1, 3}, &entry);
        EXPECT_TRUE(ShortString_IsEmpty(entry.textA));
        EXPECT_EQ(entry.stateKeys.count, 0u);
        EXPECT_EQ(CatalogPassMap_Find(&map, {1, 3})->value.stateKeys.count, 1u);
        EXPECT_EQ(CatalogPassMap_Find(&map, {2, 2}), map.End());  // the high half differs

        CatalogPassEntry* fresh = CatalogPassMap_Subscript(&map, {7, 7});
        EXPECT_EQ(fresh->stateKeys.label, kPassEntryKeySetLabel);
        // The three entries are {1, 2}, {1, 3} and {7, 7}; the repeated insertion of {1, 2} added
        // none.
        EXPECT_EQ(map.count, 3u);
        CatalogPassMap_DestroyEntries(&map);
        EXPECT_TRUE(map.IsEmptyArray());
    }
    EXPECT_EQ(AllocatorHub_LabelStats(kPassEntryKeySetLabel).blocks, keys.blocks);
    EXPECT_EQ(AllocatorHub_LabelStats(kPassEntryTextLabel).blocks, texts.blocks);
}

TEST(PassVariantCache, EntriesCopyTheirTextAndValuesUnderTheCacheLabel) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(41);
    PassVariantCache cache(41);
    VariantCacheKey key{};
    ShortString_InitWithLabel(key.text, 75);
    ShortString_Assign(key.text, "variant keyword list longer than the inline buffer", 51);
    LabeledArray<uint16_t> values;
    // The source text and array use label 75, so finding 41 in the bucket proves that both were
    // rebuilt under the cache's label.
    LabeledArray_Init(values, 75);
    for (uint16_t v : {3, 1, 4}) LabeledArray_PushBack(values, v);
    PassVariantCache::Result r = PassVariantCache_FindOrInsert(&cache, key, values);
    ASSERT_TRUE(r.inserted);
    EXPECT_EQ(r.bucket->key.text.label, 41);
    EXPECT_EQ(r.bucket->value.label, 41);
    EXPECT_EQ(r.bucket->value.count, 3u);
    EXPECT_FALSE(PassVariantCache_FindOrInsert(&cache, key, values).inserted);
    PassVariantCache_DestroyEntries(&cache);
    EXPECT_EQ(AllocatorHub_LabelStats(41).blocks, before.blocks);
    // The cache holds its own copies, so the test still has to release its array and text.
    LabeledArray_FreeAndReset(values);
    ShortString_Destroy(key.text);
}

TEST(DescriptionMaps, SubscriptAddsAllZeroDescriptions) {
    RenderPassMap passes(kLabel);
    RenderPassDesc* desc = RenderPassMap_Subscript(&passes, 5);
    const RenderPassDesc zero{};
    EXPECT_EQ(std::memcmp(desc, &zero, sizeof zero), 0);
    desc->passValues[0] = 9;
    // The second subscript finds the entry changed above instead of adding a new one.
    EXPECT_EQ(RenderPassMap_Subscript(&passes, 5)->passValues[0], 9);
    RenderStateMap states(kLabel);
    EXPECT_EQ(RenderStateMap_Subscript(&states, 1)->desc.stateValueA, 0);
    VertexLayoutMap layouts(kLabel);
    EXPECT_EQ(VertexLayoutMap_Subscript(&layouts, 1)->desc.layoutValue, 0);
    // Even a single key brings the full starting table of 64 buckets.
    EXPECT_EQ(layouts.BucketCount(), 64u);
}

}  // namespace
}  // namespace orrery
