#include "navigation/nav_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::NavigationTest;
using testing::V;

class NavDataTest : public NavigationTest {
protected:
    NavDataAsset* asset = nullptr;
    int32_t assetId = 0;
    NavBuildSettings settingsRecord = kNavBuildDefaults;
    float bounds[6] = {0, 0, 0, 5, 5, 5};
    // Operations the test must free. A test that starts a build adds the result here, or nothing
    // releases it.
    std::vector<NavBuildOperation*> operations;
    void SetUp() override {
        NavigationTest::SetUp();
        asset = NavDataAsset_CreateForScript(17);
        assetId = asset->instanceId;
        settingsRecord.agentTypeId = 4;
    }
    // Undoes SetUp in reverse: operations first, because they point at the asset, then the asset,
    // then the base fixture.
    void TearDown() override {
        for (NavBuildOperation* op : operations)
            FreeLabeled(LabelledAllocator_Instance(), op, kNavBuildOperationLabel, __FILE__, __LINE__);
        Object_Destroy(asset);
        NavigationTest::TearDown();
    }
};

TEST_F(NavDataTest, ScriptCreatedAssetsAreRegisteredWithTheirValue) {
    EXPECT_LT(assetId, 0);
    EXPECT_EQ(asset->creationValue, 17);
    EXPECT_EQ(Object_Label(asset), kNavDataAssetLabel);
    EXPECT_FALSE(NavDataAsset_HasData(asset));
    // Any non-null pointer counts as data here, so the asset stands in for it. The field is
    // cleared again before TearDown destroys the asset.
    asset->builtDataB = asset;
    EXPECT_TRUE(NavDataAsset_HasData(asset));
    asset->builtDataB = nullptr;
    const Vector3f p{1, 2, 3};
    const float r[4] = {0, 1, 0, 0};
    NavDataAsset_SetPosition(asset, &p);
    NavDataAsset_SetRotation(asset, r);
    float out[6];
    NavDataAsset_GetRotation(asset, out);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(NavDataAsset_GetPosition(asset).z, 3);
    EXPECT_EQ(NavData_AddInstance(asset), 1);
    // The logged f follows the x of the position: 1 from the asset's own position, then 8 when
    // AddInstanceAt is given another one.
    EXPECT_EQ(NavService_LastCall("NavigationManager_AddData")->f, 1);
    const Vector3f elsewhere{8, 0, 0};
    NavData_AddInstanceAt(asset, &elsewhere, r);
    EXPECT_EQ(NavService_LastCall("NavigationManager_AddData")->f, 8);
    NavData_RemoveInstance(5);
    EXPECT_EQ(NavService_LastCall("NavigationManager_RemoveData")->a, 5u);
}

TEST_F(NavDataTest, TuningValuesAreKeptNonNegativeAndMirrored) {
    Nav_SetTuningScalar(-1);
    EXPECT_EQ(Nav_GetTuningScalar(), 0);
    UseCrowd();
    crowd.crowd.tuningScalarMirror = 5;
    // NaN fails every ordered comparison, so a plain "less than zero" test would let it through.
    // The stored value is already 0 at this point, so the mirror going from 5 to 0 also shows that
    // an unchanged value is still written to the crowd.
    Nav_SetTuningScalar(NAN);
    EXPECT_EQ(Nav_GetTuningScalar(), 0);
    EXPECT_EQ(crowd.crowd.tuningScalarMirror, 0);
    Nav_SetTuningScalar(2.5f);
    EXPECT_EQ(crowd.crowd.tuningScalarMirror, 2.5f);
    for (int32_t v : {0, -5}) {
        Nav_SetTuningCount(v);
        EXPECT_EQ(Nav_GetTuningCount(), 0);
        EXPECT_EQ(crowd.crowd.tuningCountMirror, 0);
    }
    Nav_SetTuningCount(12);
    EXPECT_EQ(crowd.crowd.tuningCountMirror, 12);
}

TEST_F(NavDataTest, ResetClearsTheAuxiliaryFirst) {
    Nav_ResetAll();
    EXPECT_EQ(NavService_CallCount("NavigationManager_ClearAuxiliary"), 0);
    int auxiliary = 0;
    manager->auxiliary = &auxiliary;
    Nav_ResetAll();
    // Entry 0 is the single call of the first reset, so the second reset starts at entry 1.
    EXPECT_EQ(NavService_StandIn().calls[1].name, "NavigationManager_ClearAuxiliary");
    EXPECT_EQ(NavService_StandIn().calls[2].name, "NavigationManager_Reset");
    // The manager must not keep the address of a local variable after the test returns.
    manager->auxiliary = nullptr;
}

TEST_F(NavDataTest, BuildNowRunsTheBuilderWithValidatedSettings) {
    NavBuildSource sources[2]{};
    EXPECT_TRUE(NavData_BuildNow(&assetId, &settingsRecord, sources, 2, bounds));
    const char* order[] = {"NavBuild_ValidateSettings", "NavBuilder_Create", "NavBuilder_AddSources",
                           "NavBuilder_Build",          "NavBuilder_Finish", "NavBuilder_Destroy"};
    // The exact count rules out extra calls and keeps the indexing below within the log.
    ASSERT_EQ(NavService_StandIn().calls.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(NavService_StandIn().calls[i].name, order[i]);
    // The 4 is the agentTypeId set in SetUp, and the 2 below is the number of sources passed.
    EXPECT_EQ(NavService_LastCall("NavBuilder_Build")->b, 4u);
    EXPECT_EQ(NavService_LastCall("NavBuilder_AddSources")->a, 2u);
    EXPECT_EQ(NavService_LastCall("NavBuild_ValidateSettings")->a, 0u);  // no messages
}

TEST_F(NavDataTest, AsyncBuildsAreQueuedAndCancelledPerAsset) {
    NavBuildSource source{};
    NavBuildOperation* a = NavData_BuildAsync(&assetId, &settingsRecord, &source, 1, bounds);
    NavBuildOperation* b = NavData_BuildAsync(&assetId, &settingsRecord, &source, 1, bounds);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    operations = {a, b};
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(a->asset, asset);
    EXPECT_EQ(a->settings.agentTypeId, 4);
    EXPECT_EQ(a->bounds[3], 5);
    EXPECT_NE(a->builder, nullptr);
    // A second asset with its own build shows that cancelling is limited to one asset: three
    // operations are queued, yet only a and b are cancelled, with b last as in queue order.
    NavDataAsset* other = NavDataAsset_CreateForScript(0);
    const int32_t otherId = other->instanceId;
    NavBuildOperation* c = NavData_BuildAsync(&otherId, &settingsRecord, &source, 1, bounds);
    operations.push_back(c);
    EXPECT_EQ(manager->buildQueue->operations.count, 3u);
    NavData_CancelBuilds(asset);
    EXPECT_EQ(NavService_CallCount("NavBuildOperation_Cancel"), 2);
    EXPECT_EQ(NavService_LastCall("NavBuildOperation_Cancel")->a, reinterpret_cast<uintptr_t>(b));

    // A build whose operation can't be allocated returns null and adds nothing, so the queue still
    // counts three. Cancelling did not shrink it either.
    NavService_StandIn().failNextOperationAllocation = true;
    EXPECT_EQ(NavData_BuildAsync(&assetId, &settingsRecord, &source, 1, bounds), nullptr);
    EXPECT_EQ(manager->buildQueue->operations.count, 3u);
    Object_Destroy(other);
}

TEST_F(NavDataTest, SourcesAndValidationMessages) {
    NavService_StandIn().collectedSources.resize(3);
    LabeledArray<NavBuildSource> sources;
    NavBuildMarkup markups[2]{};
    Nav_CollectSourcesNative(1, nullptr, &assetId, true, 2, 3, false, markups, 2, true, &sources);
    EXPECT_EQ(sources.count, 3u);
    EXPECT_EQ(sources.label, 1);
    // The call receives the object itself, so the id passed by address has been resolved on the
    // way.
    EXPECT_EQ(NavService_LastCall("NavBuild_CollectSources")->b, reinterpret_cast<uintptr_t>(asset));
    EXPECT_EQ(NavService_LastCall("NavBuild_CollectSources")->c, 2u);
    LabeledArray_Free(sources);

    NavService_StandIn().validationMessages = {"first", "second"};
    LabeledArray<ShortString> messages;
    NavBuild_ValidationMessages(&settingsRecord, bounds, &messages);
    // Stops the test before messages[1] is read if fewer messages arrive.
    ASSERT_EQ(messages.count, 2u);
    EXPECT_TRUE(ShortString_EqualsCStr(messages[1], "second"));
    ShortStringArray_Destroy(messages);
}

}  // namespace
}  // namespace orrery
