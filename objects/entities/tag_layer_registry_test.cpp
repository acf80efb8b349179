/*
 * Exercises a freshly created registry through its free functions: the defaults it starts with,
 * how it treats duplicate names and ids, and how order layers are looked up by id, by value and by
 * name. The fixture builds one registry per test, so counts and positions start from the same
 * state each time. Order layers are appended straight to the registry's public array, and the
 * lookups are then expected to see them.
 */
#include "objects/entities/tag_layer_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Wraps a literal as a ShortString for one call. As a temporary it lives until the end of the full
// expression, so the reference passed through s stays valid during the call and the string is
// destroyed afterwards.
struct Name {
    explicit Name(const char* text) { ShortString_Assign(s, text, std::strlen(text)); }
    ~Name() { ShortString_Destroy(s); }
    ShortString s;
};

// Copies by stored size rather than up to a terminator, so a comparison covers the full length.
std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

class TagLayerRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { registry_ = TagLayerRegistry_Create(304); }
    // Bit 0 of the flags makes the call release the registry's memory as well as end it.
    void TearDown() override { TagLayerRegistry_Destroy(registry_, 1); }
    TagLayerRegistry* registry_ = nullptr;
};

TEST_F(TagLayerRegistryTest, DefaultsAfterConstruction) {
    EXPECT_EQ(TagLayerRegistry_FindTagId(registry_, Name("Untagged").s), 0);
    for (uint32_t id : {0u, 1u, 2u, 3u, 5u, 6u, 7u})
        EXPECT_FALSE(TagLayerRegistry_TagName(registry_, id).empty()) << id;
    // Id 4 is a gap in the default tags: the plain lookup gives an empty string, while the other
    // variant substitutes the fallback text.
    EXPECT_TRUE(TagLayerRegistry_TagName(registry_, 4).empty());
    EXPECT_EQ(TagLayerRegistry_TagNameOrUndefined(registry_, 4), "Undefined");
    EXPECT_EQ(Text(TagLayerRegistry_LayerName(registry_, 0)), "Default");
    EXPECT_TRUE(ShortString_IsEmpty(TagLayerRegistry_LayerName(registry_, 3)));
    for (uint32_t layer = 6; layer < 32; ++layer)
        EXPECT_TRUE(ShortString_IsEmpty(TagLayerRegistry_LayerName(registry_, layer)));
    ASSERT_EQ(registry_->orderLayers.count, 1u);
    EXPECT_EQ(registry_->orderLayers[0].id, 0);
    EXPECT_EQ(Text(registry_->orderLayers[0].name), "Default");
    ASSERT_EQ(registry_->bitNames.count, 1u);
    EXPECT_EQ(Text(registry_->bitNames[0]), "Default");
    // Only bit 0 has a name, so the mask is 1 << 0 = 1.
    EXPECT_EQ(TagLayerRegistry_NamedBitMask(registry_), 1u);
}

TEST_F(TagLayerRegistryTest, DuplicatesAreReportedAndTheFirstMappingStays) {
    // Starts capturing after SetUp has built the registry, so the counts below cover only this
    // test's calls. They are running totals, not counts per call.
    LogCapture capture;
    TagLayerRegistry_RegisterTag(registry_, 20000, Name("x").s);
    TagLayerRegistry_RegisterTag(registry_, 20001, Name("x").s);  // name taken: one report
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(TagLayerRegistry_FindTagId(registry_, Name("x").s), 20000);
    // The two tag maps are filled independently: a taken name blocks name to id, yet the new id
    // still gets its name. Both 20000 and 20001 therefore read "x", while "x" finds only 20000.
    EXPECT_EQ(TagLayerRegistry_TagName(registry_, 20001), "x");   // id -> name still inserted
    TagLayerRegistry_RegisterTag(registry_, 20001, Name("y").s);  // id taken: one report
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_EQ(TagLayerRegistry_TagName(registry_, 20001), "x");
    EXPECT_EQ(capture.Entries()[0].kind, kLogKindWarning);
    EXPECT_EQ(capture.Entries()[0].instanceId, registry_->instanceId);

    TagLayerRegistry_SetLayerName(registry_, 7, Name("Default").s);  // name of layer 0: reported, slot filled
    EXPECT_EQ(capture.Count(), 3u);
    EXPECT_EQ(Text(TagLayerRegistry_LayerName(registry_, 7)), "Default");
    // Slots 0 and 7 now hold the same text, but the name index still leads to the first one.
    EXPECT_EQ(TagLayerRegistry_FindLayerIndex(registry_, Name("Default").s), 0);
    TagLayerRegistry_SetLayerName(registry_, 7, Name("Other").s);  // slot named: reported, kept
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_EQ(Text(TagLayerRegistry_LayerName(registry_, 7)), "Default");
    TagLayerRegistry_SetLayerName(registry_, 40, Name("Far").s);  // no slot 40: nothing written
    EXPECT_TRUE(ShortString_IsEmpty(TagLayerRegistry_LayerName(registry_, 40)));
    EXPECT_EQ(capture.Count(), 5u);  // the out-of-range query reports
}

// A value is a position relative to the default entry. That entry sits at position 0 here, so the
// layer appended at position 1 with id 9 has value 1.
TEST_F(TagLayerRegistryTest, OrderValuesCountFromTheDefaultLayer) {
    LabeledArray<OrderLayer>& list = registry_->orderLayers;
    for (int32_t id : {9}) {
        OrderLayer* l = LabeledArray_EmplaceBack(list);
        ShortString_InitWithLabel(l->name, 75);
        ShortString_Assign(l->name, "nine", 4);
        l->id = id;
        l->flag = false;
    }
    EXPECT_EQ(TagLayerRegistry_OrderValueFromId(registry_, 9), 1);
    EXPECT_EQ(TagLayerRegistry_OrderLayerIdFromValue(registry_, 1), 9);
    // Value 5 lies beyond the two entries. The id lookup falls back to 0, which is also the
    // default layer's id, so the result alone does not tell the two cases apart; the name lookup
    // does.
    EXPECT_EQ(TagLayerRegistry_OrderLayerIdFromValue(registry_, 5), 0);
    EXPECT_EQ(TagLayerRegistry_OrderLayerNameFromValue(registry_, 5), "<unknown layer>");
    EXPECT_EQ(TagLayerRegistry_OrderLayerNameFromId(registry_, 3), "<unknown layer>");
    EXPECT_EQ(TagLayerRegistry_FindByName(registry_, Name("nine").s), 9);
    EXPECT_EQ(TagLayerRegistry_FindByName(registry_, Name("").s), 0);
    EXPECT_TRUE(TagLayerRegistry_IsValidOrderLayerId(registry_, 9));
    EXPECT_FALSE(TagLayerRegistry_IsValidOrderLayerId(registry_, 8));
}

TEST_F(TagLayerRegistryTest, LayerNamesCarryTheEntryLabelOrTheFixedTextLabel) {
    OrderLayer* l = LabeledArray_EmplaceBack(registry_->orderLayers);
    ShortString_InitWithLabel(l->name, 91);
    // The text has 43 characters and a ShortString occupies 40 bytes, so the characters cannot fit
    // inside the object. Label 91 differs from the 75 used for fixed texts, which shows whether a
    // result took its label from the entry.
    ShortString_Assign(l->name, "a name too long to sit inline in the string", 43);
    l->id = 5;
    l->flag = false;
    const struct {
        int32_t id;
        const char* text;
        MemoryLabel label;
    } kCases[] = {{5, "a name too long to sit inline in the string", 91},
                  {0, "Default", 75},
                  {6, "<unknown layer>", 75}};
    for (const auto& c : kCases) {
        ShortString name;
        // The call constructs the string in place, so each pass destroys its result before the
        // next one.
        TagLayerRegistry_GetLayerName(registry_, &name, c.id);
        EXPECT_EQ(Text(name), c.text) << c.id;
        EXPECT_EQ(name.label, c.label) << c.id;
        ShortString_Destroy(name);
    }
    ShortString byValue;
    TagLayerRegistry_GetLayerNameByValue(registry_, &byValue, 1);
    EXPECT_EQ(Text(byValue), "a name too long to sit inline in the string");
    ShortString_Destroy(byValue);
    // The default entry is at position 0, so value -1 points before the table and yields the
    // unknown text.
    TagLayerRegistry_GetLayerNameByValue(registry_, &byValue, -1);
    EXPECT_EQ(Text(byValue), "<unknown layer>");
    ShortString_Destroy(byValue);
}

}  // namespace
}  // namespace orrery
