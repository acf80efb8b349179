/*
 * Checks renderer batch filtering, from the rule test of one material up to the export block a
 * managed receiver gets. The first tests call the rule evaluation, the part mask and the batch
 * flags directly on hand-set shaders and materials. RendererBatchTest then builds registered
 * renderers on active entities and reads a selection's outcome from the kept and rejected lists
 * and from the renderers' flag mode. RendererBatchFilterTest adds a script runtime whose method
 * copies the export into the global g_filter. The identity tables are shared state as well: they
 * are set up before an object is registered, and objects are unregistered before they are shut
 * down.
 */
#include "render/loop/renderer_batch_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/material.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/renderer_component.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"
#include "objects/entities/renderer_record_table.h"

namespace orrery {
namespace {

// Holds a registered shader, a material that reaches it through shaderId, and the rule list under
// test. The material itself is passed by pointer and is not registered.
class MaterialRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        shader.ownData.defaultOrder = 2450;
        // GLOW sits at index 3, so bit 3 of a material's enabledKeywords turns it on. BROKEN has a
        // name but an index far past the keyword count of 8, so it can never count as on.
        shader.keywords = {{"GLOW", 3}, {"BROKEN", 0xFFFF}};
        shader.keywordCount = 8;
        // Tag 7 is 1 in the first pass and 2 in the second, while the third pass has no tags and
        // reads as 0. One pass with the wanted value is enough for a rule's tag test.
        shader.passTags = {{{7, 1}}, {{7, 2}, {9, 5}}, {}};
        Object_RegisterNewInstance(&shader);
        material.shaderId = shader.instanceId;
        LabeledArray_Init(rules, 1);
    }
    void TearDown() override {
        // Each rule owns its keyword, so the strings go before the array that holds them.
        for (MaterialRule& r : rules) ShortString_Destroy(r.keyword);
        LabeledArray_FreeAndReset(rules);
        Object_UnregisterInstance(&shader);
        IdentityTables_Shutdown();
    }
    // Appends one rule. The default tag key 0 with value 0 is a test that holds here: no pass
    // carries tag 0, and a lacking tag reads as 0.
    void Rule(int32_t op, int32_t qmin, int32_t qmax, uint32_t bits, int32_t tagKey = 0, int32_t tagValue = 0,
              const char* keyword = "") {
        MaterialRule r{op, qmin, qmax, tagKey, tagValue, bits, {}};
        ShortString_InitWithLabel(r.keyword, 1);
        ShortString_Assign(r.keyword, keyword, std::char_traits<char>::length(keyword));
        // The array's element now stands for the keyword, so the local rule is deliberately not
        // destroyed; TearDown frees the string through the array.
        LabeledArray_PushBack(rules, r);
    }
    Shader shader{27};
    Material material{27};
    LabeledArray<MaterialRule> rules{};
};

// Op 1 ors a matching rule's bits into the result and op 0 ands them. At the shader's queue 2450
// both rules match: 0 | 5 = 5, then 5 & 4 = 4.
TEST_F(MaterialRulesTest, OrThenAndByQueue) {
    Rule(1, 2000, 3000, 0x5);
    Rule(0, 0, 5000, 0x4);
    EXPECT_EQ(Material_EvaluateRules(rules, &material), 4u);
    // The material's own queue wins over the shader's.
    material.sortValue = 3500;
    // At queue 3500 the first rule's range 2000 to 3000 no longer matches, so the result is still
    // 0 when the second rule ands it with 4.
    EXPECT_EQ(Material_EvaluateRules(rules, &material), 0u);
}

// Each case uses a single or-rule with bit 1 over a wide queue range, so the answer is 1 exactly
// when the tag and keyword tests both hold.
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
        // Frees the previous case's keyword before dropping the rule. Resetting the count keeps
        // TearDown from destroying that string a second time, and leaving out the destroy would
        // leak it.
        for (MaterialRule& r : rules) ShortString_Destroy(r.keyword);
        rules.count = 0;
        // Bit 3 is GLOW's index. It is also on in the BROKEN and MISSING cases, which shows that
        // an enabled bit does not help a keyword the shader cannot place.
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

// The material ids 10 to 12 are plain numbers that belong to no object, since the mask compares
// ids only and never needs the materials themselves.
TEST(RendererPassMask, ExcludedPartsAndTheLimit) {
    RendererComponent renderer(27);
    RendererComponent_SetMaterialCount(&renderer, 3);
    for (int32_t slot = 0; slot < 3; ++slot) RendererComponent_SetMaterialId(&renderer, slot, 10 + slot);
    PartMask128 mask{};
    Renderer_MaterialPassMask(&mask, &renderer, {});
    // Without exclusions the whole word is set, including bits past the renderer's three parts. A
    // reader of the mask must therefore bound it by the part count.
    EXPECT_EQ(mask.words[0], ~uint64_t{0});
    Renderer_MaterialPassMask(&mask, &renderer, {11});
    // Excluding 11 clears part 1 and leaves parts 0 and 2, binary 101. Here the bits past the last
    // part stay clear, unlike in the case without exclusions.
    EXPECT_EQ(mask.words[0], 0x5u);
    EXPECT_EQ(mask.words[1], 0u);

    // One part over the limit of 128. The limit is checked even when nothing is excluded, so the
    // result is an empty mask and not the all-ones one.
    RendererComponent_SetMaterialCount(&renderer, 129);
    LogCapture log;
    Renderer_MaterialPassMask(&mask, &renderer, {});
    EXPECT_EQ(mask.words[0], 0u);
    EXPECT_EQ(mask.words[1], 0u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("129"));
}

TEST(MaterialBatchFlags, EachBitFromItsOwnSource) {
    IdentityTables_Init();
    Shader shader(27);
    Object_RegisterNewInstance(&shader);
    Material material(27);
    material.shaderId = shader.instanceId;
    EXPECT_EQ(Material_GetBatchFlags(nullptr), 8u);
    EXPECT_EQ(Material_GetBatchFlags(&material), 2u);  // queue 2000, tag not disabled
    material.sortValue = 2501;
    // A neighbouring property id is disabled, not the batch tag, so bit 1 stays on and the new
    // queue 2501 adds bit 0: 2 + 1 = 3.
    material.disabledPassTags = {PropertyId_FromName(kBatchPassTagName) + 1};
    EXPECT_EQ(Material_GetBatchFlags(&material), 3u);
    material.disabledPassTags.push_back(PropertyId_FromName(kBatchPassTagName));
    EXPECT_EQ(Material_GetBatchFlags(&material), 1u);
    material.sortValue = 2500;  // not above
    // 0x20000 is bit 17, inside the tested pair 16 and 17, and it sits on the second pass to show
    // that one pass suffices. The batch tag is still disabled, so bit 2 stands alone and the
    // answer is 4.
    shader.passFlags = {0, 0x20000};
    shader.keywordCount = 4;
    shader.keywords = {{kBatchKeywordName, 4}};  // index past the keyword count
    EXPECT_EQ(Material_GetBatchFlags(&material), 4u);
    // Index 3 is the last one below the keyword count of 4, so the keyword now counts as known: 4
    // + 8 = 12.
    shader.keywords = {{kBatchKeywordName, 3}};
    EXPECT_EQ(Material_GetBatchFlags(&material), 12u);
    Object_UnregisterInstance(&shader);
    IdentityTables_Shutdown();
}

// Renderers on active entities with materials of one shader whose marked
// keyword is keyword 3.
class RendererBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        RendererRecordTable_Reset();
        shader.keywordCount = 8;
        // Without rules, a material passes when this keyword is on in its own bits. AddMaterial's
        // marked argument sets the matching bit 3.
        shader.markedKeyword = 3;
        Object_RegisterNewInstance(&shader);
        LabeledArray_Init(rules, 1);
    }
    void TearDown() override {
        for (MaterialRule& r : rules) ShortString_Destroy(r.keyword);
        LabeledArray_FreeAndReset(rules);
        for (auto& r : renderers) Object_UnregisterInstance(r.get());
        for (auto& m : materials) Object_UnregisterInstance(m.get());
        Object_UnregisterInstance(&shader);
        // Renderers point to their owner entities, so they are destroyed first, and the record
        // table is reset only once both are gone.
        renderers.clear();
        entities.clear();
        RendererRecordTable_Reset();
        IdentityTables_Shutdown();
    }
    Material* AddMaterial(bool marked, int32_t queue = -1) {
        materials.push_back(std::make_unique<Material>(27));
        Material* m = materials.back().get();
        m->shaderId = shader.instanceId;
        m->sortValue = queue;
        m->enabledKeywords = {marked ? uint64_t{1} << 3 : 0};
        Object_RegisterNewInstance(m);
        return m;
    }
    // Builds a renderer that passes every eligibility condition, so that a test can spoil one of
    // them at a time. Nothing here sets the batchable flag bit 30, so a new renderer has to carry
    // it already.
    RendererComponent* AddRenderer(const std::vector<const Material*>& parts) {
        entities.push_back(std::make_unique<GameEntity>(27));
        entities.back()->activeSelf = 1;
        renderers.push_back(std::make_unique<RendererComponent>(27));
        RendererComponent* r = renderers.back().get();
        GameEntity_AddComponent(entities.back().get(), r);
        r->enabled = 1;
        Object_RegisterNewInstance(r);
        RendererComponent_SetMaterialCount(r, static_cast<int64_t>(parts.size()));
        for (size_t j = 0; j < parts.size(); ++j)
            RendererComponent_SetMaterialId(r, static_cast<int64_t>(j), parts[j]->instanceId);
        r->referenceBeforeTransform = shader.instanceId;  // a live object to draw
        return r;
    }
    // Runs one selection into the fixture's lists, emptied first so that repeated calls in a test
    // do not mix. The rejected ids are sorted because their order is not part of what is checked;
    // kept stays in the order it was returned.
    void Select(const std::vector<int32_t>& ids, bool allowPartial, bool withRules) {
        kept.clear();
        rejected.clear();
        bits.clear();
        RendererBatch_Select({ids.data(), static_cast<uint32_t>(ids.size())}, &kept, &rejected, &bits,
                             withRules ? &rules : nullptr, allowPartial);
        std::sort(rejected.begin(), rejected.end());
    }
    // Turns the stored mode back into the value given to RendererComponent_SetBatchSelection. The
    // two numberings differ: mode 0 means all parts (1), mode 1 means no parts (0) and mode 2 the
    // per-part mask (2).
    static uint32_t Selection(const RendererComponent* r) {
        static constexpr uint32_t kSelectionOfMode[3] = {1, 0, 2};
        return kSelectionOfMode[RendererComponent_Flags2Mode(r)];
    }
    Shader shader{27};
    LabeledArray<MaterialRule> rules{};
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<GameEntity>> entities;
    std::vector<std::unique_ptr<RendererComponent>> renderers;
    std::vector<RendererComponent*> kept;
    std::vector<int32_t> rejected;
    std::unordered_map<int32_t, uint32_t> bits;
};

TEST_F(RendererBatchTest, EligibilityConditions) {
    const Material* m = AddMaterial(true);
    struct Case {
        const char* what;
        void (*spoil)(RendererComponent*);
    };
    // Each case takes a fresh renderer and first proves it eligible, so the later refusal can come
    // only from the one condition spoiled.
    for (const Case& c :
         {Case{"switched off", [](RendererComponent* r) { r->enabled = 0; }},
          Case{"owner inactive",
               [](RendererComponent* r) {
                   // The cached active state is cleared along with the entity's own, so that the
                   // check cannot answer from the old cached value.
                   r->owner->activeSelf = 0;
                   r->owner->activeCache = 0;
               }},
          Case{"not batchable", [](RendererComponent* r) { r->rendererFlags &= ~(1u << 30); }},
          Case{"held back", [](RendererComponent* r) { r->rendererFlags2 |= 1; }},
          Case{"nothing to draw", [](RendererComponent* r) { r->referenceBeforeTransform = 0; }},
          Case{"what it draws is gone", [](RendererComponent* r) { r->referenceBeforeTransform = -424242; }},
          Case{"light-probe mode 2", [](RendererComponent* r) {
                   // The light-probe mode is the three-bit field at bits 15 to 17, mask 0x38000.
                   // The old value is cleared before 2 is put in, which leaves the other flags
                   // alone.
                   r->rendererFlags = (r->rendererFlags & ~0x38000u) | (2u << 15);
               }}}) {
        RendererComponent* r = AddRenderer({m});
        EXPECT_TRUE(Renderer_IsBatchEligible(r)) << c.what;
        c.spoil(r);
        EXPECT_FALSE(Renderer_IsBatchEligible(r)) << c.what;
    }
    EXPECT_FALSE(Renderer_IsBatchEligible(nullptr));
}

TEST_F(RendererBatchTest, VetoComponentsOnlyCountOnEntitiesOfFourOrMore) {
    // The veto table is global, so the test puts it back at the end. It uses only EXPECT checks,
    // which do not leave the test early and skip that step.
    const BatchVetoTypes saved = g_batchVetoTypes;
    RendererComponent* r = AddRenderer({AddMaterial(true)});
    std::vector<std::unique_ptr<Component>> extra;
    for (int k = 0; k < 2; ++k) {
        extra.push_back(std::make_unique<Component>(27));
        GameEntity_AddComponent(r->owner, extra.back().get());
    }
    // Classes as the entity lists them: the renderer, then the extras.
    r->owner->components.data[1].classIndex = 50;
    r->owner->components.data[2].classIndex = 61;
    // A range is a first index and a count, so 40 with 30 watches classes 40 to 69. Entries 50 and
    // 61 fall inside, and the vetoing type covers just class 50.
    g_batchVetoTypes.watched = {40, 30};
    g_batchVetoTypes.types[1] = {{50, 1}, 0, nullptr};
    // Class 50 would already veto, but with three entries the component list is not searched. The
    // fourth entry added below makes the same class count.
    EXPECT_TRUE(Entity_HasNoVetoComponent(r));  // three entries
    extra.push_back(std::make_unique<Component>(27));
    GameEntity_AddComponent(r->owner, extra.back().get());
    r->owner->components.data[3].classIndex = 90;  // outside the watched range
    EXPECT_FALSE(Entity_HasNoVetoComponent(r));
    EXPECT_FALSE(Renderer_IsBatchEligible(r));
    // Class 70 matches neither watched entry, so the type now depends on its test, which flag bit
    // 0 turns on and which refuses every component.
    g_batchVetoTypes.types[1] = {{70, 1}, 1, [](const Component*) { return false; }};
    EXPECT_TRUE(Entity_HasNoVetoComponent(r));
    // An empty range can match only through its test. This one accepts every component, so the
    // first watched entry is enough to veto.
    g_batchVetoTypes.types[2] = {{}, 1, [](const Component*) { return true; }};
    EXPECT_FALSE(Entity_HasNoVetoComponent(r));
    g_batchVetoTypes.types[2].flags = 0;  // the test is not asked without flag bit 0
    EXPECT_TRUE(Entity_HasNoVetoComponent(r));
    g_batchVetoTypes = saved;
}

TEST_F(RendererBatchTest, KeywordOwnerTest) {
    Material* m = AddMaterial(true);
    EXPECT_TRUE(KeywordOwner_AnyUserEnabled(m));
    // Every bit except 3 is on, which shows that only the marked keyword counts.
    m->enabledKeywords = {~uint64_t{0} & ~(uint64_t{1} << 3)};
    EXPECT_FALSE(KeywordOwner_AnyUserEnabled(m));
    // With all 64 bits on, the refusals that follow must come from the marked index or the missing
    // shader and not from a bit that is off.
    m->enabledKeywords = {~uint64_t{0}};
    shader.markedKeyword = 0xFFFF;
    EXPECT_FALSE(KeywordOwner_AnyUserEnabled(m));
    shader.markedKeyword = 8;  // not below the keyword count
    EXPECT_FALSE(KeywordOwner_AnyUserEnabled(m));
    shader.markedKeyword = 3;
    // An id that resolves to no shader gives false, as a null material does below.
    m->shaderId = -99;
    EXPECT_FALSE(KeywordOwner_AnyUserEnabled(m));
    EXPECT_FALSE(KeywordOwner_AnyUserEnabled(nullptr));
}

TEST_F(RendererBatchTest, WithoutRulesAnUnmarkedMaterialRejectsItsRenderers) {
    const Material* good = AddMaterial(true);
    const Material* bad = AddMaterial(false);
    RendererComponent* onlyGood = AddRenderer({good, good});
    RendererComponent* onlyBad = AddRenderer({bad});
    RendererComponent* half = AddRenderer({good, bad});
    RendererComponent* off = AddRenderer({good});
    off->enabled = 0;
    // The renderer starts with a per-part selection so that the check further down can show that a
    // rejected renderer is reset to no parts and does not keep an old selection.
    RendererComponent_SetBatchSelection(off, 2);
    const std::vector<int32_t> ids = {
        onlyGood->instanceId, onlyBad->instanceId, half->instanceId, -777,
        off->instanceId,      good->instanceId};  // a material is not a renderer
    // The rejected list takes ids that resolve to nothing, or to an object of another type, next
    // to the ineligible renderers. The half-passing one joins them because allowPartial is off.
    Select(ids, false, false);
    EXPECT_EQ(kept, std::vector<RendererComponent*>{onlyGood});
    std::vector<int32_t> expected = {onlyBad->instanceId, half->instanceId, -777, off->instanceId,
                                     good->instanceId};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rejected, expected);
    EXPECT_EQ(Selection(onlyGood), 1u);
    EXPECT_EQ(Selection(onlyBad), 0u);
    EXPECT_EQ(Selection(half), 0u);
    EXPECT_EQ(Selection(off), 0u);
    // Without rules only the failing material is listed, with no bits.
    EXPECT_EQ(bits, (std::unordered_map<int32_t, uint32_t>{{bad->instanceId, 0}}));
}

TEST_F(RendererBatchTest, RulesAndPartialSelections) {
    const Material* opaque = AddMaterial(true, 2000);
    const Material* clear = AddMaterial(true, 3000);
    MaterialRule rule{1, 0, 2500, 0, 0, 0x6, {}};
    ShortString_InitWithLabel(rule.keyword, 1);
    // The rule's keyword passes to the fixture's list, so it is not destroyed here.
    LabeledArray_PushBack(rules, rule);
    RendererComponent* half = AddRenderer({clear, opaque, clear});
    // Registration gives the renderer a record index, which the per-part mask is stored under and
    // read back with below.
    RendererComponent_Register(half);
    RendererComponent* whole = AddRenderer({opaque});
    const std::vector<int32_t> ids = {half->instanceId, whole->instanceId};

    Select(ids, false, true);
    EXPECT_EQ(kept, std::vector<RendererComponent*>{whole});
    EXPECT_EQ(rejected, std::vector<int32_t>{half->instanceId});
    // Queue 2000 lies within 0 to 2500 and yields the rule's bits 6, while 3000 lies outside and
    // yields 0. With rules, passing materials are listed too.
    EXPECT_EQ(bits, (std::unordered_map<int32_t, uint32_t>{{opaque->instanceId, 6}, {clear->instanceId, 0}}));

    Select(ids, true, true);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(rejected.empty());
    EXPECT_EQ(Selection(half), 2u);
    EXPECT_EQ(Selection(whole), 1u);
    // The stored per-part mask is the passing mask inverted: parts 0 and 2.
    const RecordMask stored = RecordMaskStore_Get(half->recordIndex, 3);
    // Only part 1 is opaque, so the passing mask is binary 010 and its inverse over three parts is
    // 101, or 5.
    EXPECT_EQ(stored.bytes[0] & 0x7, 0x5);
}

TEST_F(RendererBatchTest, ManyRenderersOverSeveralBlocks) {
    const Material* good = AddMaterial(true);
    const Material* bad = AddMaterial(false);
    std::vector<int32_t> ids, expectedRejected;
    std::vector<RendererComponent*> expectedKept;
    for (int i = 0; i < 300; ++i) {
        // Every third renderer gets the unmarked material, which makes 100 rejected and 200 kept
        // before the oversized one is added.
        RendererComponent* r = AddRenderer({i % 3 == 0 ? bad : good});
        ids.push_back(r->instanceId);
        (i % 3 == 0 ? expectedRejected.push_back(r->instanceId) : expectedKept.push_back(r));
    }
    // Too many parts: a warning, and kept with every part selected.
    std::vector<const Material*> wide(129, good);
    // An unmarked material at part 5 would reject a renderer within the part limit. At 129 parts
    // it has no effect, since the renderer is kept whole.
    wide[5] = bad;
    RendererComponent* big = AddRenderer(wide);
    ids.push_back(big->instanceId);
    expectedKept.push_back(big);
    LogCapture log;
    Select(ids, false, false);
    // Kept renderers are compared as a set, so the test does not depend on the order in which a
    // large batch is put together.
    std::sort(kept.begin(), kept.end());
    std::sort(expectedKept.begin(), expectedKept.end());
    std::sort(expectedRejected.begin(), expectedRejected.end());
    EXPECT_EQ(kept, expectedKept);
    EXPECT_EQ(rejected, expectedRejected);
    EXPECT_EQ(Selection(big), 1u);
    EXPECT_TRUE(log.Contains("129"));
}

// What the receiver and the list hook were handed, copied out during the call.
struct FilterReceived {
    int calls = 0;
    // A copy of the block's counts and pointers. After the call the tests only compare its
    // pointers with null; array contents are read from the vectors.
    RendererBatchExport block{};
    std::vector<int32_t> ids, rejected;
    std::vector<PartMask128> masks;
    std::vector<RendererBatchKeyIndices> keyIndices;
    std::vector<uint32_t> partMaterials;
    std::vector<RendererBatchKeyEntry> keys;
    std::vector<uint16_t> keyParts;
    std::vector<RendererBatchPartRecord> parts;
    std::vector<RendererBatchMaterialEntry> materials;
    std::vector<Matrix4x4f> localToWorld;
    std::vector<std::pair<ScriptObject*, std::vector<int32_t>>> lists;
};
// Global because the receiver method and the list hook are plain functions with no context
// argument. The fixture resets it for each test.
FilterReceived g_filter;

ScriptObject* ReceiveFilter(ScriptObject*, void** arguments) {
    // The block is the second argument, after the receiver.
    const auto& b = *static_cast<const RendererBatchExport*>(arguments[1]);
    FilterReceived& r = g_filter;
    ++r.calls;
    r.block = b;
    r.ids.assign(b.instanceIds, b.instanceIds + b.rendererCount);
    r.rejected.assign(b.rejectedIds, b.rejectedIds + b.rejectedCount);
    std::sort(r.rejected.begin(), r.rejected.end());
    r.masks.assign(b.partMasks, b.partMasks + b.rendererCount);
    r.keyIndices.assign(b.keyIndices, b.keyIndices + b.rendererCount);
    r.partMaterials.assign(b.partMaterialIndices, b.partMaterialIndices + b.partCount);
    r.keys.assign(b.keyEntries, b.keyEntries + b.keyCount);
    r.keyParts.assign(b.keyPartCounts, b.keyPartCounts + b.keyCount);
    r.parts.assign(b.partRecords, b.partRecords + b.partRecordCount);
    // These arrays are null without material data, although the renderer count can still be above
    // zero. The vectors then keep what an earlier call left, so tests check the block's pointer
    // for absence.
    if (b.materialEntries != nullptr)
        r.materials.assign(b.materialEntries, b.materialEntries + b.materialCount);
    if (b.localToWorld != nullptr) r.localToWorld.assign(b.localToWorld, b.localToWorld + b.rendererCount);
    return nullptr;
}

void RecordList(ScriptObject* list, const int32_t* ids, uint32_t count) {
    // Writes are appended in call order and add up over several filter calls, which lets a test
    // see that a later call wrote none.
    g_filter.lists.emplace_back(list, std::vector<int32_t>(ids, ids + count));
}

class RendererBatchFilterTest : public RendererBatchTest {
protected:
    void SetUp() override {
        RendererBatchTest::SetUp();
        g_filter = {};
        klass = runtime.DefineClass("Engine", "Rendering", "BatchFilter", nullptr);
        RendererBatch_SetMethod(runtime.AddMethod(klass, "Receive", &ReceiveFilter));
        receiver = runtime.Keep(runtime.NewObject(klass));
        first = runtime.Keep(runtime.NewObject(klass));
        second = runtime.Keep(runtime.NewObject(klass));
        RendererFilterSettings_Init(&settings, 1);
    }
    void TearDown() override {
        // Must run before the base TearDown, which shuts down the identity tables these objects
        // are registered in.
        for (auto& [key, object] : geometry) Object_UnregisterInstance(object.get());
        RendererFilterSettings_Destroy(&settings);
        // Withdraws the method while the runtime that owns it is still alive, so no later filter
        // call can reach it.
        RendererBatch_SetMethod(nullptr);
        RendererBatchTest::TearDown();
    }
    // The live object with stand-in key k (created on first use).
    int32_t Geometry(int32_t k) {
        // A first use leaves a null pointer in the map, which is then filled. The same k always
        // gives the same id within a test, so renderers added with it share one geometry key.
        auto& object = geometry[k];
        if (object == nullptr) {
            object = std::make_unique<Shader>(27);
            Object_RegisterNewInstance(object.get());
        }
        return object->instanceId;
    }
    RendererComponent* AddKeyed(int32_t key, const std::vector<const Material*>& parts, float x) {
        RendererComponent* r = AddRenderer(parts);
        r->referenceBeforeTransform = Geometry(key);
        // Center followed by extents: x = 10 spans 9 to 11 on the x axis.
        const float box[6] = {x, 0, 0, 1, 1, 1};
        std::memcpy(r->bounds[0], box, sizeof box);
        return r;
    }
    void Filter(const std::vector<int32_t>& ids, bool withoutMaterialData) {
        RendererBatch_Filter(&settings, {ids.data(), static_cast<uint32_t>(ids.size())}, receiver, first,
                             second, nullptr, withoutMaterialData);
    }
    StandInRuntime runtime;
    ScriptClass* klass = nullptr;
    ScriptObject* receiver = nullptr;
    ScriptObject* first = nullptr;
    ScriptObject* second = nullptr;
    ScopedHooks<RendererBatchScriptHooks> hooks{g_rendererBatchScriptHooks, {&RecordList}};
    RendererFilterSettings settings{};
    std::map<int32_t, std::unique_ptr<Shader>> geometry;
};

// Covers three outcomes with partial selection on: passing whole, passing in part, and failing in
// every part, which is still rejected.
TEST_F(RendererBatchFilterTest, GathersRenderersKeysPartsAndMaterials) {
    const Material* good = AddMaterial(true);
    const Material* bad = AddMaterial(false);
    RendererComponent* whole = AddKeyed(500, {good, good}, 0);
    RendererComponent* partial = AddKeyed(500, {good, bad}, 10);
    RendererComponent* other = AddKeyed(600, {good}, 20);
    RendererComponent* none = AddKeyed(600, {bad}, 30);
    settings.allowPartial = 1;
    Filter({whole->instanceId, partial->instanceId, other->instanceId, none->instanceId}, false);

    ASSERT_EQ(g_filter.calls, 1);
    EXPECT_EQ(g_filter.ids,
              (std::vector<int32_t>{whole->instanceId, partial->instanceId, other->instanceId}));
    EXPECT_EQ(g_filter.rejected, std::vector<int32_t>{none->instanceId});
    // The partial renderer hands over only its passing part.
    EXPECT_EQ(g_filter.masks[0].words[0] & 3, 3u);
    EXPECT_EQ(g_filter.masks[1].words[0] & 3, 1u);
    // Geometry keys in first-seen order; parts index the material list.
    ASSERT_EQ(g_filter.keys.size(), 2u);
    EXPECT_EQ(g_filter.keys[0].key, Geometry(500));
    EXPECT_EQ(g_filter.keys[0].rendererCount, 2u);
    EXPECT_EQ(g_filter.keys[1].key, Geometry(600));
    EXPECT_EQ(g_filter.keys[1].firstRenderer, 2u);
    EXPECT_EQ(g_filter.keyIndices[2].geometry, 1u);
    // The first renderer takes entries 0 and 1 of the part list, so the second one starts at 2.
    EXPECT_EQ(g_filter.keyIndices[1].firstPart, 2u);
    // The partial renderer's unselected part is listed as well, which is how the failing material
    // gets index 1. Parts switched off are told apart only by the mask.
    EXPECT_EQ(g_filter.partMaterials, (std::vector<uint32_t>{0, 0, 0, 1, 0}));
    EXPECT_EQ(g_filter.keyParts, (std::vector<uint16_t>{2, 1}));
    // The key part 0 of key 500 is selected by both renderers, part 1 only by one.
    ASSERT_EQ(g_filter.parts.size(), 3u);
    EXPECT_EQ(g_filter.parts[0].selectedCount, 2u);
    // The boxes at x = 0 and x = 10 span -1 to 1 and 9 to 11, so together they reach from -1 to
    // 11.
    EXPECT_EQ(g_filter.parts[0].bounds.min.x, -1.0f);
    EXPECT_EQ(g_filter.parts[0].bounds.max.x, 11.0f);
    EXPECT_EQ(g_filter.parts[1].selectedCount, 1u);
    // Only the first renderer selects part 1, so the box stays its own -1 to 1 and the partial
    // renderer at x = 10 does not widen it.
    EXPECT_EQ(g_filter.parts[1].bounds.max.x, 1.0f);
    // The record takes the material of the key's first renderer, not the one the partial renderer
    // has in the same place.
    EXPECT_EQ(g_filter.parts[1].materialId, good->instanceId);
    // Without rules only the failing material has (zero) bits.
    ASSERT_EQ(g_filter.materials.size(), 2u);
    EXPECT_EQ(g_filter.materials[1].materialId, bad->instanceId);
    EXPECT_EQ(g_filter.materials[0].batchFlags, Material_GetBatchFlags(good));
    // A renderer without a transform is placed at the origin.
    EXPECT_EQ(g_filter.localToWorld[0].m[0], 1.0f);
    EXPECT_EQ(g_filter.localToWorld[0].m[12], 0.0f);
    // Materials go to the first list, geometry objects to the second.
    ASSERT_EQ(g_filter.lists.size(), 2u);
    EXPECT_EQ(g_filter.lists[0].first, first);
    EXPECT_EQ(g_filter.lists[0].second, (std::vector<int32_t>{good->instanceId, bad->instanceId}));
    EXPECT_EQ(g_filter.lists[1].first, second);
    EXPECT_EQ(g_filter.lists[1].second, (std::vector<int32_t>{Geometry(500), Geometry(600)}));
}

TEST_F(RendererBatchFilterTest, RulesOnlyWithUseRulesAndNoMaterialDataOnRequest) {
    const Material* opaque = AddMaterial(true, 2000);
    const Material* clear = AddMaterial(true, 3000);
    RendererComponent* a = AddKeyed(1, {opaque}, 0);
    RendererComponent* b = AddKeyed(1, {clear}, 0);
    MaterialRule rule{1, 0, 2500, 0, 0, 0x6, {}};
    ShortString_InitWithLabel(rule.keyword, 1);
    NamedRecordList_Append(&settings.rules, {&rule, 1});
    // The settings list holds its own copy of the keyword and frees it in
    // RendererFilterSettings_Destroy, so the local string is released here.
    ShortString_Destroy(rule.keyword);
    const std::vector<int32_t> ids = {a->instanceId, b->instanceId};
    Filter(ids, false);  // rules present but off: both pass
    EXPECT_EQ(g_filter.ids.size(), 2u);
    settings.useRules = 1;
    // With the rules on, the material at queue 3000 falls outside 0 to 2500 and its renderer is
    // rejected. Leaving out material data also leaves both managed lists unwritten.
    Filter(ids, true);
    ASSERT_EQ(g_filter.calls, 2);
    EXPECT_EQ(g_filter.ids, std::vector<int32_t>{a->instanceId});
    EXPECT_EQ(g_filter.rejected, std::vector<int32_t>{b->instanceId});
    EXPECT_EQ(g_filter.block.worldBounds, nullptr);
    EXPECT_EQ(g_filter.block.materialEntries, nullptr);
    // Rule bits still reach the part records without material data; only the per-material entries
    // are dropped.
    EXPECT_EQ(g_filter.parts.at(0).ruleBits, 6u);
    EXPECT_EQ(g_filter.lists.size(), 2u);  // from the first call only
}

TEST_F(RendererBatchFilterTest, NothingWithoutAReceiverOrIdsAndOneCallWhenAllAreRejected) {
    RendererComponent* r = AddKeyed(1, {AddMaterial(false)}, 0);
    const std::vector<int32_t> ids = {r->instanceId};
    RendererBatch_Filter(&settings, {ids.data(), 1}, nullptr, first, second, nullptr, false);
    RendererBatch_Filter(&settings, {ids.data(), 0}, receiver, first, second, nullptr, false);
    {
        LogCapture log;  // a count without a list is reported
        RendererBatch_Filter(&settings, {nullptr, 3}, receiver, first, second, nullptr, false);
        EXPECT_TRUE(log.Contains("no id list was given for a non-zero count"));
    }
    EXPECT_EQ(g_filter.calls, 0);
    // Once there is a receiver and at least one id, it is called even if no renderer is kept: the
    // kept arrays are empty and the rejected ids are handed over.
    Filter(ids, false);
    ASSERT_EQ(g_filter.calls, 1);
    EXPECT_TRUE(g_filter.ids.empty());
    EXPECT_TRUE(g_filter.keys.empty());
    EXPECT_EQ(g_filter.rejected, ids);
}

}  // namespace
}  // namespace orrery
