// The grid area component as scripts configure it on a started library:
// levels capped by the data, neighbours, spread, shared settings, keys,
// indices and height sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "components/grid/grid_area.h"
#include "components/grid/grid_data.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class GridAreaCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        owner = runtime->Keep(NewEntity(u"area"));
        ScriptObject* wrapper =
            runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", owner, Type("GridAreaComponent")));
        area = static_cast<GridAreaComponent*>(ManagedToNativeObject(wrapper));
        dataWrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GridData")));
        Call<void>("GridData_Create", dataWrapper);
        data = static_cast<GridData*>(ManagedToNativeObject(dataWrapper));
    }
    void TearDown() override {
        for (GridAreaChild& child : area->children) {
            delete child.blockObject;
            delete child.spreadObject;
        }
        area->children.count = 0;
        Object_DestroyNow(data);
        ScriptCallTest::TearDown();
    }
    void Child() {
        LabeledArray_PushBack(area->children, GridAreaChild{0, new GridAreaChildObject, new GridAreaChildObject});
    }

    ScriptObject* owner = nullptr;
    GridAreaComponent* area = nullptr;
    ScriptObject* dataWrapper = nullptr;
    GridData* data = nullptr;
};

TEST_F(GridAreaCallsTest, LevelsStayWithinTheDataBlockParameterAndNeverGoNegative) {
    // Without data the cap is 11.
    area->lowerLevel = 4;
    Call<void>("GridArea_SetUpperLevel", area, int32_t{9});
    EXPECT_EQ(area->upperLevel, 7);
    Call<void>("GridArea_SetUpperLevel", area, int32_t{-2});
    EXPECT_EQ(area->upperLevel, 0);

    Call<void>("GridArea_SetData", area, dataWrapper);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetData", area), dataWrapper);
    data->heights.blockQueryParameter = 8;
    area->lowerLevel = 3;
    Call<void>("GridArea_SetUpperLevel", area, int32_t{7});
    EXPECT_EQ(area->upperLevel, 5);
    // A cap below the other level stores 0, not a negative level.
    area->upperLevel = 10;
    Call<void>("GridArea_SetLowerLevel", area, int32_t{4});
    EXPECT_EQ(area->lowerLevel, 0);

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
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetFirstNeighbour", area), n[0]);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetSecondNeighbour", area), n[2]);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetThirdNeighbour", area), n[3]);
    EXPECT_EQ(Call<ScriptObject*>("GridArea_GetFourthNeighbour", area), n[1]);
    EXPECT_EQ(area->neighbourChanges, 1u);
    Call<void>("GridArea_SetNeighbours", area, n[0], n[1], n[2], n[3]);
    EXPECT_EQ(area->neighbourChanges, 1u) << "the same four";
}

TEST_F(GridAreaCallsTest, ASpreadNotAboveZeroIsReportedAndReplaced) {
    Child();
    Call<void>("GridArea_SetSpread", area, 2.5f);
    EXPECT_EQ(area->children.data[0].spreadObject->spread, 2.5f);
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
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
    EXPECT_EQ(area->children.data[0].blockObject->sharedBlock, block);
    SharedSettingsValues second{};
    second.values[0] = 2;
    Call<void>("GridArea_SetSharedSettings", area, &second);
    EXPECT_EQ(area->sharedBlock, block) << "held alone: assigned in place";
    // Another holder: the next set builds a new block and lets the old one go.
    RefCounted_Retain(&block->refHeader);
    Call<void>("GridArea_SetSharedSettings", area, &first);
    EXPECT_NE(area->sharedBlock, block);
    EXPECT_EQ(block->refHeader.count.load(), 1u);
    EXPECT_EQ(block->settings.values[0], 2.0f);
    RefCounted_Release(&block->refHeader);
    SharedSettingsValues out{};
    Call<void>("GridArea_GetSharedSettings", area, &out);
    EXPECT_EQ(out.values[0], 1.0f);
    Call<void>("GridArea_SetSharedSettings", area, static_cast<const SharedSettingsValues*>(nullptr));
    EXPECT_EQ(area->sharedBlock, nullptr);
    EXPECT_EQ(area->children.data[0].blockObject->sharedBlock, nullptr);
    out.values[0] = 9;
    Call<void>("GridArea_GetSharedSettings", area, &out);
    EXPECT_EQ(out.values[0], 0.0f) << "reset without a block";
}

TEST_F(GridAreaCallsTest, KeysIndicesAndVectors) {
    const uint32_t key = 42, other = 43;
    Call<void>("GridArea_SetKey", area, &key, uint8_t{1});
    Call<void>("GridArea_SetKey", area, &other, uint8_t{0});
    EXPECT_EQ(area->keys.count, 1u) << "removing a missing key changes nothing";
    Call<void>("GridArea_SetKey", area, &key, uint8_t{0});
    EXPECT_EQ(area->keys.count, 0u);
    EXPECT_EQ(DenseHashSetU32_Find(area->keys, key), area->keys.End());

    Call<void>("GridArea_SetFirstIndex", area, int32_t{7});
    EXPECT_EQ(Call<int32_t>("GridArea_GetFirstIndex", area), 7);
    EXPECT_EQ(area->indexPairWord, 0xFFFF0007u);
    Call<void>("GridArea_SetFirstIndex", area, int32_t{-1});
    EXPECT_EQ(Call<int32_t>("GridArea_GetFirstIndex", area), -1);
    LogCapture log;
    Call<void>("GridArea_SetSecondIndex", area, int32_t{70000});
    EXPECT_EQ(Call<int32_t>("GridArea_GetSecondIndex", area), -1);
    EXPECT_EQ(log.Count(), 1u);

    const float v[4] = {1, 2, 3, 4};
    Call<void>("GridArea_SetVector2", area, v);
    Call<void>("GridArea_SetVector2", area, v);
    EXPECT_EQ(area->vectorChanges[1], 1u);
    float out[4];
    Call<void>("GridArea_GetVector2", area, out);
    EXPECT_EQ(out[3], 4.0f);
}

TEST_F(GridAreaCallsTest, SamplingReadsTheHeightsUnderThePositionRelativeToTheOwner) {
    const float p[3] = {8, 0, 0};
    {
        LogCapture log;
        EXPECT_EQ(Call<float>("GridArea_Sample", area, p), 0.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kGridAreaSampleLine);
    }
    Call<void>("GridArea_SetData", area, dataWrapper);
    // 33 samples 1 apart, heights rising along x; y scale 2.
    data->heights.spacing = {1, 2, 1};
    for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < 33; ++x) data->heights.samples.data[y * 33 + x] = static_cast<float>(x);
    EXPECT_EQ(Call<float>("GridArea_Sample", area, p), 16.0f);
    float position[3] = {9, 9, 9};
    Call<void>("GridArea_GetOwnerPosition", area, position);
    EXPECT_EQ(position[0], 0.0f);

    const GridVector3 v = {1, 2, 3};
    data->changeFlags = 0;
    Call<void>("GridArea_SetDataVector", area, &v);
    GridVector3 read{};
    Call<void>("GridArea_GetDataVector", area, &read);
    EXPECT_EQ(read.z, 3.0f);
    EXPECT_EQ(data->changeFlags, 1u);

    // The broadcast flag goes to every area, once the data resolves.
    Call<void>("GridArea_SetBroadcast", area, uint8_t{1});
    EXPECT_EQ(area->broadcast, 1);
    EXPECT_EQ(data->changeFlags, 5u);
}

TEST_F(GridAreaCallsTest, TheManagerAnswersForEveryArea) {
    EXPECT_EQ(Call<ScriptObject*>("GridAreaManager_GetCurrentObject"), nullptr);
    GridAreaManager_Get()->current = area;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("GridAreaManager_GetCurrentObject")), area);
    Call<void>("GridArea_SetData", area, dataWrapper);
    uint64_t value = 0;
    Call<void>("GridAreaManager_GetCountValue", &value);
    EXPECT_EQ(value, (uint64_t{1} << 32) | 1u);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>(
                  "GridAreaManager_FindArea", static_cast<uint64_t>(static_cast<uint32_t>(area->instanceId)))),
              area);
    EXPECT_EQ(Call<ScriptObject*>("GridAreaManager_FindArea", uint64_t{5}), nullptr);
    const uint32_t changes = GridAreaManager_Get()->settingsChanges;
    Call<void>("GridAreaManager_SettingsChanged");
    Call<void>("GridArea_SetManagerFlag", area, uint8_t{3});
    Call<void>("GridArea_SetManagerFlag", area, uint8_t{1});
    EXPECT_EQ(GridAreaManager_Get()->settingsChanges, changes + 2);
}

}  // namespace
}  // namespace orrery
