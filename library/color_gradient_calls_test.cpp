// Colour gradients as scripts own them through a started library: new
// records, comparison, evaluation by mode with the clamp and the NaN report,
// and the key lists read and written through managed arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bindings/objects/color_gradient_bindings.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the gradient functions by their script names and checks the answers against the native
// record. New() remembers each gradient it makes, and TearDown deletes them before the base class
// is torn down, while calls can still be made. RedToBlue() builds the two-key record that several
// tests start from. Keys go in as a pointer with a count. They come back through an out array
// whose status says whether the caller's memory was filled, native storage was handed over, or
// there were no keys.
class ColorGradientCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        for (ColorGradient* gradient : gradients) Call<void>("ColorGradient_Delete", gradient);
        ScriptCallTest::TearDown();
    }
    // A null result is remembered too; deleting null is ignored, so TearDown needs no check.
    ColorGradient* New() {
        gradients.push_back(Call<ColorGradient*>("ColorGradient_New"));
        return gradients.back();
    }
    // A gradient from red at 0 to blue at 1, alpha 0 to 1.
    ColorGradient* RedToBlue() {
        ColorGradient* gradient = New();
        const GradientColorKey colors[] = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}};  // unsorted on purpose
        const GradientAlphaKey alphas[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
        // The span's pointer is writable because the same type also serves calls that fill the
        // caller's array, so the const keys need a cast.
        const ScriptArraySpan colorView{const_cast<GradientColorKey*>(colors), 2};
        const ScriptArraySpan alphaView{const_cast<GradientAlphaKey*>(alphas), 2};
        Call<void>("ColorGradient_SetKeys", gradient, &colorView, &alphaView);
        return gradient;
    }
    GradientColor Evaluate(const ColorGradient* gradient, float time) {
        // Starts at 9 in every channel, so a call that wrote nothing could not pass for black,
        // white or clear.
        GradientColor out{9, 9, 9, 9};
        Call<void>("ColorGradient_Evaluate", gradient, time, &out);
        return out;
    }
    std::vector<ColorGradient*> gradients;
};

TEST_F(ColorGradientCallsTest, ANewGradientIsOpaqueWhiteFromStartToEnd) {
    ColorGradient* gradient = New();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gradient) % kColorGradientAlignment, 0u);
    EXPECT_EQ(Call<int32_t>("ColorGradient_GetColorKeyCount", gradient), 2);
    EXPECT_EQ(Call<int32_t>("ColorGradient_GetAlphaKeyCount", gradient), 2);
    EXPECT_EQ(Call<uint8_t>("ColorGradient_GetMode", gradient), 0);
    // Halfway between the two keys, so both ends must be opaque white for the blend to be.
    const GradientColor mid = Evaluate(gradient, 0.5f);
    EXPECT_EQ(mid.r, 1.0f);
    EXPECT_EQ(mid.a, 1.0f);
    Call<void>("ColorGradient_Delete", static_cast<ColorGradient*>(nullptr));  // ignored

    // A gradient the allocator refuses is null, and the process goes on.
    {
        ScopedAllocationRefusal refusal(kColorGradientLabel, 1, sizeof(ColorGradient));
        // Called directly, not through New(), as null is the expected answer. The refusal ends
        // with this block, and the next New() succeeds.
        EXPECT_EQ(Call<ColorGradient*>("ColorGradient_New"), nullptr);
    }
    EXPECT_NE(New(), nullptr);
}

TEST_F(ColorGradientCallsTest, EqualityLooksOnlyAtWhatTheCountsCover) {
    ColorGradient* a = RedToBlue();
    ColorGradient* b = RedToBlue();
    // Both gradients hold two colour and two alpha keys, so slots 0 and 1 count and later ones
    // must not. Raising the alpha count to 3 makes a difference by itself.
    const struct {
        const char* what;
        void (*change)(ColorGradient*);
        bool equal;
    } cases[] = {
        {"nothing", [](ColorGradient*) {}, true},
        {"mode", [](ColorGradient* g) { g->mode = 1; }, false},
        {"colour space", [](ColorGradient* g) { g->colorSpace = -1; }, false},
        {"alpha count", [](ColorGradient* g) { g->alphaKeyCount = 3; }, false},
        {"a colour time", [](ColorGradient* g) { g->colorTimes[1] = 7; }, false},
        {"an alpha time", [](ColorGradient* g) { g->alphaTimes[0] = 7; }, false},
        {"a colour in use", [](ColorGradient* g) { g->colors[1].g = 0.5f; }, false},
        {"a time past the count", [](ColorGradient* g) { g->colorTimes[2] = 7; }, true},
        {"slot 3 past both counts", [](ColorGradient* g) { g->colors[3] = {0.25f, 0.5f, 0.75f, 1.0f}; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes b equal to a again, so each case tests its own change and not those before it.
        ColorGradient_CopyAssign(b, *a);
        c.change(b);
        EXPECT_EQ(Call<bool>("ColorGradient_Equals", a, b), c.equal);
        // Asked both ways round, since the answer must not depend on which record comes first.
        EXPECT_EQ(Call<bool>("ColorGradient_Equals", b, a), c.equal);
    }
    EXPECT_TRUE(Call<bool>("ColorGradient_Equals", a, a));
    EXPECT_FALSE(Call<bool>("ColorGradient_Equals", a, static_cast<ColorGradient*>(nullptr)));
    EXPECT_FALSE(Call<bool>("ColorGradient_Equals", static_cast<ColorGradient*>(nullptr), a));
}

TEST_F(ColorGradientCallsTest, EvaluationClampsTheTimeAndFollowsTheMode) {
    ColorGradient* gradient = RedToBlue();
    // Halfway from red to blue gives {0.5, 0, 0.5} with alpha 0.5. Mode 1 does not blend: at 0.5
    // it already gives the key at 1, blue with alpha 1. Mode 5 blends as mode 0 does, so 0.25
    // gives three quarters red and one quarter blue.
    const struct {
        uint8_t mode;
        float time;
        GradientColor expected;
    } cases[] = {
        {0, 0.5f, {0.5f, 0.0f, 0.5f, 0.5f}},
        {0, -1.0f, {1.0f, 0.0f, 0.0f, 0.0f}},  // evaluated at 0
        {0, 7.0f, {0.0f, 0.0f, 1.0f, 1.0f}},   // evaluated at kUnit
        {1, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f}},   // stepped to the next key
        {5, 0.25f, {0.75f, 0.0f, 0.25f, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " at " << c.time);
        Call<void>("ColorGradient_SetMode", gradient, c.mode);
        const GradientColor out = Evaluate(gradient, c.time);
        // The tolerance covers the rounding of times to whole steps: 0.5 is stored as 0x8000, so a
        // step is about 0.000015, well under 0.0001.
        EXPECT_NEAR(out.r, c.expected.r, 1e-4f);
        EXPECT_NEAR(out.g, c.expected.g, 1e-4f);
        EXPECT_NEAR(out.b, c.expected.b, 1e-4f);
        EXPECT_NEAR(out.a, c.expected.a, 1e-4f);
    }

    // Capturing starts after the cases above, so the single entry counted belongs to the NaN time.
    LogCapture log;
    const GradientColor out = Evaluate(gradient, std::nanf(""));
    // A NaN time cannot be clamped into the range; the result is written as zero in all channels,
    // alpha included, and not left at 9.
    EXPECT_EQ(out.r, 0.0f);
    EXPECT_EQ(out.g, 0.0f);
    EXPECT_EQ(out.b, 0.0f);
    EXPECT_EQ(out.a, 0.0f);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kColorGradientNanTimeMessage);
    EXPECT_EQ(log.Entries()[0].instanceId, -1);
}

TEST_F(ColorGradientCallsTest, KeysComeBackSortedThroughTheArrayWriteBack) {
    ColorGradient* gradient = RedToBlue();
    GradientColorKey colors[3] = {};
    ScriptOutArray out{colors, 3, 0};
    Call<void>("ColorGradient_GetColorKeys", gradient, &out);
    // Room for three, but two keys: the length is cut to 2 and data still points at the caller's
    // array. Red comes first although it was given second.
    EXPECT_EQ(out.length, 2);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(out.data, colors);
    EXPECT_EQ(colors[0].color.r, 1.0f);
    EXPECT_EQ(colors[0].time, 0.0f);
    EXPECT_EQ(colors[1].color.b, 1.0f);
    EXPECT_EQ(colors[1].time, 1.0f);

    // A managed array too short for the keys is handed the native storage.
    GradientAlphaKey alpha[1] = {};
    ScriptOutArray alphaOut{alpha, 1, 0};
    Call<void>("ColorGradient_GetAlphaKeys", gradient, &alphaOut);
    ASSERT_EQ(alphaOut.length, 2);
    ASSERT_EQ(alphaOut.status, kBindingArrayAdopted);
    // Two keys do not fit in one element, so data no longer points at alpha but at a blob that
    // describes separate native storage.
    auto* blob = static_cast<LabeledBlob*>(alphaOut.data);
    const auto* handed = static_cast<const GradientAlphaKey*>(blob->data);
    EXPECT_EQ(handed[1].alpha, 1.0f);
    EXPECT_EQ(handed[1].time, 1.0f);
    // The caller now owns two allocations. The storage goes first, because its address and label
    // are read from the blob.
    MemoryLabel_Release(blob->data, blob->label, __FILE__, __LINE__);
    MemoryLabel_Release(blob, kMemoryLabelTemp, __FILE__, __LINE__);

    // The in-place form writes no more than the caller's array holds.
    GradientColorKey one[2] = {};
    // A marker just past the one element the span admits to; it must still be 42 after the call.
    one[1].time = 42.0f;
    const ScriptArraySpan into{one, 1};
    Call<void>("ColorGradient_GetColorKeysInto", gradient, &into);
    EXPECT_EQ(one[0].color.r, 1.0f);
    EXPECT_EQ(one[1].time, 42.0f);

    // No colour keys: count 0 and the empty status.
    const ScriptArraySpan none{nullptr, 0};
    Call<void>("ColorGradient_SetColorKeys", gradient, &none);
    EXPECT_EQ(Call<int32_t>("ColorGradient_GetColorKeyCount", gradient), 0);
    ScriptOutArray empty{colors, 3, 0};
    Call<void>("ColorGradient_GetColorKeys", gradient, &empty);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(empty.status, kBindingArrayEmpty);

    // A count past the eight slots (damaged data) hands back the eight keys there are.
    gradient->colorKeyCount = 200;
    GradientColorKey all[8] = {};
    ScriptOutArray eight{all, 8, 0};
    Call<void>("ColorGradient_GetColorKeys", gradient, &eight);
    EXPECT_EQ(eight.length, 8);
    EXPECT_EQ(eight.data, all);
}

TEST_F(ColorGradientCallsTest, RejectedKeyArraysLeaveTheGradientUnchanged) {
    ColorGradient* gradient = RedToBlue();
    // A native copy to compare with after each refused call.
    ColorGradient before;
    ColorGradient_CopyAssign(&before, *gradient);
    GradientColorKey nine[9] = {};
    GradientAlphaKey nanAlpha[2] = {{1.0f, 0.0f}, {1.0f, std::nanf("")}};
    GradientColorKey good[1] = {{{0.5f, 0.5f, 0.5f, 1.0f}, 0.5f}};
    // Nine keys exceed the eight slots, a count of -1 is no length, and null with a count of 1 has
    // nothing to read. In nanTime the first key is good and the second is not, which refuses the
    // whole array.
    const ScriptArraySpan tooMany{nine, 9}, nanTime{nanAlpha, 2}, negative{good, -1}, missing{nullptr, 1},
        valid{good, 1};
    for (const ScriptArraySpan* colors : {&tooMany, &negative, &missing}) {
        Call<void>("ColorGradient_SetColorKeys", gradient, colors);
        EXPECT_TRUE(ColorGradient_Equals(gradient, &before)) << colors->count;
    }
    Call<void>("ColorGradient_SetAlphaKeys", gradient, &nanTime);
    EXPECT_TRUE(ColorGradient_Equals(gradient, &before));
    Call<void>("ColorGradient_SetKeys", gradient, &valid, &nanTime);  // the valid colours are not applied alone
    EXPECT_TRUE(ColorGradient_Equals(gradient, &before));
    // The other way round: good alphas are not applied when the colours are refused. The span
    // carries no element type, so read as an alpha key these bytes would mean alpha 0.5 at time
    // 0.5.
    Call<void>("ColorGradient_SetKeys", gradient, &tooMany, &valid);
    EXPECT_TRUE(ColorGradient_Equals(gradient, &before));

    Call<void>("ColorGradient_SetColorKeys", gradient, &valid);
    EXPECT_EQ(Call<int32_t>("ColorGradient_GetColorKeyCount", gradient), 1);
    // Time 0.5 is stored as 32768, half of the full range.
    EXPECT_EQ(gradient->colorTimes[0], 0x8000);
}

TEST_F(ColorGradientCallsTest, ModeAndColourSpaceAreStoredAsGiven) {
    ColorGradient* gradient = New();
    // No range check: 200 is kept and read back as it is.
    Call<void>("ColorGradient_SetMode", gradient, uint8_t{200});
    EXPECT_EQ(Call<uint8_t>("ColorGradient_GetMode", gradient), 200);
    // Set as a signed byte and read as a 32-bit integer, so the sign must survive the widening;
    // read as unsigned it would be 253.
    Call<void>("ColorGradient_SetColorSpace", gradient, int8_t{-3});
    EXPECT_EQ(Call<int32_t>("ColorGradient_GetColorSpace", gradient), -3);
}

}  // namespace
}  // namespace orrery
