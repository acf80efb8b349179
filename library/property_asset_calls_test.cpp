// A property sheet asset's queries as scripts reach them on a started
// library: dimensions and entry values by id, and its event and system
// names written into managed string lists.
#include <gtest/gtest.h>

#include <string>

#include "components/properties/property_sheet_asset.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Checks a property sheet asset's script entry points against tables that each test fills by hand.
// SetUp makes a new asset once the base fixture is up, and TearDown destroys it before the base
// fixture goes down, so no test sees another's entries. Value tests add entries through Expose and
// ask for them by id through Call. List tests fill the event and system tables instead, then look
// past the managed list into its backing array.
class PropertyAssetCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        asset = PropertySheetAsset_New();
    }
    void TearDown() override {
        Object_Destroy(asset);
        ScriptCallTest::TearDown();
    }
    // The entry stores the position of the record just pushed, count - 1, so the record has to go
    // in first. On a new asset the first call adds record 0 and the entry {id, 0, entryValue}. Ids
    // are not checked for duplicates, which lets a test put two entries under one id.
    void Expose(int32_t id, uint32_t kind, uint32_t entryValue) {
        LabeledArray_PushBack(asset->valueRecords, AssetValueRecord{kind, 0, {0}});
        LabeledArray_PushBack(asset->propertyIndex,
                              AssetPropertyEntry{id, static_cast<int32_t>(asset->valueRecords.count - 1), entryValue});
    }
    ScriptObject* List() { return runtime->Keep(runtime->NewObject(runtime->listClass())); }
    static ManagedListItems* Items(ScriptObject* list) { return ManagedList_Items(list); }
    // Reads the slot without looking at the list's size, so slots past the end can be checked too.
    // A null reference comes back as "<null>" to keep it apart from an empty string.
    static std::string NameAt(ScriptObject* list, uint32_t i) {
        ScriptObject* name = *ScriptArray_ReferenceSlot(Items(list)->items, i);
        return name == nullptr ? std::string("<null>") : StandInRuntime::StringUtf8(name);
    }
    PropertySheetAsset* asset = nullptr;
};

TEST_F(PropertyAssetCallsTest, DimensionsAndEntryValuesOfTheFirstEntryWithTheId) {
    // Of the kinds tried, 8 to 12 have a dimension and the others answer -1. The entry value does
    // not depend on that: kind 21 gives -1 as its dimension and still 210 as its value.
    const struct {
        uint32_t kind;
        int32_t dimension;
    } kinds[] = {{8, 2}, {9, 5}, {10, 3}, {11, 4}, {12, 6}, {13, -1}, {1, -1}, {21, -1}};
    int32_t id = 100;
    for (const auto& k : kinds) Expose(id++, k.kind, static_cast<uint32_t>(k.kind) * 10);
    id = 100;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(Call<int32_t>("PropertySheetAsset_GetDimension", asset, id), k.dimension);
        EXPECT_EQ(Call<uint32_t>("PropertySheetAsset_GetEntryValue", asset, id), k.kind * 10);
        ++id;
    }
    Expose(100, 12, 7);  // a later entry with the id never counts
    EXPECT_EQ(Call<int32_t>("PropertySheetAsset_GetDimension", asset, 100), 2);
    EXPECT_EQ(Call<int32_t>("PropertySheetAsset_GetDimension", asset, 55), -1);
    EXPECT_EQ(Call<uint32_t>("PropertySheetAsset_GetEntryValue", asset, 55), 0xFFFFFFFFu);
    // An entry naming a record beyond the table answers as a missing id.
    LabeledArray_PushBack(asset->propertyIndex, AssetPropertyEntry{66, 999, 1});
    EXPECT_EQ(Call<int32_t>("PropertySheetAsset_GetDimension", asset, 66), -1);
}

TEST_F(PropertyAssetCallsTest, NameListsHoldExactlyTheNamesWithEmptyOnesAsEmptyStrings) {
    int32_t none = -1;  // a name id whose text is empty
    LabeledArray_PushBack(asset->events, AssetEventRecord{PropertyId_FromName("OnHit"), 0});
    LabeledArray_PushBack(asset->events, AssetEventRecord{none, 0});
    LabeledArray_PushBack(asset->systems, AssetSystemRecord{0, 0, PropertyId_FromName("Sparks")});

    ScriptObject* list = List();
    Call<void>("PropertySheetAsset_ListSystemNames", asset, list);
    ASSERT_EQ(Items(list)->size, 1);
    EXPECT_EQ(NameAt(list, 0), "Sparks");

    // A longer list ends with exactly the events, the surplus cleared.
    ScriptObject* longer = List();
    // Four filled slots and a size of 4 leave two old references behind once two event names are
    // written.
    ScriptSlot_Store(&Items(longer)->items, runtime->NewArray(ScriptBuiltinClasses->stringClass, 4));
    for (uint32_t i = 0; i < 4; ++i)
        ScriptSlot_Store(ScriptArray_ReferenceSlot(Items(longer)->items, i), ScriptRuntimeApi_NewStringCStr("old"));
    Items(longer)->size = 4;
    // Read before the call, so that one call can be seen to raise the version by exactly one,
    // however many slots it touches.
    const int32_t version = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(longer) + kManagedListVersionOffset);
    Call<void>("PropertySheetAsset_ListEventNames", asset, longer);
    ASSERT_EQ(Items(longer)->size, 2);
    EXPECT_EQ(NameAt(longer, 0), "OnHit");
    EXPECT_EQ(NameAt(longer, 1), "");  // empty, not null
    EXPECT_EQ(NameAt(longer, 2), "<null>");
    EXPECT_EQ(NameAt(longer, 3), "<null>");
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(longer) + kManagedListVersionOffset), version + 1);

    EXPECT_EQ(RaisedClass("PropertySheetAsset_ListEventNames", asset, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
    EXPECT_TRUE(Call<bool>("PropertySheetAsset_HasSystem", asset, PropertyId_FromName("Sparks")));
    EXPECT_FALSE(Call<bool>("PropertySheetAsset_HasSystem", asset, PropertyId_FromName("Smoke")));
    // With the table freed, the name found just above must no longer be found.
    LabeledArray_FreeAndReset(asset->systems);
    EXPECT_FALSE(Call<bool>("PropertySheetAsset_HasSystem", asset, PropertyId_FromName("Sparks")));
}

}  // namespace
}  // namespace orrery
