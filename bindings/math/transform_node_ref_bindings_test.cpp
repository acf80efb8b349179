// Node-reference entry points reached by name, as job code calls them: world
// rotation through mirrored parents, world pose writes taken into the
// parent's space, affine matrices, no wait on the tree's fence, and raised
// errors for references that name no node.
#include "bindings/math/transform_node_ref_bindings.h"

#include <gtest/gtest.h>

#include <string>

#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 61;

// Quaternion product in (x, y, z, w) order: the result turns by b first, then by a. Lengths
// multiply and nothing is normalised, so a unit a keeps the length of b.
Float4 Multiply(const Float4& a, const Float4& b) {
    return Float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                  a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Gives each test a fresh runtime and a tree of two nodes. Members are initialised in declaration
// order, so tree has to stay above the two handles that copy its pointer.
struct NodeRefBindings : ::testing::Test {
    StandInRuntime runtime;
    TransformTree* tree = TransformTree_Create(2, kLabel);
    TransformHandle root{tree, 0};
    TransformHandle child{tree, 1};

    NodeRefBindings() {
        // Registers the real table, so the tests also cover the names under which the functions
        // are published.
        for (const BindingEntry& e : TransformNodeRefBindings()) runtime.RegisterInternalCall(e.name, e.function);
        // Node 1 below node 0.
        tree->parentIndices[1] = 0;
        // A subtree size counts the node itself, hence 2 for the root and its one child. The
        // parent, size and order entries describe the same shape and must be changed together.
        tree->subtreeSizes[0] = 2;
        tree->nextInOrder[0] = 1;
    }
    ~NodeRefBindings() override {
        // A test may have pointed the fence at a plain int, which is no job, so it is emptied
        // before the tree is destroyed.
        tree->pendingFence = {};
        TransformTree_Destroy(tree);
    }
    // Reaches the stored record without an entry point, so tests can set up and inspect data
    // independently of the code under test.
    LocalTransform& Record(uint32_t index) { return tree->localTransforms[index]; }
    template <class... Args>
    std::string RaisedClass(const char* name, Args... arguments) {
        // An empty result means that the call raised nothing, which is why successful calls are
        // compared with "".
        ScriptObject* exception = runtime.CallInternal<void>(name, arguments...).exception;
        return exception != nullptr ? StandInRuntime::ClassName(exception->klass) : std::string();
    }
};

TEST_F(NodeRefBindings, WorldRotationFlipsSignsUnderMirroredParentsUnnormalised) {
    const Float4 q{0.0f, 0.6f, 0.0f, 0.8f};
    struct Case {
        const char* name;
        Float4 parentRotation;
        Float4 expected;
    };
    // The parent's scale is negative on x and y, which negates the x and y of the child's (0.3,
    // 0.4, 0.5, 0.6) and keeps z and w. The sizes 2 and 3 leave no trace in the result.
    const Float4 flipped{-0.3f, -0.4f, 0.5f, 0.6f};
    const Case cases[] = {
        {"identity parent", {0, 0, 0, 1}, flipped},
        {"rotated parent", q, Multiply(q, flipped)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record(0).rotation = c.parentRotation;
        Record(0).scale = {-2.0f, -3.0f, 1.0f, 0.0f};
        // The squared length is 0.86, not 1, so a renormalising getter would be caught: w would
        // come out near 0.647 instead of 0.6 under the identity parent.
        Record(1).rotation = {0.3f, 0.4f, 0.5f, 0.6f};
        Quaternionf out{};
        ASSERT_EQ(RaisedClass("TransformTree_WorldRotation", &child, &out), "");
        EXPECT_FLOAT_EQ(out.x, c.expected.x);
        EXPECT_FLOAT_EQ(out.y, c.expected.y);
        EXPECT_FLOAT_EQ(out.z, c.expected.z);
        EXPECT_FLOAT_EQ(out.w, c.expected.w);
    }
}

TEST_F(NodeRefBindings, WorldPoseWritesAreTakenIntoTheParentsSpace) {
    Record(0).position = {10.0f, 0.0f, 0.0f, 0.0f};
    Record(0).scale = {2.0f, 2.0f, 2.0f, 0.0f};
    const Vector3f world{12.0f, 4.0f, 0.0f};
    const Quaternionf rotation{0.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_EQ(RaisedClass("TransformNodeRef_SetPositionAndRotation", &child, &world, &rotation), "");
    // (12 - 10) / 2 = 1 on x and 4 / 2 = 2 on y: the parent's offset is removed before its scale
    // is divided out.
    EXPECT_FLOAT_EQ(Record(1).position.x, 1.0f);
    EXPECT_FLOAT_EQ(Record(1).position.y, 2.0f);
    Vector3f position{};
    Quaternionf back{};
    ASSERT_EQ(RaisedClass("TransformNodeRef_GetPositionAndRotation", &child, &position, &back), "");
    // Reading back takes the opposite path, 1 * 2 + 10 = 12. This has to come before the root is
    // written below, which moves the child as well.
    EXPECT_FLOAT_EQ(position.x, 12.0f);
    EXPECT_FLOAT_EQ(position.y, 4.0f);
    EXPECT_FLOAT_EQ(back.w, 1.0f);

    // At the root the values are already local.
    ASSERT_EQ(RaisedClass("TransformNodeRef_SetPositionAndRotation", &root, &world, &rotation), "");
    // The root's own scale of 2 plays no part: 12 and 4 are stored as given, not halved.
    EXPECT_FLOAT_EQ(Record(0).position.x, 12.0f);
    EXPECT_FLOAT_EQ(Record(0).position.y, 4.0f);
}

TEST_F(NodeRefBindings, ReadsNeverSettleThePendingFenceAndMatricesAreAffine) {
    static int group;
    group = 0;
    // Any non-null address marks the fence as pending; the check after the read shows that the
    // call left it in place.
    tree->pendingFence.job = &group;
    // The 7 sits in the fourth lane, for which the three-float output has no room.
    Record(1).position = {1.0f, 2.0f, 3.0f, 7.0f};
    Vector3f local{};
    ASSERT_EQ(RaisedClass("TransformNodeRef_GetLocalPosition", &child, &local), "");
    EXPECT_EQ(local.x, 1.0f);
    EXPECT_EQ(local.z, 3.0f);
    EXPECT_EQ(tree->pendingFence.job, &group);

    tree->pendingFence = {};
    for (const char* name : {"TransformNodeRef_GetLocalToWorldMatrix", "TransformNodeRef_GetWorldToLocalMatrix"}) {
        SCOPED_TRACE(name);
        // One guard float followed by the 16 of the matrix. Filling all with -5 makes an element
        // that was not written show up.
        float out[17];
        for (float& f : out) f = -5.0f;
        // Unaligned caller storage: one float past an aligned start.
        ASSERT_EQ(RaisedClass(name, &child, reinterpret_cast<Matrix4x4f*>(out + 1)), "");
        // Stored column after column, the fourth row is at elements 3, 7, 11 and 15, each shifted
        // by one for the guard.
        EXPECT_EQ(out[1 + 3], 0.0f);
        EXPECT_EQ(out[1 + 7], 0.0f);
        EXPECT_EQ(out[1 + 11], 0.0f);
        EXPECT_EQ(out[1 + 15], 1.0f);
        // The guard keeps its value, so nothing was written ahead of the matrix.
        EXPECT_EQ(out[0], -5.0f);
    }
}

TEST_F(NodeRefBindings, SettersStoreTheLocalRecord) {
    const Vector3f scale{2.0f, 3.0f, 4.0f};
    const Quaternionf rotation{0.0f, 0.6f, 0.0f, 0.8f};
    ASSERT_EQ(RaisedClass("TransformNodeRef_SetLocalScale", &child, &scale), "");
    ASSERT_EQ(RaisedClass("TransformNodeRef_SetLocalRotation", &child, &rotation), "");
    // The record is inspected directly before the getters are used, so matching mistakes in a
    // setter and its getter cannot hide each other.
    EXPECT_FLOAT_EQ(Record(1).scale.z, 4.0f);
    EXPECT_FLOAT_EQ(Record(1).rotation.y, 0.6f);
    Vector3f outScale{};
    Quaternionf outRotation{};
    ASSERT_EQ(RaisedClass("TransformNodeRef_GetLocalScale", &child, &outScale), "");
    ASSERT_EQ(RaisedClass("TransformNodeRef_GetLocalRotation", &child, &outRotation), "");
    EXPECT_FLOAT_EQ(outScale.y, 3.0f);
    EXPECT_FLOAT_EQ(outRotation.w, 0.8f);
}

TEST_F(NodeRefBindings, ReferencesThatNameNoNodeRaise) {
    const TransformHandle none{nullptr, 0};
    // Index 2 is the first one past the end of a two-node tree, the closest miss the range check
    // has to catch.
    const TransformHandle stale{tree, 2};
    Vector3f out{1.0f, 1.0f, 1.0f};
    EXPECT_EQ(RaisedClass("TransformNodeRef_GetLocalPosition", &none, &out), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("TransformNodeRef_GetLocalPosition", &stale, &out), "System.IndexOutOfRangeException");
    // The value is finite, so the error can only come from the reference.
    EXPECT_EQ(RaisedClass("TransformNodeRef_SetPosition", &stale, &out), "System.IndexOutOfRangeException");
    EXPECT_EQ(out.x, 1.0f);
}

}  // namespace
}  // namespace orrery
