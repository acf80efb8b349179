// The font module's settings, record and text-layout entry points as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/script5/font_settings_bindings.h"
#include "library/text_call_test_support.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "text/face_settings.h"
#include "text/text_layout.h"

namespace orrery {
namespace {

int64_t Blocks(MemoryLabel label) { return AllocatorHub_LabelStats(label).blocks; }

class FontSettingsCallsTest : public TextCallTest {
protected:
    void TearDown() override {
        Call<void>("TextLayout_DrainTemporaries");
        TextCallTest::TearDown();
    }
    // A generated layout of two lines over "hello world!" (words at 0 and 6).
    TextLayout* Layout(bool persistent) {
        TextLayout* layout = Call<TextLayout*>("TextLayout_Create", uint8_t{persistent});
        layout->generated = 1;
        LabeledArray_PushBack(layout->lines, TextLine{0, 6, 0, 1, 0.0f, 10.0f});
        LabeledArray_PushBack(layout->lines, TextLine{6, 6, 1, 1, 10.0f, 10.0f});
        const uint8_t flags[12] = {3, 1, 1, 1, 1, 1, 3, 0, 1, 1, 1, 1};  // "wo" one cursor stop
        for (uint8_t f : flags) LabeledArray_PushBack(layout->characterFlags, f);
        LabeledArray_PushBack(layout->glyphs, GlyphPlacement{0, 0.0f, 5.0f, {1, 1, 1}, 1});
        LabeledArray_PushBack(layout->glyphs, GlyphPlacement{2, 0.0f, 5.0f, {1, 2, 3}, 0});
        LabeledArray_PushBack(layout->ranges, TextRange{6, 4, 0, 77});
        layout->bounds = {1, 2, 3, 4, 5, 6};
        return layout;
    }
    LogCapture log;
};

TEST_F(FontSettingsCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : FontSettingsBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(FontSettingsCallsTest, SettingsTakeCopiesOfTheScriptsPairsAndValues) {
    FaceSettings settings{1};
    std::vector<IntPair> a = {{1, 2}, {3, 4}}, b = {{5, 6}};
    ScriptArraySpan viewA = Span(a), viewB = Span(b), negative{a.data(), -2};
    Call<void>("FaceSettings_SetPairArrayA", &settings, &viewA);
    Call<void>("FaceSettings_SetPairArrays", &settings, &viewB, &negative);
    a[0].first = 99;  // copies, not views
    ASSERT_EQ(settings.pairsA.count, 2u);
    EXPECT_EQ(settings.pairsA.data[0].first, 1);
    EXPECT_FALSE(settings.pairsA.IsBorrowed());
    ASSERT_EQ(settings.pairsB.count, 1u);
    EXPECT_EQ(settings.pairsB.data[0].second, 6);
    EXPECT_EQ(settings.pairsC.count, 0u);
    Call<void>("PairArray_AssignFromView", &settings.pairsC, &viewA);
    EXPECT_EQ(settings.pairsC.data[0].first, 99);
    Call<void>("PairArray_AssignFromView", static_cast<LabeledArray<IntPair>*>(nullptr), &viewA);

    Call<void>("FaceSettings_SetInt0", &settings, 7);
    Call<void>("FaceSettings_SetFlag", &settings, uint8_t{1});
    Call<void>("FaceSettings_SetFloat", &settings, 2.5f);
    Call<void>("FaceSettings_SetInt1", &settings, -3);
    EXPECT_EQ(settings.int0, 7);
    EXPECT_EQ(settings.flag, 1);
    EXPECT_EQ(settings.value, 2.5f);
    EXPECT_EQ(settings.int1, -3);
    Call<void>("FaceSettings_SetInt0", static_cast<FaceSettings*>(nullptr), 7);

    // The face information converted from the managed record (label 75).
    void* info = Record(faceInfoClass);
    const uint32_t index = 3;
    std::memcpy(info, &index, 4);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(static_cast<char*>(info) + 8),
                     runtime->NewStringFromUtf8("Family"));
    const float size = 18.0f;
    std::memcpy(static_cast<char*>(info) + 24, &size, 4);
    const int32_t glyphs = 321;
    std::memcpy(static_cast<char*>(info) + 32, &glyphs, 4);
    Call<void>("FaceService_ApplyFaceInfo", &settings, info);
    EXPECT_EQ(settings.info.faceIndex, 3u);
    EXPECT_STREQ(ShortString_CStr(settings.info.familyName), "Family");
    EXPECT_EQ(settings.info.familyName.label, kFaceInfoTextLabel);
    EXPECT_STREQ(ShortString_CStr(settings.info.styleName), "");
    EXPECT_EQ(settings.info.pointSize, 18.0f);
    EXPECT_EQ(settings.info.glyphCount, 321);
}

TEST_F(FontSettingsCallsTest, GenerationSettingsAreConvertedFieldByField) {
    ScriptClass* recordClass = NestedArray_DefineStruct(*runtime, "SettingsRecord160", 160, {}, 4);
    ScriptClass* settingsClass = NestedArray_DefineStruct(
        *runtime, "GenerationSettings", 112,
        {{16, runtime->stringClass()}, {80, runtime->ArrayClassOf(recordClass)}});
    auto* managed = static_cast<char*>(Record(settingsClass));
    const uint64_t a = 0x1122334455667788u;
    std::memcpy(managed, &a, 8);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed + 16), runtime->NewStringFromUtf8("abc"));
    managed[32] = 5;  // any non-zero byte is true
    const int32_t i56 = -56;
    std::memcpy(managed + 56, &i56, 4);
    ScriptObject* records = runtime->NewArray(recordClass, 2);
    ScriptArray_Data(records)[160] = 9;
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed + 80), records);
    const uint32_t w104 = 104;
    std::memcpy(managed + 104, &w104, 4);

    Call<void>("FaceService_ApplySettings", static_cast<void*>(nullptr), static_cast<const void*>(managed), 4);
    const GenerationSettings* kept = FaceService_CurrentGenerationSettings();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->valueA, a);
    EXPECT_STREQ(ShortString_CStr(kept->text), "abc");
    EXPECT_TRUE(kept->flag32);
    EXPECT_FALSE(kept->flag60);
    EXPECT_EQ(kept->ints36[5], -56);
    EXPECT_EQ(kept->words88[4], 104u);
    ASSERT_EQ(kept->records.count, 2u);
    EXPECT_EQ(kept->records.data[1].bytes[0], 9);
    EXPECT_EQ(FaceService_CurrentGenerationOption(), 4);
}

TEST_F(FontSettingsCallsTest, RecordsForScriptsTakeTheirOwnersLabel) {
    EngineObject owner{42};
    const int32_t a = 1, b = 2, c = 3, d = 4;
    const int64_t before42 = Blocks(42), before51 = Blocks(kSharedFontObjectLabel);
    auto* record = Call<QuadIntRecord*>("QuadIntRecord_Create", &a, &b, &c, &d, &owner);
    EXPECT_EQ(Blocks(42), before42 + 1);
    EXPECT_EQ(record->c, 3);
    auto* orphan = Call<QuadIntRecord*>("QuadIntRecord_Create", &a, &b, &c, &d, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Blocks(kSharedFontObjectLabel), before51 + 1);
    Call<void>("QuadIntRecord_Set", record, &d, &c, &b, &a);
    EXPECT_EQ(record->a, 4);
    Call<void>("QuadIntRecord_Set", static_cast<QuadIntRecord*>(nullptr), &d, &c, &b, &a);
    QuadIntRecord_Free(record, 42);
    QuadIntRecord_Free(orphan, kSharedFontObjectLabel);

    // The shared font object is made once and takes the bytes once.
    std::vector<uint8_t> garbage(64, 1);
    ScriptArraySpan view = Span(garbage);
    void* shared = Call<void*>("FaceService_GetSharedFontObject", &view);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shared) % 16, 0u);
    ScriptArraySpan none{nullptr, 0};
    EXPECT_EQ(Call<void*>("FaceService_GetSharedFontObject", &none), shared);
}

TEST_F(FontSettingsCallsTest, TemporaryLayoutsGoWithTheDrainAndPersistentOnesWithTheirOwner) {
    const int64_t before = Blocks(kTextLayoutTemporaryLabel);
    Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    TextLayout* second = Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    EXPECT_EQ(TextLayout_TemporaryHead(), second);
    EXPECT_EQ(Blocks(kTextLayoutTemporaryLabel), before + 2);
    Call<void>("TextLayout_Destroy", second);  // temporaries wait for the drain
    Call<void>("TextLayout_DrainTemporaries");
    EXPECT_EQ(TextLayout_TemporaryHead(), nullptr);
    EXPECT_EQ(Blocks(kTextLayoutTemporaryLabel), before);

    const int64_t persistentBefore = Blocks(kTextLayoutPersistentLabel);
    TextLayout* kept = Layout(true);
    Call<void>("TextLayout_DrainTemporaries");
    EXPECT_EQ(TextLayout_TemporaryHead(), nullptr);
    EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterTotal", kept), 12);
    Call<void>("TextLayout_Destroy", kept);
    EXPECT_EQ(Blocks(kTextLayoutPersistentLabel), persistentBefore);
}

TEST_F(FontSettingsCallsTest, LayoutQueriesAnswerFromLinesRangesAndPlacements) {
    TextLayout* layout = Layout(false);
    int32_t range[2] = {0, 0};
    Call<void>("TextLayout_GetRange", layout, 1, range);
    EXPECT_EQ(range[0], 6);
    EXPECT_EQ(range[1], 12);
    Call<void>("TextLayout_GetRange", layout, 2, range);  // outside the lines
    EXPECT_EQ(range[0], -1);
    TextBounds bounds{};
    Call<void>("TextLayout_GetBounds", layout, &bounds);
    EXPECT_EQ(bounds.lineHeight, 6.0f);
    int32_t first = -5, last = -5;
    Call<void>("TextLayout_GetWordRange", layout, 8, &first, &last);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 11);

    const float inSecond[2] = {2.0f, 15.0f}, nowhere[2] = {50.0f, 50.0f}, inFirst[2] = {2.0f, 5.0f};
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inSecond, layout), 77);
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", nowhere, layout), -1);
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inFirst, layout), -1);  // no range holds character 0

    // Cursor stops skip character 7 (7 and 8 form one cluster).
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorForward", layout, 6), 8);
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorBackward", layout, 8), 6);
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorForward", layout, 11), 12);  // the end
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorBackward", layout, 0), 0);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", layout, 8), 0.0f);   // the placement of 8
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", layout, 12), 6.0f);  // past it
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPositionB", layout, 8), 10.0f);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", layout, 40), 0.0f);

    const float onW[2] = {1.0f, 12.0f};
    EXPECT_EQ(Call<int32_t>("TextLayout_PointToIndex", layout, onW), 8);  // line base 6 + character 2
    EXPECT_EQ(Call<int32_t>("TextLayout_PointToIndex", layout, nowhere), -1);
    TextPoint at{-1, -1};
    Call<void>("TextLayout_IndexToPoint", layout, 8, &at);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 10.0f);
    std::vector<TextRect> rects(1);
    ScriptArrayRecord rectsOut{rects.data(), 1, 0};
    Call<void>("TextLayout_GetLineRects", layout, 0, 5, &rectsOut);  // clamped to the two lines
    ASSERT_EQ(rectsOut.length, 2);
    ASSERT_EQ(rectsOut.status, kBindingArrayAdopted);
    const auto* lines = static_cast<const TextRect*>(static_cast<LabeledBlob*>(rectsOut.data)->data);
    EXPECT_EQ(lines[0].width, 5.0f);  // the flagged placement's advance
    EXPECT_EQ(lines[1].width, 6.0f);  // the unflagged one's three widths
    EXPECT_EQ(lines[1].y, 10.0f);
    LabeledBlob_Release(static_cast<LabeledBlob*>(rectsOut.data));

    const struct {
        int16_t word;
        int32_t following;
        int32_t count;
    } kCounts[] = {{0x0140, 0, 10}, {0x00A0, 0, 5}, {static_cast<int16_t>(0x8000), 123456, 123456}};
    for (const auto& c : kCounts) {
        layout->characterCountWord = c.word;
        layout->characterCountLong = c.following;
        EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterCount", layout), c.count) << c.word;
    }
    layout->mode = 1;
    EXPECT_TRUE(Call<bool>("TextLayout_IsMode1", layout));
}

TEST_F(FontSettingsCallsTest, MissingOrUnbuiltLayoutsLogAndAnswerDefaults) {
    const TextLayout* none = nullptr;
    int32_t range[2] = {9, 9};
    Call<void>("TextLayout_GetRange", none, 0, range);
    EXPECT_EQ(range[0], -1);
    EXPECT_EQ(range[1], -1);
    EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterTotal", none), 0);
    EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterCount", none), 0);
    EXPECT_FALSE(Call<bool>("TextLayout_IsMode1", none));
    const float point[2] = {0, 0};
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", point, none), -1);
    TextLayout* unbuilt = Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    int32_t first = -5, last = -5;
    Call<void>("TextLayout_GetWordRange", unbuilt, 0, &first, &last);
    EXPECT_EQ(first, -5);
    EXPECT_EQ(last, -5);
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorForward", unbuilt, 3), 3);
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorBackward", none, 3), 3);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", unbuilt, 3), 0.0f);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPositionB", unbuilt, 3), 0.0f);
    const std::vector<LogCapture::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 7u);
    const int32_t kLines[] = {76, 100, 242, 164, 174, 664, 674};
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].line, kLines[i]) << i;
    for (const auto& e : entries) {
        EXPECT_EQ(e.kind, 1);
        EXPECT_EQ(e.instanceId, -1);
    }
}

}  // namespace
}  // namespace orrery
