#include "bindings/text/font_record_conversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scripting/nested_array_test_support.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The conversions against the stand-in runtime, whose collector (before
// every allocation in the stress build) drops whatever a conversion forgot
// to keep in a barriered slot.
class FontRecordConversionsTest : public ::testing::Test {
protected:
    // Must run before any conversion, since the conversions look up their element classes by name.
    FontRecordConversionsTest() {
        classes = NestedArrayClasses_Define(runtime);
        ScriptClass* string = runtime.stringClass();
        // The offsets listed are the reference fields, the same 0, 8 and 24 that the conversions
        // use. A reference at an offset missing here would be unknown to the collector.
        descriptorClass =
            NestedArray_DefineStruct(runtime, kFontDescriptorClassName, 32, {{0, string}, {8, string}, {24, string}});
        faceInfoClass = NestedArray_DefineStruct(runtime, "FaceInfoRecord", 96, {{8, string}, {16, string}});
        // The empty list says that the record holds no references, which is what allows its
        // elements to be copied as bytes.
        record12Class = NestedArray_DefineStruct(runtime, kLayoutRecord12ClassName, 12, {}, 4);
    }
    // One managed value of the class, kept alive by a handle.
    char* Record(ScriptClass* klass, uint32_t n = 1) {
        ScriptObject* array = runtime.NewArray(klass, n);
        // The handle is not given back to the caller, so the record stays alive for the rest of
        // the test.
        runtime.NewHandle(array);
        return ScriptArray_Data(array);
    }
    static ScriptObject* RefAt(const char* record, size_t offset) {
        return *reinterpret_cast<ScriptObject* const*>(record + offset);
    }
    static std::string Text(const ScriptObject* string) {
        // A null reference gets its own text, so a test can tell it from an empty managed string.
        return string == nullptr ? "<null>" : StandInRuntime::StringUtf8(string);
    }

    // Declared first, because the class pointers below come from it.
    StandInRuntime runtime;
    NestedArrayClasses classes;
    ScriptClass* descriptorClass;
    ScriptClass* faceInfoClass;
    ScriptClass* record12Class;
};

TEST_F(FontRecordConversionsTest, DescriptorsRoundTripWithTheirTextsAndLabel) {
    char* managed = Record(descriptorClass);
    // The slot at 8 is deliberately left null, for the check on textB further down.
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed), runtime.NewStringFromUtf8("Sans"));
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed + 24), runtime.NewStringFromUtf8("/fonts/sans.ttf"));
    const int32_t value = 12;
    std::memcpy(managed + 16, &value, 4);
    FontDescriptorRecord native;
    FontDescriptorRecord_FromManaged(&native, managed);
    EXPECT_STREQ(ShortString_CStr(native.textA), "Sans");
    EXPECT_STREQ(ShortString_CStr(native.textB), "");  // null reference: empty
    EXPECT_EQ(native.textA.label, kFontDescriptorTextLabel);
    EXPECT_EQ(native.value, 12);

    char* back = Record(descriptorClass);
    FontDescriptorRecord_ToManaged(back, &native);
    EXPECT_EQ(Text(RefAt(back, 0)), "Sans");
    // The reference was null on the way in and is an empty string on the way out, so a round trip
    // does not bring null back.
    EXPECT_EQ(Text(RefAt(back, 8)), "");
    EXPECT_EQ(Text(RefAt(back, 24)), "/fonts/sans.ttf");
    LabeledArrayElement_Destroy(native);

    FontDescriptorRecord empty;
    FontDescriptorRecord_FromManaged(&empty, nullptr);
    EXPECT_EQ(empty.value, 0);
    // Even the record read from null has initialised texts and is destroyed like any other.
    LabeledArrayElement_Destroy(empty);
}

TEST_F(FontRecordConversionsTest, FaceInformationKeepsItsEighteenValues) {
    char* managed = Record(faceInfoClass);
    for (int i = 0; i < 18; ++i) {
        // Multiples of 1.5 this small are exact in a float, so the tests below can compare for
        // equality. All eighteen differ, so a shifted value would be noticed.
        const float v = 1.5f * static_cast<float>(i);
        std::memcpy(managed + 24 + 4 * i, &v, 4);
    }
    ScriptSlot_Store(reinterpret_cast<ScriptObject**>(managed + 16), runtime.NewStringFromUtf8("Oblique"));
    FaceInfoRecord native;
    FaceInfoRecord_FromManaged(&native, managed);
    EXPECT_STREQ(ShortString_CStr(native.styleName), "Oblique");
    EXPECT_EQ(native.styleName.label, kFaceInfoTextLabel);
    // The last of the eighteen values, 25.5, lands in metrics[14] because three values come before
    // metrics in the native record.
    EXPECT_EQ(native.metrics[14], 1.5f * 17);
    char* back = Record(faceInfoClass);
    FaceInfoRecord_ToManaged(back, &native);
    // 72 bytes are the eighteen values of four bytes each, compared as a block with what was put
    // in.
    EXPECT_EQ(std::memcmp(back + 24, managed + 24, 72), 0);
    EXPECT_EQ(Text(RefAt(back, 8)), "");
    EXPECT_EQ(Text(RefAt(back, 16)), "Oblique");
    FaceInfoRecord_Destroy(&native);
}

TEST_F(FontRecordConversionsTest, LayoutRecordsBecomeThreeAndOneManagedArrays) {
    LayoutRecord96 record;
    // nested stays empty on purpose: it must become an array of length zero, not a null reference.
    LabeledArray_Init(record.nested, 77);
    LabeledArray_Init(record.flagged, 77);
    LabeledArray_Init(record.records, 77);
    FlaggedKeyedArray* flagged = LabeledArray_EmplaceBack(record.flagged);
    flagged->key = 3;
    flagged->flag = 1;
    // The new element has a list of its own, which needs a label before anything is added to it.
    LabeledArray_Init(flagged->values, 77);
    LabeledArray_PushBack(flagged->values, 30);
    LabeledArray_PushBack(record.records, LayoutRecord12{1, 2, 3});
    LabeledArray_PushBack(record.records, LayoutRecord12{4, 5, 6});
    // Three references of eight bytes make the 24-byte struct; each is declared with the array
    // class that the conversion stores there.
    char* managed = Record(NestedArray_DefineStruct(runtime, "LayoutRecord96", 24,
                                                    {{0, runtime.ArrayClassOf(classes.nestedClass)},
                                                     {8, runtime.ArrayClassOf(classes.flaggedClass)},
                                                     {16, runtime.ArrayClassOf(record12Class)}}));
    LayoutRecord96_ToManaged(managed, &record);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(managed, 0)), 0u);
    ASSERT_EQ(ScriptArray_RawLength(RefAt(managed, 8)), 1u);
    // The flag is expected at byte 4 of the first element, right after the key.
    EXPECT_EQ(ScriptArray_Data(RefAt(managed, 8))[4], 1);
    ASSERT_EQ(ScriptArray_RawLength(RefAt(managed, 16)), 2u);
    int32_t words[6];
    std::memcpy(words, ScriptArray_Data(RefAt(managed, 16)), sizeof words);
    // The last word of the second record; reading 6 shows that both 12-byte records were copied
    // without a gap.
    EXPECT_EQ(words[5], 6);
    LayoutRecord96_Destroy(&record);

    LayoutRecordAB ab{7, 8, {}};
    // The braces above leave the list without a label, so it is set before the record is added.
    LabeledArray_Init(ab.records, 77);
    LabeledArray_PushBack(ab.records, Record16{});
    char* pair = Record(NestedArray_DefineStruct(runtime, "LayoutRecordAB", 16,
                                                 {{8, runtime.ArrayClassOf(classes.recordClass)}}));
    LayoutRecordAB_ToManaged(pair, &ab);
    // The two values are read as the first eight bytes of the struct, ahead of the reference at 8.
    uint32_t keys[2];
    std::memcpy(keys, pair, sizeof keys);
    EXPECT_EQ(keys[0], 7u);
    EXPECT_EQ(keys[1], 8u);
    EXPECT_EQ(ScriptArray_RawLength(RefAt(pair, 8)), 1u);
    LayoutRecordAB_Destroy(&ab);
}

TEST_F(FontRecordConversionsTest, GlyphRecordViewsAreCopiedAndNegativeLengthsReadAsEmpty) {
    GlyphRecord records[2] = {};
    records[1].auxValue = 9;
    const ScriptArraySpan view{records, 2};
    LabeledArray<GlyphRecord> copy;
    GlyphRecordArray_FromView(&view, &copy);
    ASSERT_EQ(copy.count, 2u);
    // The data must be a copy, so that the native list does not depend on the script's memory.
    EXPECT_NE(copy.data, records);
    EXPECT_EQ(copy.label, kBindingTempLabel);
    // Checked on the second record, so a copy that stopped after the first would fail.
    EXPECT_EQ(copy.data[1].auxValue, 9u);
    LabeledArray_FreeAndReset(copy);
    // The data pointer is valid here, so the negative count alone must lead to the empty result.
    const ScriptArraySpan negative{records, -1};
    GlyphRecordArray_FromView(&negative, &copy);
    EXPECT_EQ(copy.count, 0u);
}

}  // namespace
}  // namespace orrery
