// The 2D geometry and math entry points as scripts call them on a started
// library: validity rules, polygon and capsule fixes, transforms, angles and
// the lookup of objects by instance id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bindings/physics2d/physics_geometry_bindings.h"
#include "library/physics_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_2d.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the 2D geometry and math entry points by name and checks what they write for good and for
// refused input. Expected values come from small cases worked by hand or from the physics
// library's own shapes, rotations and transforms given the same numbers. Refused input gives a
// zero result in most cases, so outputs are often filled with 0xCC first to tell a written zero
// from memory left alone. Rotations are cosine and sine pairs: {1, 0} is no turn, {0, 1} a quarter
// turn counter-clockwise, and {2, 0} serves as one that is refused for not having unit length.
// Byte flags are passed as values such as 2, 0x10 or 0x40 to show that anything but 0 counts as
// set.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Built on the plain script fixture because these tests leave the physics settings alone. The one
// test that needs a world makes and destroys it itself.
class PhysicsGeometryCallsTest : public ScriptCallTest {};

TEST_F(PhysicsGeometryCallsTest, ValidityRulesHoldEachValueToItsOwnTest) {
    // The shortest capsule allowed depends on the library's slop, so the too-short case is built
    // as half of it instead of a fixed number.
    const float slop = PhysicsIds_LinearSlop();
    const Circle2D circles[] = {{{0, 0}, 0}, {{0, 0}, -0.001f}, {{kNaN, 0}, 1}, {{0, 0}, kInf}};
    const Capsule2D capsules[] = {{{0, 0}, {1, 0}, 0.5f}, {{0, 0}, {slop * 0.5f, 0}, 0.5f}, {{0, 0}, {1, 0}, kNaN},
                                  {{0, 0}, {1, 0}, -1}};
    const ChainSegment2D segments[] = {{{{0, 0}, {1, 0}}, {-1, 0}, {2, 0}}, {{{0, 0}, {0, 0}}, {-1, 0}, {2, 0}},
                                       {{{0, 0}, {1, 0}}, {-1, kInf}, {2, 0}}};
    const Vector2f points[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const Vector2f badPoints[] = {{0, 0}, {1, 0}, {kNaN, 0}, {3, 0}};
    // Four points are the fewest a chain may have: the same array is valid with a count of 4 and
    // refused with 3. A null array is refused whatever its count.
    const PointChain2D chains[] = {{points, 4}, {points, 3}, {nullptr, 10}, {badPoints, 4}};
    const Transform2D transforms[] = {{{1, 2}, {0, 1}}, {{1, 2}, {2, 0}}, {{kNaN, 2}, {1, 0}}};
    // 0.6 and 0.8 pass because their squares add up to 1; {1, 1} is finite but its squares add up
    // to 2.
    const Rotation2D rotations[] = {{0.6f, 0.8f}, {1, 1}, {kNaN, 0}};
    // Bounds may shrink to a point, so equal corners are valid. A lower corner past the upper one
    // on a single axis is enough to refuse them.
    const Bounds2D bounds[] = {{{1, 1}, {1, 1}}, {{0, 0}, {-1, 2}}, {{0, 0}, {kNaN, 1}}, {{-kInf, 0}, {1, 1}}};
    const RotationWithValue2D withValue[] = {{{0.6f, 0.8f}, 3}, {{0.6f, 0.8f}, kInf}, {{0.5f, 0.5f}, 1}};
    // Each of these is refused, since nothing in this test has made a contact. The handle that
    // does pass is built in the next test from a real one.
    const ContactHandle2D contacts[] = {{1, 128, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0x10000}};
    struct Case {
        const char* name;
        const void* value;
        bool valid;
    };
    const Case cases[] = {
        {"Circle2D_IsValid", &circles[0], true},
        {"Circle2D_IsValid", &circles[1], false},
        {"Circle2D_IsValid", &circles[2], false},
        {"Circle2D_IsValid", &circles[3], false},
        {"Capsule2D_IsValid", &capsules[0], true},
        {"Capsule2D_IsValid", &capsules[1], false},
        {"Capsule2D_IsValid", &capsules[2], false},
        {"Capsule2D_IsValid", &capsules[3], false},
        {"ChainSegment2D_IsValid", &segments[0], true},
        {"ChainSegment2D_IsValid", &segments[1], false},
        {"ChainSegment2D_IsValid", &segments[2], false},
        {"PointChain2D_IsValid", &chains[0], true},
        {"PointChain2D_IsValid", &chains[1], false},
        {"PointChain2D_IsValid", &chains[2], false},
        {"PointChain2D_IsValid", &chains[3], false},
        {"Transform2D_IsValid", &transforms[0], true},
        {"Transform2D_IsValid", &transforms[1], false},
        {"Transform2D_IsValid", &transforms[2], false},
        {"Rotation2D_IsValid", &rotations[0], true},
        {"Rotation2D_IsValid", &rotations[1], false},
        {"Rotation2D_IsValid", &rotations[2], false},
        {"Bounds2D_IsValid", &bounds[0], true},
        {"Bounds2D_IsValid", &bounds[1], false},
        {"Bounds2D_IsValid", &bounds[2], false},
        {"Bounds2D_IsValid", &bounds[3], false},
        {"RotationWithValue_IsValid", &withValue[0], true},
        {"RotationWithValue_IsValid", &withValue[1], false},
        {"RotationWithValue_IsValid", &withValue[2], false},
        {"ContactHandle_IsValid", &contacts[0], false},
        {"ContactHandle_IsValid", &contacts[1], false},
        {"ContactHandle_IsValid", &contacts[2], false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c refers to the array element itself, so the subtraction gives the row number; the name
        // alone would not tell rows of one function apart.
        EXPECT_EQ(Call<bool>(c.name, c.value), c.valid) << (&c - cases);
    }
    EXPECT_EQ(log.Count(), 0u) << "validity tests never log";
}

TEST_F(PhysicsGeometryCallsTest, ContactHandlesNameTouchingContactsOnly) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    PhysicsWorld2D* world = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
    // Discs of radius 0.5 with centres 0.9 apart overlap by 0.1, so the step below finds them
    // touching.
    const uint64_t a = DiscBody(world->handle, {0, 0}), b = DiscBody(world->handle, {0.9f, 0});
    // The library makes contacts and updates their touching state during a step; before it the
    // contact list is empty.
    PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60, 8);
    b2Contact* contact = world->world->GetContactList();
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(contact->IsTouching());
    const uint64_t id = PhysicsIds_ContactOf(world->handle, contact);
    ASSERT_NE(id, 0u);
    // The handle is the 64-bit contact id taken apart into index, world and generation. The two
    // altered copies below each change a single part, so each refusal is due to that part.
    const ContactHandle2D handle{PhysicsId_IndexPart(id), static_cast<uint16_t>(PhysicsId_World(id)), 0,
                                 PhysicsId_Generation(id)};
    EXPECT_TRUE(Call<bool>("ContactHandle_IsValid", &handle));
    ContactHandle2D other = handle;
    other.generation += 1;
    EXPECT_FALSE(Call<bool>("ContactHandle_IsValid", &other));
    other = handle;
    other.index += 1;
    EXPECT_FALSE(Call<bool>("ContactHandle_IsValid", &other)) << "past the world's contacts";
    // Destroying a body also destroys its contacts. The handle still has the numbers that passed
    // before, so the answer must come from the world's present state.
    PhysicsIds_DestroyBody(b);
    EXPECT_FALSE(Call<bool>("ContactHandle_IsValid", &handle)) << "the contact ended with its body";
    EXPECT_TRUE(PhysicsIds_BodyIsValid(a));
    // The world was made here and not by the fixture, so the test takes it down again.
    PhysicsWorldManager2D_DestroyWorld(manager, world->handle);
}

TEST_F(PhysicsGeometryCallsTest, PolygonValidationRebuildsTheLibraryPolygonOrGivesTheZeroOne) {
    Polygon2D square{};
    const Vector2f corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    // Only the vertices, radius and count are filled in. The normals stay zero in the input, so
    // the unit normals checked below were worked out by the call.
    std::memcpy(square.vertices, corners, sizeof corners);
    square.radius = 0.1f;
    square.count = 4;
    Polygon2D out;
    std::memset(&out, 0xCC, sizeof out);
    Call<void>("Polygon2D_Validate", &square, &out);
    ASSERT_EQ(out.count, 4);
    EXPECT_EQ(out.radius, 0.1f);
    EXPECT_EQ(out.centroid.x, 0.0f);
    EXPECT_EQ(out.centroid.y, 0.0f);
    // Sums the cross product of each vertex with the next, which is twice the signed area and
    // positive for counter-clockwise order. This square of side 2 gives 2 for each edge, 8 in all.
    float turning = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector2f v = out.vertices[i], w = out.vertices[(i + 1) % 4], n = out.normals[i];
        // Only sizes are compared, because the rebuilt polygon may start at another corner than
        // the input did.
        EXPECT_EQ(std::fabs(v.x), 1.0f);
        EXPECT_EQ(std::fabs(v.y), 1.0f);
        // The edge's outward unit normal is one of the axes.
        EXPECT_EQ(std::fabs(n.x) + std::fabs(n.y), 1.0f) << i;
        EXPECT_EQ(n.x * (w.x - v.x) + n.y * (w.y - v.y), 0.0f) << i;
        // The square surrounds the origin, so an outward normal points the same way as the edge's
        // own vertices and the product is positive.
        EXPECT_GT(n.x * v.x + n.y * v.y, 0.0f) << i;
        turning += v.x * w.y - v.y * w.x;
    }
    EXPECT_GT(turning, 0.0f) << "counter-clockwise";
    for (int i = 4; i < kPolygon2DMaxVertices; ++i) EXPECT_EQ(out.vertices[i].x, 0.0f);

    struct Bad {
        const char* what;
        void (*spoil)(Polygon2D*);
    };
    // Each row spoils one thing in a fresh copy of the valid square, so a refusal can be put down
    // to that change. The last row puts all four vertices on the line y = -1: finite values, but
    // no area.
    const Bad bad[] = {
        {"two vertices", [](Polygon2D* p) { p->count = 2; }},
        {"nine vertices", [](Polygon2D* p) { p->count = 9; }},
        {"a count far past the record", [](Polygon2D* p) { p->count = 0x7FFFFFFF; }},
        {"negative radius", [](Polygon2D* p) { p->radius = -0.1f; }},
        {"centroid not finite", [](Polygon2D* p) { p->centroid.x = kNaN; }},
        {"normal not finite", [](Polygon2D* p) { p->normals[1].y = kInf; }},
        {"vertex not finite", [](Polygon2D* p) { p->vertices[3].x = kNaN; }},
        {"collinear vertices", [](Polygon2D* p) { p->vertices[2] = {0, -1}, p->vertices[3] = {2, -1}; }},
    };
    const Polygon2D zero{};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        Polygon2D spoilt = square;
        b.spoil(&spoilt);
        std::memset(&out, 0xCC, sizeof out);
        Call<void>("Polygon2D_Validate", &spoilt, &out);
        // The whole record is compared, so a refusal may not leave part of the input or of the
        // 0xCC fill behind.
        EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
    }
}

TEST_F(PhysicsGeometryCallsTest, ShortCapsulesAreLengthenedWhereTheyLie) {
    const float slop = PhysicsIds_LinearSlop();
    const Capsule2D longer{{0, 0}, {5, 0}, 1};
    Capsule2D out{};
    Call<void>("Capsule2D_EnsureLength", &longer, &out);
    EXPECT_EQ(std::memcmp(&out, &longer, sizeof out), 0);
    // One capsule has no length at all and the other half the slop, both too short to be valid.
    // They go through the same checks first and are then told apart by the direction in which they
    // grow.
    const Capsule2D point{{2, 3}, {2, 3}, 0.5f}, shortOne{{4, 1}, {4 + slop * 0.5f, 1}, 0.25f};
    for (const Capsule2D& in : {point, shortOne}) {
        Call<void>("Capsule2D_EnsureLength", &in, &out);
        EXPECT_TRUE(Call<bool>("Capsule2D_IsValid", &out));
        EXPECT_EQ(out.radius, in.radius);
        EXPECT_NEAR(0.5f * (out.a.x + out.b.x), 0.5f * (in.a.x + in.b.x), 1e-6f) << "about its midpoint";
        EXPECT_NEAR(0.5f * (out.a.y + out.b.y), 0.5f * (in.a.y + in.b.y), 1e-6f);
    }
    Call<void>("Capsule2D_EnsureLength", &point, &out);
    EXPECT_EQ(out.a.x, out.b.x) << "without a direction of its own it stands upright";
    Call<void>("Capsule2D_EnsureLength", &shortOne, &out);
    EXPECT_EQ(out.a.y, out.b.y) << "along its own direction";
    // a must stay on the left: the lengthening may not swap the end points.
    EXPECT_LT(out.a.x, out.b.x);
}

TEST_F(PhysicsGeometryCallsTest, TransformFunctionsMovePointsAndReportInvalidTransforms) {
    const Transform2D transform{{1, 2}, {0, 1}};
    // The quarter turn takes (1, 0) to (0, 1), and adding the position (1, 2) gives (1, 3). The
    // inverse call starts from that result and must return to (1, 0).
    const Vector2f point{1, 0}, moved{1, 3};
    Vector2f out{};
    Call<void>("Transform2D_TransformPoint", &transform, &point, &out);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 3.0f);
    Call<void>("Transform2D_InverseTransformPoint", &transform, &moved, &out);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 0.0f);

    const Transform2D bad{{1, 2}, {2, 0}};
    struct Case {
        const char* name;
        int32_t line;
    };
    for (const Case& c : {Case{"Transform2D_TransformPoint", 0x2F0E}, Case{"Transform2D_InverseTransformPoint", 0x2F16}}) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The call gets the address of the first element only. The second is a guard: if its bytes
        // are still 0xCC, the zero result did not run past its 8 bytes.
        Vector2f written[2];
        std::memset(written, 0xCC, sizeof written);
        Call<void>(c.name, &bad, &point, &written[0]);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, c.line);
        EXPECT_EQ(log.Entries()[0].kind, 0x200);
        EXPECT_EQ(written[0].x, 0.0f) << "8 bytes still written";
        uint32_t next;
        std::memcpy(&next, &written[1], sizeof next);
        EXPECT_EQ(next, 0xCCCCCCCCu) << "and no more";
    }
}

TEST_F(PhysicsGeometryCallsTest, AnglesWrapIntoOneTurnAndNonFiniteOnesAreReported) {
    const float turn = Call<float>("MathConstant2_Get");
    EXPECT_FLOAT_EQ(turn, 2.0f * Call<float>("MathConstant1_Get"));
    // 7 is a little more than one turn, about 6.283, so one turn is taken off and about 0.717 is
    // left. 1.5 already lies within the range and must come back exactly.
    EXPECT_NEAR(Call<float>("Angle_Apply", 7.0f), 7.0f - turn, 1e-6f);
    EXPECT_EQ(Call<float>("Angle_Apply", 1.5f), 1.5f);
    EXPECT_EQ(Call<float>("AngularValue_Convert", 2.5f), 2.5f);
    for (const float bad : {kNaN, kInf}) {
        // A new capture for each value, so each call must make its own single report. The message
        // has to name the value that was refused.
        LogCapture log;
        EXPECT_EQ(Call<float>("Angle_Apply", bad), 0.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 0x2EA7);
        EXPECT_EQ(log.Entries()[0].kind, 0x200);
        EXPECT_NE(log.Entries()[0].message.find(std::isnan(bad) ? "nan" : "inf"), std::string::npos)
            << log.Entries()[0].message;
    }
}

TEST_F(PhysicsGeometryCallsTest, ObjectsAreFoundByInstanceIdWithoutLoadingAnything) {
    ScriptObject* entity = nullptr;
    ScriptSlot_Store(&entity, NewEntity(u"Found"));
    const int32_t id = ManagedToNativeObject(entity)->instanceId;
    ASSERT_NE(id, 0);
    // Compared by address: the lookup must give the very wrapper the test holds, not a second one
    // for the same object.
    EXPECT_EQ(Call<ScriptObject*>("ObjectByInstanceId_Get", &id), entity) << "its cached wrapper";
    // Three ids that no object has: zero, a large one not in use, and one 2000 below the entity's.
    const int32_t none = 0, unknown = 0x7FFFFF01, runTime = id - 2000;
    for (const int32_t* missing : {&none, &unknown, &runTime})
        EXPECT_EQ(Call<ScriptObject*>("ObjectByInstanceId_Get", missing), nullptr) << *missing;
    Call<void>("Object_DestroyImmediate", entity);
    // id is a plain copy of the number, so it can still be asked for after the object is gone.
    EXPECT_EQ(Call<ScriptObject*>("ObjectByInstanceId_Get", &id), nullptr) << "once destroyed";
}

// Mass, bounds, rays and shape casts of circles, capsules, segments and
// chains, against the library's own routines where it has them.
TEST_F(PhysicsGeometryCallsTest, MassAndBoundsAgreeWithTheLibraryAndAnIntegral) {
    const Circle2D circle{{1, 0}, 0.5f};
    MassData2D mass{};
    Call<void>("Circle2D_ComputeMass", &circle, 2.0f, &mass);
    b2CircleShape shape;
    shape.m_p = {1, 0};
    shape.m_radius = 0.5f;
    b2MassData library;
    shape.ComputeMass(&library, 2.0f);
    EXPECT_FLOAT_EQ(mass.mass, library.mass);
    EXPECT_EQ(mass.center.x, 1.0f);
    // The library gives the inertia about the shape's origin, the entry point about the centre of
    // mass. The centre lies 1 from the origin, so the difference is mass times 1 squared.
    EXPECT_FLOAT_EQ(mass.rotationalInertia, library.I - library.mass * 1.0f) << "about the centre";

    // A capsule against a sampled integral of its area and second moment.
    const Capsule2D capsule{{-1, 0.5f}, {1, 0.5f}, 0.5f};
    Call<void>("Capsule2D_ComputeMass", &capsule, 1.0f, &mass);
    double area = 0, moment = 0;
    const int n = 1000;
    // The grid covers the capsule's box, 3 wide and 1 high, with each sample at the middle of its
    // cell and y measured from the capsule's centre line.
    const double w = 3.0 / n, h = 1.0 / n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = -1.5 + (i + 0.5) * w, y = (j + 0.5) * h - 0.5;
            // How far the sample lies beyond the end of the core segment, or 0 alongside it. The
            // test on the next line then fits the straight part and both round caps, with 0.25 as
            // the radius squared.
            const double dx = std::fabs(x) > 1 ? std::fabs(x) - 1 : 0;
            if (dx * dx + y * y > 0.25) continue;
            area += w * h;
            moment += w * h * (x * x + y * y);
        }
    }
    // The exact area is 2 for the rectangle plus 0.785 for the two caps. The tolerance leaves room
    // for the cells cut by the round edge.
    EXPECT_NEAR(mass.mass, area, 1e-3);
    EXPECT_NEAR(mass.rotationalInertia, moment, 1e-3);
    EXPECT_EQ(mass.center.x, 0.0f);
    EXPECT_EQ(mass.center.y, 0.5f);

    const Transform2D transform{{1, 2}, {0, 1}};
    Bounds2D bounds{};
    Call<void>("Circle2D_ComputeBounds", &circle, &transform, &bounds);
    b2AABB box;
    // The same placement for the library: the quarter turn carries the centre (1, 0) to (0, 1),
    // and the move puts it at (1, 3).
    shape.ComputeAABB(&box, b2Transform({1, 2}, b2Rot(b2_pi / 2)), 0);
    EXPECT_NEAR(bounds.lower.x, box.lowerBound.x, 1e-6f);
    EXPECT_NEAR(bounds.lower.y, box.lowerBound.y, 1e-6f);
    EXPECT_NEAR(bounds.upper.x, box.upperBound.x, 1e-6f);
    EXPECT_NEAR(bounds.upper.y, box.upperBound.y, 1e-6f);
    Call<void>("Capsule2D_ComputeBounds", &capsule, &transform, &bounds);
    EXPECT_NEAR(bounds.lower.x, 0.0f, 1e-6f);  // the capsule turned upright about the origin, then moved
    EXPECT_NEAR(bounds.upper.x, 1.0f, 1e-6f);
    EXPECT_NEAR(bounds.lower.y, 0.5f, 1e-6f);
    EXPECT_NEAR(bounds.upper.y, 3.5f, 1e-6f);
    const Segment2D segment{{0, 0}, {3, 4}};
    Call<void>("Segment2D_ComputeBoundsWithRadius", &segment, 0.5f, &bounds);
    EXPECT_EQ(bounds.lower.x, -0.5f);
    EXPECT_EQ(bounds.upper.y, 4.5f);
    EXPECT_EQ(Call<float>("Segment2D_GetLength", &segment), 5.0f);
    const Vector2f off{0, 5};
    // The nearest point is inside the segment, at (2.4, 3.2), so the answer 3 is the distance to
    // the line and not to either end, which are 5 and about 3.16 away.
    EXPECT_NEAR(Call<float>("Segment2D_DistanceToPoint", &segment, &off), 3.0f, 1e-5f);
    const Vector2f points[] = {{0, 0}, {2, 0}, {2, 2}, {4, 2}};
    const PointChain2D chain{points, 4};
    Call<void>("PointChain2D_ComputeBounds", &chain, &transform, &bounds);
    // Placed by the transform, the points become (1, 2), (1, 4), (-1, 4) and (-1, 6). That gives
    // the least x of -1 and the greatest y of 6.
    EXPECT_NEAR(bounds.lower.x, -1.0f, 1e-6f);
    EXPECT_NEAR(bounds.upper.y, 6.0f, 1e-6f);

    // Values the queries refuse give zero results.
    const Circle2D badCircle{{kNaN, 0}, 1};
    std::memset(&mass, 0xCC, sizeof mass);
    Call<void>("Circle2D_ComputeMass", &badCircle, 1.0f, &mass);
    EXPECT_EQ(mass.mass, 0.0f);
    Call<void>("Circle2D_ComputeMass", &circle, -1.0f, &mass);
    EXPECT_EQ(mass.mass, 0.0f);
    const Transform2D badTransform{{0, 0}, {2, 0}};
    Call<void>("Circle2D_ComputeBounds", &circle, &badTransform, &bounds);
    // bounds still holds the chain's box from above, whose upper x is 1, so the 0 shows that a
    // refused transform clears the result.
    EXPECT_EQ(bounds.upper.x, 0.0f);
    const PointChain2D noPoints{nullptr, 4};
    Call<void>("PointChain2D_ComputeBounds", &noPoints, &transform, &bounds);
    EXPECT_EQ(bounds.upper.x, 0.0f);
}

TEST_F(PhysicsGeometryCallsTest, RaysAndShapeCastsFindTheFirstTouch) {
    const Circle2D circle{{0, 0}, 1};
    // The entry points take a start and a translation, while the library takes two end points.
    // {-5, 0} with {10, 0} is thus the same ray as the library's from {-5, 0} to {5, 0}.
    const RayCastInput2D fromLeft{{-5, 0}, {10, 0}, 1};
    CastOutput2D out{};
    Call<void>("Circle2D_RayCast", &circle, &fromLeft, &out);
    b2CircleShape shape;
    shape.m_radius = 1;
    b2RayCastInput input{{-5, 0}, {5, 0}, 1};
    b2RayCastOutput library;
    ASSERT_TRUE(shape.RayCast(&library, input, b2Transform({0, 0}, b2Rot(0)), 0));
    ASSERT_EQ(out.hit, 1);
    EXPECT_NEAR(out.fraction, library.fraction, 1e-6f);
    EXPECT_NEAR(out.normal.x, library.normal.x, 1e-6f);
    EXPECT_NEAR(out.point.x, -1.0f, 1e-6f);

    const Capsule2D capsule{{-1, 0}, {1, 0}, 0.5f};
    const RayCastInput2D fromAbove{{0.5f, 5}, {0, -10}, 1};
    Call<void>("Capsule2D_RayCast", &capsule, &fromAbove, &out);
    ASSERT_EQ(out.hit, 1);
    // The ray comes down from y 5 and meets the flat top at y 0.5, after 4.5 of its 10 units.
    EXPECT_NEAR(out.fraction, 0.45f, 1e-6f);
    EXPECT_NEAR(out.normal.y, 1.0f, 1e-6f);
    Call<void>("Capsule2D_RayCast", &capsule, &fromLeft, &out);
    EXPECT_NEAR(out.point.x, -1.5f, 1e-6f) << "the cap";

    // The segment crosses the ray's path at the origin at a slant, so both parts of the normal
    // matter and are compared with the library's.
    const Segment2D segment{{-1, 1}, {1, -1}};
    Call<void>("Segment2D_RayCast", &segment, &fromLeft, &out);
    b2EdgeShape edge;
    edge.SetTwoSided({-1, 1}, {1, -1});
    ASSERT_TRUE(edge.RayCast(&library, input, b2Transform({0, 0}, b2Rot(0)), 0));
    EXPECT_NEAR(out.fraction, library.fraction, 1e-6f);
    EXPECT_NEAR(out.normal.x, library.normal.x, 1e-6f);
    EXPECT_NEAR(out.normal.y, library.normal.y, 1e-6f);

    // Misses: a start inside, a short ray, a refused value.
    const RayCastInput2D inside{{0.2f, 0}, {10, 0}, 1}, shortRay{{-5, 0}, {10, 0}, 0.3f},
        bad{{kNaN, 0}, {10, 0}, 1};
    for (const RayCastInput2D* ray : {&inside, &shortRay, &bad}) {
        std::memset(&out, 0xCC, sizeof out);
        Call<void>("Circle2D_RayCast", &circle, ray, &out);
        EXPECT_EQ(out.hit, 0);
        EXPECT_EQ(out.fraction, 0.0f);
    }

    // One-sided edges take rays from their right side only.
    const ChainSegment2D chainSegment{{{0, 0}, {1, 0}}, {-1, 0}, {2, 0}};
    const RayCastInput2D fromBelow{{0.5f, -1}, {0, 2}, 1}, fromAboveEdge{{0.5f, 1}, {0, -2}, 1};
    struct Sided {
        const RayCastInput2D* ray;
        uint8_t oneSided;
        bool hit;
    };
    for (const Sided c : {Sided{&fromBelow, 1, true}, Sided{&fromAboveEdge, 1, false}, Sided{&fromAboveEdge, 0, true},
                          Sided{&fromAboveEdge, 0x40, false}}) {
        Call<void>("ChainSegment2D_RayCast", &chainSegment, c.ray, c.oneSided, &out);
        EXPECT_EQ(out.hit != 0, c.hit) << int(c.oneSided);
    }
    const Vector2f points[] = {{0, 0}, {2, 0}, {2, 2}, {4, 2}};
    const PointChain2D chain{points, 4};
    // The chain is a step: along the bottom, up at x = 2, then along y = 2. At x = 3 the upward
    // ray can meet only the last segment.
    const RayCastInput2D along{{3, -1}, {0, 10}, 1};
    Call<void>("PointChain2D_RayCast", &chain, &along, uint8_t{0}, &out);
    ASSERT_EQ(out.hit, 1);
    EXPECT_NEAR(out.point.y, 2.0f, 1e-6f) << "the segment it meets";
    const Vector2f far{5, 5};
    Vector2f nearest{};
    Call<void>("PointChain2D_ClosestPoint", &chain, &far, &nearest);
    // (5, 5) lies beyond the last segment, so the nearest point is the chain's end, (4, 2).
    EXPECT_NEAR(nearest.x, 4.0f, 1e-6f);
    EXPECT_NEAR(nearest.y, 2.0f, 1e-6f);
    const Vector2f outside{3, 0}, within{0.2f, 0};
    Call<void>("Circle2D_ClosestPoint", &circle, &outside, &nearest);
    EXPECT_NEAR(nearest.x, 1.0f, 1e-6f);
    Call<void>("Circle2D_ClosestPoint", &circle, &within, &nearest);
    EXPECT_EQ(nearest.x, 0.2f) << "a point inside is its own nearest point";
    EXPECT_TRUE(Call<bool>("Circle2D_ContainsPoint", &circle, &within));
    EXPECT_FALSE(Call<bool>("Capsule2D_ContainsPoint", &capsule, &outside));

    // A disc of radius 0.5 swept from the left into the unit circle.
    ShapeCastInput2D cast{};
    // A cast shape is a set of points with a radius; one point makes a disc. It touches when the
    // centres are 0.5 + 1 apart, so it moves from x = -5 to -1.5, which is 3.5 of 10 units.
    cast.points[0] = {-5, 0};
    cast.count = 1;
    cast.radius = 0.5f;
    cast.translation = {10, 0};
    cast.maxFraction = 1;
    Call<void>("Circle2D_ShapeCast", &circle, &cast, &out);
    ASSERT_EQ(out.hit, 1);
    EXPECT_NEAR(out.fraction, 0.35f, 2e-3f);
    EXPECT_NEAR(out.normal.x, -1.0f, 1e-3f);
    cast.count = 9;
    Call<void>("Circle2D_ShapeCast", &circle, &cast, &out);
    EXPECT_EQ(out.hit, 0) << "more points than a shape holds";
}

TEST_F(PhysicsGeometryCallsTest, PolygonsAreBuiltMovedAndScaledAsLibraryPolygons) {
    // Checks distances from the centre only, so the order and first corner are left open. A fatal
    // check inside the lambda ends just the lambda, and the test goes on after it.
    auto expectSquare = [](const Polygon2D& p, float half, Vector2f at) {
        ASSERT_EQ(p.count, 4);
        EXPECT_NEAR(p.centroid.x, at.x, 1e-5f);
        EXPECT_NEAR(p.centroid.y, at.y, 1e-5f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(std::fabs(p.vertices[i].x - at.x), half, 1e-5f) << i;
            EXPECT_NEAR(std::fabs(p.vertices[i].y - at.y), half, 1e-5f) << i;
        }
    };
    const Vector2f half{1, 1};
    const Transform2D moved{{3, 4}, {0, 1}}, bad{{0, 0}, {2, 0}};
    Polygon2D box{};
    // With the flag at 0 the transform is ignored and the box stays at the origin. With 2 the same
    // arguments put it at (3, 4).
    Call<void>("Polygon2D_MakeBox", &half, 0.1f, &moved, uint8_t{0}, &box);
    expectSquare(box, 1, {0, 0});
    EXPECT_EQ(box.radius, 0.1f);
    Call<void>("Polygon2D_MakeBox", &half, 0.1f, &moved, uint8_t{2}, &box);
    expectSquare(box, 1, {3, 4});
    Call<void>("Polygon2D_MakeBox", &half, 0.1f, &bad, uint8_t{1}, &box);
    EXPECT_EQ(box.count, 0);

    const Circle2D circle{{1, 1}, 2};
    const int32_t six = 6, nine = 9;
    Polygon2D regular{};
    Call<void>("Polygon2D_MakeRegular", &circle, 0.0f, &six, &regular);
    ASSERT_EQ(regular.count, 6);
    for (int i = 0; i < 6; ++i) {
        // Taken relative to the circle's centre (1, 1), each vertex must lie at the circle's
        // radius, 2.
        const Vector2f v{regular.vertices[i].x - 1, regular.vertices[i].y - 1};
        EXPECT_NEAR(Call<float>("Vector2_Length", &v), 2.0f, 1e-5f);
    }
    Call<void>("Polygon2D_MakeRegular", &circle, 0.0f, &nine, &regular);
    EXPECT_EQ(regular.count, 0) << "a polygon holds eight vertices";

    // The quarter turn points the box's long direction along y. (5, 1.9) is therefore inside,
    // while (5.6, 0), only 0.6 to the side, is already outside.
    const RotationWithValue2D axis{{0, 1}, 2};
    const Vector2f center{5, 0};
    Polygon2D oriented{};
    Call<void>("Polygon2D_MakeOrientedBox", &axis, 0.5f, &center, &oriented);
    const Vector2f inside{5, 1.9f}, outside{5.6f, 0};
    EXPECT_TRUE(Call<bool>("Polygon2D_ContainsPoint", &oriented, &inside)) << "its length along the rotation";
    EXPECT_FALSE(Call<bool>("Polygon2D_ContainsPoint", &oriented, &outside));

    Polygon2D square{};
    Call<void>("Polygon2D_MakeBox", &half, 0.0f, &moved, uint8_t{0}, &square);
    Polygon2D out{};
    Call<void>("Polygon2D_Transform", &square, &moved, &out);
    expectSquare(out, 1, {3, 4});
    const float two = 2, negative = -1;
    // With the flag set the polygon grows about its own centroid and stays at (3, 4). Without it
    // the scaling is about the origin, so the centroid itself doubles to (6, 8).
    Call<void>("Polygon2D_Scale", &out, &two, uint8_t{1}, &square);
    expectSquare(square, 2, {3, 4});
    Call<void>("Polygon2D_Scale", &out, &two, uint8_t{0}, &square);
    expectSquare(square, 2, {6, 8});
    Call<void>("Polygon2D_Scale", &out, &negative, uint8_t{0}, &square);
    EXPECT_EQ(square.count, 0);

    // (1, 0.5) lies inside the square made by the other four, so the polygon built from these five
    // points has only four vertices.
    const Vector2f points[] = {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}};
    const PointChain2D cloud{points, 5}, tooFew{points, 2}, none{nullptr, 5};
    const float radius = 0.25f;
    Call<void>("Polygon2D_MakeFromPoints", &cloud, &radius, &out);
    expectSquare(out, 1, {1, 1});
    EXPECT_EQ(out.radius, 0.25f);
    for (const PointChain2D* refused : {&tooFew, &none}) {
        Call<void>("Polygon2D_MakeFromPoints", refused, &radius, &out);
        EXPECT_EQ(out.count, 0);
    }
    // The square's right side is at x = 2 and the radius adds 0.25, so the limit is 2.25: 2.2 is
    // inside and 2.3 outside.
    const Vector2f nearEdge{2.2f, 1}, farOut{2.3f, 1};
    // Built again because the refused calls in the loop left out with no vertices.
    Call<void>("Polygon2D_MakeFromPoints", &cloud, &radius, &out);
    EXPECT_TRUE(Call<bool>("Polygon2D_ContainsPoint", &out, &nearEdge)) << "within the radius";
    EXPECT_FALSE(Call<bool>("Polygon2D_ContainsPoint", &out, &farOut));
    Polygon2D broken = out;
    broken.count = 40;
    EXPECT_FALSE(Call<bool>("Polygon2D_ContainsPoint", &broken, &nearEdge));
}

TEST_F(PhysicsGeometryCallsTest, PolygonsTurnAndGivePlacedBounds) {
    const Vector2f half{2, 1};
    const Transform2D none{{0, 0}, {1, 0}};
    Polygon2D box{}, turned{};
    Call<void>("Polygon2D_MakeBox", &half, 0.5f, &none, uint8_t{0}, &box);
    Polygon2D moved{};
    const Transform2D away{{3, 0}, {1, 0}};
    Call<void>("Polygon2D_Transform", &box, &away, &moved);
    // Set by hand, so that the radius expected after each turn depends on Polygon2D_Rotate alone.
    moved.radius = 0.5f;
    const Rotation2D quarter{0, 1}, unusable{2, 0};
    struct Case {
        uint8_t aboutCentroid;
        Vector2f centroid;
    };
    // The box is centred at (3, 0). Turned about its centroid it stays there; turned about the
    // origin by a quarter, its centre moves to (0, 3).
    for (const Case& c : {Case{0x40, {3, 0}}, Case{0, {0, 3}}}) {
        Call<void>("Polygon2D_Rotate", &moved, &quarter, c.aboutCentroid, &turned);
        ASSERT_EQ(turned.count, 4);
        EXPECT_NEAR(turned.centroid.x, c.centroid.x, 1e-5f);
        EXPECT_NEAR(turned.centroid.y, c.centroid.y, 1e-5f);
        // The box was 2 to each side and 1 up and down. After a quarter turn its vertices lie 2
        // above or below the centre.
        EXPECT_NEAR(std::fabs(turned.vertices[0].y - c.centroid.y), 2.0f, 1e-5f) << "the long side now upright";
        EXPECT_EQ(turned.radius, 0.5f);
    }
    Call<void>("Polygon2D_Rotate", &moved, &unusable, uint8_t{1}, &turned);
    EXPECT_EQ(turned.count, 0);

    // Box (-2..2, -1..1) scaled by 2, turned a quarter and put at (10, 0).
    const RotationWithValue2D placement{{0, 1}, 2};
    const Vector2f at{10, 0}, notFinite{kNaN, 0};
    struct BoundsCase {
        const Vector2f* position;
        float margin;
        uint8_t includeRadius;
        int32_t count;
        Bounds2D expected;
    };
    // Turned and doubled, the box reaches 2 to each side and 4 up and down from (10, 0). In the
    // second row the margin 0.5 and the radius 0.5, doubled to 1, push each side out by 1.5. A
    // count of 0 takes in the whole polygon too.
    const BoundsCase cases[] = {
        {&at, 0, 0, 0, {{8, -4}, {12, 4}}},
        {&at, 0.5f, 0x10, 0, {{6.5f, -5.5f}, {13.5f, 5.5f}}},  // margin plus the scaled radius
        {&at, 0, 0, 9, {{8, -4}, {12, 4}}},                    // a count past the vertices: all of them
        {&at, -1, 0, 0, {}},
        {&notFinite, 0, 0, 0, {}},
    };
    for (const BoundsCase& c : cases) {
        Bounds2D bounds;
        std::memset(&bounds, 0xCC, sizeof bounds);
        Call<void>("Polygon2D_ComputePlacedBounds", &placement, &box, c.position, c.margin, c.includeRadius, c.count,
                   &bounds);
        SCOPED_TRACE(c.count);
        EXPECT_NEAR(bounds.lower.x, c.expected.lower.x, 1e-5f);
        EXPECT_NEAR(bounds.lower.y, c.expected.lower.y, 1e-5f);
        EXPECT_NEAR(bounds.upper.x, c.expected.upper.x, 1e-5f);
        EXPECT_NEAR(bounds.upper.y, c.expected.upper.y, 1e-5f);
    }
    // The first two vertices alone.
    Bounds2D two{};
    Call<void>("Polygon2D_ComputePlacedBounds", &placement, &box, &at, 0.0f, uint8_t{0}, int32_t{2}, &two);
    // The placement worked by hand: a quarter turn makes (x, y) into (-y, x), then it is doubled
    // and moved by 10 along x. Using it on the box's own vertices avoids assuming which corner
    // comes first.
    auto place = [](Vector2f v) { return Vector2f{10 - 2 * v.y, 2 * v.x}; };
    const Vector2f a = place(box.vertices[0]), b = place(box.vertices[1]);
    EXPECT_NEAR(two.lower.x, std::min(a.x, b.x), 1e-5f);
    EXPECT_NEAR(two.lower.y, std::min(a.y, b.y), 1e-5f);
    EXPECT_NEAR(two.upper.x, std::max(a.x, b.x), 1e-5f);
    EXPECT_NEAR(two.upper.y, std::max(a.y, b.y), 1e-5f);
    // All four vertices give a box 4 wide and 8 high, 12 together. Two neighbouring ones span a
    // single side, so the sum must be smaller.
    EXPECT_LT(two.upper.x - two.lower.x + two.upper.y - two.lower.y, 12.0f) << "fewer than all four";

    Polygon2D broken = box;
    broken.count = 40;
    Bounds2D bounds;
    std::memset(&bounds, 0xCC, sizeof bounds);
    Call<void>("Polygon2D_ComputePlacedBounds", &placement, &broken, &at, 0.0f, uint8_t{0}, int32_t{0}, &bounds);
    EXPECT_EQ(bounds.upper.x, 0.0f) << "a count past eight reads nothing";
}

// Every pair query: shapes that overlap give contact points with the normal
// from the first to the second; shapes apart, and a refused transform, give
// none.
TEST_F(PhysicsGeometryCallsTest, PairQueriesCollideEveryShapePairingWithTheNormalFromTheFirst) {
    const Circle2D circle{{0, 0}, 0.5f};
    const Capsule2D capsule{{-0.5f, 0}, {0.5f, 0}, 0.25f};
    const Vector2f half{0.5f, 0.5f};
    const Transform2D identity{{0, 0}, {1, 0}};
    Polygon2D box{};
    Call<void>("Polygon2D_MakeBox", &half, 0.0f, &identity, uint8_t{0}, &box);
    const Segment2D segment{{-1, 0}, {1, 0}};
    // Walked from right to left, so its outer side faces up.
    const ChainSegment2D chain{{{1, 0}, {-1, 0}}, {2, 0}, {-2, 0}};
    struct Case {
        const char* name;
        const void* a;
        const void* b;
        // Must be less than the two shapes' reach along y added together, or the pair would not
        // touch. The segment pairs use 0.2 because a bare segment has no thickness and the capsule
        // reaches only 0.25.
        float above;  // where the second shape overlaps the first
    };
    const Case cases[] = {
        {"Manifold2D_CollideCircles", &circle, &circle, 0.4f},
        {"Manifold2D_CollideCapsuleAndCircle", &capsule, &circle, 0.4f},
        {"Manifold2D_CollideCapsules", &capsule, &capsule, 0.4f},
        {"Manifold2D_CollidePolygonAndCircle", &box, &circle, 0.4f},
        {"Manifold2D_CollidePolygonAndCapsule", &box, &capsule, 0.4f},
        {"Manifold2D_CollidePolygons", &box, &box, 0.4f},
        {"Manifold2D_CollideSegmentAndCircle", &segment, &circle, 0.2f},
        {"Manifold2D_CollideSegmentAndCapsule", &segment, &capsule, 0.2f},
        {"Manifold2D_CollideSegmentAndPolygon", &segment, &box, 0.2f},
        {"Manifold2D_CollideChainSegmentAndCircle", &chain, &circle, 0.2f},
        {"Manifold2D_CollideChainSegmentAndCapsule", &chain, &capsule, 0.2f},
        {"Manifold2D_CollideChainSegmentAndPolygon", &chain, &box, 0.2f},
        {"Manifold2D_CollideCapsuleAndSegment", &capsule, &segment, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three placements of the second shape: overlapping, 5 away, and the overlapping position
        // with a rotation that is not of unit length. The last would touch if the rotation were
        // accepted.
        const Transform2D near{{0, c.above}, {1, 0}}, far{{0, 5}, {1, 0}}, refused{{0, c.above}, {2, 0}};
        Manifold2D m;
        std::memset(&m, 0xCC, sizeof m);
        Call<void>(c.name, c.a, &identity, c.b, &near, &m);
        // The first point is read below, so the test stops here if there is none. Two is the most
        // a pair of convex shapes gives.
        ASSERT_GE(m.pointCount, 1);
        ASSERT_LE(m.pointCount, 2);
        EXPECT_NEAR(m.normal.x, 0.0f, 1e-4f);
        EXPECT_NEAR(m.normal.y, 1.0f, 1e-4f);
        EXPECT_LT(m.points[0].separation, 0.0f);
        // anchorB is measured from the second shape's position. That shape sits at height above,
        // so taking that from the point's y must give the anchor's y.
        EXPECT_NEAR(m.points[0].anchorB.y, m.points[0].point.y - c.above, 1e-5f);
        for (const Transform2D* apart : {&far, &refused}) {
            // m still holds the contact from the overlapping case, so the zero count and normal
            // show that the old result was cleared.
            Call<void>(c.name, c.a, &identity, c.b, apart, &m);
            EXPECT_EQ(m.pointCount, 0);
            EXPECT_EQ(m.normal.y, 0.0f);
        }
    }
    Manifold2D m{};
    // The circle now overlaps both segments from below. The chain segment's outer side faces up,
    // so it gives no contact, while the plain segment does.
    const Transform2D below{{0, -0.2f}, {1, 0}};
    Call<void>("Manifold2D_CollideChainSegmentAndCircle", &chain, &identity, &circle, &below, &m);
    EXPECT_EQ(m.pointCount, 0) << "a chain segment is met from its outer side only";
    Call<void>("Manifold2D_CollideSegmentAndCircle", &segment, &identity, &circle, &below, &m);
    EXPECT_EQ(m.pointCount, 1) << "a plain segment from both";
    const Transform2D touching{{0, 0.4f}, {1, 0}};
    Call<void>("Manifold2D_CollideCircles", &circle, &identity, &circle, &touching, &m);
    // Centres 0.4 apart with radii adding up to 1 give 0.4 - 1 = -0.6; overlap is a negative
    // separation.
    EXPECT_NEAR(m.points[0].separation, -0.6f, 1e-5f);
    Polygon2D broken = box;
    broken.count = 40;
    Call<void>("Manifold2D_CollidePolygons", &broken, &identity, &box, &touching, &m);
    EXPECT_EQ(m.pointCount, 0);
}

TEST_F(PhysicsGeometryCallsTest, SegmentDistanceShapeDistanceAndPairCasts) {
    struct SegmentCase {
        SegmentPair2D pair;
        SegmentDistance2D expected;
    };
    // Each expected row holds the nearest point on either segment and then how far along each
    // segment it lies, from 0 to 1. A segment without length takes fraction 0, and one value that
    // is not finite makes the whole result zero.
    const SegmentCase segments[] = {
        {{{0, 0}, {2, 0}, {1, 1}, {1, 3}}, {{1, 0}, {1, 1}, 0.5f, 0}},      // the second above the first's middle
        {{{0, 0}, {2, 0}, {3, 1}, {5, 1}}, {{2, 0}, {3, 1}, 1, 0}},         // end to end
        {{{0, 0}, {0, 0}, {-1, 2}, {1, 2}}, {{0, 0}, {0, 2}, 0, 0.5f}},     // a point and a segment
        {{{0, 0}, {kNaN, 0}, {-1, 2}, {1, 2}}, {}},
    };
    for (const SegmentCase& c : segments) {
        SegmentDistance2D out;
        std::memset(&out, 0xCC, sizeof out);
        Call<void>("SegmentPair2D_Distance", &c.pair, &out);
        EXPECT_NEAR(out.closest1.x, c.expected.closest1.x, 1e-5f);
        EXPECT_NEAR(out.closest1.y, c.expected.closest1.y, 1e-5f);
        EXPECT_NEAR(out.closest2.x, c.expected.closest2.x, 1e-5f);
        EXPECT_NEAR(out.closest2.y, c.expected.closest2.y, 1e-5f);
        EXPECT_NEAR(out.fraction1, c.expected.fraction1, 1e-5f);
        EXPECT_NEAR(out.fraction2, c.expected.fraction2, 1e-5f);
    }

    DistanceInput2D input{};
    input.proxyA = {{{0, 0}}, 1, 1.0f};
    input.proxyB = {{{0, 0}}, 1, 1.0f};
    input.transformA = {{0, 0}, {1, 0}};
    input.transformB = {{3, 4}, {1, 0}};
    struct DistanceCase {
        uint8_t useRadii;
        float distance;
    };
    // The centres are 5 apart, from (3, 4). With the radii in use both discs of radius 1 are taken
    // off, leaving 3; the normal (0.6, 0.8) is the same either way.
    for (const DistanceCase& c : {DistanceCase{0x10, 3.0f}, DistanceCase{0, 5.0f}}) {
        input.useRadii = c.useRadii;
        DistanceOutput2D out{};
        Call<void>("DistanceInput2D_Compute", &input, &out);
        EXPECT_NEAR(out.distance, c.distance, 1e-4f);
        EXPECT_NEAR(out.normal.x, 0.6f, 1e-4f);
        EXPECT_NEAR(out.normal.y, 0.8f, 1e-4f);
    }
    // A proxy holds at most eight points, so this count is refused and the filled record must come
    // back with distance 0.
    input.proxyB.count = 9;
    DistanceOutput2D refused;
    std::memset(&refused, 0xCC, sizeof refused);
    Call<void>("DistanceInput2D_Compute", &input, &refused);
    EXPECT_EQ(refused.distance, 0.0f);

    // A disc of radius 0.5 moved 10 along x towards one at (5, 0): they touch
    // after 4, at 0.4 of the way.
    ShapeCastPairInput2D cast{};
    cast.proxyA = {{{0, 0}}, 1, 0.5f};
    cast.proxyB = {{{0, 0}}, 1, 0.5f};
    cast.transformA = {{5, 0}, {1, 0}};
    cast.transformB = {{0, 0}, {1, 0}};
    cast.translationB = {10, 0};
    cast.maxFraction = 1;
    CastOutput2D hit{};
    Call<void>("ShapeCastPairInput2D_Compute", &cast, &hit);
    EXPECT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.fraction, 0.4f, 2e-3f);  // the library stops within its slop
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f) << "the fixed shape's normal, facing the mover";
    // Contact comes at 0.4 of the way, so a cast allowed only 0.3 ends before it and is a miss.
    cast.maxFraction = 0.3f;
    Call<void>("ShapeCastPairInput2D_Compute", &cast, &hit);
    EXPECT_EQ(hit.hit, 0);

    const Vector2f corners[] = {{0, 0}, {2, 0}, {1, 0.5f}, {2, 1}, {0, 1}};
    struct FitCase {
        PointChain2D points;
        int32_t count;
        float area;
    };
    // (1, 0.5) is inside the 2 by 1 rectangle of the other points, so the fit has four vertices
    // and area 2. Too few points, no array, or a count above eight give an empty polygon with area
    // 0.
    const FitCase fits[] = {{{corners, 5}, 4, 2.0f}, {{corners, 2}, 0, 0.0f}, {{nullptr, 5}, 0, 0.0f},
                            {{corners, 9}, 0, 0.0f}};
    for (const FitCase& c : fits) {
        PolygonFit2D fit;
        std::memset(&fit, 0xCC, sizeof fit);
        Call<void>("PointChain2D_FitPolygon", &c.points, &fit);
        EXPECT_EQ(fit.polygon.count, c.count);
        EXPECT_NEAR(fit.area, c.area, 1e-5f);
        EXPECT_EQ(fit.polygon.radius, 0.0f);
    }

    const ShapeProxy2D fixed{{{5, 0}}, 1, 0.5f}, moving{{{0, 0}}, 1, 0.5f};
    // The first pair is where the moving shape starts and the second how far it goes. From x = 1
    // to a centre at 5, less both radii, leaves 3 of 10 units, so the hit is at 0.3.
    const RayCastInput2D motion{{1, 0}, {10, 0}, 1};
    Call<void>("ShapeProxy2D_Cast", &fixed, &moving, &motion, &hit);
    EXPECT_EQ(hit.hit, 1);
    EXPECT_NEAR(hit.fraction, 0.3f, 2e-3f) << "starting from the motion's origin";
}

// Rotation and transform math against the library's own rotation and
// transform routines, over a spread of angles.
TEST_F(PhysicsGeometryCallsTest, RotationAndTransformMathMatchesTheLibrary) {
    auto rotation = [&](float angle) {
        Rotation2D q{};
        Call<void>("Rotation2D_FromAngle", angle, &q);
        return q;
    };
    auto near = [](Vector2f a, b2Vec2 b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f; };
    // b is chosen so that a + b is 1.3 at each step: the product stays at one angle while the
    // relative angle 1.3 - 2a runs from 7.3 down to -3.9. That takes it past half a turn both
    // ways, so the wrapping is tested too.
    for (float a = -3.0f; a <= 3.0f; a += 0.7f) {
        const float b = 1.3f - a;
        SCOPED_TRACE(a);
        const Rotation2D q = rotation(a), r = rotation(b);
        const b2Rot lq(a), lr(b);
        EXPECT_TRUE(near({q.cosine, q.sine}, {lq.c, lq.s}));
        EXPECT_NEAR(Call<float>("Rotation2D_GetAngle", &q), lq.GetAngle(), 1e-5f);
        EXPECT_TRUE(Call<bool>("Rotation2D_IsNormalized", &q));
        Rotation2D out{};
        Call<void>("Rotation2D_Multiply", &q, &r, &out);
        // b2MulT undoes the first rotation before applying the second, so its angle is b less a.
        // Both InvMultiply and RelativeAngle are held to it.
        const b2Rot mul = b2Mul(lq, lr), mulT = b2MulT(lq, lr);
        EXPECT_TRUE(near({out.cosine, out.sine}, {mul.c, mul.s}));
        Call<void>("Rotation2D_InvMultiply", &q, &r, &out);
        EXPECT_TRUE(near({out.cosine, out.sine}, {mulT.c, mulT.s}));
        EXPECT_NEAR(Call<float>("Rotation2D_RelativeAngle", &q, &r), mulT.GetAngle(), 1e-5f);
        const Vector2f v{0.3f, -2.0f};
        Vector2f moved{};
        Call<void>("Rotation2D_RotateVector", &q, &v, &moved);
        EXPECT_TRUE(near(moved, b2Mul(lq, b2Vec2(v.x, v.y))));
        Call<void>("Rotation2D_InvRotateVector", &q, &v, &moved);
        EXPECT_TRUE(near(moved, b2MulT(lq, b2Vec2(v.x, v.y))));
        Call<void>("Rotation2D_GetYAxis", &q, &moved);
        EXPECT_TRUE(near(moved, lq.GetYAxis()));

        Transform2D ta{}, tb{}, t{};
        const Vector2f pa{1, 2}, pb{-3, 0.5f};
        Call<void>("Transform2D_FromPositionAngle", &pa, a, &ta);
        Call<void>("Transform2D_FromPositionAngle", &pb, b, &tb);
        const b2Transform la({1, 2}, lq), lb({-3, 0.5f}, lr);
        Call<void>("Transform2D_Multiply", &ta, &tb, &t);
        const b2Transform lm = b2Mul(la, lb), lmT = b2MulT(la, lb);
        EXPECT_TRUE(near(t.position, lm.p));
        EXPECT_TRUE(near({t.rotation.cosine, t.rotation.sine}, {lm.q.c, lm.q.s}));
        Call<void>("Transform2D_InvMultiply", &ta, &tb, &t);
        EXPECT_TRUE(near(t.position, lmT.p));
        Transform2D inverse{}, identity{};
        Call<void>("Transform2D_Inverse", &ta, &inverse);
        // A transform followed by its inverse must give no move and no turn. Position and rotation
        // are both checked, as the inverse has to turn the position back as well as negate it.
        Call<void>("Transform2D_Multiply", &ta, &inverse, &identity);
        EXPECT_TRUE(near(identity.position, {0, 0}));
        EXPECT_TRUE(near({identity.rotation.cosine, identity.rotation.sine}, {1, 0}));
        Call<void>("Transform2D_InvRotateVector", &ta, &v, &moved);
        EXPECT_TRUE(near(moved, b2MulT(lq, b2Vec2(v.x, v.y))));
    }

    const Rotation2D zero = rotation(0), quarter = rotation(b2_pi / 2);
    Rotation2D out{};
    // The middle between no turn and a quarter turn lies at 45 degrees. At the halfway mark,
    // mixing and normalizing gives the exact angle; at other fractions it would only come near.
    Call<void>("Rotation2D_Nlerp", &zero, &quarter, 0.5f, &out);
    EXPECT_NEAR(Call<float>("Rotation2D_GetAngle", &out), b2_pi / 4, 1e-5f);
    Call<void>("Rotation2D_Integrate", &zero, 0.01f, &out);
    EXPECT_NEAR(Call<float>("Rotation2D_GetAngle", &out), 0.01f, 1e-5f);
    const Rotation2D unnormal{3, 4}, none{0, 0};
    Call<void>("Rotation2D_Normalize", &unnormal, &out);
    EXPECT_FLOAT_EQ(out.cosine, 0.6f);
    // {0, 0} cannot be scaled to unit length, so the answer is the identity. An angle that is not
    // a number, below, gives the identity as well.
    Call<void>("Rotation2D_Normalize", &none, &out);
    EXPECT_EQ(out.cosine, 1.0f) << "no direction: the identity";
    EXPECT_FALSE(Call<bool>("Rotation2D_IsNormalized", &unnormal));
    Call<void>("Rotation2D_FromAngle", kNaN, &out);
    EXPECT_EQ(out.cosine, 1.0f);

    EXPECT_NEAR(Call<float>("Angle_Unwind", 3.0f * b2_pi), b2_pi, 1e-5f * 10);
    // The plain difference from 3 to -3 is -6, almost a full turn backwards. The shorter way is
    // forwards, 2 pi - 6, about 0.283.
    EXPECT_NEAR(Call<float>("Angle_Difference", 3.0f, -3.0f), 2.0f * b2_pi - 6.0f, 1e-5f);
    const Vector2f three{3, 4}, origin{0, 0}, tiny{1e-30f, 0};
    EXPECT_EQ(Call<float>("Vector2_Length", &three), 5.0f);
    EXPECT_EQ(Call<float>("Vector2_Distance", &origin, &three), 5.0f);
    Vector2f v{};
    Call<void>("Vector2_Normalize", &three, &v);
    EXPECT_TRUE(Call<bool>("Vector2_IsNormalized", &v));
    // The square of 1e-30 is too small for a float and becomes 0, so the vector counts as having
    // no length and the result is zero, not a division by zero.
    Call<void>("Vector2_Normalize", &tiny, &v);
    EXPECT_EQ(v.x, 0.0f);
    Call<void>("Vector2_Lerp", &origin, &three, 0.5f, &v);
    EXPECT_EQ(v.y, 2.0f);
    const Vector2f bad{kInf, 0};
    EXPECT_FALSE(Call<bool>("Vector2_IsValid", &bad));
    EXPECT_TRUE(Call<bool>("Vector2_IsValid", &three));
}

}  // namespace
}  // namespace orrery
