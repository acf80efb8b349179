/*
 * Exercises the path from recording a tree edit to seeing it in the tree. The list is created over
 * a NodeTree and appends its records to that tree's own command stream, so the tests can measure
 * the bytes in tree.commands directly. Nothing reaches the nodes until a record is executed,
 * either one step at a time or by running whatever is pending. The tests cover the byte layout,
 * handle reuse, the effect of executed records, malformed streams, failed reservations and the
 * execute position.
 */
#include "nodes/node_command_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orrery {
namespace {

// The list refers to the tree, so the tree is constructed first and destructed last.
class NodeCommandListTest : public ::testing::Test {
protected:
    void SetUp() override {
        NodeTree_Construct(&tree);
        list = NodeCommandList_Create(0, &tree, 77, 0);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        NodeCommandList_Destroy(list);
        NodeTree_Destruct(&tree);
    }
    // The handle is filled in at recording time; running the list then makes the node part of the
    // tree. Execute also runs whatever was recorded earlier and is still pending.
    TreeNodeHandle AddAndRun(TreeNodeHandle parent) {
        TreeNodeHandle added{};
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(NodeCommandList_AddNode(list, parent, &added, &error));
        NodeCommandList_Execute(list, &error);
        return added;
    }

    NodeTree tree;
    NodeCommandList* list = nullptr;
    NodeError error;
};

TEST_F(NodeCommandListTest, PropertyBytesTakeWholeSlots) {
    const TreeNodeHandle node = AddAndRun(tree.root);
    const uint64_t before = tree.commands.size;
    const uint8_t payload[5] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    ASSERT_TRUE(NodeCommandList_SetPropertyBytes(list, 9, node, payload, 5, &error));
    // 8 bytes of code, four 4-byte words at offsets 8 to 23, the length at 24, the payload from
    // 32: the 5 payload bytes round up to 8, so 32 + 8 = 40.
    ASSERT_EQ(tree.commands.size - before, 40u);
    // Taken after recording, since appending may move the stream's buffer.
    const uint8_t* record = tree.commands.data + before;
    EXPECT_EQ(record[0], kNodeCommandSetProperty);
    int32_t words[5];
    for (int i = 0; i < 4; ++i) std::memcpy(&words[i], record + 8 + 4 * i, 4);
    EXPECT_EQ(words[0], 9);
    EXPECT_EQ(words[2], node.index);
    EXPECT_EQ(words[3], node.generation);
    std::memcpy(&words[4], record + 24, 4);
    EXPECT_EQ(words[4], 5);
    EXPECT_EQ(std::memcmp(record + 32, payload, 5), 0);
}

TEST_F(NodeCommandListTest, AReleasedHandleComesBackOneGenerationOn) {
    const TreeNodeHandle node = AddAndRun(tree.root);
    ASSERT_TRUE(NodeCommandList_RecordNode(list, kNodeCommandRelease, node, &error));
    NodeCommandList_Execute(list, &error);
    EXPECT_FALSE(NodeTree_IsValid(&tree, node));
    TreeNodeHandle again{};
    ASSERT_TRUE(NodeCommandList_AddNode(list, tree.root, &again, &error));
    // The second add is recorded but not executed: the reused index and raised generation are
    // settled when the handle is reserved.
    EXPECT_EQ(again, (TreeNodeHandle{node.index, node.generation + 1}));
}

TEST_F(NodeCommandListTest, ExecutedRecordsEditTheTree) {
    const TreeNodeHandle a = AddAndRun(tree.root);
    const TreeNodeHandle b = AddAndRun(tree.root);
    const TreeNodeHandle c = AddAndRun(a);
    // Four records are queued from here on, and each step below runs one of them in this order.
    NodeCommandList_SetParentAt(list, c, tree.root, 0, &error);
    NodeCommandList_RecordNode(list, kNodeCommandSetFlag, b, &error);
    NodeCommandList_RecordNodeText(list, b, "name", 4, &error);
    NodeCommandList_RecordNode(list, kNodeCommandClearChildren, tree.root, &error);
    ASSERT_FALSE(NodeError_IsSet(error));
    const int32_t versionBefore = tree.version;
    ASSERT_TRUE(NodeCommandList_ExecuteStep(list, &error));
    // The root's children were a, b; moving c out of a to position 0 puts it ahead of both.
    EXPECT_EQ(NodeTree_Children(&tree, tree.root)[0], c);
    ASSERT_TRUE(NodeCommandList_ExecuteStep(list, &error));
    EXPECT_EQ(NodeTree_Find(&tree, b)->nodeFlags & 1u, 1u);
    ASSERT_TRUE(NodeCommandList_ExecuteStep(list, &error));
    const auto text = NodeTree_GetProperty(&tree, b, 0);
    EXPECT_EQ(std::string(text.begin(), text.end()), "name");
    // False here means that the fourth record was the last one, not that it failed; the error
    // check at the end tells the two apart.
    EXPECT_FALSE(NodeCommandList_ExecuteStep(list, &error));
    EXPECT_EQ(tree.nodeCount, 1);
    EXPECT_NE(tree.version, versionBefore);
    EXPECT_FALSE(NodeError_IsSet(error));
}

TEST_F(NodeCommandListTest, ADamagedRecordEndsTheStreamWithAnError) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(16, 0);
    truncated[0] = kNodeCommandAddNode;
    // The words at 16 and 20 form the handle {1, 1}, and the length at 24 reads 0xFFFF = 65535,
    // while the record ends at byte 32 where its payload would start.
    std::vector<uint8_t> hugePayload(32, 0);
    hugePayload[0] = kNodeCommandSetProperty;
    hugePayload[8] = 1;
    hugePayload[16] = 1;
    hugePayload[20] = 1;
    hugePayload[24] = 0xFF;
    hugePayload[25] = 0xFF;
    std::vector<uint8_t> negativeCount(24, 0);
    negativeCount[0] = kNodeCommandAddNodes;
    // Four 0xFF bytes make the 32-bit count -1.
    negativeCount[16] = 0xFF;
    negativeCount[17] = 0xFF;
    negativeCount[18] = 0xFF;
    negativeCount[19] = 0xFF;
    for (const Case& c : {Case{"unknown code", std::vector<uint8_t>(8, 0)}, Case{"truncated", truncated},
                          Case{"payload past the end", hugePayload}, Case{"negative count", negativeCount}}) {
        NodeCommandList_Clear(list);
        for (size_t i = 0; i < c.bytes.size(); i += 8) {
            // Each code written adds one 8-byte slot, which the copy then overwrites. Writing at
            // offset i relies on the Clear above having emptied the stream and on case sizes being
            // multiples of 8.
            NodeCommandStream_WriteCode(&tree.commands, 0);
            std::memcpy(tree.commands.data + i, c.bytes.data() + i, 8);
        }
        NodeError failure;
        EXPECT_FALSE(NodeCommandStream_ExecuteStep(&tree.commands, &failure)) << c.what;
        EXPECT_EQ(failure.kind, NodeErrorKind::Operation) << c.what;
        EXPECT_TRUE(NodeCommandList_IsDone(list)) << c.what;
        EXPECT_EQ(tree.nodeCount, 1) << c.what;
    }
}

TEST_F(NodeCommandListTest, AddNodesIsAllOrNothing) {
    // One below INT32_MAX, so three consecutive indices do not fit; the failed call must leave
    // both the counter and the stream as they were.
    tree.nextIndex = 2147483646;
    std::vector<TreeNodeHandle> handles(3);
    EXPECT_FALSE(NodeCommandList_AddNodes(list, tree.root, handles, &error));
    EXPECT_EQ(error.descriptor, &kNodeErrorReservation);
    EXPECT_EQ(tree.nextIndex, 2147483646);
    EXPECT_EQ(tree.commands.size, 0u);
}

TEST_F(NodeCommandListTest, StateFollowsTheExecutePosition) {
    EXPECT_TRUE(NodeCommandList_IsDone(list));
    NodeCommandList_RecordCode16(list, &error);
    NodeCommandList_RecordCode16(list, &error);
    // Two records of one 8-byte slot each; a step consumes 8, and the list counts as executing
    // once it is part way through.
    EXPECT_EQ(NodeCommandList_GetPendingBytes(list), 16);
    EXPECT_FALSE(NodeCommandList_IsExecuting(list));
    NodeCommandList_ExecuteStep(list, &error);
    EXPECT_EQ(NodeCommandList_GetPendingBytes(list), 8);
    EXPECT_TRUE(NodeCommandList_IsExecuting(list));
    const int32_t capacity = NodeCommandList_GetCapacity(list);
    NodeCommandList_Clear(list);
    EXPECT_TRUE(NodeCommandList_IsDone(list));
    EXPECT_EQ(NodeCommandList_GetCapacity(list), capacity);
    NodeCommandList_Destroy(nullptr);
}

}  // namespace
}  // namespace orrery
