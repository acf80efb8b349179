// Pass-variant collections as scripts drive them on a started library: the
// counters and the finished test, clearing, a target material's pass
// variants, the switch-list queries with their element check, and the
// variant service.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "bindings/render/pass_description_script.h"
#include "bindings/render/pass_variant_collection_bindings.h"
#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "render/state/pass_variant_collection.h"
#include "render/state/vertex_layout_build.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The shader's memory block and the Shader object built in it are given the same label.
constexpr uint16_t kLabel = 58;

// The script's switch record.
struct ScriptSwitch {
    // Address of the shader's switchSpace. A record with null here makes the switch-list calls
    // raise instead of reaching the collection.
    const void* space;
    ScriptObject* name;
    int32_t index;
};
// 8 + 8 + 4 bytes plus 4 of padding. The managed class is defined with the same 24 bytes, and its
// name field sits at offset 8, so the three must change together.
static_assert(sizeof(ScriptSwitch) == 24);

// Fixture with one registered collection, one shader of three passes and a material made from that
// shader. A test usually changes the collection through a named entry point, then looks the
// variant up natively with the key from KeyOf, or asks a second entry point about it. Switches
// builds the managed argument lists, and AddUsages fills a variant's set without going through a
// call.
class PassVariantCollectionCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // A collection runs before each managed allocation, so a managed object that nothing roots
        // can be gone by the next one. This is why the helpers call Keep and the tests root their
        // slots.
        runtime->SetCollectBeforeEveryAllocation(true);
        collection = PassStateCollection_CreateRegistered(kLabel);
        shader = new (MemoryLabel_Allocate(sizeof(Shader), 8, kLabel, __FILE__, __LINE__)) Shader(kLabel);
        Object_RegisterNewInstance(shader);
        shader->SetName("Lit");
        // The number beside a name is its index, which is also its bit in a material's
        // enabledKeywords: bit 1 turns SHADOW on.
        shader->keywords = {{"FOG", 0}, {"SHADOW", 1}};
        shader->keywordCount = 2;
        shader->passes.count = 3;
        // With these counts the valid pairs are (0, 0), (0, 1) and (2, 0), three in all. The
        // sub-shader argument of AddSubShaderPasses selects an entry of this list.
        shader->subpassCounts = {2, 0, 1};  // the middle pass has none
        material = Material_CreateFrom(shader, 0);
        switchClass = runtime->DefineValueType("Orrery", "Orrery.Rendering", "ShaderKeyword", 24, 8);
        // Declares the record's one managed reference. The offset must stay that of
        // ScriptSwitch::name.
        runtime->AddFieldAt(switchClass, "m_Name", runtime->stringClass(), 8);
    }
    void TearDown() override {
        // The material goes before the shader it was made from. Collecting on each allocation is
        // switched off after the native objects are gone and before the base fixture shuts down.
        Object_Destroy(material);
        Object_Destroy(shader);
        Object_Destroy(collection);
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    // A managed switch list of the shader's space.
    ScriptObject* Switches(std::initializer_list<std::pair<const char*, int32_t>> items, bool withSpace = true) {
        // The array is kept before the first string is made, because making a string triggers a
        // collection.
        ScriptObject* array = runtime->Keep(runtime->NewArray(switchClass, static_cast<uint32_t>(items.size())));
        size_t i = 0;
        for (const auto& [name, index] : items) {
            // The string is allocated before the element reference is taken, so no allocation
            // falls between taking the reference and filling the record.
            ScriptObject* text = runtime->Keep(runtime->NewStringFromUtf8(name));
            auto& record = StandInRuntime::Element<ScriptSwitch>(array, i++);
            record.space = withSpace ? &shader->switchSpace : nullptr;
            record.name = text;
            record.index = index;
        }
        return array;
    }
    // A usage the variant's set does not hold yet.
    void AddUsages(const PassKey128& key, int count) {
        PassStateUsage usage{};
        // The variant must already be in the map: the result of the lookup is used without
        // comparing it to End().
        auto& set = CatalogPassMap_Find(&collection->passes, key)->value.stateKeys;
        for (int i = 0; i < count; ++i) {
            // The value follows the set's current size, so it changes with each insert. An empty
            // set gets 1000, 1001 and so on, and a second call after four inserts goes on at 1004.
            usage.valueE = static_cast<int32_t>(set.count) + 1000;
            ASSERT_TRUE(DenseHashSet64_FindOrInsert(&set, usage).inserted);
        }
    }
    // Builds the key a variant is stored under, from the pass pair and the switch names as one
    // text. Several names are separated by a space, with FOG before SHADOW, and an empty text is
    // the variant without switches.
    PassKey128 KeyOf(PassIndexPair pass, const char* switches) {
        PassKey128 key;
        return *PassKey128_Build(&key, *shader, pass.pass, pass.subpass, switches, std::strlen(switches));
    }

    PassVariantCollection* collection = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    ScriptClass* switchClass = nullptr;
};

TEST_F(PassVariantCollectionCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : PassVariantCollectionBindings()) {
        // Checked apart from the comparison below, so that a name missing from the table stops the
        // test with that name.
        ASSERT_NE(table->findEntryPoint(entry.name), nullptr) << entry.name;
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
    // Two names lead to one function, so a change to either entry affects both.
    EXPECT_EQ(table->findEntryPoint("VariantService_TestOther"), table->findEntryPoint("VariantService_Test"));
}

TEST_F(PassVariantCollectionCallsTest, FinishedWhenProcessedAndFailedReachTheTotalOfTheCountingMode) {
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{0, 0}));
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{0, 1}));
    // The usages are split 4 and 6 over two variants, which keeps the two totals apart: 10 usages
    // against 2 entries.
    AddUsages(KeyOf({0, 0}, ""), 4);
    AddUsages(KeyOf({0, 1}, ""), 6);
    struct Case {
        // Goes into the collection's ringSize, which selects the total: 1 compares with the
        // usages, 0 with the variants.
        int32_t mode;
        uint64_t processed, failed;
        bool finished;
    };
    const Case cases[] = {
        {1, 7, 3, true},   // items: 10 usages
        {1, 7, 2, false},  // one usage left
        {0, 1, 1, true},   // entries: 2 variants
        {0, 7, 3, false},  // past the entries is not finished either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.processed << " + " << c.failed);
        collection->ringSize = c.mode;
        collection->warmed = c.processed;
        collection->skipped = c.failed;
        // The sum has to equal the total, not just reach it. In mode 1, 7 + 3 = 10 is finished; in
        // mode 0 the same 10 against 2 entries is not.
        EXPECT_EQ(Call<bool>("PassVariantCollection_IsFinished", collection), c.finished);
    }
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_GetEntryCount", collection), 2u);
    EXPECT_EQ(Call<uint64_t>("PassVariantCollection_GetItemCount", collection), 10u);
    // Sets a bit pattern above 32 bits, 5 * 2^32 + 7. The getter returns the low 32 bits, so the
    // script sees 7.
    collection->warmed = (uint64_t{5} << 32) | 7;
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_GetProcessedCount", collection), 7u);

    // Nothing to do is never finished, whatever the counters say.
    Call<void>("PassVariantCollection_Clear", collection);
    for (int32_t mode : {0, 1}) {
        collection->ringSize = mode;
        // Here 0 + 0 equals a total of 0, so equality alone would answer true; an empty collection
        // has to be ruled out separately.
        collection->warmed = collection->skipped = 0;
        EXPECT_FALSE(Call<bool>("PassVariantCollection_IsFinished", collection)) << mode;
    }
    collection->ringSize = 0;
}

TEST_F(PassVariantCollectionCallsTest, RemovingAPassMarksItsBucketDeleted) {
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{2, 0}));
    // Adding a variant that is already present returns false and leaves the count as it was.
    EXPECT_FALSE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{2, 0}));
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{0, 0}));
    EXPECT_TRUE(Call<bool>("PassVariantCollection_ContainsPass", collection, material, PassIndexPair{2, 0}));
    // The bucket is remembered before the removal because the key can no longer find it
    // afterwards. The pointer stays usable since removal marks the bucket in place and does not
    // move the storage.
    CatalogPassMap::Bucket* bucket = CatalogPassMap_Find(&collection->passes, KeyOf({2, 0}, ""));
    ASSERT_NE(bucket, collection->passes.End());

    EXPECT_TRUE(Call<bool>("PassVariantCollection_RemovePass", collection, material, PassIndexPair{2, 0}));
    // A deleted mark differs from an empty one: in an open-addressed table a search stops at an
    // empty bucket but goes on past a deleted one, so other variants on the same probe path stay
    // reachable.
    EXPECT_EQ(bucket->hash, kDenseHashDeleted);
    EXPECT_EQ(collection->passes.count, 1u);
    EXPECT_FALSE(Call<bool>("PassVariantCollection_ContainsPass", collection, material, PassIndexPair{2, 0}));
    EXPECT_FALSE(Call<bool>("PassVariantCollection_RemovePass", collection, material, PassIndexPair{2, 0}));
    // The second variant is still found after its neighbour was removed.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_ContainsPass", collection, material, PassIndexPair{0, 0}));

    // A null target does nothing.
    const Material* none = nullptr;
    EXPECT_FALSE(Call<bool>("PassVariantCollection_AddPass", collection, none, PassIndexPair{1, 0}));
    EXPECT_FALSE(Call<bool>("PassVariantCollection_ContainsPass", collection, none, PassIndexPair{0, 0}));
    EXPECT_FALSE(Call<bool>("PassVariantCollection_RemovePass", collection, none, PassIndexPair{0, 0}));
    EXPECT_FALSE(Call<bool>("PassVariantCollection_AddSubShaderPasses", collection, none, -1));
    // Still the one variant left from above, so none of the four calls with a null material
    // touched the map.
    EXPECT_EQ(collection->passes.count, 1u);
}

TEST_F(PassVariantCollectionCallsTest, TheTargetsVariantNameCarriesItsSwitches) {
    // Bit 1 is SHADOW, so the variant is stored under the text "SHADOW" and not under the empty
    // text, as the next two lookups confirm.
    material->enabledKeywords = {uint64_t{1} << 1};
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{0, 1}));
    EXPECT_NE(CatalogPassMap_Find(&collection->passes, KeyOf({0, 1}, "SHADOW")), collection->passes.End());
    EXPECT_EQ(CatalogPassMap_Find(&collection->passes, KeyOf({0, 1}, "")), collection->passes.End());
    // The same variant through the switch list.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsC", collection, static_cast<const Shader*>(shader),
                           PassIndexPair{0, 1}, Switches({{"SHADOW", 1}})));
}

TEST_F(PassVariantCollectionCallsTest, SubShaderMinusOneVisitsEveryPassOfEverySubShader) {
    struct Case {
        int32_t subShader;
        bool added;
        uint32_t count;
    };
    // The cases build on each other in one collection, so their order matters and count is the
    // running total. The result is true when at least one variant was new: the first -1 finds two
    // of three present, adds (2, 0) and returns true; the second adds nothing and returns false.
    const Case cases[] = {
        {1, false, 0},   // a sub-shader without passes adds nothing
        {0, true, 2},    // its two passes
        {-1, true, 3},   // the one left: sub-shader 2's pass
        {-1, false, 3},  // all present
        {7, false, 3},   // past the last sub-shader
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subShader);
        EXPECT_EQ(Call<bool>("PassVariantCollection_AddSubShaderPasses", collection, material, c.subShader), c.added);
        EXPECT_EQ(collection->passes.count, c.count);
    }
    for (PassIndexPair p : {PassIndexPair{0, 0}, PassIndexPair{0, 1}, PassIndexPair{2, 0}})
        EXPECT_TRUE(Call<bool>("PassVariantCollection_ContainsPass", collection, material, p));
}

TEST_F(PassVariantCollectionCallsTest, WarmUpRunsAtMostTheBudgetAndThenTheRest) {
    // Without a fence ring each variant is warmed at once; these have no
    // program, so each is counted as failed.
    Call<void>("PassVariantCollection_AddSubShaderPasses", collection, material, -1);
    // Zero means no fence ring, so the work is done inside the call and no job is left to wait
    // for.
    collection->ringSize = 0;
    // As recorded on this device.
    collection->settingA = GetGraphicsDevice()->GetCapabilities().deviceKind;
    collection->settingB = 2;
    const JobFence none{};
    // Filled with a non-null job and a nonzero value beforehand, so the null found below must have
    // been written by the call.
    JobFence out{reinterpret_cast<void*>(1), 9, 0};
    // Despite its name this call warms variants, and the 2 is its budget. Of the three variants
    // two are handled, and 2 of 3 is not finished.
    Call<void>("PassVariantCollection_GetKeyAt", collection, 2u, &none, &out);
    EXPECT_EQ(out.job, nullptr);
    EXPECT_EQ(collection->warmed + collection->skipped, 2u);
    EXPECT_FALSE(Call<bool>("PassVariantCollection_IsFinished", collection));
    // Takes no budget and handles what is left, here the third variant.
    Call<void>("PassVariantCollection_GetKeyAtProgress", collection, &none, &out);
    EXPECT_EQ(collection->skipped, 3u);
    // The processed count covers warmed variants only. All three went to skipped, so it stays 0
    // while the finished test, which adds both counters, sees 0 + 3 = 3.
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_GetProcessedCount", collection), 0u);
    EXPECT_TRUE(Call<bool>("PassVariantCollection_IsFinished", collection));
}

TEST_F(PassVariantCollectionCallsTest, ClearKeepsTheStorageAndResetsTheBudget) {
    Call<void>("PassVariantCollection_AddSubShaderPasses", collection, material, -1);
    // Gives one variant a non-empty set, so that the item count of 0 below shows the usages went
    // away with the variants.
    AddUsages(KeyOf({0, 0}, ""), 3);
    CatalogPassMap& passes = collection->passes;
    auto* storage = passes.buckets;
    const uint32_t buckets = passes.BucketCount();
    Call<void>("PassVariantCollection_Clear", collection);
    EXPECT_EQ(passes.buckets, storage);
    EXPECT_EQ(passes.count, 0u);
    // The insert budget returns to two thirds of the bucket count, rounded down: 64 buckets would
    // give 42.
    EXPECT_EQ(passes.free, 2 * buckets / 3);
    // Each bucket must read as empty, not deleted, or a cleared table would still carry marks that
    // searches have to walk past.
    for (uint32_t i = 0; i < buckets; ++i) ASSERT_EQ(passes.buckets[i].hash, kDenseHashEmpty) << i;
    EXPECT_EQ(Call<uint64_t>("PassVariantCollection_GetItemCount", collection), 0u);
    // Cleared variants can be added again.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_AddPass", collection, material, PassIndexPair{0, 0}));

    // A collection without storage has only its count and budget reset.
    PassVariantCollection* empty = PassStateCollection_CreateRegistered(kLabel);
    ASSERT_TRUE(empty->passes.IsEmptyArray());
    // Values that cannot belong to a table without storage, planted so that the reset shows.
    empty->passes.count = 5;
    empty->passes.free = 9;
    Call<void>("PassVariantCollection_Clear", empty);
    EXPECT_TRUE(empty->passes.IsEmptyArray());
    EXPECT_EQ(empty->passes.count, 0u);
    // The budget is 0 here, unlike the two thirds above, because there are no buckets to fill.
    EXPECT_EQ(empty->passes.free, 0u);
    // This collection belongs to the test; TearDown destroys just the fixture's own.
    Object_Destroy(empty);
}

TEST_F(PassVariantCollectionCallsTest, SwitchListsNameTheVariantTheyAsk) {
    const Shader* self = shader;
    const PassIndexPair pass{0, 1};
    EXPECT_TRUE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, self, pass,
                           Switches({{"SHADOW", 1}, {"FOG", 0}})));
    // False because the variant is already there. The order of the list does not matter, and a
    // name the shader does not know is left out, so both lists become "FOG SHADOW".
    EXPECT_FALSE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, self, pass,
                            Switches({{"FOG", 0}, {"SHADOW", 1}, {"UNKNOWN", 0xFFFF}})));
    EXPECT_NE(CatalogPassMap_Find(&collection->passes, KeyOf(pass, "FOG SHADOW")), collection->passes.End());
    AddUsages(KeyOf(pass, "FOG SHADOW"), 3);

    ScriptObject* both = Switches({{"FOG", 0}, {"SHADOW", 1}});
    // Despite its name this call changes nothing: it returns how many usages the named variant
    // holds, here the 3 added above.
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_SetNamedVariants", collection, self, pass, both), 3u);
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsC", collection, self, pass, both));
    // The list has to match the variant exactly. FOG alone is a different variant from FOG with
    // SHADOW, and it was not added for this pass.
    EXPECT_FALSE(Call<bool>("PassVariantCollection_SetNamedVariantsC", collection, self, pass, Switches({{"FOG", 0}})));

    // The target gets the source's usages.
    ScriptObject* fog = Switches({{"FOG", 0}});
    // The target variant, pass (2, 0) with FOG, does not exist yet. The call creates it and copies
    // the usages, so the count read next is the source's 3.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetTwoVariantLists", collection, self, pass, both, self,
                           PassIndexPair{2, 0}, fog));
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_SetNamedVariants", collection, self, PassIndexPair{2, 0}, fog), 3u);

    // Clearing restarts the warm-up; removing drops the variant.
    collection->warmed = 2;
    collection->skipped = 1;
    // Empties the variant's usages but keeps the variant, which is why the removal below still
    // finds it. Warm-up progress goes back to 0 for the whole collection, not just for this
    // variant.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsE", collection, self, pass, both));
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_SetNamedVariants", collection, self, pass, both), 0u);
    EXPECT_EQ(collection->warmed + collection->skipped, 0u);
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsD", collection, self, pass, both));
    // The second removal finds nothing and says so with false.
    EXPECT_FALSE(Call<bool>("PassVariantCollection_SetNamedVariantsD", collection, self, pass, both));
    // The one left is the copy made for pass (2, 0).
    EXPECT_EQ(collection->passes.count, 1u);

    // An empty or null list is the variant without switches; a null shader finds nothing.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, self, pass, Switches({})));
    // The null list finds the variant that the empty list has just added.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsC", collection, self, pass,
                           static_cast<ScriptObject*>(nullptr)));
    const Shader* noShader = nullptr;
    EXPECT_FALSE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, noShader, pass, both));
    // With no shader there is no key to look up, so the count is 0 and no exception is raised,
    // unlike a bad record in the list.
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_SetNamedVariants", collection, noShader, pass, both), 0u);
}

TEST_F(PassVariantCollectionCallsTest, ARecordWithoutASpaceStopsTheCallBeforeTheCollection) {
    const Shader* self = shader;
    // Names and indices are valid; only the space is null, so the exception can come from nothing
    // else.
    ScriptObject* bad = Switches({{"FOG", 0}, {"SHADOW", 1}}, false);
    const struct {
        const char* entry;
    } cases[] = {{"PassVariantCollection_AddNamedVariantsForPass"}, {"PassVariantCollection_SetNamedVariantsC"},
                 {"PassVariantCollection_SetNamedVariantsD"}, {"PassVariantCollection_SetNamedVariantsE"}};
    // These four entry points return bool. RaisedClass needs the return type spelled out, so the
    // one that returns a count is checked separately below.
    for (const auto& c : cases) {
        EXPECT_EQ(RaisedClass<bool>(c.entry, collection, self, PassIndexPair{0, 0}, bad),
                  "System.NullReferenceException")
            << c.entry;
    }
    EXPECT_EQ(RaisedClass<uint32_t>("PassVariantCollection_SetNamedVariants", collection, self, PassIndexPair{0, 0}, bad),
              "System.NullReferenceException");
    // Either list of the pair stops the copy.
    ScriptObject* good = Switches({{"FOG", 0}});
    // The source variant has to exist, so that the copy fails because of the target's list and not
    // for lack of a source.
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, self, PassIndexPair{0, 0}, good));
    EXPECT_EQ(RaisedClass<bool>("PassVariantCollection_SetTwoVariantLists", collection, self, PassIndexPair{0, 0}, good,
                                self, PassIndexPair{2, 0}, bad),
              "System.NullReferenceException");
    // The count is the source variant alone. The refused copy did not create its target, and the
    // refused add in the loop left nothing behind either.
    EXPECT_EQ(collection->passes.count, 1u);
}

// The managed pass-description classes, and a description the script fills:
// one attachment of the action, one sub-pass, two vertex channels.
class PassDescriptionCallsTest : public PassVariantCollectionCallsTest {
protected:
    // Adds the managed classes that descriptions and variant lists are made of. Their sizes and
    // reference offsets have to match the native structs that the tests lay over the array
    // elements.
    void SetUp() override {
        PassVariantCollectionCallsTest::SetUp();
        const uint32_t sizes[3] = {16, 120, 76};
        for (int i = 0; i < 3; ++i)
            listClasses[i] =
                runtime->DefineValueType(kPassClassImage, kPassClassNamespace, kPassListClassNames[i], sizes[i], 4);
        // Takes its size from the native record. The loop below declares its three lists as
        // references at offsets 0, 8 and 16.
        descriptionClass = runtime->DefineValueType(kPassClassImage, kPassClassNamespace, kPassDescriptionClassName,
                                                    sizeof(ManagedPassRecord), 8);
        for (uint32_t i = 0; i < 3; ++i)
            runtime->AddFieldAt(descriptionClass, "list" + std::to_string(i), runtime->objectClass(), 8 * i);
        // The 24 bytes are the shader at 0, pass and sub-pass at 8 and 12, and the switch list at
        // 16. The two integers are not declared because they hold no references.
        variantClass = runtime->DefineValueType(kPassClassImage, kPassClassNamespace, kShaderVariantClassName, 24, 8);
        runtime->AddFieldAt(variantClass, "shader", runtime->objectClass(), 0);
        runtime->AddFieldAt(variantClass, "keywords", runtime->objectClass(), 16);
        // The list slots are roots by address. They are members of the fixture, so the addresses
        // hold for the whole test.
        for (ScriptObject*& list : managed.lists) runtime->AddRoot(&list);
    }
    // Fills managed with a fresh description. Each new array goes straight into a rooted slot, so
    // the collection run by the next allocation cannot take it.
    void Describe(int32_t action, bool withAttachment = true) {
        managed = ManagedPassRecord{};
        managed.lists[0] = runtime->NewArray(listClasses[0], 2);
        const VertexChannelSpec channels[2] = {{0, 0, 3, 0}, {2, 0, 2, 1}};
        std::memcpy(ScriptArray_Data(managed.lists[0]), channels, sizeof channels);
        // Without an attachment the list is an empty array, not a null one.
        managed.lists[1] = runtime->NewArray(listClasses[1], withAttachment ? 1 : 0);
        if (withAttachment) {
            auto* attachment = reinterpret_cast<uint8_t*>(ScriptArray_Data(managed.lists[1]));
            const int32_t kind = 2, value = 54;
            // The fields are copied to byte offsets because the array holds raw element data of a
            // class known just by its size.
            std::memcpy(attachment + kPassAttachmentKindOffset, &kind, 4);
            std::memcpy(attachment + kPassAttachmentValueOffset, &value, 4);
            // The action is the one value that changes between calls with an attachment, so two
            // descriptions are the same usage exactly when their actions are equal.
            std::memcpy(attachment + offsetof(PassAttachment, action), &action, 4);
        }
        managed.lists[2] = runtime->NewArray(listClasses[2], 1);
        // Nine 4-byte values, so the first 36 of the element's 76 bytes are written here.
        const int32_t subpass[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
        std::memcpy(ScriptArray_Data(managed.lists[2]), subpass, sizeof subpass);
    }
    ScriptClass* listClasses[3] = {};
    ScriptClass* descriptionClass = nullptr;
    ScriptClass* variantClass = nullptr;
    ManagedPassRecord managed{};
};

TEST_F(PassDescriptionCallsTest, DescriptionsAreRecordedAsUsagesAndReadBack) {
    const Shader* self = shader;
    const PassIndexPair pass{0, 1};
    ScriptObject* fog = Switches({{"FOG", 0}});
    Describe(1);
    // The variant is not in the collection yet; the call adds it together with its first usage.
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsWithState", collection, self, pass, fog, &managed));
    EXPECT_FALSE(Call<bool>("PassVariantCollection_SetNamedVariantsWithState", collection, self, pass, fog, &managed))
        << "the same usage again";
    Describe(0);
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsWithState", collection, self, pass, fog, &managed));
    // The variant holds one usage for action 1 and one for action 0; the repeated description did
    // not count.
    EXPECT_EQ(Call<uint32_t>("PassVariantCollection_SetNamedVariants", collection, self, pass, fog), 2u);
    {
        LogCapture log;
        Describe(1, false);
        EXPECT_FALSE(
            Call<bool>("PassVariantCollection_SetNamedVariantsWithState", collection, self, pass, fog, &managed));
        EXPECT_EQ(log.Count(), 1u) << "a description without attachments is reported";
    }
    // A bad switch list stops the call before the collection; the
    // description it had converted is freed (the leak checker sees it).
    Describe(1);
    EXPECT_EQ(RaisedClass<bool>("PassVariantCollection_SetNamedVariantsWithState", collection, self, PassIndexPair{2, 0},
                                Switches({{"FOG", 0}}, false), &managed),
              "System.NullReferenceException");
    // Still the variant for pass (0, 1); the refused call did not create one for pass (2, 0).
    EXPECT_EQ(collection->passes.count, 1u);

    ScriptObject* read = nullptr;
    // The call stores a managed array in this local, so its address has to be a root before
    // further allocations.
    runtime->AddRoot(&read);
    Call<void>("PassVariantCollection_SetVariantsReadState", collection, self, pass, fog, &read);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(read), 2);
    std::vector<int32_t> actions;
    for (int i = 0; i < 2; ++i) {
        const auto& record = StandInRuntime::Element<ManagedPassRecord>(read, i);
        ASSERT_NE(record.lists[1], nullptr);
        ASSERT_EQ(ScriptArray_RawLength(record.lists[1]), 1);
        EXPECT_EQ(ScriptArray_RawLength(record.lists[0]), 2);
        EXPECT_EQ(ScriptArray_RawLength(record.lists[2]), 1);
        actions.push_back(StandInRuntime::Element<PassAttachment>(record.lists[1], 0).action);
    }
    // The usages come out of a hash set, so their order is not fixed; sorting makes the comparison
    // independent of it.
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions, (std::vector<int32_t>{0, 1}));

    // A variant that is not there reads as an empty array; an array of
    // something else in the slot is refused before anything is read.
    Call<void>("PassVariantCollection_SetVariantsReadState", collection, self, PassIndexPair{2, 0}, fog, &read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(read), 0);
    // Puts an array with the wrong element class in the slot. The variant asked for does exist, so
    // the exception comes from the type check.
    read = runtime->NewArray(variantClass, 1);
    EXPECT_EQ(RaisedClass("PassVariantCollection_SetVariantsReadState", collection, self, pass, fog, &read),
              "System.ArgumentException");
}

TEST_F(PassDescriptionCallsTest, EveryVariantIsListedWithItsShaderAndSwitchList) {
    const Shader* self = shader;
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, self, PassIndexPair{0, 1},
                           Switches({{"SHADOW", 1}, {"FOG", 0}})));
    ASSERT_TRUE(Call<bool>("PassVariantCollection_AddNamedVariantsForPass", collection, self, PassIndexPair{2, 0},
                           Switches({})));
    ScriptObject* listed = runtime->NewArray(variantClass, 7);  // replaced, whatever it held
    runtime->AddRoot(&listed);
    Call<void>("PassVariantCollection_SetObjectVariantLists", collection, &listed);
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(listed), 2);
    struct Seen {
        int32_t pass, subpass;
        std::vector<std::string> names;
        // Comparing the pass alone is enough to sort here, because the two variants have different
        // passes, 0 and 2.
        bool operator<(const Seen& o) const { return pass < o.pass; }
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    // Native view of one element of variantClass: 8 + 4 + 4 + 8 bytes, with the references at the
    // offsets declared in SetUp.
    struct Variant {
        ScriptObject* shader;
        int32_t pass, subpass;
        ScriptObject* switches;
    };
    for (int i = 0; i < 2; ++i) {
        const auto& v = StandInRuntime::Element<Variant>(listed, i);
        EXPECT_EQ(ManagedToNativeObject(v.shader), shader);
        Seen s{v.pass, v.subpass, {}};
        // The variant without switches must carry an empty array, not null; the loop below then
        // adds no names.
        ASSERT_NE(v.switches, nullptr);
        for (int32_t k = 0; k < ScriptArray_RawLength(v.switches); ++k) {
            const auto& record = StandInRuntime::Element<ScriptSwitch>(v.switches, k);
            EXPECT_EQ(record.space, &shader->switchSpace);
            // Joins name and index, so a single comparison covers both: FOG with index 0 becomes
            // "FOG/0".
            s.names.push_back(StandInRuntime::StringUtf8(record.name) + "/" + std::to_string(record.index));
        }
        seen.push_back(s);
    }
    std::sort(seen.begin(), seen.end());
    // FOG comes first although the script passed SHADOW first, so the list follows the stored
    // variant and not the order of the original call.
    EXPECT_EQ(seen, (std::vector<Seen>{{0, 1, {"FOG/0", "SHADOW/1"}}, {2, 0, {}}}));
    // The listed switch list names the same variant again.
    const int first = StandInRuntime::Element<Variant>(listed, 0).pass == 0 ? 0 : 1;
    ScriptObject* again = StandInRuntime::Element<Variant>(listed, first).switches;
    EXPECT_TRUE(Call<bool>("PassVariantCollection_SetNamedVariantsC", collection, self, PassIndexPair{0, 1}, again));
}

TEST_F(PassVariantCollectionCallsTest, TheVariantServiceAnswersOnlyWhenInstalled) {
    // The view is made from this string and used by all the calls below, so the string has to
    // outlive them.
    const std::u16string name = u"Lit_7";
    const ScriptStringView view = View(name);
    {
        LogCapture log;
        // With no service installed the answer is false plus one warning. The message, line
        // number, kind and instance id are all compared, so a change to any of them shows here.
        EXPECT_FALSE(Call<bool>("VariantService_Test", uint64_t{7}, &view));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, kVariantServiceMissingMessage);
        EXPECT_EQ(log.Entries()[0].line, 270);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
        EXPECT_EQ(log.Entries()[0].instanceId, -1);
    }
    // Static, because the service is installed by address and used by later calls. The first
    // function makes a text from the value, the second compares it with the name given: 7 gives
    // "Lit_7", which matches, while 8 gives "Lit_8", which does not.
    static const VariantService kService = {
        [](uint64_t value, ShortString* out) {
            const std::string text = "Lit_" + std::to_string(value);
            ShortString_Assign(*out, text.data(), text.size());
        },
        [](const char* name, size_t length, const ShortString& text) {
            return std::string(name, length) == ShortString_CStr(text);
        },
    };
    VariantService_Install(&kService);
    EXPECT_TRUE(Call<bool>("VariantService_Test", uint64_t{7}, &view));
    EXPECT_FALSE(Call<bool>("VariantService_TestOther", uint64_t{8}, &view));
    // The service is global state; taking it out again lets a later test start without one.
    VariantService_Install(nullptr);
}

}  // namespace
}  // namespace orrery
