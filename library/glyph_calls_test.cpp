// The glyph entry points as scripts call them on a started library: glyph
// loads, placement into atlas rectangles with its packing parameters and
// cancellation, renders into a texture's pixel block, and the in/out arrays
// written back with the array write-back protocol.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

#include "bindings/text/glyph_bindings.h"
#include "gfx/texture_base.h"
#include "gfx/textures/pixel_data_block.h"
#include "library/text_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "text/glyph_placement.h"
#include "text/glyph_render.h"

namespace orrery {
namespace {

// Drives the glyph entry points with a real font face and checks the records, arrays, texels and
// job state they leave behind. The fixture opens the font, makes textures backed by pixel blocks
// and wraps vectors as script arrays; the tests pass these in and read back counts, lengths and
// statuses. Placement and rendering share the job state in the face service, and list renders draw
// into a target retained beforehand. An array that comes back as adopted holds a LabeledBlob,
// which the test has to release.
constexpr uint16_t kTextureLabel = 30;

class GlyphCallsTest : public TextCallTest {
protected:
    void SetUp() override {
        TextCallTest::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown still runs, so it has to
        // cope with an empty list of textures.
        if (!OpenFont(24)) GTEST_SKIP() << kTestFontPath << " is not installed (fonts-dejavu-core)";
    }
    void TearDown() override {
        // The textures go while the library is still up, before the base fixture's TearDown.
        for (EngineObject* object : made) Object_Destroy(object);
        // Some tests end with the job cancelled or still marked as rendering; this keeps that
        // state from reaching the next test.
        FaceService_SetJob(kFaceJobFinished, 0.0f);
        TextCallTest::TearDown();
    }
    // A texture keeping its texels in a width × height pixel block.
    ImageTexture* BlockTexture(int32_t width, int32_t height) {
        auto* texture = static_cast<ImageTexture*>(ImageTexture_Create(kTextureLabel, 0));
        Object_RegisterNewInstance(texture);
        made.push_back(texture);
        PixelDataBlock* block = PixelDataBlock_Create(kTextureLabel, width, height);
        ImageTexture_AttachPixelBlock(texture, block);
        // The texture holds its own reference once the block is attached, so the one from creation
        // is dropped here and the block lives on through the texture.
        PixelDataBlock_Release(block);
        return texture;
    }
    // Loads the glyph for a character code. The auxiliary value is set beforehand so that tests
    // can tell whether the load or a later placement overwrote it. The load also leaves the glyph
    // in the face's slot, where its raw metrics can be read.
    GlyphRecord Loaded(uint32_t code) {
        GlyphRecord record{};
        record.auxValue = 0xABCD;
        EXPECT_TRUE(Call<bool>("FaceService_LoadGlyphRecord", FaceService_GetGlyphIndex(code), 0, &record));
        return record;
    }
    // Counts the texels that are not zero, which is how the tests tell a drawn block from an
    // untouched one.
    static uint64_t Inked(const PixelDataBlock* block) {
        uint64_t n = 0;
        for (uint8_t v : block->data) n += v != 0;
        return n;
    }
    // The record the runtime makes over a script's array holding the values
    // (none for no values).
    template <class T>
    ScriptArrayRecord Record(const std::vector<T>& values) {
        if (values.empty()) return {nullptr, 0, 0};
        // The values are copied into storage the runtime keeps, so a call writes to that copy and
        // not to the vector. Results have to be read through the record, and the same vector can
        // make a fresh record later.
        const std::span<T> elements = runtime->KeepElements<T>(values.size());
        std::copy(values.begin(), values.end(), elements.begin());
        return {elements.data(), static_cast<int32_t>(values.size()), 0};
    }
    // Textures made by BlockTexture, destroyed in TearDown.
    std::vector<EngineObject*> made;
};

TEST_F(GlyphCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : GlyphBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(GlyphCallsTest, GlyphRecordsCarryMetricsAndKeepTheAuxValue) {
    const GlyphRecord a = Loaded('A');
    // The slot still holds 'A', since that was the last glyph loaded; another load before these
    // checks would replace the metrics.
    FT_GlyphSlot slot = g_faceService.currentFace->glyph;
    EXPECT_EQ(a.glyphIndex, FaceService_GetGlyphIndex('A'));
    // FreeType gives metrics in 1/64 pixel units, so a horiAdvance of 1088 would be an advance of
    // 17.0.
    EXPECT_FLOAT_EQ(a.advance, static_cast<float>(slot->metrics.horiAdvance) / 64.0f);
    EXPECT_FLOAT_EQ(a.bearingY, static_cast<float>(slot->metrics.horiBearingY) / 64.0f);
    EXPECT_EQ(a.rectWidth, static_cast<int32_t>(slot->bitmap.width));
    EXPECT_EQ(a.scale, 1.0f);
    EXPECT_EQ(a.auxIndex, 0);
    EXPECT_EQ(a.auxValue, 0xABCDu);
    GlyphRecord out{};
    // A glyph index far beyond what the face holds makes the load fail, and the reason stays in
    // lastError.
    EXPECT_FALSE(Call<bool>("FaceService_LoadGlyphRecord", uint32_t{1u << 30}, 0, &out));
    EXPECT_NE(g_faceService.lastError, 0);

    // The 8-byte list: the face's {code, glyph} pairs, handed over when the
    // script's array is too short.
    std::vector<IntPair> few(2);
    ScriptArrayRecord pairs = Record(few);
    Call<void>("FaceService_GetList8", &pairs);
    // The length is that of the whole list, not of the two elements the script offered.
    EXPECT_GT(pairs.length, 1000);
    EXPECT_EQ(pairs.status, kBindingArrayAdopted);
    // For an adopted array the data pointer leads to the blob, and the elements are one step
    // further, in the blob's own data.
    const auto* list = static_cast<const IntPair*>(static_cast<LabeledBlob*>(pairs.data)->data);
    bool sawA = false;
    for (int32_t i = 0; i < pairs.length; ++i)
        if (list[i].first == 'A') sawA = list[i].second == static_cast<int32_t>(a.glyphIndex);
    EXPECT_TRUE(sawA);
    LabeledBlob_Release(static_cast<LabeledBlob*>(pairs.data));
}

TEST_F(GlyphCallsTest, PlacementStoresThePackingParametersAndWritesTheArraysBack) {
    // The two modes differ only in bit 0x10. Without it adjust is 1 and is taken off each side, so
    // 512 x 256 leaves 511 x 255; with it adjust is 0 and the whole atlas is usable.
    const struct {
        int32_t mode;
        PackingParameters expected;
    } kCases[] = {{0x03, {1, 511, 255, 0}}, {0x13, {0, 512, 256, 0}}};
    for (const auto& c : kCases) {
        std::vector<GlyphRecord> toPlace = {Loaded('A'), Loaded('B'), Loaded(' ')};
        // One element for three glyphs, so the result cannot fit and has to be handed over in a
        // blob.
        std::vector<GlyphRecord> placed(1);
        std::vector<PixelRect> freeRects(4), usedRects(1);
        ScriptArrayRecord toPlaceRecord = Record(toPlace), placedRecord = Record(placed);
        ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
        // The counts, not the array lengths, say how many entries are live: the free list has four
        // elements here but starts with none in use.
        int32_t toPlaceCount = 3, placedCount = 0, freeCount = 0, usedCount = -5;  // negative: 0
        ASSERT_TRUE(Call<bool>("FaceService_TryPlaceGlyphs", &toPlaceRecord, &toPlaceCount, &placedRecord,
                               &placedCount, 1, 0, c.mode, 512, 256, &freeRecord, &freeCount, &usedRecord,
                               &usedCount))
            << c.mode;
        EXPECT_EQ(g_packingParameters.adjust, c.expected.adjust);
        EXPECT_EQ(g_packingParameters.usableWidth, c.expected.usableWidth);
        EXPECT_EQ(g_packingParameters.usableHeight, c.expected.usableHeight);
        EXPECT_EQ(g_packingParameters.flag, 0);
        EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
        // Everything placed: the placed glyphs outgrew their managed array
        // (handed over), the glyphs to place came back empty.
        EXPECT_EQ(toPlaceCount, 0);
        EXPECT_EQ(toPlaceRecord.status, kBindingArrayEmpty);
        EXPECT_EQ(placedCount, 3);
        ASSERT_EQ(placedRecord.status, kBindingArrayAdopted);
        auto* blob = static_cast<LabeledBlob*>(placedRecord.data);
        const auto* glyphs = static_cast<const GlyphRecord*>(blob->data);
        // The first glyph starts at the adjust value, so at column 1 in the first case and column
        // 0 in the second.
        EXPECT_EQ(glyphs[0].rectX, c.expected.adjust);
        EXPECT_EQ(glyphs[0].auxValue, 0xABCDu);
        EXPECT_EQ(usedCount, 2);  // the space takes no room
        EXPECT_EQ(usedRecord.length, 2);
        EXPECT_EQ(freeRecord.length, freeCount);
        LabeledBlob_Release(blob);
        // Whether these two results fit in the arrays passed in depends on how many rectangles
        // come out, so the status decides whether there is a blob to release.
        if (usedRecord.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(usedRecord.data));
        if (freeRecord.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(freeRecord.data));
    }
}

TEST_F(GlyphCallsTest, ACancelledPlacementReportsNoCountsAndStillWritesBack) {
    // The cancel comes from another thread while the packing job runs; an
    // attempt whose request lands after the job is tried again.
    constexpr int32_t kGlyphs = 200000;
    // A 1 x 1 glyph takes the least room there is. 200000 of them need 200000 of the atlas's
    // 16777216 texels, so an attempt that is not cancelled can place them all.
    GlyphRecord dot{};
    dot.rectWidth = dot.rectHeight = 1;
    bool cancelled = false;
    for (int attempt = 0; attempt < 20 && !cancelled; ++attempt) {
        // The canceller waits for the packing state, so each attempt starts from another state and
        // only this attempt's job can set it off.
        FaceService_SetJob(kFaceJobFinished, 0.0f);
        std::vector<GlyphRecord> toPlace(kGlyphs, dot), placed;
        std::vector<PixelRect> freeRects, usedRects;
        ScriptArrayRecord toPlaceRecord = Record(toPlace), placedRecord = Record(placed);
        ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
        int32_t toPlaceCount = kGlyphs, placedCount = 0, freeCount = 0, usedCount = 0;
        // Lets the canceller give up when the call ends before it has seen the packing state;
        // without it the thread would spin on and the join would hang.
        std::atomic<bool> over{false};
        std::thread canceller([&] {
            while (!over.load() && FaceService_JobState() != kFaceJobPacking) std::this_thread::yield();
            if (!over.load()) FaceService_RequestCancel();
        });
        const bool result = Call<bool>("FaceService_TryPlaceGlyphs", &toPlaceRecord, &toPlaceCount, &placedRecord,
                                       &placedCount, 0, 0, 0x10, 4096, 4096, &freeRecord, &freeCount, &usedRecord,
                                       &usedCount);
        over = true;
        // Joined before the state is read, so a late request cannot change it between the checks
        // below.
        canceller.join();
        cancelled = FaceService_JobState() == kFaceJobCancelled;
        if (cancelled) {
            EXPECT_FALSE(result);
            // The bitwise or is 0 only when all four counts are 0.
            EXPECT_EQ(toPlaceCount | placedCount | freeCount | usedCount, 0);
            // The arrays themselves came back with what the placement left in them.
            EXPECT_GT(toPlaceRecord.length, 0);
            // No glyph is lost or doubled by the cancel: each is either placed or still waiting,
            // and the two lengths add up to 200000.
            EXPECT_EQ(placedRecord.length + toPlaceRecord.length, kGlyphs);
            // Each placed dot has an area, so it accounts for one used rectangle.
            EXPECT_EQ(usedRecord.length, placedRecord.length);
        } else {
            // The request came too late or was never made: the placement has to be complete before
            // the next attempt.
            EXPECT_TRUE(result);
            EXPECT_EQ(placedCount, kGlyphs);
        }
        // The records belong to this attempt, so their blobs are released before the next one
        // makes new records.
        for (ScriptArrayRecord* r : {&toPlaceRecord, &placedRecord, &freeRecord, &usedRecord})
            if (r->status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(r->data));
    }
    EXPECT_TRUE(cancelled) << "no cancel request reached a running placement";
}

TEST_F(GlyphCallsTest, MalformedArraysRaiseBeforeAnyJobStarts) {
    std::vector<GlyphRecord> glyphs(1);
    // The data pointer is good and only the length is wrong, so the exception is down to the
    // negative length.
    ScriptArrayRecord bad{glyphs.data(), -1, 0};
    ScriptArrayRecord empty{nullptr, 0, 0};
    int32_t count = 1, zero = 0;
    FaceService_SetJob(kFaceJobFinished, 0.0f);
    // The same empty record and zero count fill several parameters, so they cannot be read
    // afterwards as separate results.
    EXPECT_EQ(RaisedClass<bool>("FaceService_TryPlaceGlyphs", &bad, &count, &empty, &zero, 0, 0, 0, 64, 64, &empty,
                                &zero, &empty, &zero),
              "System.ArgumentException");
    EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
}

// An atlas side a script passes may be any int: the smallest, zero or a
// negative one is an atlas with no room, which places nothing and leaves
// the glyph to place; the largest is room enough.
TEST_F(GlyphCallsTest, AtlasSidesAtTheEndsOfTheirRangePlaceOnlyWhatFits) {
    // No glyph with pixels is smaller than this one, so a refusal below comes from the atlas sides
    // alone.
    GlyphRecord dot{};
    dot.rectWidth = dot.rectHeight = 1;
    // INT32_MIN matters because taking 1 off it leaves the 32-bit range, and a wrapped result
    // would look like a huge atlas. In the last case mode 0x10 takes nothing off, so a height of 1
    // is still just enough for the dot.
    const struct {
        int32_t mode, width, height;
        bool placed;
    } cases[] = {
        {0, INT32_MIN, INT32_MIN, false}, {0, INT32_MIN, 64, false}, {0x10, 0, 0, false},
        {0, -1, 64, false},               {0, INT32_MAX, INT32_MAX, true}, {0x10, INT32_MAX, 1, true},
    };
    for (const auto& c : cases) {
        FaceService_SetJob(kFaceJobFinished, 0.0f);
        std::vector<GlyphRecord> toPlace(1, dot), placed;
        std::vector<PixelRect> freeRects, usedRects;
        ScriptArrayRecord toPlaceRecord = Record(toPlace), placedRecord = Record(placed);
        ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
        int32_t toPlaceCount = 1, placedCount = 0, freeCount = 0, usedCount = 0;
        EXPECT_EQ(Call<bool>("FaceService_TryPlaceGlyphs", &toPlaceRecord, &toPlaceCount, &placedRecord, &placedCount,
                             0, 0, c.mode, c.width, c.height, &freeRecord, &freeCount, &usedRecord, &usedCount),
                  c.placed)
            << c.width << " x " << c.height;
        // The count has to agree with the returned value, so a refused glyph is not reported as
        // placed.
        EXPECT_EQ(placedCount, c.placed ? 1 : 0) << c.width << " x " << c.height;
        for (ScriptArrayRecord* r : {&toPlaceRecord, &placedRecord, &freeRecord, &usedRecord})
            if (r->status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(r->data));
    }
}

TEST_F(GlyphCallsTest, ListRenderSkipsEmptyRectanglesAndLetsTheTargetGo) {
    ImageTexture* texture = BlockTexture(64, 64);
    PixelDataBlock* block = texture->pixelBlock;
    // Baseline for the reference counts below: a retained target adds one, and letting it go comes
    // back to this number.
    const uint32_t before = PixelDataBlock_RefCount(block);
    // With no target retained the call reports that status, even though the list is null as well.
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphList", static_cast<ScriptArraySpan*>(nullptr), 0, 0, 1),
              kFaceStatusNoTarget);

    const int32_t widths[4] = {5, 0, 3, 4};
    std::vector<GlyphRecord> records;
    for (int i = 0; i < 4; ++i) {
        GlyphRecord r = Loaded('H');
        // The records start at columns 0, 12, 24 and 36, so record 1 would own columns 12 to 23.
        // Record 0 is 5 wide and ends well before them.
        r.rectX = 12 * i;
        r.rectWidth = widths[i];
        records.push_back(r);
    }
    ScriptArraySpan view = Span(records);
    Call<void>("FaceService_RetainTarget", texture);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before + 1);
    // Cleared so that an error left by an earlier call cannot be taken for one of this render.
    g_faceService.lastError = 0;
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphList", &view, 4, 0, 1), 0);
    EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
    EXPECT_EQ(FaceService_GetProgress(), 1.0f);
    // A finished list render uses up its target: the pointer is cleared and the reference given
    // back, so the next list render needs a new retain.
    EXPECT_EQ(g_faceService.retainedTargetBlock, nullptr);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
    // Record 1 has no width: nothing inked in its column.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 12; x < 24; ++x) EXPECT_EQ(block->data.data[y * 64 + x], 0) << x << "," << y;
    // Without this check a render that drew nothing at all would also pass the empty column test.
    EXPECT_GT(Inked(block), 0u);

    // More records asked for than the view holds: only the view's are drawn.
    Call<void>("FaceService_RetainTarget", texture);
    Call<void>("FaceService_RetainTarget", texture);  // the earlier reference is let go
    EXPECT_EQ(PixelDataBlock_RefCount(block), before + 1);
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphList", &view, 400, 0, 1), 0);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);

    // An unknown mode renders nothing; the job state stays at rendering.
    Call<void>("FaceService_RetainTarget", texture);
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphList", &view, 4, 0, 0x0F), 0);
    EXPECT_FALSE(Call<bool>("FaceService_IsIdle"));
    EXPECT_EQ(FaceService_JobState(), kFaceJobRendering);
    // Although the call returned 0, the target is still retained, unlike after a list render that
    // ran.
    EXPECT_EQ(g_faceService.retainedTargetBlock, block);
    // Retaining null is the way to let a target go without rendering; it brings the count back to
    // the baseline.
    Call<void>("FaceService_RetainTarget", static_cast<ImageTexture*>(nullptr));
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
}

TEST_F(GlyphCallsTest, ListsRenderIntoTheRetainedTargetMovedByAnOriginAndKeepIt) {
    ImageTexture* texture = BlockTexture(64, 64);
    PixelDataBlock* block = texture->pixelBlock;
    const uint32_t before = PixelDataBlock_RefCount(block);
    std::vector<GlyphRecord> records = {Loaded('H'), Loaded('I')};
    // At origin 32,32 a 24 x 24 rectangle still fits in the 64 x 64 block, so this glyph is moved
    // without being cut off.
    records[0].rectWidth = records[0].rectHeight = 24;
    records[1].rectWidth = 0;  // no pixels: skipped
    ScriptArraySpan view = Span(records);
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphListToBuffer", &view, 32, 32, 0, 1), kFaceStatusNoTarget);

    Call<void>("FaceService_RetainTarget", texture);
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphListToBuffer", &view, 32, 32, 0, 1), 0);
    EXPECT_GT(Inked(block), 0u);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // Skips the quarter where both coordinates are 32 or more, the only place the moved
            // glyph may leave ink.
            if (x >= 32 && y >= 32) continue;
            EXPECT_EQ(block->data.data[y * 64 + x], 0) << x << "," << y;
        }
    EXPECT_TRUE(Call<bool>("FaceService_IsIdle"));
    // Unlike the plain list render, this one keeps the target and its reference, so several lists
    // can go into one block after a single retain.
    EXPECT_EQ(g_faceService.retainedTargetBlock, block);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before + 1);

    // Origins past the block, however far, draw nothing; nor does an unknown mode.
    struct Case {
        int32_t originX, originY, mode;
    };
    // Column 64 is the first one past the block. The extreme origins would leave the 32-bit range
    // when a glyph offset is added to the largest one or a negative one to the smallest, and a
    // wrapped sum could land inside the block.
    for (const Case& c : {Case{64, 0, 1}, Case{INT32_MAX, INT32_MAX, 1}, Case{INT32_MIN, 0, 1}, Case{0, 0, 0x0F}}) {
        SCOPED_TRACE(testing::Message() << c.originX << "," << c.originY << " mode " << c.mode);
        // Clears the ink of the render before, so that any texel found afterwards was drawn by
        // this case.
        Call<void>("FaceService_ClearTexture", texture);
        EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphListToBuffer", &view, c.originX, c.originY, 0, c.mode), 0);
        EXPECT_EQ(Inked(block), 0u);
    }
    // The target stays for the next list render, which lets it go.
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphList", &view, 2, 0, 1), 0);
    // The block was cleared in the last case, so this ink shows that the target was still in place
    // after all those calls.
    EXPECT_GT(Inked(block), 0u);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
}

TEST_F(GlyphCallsTest, ACancelRequestStopsTheListRender) {
    ImageTexture* texture = BlockTexture(32, 32);
    PixelDataBlock* block = texture->pixelBlock;
    GlyphRecord w = Loaded('W');
    w.rectWidth = w.rectHeight = 30;
    // The list has to be long enough for the canceller to catch the render while it runs, hence
    // 100000 copies of one 30 x 30 glyph, all drawn to the same spot.
    std::vector<GlyphRecord> records(100000, w);
    ScriptArraySpan view = Span(records);
    const uint32_t before = PixelDataBlock_RefCount(block);
    Call<void>("FaceService_RetainTarget", texture);
    std::thread canceller([] {
        // Progress alone could be left over from an earlier job, and the rendering state alone
        // could be seen before anything was drawn. Both together mean this render is under way.
        while (FaceService_GetProgress() == 0.0f || FaceService_JobState() != kFaceJobRendering)
            std::this_thread::yield();
        FaceService_RequestCancel();
    });
    const int32_t status = Call<int32_t>("FaceService_RenderGlyphList", &view, 100000, 0, 1);
    canceller.join();
    EXPECT_EQ(status, kFaceStatusCancelled);
    EXPECT_EQ(FaceService_JobState(), kFaceJobCancelled);
    EXPECT_LT(FaceService_GetProgress(), 1.0f);
    // A cancelled list render lets its target go just as a finished one does, so the caller has
    // nothing to give back.
    EXPECT_EQ(g_faceService.retainedTargetBlock, nullptr);
    EXPECT_EQ(PixelDataBlock_RefCount(block), before);
}

TEST_F(GlyphCallsTest, SingleRendersAndByteRendersDrawClippedToTheirTarget) {
    ImageTexture* texture = BlockTexture(16, 16);
    GlyphRecord big = Loaded('M');
    // From column 10 of a 16 wide block only 6 of the 100 columns remain, and the same holds for
    // the rows.
    big.rectX = 10;
    big.rectY = 10;
    big.rectWidth = big.rectHeight = 100;  // reaches past the block: clipped
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyph", &big, 0, 1, texture), 0);
    EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
    EXPECT_GT(Inked(texture->pixelBlock), 0u);
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyph", &big, 0, 0x0F, texture), 0);
    // As with the list render, an unknown mode returns 0 but leaves the job state at rendering.
    EXPECT_EQ(FaceService_JobState(), kFaceJobRendering);
    // The single render draws into the texture it is given and not into a retained target, so a
    // null texture is what counts as no target here.
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyph", &big, 0, 1, static_cast<ImageTexture*>(nullptr)),
              kFaceStatusNoTarget);

    Call<void>("FaceService_ClearTexture", texture);
    EXPECT_EQ(Inked(texture->pixelBlock), 0u);

    std::vector<GlyphRecord> records = {Loaded('o')};
    records[0].rectWidth = records[0].rectHeight = 20;
    ScriptArraySpan view = Span(records);
    // Four bytes for an image of 24 x 24 = 576, so the result has to come back as a blob.
    std::vector<uint8_t> bytes(4);
    ScriptArrayRecord out = Record(bytes);
    EXPECT_EQ(Call<int32_t>("FaceService_RenderGlyphListToBytes", &view, 24, 24, 0, &out, 1), 0);
    EXPECT_EQ(out.length, 24 * 24);
    ASSERT_EQ(out.status, kBindingArrayAdopted);
    auto* blob = static_cast<LabeledBlob*>(out.data);
    uint64_t inked = 0;
    // The blob's bytes are the image itself, with one byte for each texel.
    for (int i = 0; i < 24 * 24; ++i) inked += static_cast<const uint8_t*>(blob->data)[i] != 0;
    EXPECT_GT(inked, 0u);
    LabeledBlob_Release(blob);
}

TEST_F(GlyphCallsTest, AddingAGlyphToATextureMakesItReadableAndAppliesIt) {
    std::vector<PixelRect> freeRects(2), usedRects(2);
    ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
    int32_t freeCount = 0, usedCount = 0;
    GlyphRecord record{};

    // The glyph needs a clear column on either side, so a texture one texel wide can never take
    // it.
    ImageTexture* narrow = BlockTexture(1, 32);
    EXPECT_FALSE(Call<bool>("FaceService_TryAddGlyphToTexture", FaceService_GetGlyphIndex('B'), 1, 0, &freeRecord,
                            &freeCount, &usedRecord, &usedCount, 1, narrow, &record));
    EXPECT_EQ(freeRecord.status, kBindingArrayEmpty);  // written back all the same
    EXPECT_EQ(usedRecord.status, kBindingArrayEmpty);
    // A failed add leaves the texture as it was, still not readable.
    EXPECT_EQ(narrow->readableFlag, 0);

    ImageTexture* texture = BlockTexture(40, 40);
    // Any value but 0 would do as a true here; the 7 shows that the setting is stored as 1 and not
    // as the raw byte.
    Call<void>("FaceService_SetApplyAfterAdd", uint8_t{7});
    EXPECT_EQ(g_faceService.applyAfterAdd, 1);
    // Set by hand so that the check after the add proves the call cleared it.
    texture->cpuCopyDropped = 1;
    // The failed call rewrote both records as empty, so new ones are made; the vectors themselves
    // were never touched.
    freeRecord = Record(freeRects);
    usedRecord = Record(usedRects);
    ASSERT_TRUE(Call<bool>("FaceService_TryAddGlyphToTexture", FaceService_GetGlyphIndex('B'), 1, 0, &freeRecord,
                           &freeCount, &usedRecord, &usedCount, 1, texture, &record));
    EXPECT_EQ(texture->readableFlag, 1);
    EXPECT_EQ(texture->cpuCopyDropped, 0);
    EXPECT_FALSE(texture->deviceTexture.IsNull());  // applied after the add
    EXPECT_EQ(FaceService_JobState(), kFaceJobFinished);
    EXPECT_EQ(usedCount, 1);
    EXPECT_EQ(usedRecord.length, 1);
    // The used rectangle includes one texel of padding on each side, hence the 2, while the
    // record's own rectangle starts inside it at column 1.
    EXPECT_EQ(static_cast<const PixelRect*>(usedRecord.data)[0].width, record.rectWidth + 2);  // in place
    EXPECT_EQ(record.rectX, 1);
    EXPECT_GT(Inked(texture->pixelBlock), 0u);
    EXPECT_EQ(freeRecord.length, freeCount);
    if (freeRecord.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(freeRecord.data));
    // The setting lives in the shared face service, so it is switched off again for the tests that
    // follow.
    Call<void>("FaceService_SetApplyAfterAdd", uint8_t{0});
}

TEST_F(GlyphCallsTest, GlyphIdsAndDirectPlacementUseTheCallersLists) {
    // The 0 ends the list early: 'x' and 'y' are placed and 'z' after it is ignored.
    std::vector<uint32_t> ids = {FaceService_GetGlyphIndex('x'), FaceService_GetGlyphIndex('y'), 0,
                                 FaceService_GetGlyphIndex('z')};
    ScriptArraySpan view = Span(ids);
    // The one free rectangle counts because freeCount is passed as 1.
    std::vector<PixelRect> freeRects = {{0, 0, 64, 64}}, usedRects;
    ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
    std::vector<GlyphRecord> glyphs;
    ScriptArrayRecord glyphRecord = Record(glyphs);
    int32_t freeCount = 1, usedCount = 0;
    ASSERT_TRUE(Call<bool>("FaceService_TryPlaceGlyphIds", &view, 1, 0, &freeRecord, &freeCount, &usedRecord,
                           &usedCount, 1, &glyphRecord, static_cast<void*>(nullptr)));
    EXPECT_EQ(glyphRecord.length, 2);  // up to the first 0
    EXPECT_EQ(usedCount, 2);
    for (ScriptArrayRecord* r : {&freeRecord, &usedRecord, &glyphRecord})
        if (r->status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(r->data));

    std::vector<GlyphRecord> toPlace = {Loaded('k')}, placed(1);
    std::vector<PixelRect> free2 = {{0, 0, 8, 8}}, used2(1);
    ScriptArrayRecord toPlaceRecord = Record(toPlace), placedRecord = Record(placed);
    ScriptArrayRecord freeRecord2 = Record(free2), usedRecord2 = Record(used2);
    int32_t toPlaceCount = 1, placedCount = 0, freeCount2 = 1, usedCount2 = 0;
    // Too big for the one free rectangle: it stays to place.
    EXPECT_FALSE(Call<bool>("FaceService_TryPlaceGlyphsDirect", &toPlaceRecord, &toPlaceCount, &placedRecord,
                            &placedCount, 0, 0, &freeRecord2, &freeCount2, &usedRecord2, &usedCount2, 0,
                            static_cast<void*>(nullptr)));
    EXPECT_EQ(toPlaceCount, 1);
    EXPECT_EQ(placedCount, 0);
    // The script's array had room for one glyph, but with nothing placed it comes back as empty.
    EXPECT_EQ(placedRecord.status, kBindingArrayEmpty);
    EXPECT_EQ(free2[0].width, 8);
}

TEST_F(GlyphCallsTest, PlacingOneRectangleKeepsItsPaddingClearAndRefusesWhatCannotFit) {
    struct Case {
        const char* what;
        int32_t width, height, padding;
        bool placed;
        PixelRect out;
        int32_t used;
    };
    // Padding counts twice on each axis. A 10 x 4 rectangle with padding 1 takes 12 x 6 and starts
    // at 1,1, while 32 x 16 with padding 1 would need 34 x 18 and is refused. A zero side succeeds
    // without using any room; a negative side fails.
    const Case cases[] = {
        {"padded on every side", 10, 4, 1, true, {1, 1, 10, 4}, 1},
        {"exactly the atlas", 32, 16, 0, true, {0, 0, 32, 16}, 1},
        {"padding pushes it past the atlas", 32, 16, 1, false, {}, 0},
        {"zero side takes no room", 0, 5, 1, true, {}, 0},
        {"negative side", -3, 5, 0, false, {}, 0},
        {"side plus padding past the i32 range", INT32_MAX, 2, 1, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With both lists empty the whole 32 x 16 atlas counts as free.
        std::vector<PixelRect> freeRects, usedRects;
        ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
        int32_t freeCount = 0, usedCount = 0;
        // Filled with 7s so that a refused or zero-sized placement has to write zeros and cannot
        // just leave the rectangle alone.
        PixelRect out{7, 7, 7, 7};
        EXPECT_EQ(Call<bool>("FaceService_TryPlaceInRects", &out, c.width, c.height, c.padding, 32, 16, &freeRecord,
                             &freeCount, &usedRecord, &usedCount),
                  c.placed);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
        EXPECT_EQ(out.width, c.out.width);
        EXPECT_EQ(out.height, c.out.height);
        EXPECT_EQ(usedCount, c.used);
        EXPECT_EQ(usedRecord.length, c.used);
        EXPECT_EQ(freeRecord.length, freeCount);
        if (c.used == 1) {
            ASSERT_EQ(usedRecord.status, kBindingArrayAdopted);
            const auto* used = static_cast<const PixelRect*>(static_cast<LabeledBlob*>(usedRecord.data)->data);
            // The used rectangle holds the padded size, 12 x 6 in the first case, while the
            // rectangle handed to the caller is the bare 10 x 4.
            EXPECT_EQ(used[0].width, c.width + 2 * c.padding);
            EXPECT_EQ(used[0].height, c.height + 2 * c.padding);
        }
        for (ScriptArrayRecord* r : {&freeRecord, &usedRecord})
            if (r->status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(r->data));
    }

    // The caller's lists count only their first entries: the stale second
    // free rectangle would have fitted, the counted one does not.
    std::vector<PixelRect> freeRects = {{0, 0, 4, 4}, {0, 8, 64, 64}}, usedRects = {{0, 0, 4, 4}};
    ScriptArrayRecord freeRecord = Record(freeRects), usedRecord = Record(usedRects);
    int32_t freeCount = 1, usedCount = 1;
    PixelRect out{};
    EXPECT_FALSE(Call<bool>("FaceService_TryPlaceInRects", &out, 8, 8, 0, 64, 64, &freeRecord, &freeCount,
                            &usedRecord, &usedCount));
    EXPECT_EQ(freeCount, 1);
    EXPECT_EQ(usedCount, 1);
    // Written back with the counted length, so the stale second entry is no longer part of the
    // script's array.
    EXPECT_EQ(freeRecord.length, 1);
    EXPECT_EQ(freeRecord.status, kBindingArrayCopied);
    // The records go in again as the failed call left them. A 4 x 4 rectangle fills the only free
    // one exactly, so no free rectangle remains and the used list grows to two.
    ASSERT_TRUE(Call<bool>("FaceService_TryPlaceInRects", &out, 4, 4, 0, 64, 64, &freeRecord, &freeCount,
                           &usedRecord, &usedCount));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(freeCount, 0);
    EXPECT_EQ(usedCount, 2);
    for (ScriptArrayRecord* r : {&freeRecord, &usedRecord})
        if (r->status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(r->data));
}

}  // namespace
}  // namespace orrery
