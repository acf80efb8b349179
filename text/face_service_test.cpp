/*
 * Exercises the face module against a real font supplied by the TextFontTest fixture, through the
 * global g_faceService. The tests load faces from the font object, from raw bytes and from a file,
 * then check the current face, the cache count and the blocks held under the font-byte label.
 * Because that state is global, the order of calls within a test matters: several expectations
 * cover the module before a load or after an unload. The job test uses no font and restores the
 * job word itself.
 */
#include "text/face_service.h"

#include <gtest/gtest.h>

#include "services/memory/allocator_hub.h"
#include "text/text_test_support.h"

namespace orrery {
namespace {

using FaceServiceTest = TextFontTest;

// Loads the same object three times: size 0 takes the font's 2048 units per EM, 24 resizes the
// cached face, and the second 24 finds it already at that size.
TEST_F(FaceServiceTest, FontObjectFacesAreOpenedOnceAndSized) {
    ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 0, 0), 0);
    FT_Face first = g_faceService.currentFace;
    EXPECT_EQ(g_faceService.currentSize, 2048);  // units per EM
    EXPECT_EQ(g_faceService.cache.count, 1u);

    ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 24, 0), 0);
    EXPECT_EQ(g_faceService.currentFace, first);  // reused, not reopened
    EXPECT_EQ(g_faceService.currentSize, 24);
    EXPECT_EQ(g_faceService.cache.count, 1u);
    ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 24, 0), 0);
    EXPECT_EQ(g_faceService.currentSize, 24);

    EXPECT_EQ(FaceService_GetFaceCount(), 1);
    EXPECT_FALSE(FaceService_HasColorGlyphs());
    EXPECT_EQ(FaceService_UnloadCurrentFace(), 0);
    EXPECT_EQ(g_faceService.cache.count, 0u);
    EXPECT_EQ(g_faceService.currentFace, nullptr);
    // With the current face gone the guard answers first, so the status is the library one and not
    // kFaceStatusInvalidFace.
    EXPECT_EQ(FaceService_UnloadCurrentFace(), kFaceStatusInvalidLibrary);
}

TEST_F(FaceServiceTest, GlyphIndicesMatchFreeTypeAndStayBelowTheGlyphCount) {
    EXPECT_EQ(FaceService_GetGlyphIndex('A'), static_cast<uint32_t>(kFaceStatusInvalidLibrary));
    EXPECT_EQ(FaceService_LoadCharGlyph('A', 0), kFaceStatusInvalidLibrary);
    uint32_t untouched = 77;
    EXPECT_FALSE(FaceService_TryGetGlyphIndex('A', &untouched));
    // The value 77 shows that the output is not written without a face.
    EXPECT_EQ(untouched, 77u);

    ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 24, 0), 0);
    FT_Face face = g_faceService.currentFace;
    const uint32_t a = FaceService_GetGlyphIndex('A');
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, FT_Get_Char_Index(face, 'A'));
    // Covers mapped and unmapped characters as well as values past Unicode's last code point,
    // 0x10FFFF.
    for (uint32_t code : {0x20u, 0x3B1u, 0x4E00u, 0x1F600u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
        EXPECT_EQ(FaceService_GetGlyphIndex(code), FT_Get_Char_Index(face, code)) << code;
    EXPECT_EQ(FaceService_GetGlyphIndex(0x10FFFF), 0u);
    EXPECT_EQ(FaceService_LoadCharGlyph(0x10FFFF, 0), kFaceStatusInvalidGlyphIndex);
    EXPECT_EQ(FaceService_LoadCharGlyph('A', 0), 0);
    uint32_t index = 0;
    EXPECT_TRUE(FaceService_TryGetGlyphIndex('A', &index));
    EXPECT_EQ(index, a);
    EXPECT_FALSE(FaceService_TryGetGlyphIndex(0x10FFFF, &index));
    // With a face loaded, a failed lookup does write the output: a is replaced by 0.
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(FaceService_GetVariantGlyphIndex('A', 0xFE00), FT_Face_GetCharVariantIndex(face, 'A', 0xFE00));

    GlyphRecord record{};
    // auxValue is a field LoadGlyphRecord does not set, so this mark must survive the call.
    record.auxValue = 0xABCD;
    ASSERT_TRUE(FaceService_LoadGlyphRecord(a, FT_LOAD_RENDER, &record));
    EXPECT_EQ(record.glyphIndex, a);
    EXPECT_FLOAT_EQ(record.advance, static_cast<float>(face->glyph->metrics.horiAdvance) / 64);
    EXPECT_EQ(record.rectWidth, static_cast<int32_t>(face->glyph->bitmap.width));
    EXPECT_GT(record.rectHeight, 0);
    EXPECT_EQ(record.scale, 1.0f);
    EXPECT_EQ(record.auxValue, 0xABCDu);
    // An index past the last glyph makes FreeType refuse the load, and its code is kept in
    // lastError.
    EXPECT_FALSE(FaceService_LoadGlyphRecord(static_cast<uint32_t>(face->num_glyphs) + 5, 0, &record));
    EXPECT_NE(g_faceService.lastError, 0);
}

// Each rejected input must leave the cache empty and the label's block count as it was.
TEST_F(FaceServiceTest, BadBytesLeaveNothingOpenOrCached) {
    std::vector<uint8_t> garbage(256, 0x5A);
    std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 64);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* data;
    };
    const std::vector<uint8_t> none;
    for (const Case& c : {Case{"empty", &none}, Case{"garbage", &garbage}, Case{"truncated", &truncated}}) {
        LabeledArray<uint8_t> view;
        LabeledArray_Init(view, 1);
        if (!c.data->empty()) LabeledArray_AssignView(view, const_cast<uint8_t*>(c.data->data()), const_cast<uint8_t*>(c.data->data()) + c.data->size());
        // The loader copies the bytes under this label before FreeType sees them, so an equal
        // count afterwards proves the copy was freed on the error path.
        const int64_t before = AllocatorHub_LabelStats(kFaceBytesLabel).blocks;
        EXPECT_NE(FaceService_LoadFromBytes(&view, 12, 0), 0) << c.name;
        EXPECT_EQ(g_faceService.cache.count, 0u) << c.name;
        EXPECT_EQ(AllocatorHub_LabelStats(kFaceBytesLabel).blocks, before) << c.name;
    }
    FontObject noBytes{1};  // no data record
    EXPECT_EQ(FaceService_LoadFaceFromFontObject(&noBytes, 0, 0), kFaceStatusInvalidFileFormat);
    EXPECT_EQ(FaceService_LoadFaceFromFontObject(nullptr, 0, 0), kFaceStatusInvalidFileFormat);
}

// Both loads make a copy of their own and key it by address, so they take two entries even for the
// same font.
TEST_F(FaceServiceTest, ByteAndFileFacesAreCachedAndFoundByName) {
    LabeledArray<uint8_t> view;
    LabeledArray_Init(view, 1);
    LabeledArray_AssignView(view, bytes.data(), bytes.data() + bytes.size());
    ASSERT_EQ(FaceService_LoadFromBytes(&view, 16, 0), 0);
    ASSERT_EQ(FaceService_LoadFromSource(kTestFontPath, 20, 0, 0), 0);
    EXPECT_EQ(g_faceService.cache.count, 2u);
    // Size 0 switches the current face and keeps the size it has.
    EXPECT_EQ(FaceService_LoadByNames("DejaVu Sans", "Book", 0, 0), 0);
    EXPECT_EQ(FaceService_LoadByNames("No Such Family", nullptr, 0, 0), kFaceStatusInvalidArgument);

    LabeledArray<FontDescriptorRecord> descriptors;
    LabeledArray_Init(descriptors, 9);
    FaceService_BuildDescriptorList(&descriptors);
    ASSERT_EQ(descriptors.count, 2u);
    EXPECT_STREQ(ShortString_CStr(descriptors[0].textA), "DejaVu Sans");
    FontDescriptorRecordArray_Destroy(&descriptors);

    EXPECT_EQ(FaceService_UnloadAllFaces(), 0);
    EXPECT_EQ(g_faceService.cache.count, 0u);
    EXPECT_TRUE(g_faceService.cache.IsEmptyArray());
    // The cache was constructed with this label too, so zero blocks means that its bucket array is
    // gone along with the font bytes.
    EXPECT_EQ(AllocatorHub_LabelStats(kFaceBytesLabel).blocks, 0);
    EXPECT_EQ(FaceService_UnloadAllFaces(), kFaceStatusInvalidLibrary);
}

// Builds the key the loader used and inserts a different face under it by hand, which forces the
// replacement branch of FaceCache_Insert.
TEST_F(FaceServiceTest, ACacheKeyTakenAgainClosesTheFaceItHeld) {
    ASSERT_EQ(FaceService_LoadFaceFromFontObject(&font, 12, 0), 0);
    const FaceKey key = FaceKey_Make(font.instanceId, font.fontData->bytes.data, 0, 0);
    ASSERT_NE(FaceCache_Get(&g_faceService.cache, key), nullptr);
    FT_Face second = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(g_faceService.library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &second),
              0);
    // The entry owns no bytes: the second face borrows the fixture's buffer and has to be closed
    // before that goes, which the last line does.
    FaceCacheEntry entry{second, {}};
    LabeledArray_Init(entry.bytes, kFaceBytesLabel);
    FaceCache_Insert(&g_faceService.cache, key, entry);  // the first face is closed here
    EXPECT_EQ(g_faceService.cache.count, 1u);
    EXPECT_EQ(FaceCache_Get(&g_faceService.cache, key)->face, second);
    // The insert closed the face currentFace pointed to and did not update the pointer, so it is
    // set here before the module uses it again.
    g_faceService.currentFace = second;
    EXPECT_EQ(FaceService_UnloadAllFaces(), 0);
}

// Runs through states on both sides of the limit of 2. State -1 reads as 0xFFFFFFFF when unsigned,
// so it counts as busy, and it also checks that a negative state does not spill into the progress
// half.
TEST(FaceServiceJobTest, IdleMeansFinishedOrCancelled) {
    const struct {
        int32_t state;
        bool idle;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {-1, false}};
    for (const auto& c : cases) {
        FaceService_SetJob(c.state, 0.5f);
        EXPECT_EQ(FaceService_IsIdle(), c.idle) << c.state;
        // 0.5 is exact in binary and its bits are stored unchanged, so plain equality is enough.
        EXPECT_EQ(FaceService_GetProgress(), 0.5f);
    }
    FaceService_RequestCancel();
    EXPECT_EQ(FaceService_JobState(), kFaceJobCancelRequested);
    // The cancel request replaces the low word and must carry the progress over.
    EXPECT_EQ(FaceService_GetProgress(), 0.5f);
    // Puts the global job word back to its initial value for tests that run later in the same
    // process.
    FaceService_SetJob(0, 0.0f);
}

}  // namespace
}  // namespace orrery
