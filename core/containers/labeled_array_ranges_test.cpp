/*
 * Builds small arrays of labelled strings and checks what the range operations leave behind:
 * element order, labels, returned pointers and whether storage is shared. The Strings fixture
 * fills an array in its constructor, lists it as standard strings for comparison, and destroys it
 * at scope end. The last two tests work on a single string and on plain records, without the
 * fixture.
 */
#include "core/containers/labeled_array_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings/short_string.h"
#include "core/strings/short_string_buffer.h"

namespace orrery {
namespace {

struct Strings {
    LabeledArray<ShortString> array;
    explicit Strings(std::initializer_list<const char*> texts, MemoryLabel label = 42) {
        LabeledArray_Init(array, label);
        for (const char* text : texts) {
            ShortString* s = LabeledArray_EmplaceBack(array);
            ShortString_InitWithLabel(*s, label);
            ShortString_AssignCString(*s, text);
        }
    }
    ~Strings() { OwningArray_Destroy(array); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ShortString& s : array) texts.emplace_back(ShortString_CStr(s), ShortString_Size(s));
        return texts;
    }
};

TEST(LabeledArrayRanges, InsertRange40CopiesIntoTheGapWithTheArraysLabel) {
    Strings target({"a", "b", "c"});
    Strings source({"first inserted text, long enough for the heap", "s2"}, 75);
    // The source is labelled 75 and the target 42, so the label checks below can tell a copied
    // label from the array's own.
    ShortString* inserted = LabeledArray_InsertRange40(target.array, target.array.data + 1, source.array.begin(),
                                                       source.array.end());
    // Insertion may move the storage, so the expected address is computed from data as it stands
    // after the call.
    EXPECT_EQ(inserted, target.array.data + 1);
    EXPECT_EQ(target.Texts(), (std::vector<std::string>{"a", "first inserted text, long enough for the heap", "s2",
                                                         "b", "c"}));
    EXPECT_EQ(target.array.data[1].label, 42);
    EXPECT_EQ(target.array.data[2].label, 42);
    EXPECT_NE(ShortString_CStr(target.array.data[1]), ShortString_CStr(source.array.data[0]));
}

TEST(LabeledArrayRanges, InsertAtTheEndAppendsAndAnEmptyRangeChangesNothing) {
    Strings target({"a"});
    Strings source({"z"});
    ShortString* end = target.array.end();
    // With n = 0 the count stays 1 and fits the capacity, so nothing moves and the old end pointer
    // still compares equal.
    EXPECT_EQ(LabeledArray_InsertRange40(target.array, end, source.array.begin(), source.array.begin()), end);
    EXPECT_EQ(target.Texts(), (std::vector<std::string>{"a"}));
    LabeledArray_InsertRange40(target.array, target.array.end(), source.array.begin(), source.array.end());
    EXPECT_EQ(target.Texts(), (std::vector<std::string>{"a", "z"}));
}

TEST(LabeledArrayRanges, FromBufferStaysInlineUpTo31Bytes) {
    const std::string text(40, 'x');
    for (const size_t length : {size_t{0}, size_t{31}, size_t{32}}) {
        ShortString s;
        ShortString_FromBuffer(&s, {text.data(), length}, 9);
        EXPECT_EQ(ShortString_Size(s), length);
        EXPECT_EQ(s.label, 9);
        EXPECT_EQ(s.Mode() == ShortStringMode::Inline, length <= 31) << length;
        // Reading back as a C string also proves a terminator was written: the 40-byte source has
        // none at these lengths.
        EXPECT_EQ(std::string(ShortString_CStr(s)), text.substr(0, length));
        ShortString_Destroy(s);
    }
}

TEST(LabeledArrayRanges, BorrowSpan52BorrowsWithoutCopying) {
    struct Record {
        uint8_t bytes[52];
    };
    Record records[3] = {};
    LabeledArray<Record> array;
    LabeledArray_BorrowSpan52(array, records, 3);
    EXPECT_EQ(array.data, records);
    EXPECT_EQ(array.count, 3u);
    // 2 × 3 + 1: the capacity 3 sits above the low bit, which marks borrowed storage.
    EXPECT_EQ(array.capacityWord, 7u);
    EXPECT_EQ(array.label, 1);
    EXPECT_TRUE(array.IsBorrowed());
}

}  // namespace
}  // namespace orrery
