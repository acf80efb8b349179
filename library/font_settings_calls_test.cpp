// The font module's settings, record and text-layout entry points as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/text/font_settings_bindings.h"
#include "library/text_call_test_support.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "text/face_settings.h"
#include "text/layout_tables.h"
#include "text/text_layout.h"

namespace orrery {
namespace {

// The count covers the whole label, so the tests compare it with an earlier reading instead of
// expecting a fixed number.
int64_t Blocks(MemoryLabel label) { return AllocatorHub_LabelStats(label).blocks; }

class FontSettingsCallsTest : public TextCallTest {
protected:
    void TearDown() override {
        // Temporary layouts belong to the module's list, so they are drained while the library is
        // still running.
        Call<void>("TextLayout_DrainTemporaries");
        TextCallTest::TearDown();
    }
    // A generated layout of two lines over "hello world!" (words at 0 and 6).
    TextLayout* Layout(bool persistent) {
        TextLayout* layout = Call<TextLayout*>("TextLayout_Create", uint8_t{persistent});
        // The layout is filled by hand, so it must be marked as generated; otherwise the queries
        // treat it as unbuilt, log and answer defaults.
        layout->generated = 1;
        // A line holds its first character, character count, first placement, placement count, top
        // and height. The two lines therefore cover characters 0 to 5 at heights 0 to 10, and 6 to
        // 11 at 10 to 20.
        LabeledArray_PushBack(layout->lines, TextLine{0, 6, 0, 1, 0.0f, 10.0f});
        LabeledArray_PushBack(layout->lines, TextLine{6, 6, 1, 1, 10.0f, 10.0f});
        // Bit 1 marks a cursor stop and bit 2 the start of a word: the 3s at 0 and 6 are both, and
        // the 0 at 7 is neither.
        const uint8_t flags[12] = {3, 1, 1, 1, 1, 1, 3, 0, 1, 1, 1, 1};  // "wo" one cursor stop
        for (uint8_t f : flags) LabeledArray_PushBack(layout->characterFlags, f);
        // A nonzero last field makes the advance of 5 count as the width; with 0 the three widths
        // are added up instead. The first field counts characters from the start of the line.
        LabeledArray_PushBack(layout->glyphs, GlyphPlacement{0, 0.0f, 5.0f, {1, 1, 1}, 1});
        LabeledArray_PushBack(layout->glyphs, GlyphPlacement{2, 0.0f, 5.0f, {1, 2, 3}, 0});
        // The range covers characters 6 to 9, and its last field, 77, is what a hit test returns.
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
    // This call sets the second and third arrays and leaves pairsA as it was. The negative length
    // gives an empty pairsC.
    Call<void>("FaceSettings_SetPairArrays", &settings, &viewB, &negative);
    a[0].first = 99;  // copies, not views
    ASSERT_EQ(settings.pairsA.count, 2u);
    EXPECT_EQ(settings.pairsA.data[0].first, 1);
    EXPECT_FALSE(settings.pairsA.IsBorrowed());
    ASSERT_EQ(settings.pairsB.count, 1u);
    EXPECT_EQ(settings.pairsB.data[0].second, 6);
    EXPECT_EQ(settings.pairsC.count, 0u);
    // The view still points at a, so a copy taken now sees the 99, while pairsA above kept its 1.
    Call<void>("PairArray_AssignFromView", &settings.pairsC, &viewA);
    EXPECT_EQ(settings.pairsC.data[0].first, 99);
    // A null destination is ignored here, whereas a null settings object below raises an
    // exception.
    Call<void>("PairArray_AssignFromView", static_cast<LabeledArray<IntPair>*>(nullptr), &viewA);

    Call<void>("FaceSettings_SetInt0", &settings, 7);
    Call<void>("FaceSettings_SetFlag", &settings, uint8_t{1});
    Call<void>("FaceSettings_SetFloat", &settings, 2.5f);
    Call<void>("FaceSettings_SetInt1", &settings, -3);
    EXPECT_EQ(settings.int0, 7);
    EXPECT_EQ(settings.flag, 1);
    EXPECT_EQ(settings.value, 2.5f);
    EXPECT_EQ(settings.int1, -3);
    EXPECT_EQ(RaisedClass("FaceSettings_SetInt0", static_cast<FaceSettings*>(nullptr), 7),
              "System.NullReferenceException");

    // The face information converted from the managed record (label 75).
    void* info = Record(faceInfoClass);
    // The managed record keeps the face index at byte 0, family and style references at 8 and 16,
    // the point size at 24 and the glyph count at 32. The style stays null and must arrive as an
    // empty string.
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
    // The reference fields are declared with their offsets, the string at 16 and the record array
    // at 80; the remaining bytes are plain values.
    ScriptClass* settingsClass = NestedArray_DefineStruct(
        *runtime, "GenerationSettings", 112,
        {{16, runtime->stringClass()}, {80, runtime->ArrayClassOf(recordClass)}});
    auto* managed = static_cast<char*>(Record(settingsClass));
    const uint64_t a = 0x1122334455667788u;
    std::memcpy(managed, &a, 8);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed + 16), runtime->NewStringFromUtf8("abc"));
    managed[32] = 5;  // any non-zero byte is true
    const int32_t i56 = -56;
    // Byte 56 is element 5 of the integers that start at 36, since 36 + 5 * 4 = 56. In the same
    // way byte 104 is element 4 of the words that start at 88.
    std::memcpy(managed + 56, &i56, 4);
    ScriptObject* records = runtime->NewArray(recordClass, 2);
    // Records are 160 bytes each and lie back to back, so index 160 is the first byte of the
    // second one. A wrong stride in the conversion would lose the 9.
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
    // Nothing was written at byte 60, so this flag stays false while the one at 32 is true.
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
    // Without an owner there is no label to take, so the record falls back to
    // kSharedFontObjectLabel.
    auto* orphan = Call<QuadIntRecord*>("QuadIntRecord_Create", &a, &b, &c, &d, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Blocks(kSharedFontObjectLabel), before51 + 1);
    // The arguments go in reversed, so a call that mixed up their order or changed nothing would
    // fail the check for 4.
    Call<void>("QuadIntRecord_Set", record, &d, &c, &b, &a);
    EXPECT_EQ(record->a, 4);
    Call<void>("QuadIntRecord_Set", static_cast<QuadIntRecord*>(nullptr), &d, &c, &b, &a);
    // Each record is freed under the label it was allocated with, 42 for the owned one and the
    // fallback for the orphan, so the block counts stay balanced.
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
    // The result can be dropped because the module's list keeps the layout until the drain.
    Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    TextLayout* second = Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    // New temporaries go to the front of the list.
    EXPECT_EQ(TextLayout_TemporaryHead(), second);
    EXPECT_EQ(Blocks(kTextLayoutTemporaryLabel), before + 2);
    // Destroy must not free a temporary layout, since it is still linked in the list and the drain
    // would then walk into freed memory.
    Call<void>("TextLayout_Destroy", second);  // temporaries wait for the drain
    Call<void>("TextLayout_DrainTemporaries");
    EXPECT_EQ(TextLayout_TemporaryHead(), nullptr);
    EXPECT_EQ(Blocks(kTextLayoutTemporaryLabel), before);

    const int64_t persistentBefore = Blocks(kTextLayoutPersistentLabel);
    TextLayout* kept = Layout(true);
    Call<void>("TextLayout_DrainTemporaries");
    // A persistent layout never enters the temporary list, so this drain passes it by and its 6 +
    // 6 characters remain countable.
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
    // The end is exclusive, 6 + 6 = 12, while GetWordRange below gives an inclusive last index, 11
    // for the same line.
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
    // The point at y = 15 falls in the second line and on the placement at its character 2. That
    // is character 8 of the text, inside the range from 6 to 9.
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inSecond, layout), 77);
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", nowhere, layout), -1);
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inFirst, layout), -1);  // no range holds character 0

    // Cursor stops skip character 7 (7 and 8 form one cluster).
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorForward", layout, 6), 8);
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorBackward", layout, 8), 6);
    // The end position 12 is a stop although no character stands there, and moving back from 0
    // stays at 0.
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorForward", layout, 11), 12);  // the end
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorBackward", layout, 0), 0);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", layout, 8), 0.0f);   // the placement of 8
    // Position 12 lies behind the last placement, so the answer is its start plus its width, 0 +
    // (1 + 2 + 3) = 6. Index 40 is outside the text and gives 0.
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", layout, 12), 6.0f);  // past it
    // The B variant gives the vertical position, here the top of the second line.
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPositionB", layout, 8), 10.0f);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", layout, 40), 0.0f);

    const float onW[2] = {1.0f, 12.0f};
    EXPECT_EQ(Call<int32_t>("TextLayout_PointToIndex", layout, onW), 8);  // line base 6 + character 2
    EXPECT_EQ(Call<int32_t>("TextLayout_PointToIndex", layout, nowhere), -1);
    TextPoint at{-1, -1};
    Call<void>("TextLayout_IndexToPoint", layout, 8, &at);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 10.0f);
    // There is room for one rectangle but two are needed, so the call hands back a holder of its
    // own. The data field then points to a LabeledBlob, not to the rectangles.
    std::vector<TextRect> rects(1);
    ScriptArrayRecord rectsOut{rects.data(), 1, 0};
    Call<void>("TextLayout_GetLineRects", layout, 0, 5, &rectsOut);  // clamped to the two lines
    ASSERT_EQ(rectsOut.length, 2);
    ASSERT_EQ(rectsOut.status, kBindingArrayAdopted);
    const auto* lines = static_cast<const TextRect*>(static_cast<LabeledBlob*>(rectsOut.data)->data);
    EXPECT_EQ(lines[0].width, 5.0f);  // the flagged placement's advance
    EXPECT_EQ(lines[1].width, 6.0f);  // the unflagged one's three widths
    EXPECT_EQ(lines[1].y, 10.0f);
    // The adopted holder belongs to the caller now and would leak without this release.
    LabeledBlob_Release(static_cast<LabeledBlob*>(rectsOut.data));

    // A word that is not negative holds the count above its low five bits: 0x0140 is 320, and 320
    // / 32 = 10; 0x00A0 is 160 and gives 5. A negative word, such as 0x8000, means that the count
    // is in the 32-bit field.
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
    // GetRange overwrites the 9s with -1, whereas GetWordRange further down leaves both outputs at
    // -5. Callers of the latter must set their own defaults.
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
    // Without a built layout a cursor move returns the index it was given, so the cursor stays
    // put.
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorForward", unbuilt, 3), 3);
    EXPECT_EQ(Call<int32_t>("TextLayout_MoveCursorBackward", none, 3), 3);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPosition", unbuilt, 3), 0.0f);
    EXPECT_EQ(Call<float>("TextLayout_GetCursorPositionB", unbuilt, 3), 0.0f);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryA", unbuilt), 0);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryACursorUp", unbuilt, 3), 3);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryACursorDown", none, 3), 3);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryALineOfIndex", unbuilt, 0), -1);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryAGlyphCount", none), 0);
    EXPECT_EQ(Call<float>("TextLayout_QueryALineHeight", unbuilt, 0), 0.0f);
    EXPECT_EQ(Call<float>("TextLayout_QueryALineTop", unbuilt, 0), 0.0f);
    EXPECT_EQ(Call<float>("TextLayout_QueryAGlyphAdvance", unbuilt, 0), 0.0f);
    const std::vector<LogCapture::Entry> entries = log.Entries();
    // These are the lines the log entries report, in the order of the calls above. Eighteen
    // queries run but fifteen entries are expected, so not every default is logged. Reordering the
    // calls or changing a reported line means updating this list.
    const int32_t kLines[] = {76, 100, 242, 164, 174, 664, 674, 454, 184, 194, 757, 783, 849, 812, 895};
    // The sizes must agree before the loop, which indexes kLines by the number of entries.
    ASSERT_EQ(entries.size(), std::size(kLines));
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].line, kLines[i]) << i;
    for (const auto& e : entries) {
        EXPECT_EQ(e.kind, 1);
        EXPECT_EQ(e.instanceId, -1);
    }
}

// The advance FreeType gives the character at the current size, in pixels.
float AdvanceOf(uint32_t code) {
    // FreeType gives a scaled advance in 16.16 fixed point, so dividing by 65536 yields pixels. It
    // depends on the current face and its size, so the tests call this only after OpenFont.
    FT_Fixed advance = 0;
    FT_Get_Advance(g_faceService.currentFace, FT_Get_Char_Index(g_faceService.currentFace, code), FT_LOAD_DEFAULT,
                   &advance);
    return static_cast<float>(advance) / 65536.0f;
}

TEST_F(FontSettingsCallsTest, GenerationLaysTheTextOutWithTheCurrentFace) {
    TextLayout* layout = Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    // The characters are a 0, b 1, space 2, c 3, d 4, break 5, e 6 and f 7; the indices checked
    // below follow from this. The pair {3, 2} covers c and d.
    const std::u16string characters = u"ab cd\nef";
    ScriptStringView text = View(characters);
    std::vector<IntPair> ranges = {{3, 2}};
    ScriptArraySpan rangeView = Span(ranges), none{nullptr, 0};
    // Only the record, the target layout and the length vary between the calls; a null length
    // takes the whole text.
    auto generate = [&](const void* info, TextLayout* target, const int32_t* length) {
        return Call<int32_t>("FaceService_GenerateWithInfo", info, target, static_cast<void*>(nullptr), &text,
                             length, &rangeView, &none, &none, 1, uint8_t{0}, 0.0f, 0,
                             static_cast<TextBounds*>(nullptr));
    };
    EXPECT_EQ(generate(nullptr, layout, nullptr), kFaceStatusInvalidLibrary);  // no face yet
    EXPECT_EQ(layout->generated, 0);
    ASSERT_TRUE(OpenFont(24)) << "DejaVu Sans is needed";
    EXPECT_EQ(generate(nullptr, static_cast<TextLayout*>(nullptr), nullptr), kFaceStatusInvalidArgument);

    ASSERT_EQ(generate(nullptr, layout, nullptr), 0);
    ASSERT_EQ(layout->generated, 1);
    EXPECT_TRUE(Call<bool>("TextLayout_IsMode1", layout));
    EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterCount", layout), 8);
    ASSERT_EQ(layout->lines.count, 2u);
    // The second line begins at 6 because the break at 5 belongs to neither line. The lines hold 5
    // + 2 = 7 characters, while the text has 8.
    EXPECT_EQ(layout->lines.data[1].characterBase, 6);
    EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterTotal", layout), 7);  // the break is in no line
    const float a = AdvanceOf('a'), b = AdvanceOf('b');
    ASSERT_GT(a, 0.0f);
    TextPoint at{};
    Call<void>("TextLayout_IndexToPoint", layout, 1, &at);
    EXPECT_FLOAT_EQ(at.x, a);
    Call<void>("TextLayout_IndexToPoint", layout, 7, &at);  // 'f' on the second line
    EXPECT_FLOAT_EQ(at.x, AdvanceOf('e'));
    EXPECT_GT(at.y, 0.0f);
    int32_t first = -1, last = -1;
    Call<void>("TextLayout_GetWordRange", layout, 4, &first, &last);
    EXPECT_EQ(first, 3);
    // The word "cd" starts at 3, and its range runs on over the break at 5 up to the next word.
    EXPECT_EQ(last, 5);
    // The script's pairs became ranges: 'c' is in range 0, 'a' in none.
    const float inC[2] = {a + b + AdvanceOf(' ') + 0.5f, 1.0f}, inA[2] = {0.5f, 1.0f};
    // A generated range answers with the position of its pair in the script's array, so the only
    // pair gives 0.
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inC, layout), 0);
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inA, layout), -1);

    // A length cuts the text; the record's point size scales the advances.
    void* info = Record(faceInfoClass);
    const float doubled = 48.0f;
    std::memcpy(static_cast<char*>(info) + 24, &doubled, 4);
    const int32_t two = 2;
    ASSERT_EQ(generate(info, layout, &two), 0);
    EXPECT_EQ(Call<int32_t>("TextLayout_GetCharacterCount", layout), 2);
    TextBounds bounds{};
    Call<void>("TextLayout_GetBounds", layout, &bounds);
    // The record asks for 48 on a face set to 24, so the advances measured at 24 are scaled by 48
    // / 24 = 2. Only a and b are left after the cut.
    EXPECT_FLOAT_EQ(bounds.width, 2 * (a + b));
    // Generating again replaces the earlier two lines instead of adding to them.
    EXPECT_EQ(layout->lines.count, 1u);

    // Line and placement queries over the generated lines.
    ASSERT_EQ(generate(nullptr, layout, nullptr), 0);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryA", layout), 2);
    EXPECT_EQ(Call<int32_t>("TextLayout_QueryAGlyphCount", layout), 7);
    const struct {
        int32_t index, line, up, down;
    } kCursorCases[] = {
        {1, 0, 1, 7},  // after 'a': nearest stop below is after 'e' ('a' and 'e' are close in width)
        {0, 0, 0, 6},
        {7, 1, 1, 7},
        {8, 1, 2, 8},  // the end of the text
        {99, -1, 99, 99},
    };
    for (const auto& c : kCursorCases) {
        EXPECT_EQ(Call<int32_t>("TextLayout_QueryALineOfIndex", layout, c.index), c.line) << c.index;
        EXPECT_EQ(Call<int32_t>("TextLayout_QueryACursorUp", layout, c.index), c.up) << c.index;
        EXPECT_EQ(Call<int32_t>("TextLayout_QueryACursorDown", layout, c.index), c.down) << c.index;
    }
    const float lineHeight = Call<float>("TextLayout_QueryALineHeight", layout, 1);
    EXPECT_GT(lineHeight, 0.0f);
    EXPECT_FLOAT_EQ(Call<float>("TextLayout_QueryALineTop", layout, 1), lineHeight);
    EXPECT_EQ(Call<float>("TextLayout_QueryALineTop", layout, 2), 0.0f);
    EXPECT_FLOAT_EQ(Call<float>("TextLayout_QueryAGlyphAdvance", layout, 1), b);
    EXPECT_EQ(Call<float>("TextLayout_QueryAGlyphAdvance", layout, 5), 0.0f);  // the break has no placement

    // The layout's ranges replaced from a view.
    std::vector<IntPair> more = {{0, 1}, {1, 1}};
    ScriptArraySpan moreView = Span(more);
    Call<void>("FaceService_LayoutFromView", &moreView, layout);
    // The point on 'a' had no range before and now finds pair 0, which shows that the old range
    // for "cd" was replaced.
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inA, layout), 0);
    const float inB[2] = {a + 0.5f, 1.0f};
    EXPECT_EQ(Call<int32_t>("TextLayout_HitTestRange", inB, layout), 1);
    Call<void>("FaceService_LayoutFromView", &moreView, static_cast<TextLayout*>(nullptr));
}

TEST_F(FontSettingsCallsTest, SettingsAreAppliedAndTheirTextMeasured) {
    ScriptClass* recordClass = NestedArray_DefineStruct(*runtime, "SettingsRecord160", 160, {}, 4);
    ScriptClass* settingsClass = NestedArray_DefineStruct(
        *runtime, "GenerationSettings", 112,
        {{16, runtime->stringClass()}, {80, runtime->ArrayClassOf(recordClass)}});
    auto* managed = static_cast<char*>(Record(settingsClass));
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed + 16), runtime->NewStringFromUtf8("ab"));

    // Without a face the settings still apply; the measures are zeros.
    float rect[6] = {-1, -1, -1, -1, -1, -1};
    // The rectangle starts out as -1s, so a width of 0 proves that it was written even though
    // nothing could be measured. Elements 2 and 3 are the width and the height.
    Call<void>("FaceService_ApplySettingsGetRect", static_cast<void*>(nullptr), static_cast<const void*>(managed), 3,
               9, reinterpret_cast<TextBounds*>(rect));
    EXPECT_EQ(rect[2], 0.0f);
    EXPECT_EQ(FaceService_CurrentGenerationOption(), 3);

    ASSERT_TRUE(OpenFont(24)) << "DejaVu Sans is needed";
    const float width = AdvanceOf('a') + AdvanceOf('b');
    Call<void>("FaceService_ApplySettingsGetRect", static_cast<void*>(nullptr), static_cast<const void*>(managed), 5,
               9, reinterpret_cast<TextBounds*>(rect));
    EXPECT_FLOAT_EQ(rect[2], width);
    EXPECT_GT(rect[3], 0.0f);  // one line high
    float pair[2] = {};
    Call<void>("FaceService_ApplySettingsGetPair", static_cast<void*>(nullptr), static_cast<const void*>(managed), 6,
               reinterpret_cast<TextSize*>(pair));
    EXPECT_FLOAT_EQ(pair[0], width);
    // Both measuring calls must agree on the height of the same text.
    EXPECT_FLOAT_EQ(pair[1], rect[3]);
    EXPECT_EQ(FaceService_CurrentGenerationOption(), 6);
    EXPECT_STREQ(ShortString_CStr(FaceService_CurrentGenerationSettings()->text), "ab");
    // A null output is accepted here.
    Call<void>("FaceService_ApplySettingsGetPair", static_cast<void*>(nullptr), static_cast<const void*>(managed), 6,
               static_cast<TextSize*>(nullptr));

    // The layout-record forwarder hands the pair's record straight through.
    LayoutRecordAB record;
    Call<void>("FaceService_ForwardA", 5u, 9u, &record);
    EXPECT_EQ(record.a, 5u);
    EXPECT_EQ(record.b, 9u);
    // The record is local, so the test has to destroy it itself.
    LayoutRecordAB_Destroy(&record);
}

}  // namespace
}  // namespace orrery
