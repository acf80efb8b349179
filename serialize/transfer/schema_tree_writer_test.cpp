#include "serialize/transfer/schema_tree_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery {
namespace {

// One node as a reader of the tree sees it.
struct NodeView {
    std::string field;
    std::string type;
    int depth;
    int byteSize;
    int version;
    bool array;
    bool alignedAfter;
    uint32_t flags;

    bool operator==(const NodeView&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NodeView& n) {
    return os << n.field << ":" << n.type << " d" << n.depth << " s" << n.byteSize << " v" << n.version
              << (n.array ? " array" : "") << (n.alignedAfter ? " aligned" : "") << " f0x" << std::hex
              << n.flags << std::dec;
}

std::vector<NodeView> Describe(const SchemaTree& tree) {
    std::vector<NodeView> out;
    for (const SchemaNode& n : tree.nodes)
        out.push_back({std::string(SchemaTree_Name(tree, n.fieldNameOffset)),
                       std::string(SchemaTree_Name(tree, n.typeNameOffset)), n.depth, n.byteSize, n.version,
                       (n.arrayFlags & kSchemaNodeIsArray) != 0, (n.extra & kSchemaNodeAlignedAfter) != 0,
                       n.flags});
    return out;
}

struct Sample {
    int32_t count = 0;
    float position[3] = {};
    bool visible = false;
    std::vector<int16_t> values;
};

void DescribeSample(SchemaTreeWriter* w, const Sample& s) {
    Stream_BeginNode(w, "Base", "Sample", &s, 0);
    SchemaTreeWriter_Current(w).version = 2;  // a record without a base class sets it first
    SchemaTree_ValueNode(w, "count", s.count);
    Stream_BeginNode(w, "position", "float3", s.position, 0);
    SchemaTree_ValueNode(w, "x", s.position[0]);
    SchemaTree_ValueNode(w, "y", s.position[1]);
    SchemaTree_ValueNode(w, "z", s.position[2]);
    Stream_EndNode(w);
    SchemaTree_ValueNode(w, "visible", s.visible, 0x101);
    Stream_MarkAligned(w);
    SchemaTree_StringField(w, "name", 0x80001);
    SchemaTree_ArrayField(w, "values", schema_type::kVector, &s.values, SchemaTree_PlainElement<int16_t>);
    Stream_EndNode(w);
}

TEST(SchemaTreeWriter, ShapesOfValuesRecordsStringsAndArrays) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    DescribeSample(&w, Sample{});
    EXPECT_EQ(w.currentIndex, -1);
    EXPECT_EQ(w.openDepth, 0u);

    const std::vector<NodeView> expected = {
        {"Base", "Sample", 0, -1, 2, false, false, 0},
        {"count", "int32", 1, 4, 1, false, false, 0},
        {"position", "float3", 1, 12, 1, false, false, 0},  // fixed children: fixed size
        {"x", "float", 2, 4, 1, false, false, 0},
        {"y", "float", 2, 4, 1, false, false, 0},
        {"z", "float", 2, 4, 1, false, false, 0},
        {"visible", "bool", 1, 1, 1, false, true, 0x101},
        {"name", "string", 1, -1, 1, false, false, 0x80001},
        {"array", "array", 2, -1, 1, true, true, 0x80001},
        {"size", "int32", 3, 4, 1, false, false, 0},
        {"data", "char", 3, 1, 1, false, false, 0},
        {"values", "vector", 1, -1, 1, false, false, 0},
        {"array", "array", 2, -1, 1, true, true, 0},
        {"size", "int32", 3, 4, 1, false, false, 0},
        {"data", "int16", 3, 2, 1, false, false, 0},
    };
    EXPECT_EQ(Describe(tree), expected);
    for (size_t i = 0; i < tree.nodes.size(); ++i) EXPECT_EQ(tree.nodes[i].index, static_cast<int32_t>(i));
}

TEST(SchemaTreeWriter, RecordWithPaddingOrVariableChildIsVariable) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "padded", "P", nullptr, 0);
    SchemaTree_ValueNode<uint8_t>(&w, "b", 0);
    Stream_MarkAligned(&w);
    Stream_EndNode(&w);
    Stream_BeginNode(&w, "holder", "H", nullptr, 0);
    SchemaTree_ValueNode<int32_t>(&w, "n", 0);
    Stream_BeginNode(&w, "inner", "P", nullptr, 0);
    SchemaTree_ValueNode<uint8_t>(&w, "b", 0);
    Stream_MarkAligned(&w);
    Stream_EndNode(&w);
    Stream_EndNode(&w);
    EXPECT_EQ(tree.nodes[0].byteSize, -1);
    EXPECT_EQ(tree.nodes[2].byteSize, -1);
}

TEST(SchemaTreeWriter, MarkWithoutClosedChildAndTagNote) {
    SchemaTree tree;
    SchemaTreeWriter w;
    SchemaTreeWriter_Open(&w, &tree, 0);
    Stream_BeginNode(&w, "r", "R", nullptr, 0);
    Stream_MarkAligned(&w);  // nothing closed inside yet: no mark anywhere
    SchemaTree_ValueNode<int32_t>(&w, "v", 0);
    Stream_TagNode(&w, nullptr, "note");
    Stream_EndNode(&w);
    EXPECT_EQ(tree.nodes[0].extra & kSchemaNodeAlignedAfter, 0u);
    uint64_t note = tree.nodes[0].extra >> kSchemaNodeNoteShift;
    ASSERT_NE(note, 0u);
    EXPECT_EQ(SchemaTree_Name(tree, static_cast<uint32_t>(note - 1)), "note");
}

TEST(SchemaTree, NamesOutsideTheTextAreEmpty) {
    SchemaTree tree;
    SchemaTree_Assign(&tree, nullptr, 0, "ab\0cd", 5);  // the last name is not terminated
    EXPECT_EQ(SchemaTree_Name(tree, 0), "ab");
    EXPECT_EQ(SchemaTree_Name(tree, 3), "");
    EXPECT_EQ(SchemaTree_Name(tree, 99), "");
}

}  // namespace
}  // namespace orrery
