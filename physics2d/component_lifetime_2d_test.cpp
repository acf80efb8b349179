// What a world keeps of the components built into it once one of them, or
// the world itself, goes away: nothing may name freed memory afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "physics2d/joint_test_support.h"

namespace orrery {
namespace {

// The base fixture owns bodies, colliders and joints in vectors of unique_ptr, so a test ends one
// component's life by erasing its entry and then looks at what the world and the other components
// still hold.
class ComponentLifetime2DTest : public JointTest {
protected:
    // Whether any body of the world still carries the component as user data.
    bool WorldNames(const void* component) const {
        for (b2Body* b = world->world->GetBodyList(); b != nullptr; b = b->GetNext())
            if (b->GetUserData().pointer == reinterpret_cast<uintptr_t>(component)) return true;
        return false;
    }
    template <class T>
    static void Destroy(std::vector<std::unique_ptr<T>>& owned, const void* which) {
        // The pointer is only compared with the owned ones, never followed. Erasing the entry runs
        // the component's destructor, which is the step under test. The ASSERT leaves this helper
        // alone, not the calling test.
        auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == which; });
        ASSERT_NE(it, owned.end());
        owned.erase(it);
    }
};

TEST_F(ComponentLifetime2DTest, ADestroyedBodyTakesItsLibraryBodyFixturesAndJointsWithIt) {
    auto* joint = Joined<SpringDistanceJointComponent2D>({0, 0}, 0, {2, 0}, 0);
    ASSERT_NE(joint->joint, nullptr);
    BodyComponent2D* owner = JointComponent2D_OwnBody(joint);
    // A collider whose fixture sits on the owner's body.
    colliders.push_back(std::make_unique<ShapeComponent2D>(1));
    ShapeComponent2D* collider = colliders.back().get();
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    PhysicsWorld2D_AddFixture(world, collider, owner->body, fixture);
    // Taken just before the destruction, so the check below shows that exactly one library body
    // went and the joint's other body stayed.
    const int32 bodiesBefore = world->world->GetBodyCount();

    Destroy(bodies, owner);

    // owner is dangling from here on. It serves as an address to search for in the bodies' user
    // data and must not be dereferenced.
    EXPECT_FALSE(WorldNames(owner));
    EXPECT_EQ(world->world->GetBodyCount(), bodiesBefore - 1);
    EXPECT_EQ(world->world->GetJointCount(), 0);
    EXPECT_EQ(joint->joint, nullptr);
    EXPECT_EQ(collider->shapes.count, 0u);
    Step(2);  // the remaining body steps alone
}

TEST_F(ComponentLifetime2DTest, ADestroyedJointComponentReleasesItsJoint) {
    auto* joint = Joined<RevoluteJointComponent2D>({0, 0}, 0, {1, 0}, 0);
    ASSERT_EQ(world->world->GetJointCount(), 1);
    // Here the joint component goes while both bodies live on, the reverse of the test above. The
    // steps that follow run the world without the joint.
    Destroy(joints, joint);
    EXPECT_EQ(world->world->GetJointCount(), 0);
    Step(2);
}

TEST_F(ComponentLifetime2DTest, ADestroyedColliderLeavesItsBodyAndTheContactList) {
    // The three boxes overlap. Making a and c dynamic matters because Box2D creates contacts only
    // where at least one body is dynamic, and both a-b and b-c are needed below.
    ShapeComponent2D* a = Box(1, {0, 0}, {{1, 1}}, 0, nullptr, false, b2_dynamicBody);
    ShapeComponent2D* b = Box(2, {0.5f, 0}, {{1, 1}});
    ShapeComponent2D* c = Box(3, {0.5f, 0.5f}, {{1, 1}}, 0, nullptr, false, b2_dynamicBody);
    PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60, 8);
    ASSERT_NE(PhysicsContacts2D_FindPair(&world->contacts, ColliderPair_Make(a, b)), nullptr);
    // Fetched through the fixture while the collider still exists; after the destruction its shape
    // list can no longer be read.
    b2Body* body = a->shapes.data[0]->GetBody();

    Destroy(colliders, a);

    EXPECT_EQ(body->GetFixtureList(), nullptr);
    for (ContactRecord2D* contact : world->contacts.contacts) {
        EXPECT_NE(contact->colliderA, a);
        EXPECT_NE(contact->colliderB, a);
    }
    // The pair that does not involve the destroyed collider must survive, so clearing the whole
    // contact list would not pass.
    EXPECT_NE(PhysicsContacts2D_FindPair(&world->contacts, ColliderPair_Make(b, c)), nullptr);
}

TEST_F(ComponentLifetime2DTest, AWorldDestroyedFirstLeavesItsComponentsHoldingNothing) {
    auto* joint = Joined<WeldJointComponent2D>({0, 0}, 0, {1, 0}, 0);
    BodyComponent2D* owner = JointComponent2D_OwnBody(joint);
    ShapeComponent2D* collider = Box(7, {4, 0}, {{0.5f, 0.5f}});
    // Box adds its body to the fixture's vector, so the last entry is the one that carries this
    // collider. It is kept to check its pointers after the world is gone.
    BodyComponent2D* colliderBody = bodies.back().get();

    PhysicsWorldManager2D_DestroyWorld(manager, handle);

    EXPECT_EQ(joint->joint, nullptr);
    EXPECT_EQ(joint->space, nullptr);
    EXPECT_EQ(owner->body, nullptr);
    EXPECT_EQ(owner->space, nullptr);
    EXPECT_EQ(colliderBody->body, nullptr);
    EXPECT_EQ(collider->shapes.count, 0u);
    // Destroying them now touches no freed world (the sanitizer build sees it).
    joints.clear();
    colliders.clear();
    bodies.clear();
}

}  // namespace
}  // namespace orrery
