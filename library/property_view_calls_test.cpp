// Property value views as scripts read them on a started library: values
// found through the view's own index, and an argument error for a property
// the view does not hold, after the vector getters wrote their default.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "components/properties/property_sheet_asset.h"
#include "components/properties/property_value_view.h"
#include "library/script_call_test_support.h"
#include "objects/float_curve.h"
#include "scripting/native_object_wrapper.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Reads values through a view, which pairs an index from property id to word position with a block
// that holds the words and the curve, gradient and object tables. A getter looks the id up in the
// view's index, takes the value from the words at that position and, for curves, gradients and
// objects, uses that word to find an entry in a table. The view holds only pointers to the
// fixture's index and block, so entries and words changed after SetUp are seen by the next call.
class PropertyViewCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        PropertyValueBlock_Init(&block, 1, nullptr);
        // Twenty-four zeroed words set the limit that the missing-value test runs past.
        LabeledArray_ResizeFill(block.words, 24, 0u);
        view = {&index.entries, &block};
    }
    void TearDown() override {
        PropertyValueBlock_Destroy(&block);
        ScriptCallTest::TearDown();
    }
    // Appends without looking for the id, so a test can add the same name twice or give a position
    // that holds no value.
    int32_t Add(const char* name, int32_t word) {
        const int32_t id = PropertyId_FromName(name);
        LabeledArray_PushBack(index.entries, PropertyIndexEntry{id, word});
        return id;
    }
    PropertyValueBlock block{};
    PropertyIndex index{1};
    PropertyValueView view{};
};

// The values lie one after another: words 0 to 2 hold one each, the tint takes 3 to 6 and the
// matrix 7 to 22, leaving word 23 unused.
TEST_F(PropertyViewCallsTest, FoundValuesAreReadFromTheirWord) {
    const int32_t flag = Add("_ViewFlag", 0);
    const int32_t count = Add("_ViewCount", 1);
    const int32_t scale = Add("_ViewScale", 2);
    const int32_t tint = Add("_ViewTint", 3);
    const int32_t frame = Add("_ViewFrame", 7);
    block.words.data[0] = 0xFFFFFF01u;  // the low byte is the flag
    block.words.data[1] = static_cast<uint32_t>(-9);
    const float half = 0.5f;
    std::memcpy(&block.words.data[2], &half, 4);
    // Each word holds its own number as a float, so a value read back tells which word it came
    // from.
    for (uint32_t i = 3; i < 23; ++i) {
        const float v = static_cast<float>(i);
        std::memcpy(&block.words.data[i], &v, 4);
    }
    EXPECT_TRUE(Call<bool>("PropertyValueView_GetBool", &view, flag));
    EXPECT_EQ(Call<int32_t>("PropertyValueView_GetInt", &view, count), -9);
    EXPECT_EQ(Call<float>("PropertyValueView_GetFloat", &view, scale), 0.5f);
    float out[16];
    Call<void>("PropertyValueView_GetVector4", &view, tint, out);
    EXPECT_EQ(out[0], 3.0f);
    EXPECT_EQ(out[3], 6.0f);
    Call<void>("PropertyValueView_GetMatrix", &view, frame, out);
    // The matrix starts at word 7, so its last element is word 7 + 15 = 22.
    EXPECT_EQ(out[15], 22.0f);
    // The tint is read as two floats here: an index entry holds only an id and a position, so the
    // getter decides how much to read.
    Call<void>("PropertyValueView_GetVector2", &view, tint, out);
    EXPECT_EQ(out[1], 4.0f);
}

TEST_F(PropertyViewCallsTest, AMissingValueRaisesAfterTheDefaultIsWritten) {
    // A position of -1 counts as not held, just like an id that is not in the index.
    const int32_t none = Add("_ViewNone", -1);
    Add("_ViewNone", 2);  // a later entry with the id never counts
    const int32_t outside = Add("_ViewOutside", 22);  // a matrix there would run past the words
    const int32_t absent = PropertyId_FromName("_ViewAbsent");
    const std::string message = Raised("PropertyValueView_GetFloat", &view, absent);
    // The message gives the property's name as text, not its number.
    EXPECT_NE(message.find("_ViewAbsent"), std::string::npos);
    EXPECT_EQ(RaisedClass<float>("PropertyValueView_GetFloat", &view, none), "System.ArgumentException");
    EXPECT_NE(Raised("PropertyValueView_GetBool", &view, none).find("_ViewNone"), std::string::npos);
    EXPECT_EQ(RaisedClass<ScriptObject*>("PropertyValueView_GetObject", &view, none), "System.ArgumentException");

    float out[16];
    std::memset(out, 0xCD, sizeof out);
    EXPECT_EQ(RaisedClass("PropertyValueView_GetVector2", &view, none, out), "System.ArgumentException");
    // A Vector2 is two floats, so only the first 8 bytes are compared.
    EXPECT_EQ(std::memcmp(out, kSheetDefaultVector, 8), 0);
    std::memset(out, 0xCD, sizeof out);
    // Word 22 is inside the block, but a matrix there would need words 22 to 37 of 24. The whole
    // extent has to fit, not just the start.
    EXPECT_EQ(RaisedClass("PropertyValueView_GetMatrix", &view, outside, out), "System.ArgumentException");
    EXPECT_EQ(std::memcmp(out, kSheetIdentityMatrix, sizeof out), 0);

    // A view missing either half holds nothing.
    const int32_t present = Add("_ViewPresent", 0);
    // Either the index or the block is null while the id itself is good, so the error comes from
    // the missing half.
    for (PropertyValueView half : {PropertyValueView{nullptr, &block}, PropertyValueView{&index.entries, nullptr}}) {
        EXPECT_EQ(RaisedClass<int32_t>("PropertyValueView_GetInt", &half, present), "System.ArgumentException");
    }
}

TEST_F(PropertyViewCallsTest, CurvesAndGradientsNeedARecordAndAnEntryOfTheirTable) {
    const int32_t fade = Add("_ViewFade", 4);
    const int32_t ramp = Add("_ViewRamp", 5);
    // One curve with one key, and below it one gradient with mode 1, give the copies something to
    // be recognised by.
    LabeledArray_Resize(block.curves, 1);
    FloatCurve_InitDefault(&block.curves.data[0]);
    FloatCurve_AddKey(&block.curves.data[0], FloatCurveKey{0.5f, 2.0f, 0, 0, 0, 0, 0});
    LabeledArray_Resize(block.gradients, 1);
    ColorGradient_Init(&block.gradients.data[0]);
    block.gradients.data[0].mode = 1;
    // For these kinds the word is not the value but a position in the block's curve or gradient
    // table, here the first entry of each.
    block.words.data[4] = 0;
    block.words.data[5] = 0;

    // A curve as scripts hold one: made on its own.
    FloatCurve& curve = *FloatCurve_New(__FILE__, __LINE__);
    // The curve is copied into the caller's own record, which the caller still has to delete.
    Call<void>("PropertyValueView_GetCurve", &view, fade, &curve);
    ASSERT_EQ(curve.keys.count, 1u);
    EXPECT_EQ(curve.keys.data[0].value, 2.0f);
    ColorGradient& gradient = *Call<ColorGradient*>("ColorGradient_New");
    Call<void>("PropertyValueView_GetGradient", &view, ramp, &gradient);
    EXPECT_EQ(gradient.mode, 1);
    Call<void>("ColorGradient_Delete", &gradient);

    // The record is tested before the lookup; the curve error names the id as a number.
    const std::string noRecord = Raised("PropertyValueView_GetCurve", &view, fade, static_cast<FloatCurve*>(nullptr));
    EXPECT_NE(noRecord, "");
    // Both getters give the same message for a null record, whichever kind is asked for.
    EXPECT_NE(Raised("PropertyValueView_GetGradient", &view, ramp, static_cast<ColorGradient*>(nullptr)), noRecord);
    block.words.data[4] = 9;  // beyond the curve table
    EXPECT_NE(Raised("PropertyValueView_GetCurve", &view, fade, &curve).find(std::to_string(fade)), std::string::npos);
    // The failed lookup left the curve with the key from the earlier copy.
    EXPECT_EQ(curve.keys.count, 1u);
    FloatCurve_Delete(&curve, __FILE__, __LINE__);
}

TEST_F(PropertyViewCallsTest, ObjectsDecodeTheirEntryRef) {
    const int32_t target = Add("_ViewTarget", 6);
    PropertySheetAsset* object = PropertySheetAsset_New();
    // Entry 0 holds no object and entry 1 holds the asset, so reading the wrong entry is noticed.
    LabeledArray_PushBack(block.objectEntries, ObjectEntry{nullptr, 0});
    LabeledArray_PushBack(block.objectEntries, ObjectEntry{object, 0});
    // The word packs whether the entry is shared together with its position; this is the block's
    // own entry 1.
    block.words.data[6] = ObjectEntryRef_Make(false, 1);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("PropertyValueView_GetObject", &view, target)), object);
    block.words.data[6] = ObjectEntryRef_Make(false, 0);
    // An entry without an object gives null and no error, unlike a property the view does not
    // hold.
    EXPECT_EQ(Call<ScriptObject*>("PropertyValueView_GetObject", &view, target), nullptr);
    // A shared entry without an owner's asset link: the empty entry.
    block.words.data[6] = ObjectEntryRef_Make(true, 1);
    EXPECT_EQ(Call<ScriptObject*>("PropertyValueView_GetObject", &view, target), nullptr);
    Object_Destroy(object);
}

}  // namespace
}  // namespace orrery
