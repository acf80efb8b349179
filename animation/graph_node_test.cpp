/*
 * Exercises graph nodes through their public calls: handles, modes, inputs, children, rotation,
 * slots and the engine objects a node refers to. A base fixture opens the node pool and keeps one
 * mixer as the root. A second fixture builds on it with registered sources and hooks that log
 * reference moves before passing them to the engine's own. Teardown runs the other way round: the
 * root lets go of its objects, the objects are unregistered, and only then do the root and the
 * pool go.
 */
#include "animation/graph_node.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

class GraphNodeTest : public ::testing::Test {
protected:
    GraphNodeTest() {
        // The pool has to exist before the first Node_Create and outlast the last Node_Destroy, so
        // it brackets the root's life.
        GraphNode_InitPool();
        root = Node_Create(GraphNodeKind::Mixer);
    }
    ~GraphNodeTest() override {
        Node_Destroy(root);
        GraphNode_DestroyPool();
    }
    GraphNode* root = nullptr;
};

TEST_F(GraphNodeTest, HandlesGoStaleWhenTheirNodeIsDestroyed) {
    NodeHandle handle{};
    // A filler handle: the entry pointer is never followed, and version 7 surviving the failed
    // wrap shows that a null node leaves the output alone.
    NodeHandle untouched{reinterpret_cast<HandleEntry*>(0x10), 7};
    EXPECT_FALSE(Node_WrapHandle(nullptr, &untouched));
    EXPECT_EQ(untouched.version, 7);
    ASSERT_TRUE(Node_WrapHandle(root, &handle));
    EXPECT_EQ(Node_FromHandle(handle), root);
    NodeHandle again{};
    Node_WrapHandle(root, &again);
    EXPECT_EQ(again.entry, handle.entry);  // one entry per node
    // Setting bit 0 of the version does not make a handle stale, so that bit takes no part in the
    // match.
    EXPECT_EQ(Node_FromHandle({handle.entry, handle.version | 1}), root);

    GraphNode* other = Node_Create(GraphNodeKind::Clip);
    NodeHandle otherHandle{};
    Node_WrapHandle(other, &otherHandle);
    Node_Destroy(other);
    EXPECT_EQ(Node_FromHandle(otherHandle), nullptr);
    // The entry is recycled for the next node; the old handle stays stale.
    GraphNode* next = Node_Create(GraphNodeKind::Clip);
    NodeHandle nextHandle{};
    Node_WrapHandle(next, &nextHandle);
    // With the entries equal, the version is what tells the two handles apart, and the next two
    // checks depend on it.
    EXPECT_EQ(nextHandle.entry, otherHandle.entry);
    EXPECT_EQ(Node_FromHandle(otherHandle), nullptr);
    EXPECT_EQ(Node_FromHandle(nextHandle), next);
    Node_Destroy(next);
}

// Unlocked, setting 2 gives play mode 2 and eval mode 3, while setting 1 gives 1 and 0. Under the
// lock, a node at {2, 3} given setting 1 still moves its play mode to 1 but keeps eval mode 3.
TEST_F(GraphNodeTest, ModesFollowTheSettingUnlessEvalModeIsLocked) {
    struct Case {
        int32_t playMode, evalMode;
        uint8_t nodeFlags;
        int32_t setting;
        int32_t expectedPlay, expectedEval;
    };
    const Case cases[] = {
        {1, 0, 0, 2, 2, 3},
        {1, 0, kNodeEvalModeLocked, 1, 1, 0},
        {2, 3, kNodeEvalModeLocked, 1, 1, 3},
        {2, 3, 0, 1, 1, 0},
        {1, 0, 0, 7, 1, 3},
    };
    for (const Case& c : cases) {
        // The root is shared by the rows, so all three inputs are rewritten each time; otherwise
        // the lock flag of one row would leak into the next.
        root->playMode = c.playMode;
        root->evalMode = c.evalMode;
        root->nodeFlags = c.nodeFlags;
        Node_SetModes(root, c.setting);
        EXPECT_EQ(root->playMode, c.expectedPlay) << c.setting;
        EXPECT_EQ(root->evalMode, c.expectedEval) << c.setting;
    }
}

TEST_F(GraphNodeTest, ConnectedInputsCountOnlyKindZero) {
    GraphNode* a = Node_Create(GraphNodeKind::Clip);
    GraphNode* b = Node_Create(GraphNodeKind::Clip);
    // The third value is the kind. The kinds are 0, 2, 0, so connected index 1 skips the middle
    // input and lands on b.
    NodeInput inputs[3] = {{nullptr, nullptr, 0, a}, {nullptr, nullptr, 2, nullptr}, {nullptr, nullptr, 0, b}};
    // Inputs keep the order they were added in, unlike children, which go in at the head.
    for (NodeInput& input : inputs) Node_AddInput(root, &input);
    EXPECT_EQ(Node_CountConnectedInputs(root), 2);
    EXPECT_EQ(Node_ConnectedInputAt(root, 0)->node, a);
    EXPECT_EQ(Node_ConnectedInputAt(root, 1)->node, b);
    EXPECT_EQ(Node_ConnectedInputAt(root, 2), nullptr);
    EXPECT_EQ(Node_ConnectedInputAt(root, -1), nullptr);
    Node_Destroy(a);
    Node_Destroy(b);
}

TEST_F(GraphNodeTest, ChildrenLinkAtTheHeadAndMarkTheParent) {
    NodeHandle first{}, second{};
    ASSERT_TRUE(Node_CreateChild(root, GraphNodeKind::Mixer, &first));
    ASSERT_TRUE(Node_CreateChild(root, GraphNodeKind::Clip, &second));
    GraphNode* clip = Node_FromHandle(second);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(root->childCount, 2);
    EXPECT_EQ(root->firstChild, clip);
    // The child made first is pushed back to second place by the later one.
    EXPECT_EQ(clip->nextSibling, Node_FromHandle(first));
    EXPECT_EQ(clip->parent, root);
    EXPECT_EQ(root->nodeFlags & kNodeChildAdded, kNodeChildAdded);
    EXPECT_EQ(root->prepareCount, 2u);
    EXPECT_NE(clip->flags & kNodeClipKind, 0u);
    EXPECT_EQ(Node_FromHandle(first)->flags & kNodeClipKind, 0u);
    // The list must point into the node's own buffer, so a node's bytes cannot simply be copied to
    // another address.
    EXPECT_EQ(clip->inlineList.storage, clip->inlineList.inlineBuffer);
    EXPECT_EQ(Node_AsMixer(clip), nullptr);
    EXPECT_EQ(Node_AsMixer(root), static_cast<MixerNode*>(root));

    // A destroyed child leaves the list; its handle goes stale.
    Node_Destroy(clip);
    EXPECT_EQ(root->childCount, 1);
    EXPECT_EQ(Node_FromHandle(second), nullptr);
    EXPECT_EQ(root->firstChild, Node_FromHandle(first));
}

// Normalising happens on reading: w = 2 is stored as 2 and read back as 1. A zero quaternion has
// no length to divide by, so the read yields QuaternionFallback.
TEST_F(GraphNodeTest, RotationIsStoredAsGivenAndReadNormalised) {
    const Quaternionf doubled{0, 0, 0, 2}, zero{0, 0, 0, 0};
    Quaternionf q{};
    Node_SetRotation(root, &doubled);
    EXPECT_EQ(root->rotation.w, 2.0f);
    Node_GetRotation(root, &q);
    EXPECT_EQ(q.w, 1.0f);
    Node_SetRotation(root, &zero);
    Node_GetRotation(root, &q);
    EXPECT_EQ(q.w, QuaternionFallback.w);
    GraphNodeSlot slots[2] = {};
    root->slots = slots;
    root->slotCount = 2;
    EXPECT_EQ(Node_SlotAt(root, 1), &slots[1]);
    // With slotCount 2 the valid indices are 0 and 1; one past the end and a negative index both
    // answer null.
    EXPECT_EQ(Node_SlotAt(root, 2), nullptr);
    EXPECT_EQ(Node_SlotAt(root, -1), nullptr);
}

// The engine's own hooks, with the reference moves recorded (+id, -id) and
// one object the test marks as being destroyed.
std::vector<int32_t> g_moves;
const EngineObject* g_beingDestroyed = nullptr;
bool Pending(EngineObject* object) { return object == g_beingDestroyed; }
// Logs the move, then forwards it so that InstanceReference_Count stays true. Expected moves are
// written as ida and -ida, which holds whatever sign the ids have.
void Add(int32_t id) {
    g_moves.push_back(id);
    GraphNode_EngineHooks().addInstanceReference(id);
}
void Release(int32_t id) {
    g_moves.push_back(-id);
    GraphNode_EngineHooks().releaseInstanceReference(id);
}
// Starts from the engine's full table and replaces three entries, so names, callbacks and source
// lookups keep working.
GraphNodeHooks RecordingHooks() {
    GraphNodeHooks hooks = GraphNode_EngineHooks();
    hooks.destructionPending = &Pending;
    hooks.addInstanceReference = &Add;
    hooks.releaseInstanceReference = &Release;
    return hooks;
}

// Registered objects a node can reference (ids -2, -4) and a live source.
class GraphNodeObjectsTest : public GraphNodeTest {
protected:
    // The base fixture has already created the root by the time these hooks go in.
    GraphNodeObjectsTest() : hooks_(g_graphNodeHooks, RecordingHooks()) {
        IdentityTables_Init();
        for (GraphSource* o : {&a, &b, &source}) Object_RegisterNewInstance(o);
        // Both globals outlive a test, so each test starts with an empty log and no object marked.
        g_moves.clear();
        g_beingDestroyed = nullptr;
    }
    ~GraphNodeObjectsTest() override {
        // The root gives back what it holds while the hooks are still these.
        Node_SetReferencedObject(root, nullptr);
        Node_SetSource(root, nullptr);
        for (GraphSource* o : {&a, &b, &source}) Object_UnregisterInstance(o);
        IdentityTables_Shutdown();
    }
    GraphSource a{1}, b{1}, source{1};
    // Declared last, so it is destroyed first, but still after the destructor body above has run.
    ScopedHooks<GraphNodeHooks> hooks_;
};

TEST_F(GraphNodeObjectsTest, TheReferencedObjectHoldsExactlyOneCountedReference) {
    const int32_t ida = a.instanceId, idb = b.instanceId;
    struct Step {
        EngineObject* object;
        std::vector<int32_t> moves;
        int32_t countA, countB;
        uint32_t changes;
    };
    // Row two fixes the order: the new reference is added before the old one is released, so a's
    // count goes 1, 2, 1 and never touches zero. The change count stays at 1 there, since the
    // object is the same, and rises only when the object differs.
    const Step steps[] = {
        {&a, {ida}, 1, 0, 1},
        {&a, {ida, -ida}, 1, 0, 1},  // the same object again: added and released, one kept
        {&b, {idb, -ida}, 0, 1, 2},
        {nullptr, {-idb}, 0, 0, 3},
        {nullptr, {}, 0, 0, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(g_moves.size());
        g_moves.clear();
        // The list is spoiled on purpose before each step, which shows that the call resets it
        // even when the object does not change.
        root->inlineList.count = 3;
        root->inlineList.storage = nullptr;
        ASSERT_TRUE(Node_SetReferencedObject(root, step.object));
        EXPECT_EQ(g_moves, step.moves);
        EXPECT_EQ(InstanceReference_Count(ida), step.countA);
        EXPECT_EQ(InstanceReference_Count(idb), step.countB);
        EXPECT_EQ(root->changeCount, step.changes);
        EXPECT_EQ(root->referencedObject, step.object);
        EXPECT_EQ(root->sourceInstanceId, step.object != nullptr ? step.object->instanceId : 0);
        EXPECT_EQ(root->inlineList.count, 0u);
        EXPECT_EQ(root->inlineList.storage, root->inlineList.inlineBuffer);
    }

    // An object being destroyed is refused: the node keeps what it had.
    Node_SetReferencedObject(root, &a);
    g_beingDestroyed = &b;
    g_moves.clear();
    EXPECT_FALSE(Node_SetReferencedObject(root, &b));
    EXPECT_TRUE(g_moves.empty());
    EXPECT_EQ(root->referencedObject, &a);

    // A destroyed node gives its reference back.
    GraphNode* child = Node_Create(GraphNodeKind::Clip);
    // b is still marked, so this call is refused like the one on the root; the reference comes
    // from the second call, after the mark is lifted.
    Node_SetReferencedObject(child, &b);
    g_beingDestroyed = nullptr;
    Node_SetReferencedObject(child, &b);
    EXPECT_EQ(InstanceReference_Count(idb), 1);
    Node_Destroy(child);
    EXPECT_EQ(InstanceReference_Count(idb), 0);
}

TEST_F(GraphNodeObjectsTest, ObjectFieldsReadAsNoneOnceTheirObjectIsGone) {
    Node_SetReferencedObject(root, &a);
    Node_SetSource(root, &source);
    EXPECT_EQ(Node_ReferencedObject(root), &a);
    EXPECT_EQ(Node_Source(root), &source);
    EXPECT_EQ(source.attachedNodes, 1);
    EXPECT_EQ(g_graphNodeHooks->ownerSource(root), &source);

    Node_SetSource(root, &b);  // detached from the old source, attached to the new
    EXPECT_EQ(source.attachedNodes, 0);
    EXPECT_EQ(b.attachedNodes, 1);
    Node_SetSource(root, nullptr);
    EXPECT_EQ(b.attachedNodes, 0);
    EXPECT_EQ(Node_Source(root), nullptr);

    // The object a is still alive in memory; losing its registration is enough for the read to
    // answer null.
    Object_UnregisterInstance(&a);
    EXPECT_EQ(Node_ReferencedObject(root), nullptr);
    Object_RegisterNewInstance(&a);  // a new id: still not the one the node holds
    EXPECT_EQ(Node_ReferencedObject(root), nullptr);
}

TEST_F(GraphNodeObjectsTest, ASourceObjectEnablesTheNodeWhileItLives) {
    GraphNode* clip = Node_Create(GraphNodeKind::Clip);
    ASSERT_TRUE(Node_SetSourceObject(clip, &a));
    EXPECT_EQ(clip->enabled, 1);
    EXPECT_EQ(clip->referencedObject, &a);
    ASSERT_TRUE(Node_SetSourceObject(clip, nullptr));
    EXPECT_EQ(clip->enabled, 0);
    Node_Destroy(clip);

    // Sources are held by handles of their own, stale once the source goes.
    NodeHandle handle{};
    EXPECT_FALSE(Source_WrapHandle(nullptr, &handle));
    {
        // This source is not registered here, and the inner scope ends its life while the handle
        // lives on.
        GraphSource gone(1);
        ASSERT_TRUE(Source_WrapHandle(&gone, &handle));
        EXPECT_EQ(Source_FromHandle(handle), &gone);
    }
    EXPECT_EQ(Source_FromHandle(handle), nullptr);

    GraphNodeSlot slots[1] = {};
    root->slots = slots;
    root->slotCount = 1;
    Node_SetSlotEnabled(root, 0, true);
    // Index 5 lies outside the single slot, so nothing is stored, yet the update is counted: two
    // calls give slotUpdates 2.
    Node_SetSlotEnabled(root, 5, true);
    EXPECT_EQ(slots[0].slotEnabled, 1);
    EXPECT_EQ(root->slotUpdates, 2u);  // made current before every store, even one outside
}

TEST_F(GraphNodeObjectsTest, TheEngineKeepsNamesAndCallbacksBesideTheNodeUntilItGoes) {
    GraphNode* clip = Node_Create(GraphNodeKind::Clip);
    g_graphNodeHooks->setName(clip, "walk cycle", 10);
    int userData = 0;
    const NodeCallbackRecord record{&userData, &userData};
    g_graphNodeHooks->setCallback(clip, &record, 1);
    g_graphNodeHooks->setCallback(clip, &record, kNodeCallbackSlots);  // outside the slots: ignored
    EXPECT_STREQ(g_graphNodeHooks->name(clip), "walk cycle");
    EXPECT_EQ(GraphNode_EngineCallback(clip, 1).userData, &userData);
    // Slot 0 stays empty, so neither the store to slot 1 nor the ignored one spilled into it.
    EXPECT_EQ(GraphNode_EngineCallback(clip, 0).userData, nullptr);
    EXPECT_STREQ(g_graphNodeHooks->kindName(clip), "Clip");

    // Data counts once the node is ready.
    EXPECT_EQ(Node_DataCount(clip), 0u);
    // The first word is the count, here 3. Before data is set the count reads 0.
    const uint32_t data[] = {3, 9, 9, 9};
    clip->data = data;
    EXPECT_EQ(Node_DataCount(clip), 3u);

    Node_Destroy(clip);
    GraphNode* next = Node_Create(GraphNodeKind::Clip);  // may reuse the address
    // Were the old entries to survive the destroy, a node at the same address would inherit "walk
    // cycle" and its callback.
    EXPECT_STREQ(g_graphNodeHooks->name(next), "");
    EXPECT_EQ(GraphNode_EngineCallback(next, 1).userData, nullptr);
    Node_Destroy(next);
}

}  // namespace
}  // namespace orrery
