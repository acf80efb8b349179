#include "render/state/pass_state_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/device/material.h"
#include "services/asset_service.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 300;

class PassStateQueries : public ::testing::Test {
protected:
    void SetUp() override {
        collection = PipelineStateCatalog_Create(kLabel);
        shader.name = "Lit";
        shader.stamp = 9;
        RenderPassDesc_Init(&pass);
        RenderStateBlock_Init(&state);
        for (const VariantAddress& v : {fog, plain}) {
            const VariantKey key =
                VariantKey_Compute(shader, v.indices.pass, v.indices.subpass, v.switches, v.switchLength);
            ASSERT_TRUE(PassStateCollection_AddVariant(collection, key, shader, v.indices.pass,
                                                       v.indices.subpass, v.switches, v.switchLength));
            for (int i = 0; i < 3; ++i) {
                values.valueE = i;
                PassStateCollection_AddUsage(collection, key, layout, pass, state, values);
            }
        }
        collection->warmed = 4;
        collection->skipped = 2;
    }
    void TearDown() override { PipelineStateCatalog_Destroy(collection); }

    Shader shader{kLabel};
    PassStateCollection* collection = nullptr;
    VariantAddress fog{&shader, {0, 0}, "FOG", 3};
    VariantAddress plain{&shader, {1, 0}, "", 0};
    VertexLayoutDesc layout{};
    RenderPassDesc pass;
    RenderStateDesc state;
    PipelineDrawValues values{};
};

TEST_F(PassStateQueries, AskClearAndRemoveOneVariant) {
    EXPECT_TRUE(PassStateCollection_HasVariant(collection, fog));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, fog), 3u);
    const VariantAddress otherPass{&shader, {0, 1}, "FOG", 3};
    EXPECT_FALSE(PassStateCollection_HasVariant(collection, otherPass));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, otherPass), 0u);

    EXPECT_TRUE(PassStateCollection_ClearVariant(collection, fog));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, fog), 0u);
    EXPECT_EQ(PassStateCollection_UsageCount(collection, plain), 3u) << "only the named variant is cleared";
    EXPECT_EQ(collection->warmed, 0u);
    EXPECT_EQ(collection->skipped, 0u);

    EXPECT_TRUE(PassStateCollection_RemoveVariant(collection, fog));
    EXPECT_FALSE(PassStateCollection_RemoveVariant(collection, fog));
    EXPECT_FALSE(PassStateCollection_ClearVariant(collection, fog));
    EXPECT_FALSE(PassStateCollection_HasVariant(collection, fog));
    EXPECT_TRUE(PassStateCollection_HasVariant(collection, plain));
    EXPECT_EQ(collection->passes.count, 1u);
}

TEST_F(PassStateQueries, NullShaderAnswersNothingAndChangesNothing) {
    const VariantAddress none{nullptr, {0, 0}, "FOG", 3};
    EXPECT_FALSE(PassStateCollection_HasVariant(collection, none));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, none), 0u);
    EXPECT_FALSE(PassStateCollection_RemoveVariant(collection, none));
    EXPECT_FALSE(PassStateCollection_ClearVariant(collection, none));
    EXPECT_EQ(collection->passes.count, 2u);
    EXPECT_EQ(collection->warmed, 4u);
}

TEST(PassStateCollectionSave, OnlyNamesInsideTheProjectFolderReachTheAssetService) {
    static std::string stored;
    const AssetService service{[](int32_t id) { return std::to_string(id); },
                               [](const char* path, const std::string& text) {
                                   stored = std::string(path) + "=" + text;
                                   return true;
                               }};
    ProjectFolder_Set("/game/Assets");
    AssetService_Install(&service);
    EXPECT_TRUE(PassStateCollection_SaveToPath(-8, "Warm/States.asset"));
    EXPECT_EQ(stored, "/game/Assets/Warm/States.asset=-8");
    for (const char* name : {"../States.asset", "/tmp/States.asset", "Warm/../../x"}) {
        stored.clear();
        LogCapture log;
        EXPECT_FALSE(PassStateCollection_SaveToPath(-8, name)) << name;
        EXPECT_EQ(log.Count(), 1u) << name;
        EXPECT_TRUE(stored.empty()) << name;
    }
    AssetService_Install(nullptr);
    LogCapture log;
    EXPECT_FALSE(PassStateCollection_SaveToPath(-8, "States.asset"));
    EXPECT_EQ(log.Count(), 1u);
    ProjectFolder_Set("");
}

}  // namespace
}  // namespace orrery
