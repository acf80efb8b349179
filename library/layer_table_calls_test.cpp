// The layer table entry points as scripts call them on a started library,
// over a table whose default entry is not the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/layer_table_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// Each test puts a small table in force through ScopedLayerTable, calls the LayerTable entry
// points by name and checks ids, values, names and the written id list against the table's order.
// The two helpers carry names across the call boundary as string records. The table is global
// state, so its scope must stay open while calls are made against it.
class LayerTableCallsTest : public ScriptCallTest {
protected:
    int32_t ByName(const char* call, const std::u16string& name) {
        ScriptStringView view = View(name);
        return Call<int32_t>(call, &view);
    }
    std::u16string NameOf(int32_t id) {
        ScriptStringView out{nullptr, -1};
        Call<void>("LayerTable_GetNameById", id, &out);
        std::u16string text(out.data, static_cast<size_t>(out.length));
        // The characters are already copied into text, so the returned buffer can go. The shared
        // empty text is not released.
        if (out.data != EmptyUtf16Text) MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);
        return text;
    }
};

TEST_F(LayerTableCallsTest, ValuesCountFromTheDefaultEntryAndUnknownLayersAnswerZero) {
    // A value is the entry's position less the default's, whatever its id: Back gives 0 - 2 = -2
    // and Front 3 - 2 = 1.
    ScopedLayerTable table({{"Back", 11}, {"Middle", 12}, {"Default", 0}, {"Front", 13}}, 2);
    const struct {
        const char16_t* name;
        int32_t id;
        int32_t value;
        bool valid;
    } kCases[] = {
        {u"Back", 11, -2, true},  {u"Middle", 12, -1, true}, {u"Default", 0, 0, true},
        {u"Front", 13, 1, true},  {u"front", 99, 0, false},  {u"", -5, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::u16string(c.name).size());
        EXPECT_EQ(ByName("LayerTable_GetValueByName", c.name), c.value);
        EXPECT_EQ(Call<int32_t>("LayerTable_GetValueById", c.id), c.value);
        EXPECT_EQ(Call<bool>("LayerTable_IsValidId", c.id), c.valid);
        // A name differing only in case matches nothing: the default id 0.
        EXPECT_EQ(ByName("LayerTable_GetIdByName", c.name), c.valid ? c.id : 0);
    }
    EXPECT_TRUE(Call<bool>("LayerTable_IsValidId", 0));
}

TEST_F(LayerTableCallsTest, NamesComeBackAsUtf16WithFixedTextsForTheDefaultAndUnknownIds) {
    // The last name is five bytes of UTF-8 but three UTF-16 units, so a byte-by-byte widening
    // would fail.
    ScopedLayerTable table({{"Water", 7}, {"Default", 0}, {"\xC3\xA9t\xC3\xA9", 8}}, 1);
    EXPECT_EQ(NameOf(7), u"Water");
    EXPECT_EQ(NameOf(8), u"\u00E9t\u00E9");
    EXPECT_EQ(NameOf(0), u"Default");
    EXPECT_EQ(NameOf(40), u"<unknown layer>");
}

TEST_F(LayerTableCallsTest, AllIdsAreHandedBackInTableOrder) {
    {
        ScopedLayerTable table({{"A", 21}, {"Default", 0}, {"C", 23}}, 1);
        int32_t buffer[8] = {};
        ScriptOutArray out{buffer, 8, 0};
        Call<void>("LayerTable_GetAllIds", &out);
        ASSERT_EQ(out.length, 3);
        EXPECT_NE(out.status, 4);
        EXPECT_EQ(buffer[0], 21);
        EXPECT_EQ(buffer[1], 0);
        EXPECT_EQ(buffer[2], 23);
    }
    // The first table's scope has closed by now, so the two registries never overlap.
    ScopedLayerTable empty({}, 0);
    int32_t buffer[2] = {};
    ScriptOutArray out{buffer, 2, 0};
    Call<void>("LayerTable_GetAllIds", &out);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.status, 4);
}

}  // namespace
}  // namespace orrery
