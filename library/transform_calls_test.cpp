// The transform component entry points as scripts call them on a started
// library: rotations and scales through the component, world rotation under
// mirrored parents, affine matrices, the root, sibling positions and
// rotation about a local axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/numeric/numeric_conversions.h"
#include "library/script_call_test_support.h"
#include "math/transform_component.h"
#include "math/vector_types.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

class TransformCallsTest : public ScriptCallTest {
protected:
    // The transform of a new entity, under the parent's transform when given.
    ScriptObject* Transform(const char16_t* name, ScriptObject* parent = nullptr) {
        auto* entity = static_cast<ScriptObject*>(host->newObject("GameEntity"));
        const std::u16string text(name);
        const ScriptStringView view{text.data(), static_cast<int32_t>(text.size())};
        Call<void>("GameEntity_CreateWithName", entity, &view);
        ScriptObject* transform = Call<ScriptObject*>("GameEntity_GetTransform", entity);
        if (parent != nullptr) Call<void>("Transform_SetParent", transform, parent, false);
        return transform;
    }
    // The access a job-facing script holds for the transform.
    TransformAccess AccessOf(ScriptObject* transform) {
        return TransformComponent_Access(static_cast<TransformComponent*>(ManagedToNativeObject(transform)));
    }
    Quaternionf LocalRotation(ScriptObject* transform) {
        Quaternionf q{};
        Call<void>("Transform_GetLocalRotation", transform, &q);
        return q;
    }
};

Quaternionf Multiply(const Quaternionf& a, const Quaternionf& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void ExpectNear(const Quaternionf& actual, const Quaternionf& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

TEST_F(TransformCallsTest, WorldRotationFlipsSignsUnderAMirroredParent) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f mirrored{-2.0f, -3.0f, 1.0f};
    Call<void>("Transform_SetLocalScale", root, &mirrored);
    const Quaternionf local{0.3f, 0.4f, 0.5f, 0.6f};
    Call<void>("Transform_SetLocalRotation", child, &local);
    Vector3f scale{};
    Call<void>("Transform_GetLocalScale", root, &scale);
    EXPECT_EQ(scale.x, -2.0f);
    EXPECT_EQ(scale.y, -3.0f);
    const Quaternionf stored = LocalRotation(child);
    const Quaternionf flipped{-stored.x, -stored.y, stored.z, stored.w};
    Quaternionf world{};
    Call<void>("Transform_GetRotation", child, &world);
    ExpectNear(world, flipped);

    // With a parent rotation q the result is q times that value.
    const Quaternionf q{0.0f, 0.6f, 0.0f, 0.8f};
    Call<void>("Transform_SetLocalRotation", root, &q);
    Call<void>("Transform_GetRotation", child, &world);
    ExpectNear(world, Multiply(LocalRotation(root), flipped));
}

TEST_F(TransformCallsTest, MatricesComeBackAffine) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const Vector3f position{1.0f, 2.0f, 3.0f};
    Call<void>("Transform_SetLocalPosition", child, &position);
    for (const char* name : {"Transform_GetLocalToWorldMatrix", "Transform_GetWorldToLocalMatrix"}) {
        SCOPED_TRACE(name);
        float out[17];
        for (float& f : out) f = -5.0f;
        Call<void>(name, child, reinterpret_cast<Matrix4x4f*>(out + 1));  // storage not 16-byte aligned
        EXPECT_EQ(out[0], -5.0f);
        EXPECT_EQ(out[1 + 3], 0.0f);
        EXPECT_EQ(out[1 + 7], 0.0f);
        EXPECT_EQ(out[1 + 11], 0.0f);
        EXPECT_EQ(out[1 + 15], 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(out[1 + 12]), 1.0f);  // translation x, either way
    }
}

TEST_F(TransformCallsTest, RootAndSiblingPositions) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* children[4];
    for (ScriptObject*& c : children) c = Transform(u"c", root);
    ScriptObject* grandchild = Transform(u"g", children[2]);
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetRoot", grandchild), root);
    EXPECT_EQ(Call<ScriptObject*>("Transform_GetRoot", root), root);
    EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", root), 0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", children[i]), i);

    // A component its parent does not list answers the child count.
    auto* lost = static_cast<TransformComponent*>(ManagedToNativeObject(children[1]));
    auto* parent = lost->parent;
    LabeledArray<TransformComponent*>& list = parent->children;
    TransformComponent* kept[4];
    for (int i = 0; i < 4; ++i) kept[i] = list[i];
    list[1] = kept[0];
    EXPECT_EQ(Call<int32_t>("Transform_GetSiblingIndex", children[1]), 4);
    list[1] = kept[1];
}

TEST_F(TransformCallsTest, RotateLocalComposesTheAxisRotationAndIgnoresAZeroAxis) {
    ScriptObject* t = Transform(u"t");
    const Quaternionf start{0.0f, 0.6f, 0.0f, 0.8f};
    Call<void>("Transform_SetLocalRotation", t, &start);
    const Vector3f zero{0.0f, 0.0f, 0.0f};
    Call<void>("Transform_RotateLocal", t, &zero, 90.0f);
    ExpectNear(LocalRotation(t), start);

    const Vector3f axis{0.0f, 0.0f, 2.0f};  // not unit: normalised first
    Call<void>("Transform_RotateLocal", t, &axis, 90.0f);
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
    EXPECT_NE(tree->changedSummary & bit, 0u);
    Call<void>("Transform_SetHasChanged", t, false);
    EXPECT_FALSE(Call<bool>("Transform_GetHasChanged", t));
    EXPECT_NE(tree->changedSummary & bit, 0u);  // the summary is only ever ORed
}

TEST_F(TransformCallsTest, ANullTransformRaises) {
    ScriptObject* none = nullptr;
    Quaternionf q{};
    Vector3f v{};
    EXPECT_FALSE(Raised("Transform_GetLocalRotation", none, &q).empty());
    EXPECT_FALSE(Raised("Transform_GetSiblingIndex", none).empty());
    EXPECT_FALSE(Raised("Transform_RotateLocal", none, &v, 1.0f).empty());
}

TEST_F(TransformCallsTest, AnAccessReadsAndWritesTheComponentsNode) {
    ScriptObject* root = Transform(u"root");
    ScriptObject* child = Transform(u"child", root);
    const TransformAccess access = AccessOf(child);
    const Vector3f position{4.0f, 5.0f, 6.0f};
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
    TransformAccess reset = AccessOf(t);
    Call<void>("TransformAccess_Reset", &reset);
    EXPECT_EQ(reset.node, nullptr);
    EXPECT_EQ(reset.instanceId, 0u);
    TransformAccess otherId = AccessOf(t);
    otherId.instanceId += 1000;  // names an id that holds no transform
    for (const TransformAccess* access : {&reset, &otherId}) {
        EXPECT_FALSE(Call<bool>("TransformAccess_IsValid", access));
        Vector3f out{};
        EXPECT_EQ(RaisedClass("TransformAccess_GetLocalPosition", access, &out), "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("TransformAccess_SetLocalScale", access, &out), "System.NullReferenceException");
        TransformAccess parent{};
        EXPECT_EQ(RaisedClass<bool>("TransformAccess_GetParent", access, &parent), "System.NullReferenceException");
    }
    const TransformAccess live = AccessOf(t);
    EXPECT_TRUE(Call<bool>("TransformAccess_IsValid", &live));
}

}  // namespace
}  // namespace orrery
