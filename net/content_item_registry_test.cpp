/*
 * Exercises the registry through its public functions, with a fake loader whose answers each test
 * sets in advance. The fixture builds a fresh registry for each test and destroys it afterwards,
 * so keys can repeat between tests. Besides return values, the tests read the registry's own
 * containers and counters, because a refused call must also leave those unchanged.
 */
#include "net/content_item_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// Copies the array into a vector so that whole lists, order included, compare in one expectation.
std::vector<uint64_t> Keys(const LabeledArray<uint64_t>& array) { return {array.begin(), array.end()}; }

// Answers from public fields and records the calls that pass a key and a value, so a test can
// check both what the registry did with an answer and what it asked for.
class FakeLoader : public ContentLoader {
public:
    // A null asset is never held, whatever the field says, so an item without an asset cannot be
    // unloaded through this loader.
    bool HoldsAsset(EngineObject* asset) override { return holds && asset != nullptr; }
    EngineObject* CurrentAsset() override { return current; }
    bool LetGoOfCurrent() override { return letGo; }
    void Cancel(uint64_t key) override { cancelled.push_back(key); }
    void Invoke(uint64_t key, int32_t value) override { invoked.push_back({key, static_cast<uint64_t>(value)}); }
    // The answer depends on the key alone; 13 need not be registered to get the error text.
    const char* Check(uint64_t key) override { return key == 13 ? "bad item" : nullptr; }

    bool holds = true;
    bool letGo = true;
    EngineObject* current = nullptr;
    std::vector<uint64_t> cancelled;
    std::vector<std::vector<uint64_t>> invoked;
};

class ContentItems : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = ContentItemRegistry_Create();
        registry_->loader = &loader_;
    }
    // Frees the items a test left behind. Some of them still point at assets local to the finished
    // test body, which works because deleting an item does not follow its asset pointer.
    void TearDown() override { ContentItemRegistry_Destroy(registry_); }

    ContentItemRegistry* registry_ = nullptr;
    FakeLoader loader_;
    // Only the addresses of these two matter: they serve as distinct owners, and their values are
    // not read.
    int ownerX_ = 0;
    int ownerY_ = 0;
};

TEST_F(ContentItems, ListsByOwnerSplitByFlag) {
    ContentItemRegistry_Add(registry_, 10, &ownerX_);                   // A
    ContentItemRegistry_Add(registry_, 20, &ownerX_)->ownerFlag = 1;    // B
    ContentItemRegistry_Add(registry_, 30, &ownerY_);                   // C
    LabeledArray<uint64_t> keys;
    LabeledArray_Init(keys, 1);
    ContentItemRegistry_ListByOwner(registry_, &ownerX_, &keys);
    EXPECT_EQ(std::vector<uint64_t>{10}, Keys(keys));
    // The same array is passed again without clearing it. Getting only 20, and not 10 and 20,
    // shows that the list is replaced and not appended to.
    ContentItemRegistry_ListFlaggedByOwner(registry_, &ownerX_, &keys);
    EXPECT_EQ(std::vector<uint64_t>{20}, Keys(keys));
    int nobody = 0;
    ContentItemRegistry_ListByOwner(registry_, &nobody, &keys);
    EXPECT_TRUE(Keys(keys).empty());
    LabeledArray_Free(keys);
}

TEST_F(ContentItems, ListFollowsSlotOrderAndSkipsReleasedSlots) {
    for (uint64_t key = 1; key <= 40; ++key) ContentItemRegistry_Add(registry_, key * 7919, &ownerX_);
    ASSERT_EQ(ContentReleaseResult::kReleased, ContentItem_Release(registry_, 5 * 7919));
    std::vector<uint64_t> slotOrder;
    // The expected order comes from walking the map itself, so the test does not depend on how
    // keys are hashed. 40 items less the released one leave 39.
    for (const auto& bucket : registry_->itemsByKey) slotOrder.push_back(bucket.key);
    LabeledArray<uint64_t> keys;
    LabeledArray_Init(keys, 1);
    ContentItemRegistry_ListByOwner(registry_, &ownerX_, &keys);
    EXPECT_EQ(slotOrder, Keys(keys));
    EXPECT_EQ(39u, Keys(keys).size());
    LabeledArray_Free(keys);
}

TEST_F(ContentItems, ReleaseRefusedWhileOthersDependOnIt) {
    ContentItem* a = ContentItemRegistry_Add(registry_, 1, &ownerX_);
    ContentItem* b = ContentItemRegistry_Add(registry_, 2, &ownerX_);
    // Item 2 now depends on item 1, so item 1 has one dependant and its release must fail. The
    // checks after it cover each place a release would have changed: the map, the release list,
    // the key index and the count.
    ContentItem_AddDependency(b, a);
    EXPECT_EQ(ContentReleaseResult::kHasDependants, ContentItem_Release(registry_, 1));
    EXPECT_TRUE(ContentItem_Exists(registry_, 1));
    EXPECT_EQ(0u, registry_->releaseList.size());
    EXPECT_NE(registry_->ownerIndex.End(), registry_->ownerIndex.Find(1));
    EXPECT_EQ(1, a->dependantCount);
}

TEST_F(ContentItems, ReleaseLowersEveryDependencyAndForgetsTheKey) {
    ContentItem* a = ContentItemRegistry_Add(registry_, 1, &ownerX_);
    ContentItem* b = ContentItemRegistry_Add(registry_, 2, &ownerX_);
    ContentItem* c = ContentItemRegistry_Add(registry_, 3, &ownerX_);
    ContentItem_AddDependency(c, a);
    ContentItem_AddDependency(c, b);
    // Pushed directly to the array, so no count is raised for it.
    LabeledArray_PushBack(c->dependencies, static_cast<ContentItem*>(nullptr));  // a null entry is skipped
    const uint32_t live = registry_->itemsByKey.count;
    // Nothing depends on c, so it can go. Its walk over {a, b, null} takes a and b from 1 to 0
    // each, and the map loses one live entry.
    EXPECT_EQ(ContentReleaseResult::kReleased, ContentItem_Release(registry_, 3));
    EXPECT_EQ(0, a->dependantCount);
    EXPECT_EQ(0, b->dependantCount);
    EXPECT_EQ(live - 1, registry_->itemsByKey.count);
    ASSERT_EQ(1u, registry_->releaseList.size());
    EXPECT_EQ(c, registry_->releaseList[0]);
    EXPECT_EQ(registry_->ownerIndex.End(), registry_->ownerIndex.Find(3));
    // A released key is unknown from then on.
    EXPECT_FALSE(ContentItem_Exists(registry_, 3));
    EXPECT_EQ(ContentReleaseResult::kUnknownKey, ContentItem_Release(registry_, 3));
    EXPECT_EQ(0, ContentItem_GetValue(registry_, 3));
    EXPECT_EQ(0, ContentItem_GetState(registry_, 3));
    EXPECT_FALSE(ContentItem_Unload(registry_, 3));
    EXPECT_FALSE(ContentItem_Invoke(registry_, 3, 1));
}

TEST_F(ContentItems, UnloadByLoadStateAndLoaderAnswers) {
    EngineObject asset(1);
    EngineObject other(1);
    // Each row gives an item's state and the loader's answers, then the expected result, state,
    // and growth of the unload queue and of the cancel list. The third row sets letGo to false and
    // still expects success, since another asset is current and the loader must not be asked to
    // let go. Only the last row turns that same answer into a refusal.
    const struct {
        const char* what;
        int32_t loadState;
        bool holds;
        EngineObject* current;
        bool letGo;
        bool result;
        int32_t stateAfter;
        size_t queued;
        size_t cancelled;
    } cases[] = {
        {"not handed to the loader", 4, false, nullptr, false, true, 4, 0, 1},
        {"loader does not hold it", 2, false, nullptr, true, false, 2, 0, 0},
        {"held, not current", 2, true, &other, false, true, 3, 1, 0},
        {"current, let go", 2, true, &asset, true, true, 3, 1, 0},
        {"current, kept", 2, true, &asset, false, false, 2, 0, 0},
    };
    uint64_t key = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new key for each row, starting at 101, because earlier items stay registered and a
        // taken key would return null.
        ContentItem* item = ContentItemRegistry_Add(registry_, ++key, &ownerX_);
        item->asset = &asset;
        item->loadState = c.loadState;
        loader_.holds = c.holds;
        loader_.current = c.current;
        loader_.letGo = c.letGo;
        // The queue and the cancel list keep growing over the rows, so each row is judged by the
        // difference it makes.
        const size_t queuedBefore = registry_->unloadList.size();
        const size_t cancelledBefore = loader_.cancelled.size();
        EXPECT_EQ(c.result, ContentItem_Unload(registry_, key));
        EXPECT_EQ(c.stateAfter, item->loadState);
        EXPECT_EQ(c.queued, registry_->unloadList.size() - queuedBefore);
        EXPECT_EQ(c.cancelled, loader_.cancelled.size() - cancelledBefore);
        if (c.queued != 0) {
            EXPECT_EQ(key, registry_->unloadList[registry_->unloadList.size() - 1]);
        }
    }
}

TEST_F(ContentItems, GettersReadTheItem) {
    EngineObject asset(1);
    asset.instanceId = 42;
    ContentItem* item = ContentItemRegistry_Add(registry_, 5, &ownerX_);
    item->itemValue = -3;
    item->asset = &asset;
    item->ownerFlag = 1;
    LabeledArray_PushBack(item->records, ContentItemRecord{11, 0, 0});
    LabeledArray_PushBack(item->records, ContentItemRecord{-12, 0, 0});
    EXPECT_EQ(-3, ContentItem_GetValue(registry_, 5));
    EXPECT_TRUE(ContentItem_IsFlagged(registry_, 5));
    EXPECT_EQ(kContentItemNotHandedToLoader, ContentItem_GetState(registry_, 5));
    int32_t id = 0;
    EXPECT_TRUE(ContentItem_GetAssetId(registry_, 5, &id));
    EXPECT_EQ(42, id);
    item->asset = nullptr;
    // A known item without an asset still succeeds and writes 0, overwriting the 42 from before.
    EXPECT_TRUE(ContentItem_GetAssetId(registry_, 5, &id));
    EXPECT_EQ(0, id);
    // A value that no lookup here would write, so finding it intact shows that the failed call did
    // not touch the output.
    id = 77;
    EXPECT_FALSE(ContentItem_GetAssetId(registry_, 6, &id));
    EXPECT_EQ(77, id);
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, 1);
    EXPECT_TRUE(ContentItem_GetObjects(registry_, 5, &ids));
    EXPECT_EQ((std::vector<int32_t>{11, -12}), std::vector<int32_t>(ids.begin(), ids.end()));
    LabeledArray_Free(ids);
    EXPECT_TRUE(ContentItem_Invoke(registry_, 5, 9));
    EXPECT_EQ((std::vector<uint64_t>{5, 9}), loader_.invoked.at(0));
    EXPECT_EQ(nullptr, ContentItem_Check(registry_, 5));
    EXPECT_STREQ("bad item", ContentItem_Check(registry_, 13));
    EXPECT_EQ(nullptr, ContentItemRegistry_Add(registry_, 5, &ownerX_));  // the key is taken
}

TEST_F(ContentItems, LoadScaleTakesOnlyPositiveValues) {
    // The rows share one registry and build on each other: 2.5 is stored first, the refused values
    // must leave it there, and the tiny positive value at the end replaces it.
    const struct {
        float value;
        float after;
    } cases[] = {{2.5f, 2.5f}, {0.0f, 2.5f}, {-0.0f, 2.5f}, {-1.0f, 2.5f},
                 {std::numeric_limits<float>::quiet_NaN(), 2.5f}, {1e-30f, 1e-30f}};
    for (const auto& c : cases) {
        ContentItemRegistry_SetLoadScale(registry_, c.value);
        EXPECT_EQ(c.after, ContentItemRegistry_GetLoadScale(registry_)) << c.value;
    }
}

}  // namespace
}  // namespace orrery
