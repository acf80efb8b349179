/*
 * Checks the nodes written for versioned and plain structs, then reads a stored pair that lacks
 * its second member. Both tests wrap the struct in a Base node, which the reader has to open
 * first.
 */
#include "serialize/value_struct_transfer.h"

#include <gtest/gtest.h>

#include "serialize/stream_test_support.h"

namespace orrery {
namespace {

TEST(ValueStructTransfer, VersionedStructHasVersionTwoAndNoStructFlag) {
  const int32_t values[4] = {1, 2, 3, 4};
  SchemaTree tree;
  SchemaTreeWriter sw;
  SchemaTreeWriter_Open(&sw, &tree, 0);
  Stream_BeginNode(&sw, "Base", "Holder", values, 0);
  SchemaTree_Struct4x4V2Nodes(&sw, values, "a", 0);
  SchemaTree_Struct4x4Nodes(&sw, values, "b", 0);
  Stream_EndNode(&sw);
  // One Base node plus two structs of 1 + 4 nodes gives 11. So "a" is node 1 with members 2 to 5,
  // and "b" is node 6.
  ASSERT_EQ(tree.nodes.count, 11u);
  EXPECT_EQ(tree.nodes[1].version, 2);
  EXPECT_EQ(tree.nodes[1].flags & kSchemaNodeFlagUnversionedStruct, 0u);
  EXPECT_EQ(tree.nodes[6].version, kSchemaNodeDefaultVersion);
  EXPECT_NE(tree.nodes[6].flags & kSchemaNodeFlagUnversionedStruct, 0u);
  EXPECT_EQ(tree.nodes[2].byteSize, 4);
}

TEST(ValueStructTransfer, StoredPairWithoutSecondFieldKeepsIt) {
  const int32_t stored = 42;
  SchemaTree tree;
  SchemaTreeWriter sw;
  SchemaTreeWriter_Open(&sw, &tree, 0);
  Stream_BeginNode(&sw, "Base", "Holder", &stored, 0);
  Stream_BeginNode(&sw, "pair", kStruct2x4TypeName, &stored, 0);
  // Only x goes into the tree, and the data is its four bytes.
  SchemaTree_ValueNode(&sw, "x", stored);
  Stream_EndNode(&sw);
  Stream_EndNode(&sw);
  testing::WriterFixture w;
  BinaryStreamWriter_Write(&w.writer, stored);
  const std::vector<uint8_t> bytes = w.Bytes();
  MemoryBlockSource source(bytes, 0);
  CheckedFieldReader checked;
  CheckedFieldReader_Open(&checked, &source, &tree, 0);
  // The 7 differs from both 0 and the stored 42, so a cleared or overwritten second member would
  // show.
  int32_t pair[2] = {0, 7};
  ASSERT_GT(Stream_BeginNamedField(&checked, "Base", "Holder", nullptr, 1), 0);
  CheckedFieldReader_ReadNamedStruct(&checked, "pair", kStruct2x4TypeName, pair, CheckedFieldReader_ReadStruct2x4);
  Stream_AlignAfterField(&checked);
  EXPECT_EQ(pair[0], 42);
  EXPECT_EQ(pair[1], 7);
}

}  // namespace
}  // namespace orrery
