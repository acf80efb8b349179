// The grid area component as scripts configure it on a started library:
// levels capped by the data, neighbours, spread, shared settings, keys,
// indices and height sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "components/grid/grid_area.h"
#include "components/grid/grid_data.h"
#include "gfx/registry/settings_profile_table.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "render/culling/bounds_query.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the grid area entry points by name, as a script would, and checks the outcome through
// getters, log lines and the native component's own fields. SetUp makes an entity with one grid
// area component and a separate grid data object that is not yet attached, so a test begins
// without data and attaches it with GridArea_SetData when needed. The area manager, the profile
// table and the bounds query are reached through global accessors, so tests compare counters
// relatively or free what they added. A derived fixture adds a managed list and bounds entries for
// the nearby query.
class GridAreaCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines below already use its runtime and
        // host.
        ScriptCallTest::SetUp();
        owner = runtime->Keep(NewEntity(u"area"));
        areaWrapper =
            runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", owner, Type("GridAreaComponent")));
        // The tests hold the same component twice: entry points that act on an area take the
        // native pointer, while calls that take or return a script object use the wrapper.
        area = static_cast<GridAreaComponent*>(ManagedToNativeObject(areaWrapper));
        dataWrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GridData")));
        // A new managed object has no native counterpart until this call, so the native pointer
        // can be read only afterwards.
        Call<void>("GridData_Create", dataWrapper);
        data = static_cast<GridData*>(ManagedToNativeObject(dataWrapper));
    }
    void TearDown() override {
        // The child objects were made with plain new in Child, so the fixture deletes them itself.
        // The count is then set to zero so that no later walk over the children reaches deleted
        // objects.
        for (GridAreaChild& child : area->children) {
            delete child.blockObject;
            delete child.spreadObject;
        }
        area->children.count = 0;
        // The data is destroyed while the library is still running, before the base tear-down.
        Object_DestroyNow(data);
        ScriptCallTest::TearDown();
    }
    // Appends a child with both a block object and a spread object, so that a test can see what
    // the area passes on. TearDown frees them.
    void Child() {
        LabeledArray_PushBack(area->children, GridAreaChild{0, new GridAreaChildObject, new GridAreaChildObject});
    }

    ScriptObject* owner = nullptr;
    ScriptObject* areaWrapper = nullptr;
    GridAreaComponent* area = nullptr;
    ScriptObject* dataWrapper = nullptr;
    GridData* data = nullptr;
};

TEST_F(GridAreaCallsTest, LevelsStayWithinTheDataBlockParameterAndNeverGoNegative) {
    // Without data the cap is 11.
    area->lowerLevel = 4;
    // The two levels share the cap: with the lower level at 4, a request for 9 is cut to 11 - 4 =
    // 7. A negative request becomes 0.
    Call<void>("GridArea_SetUpperLevel", area, int32_t{9});
    EXPECT_EQ(area->upperLevel, 7);
    Call<void>("GridArea_SetUpperLevel", area, int32_t{-2});
    EXPECT_EQ(area->upperLevel, 0);

    Call<void>("GridArea_SetData", area, dataWrapper);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetData", area), dataWrapper);
    // The data's parameter now replaces the cap of 11: a request for 7 with the lower level at 3
    // gives 8 - 3 = 5.
    data->heights.blockQueryParameter = 8;
    area->lowerLevel = 3;
    Call<void>("GridArea_SetUpperLevel", area, int32_t{7});
    EXPECT_EQ(area->upperLevel, 5);
    // A cap below the other level stores 0, not a negative level.
    area->upperLevel = 10;
    // The cap leaves 8 - 10 = -2 for the lower level, so the request for 4 ends at 0.
    Call<void>("GridArea_SetLowerLevel", area, int32_t{4});
    EXPECT_EQ(area->lowerLevel, 0);

    // The value is clamped to the range from 0 to kGridAreaDetailLimit. Both calls alter the
    // stored value, which is why two changes are counted below.
    Call<void>("GridArea_SetC", area, -1.0f);
    EXPECT_EQ(Call<float>("GridArea_GetC", area), 0.0f);
    Call<void>("GridArea_SetC", area, 1e9f);
    EXPECT_EQ(Call<float>("GridArea_GetC", area), kGridAreaDetailLimit);
    EXPECT_EQ(area->detailChanges, 2u);
}

TEST_F(GridAreaCallsTest, NeighboursAreStoredInTheirOwnOrder) {
    std::vector<ScriptObject*> n;
    for (const char16_t* name : {u"a", u"b", u"c", u"d"}) n.push_back(runtime->Keep(NewEntity(name)));
    Call<void>("GridArea_SetNeighbours", area, n[0], n[1], n[2], n[3]);
    // The setter's arguments do not map straight to the getters: its second argument comes back as
    // the fourth neighbour, its third as the second and its fourth as the third. Four distinct
    // entities make a mix-up visible.
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetFirstNeighbour", area), n[0]);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetSecondNeighbour", area), n[2]);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetThirdNeighbour", area), n[3]);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetFourthNeighbour", area), n[1]);
    // One call counts as one change, however many of the four neighbours differ.
    EXPECT_EQ(area->neighbourChanges, 1u);
    Call<void>("GridArea_SetNeighbours", area, n[0], n[1], n[2], n[3]);
    EXPECT_EQ(area->neighbourChanges, 1u) << "the same four";
}

TEST_F(GridAreaCallsTest, ASpreadNotAboveZeroIsReportedAndReplaced) {
    Child();
    Call<void>("GridArea_SetSpread", area, 2.5f);
    EXPECT_EQ(area->children.data[0].spreadObject->spread, 2.5f);
    // NaN belongs here because every ordered comparison with it is false: a test for "less than or
    // equal to zero" would let it through, while "not above zero" catches it.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // A fresh capture in each round makes the count of one belong to this call alone.
        LogCapture log;
        Call<void>("GridArea_SetSpread", area, bad);
        ASSERT_EQ(log.Count(), 1u) << bad;
        EXPECT_EQ(log.Entries()[0].line, kGridAreaSpreadLine);
        EXPECT_EQ(area->spread, kGridAreaDefaultSpread);
        EXPECT_EQ(area->children.data[0].spreadObject->spread, kGridAreaDefaultSpread);
    }
}

TEST_F(GridAreaCallsTest, SharedSettingsAreCopiedOnWrite) {
    Child();
    SharedSettingsValues first{};
    first.values[0] = 1;
    Call<void>("GridArea_SetSharedSettings", area, &first);
    SharedSettingsBlock* block = area->sharedBlock;
    ASSERT_NE(block, nullptr);
    // The child points at the area's own block rather than at a copy, so it must be redirected
    // whenever the area changes blocks.
    EXPECT_EQ(area->children.data[0].blockObject->sharedBlock, block);
    SharedSettingsValues second{};
    second.values[0] = 2;
    Call<void>("GridArea_SetSharedSettings", area, &second);
    EXPECT_EQ(area->sharedBlock, block) << "held alone: assigned in place";
    // Another holder: the next set builds a new block and lets the old one go.
    RefCounted_Retain(&block->refHeader);
    Call<void>("GridArea_SetSharedSettings", area, &first);
    EXPECT_NE(area->sharedBlock, block);
    // The area has let go, so the reference left is the one the test took. The old block still
    // holds 2, untouched by the new settings.
    EXPECT_EQ(block->refHeader.count.load(), 1u);
    EXPECT_EQ(block->settings.values[0], 2.0f);
    // This gives back the last reference, so the old block must not be read after this point.
    RefCounted_Release(&block->refHeader);
    SharedSettingsValues out{};
    Call<void>("GridArea_GetSharedSettings", area, &out);
    EXPECT_EQ(out.values[0], 1.0f);
    // A null pointer clears the settings, and the child loses its pointer along with the area.
    Call<void>("GridArea_SetSharedSettings", area, static_cast<const SharedSettingsValues*>(nullptr));
    EXPECT_EQ(area->sharedBlock, nullptr);
    EXPECT_EQ(area->children.data[0].blockObject->sharedBlock, nullptr);
    // The 9 shows that the getter really writes a zero instead of leaving the caller's values
    // alone.
    out.values[0] = 9;
    Call<void>("GridArea_GetSharedSettings", area, &out);
    EXPECT_EQ(out.values[0], 0.0f) << "reset without a block";
}

TEST_F(GridAreaCallsTest, KeysIndicesAndVectors) {
    const uint32_t key = 42, other = 43;
    // The last argument chooses the action: 1 inserts the key and 0 removes it.
    Call<void>("GridArea_SetKey", area, &key, uint8_t{1});
    Call<void>("GridArea_SetKey", area, &other, uint8_t{0});
    EXPECT_EQ(area->keys.count, 1u) << "removing a missing key changes nothing";
    Call<void>("GridArea_SetKey", area, &key, uint8_t{0});
    EXPECT_EQ(area->keys.count, 0u);
    EXPECT_EQ(DenseHashSetU32_Find(area->keys, key), area->keys.End());

    Call<void>("GridArea_SetFirstIndex", area, int32_t{7});
    EXPECT_EQ(Call<int32_t>("GridArea_GetFirstIndex", area), 7);
    // Both indices share one word, the first in the low 16 bits and the second in the high 16. An
    // unset index is 0xFFFF and reads back as -1, so 7 beside an unset second index gives
    // 0xFFFF0007.
    EXPECT_EQ(area->indexPairWord, 0xFFFF0007u);
    Call<void>("GridArea_SetFirstIndex", area, int32_t{-1});
    EXPECT_EQ(Call<int32_t>("GridArea_GetFirstIndex", area), -1);
    LogCapture log;
    // 70000 does not fit in 16 bits. The index ends up unset, with one log entry, rather than
    // holding the truncated value 4464.
    Call<void>("GridArea_SetSecondIndex", area, int32_t{70000});
    EXPECT_EQ(Call<int32_t>("GridArea_GetSecondIndex", area), -1);
    EXPECT_EQ(log.Count(), 1u);

    const float v[4] = {1, 2, 3, 4};
    Call<void>("GridArea_SetVector2", area, v);
    Call<void>("GridArea_SetVector2", area, v);
    // Setting an equal vector again is not a change. The counters start at zero, so entry 1
    // belongs to the second vector.
    EXPECT_EQ(area->vectorChanges[1], 1u);
    float out[4];
    Call<void>("GridArea_GetVector2", area, out);
    EXPECT_EQ(out[3], 4.0f);
}

TEST_F(GridAreaCallsTest, SamplingReadsTheHeightsUnderThePositionRelativeToTheOwner) {
    const float p[3] = {8, 0, 0};
    {
        LogCapture log;
        // Sampling without data gives 0 and reports it, rather than raising an exception.
        EXPECT_EQ(Call<float>("GridArea_Sample", area, p), 0.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kGridAreaSampleLine);
    }
    Call<void>("GridArea_SetData", area, dataWrapper);
    // 33 samples 1 apart, heights rising along x; y scale 2.
    data->heights.spacing = {1, 2, 1};
    // The loops rely on the 33 by 33 samples a new grid data object starts with, stored row by
    // row.
    for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < 33; ++x) data->heights.samples.data[y * 33 + x] = static_cast<float>(x);
    // The owner stands at the origin, so x = 8 lands on column 8, whose height 8 times the y
    // spacing of 2 gives 16.
    EXPECT_EQ(Call<float>("GridArea_Sample", area, p), 16.0f);
    float position[3] = {9, 9, 9};
    Call<void>("GridArea_GetOwnerPosition", area, position);
    EXPECT_EQ(position[0], 0.0f);

    const GridVector3 v = {1, 2, 3};
    // Change flags accumulate, so they are cleared before the calls whose bits are checked.
    data->changeFlags = 0;
    Call<void>("GridArea_SetDataVector", area, &v);
    GridVector3 read{};
    Call<void>("GridArea_GetDataVector", area, &read);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(data->changeFlags, 1u);

    // The broadcast flag goes to every area, once the data resolves.
    Call<void>("GridArea_SetBroadcast", area, uint8_t{1});
    EXPECT_EQ(area->broadcast, 1);
    // The broadcast adds bit 4 to the bit 1 left by the vector call, giving 5.
    EXPECT_EQ(data->changeFlags, 5u);
}

TEST_F(GridAreaCallsTest, TheManagerAnswersForEveryArea) {
    EXPECT_EQ(Call<ScriptObject*>("GridAreaManager_GetCurrentObject"), nullptr);
    GridAreaManager_Get()->current = area;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("GridAreaManager_GetCurrentObject")), area);
    Call<void>("GridArea_SetData", area, dataWrapper);
    uint64_t value = 0;
    Call<void>("GridAreaManager_GetCountValue", &value);
    // With a single area using the data, the upper and lower 32-bit halves are both 1.
    EXPECT_EQ(value, (uint64_t{1} << 32) | 1u);
    // The id goes through uint32_t first, because a negative id widened directly would fill the
    // upper 32 bits: -2 must arrive as 0x00000000FFFFFFFE.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>(
                  "GridAreaManager_FindArea", static_cast<uint64_t>(static_cast<uint32_t>(area->instanceId)))),
              area);
    EXPECT_EQ(Call<ScriptObject*>("GridAreaManager_FindArea", uint64_t{5}), nullptr);
    // The manager is global, so the count is compared with its value before the calls.
    const uint32_t changes = GridAreaManager_Get()->settingsChanges;
    Call<void>("GridAreaManager_SettingsChanged");
    // The flag is taken as on or off, so 1 after 3 is no change. Three calls therefore add two.
    Call<void>("GridArea_SetManagerFlag", area, uint8_t{3});
    Call<void>("GridArea_SetManagerFlag", area, uint8_t{1});
    EXPECT_EQ(GridAreaManager_Get()->settingsChanges, changes + 2);
}

TEST_F(GridAreaCallsTest, TheCurrentProfileOverridesTheSettingsItsMaskSelects) {
    SettingsProfileTable* table = SettingsProfileTable_Global();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(SettingsProfileTable_Current(table), nullptr);
    area->settingA = 1, area->settingB = 2, area->settingC = 3, area->settingD = 4;
    area->settingE = 5, area->settingF = 6, area->settingG = 7, area->settingH = 8;
    // Every setting overridden by a value of its own, in the record's order C, A, D, E, B, F, G, H.
    SettingsProfileOverrides overrides{};
    overrides.c = 30, overrides.a = 10, overrides.d = 40, overrides.e = 50;
    overrides.b = 20, overrides.f = 60, overrides.g = 70, overrides.h = 80;
    // Ties a getter to its mask bit, the area's own value and the profile's value. The override is
    // ten times the own value, so a wrong pairing shows at once.
    struct Case {
        const char* getter;
        uint8_t bit;
        float own, overridden;
    };
    const Case cases[] = {{"GridArea_GetA", 0x01, 1, 10}, {"GridArea_GetB", 0x02, 2, 20},
                          {"GridArea_GetC", 0x04, 3, 30}, {"GridArea_GetD", 0x08, 4, 40},
                          {"GridArea_GetE", 0x10, 5, 50}, {"GridArea_GetF", 0x20, 6, 60},
                          {"GridArea_GetG", 0x40, 7, 70}, {"GridArea_GetH", 0x80, 8, 80}};
    // H returns an integer while the others return floats, and a call must name the right return
    // type, so the result is converted afterwards.
    auto read = [&](const Case& c) {
        return c.bit == 0x80 ? static_cast<float>(Call<int32_t>(c.getter, area)) : Call<float>(c.getter, area);
    };
    // A profile without a record overrides nothing.
    for (const Case& c : cases) EXPECT_EQ(read(c), c.own) << c.getter;
    // The record is looked up by the current profile's index, so the list must reach at least that
    // index plus one.
    LabeledArray_ResizeFill(table->overrides, static_cast<uint64_t>(table->currentIndex) + 1, overrides);
    for (const Case& c : cases) {
        // With one bit set at a time, mask 0x04 must turn C into 30 and leave the other seven at
        // their own values.
        table->overrides.data[table->currentIndex].mask = c.bit;
        for (const Case& other : cases)
            EXPECT_EQ(read(other), other.bit == c.bit ? other.overridden : other.own) << c.getter << " " << other.getter;
        Call<void>("GridArea_SetIgnoreProfile", area, uint8_t{2});
        EXPECT_EQ(read(c), c.own) << c.getter << " ignoring the profile";
        Call<void>("GridArea_SetIgnoreProfile", area, uint8_t{0});
    }
    // The table is global, so its records are freed to leave the next test a profile without one.
    LabeledArray_FreeAndReset(table->overrides);
}

// Adds a managed list for the results and entries in the global bounds query. The entries are
// freed before the base tear-down, so they do not leak into other tests.
class GridAreaNearbyTest : public GridAreaCallsTest {
protected:
    void SetUp() override {
        GridAreaCallsTest::SetUp();
        // The size of 16 matches the four 32-bit words of a BoundsQueryRecord, which FirstWords
        // copies out with the same stride.
        runtime->DefineValueType("Orrery", "Orrery", "GridAreaNearbyRecord", 16, 4);
        ScriptSlot_Store(&list, runtime->NewObject(runtime->listClass()));
        runtime->Keep(list);
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(BoundsQuery_Global()->entries);
        GridAreaCallsTest::TearDown();
    }
    // The four words count up from the tag, so a record that was copied only in part can be told
    // apart.
    static void Enter(Vector3f center, Vector3f extent, int32_t tag) {
        LabeledArray_PushBack(BoundsQuery_Global()->entries,
                              BoundsQueryEntry{{center, extent}, {{tag, tag + 1, tag + 2, tag + 3}}});
    }
    // Reads the managed list through its raw fields. The backing array may be longer than the
    // list, so the list's own size bounds the loop.
    std::vector<int32_t> FirstWords() const {
        char* base = reinterpret_cast<char*>(list);
        const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
        ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < size; ++i) {
            BoundsQueryRecord record;
            std::memcpy(&record, ScriptArray_Data(items) + i * sizeof(record), sizeof(record));
            EXPECT_EQ(record.words[3], record.words[0] + 3) << "records are copied whole";
            out.push_back(record.words[0]);
        }
        return out;
    }
    ScriptObject* list = nullptr;
};

TEST_F(GridAreaNearbyTest, NearbyRecordsAreThoseOfTheEntriesTheAreaOverlapsUpToTheLimit) {
    Call<void>("GridArea_SetData", area, dataWrapper);
    const GridVector3 size = GridHeights_Size(&data->heights);
    ASSERT_GT(size.x, 1.0f);
    Enter({1, 0, 1}, {0.5f, 0.5f, 0.5f}, 10);                   // inside
    Enter({size.x + 1000, 0, 0}, {1, 1, 1}, 20);                 // far outside
    // With a half extent of 0.5 the near face lies exactly at size.x, so finding this entry means
    // that touching bounds count as overlapping.
    Enter({size.x + 0.5f, 0, size.z * 0.5f}, {0.5f, 0.5f, 0.5f}, 30);  // touches the far edge
    area->queryLimit = 8;
    Call<void>("GridArea_NearbyRecords", area, list);
    EXPECT_EQ(FirstWords(), (std::vector<int32_t>{10, 30}));
    area->queryLimit = 1;
    Call<void>("GridArea_NearbyRecords", area, list);
    EXPECT_EQ(FirstWords(), (std::vector<int32_t>{10})) << "the list shrinks to what was found";
    area->queryLimit = 0;
    Call<void>("GridArea_NearbyRecords", area, list);
    EXPECT_TRUE(FirstWords().empty());

    // Without data the area is a point at its owner's position.
    Call<void>("GridArea_SetData", area, static_cast<ScriptObject*>(nullptr));
    area->queryLimit = 8;
    // The owner is at the origin, and the closest entry spans 0.5 to 1.5 along x, so the point
    // lies in none of them.
    Call<void>("GridArea_NearbyRecords", area, list);
    EXPECT_TRUE(FirstWords().empty());

    EXPECT_EQ(RaisedClass("GridArea_NearbyRecords", area, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(GridAreaCallsTest, KeyedOperationAsksTheKeySetAndTheManagerTakesItsCurrentAreaFromScripts) {
    const uint32_t key = 42, other = 43;
    Call<void>("GridArea_SetKey", area, &key, uint8_t{1});
    EXPECT_TRUE(Call<bool>("GridArea_KeyedOperation", area, &key));
    EXPECT_FALSE(Call<bool>("GridArea_KeyedOperation", area, &other));

    Call<void>("GridAreaManager_SetCurrent", areaWrapper);
    EXPECT_EQ(Call<ScriptObject*>("GridAreaManager_GetCurrentObject"), areaWrapper);
    // Only a grid area can be current.
    Call<void>("GridAreaManager_SetCurrent", owner);
    EXPECT_EQ(Call<ScriptObject*>("GridAreaManager_GetCurrentObject"), nullptr);
    // A current area is set again so that the null below has something to clear.
    Call<void>("GridAreaManager_SetCurrent", areaWrapper);
    Call<void>("GridAreaManager_SetCurrent", static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(GridAreaManager_Get()->current, nullptr);
}

}  // namespace
}  // namespace orrery
