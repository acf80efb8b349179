/*
 * Checks how strings are stored and read back: a 4-byte length, the characters, then zero padding
 * to a multiple of 4. The binary tests write through WriterFixture and read the bytes back through
 * ReaderFixture, often in small blocks so that values cross block edges. The checked test reads
 * the same kind of bytes through a schema tree that StoredString builds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

// Takes the stored size rather than stopping at the first null, so a wrong size shows up in the
// comparison.
std::string Text(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }

// Releases the string when a test leaves its scope, also when an ASSERT returns early.
struct OwnedString {
    explicit OwnedString(const char* text = "") { ShortString_Assign(s, text, std::strlen(text)); }
    ~OwnedString() { ShortString_Destroy(s); }
    ShortString s;
};

// Padding counts from the start of the stream, not of the string: the length sits unaligned at
// bytes 2 to 5, the text ends at 9, and three zeros bring it to 12. With blocks of 4 the length
// also straddles the first two blocks.
TEST(BinaryStreamString, ValueThenStringLayout) {
    WriterFixture w(0, 1);
    BinaryStreamWriter_Write<uint16_t>(&w.writer, 0xBEEF);
    OwnedString abc("abc");
    BinaryStreamWriter_WriteString(&w.writer, abc.s);
    EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0xEF, 0xBE, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0}));

    ReaderFixture r(w.Bytes(), 4);
    uint16_t value = 0;
    OwnedString read;
    BinaryStreamReader_Read(&r.reader, &value);
    BinaryStreamReader_ReadString(&r.reader, read.s);
    EXPECT_EQ(value, 0xBEEF);
    EXPECT_EQ(Text(read.s), "abc");
    EXPECT_EQ(r.Position(), 12);
}

TEST(BinaryStreamString, LengthsAndPadding) {
    struct Case {
        std::string text;
        size_t bytes;
    };
    // An empty string is its length alone, 4 bytes; "hello" takes 4 + 5 + 3 of padding; "abcd"
    // ends on a multiple of 4 and gets no padding.
    const Case cases[] = {{"", 4}, {"hello", 12}, {"abcd", 8}, {std::string(40, 'x'), 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriterFixture w;
        OwnedString in(c.text.c_str());
        BinaryStreamWriter_WriteString(&w.writer, in.s);
        std::vector<uint8_t> bytes = w.Bytes();
        ASSERT_EQ(bytes.size(), c.bytes);
        for (size_t i = 4 + c.text.size(); i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0);
        bytes.push_back(0x77);  // a following byte the string must not consume
        ReaderFixture r(bytes, 8);
        // Starts out filled, so the empty case shows that a read replaces the old text.
        OwnedString out("previous");
        BinaryStreamReader_ReadString(&r.reader, out.s);
        EXPECT_EQ(Text(out.s), c.text);
        EXPECT_EQ(r.Position(), static_cast<int64_t>(c.bytes));
    }
}

// The string starts out pointing at the lender's characters, so reading "hi" in place would
// overwrite them; the read has to put its text elsewhere.
TEST(BinaryStreamString, BorrowedTextIsNeverWritten) {
    char lender[] = "borrowed text";
    ShortString s;
    ShortString_SetExternal(s, lender, std::strlen(lender));
    ReaderFixture r({2, 0, 0, 0, 'h', 'i', 0, 0});
    BinaryStreamReader_ReadString(&r.reader, s);
    EXPECT_EQ(Text(s), "hi");
    EXPECT_STREQ(lender, "borrowed text");
    ShortString_Destroy(s);
}

// Negative lengths and lengths beyond the data must both fail; 5 is the nearest miss, one more
// than the four text bytes present. The old text must not survive the failure.
TEST(BinaryStreamString, BadLengthsEmptyTheStringAndFail) {
    for (int32_t stored : {-1, INT32_MIN, 5, 0x7FFFFFFF}) {
        SCOPED_TRACE(stored);
        std::vector<uint8_t> bytes = {0, 0, 0, 0, 'a', 'b', 'c', 'd'};  // four text bytes follow
        std::memcpy(bytes.data(), &stored, 4);
        ReaderFixture r(bytes, 4);
        OwnedString out("previous");
        BinaryStreamReader_ReadString(&r.reader, out.s);
        EXPECT_EQ(Text(out.s), "");
        EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    }
}

// A stored string field whose characters were stored as `charType`.
struct StoredString {
    StoredString(const char* text, const char* charType) {
        SchemaTreeWriter w;
        SchemaTreeWriter_Open(&w, &tree, 0);
        Stream_BeginNode(&w, "Base", "T", nullptr, 0);
        SchemaTree_StringField(&w, "name");
        Stream_EndNode(&w);
        // Rename the character type as another build would have stored it.
        for (SchemaNode& n : tree.nodes)
            if (SchemaTree_Name(tree, n.typeNameOffset) == schema_type::kChar) {
                // The new name is appended with its terminator, so offsets held by other nodes
                // stay valid. Only the name table is replaced, which leaves the loop over the
                // nodes undisturbed.
                std::vector<char> names(tree.names.begin(), tree.names.end());
                n.typeNameOffset = static_cast<uint32_t>(names.size());
                names.insert(names.end(), charType, charType + std::strlen(charType) + 1);
                LabeledArray_AssignRange(tree.names, names.data(), names.data() + names.size());
            }
        // The bytes do not depend on charType; only the tree differs between the two cases.
        WriterFixture f;
        OwnedString s(text);
        BinaryStreamWriter_WriteString(&f.writer, s.s);
        bytes = f.Bytes();
    }
    SchemaTree tree;
    std::vector<uint8_t> bytes;
};

// With the character type unchanged the stored string matches what the reader expects; with the
// other type the text must still come out the same.
TEST(CheckedFieldReaderString, FastPathAndCharacterByCharacter) {
    for (const char* charType : {schema_type::kChar, schema_type::kUInt8}) {
        SCOPED_TRACE(charType);
        StoredString stored("hello, world", charType);
        MemoryBlockSource source(stored.bytes, 4);
        CheckedFieldReader r;
        CheckedFieldReader_Open(&r, &source, &stored.tree, 0);
        ASSERT_EQ(Stream_BeginNamedField(&r, "Base", "T", nullptr, 1), 1);
        OwnedString out;
        CheckedFieldReader_ReadStringField(&r, "name", out.s);
        // Closes "Base"; the check below that no frames are left depends on it.
        Stream_AlignAfterField(&r);
        EXPECT_EQ(Text(out.s), "hello, world");
        EXPECT_FALSE(BinaryStreamReader_Failed(&r));
        EXPECT_TRUE(r.frames.empty());
    }
}

}  // namespace
}  // namespace orrery
