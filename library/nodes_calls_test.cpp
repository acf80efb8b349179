// The node-tree entry points as scripts call them on a started library:
// found by name, on trees and command lists made through entry points.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bindings/nodes/module_log_bindings.h"
#include "bindings/nodes/node_command_list_bindings.h"
#include "bindings/nodes/node_tree_bindings.h"
#include "bindings/nodes/node_view_bindings.h"
#include "bindings/nodes/view_model_flag_bindings.h"
#include "bindings/nodes/view_model_query_bindings.h"
#include "library/script_call_test_support.h"
#include "nodes/module_log_file.h"
#include "nodes/node_command_list.h"
#include "nodes/node_tree.h"
#include "nodes/node_tree_extension.h"
#include "nodes/node_view_model.h"
#include "scripting/binding_array.h"
#include "scripting/native_object_wrapper.h"
#include "services/hashing/seeded_hash.h"

namespace orrery {
namespace {

// Gives each test a new tree and one command list bound to it, both made through the named entry
// points. Tests mix Call, which goes through an entry point, with direct reads of the native
// structs to see what a call really changed.
class NodesCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        // The base fixture goes first because Call, table and runtime come from it.
        ScriptCallTest::SetUp();
        // The 0 is the owner word for "no managed owner". Create fills root and version with
        // addresses inside the new tree, so both follow later changes and must not be read once
        // the tree is destroyed.
        tree = Call<NodeTree*>("NodeTree_Create", uint64_t{0}, &root, &version);
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use tree and list
        // without checking them again.
        ASSERT_NE(tree, nullptr);
        list = Call<NodeCommandList*>("NodeCommandList_Create", uint64_t{0}, tree, &kTag, int32_t{0});
        ASSERT_NE(list, nullptr);
    }
    // Tears down in the reverse order of SetUp: the list before the tree it records into, and the
    // base fixture last.
    void TearDown() override {
        Call<void>("NodeCommandList_Destroy", list);
        Call<void>("NodeTree_Destroy", tree);
        ScriptCallTest::TearDown();
    }

    // Reads the children natively and copies them, so the result can be compared or kept after
    // later calls change the tree.
    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) {
        const auto children = NodeTree_Children(tree, node);
        return {children.begin(), children.end()};
    }
    // Reads four bytes of the tree's command stream at a byte offset, not a word index. memcpy
    // avoids assumptions about alignment. Nothing checks the range, so assert commands.size before
    // calling this.
    uint32_t Word(uint64_t offset) {
        uint32_t value;
        std::memcpy(&value, tree->commands.data + offset, sizeof value);
        return value;
    }

    // The tag handed to the list by address when it is created. It comes back in the records the
    // list appends, at byte 24 of an add-node record.
    static constexpr uint32_t kTag = 0xC0FFEEu;
    NodeTree* tree = nullptr;
    NodeCommandList* list = nullptr;
    // Points at the tree's own root field, so passing root gives an entry point the handle address
    // it expects and *root reads the current value.
    TreeNodeHandle* root = nullptr;
    // Points at the tree's own version field. Writing through it changes the tree, which the
    // version wrap check relies on.
    int32_t* version = nullptr;
};

TEST_F(NodesCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings : {NodeTreeBindings_Table(), NodeCommandListBindings_Table(), NodeViewBindings_Table(),
                                  ViewModelFlagBindings_Table(), ViewModelQueryBindings_Table()}) {
        // An empty table would let the loop below pass without comparing anything.
        ASSERT_FALSE(bindings.empty());
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

TEST_F(NodesCallsTest, CreateHandsOutTheRootAndVersionItKeeps) {
    ASSERT_NE(root, nullptr);
    // The addresses are compared, not just the values: a script keeps these pointers and reads the
    // tree through them without another call.
    EXPECT_EQ(root, &tree->root);
    EXPECT_EQ(version, &tree->version);
    EXPECT_EQ(*root, (TreeNodeHandle{1, 1}));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetCountExcludingRoot", tree), 0);
}

// Depth first from the back: the root's children, then the third, second
// and first child's own.
TEST_F(NodesCallsTest, BuildTreeReservesTheCompleteTreeAndGrowsItDepthFirst) {
    // Three children per node over two levels is 3 + 9 = 12 nodes, the value returned. The root
    // makes 13, and the capacity is reserved for exactly that. A maximum of 0 does not shorten the
    // tree here.
    EXPECT_EQ(Call<int32_t>("NodeTree_BuildTree", tree, root, int32_t{3}, int32_t{2}, int32_t{0}), 12);
    EXPECT_EQ(tree->nodes.Capacity(), 13u);
    EXPECT_EQ(tree->nodeCount, 13);
    const std::vector<TreeNodeHandle> first = Children(*root);
    // Fresh handles are numbered in creation order from index 2, so the numbers show the build
    // order: 2 to 4 under the root, then 5 to 7 under node 4, 8 to 10 under node 3 and 11 to 13
    // under node 2.
    ASSERT_EQ(first, (std::vector<TreeNodeHandle>{{2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(Children(first[2]), (std::vector<TreeNodeHandle>{{5, 1}, {6, 1}, {7, 1}}));
    EXPECT_EQ(Children(first[1]), (std::vector<TreeNodeHandle>{{8, 1}, {9, 1}, {10, 1}}));
    EXPECT_EQ(Children(first[0]), (std::vector<TreeNodeHandle>{{11, 1}, {12, 1}, {13, 1}}));
}

TEST_F(NodesCallsTest, BuildArgumentsAreCheckedInOrderAndRaiseTheirKinds) {
    const TreeNodeHandle null = TreeNodeHandle_Null;
    // Index 1 is the live root, but its generation is 1, so this handle fails on the generation
    // alone.
    const TreeNodeHandle stale{1, 7};
    // One refused call: its arguments, then the managed exception class and the message it must
    // raise.
    struct Case {
        const TreeNodeHandle* node;
        int32_t branching, depth, cap;
        const char* exception;
        const char* message;
    };
    // Each of the first rows also carries the faults of the rows after it, so the error raised
    // shows which check runs first: node, branching, depth, then maximum count. The last row
    // passes all of these, but a full tree of 3 children over 10000 levels has far more nodes than
    // a 32-bit count can hold.
    const Case cases[] = {
        {&null, 0, 0, -1, "System.NullReferenceException", "The node handle is null"},
        {&stale, 0, 0, -1, "System.ArgumentException", "Invalid node handle (index 1, generation 7)"},
        {root, 0, 0, -1, "System.ArgumentOutOfRangeException", "Branching 0 is out of range"},
        {root, 2, 0, -1, "System.ArgumentOutOfRangeException", "Depth 0 is out of range"},
        {root, 2, 10001, -1, "System.ArgumentOutOfRangeException", "Depth 10001 exceeds the limit of 10000"},
        {root, 2, 3, -1, "System.ArgumentOutOfRangeException", "Maximum node count -1 is out of range"},
        {root, 3, 10000, 0, "System.ArgumentOutOfRangeException", "Node capacity -2147483648 is out of range"},
    };
    for (const Case& c : cases) {
        // The class and the message are checked by two separate calls with the same arguments.
        // That works because a refused call leaves the tree unchanged.
        EXPECT_EQ((RaisedClass<int32_t>("NodeTree_BuildTree", tree, c.node, c.branching, c.depth, c.cap)),
                  c.exception)
            << c.message;
        EXPECT_EQ(Raised("NodeTree_BuildTree", tree, c.node, c.branching, c.depth, c.cap), c.message);
        // One node is the root alone, so the refusal came before any node was made.
        EXPECT_EQ(tree->nodeCount, 1);
    }
    // The cast gives the null argument the pointer type of the entry point; a bare nullptr would
    // be deduced as a type of its own.
    EXPECT_EQ(RaisedClass<int32_t>("NodeTree_BuildTree", static_cast<NodeTree*>(nullptr), root, int32_t{2},
                                   int32_t{2}, int32_t{0}),
              "System.NullReferenceException");
}

// The free list gives {4, 3}, the fresh index {9, 1}; each record is the
// code, the parent, the new handle and the list's tag.
TEST_F(NodesCallsTest, AddNodeReservesHandlesAndRecordsFourSlots) {
    // Sets up both sources of handles. The freed slot is used first, and its generation goes from
    // 2 to 3 so that old handles to index 4 stop matching. With the free list empty, nextIndex
    // supplies index 9 at generation 1.
    tree->nextIndex = 9;
    LabeledArray_PushBack(tree->freeList, TreeNodeHandle{4, 2});
    TreeNodeHandle first{}, second{};
    EXPECT_TRUE(Call<bool>("NodeCommandList_AddNode", list, root, &first));
    EXPECT_TRUE(Call<bool>("NodeCommandList_AddNode", list, root, &second));
    EXPECT_EQ(first, (TreeNodeHandle{4, 3}));
    EXPECT_EQ(second, (TreeNodeHandle{9, 1}));
    // Two records of 32 bytes each, or two 16-byte slots per record. This must be an ASSERT,
    // because the reads below have no range check.
    ASSERT_EQ(tree->commands.size, 64u);
    // The records start at bytes 0 and 32. Within each, the parent {1, 1} is at 8 and 12, the new
    // handle at 16 and 20 and the tag at 24.
    for (const auto& [offset, handle] : {std::pair{0u, first}, std::pair{32u, second}}) {
        EXPECT_EQ(tree->commands.data[offset], 2u);
        EXPECT_EQ(Word(offset + 8), 1u);
        EXPECT_EQ(Word(offset + 12), 1u);
        EXPECT_EQ(Word(offset + 16), static_cast<uint32_t>(handle.index));
        EXPECT_EQ(Word(offset + 20), static_cast<uint32_t>(handle.generation));
        EXPECT_EQ(Word(offset + 24), kTag);
    }
    // This handle is reserved but its node does not exist until the list runs, so the position is
    // checked at recording time. The size below shows that the refused call appended nothing.
    const TreeNodeHandle node{4, 3};
    EXPECT_EQ(RaisedClass<bool>("NodeCommandList_SetParentAt", list, &node, root, int32_t{-1}),
              "System.ArgumentOutOfRangeException");
    EXPECT_EQ(tree->commands.size, 64u);
}

// A list records into its tree's command stream: once the tree is destroyed
// every recording or running call on the list raises, the queries answer an
// empty list, and the list is still destroyed cleanly; a list destroyed
// first leaves the tree's other lists bound.
TEST_F(NodesCallsTest, AListThatOutlivesItsTreeRefusesEveryCall) {
    TreeNodeHandle* otherRoot = nullptr;
    int32_t* otherVersion = nullptr;
    // A second tree, so that its destruction leaves the fixture's tree and list usable for the
    // calls and checks that follow.
    NodeTree* other = Call<NodeTree*>("NodeTree_Create", uint64_t{0}, &otherRoot, &otherVersion);
    NodeCommandList* first = Call<NodeCommandList*>("NodeCommandList_Create", uint64_t{0}, other, &kTag, int32_t{0});
    NodeCommandList* second = Call<NodeCommandList*>("NodeCommandList_Create", uint64_t{0}, other, &kTag, int32_t{64});
    NodeCommandList* third = Call<NodeCommandList*>("NodeCommandList_Create", uint64_t{0}, other, &kTag, int32_t{0});
    // This list was created between the other two, so taking it out must not detach either
    // neighbour. Both still record afterwards.
    Call<void>("NodeCommandList_Destroy", second);
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordCode16", first));
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordCode16", third));
    EXPECT_EQ(Call<int32_t>("NodeCommandList_GetPendingBytes", first), 16);
    // Destroys the tree while first and third are still alive, which is the state the loop below
    // examines.
    Call<void>("NodeTree_Destroy", other);

    constexpr char kGone[] = "The node tree of the command list was destroyed";
    const TreeNodeHandle node{2, 1};
    TreeNodeHandle added{};
    // The loop passes the fixture's root because otherRoot pointed into the destroyed tree and can
    // no longer be read.
    for (NodeCommandList* stale : {first, third}) {
        EXPECT_EQ(Raised("NodeCommandList_RecordCode16", stale), kGone);
        EXPECT_EQ(Raised("NodeCommandList_AddNode", stale, root, &added), kGone);
        EXPECT_EQ(Raised("NodeCommandList_RecordNodeCode4", stale, &node), kGone);
        // NodeTree_BuildTree refuses a maximum of -1 as out of range. Here the lost tree is the
        // error raised, so that check comes ahead of the arguments.
        EXPECT_EQ(Raised("NodeCommandList_BuildTree", stale, root, int32_t{2}, int32_t{2}, int32_t{-1}), kGone);
        EXPECT_EQ(Raised("NodeCommandList_BuildNodes", stale, root, int32_t{3}, int32_t{2}, int32_t{2}), kGone);
        EXPECT_EQ(Raised("NodeCommandList_Execute", stale), kGone);
        EXPECT_EQ(Raised("NodeCommandList_ExecuteFor", stale, 1.0f), kGone);
        // The queries do not raise. They answer as a finished list with nothing in it, so a script
        // polling IsDone stops waiting.
        EXPECT_EQ(Call<int32_t>("NodeCommandList_GetPendingBytes", stale), 0);
        EXPECT_EQ(Call<int32_t>("NodeCommandList_GetCapacity", stale), 0);
        EXPECT_TRUE(Call<bool>("NodeCommandList_IsDone", stale));
        EXPECT_FALSE(Call<bool>("NodeCommandList_IsExecuting", stale));
        // Clear and Destroy must work without a tree, since a script still has to dispose of a
        // list that outlived it.
        Call<void>("NodeCommandList_Clear", stale);
        Call<void>("NodeCommandList_Destroy", stale);
    }
    // The fixture's list is still bound to its own tree.
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordCode16", list));
    // The tree's list chain starts at the fixture's list, so the lists made for the other tree
    // left no trace here.
    EXPECT_EQ(tree->commandLists, list);
}

TEST_F(NodesCallsTest, RecordedCommandsRunStepByStepAndWithinABudget) {
    TreeNodeHandle a{}, b{};
    Call<bool>("NodeCommandList_AddNode", list, root, &a);
    // The handle in a is already valid as a parent although its node does not exist yet: recording
    // reserves handles, running creates nodes. Records must keep this order, because b is created
    // under a.
    Call<bool>("NodeCommandList_AddNode", list, &a, &b);
    const int32_t key = 5;
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    // Both the key and the node go in by address. The five bytes are compared with the stored
    // property after the list has run.
    EXPECT_TRUE(Call<bool>("NodeCommandList_SetPropertyBytes", list, &key, &b, static_cast<const void*>(bytes),
                           int32_t{5}));
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordNodeValue", list, &b, int32_t{42}));
    EXPECT_TRUE(Call<bool>("NodeTree_HasPendingCommands", tree));
    // Recording alone has not created the node.
    EXPECT_FALSE(Call<bool>("NodeTree_Exists", tree, &a));

    // Runs one record, the creation of a. The answer is true while records remain, and IsExecuting
    // now reports a list that is part way through.
    EXPECT_TRUE(Call<bool>("NodeCommandList_ExecuteStep", list));
    EXPECT_TRUE(Call<bool>("NodeTree_Exists", tree, &a));
    EXPECT_TRUE(Call<bool>("NodeCommandList_IsExecuting", list));
    // A budget of 0 still runs one step.
    EXPECT_TRUE(Call<bool>("NodeCommandList_ExecuteFor", list, 0.0));
    EXPECT_TRUE(Call<bool>("NodeTree_Exists", tree, &b));
    // A budget large enough for the rest runs the property and value records. False means that
    // nothing is left.
    EXPECT_FALSE(Call<bool>("NodeCommandList_ExecuteFor", list, 1.0e9));
    EXPECT_TRUE(Call<bool>("NodeCommandList_IsDone", list));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetUserValue", tree, &b), 42);
    // Reads the property through the native function, to compare the stored bytes without another
    // entry point in between.
    const auto stored = NodeTree_GetProperty(tree, b, key);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.end()), std::vector<uint8_t>(bytes, bytes + 5));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetCountExcludingRoot", tree), 2);
}

// An execute error is raised once the loop has run every record.
TEST_F(NodesCallsTest, ExecuteRaisesTheFirstFailureAfterRunningTheRest) {
    // Recording accepts any handle that is not null without looking it up, because the node may be
    // created by an earlier record. An unknown node therefore fails when the list runs.
    const TreeNodeHandle missing{30, 1};
    TreeNodeHandle added{};
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordNodeValue", list, &missing, int32_t{1}));
    EXPECT_TRUE(Call<bool>("NodeCommandList_AddNode", list, root, &added));
    // The add was recorded after the failing record and still takes effect, so a script catching
    // this error must expect the rest of the list to have been applied.
    EXPECT_EQ(Raised("NodeCommandList_Execute", list), "Invalid node handle (index 30, generation 1)");
    EXPECT_TRUE(Call<bool>("NodeTree_Exists", tree, &added));
}

TEST_F(NodesCallsTest, RecordingChecksRaiseAndAppendNothing) {
    const TreeNodeHandle null = TreeNodeHandle_Null;
    // No such node exists. The checks here look at the arguments alone, so any handle that is
    // neither null nor the root will do.
    const TreeNodeHandle node{2, 1};
    const int32_t key = 3, noKey = 0;
    const uint8_t byte = 1;
    const std::u16string text = u"text";
    ScriptStringView textView = View(text);
    // Holds a label for the failure output and the message raised. The call has already happened
    // by the time a Case exists.
    struct Case {
        const char* what;
        std::string raised;
    };
    // The calls run in order while this array is built, and the loop below just compares. Some
    // rows carry several faults: the key 0 row also has a null node, null data and a count of 0,
    // so the key check must come first.
    const Case cases[] = {
        {"add under null", Raised("NodeCommandList_AddNode", list, &null, &null)},
        {"move the root", Raised("NodeCommandList_SetParent", list, root, &node)},
        {"self parent before null parent", Raised("NodeCommandList_SetParent", list, &node, &node)},
        {"null parent", Raised("NodeCommandList_SetParent", list, &node, &null)},
        {"key 0", Raised("NodeCommandList_SetPropertyBytes", list, &noKey, &null, static_cast<const void*>(nullptr),
                         int32_t{0})},
        {"property on the root", Raised("NodeCommandList_PropertyCommand", list, &key, root)},
        {"null data", Raised("NodeCommandList_SetPropertyBytes", list, &key, &node,
                             static_cast<const void*>(nullptr), int32_t{1})},
        {"count 0", Raised("NodeCommandList_SetPropertyBytes", list, &key, &node, static_cast<const void*>(&byte),
                           int32_t{0})},
        {"negative count", Raised("NodeCommandList_RecordCount", list, int32_t{-3})},
        {"release the root", Raised("NodeCommandList_RecordNodeCode4", list, root)},
        {"null list", Raised("NodeCommandList_RecordCode16", static_cast<NodeCommandList*>(nullptr))},
        {"text under key 0", Raised("NodeCommandList_RecordText", list, &noKey, &null, &textView)},
        {"text on a null node", Raised("NodeCommandList_RecordText", list, &key, &null, &textView)},
        {"text on the root", Raised("NodeCommandList_RecordText", list, &key, root, &textView)},
    };
    // Matched to cases by index. The loop runs over the size of cases, so a row added or moved
    // there needs the same change here.
    const char* expected[] = {"The parent node handle is null",
                              "The root node cannot be moved or given properties",
                              "A node cannot be its own parent",
                              "The parent node handle is null",
                              "The property key is 0",
                              "The root node cannot be moved or given properties",
                              "The property data is null",
                              "Node count 0 is out of range",
                              "Node count -3 is out of range",
                              "The root node cannot be moved or given properties",
                              "The node command list is null",
                              "The property key is 0",
                              "The node handle is null",
                              "The root node cannot be moved or given properties"};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].raised, expected[i]) << cases[i].what;
    // After all the refused calls the stream is still empty: the checks finish before any bytes
    // are appended.
    EXPECT_EQ(tree->commands.size, 0u);
    // A count of 0 is accepted here, while SetPropertyBytes refuses it. RecordNodeCode5 accepts
    // the root, which RecordNodeCode4 refuses. The two calls together add just one 16-byte slot.
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordCount", list, int32_t{0}));
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordNodeCode5", list, root));
    EXPECT_EQ(tree->commands.size, 16u);
}

TEST_F(NodesCallsTest, BuildThroughTheListReservesNowAndCreatesOnExecute) {
    // Two children over two levels is 2 + 4 = 6 handles. They are reserved at once, taking
    // nextIndex from 2 to 8, while the node count stays at the root alone until the commands run.
    EXPECT_EQ(Call<int32_t>("NodeCommandList_BuildTree", list, root, int32_t{2}, int32_t{2}, int32_t{0}), 6);
    EXPECT_EQ(tree->nodeCount, 1);
    EXPECT_EQ(tree->nextIndex, 8);
    // Asks for 10 nodes in trees of 2 children and 2 levels. A full tree has 6, so the second is
    // cut off at 4, and 6 + 10 gives the 16 nodes counted below.
    Call<void>("NodeCommandList_BuildNodes", list, root, int32_t{10}, int32_t{2}, int32_t{2});
    // Running from the tree applies what the list recorded, just as running the list itself would.
    Call<void>("NodeTree_ExecuteCommands", tree);
    EXPECT_FALSE(Call<bool>("NodeTree_HasPendingCommands", tree));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetCountExcludingRoot", tree), 16);
    // Two rounds of 6 and 4 after the first tree: the root has 2 + 2 + 2 children.
    EXPECT_EQ(Children(*root).size(), 6u);
}

TEST_F(NodesCallsTest, NodeQueriesAnswerTheRootAndStaleHandlesAsTabled) {
    // One level of two children gives the handles {2, 1} and {3, 1}.
    Call<int32_t>("NodeTree_BuildTree", tree, root, int32_t{2}, int32_t{1}, int32_t{0});
    const TreeNodeHandle child{3, 1}, stale{3, 2};
    Call<void>("NodeTree_RenumberChildren", tree, root, int32_t{1});
    // A value the call would not produce, so that the 0 below proves it was written.
    int32_t sibling = -9;
    Call<void>("NodeTree_GetSiblingValue", tree, &child, &sibling);
    EXPECT_EQ(sibling, 0);
    Call<void>("NodeTree_GetSiblingValue", tree, root, &sibling);
    EXPECT_EQ(sibling, 0);
    // Set again because the out value is written before the stale handle raises: the 0 checked
    // after the error comes from the failed call.
    sibling = -9;
    EXPECT_EQ(Raised("NodeTree_GetSiblingValue", tree, &stale, &sibling),
              "Invalid node handle (index 3, generation 2)");
    EXPECT_EQ(sibling, 0);
    // A handle of the wrong generation is a normal "no" for Exists, but a null handle is an error.
    EXPECT_FALSE(Call<bool>("NodeTree_Exists", tree, &stale));
    EXPECT_EQ(RaisedClass<bool>("NodeTree_Exists", tree, &TreeNodeHandle_Null), "System.NullReferenceException");
    // GetUserValue answers -1 for both a null tree and a stale node, so a caller cannot tell these
    // from a stored -1.
    EXPECT_EQ(Call<int32_t>("NodeTree_GetUserValue", static_cast<NodeTree*>(nullptr), &child), -1);
    EXPECT_EQ(Call<int32_t>("NodeTree_GetUserValue", tree, &stale), -1);
    EXPECT_EQ(Call<int32_t>("NodeTree_GetChildCapacity", tree, &stale), 0);
    // Two children sit in room for four, while the explicit reserve below gives exactly the nine
    // asked for.
    EXPECT_EQ(Call<int32_t>("NodeTree_GetChildCapacity", tree, root), 4);
    Call<void>("NodeTree_ReserveChildren", tree, root, int32_t{9});
    EXPECT_EQ(Call<int32_t>("NodeTree_GetChildCapacity", tree, root), 9);
    EXPECT_EQ(Raised("NodeTree_ReserveNodes", tree, int32_t{-2}), "Node count -2 is out of range");
    *version = 0x7FFFFFFF;
    // The version was just set to the largest int32 through the tree's own field. The next bump
    // goes to 0 instead of overflowing to a negative number.
    Call<void>("NodeTree_BumpVersion", tree);
    EXPECT_EQ(*version, 0);
}

// The tree A{B{C}, D} with a view and a model over it, made through entry points.
class NodeViewCallsTest : public NodesCallsTest {
protected:
    // Builds in order of dependence: nodes, then the view over the tree, then the model over the
    // view. Added in this order the rows are root 0, b 1, c 2 and d 3, which the tests below rely
    // on.
    void SetUp() override {
        NodesCallsTest::SetUp();
        Call<bool>("NodeCommandList_AddNode", list, root, &b);
        Call<bool>("NodeCommandList_AddNode", list, &b, &c);
        Call<bool>("NodeCommandList_AddNode", list, root, &d);
        Call<void>("NodeCommandList_Execute", list);
        view = Call<FlatNodeView*>("FlatNodeView_Create", uint64_t{0}, tree, &items, &count, &viewVersion);
        ASSERT_NE(view, nullptr);
        // The view must be updated before the model, because the model is built from the view's
        // layout.
        Call<void>("FlatNodeView_Update", view);
        model = Call<NodeViewModel*>("ViewModel_Create", uint64_t{0}, view, &modelItems, &modelCount, &modelVersion);
        ASSERT_NE(model, nullptr);
        Call<void>("ViewModel_Update", model);
    }
    void TearDown() override {
        // One test writes an owner word of 1 straight into the model. Resetting it makes Destroy
        // see a model without an owner, so it has no reference to hand to the runtime.
        model->owner = 0;
        // The model goes before the view it was built from, and the view before the tree.
        Call<void>("ViewModel_Destroy", model);
        Call<void>("FlatNodeView_Destroy", view);
        NodesCallsTest::TearDown();
    }
    // Calls a save entry point and returns the bytes it wrote. With a null model the entry point
    // is called with the out array alone, as ViewModel_SampleStateBlob takes no model.
    std::vector<uint8_t> Save(const char* name, NodeViewModel* from) {
        std::vector<uint8_t> buffer(512);
        // Offers 512 bytes of the caller's own memory, with length and status starting at 0 for
        // the callee to fill.
        ManagedArrayOut out{buffer.data(), static_cast<int32_t>(buffer.size()), 0, 0};
        if (from != nullptr)
            Call<void>(name, from, &out);
        else
            Call<void>(name, &out);
        // An unchanged pointer and the copied status show that the result fitted into the offered
        // buffer. That is why cutting the buffer to out.length gives exactly the saved bytes.
        EXPECT_EQ(out.data, buffer.data());
        EXPECT_EQ(out.status, kBindingArrayCopied);
        buffer.resize(static_cast<size_t>(out.length));
        return buffer;
    }

    TreeNodeHandle b{}, c{}, d{};
    FlatNodeView* view = nullptr;
    NodeViewModel* model = nullptr;
    // One level more than an array pointer: it addresses the slot where the view keeps its item
    // array. It is fetched before the first update and still leads to the rows afterwards, so read
    // it as (*items)[row].
    FlatNodeItem** items = nullptr;
    FlatNodeItem** modelItems = nullptr;
    uint64_t* count = nullptr;
    uint64_t* modelCount = nullptr;
    int32_t* viewVersion = nullptr;
    int32_t* modelVersion = nullptr;
};

TEST_F(NodeViewCallsTest, TheScriptReadsTheLayoutInPlace) {
    ASSERT_EQ(*count, 4u);
    // A subtree size counts the node itself: root, b, c and d make 4.
    EXPECT_EQ((*items)[0].subtreeSize, 4);
    // Parent offsets are relative to the row. Row 3 is d, and 3 - 3 = 0 is the root's row.
    EXPECT_EQ((*items)[3].parentOffset, -3);
    // Equal versions mean up to date: the view matches the tree, and the model matches the view.
    EXPECT_EQ(*viewVersion, tree->version);
    EXPECT_EQ(*modelCount, 4u);
    EXPECT_EQ(*modelVersion, *viewVersion);
}

// A model record the engine did not make (a zeroed one, without the view it
// would build from) names no live model: the null-reference error before
// anything reads it, and the record stays as it was; the engine's model goes
// on updating.
TEST_F(NodeViewCallsTest, AModelTheEngineDidNotMakeIsTheNullReferenceError) {
    // Value initialisation sets every member to zero or null, so any read through its view would
    // go through a null pointer.
    NodeViewModel zeroed{};
    struct Case {
        const char* name;
        std::string raised;
    };
    const Case cases[] = {
        {"ViewModel_NeedsUpdate", RaisedClass<bool>("ViewModel_NeedsUpdate", &zeroed)},
        {"ViewModel_Update", RaisedClass("ViewModel_Update", &zeroed)},
        {"ViewModel_UpdateFor", RaisedClass<bool>("ViewModel_UpdateFor", &zeroed, 1.0)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.raised, "System.NullReferenceException") << c.name;
    // The progress fields stay at zero, so the refused updates did not begin any work on the
    // record.
    EXPECT_EQ(zeroed.progressDone, 0);
    EXPECT_EQ(zeroed.progressTotal, 0);
    EXPECT_FALSE(Call<bool>("ViewModel_NeedsUpdate", model));
}

TEST_F(NodeViewCallsTest, QueriesOfBothViewKinds) {
    // In row order c comes between b and d. The sibling query has to step over b's subtree to
    // reach d.
    EXPECT_EQ(Call<TreeNodeHandle>("View_GetNextSibling", view, &b), d);
    // Having no next sibling is a normal answer, the null handle, and not an error.
    EXPECT_EQ(Call<TreeNodeHandle>("View_GetNextSibling", view, &c), TreeNodeHandle_Null);
    EXPECT_EQ(Call<TreeNodeHandle>("View_GetParent", view, &d), *root);
    EXPECT_EQ(Call<int32_t>("View_GetDescendantCount", view, &b), 1);
    EXPECT_EQ(Call<TreeNodeHandle>("ViewModel_GetNextSibling", model, &b), d);
    // The two kinds count depth differently: the model puts the root at -1 and so its children at
    // 0, while the view puts the root at 0.
    EXPECT_EQ(Call<int32_t>("ViewModel_GetDepth", model, root), -1);
    EXPECT_EQ(Call<int32_t>("View_GetDepth", view, root), 0);
    EXPECT_EQ(Call<int32_t>("ViewModel_GetRowIndex", model, &d), 3);
    // The right index with the next generation. For such a handle the position query answers -1,
    // but the depth query raises.
    const TreeNodeHandle stale{c.index, c.generation + 1};
    EXPECT_EQ(Call<int32_t>("View_GetPosition", view, &stale), -1);
    EXPECT_EQ(Raised("View_GetDepth", view, &stale),
              "Invalid node handle (index " + std::to_string(c.index) + ", generation 2)");
    EXPECT_EQ(RaisedClass<int32_t>("View_GetPosition", view, &TreeNodeHandle_Null), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass<int32_t>("View_GetDepth", static_cast<FlatNodeView*>(nullptr), &b),
              "System.NullReferenceException");
    EXPECT_EQ(Call<float>("ViewModel_GetProgress", model), ProgressScale);
}

TEST_F(NodeViewCallsTest, ClearAllThenQueriesOverTheBuckets) {
    // Writes the entries straight into the map, which leaves the version alone, so the count below
    // measures ClearFlagsAll by itself.
    NodeFlagMap_Insert(&model->flags, b)->flags = 0x1;
    NodeFlagMap_Insert(&model->flags, d)->flags = 0x4;
    NodeFlagMap_Insert(&model->flags, *root)->flags = 0x1;
    model->owner = 1;
    // Two entries lose flags in the call below, yet the version goes up by one: the step is per
    // call, not per node.
    const int32_t before = model->version;
    Call<void>("ViewModel_ClearFlagsAll", model, uint32_t{0x3});
    // Clearing the mask 0x3 turns 0x1 into 0 and leaves 0x4 as it is. The entry for b stays in the
    // map with no flags set.
    EXPECT_EQ(NodeFlagMap_Find(&model->flags, b)->flags, 0u);
    EXPECT_EQ(NodeFlagMap_Find(&model->flags, d)->flags, 0x4u);
    EXPECT_EQ(model->version, before + 1);
    // The recorded mask is the one passed in, including 0x2, which no node carried.
    EXPECT_EQ(model->lastChangeMask, 0x3u);
    // Both answers are true at once because different nodes satisfy them: b has no flag of 0x4 and
    // d has it.
    EXPECT_TRUE(Call<bool>("ViewModel_AnyHasNoFlag", model, uint32_t{0x4}));
    EXPECT_TRUE(Call<bool>("ViewModel_AnyHasAllFlags", model, uint32_t{0x4}));
    EXPECT_TRUE(Call<bool>("ViewModel_HasNoFlag", model, &b, uint32_t{0x4}));
    // c is a live node, but no flag entry was ever inserted for it, and asking for its flags
    // raises.
    EXPECT_EQ(RaisedClass<bool>("ViewModel_HasAnyFlag", model, &c, uint32_t{1}), "System.ArgumentException");
}

TEST_F(NodeViewCallsTest, FlagFormsCountWhatChanged) {
    // {99, 1} names no node. The list form passes over it and counts the two nodes it changed, so
    // one dead handle does not spoil the batch.
    const TreeNodeHandle handles[3] = {b, {99, 1}, d};
    // The span type holds a non-const pointer, hence the cast on the const array.
    const TreeNodeHandleSpan span{const_cast<TreeNodeHandle*>(handles), 3};
    EXPECT_EQ(Call<int32_t>("ViewModel_SetFlagsList", model, span, uint32_t{0x2}), 2);
    // The rows are 0 to 3, so row 4 is skipped and only c in row 2 is toggled, giving a count of
    // 1.
    const int32_t rows[2] = {2, 4};
    EXPECT_EQ(Call<int32_t>("ViewModel_ToggleFlagsRows", model, RowIndexSpan{rows, 2}, uint32_t{0x2}), 1);
    EXPECT_EQ(NodeFlagMap_Find(&model->flags, c)->flags, 0x2u);
    // With mode 1 the call on b also clears c below it. The flags set above would otherwise still
    // be 0x2 on both.
    Call<void>("ViewModel_ClearFlagsMode", model, &b, uint32_t{0x2}, int32_t{1});
    EXPECT_EQ(NodeFlagMap_Find(&model->flags, b)->flags, 0u);
    EXPECT_EQ(NodeFlagMap_Find(&model->flags, c)->flags, 0u);
    // A negative count is refused although unknown handles are passed over: a malformed span is an
    // error of the caller.
    EXPECT_EQ(RaisedClass("ViewModel_SetFlagsList", model, TreeNodeHandleSpan{nullptr, -1}, uint32_t{1}),
              "System.ArgumentOutOfRangeException");
    EXPECT_EQ(Raised("ViewModel_SetFlags", model, &TreeNodeHandle_Null, uint32_t{1}), "The node handle is null");
}

TEST_F(NodeViewCallsTest, TheSampleBlobIsEightyBytesAndLoadsItsEntries) {
    const std::vector<uint8_t> blob = Save("ViewModel_SampleStateBlob", nullptr);
    const std::vector<uint8_t> header = {0x7A, 0xDA, 0xEE, 0x72, 2, 0, 0, 0, 20, 0, 0, 0, 60, 0, 0, 0, 3, 0, 0, 0,
                                         0,    0,    0,    0,    0, 0, 0, 0, 0,  0, 0, 0};
    ASSERT_EQ(blob.size(), 80u);
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 32), header);
    // Three entries of four int32 values, each starting with a handle's index and generation: {-1,
    // 0}, {0, 1} and {0, 0}. The last is the null handle that loading drops.
    const int32_t entries[12] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0};
    EXPECT_EQ(std::memcmp(blob.data() + 32, entries, 48), 0);
    Call<void>("ViewModel_LoadState", model, ByteSpan{blob.data(), 80});
    // The null handle cannot be kept; the other two entries are.
    ASSERT_NE(NodeFlagMap_Find(&model->flags, {-1, 0}), nullptr);
    ASSERT_NE(NodeFlagMap_Find(&model->flags, {0, 1}), nullptr);
    EXPECT_EQ(model->flags.used, 2u);
}

TEST_F(NodeViewCallsTest, FiveEntriesSaveCompressedAndLoadBackEqual) {
    // Two more nodes below d make six rows. View and model have to be updated again, in that
    // order, before the model knows the new rows.
    Call<int32_t>("NodeTree_BuildTree", tree, &d, int32_t{2}, int32_t{1}, int32_t{0});
    Call<void>("FlatNodeView_Update", view);
    Call<void>("ViewModel_Update", model);
    ASSERT_EQ(model->rowHandles.count, 6u);
    // Each row after the root gets a different bit, 2 for row 1 up to 32 for row 5, so a value
    // restored to the wrong node would show.
    for (uint32_t row = 1; row < 6; ++row)
        Call<void>("ViewModel_SetFlags", model, &model->rowHandles.data[row], uint32_t{1u << row});
    const std::vector<uint8_t> blob = Save("ViewModel_SaveState", model);
    // Byte 16 carries the number of entries; the sample blob has 3 in the same place.
    EXPECT_EQ(blob[16], 5u);
    // Five entries of 16 bytes are 80 bytes uncompressed, after the 32 bytes of header.
    EXPECT_LT(blob.size(), 32u + 80u + 16u);
    // Wipes every flag first, so the values found afterwards can only come from the load.
    Call<void>("ViewModel_ClearFlagsAll", model, uint32_t{0xFFFFFFFF});
    Call<void>("ViewModel_LoadState", model, ByteSpan{blob.data(), static_cast<int32_t>(blob.size())});
    for (uint32_t row = 1; row < 6; ++row)
        EXPECT_EQ(NodeFlagMap_Find(&model->flags, model->rowHandles.data[row])->flags, 1u << row);
    // A damaged blob loads as the empty state.
    std::vector<uint8_t> damaged = blob;
    // Changes a header byte that is 2 in a good blob. The load raises nothing, and it also removes
    // the entries that were there before.
    damaged[4] = 1;
    Call<void>("ViewModel_LoadState", model, ByteSpan{damaged.data(), static_cast<int32_t>(damaged.size())});
    EXPECT_EQ(model->flags.used, 0u);
}

// The managed query and pair classes as a script's assembly declares them.
class NodeQueryCallsTest : public NodeViewCallsTest {
protected:
    void SetUp() override {
        NodeViewCallsTest::SetUp();
        // The classes may already be defined in the runtime by an earlier test, so they are looked
        // up first. Both are defined in the same branch, so finding the pair class means the query
        // class is there too.
        pair = runtime->FindClass(kNodeQueryImage, kNodeQueryNamespace, kStringPairClassName);
        if (pair == nullptr) {
            // 24 bytes with alignment 8: two references at 0 and 8, then two int32 at 16 and 20.
            // MakeQuery and the checks address pairs by these offsets, so a change here must be
            // made there as well.
            pair = runtime->DefineValueType(kNodeQueryImage, kNodeQueryNamespace, kStringPairClassName, 24, 8);
            runtime->AddFieldAt(pair, "first", runtime->stringClass(), 0);
            runtime->AddFieldAt(pair, "second", runtime->stringClass(), 8);
            runtime->AddFieldAt(pair, "valueA", runtime->int32Class(), 16);
            runtime->AddFieldAt(pair, "valueB", runtime->int32Class(), 20);
            query = runtime->DefineClass(kNodeQueryImage, kNodeQueryNamespace, kNodeQueryClassName,
                                         runtime->objectClass());
            runtime->AddField(query, "text", runtime->stringClass());
            // Array classes are derived from the element class, so the pair has to be defined
            // before this.
            runtime->AddField(query, "pairsA", runtime->ArrayClassOf(pair));
            runtime->AddField(query, "pairsB", runtime->ArrayClassOf(pair));
            runtime->AddField(query, "words", runtime->ArrayClassOf(runtime->stringClass()));
            runtime->AddField(query, "flagA", runtime->byteClass());
            runtime->AddField(query, "flagB", runtime->byteClass());
        } else {
            query = runtime->FindClass(kNodeQueryImage, kNodeQueryNamespace, kNodeQueryClassName);
        }
    }
    template <class T>
    T& Field(ScriptObject* object, const char* name) {
        return StandInRuntime::Field<T>(object, runtime->FindField(query, name));
    }
    // A query with one pair in A, the text and the two flag bytes.
    void MakeQuery(ScriptObject** slot, const char16_t* text, uint8_t flagA, uint8_t flagB) {
        // References are stored with ScriptSlot_Store, while plain numbers are written as bytes.
        // pairsB and words are left unset on purpose of the later check that they come back as
        // empty arrays.
        ScriptSlot_Store(slot, runtime->NewObject(query));
        ScriptSlot_Store(&Field<ScriptObject*>(*slot, "text"), runtime->NewString(text));
        ScriptObject* pairs = nullptr;
        ScriptSlot_Store(&pairs, runtime->NewArray(pair, 1));
        // The array holds the pair by value, so its fields start at the array data itself: first
        // at 0, second at 8, valueA = 3 at 16 and valueB = 4 at 20.
        ScriptSlot_Store(ScriptArray_Data(pairs), runtime->NewString(u"key"));
        ScriptSlot_Store(ScriptArray_Data(pairs) + 8, runtime->NewString(u"value"));
        const int32_t values[2] = {3, 4};
        std::memcpy(ScriptArray_Data(pairs) + 16, values, 8);
        ScriptSlot_Store(&Field<ScriptObject*>(*slot, "pairsA"), pairs);
        Field<uint8_t>(*slot, "flagA") = flagA;
        Field<uint8_t>(*slot, "flagB") = flagB;
    }

    ScriptClass* pair = nullptr;
    ScriptClass* query = nullptr;
};

TEST_F(NodeQueryCallsTest, SetComparesAndGetReturnsWhatWasStored) {
    ScriptObject* managed = nullptr;
    MakeQuery(&managed, u"filter", 2, 0);
    const int32_t before = model->version;
    Call<void>("ViewModel_SetQuery", model, managed);
    EXPECT_EQ(model->version, before + 1);
    // The same query again does not raise the version. The managed byte is still 2 while the
    // stored one is 1, so the comparison treats every non-zero flag as equal.
    Call<void>("ViewModel_SetQuery", model, managed);
    EXPECT_EQ(model->version, before + 1);
    // A flag byte of 2 was stored as 1.
    EXPECT_EQ(orrery::ViewModel_Query(model)->flagA, 1u);
    // Changing a single flag is enough for the query to count as new.
    Field<uint8_t>(managed, "flagB") = 1;
    Call<void>("ViewModel_SetQuery", model, managed);
    EXPECT_EQ(model->version, before + 2);

    ScriptObject* back = nullptr;
    // GetQuery builds a managed object from the stored query; the slot holds on to it for the
    // reads below.
    ScriptSlot_Store(&back, Call<ScriptObject*>("ViewModel_GetQuery", model));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(Field<ScriptObject*>(back, "text")), "filter");
    EXPECT_EQ(Field<uint8_t>(back, "flagA"), 1u);
    EXPECT_EQ(Field<uint8_t>(back, "flagB"), 1u);
    ScriptObject* pairs = Field<ScriptObject*>(back, "pairsA");
    ASSERT_EQ(ScriptArray_RawLength(pairs), 1);
    EXPECT_EQ(StandInRuntime::StringUtf8(*reinterpret_cast<ScriptObject**>(ScriptArray_Data(pairs) + 8)), "value");
    int32_t values[2];
    std::memcpy(values, ScriptArray_Data(pairs) + 16, 8);
    EXPECT_EQ(values[1], 4);
    // Arrays the script never set come back as arrays of length 0, so a script can loop over them
    // without a null check.
    EXPECT_EQ(ScriptArray_RawLength(Field<ScriptObject*>(back, "pairsB")), 0);
    EXPECT_EQ(ScriptArray_RawLength(Field<ScriptObject*>(back, "words")), 0);
    EXPECT_EQ(RaisedClass("ViewModel_SetQuery", model, static_cast<ScriptObject*>(nullptr)),
              "System.ArgumentNullException");
}

TEST_F(NodesCallsTest, TheModuleLogWritesLinesAndOnlyANewPathClosesTheFile) {
    for (const BindingEntry& entry : ModuleLogBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    const std::string path = ::testing::TempDir() + "node_module_log.txt";
    // Removes what an earlier run may have left, because the file's whole content is compared
    // below.
    std::remove(path.c_str());
    // Widens the path one char at a time, which is right as long as it is plain ASCII.
    const std::u16string path16(path.begin(), path.end());
    ScriptStringView pathView = View(path16);
    Call<void>("ModuleLog_Flush");
    Call<void>("ModuleLog_SetPath", &pathView);
    const std::u16string line = u"first line";
    ScriptStringView lineView = View(line);
    Call<void>("ModuleLog_Write", &lineView);
    // Kept to compare by pointer: setting the same path again must leave this very stream open,
    // not close and reopen it.
    std::FILE* stream = ModuleLogFile_Get()->stream;
    ASSERT_NE(stream, nullptr);
    Call<void>("ModuleLog_SetPath", &pathView);
    EXPECT_EQ(ModuleLogFile_Get()->stream, stream);
    // The file is read back through a separate stream, so buffered text has to reach it first.
    // Write added the line end by itself.
    Call<void>("ModuleLog_Flush");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first line\n");
    const std::u16string other = u"";
    ScriptStringView otherView = View(other);
    // A path different from the current one closes the stream, and the write below raises where
    // the first one succeeded.
    Call<void>("ModuleLog_SetPath", &otherView);
    EXPECT_EQ(ModuleLogFile_Get()->stream, nullptr);
    EXPECT_EQ(Raised("ModuleLog_Write", &lineView), "The module log file cannot be written");
    std::remove(path.c_str());
}

TEST_F(NodesCallsTest, SmallEntryPoints) {
    const uintptr_t zero = 0;
    // A handle word of 0 stands for no object and answers null without an error.
    EXPECT_EQ(Call<ScriptObject*>("ManagedHandle_Get", &zero), nullptr);
    ScriptObject* cell = nullptr;
    ScriptSlot_Store(&cell, runtime->NewString(u"held"));
    // The word holds the address of a cell, and the cell holds the object. The entry point
    // receives the address of the word, so it follows two steps to reach the object.
    const uintptr_t cellWord = reinterpret_cast<uintptr_t>(&cell);
    EXPECT_EQ(Call<ScriptObject*>("ManagedHandle_Get", &cellWord), cell);
    IntFieldRecord record{0};
    Call<void>("Record_SetIntField", &record, int32_t{5});
    EXPECT_EQ(record.value, 5);
    // A null record is ignored; the call returns without raising.
    Call<void>("Record_SetIntField", static_cast<IntFieldRecord*>(nullptr), int32_t{5});
    int32_t buffer[2] = {0, 0};
    ManagedArrayOut out{buffer, 2, 0, 0};
    // The object is the call's target: a null one is refused before the call.
    EXPECT_EQ(RaisedClass("Module_GetIntArray", static_cast<EngineObject*>(nullptr), &out),
              "System.NullReferenceException");
    EXPECT_EQ(out.status, 0);
}

TEST_F(NodesCallsTest, NodeTextHashAndChildHandles) {
    Call<int32_t>("NodeTree_BuildTree", tree, root, int32_t{3}, int32_t{1}, int32_t{0});
    const TreeNodeHandle a{2, 1}, stale{2, 5};
    const std::u16string name = u"named node";
    ScriptStringView nameView = View(name);
    // A node without text has the hash 0, as the root still does after another node is given text.
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetNodeHash", tree, &a), 0u);
    Call<void>("NodeTree_SetNodeText", tree, &a, &nameView);
    // The text arrives as UTF-16 but is hashed as its UTF-8 bytes, ten of them for this name.
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetNodeHash", tree, &a), SeededBytesHash("named node", 10, 0x8F37154Bu));
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetNodeHash", tree, root), 0u);
    // A length no real text can have. It must survive the failed call, so unlike GetSiblingValue
    // this entry point writes its result after the node check.
    ScriptStringView out{nullptr, -7};
    EXPECT_FALSE(Raised("NodeTree_GetNodeText", tree, &stale, &out).empty());
    EXPECT_EQ(out.length, -7);
    Call<void>("NodeTree_GetNodeText", tree, &a, &out);
    EXPECT_EQ(std::u16string(out.data, out.data + out.length), name);
    // The returned characters belong to the caller, who releases them under the temp label. The
    // cast is needed because the view points to const characters.
    MemoryLabel_Release(const_cast<char16_t*>(out.data), kMemoryLabelTemp, __FILE__, __LINE__);

    TreeNodeHandle buffer[4] = {};
    // Room for four handles, of which three are used. The children arrive in sibling order, so the
    // third is {4, 1}.
    ManagedArrayOut handles{buffer, 4, 0, 0};
    Call<void>("NodeTree_GetChildHandles", tree, root, &handles);
    EXPECT_EQ(handles.length, 3);
    EXPECT_EQ(handles.status, kBindingArrayCopied);
    EXPECT_EQ(buffer[2], (TreeNodeHandle{4, 1}));

    // Recorded text is applied when the list runs.
    const std::u16string later = u"later";
    ScriptStringView laterView = View(later);
    const TreeNodeHandle b{3, 1};
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordNodeText", list, &b, &laterView));
    // The refused call leaves the record before it intact, and that one is applied when the list
    // runs.
    EXPECT_EQ(Raised("NodeCommandList_RecordNodeText", list, root, &laterView),
              "The root node cannot be moved or given properties");
    Call<void>("NodeCommandList_Execute", list);
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetNodeHash", tree, &b), SeededBytesHash("later", 5, 0x8F37154Bu));
}

TEST_F(NodesCallsTest, RecordedTextIsStoredUnderItsKeyWhenTheListRuns) {
    Call<int32_t>("NodeTree_BuildTree", tree, root, int32_t{1}, int32_t{1}, int32_t{0});
    const TreeNodeHandle node{2, 1};
    const int32_t key = 7;
    const std::u16string text = u"caf\u00e9 du coin";  // 13 UTF-8 bytes: two payload slots
    const std::u16string empty;
    ScriptStringView textView = View(text), emptyView = View(empty);
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordText", list, &key, &node, &textView));
    // Three slots of 16 bytes: the record code and key, then the handle {2, 1} and byte count,
    // then the text from byte 32, its 13 bytes padded to 16.
    ASSERT_EQ(tree->commands.size, 48u);
    // This 13 is the record code. It happens to equal the text's byte count, which is stored
    // separately at byte 24.
    EXPECT_EQ(tree->commands.data[0], 13);
    EXPECT_EQ(Word(8), 7u);
    EXPECT_EQ(Word(16), 2u);
    EXPECT_EQ(Word(20), 1u);
    EXPECT_EQ(Word(24), 13u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tree->commands.data + 32), 13), "caf\xc3\xa9 du coin");

    // A later empty text under another key is kept as an empty value, and
    // the node's own text (key 0) is untouched.
    const int32_t otherKey = 8;
    const uint8_t bytes[] = {9, 9};
    // Stores two bytes under key 8 first, so the empty text recorded next has something to
    // replace. The records run in this order.
    EXPECT_TRUE(Call<bool>("NodeCommandList_SetPropertyBytes", list, &otherKey, &node, static_cast<const void*>(bytes),
                           int32_t{2}));
    EXPECT_TRUE(Call<bool>("NodeCommandList_RecordText", list, &otherKey, &node, &emptyView));
    Call<void>("NodeCommandList_Execute", list);
    const auto stored = NodeTree_GetProperty(tree, node, key);
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "caf\xc3\xa9 du coin");
    EXPECT_TRUE(NodeTree_GetProperty(tree, node, otherKey).empty());
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetNodeHash", tree, &node), 0u);
}

TEST_F(NodesCallsTest, TreeNameAndNodeTextCopyReachTheScriptAsUtf16) {
    // A tree without a name gives a view of length 0, not an error.
    const ScriptStringView unnamed = Call<ScriptStringView>("NodeTree_GetName", tree);
    EXPECT_EQ(unnamed.length, 0);
    const std::u16string name = u"sc\u00e8ne principale, assez longue pour le tas";
    ScriptStringView nameView = View(name);
    Call<void>("NodeTree_SetName", tree, &nameView);
    const ScriptStringView named = Call<ScriptStringView>("NodeTree_GetName", tree);
    // The characters are copied into a string before they are released on the next line.
    EXPECT_EQ(std::u16string(named.data, named.data + named.length), name);
    MemoryLabel_Release(const_cast<char16_t*>(named.data), kMemoryLabelTemp, __FILE__, __LINE__);
    EXPECT_FALSE(Raised("NodeTree_GetName", static_cast<NodeTree*>(nullptr)).empty());

    Call<int32_t>("NodeTree_BuildTree", tree, root, int32_t{1}, int32_t{1}, int32_t{0});
    const TreeNodeHandle node{2, 1}, stale{2, 4};
    const std::u16string text = u"n\u0153ud";
    ScriptStringView textView = View(text);
    Call<void>("NodeTree_SetNodeText", tree, &node, &textView);
    // As with GetNodeText, the marker length must still be there after the stale node raises.
    ScriptStringView out{nullptr, -7};
    EXPECT_EQ(Raised("NodeTree_GetNodeTextCopy", tree, &stale, &out).empty(), false);
    EXPECT_EQ(out.length, -7);
    Call<void>("NodeTree_GetNodeTextCopy", tree, &node, &out);
    EXPECT_EQ(std::u16string(out.data, out.data + out.length), text);
    MemoryLabel_Release(const_cast<char16_t*>(out.data), kMemoryLabelTemp, __FILE__, __LINE__);
}

TEST_F(NodesCallsTest, ExtensionsByTypeWithWrappersAndTheAppliedNotification) {
    ScriptObject* typeA = Type("GameEntity");
    ScriptObject* typeB = Type("Camera");
    ScriptObject* typeC = Type("NodeTreeExtension");
    for (ScriptObject* type : {typeA, typeB, typeC}) {
        ASSERT_NE(type, nullptr);
        // Ids follow the order of registration, so the second type, typeB, gets id 2. The attach
        // call at the end uses that number.
        Call<void>("ExtensionType_Register", type);
    }
    int32_t id = 0;
    Call<void>("ExtensionType_GetId", static_cast<const void*>(nullptr), typeB, &id);
    EXPECT_EQ(id, 2);
    // A registered type has no extension on a tree until one is added.
    EXPECT_EQ(Call<ScriptObject*>("NodeTree_GetExtension", tree, typeA), nullptr);
    for (ScriptObject* type : {typeA, typeB, typeC}) Call<void>("NodeTree_AddExtension", tree, type);
    ScriptObject* wrapper = Call<ScriptObject*>("NodeTree_GetExtension", tree, typeB);
    // Goes from the managed wrapper back to the native object. A null cast would mean the wrapper
    // belongs to some other type.
    auto* extension = dynamic_cast<NodeTreeExtension*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->typeId, 2);
    // The wrapper is a managed object but not a type, and the lookup answers null instead of
    // raising.
    EXPECT_EQ(Call<ScriptObject*>("NodeTree_GetExtension", tree, wrapper), nullptr);

    ScriptObject* slots[2] = {nullptr, nullptr};
    // Has the shape of the span a script passes: a pointer and an element count. The tree has
    // three extensions, so the capacity of 2 limits both the writes and the count returned.
    struct {
        ScriptObject** slots;
        int32_t capacity;
    } span{slots, 2};
    EXPECT_EQ(Call<int32_t>("NodeTree_GetExtensions", tree, span), 2);
    // The same wrapper object as before: asking again does not create a second one for the
    // extension.
    EXPECT_EQ(slots[1], wrapper);

    TreeNodeHandle a{};
    Call<bool>("NodeCommandList_AddNode", list, root, &a);
    Call<void>("NodeTree_ExecuteCommands", tree);
    EXPECT_EQ(extension->commandsApplied, 1);
    // Nothing is pending this time, so the extension is not notified and its count stays at 1.
    Call<void>("NodeTree_ExecuteCommands", tree);
    EXPECT_EQ(extension->commandsApplied, 1);

    NodeTree_AttachExtension(tree, a, 2);
    EXPECT_EQ(Call<ScriptObject*>("NodeTree_GetNodeExtension", tree, &a), wrapper);
    // With an extension attached, the node's hash is the one the extension computes.
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetNodeHash", tree, &a), extension->NodeHash(a, 0));
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The operations a script calls at once, on a tree made through the entry
// points: root {1, 1} with a, b below it and c below a.
TEST_F(NodesCallsTest, NodeOperationsAtOnceEditAndReadTheTree) {
    TreeNodeHandle a{}, b{}, c{};
    Call<void>("NodeTree_AddNode", tree, root, uint32_t{5}, &a);
    TreeNodeHandle pair[2] = {};
    EXPECT_TRUE(Call<bool>("NodeTree_AddChildren", tree, root, NodeSpan<TreeNodeHandle>{pair, 2}));
    // pair[0] becomes b. pair[1] stays as a third child of the root, which matters for the counts
    // below.
    b = pair[0];
    Call<void>("NodeTree_AddNode", tree, &a, uint32_t{6}, &c);
    EXPECT_EQ(Children(*root), (std::vector<TreeNodeHandle>{a, pair[0], pair[1]}));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetChildCount", tree, root), 3);
    TreeNodeHandle out{};
    // Positions start at 0, so position 1 is b, after a.
    Call<void>("NodeTree_GetChild", tree, root, int32_t{1}, &out);
    EXPECT_EQ(out, b);
    Call<void>("NodeTree_GetParent", tree, &c, &out);
    EXPECT_EQ(out, a);
    Call<void>("NodeTree_GetParent", tree, root, &out);
    EXPECT_EQ(out, TreeNodeHandle_Null);
    EXPECT_EQ(Call<int32_t>("NodeTree_GetDepth", tree, &c), 2);
    EXPECT_EQ(Call<uint32_t>("NodeTree_GetCreatorTag", tree, &c), 6u);
    EXPECT_TRUE(Call<bool>("NodeTree_IsAncestor", tree, root, &c));
    // A node does not count as its own ancestor.
    EXPECT_FALSE(Call<bool>("NodeTree_IsAncestor", tree, &c, &c));
    EXPECT_FALSE(Call<bool>("NodeTree_IsAncestor", tree, &b, &c));

    // Moving a below b takes c along; moving b below c would close a loop.
    EXPECT_TRUE(Call<bool>("NodeTree_SetParent", tree, &a, &b, int32_t{-1}));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetDepth", tree, &c), 3);
    EXPECT_EQ(Raised("NodeTree_SetParent", tree, &b, &c, int32_t{0}), "A node cannot be moved below its own descendant");
    EXPECT_TRUE(Call<bool>("NodeTree_SetUserValue", tree, &c, int32_t{42}));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetUserValue", tree, &c), 42);
    // c is the only child of a, yet the value 9 is stored and read back as given, not limited to
    // the number of siblings.
    EXPECT_TRUE(Call<bool>("NodeTree_SetChildPosition", tree, &c, int32_t{9}));
    int32_t sibling = 0;
    Call<void>("NodeTree_GetSiblingValue", tree, &c, &sibling);
    EXPECT_EQ(sibling, 9);

    // Releasing a releases c with it; both handles go stale.
    const int32_t before = Call<int32_t>("NodeTree_GetCountExcludingRoot", tree);
    EXPECT_TRUE(Call<bool>("NodeTree_ReleaseNode", tree, &a));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetCountExcludingRoot", tree), before - 2);
    EXPECT_FALSE(Call<bool>("NodeTree_Exists", tree, &c));
}

TEST_F(NodesCallsTest, NodeOperationsAtOnceRaiseTheirErrorsAndStoreTheirResultsFirst) {
    TreeNodeHandle a{};
    Call<void>("NodeTree_AddNode", tree, root, uint32_t{0}, &a);
    const TreeNodeHandle stale{a.index, a.generation + 3};
    // A marker that differs from the null handle, so that finding null afterwards shows the failed
    // call wrote it. It is set again before the next call for the same reason.
    TreeNodeHandle out{7, 7};
    EXPECT_EQ(Raised("NodeTree_GetChild", tree, root, int32_t{1}, &out), "Child position 1 is out of range");
    EXPECT_EQ(out, TreeNodeHandle_Null) << "the out handle is written before the raise";
    out = {7, 7};
    EXPECT_EQ(Raised("NodeTree_AddNode", tree, &stale, uint32_t{0}, &out),
              "Invalid node handle (index " + std::to_string(stale.index) + ", generation " +
                  std::to_string(stale.generation) + ")");
    EXPECT_EQ(out, TreeNodeHandle_Null);
    // Spans that cannot be used, each with the message it raises.
    struct Case {
        const char* what;
        NodeSpan<TreeNodeHandle> span;
        std::string message;
    };
    TreeNodeHandle room[1] = {};
    const Case spans[] = {
        {"a negative count", {room, -2}, "Node count -2 is out of range"},
        {"no data", {nullptr, 3}, "A span of 3 elements has no data"},
    };
    // The count must be the same after each refusal: the span is checked before any child is
    // added.
    const int32_t count = tree->nodeCount;
    for (const Case& c : spans) {
        EXPECT_EQ(Raised("NodeTree_AddChildren", tree, root, c.span), c.message) << c.what;
        EXPECT_EQ(tree->nodeCount, count) << c.what;
    }
    // No data is fine when the count is 0. Adding nothing succeeds.
    EXPECT_TRUE(Call<bool>("NodeTree_AddChildren", tree, root, NodeSpan<TreeNodeHandle>{nullptr, 0}));
    EXPECT_EQ(Raised("NodeTree_ReleaseNode", tree, root), "The root node cannot be moved or given properties");
    EXPECT_EQ(Raised("NodeTree_GetDepth", tree, &TreeNodeHandle_Null), "The node handle is null");
    // A null tree raises here, whereas NodeTree_GetUserValue answers -1 for it.
    EXPECT_EQ(Raised("NodeTree_GetChildCount", static_cast<NodeTree*>(nullptr), root), "The node tree is null");
}

TEST_F(NodesCallsTest, NodePropertiesKeepBytesUnderNonZeroKeys) {
    TreeNodeHandle a{};
    Call<void>("NodeTree_AddNode", tree, root, uint32_t{0}, &a);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(Call<bool>("NodeTree_SetNodeProperty", tree, &a, int32_t{3}, NodeSpan<const uint8_t>{bytes, 5}));
    EXPECT_EQ(Call<int32_t>("NodeTree_GetNodePropertySize", tree, &a, int32_t{3}), 5);
    uint8_t small[3] = {}, large[8] = {};
    // A short destination gets as many bytes as it can hold, and the result is the number copied,
    // 3 of 5. Ask for the size first to know whether the copy was cut.
    EXPECT_EQ(Call<int32_t>("NodeTree_CopyNodeProperty", tree, &a, int32_t{3}, NodeSpan<uint8_t>{small, 3}), 3);
    EXPECT_EQ(small[2], 3);
    // With room to spare, the result is the real size of 5, not the size of the span.
    EXPECT_EQ(Call<int32_t>("NodeTree_CopyNodeProperty", tree, &a, int32_t{3}, NodeSpan<uint8_t>{large, 8}), 5);
    EXPECT_EQ(std::memcmp(large, bytes, 5), 0);
    EXPECT_TRUE(Call<bool>("NodeTree_RemoveNodeProperty", tree, &a, int32_t{3}));
    // A property that is gone has size 0 and does not raise, so an absent one looks the same as an
    // empty one.
    EXPECT_EQ(Call<int32_t>("NodeTree_GetNodePropertySize", tree, &a, int32_t{3}), 0);
    // Key 0 is the node's text, which has its own entry points.
    EXPECT_EQ(Raised("NodeTree_SetNodeProperty", tree, &a, int32_t{0}, NodeSpan<const uint8_t>{bytes, 5}),
              "The property key is 0");
    // The property was removed above, so the negative length is refused whether or not there is
    // anything to copy.
    EXPECT_EQ(Raised("NodeTree_CopyNodeProperty", tree, &a, int32_t{3}, NodeSpan<uint8_t>{large, -1}),
              "Node count -1 is out of range");
}

// An owner word is the runtime's reference to a managed owner, later
// notified and released through the runtime: 0 for none, or one the runtime
// holds. Any other word is refused before anything is made.
TEST_F(NodesCallsTest, AnOwnerWordTheRuntimeDoesNotHoldIsRefused) {
    TreeNodeHandle* ownRoot = nullptr;
    int32_t* ownVersion = nullptr;
    FlatNodeItem** items = nullptr;
    uint64_t* count = nullptr;
    // The last word has all its low 32 bits clear. Cut down to 32 bits it would read as 0, the
    // word for no owner, so it must be judged at full width.
    const uint64_t words[] = {99, 98, ~uint64_t{0}, 0xDEADBEEF, uint64_t{1} << 40};
    for (const uint64_t owner : words) {
        SCOPED_TRACE(owner);
        EXPECT_EQ(RaisedClass<NodeTree*>("NodeTree_Create", owner, &ownRoot, &ownVersion), "System.ArgumentException");
        // The out pointers stay null, so nothing was handed out before the refusal.
        EXPECT_EQ(ownRoot, nullptr);
        EXPECT_EQ(RaisedClass<NodeCommandList*>("NodeCommandList_Create", owner, tree, &kTag, int32_t{0}),
                  "System.ArgumentException");
        EXPECT_EQ(RaisedClass<FlatNodeView*>("FlatNodeView_Create", owner, tree, &items, &count, &ownVersion),
                  "System.ArgumentException");
        EXPECT_EQ(items, nullptr);
    }
    // Keep holds the managed object for the test while a handle to it is made and used.
    ScriptObject* managedOwner = runtime->Keep(runtime->NewObject(runtime->objectClass()));
    const ManagedHandle handle = ScriptRuntimeApi_NewHandle(managedOwner, 0);
    NodeTree* owned = Call<NodeTree*>("NodeTree_Create", uint64_t{handle}, &ownRoot, &ownVersion);
    ASSERT_NE(owned, nullptr);
    // The tree keeps the word itself as its owner reference.
    EXPECT_EQ(owned->owner, handle);
    // Destroyed while the handle is still held, because the tree uses its owner word through the
    // runtime.
    Call<void>("NodeTree_Destroy", owned);
    ScriptRuntimeApi_FreeHandle(handle);
}

}  // namespace
}  // namespace orrery
