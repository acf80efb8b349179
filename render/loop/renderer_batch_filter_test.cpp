#include "render/loop/renderer_batch_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/device/material.h"
#include "objects/engine_object.h"
#include "objects/renderer_component.h"
#include "services/log_report.h"

namespace orrery {
namespace {

class MaterialRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        shader.sortValue = 2450;
        shader.keywords = {{"GLOW", 3}, {"BROKEN", 0xFFFF}};
        shader.keywordCount = 8;
        shader.passTags = {{{7, 1}}, {{7, 2}, {9, 5}}, {}};
        Object_RegisterNewInstance(&shader);
        material.shaderId = shader.instanceId;
        LabeledArray_Init(rules, 1);
    }
    void TearDown() override {
        for (MaterialRule& r : rules) ShortString_Destroy(r.keyword);
        LabeledArray_FreeAndReset(rules);
        Object_UnregisterInstance(&shader);
        IdentityTables_Shutdown();
    }
    void Rule(int32_t op, int32_t qmin, int32_t qmax, uint32_t bits, int32_t tagKey = 0, int32_t tagValue = 0,
              const char* keyword = "") {
        MaterialRule r{op, qmin, qmax, tagKey, tagValue, bits, {}};
        ShortString_InitWithLabel(r.keyword, 1);
        ShortString_Assign(r.keyword, keyword, std::char_traits<char>::length(keyword));
        LabeledArray_PushBack(rules, r);
    }
    Shader shader{27};
    Material material{27};
    LabeledArray<MaterialRule> rules{};
};

TEST_F(MaterialRulesTest, OrThenAndByQueue) {
    Rule(1, 2000, 3000, 0x5);
    Rule(0, 0, 5000, 0x4);
    EXPECT_EQ(Material_EvaluateRules(rules, &material), 4u);
    // The material's own queue wins over the shader's.
    material.sortValue = 3500;
    EXPECT_EQ(Material_EvaluateRules(rules, &material), 0u);
}

TEST_F(MaterialRulesTest, TagAndKeywordTestsDecideWhetherARuleApplies) {
    struct Case {
        int32_t tagKey, tagValue;
        const char* keyword;
        bool keywordOn;
        uint32_t expected;
    };
    for (const Case& c : {Case{7, 2, "", false, 1}, Case{7, 0, "", false, 1},   // a pass without the tag: 0
                          Case{7, 3, "", false, 0}, Case{-1, 3, "", false, 1},  // no tag test
                          Case{0, 0, "GLOW", true, 1}, Case{0, 0, "GLOW", false, 0},
                          Case{0, 0, "BROKEN", true, 0}, Case{0, 0, "MISSING", true, 0}}) {
        for (MaterialRule& r : rules) ShortString_Destroy(r.keyword);
        rules.count = 0;
        material.enabledKeywords = {c.keywordOn ? uint64_t{1} << 3 : 0};
        Rule(1, 0, 5000, 1, c.tagKey, c.tagValue, c.keyword);
        EXPECT_EQ(Material_EvaluateRules(rules, &material), c.expected)
            << c.tagKey << c.tagValue << c.keyword;
    }
    // No shader or no rules: 0.
    material.shaderId = -12345;
    EXPECT_EQ(Material_EvaluateRules(rules, &material), 0u);
    EXPECT_EQ(Material_EvaluateRules(rules, nullptr), 0u);
}

TEST(RendererPassMask, ExcludedPartsAndTheLimit) {
    RendererComponent renderer(27);
    RendererComponent_SetMaterialCount(&renderer, 3);
    for (int32_t slot = 0; slot < 3; ++slot) RendererComponent_SetMaterialId(&renderer, slot, 10 + slot);
    PartMask128 mask{};
    Renderer_MaterialPassMask(&mask, &renderer, {});
    EXPECT_EQ(mask.words[0], ~uint64_t{0});
    Renderer_MaterialPassMask(&mask, &renderer, {11});
    EXPECT_EQ(mask.words[0], 0x5u);
    EXPECT_EQ(mask.words[1], 0u);

    RendererComponent_SetMaterialCount(&renderer, 129);
    LogCapture log;
    Renderer_MaterialPassMask(&mask, &renderer, {});
    EXPECT_EQ(mask.words[0], 0u);
    EXPECT_EQ(mask.words[1], 0u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("129"));
}

}  // namespace
}  // namespace orrery
