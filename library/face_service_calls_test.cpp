// The font-face module's state, loader and face-query entry points as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/text/face_service_bindings.h"
#include "library/text_call_test_support.h"
#include "text/face_service.h"

namespace orrery {
namespace {

using FaceServiceCallsTest = TextCallTest;

// Each row is looked up by its own name and must give back the function stored in that row, so two
// rows sharing a name with different functions would fail for at least one of them.
TEST_F(FaceServiceCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : FaceServiceBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(FaceServiceCallsTest, FontObjectLoadsSizeToTheEmAndReuseTheCachedFace) {
    ORRERY_REQUIRE_TEST_FONT();
    ASSERT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject", &font), 0);
    // The overload without a size sets the face to its units per em, 2048 for this font, so
    // currentSize holds that value until a sized load replaces it.
    EXPECT_EQ(g_faceService.currentSize, 2048);
    FT_Face opened = g_faceService.currentFace;
    ASSERT_NE(opened, nullptr);

    // The same object is found in the cache: the handle and the count of 1 stay as they were, and
    // only the size moves from 2048 to 24.
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject(Font,int)", &font, 24), 0);
    EXPECT_EQ(g_faceService.currentFace, opened);  // no second open
    EXPECT_EQ(g_faceService.cache.count, 1u);
    EXPECT_EQ(g_faceService.currentSize, 24);

    EXPECT_EQ(Call<int32_t>("FaceService_UnloadCurrentFace"), 0);
    EXPECT_EQ(g_faceService.cache.count, 0u);
    // With no face open, a repeated unload answers a status instead of 0.
    EXPECT_EQ(Call<int32_t>("FaceService_UnloadCurrentFace"), kFaceStatusInvalidLibrary);
}

// A face opened from a font object reads the object's bytes in place: the
// object's destruction closes it, so nothing reads the bytes after they go.
TEST_F(FaceServiceCallsTest, DestroyingAFontObjectClosesTheFacesThatBorrowItsBytes) {
    ORRERY_REQUIRE_TEST_FONT();
    {
        FontObject other{1};
        FontObject_AssignBytes(&other, fontBytes.data(), fontBytes.size());
        other.instanceId = -44;
        ASSERT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject(Font,int)", &font, 12), 0);
        // This load comes last, so other's face is the current one when the scope ends. The null
        // currentFace checked below depends on that order.
        ASSERT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject(Font,int)", &other, 12), 0);
        EXPECT_EQ(g_faceService.cache.count, 2u);
    }
    // The faces of an object's own bytes close when the object goes.
    EXPECT_EQ(g_faceService.cache.count, 1u);
    // The closed face was the current one, so currentFace is cleared; it does not fall back to the
    // face that is still cached.
    EXPECT_EQ(g_faceService.currentFace, nullptr);
    // This entry point returns an unsigned index, so a missing face comes back as the status value
    // in the same 32 bits. A caller that tests only for nonzero would take it for a glyph.
    EXPECT_EQ(Call<uint32_t>("FaceService_GetGlyphIndex", uint32_t{0x41}), uint32_t{kFaceStatusInvalidLibrary});
    ASSERT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject(Font,int)", &font, 12), 0);
    EXPECT_NE(Call<uint32_t>("FaceService_GetGlyphIndex", uint32_t{0x41}), 0u);
}

TEST_F(FaceServiceCallsTest, BadFontInputIsAStatusAndLeavesNothingCached) {
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject", static_cast<FontObject*>(nullptr)),
              kFaceStatusInvalidFileFormat);
    // An object with empty bytes gets the same status as the null object above.
    FontObject hollow{1};
    FontObject_AssignBytes(&hollow, nullptr, 0);
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceFromFontObject(Font,int,int)", &hollow, 12, 0),
              kFaceStatusInvalidFileFormat);

    std::vector<uint8_t> garbage(512, 0xA5);
    ScriptArraySpan view = Span(garbage);
    EXPECT_NE(Call<int32_t>("FaceService_LoadFaceFromBytes", &view), 0);
    ScriptArraySpan negative{garbage.data(), -4};  // read as empty
    // The pointer is valid and only the length is wrong. Converted straight to an unsigned size,
    // -4 would be an enormous length; the status for empty input shows that it does not become
    // one.
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceFromBytes(byte[],int)", &negative, 12),
              kFaceStatusInvalidFileFormat);
    // This test does not require the font, so the truncated case runs only when bytes were loaded:
    // begin() + 1000 on an empty vector would be undefined.
    if (!fontBytes.empty()) {
        std::vector<uint8_t> truncated(fontBytes.begin(), fontBytes.begin() + 1000);
        ScriptArraySpan cut = Span(truncated);
        EXPECT_NE(Call<int32_t>("FaceService_LoadFaceFromBytes(byte[],int,int)", &cut, 12, 0), 0);
    }
    // A failed load must leave neither an entry nor a current face, or a later call could pick up
    // a face that never opened.
    EXPECT_EQ(g_faceService.cache.count, 0u);
    EXPECT_EQ(g_faceService.currentFace, nullptr);

    const std::u16string missing = u"/nonexistent/font.ttf";
    ScriptStringView path = View(missing);
    EXPECT_NE(Call<int32_t>("FaceService_LoadFaceFromSource", &path), 0);
    // A null text is an argument error, unlike the path above, which is a well-formed argument
    // naming a file that cannot be opened.
    ScriptStringView none{nullptr, 0};  // a null text
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceFromSource(string,int)", &none, 12), kFaceStatusInvalidArgument);
}

TEST_F(FaceServiceCallsTest, BytesAndSourceLoadersOpenTheFontAndNamesSelectIt) {
    ORRERY_REQUIRE_TEST_FONT();
    ScriptArraySpan view = Span(fontBytes);
    ASSERT_EQ(Call<int32_t>("FaceService_LoadFaceFromBytes(byte[],int,int)", &view, 16, 0), 0);
    EXPECT_EQ(g_faceService.currentSize, 16);
    // The iterator constructor widens the path one char at a time, which gives correct UTF-16 only
    // while kTestFontPath is plain ASCII.
    const std::u16string path(kTestFontPath, kTestFontPath + std::strlen(kTestFontPath));
    ScriptStringView source = View(path);
    ASSERT_EQ(Call<int32_t>("FaceService_LoadFaceFromSource(string,int,int)", &source, 20, 0), 0);
    EXPECT_EQ(g_faceService.cache.count, 2u);

    const std::u16string family = u"DejaVu Sans", book = u"Book", bold = u"Bold";
    ScriptStringView a = View(family), b = View(book), c = View(bold);
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceByNames(string,string,int)", &a, &b, 30), 0);
    EXPECT_EQ(g_faceService.currentSize, 30);
    // No cached face has the style Bold, so the lookup fails. The face count of 1 that follows
    // shows that a miss leaves a face current.
    EXPECT_EQ(Call<int32_t>("FaceService_LoadFaceByNames", &a, &c), kFaceStatusInvalidArgument);
    EXPECT_EQ(Call<int32_t>("FaceService_GetFaceCount"), 1);
    EXPECT_FALSE(Call<bool>("FaceService_HasColorGlyphs"));

    auto* names = Call<ScriptObject*>("FaceService_GetNameList");
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(names), 2u);
    EXPECT_EQ(Text(*ScriptArray_ReferenceSlot(names, 0)), "DejaVu Sans");
    auto* pairs = Call<ScriptObject*>("FontNames_ToManaged");
    ASSERT_EQ(ScriptArray_RawLength(pairs), 4u);
    EXPECT_EQ(Text(*ScriptArray_ReferenceSlot(pairs, 1)), "Book");

    EXPECT_EQ(Call<int32_t>("FaceService_UnloadAllFaces"), 0);
    EXPECT_EQ(g_faceService.cache.count, 0u);
    EXPECT_EQ(Call<int32_t>("FaceService_UnloadAllFaces"), kFaceStatusInvalidLibrary);
}

TEST_F(FaceServiceCallsTest, GlyphIndicesAgreeWithFreeType) {
    EXPECT_EQ(Call<uint32_t>("FaceService_GetGlyphIndex", uint32_t{0x41}), uint32_t{kFaceStatusInvalidLibrary});
    EXPECT_EQ(Call<int32_t>("FaceService_LoadCharGlyph", uint32_t{0x41}, 0), kFaceStatusInvalidLibrary);
    EXPECT_EQ(Call<int32_t>("FaceService_GetFaceCount"), kFaceStatusInvalidLibrary);
    // The value 77 makes a write visible. Without a face the call returns false and leaves out
    // alone; with a face but no glyph, further down, it also returns false but stores 0.
    uint32_t out = 77;
    EXPECT_FALSE(Call<bool>("FaceService_TryGetGlyphIndex", uint32_t{0x41}, &out));
    EXPECT_EQ(out, 77u);

    ASSERT_TRUE(OpenFont(24)) << "DejaVu Sans is needed";
    const uint32_t a = Call<uint32_t>("FaceService_GetGlyphIndex", uint32_t{0x41});
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a, FT_Get_Char_Index(g_faceService.currentFace, 0x41));
    // 0x10FFFF is the last Unicode code point and a noncharacter, so the font maps it to index 0.
    // The index query passes that 0 on, while LoadCharGlyph turns it into an error instead of
    // loading glyph 0.
    EXPECT_EQ(Call<uint32_t>("FaceService_GetGlyphIndex", uint32_t{0x10FFFF}), 0u);
    EXPECT_EQ(Call<int32_t>("FaceService_LoadCharGlyph", uint32_t{0x10FFFF}, 0), kFaceStatusInvalidGlyphIndex);
    EXPECT_EQ(Call<int32_t>("FaceService_LoadCharGlyph", uint32_t{0x41}, 0), 0);
    EXPECT_TRUE(Call<bool>("FaceService_TryGetGlyphIndex", uint32_t{0x41}, &out));
    EXPECT_EQ(out, a);
    EXPECT_FALSE(Call<bool>("FaceService_TryGetGlyphIndex", uint32_t{0x10FFFF}, &out));
    EXPECT_EQ(out, 0u);
    // The answer is compared with FreeType's own, so the check holds whether or not the font has a
    // variant for this selector.
    EXPECT_EQ(Call<uint32_t>("FaceService_GetVariantGlyphIndex", uint32_t{0x41}, uint32_t{0xFE0F}),
              FT_Face_GetCharVariantIndex(g_faceService.currentFace, 0x41, 0xFE0F));
}

TEST_F(FaceServiceCallsTest, JobStateEntryPointsReportIdleUpToCancelled) {
    // The row for -1 matters: a plain signed test for state <= 2 would call it idle, so the range
    // needs a lower bound too.
    const struct {
        int32_t state;
        bool idle;
    } kCases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {-1, false}};
    for (const auto& c : kCases) {
        FaceService_SetJob(c.state, 0.5f);
        EXPECT_EQ(Call<bool>("FaceService_IsIdle"), c.idle) << c.state;
        EXPECT_EQ(Call<float>("FaceService_GetProgress"), 0.5f);
    }
    FaceService_SetJob(kFaceJobRendering, 0.25f);
    // The request changes the state only; the progress of 0.25 stays readable.
    Call<void>("FaceService_RequestCancel");
    EXPECT_EQ(FaceService_JobState(), kFaceJobCancelRequested);
    EXPECT_EQ(Call<float>("FaceService_GetProgress"), 0.25f);
    // The job state does not live in the test object, so it is set back here and no cancel request
    // is left for whatever runs next.
    FaceService_SetJob(kFaceJobFinished, 0.0f);
}

TEST_F(FaceServiceCallsTest, DescriptorsAndFaceInformationRoundTripThroughManagedRecords) {
    ASSERT_TRUE(OpenFont(32)) << "DejaVu Sans is needed";
    auto* list = Call<ScriptObject*>("FaceService_GetDescriptorList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(list), 1u);
    // Elements lie inline in the array: the family reference at byte 0, the style reference at 8
    // and a 32-bit integer at 16.
    EXPECT_EQ(Text(RefAt(ScriptArray_Data(list), 0)), "DejaVu Sans");
    EXPECT_EQ(Text(RefAt(ScriptArray_Data(list), 8)), "Book");
    EXPECT_EQ(ValueAt<int32_t>(ScriptArray_Data(list), 16), 0);

    // A record the script filled is rewritten by a match and kept by a miss.
    void* record = Record(descriptorClass);
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(record), runtime->NewStringFromUtf8("stale"));
    const int32_t seven = 7;
    std::memcpy(static_cast<char*>(record) + 16, &seven, 4);
    const std::u16string family = u"DejaVu Sans", missing = u"Nope";
    ScriptStringView f = View(family), m = View(missing), none{nullptr, 0};
    EXPECT_FALSE(Call<bool>("FaceService_FindDescriptor", &m, &none, record));
    EXPECT_EQ(Text(RefAt(record, 0)), "stale");
    EXPECT_EQ(ValueAt<int32_t>(record, 16), 7);
    EXPECT_EQ(Text(RefAt(record, 8)), "");  // a null text came back empty
    // A null style matches by family alone, so the same record now receives the style Book and its
    // 7 becomes 0.
    EXPECT_TRUE(Call<bool>("FaceService_FindDescriptor", &f, &none, record));
    EXPECT_EQ(Text(RefAt(record, 0)), "DejaVu Sans");
    EXPECT_EQ(Text(RefAt(record, 8)), "Book");
    EXPECT_EQ(ValueAt<int32_t>(record, 16), 0);
    EXPECT_TRUE(Call<bool>("FaceService_FindDescriptor", &f, &none, static_cast<void*>(nullptr)));

    void* info = Record(faceInfoClass);
    ASSERT_EQ(Call<int32_t>("FaceService_GetFaceInfo", info), 0);
    FaceInfoRecord native;
    FaceInfoRecord_Init(&native, 1);
    ASSERT_EQ(FaceService_FillFaceInfo(&native), 0);
    EXPECT_EQ(ValueAt<uint32_t>(info, 0), native.faceIndex);
    EXPECT_EQ(Text(RefAt(info, 8)), ShortString_CStr(native.familyName));
    EXPECT_EQ(Text(RefAt(info, 16)), ShortString_CStr(native.styleName));
    EXPECT_EQ(ValueAt<int32_t>(info, 32), native.glyphCount);
    // From pointSize on, the managed and native layouts agree byte for byte, so one comparison
    // covers managed bytes 24 to 95. The fields before that differ, references against short
    // strings, and are compared one at a time.
    EXPECT_EQ(std::memcmp(static_cast<char*>(info) + 24, &native.pointSize, 72), 0);
    FaceInfoRecord_Destroy(&native);

    Call<int32_t>("FaceService_UnloadAllFaces");
    EXPECT_EQ(Call<int32_t>("FaceService_GetFaceInfo", info), kFaceStatusInvalidLibrary);
    EXPECT_EQ(ScriptArray_RawLength(Call<ScriptObject*>("FaceService_GetDescriptorList")), 0u);
}

}  // namespace
}  // namespace orrery
