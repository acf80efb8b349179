// The 2D physics body entry points as scripts call them on a started
// library: properties read and written, frames, mass, forces and impulses,
// definitions and owners, and stale handles answered with nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bindings/physics2d/physics_handle_bindings.h"
#include "bindings/physics2d/physics_object_bindings.h"
#include "library/physics_call_test_support.h"
#include "physics2d/physics_body_ops.h"
#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_joint_ops.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_shape_ops.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_registry.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Calls the body, shape, chain and joint entry points by name through Call, with the handle passed
// by address as first argument, and compares the answers with the library objects looked up
// through the PhysicsIds functions. The fixture gives each test a new world and one dynamic disc
// of radius 0.5 at (1, 2), from which many of the expected numbers follow. Setters are usually
// checked in pairs: a usable value, then an unusable one that must leave the first in place. Stale
// handles are made by destroying an object or by adding to the high bits of a live id. Records are
// often filled with 0xCC before a read, so that a zero afterwards shows the call wrote it.
// Contacts and joint reactions exist only after a step, so those tests step the world before
// reading them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Shared state for the tests: the manager, a world made for the test and a body in it. The tests
// change this body freely, since SetUp makes another for the next one.
class PhysicsObjectCallsTest : public ScriptCallTest {
protected:
    // The order matters: the base fixture comes up first, then the manager is fetched, the world
    // is created from it, and Body needs the world handle already stored.
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = PhysicsWorldManager2D_Get();
        world = PhysicsWorldManager2D_CreateWorld(manager, {0, 0})->handle;
        body = Body({1, 2}, 0.5f);
    }
    // Makes a dynamic disc in the test's world and returns its id. The mass checks expect pi *
    // 0.25, about 0.785, for radius 0.5, so the disc has a density of 1.
    uint64_t Body(b2Vec2 position, float radius) { return DiscBody(world, position, b2_dynamicBody, radius); }
    // Looks the id up again at each call instead of keeping a pointer, so the tests see the
    // library's own state and not what the entry points report.
    b2Body* Library() const { return PhysicsIds_Body(body); }
    // For getters that write two floats through an out pointer. It also serves GetRotation, where
    // x is the cosine and y the sine of the angle.
    Vector2f Vector(const char* name) {
        Vector2f out{};
        Call<void>(name, &body, &out);
        return out;
    }

    PhysicsWorldManager2D* manager = nullptr;
    // A 32-bit handle, passed by address like the other handles. Zero is what the getters answer
    // when there is no world.
    uint32_t world = 0;
    // A 64-bit id. Adding 1 << 48 to it gives a value that no longer names the body though its
    // lower bits still match, which later tests use as a stale handle.
    uint64_t body = 0;
};

// Runs the scalar and switch properties through tables, so a new property needs only a row, then
// checks the type, the counts and the world by hand.
TEST_F(PhysicsObjectCallsTest, ScalarPropertiesKeepWhatIsSetAndRefuseUnusableValues) {
    // One float property: value must read back exactly, and refused must leave value in place.
    struct Case {
        const char* get;
        const char* set;
        float value, refused;
    };
    // The refused column mixes NaN, a negative damping and infinity. A negative gravity scale is
    // usable: -2 must be kept.
    const Case cases[] = {
        {"BodyHandle_GetAngularVelocity", "BodyHandle_SetAngularVelocity", 2.5f, kNaN},
        {"BodyHandle_GetLinearDamping", "BodyHandle_SetLinearDamping", 0.3f, -1.0f},
        {"BodyHandle_GetAngularDamping", "BodyHandle_SetAngularDamping", 0.7f, kNaN},
        {"BodyHandle_GetGravityScale", "BodyHandle_SetGravityScale", -2.0f, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // The usable value goes in first, so that a refused write has a known, nonzero value to
        // leave behind.
        Call<void>(c.set, &body, c.value);
        EXPECT_EQ(Call<float>(c.get, &body), c.value);
        Call<void>(c.set, &body, c.refused);
        EXPECT_EQ(Call<float>(c.get, &body), c.value) << "left as it was";
    }
    // One on/off property, set from a byte and read as a bool.
    struct Flag {
        const char* get;
        const char* set;
    };
    // Each switch ends the loop turned on, so the body is awake and enabled again for the checks
    // that follow.
    const Flag flags[] = {{"BodyHandle_IsAwake", "BodyHandle_SetAwake"},
                          {"BodyHandle_IsBullet", "BodyHandle_SetBullet"},
                          {"BodyHandle_IsFixedRotation", "BodyHandle_SetFixedRotation"},
                          {"BodyHandle_IsSleepEnabled", "BodyHandle_SetSleepEnabled"},
                          {"BodyHandle_IsEnabled", "BodyHandle_SetEnabled"}};
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.set);
        Call<void>(f.set, &body, uint8_t{0});
        EXPECT_FALSE(Call<bool>(f.get, &body));
        // 0x80 has its lowest bit clear, so a setter that looked at that bit alone would read it
        // as off.
        Call<void>(f.set, &body, uint8_t{0x80});
        EXPECT_TRUE(Call<bool>(f.get, &body)) << "any nonzero byte";
    }
    // The numbers are the library's own body types: 0 static, 1 kinematic, 2 dynamic.
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetType", &body), 2);
    Call<void>("BodyHandle_SetType", &body, int32_t{1});
    EXPECT_EQ(Library()->GetType(), b2_kinematicBody);
    // 3 lies past the last body type. The write is dropped and the type stays 1 from the call
    // before.
    Call<void>("BodyHandle_SetType", &body, int32_t{3});
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetType", &body), 1);
    // The one shape is the disc that Body made. Turning the body off and on in the loop above has
    // not removed it.
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetShapeCount", &body), 1);
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetJointCount", &body), 0);
    EXPECT_EQ(Call<uint32_t>("BodyHandle_GetWorld", &body), world);
}

// Moves the body first and derives the later numbers from where it ends up: at (5, 6), turned a
// quarter.
TEST_F(PhysicsObjectCallsTest, PoseFramesAndMassFollowTheLibraryBody) {
    // A rotation is given as cosine and sine, so {0, 1} is a quarter turn and GetAngle must answer
    // pi / 2.
    const Transform2D pose{{3, 4}, {0, 1}};
    Call<void>("BodyHandle_SetTransform", &body, &pose);
    Transform2D read{};
    Call<void>("BodyHandle_GetTransform", &body, &read);
    EXPECT_EQ(read.position.x, 3.0f);
    EXPECT_NEAR(read.rotation.sine, 1.0f, 1e-6f);
    EXPECT_NEAR(Call<float>("BodyHandle_GetAngle", &body), b2_pi / 2, 1e-6f);
    // SetPosition must pass the present angle along with the new place; the sine read back is
    // still 1.
    const Vector2f moved{5, 6};
    Call<void>("BodyHandle_SetPosition", &body, &moved);
    EXPECT_EQ(Vector("BodyHandle_GetPosition").x, 5.0f);
    EXPECT_NEAR(Vector("BodyHandle_GetRotation").y, 1.0f, 1e-6f) << "the rotation kept";
    // A cosine of 2 with a sine of 0 is not a unit rotation. The whole pose is refused, so the
    // position stays at (5, 6) and does not jump to (0, 0).
    const Transform2D bad{{0, 0}, {2, 0}};
    Call<void>("BodyHandle_SetTransform", &body, &bad);
    EXPECT_EQ(Vector("BodyHandle_GetPosition").x, 5.0f);

    // The same pair serves as a point or as a direction, in world or in body space, depending on
    // the entry point.
    const Vector2f local{1, 0};
    // An entry point that maps one vector to another, with the library's answer for the same
    // input.
    struct Frame {
        const char* name;
        b2Vec2 expected;
    };
    // Both velocities must be set before the table below, because its expected values are computed
    // while it is being built.
    Library()->SetAngularVelocity(2);
    Library()->SetLinearVelocity({1, 1});
    // With the body at (5, 6) turned a quarter, the local point (1, 0) lies at (5, 7) in the world
    // and the world point (1, 0) at (-6, 4) in the body. Turning at 2 and moving at (1, 1), the
    // body has velocity (13, -7) at world point (1, 0) and (-1, 1) at local point (1, 0).
    const Frame frames[] = {
        {"BodyHandle_GetWorldPoint", Library()->GetWorldPoint({1, 0})},
        {"BodyHandle_GetLocalPoint", Library()->GetLocalPoint({1, 0})},
        {"BodyHandle_GetWorldVector", Library()->GetWorldVector({1, 0})},
        {"BodyHandle_GetLocalVector", Library()->GetLocalVector({1, 0})},
        {"BodyHandle_GetVelocityAtWorldPoint", Library()->GetLinearVelocityFromWorldPoint({1, 0})},
        {"BodyHandle_GetVelocityAtLocalPoint", Library()->GetLinearVelocityFromLocalPoint({1, 0})},
    };
    for (const Frame& f : frames) {
        Vector2f out{};
        Call<void>(f.name, &body, &local, &out);
        EXPECT_NEAR(out.x, f.expected.x, 1e-5f) << f.name;
        EXPECT_NEAR(out.y, f.expected.y, 1e-5f) << f.name;
    }

    MassData2D mass{};
    Call<void>("BodyHandle_GetMassData", &body, &mass);
    // Area of the disc times density 1: pi * 0.25, about 0.785. Its inertia about the centre is
    // half of m * r * r, about 0.098.
    const float m = b2_pi * 0.25f;
    EXPECT_NEAR(mass.mass, m, 1e-5f);
    EXPECT_NEAR(mass.rotationalInertia, 0.5f * m * 0.25f, 1e-5f);
    EXPECT_EQ(Call<float>("BodyHandle_GetMass", &body), mass.mass);
    // The record holds mass, centre and inertia. A mass of -1 makes the second one unusable as a
    // whole.
    const MassData2D heavy{10, {0.5f, 0}, 3}, refused{-1, {0, 0}, 1};
    Call<void>("BodyHandle_SetMassData", &body, &heavy);
    EXPECT_EQ(Library()->GetMass(), 10.0f);
    // The inertia goes in and out about the centre of mass. The library's own value is about the
    // body's origin, which for mass 10 and a centre 0.5 away is 3 + 10 * 0.25 = 5.5.
    EXPECT_NEAR(Call<float>("BodyHandle_GetRotationalInertia", &body), 3.0f, 1e-4f);
    EXPECT_EQ(Vector("BodyHandle_GetLocalCenter").x, 0.5f);
    Call<void>("BodyHandle_SetMassData", &body, &refused);
    EXPECT_EQ(Library()->GetMass(), 10.0f);
    // Resetting drops the values set by hand and takes the mass from the shapes again, so it
    // returns to that of the disc.
    Call<void>("BodyHandle_ResetMassData", &body);
    EXPECT_NEAR(Library()->GetMass(), m, 1e-5f);

    Bounds2D bounds{};
    Call<void>("BodyHandle_GetBounds", &body, &bounds);
    // The disc of radius 0.5 now stands at (5, 6): its left edge is at 4.5 and its top at 6.5. A
    // circle's bounds have no extra skin.
    EXPECT_NEAR(bounds.lower.x, 4.5f, 1e-5f);
    EXPECT_NEAR(bounds.upper.y, 6.5f, 1e-5f);
}

// Works through pushes in order, each check building on the velocities left by the one before. The
// entry points that return a bool answer whether the push was applied.
TEST_F(PhysicsObjectCallsTest, ForcesAndImpulsesApplyOnlyWithUsableValues) {
    const float mass = Library()->GetMass();
    // offCentre lies 1 above the body's centre at (1, 2), so a push along x there also turns it.
    // badPoint has a NaN coordinate.
    const Vector2f impulse{2, 0}, offCentre{1, 3}, badPoint{kNaN, 0};
    EXPECT_TRUE(Call<bool>("BodyHandle_ApplyLinearImpulseToCenter", &body, &impulse, uint8_t{1}));
    // The velocity gained is impulse over mass: 2 / 0.785, about 2.55.
    EXPECT_NEAR(Vector("BodyHandle_GetLinearVelocity").x, 2.0f / mass, 1e-5f);
    // The impulse itself is usable but the point is not. Nothing may be applied, not even the
    // linear part, and the spin is still exactly 0.
    EXPECT_FALSE(Call<bool>("BodyHandle_ApplyLinearImpulse", &body, &impulse, &badPoint, uint8_t{1}));
    EXPECT_EQ(Library()->GetAngularVelocity(), 0.0f);
    EXPECT_TRUE(Call<bool>("BodyHandle_ApplyLinearImpulse", &body, &impulse, &offCentre, uint8_t{1}));
    // The turning part is the cross product of the arm (0, 1) and the impulse (2, 0), which is -2.
    // Over an inertia of 0.098 this gives a spin of about -20.
    EXPECT_LT(Library()->GetAngularVelocity(), 0.0f) << "a push above the centre turns it clockwise";
    Call<void>("BodyHandle_ApplyAngularImpulse", &body, 1.0f, uint8_t{1});
    // A NaN added to the spin would stay there for good, so the finite check below shows that this
    // call changed nothing.
    Call<void>("BodyHandle_ApplyAngularImpulse", &body, kNaN, uint8_t{1});
    EXPECT_TRUE(std::isfinite(Library()->GetAngularVelocity()));
    const Vector2f velocity{0, -3}, badVelocity{INFINITY, 0};
    Call<void>("BodyHandle_SetLinearVelocity", &body, &velocity);
    // Refused as a whole: the infinite x must not reach the body, and neither may the 0 in y
    // replace the -3 already set.
    Call<void>("BodyHandle_SetLinearVelocity", &body, &badVelocity);
    EXPECT_EQ(Library()->GetLinearVelocity(), b2Vec2(0, -3));

    // Forces act over the next step.
    const Vector2f force{5, 1}, point{1.5f, 2};
    // A force changes no velocity by itself; it is gathered until the step. That is why v0 can be
    // read after this call and still be the velocity before the push.
    EXPECT_TRUE(Call<bool>("BodyHandle_ApplyForce", &body, &force, &point, uint8_t{1}));
    Call<void>("BodyHandle_ApplyTorque", &body, 0.5f, uint8_t{1});
    const float v0 = Library()->GetLinearVelocity().x;
    PhysicsWorldManager2D_StepWorld(manager, PhysicsWorldManager2D_FindWorld(manager, world), 0.1f, 8);
    // The gain is time times force over mass: 0.1 * 5 / 0.785, about 0.64. The torque and the
    // point of attack do not change the linear velocity.
    EXPECT_NEAR(Library()->GetLinearVelocity().x, v0 + 0.1f * 5 / mass, 1e-4f);
}

// An impulse can be finite and still overflow the velocity it adds to (a
// huge push on a light body): it is refused as a non-finite one is, the body
// keeps its motion, and stepping leaves it finite.
TEST_F(PhysicsObjectCallsTest, AFiniteImpulseThatWouldOverflowTheVelocityIsRefused) {
    // Just under the largest float, about 3.4e38. Divided by the disc's mass of 0.785 it gives
    // about 3.8e38, which no longer fits. Divided by the inertia of 0.098 it is larger still.
    constexpr float kHuge = 3.0e38f;
    const Vector2f huge{kHuge, 0}, point{1.5f, 2};
    const Vector2f velocity{1, -1};
    // One batch element for the same body, with the huge value in two of its places.
    std::vector<PhysicsForceElement> batch{{body, kHuge, 0, 0, 0, kHuge, 1, 1, 0, 1}};
    // The span holds a pointer into batch and its count, so batch must outlive the calls and must
    // not be resized.
    const ScriptArraySpan batchSpan{batch.data(), static_cast<int32_t>(batch.size())};
    // The four ways of pushing share one check. The lambdas capture by reference and read the
    // locals above when they run.
    const struct {
        const char* what;
        std::function<bool()> push;  // its answer, where it has one
    } kCases[] = {
        {"at the centre", [&] { return Call<bool>("BodyHandle_ApplyLinearImpulseToCenter", &body, &huge, uint8_t{1}); }},
        {"at a point", [&] { return Call<bool>("BodyHandle_ApplyLinearImpulse", &body, &huge, &point, uint8_t{1}); }},
        {"angular", [&] {
             // This entry point has no answer. The lambda returns false to fit the shared
             // expectation; the velocity checks after it carry the test.
             Call<void>("BodyHandle_ApplyAngularImpulse", &body, kHuge, uint8_t{1});
             return false;
         }},
        {"in a batch", [&] {
             Call<void>("BodyHandle_ApplyImpulseBatch", &batchSpan);
             return false;
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Motion is set anew for each case, so that a failure in one cannot show up in the next.
        Call<void>("BodyHandle_SetLinearVelocity", &body, &velocity);
        Call<void>("BodyHandle_SetAngularVelocity", &body, 0.5f);
        EXPECT_FALSE(c.push());
        EXPECT_EQ(Library()->GetLinearVelocity(), b2Vec2(1, -1));
        // An exact compare: a refused push may not touch the spin either, even where it is the
        // linear part that overflows.
        EXPECT_EQ(Library()->GetAngularVelocity(), 0.5f);
        PhysicsWorldManager2D_StepWorld(manager, PhysicsWorldManager2D_FindWorld(manager, world), 0.1f, 8);
        // The step would carry an infinite velocity into the position and the angle, so this
        // checks the result a script would see.
        EXPECT_TRUE(std::isfinite(Library()->GetPosition().x) && std::isfinite(Library()->GetAngle()));
    }
}

// Reads a body into a definition, builds a second body from it, follows the owner through the user
// data, then destroys the copy to see what each kind of read answers for a stale handle.
TEST_F(PhysicsObjectCallsTest, DefinitionsOwnersAndStaleHandles) {
    Library()->SetLinearDamping(0.25f);
    Library()->SetBullet(true);
    // The script's own word must travel in the definition, where its low half lands in
    // userData[0].
    PhysicsIds_SetBodyScriptWord(body, 0x1234);
    BodyDefinition2D definition{};
    Call<void>("BodyHandle_GetDefinition", &body, &definition);
    EXPECT_EQ(definition.type, 2u);
    EXPECT_EQ(definition.position[0], 1.0f);
    // The first rotation entry is the cosine, which is 1 for a body that has not turned.
    EXPECT_EQ(definition.rotation[0], 1.0f);
    EXPECT_EQ(definition.linearDamping, 0.25f);
    EXPECT_EQ(definition.bullet, 1);
    EXPECT_EQ(definition.userData[0], 0x1234u);
    uint64_t copy = 0;
    // The definition read above goes back in unchanged, so a field that is read wrongly shows up
    // as a difference between the two bodies.
    Call<void>("PhysicsWorldHandle_CreateBody", &world, &definition, &copy);
    ASSERT_TRUE(PhysicsIds_BodyIsValid(copy));
    EXPECT_EQ(PhysicsIds_Body(copy)->GetPosition(), Library()->GetPosition());
    EXPECT_TRUE(PhysicsIds_Body(copy)->IsBullet());

    // No record is attached yet and no script has named an owner, so the answer is null.
    EXPECT_EQ(Call<ScriptObject*>("BodyHandle_GetOwnerObject", &body), nullptr);
    ScriptObject* entity = nullptr;
    ScriptSlot_Store(&entity, NewEntity(u"Owner"));
    // The record sits on this test's stack and the body's user data will hold its address. It must
    // be detached before the record goes out of scope.
    PhysicsOwnerRecord record{};
    record.owner.instanceId = ManagedToNativeObject(entity)->instanceId;
    // The owner is found in two steps: user data to record, then the record's instance id to the
    // script object.
    PhysicsIds_SetBodyUserData(body, reinterpret_cast<uintptr_t>(&record));
    EXPECT_EQ(Call<ScriptObject*>("BodyHandle_GetOwnerObject", &body), entity);
    // Cleared before the rest of the test, so that no later call on the body follows a pointer to
    // the local record.
    PhysicsIds_SetBodyUserData(body, 0);

    PhysicsIds_DestroyBody(copy);
    // A write through a stale handle must be ignored, and the read after it gives 0 and not the 3
    // just passed.
    Call<void>("BodyHandle_SetGravityScale", &copy, 3.0f);
    EXPECT_EQ(Call<float>("BodyHandle_GetGravityScale", &copy), 0.0f);
    EXPECT_FALSE(Call<bool>("BodyHandle_IsAwake", &copy));
    EXPECT_EQ(Call<uint32_t>("BodyHandle_GetWorld", &copy), 0u);
    Call<void>("BodyHandle_GetDefinition", &copy, &definition);
    // A stale body's definition is the default one, not all zero. The buffer still held the first
    // body's values, so each byte must have been written again.
    EXPECT_EQ(std::memcmp(&definition, &BodyDefinition2D_Default(), sizeof definition), 0);
    Transform2D pose;
    // The fill shows that the call writes the whole pose. A stale pose has a cosine of 0, so it is
    // zero throughout and not the unturned pose.
    std::memset(&pose, 0xCC, sizeof pose);
    Call<void>("BodyHandle_GetTransform", &copy, &pose);
    EXPECT_EQ(pose.position.x, 0.0f);
    EXPECT_EQ(pose.rotation.cosine, 0.0f);
}

// Takes one polygon shape through material, filter, geometry and queries, then destroys it and
// reads again. Steps depend on each other: the density of 4 set early is what the mass figures
// later rest on.
TEST_F(PhysicsObjectCallsTest, ShapesReadAndChangeTheirMaterialFilterAndGeometry) {
    b2PolygonShape box;
    // Half sizes, so the box is 1 by 0.5 with an area of 0.5. On the body at (1, 2) it covers x
    // from 0.5 to 1.5 and y from 1.75 to 2.25.
    box.SetAsBox(0.5f, 0.25f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 2;
    const uint64_t shape = PhysicsIds_CreateShape(body, def);
    EXPECT_EQ(Call<int32_t>("ShapeHandle_GetType", &shape), static_cast<int32_t>(b2Shape::e_polygon));
    EXPECT_EQ(Call<uint64_t>("ShapeHandle_GetBody", &shape), body);
    // The shape was made by itself and belongs to no chain, which reads as 0.
    EXPECT_EQ(Call<uint64_t>("ShapeHandle_GetChain", &shape), 0u);

    const float before = Library()->GetMass();
    // The last byte says whether the body's mass is worked out again. With 0 the shape's density
    // changes while the body keeps its old mass.
    Call<void>("ShapeHandle_SetDensity", &shape, 4.0f, uint8_t{0});
    EXPECT_EQ(Call<float>("ShapeHandle_GetDensity", &shape), 4.0f);
    EXPECT_EQ(Library()->GetMass(), before) << "the mass waits when not asked to follow";
    Call<void>("ShapeHandle_SetDensity", &shape, 4.0f, uint8_t{0x10});
    // Disc plus box: pi * 0.25 + 4 * 0.5, about 2.79. The density is the same as in the call
    // before, so this shows that the byte alone triggers the update.
    EXPECT_NEAR(Library()->GetMass(), b2_pi * 0.25f + 4 * 0.5f, 1e-4f);
    // The negative density is refused even though an update of the mass is asked for.
    Call<void>("ShapeHandle_SetDensity", &shape, -1.0f, uint8_t{1});
    EXPECT_EQ(Call<float>("ShapeHandle_GetDensity", &shape), 4.0f);
    Call<void>("ShapeHandle_SetFriction", &shape, 0.9f);
    Call<void>("ShapeHandle_SetRestitution", &shape, 0.4f);
    Call<void>("ShapeHandle_SetRestitution", &shape, kNaN);
    EXPECT_EQ(Call<float>("ShapeHandle_GetFriction", &shape), 0.9f);
    EXPECT_EQ(Call<float>("ShapeHandle_GetRestitution", &shape), 0.4f);
    Call<void>("ShapeHandle_SetSensor", &shape, uint8_t{2});
    EXPECT_TRUE(Call<bool>("ShapeHandle_IsSensor", &shape));

    // Category, mask, group and a spare word. The spare is filled with ones here to show that it
    // is not kept.
    const ShapeFilter2D filter{0x8002, 0x00F0, -3, 0xFFFF};
    Call<void>("ShapeHandle_SetFilter", &shape, &filter);
    // Filled with ones, so that the zero in the spare word must come from the call.
    ShapeFilter2D read{1, 1, 1, 1};
    Call<void>("ShapeHandle_GetFilter", &shape, &read);
    EXPECT_EQ(read.categoryBits, 0x8002u);
    EXPECT_EQ(read.maskBits, 0x00F0u);
    EXPECT_EQ(read.groupIndex, -3);
    EXPECT_EQ(read.reserved, 0u) << "the spare word reads as zero";

    Polygon2D polygon{};
    Call<void>("ShapeHandle_GetPolygon", &shape, &polygon);
    EXPECT_EQ(polygon.count, 4);
    // Starts with nonzero values: asking a polygon for its circle must overwrite them and not
    // leave them standing.
    Circle2D notACircle{{9, 9}, 9};
    Call<void>("ShapeHandle_GetCircle", &shape, &notACircle);
    EXPECT_EQ(notACircle.radius, 0.0f) << "another kind reads as zero";
    // The box's right edge is at x = 1.5 and its top at 2.25, so the first point is inside and the
    // second lies 0.1 past the edge.
    const Vector2f inside{1.4f, 2.2f}, outside{1.6f, 2};
    EXPECT_TRUE(Call<bool>("ShapeHandle_TestPoint", &shape, &inside));
    EXPECT_FALSE(Call<bool>("ShapeHandle_TestPoint", &shape, &outside));
    Bounds2D bounds{};
    Call<void>("ShapeHandle_GetBounds", &shape, &bounds);
    // A polygon's bounds are grown by the library's skin, here to the left of the edge at 0.5.
    EXPECT_NEAR(bounds.lower.x, 0.5f - b2_polygonRadius, 1e-5f);
    MassData2D mass{};
    Call<void>("ShapeHandle_GetMassData", &shape, &mass);
    // The shape's mass is its own, density 4 times area 0.5, without the disc. The inertia is m *
    // (w * w + h * h) / 12, about 0.208.
    EXPECT_NEAR(mass.mass, 2.0f, 1e-5f);
    EXPECT_NEAR(mass.rotationalInertia, 2.0f * (1.0f + 0.25f) / 12.0f, 1e-4f);
    // From (1, 5) straight down over a length of 10. It meets the box's top at y = 2.25, after
    // 2.75 of the 10. The ray meets the outline itself, without the skin.
    const RayCastInput2D ray{{1, 5}, {0, -10}, 1};
    CastOutput2D hit{};
    Call<void>("ShapeHandle_RayCast", &shape, &ray, &hit);
    // An assertion and not an expectation, because the point and normal below mean nothing without
    // a hit.
    ASSERT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);

    const Segment2D segment{{0, 0}, {2, 0}};
    ShapeDefinition2D definition = ShapeDefinition2D_Default();
    uint64_t edge = 0;
    Call<void>("BodyHandle_CreateSegmentShape", &body, &segment, &definition, &edge);
    Segment2D readSegment{};
    Call<void>("ShapeHandle_GetSegment", &edge, &readSegment);
    EXPECT_EQ(readSegment.point2.x, 2.0f);

    // From here the shape's id is stale, while the body and its other shapes live on.
    PhysicsIds_DestroyShape(shape, true);
    EXPECT_EQ(Call<float>("ShapeHandle_GetFriction", &shape), 0.0f);
    Call<void>("ShapeHandle_GetPolygon", &shape, &polygon);
    // The polygon still held 4 corners from the read above, so a count of 0 shows that the call
    // cleared it.
    EXPECT_EQ(polygon.count, 0);
}

// A chain is a group of segment shapes, each with an id of its own. Setters on the chain reach the
// segments, and destroying the chain ends them too.
TEST_F(PhysicsObjectCallsTest, ChainsAnswerForTheirSegmentsTogether) {
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    // Four points without closing the loop give three segments, numbered 0 to 2.
    const uint64_t chain = PhysicsIds_CreateChain(body, points, 4, false, b2FixtureDef{});
    ASSERT_NE(chain, 0u);
    EXPECT_EQ(Call<int32_t>("ChainHandle_GetSegmentCount", &chain), 3);
    const uint64_t last = Call<uint64_t>("ChainHandle_GetSegment", &chain, int32_t{2});
    EXPECT_EQ(PhysicsIds_ShapeChain(last), chain);
    // Both sides of the range are checked: 3 is the first index past the end, and -1 must not be
    // taken for a large number or wrap round.
    EXPECT_EQ(Call<uint64_t>("ChainHandle_GetSegment", &chain, int32_t{3}), 0u);
    EXPECT_EQ(Call<uint64_t>("ChainHandle_GetSegment", &chain, int32_t{-1}), 0u);
    EXPECT_EQ(Call<uint64_t>("ChainHandle_GetBody", &chain), body);
    EXPECT_EQ(Call<uint32_t>("ChainHandle_GetWorld", &chain), world);
    Call<void>("ChainHandle_SetFriction", &chain, 0.8f);
    // Refused without touching a segment: the 0.8 from the call before is read from the last one
    // below.
    Call<void>("ChainHandle_SetFriction", &chain, -0.8f);
    EXPECT_EQ(PhysicsIds_Shape(last)->GetFriction(), 0.8f) << "every segment";
    EXPECT_EQ(Call<float>("ChainHandle_GetFriction", &chain), 0.8f);
    Call<void>("ChainHandle_SetRestitution", &chain, 0.2f);
    EXPECT_EQ(Call<float>("ChainHandle_GetRestitution", &chain), 0.2f);
    Bounds2D bounds{};
    Call<void>("ChainHandle_GetBounds", &chain, &bounds);
    // The chain's rightmost point (3, 1) stands at (4, 3) in the world; the skin is added on top.
    EXPECT_NEAR(bounds.upper.x, 4.0f + b2_polygonRadius, 1e-5f) << "the body stands at (1, 2)";
    EXPECT_NEAR(bounds.upper.y, 3.0f + b2_polygonRadius, 1e-5f);
    Call<void>("ChainHandle_Destroy", &chain);
    EXPECT_FALSE(PhysicsIds_ChainIsValid(chain));
    // A segment's id goes stale with its chain, even though it was never destroyed by itself.
    EXPECT_FALSE(PhysicsIds_ShapeIsValid(last));
    EXPECT_EQ(Call<int32_t>("ChainHandle_GetSegmentCount", &chain), 0);
    EXPECT_EQ(Call<float>("ChainHandle_GetFriction", &chain), 0.0f);
}

// Follows one distance joint between two discs through its life. The motion, poses and types of
// the bodies are changed on the way, so the checks must stay in this order.
TEST_F(PhysicsObjectCallsTest, JointsAnswerTheirBodiesAnchorsAndReactions) {
    const uint64_t other = Body({3, 2}, 0.5f);
    b2DistanceJointDef def;
    // Anchored at both centres, so the joint runs along x with a length of 2 and cannot turn
    // either body.
    def.Initialize(Library(), PhysicsIds_Body(other), {1, 2}, {3, 2});
    def.collideConnected = true;
    const uint64_t joint = PhysicsIds_CreateJoint(world, def);
    EXPECT_EQ(Call<int32_t>("JointHandle_GetType", &joint), static_cast<int32_t>(e_distanceJoint));
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetBodyA", &joint), body);
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetBodyB", &joint), other);
    EXPECT_TRUE(Call<bool>("JointHandle_GetCollideConnected", &joint));
    EXPECT_EQ(Call<uint32_t>("JointHandle_GetWorld", &joint), world);
    Vector2f anchor{};
    Call<void>("JointHandle_GetAnchorB", &joint, &anchor);
    EXPECT_EQ(anchor.x, 3.0f);
    // Both ends are put to sleep first; otherwise the check after waking would pass without the
    // call doing anything.
    Library()->SetAwake(false);
    PhysicsIds_Body(other)->SetAwake(false);
    Call<void>("JointHandle_WakeBodies", &joint);
    EXPECT_TRUE(Library()->IsAwake());

    // Pulled apart, the rod pushes back along its axis.
    Library()->SetLinearVelocity({-1, 0});
    // The reaction is worked out by the solver, so there is none to read before a step. The step
    // of 1 / 60 pairs with the rate of 60 passed below.
    PhysicsWorldManager2D_StepWorld(manager, PhysicsWorldManager2D_FindWorld(manager, world), 1.0f / 60, 8);
    Vector2f impulse{};
    Call<void>("JointHandle_GetReactionImpulse", &joint, &impulse);
    const b2Vec2 expected = PhysicsIds_Joint(joint)->GetReactionForce(60.0f);
    // An impulse is force times time, so over a step of 1 / 60 it is the force divided by 60.
    EXPECT_NEAR(impulse.x * 60.0f, expected.x, 1e-4f) << "the force over one step";
    EXPECT_NE(impulse.x, 0.0f);
    // A distance joint acts along a line between its anchors and passes on no torque.
    EXPECT_EQ(Call<float>("JointHandle_GetReactionTorque", &joint, 60.0f), 0.0f);
    EXPECT_NEAR(Call<float>("JointHandle_GetReactionForceMagnitude", &joint, 60.0f), expected.Length(), 1e-4f);
    // The rate is a factor in the force, so a NaN would spread into the answer. It gives 0
    // instead.
    EXPECT_EQ(Call<float>("JointHandle_GetReactionForceMagnitude", &joint, kNaN), 0.0f);

    // The pair the joint ties.
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetOtherBody", &joint, body), other);
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetOtherBody", &joint, other), body);
    // An id that is neither end of the joint has no other end, which reads as 0.
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetOtherBody", &joint, uint64_t{0}), 0u);
    EXPECT_TRUE(Call<bool>("JointHandle_IsConnectedTo", &joint, other));
    // Same lower bits as the live body but a different high part. Comparing just the lower bits
    // would wrongly report it as joined.
    const uint64_t staleBody = body + (uint64_t{1} << 48);
    EXPECT_FALSE(Call<bool>("JointHandle_IsConnectedTo", &joint, staleBody));
    EXPECT_TRUE(Call<bool>("JointHandle_IsEnabled", &joint));
    EXPECT_FALSE(Call<bool>("JointHandle_HasFixedBody", &joint));
    // The discs are 2 apart with radius 0.5 each, so a gap of about 1 keeps them from touching,
    // whatever collideConnected allows.
    EXPECT_FALSE(Call<bool>("JointHandle_AreBodiesTouching", &joint));
    EXPECT_FALSE(Call<bool>("JointHandle_IsMotorEnabled", &joint)) << "a distance joint has no motor";
    // Both masses are taken now, because the second body is made static below and then has no mass
    // of its own to read.
    const float ma = Library()->GetMass(), mb = PhysicsIds_Body(other)->GetMass();
    // Two equal discs of 0.785 give half of one, about 0.393.
    EXPECT_NEAR(Call<float>("JointHandle_GetReducedMass", &joint), ma * mb / (ma + mb), 1e-6f);
    Library()->SetTransform(Library()->GetPosition(), 0.25f);
    // The angle of body B minus that of body A, so turning A forward makes it smaller.
    EXPECT_NEAR(Call<float>("JointHandle_GetRelativeAngle", &joint), PhysicsIds_Body(other)->GetAngle() - 0.25f, 1e-6f);
    Library()->SetLinearVelocity({0, 0});
    // Without spin on either body, each point of it moves alike, and the relative speed is plainly
    // that of (0, 2) against (0, 0).
    Library()->SetAngularVelocity(0);
    PhysicsIds_Body(other)->SetLinearVelocity({0, 2});
    PhysicsIds_Body(other)->SetAngularVelocity(0);
    EXPECT_NEAR(Call<float>("JointHandle_GetRelativeSpeed", &joint), 2.0f, 1e-5f);
    Call<void>("JointHandle_SetUserWord", &joint, uint64_t{77});
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetUserWord", &joint), 77u);
    PhysicsIds_Body(other)->SetType(b2_staticBody);
    EXPECT_TRUE(Call<bool>("JointHandle_HasFixedBody", &joint));
    // A static body acts like an infinite mass: its share in the sum of inverse masses is 0, which
    // leaves the mass of the other body.
    EXPECT_NEAR(Call<float>("JointHandle_GetReducedMass", &joint), ma, 1e-6f) << "a fixed end: the moving body's mass";

    PhysicsIds_DestroyJoint(joint);
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetBodyA", &joint), 0u);
    EXPECT_EQ(Call<uint32_t>("JointHandle_GetWorld", &joint), 0u);
    // The joint is gone but the body asked about is alive, so the zero must come from the joint's
    // handle being stale.
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetOtherBody", &joint, body), 0u);
    EXPECT_FALSE(Call<bool>("JointHandle_IsConnectedTo", &joint, body));
    EXPECT_EQ(Call<uint64_t>("JointHandle_GetUserWord", &joint), 0u);
}

// Makes one joint of each of six kinds between the same two bodies and never steps, so the
// settings read are exactly those written.
TEST_F(PhysicsObjectCallsTest, EachJointKindKeepsItsSettingsAndIgnoresHandlesOfOtherKinds) {
    const uint64_t other = Body({3, 2}, 0.5f);
    b2Body* a = Library();
    b2Body* b = PhysicsIds_Body(other);
    // Takes the definition as a temporary, so that the definitions can be handed over in one
    // declaration below.
    auto make = [&](b2JointDef&& def) { return PhysicsIds_CreateJoint(world, def); };
    b2DistanceJointDef distanceDef;
    distanceDef.Initialize(a, b, a->GetPosition(), b->GetPosition());
    b2MotorJointDef motorDef;
    motorDef.Initialize(a, b);
    b2RevoluteJointDef revoluteDef;
    revoluteDef.Initialize(a, b, {2, 2});
    b2PrismaticJointDef prismaticDef;
    prismaticDef.Initialize(a, b, {2, 2}, {1, 0});
    b2MouseJointDef mouseDef;
    // A mouse joint's definition has no Initialize, so the bodies and the target are filled in by
    // hand.
    mouseDef.bodyA = a;
    mouseDef.bodyB = b;
    mouseDef.target = b->GetPosition();
    b2WheelJointDef wheelDef;
    // The wheel is anchored at the second body and its axis runs along y.
    wheelDef.Initialize(a, b, {3, 2}, {0, 1});
    const uint64_t distance = make(std::move(distanceDef)), motor = make(std::move(motorDef)),
                   revolute = make(std::move(revoluteDef)), prismatic = make(std::move(prismaticDef)),
                   mouse = make(std::move(mouseDef)), wheel = make(std::move(wheelDef));
    // As in the scalar table above, with the joint whose kind the two entry points belong to.
    struct Case {
        const char* get;
        const char* set;
        uint64_t joint;
        float value, refused;
    };
    // The correction factor is a share from 0 to 1, so 1.5 is refused though it is finite and
    // positive. A negative motor speed is usable and only reverses the motor.
    const Case cases[] = {
        {"DistanceJointHandle_GetLength", "DistanceJointHandle_SetLength", distance, 1.5f, -1},
        {"DistanceJointHandle_GetStiffness", "DistanceJointHandle_SetStiffness", distance, 20, kNaN},
        {"MotorJointHandle_GetMaxForce", "MotorJointHandle_SetMaxForce", motor, 7, -7},
        {"MotorJointHandle_GetCorrectionFactor", "MotorJointHandle_SetCorrectionFactor", motor, 0.5f, 1.5f},
        {"RevoluteJointHandle_GetMotorSpeed", "RevoluteJointHandle_SetMotorSpeed", revolute, -3, INFINITY},
        {"RevoluteJointHandle_GetMaxMotorTorque", "RevoluteJointHandle_SetMaxMotorTorque", revolute, 9, -1},
        {"PrismaticJointHandle_GetMaxMotorForce", "PrismaticJointHandle_SetMaxMotorForce", prismatic, 4, kNaN},
        {"MouseJointHandle_GetDamping", "MouseJointHandle_SetDamping", mouse, 2, -2},
        {"WheelJointHandle_GetStiffness", "WheelJointHandle_SetStiffness", wheel, 11, -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Call<void>(c.set, &c.joint, c.value);
        EXPECT_EQ(Call<float>(c.get, &c.joint), c.value);
        Call<void>(c.set, &c.joint, c.refused);
        EXPECT_EQ(Call<float>(c.get, &c.joint), c.value) << "refused";
        // A joint of another kind neither answers nor changes.
        const uint64_t wrong = c.joint == distance ? motor : distance;
        const float before = Call<float>(c.get, &wrong);
        EXPECT_EQ(before, 0.0f);
        // The value is one the right kind accepts, so it is the kind of the joint that stops this
        // write.
        Call<void>(c.set, &wrong, c.value);
        EXPECT_EQ(Call<float>(c.get, &wrong), 0.0f);
    }
    // A switch of one joint kind: the reader, the setter and the joint they are called on.
    struct Switch {
        const char* is;
        const char* enable;
        uint64_t joint;
    };
    // The wheel row reads through the general JointHandle getter, which must find the limit switch
    // of a wheel joint by its kind.
    for (const Switch& sw : {Switch{"RevoluteJointHandle_IsLimitEnabled", "RevoluteJointHandle_EnableLimit", revolute},
                             Switch{"PrismaticJointHandle_IsMotorEnabled", "PrismaticJointHandle_EnableMotor", prismatic},
                             Switch{"JointHandle_IsLimitEnabled", "WheelJointHandle_EnableLimit", wheel}}) {
        Call<void>(sw.enable, &sw.joint, uint8_t{0x80});
        EXPECT_TRUE(Call<bool>(sw.is, &sw.joint)) << sw.enable;
        Call<void>(sw.enable, &sw.joint, uint8_t{0});
        EXPECT_FALSE(Call<bool>(sw.is, &sw.joint)) << sw.enable;
    }
    Call<void>("RevoluteJointHandle_SetLimits", &revolute, -0.5f, 0.5f);
    // Lower 1 and upper -1 are swapped. Neither end may be taken, or the range would be left half
    // changed.
    Call<void>("RevoluteJointHandle_SetLimits", &revolute, 1.0f, -1.0f);
    EXPECT_EQ(Call<float>("RevoluteJointHandle_GetLowerLimit", &revolute), -0.5f);
    EXPECT_EQ(Call<float>("RevoluteJointHandle_GetUpperLimit", &revolute), 0.5f) << "an inverted range is refused";

    const Vector2f target{7, 8}, badTarget{kNaN, 0};
    Call<void>("MouseJointHandle_SetTarget", &mouse, &target);
    // The second target has a NaN in x and is refused as a whole, so (7, 8) stays.
    Call<void>("MouseJointHandle_SetTarget", &mouse, &badTarget);
    EXPECT_EQ(Call<Vector2f>("MouseJointHandle_GetTarget", &mouse).x, 7.0f);
    Vector2f read{};
    Call<void>("PrismaticJointHandle_GetLocalAxisA", &prismatic, &read);
    // The axis was given in world space, but the body has not turned, so it reads the same in the
    // body's frame.
    EXPECT_NEAR(read.x, 1.0f, 1e-6f);
    // The same rule as for separate limits, here with both ends in one vector: x is the lower and
    // y the upper.
    const Vector2f range{-0.25f, 0.75f}, inverted{1, -1};
    Call<void>("PrismaticJointHandle_SetLimitRange", &prismatic, &range);
    Call<void>("PrismaticJointHandle_SetLimitRange", &prismatic, &inverted);
    EXPECT_EQ(Call<float>("PrismaticJointHandle_GetLowerLimit", &prismatic), -0.25f);
    EXPECT_EQ(Call<float>("PrismaticJointHandle_GetUpperLimit", &prismatic), 0.75f);
    EXPECT_EQ(Call<Vector2f>("DistanceJointHandle_GetLocalAnchorA", &motor).x, 0.0f) << "another kind reads zero";
    const Vector2f offset{0.5f, -0.5f};
    Call<void>("MotorJointHandle_SetLinearOffset", &motor, &offset);
    EXPECT_EQ(Call<Vector2f>("MotorJointHandle_GetLinearOffset", &motor).y, -0.5f);
    // The length now set on this joint is 1.5, from the table above. The current length is
    // measured between the anchors and is still 2.
    EXPECT_NEAR(Call<float>("DistanceJointHandle_GetCurrentLength", &distance), 2.0f, 1e-5f);
    EXPECT_EQ(Call<float>("WheelJointHandle_GetMotorTorque", &wheel, kNaN), 0.0f);
}

// Every handle kind keeps a linked object as its instance id, a managed
// reference the collector sees, and the script's own 40-byte record; a stale
// handle answers none of them.
TEST_F(PhysicsObjectCallsTest, EveryHandleKindKeepsItsObjectReferencesAndRecord) {
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    const uint64_t shape = PhysicsIds_CreateShape(body, fixture);
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    const uint64_t chain = PhysicsIds_CreateChain(body, points, 4, false, b2FixtureDef{});
    // The second body outlives the first one destroyed below, so the joint goes because one of its
    // two ends does.
    const uint64_t other = Body({4, 2}, 0.5f);
    b2DistanceJointDef jointDef;
    jointDef.Initialize(Library(), PhysicsIds_Body(other), {1, 2}, {4, 2});
    const uint64_t joint = PhysicsIds_CreateJoint(world, jointDef);
    // The group is the prefix of the entry points' names; the kind tells PhysicsIds which sort of
    // id it gets.
    struct Case {
        const char* group;
        PhysicsIdKind kind;
        uint64_t id;
    };
    const Case cases[] = {{"BodyHandle", PhysicsIdKind::Body, body},
                          {"ShapeHandle", PhysicsIdKind::Shape, shape},
                          {"ChainHandle", PhysicsIdKind::Chain, chain},
                          {"JointHandle", PhysicsIdKind::Joint, joint}};
    ScriptObject* entity = nullptr;
    ScriptSlot_Store(&entity, NewEntity(u"Linked"));
    const EngineObject* native = ManagedToNativeObject(entity);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const std::string group = c.group;
        // Returns a temporary string. Using c_str() inside the call is fine because the temporary
        // lives until the whole expression ends.
        auto name = [&](const char* member) { return group + "_" + member; };
        Call<void>(name("SetLinkedObject").c_str(), &c.id, native);
        // Storing the id lets a later lookup notice that the object has gone, which a kept address
        // could not.
        EXPECT_EQ(PhysicsIds_LinkedObject(c.kind, c.id), native->instanceId) << "the id, never the address";
        EXPECT_EQ(Call<ScriptObject*>(name("GetLinkedObject").c_str(), &c.id), entity);
        // Null is a valid value here and unlinks: the id goes back to 0.
        Call<void>(name("SetLinkedObject").c_str(), &c.id, static_cast<const EngineObject*>(nullptr));
        EXPECT_EQ(PhysicsIds_LinkedObject(c.kind, c.id), 0);
        EXPECT_EQ(Call<ScriptObject*>(name("GetLinkedObject").c_str(), &c.id), nullptr);

        // Only the engine's handle keeps the target alive across collections.
        Call<void>(name("SetCallbackTarget").c_str(), &c.id, runtime->NewObject(runtime->engineObjectClass()));
        runtime->Collect();
        ScriptObject* target = Call<ScriptObject*>(name("GetCallbackTarget").c_str(), &c.id);
        // Asserted, because the next line asks the runtime about this very object.
        ASSERT_NE(target, nullptr);
        EXPECT_FALSE(runtime->ReadsAsCollected(target));
        Call<void>(name("SetCallbackTarget").c_str(), &c.id, static_cast<ScriptObject*>(nullptr));
        EXPECT_EQ(Call<ScriptObject*>(name("GetCallbackTarget").c_str(), &c.id), nullptr);
        // The local pointer named target still holds the address but does not count as a
        // reference, so this collection may take the object.
        runtime->Collect();
        EXPECT_TRUE(runtime->ReadsAsCollected(target)) << "a replaced reference is released";

        // The values include a word with all bits set and a negative number, so a field that is
        // cut short or changes sign shows in the byte compare.
        PhysicsUserRecord2D record{{1, 2}, ~0ull, -7, 2.5f, 9, 0};
        Call<void>(name("SetUserRecord").c_str(), &c.id, &record);
        PhysicsUserRecord2D back{};
        Call<void>(name("GetUserRecord").c_str(), &c.id, &back);
        EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
        // Leaves a target on each handle for the last part, where destroying the body has to
        // release it.
        Call<void>(name("SetCallbackTarget").c_str(), &c.id, runtime->NewObject(runtime->engineObjectClass()));
    }
    // Read before the body goes, since afterwards the handle answers null and the object could no
    // longer be named.
    ScriptObject* kept = Call<ScriptObject*>("JointHandle_GetCallbackTarget", &joint);
    // Destroying the body takes its shape, chain and joint with it: every
    // reference they held is released and the stale handles answer nothing.
    PhysicsIds_DestroyBody(body);
    runtime->Collect();
    EXPECT_TRUE(runtime->ReadsAsCollected(kept));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const std::string group = c.group;
        // The object itself is valid; it is the stale handle that makes this call do nothing, as
        // the null from the getter shows.
        Call<void>((group + "_SetLinkedObject").c_str(), &c.id, native);
        EXPECT_EQ(Call<ScriptObject*>((group + "_GetLinkedObject").c_str(), &c.id), nullptr);
        EXPECT_EQ(Call<ScriptObject*>((group + "_GetCallbackTarget").c_str(), &c.id), nullptr);
        PhysicsUserRecord2D back;
        // Filled first, so that the zeros below are known to be written for a stale handle.
        std::memset(&back, 0xCC, sizeof back);
        Call<void>((group + "_GetUserRecord").c_str(), &c.id, &back);
        EXPECT_EQ(back.integer, 0);
        EXPECT_EQ(back.words[0], 0u);
    }
}

// Checks the 16-bit filter words with their top bit set, the mass flag that follows four other
// arguments, and the restitution threshold, which is passed by address.
TEST_F(PhysicsObjectCallsTest, ShapeFilterBitsWidenAndTheMaterialFlagInFifthPlaceIsNormalised) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 1;
    const uint64_t shape = PhysicsIds_CreateShape(body, def);
    b2Fixture* fixture = PhysicsIds_Shape(shape);
    // With the top bit set, a word widened as a signed number would turn negative. It must read as
    // 65535 and not as -1.
    Call<void>("ShapeHandle_SetCategoryBits", &shape, uint16_t{0xFFFF});
    Call<void>("ShapeHandle_SetMaskBits", &shape, uint16_t{0x8001});
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 65535);
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0x8001);
    ShapeFilter2D filter{};
    Call<void>("ShapeHandle_GetFilter", &shape, &filter);
    EXPECT_EQ(filter.categoryBits, 65535u);

    const float before = Library()->GetMass();
    // Friction, restitution, density and then the flag for the mass. The density is 3 from here
    // on, but the body still has its old mass.
    Call<void>("ShapeHandle_SetMaterial", &shape, 0.4f, 0.3f, 3.0f, uint8_t{0});
    EXPECT_EQ(Library()->GetMass(), before) << "the mass waits when not asked to follow";
    // Friction and restitution are unusable here while the density is fine. Each value is judged
    // by itself, so the call still updates the mass.
    Call<void>("ShapeHandle_SetMaterial", &shape, kNaN, -1.0f, 3.0f, uint8_t{0x80});
    // The disc's 0.785 plus a box of 1 by 1 at density 3, about 3.79.
    EXPECT_NEAR(Library()->GetMass(), b2_pi * 0.25f + 3.0f, 1e-4f);
    EXPECT_EQ(fixture->GetFriction(), 0.4f) << "unusable values leave the old ones";
    EXPECT_EQ(fixture->GetRestitution(), 0.3f);

    const float threshold = 2.5f;
    Call<void>("ShapeHandle_SetRestitutionThreshold", &shape, &threshold);
    EXPECT_EQ(Call<float>("ShapeHandle_GetRestitutionThreshold", &shape), 2.5f);
    const float refused = -1.0f;
    // A negative threshold is refused and 2.5 stays.
    Call<void>("ShapeHandle_SetRestitutionThreshold", &shape, &refused);
    EXPECT_EQ(fixture->GetRestitutionThreshold(), 2.5f);
}

// Asks one box for its records, its edges, its bounds and its answers to queries. On the body at
// (1, 2) the box covers x from 0 to 2 and y from 1.5 to 2.5, and the query figures follow from
// that.
TEST_F(PhysicsObjectCallsTest, ShapesAnswerTheirMaterialRecordEdgesDefinitionAndQueries) {
    b2PolygonShape box;
    box.SetAsBox(1.0f, 0.5f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 2;
    def.friction = 0.3f;
    const uint64_t shape = PhysicsIds_CreateShape(body, def);  // the body stands at (1, 2)
    // The two halves differ, 5 above and 7 below, so that the definition's two user words can be
    // told apart: the low half comes first.
    PhysicsIds_SetShapeScriptWord(shape, 0x500000007ull);

    // The fourth value is a density of -5. It is dropped by itself, while friction, restitution,
    // threshold and the sensor flag in the same record are taken.
    ShapeMaterial2D material{0.6f, 0.1f, 2.0f, -5.0f, kShapeMaterialSensor, 0};
    Call<void>("ShapeHandle_SetMaterialRecord", &shape, &material);
    ShapeMaterial2D back{};
    Call<void>("ShapeHandle_GetMaterialRecord", &shape, &back);
    EXPECT_EQ(back.friction, 0.6f);
    EXPECT_EQ(back.restitutionThreshold, 2.0f);
    EXPECT_EQ(back.density, 2.0f) << "a negative density is refused alone";
    EXPECT_EQ(back.flags, kShapeMaterialSensor);
    ShapeDefinition2D definition{};
    Call<void>("ShapeHandle_GetDefinition", &shape, &definition);
    EXPECT_EQ(definition.friction, 0.6f);
    EXPECT_EQ(definition.sensor, 1);
    EXPECT_EQ(definition.userData[0], 7u);
    EXPECT_EQ(definition.userData[1], 5u);

    // An edge index with the segment expected, in the body's frame.
    struct EdgeCase {
        int32_t index;
        Segment2D expected;
    };
    // Corners run counterclockwise from the lower left, so edge 0 is the bottom and edge 3 closes
    // the outline from the last corner back to the first. Indices 4 and -1 lie outside and give a
    // zero segment.
    const EdgeCase edges[] = {{0, {{-1, -0.5f}, {1, -0.5f}}}, {3, {{-1, 0.5f}, {-1, -0.5f}}}, {4, {}}, {-1, {}}};
    for (const EdgeCase& e : edges) {
        Segment2D edge;
        std::memset(&edge, 0xCC, sizeof edge);
        Call<void>("ShapeHandle_GetEdge", &shape, e.index, &edge);
        EXPECT_EQ(std::memcmp(&edge, &e.expected, sizeof edge), 0) << e.index;
    }
    // Polygon bounds carry the library's skin.
    constexpr float kSkin = b2_polygonRadius * 1.1f;
    Bounds2D bounds;
    Call<void>("ShapeHandle_GetChildBounds", &shape, int32_t{0}, &bounds);
    EXPECT_NEAR(bounds.lower.x, 0.0f, kSkin);
    EXPECT_NEAR(bounds.upper.y, 2.5f, kSkin);
    // A polygon has a single child, 0. Child 1 gives zero bounds, in place of the ones read just
    // before.
    Call<void>("ShapeHandle_GetChildBounds", &shape, int32_t{1}, &bounds);
    EXPECT_EQ(bounds.upper.x, 0.0f);

    // Where it would stand: in place of the body's frame, or after it, grown
    // by a usable margin only.
    const Transform2D at{{10, 0}, {0, 1}};
    // margin may be null, and relative chooses between the two meanings of the given frame.
    struct BoundsCase {
        const float* margin;
        int32_t relative;
        Bounds2D expected;
    };
    const float margin = 0.5f, refused = kNaN;
    // In place of the body's frame the box spans x 9.5 to 10.5 and y -1 to 1; a margin of 0.5 adds
    // that much on each side, and a NaN margin counts as none. Placed after the body's frame at
    // (1, 2), the same box is centred at (11, 2).
    const BoundsCase placed[] = {{nullptr, 0, {{9.5f, -1}, {10.5f, 1}}},
                                 {&margin, 0, {{9, -1.5f}, {11, 1.5f}}},
                                 {&refused, 0, {{9.5f, -1}, {10.5f, 1}}},
                                 {nullptr, 1, {{10.5f, 1}, {11.5f, 3}}}};
    for (const BoundsCase& c : placed) {
        Call<void>("ShapeHandle_ComputeBoundsAt", &shape, &at, int32_t{0}, c.margin, c.relative, &bounds);
        EXPECT_NEAR(bounds.lower.x, c.expected.lower.x, kSkin) << c.relative;
        EXPECT_NEAR(bounds.lower.y, c.expected.lower.y, kSkin) << c.relative;
        EXPECT_NEAR(bounds.upper.x, c.expected.upper.x, kSkin) << c.relative;
        EXPECT_NEAR(bounds.upper.y, c.expected.upper.y, kSkin) << c.relative;
    }
    const Transform2D unusable{{0, 0}, {2, 0}};
    // The rotation is not of unit length, so the answer is zero bounds, even with a usable margin.
    Call<void>("ShapeHandle_ComputeBoundsAt", &shape, &unusable, int32_t{0}, &margin, int32_t{0}, &bounds);
    EXPECT_EQ(bounds.upper.x, 0.0f);

    const Vector2f outside{4, 2}, inside{1.5f, 2.2f};
    Vector2f nearest;
    Call<void>("ShapeHandle_GetClosestPoint", &shape, &outside, &nearest);
    // The nearest point to (4, 2) is on the right side at x = 2, moved out by the skin.
    EXPECT_NEAR(nearest.x, 2.0f + b2_polygonRadius, 1e-4f);
    EXPECT_NEAR(nearest.y, 2.0f, 1e-4f);
    Call<void>("ShapeHandle_GetClosestPoint", &shape, &inside, &nearest);
    // A point already inside the shape is its own nearest point.
    EXPECT_EQ(nearest.x, 1.5f);

    // A cast shape made of one point with a radius is a circle, here of radius 0.5 starting at (5,
    // 2) and moving 4 to the left.
    ShapeCastInput2D cast{};
    cast.points[0] = {5, 2};
    cast.count = 1;
    cast.radius = 0.5f;
    cast.translation = {-4, 0};
    cast.maxFraction = 1;
    CastOutput2D hit{};
    Call<void>("ShapeHandle_ShapeCast", &shape, &cast, &hit);
    EXPECT_EQ(hit.hit, 1);
    // The circle's left edge starts at 4.5 and the box ends at 2, a way of 2.5 out of 4, which is
    // 0.625.
    EXPECT_NEAR(hit.fraction, 0.625f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, 1.0f, 1e-4f);
    cast.count = 9;  // more points than a cast shape holds
    Call<void>("ShapeHandle_ShapeCast", &shape, &cast, &hit);
    // The record still said hit from the cast before, so the refused cast must have cleared it.
    EXPECT_EQ(hit.hit, 0);

    ShapeChainSegment2D segment;
    std::memset(&segment, 0xCC, sizeof segment);
    Call<void>("ShapeHandle_GetChainSegment", &shape, &segment);
    EXPECT_EQ(segment.index, 0) << "all zero for a polygon";
    EXPECT_EQ(segment.segment.segment.point1.x, 0.0f);
}

// Uses a flat chain with even segments, so that the segment expected for a point or ray can be
// read off its x.
TEST_F(PhysicsObjectCallsTest, ChainsFindTheirNearestSegmentAndTheFirstCrossing) {
    const b2Vec2 points[] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}};
    const uint64_t chain = PhysicsIds_CreateChain(body, points, 4, false, b2FixtureDef{});
    ASSERT_NE(chain, 0u);
    // The body stands at (1, 2): the segments run along y = 2 from x = 1.
    const Vector2f near{4.8f, 1}, unusable{kNaN, 1};
    // In the world, segment 1 runs from x = 3 to x = 5 and holds 4.8. The next one begins only at
    // 5.
    EXPECT_EQ(Call<int32_t>("ChainHandle_FindNearestSegment", &chain, &near), 1);
    // No segment can be nearest to a NaN, and since 0 is a valid index the answer for none is -1.
    EXPECT_EQ(Call<int32_t>("ChainHandle_FindNearestSegment", &chain, &unusable), -1);
    ShapeChainSegment2D segment{};
    const uint64_t middle = PhysicsIds_ChainSegment(chain, 1);
    Call<void>("ShapeHandle_GetChainSegment", &middle, &segment);
    EXPECT_EQ(segment.index, 1);
    EXPECT_EQ(segment.segment.segment.point1.x, 2.0f) << "in the body's frame";
    // The ghost point before segment 1 is the chain's first point, (0, 0).
    EXPECT_EQ(segment.segment.ghost1.x, 0.0f);

    Bounds2D bounds;
    Call<void>("ChainHandle_GetSegmentBounds", &chain, int32_t{2}, &bounds);
    // Segment 2 starts at the local x of 4, which is 5 in the world, less the skin.
    EXPECT_NEAR(bounds.lower.x, 5.0f - b2_polygonRadius, 1e-4f);
    Call<void>("ChainHandle_GetSegmentBounds", &chain, int32_t{3}, &bounds);
    // Index 3 is past the last segment, so the bounds filled by the call before go back to zero.
    EXPECT_EQ(bounds.upper.x, 0.0f);

    // A ray from below at x = 6.5 meets segment 2 at y = 2 (chain segments
    // are met from their outer side only: from above nothing).
    const Vector2f origin{6.5f, 0}, up{0, 4}, down{0, -4}, above{6.5f, 4}, to{6.5f, 4}, short_{6.5f, 1};
    CastOutput2D hit{};
    Call<void>("ChainHandle_RayCast", &chain, &above, &down, &hit);
    // Checked before the ray that hits, while the record is still zero; the ray crosses the chain
    // but from the inner side.
    EXPECT_EQ(hit.hit, 0);
    Call<void>("ChainHandle_RayCast", &chain, &origin, &up, &hit);
    EXPECT_EQ(hit.hit, 1);
    // For a chain the iterations field carries the index of the segment that was hit.
    EXPECT_EQ(hit.iterations, 2);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    Vector2f contact;
    Call<void>("ChainHandle_FirstContact", &chain, &origin, &to, &contact);
    EXPECT_NEAR(contact.y, 2.0f, 1e-4f);
    Call<void>("ChainHandle_FirstContact", &chain, &origin, &short_, &contact);
    EXPECT_EQ(contact.y, 1.0f) << "nothing met: the end point";
}

// The two discs stand 3 apart at (1, 2) and (4, 2) with a joint between them, so a point in the
// middle can be given a radius that reaches both or neither.
TEST_F(PhysicsObjectCallsTest, BodiesListTheirShapesAndJointsAndAreFoundAtAPoint) {
    const uint64_t other = Body({4, 2}, 0.5f);
    b2DistanceJointDef jointDef;
    jointDef.Initialize(Library(), PhysicsIds_Body(other), {1, 2}, {4, 2});
    const uint64_t joint = PhysicsIds_CreateJoint(world, jointDef);
    BodyJointLink2D link{};
    Call<void>("BodyHandle_GetJointLink", &body, int32_t{0}, &link);
    EXPECT_EQ(link.joint, joint);
    EXPECT_EQ(link.otherBody, other);
    // Seen from the second body, the same joint must name the first one as the other end.
    Call<void>("BodyHandle_GetJointLink", &other, int32_t{0}, &link);
    EXPECT_EQ(link.otherBody, body);
    // Each body has one joint, so index 1 is past the end and clears the link read before.
    Call<void>("BodyHandle_GetJointLink", &body, int32_t{1}, &link);
    EXPECT_EQ(link.joint, 0u);
    Bounds2D bounds;
    Call<void>("BodyHandle_GetShapeBounds", &body, int32_t{0}, &bounds);
    EXPECT_NEAR(bounds.lower.x, 0.5f, 1e-5f);
    EXPECT_NEAR(bounds.upper.y, 2.5f, 1e-5f);

    // A point with a radius, the body types looked for, and which of the bodies found to return.
    // count is the full number found, whatever the index.
    struct Case {
        BodyPointQuery2D query;
        int32_t mask, index;
        uint64_t body;
        int32_t count;
    };
    // The mask has one bit for each body type, at the place of the type's number.
    const int32_t dynamic = 1 << b2_dynamicBody;
    // The point (2.5, 2) is 1.5 from both centres, so 1 from both edges: a radius of 1.1 reaches
    // both discs and 0.2 reaches none. With index 2 past the end the count is still 2 but no body
    // is named. A NaN point or a negative radius finds nothing.
    const Case cases[] = {
        {{{1.2f, 2}, 0}, dynamic, 0, body, 1},
        {{{2.5f, 2}, 1.1f}, dynamic, 0, 0, 2},  // both, so index 0 is one of them
        {{{2.5f, 2}, 1.1f}, dynamic, 2, 0, 2},
        {{{2.5f, 2}, 1.1f}, 1 << b2_staticBody, 0, 0, 0},
        {{{2.5f, 2}, 0.2f}, dynamic, 0, 0, 0},
        {{{kNaN, 2}, 1}, dynamic, 0, 0, 0},
        {{{1, 2}, -1}, dynamic, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BodyQueryResult2D result;
        std::memset(&result, 0xCC, sizeof result);
        Call<void>("BodyHandle_FindAtPoint", &world, &c.query, c.mask, c.index, &result);
        EXPECT_EQ(result.count, c.count) << c.query.point.x << " " << c.query.radius;
        // Which of the two discs comes first is left open, so either is accepted.
        if (c.count == 2 && c.index == 0)
            EXPECT_TRUE(result.body == body || result.body == other);
        else
            EXPECT_EQ(result.body, c.body);
    }
    // A changed upper part makes the world handle stale. The query used is the one that found a
    // body in the right world.
    const uint32_t stale = world + 0x10000;
    BodyQueryResult2D result{};
    Call<void>("BodyHandle_FindAtPoint", &stale, &cases[0].query, dynamic, 0, &result);
    EXPECT_EQ(result.count, 0);
}

// One long run on a single body: readings, switches, pose, centre, velocities, then the motion
// record. Each part starts from the state that the one before left.
TEST_F(PhysicsObjectCallsTest, BodyReadingsAndWholeBodyChangesFollowTheLibrary) {
    b2Body* b = Library();
    b->SetLinearVelocity({3, 4});
    b->SetAngularVelocity(2);
    // The library gives the inertia about the body's origin. Taking off mass times the squared
    // distance of the centre leaves the inertia about the centre of mass, which energy and
    // momentum need.
    const float m = b->GetMass(), ic = b->GetInertia() - m * b->GetLocalCenter().LengthSquared();
    EXPECT_EQ(Call<float>("BodyHandle_GetInertia", &body), b->GetInertia());
    EXPECT_NEAR(Call<float>("BodyHandle_GetSpeed", &body), 5.0f, 1e-5f);
    // Moving at 5 and turning at 2: 0.5 * 0.785 * 25 is about 9.82 and 0.5 * 0.098 * 4 about 0.20,
    // together about 10.01.
    EXPECT_NEAR(Call<float>("BodyHandle_GetKineticEnergy", &body), 0.5f * m * 25 + 0.5f * ic * 4, 1e-5f);
    EXPECT_NEAR(Call<float>("BodyHandle_GetAngularMomentum", &body), ic * 2, 1e-6f);
    // Each byte differs, so a word that is cut to 32 bits or has its halves swapped is noticed.
    Call<void>("BodyHandle_SetUserWord", &body, uint64_t{0x1122334455667788});
    EXPECT_EQ(Call<uint64_t>("BodyHandle_GetUserWord", &body), 0x1122334455667788u);
    EXPECT_EQ(PhysicsIds_BodyScriptWord(body), 0x1122334455667788u) << "the definition's word";

    // The switches as one word (putting the body to sleep stops it).
    struct Flag {
        // Pointer to the library's setter, so the body is switched directly and just the reading
        // goes through the entry point.
        void (b2Body::*set)(bool);
        uint32_t bit;
    };
    // Awake comes last, because putting the body to sleep sets its velocities to zero; the
    // readings that need them are done by now.
    for (const Flag& f : {Flag{&b2Body::SetBullet, kBodyFlagBullet}, Flag{&b2Body::SetFixedRotation, kBodyFlagFixedRotation},
                          Flag{&b2Body::SetSleepingAllowed, kBodyFlagSleepAllowed}, Flag{&b2Body::SetAwake, kBodyFlagAwake}}) {
        uint32_t before = 0, after = 0;
        (b->*f.set)(false);
        Call<void>("BodyHandle_GetFlags", &body, &before);
        (b->*f.set)(true);
        Call<void>("BodyHandle_GetFlags", &body, &after);
        EXPECT_EQ(before & f.bit, 0u) << f.bit;
        EXPECT_EQ(after & f.bit, f.bit) << f.bit;
        // The body is enabled throughout, so this bit must show whichever other switch is being
        // changed.
        EXPECT_EQ(after & kBodyFlagEnabled, kBodyFlagEnabled);
    }
    // With fixed rotation on, the body has no rotational inertia. It must be off again for the
    // inertia check further down.
    b->SetFixedRotation(false);
    b->SetBullet(false);

    Call<void>("BodyHandle_SetAngle", &body, b2_pi / 2);
    Call<void>("BodyHandle_SetAngle", &body, kNaN);
    EXPECT_NEAR(b->GetAngle(), b2_pi / 2, 1e-6f);
    EXPECT_EQ(b->GetPosition(), b2Vec2(1, 2)) << "the position kept";
    const Vector2f offset{0.5f, -1}, bad{INFINITY, 0};
    // Adds to the position: (1, 2) and (0.5, -1) give (1.5, 1). The infinite offset after it is
    // dropped, and the angle is kept through both.
    Call<void>("BodyHandle_Translate", &body, &offset);
    Call<void>("BodyHandle_Translate", &body, &bad);
    EXPECT_EQ(b->GetPosition(), b2Vec2(1.5f, 1));
    EXPECT_NEAR(b->GetAngle(), b2_pi / 2, 1e-6f);

    const Vector2f centre{0.25f, 0};
    Call<void>("BodyHandle_SetLocalCenter", &body, &centre);
    EXPECT_EQ(b->GetLocalCenter(), b2Vec2(0.25f, 0));
    EXPECT_NEAR(b->GetMass(), m, 1e-6f);
    // The centre moved by 0.25, so the library's inertia about the origin grows by mass * 0.0625,
    // while the one about the centre stays as it was.
    EXPECT_NEAR(Call<float>("BodyHandle_GetRotationalInertia", &body), ic, 1e-5f) << "inertia about the centre kept";

    // Velocities together; an unusable record changes nothing.
    b->SetAwake(false);
    // Linear velocity, spin and a wake flag that counts when nonzero. refused has a good spin of 9
    // beside its NaN, and that spin may not be applied.
    const BodyVelocity2D still{{1, 0}, 0.5f, 0}, waking{{0, 2}, -1, 7}, refused{{kNaN, 0}, 9, 1};
    Call<void>("BodyHandle_SetVelocity", &body, &waking);
    EXPECT_TRUE(b->IsAwake());
    EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 2));
    Call<void>("BodyHandle_SetVelocity", &body, &refused);
    EXPECT_EQ(b->GetAngularVelocity(), -1.0f);
    Call<void>("BodyHandle_SetVelocity", &body, &still);
    // Spin 0.5 is kept from this record; the motion record below reads it back.
    EXPECT_EQ(b->GetAngularVelocity(), 0.5f);

    // The motion record: each part applied only when usable.
    BodyMotion2D motion{};
    Call<void>("BodyHandle_GetMotion", &body, &motion);
    EXPECT_EQ(motion.transform.position.x, 1.5f);
    EXPECT_NEAR(motion.transform.rotation.sine, 1.0f, 1e-6f);
    EXPECT_EQ(motion.angularVelocity, 0.5f);
    EXPECT_EQ(motion.gravityScale, 1.0f);
    // Pose, linear velocity, spin, linear damping, angular damping and gravity scale, each
    // different from what the body has now.
    BodyMotion2D change{{{7, 8}, {1, 0}}, {1, 1}, 3, 0.2f, 0.4f, -1};
    Call<void>("BodyHandle_SetMotion", &body, &change);
    EXPECT_EQ(b->GetPosition(), b2Vec2(7, 8));
    EXPECT_NEAR(b->GetAngle(), 0.0f, 1e-6f);
    EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(1, 1));
    EXPECT_EQ(b->GetAngularDamping(), 0.4f);
    EXPECT_EQ(b->GetGravityScale(), -1.0f);
    // Each part is unusable in its own way: a NaN place with a rotation of length 2, an infinite
    // velocity, a NaN spin, negative dampings and a NaN gravity scale.
    const BodyMotion2D unusable{{{kNaN, 0}, {2, 0}}, {INFINITY, 0}, kNaN, -1, -1, kNaN};
    Call<void>("BodyHandle_SetMotion", &body, &unusable);
    Call<void>("BodyHandle_GetMotion", &body, &motion);
    // A compare of whole records needs exact values, which is why change uses a rotation of
    // exactly (1, 0).
    EXPECT_EQ(std::memcmp(&motion, &change, sizeof motion), 0) << "nothing unusable reaches the body";

    const uint64_t stale = body + (uint64_t{1} << 48);
    Call<void>("BodyHandle_SetMotion", &stale, &unusable);
    std::memset(&motion, 0xCC, sizeof motion);
    Call<void>("BodyHandle_GetMotion", &stale, &motion);
    EXPECT_EQ(motion.gravityScale, 0.0f);
    uint32_t flags = 0xCC;
    // The flags start at 0xCC, so the 0 is written by the call and means that no switch of a stale
    // body reads as on, not even enabled.
    Call<void>("BodyHandle_GetFlags", &stale, &flags);
    EXPECT_EQ(flags, 0u);
}

// Sets up one body that touches the first and another that is joined to it, so that contacts and
// joints can be told apart in the lists and in the wake calls.
TEST_F(PhysicsObjectCallsTest, BodiesListTheirShapesChainsJointsAndTouchingContacts) {
    const uint64_t shape = Call<uint64_t>("BodyHandle_GetShape", &body, int32_t{0});
    // Index 0 is the head of the library's own fixture list.
    EXPECT_EQ(PhysicsIds_ShapeIdOf(world, Library()->GetFixtureList()), shape);
    EXPECT_EQ(Call<uint64_t>("BodyHandle_GetShape", &body, int32_t{1}), 0u);
    EXPECT_EQ(Call<uint64_t>("BodyHandle_GetShape", &body, int32_t{-1}), 0u);
    // A second body overlapping the first touches it after a step; the
    // chains lie on a third, far away.
    const uint64_t other = Body({1.5f, 2}, 0.5f), far = Body({9, 9}, 0.5f);
    const b2Vec2 points[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetChainCount", &far), 0);
    PhysicsIds_CreateChain(far, points, 4, false, b2FixtureDef{});
    PhysicsIds_CreateChain(far, points, 4, false, b2FixtureDef{});
    // Each chain of four points adds three segment shapes to the body. Counting shapes would give
    // 6 here.
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetChainCount", &far), 2) << "each chain once, however many segments";
    b2DistanceJointDef jointDef;
    jointDef.Initialize(Library(), PhysicsIds_Body(far), {1, 2}, {9, 9});
    const uint64_t joint = PhysicsIds_CreateJoint(world, jointDef);
    EXPECT_EQ(Call<uint64_t>("BodyHandle_GetJoint", &body, int32_t{0}), joint);
    EXPECT_EQ(Call<uint64_t>("BodyHandle_GetJoint", &body, int32_t{1}), 0u);
    // Bodies that overlap do not touch in the library's sense until a step has worked out their
    // contact.
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetContactCount", &body), 0);
    PhysicsWorldManager2D_StepWorld(manager, PhysicsWorldManager2D_FindWorld(manager, world), 1.0f / 60, 1);
    EXPECT_EQ(Call<int32_t>("BodyHandle_GetContactCount", &body), 1);
    EXPECT_TRUE(Call<bool>("BodyHandle_IsTouching", &body, other));
    // The far body is joined but not in contact, so a joint must not count as touching.
    EXPECT_FALSE(Call<bool>("BodyHandle_IsTouching", &body, far));
    EXPECT_FALSE(Call<bool>("BodyHandle_IsTouching", &body, uint64_t{0}));
    BodyContactLink2D link{};
    Call<void>("BodyHandle_GetContactLink", &body, int32_t{0}, &link);
    EXPECT_TRUE(PhysicsIds_ContactIsValid(link.contact));
    EXPECT_EQ(link.otherBody, other);
    std::memset(&link, 0xCC, sizeof link);
    // One contact, so index 1 is past the end. The fill before it shows that both ids are written
    // as 0.
    Call<void>("BodyHandle_GetContactLink", &body, int32_t{1}, &link);
    EXPECT_EQ(link.contact, 0u);
    EXPECT_EQ(link.otherBody, 0u);

    // Whole-body switches reach every shape and every joined body.
    Call<void>("BodyHandle_SetSensor", &body, uint8_t{0x40});
    for (b2Fixture* f = Library()->GetFixtureList(); f != nullptr; f = f->GetNext()) EXPECT_TRUE(f->IsSensor());
    // Sleep goes through joints: the body and the far one it is tied to.
    Call<void>("BodyHandle_SetJoinedAwake", &body, uint8_t{0});
    EXPECT_FALSE(Library()->IsAwake());
    EXPECT_FALSE(PhysicsIds_Body(far)->IsAwake());
    EXPECT_TRUE(PhysicsIds_Body(other)->IsAwake()) << "touching is not joined";
    // Any nonzero byte wakes, and the far body must follow again through the joint.
    Call<void>("BodyHandle_SetJoinedAwake", &body, uint8_t{3});
    EXPECT_TRUE(PhysicsIds_Body(far)->IsAwake());
    const float mass = Library()->GetMass();
    Call<void>("BodyHandle_SetDensity", &body, 2.0f, uint8_t{0});
    EXPECT_EQ(Library()->GetMass(), mass) << "the mass waits when not asked to follow";
    Call<void>("BodyHandle_SetDensity", &body, -2.0f, uint8_t{1});
    EXPECT_EQ(Library()->GetMass(), mass);
    Call<void>("BodyHandle_SetDensity", &body, 2.0f, uint8_t{0x80});
    // The disc was made with density 1, so a density of 2 doubles the body's mass.
    EXPECT_NEAR(Library()->GetMass(), 2 * mass, 1e-5f);
}

// A body has two places for an owner: the engine's record behind its user data, and an id that a
// script may set. The record, when there is one, comes first.
TEST_F(PhysicsObjectCallsTest, AScriptNamesTheOwnerOnlyOfABodyWithoutAnEngineRecord) {
    ScriptObject* entity = nullptr;
    ScriptSlot_Store(&entity, NewEntity(u"Owner"));
    const EngineObject* native = ManagedToNativeObject(entity);
    Call<void>("BodyHandle_SetOwnerObject", &body, native);
    EXPECT_EQ(PhysicsIds_BodyScriptOwner(body), native->instanceId) << "the id, never the address";
    EXPECT_EQ(Call<ScriptObject*>("BodyHandle_GetOwnerObject", &body), entity);
    // Null takes the script's owner away again, so the next part starts without one.
    Call<void>("BodyHandle_SetOwnerObject", &body, static_cast<const EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("BodyHandle_GetOwnerObject", &body), nullptr);

    // A component's body keeps its component as owner.
    PhysicsOwnerRecord record{};
    PhysicsIds_SetBodyUserData(body, reinterpret_cast<uintptr_t>(&record));
    Call<void>("BodyHandle_SetOwnerObject", &body, native);
    // The call must not write into the engine's record, and the null below shows that it is not
    // answered from the script's side either.
    EXPECT_EQ(record.owner.instanceId, 0);
    EXPECT_EQ(Call<ScriptObject*>("BodyHandle_GetOwnerObject", &body), nullptr);
    PhysicsIds_SetBodyUserData(body, 0);
    // With the record detached, this shows that the refused name was not stored quietly to appear
    // later.
    EXPECT_EQ(PhysicsIds_BodyScriptOwner(body), 0);

    const uint64_t stale = body + (uint64_t{1} << 48);
    Call<void>("BodyHandle_SetOwnerObject", &stale, native);
    EXPECT_EQ(Call<ScriptObject*>("BodyHandle_GetOwnerObject", &stale), nullptr);
}

// Compares a capsule, which the library holds as a polygon outline, with a true circle. The kinds
// differ in radius, area and in what GetCapsule answers.
TEST_F(PhysicsObjectCallsTest, ShapesAnswerTheirCapsulePoseAreaAndSettings) {
    // The two ends and the radius: 1.5 long over all and 0.5 high, lying along x.
    const Capsule2D capsule{{-0.5f, 0}, {0.5f, 0}, 0.25f};
    const Circle2D circle{{0, 1}, 0.5f};
    ShapeDefinition2D definition = ShapeDefinition2D_Default();
    uint64_t made = 0, round = 0;
    Call<void>("BodyHandle_CreateCapsuleShape", &body, &capsule, &definition, &made);
    Call<void>("BodyHandle_CreateCircleShape", &body, &circle, &definition, &round);
    ASSERT_TRUE(PhysicsIds_ShapeIsValid(made));
    ASSERT_TRUE(PhysicsIds_ShapeIsValid(round));
    Capsule2D read{};
    Call<void>("ShapeHandle_GetCapsule", &made, &read);
    EXPECT_EQ(std::memcmp(&read, &capsule, sizeof read), 0) << "the capsule itself, not its outline";
    // The circle is no capsule, so the record must come back as zero although it was filled first.
    std::memset(&read, 0xCC, sizeof read);
    Call<void>("ShapeHandle_GetCapsule", &round, &read);
    EXPECT_EQ(read.radius, 0.0f);
    EXPECT_EQ(read.a.x, 0.0f);

    struct Case {
        uint64_t shape;
        float area, radius;
    };
    // An area of 0 in the row means it is not compared here; the capsule's is checked by bounds
    // below. Its radius is the polygon skin and not 0.25, because the shape held is the outline.
    for (const Case& c : {Case{round, b2_pi * 0.25f, 0.5f}, Case{made, 0, b2_polygonRadius}}) {
        float area = -1, radius = -1;
        Call<void>("ShapeHandle_GetArea", &c.shape, &area);
        Call<void>("ShapeHandle_GetRadius", &c.shape, &radius);
        if (c.area > 0) {
            EXPECT_NEAR(area, c.area, 1e-5f);
        }
        EXPECT_EQ(radius, c.radius);
    }
    float outlineArea = 0;
    Call<void>("ShapeHandle_GetArea", &made, &outlineArea);
    EXPECT_GT(outlineArea, 0.5f * 0.5f) << "at least the capsule's middle";
    // The exact capsule is a middle of 1 by 0.5 and two half discs of radius 0.25, about 0.696 in
    // all. An outline of straight edges stays below that.
    EXPECT_LT(outlineArea, 0.5f + b2_pi * 0.0625f);

    Library()->SetTransform({1, 2}, b2_pi / 2);
    ShapePose2D pose{};
    Call<void>("ShapeHandle_GetPose", &round, &pose);
    // The pose is the body's, so the position is (1, 2) and not the circle's centre; the bounds
    // are those of the shape.
    EXPECT_EQ(pose.transform.position.x, 1.0f);
    EXPECT_NEAR(pose.transform.rotation.sine, 1.0f, 1e-6f);
    EXPECT_NEAR(pose.bounds.lower.x, -0.5f, 1e-5f) << "the centre (0, 1) turned a quarter lies at (-1, 0) from the body";
    // The turned centre is at (0, 2) in the world, and with radius 0.5 the top is at 2.5.
    EXPECT_NEAR(pose.bounds.upper.y, 2.5f, 1e-5f);

    ShapeSettings2D settings{};
    Call<void>("ShapeHandle_GetSettings", &round, &settings);
    EXPECT_EQ(settings.type, static_cast<int32_t>(b2Shape::e_circle));
    EXPECT_EQ(settings.childCount, 1);
    EXPECT_EQ(settings.material.friction, definition.friction);
    // Material, filter and then the type and child count, set to 99 to show that they are ignored
    // on the way in. The NaN restitution is dropped by itself.
    ShapeSettings2D change{{0.9f, kNaN, 0.5f, 3, kShapeMaterialSensor, 0}, {4, 0x00F0, -2, 0}, 99, 99};
    Call<void>("ShapeHandle_SetSettings", &round, &change);
    b2Fixture* f = PhysicsIds_Shape(round);
    EXPECT_EQ(f->GetFriction(), 0.9f);
    EXPECT_EQ(f->GetRestitution(), definition.restitution) << "an unusable value leaves the old one";
    EXPECT_EQ(f->GetDensity(), 3.0f);
    EXPECT_TRUE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, 4);
    EXPECT_EQ(f->GetFilterData().groupIndex, -2);
    Call<void>("ShapeHandle_GetSettings", &round, &settings);
    EXPECT_EQ(settings.type, static_cast<int32_t>(b2Shape::e_circle)) << "read only";

    PhysicsIds_DestroyShape(made, true);
    // The buffer is filled again, as it held zeros from the circle and would have hidden a call
    // that writes nothing.
    std::memset(&read, 0xCC, sizeof read);
    Call<void>("ShapeHandle_GetCapsule", &made, &read);
    EXPECT_EQ(read.radius, 0.0f) << "a stale handle";
    std::memset(&settings, 0xCC, sizeof settings);
    Call<void>("ShapeHandle_GetSettings", &made, &settings);
    EXPECT_EQ(settings.childCount, 0);
    EXPECT_EQ(settings.filter.maskBits, 0u);
}

// The chain is three sides of a box that is open to the left, so its segments differ in length and
// direction and the index of a hit can be told.
TEST_F(PhysicsObjectCallsTest, ChainsMeasureCastAndShareTheirSettings) {
    const b2Vec2 points[] = {{0, 1}, {3, 1}, {3, 5}, {0, 5}};
    const uint64_t chain = PhysicsIds_CreateChain(body, points, 4, false, b2FixtureDef{});
    float length = 0;
    Call<void>("ChainHandle_GetLength", &chain, &length);
    // 3 + 4 + 3. The missing side from the last point to the first is not counted, as the chain is
    // not closed.
    EXPECT_NEAR(length, 10.0f, 1e-5f);
    Library()->SetTransform({1, 2}, 0);
    Vector2f start{};
    Call<void>("ChainHandle_GetStartPoint", &chain, &start);
    // The first point (0, 1) on a body at (1, 2) lies at (1, 3).
    EXPECT_EQ(start.x, 1.0f) << "in world space";
    EXPECT_EQ(start.y, 3.0f);
    Call<void>("ChainHandle_SetRestitutionThreshold", &chain, 2.5f);
    Call<void>("ChainHandle_SetRestitutionThreshold", &chain, -1.0f);
    EXPECT_EQ(Call<float>("ChainHandle_GetRestitutionThreshold", &chain), 2.5f);
    // Read from the last segment, to show that the setter reached more than the first one.
    EXPECT_EQ(PhysicsIds_Shape(PhysicsIds_ChainSegment(chain, 2))->GetRestitutionThreshold(), 2.5f);

    // A circle dropped from above meets the top segment (world y = 7, with
    // the segment's skin) when its edge reaches it.
    struct Cast {
        Circle2D circle;
        Vector2f translation;
        uint8_t hit;
        int32_t segment;
        float fraction;
    };
    // The circle's lower edge starts at 9.5 and the segment is at 7, so 2.5 of the 5 is half the
    // way. Moving by 2 it stops at 7.5, short of it. A NaN centre and a negative radius are
    // refused.
    const Cast casts[] = {
        {{{2.5f, 10}, 0.5f}, {0, -5}, 1, 2, 0.5f},
        {{{2.5f, 10}, 0.5f}, {0, -2}, 0, 0, 0},
        {{{kNaN, 10}, 0.5f}, {0, -5}, 0, 0, 0},
        {{{2.5f, 10}, -1}, {0, -5}, 0, 0, 0},
    };
    for (const Cast& c : casts) {
        CastOutput2D out;
        std::memset(&out, 0xCC, sizeof out);
        Call<void>("ChainHandle_CircleCast", &chain, &c.circle, &c.translation, &out);
        EXPECT_EQ(out.hit, c.hit) << c.translation.y;
        // Without a hit, the other fields are not checked.
        if (c.hit == 0) continue;
        // As with a ray, iterations carries the index of the segment; 2 is the top one.
        EXPECT_EQ(out.iterations, c.segment);
        EXPECT_NEAR(out.fraction, c.fraction, 5e-3f);
        EXPECT_NEAR(out.point.y, 7.0f + b2_polygonRadius, 2e-3f);
    }

    ChainSettings2D settings{};
    Call<void>("ChainHandle_GetSettings", &chain, &settings);
    EXPECT_EQ(settings.segmentCount, 3);
    // The threshold of -1 is unusable and must leave the 2.5 set above. The 50 stands where the
    // segment count is read and is not taken.
    const ChainSettings2D change{{0.7f, 0.1f, -1, 0, 0, 0}, {2, 3, 1, 0}, 50, 0};
    Call<void>("ChainHandle_SetSettings", &chain, &change);
    for (int32_t i = 0; i < 3; ++i) {
        b2Fixture* f = PhysicsIds_Shape(PhysicsIds_ChainSegment(chain, i));
        EXPECT_EQ(f->GetFriction(), 0.7f) << i;
        EXPECT_EQ(f->GetRestitutionThreshold(), 2.5f) << "an unusable value leaves the old one";
        EXPECT_EQ(f->GetFilterData().maskBits, 3);
    }
    Call<void>("ChainHandle_GetSettings", &chain, &settings);
    EXPECT_EQ(settings.segmentCount, 3) << "read only";

    Call<void>("ChainHandle_Destroy", &chain);
    std::memset(&settings, 0xCC, sizeof settings);
    Call<void>("ChainHandle_GetSettings", &chain, &settings);
    EXPECT_EQ(settings.segmentCount, 0);
    // length still holds 10 from the start, so the 0 is written for the stale chain.
    Call<void>("ChainHandle_GetLength", &chain, &length);
    EXPECT_EQ(length, 0.0f);
}

// First the distance joint's frame, then one settings record written to four kinds at once,
// checked on the library's own joints and read back.
TEST_F(PhysicsObjectCallsTest, JointsReportTheirFrameAndKeepEveryKindsSettingsInOneRecord) {
    const uint64_t other = Body({4, 2}, 0.5f);
    b2Body* a = Library();
    b2Body* b = PhysicsIds_Body(other);
    b2DistanceJointDef distanceDef;
    distanceDef.Initialize(a, b, {1, 2}, {4, 2});
    const uint64_t distance = PhysicsIds_CreateJoint(world, distanceDef);
    float separation = 0;
    Call<void>("JointHandle_GetSeparation", &distance, &separation);
    // The distance between the two anchors in the world: from (1, 2) to (4, 2).
    EXPECT_NEAR(separation, 3.0f, 1e-5f);
    Segment2D anchors{};
    Call<void>("JointHandle_GetAnchors", &distance, &anchors);
    EXPECT_EQ(anchors.point1.x, 1.0f);
    EXPECT_EQ(anchors.point2.x, 4.0f);
    JointBodies2D bodies{};
    Call<void>("JointHandle_GetBodies", &distance, &bodies);
    EXPECT_EQ(bodies.bodyA, body);
    EXPECT_EQ(bodies.bodyB, other);
    Call<void>("JointHandle_SetAwake", &distance, uint8_t{0});
    EXPECT_FALSE(a->IsAwake());
    EXPECT_FALSE(b->IsAwake());
    // Both ends were just put to sleep by the same entry point, so this shows the waking half of
    // it.
    Call<void>("JointHandle_SetAwake", &distance, uint8_t{0x20});
    EXPECT_TRUE(a->IsAwake() && b->IsAwake());

    b2RevoluteJointDef revoluteDef;
    revoluteDef.Initialize(a, b, {2, 2});
    b2MotorJointDef motorDef;
    motorDef.Initialize(a, b);
    b2MouseJointDef mouseDef;
    mouseDef.bodyA = a;
    mouseDef.bodyB = b;
    mouseDef.target = b->GetPosition();
    const uint64_t revolute = PhysicsIds_CreateJoint(world, revoluteDef),
                   motor = PhysicsIds_CreateJoint(world, motorDef), mouse = PhysicsIds_CreateJoint(world, mouseDef);

    // One record for every kind; each takes the fields it has.
    const JointSettings2D change{kJointSettingLimit | kJointSettingMotor, 1, 2.5f, -3, 6, 8, 0.5f, 2, 12, 0.25f};
    for (uint64_t joint : {distance, revolute, motor, mouse})
        Call<void>("JointHandle_SetSettings", &joint, &change);
    auto* d = static_cast<b2DistanceJoint*>(PhysicsIds_Joint(distance));
    // For a distance joint, lower and upper are its smallest and largest length; for a revolute
    // joint the same two are angles.
    EXPECT_EQ(d->GetMinLength(), 1.0f);
    EXPECT_EQ(d->GetMaxLength(), 2.5f);
    EXPECT_EQ(d->GetLength(), 2.0f);
    EXPECT_EQ(d->GetStiffness(), 8.0f);
    auto* r = static_cast<b2RevoluteJoint*>(PhysicsIds_Joint(revolute));
    EXPECT_TRUE(r->IsLimitEnabled() && r->IsMotorEnabled());
    EXPECT_TRUE(Call<bool>("JointHandle_IsLimitEnabled", &revolute));
    EXPECT_TRUE(Call<bool>("JointHandle_IsMotorEnabled", &revolute));
    EXPECT_EQ(r->GetUpperLimit(), 2.5f);
    EXPECT_EQ(r->GetMotorSpeed(), -3.0f);
    EXPECT_EQ(r->GetMaxMotorTorque(), 6.0f);
    auto* mo = static_cast<b2MotorJoint*>(PhysicsIds_Joint(motor));
    EXPECT_EQ(mo->GetMaxForce(), 12.0f);
    EXPECT_EQ(mo->GetMaxTorque(), 6.0f);
    EXPECT_EQ(mo->GetCorrectionFactor(), 0.25f);
    auto* mu = static_cast<b2MouseJoint*>(PhysicsIds_Joint(mouse));
    EXPECT_EQ(mu->GetMaxForce(), 12.0f);
    EXPECT_EQ(mu->GetDamping(), 0.5f);
    for (uint64_t joint : {distance, revolute, motor, mouse}) {
        JointSettings2D read{};
        Call<void>("JointHandle_GetSettings", &joint, &read);
        // Fields that a kind does not have read as 0, so the 12 written to each joint comes back
        // only from the motor and mouse joints.
        EXPECT_EQ(read.maxForce, joint == motor || joint == mouse ? 12.0f : 0.0f) << joint;
        EXPECT_EQ(read.upper, joint == distance || joint == revolute ? 2.5f : 0.0f) << joint;
    }

    // Values the library would not take leave the old ones.
    const JointSettings2D refused{0, 3, 1, kNaN, -1, -1, kNaN, -5, -12, 2};
    for (uint64_t joint : {distance, revolute, motor, mouse})
        Call<void>("JointHandle_SetSettings", &joint, &refused);
    EXPECT_EQ(d->GetMinLength(), 1.0f);
    EXPECT_EQ(d->GetLength(), 2.0f);
    EXPECT_FALSE(r->IsLimitEnabled()) << "the switches are taken as given";
    EXPECT_FALSE(Call<bool>("JointHandle_IsLimitEnabled", &revolute));
    // The limit is off but its range is still the one set before, so turning it on again would
    // bring back 1 to 2.5.
    EXPECT_EQ(r->GetLowerLimit(), 1.0f);
    EXPECT_EQ(r->GetMotorSpeed(), -3.0f);
    EXPECT_EQ(mo->GetCorrectionFactor(), 0.25f);
    EXPECT_EQ(mu->GetMaxForce(), 12.0f);

    PhysicsIds_DestroyJoint(distance);
    // Left without an initial value and then filled, so the call must write the record for the
    // joint just destroyed.
    JointSettings2D stale;
    std::memset(&stale, 0xCC, sizeof stale);
    Call<void>("JointHandle_GetSettings", &distance, &stale);
    EXPECT_EQ(stale.length, 0.0f);
    Call<void>("JointHandle_GetSeparation", &distance, &separation);
    EXPECT_EQ(separation, 0.0f);
}

// The body carries a disc and a box, and a second disc is placed so that it touches both. Each
// shape's own answers can then be told from those of the body.
TEST_F(PhysicsObjectCallsTest, ShapesAnswerTheirFilterContactsMeasuresAndPlace) {
    b2PolygonShape box;
    // The box is set off by (1, 0), so it is centred at (2, 2) in the world and covers x 1.5 to
    // 2.5 and y 1.75 to 2.25. With area 0.5 and density 2 its mass is 1.
    box.SetAsBox(0.5f, 0.25f, {1, 0}, 0);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 2;
    def.filter.groupIndex = -3;
    const uint64_t shape = PhysicsIds_CreateShape(body, def);
    // The library lists a body's newest shape first.
    const uint64_t disc = Call<uint64_t>("BodyHandle_GetShape", &body, int32_t{1});
    ASSERT_EQ(Call<uint64_t>("BodyHandle_GetShape", &body, int32_t{0}), shape);
    // The centre is about 0.78 from the first disc's centre, under the sum of radii of 1, and 0.35
    // above the box's top, under its own radius of 0.5.
    const uint64_t other = Body({1.5f, 2.6f}, 0.5f);
    const uint64_t otherDisc = Call<uint64_t>("BodyHandle_GetShape", &other, int32_t{0});
    // A step of zero time works out the contacts without moving anything, so the positions above
    // still hold.
    PhysicsWorldManager2D_StepWorld(manager, PhysicsWorldManager2D_FindWorld(manager, world), 0.0f, 1);

    // An integer getter, the shape to ask and the answer. The table is used again at the end with
    // the box's handle stale.
    struct Int {
        const char* name;
        uint64_t shape;
        int32_t expected;
    };
    // A disc has no corners, and a shape outside a chain has the chain index -1, since 0 is a real
    // index.
    const Int ints[] = {
        {"ShapeHandle_GetChildCount", shape, 1},
        {"ShapeHandle_GetGroupIndex", shape, -3},
        {"ShapeHandle_GetBodyType", shape, b2_dynamicBody},
        {"ShapeHandle_GetVertexCount", shape, 4},
        {"ShapeHandle_GetVertexCount", disc, 0},
        {"ShapeHandle_GetIndexOnBody", disc, 1},
        {"ShapeHandle_GetIndexOnBody", shape, 0},
        {"ShapeHandle_GetChainIndex", shape, -1},
        {"ShapeHandle_GetContactCount", shape, 1},
        {"ShapeHandle_GetContactCount", disc, 1},
    };
    for (const Int& c : ints) EXPECT_EQ(Call<int32_t>(c.name, &c.shape), c.expected) << c.name << " " << c.shape;
    EXPECT_GE(Call<int32_t>("ShapeHandle_GetContactPointCount", &shape), 1);
    EXPECT_TRUE(Call<bool>("ShapeHandle_IsTouching", &shape, otherDisc));
    // Shapes of one body make no contact with each other, however they overlap.
    EXPECT_FALSE(Call<bool>("ShapeHandle_IsTouching", &shape, disc));
    EXPECT_EQ(Call<uint64_t>("ShapeHandle_GetTouchingShape", &shape, int32_t{0}), otherDisc);
    EXPECT_EQ(Call<uint64_t>("ShapeHandle_GetTouchingShape", &shape, int32_t{1}), 0u);
    EXPECT_EQ(Call<uint32_t>("ShapeHandle_GetWorld", &shape), world);
    EXPECT_NEAR(Call<float>("ShapeHandle_GetMass", &shape), 2 * 0.5f, 1e-5f);
    // Mass 1 times (1 + 0.25) / 12, about 0.104, taken about the box's own centre and not the
    // body's.
    EXPECT_NEAR(Call<float>("ShapeHandle_GetRotationalInertia", &shape), 1.0f * (1 + 0.25f) / 12, 1e-5f);
    EXPECT_NEAR(Call<float>("ShapeHandle_GetPerimeter", &shape), 3.0f, 1e-5f);
    // A disc of radius 0.5 has a rim of 2 * pi * 0.5, which is pi.
    EXPECT_NEAR(Call<float>("ShapeHandle_GetPerimeter", &disc), b2_pi, 1e-5f);
    EXPECT_EQ(Call<float>("ShapeHandle_GetDistanceTo", &shape, otherDisc), 0.0f) << "touching";
    Call<void>("ShapeHandle_SetUserWord", &shape, uint64_t{0xABCDEF});
    EXPECT_EQ(Call<uint64_t>("ShapeHandle_GetUserWord", &shape), 0xABCDEFu);

    Vector2f centroid{}, local{}, velocity{};
    Library()->SetLinearVelocity({0, 0});
    // With no linear velocity and a spin of 1, the speed of a point equals its distance from the
    // centre of mass.
    Library()->SetAngularVelocity(1);
    Call<void>("ShapeHandle_GetCentroid", &shape, &centroid);
    Call<void>("ShapeHandle_GetLocalCentroid", &shape, &local);
    Call<void>("ShapeHandle_GetVelocity", &shape, &velocity);
    EXPECT_NEAR(local.x, 1.0f, 1e-5f);
    EXPECT_NEAR(centroid.x, 2.0f, 1e-5f) << "the body stands at (1, 2)";
    EXPECT_NEAR(centroid.y, 2.0f, 1e-5f);
    // The disc of 0.785 at x = 1 and the box of 1 at x = 2 have their common centre near 1.56, so
    // the box's centroid moves up at about 0.44.
    EXPECT_NEAR(velocity.y, centroid.x - Library()->GetWorldCenter().x, 1e-5f) << "turning at 1 about the centre of mass";

    // The group's sign decides between shapes of one group; otherwise
    // categories and masks do.
    PhysicsIds_Shape(otherDisc)->SetFilterData(PhysicsIds_Shape(shape)->GetFilterData());
    EXPECT_FALSE(Call<bool>("ShapeHandle_ShouldCollide", &shape, otherDisc));
    // Changes just the sign of the group: -3 becomes 3. The other shape must be moved to 3 as well
    // before the two share a group again.
    Call<void>("ShapeHandle_SetCollideWithGroup", &shape, uint8_t{9});
    EXPECT_EQ(Call<int32_t>("ShapeHandle_GetGroupIndex", &shape), 3);
    Call<void>("ShapeHandle_SetGroupIndex", &otherDisc, int32_t{3});
    EXPECT_TRUE(Call<bool>("ShapeHandle_ShouldCollide", &shape, otherDisc));
    // The library keeps the group in 16 signed bits, up to 32767. Cut to 16 bits, 40000 would turn
    // into a negative group and flip the rule.
    Call<void>("ShapeHandle_SetGroupIndex", &otherDisc, int32_t{40000});
    EXPECT_EQ(Call<int32_t>("ShapeHandle_GetGroupIndex", &otherDisc), 3) << "past 16 bits: refused";
    // With different groups the categories and masks decide, which the next calls need.
    Call<void>("ShapeHandle_SetGroupIndex", &otherDisc, int32_t{0});
    Call<void>("ShapeHandle_SetCollidesWithEverything", &shape, uint8_t{0});
    EXPECT_EQ(Call<uint32_t>("ShapeHandle_GetMaskBits", &shape), 0u);
    EXPECT_FALSE(Call<bool>("ShapeHandle_ShouldCollide", &shape, otherDisc));
    // Restores the full mask. The category is separate and is still the default 1.
    Call<void>("ShapeHandle_SetCollidesWithEverything", &shape, uint8_t{2});
    EXPECT_EQ(Call<uint32_t>("ShapeHandle_GetMaskBits", &shape), 0xFFFFu);
    EXPECT_EQ(Call<uint32_t>("ShapeHandle_GetCategoryBits", &shape), 1u);
    EXPECT_TRUE(Call<bool>("ShapeHandle_ShouldCollide", &shape, otherDisc));
    Call<void>("ShapeHandle_Refilter", &shape);

    // The body's switches through a shape.
    struct Switch {
        const char* name;
        bool (b2Body::*read)() const;
    };
    const Switch switches[] = {{"ShapeHandle_SetBodyAwake", &b2Body::IsAwake},
                               {"ShapeHandle_SetBodyBullet", &b2Body::IsBullet},
                               {"ShapeHandle_SetBodyFixedRotation", &b2Body::IsFixedRotation},
                               {"ShapeHandle_SetBodyEnabled", &b2Body::IsEnabled}};
    for (const Switch& sw : switches) {
        Call<void>(sw.name, &shape, uint8_t{0});
        EXPECT_FALSE((Library()->*sw.read)()) << sw.name;
        Call<void>(sw.name, &shape, uint8_t{0x40});
        EXPECT_TRUE((Library()->*sw.read)()) << sw.name;
    }
    // The loop leaves fixed rotation on; it is cleared here, and the body is put to sleep so that
    // waking it can be seen.
    Library()->SetFixedRotation(false);
    Library()->SetAwake(false);
    Call<void>("ShapeHandle_WakeBody", &shape);
    EXPECT_TRUE(Library()->IsAwake());

    // A circle's radius, with the mass following only when asked.
    const float mass = Library()->GetMass();
    Call<void>("ShapeHandle_SetCircleRadius", &disc, 1.0f, uint8_t{0});
    EXPECT_EQ(PhysicsIds_Shape(disc)->GetShape()->m_radius, 1.0f);
    EXPECT_EQ(Library()->GetMass(), mass);
    Call<void>("ShapeHandle_SetCircleRadius", &disc, 1.0f, uint8_t{0x10});
    // Disc of radius 1 at density 1, plus the box's mass of 1: about 4.14.
    EXPECT_NEAR(Library()->GetMass(), b2_pi + 1.0f, 1e-4f);
    for (float refused : {0.0f, -1.0f, kNaN, INFINITY}) Call<void>("ShapeHandle_SetCircleRadius", &disc, refused, uint8_t{1});
    // The box's radius is the polygon skin. Writing 3 into it would puff up its outline, so the
    // call must ignore shapes that are not circles.
    Call<void>("ShapeHandle_SetCircleRadius", &shape, 3.0f, uint8_t{1});
    EXPECT_EQ(PhysicsIds_Shape(disc)->GetShape()->m_radius, 1.0f);
    EXPECT_EQ(PhysicsIds_Shape(shape)->GetShape()->m_radius, b2_polygonRadius) << "only circles";

    PhysicsIds_DestroyShape(shape, true);
    for (const Int& c : ints) {
        if (c.shape != shape) continue;
        const std::string name = c.name;
        // For a stale handle, counts read 0 but indices read -1, because 0 would name a real
        // place.
        const int32_t none = name == "ShapeHandle_GetChainIndex" || name == "ShapeHandle_GetIndexOnBody" ? -1 : 0;
        EXPECT_EQ(Call<int32_t>(c.name, &c.shape), none) << c.name << " of a stale handle";
    }
    // -1 and not 0, as a distance of 0 means touching.
    EXPECT_EQ(Call<float>("ShapeHandle_GetDistanceTo", &shape, otherDisc), -1.0f);
    EXPECT_FALSE(Call<bool>("ShapeHandle_ShouldCollide", &shape, otherDisc));
}

// The bodies are 3 apart while the joint rests at 2.5, so that error, stretch and pull are all
// different from zero.
TEST_F(PhysicsObjectCallsTest, DistanceJointsReadTheirSpringLengthsAndPull) {
    const uint64_t other = Body({4, 2}, 0.5f);
    b2Body* a = Library();
    b2Body* b = PhysicsIds_Body(other);
    b2DistanceJointDef def;
    def.Initialize(a, b, {1, 2}, {4, 2});
    def.length = 2.5f;
    // The range must be wide enough to leave the length free; a distance joint set by Initialize
    // alone allows no change in length.
    def.minLength = 1;
    def.maxLength = 5;
    const uint64_t joint = PhysicsIds_CreateJoint(world, def);
    auto* d = static_cast<b2DistanceJoint*>(PhysicsIds_Joint(joint));
    EXPECT_FALSE(Call<bool>("DistanceJointHandle_IsSpringEnabled", &joint));
    EXPECT_EQ(Call<float>("DistanceJointHandle_GetSpringHertz", &joint), 0.0f);
    // The ratio is turned into a damping by way of the spring's stiffness. There is none yet, so
    // this call leaves nothing behind, which the check after the next call shows.
    Call<void>("DistanceJointHandle_SetSpringDampingRatio", &joint, 0.5f);
    Call<void>("DistanceJointHandle_SetSpringHertz", &joint, 4.0f);
    float k, c;
    // Stiffness is the reduced mass times the squared angular rate: 0.393 * (2 * pi * 4) squared,
    // about 248.
    b2LinearStiffness(k, c, 4.0f, 0.0f, a, b);
    EXPECT_NEAR(d->GetStiffness(), k, k * 1e-5f) << "the ratio of a joint without a spring is 0";
    // Now there is a spring for the ratio to apply to. The damping is 2 * 0.393 * 0.5 * 2 * pi *
    // 4, about 9.87.
    Call<void>("DistanceJointHandle_SetSpringDampingRatio", &joint, 0.5f);
    b2LinearStiffness(k, c, 4.0f, 0.5f, a, b);
    EXPECT_NEAR(d->GetDamping(), c, c * 1e-4f);
    EXPECT_NEAR(Call<float>("DistanceJointHandle_GetSpringHertz", &joint), 4.0f, 1e-4f);
    EXPECT_NEAR(Call<float>("DistanceJointHandle_GetSpringDampingRatio", &joint), 0.5f, 1e-4f);
    EXPECT_TRUE(Call<bool>("DistanceJointHandle_IsSpringEnabled", &joint));
    for (float refused : {-1.0f, kNaN, INFINITY}) Call<void>("DistanceJointHandle_SetSpringHertz", &joint, refused);
    // The refused rates left the stiffness alone, and so did setting the ratio.
    EXPECT_NEAR(d->GetStiffness(), k, k * 1e-4f);

    struct Reading {
        const char* name;
        float expected;
    };
    // Range 5 - 1, error 3 - 2.5 and stretch 3 / 2.5.
    const Reading readings[] = {
        {"DistanceJointHandle_GetLengthRange", 4},
        {"DistanceJointHandle_GetLengthError", 0.5f},  // 3 apart, resting at 2.5
        {"DistanceJointHandle_GetStretch", 1.2f},
    };
    for (const Reading& r : readings) EXPECT_NEAR(Call<float>(r.name, &joint), r.expected, 1e-5f) << r.name;
    // Equal ends are a valid range that fixes the length. As the bodies are exactly 3 apart, the
    // joint then counts as at both ends at once.
    Call<void>("DistanceJointHandle_SetLengthRange", &joint, 3.0f, 3.0f);
    Call<void>("DistanceJointHandle_SetLengthRange", &joint, 4.0f, 2.0f);
    EXPECT_EQ(d->GetMinLength(), 3.0f);
    EXPECT_EQ(d->GetMaxLength(), 3.0f) << "an inverted range is refused";
    EXPECT_TRUE(Call<bool>("DistanceJointHandle_IsAtMinLength", &joint));
    EXPECT_TRUE(Call<bool>("DistanceJointHandle_IsAtMaxLength", &joint));
    // Opened again so that the joint can be pulled in the step below without sitting at a limit.
    Call<void>("DistanceJointHandle_SetLengthRange", &joint, 1.0f, 5.0f);
    EXPECT_FALSE(Call<bool>("DistanceJointHandle_IsAtMinLength", &joint));

    a->SetLinearVelocity({-1, 0});
    b->SetLinearVelocity({1, 0});
    EXPECT_NEAR(Call<float>("DistanceJointHandle_GetSpeed", &joint), 2.0f, 1e-5f) << "parting";
    // The tension comes from the solver's last step, so it has to be read after one; the joint is
    // both too long and being stretched.
    PhysicsWorldManager2D_StepWorld(manager, PhysicsWorldManager2D_FindWorld(manager, world), 1.0f / 60, 8);
    EXPECT_GT(Call<float>("DistanceJointHandle_GetTension", &joint, 60.0f), 0.0f) << "stretched, it pulls";
    EXPECT_EQ(Call<float>("DistanceJointHandle_GetTension", &joint, kNaN), 0.0f);

    // Another kind's handle reads zero.
    b2RevoluteJointDef revoluteDef;
    revoluteDef.Initialize(a, b, {2, 2});
    const uint64_t revolute = PhysicsIds_CreateJoint(world, revoluteDef);
    // The same readings on a joint between the same bodies, so a value that is not zero could only
    // come from treating it as the wrong kind.
    for (const Reading& r : readings) EXPECT_EQ(Call<float>(r.name, &revolute), 0.0f) << r.name;
    EXPECT_FALSE(Call<bool>("DistanceJointHandle_IsAtMaxLength", &revolute));
}

// The target pose is the offset of the second body as seen from the first. The test moves the
// body, then the offset, and reads the error between them without stepping.
TEST_F(PhysicsObjectCallsTest, MotorJointsMeasureAndSetTheirTargetPose) {
    const uint64_t other = Body({3, 2}, 0.5f);
    b2MotorJointDef def;
    def.Initialize(Library(), PhysicsIds_Body(other));
    // A factor of 0 counts as correction turned off, which the switch further down starts from.
    def.correctionFactor = 0;
    const uint64_t joint = PhysicsIds_CreateJoint(world, def);
    auto* m = static_cast<b2MotorJoint*>(PhysicsIds_Joint(joint));
    EXPECT_TRUE(Call<bool>("MotorJointHandle_IsAtTarget", &joint, 1e-4f)) << "made where the bodies stand";
    // The second body is moved 3 up and turned by 0.5, while the first and the stored offsets
    // stay, so both differences appear as errors.
    PhysicsIds_Body(other)->SetTransform({3, 5}, 0.5f);
    const Vector2f error = Call<Vector2f>("MotorJointHandle_GetLinearError", &joint);
    EXPECT_NEAR(error.y, 3.0f, 1e-5f);
    EXPECT_NEAR(Call<float>("MotorJointHandle_GetLinearErrorLength", &joint), 3.0f, 1e-5f);
    EXPECT_NEAR(Call<float>("MotorJointHandle_GetAngularError", &joint), 0.5f, 1e-5f);
    EXPECT_FALSE(Call<bool>("MotorJointHandle_IsAtTarget", &joint, 0.1f));
    // A comparison with NaN is never true, and the answer here is no as well.
    EXPECT_FALSE(Call<bool>("MotorJointHandle_IsAtTarget", &joint, kNaN));
    // Takes the present pose as the new target: the errors go to zero without a body moving.
    Call<void>("MotorJointHandle_SetOffsetsToCurrent", &joint);
    EXPECT_TRUE(Call<bool>("MotorJointHandle_IsAtTarget", &joint, 1e-4f));
    const Vector2f offset{1, 1}, bad{kNaN, 0};
    Call<void>("MotorJointHandle_SetOffsets", &joint, &offset, 0.25f);
    // The angle of 0 is usable but the offset is not. Both are left, so the angle stays 0.25.
    Call<void>("MotorJointHandle_SetOffsets", &joint, &bad, 0.0f);
    EXPECT_EQ(m->GetLinearOffset(), b2Vec2(1, 1));
    EXPECT_EQ(m->GetAngularOffset(), 0.25f);
    Call<void>("MotorJointHandle_ResetOffsets", &joint);
    EXPECT_EQ(m->GetLinearOffset(), b2Vec2(0, 0));
    EXPECT_EQ(m->GetAngularOffset(), 0.0f);
    Call<void>("MotorJointHandle_SetMaxForceAndTorque", &joint, 5.0f, 6.0f);
    // The force of 7 is usable but the torque is not, so neither replaces the pair of 5 and 6.
    Call<void>("MotorJointHandle_SetMaxForceAndTorque", &joint, 7.0f, -1.0f);
    EXPECT_EQ(m->GetMaxForce(), 5.0f) << "both or neither";
    EXPECT_EQ(m->GetMaxTorque(), 6.0f);
    EXPECT_FALSE(Call<bool>("MotorJointHandle_IsCorrectionEnabled", &joint));
    Call<void>("MotorJointHandle_SetCorrectionEnabled", &joint, uint8_t{0x80});
    // Turning on from 0 gives the library's default factor of 0.3.
    EXPECT_EQ(m->GetCorrectionFactor(), 0.3f);
    // A factor other than the default, to tell keeping it from setting the default again.
    m->SetCorrectionFactor(0.6f);
    Call<void>("MotorJointHandle_SetCorrectionEnabled", &joint, uint8_t{1});
    EXPECT_EQ(m->GetCorrectionFactor(), 0.6f) << "an enabled factor is kept";
    Call<void>("MotorJointHandle_SetCorrectionEnabled", &joint, uint8_t{0});
    EXPECT_FALSE(Call<bool>("MotorJointHandle_IsCorrectionEnabled", &joint));

    PhysicsIds_DestroyJoint(joint);
    // The tolerance is so wide that an error read as 0 would pass; a destroyed joint must answer
    // no before it comes to that.
    EXPECT_FALSE(Call<bool>("MotorJointHandle_IsAtTarget", &joint, 100.0f));
    EXPECT_EQ(Call<float>("MotorJointHandle_GetAngularError", &joint), 0.0f);
}

// Both kinds have the same set of entry points under their own prefix, so one loop covers them.
// Each pass ends by putting the second body back for the next.
TEST_F(PhysicsObjectCallsTest, RevoluteAndPrismaticJointsBrakeLockAndReverse) {
    const uint64_t other = Body({3, 2}, 0.5f);
    b2Body* a = Library();
    b2Body* b = PhysicsIds_Body(other);
    b2RevoluteJointDef revoluteDef;
    revoluteDef.Initialize(a, b, {2, 2});
    b2PrismaticJointDef prismaticDef;
    prismaticDef.Initialize(a, b, {2, 2}, {1, 0});
    const uint64_t revolute = PhysicsIds_CreateJoint(world, revoluteDef);
    const uint64_t prismatic = PhysicsIds_CreateJoint(world, prismaticDef);
    // position reads the joint's place from the library: an angle for a revolute joint, a way
    // along the axis for a prismatic one.
    struct Kind {
        const char* prefix;
        uint64_t joint;
        float (*position)(uint64_t);
    };
    const Kind kinds[] = {
        {"RevoluteJointHandle", revolute,
         [](uint64_t j) { return static_cast<b2RevoluteJoint*>(PhysicsIds_Joint(j))->GetJointAngle(); }},
        {"PrismaticJointHandle", prismatic,
         [](uint64_t j) { return static_cast<b2PrismaticJoint*>(PhysicsIds_Joint(j))->GetJointTranslation(); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.prefix);
        const std::string p = k.prefix;
        auto name = [&](const char* member) { return p + "_" + member; };
        Call<void>(name("SetMotorSpeed").c_str(), &k.joint, 2.0f);
        Call<void>(name("SetMotorReversed").c_str(), &k.joint, uint8_t{0x10});
        EXPECT_EQ(Call<float>(name("GetMotorSpeed").c_str(), &k.joint), -2.0f);
        // A zero byte brings the speed back to 2; reversing keeps its size and changes only the
        // sign.
        Call<void>(name("SetMotorReversed").c_str(), &k.joint, uint8_t{0});
        EXPECT_EQ(Call<float>(name("GetMotorSpeed").c_str(), &k.joint), 2.0f);
        EXPECT_FALSE(Call<bool>(name("IsBraking").c_str(), &k.joint));
        // A brake is a running motor, so the motor must be found turned on while braking and off
        // after release.
        Call<void>(name("SetBrake").c_str(), &k.joint, uint8_t{3});
        EXPECT_TRUE(Call<bool>(name("IsBraking").c_str(), &k.joint));
        EXPECT_TRUE(Call<bool>("JointHandle_IsMotorEnabled", &k.joint));
        Call<void>(name("SetBrake").c_str(), &k.joint, uint8_t{0});
        EXPECT_FALSE(Call<bool>("JointHandle_IsMotorEnabled", &k.joint));

        // Moves and turns the body so that both kinds leave zero: the revolute angle becomes 0.1
        // and the prismatic way about 0.255. Locking at zero could not be told from limits that
        // were never set.
        b->SetTransform({3.25f, 2}, 0.1f);
        const float at = k.position(k.joint);
        EXPECT_NE(at, 0.0f);
        Call<void>(name("SetLocked").c_str(), &k.joint, uint8_t{0x40});
        EXPECT_TRUE(Call<bool>(name("IsLocked").c_str(), &k.joint));
        // Locking sets both ends of the limit to where the joint is now, so the range is 0 and the
        // joint is at its limit.
        EXPECT_EQ(Call<float>(name("GetLowerLimit").c_str(), &k.joint), at);
        EXPECT_EQ(Call<float>(name("GetLimitRange").c_str(), &k.joint), 0.0f);
        EXPECT_TRUE(Call<bool>(name("IsAtLimit").c_str(), &k.joint));
        // Widening the range by 1 each way undoes the lock though the limit stays on; the joint
        // now stands in the middle.
        Call<void>(name("SetLimits").c_str(), &k.joint, at - 1.0f, at + 1.0f);
        EXPECT_FALSE(Call<bool>(name("IsLocked").c_str(), &k.joint));
        EXPECT_FALSE(Call<bool>(name("IsAtLimit").c_str(), &k.joint));
        EXPECT_EQ(Call<float>(name("GetLimitRange").c_str(), &k.joint), 2.0f);
        // Unlocking turns the limit off as a whole, even though its range is no longer that of a
        // lock.
        Call<void>(name("SetLocked").c_str(), &k.joint, uint8_t{0});
        EXPECT_FALSE(Call<bool>("JointHandle_IsLimitEnabled", &k.joint));
        EXPECT_FALSE(Call<bool>(name("IsAtLimit").c_str(), &k.joint)) << "no limit, no bound";
        b->SetTransform({3, 2}, 0);

        // The other kind's entry points read nothing of this joint.
        const std::string otherKind = k.joint == revolute ? "PrismaticJointHandle" : "RevoluteJointHandle";
        Call<void>((otherKind + "_SetLocked").c_str(), &k.joint, uint8_t{1});
        EXPECT_FALSE(Call<bool>("JointHandle_IsLimitEnabled", &k.joint));
        EXPECT_EQ(Call<float>((otherKind + "_GetLimitRange").c_str(), &k.joint), 0.0f);
    }
    EXPECT_EQ(Call<Vector2f>("RevoluteJointHandle_GetLocalAnchorA", &revolute).x, 1.0f) << "(2, 2) from the body at (1, 2)";
}

}  // namespace
}  // namespace orrery
