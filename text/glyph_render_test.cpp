/*
 * Checks placement, list rendering, cancellation and adding single glyphs against a real face
 * loaded at size 24. The fixture loads the face before each test, and the tests take real glyph
 * records and override their rectangles where they need known sizes. Job state, last error and
 * retained target live in the shared g_faceService, so the tests set them up explicitly and
 * compare block reference counts before and after to show that each retain is matched by a
 * release.
 */
#include "text/glyph_render.h"

#include <gtest/gtest.h>

#include <thread>

#include "gfx/textures/pixel_data_block.h"
#include "text/text_test_support.h"

namespace orrery {
namespace {

constexpr uint16_t kBlockLabel = 77;

class GlyphRenderTest : public TextFontTest {
protected:
    void SetUp() override {
        TextFontTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before the font is used.
        if (IsSkipped()) return;
        ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 24, 0), 0);
    }
    GlyphRecord Glyph(uint32_t code) {
        GlyphRecord record{};
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(FaceService_LoadGlyphRecord(FaceService_GetGlyphIndex(code), FT_LOAD_RENDER, &record));
        return record;
    }
    // The returned array owns its storage, and each test frees it with LabeledArray_FreeAndReset.
    static LabeledArray<GlyphRecord> Records(std::initializer_list<GlyphRecord> records) {
        LabeledArray<GlyphRecord> array;
        LabeledArray_Init(array, 1);
        for (const GlyphRecord& r : records) LabeledArray_PushBack(array, r);
        return array;
    }
};

TEST_F(GlyphRenderTest, PlacementPacksWithoutOverlapAndHonoursTheAdjust) {
    FaceService_SetPackingParameters(0x03, 512, 256);
    EXPECT_EQ(g_packingParameters.adjust, 1);
    EXPECT_EQ(g_packingParameters.usableWidth, 511);
    EXPECT_EQ(g_packingParameters.usableHeight, 255);
    EXPECT_EQ(g_packingParameters.flag, 0);
    // 0x13 differs from 0x03 only in the no-adjust bit, so the full 512 becomes usable.
    FaceService_SetPackingParameters(0x13, 512, 256);
    EXPECT_EQ(g_packingParameters.usableWidth, 512);

    FaceService_SetPackingParameters(0x03, 64, 64);
    LabeledArray<GlyphRecord> toPlace = Records({Glyph('A'), Glyph('g'), Glyph(' '), Glyph('W'), Glyph('@')});
    LabeledArray<GlyphRecord> placed = Records({});
    LabeledArray<PixelRect> freeRects, usedRects;
    LabeledArray_Init(freeRects, 1);
    LabeledArray_Init(usedRects, 1);
    GlyphRectLists lists{&freeRects, &usedRects};
    // Puts the job in a known state, since a cancel request left in the job state would stop the
    // placement at the first glyph.
    FaceService_SetJob(kFaceJobPacking, 0.0f);
    EXPECT_TRUE(FaceService_PlaceGlyphs(&lists, &toPlace, &placed, 1, 0));
    EXPECT_EQ(toPlace.count, 0u);
    // All five arrive, including the space: it has no pixels, takes no room and counts as placed.
    ASSERT_EQ(placed.count, 5u);
    for (uint64_t i = 0; i < placed.count; ++i) {
        const GlyphRecord& a = placed[i];
        if (a.rectWidth == 0) continue;
        EXPECT_GE(a.rectX, 1);
        // Usable texels are 1 to 62, so 63 is the furthest right edge allowed.
        EXPECT_LE(a.rectX + a.rectWidth, 63);
        for (uint64_t j = i + 1; j < placed.count; ++j) {
            const GlyphRecord& b = placed[j];
            if (b.rectWidth == 0) continue;
            // Two rectangles are disjoint when one ends at or before the other's start on at least
            // one axis; touching edges are allowed.
            const bool apart = a.rectX + a.rectWidth <= b.rectX || b.rectX + b.rectWidth <= a.rectX ||
                               a.rectY + a.rectHeight <= b.rectY || b.rectY + b.rectHeight <= a.rectY;
            EXPECT_TRUE(apart) << i << " " << j;
        }
    }
    // A glyph larger than what is left stays to place.
    GlyphRecord huge = Glyph('A');
    // 200 plus padding 1 is more than the 62 texels the atlas offered even when empty, so the
    // failure does not depend on how the earlier glyphs were packed.
    huge.rectWidth = huge.rectHeight = 200;
    LabeledArray_PushBack(toPlace, huge);
    EXPECT_FALSE(FaceService_PlaceGlyphs(&lists, &toPlace, &placed, 1, 0));
    EXPECT_EQ(toPlace.count, 1u);

    // A cancel request stops the placement, the rest stays to place.
    FaceService_RequestCancel();
    EXPECT_FALSE(FaceService_PlaceGlyphs(&lists, &toPlace, &placed, 1, 0));
    EXPECT_EQ(FaceService_JobState(), kFaceJobCancelled);
    EXPECT_EQ(toPlace.count, 1u);
    for (auto* a : {&toPlace, &placed}) LabeledArray_FreeAndReset(*a);
    LabeledArray_FreeAndReset(freeRects);
    LabeledArray_FreeAndReset(usedRects);
}

TEST_F(GlyphRenderTest, ListRenderSkipsEmptyRectsAndReleasesTheTarget) {
    PixelDataBlock* block = PixelDataBlock_Create(kBlockLabel, 64, 64);
    GlyphRecord glyph = Glyph('A');
    // One record per 16 texel column: the second has no width and must be skipped, the others are
    // narrow so that clipping shows.
    const int32_t widths[4] = {5, 0, 3, 4};
    LabeledArray<GlyphRecord> records = Records({});
    for (int i = 0; i < 4; ++i) {
        GlyphRecord r = glyph;
        r.rectX = 16 * i;
        r.rectWidth = widths[i];
        r.rectHeight = 20;
        LabeledArray_PushBack(records, r);
    }
    EXPECT_EQ(FaceService_RenderGlyphList(&records, 4, 0, 1), kFaceStatusNoTarget);
    const uint32_t before = PixelDataBlock_RefCount(block);
    FaceService_RetainTarget(block);
    FaceService_RetainTarget(block);  // a second retain lets the first go
    EXPECT_EQ(PixelDataBlock_RefCount(block), before + 1);

    // Counts past the list are taken as the list's length.
    EXPECT_EQ(FaceService_RenderGlyphList(&records, 9, 0, 1), 0);
    // The fourth record is drawn, so the last report is 4 / 4. Had the count of 9 been used as
    // given, it would have stopped at 4 / 9.
    EXPECT_EQ(FaceService_GetProgress(), 1.0f);
    EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
    EXPECT_EQ(g_faceService.retainedTargetBlock, nullptr);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
    auto texel = [&](int x, int y) { return block->data.data[y * 64 + x]; };
    int inked[4] = {};
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 64; ++y)
            for (int x = 16 * i; x < 16 * i + 16; ++x) inked[i] += texel(x, y) != 0;
    EXPECT_GT(inked[0], 0);
    EXPECT_EQ(inked[1], 0);  // skipped
    EXPECT_GT(inked[2], 0);
    // The first rectangle is 5 wide at x 0, so columns 5 to 15 must still hold the zeros the block
    // started with.
    for (int y = 0; y < 64; ++y)
        for (int x = 5; x < 16; ++x) EXPECT_EQ(texel(x, y), 0) << "clipped to the rectangle";

    // An unknown mode renders nothing, keeps the target and leaves the job
    // state at rendering, for the list and for a single glyph.
    FaceService_RetainTarget(block);
    EXPECT_EQ(FaceService_RenderGlyphList(&records, 4, 0, 0x0F), 0);
    EXPECT_EQ(FaceService_JobState(), kFaceJobRendering);
    EXPECT_EQ(g_faceService.retainedTargetBlock, block);
    // Moves the state off rendering, so that the check after the single glyph proves that call set
    // it.
    FaceService_SetJobState(kFaceJobFinished);
    EXPECT_EQ(FaceService_RenderGlyph(&records[0], 0, 0x0F, block), 0);
    EXPECT_EQ(FaceService_JobState(), kFaceJobRendering);
    // Retaining null gives back the reference the refused render had kept.
    FaceService_RetainTarget(nullptr);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);

    // Count 0: nothing rendered, the block released, the job finished.
    FaceService_RetainTarget(block);
    // A marker value: with count 0 no glyph is drawn, lastError is not written, and the 7 comes
    // back as the result.
    g_faceService.lastError = 7;
    EXPECT_EQ(FaceService_RenderGlyphList(&records, 0, 0, 1), 7);
    EXPECT_EQ(g_faceService.retainedTargetBlock, nullptr);

    // Wipes the ink of the earlier list render, which would otherwise satisfy the texel check
    // below.
    PixelDataBlock_Clear(block);
    EXPECT_EQ(FaceService_RenderGlyph(&records[0], 0, 1, block), 0);
    EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
    // The texels are combined with OR, so ink in any of the four is enough. All of them lie inside
    // the 5 × 20 rectangle.
    EXPECT_NE(texel(2, 10) | texel(3, 12) | texel(1, 15) | texel(4, 18), 0);
    LabeledArray_FreeAndReset(records);
    PixelDataBlock_Release(block);
}

TEST_F(GlyphRenderTest, CancelFromAnotherThreadStopsTheListRender) {
    PixelDataBlock* block = PixelDataBlock_Create(kBlockLabel, 32, 32);
    LabeledArray<GlyphRecord> records = Records({});
    GlyphRecord glyph = Glyph('W');
    glyph.rectWidth = glyph.rectHeight = 30;
    // Long enough that the render is still under way when the other thread's request arrives.
    for (int i = 0; i < 200000; ++i) LabeledArray_PushBack(records, glyph);
    const uint32_t before = PixelDataBlock_RefCount(block);
    FaceService_RetainTarget(block);
    std::thread canceller([] {
        // Waits until the state is rendering and progress has left 0, the first step being 1 /
        // 200000, so the request lands in the middle of the list and not before it.
        while (FaceService_GetProgress() == 0.0f || FaceService_JobState() != kFaceJobRendering)
            std::this_thread::yield();
        FaceService_RequestCancel();
    });
    const int32_t status = FaceService_RenderGlyphList(&records, static_cast<int32_t>(records.count), 0, 1);
    // Joined before the checks, so the other thread is done with the job state when it is read.
    canceller.join();
    EXPECT_EQ(status, kFaceStatusCancelled);
    EXPECT_EQ(FaceService_JobState(), kFaceJobCancelled);
    // Below 1 shows that the loop stopped before the last record.
    EXPECT_LT(FaceService_GetProgress(), 1.0f);
    EXPECT_EQ(g_faceService.retainedTargetBlock, nullptr);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
    LabeledArray_FreeAndReset(records);
    PixelDataBlock_Release(block);
}

TEST_F(GlyphRenderTest, AddingAGlyphPlacesAndDrawsIt) {
    PixelDataBlock* block = PixelDataBlock_Create(kBlockLabel, 40, 40);
    LabeledArray<PixelRect> freeRects, usedRects;
    LabeledArray_Init(freeRects, 1);
    LabeledArray_Init(usedRects, 1);
    // Counts of 0 make both lists empty, so the whole 40 × 40 block becomes the free rectangle.
    int32_t freeCount = 0, usedCount = 0;
    GlyphRecord record{};
    int32_t loadFlags = 0;
    ASSERT_TRUE(FaceService_ModeToLoadFlags(1, &loadFlags));
    EXPECT_TRUE(FaceService_AddGlyphToBlock(FaceService_GetGlyphIndex('B'), 1, 0, &freeRects, &freeCount, &usedRects,
                                            &usedCount, 1, loadFlags, block, &record));
    EXPECT_EQ(usedCount, 1);
    // The padded rectangle starts at x 0 and the glyph sits one padding texel inside it.
    EXPECT_EQ(record.rectX, 1);
    uint64_t inked = 0;
    for (uint8_t v : block->data) inked += v != 0;
    EXPECT_GT(inked, 20u);
    // No room left for a second glyph of this size: false, nothing drawn over.
    PixelDataBlock* tiny = PixelDataBlock_Create(kBlockLabel, 4, 4);
    // Resetting the counts empties both lists for the new block, although the arrays still hold
    // entries from the first one. The free space is then 4 × 4, too small for the padded glyph.
    freeCount = usedCount = 0;
    EXPECT_FALSE(FaceService_AddGlyphToBlock(FaceService_GetGlyphIndex('B'), 1, 0, &freeRects, &freeCount,
                                             &usedRects, &usedCount, 1, loadFlags, tiny, &record));
    PixelDataBlock_Release(tiny);
    LabeledArray_FreeAndReset(freeRects);
    LabeledArray_FreeAndReset(usedRects);
    PixelDataBlock_Release(block);
}

}  // namespace
}  // namespace orrery
