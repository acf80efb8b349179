/*
 * Exercises a pass-state collection through its free functions: asking for, clearing, removing,
 * copying and listing variants, adding descriptions and reading them back, saving, and turning
 * shader switches into text. The fixtures build a fresh collection or text in SetUp and free it in
 * TearDown, so a case may spoil its own data. Project folder, asset service, global switches and
 * the identity tables live outside the fixtures, so whatever a case installs or registers there is
 * taken back before the next one. Several checks compare raw bytes or write fields by offset,
 * which ties them to the exact record layouts.
 */
#include "render/state/pass_state_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/material.h"
#include "services/platform/asset_service.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 300;

// Holds two variants of one shader, one with a switch and one with none, and gives each three
// usages so that an edit to one can be checked against the other.
class PassStateQueries : public ::testing::Test {
protected:
    void SetUp() override {
        collection = PipelineStateCatalog_Create(kLabel);
        shader.name = "Lit";
        shader.stamp = 9;
        RenderPassDesc_Init(&pass);
        RenderStateBlock_Init(&state);
        // The key is computed from the same shader, indices and switch text that the addresses
        // carry, so a later query by address has to arrive at the entry added here.
        for (const VariantAddress& v : {fog, plain}) {
            const VariantKey key =
                VariantKey_Compute(shader, v.indices.pass, v.indices.subpass, v.switches, v.switchLength);
            ASSERT_TRUE(PassStateCollection_AddVariant(collection, key, shader, v.indices.pass,
                                                       v.indices.subpass, v.switches, v.switchLength));
            for (int i = 0; i < 3; ++i) {
                // Only valueE changes between rounds, while layout, pass and state stay the same.
                // The count of 3 per variant therefore depends on the draw values being part of
                // what tells usages apart.
                values.valueE = i;
                PassStateCollection_AddUsage(collection, key, layout, pass, state, values);
            }
        }
        // Nothing has been warmed up here. The counts are set by hand to nonzero values so that a
        // reset, or the lack of one, shows.
        collection->warmed = 4;
        collection->skipped = 2;
    }
    void TearDown() override { PipelineStateCatalog_Destroy(collection); }

    Shader shader{kLabel};
    PassStateCollection* collection = nullptr;
    // Keeps a pointer to the shader member, so SetUp can still fill in the name and stamp
    // afterwards. The 3 is the length of the switch text.
    VariantAddress fog{&shader, {0, 0}, "FOG", 3};
    VariantAddress plain{&shader, {1, 0}, "", 0};
    VertexLayoutDesc layout{};
    // This and the state below have no initializer; the Init calls in SetUp must run before
    // AddUsage reads them.
    RenderPassDesc pass;
    RenderStateDesc state;
    PipelineDrawValues values{};
};

TEST_F(PassStateQueries, AskClearAndRemoveOneVariant) {
    EXPECT_TRUE(PassStateCollection_HasVariant(collection, fog));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, fog), 3u);
    // Same shader, pass and switches as fog, but sub-pass 1 instead of 0. One differing index is
    // enough to make it an unknown variant, which answers false and 0.
    const VariantAddress otherPass{&shader, {0, 1}, "FOG", 3};
    EXPECT_FALSE(PassStateCollection_HasVariant(collection, otherPass));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, otherPass), 0u);

    // Clearing drops the usages but keeps the variant itself, which is why the removal further
    // down still succeeds. It also sets both progress counts back to 0, from 4 and 2.
    EXPECT_TRUE(PassStateCollection_ClearVariant(collection, fog));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, fog), 0u);
    EXPECT_EQ(PassStateCollection_UsageCount(collection, plain), 3u) << "only the named variant is cleared";
    EXPECT_EQ(collection->warmed, 0u);
    EXPECT_EQ(collection->skipped, 0u);

    // The first removal finds the emptied entry and the second finds nothing. Clearing a variant
    // that is gone reports false as well.
    EXPECT_TRUE(PassStateCollection_RemoveVariant(collection, fog));
    EXPECT_FALSE(PassStateCollection_RemoveVariant(collection, fog));
    EXPECT_FALSE(PassStateCollection_ClearVariant(collection, fog));
    EXPECT_FALSE(PassStateCollection_HasVariant(collection, fog));
    EXPECT_TRUE(PassStateCollection_HasVariant(collection, plain));
    EXPECT_EQ(collection->passes.count, 1u);
}

// Without a shader the address names no variant, so queries answer false or 0. The failed clear
// must also leave progress alone: warmed stays at 4, where a successful clear would have made it
// 0.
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
    // The lambdas below capture nothing, so the text they record has to live in a static.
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
    // Three ways out of the folder: climbing at once, an absolute path, and climbing after a valid
    // start. "Warm/../../x" enters Warm, returns to Assets, then ends at /game/x, so looking at
    // the first part of the name alone would miss it.
    for (const char* name : {"../States.asset", "/tmp/States.asset", "Warm/../../x"}) {
        // Emptied in each round, so that an empty string afterwards shows the writing function did
        // not run.
        stored.clear();
        LogCapture log;
        EXPECT_FALSE(PassStateCollection_SaveToPath(-8, name)) << name;
        EXPECT_EQ(log.Count(), 1u) << name;
        EXPECT_TRUE(stored.empty()) << name;
    }
    // Takes the local service out before it goes out of scope, and sets up the last case: a good
    // name with no service installed fails with one report.
    AssetService_Install(nullptr);
    LogCapture log;
    EXPECT_FALSE(PassStateCollection_SaveToPath(-8, "States.asset"));
    EXPECT_EQ(log.Count(), 1u);
    // Puts the folder back to empty so that later tests do not inherit it.
    ProjectFolder_Set("");
}

}  // namespace
}  // namespace orrery

#include <array>
#include <bit>
#include <cstring>

#include "gfx/shader_system.h"
#include "objects/identity/engine_object.h"
#include "render/state/vertex_layout_build.h"

namespace orrery {
namespace {

// Only the index is set; value initialization takes care of the remaining fields.
NamedVariantRecord Switch(uint16_t index) {
    NamedVariantRecord entry{};
    entry.index = index;
    return entry;
}

// Copies into a std::string so that the expectations compare characters and not pointers.
std::string Text(const ShortString& s) { return ShortString_CStr(s); }

// The shader has room for four switches but names only 0 and 3, which leaves 1 and 2 valid yet
// nameless.
class SwitchStrings : public ::testing::Test {
protected:
    void SetUp() override {
        shader.keywords = {{"FOG", 0}, {"SHADOW", 3}};
        shader.keywordCount = 4;
        ShortString_InitWithLabel(text, kLabel);
    }
    void TearDown() override {
        ShortString_Destroy(text);
        ShaderSystem_ClearGlobalSwitches();
    }
    Shader shader{kLabel};
    ShortString text;
};

TEST_F(SwitchStrings, EqualSetsGiveEqualTextAndIndicesPastTheSpaceAreIgnored) {
    struct Case {
        std::vector<uint16_t> indices;
        const char* text;
    };
    // Order and repeats do not matter: {3, 0} and {0, 3, 0} both list FOG first, by ascending
    // index. With a space of 4, index 4 is already outside and is dropped like 900, while 2 is
    // inside without a name and is written as "#2".
    const Case cases[] = {
        {{3, 0}, "FOG SHADOW"}, {{0, 3, 0}, "FOG SHADOW"}, {{3, 4, 900}, "SHADOW"}, {{2}, "#2"}, {{}, ""}};
    for (const Case& c : cases) {
        std::vector<NamedVariantRecord> list;
        for (uint16_t i : c.indices) list.push_back(Switch(i));
        // One text object serves all cases, so each call must replace the former content; the
        // final empty list has to wipe out "#2".
        EXPECT_EQ(Text(*SwitchString_FromList(&text, &shader, list)), c.text);
    }
    // With no shader there is no switch space to look names up in, so even a filled list gives
    // empty text.
    const NamedVariantRecord fog[] = {Switch(0)};
    EXPECT_EQ(Text(*SwitchString_FromList(&text, nullptr, fog)), "");
}

// In a space of 300 the last valid index is 299. Index 300 is dropped, 130 has no name and becomes
// "#130", and the output is again ascending although 299 came first in the list.
TEST_F(SwitchStrings, LargeSwitchSpacesLeaveTheInlineBits) {
    shader.keywordCount = 300;
    shader.keywords.push_back({"LATE", 299});
    const NamedVariantRecord list[] = {Switch(299), Switch(130), Switch(300)};
    EXPECT_EQ(Text(*SwitchString_FromList(&text, &shader, list)), "#130 LATE");
    // Pins the boundary of the inline storage: 128 bits still fit, one more does not. The 300
    // switches above therefore run through the other kind of storage.
    EXPECT_TRUE(SwitchBits(128).IsInline());
    EXPECT_FALSE(SwitchBits(129).IsInline());
}

TEST_F(SwitchStrings, MaterialVariantJoinsGlobalSwitchesAndItsOwn) {
    IdentityTables_Init();
    // The material refers to its shader by instance id, so the shader has to be registered before
    // that id is read.
    Object_RegisterNewInstance(&shader);
    Material material(kLabel);
    material.shaderId = shader.instanceId;
    // Bit 0 stands for switch index 0, which this shader names FOG.
    material.enabledKeywords = {uint64_t{1} << 0};
    ShaderSystem_SetGlobalSwitch("SHADOW", true);
    // A global switch that the shader does not declare must leave no trace in the text.
    ShaderSystem_SetGlobalSwitch("UNKNOWN", true);
    EXPECT_EQ(Text(*SwitchString_FromMaterial(&text, &material)), "FOG SHADOW");
    ShaderSystem_SetGlobalSwitch("SHADOW", false);
    EXPECT_EQ(Text(*SwitchString_FromMaterial(&text, &material)), "FOG");
    EXPECT_EQ(Text(*SwitchString_FromMaterial(&text, nullptr)), "");
    // The shader is a fixture member, so it leaves the identity tables before it is destroyed.
    Object_UnregisterInstance(&shader);
}

// A collection with a live shader of two passes (the second with three
// sub-passes) and descriptions built the way scripts fill them.
class PassStateEdits : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        collection = PipelineStateCatalog_Create(kLabel);
        shader.name = "Lit";
        shader.stamp = 5;
        shader.passes.count = 2;
        shader.subpassCounts = {1, 3};
        shader.keywords = {{"FOG", 0}};
        shader.keywordCount = 1;
        Object_RegisterNewInstance(&shader);
        PassStateDesc_Init(&desc);
    }
    void TearDown() override {
        PassDescription_Destroy(&desc);
        // The descriptions own lists of their own, so those are released first and the array
        // holding them second; the other way round, the lists could no longer be reached.
        PassStateDescs_Free(&states);
        LabeledArray_FreeAndReset(states);
        PipelineStateCatalog_Destroy(collection);
        Object_UnregisterInstance(&shader);
    }
    // One attachment of the action, one sub-pass, two channels; fifth pass value 4.
    void FillDescription(int32_t action) {
        PassAttachment attachment{};
        const int32_t kind = 2, value = 54;
        // Kind and value are written by byte offset. Going through memcpy keeps this valid
        // whatever the alignment or declared type at that spot.
        std::memcpy(reinterpret_cast<uint8_t*>(&attachment) + kPassAttachmentKindOffset, &kind, 4);
        std::memcpy(reinterpret_cast<uint8_t*>(&attachment) + kPassAttachmentValueOffset, &value, 4);
        attachment.action = action;
        // The lists are appended to, not replaced. Tests that fill desc more than once destroy and
        // initialize it in between, or a second attachment and sub-pass would pile up.
        LabeledArray_PushBack(desc.attachments, attachment);
        PassRecord76 subpass{};
        // Eight entries followed by the number in use: the ninth value, at byte 32, says that one
        // entry counts, and that entry is attachment 0.
        const int32_t firstList[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
        std::memcpy(subpass.bytes, firstList, sizeof firstList);
        LabeledArray_PushBack(desc.secondList, subpass);
        for (const VertexChannelSpec& c : {VertexChannelSpec{0, 0, 3, 0}, VertexChannelSpec{2, 0, 2, 1}}) {
            Record16 r;
            std::memcpy(r.bytes, &c, 16);
            LabeledArray_PushBack(desc.firstList, r);
        }
        const int32_t passValues[4] = {3, 1, 2, 4};
        std::memcpy(reinterpret_cast<uint8_t*>(&desc) + kPassDescPassValuesOffset, passValues, 16);
        // The two floats are stored as their bit patterns so that one integer array can fill the
        // whole run of draw values.
        const int32_t draw[8] = {1, 2, 3, 4, 5, std::bit_cast<int32_t>(0.5f), std::bit_cast<int32_t>(-2.0f),
                                 7};
        std::memcpy(reinterpret_cast<uint8_t*>(&desc) + kPassDescDrawValuesOffset, draw, sizeof draw);
        const uint8_t flags[5] = {1, 1, 0, 1, 1};
        std::memcpy(reinterpret_cast<uint8_t*>(&desc) + kPassDescPassFlagOffset, flags, 5);
    }
    // The reference points into the collection's own table, so use it before that table is changed
    // or cleared.
    const RenderPassDesc& OnlyPassLayout() {
        EXPECT_EQ(collection->renderPasses.count, 1u);
        return collection->renderPasses.begin()->value;
    }
    Shader shader{kLabel};
    PassStateCollection* collection = nullptr;
    VariantAddress fog{&shader, {0, 0}, "FOG", 3};
    PassStateDesc desc;
    LabeledArray<PassStateDesc> states{nullptr, kLabel, 0, 1};
};

TEST_F(PassStateEdits, AddedDescriptionStoresThePassLayoutAndReadsBack) {
    FillDescription(1);
    EXPECT_TRUE(PassStateCollection_AddPassState(collection, fog, desc));
    EXPECT_FALSE(PassStateCollection_AddPassState(collection, fog, desc)) << "the same usage again";
    const RenderPassDesc& pass = OnlyPassLayout();
    EXPECT_EQ(pass.attachments[0].flagA, 1) << "fifth value 4 and action 1 resolve";
    EXPECT_EQ(pass.attachments[0].byteC, 4);
    EXPECT_EQ(pass.attachments[0].byteA, 2);
    EXPECT_EQ(pass.attachments[0].format, 54u);
    // The first two values are the attachment and sub-pass counts, both 1. The description's 3, 1,
    // 2, 4 follow in order, with a -1 put in between the 1 and the 2, so its fifth pass value is
    // the 4 at the end.
    EXPECT_EQ((std::array<int32_t, 7>{pass.passValues[0], pass.passValues[1], pass.passValues[2],
                                      pass.passValues[3], pass.passValues[4], pass.passValues[5],
                                      pass.passValues[6]}),
              (std::array<int32_t, 7>{1, 1, 3, 1, -1, 2, 4}));
    EXPECT_EQ(pass.passFlag, 1);

    PassStateCollection_GetPassStates(collection, fog, &states);
    ASSERT_EQ(states.count, 1u);
    const PassStateDesc& back = states[0];
    ASSERT_EQ(back.attachments.count, 1u);
    const auto* a = reinterpret_cast<const uint8_t*>(&back.attachments[0]);
    int32_t index[4];
    float clear;
    std::memcpy(index, a + kPassAttachmentIndexOffset, sizeof index);
    std::memcpy(&clear, a + kPassAttachmentClearOffset, 4);
    // FillDescription does not set the index values or the clear value; a description read back
    // holds -1 for all four indices and 1.0 to clear with.
    EXPECT_EQ((std::array<int32_t, 4>{index[0], index[1], index[2], index[3]}),
              (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(clear, 1.0f);
    EXPECT_EQ(back.attachments[0].action, 1);
    EXPECT_EQ(back.firstList.count, 2u);
    EXPECT_EQ(back.secondList.count, 1u);
    // Everything after the lists comes back as it went in.
    const auto* in = reinterpret_cast<const uint8_t*>(&desc);
    const auto* out = reinterpret_cast<const uint8_t*>(&back);
    // The comparison runs from the start of the block up to, but not including, byte 257 of the
    // description.
    EXPECT_EQ(std::memcmp(in + kPassDescBlockOffset, out + kPassDescBlockOffset, 257 - kPassDescBlockOffset),
              0);
}

TEST_F(PassStateEdits, ResolvedAttachmentsReadBackWithTheirResolveAction) {
    struct Case {
        uint8_t resolve, stored;
        int32_t read;
    };
    // With the resolve flag set, a stored 0 reads back as 2 and the stored 1 and 3 both read as 1.
    // Without the flag the stored value comes back unchanged, so 3 stays 3.
    for (const Case& c : {Case{1, 0, 2}, Case{1, 3, 1}, Case{1, 1, 1}, Case{0, 0, 0}, Case{0, 3, 3}}) {
        FillDescription(0);
        ASSERT_TRUE(PassStateCollection_AddPassState(collection, fog, desc));
        // The stored layout is edited in place while its key stays as it was, so the usage still
        // finds it and the read sees the edited attachment.
        RenderPassDesc& pass = collection->renderPasses.begin()->value;
        pass.attachments[0].flagA = c.resolve;
        pass.attachments[0].byteB = c.stored;
        PassStateCollection_GetPassStates(collection, fog, &states);
        ASSERT_EQ(states.count, 1u);
        EXPECT_EQ(states[0].attachments[0].action, c.read) << int(c.resolve) << " " << int(c.stored);
        PassStateCollection_RemoveVariant(collection, fog);
        // Drops the edited layout as well, so that the next round stores a new one instead of
        // meeting this one under the same key.
        collection->renderPasses.Clear();
        PassDescription_Destroy(&desc);
        PassStateDesc_Init(&desc);
    }
}

TEST_F(PassStateEdits, DescriptionsThatDoNotFitAreRefusedWithAReport) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the spoiling lambdas capture nothing.
        void (*spoil)(PassStateDesc*);
    };
    const Case cases[] = {
        {"no attachments", [](PassStateDesc* d) { LabeledArray_Resize(d->attachments, 0); }},
        {"no sub-passes", [](PassStateDesc* d) { LabeledArray_Resize(d->secondList, 0); }},
        {"nine attachments",
         [](PassStateDesc* d) {
             // Copied out first, because resizing may move the storage that the element lives in.
             const PassAttachment copy = d->attachments[0];
             LabeledArray_ResizeFill(d->attachments, 9, copy);
         }},
        {"seventeen sub-passes",
         [](PassStateDesc* d) {
             const PassRecord76 copy = d->secondList[0];
             // Seventeen is one more than the sixteen sub-passes a stored pass layout is read for,
             // as nine attachments is one more than eight.
             LabeledArray_ResizeFill(d->secondList, 17, copy);
         }},
        {"an index list of nine",
         [](PassStateDesc* d) {
             const int32_t nine = 9;
             // Byte 32 holds the number of used entries, right after eight entries of four bytes,
             // so nine claims more than the list can hold.
             std::memcpy(d->secondList[0].bytes + 32, &nine, 4);
         }},
        {"channel 14",
         [](PassStateDesc* d) {
             const int32_t fourteen = 14;
             std::memcpy(d->firstList[0].bytes, &fourteen, 4);
         }},
    };
    for (const Case& c : cases) {
        FillDescription(1);
        c.spoil(&desc);
        LogCapture log;
        EXPECT_FALSE(PassStateCollection_AddPassState(collection, fog, desc)) << c.what;
        EXPECT_GE(log.Count(), 1u) << c.what;
        // A refused description must leave nothing behind, so the checks have to come before the
        // layout is stored.
        EXPECT_EQ(collection->renderPasses.count, 0u) << c.what;
        PassDescription_Destroy(&desc);
        PassStateDesc_Init(&desc);
    }
}

TEST_F(PassStateEdits, ReadingReusesTheArrayAndReportsMissingRecords) {
    for (int32_t i = 0; i < 3; ++i) {
        FillDescription(1);
        const int32_t draw0 = 10 + i;
        // Draw value 10, 11 or 12 makes three separate usages out of descriptions that otherwise
        // match.
        std::memcpy(reinterpret_cast<uint8_t*>(&desc) + kPassDescDrawValuesOffset, &draw0, 4);
        ASSERT_TRUE(PassStateCollection_AddPassState(collection, fog, desc));
        PassDescription_Destroy(&desc);
        PassStateDesc_Init(&desc);
    }
    PassStateCollection_GetPassStates(collection, fog, &states);
    ASSERT_EQ(states.count, 3u);
    // Remembered to show that a second read of the same size fills the existing array instead of
    // allocating another.
    const PassStateDesc* storage = states.data;
    PassStateCollection_GetPassStates(collection, fog, &states);
    EXPECT_EQ(states.count, 3u);
    EXPECT_EQ(states.data, storage);

    // The usages stay while the records they point to go. Three usages times two missing records,
    // render state and pass layout, give the six reports; vertex layouts are untouched.
    collection->renderStates.Clear();
    collection->renderPasses.Clear();
    LogCapture log;
    PassStateCollection_GetPassStates(collection, fog, &states);
    EXPECT_EQ(log.Count(), 6u) << "one report per missing record and usage";
    PassStateDesc defaults;
    // Zeroed before Init because memcmp also looks at padding, which Init alone might leave
    // undefined.
    std::memset(static_cast<void*>(&defaults), 0, sizeof defaults);
    PassStateDesc_Init(&defaults);
    const auto* d = reinterpret_cast<const uint8_t*>(&defaults);
    const auto* first = reinterpret_cast<const uint8_t*>(&states[0]);
    EXPECT_EQ(std::memcmp(first + kPassDescBlockOffset, d + kPassDescBlockOffset, kPassDescBlockSize), 0)
        << "a reused description whose records are missing holds the defaults";
    PassDescription_Destroy(&defaults);
}

TEST_F(PassStateEdits, CopyUsagesBetweenVariants) {
    FillDescription(1);
    ASSERT_TRUE(PassStateCollection_AddPassState(collection, fog, desc));
    // Not added beforehand: it serves first as a missing source, and then the successful copy
    // brings it into being.
    const VariantAddress target{&shader, {1, 2}, "", 0};
    EXPECT_FALSE(PassStateCollection_CopyUsages(collection, fog, fog)) << "one key";
    EXPECT_FALSE(PassStateCollection_CopyUsages(collection, target, fog)) << "no source";
    EXPECT_FALSE(
        PassStateCollection_CopyUsages(collection, VariantAddress{nullptr, {0, 0}, "FOG", 3}, target));
    EXPECT_TRUE(PassStateCollection_CopyUsages(collection, fog, target));
    EXPECT_EQ(PassStateCollection_UsageCount(collection, target), 1u);
    // The call returns true only when something was added. The target already has the one usage,
    // so its count stays 1.
    EXPECT_FALSE(PassStateCollection_CopyUsages(collection, fog, target)) << "nothing new";
    EXPECT_EQ(PassStateCollection_UsageCount(collection, target), 1u);
}

// Pass 1 has three sub-passes, so one call adds variants {1, 0}, {1, 1} and {1, 2}. Repeating it
// adds nothing and returns false, as does a bundle without a shader.
TEST_F(PassStateEdits, PassVariantsOnePerSubpass) {
    const PassVariantBundle bundle{&shader, "FOG", 3};
    EXPECT_TRUE(PassStateCollection_AddPassVariants(collection, bundle, 1));
    EXPECT_EQ(collection->passes.count, 3u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(PassStateCollection_HasVariant(collection, VariantAddress{&shader, {1, i}, "FOG", 3}));
    EXPECT_FALSE(PassStateCollection_AddPassVariants(collection, bundle, 1));
    EXPECT_FALSE(PassStateCollection_AddPassVariants(collection, PassVariantBundle{nullptr, "", 0}, 0));
}

TEST_F(PassStateEdits, ListingNamesLiveShadersAndReportsTheRest) {
    const VariantKey live = VariantKey_Compute(shader, 0, 0, "FOG", 3);
    ASSERT_TRUE(PassStateCollection_AddVariant(collection, live, shader, 0, 0, "FOG", 3));
    // Left unregistered, so its id resolves to no object; the variant still takes a place in the
    // list, with a null shader and no switches.
    Shader gone(kLabel);
    gone.name = "Gone";
    gone.instanceId = 123456;
    ASSERT_TRUE(
        PassStateCollection_AddVariant(collection, VariantKey_Compute(gone, 1, 0, "", 0), gone, 1, 0, "", 0));
    LabeledArray<PassVariantDescription> list{nullptr, kLabel, 0, 1};
    LogCapture log;
    PassStateCollection_ListVariants(collection, &list);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(log.Count(), 1u);
    // Counted instead of checked by position, so the test does not depend on the order in which
    // the table yields its variants.
    int named = 0;
    for (const PassVariantDescription& d : list) {
        if (d.shader == nullptr) {
            EXPECT_EQ(d.switches.count, 0u);
            continue;
        }
        ++named;
        EXPECT_EQ(d.shader, &shader);
        ASSERT_EQ(d.switches.count, 1u);
        // Switches are listed as indices in the shader's space: the text "FOG" comes back as 0.
        EXPECT_EQ(d.switches[0], 0u);
    }
    EXPECT_EQ(named, 1);
    // Just the live variant is cached; the one whose shader is gone adds no entry.
    EXPECT_EQ(collection->variantCache.count, 1u);
    PassStateCollection_ListVariants(collection, &list);
    EXPECT_EQ(collection->variantCache.count, 1u) << "the second listing hits the cache";
    PassVariantDescriptions_Free(&list);
    LabeledArray_FreeAndReset(list);
}

}  // namespace
}  // namespace orrery
