// Node containers, their link handles and nodes as scripts call them on a
// started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bindings/nodes/node_bindings.h"
#include "library/script_call_test_support.h"
#include "nodes/node_container.h"

namespace orrery {
namespace {

using nodes::ContainerNodeHandle;
using nodes::LinkHandle;
using nodes::NodeContainer;

// One call of the change callback. The name is copied while the callback runs, since the
// registry's own text may change as soon as it returns.
struct ChangeCall {
    ContainerNodeHandle node;
    uint32_t mask;
    std::string nameAtCall;
};
// The callback receives no pointer of the test's own, so it finds its list through this global.
// SetUp points it at the fixture's vector and TearDown clears it.
std::vector<ChangeCall>* g_changes = nullptr;
// Looks up the node's name during the call, which lets a test tell whether the container notifies
// before or after it applies a change.
void RecordChange(void* container, const ContainerNodeHandle* node, uint32_t mask) {
    auto* c = static_cast<NodeContainer*>(container);
    const ShortStringView name = nodes::NodeRegistry_GetName(&c->registry, *node);
    g_changes->push_back({*node, mask, std::string(name.data, name.length)});
}

class NodeCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        container = Call<NodeContainer*>("NodeContainer_Create");
        ASSERT_NE(container, nullptr);
        g_changes = &changes;
    }
    // The container is destroyed first, while the library still runs and g_changes still points to
    // a live vector. The base comes last, because Call needs the started library.
    void TearDown() override {
        Call<void>("NodeContainer_Destroy", container);
        g_changes = nullptr;
        ScriptCallTest::TearDown();
    }
    LinkHandle Allocate() {
        LinkHandle link{};
        Call<void>("LinkHandle_Allocate", container, &link);
        return link;
    }
    ContainerNodeHandle Node() {
        ContainerNodeHandle node{};
        Call<void>("NodeContainer_NewNode", container, &node);
        return node;
    }
    // A node with a link, so that its changes reach the change callback.
    ContainerNodeHandle LinkedNode() {
        const ContainerNodeHandle node = Node();
        const LinkHandle link = Allocate();
        Call<void>("Node_SetLink", container, &node, &link);
        return node;
    }
    // The view refers to the caller's text and does not hold it, so the text must last until the
    // call returns.
    void Name(const ContainerNodeHandle& node, const std::u16string& text) {
        const ScriptStringView view = View(text);
        Call<void>("Node_SetName", container, &node, &view);
    }
    std::string NameOf(const ContainerNodeHandle& node) {
        ScriptStringView out{nullptr, 0};
        Call<void>("Node_GetName", container, &node, &out);
        return TakeText(&out);
    }
    NodeContainer* container = nullptr;
    std::vector<ChangeCall> changes;
};

TEST_F(NodeCallsTest, EveryEntryPointIsFoundByName) {
    // An exact address is expected, so a name bound to a different function fails as well as an
    // unknown one.
    for (const BindingEntry& entry : NodeBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(NodeCallsTest, ReleasedLinksComeBackInReleaseOrderWithTheNextVersion) {
    const LinkHandle a = Allocate(), b = Allocate();
    // Indices count from 1, and the first use of a slot has version 1.
    EXPECT_EQ(a.index, 1);
    EXPECT_EQ(a.version, 1);
    EXPECT_EQ(b.index, 2);
    EXPECT_EQ(b.version, 1);
    Call<void>("LinkHandle_Release", container, b);
    // Allocation prefers the released slot: c gets index 2 again with version 2, which is how the
    // old handle {2, 1} can be told from it. With no released slot left, d takes the fresh index
    // 3.
    const LinkHandle c = Allocate(), d = Allocate();
    EXPECT_EQ(c.index, 2);
    EXPECT_EQ(c.version, 2);
    EXPECT_EQ(d.index, 3);
    EXPECT_EQ(d.version, 1);
    // The live links are a, c and d. The table itself already has 64 slots, so its count is a
    // capacity and not the number in use.
    EXPECT_EQ(container->liveLinks, 3);
    EXPECT_EQ(container->links.count, 64u);

    // The old handle is invalid: the test raises nothing, the reads raise with its index and version.
    EXPECT_EQ(Call<uint8_t>("LinkHandle_IsValid", container, &b), 0);
    // The preset 7s show that a failed read still writes the out parameter: it comes back as the
    // null node handle.
    ContainerNodeHandle value{7, 7};
    const std::string message = Raised("LinkHandle_GetValue", container, &b, &value);
    EXPECT_NE(message.find("{2, 1}"), std::string::npos) << message;
    EXPECT_EQ(value.index, nodes::kNullContainerNodeHandle.index);
    EXPECT_EQ(value.version, nodes::kNullContainerNodeHandle.version);
    EXPECT_EQ(RaisedClass<uint8_t>("LinkHandle_SetValue", container, &b, &value), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("LinkHandle_Release", container, b), "System.ArgumentException");
    // A null handle is a different mistake from a stale one and gets its own exception class. Even
    // the validity test raises for it, though it merely answers 0 for stale or distant handles.
    const LinkHandle null = nodes::kNullLinkHandle;
    EXPECT_EQ(RaisedClass<uint8_t>("LinkHandle_IsValid", container, &null), "System.ArgumentNullException");
    EXPECT_EQ(RaisedClass<ContainerNodeHandle*>("LinkHandle_GetValuePointer", container, &null),
              "System.ArgumentNullException");
    // Index 65 is the first past the 64 slots, and 0 and -3 lie below the first. They must be
    // answered as invalid without looking into the table.
    for (const LinkHandle far : {LinkHandle{0, 1}, LinkHandle{65, 1}, LinkHandle{-3, 1}})
        EXPECT_EQ(Call<uint8_t>("LinkHandle_IsValid", container, &far), 0);

    const ContainerNodeHandle node = Node();
    EXPECT_EQ(Call<uint8_t>("LinkHandle_SetValue", container, &c, &node), 1);
    Call<void>("LinkHandle_GetValue", container, &c, &value);
    EXPECT_EQ(value.index, node.index);
    // Handle index 2 lives at array position 1, because indices start at 1 and the array at 0. The
    // pointer leads straight into the table.
    EXPECT_EQ(Call<ContainerNodeHandle*>("LinkHandle_GetValuePointer", container, &c),
              &container->links.data[1].value);
    // A reset forgets links that were never released: a, c and d were still live, yet numbering
    // starts at 1 again.
    Call<void>("LinkHandleTable_Reset", container);
    EXPECT_EQ(Allocate().index, 1);
}

TEST_F(NodeCallsTest, FlagWordsKeepTheirChangeBitsAndTellTheCallback) {
    const ContainerNodeHandle node = LinkedNode();
    Call<void>("NodeContainer_SetCallback2", container, &RecordChange);
    // Each changed bit is also recorded five places higher. Setting 0x10 changes bit 4, so bit 9
    // (0x200) is added and the word reads 0x210.
    Call<void>("Node_SetFlagWord", container, &node, 0x10);
    EXPECT_EQ(Call<int32_t>("Node_GetFlagWord", container, &node), 0x210);
    // Going from 0x210 to 0 changes bits 4 and 9. Shifted by five they become bits 9 and 14, which
    // gives 0x4200.
    Call<void>("Node_SetFlagWord", container, &node, 0);
    EXPECT_EQ(Call<int32_t>("Node_GetFlagWord", container, &node), 0x4200);  // bit 9 changed too
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].mask, 0x4000u);
    EXPECT_EQ(changes[1].mask, 0x4000u);
    ContainerNodeHandle plain = Node();  // no link: no callback
    *nodes::NodeStorage_Record<uint32_t>(container->storages.flags, plain.index) = 0x21;
    // The word was set to 0x21 directly. Clearing bit 0 records the change in bit 5, which was set
    // already, and the setter does not clear bits 5 to 8, so 0x20 remains.
    Call<void>("Node_SetFlagWord", container, &plain, 0);
    EXPECT_EQ(Call<int32_t>("Node_GetFlagWord", container, &plain), 0x20);
    Call<void>("Node_SetFlagWord", container, &plain, 0x40);  // only bit 6: nothing changes
    EXPECT_EQ(Call<int32_t>("Node_GetFlagWord", container, &plain), 0x20);
    EXPECT_EQ(changes.size(), 2u);

    // Random words against the rule.
    std::mt19937 random(0x62);
    for (int i = 0; i < 500; ++i) {
        const uint32_t old = random(), v = random();
        *nodes::NodeStorage_Record<uint32_t>(container->storages.flags, plain.index) = old;
        Call<void>("Node_SetFlagWord", container, &plain, static_cast<int32_t>(v));
        // The mask leaves out bits 5 to 8 (0x1E0): a caller can neither set nor clear them
        // directly, and a difference there does not count as a change. With no other difference
        // the old word stays; otherwise the kept bits, the new bits and the shifted changes are
        // combined.
        const uint32_t m = 0xFFFFFE1Fu, d = (old ^ v) & m;
        const uint32_t expected = d == 0 ? old : (old & 0x1E0u) | (v & m) | (d << 5);
        EXPECT_EQ(static_cast<uint32_t>(Call<int32_t>("Node_GetFlagWord", container, &plain)), expected);
    }
}

TEST_F(NodeCallsTest, NamesChangeOnlyForNewBytesAndLinkedNodesAreToldFirst) {
    const ContainerNodeHandle linked = LinkedNode(), plain = Node();
    Call<void>("NodeContainer_SetCallback2", container, &RecordChange);
    Name(linked, u"first");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].mask, 16u);
    EXPECT_EQ(changes[0].nameAtCall, "");  // called before the rename
    EXPECT_EQ(NameOf(linked), "first");
    Name(linked, u"first");  // same bytes: nothing
    EXPECT_EQ(changes.size(), 1u);
    // At 49 bytes the name is too long for inline storage, so the other way of storing a name is
    // covered too. This node has no link, so the rename calls nothing back.
    Name(plain, u"a name well past the thirty-one bytes kept inline");
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(NameOf(plain), "a name well past the thirty-one bytes kept inline");

    const ContainerNodeHandle root = container->registry.root;
    EXPECT_EQ(NameOf(root), "");
    // The index is right and the version is not, so the lookup must compare versions. The message
    // is expected to give both numbers in braces, which identifies the handle.
    const ContainerNodeHandle stale{plain.index, plain.version + 5};
    ScriptStringView out{nullptr, 0};
    const std::string message = Raised("Node_GetName", container, &stale, &out);
    EXPECT_NE(message.find("{" + std::to_string(plain.index) + ", " + std::to_string(stale.version) + "}"),
              std::string::npos)
        << message;
    const std::u16string text = u"x";
    const ScriptStringView view = View(text);
    const ContainerNodeHandle null = nodes::kNullContainerNodeHandle;
    EXPECT_EQ(RaisedClass("Node_SetName", container, &null, &view), "System.ArgumentNullException");
}

TEST_F(NodeCallsTest, ParentsSiblingsAndDetach) {
    const ContainerNodeHandle parent = Node(), a = Node(), b = Node();
    const ContainerNodeHandle root = container->registry.root;
    ContainerNodeHandle out{9, 9};
    // Starting from {9, 9} shows that the call writes the null result and does not just return
    // early.
    Call<void>("Node_GetParent", container, &root, &out);
    EXPECT_EQ(out.index, 0);  // the root has none, and that is no error
    // New nodes begin under the root, so a is not yet a child of this parent. That is an answer of
    // -1 and not an error.
    EXPECT_EQ(Call<int32_t>("Node_GetSiblingIndex", container, &parent, &a), -1);  // a child of the root
    EXPECT_EQ(Call<uint8_t>("Node_AppendChild", container, &parent, &a), 1);
    EXPECT_EQ(Call<uint8_t>("Node_AppendChild", container, &parent, &b), 1);
    EXPECT_EQ(Call<int32_t>("Node_GetChildCount", container, &parent), 2);
    EXPECT_EQ(Call<int32_t>("Node_GetSiblingIndex", container, &parent, &b), 1);
    Call<void>("Node_GetParent", container, &b, &out);
    EXPECT_EQ(out.index, parent.index);
    // The path runs from the root to parent to b, which makes two steps.
    EXPECT_EQ(Call<int32_t>("Node_Query", container, &b), 2);  // depth below the root
    EXPECT_EQ(Call<int32_t>("NodeContainer_SingleOperation", container, &parent), 2);
    // Asking for a node's place under itself raises, unlike asking about a node that is simply a
    // child of another.
    EXPECT_EQ(RaisedClass<int32_t>("Node_GetSiblingIndex", container, &a, &a), "System.ArgumentException");
    // The root is refused as the parent of an append; Node_Detach is the call that moves a node
    // there. The next line would put parent below its own child a, which would close a loop in the
    // tree.
    EXPECT_EQ(RaisedClass<uint8_t>("Node_AppendChild", container, &root, &a), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<uint8_t>("Node_AppendChild", container, &a, &parent), "System.ArgumentException");

    // Detaching moves the node to the root and does not leave it without a parent. Its sibling b
    // moves up from index 1 to 0.
    EXPECT_EQ(Call<uint8_t>("Node_Detach", container, &a), 1);
    Call<void>("Node_GetParent", container, &a, &out);
    EXPECT_EQ(out.index, root.index);
    EXPECT_EQ(Call<int32_t>("Node_GetSiblingIndex", container, &parent, &b), 0);
    EXPECT_EQ(Call<uint8_t>("Node_Detach", container, &a), 1);  // already under the root
    // Three nodes without the root: parent, a and b. Destroying parent takes b along, and a
    // remains as the one node left because it was detached before.
    EXPECT_EQ(Call<int32_t>("NodeContainer_GetCountMinusOne", container), 3);
    EXPECT_EQ(Call<uint8_t>("Node_Destroy", container, &parent), 1);
    EXPECT_EQ(Call<uint8_t>("Node_IsValid", container, &b), 0);  // went with its parent
    EXPECT_EQ(Call<int32_t>("NodeContainer_GetCountMinusOne", container), 1);
    ContainerNodeHandle root2{};
    Call<void>("NodeContainer_GetRootNode", container, &root2);
    EXPECT_EQ(root2.index, root.index);
}

TEST_F(NodeCallsTest, IndicesBeyondTheStoresAreRefusedBeforeAnyStoreIsTouched) {
    const ContainerNodeHandle node = Node();
    // One index is far past the stores and one is negative, so both bounds are checked. Reads and
    // writes of values raise, while the link flag getter just answers 0.
    for (const ContainerNodeHandle far : {ContainerNodeHandle{1000, 1}, ContainerNodeHandle{-2, 1}}) {
        EXPECT_EQ(RaisedClass<int32_t>("Node_GetFlagWord", container, &far), "System.ArgumentException");
        EXPECT_EQ(RaisedClass("Node_SetFlagWord", container, &far, 1), "System.ArgumentException");
        EXPECT_EQ(RaisedClass<int32_t>("Node_GetFirstValue", container, &far), "System.ArgumentException");
        EXPECT_EQ(RaisedClass("Node_SetFirstValue", container, &far, 1), "System.ArgumentException");
        EXPECT_EQ(RaisedClass<int32_t>("Node_StateOperation", container, &far, 1), "System.ArgumentException");
        EXPECT_EQ(Call<uint8_t>("Node_GetLinkFlag", container, &far), 0);
    }
    // The storage number has a range check of its own, with a different exception class from the
    // one for bad nodes.
    EXPECT_EQ(RaisedClass<int64_t>("NodeContainer_InvokeStorage", container, 9, int64_t{1}, int64_t{0}),
              "System.IndexOutOfRangeException");

    // First values apply to the second; link flags mark the node pending.
    Call<void>("Node_SetFirstValue", container, &node, 5);
    EXPECT_EQ(Call<int32_t>("Node_GetFirstValue", container, &node), 5);
    EXPECT_EQ(Call<int32_t>("Node_GetSecondValue", container, &node), 5);
    EXPECT_EQ(Call<uint8_t>("Node_IsStateBit5Clear", container, &node), 1);
    // Any nonzero flag is stored as 1, so 3 reads back as 1. Setting it also sets state bit 5,
    // which is why the test for a clear bit changes from 1 to 0.
    Call<void>("Node_SetLinkFlag", container, &node, uint8_t{3});
    EXPECT_EQ(Call<uint8_t>("Node_GetLinkFlag", container, &node), 1);
    EXPECT_EQ(Call<uint8_t>("Node_IsStateBit5Clear", container, &node), 0);
    // The root's link flag reads 1 from the start and cannot be set by callers, not even to the
    // value it already has.
    const ContainerNodeHandle root = container->root;
    EXPECT_EQ(Call<uint8_t>("Node_GetLinkFlag", container, &root), 1);
    EXPECT_EQ(RaisedClass("Node_SetLinkFlag", container, &root, uint8_t{1}), "System.ArgumentException");
}

TEST_F(NodeCallsTest, TagsAreFoundByNameAndCleared) {
    const ContainerNodeHandle node = LinkedNode();
    const std::u16string red = u"red", blue = u"blue", none = u"none";
    const ScriptStringView redView = View(red), blueView = View(blue), noneView = View(none);
    EXPECT_EQ(Call<uint8_t>("Node_AddTag", container, &node, &redView), 1);
    EXPECT_EQ(Call<uint8_t>("Node_AddTag", container, &node, &blueView), 1);
    EXPECT_EQ(Call<uint8_t>("Node_HasTag", container, &node, &blueView), 1);
    EXPECT_EQ(Call<uint8_t>("Node_HasTag", container, &node, &noneView), 0);
    EXPECT_EQ(Call<uint8_t>("Node_RemoveTag", container, &node, &redView), 1);
    EXPECT_EQ(Call<uint8_t>("Node_HasTag", container, &node, &redView), 0);
    // Installed only now, so the additions and the removal above are not recorded and the single
    // change counted below comes from clearing the tags.
    Call<void>("NodeContainer_SetCallback2", container, &RecordChange);
    EXPECT_EQ(Call<uint8_t>("Node_ClearTags", container, &node), 1);
    EXPECT_EQ(Call<uint8_t>("Node_HasTag", container, &node, &blueView), 0);
    EXPECT_EQ(changes.size(), 1u);

    nodes::NodeTagTable* own = Call<nodes::NodeTagTable*>("NodeContainer_GetTagTable", container);
    // The table keeps a name after the last node has dropped it: red was first and blue second,
    // and blue is still found at 2 although no tag is left on the node.
    EXPECT_EQ(Call<int32_t>("NodeTagTable_FindName", own, &blueView), 2);
    // A table of its own, independent of the container's: red is unknown here until it is
    // interned, and numbering again starts at 1.
    nodes::NodeTagTable* table = Call<nodes::NodeTagTable*>("NodeTagTable_Create");
    EXPECT_EQ(Call<int32_t>("NodeTagTable_FindName", table, &redView), -1);
    EXPECT_EQ(Call<int32_t>("NodeTagTable_InternName", table, &redView), 1);
    ScriptStringView out{nullptr, 0};
    Call<void>("NodeTagTable_GetNameOf", table, 1, &out);
    EXPECT_EQ(TakeText(&out), "red");
    EXPECT_EQ(RaisedClass("NodeTagTable_GetNameOf", table, 5, &out), "System.ArgumentException");
    // The created table belongs to the test and is destroyed here. The one fetched from the
    // container is left to the container. Destroying null does nothing.
    Call<void>("NodeTagTable_Destroy", table);
    Call<void>("NodeTagTable_Destroy", static_cast<nodes::NodeTagTable*>(nullptr));
}

}  // namespace
}  // namespace orrery
