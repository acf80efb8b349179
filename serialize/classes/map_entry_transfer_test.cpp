/*
 * Checks the binary form of map entries byte by byte, then the checked reader against schema
 * trees. The binary tests write through a fixture and read back, the value's over several block
 * sizes. The checked tests build a tree, either through the schema transfer or by hand to stand
 * for stored data with other fields, then enter its Base node, read and align. In a hand-built
 * tree the nodes must follow the order in which the bytes are written.
 */
#include "serialize/classes/map_entry_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using orrery::testing::ReaderFixture;
using orrery::testing::WriterFixture;

// Gives each field a value of its own, so that two swapped fields or a skipped one show up in the
// comparisons.
MapEntryValue Sample() {
    MapEntryValue v{};
    v.referenceA = 17;
    v.referenceB = -4;
    for (int i = 0; i < 4; ++i) {
        v.quad1[i] = 100 + i;
        v.quad2[i] = 200 + i;
    }
    v.pair1[0] = 1;
    v.pair1[1] = 2;
    v.pair2[0] = 3;
    v.pair2[1] = 4;
    v.value1 = 0x01020304;
    v.value2 = -1;
    v.tail = {9, 2.5f};
    return v;
}

std::vector<uint8_t> Written(const MapEntryValue& v) {
    WriterFixture w;
    MapEntryValue_Write(&v, &w.writer);
    return w.Bytes();
}

TEST(MapEntryValueBinary, WriteThenReadReproducesEveryField) {
    const MapEntryValue in = Sample();
    const std::vector<uint8_t> bytes = Written(in);
    // Two 12-byte references, 16 + 8 + 8 + 16 values, two words, 8-byte tail.
    ASSERT_EQ(bytes.size(), 12u + 12 + 16 + 8 + 8 + 16 + 4 + 4 + 8);
    // Block size 0 serves everything as one block, 12 holds exactly one reference, and 4 makes the
    // references and the 16-byte quads cross block borders.
    for (uint64_t block : {0u, 4u, 12u}) {
        ReaderFixture r(bytes, block);
        MapEntryValue out{};
        MapEntryValue_Read(&out, &r.reader);
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        // Whole objects are compared, so a member added to the struct needs a value in Sample and
        // a line in the transfer to be covered.
        EXPECT_EQ(0, std::memcmp(&in, &out, sizeof(in))) << block;
    }
}

TEST(MapEntryValueBinary, FieldsAreBackToBackWithoutPadding) {
    const std::vector<uint8_t> bytes = Written(Sample());
    const uint8_t quad1[4] = {100, 0, 0, 0};
    // quad1 starts after the two 12-byte references, at 24. value1 follows 16 + 8 + 8 + 16 more
    // bytes, at 72, and the tail comes after two 4-byte words, at 80.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 24, quad1, 4));
    const uint8_t value1[4] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 72, value1, 4));
    const uint8_t tailKind[4] = {9, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 80, tailKind, 4));
}

TEST(MapEntryValueBinary, TruncatedStreamsFailWithoutReadingPastTheData) {
    const std::vector<uint8_t> bytes = Written(Sample());
    // Runs every length from 0 to 87 of the 88 bytes. The last field ends on the last byte, so
    // even a cut of one byte must set the failure state.
    for (size_t n = 0; n < bytes.size(); ++n) {
        for (uint64_t block : {0u, 4u}) {
            ReaderFixture r(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), block);
            MapEntryValue out{};
            MapEntryValue_Read(&out, &r.reader);
            EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader)) << n;
        }
    }
}

TEST(MapEntryKeyBinary, ExactBytes) {
    const MapEntryKey key{{1, 2, 3, 4}, 0x0A0B0C0D0E0F1011ll};
    WriterFixture w;
    MapEntryKey_Write(&key, &w.writer);
    // Four 32-bit values and then the 64-bit id, each low byte first, so the id's bytes start with
    // 0x11.
    const std::vector<uint8_t> expected = {1, 0, 0, 0, 2,    0,    0,    0,    3,    0,    0,    0,
                                           4, 0, 0, 0, 0x11, 0x10, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_EQ(w.Bytes(), expected);
    ReaderFixture r(w.Bytes());
    MapEntryKey out{};
    MapEntryKey_Read(&out, &r.reader);
    EXPECT_EQ(0, std::memcmp(&key, &out, sizeof(key)));
}

// The checked reader over the bytes of the binary writer and a tree written
// by the schema transfer, which is how stored data looks.
TEST(MapEntryValueChecked, SchemaAndCheckedReadAgree) {
    const MapEntryValue in = Sample();
    const std::vector<uint8_t> bytes = Written(in);
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", kMapEntryValueTypeName, &in, 0);
    MapEntryValue_SchemaTransfer(&sw, &in);
    Stream_EndNode(&sw);
    // quad1 is the versioned struct, quad2 the plain one.
    for (const SchemaNode& node : tree.nodes) {
        const std::string_view name = SchemaTree_Name(tree, node.fieldNameOffset);
        if (name == "quad1") {
            EXPECT_EQ(node.version, 2);
            EXPECT_EQ(node.flags & kSchemaNodeFlagUnversionedStruct, 0u);
        } else if (name == "quad2") {
            EXPECT_EQ(node.version, kSchemaNodeDefaultVersion);
            EXPECT_NE(node.flags & kSchemaNodeFlagUnversionedStruct, 0u);
        }
    }
    for (uint64_t block : {0u, 4u}) {
        MemoryBlockSource source(bytes, block);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        MapEntryValue out{};
        // The reader has to stand inside the Base node before the value's fields can be looked up;
        // the assertion stops the test here because the later checks depend on it.
        ASSERT_GT(Stream_BeginNamedField(&checked, "Base", kMapEntryValueTypeName, nullptr, 1), 0);
        MapEntryValue_CheckedRead(&checked, &out);
        Stream_AlignAfterField(&checked);
        EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
        EXPECT_EQ(0, std::memcmp(&in, &out, sizeof(in))) << block;
    }
}

TEST(MapEntryValueChecked, MissingFieldsKeepTheirValuesAndOthersConvert) {
    // Stored: only value1, as a 64-bit field, and value2.
    struct Stored {
        int64_t value1;
        int32_t value2;
    } stored{-77, 5};
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", kMapEntryValueTypeName, &stored, 0);
    SchemaTree_ValueNode(&sw, "value1", stored.value1);
    SchemaTree_ValueNode(&sw, "value2", stored.value2);
    Stream_EndNode(&sw);
    WriterFixture w;
    BinaryStreamWriter_Write(&w.writer, stored.value1);
    BinaryStreamWriter_Write(&w.writer, stored.value2);
    const std::vector<uint8_t> bytes = w.Bytes();

    MemoryBlockSource source(bytes, 0);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    // Starts from Sample rather than zeros, so a field that the read wrongly cleared would differ
    // from the copy kept in before.
    MapEntryValue out = Sample();
    const MapEntryValue before = out;
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", kMapEntryValueTypeName, nullptr, 1), 0);
    MapEntryValue_CheckedRead(&checked, &out);
    Stream_AlignAfterField(&checked);
    EXPECT_EQ(out.value1, -77);  // through the stream's conversion
    // Correct only if the reader went past all eight stored bytes of value1, not just the four
    // that the member takes in the binary form.
    EXPECT_EQ(out.value2, 5);
    EXPECT_EQ(out.referenceA, before.referenceA);
    EXPECT_EQ(0, std::memcmp(out.quad1, before.quad1, sizeof(out.quad1)));
    EXPECT_EQ(out.tail.kind, before.tail.kind);
}

TEST(MapEntryKeyChecked, MissingIdKeepsItAndReadsTheFourValues) {
    const MapEntryKey stored{{5, 6, 7, 8}, 0};
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", "Holder", &stored, 0);
    // The nesting is Base, key, values, then x to w, and each opened node needs its own end call,
    // innermost first.
    Stream_BeginNode(&sw, "key", kMapEntryKeyTypeName, &stored, 0);
    Stream_BeginNode(&sw, "values", "Int32x4", stored.values, 0);
    const char* names[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) SchemaTree_ValueNode(&sw, names[i], stored.values[i]);
    Stream_EndNode(&sw);
    Stream_EndNode(&sw);
    Stream_EndNode(&sw);
    WriterFixture w;
    // Just these 16 bytes are stored, matching the tree, which has no id node. The read must leave
    // the preset id of 1234 alone and not count the gap as a stream failure.
    BinaryStreamWriter_WriteInt32x4(&w.writer, stored.values);
    const std::vector<uint8_t> bytes = w.Bytes();

    MemoryBlockSource source(bytes, 0);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    MapEntryKey key{{0, 0, 0, 0}, 1234};
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "Holder", nullptr, 1), 0);
    MapEntryKey_CheckedRead(&checked, &key, "key");
    Stream_AlignAfterField(&checked);
    EXPECT_EQ(key.values[0], 5);
    EXPECT_EQ(key.values[3], 8);
    EXPECT_EQ(key.id, 1234);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
}

TEST(MapEntryKeyChecked, SchemaTransferMatchesCheckedRead) {
    const MapEntryKey in{{-1, 2, -3, 4}, -99};
    WriterFixture w;
    MapEntryKey_Write(&in, &w.writer);
    const std::vector<uint8_t> bytes = w.Bytes();
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    Stream_BeginNode(&sw, "Base", "Holder", &in, 0);
    MapEntryKey_SchemaTransfer(&sw, &in, "key");
    Stream_EndNode(&sw);
    MemoryBlockSource source(bytes, 0);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    MapEntryKey out{};
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "Holder", nullptr, 1), 0);
    // The field name has to equal the one given to the schema transfer, as the key is found by it.
    MapEntryKey_CheckedRead(&checked, &out, "key");
    Stream_AlignAfterField(&checked);
    EXPECT_EQ(0, std::memcmp(&in, &out, sizeof(in)));
    // The id node carries size 8.
    bool sawId = false;
    for (const SchemaNode& node : tree.nodes) {
        if (SchemaTree_Name(tree, node.fieldNameOffset) == "id") {
            sawId = true;
            EXPECT_EQ(node.byteSize, 8);
        }
    }
    // Without the flag the loop would also pass on a tree that holds no id node at all.
    EXPECT_TRUE(sawId);
}

}  // namespace
}  // namespace orrery
