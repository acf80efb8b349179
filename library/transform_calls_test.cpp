// The transform component entry points as scripts call them on a started
// library: rotations and scales through the component, world rotation under
// mirrored parents, affine matrices, the root, sibling positions and
// rotation about a local axis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/numeric/numeric_conversions.h"
#include "library/script_call_test_support.h"
#include "math/transform_change_handlers.h"
#include "math/transform_component.h"
#include "math/vector_types.h"
#include "math/transform_ops.h"
#include "scripting/native_object_wrapper.h"
#include "services/jobs/job_fence.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Exercises the transform entry points in three families: on the component, on an access made of a
// node and an instance id, and on a bare node reference. Values written through one family are
// often read through another, or straight from the tree that holds the nodes. The change tests
// register a listener, set its bit for the node and then dispatch or run a frame. Other tests
// cover sibling order, conversions, detaching and pending fences, and the calls that must raise
// without changing the node. Hierarchies are built from new entities by a helper that optionally
// sets a parent.
class TransformCallsTest : public ScriptCallTest {
protected:
    // The transform of a new entity, under the parent's transform when given.
    ScriptObject* Transform(const char16_t* name, ScriptObject* parent = nullptr) {
        ScriptObject* transform = Call<ScriptObject*>("GameEntity_GetTransform", NewEntity(name));
        if (parent != nullptr) Call<void>("Transform_SetParent", transform, parent, false);
        return transform;
    }
    // The access a job-facing script holds for the transform.
    TransformAccess AccessOf(ScriptObject* transform) {
        return TransformComponent_Access(static_cast<TransformComponent*>(ManagedToNativeObject(transform)));
    }
    // The cast is unchecked: for a component of another class the pointer would be wrong, so only
    // transforms may be passed.
    static TransformComponent* Native(ScriptObject* transform) {
        return static_cast<TransformComponent*>(ManagedToNativeObject(transform));
    }
    // The children of the parent in sibling order, as indices into kids.
    static std::string Order(ScriptObject* parent, ScriptObject* const* kids, int n) {
        // Children held by the parent in the order kids[1], kids[2], kids[0], kids[3] give "BCAD".
        // A child that is not among the kids adds no letter.
        std::string order;
        for (TransformComponent* child : Native(parent)->children)
            for (int i = 0; i < n; ++i)
                if (Native(kids[i]) == child) order += static_cast<char>('A' + i);
        return order;
    }
    Quaternionf LocalRotation(ScriptObject* transform) {
        Quaternionf q{};
        Call<void>("Transform_GetLocalRotation", transform, &q);
        return q;
    }
};

// Hamilton product a times b: the combined rotation applies b first and then a. The order matters,
// since the cross terms change sign when the arguments are swapped.
Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Compares component by component, so q and -q fail although they describe the same rotation. The
// mirroring test depends on these signs.
void ExpectNear(const Quaternionf& actual, const Quaternionf& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

// A script's move reaches the systems that watch the transform: the next
// dispatch hands a position listener the moved node, once; a move to where
// the node already is hands it nothing.
std::vector<ChangedTransformNode> g_moved;
// Replaces the earlier records instead of adding to them, so the vector shows the last delivery.
// It is a plain function writing to a global because the handler is registered by function
// pointer.
void RecordMoved(const ChangedTransformNode* records, uint64_t count) { g_moved.assign(records, records + count); }

TEST_F(TransformCallsTest, ALocalMoveReachesAPositionListener) {
    ScriptObject* transform = Transform(u"watched");
    TransformComponent* native = Native(transform);
    TransformChangeService* service = TransformChangeService_Get();
    TransformChangeHandler handler;
    // The registration hands back a pointer to the bit it assigned; a negative value means that
    // the handler got none and must not be used in the shift below.
    ASSERT_GE(*TransformChange_RegisterHandler(service, &handler, "Test.Moved", kTransformChangePosition,
                                               &RecordMoved),
              0);
    // Registering is not enough: the node reports to a handler only when the handler's bit is set
    // in its own interest mask.
    native->transform.tree->interestMasks[native->transform.index] |= uint64_t{1} << handler.bit;
    // Both rounds write the same position. The first changes the node from its starting place, the
    // second finds it already there.
    for (const bool moves : {true, false}) {
        SCOPED_TRACE(moves ? "moved" : "moved to where it is");
        g_moved.clear();
        const Vector3f position{1.0f, 2.0f, 3.0f};
        Call<void>("Transform_SetLocalPosition", transform, &position);
        TransformChange_DispatchHandlers(service);
        ASSERT_EQ(g_moved.size(), moves ? 1u : 0u);
        // The second round has no record, so the checks on element 0 must be skipped.
        if (!moves) continue;
        EXPECT_EQ(g_moved[0].hierarchy, native->transform.tree);
        EXPECT_EQ(g_moved[0].nodeIndex, native->transform.index);
    }
    // The handler lives on this stack frame, so the service has to forget it before the test
    // returns.
    TransformChange_UnregisterHandler(service, &handler.bit);
}

// Every setter a script moves, turns or scales a transform with queues it,
// and the frame hands each watcher the node once, for the kind of change
// it watches; a frame after it hands nothing.
TEST_F(TransformCallsTest, EverySetterReachesItsListenerInTheNextFrame) {
    const Vector3f position{4.0f, 5.0f, 6.0f}, scale{2.0f, 2.0f, 2.0f}, up{0.0f, 0.0f, 1.0f};
    // A unit quaternion, as 0.36 + 0.64 = 1, so normalising would not alter it.
    const Quaternionf turn{0.0f, 0.6f, 0.0f, 0.8f};
    struct Case {
        const char* entry;
        uint32_t kind;
        // The setters take different arguments, so each row wraps its own call behind one common
        // signature.
        std::function<void(ScriptObject*)> set;
    };
    const Case cases[] = {
        {"Transform_SetPosition", kTransformChangePosition,
         [&](ScriptObject* o) { Call<void>("Transform_SetPosition", o, &position); }},
        {"Transform_SetLocalRotation", kTransformChangeRotationScale,
         [&](ScriptObject* o) { Call<void>("Transform_SetLocalRotation", o, &turn); }},
        {"Transform_SetRotation", kTransformChangeRotationScale,
         [&](ScriptObject* o) { Call<void>("Transform_SetRotation", o, &turn); }},
        {"Transform_SetLocalScale", kTransformChangeRotationScale,
         [&](ScriptObject* o) { Call<void>("Transform_SetLocalScale", o, &scale); }},
        {"Transform_SetVectorByMode", kTransformChangeRotationScale,
         [&](ScriptObject* o) {
             Call<void>("Transform_SetVectorByMode", o, &up, int32_t{1});
         }},
    };
    TransformChangeService* service = TransformChangeService_Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ScriptObject* transform = Transform(u"watched");
        TransformComponent* native = Native(transform);
        TransformChangeHandler handler;
        // The listener asks only for the kind in this row, so a setter that queued the change
        // under another kind would deliver nothing.
        ASSERT_GE(*TransformChange_RegisterHandler(service, &handler, "Test.Changed", c.kind, &RecordMoved), 0);
        native->transform.tree->interestMasks[native->transform.index] |= uint64_t{1} << handler.bit;
        // Creating the transform queues changes as well. Running a frame before clearing the
        // records leaves the setter as the only source of what follows.
        table->runFrame(1.0 / 60.0);  // what start-up queued
        g_moved.clear();
        c.set(transform);
        table->runFrame(1.0 / 60.0);
        ASSERT_EQ(g_moved.size(), 1u);
        EXPECT_EQ(g_moved[0].hierarchy, native->transform.tree);
        EXPECT_EQ(g_moved[0].nodeIndex, native->transform.index);
        g_moved.clear();
        // A second frame without a setter proves that the first one emptied the queue.
        table->runFrame(1.0 / 60.0);
        EXPECT_TRUE(g_moved.empty());
        // Each round has its own handler on the stack, so it is unregistered before the next round
        // begins.
        TransformChange_UnregisterHandler(service, &handler.bit);
    }
}

TEST_F(TransformCallsTest, WorldRotationFlipsSignsUnderAMirroredParent) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    // Two negative axes: x and y are mirrored while z keeps its sign.
    const Vector3f mirrored{-2.0f, -3.0f, 1.0f};
    Call<void>("Transform_SetLocalScale", root, &mirrored);
    // Not a unit quaternion, since its squares add up to 0.86. That is why the stored rotation is
    // read back below instead of being compared with this one.
    const Quaternionf local{0.3f, 0.4f, 0.5f, 0.6f};
    Call<void>("Transform_SetLocalRotation", child, &local);
    Vector3f scale{};
    Call<void>("Transform_GetLocalScale", root, &scale);
    EXPECT_EQ(scale.x, -2.0f);
    EXPECT_EQ(scale.y, -3.0f);
    const Quaternionf stored = LocalRotation(child);
    // Each component takes the sign of the product of the other two scales: x gets (-3)(1),
    // negative; y gets (-2)(1), negative; z gets (-2)(-3), positive. The root has no rotation yet,
    // so this is already the world rotation.
    const Quaternionf flipped{-stored.x, -stored.y, stored.z, stored.w};
    Quaternionf world{};
    Call<void>("Transform_GetRotation", child, &world);
    ExpectNear(world, flipped);

    // With a parent rotation q the result is q times that value.
    const Quaternionf q{0.0f, 0.6f, 0.0f, 0.8f};
    Call<void>("Transform_SetLocalRotation", root, &q);
    Call<void>("Transform_GetRotation", child, &world);
    // The parent's rotation stands on the left, so the child's flipped rotation is applied first.
    ExpectNear(world, Multiply(LocalRotation(root), flipped));
}

TEST_F(TransformCallsTest, MatricesComeBackAffine) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f position{1.0f, 2.0f, 3.0f};
    Call<void>("Transform_SetLocalPosition", child, &position);
    for (const char* name : {"Transform_GetLocalToWorldMatrix", "Transform_GetWorldToLocalMatrix"}) {
        SCOPED_TRACE(name);
        // One float more than a matrix needs: the first is a guard in front, and the matrix starts
        // at element 1.
        float out[17];
        for (float& f : out) f = -5.0f;
        Call<void>(name, child, reinterpret_cast<Matrix4x4f*>(out + 1));  // storage not 16-byte aligned
        // The guard keeps its -5, so nothing is written before the matrix.
        EXPECT_EQ(out[0], -5.0f);
        // Matrices are stored column by column, so elements 3, 7, 11 and 15 form the bottom row,
        // which is 0 0 0 1 for an affine matrix.
        EXPECT_EQ(out[1 + 3], 0.0f);
        EXPECT_EQ(out[1 + 7], 0.0f);
        EXPECT_EQ(out[1 + 11], 0.0f);
        EXPECT_EQ(out[1 + 15], 1.0f);
        // The root is at its default pose and the child at x = 1, so the translation is 1 towards
        // the world and -1 back.
        EXPECT_FLOAT_EQ(std::fabs(out[1 + 12]), 1.0f);  // translation x, either way
    }
}

TEST_F(TransformCallsTest, RootAndSiblingPositions) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* children[4];
    for (ScriptObject*& c : children) c = Transform(u"c", root);
    ScriptObject* grandchild = Transform(u"g", children[2]);
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetRoot", grandchild), root);
    // A transform without a parent is its own root, and its sibling index is 0.
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetRoot", root), root);
    EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", root), 0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", children[i]), i);

    // A component its parent does not list answers the child count.
    auto* lost = static_cast<TransformComponent*>(ManagedToNativeObject(children[1]));
    auto* parent = lost->parent;
    LabeledArray<TransformComponent*>& list = parent->children;
    // A copy of the list is kept because the test is about to damage the real one.
    TransformComponent* kept[4];
    for (int i = 0; i < 4; ++i) kept[i] = list[i];
    // The slot now repeats the first child, so the second is nowhere in the list. The search runs
    // off the end and gives 4, the child count, not -1.
    list[1] = kept[0];
    EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", children[1]), 4);
    // The list is repaired before the hierarchy is used or torn down again.
    list[1] = kept[1];
}

TEST_F(TransformCallsTest, RotateLocalComposesTheAxisRotationAndIgnoresAZeroAxis) {
    ScriptObject* t = Transform(u"t");
    const Quaternionf start{0.0f, 0.6f, 0.0f, 0.8f};
    Call<void>("Transform_SetLocalRotation", t, &start);
    const Vector3f zero{0.0f, 0.0f, 0.0f};
    // A zero axis has no direction to normalise, so the call must leave the rotation as it was.
    Call<void>("Transform_RotateLocal", t, &zero, 90.0f);
    ExpectNear(LocalRotation(t), start);

    const Vector3f axis{0.0f, 0.0f, 2.0f};  // not unit: normalised first
    Call<void>("Transform_RotateLocal", t, &axis, 90.0f);
    // A turn by 90 degrees uses the half angle of 45 degrees, whose sine and cosine are both the
    // square root of 0.5, about 0.7071. The axis of length 2 must not show in the result.
    const float h = std::sqrt(0.5f);
    // x = r.x·cs + r.w·q.x + r.z·q.y − r.y·q.z and its three siblings: with
    // the cross terms of that sign the product is q·r in Hamilton's order.
    ExpectNear(LocalRotation(t), Multiply(Quaternionf{0.0f, 0.0f, h, h}, start));
}

TEST_F(TransformCallsTest, ClearingHasChangedTouchesOnlyTheNode) {
    ScriptObject* t = Transform(u"t");
    auto* native = static_cast<TransformComponent*>(ManagedToNativeObject(t));
    TransformTree* tree = native->transform.tree;
    const uint64_t bit = uint64_t{1} << ScriptChangedBit;
    EXPECT_FALSE(Call<bool>("Transform_GetHasChanged", t));
    Call<void>("Transform_SetHasChanged", t, true);
    EXPECT_TRUE(Call<bool>("Transform_GetHasChanged", t));
    // The tree's summary gathers the bits of its nodes, so setting the flag on one node marks the
    // whole tree.
    EXPECT_NE(tree->changedSummary & bit, 0u);
    Call<void>("Transform_SetHasChanged", t, false);
    EXPECT_FALSE(Call<bool>("Transform_GetHasChanged", t));
    // Clearing one node leaves the summary bit on, so a set bit there means only that some node
    // may have changed.
    EXPECT_NE(tree->changedSummary & bit, 0u);  // the summary is only ever ORed
}

TEST_F(TransformCallsTest, ANullTransformRaises) {
    ScriptObject* none = nullptr;
    Quaternionf q{};
    Vector3f v{};
    // The output pointers are valid in these calls, so the null transform is the only reason to
    // raise.
    EXPECT_FALSE(Raised("Transform_GetLocalRotation", none, &q).empty());
    EXPECT_FALSE(Raised("Transform_GetSiblingIndex", none).empty());
    EXPECT_FALSE(Raised("Transform_RotateLocal", none, &v, 1.0f).empty());
}

// Another component's object where a transform is expected is refused with
// the argument error naming the argument, and nothing moves.
TEST_F(TransformCallsTest, AnObjectOfAnotherClassRaisesTheArgumentError) {
    ScriptObject* entity = Hold(NewEntity(u"holder"));
    ScriptObject* transform = Hold(Call<ScriptObject*>("GameEntity_GetTransform", entity));
    ScriptObject* camera = Hold(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("Camera")));
    ASSERT_NE(ManagedToNativeObject(camera), nullptr);
    // Recognisable values, so that a refused call which still wrote its output would be noticed.
    Vector3f out{7, 8, 9};
    const std::string notTransform = "The object passed as 'transform' is not a TransformComponent";
    const std::string notParent = "The object passed as 'parent' is not a TransformComponent";
    EXPECT_EQ(Raised("Transform_GetPosition", camera, &out), notTransform);
    EXPECT_EQ(RaisedClass("Transform_GetPosition", camera, &out), "System.ArgumentException");
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(Raised("Transform_GetChildCount", camera), notTransform);
    // The transform is valid here and only the parent is wrong, so the message has to name the
    // other argument.
    EXPECT_EQ(Raised("Transform_SetParent", transform, camera, false), notParent);
    EXPECT_EQ(Native(transform)->parent, nullptr);
}

TEST_F(TransformCallsTest, AnAccessReadsAndWritesTheComponentsNode) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const TransformAccess access = AccessOf(child);
    const Vector3f position{4.0f, 5.0f, 6.0f};
    // Written through the access and read through the component; the rotation below goes the
    // opposite way. Both have to reach the same node.
    Call<void>("TransformAccess_SetLocalPosition", &access, &position);
    Vector3f local{};
    Call<void>("Transform_GetLocalPosition", child, &local);
    EXPECT_EQ(local.y, 5.0f);
    const Quaternionf q{0.0f, 0.6f, 0.0f, 0.8f};
    Call<void>("Transform_SetLocalRotation", child, &q);
    Vector3f p{};
    Quaternionf r{};
    Call<void>("TransformAccess_GetLocalPositionAndRotation", &access, &p, &r);
    EXPECT_EQ(p.z, 6.0f);
    ExpectNear(r, LocalRotation(child));

    const TransformAccess rootAccess = AccessOf(root);
    TransformAccess parent{};
    EXPECT_TRUE(Call<bool>("TransformAccess_GetParent", &access, &parent));
    EXPECT_EQ(parent.node, rootAccess.node);
    EXPECT_EQ(parent.instanceId, rootAccess.instanceId);
    // Starts with a junk node and id: when there is no parent the call must clear the output as
    // well as return false.
    TransformAccess fromRoot{reinterpret_cast<TransformHandle*>(1), 7};
    EXPECT_FALSE(Call<bool>("TransformAccess_GetParent", &rootAccess, &fromRoot));
    EXPECT_EQ(fromRoot.node, nullptr);
    EXPECT_EQ(fromRoot.instanceId, 0u);
    TransformAccess top{};
    Call<void>("TransformAccess_GetRoot", &access, &top);
    EXPECT_EQ(top.node, rootAccess.node);
    EXPECT_TRUE(Call<bool>("TransformAccess_HasParent", &access));
    EXPECT_FALSE(Call<bool>("TransformAccess_HasParent", &rootAccess));

    float out[17];
    Call<void>("TransformAccess_GetLocalToWorldMatrix", &access, reinterpret_cast<Matrix4x4f*>(out + 1));
    EXPECT_EQ(out[1 + 3], 0.0f);
    EXPECT_EQ(out[1 + 15], 1.0f);
}

TEST_F(TransformCallsTest, AResetOrStaleAccessRaisesInsteadOfBeingFollowed) {
    ScriptObject* t = Transform(u"t");
    // An access is a plain value, so resetting this copy leaves others alone; a new access to the
    // same transform is still valid at the end.
    TransformAccess reset = AccessOf(t);
    Call<void>("TransformAccess_Reset", &reset);
    EXPECT_EQ(reset.node, nullptr);
    EXPECT_EQ(reset.instanceId, 0u);
    TransformAccess otherId = AccessOf(t);
    // The node pointer is still good and only the id is wrong, so validity has to be decided by
    // the id and not by the pointer being set.
    otherId.instanceId += 1000;  // names an id that holds no transform
    for (const TransformAccess* access : {&reset, &otherId}) {
        EXPECT_FALSE(Call<bool>("TransformAccess_IsValid", access));
        Vector3f out{};
        // Reads and writes raise alike, and they do so before the node is followed.
        EXPECT_EQ(RaisedClass("TransformAccess_GetLocalPosition", access, &out), "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("TransformAccess_SetLocalScale", access, &out), "System.NullReferenceException");
        TransformAccess parent{};
        EXPECT_EQ(RaisedClass<bool>("TransformAccess_GetParent", access, &parent), "System.NullReferenceException");
    }
    const TransformAccess live = AccessOf(t);
    EXPECT_TRUE(Call<bool>("TransformAccess_IsValid", &live));
}

TEST_F(TransformCallsTest, SiblingMovesLandWhereTheSiblingWas) {
    struct Case {
        const char* call;
        int self;
        int other;  // -1: null; 4: the component's own child; 5: a component under another parent
        bool flag;
        const char* order;
    };
    // In the first row A goes behind C and gives BCAD; in the second D goes behind B and gives
    // ABDC. The two cover a sibling that stands after and one that stands before the moved
    // transform.
    const Case cases[] = {
        {"Transform_MoveAfterSibling", 0, 2, true, "BCAD"},   // sibling placed after it
        {"Transform_MoveAfterSibling", 3, 1, true, "ABDC"},   // sibling placed before it
        {"Transform_MoveAfterSibling", 2, -1, true, "CABD"},  // null: first
        {"Transform_MoveAfterSibling", 1, 4, true, "ABCD"},   // own descendant: nothing
        {"Transform_MoveAfterSibling", 1, 5, true, "ABCD"},   // other parent: nothing
        {"Transform_SetAsFirstSibling", 3, 0, true, "DABC"},
        {"Transform_SetAsLastSibling", 0, 0, true, "BCDA"},
        {"Transform_SetSiblingIndex", 0, 2, true, "BCAD"},
        {"Transform_SetSiblingIndex", 2, 99, true, "ABDC"},  // clamped to the end
        {"Transform_SetSiblingIndex", 2, -4, true, "CABD"},  // clamped to the front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.order);
        // Every row gets a new hierarchy, so the expected order always starts from ABCD.
        ScriptObject* root = Transform(u"root");
        ScriptObject* kids[4];
        for (ScriptObject*& k : kids) k = Transform(u"k", root);
        // The grandchild hangs below kids[1], so it is the component's own descendant only in the
        // row where self is 1.
        ScriptObject* grandchild = Transform(u"g", kids[1]);
        ScriptObject* stranger = Transform(u"s", Transform(u"elsewhere"));
        ScriptObject* self = kids[c.self];
        // The calls take different arguments, so the name picks the form. The last two forms
        // ignore the flag, and the first and last sibling calls ignore the other column as well.
        if (std::string(c.call) == "Transform_MoveAfterSibling") {
            ScriptObject* other = c.other < 0 ? nullptr : c.other == 4 ? grandchild : c.other == 5 ? stranger : kids[c.other];
            Call<void>(c.call, self, other, c.flag);
        } else if (std::string(c.call) == "Transform_SetSiblingIndex") {
            // Here the column is a position and not a sibling: 2 puts A third, counted after the
            // move, while 99 and -4 are pulled to the ends.
            Call<void>(c.call, self, static_cast<int32_t>(c.other));
        } else {
            Call<void>(c.call, self);
        }
        EXPECT_EQ(Order(root, kids, 4), c.order);
        // The reported index is checked against the place in the parent's list, so the two cannot
        // drift apart.
        EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", self),
                  static_cast<int32_t>(Order(root, kids, 4).find(static_cast<char>('A' + c.self))));
    }
}

TEST_F(TransformCallsTest, ConversionsRoundTripAndBatchesMatchTheSingleForms) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f offset{1.0f, 2.0f, 3.0f};
    Call<void>("Transform_SetLocalPosition", root, &offset);
    const Vector3f scale{2.0f, 2.0f, 2.0f};
    Call<void>("Transform_SetLocalScale", root, &scale);
    // A turn of 90 degrees about z, which carries x onto y.
    const Quaternionf quarter{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
    Call<void>("Transform_SetLocalRotation", child, &quarter);

    const Vector3f x{1.0f, 0.0f, 0.0f};
    Vector3f point{}, vector{}, direction{};
    // Traced for x = (1, 0, 0): the turn gives (0, 1, 0), the root's scale (0, 2, 0), and its
    // offset of (1, 2, 3) the point (1, 4, 3). The vector form leaves out the offset, the
    // direction form the scale too.
    Call<void>("Transform_Convert1", child, &x, &point);
    Call<void>("Transform_Convert2", child, &x, &vector);
    Call<void>("Transform_Convert3", child, &x, &direction);
    EXPECT_NEAR(point.x, 1.0f, 1e-5f);  // x turned onto y, scaled by 2, moved by the root
    EXPECT_NEAR(point.y, 4.0f, 1e-5f);
    EXPECT_NEAR(vector.y, 2.0f, 1e-5f);
    EXPECT_NEAR(vector.x, 0.0f, 1e-5f);
    EXPECT_NEAR(direction.y, 1.0f, 1e-5f);
    // Forms 4 to 6 undo forms 1 to 3, so going there and back must return the starting value.
    const struct {
        const char* there;
        const char* back;
    } pairs[] = {{"Transform_Convert1", "Transform_Convert4"},
                 {"Transform_Convert2", "Transform_Convert5"},
                 {"Transform_Convert3", "Transform_Convert6"}};
    const Vector3f value{0.5f, -1.0f, 2.0f};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.there);
        Vector3f world{}, back{};
        Call<void>(pair.there, child, &value, &world);
        Call<void>(pair.back, child, &world, &back);
        EXPECT_NEAR(back.x, value.x, 1e-5f);
        EXPECT_NEAR(back.y, value.y, 1e-5f);
        EXPECT_NEAR(back.z, value.z, 1e-5f);
    }

    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        Vector3f in[2] = {value, x};
        // The output has room for three values and the input holds two, so the third element must
        // stay 0.
        Vector3f out[3] = {};
        const std::string batch = "Transform_ConvertBatch" + std::to_string(kind);
        const std::string single = "Transform_Convert" + std::to_string(kind);
        Call<void>(batch.c_str(), child, TransformVectorSpan{in, 2}, TransformVectorSpan{out, 3});
        for (int i = 0; i < 2; ++i) {
            Vector3f expected{};
            Call<void>(single.c_str(), child, &in[i], &expected);
            // Compared exactly, without a tolerance: a batch has to produce the same floats as the
            // single call.
            EXPECT_EQ(out[i].x, expected.x);
            EXPECT_EQ(out[i].z, expected.z);
        }
        EXPECT_EQ(out[2].x, 0.0f);  // only as many as the input holds
        Vector3f untouched{9.0f, 9.0f, 9.0f};
        // A negative input length counts as nothing to convert: the call returns without raising
        // and the output keeps its 9.
        Call<void>(batch.c_str(), child, TransformVectorSpan{in, -3}, TransformVectorSpan{&untouched, 1});
        EXPECT_EQ(untouched.x, 9.0f);
        // The access family gives the same values.
        const TransformAccess access = AccessOf(child);
        Vector3f viaAccess{};
        // The access forms are numbered like the component's, so one loop can check all six kinds.
        Call<void>(("TransformAccess_Convert" + std::to_string(kind)).c_str(), &access, &in[0], &viaAccess);
        EXPECT_EQ(viaAccess.x, out[0].x);
        EXPECT_EQ(viaAccess.y, out[0].y);
    }
}

TEST_F(TransformCallsTest, WorldPoseThroughTheComponentAndTheAccess) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f offset{10.0f, 0.0f, 0.0f};
    Call<void>("Transform_SetLocalPosition", root, &offset);
    const Vector3f target{1.0f, 2.0f, 3.0f};
    Call<void>("Transform_SetPosition", child, &target);
    Vector3f local{};
    Call<void>("Transform_GetLocalPosition", child, &local);
    // The root stands at x = 10 and the world target is x = 1, so the local position becomes 1 -
    // 10 = -9.
    EXPECT_NEAR(local.x, -9.0f, 1e-5f);
    const TransformAccess access = AccessOf(child);
    Vector3f world{};
    Call<void>("TransformAccess_GetPosition", &access, &world);
    EXPECT_NEAR(world.z, 3.0f, 1e-5f);

    // Half a turn about y, which takes (0, 0, 1) to (0, 0, -1). Mode 2 therefore reads z as -1
    // below.
    const Quaternionf half{0.0f, 1.0f, 0.0f, 0.0f};
    Call<void>("TransformAccess_SetRotation", &access, &half);
    Quaternionf rotation{};
    Call<void>("Transform_GetRotation", child, &rotation);
    ExpectNear(rotation, half);
    Call<void>("TransformAccess_GetRotation", &access, &rotation);
    ExpectNear(rotation, half);

    Vector3f forward{};
    Call<void>("Transform_GetVectorByMode", child, static_cast<int32_t>(2), &forward);
    EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
    const Vector3f up{0.0f, 0.0f, 1.0f};
    // The setter turns the transform until the mode 1 vector points along the one given; reading
    // the same mode back confirms it.
    Call<void>("Transform_SetVectorByMode", child, &up, static_cast<int32_t>(1));
    Vector3f newUp{};
    Call<void>("Transform_GetVectorByMode", child, static_cast<int32_t>(1), &newUp);
    EXPECT_NEAR(newUp.z, 1.0f, 1e-5f);

    const Vector3f step{0.0f, 1.0f, 0.0f};
    // One step of 1 along y goes through the component and one through the access, so y runs from
    // 2 to 3 to 4.
    Call<void>("Transform_ForwardPositionOpA", child, &step);
    Call<void>("TransformAccess_ForwardOpF", &access, &step);
    Call<void>("TransformAccess_GetPosition", &access, &world);
    EXPECT_NEAR(world.y, 4.0f, 1e-5f);

    const Vector3f mirrored{-2.0f, 1.0f, 1.0f};
    Call<void>("Transform_SetLocalScale", root, &mirrored);
    Vector3f lengths{};
    Call<void>("Transform_GetVectorC", child, &lengths);
    // The component's answer is positive although the root's x scale is -2. The access's world
    // scale is compared by size only, so its sign is left open.
    EXPECT_NEAR(lengths.x, 2.0f, 1e-5f);
    Vector3f worldScale{};
    Call<void>("TransformAccess_GetWorldScale", &access, &worldScale);
    EXPECT_NEAR(std::fabs(worldScale.x), 2.0f, 1e-5f);
}

TEST_F(TransformCallsTest, TreeQueriesAndRelations) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    ScriptObject* grandchild = Transform(u"leaf", child);
    ScriptObject* other = Transform(u"other");
    // The count includes the root itself: root, child and leaf.
    EXPECT_EQ(Call<int32_t>("Transform_GetTreeCount", root), 3);
    EXPECT_EQ(Call<int32_t>("Transform_QueryA", grandchild), 2);
    EXPECT_EQ(Call<int32_t>("Transform_QueryB", root), 2);
    // The test asks whether the first lies below the second or is the same transform. The order of
    // arguments matters: asked the other way round, root against child is false.
    EXPECT_TRUE(Call<bool>("Transform_RelationTest", grandchild, root));
    EXPECT_TRUE(Call<bool>("Transform_RelationTest", child, child));
    EXPECT_FALSE(Call<bool>("Transform_RelationTest", root, child));
    EXPECT_FALSE(Call<bool>("Transform_RelationTest", other, root));
    const TransformAccess leaf = AccessOf(grandchild);
    const TransformAccess top = AccessOf(root);
    EXPECT_TRUE(Call<bool>("TransformAccess_RelationTest", &leaf, &top));
    EXPECT_EQ(Call<int32_t>("TransformAccess_QueryA", &leaf), 2);

    const std::u16string path = u"child/leaf";
    const ScriptStringView view = View(path);
    // A slash separates levels, and the path starts at the children of the transform, not at its
    // own name.
    EXPECT_EQ(Call<ScriptObject*>("Transform_FindDescendant", root, &view, false), grandchild);
    const std::u16string name = u"leaf";
    const ScriptStringView leafName = View(name);
    // Without the flag a bare name is looked for only among the direct children, and the leaf sits
    // one level deeper; with the flag the search goes further down.
    EXPECT_EQ(Call<ScriptObject*>("Transform_FindDescendant", root, &leafName, false), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("Transform_FindDescendant", root, &leafName, true), grandchild);

    // Below the count: logged once, the count applied.
    LogCapture capture;
    Call<void>("Transform_SetTreeCapacity", root, static_cast<int32_t>(1));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].kind, 0x200);
    // A capacity of 1 cannot hold the three nodes, so the request is raised to at least 3 instead
    // of dropping any.
    EXPECT_GE(Call<int32_t>("Transform_GetTreeCapacity", root), 3);
    Call<void>("Transform_SetTreeCapacity", root, static_cast<int32_t>(40));
    // A capacity above the count is taken exactly as given, and the log gains no second message.
    EXPECT_EQ(Call<int32_t>("Transform_GetTreeCapacity", root), 40);
    EXPECT_EQ(capture.Count(), 1u);
    Vector3f p{};
    Call<void>("Transform_GetPosition", grandchild, &p);  // the moved arrays are still read right
}

TEST_F(TransformCallsTest, DetachingChildrenKeepsTheirWorldPose) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f offset{5.0f, 0.0f, 0.0f};
    Call<void>("Transform_SetLocalPosition", root, &offset);
    // The child sits at the origin of a root at x = 5. Once it is detached it must still be at
    // world x = 5, so its local position has to take over the root's offset.
    Call<void>("Transform_DetachOp", root);
    EXPECT_EQ(Call<int32_t>("Transform_GetChildCount", root), 0);
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", child), nullptr);
    Vector3f p{};
    Call<void>("Transform_GetPosition", child, &p);
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);

    // By id: a live transform answers its child count; an id of no transform 0.
    Transform(u"again", root);
    TransformAccess byId = AccessOf(root);
    // Only the new child is counted, since the first one was detached above.
    EXPECT_EQ(Call<int32_t>("TransformAccess_GetChildCountById", &byId), 1);
    Call<void>("TransformAccess_DetachOpById", &byId);
    EXPECT_EQ(Call<int32_t>("TransformAccess_GetChildCountById", &byId), 0);
    // The node in the access is still good and only the id is foreign. These two calls go by the
    // id, and they do nothing for an unknown one instead of raising.
    byId.instanceId = 0x7FFFFFF0;
    EXPECT_EQ(Call<int32_t>("TransformAccess_GetChildCountById", &byId), 0);
    Call<void>("TransformAccess_DetachOpById", &byId);
}

TEST_F(TransformCallsTest, AccessReadsSettleAPendingFenceOnce) {
    // Static, so that the replacement function below can count without capturing anything.
    static int completed;
    completed = 0;
    completed = 0;
    JobScheduler* scheduler = JobScheduler_Global();
    const JobScheduler saved = *scheduler;
    scheduler->complete = [](JobScheduler*, JobFence, int32_t) { ++completed; };
    ScriptObject* t = Transform(u"t");
    TransformTree* tree = Native(t)->transform.tree;
    // Only the address is used, as a job pointer that is not null; the replaced complete function
    // never reads it.
    int job = 0;
    tree->pendingFence = {&job, 7, 0};
    const TransformAccess access = AccessOf(t);
    Vector3f out{};
    Call<void>("TransformAccess_GetLocalPosition", &access, &out);
    // The read through the access completes the fence and then clears it, so a second read would
    // have nothing to wait for.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tree->pendingFence.job, nullptr);
    tree->pendingFence = {&job, 7, 0};
    // The node reference form neither completes nor clears the fence, so whoever uses it has to
    // settle the tree beforehand.
    Call<void>("TransformNodeRef_GetLocalPosition", &Native(t)->transform, &out);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tree->pendingFence.job, &job);
    // The fence refers to a local variable, so it is cleared before the real scheduler returns and
    // could try to complete it.
    tree->pendingFence = {};
    *scheduler = saved;
}

TEST_F(TransformCallsTest, StaleAccessesRaiseInEveryForwardingCall) {
    TransformAccess reset{};
    Vector3f v{};
    Quaternionf q{0, 0, 0, 1};
    for (const char* name : {"TransformAccess_GetPosition", "TransformAccess_SetPosition", "TransformAccess_ForwardOpF",
                             "TransformAccess_Convert1", "TransformAccess_GetWorldScale"}) {
        SCOPED_TRACE(name);
        // The conversion takes an input and an output, the others one vector, so it needs a call
        // with one more argument.
        if (std::string(name) == "TransformAccess_Convert1")
            EXPECT_EQ(RaisedClass(name, &reset, &v, &v), "System.NullReferenceException");
        else
            EXPECT_EQ(RaisedClass(name, &reset, &v), "System.NullReferenceException");
    }
    EXPECT_EQ(RaisedClass("TransformAccess_ForwardOpD", &reset, &v, &q), "System.NullReferenceException");
    // The return type is spelled out because the entry point returns a number; the call has to
    // match its signature even when it raises.
    EXPECT_EQ(RaisedClass<int32_t>("TransformAccess_QueryB", &reset), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("TransformAccess_SetIndexedValue", &reset, static_cast<int32_t>(1)),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("TransformAccess_ConvertBatch2", &reset, TransformVectorSpan{&v, 1}, TransformVectorSpan{&v, 1}),
              "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A position or a scale that is not finite, or a rotation with an infinite
// component, is refused by every setter of the three families and the node
// keeps its record; a NaN rotation is the tree's to absorb, as its fallback.
TEST_F(TransformCallsTest, NonFiniteValuesAreRefusedAndTheNodeKeepsItsRecord) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f start{1.0f, 2.0f, 3.0f};
    Call<void>("Transform_SetLocalPosition", child, &start);
    const TransformAccess access = AccessOf(child);
    const TransformHandle node = Native(child)->transform;
    // A reference into the tree's own array, so it shows each write at once. It holds only while
    // that array stays in place, so nothing below may add nodes to this tree.
    const LocalTransform& record = node.tree->localTransforms[node.index];
    // Tells what a setter expects as its first argument: the component's wrapper, an access or a
    // node reference.
    enum Family { kComponent, kAccess, kNodeRef };
    struct Setter {
        const char* name;
        Family family;
        bool rotation;
    };
    const Setter setters[] = {
        {"Transform_SetPosition", kComponent, false},          {"Transform_SetLocalPosition", kComponent, false},
        {"Transform_SetLocalScale", kComponent, false},        {"Transform_SetRotation", kComponent, true},
        {"Transform_SetLocalRotation", kComponent, true},      {"TransformAccess_SetPosition", kAccess, false},
        {"TransformAccess_SetLocalPosition", kAccess, false},  {"TransformAccess_SetLocalScale", kAccess, false},
        {"TransformAccess_SetRotation", kAccess, true},        {"TransformAccess_SetLocalRotation", kAccess, true},
        {"TransformNodeRef_SetPosition", kNodeRef, false},     {"TransformNodeRef_SetLocalPosition", kNodeRef, false},
        {"TransformNodeRef_SetLocalScale", kNodeRef, false},   {"TransformNodeRef_SetRotation", kNodeRef, true},
        {"TransformNodeRef_SetLocalRotation", kNodeRef, true},
        {"TransformAccess_ForwardOpF", kAccess, false},        {"TransformAccess_ForwardOpG", kAccess, true},
    };
    // The four floats are read as a rotation or, from the first three, as a vector, so one loop
    // can feed every setter.
    const auto raised = [&](const Setter& s, const float* value) {
        const auto* vector = reinterpret_cast<const Vector3f*>(value);
        const auto* rotation = reinterpret_cast<const Quaternionf*>(value);
        switch (s.family) {
            case kComponent:
                return s.rotation ? RaisedClass(s.name, child, rotation) : RaisedClass(s.name, child, vector);
            case kAccess:
                return s.rotation ? RaisedClass(s.name, &access, rotation) : RaisedClass(s.name, &access, vector);
            default:
                return s.rotation ? RaisedClass(s.name, &node, rotation) : RaisedClass(s.name, &node, vector);
        }
    };
    // A copy of the record before any bad call; comparing bytes with it catches even a partial
    // write.
    const LocalTransform kept = record;
    for (const Setter& s : setters) {
        for (const float bad : {kNaN, kInf, -kInf}) {
            // A NaN rotation is not refused but replaced by the fallback, which is checked at the
            // end of the test.
            if (s.rotation && std::isnan(bad)) continue;
            // A vector setter meets three bad values in three lanes, nine calls; a rotation setter
            // meets two in four lanes, eight calls.
            for (int lane = 0; lane < (s.rotation ? 4 : 3); ++lane) {
                SCOPED_TRACE(std::string(s.name) + " lane " + std::to_string(lane) + " " + std::to_string(bad));
                // Everything but one lane is finite, so a check that skipped that lane would let
                // the call through.
                float value[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                value[lane] = bad;
                EXPECT_EQ(raised(s, value), "System.ArgumentException");
                EXPECT_EQ(std::memcmp(&record, &kept, sizeof kept), 0);
            }
        }
    }
    const Vector3f finite{0.0f, 0.0f, 0.0f};
    const Quaternionf unit{0.0f, 0.0f, 0.0f, 1.0f};
    const Vector3f badPosition{kInf, 0.0f, 0.0f};
    const Quaternionf badRotation{0.0f, -kInf, 0.0f, 1.0f};
    const auto raisedPose = [&](const char* name, bool byAccess, const Vector3f* position, const Quaternionf* rotation) {
        return byAccess ? Raised(name, &access, position, rotation) : Raised(name, &node, position, rotation);
    };
    const std::pair<const char*, bool> poseSetters[] = {{"TransformNodeRef_SetPositionAndRotation", false},
                                                        {"TransformNodeRef_SetLocalPositionAndRotation", false},
                                                        {"TransformAccess_ForwardOpD", true},
                                                        {"TransformAccess_ForwardOpE", true}};
    for (const auto& [name, byAccess] : poseSetters) {
        SCOPED_TRACE(name);
        // Only one of the two arguments is bad in each call, so the message has to name the right
        // one, and the good half must not be stored either.
        EXPECT_EQ(raisedPose(name, byAccess, &badPosition, &unit),
                  "The value inf passed as 'position' is not a finite number");
        EXPECT_EQ(raisedPose(name, byAccess, &finite, &badRotation),
                  "The value -inf passed as 'rotation' is not a finite number");
        EXPECT_EQ(std::memcmp(&record, &kept, sizeof kept), 0);
    }
    // Setters with a single value call the argument 'value' in the message, unlike the pose
    // setters above.
    EXPECT_EQ(Raised("Transform_SetLocalScale", child, &badPosition), "The value inf passed as 'value' is not a finite number");
    // The moves and turns that take a vector or a rotation refuse the same.
    const Vector3f notFinite{0.0f, kNaN, 0.0f};
    for (const char* name : {"Transform_ForwardPositionOpA", "Transform_ForwardPositionOpB"}) {
        EXPECT_EQ(RaisedClass(name, child, &notFinite), "System.ArgumentException") << name;
        EXPECT_EQ(RaisedClass(name, child, &badPosition), "System.ArgumentException") << name;
    }
    // The bad vector is tried in each of the two places, once as NaN and once as infinity.
    EXPECT_EQ(RaisedClass("Transform_ApplyTwoVectors", child, &finite, &notFinite), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Transform_ApplyTwoVectors", child, &badPosition, &start), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Transform_Forward", child, &badRotation, true), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Transform_SetVectorByMode", child, &badPosition, int32_t{0}), "System.ArgumentException");
    EXPECT_EQ(std::memcmp(&record, &kept, sizeof kept), 0);
    // An infinite direction raises in the line above the comparison, but a NaN one is accepted
    // quietly and turns nothing, so the record must still match the copy.
    Call<void>("Transform_SetVectorByMode", child, &notFinite, int32_t{0});
    EXPECT_EQ(std::memcmp(&record, &kept, sizeof kept), 0) << "a NaN direction is too short to turn to";

    const Quaternionf notANumber{kNaN, 0.0f, 0.0f, 1.0f};
    Call<void>("Transform_SetLocalRotation", child, &notANumber);
    // The NaN rotation is accepted and the fallback is stored in its place, byte for byte, so no
    // NaN reaches the record.
    EXPECT_EQ(std::memcmp(&record.rotation, &kFallbackQuaternion, sizeof kFallbackQuaternion), 0);
    // So does a turn or a pose of the access by a NaN rotation.
    const Quaternionf turned{0.0f, 0.0f, 0.70710677f, 0.70710677f};
    for (const char* name : {"TransformAccess_ForwardOpG", "TransformAccess_ForwardOpD", "TransformAccess_ForwardOpE"}) {
        SCOPED_TRACE(name);
        // The rotation is set to a quarter turn about z before each call. Otherwise the fallback
        // left by the previous one would satisfy the check even if the call did nothing.
        Call<void>("Transform_SetLocalRotation", child, &turned);
        // ForwardOpG takes only a rotation, the other two a position and a rotation; the position
        // is finite, so NaN is the only odd input.
        if (std::string(name) == "TransformAccess_ForwardOpG")
            Call<void>(name, &access, &notANumber);
        else
            Call<void>(name, &access, &finite, &notANumber);
        EXPECT_EQ(std::memcmp(&record.rotation, &kFallbackQuaternion, sizeof kFallbackQuaternion), 0);
    }
}

}  // namespace
}  // namespace orrery
