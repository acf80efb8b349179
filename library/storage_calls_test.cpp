// Storage items as scripts reach them on a started library: handles looked
// up in priority order, fields read and changes forwarded, bad handles and
// arguments raised, records collected by name, and the current item.
#include <gtest/gtest.h>

#include <string>

#include "library/script_call_test_support.h"
#include "objects/storage_manager.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

class StorageCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = StorageManager_Get();
        ASSERT_NE(manager, nullptr);
    }
    int32_t Add(const char16_t* path, bool readOnly = false) {
        const std::u16string text(path);
        const ScriptStringView view = View(text);
        int32_t id = 0;
        Call<void>("StorageManager_AddItem", &view, uint8_t{readOnly ? uint8_t{1} : uint8_t{0}}, &id);
        return id;
    }
    StorageManager* manager = nullptr;
};

TEST_F(StorageCallsTest, FreeSpaceIsTheLimitLessTheUsedBytesWhenPositive) {
    const int32_t id = Add(u"cache");
    StorageItem* item = StorageManager_FindItem(manager, id);
    StorageItem_StoreEntry(item, "blob", 150);
    struct Case {
        int64_t limit;
        int64_t free;
    };
    for (const Case& c : {Case{100, 0}, Case{150, 0}, Case{400, 250}, Case{-5, 0}}) {
        Call<void>("StorageItem_SetLimit", id, c.limit);
        EXPECT_EQ(Call<int64_t>("StorageItem_GetLimit", id), c.limit);
        EXPECT_EQ(Call<int64_t>("StorageItem_GetFreeSpace", id), c.free) << c.limit;
    }
    EXPECT_EQ(Call<int64_t>("StorageItem_GetUsed", id), 150);
    Call<void>("StorageItem_SetSetting", id, int32_t{7});
    EXPECT_EQ(Call<int32_t>("StorageItem_GetSetting", id), 7);
    EXPECT_TRUE(Call<bool>("StorageItem_IsReady", id));
    ScriptStringView path{};
    Call<void>("StorageItem_GetPath", id, &path);
    EXPECT_EQ(TakeText(&path), "cache");
    EXPECT_TRUE(Call<bool>("StorageItem_ClearWithValue", id, int32_t{200}));
    EXPECT_EQ(Call<int64_t>("StorageItem_GetUsed", id), 150) << "already within what is kept";
    EXPECT_TRUE(Call<bool>("StorageItem_Clear", id));
    EXPECT_EQ(Call<int64_t>("StorageItem_GetUsed", id), 0);
}

TEST_F(StorageCallsTest, UnknownHandlesAreAnsweredOrRaised) {
    const int32_t unknown = 12345;
    EXPECT_FALSE(Call<bool>("StorageItem_IsValid", unknown));
    EXPECT_EQ(Call<int32_t>("StorageItem_GetIndex", unknown), -1);
    for (const char* name : {"StorageItem_GetLimit", "StorageItem_GetUsed", "StorageItem_GetFreeSpace",
                             "StorageItem_IsReady", "StorageItem_IsReadOnly", "StorageItem_Clear"})
        EXPECT_EQ(Raised(name, unknown), kStorageInvalidHandleMessage) << name;
    ScriptStringView untouched{reinterpret_cast<const char16_t*>(this), 3};
    EXPECT_EQ(Raised("StorageItem_GetPath", unknown, &untouched), kStorageInvalidHandleMessage);
    EXPECT_EQ(untouched.length, 3) << "nothing written";
    EXPECT_EQ(Raised("StorageManager_RemoveItem", &unknown), kStorageInvalidHandleMessage);
}

TEST_F(StorageCallsTest, ItemsKeepThePriorityOrderAndIndicesAreChecked) {
    int32_t defaultId = 0;
    Call<void>("StorageManager_GetDefaultItem", &defaultId);
    const int32_t a = Add(u"a"), b = Add(u"b");
    EXPECT_EQ(Add(u"a"), a) << "a path is added once";
    EXPECT_EQ(Call<int32_t>("StorageManager_GetItemCount"), 3);
    Call<void>("StorageManager_MoveItemBefore", &b, &defaultId);
    EXPECT_EQ(Call<int32_t>("StorageItem_GetIndex", b), 0);
    Call<void>("StorageManager_MoveItemAfter", &b, &a);
    EXPECT_EQ(Call<int32_t>("StorageItem_GetIndex", b), 2);
    int32_t at = 0;
    Call<void>("StorageManager_GetItemAt", int32_t{1}, &at);
    EXPECT_EQ(at, a);
    for (int32_t bad : {-1, 3}) {
        at = 0;
        EXPECT_EQ(RaisedClass("StorageManager_GetItemAt", bad, &at), "System.IndexOutOfRangeException") << bad;
        EXPECT_EQ(at, -1);
    }
    const std::u16string empty, bPath = u"b", none = u"none";
    const ScriptStringView emptyView = View(empty), bView = View(bPath), noneView = View(none);
    EXPECT_EQ(RaisedClass("StorageManager_FindByPath", &emptyView, &at), "System.ArgumentException");
    EXPECT_EQ(at, -1);
    Call<void>("StorageManager_FindByPath", &bView, &at);
    EXPECT_EQ(at, b);
    Call<void>("StorageManager_FindByPath", &noneView, &at);
    EXPECT_EQ(at, -1);
    Call<void>("StorageManager_RemoveItem", &a);
    EXPECT_FALSE(Call<bool>("StorageItem_IsValid", a));
    EXPECT_EQ(Raised("StorageManager_RemoveItem", &defaultId), kStorageDefaultItemMessage);
}

TEST_F(StorageCallsTest, AReadOnlyItemIsRefusedAsTheCurrentItem) {
    const int32_t writable = Add(u"writable"), locked = Add(u"locked", true);
    Call<void>("StorageManager_SetCurrentItem", &writable);
    int32_t current = 0;
    Call<void>("StorageManager_GetCurrentItem", &current);
    EXPECT_EQ(current, writable);
    const std::string message = Raised("StorageManager_SetCurrentItem", &locked);
    EXPECT_NE(message.find("'locked'"), std::string::npos) << message;
    Call<void>("StorageManager_GetCurrentItem", &current);
    EXPECT_EQ(current, writable) << "unchanged";
    const int32_t unknown = 999;
    EXPECT_EQ(Raised("StorageManager_SetCurrentItem", &unknown), kStorageInvalidHandleMessage);

    Call<void>("StorageManager_SetCurrentLimit", int64_t{64});
    EXPECT_EQ(Call<int64_t>("StorageManager_GetCurrentLimit"), 64);
    EXPECT_EQ(Call<int64_t>("StorageManager_GetCurrentFreeSpace"), 64);
    Call<void>("StorageManager_SetFlag", uint8_t{5});
    EXPECT_TRUE(Call<bool>("StorageManager_GetFlag"));
}

TEST_F(StorageCallsTest, EveryItemMustBeReadyAndAccept) {
    EXPECT_TRUE(Call<bool>("StorageManager_AllReady"));
    const std::u16string name = u"save";
    const ScriptStringView view = View(name);
    StorageItem* item = StorageManager_FindItem(manager, Add(u"disk"));
    StorageItem_ApplyLimit(manager->defaultItem, 100);
    StorageItem_ApplyLimit(item, 10);
    EXPECT_TRUE(Call<bool>("StorageManager_AllAccept", &view, int64_t{10}));
    EXPECT_FALSE(Call<bool>("StorageManager_AllAccept", &view, int64_t{11}));
    item->ready = 0;
    EXPECT_FALSE(Call<bool>("StorageManager_AllReady"));
    EXPECT_FALSE(Call<bool>("StorageManager_AllAccept", &view, int64_t{1}));
    EXPECT_TRUE(Call<bool>("StorageManager_AllAcceptWithFlag", &view, int64_t{1}, uint8_t{1}))
        << "with the flag only the room counts";
}

TEST_F(StorageCallsTest, RecordsCollectedForANameWriteBackWithTheirStatus) {
    StorageItem* item = StorageManager_FindItem(manager, Add(u"disk"));
    StorageItem_StoreEntry(item, "save", 5);
    StorageItem_StoreEntry(item, "other", 6);
    StorageItem_StoreEntry(item, "save", 7);
    StorageItem_StoreEntry(manager->defaultItem, "save", 8);
    const std::u16string name = u"save", missing = u"missing";
    const ScriptStringView view = View(name), missingView = View(missing);

    StorageRecord room[4] = {};
    ScriptOutArray fits{room, 4, 0};
    Call<void>("StorageManager_CollectForName", &view, &fits);
    EXPECT_EQ(fits.length, 3);
    EXPECT_EQ(fits.status, kBindingArrayCopied);
    EXPECT_EQ(room[0].size, 8) << "the default item comes first";
    EXPECT_EQ(room[2].size, 7);
    EXPECT_EQ(room[2].index, 2);

    StorageRecord small[1] = {};
    ScriptOutArray grows{small, 1, 0};
    Call<void>("StorageManager_CollectForName", &view, &grows);
    EXPECT_EQ(grows.status, kBindingArrayAdopted);
    auto* blob = static_cast<LabeledBlob*>(grows.data);
    EXPECT_EQ(static_cast<const StorageRecord*>(blob->data)[1].size, 5);
    LabeledBlob_Release(blob);

    ScriptOutArray none{room, 4, 0};
    Call<void>("StorageManager_CollectForName", &missingView, &none);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);

    const std::u16string other = u"other", renamed = u"renamed";
    const ScriptStringView otherView = View(other), renamedView = View(renamed);
    EXPECT_TRUE(Call<bool>("StorageManager_QueryPairA", &view, &otherView, int32_t{-1}));
    EXPECT_TRUE(Call<bool>("StorageManager_QueryPairB", &otherView, &renamedView, int32_t{-1}));
    EXPECT_FALSE(Call<bool>("StorageManager_QueryPairA", &view, &otherView, int32_t{-1}));
    EXPECT_EQ(Call<int64_t>("StorageManager_Forward"), 26);
}

}  // namespace
}  // namespace orrery
