/*
 * Exercises layouts assembled by hand: a test creates a TextLayout, pushes flags, lines,
 * placements and ranges straight into its arrays, sets generated, and compares what the queries
 * answer. A log capture records what queries of null and ungenerated layouts report, and block
 * counts per label show what creating, destroying and draining do to memory. The last test checks
 * face settings and their records in a similar way. Persistent layouts are destroyed by the test
 * that made them, temporary ones by the drain.
 */
#include "text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"
#include "text/face_settings.h"

namespace orrery {
namespace {

TEST(TextLayoutTest, NullAndUngeneratedLayoutsLogAndDefault) {
    LogCapture log;
    EXPECT_EQ(TextLayout_GetRange(nullptr, 0).start, -1);
    EXPECT_EQ(TextLayout_GetCharacterTotal(nullptr), 0);
    EXPECT_EQ(TextLayout_GetBounds(nullptr).width, 0.0f);
    EXPECT_FALSE(TextLayout_IsMode1(nullptr));
    EXPECT_EQ(TextLayout_GetCharacterCount(nullptr), 0);
    const float point[2] = {1, 1};
    EXPECT_EQ(TextLayout_HitTestRange(point, nullptr), -1);

    TextLayout* layout = TextLayout_Create(true);
    int32_t first = 99, last = 99;
    TextLayout_GetWordRange(layout, 0, &first, &last);
    EXPECT_EQ(first, 99);  // not generated: nothing written
    std::vector<int32_t> lines;
    for (const LogCapture::Entry& entry : log.Entries()) {
        lines.push_back(entry.line);
        EXPECT_EQ(entry.instanceId, -1);
        EXPECT_EQ(entry.kind, 1);
    }
    // The entries are compared in call order, so adding, removing or moving a reporting query
    // above changes this list.
    EXPECT_EQ(lines, (std::vector<int32_t>{76, 100, 50, 242}));
    EXPECT_EQ(TextLayout_GetRange(layout, 3).end, -1);  // outside the lines
    TextLayout_Destroy(layout);
}

TEST(TextLayoutTest, CharacterCountWordAndQueries) {
    TextLayout* layout = TextLayout_Create(true);
    const struct {
        int16_t word;
        int32_t following;
        int32_t count;
    } cases[] = {{0x0140, 0, 10}, {0x00A0, 0, 5}, {static_cast<int16_t>(0x8000), 123456, 123456}};
    // A word that is not negative holds the count times 32: 0x0140 is 320, giving 10, and 0x00A0
    // is 160, giving 5. 0x8000 is negative as an int16_t, so the count comes from the long field.
    for (const auto& c : cases) {
        layout->characterCountWord = c.word;
        layout->characterCountLong = c.following;
        EXPECT_EQ(TextLayout_GetCharacterCount(layout), c.count);
    }

    // "ab cd": words start at 0 and 3.
    const uint8_t flags[5] = {2, 0, 0, 2, 0};
    for (uint8_t f : flags) LabeledArray_PushBack(layout->characterFlags, f);
    LabeledArray_PushBack(layout->lines, TextLine{0, 5, 0, 2, 0.0f, 10.0f});
    layout->generated = 1;
    int32_t first = -9, last = -9;
    // Back from 4 the nearest start is 3, and with no later start the word runs to the last index,
    // 4. From 1 the start is 0, and the next start at 3 ends the word on 2, so last is inclusive.
    TextLayout_GetWordRange(layout, 4, &first, &last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 4);
    TextLayout_GetWordRange(layout, 1, &first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(TextLayout_GetCharacterTotal(layout), 5);
    EXPECT_EQ(TextLayout_GetRange(layout, 0).end, 5);

    LabeledArray_PushBack(layout->glyphs, GlyphPlacement{0, 0.0f, 6.0f, {0, 0, 0}, 1});
    // Unflagged, so its width is 2 + 2 + 2 and not the zero advance: it spans x 6 to 12.
    LabeledArray_PushBack(layout->glyphs, GlyphPlacement{3, 6.0f, 0.0f, {2, 2, 2}, 0});
    LabeledArray_PushBack(layout->ranges, TextRange{2, 3, 0, 77});
    const float onSecond[2] = {9.0f, 5.0f};
    const float onFirst[2] = {1.0f, 5.0f};
    const float below[2] = {9.0f, 15.0f};
    // x 9 falls on character 3, inside the range's 2 to 4; x 1 falls on character 0, before it; y
    // 15 is under the line, which ends at 10.
    EXPECT_EQ(TextLayout_HitTestRange(onSecond, layout), 77);
    EXPECT_EQ(TextLayout_HitTestRange(onFirst, layout), -1);
    EXPECT_EQ(TextLayout_HitTestRange(below, layout), -1);
    TextLayout_Destroy(layout);
}

TEST(TextLayoutTest, TemporariesAreDrainedWithTheirLabel) {
    // Leftovers from earlier tests would otherwise sit in the baseline and then vanish in the
    // drain below.
    TextLayout_DrainTemporaries();
    const int64_t before = AllocatorHub_LabelStats(kTextLayoutTemporaryLabel).blocks;
    TextLayout* a = TextLayout_Create(false);
    TextLayout* b = TextLayout_Create(false);
    EXPECT_EQ(TextLayout_TemporaryHead(), b);
    EXPECT_EQ(b->next, a);
    TextLayout_Destroy(a);  // temporaries belong to the list
    EXPECT_EQ(AllocatorHub_LabelStats(kTextLayoutTemporaryLabel).blocks, before + 2);
    TextLayout_DrainTemporaries();
    EXPECT_EQ(TextLayout_TemporaryHead(), nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kTextLayoutTemporaryLabel).blocks, before);
}

TEST(FaceSettingsTest, RecordsAndSettingsObjects) {
    EngineObject owner(42);
    const int32_t a = 1, b = 2, c = 3, d = 4;
    const int64_t before = AllocatorHub_LabelStats(42).blocks;
    QuadIntRecord* record = QuadIntRecord_Create(&a, &b, &c, &d, &owner);
    EXPECT_EQ(AllocatorHub_LabelStats(42).blocks, before + 1);
    EXPECT_EQ(record->d, 4);
    QuadIntRecord_Set(record, &d, &c, &b, &a);
    QuadIntRecord_Set(nullptr, &d, &c, &b, &a);
    EXPECT_EQ(record->a, 4);
    // The record was counted under the owner's label, 42, so it is freed under the same one.
    QuadIntRecord_Free(record, 42);
    QuadIntRecord* unowned = QuadIntRecord_Create(&a, &b, &c, &d, nullptr);
    QuadIntRecord_Free(unowned, kSharedFontObjectLabel);

    FaceSettings settings(77);
    const IntPair pairs[2] = {{1, 2}, {3, 4}};
    FaceSettings_SetPairArrayA(&settings, pairs, 2);
    FaceSettings_SetPairArrays(&settings, pairs, 1, pairs + 1, 1);
    FaceSettings_SetPairArrayA(&settings, settings.pairsA.data, 2);  // itself: nothing
    PairArray_AssignFromView(nullptr, pairs, 2);
    EXPECT_EQ(settings.pairsA.count, 2u);
    EXPECT_EQ(settings.pairsC[0].second, 4);
    FaceSettings_SetInt0(&settings, 5);
    FaceSettings_SetFlag(&settings, 1);
    FaceSettings_SetFloat(&settings, 2.5f);
    FaceSettings_SetInt1(&settings, 6);
    EXPECT_EQ(settings.int1, 6);

    FaceInfoRecord info;
    FaceInfoRecord_Init(&info, 9);
    ShortString_Assign(info.familyName, "Family", 6);
    info.glyphCount = 12;
    FaceService_SetFaceInfoOp(&settings.info, &info);
    EXPECT_STREQ(ShortString_CStr(settings.info.familyName), "Family");
    // The stored name carries the source record's label, 9, not the 77 given to the settings.
    EXPECT_EQ(settings.info.familyName.label, 9);
    EXPECT_EQ(settings.info.glyphCount, 12);
    FaceInfoRecord_Destroy(&info);

    void* shared = FaceService_GetSharedFontObject(nullptr, 0);
    EXPECT_EQ(FaceService_GetSharedFontObject(nullptr, 0), shared);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shared) % 16, 0u);
    FaceService_ReleaseSharedFontObject();
}

}  // namespace
}  // namespace orrery
