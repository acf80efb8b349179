#include "serialize/transfer/reference_list_transfer.h"

#include <gtest/gtest.h>

#include <vector>

#include "serialize/transfer/schema_tree.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

using testing::ReaderFixture;
using testing::WriterFixture;

LabeledArray<int32_t> List(std::initializer_list<int32_t> ids) {
    LabeledArray<int32_t> list;
    LabeledArray_Init(list, 77);
    for (int32_t id : ids) LabeledArray_PushBack(list, id);
    return list;
}

TEST(RefList, BinaryFormIsACountAndTwelveByteReferences) {
    LabeledArray<int32_t> list = List({7, 0, -4});
    WriterFixture w;
    RefList_BinaryWrite(&w.writer, list);
    std::vector<uint8_t> expected = {3, 0, 0, 0};
    for (int32_t id : {7, 0, -4}) {
        for (int b = 0; b < 4; ++b)
            expected.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * b)));
        expected.insert(expected.end(), 8, 0);
    }
    EXPECT_EQ(w.Bytes(), expected);

    ReaderFixture r(expected, 8);
    LabeledArray<int32_t> back;
    LabeledArray_Init(back, 77);
    RefList_BinaryRead(&r.reader, back);
    ASSERT_EQ(back.count, 3u);
    EXPECT_EQ(back.data[0], 7);
    EXPECT_EQ(back.data[2], -4);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    LabeledArray_FreeAndReset(back);
    LabeledArray_FreeAndReset(list);
}

TEST(RefList, CountBeyondTheDataFailsWithoutSizingTheList) {
    ReaderFixture r({0xE8, 0x03, 0, 0, 1, 2, 3, 4});  // 1000 references in 4 bytes
    LabeledArray<int32_t> list = List({1, 2});
    RefList_BinaryRead(&r.reader, list);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(list.count, 0u);
    LabeledArray_FreeAndReset(list);
}

TEST(RefList, SchemaAndCheckedReadRoundTrip) {
    LabeledArray<int32_t> list = List({11, 12});
    SchemaTree tree;
    SchemaTreeWriter sw;
    SchemaTreeWriter_Open(&sw, &tree, 0);
    RefList_SchemaTransfer(list, &sw, "targets");
    struct Expect {
        const char* field;
        int depth;
        int size;
        bool array;
    } expected[] = {{"targets", 0, -1, false}, {"array", 1, -1, true},  {"size", 2, 4, false},
                    {"data", 2, 12, false},    {"fileId", 3, 4, false}, {"pathId", 3, 8, false}};
    ASSERT_EQ(tree.nodes.size(), std::size(expected));
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(SchemaTree_Name(tree, tree.nodes[i].fieldNameOffset), expected[i].field);
        EXPECT_EQ(tree.nodes[i].depth, expected[i].depth);
        EXPECT_EQ(tree.nodes[i].byteSize, expected[i].size);
        EXPECT_EQ((tree.nodes[i].arrayFlags & kSchemaNodeIsArray) != 0, expected[i].array);
    }

    WriterFixture w;
    RefList_BinaryWrite(&w.writer, list);
    std::vector<uint8_t> bytes = w.Bytes();
    MemoryBlockSource source(bytes);
    CheckedFieldReader r;
    CheckedFieldReader_Open(&r, &source, &tree, 0);
    LabeledArray<int32_t> back;
    LabeledArray_Init(back, 77);
    RefList_CheckedRead(&r, back, "targets");
    ASSERT_EQ(back.count, 2u);
    EXPECT_EQ(back.data[0], 11);
    EXPECT_EQ(back.data[1], 12);
    LabeledArray_FreeAndReset(back);
    LabeledArray_FreeAndReset(list);
}

}  // namespace
}  // namespace orrery
