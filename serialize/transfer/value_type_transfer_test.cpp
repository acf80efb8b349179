/*
 * Sends one filled Values record through the binary writer, the schema-tree writer and both
 * readers, and checks exact bytes, tree nodes and the values read back. Fill and ExpectFilled must
 * change together. Written gives the bytes and BuildTree the matching tree; the checked reader
 * needs both. The last two tests build trees or buffers by hand, to present layouts and counts
 * that a normal write does not produce.
 */
#include "serialize/transfer/value_type_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/value_type_sample_test_support.h"

namespace orrery {
namespace {

using namespace orrery::testing;

// Struct members get the distinct values 1 to 19, so a swapped or shifted field shows up as a
// wrong number. The record must be freshly constructed: PushBack appends, so a second call would
// leave six bytes where ExpectFilled wants three.
void Fill(Values& v) {
    v.flag = 0xAB;
    v.small = -2;
    v.two = {1, 2};
    v.three = {3, 4, 5};
    v.four = {6, 7, 8, 9};
    v.rect = {10, 11, 12, 13};
    v.bounds = {{14, 15, 16}, {17, 18, 19}};
    // Element i holds 100 + i, which makes the stored order visible: by rows, the second float
    // written is 104 (element 4) and the fifth is 101.
    for (int i = 0; i < 16; ++i) v.matrix.m[i] = static_cast<float>(100 + i);
    ShortString_Assign(v.name, "abcde", 5);
    for (uint8_t b : {1, 2, 3}) LabeledArray_PushBack(v.bytes, b);
    LabeledArray_PushBack(v.shorts, uint16_t{0xBEEF});
    v.target = 41;
    v.big = -1234567890123LL;
}

// The count ASSERTs guard the indexing after them. A failed one leaves only this helper, so the
// calling test still carries on.
void ExpectFilled(const Values& v) {
    EXPECT_EQ(v.flag, 0xAB);
    EXPECT_EQ(v.small, -2);
    EXPECT_EQ(v.two.y, 2);
    EXPECT_EQ(v.three.z, 5);
    EXPECT_EQ(v.four.w, 9);
    EXPECT_EQ(v.rect.height, 13);
    EXPECT_EQ(v.bounds.center.x, 14);
    EXPECT_EQ(v.bounds.extent.z, 19);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(v.matrix.m[i], static_cast<float>(100 + i)) << i;
    EXPECT_EQ(std::string(ShortString_CStr(v.name)), "abcde");
    ASSERT_EQ(v.bytes.count, 3u);
    EXPECT_EQ(v.bytes[2], 3);
    ASSERT_EQ(v.shorts.count, 1u);
    EXPECT_EQ(v.shorts[0], 0xBEEF);
    EXPECT_EQ(v.target, 41);
    EXPECT_EQ(v.big, -1234567890123LL);
}

std::vector<uint8_t> Written(Values& v) {
    WriterFixture w;
    Transfer(v, BinaryWrite{&w.writer});
    return w.Bytes();
}

// The fields hang under a node named Base of type Values, so a checked reader must open that same
// pair before it transfers them.
void BuildTree(Values& v, SchemaTree* tree) {
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, tree, 0);
    Stream_BeginNode(&sw, "Base", "Values", &v, 0);
    Transfer(v, Schema{&sw});
    Stream_EndNode(&sw);
}

// Goes through memcpy because offsets such as 1 and 3 are not aligned for T. The caller keeps
// offset + sizeof(T) inside the buffer.
template <class T>
T Load(const std::vector<uint8_t>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(ValueTypeTransfer, BinaryFormHasNoAlignmentOfItsOwn) {
    Values v;
    Fill(v);
    const std::vector<uint8_t> bytes = Written(v);
    // flag 1, small 2 (no padding: plain values align nothing), two 8,
    // three 12, four 16, rect 16, bounds 24, matrix 64, then the string at 139.
    EXPECT_EQ(Load<int16_t>(bytes, 1), -2);
    // Each offset is the sum of the sizes before it: two at 1 + 2 = 3, three at 3 + 8 = 11, four
    // at 11 + 12 = 23, rect at 39, bounds at 55 with its extent at 67, and the matrix at 79.
    EXPECT_EQ(Load<float>(bytes, 3), 1.0f);
    EXPECT_EQ(Load<float>(bytes, 11), 3.0f);
    EXPECT_EQ(Load<float>(bytes, 23), 6.0f);
    EXPECT_EQ(Load<float>(bytes, 39), 10.0f);
    EXPECT_EQ(Load<float>(bytes, 55), 14.0f);
    EXPECT_EQ(Load<float>(bytes, 67), 17.0f);
    // Matrix by rows: row 0 is elements 0, 4, 8, 12 of the column-major array.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(Load<float>(bytes, 79 + 4 * k), static_cast<float>(100 + 4 * (k % 4) + k / 4)) << k;
    // The matrix ends at 79 + 64 = 143, where the string's length sits; its five characters fill
    // 147 to 151.
    EXPECT_EQ(Load<int32_t>(bytes, 143), 5);
    EXPECT_EQ(std::string(bytes.begin() + 147, bytes.begin() + 152), "abcde");
    // string padded to 152, bytes 4+3+1, shorts 4+2+2, reference 12, int64 8.
    EXPECT_EQ(Load<int32_t>(bytes, 152), 3);
    EXPECT_EQ(Load<int32_t>(bytes, 160), 1);
    EXPECT_EQ(Load<uint16_t>(bytes, 164), 0xBEEF);
    EXPECT_EQ(Load<int32_t>(bytes, 168), 41);  // raw id in the file-id slot
    EXPECT_EQ(Load<int64_t>(bytes, 180), -1234567890123LL);
    EXPECT_EQ(bytes.size(), 188u);

    WriterFixture w;
    // One byte puts the 16-byte struct at offset 1, so an end offset of 17 shows that no padding
    // went in front of it.
    BinaryStreamWriter_Write(&w.writer, uint8_t{1});
    BinaryStreamWriter_Field(&w.writer, v.four);
    EXPECT_EQ(BinaryStreamWriter_Offset(&w.writer), 17u);
}

TEST(ValueTypeTransfer, EveryBackEndReadsWhatWasWritten) {
    Values in;
    Fill(in);
    const std::vector<uint8_t> bytes = Written(in);
    SchemaTree tree;
    BuildTree(in, &tree);
    // Small blocks make values cross block edges: with 4-byte blocks the first float of two, at
    // offset 3, lies across two of them.
    for (uint64_t blockSize : {4u, 20u, 0u}) {
        SCOPED_TRACE(blockSize);
        ReaderFixture r(bytes, blockSize);
        Values out;
        Transfer(out, BinaryRead{&r.reader});
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
        ExpectFilled(out);

        MemoryBlockSource source(bytes, blockSize);
        CheckedFieldReader checked;
        CheckedFieldReader_Open(&checked, &source, &tree, 0);
        Values viaTree;
        ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "Values", nullptr, 1), 0);
        Transfer(viaTree, CheckedRead{&checked});
        Stream_AlignAfterField(&checked);
        EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
        ExpectFilled(viaTree);
    }
}

// Gives the first match in tree order, so a name that several structs use, such as x, finds just
// its first node. The pointer goes into tree.nodes and holds only while that array is unchanged.
const SchemaNode* FindNode(const SchemaTree& tree, const char* field) {
    for (const SchemaNode& n : tree.nodes)
        if (SchemaTree_Name(tree, n.fieldNameOffset) == field) return &n;
    return nullptr;
}

TEST(ValueTypeTransfer, StructNodesCarryVersionOrFlag) {
    Values v;
    SchemaTree tree;
    BuildTree(v, &tree);
    struct Case {
        const char* field;
        const char* type;
        int16_t version;
        bool flagged;
        int32_t byteSize;
    };
    // Three cases differ: the flag with version 1, version 2 without the flag (rect), and neither
    // (bounds and matrix).
    for (const Case& c : {Case{"two", value_type_name::kStruct2x4, 1, true, 8},
                          Case{"three", value_type_name::kStruct3x4, 1, true, 12},
                          Case{"four", value_type_name::kStruct4x4, 1, true, 16},
                          Case{"rect", value_type_name::kStruct4x4V2, 2, false, 16},
                          Case{"center", value_type_name::kStruct3x4, 1, true, 12},
                          Case{"bounds", value_type_name::kStruct3x4Pair, 1, false, 24},
                          Case{"matrix", value_type_name::kMatrix4x4, 1, false, 64}}) {
        SCOPED_TRACE(c.field);
        const SchemaNode* n = FindNode(tree, c.field);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(SchemaTree_Name(tree, n->typeNameOffset), c.type);
        EXPECT_EQ(n->version, c.version);
        EXPECT_EQ((n->flags & kSchemaNodeFlagUnversionedStruct) != 0, c.flagged);
        EXPECT_EQ(n->byteSize, c.byteSize);
    }
    // The matrix's children are in stored (row) order.
    const SchemaNode* matrix = FindNode(tree, "matrix");
    // Children follow their parent, so index + 1 is the first element and index + 2 the second.
    // The loop above has already asserted that the matrix node exists.
    EXPECT_EQ(SchemaTree_Name(tree, tree.nodes[matrix->index + 2].fieldNameOffset), "e01");

    // One alignment mark in a string field, after its array node; the array
    // node has flags 1.
    const SchemaNode* name = FindNode(tree, "name");
    ASSERT_NE(name, nullptr);
    int marks = 0;
    for (int32_t i = name->index; i < name->index + 4; ++i)
        marks += (tree.nodes[i].extra & kSchemaNodeAlignedAfter) != 0;
    EXPECT_EQ(marks, 1);
    EXPECT_NE(tree.nodes[name->index + 1].extra & kSchemaNodeAlignedAfter, 0u);
    EXPECT_EQ(tree.nodes[name->index + 1].flags, 1u);
}

// A stored layout written by other code: a two-field struct with only "x",
// and a versioned struct stored under its old version.
TEST(ValueTypeTransfer, MissingStructFieldsKeepTheirValues) {
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    const int32_t x = 5;
    Stream_BeginNode(&sw, "Base", "Values", nullptr, 0);
    // Built by hand because the struct's own node writer would add y as well. The data is then
    // just the four bytes of x.
    Stream_BeginNode(&sw, "two", value_type_name::kStruct2x4, nullptr, 0);
    SchemaTree_ValueNode(&sw, "x", x);
    Stream_EndNode(&sw);
    Stream_EndNode(&sw);
    WriterFixture w;
    BinaryStreamWriter_Write(&w.writer, x);
    const std::vector<uint8_t> bytes = w.Bytes();

    MemoryBlockSource source(bytes);
    CheckedFieldReader checked;
    CheckedFieldReader_Open(&checked, &source, &tree, 0);
    ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "Values", nullptr, 1), 0);
    int32_t two[2] = {-1, -7};
    int32_t rect[4] = {1, 2, 3, 4};
    CheckedFieldReader_ReadNamedStruct(&checked, "two", value_type_name::kStruct2x4, two,
                                       CheckedFieldReader_ReadStruct2x4);
    // rect has no node in this tree, so the call returns without touching the array.
    CheckedFieldReader_ReadNamedStruct(&checked, "rect", value_type_name::kStruct4x4V2, rect,
                                       CheckedFieldReader_ReadStruct4x4V2);
    Stream_AlignAfterField(&checked);
    EXPECT_EQ(two[0], 5);
    EXPECT_EQ(two[1], -7);
    EXPECT_EQ(rect[2], 3);
    EXPECT_FALSE(BinaryStreamReader_Failed(&checked));
}

// Stored counts and lengths that the data cannot hold: the reader fails and
// the destination is left small.
TEST(ValueTypeTransfer, BadStoredCountsNeverSizeTheDestination) {
    // The buffer holds a 4-byte count and 8 bytes of data. A count of 9 is the near miss: nine
    // bytes or characters are one too many, and nine shorts need 18 bytes.
    for (int32_t stored : {-1, 0x7FFFFFFF, 9}) {
        SCOPED_TRACE(stored);
        std::vector<uint8_t> bytes(12, 0);
        std::memcpy(bytes.data(), &stored, 4);
        {
            ReaderFixture r(bytes);
            LabeledArray<uint16_t> shorts;
            BinaryStreamReader_Field(&r.reader, &shorts);
            EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
            EXPECT_EQ(shorts.count, 0u);
            LabeledArray_FreeAndReset(shorts);
        }
        {
            ReaderFixture r(bytes);
            ShortString name;
            BinaryStreamReader_Field(&r.reader, &name);
            EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
            EXPECT_TRUE(ShortString_IsEmpty(name));
            ShortString_Destroy(name);
        }
        {
            Values layout;
            SchemaTree tree;
            SchemaTreeWriter sw;
            SchemaTreeWriter_Open(&sw, &tree, 0);
            SchemaTree_Field(&sw, layout.bytes, "bytes");
            MemoryBlockSource source(bytes);
            CheckedFieldReader checked;
            CheckedFieldReader_Open(&checked, &source, &tree, 0);
            LabeledArray<uint8_t> out;
            CheckedFieldReader_Field(&checked, &out, "bytes");
            EXPECT_TRUE(BinaryStreamReader_Failed(&checked));
            // The bound is 8 and not 0, so bytes that were really present may have been stored
            // before the failure.
            EXPECT_LE(out.count, 8u);
            LabeledArray_FreeAndReset(out);
        }
    }
}

}  // namespace
}  // namespace orrery
