// The 2D physics settings, default definitions and creation entry points as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "bindings/physics2d/physics_settings_bindings.h"
#include "library/physics_call_test_support.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Serves wherever a definition or geometry needs a value that cannot be used. NaN compares false
// with everything, so a plain range test written as "too small or too large" would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every test gets one world with gravity 10 downwards, made on the manager of the base fixture.
// Entry points are called by name through Call, and the results are checked on the library's own
// objects, reached through the PhysicsIds functions.
class PhysicsSettingsCallsTest : public PhysicsCallTest {
protected:
    // The base set-up has to come first, because the world is created on the manager that the base
    // fixture provides.
    void SetUp() override {
        PhysicsCallTest::SetUp();
        world = PhysicsWorldManager2D_CreateWorld(manager, {0.0f, -10.0f})->handle;
    }
    // Creates a body through the script entry point and returns its handle. The helper asserts
    // nothing: a refused creation comes back as 0, so a test that depends on the body must check
    // it or use it in a way that would show.
    uint64_t Body(float x, float y, uint32_t type = b2_dynamicBody, uint32_t in = 0) {
        BodyDefinition2D definition = BodyDefinition2D_Default();
        definition.type = type;
        definition.position[0] = x;
        definition.position[1] = y;
        // A default argument cannot name a non-static member, so 0 stands for "the fixture's
        // world". Any other value is taken as the key of another world.
        const uint32_t key = in != 0 ? in : world;
        uint64_t handle = 0;
        Call<void>("PhysicsWorldHandle_CreateBody", &key, &definition, &handle);
        return handle;
    }
    // Attaches a circle centred on the body's origin with the default shape definition. Tests that
    // only need the body to have a shape ignore the returned handle.
    uint64_t Circle(uint64_t body, float radius = 0.5f) {
        const Circle2D circle{{0, 0}, radius};
        const ShapeDefinition2D definition = ShapeDefinition2D_Default();
        uint64_t handle = 0;
        Call<void>("BodyHandle_CreateCircleShape", &body, &circle, &definition, &handle);
        return handle;
    }

    // The key of the fixture's world, not a pointer. Entry points take it by address, which is why
    // the tests pass &world.
    uint32_t world = 0;
};

// One default getter: its name, the settings object's record and the
// engine's built-in one.
struct DefaultCase {
    // Used both as the entry point to call and as the trace text, so a failure names the getter it
    // belongs to.
    const char* name;
    size_t size;
    // Plain function pointers hide the record type, so getters for unrelated records fit in one
    // array and are compared as raw bytes of the given size.
    void* (*member)(PhysicsSettings2D*);
    const void* (*builtIn)();
};
// The member and the default function are template arguments rather than function parameters. The
// lambdas therefore capture nothing and can convert to plain function pointers. Sharing Record
// between the two also makes the compiler reject a case that pairs a member with the default of
// another type.
template <class Record, Record PhysicsSettings2D::*Member, const Record& (*Default)()>
DefaultCase Getter(const char* name) {
    // Taking the address of what Default returns is possible because it returns a reference; a
    // default returned by value would not match the template parameter.
    return {name, sizeof(Record), [](PhysicsSettings2D* s) -> void* { return &(s->*Member); },
            []() -> const void* { return &Default(); }};
}

// Each getter is called in three situations: flag set with settings present, flag clear, and flag
// set with no settings object. Only the first may return the settings' record.
TEST_F(PhysicsSettingsCallsTest, DefaultGettersTakeTheSettingsRecordOnlyWhenAskedAndPresent) {
    const DefaultCase cases[] = {
        Getter<WorldDefinition2D, &PhysicsSettings2D::worldDefinition, &WorldDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultWorldDefinition"),
        Getter<ShapeDefinition2D, &PhysicsSettings2D::shapeDefinition, &ShapeDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultShapeDefinition"),
        Getter<ChainDefinition2D, &PhysicsSettings2D::chainDefinition, &ChainDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultChainDefinition"),
        Getter<DistanceJointDefinition2D, &PhysicsSettings2D::jointDefinition1, &DistanceJointDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultJointDefinition1"),
        Getter<MotorJointDefinition2D, &PhysicsSettings2D::jointDefinition2, &MotorJointDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultJointDefinition2"),
        Getter<RevoluteJointDefinition2D, &PhysicsSettings2D::jointDefinition3, &RevoluteJointDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultJointDefinition3"),
        Getter<PrismaticJointDefinition2D, &PhysicsSettings2D::jointDefinition4,
               &PrismaticJointDefinition2D_Default>("PhysicsSettings2D_GetDefaultJointDefinition4"),
        Getter<MouseJointDefinition2D, &PhysicsSettings2D::jointDefinition5, &MouseJointDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultJointDefinition5"),
        Getter<WheelJointDefinition2D, &PhysicsSettings2D::jointDefinition6, &WheelJointDefinition2D_Default>(
            "PhysicsSettings2D_GetDefaultJointDefinition6"),
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings hold a record unlike the built-in one in every byte.
        std::memset(c.member(settings), 0x5A, c.size);
        // One byte past the record shows the copy's extent.
        std::vector<uint8_t> out(c.size + 1, 0xCC);
        // 0x80 has its lowest bit clear, so a getter that looked at that bit alone would take the
        // flag as unset.
        Call<void>(c.name, uint8_t{0x80}, out.data());
        EXPECT_EQ(std::memcmp(out.data(), c.member(settings), c.size), 0) << "any nonzero flag byte asks";
        EXPECT_EQ(out[c.size], 0xCC);
        // The buffer still holds the 0x5A bytes of the call before, so the built-in record has to
        // be written over all of them.
        Call<void>(c.name, uint8_t{0}, out.data());
        EXPECT_EQ(std::memcmp(out.data(), c.builtIn(), c.size), 0) << "flag clear: the built-in record";
        // Only the manager's pointer is cleared. The fixture keeps its own pointer to the object,
        // which is what lets it be put back at the end of the round.
        manager->settings = nullptr;
        // After the previous call the buffer already equals the built-in record. Without this
        // refill a getter that wrote nothing would pass.
        std::memset(out.data(), 0xCC, c.size);
        Call<void>(c.name, uint8_t{1}, out.data());
        EXPECT_EQ(std::memcmp(out.data(), c.builtIn(), c.size), 0) << "no settings object: the built-in record";
        // The next case begins with a call that must find the settings object again.
        manager->settings = settings;
    }
}

// Destinations start with contents unlike the expected result, zeros for the copies and 0xCC for
// the fixed records, so that fields left unwritten show up.
TEST_F(PhysicsSettingsCallsTest, DefinitionCopiesAndFixedRecordsWriteTheirBytes) {
    WorldDefinition2D source;
    // Multiplying by 7 makes neighbouring bytes differ, and the pattern repeats only every 256
    // bytes: byte 36 gets 252 and byte 37 gets 259 - 256 = 3. A field skipped or copied from a
    // neighbouring offset therefore breaks the comparison.
    for (size_t i = 0; i < sizeof source; ++i) reinterpret_cast<uint8_t*>(&source)[i] = static_cast<uint8_t>(i * 7);
    WorldDefinition2D copy{};
    // The copy functions return their destination, so the returned pointer is compared as well as
    // the bytes.
    EXPECT_EQ(Call<WorldDefinition2D*>("WorldDefinition2D_Copy", &copy, &source), &copy);
    EXPECT_EQ(std::memcmp(&copy, &source, sizeof copy), 0) << "the leading fields and all 45 table records";
    ShapeDefinition2D shape = ShapeDefinition2D_Default(), shapeCopy{};
    shape.density = 3.5f;
    EXPECT_EQ(Call<ShapeDefinition2D*>("ShapeDefinition2D_Copy", &shapeCopy, &shape), &shapeCopy);
    EXPECT_EQ(std::memcmp(&shapeCopy, &shape, sizeof shape), 0);
    ChainDefinition2D chain = ChainDefinition2D_Default(), chainCopy{};
    chain.loop = 1;
    EXPECT_EQ(Call<ChainDefinition2D*>("ChainDefinition2D_Copy", &chainCopy, &chain), &chainCopy);
    EXPECT_EQ(std::memcmp(&chainCopy, &chain, sizeof chain), 0);

    DefaultRecord32 record;
    // Several expected values are zero, which would prove nothing if the record started out
    // zeroed.
    std::memset(&record, 0xCC, sizeof record);
    Call<void>("DefaultRecord32_Init", &record);
    EXPECT_EQ(record.first, 0.6f);
    EXPECT_EQ(record.second, 0.0f);
    EXPECT_EQ(record.third, 1);
    EXPECT_EQ(record.fourth, 4);
    EXPECT_EQ(record.fifth, 0);
    EXPECT_EQ(record.sixth, 0.0f);
    EXPECT_EQ(record.seventh, 0.0f);
    EXPECT_EQ(record.eighth, 0);

    // One byte more than the record's 16. The last one must keep its 0xCC, which shows that the
    // call stops at the record's end.
    uint8_t zero[17];
    std::memset(zero, 0xCC, sizeof zero);
    Call<void>("ZeroRecord16_Get", zero);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(zero[i], 0) << i;
    EXPECT_EQ(zero[16], 0xCC);

    DefaultMaskRecord mask;
    std::memset(&mask, 0xCC, sizeof mask);
    Call<void>("DefaultMaskRecord_Get", &mask);
    // All 64 bits are expected to be set, while the words beside the mask must be cleared.
    EXPECT_EQ(mask.mask, 0xFFFFFFFFFFFFFFFFull);
    for (uint32_t word : mask.words) EXPECT_EQ(word, 0u);
}

// Values are written straight into the settings object and read back through the entry points.
// World locking is then switched through its setter, with the log watched.
TEST_F(PhysicsSettingsCallsTest, SettingsEntryPointsReadTheObjectAndSwitchingLockingOffWarnsEachTime) {
    settings->flagA = 1;
    settings->flagB = 0;
    settings->settingInt = -7;
    // The value needs more than 32 bits. A getter that narrowed it would answer 0x56789ABC.
    settings->setting64 = 0x123456789ABCll;
    EXPECT_TRUE(Call<bool>("PhysicsSettings2D_GetFlagA"));
    EXPECT_FALSE(Call<bool>("PhysicsSettings2D_GetFlagB"));
    EXPECT_EQ(Call<int32_t>("PhysicsSettings2D_GetSettingInt"), -7);
    EXPECT_EQ(Call<int64_t>("PhysicsSettings2D_GetSetting64"), 0x123456789ABCll);
    EXPECT_FALSE(Call<bool>("PhysicsSettings2D_GetFalse"));
    EXPECT_EQ(Call<float>("PhysicsLengthScale_Get"), PhysicsLengthScale2D);

    LogCapture log;
    Call<void>("PhysicsSettings2D_SetWorldLocking", uint8_t{0});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 0x2FBE);
    EXPECT_EQ(log.Entries()[0].kind, 4);
    EXPECT_EQ(settings->worldLocking, 0);
    EXPECT_FALSE(Call<bool>("PhysicsSettings2D_GetWorldLocking"));
    // Locking is already off here, so the second report shows that the setter warns for each call
    // that asks for "off", not only when the state changes.
    Call<void>("PhysicsSettings2D_SetWorldLocking", uint8_t{0});
    EXPECT_EQ(log.Count(), 2u) << "once per call";
    // 2 is nonzero but not 1, so it tests both that any nonzero byte switches locking on and that
    // the stored value is reduced to 1.
    Call<void>("PhysicsSettings2D_SetWorldLocking", uint8_t{2});
    EXPECT_EQ(log.Count(), 2u) << "switching on logs nothing";
    EXPECT_EQ(settings->worldLocking, 1) << "stored as 0 or 1";
    EXPECT_TRUE(Call<bool>("PhysicsSettings2D_GetWorldLocking"));
}

TEST_F(PhysicsSettingsCallsTest, WithoutASettingsObjectGettersAnswerZeroAndSettersDoNothing) {
    // The detached object gets nonzero values so that a getter still reading it would answer true
    // or 9 instead of zero.
    settings->flagA = 1;
    settings->settingInt = 9;
    const uint64_t body = Body(0, 0);
    // The velocity check further down dereferences this body, so the test cannot go on without it.
    ASSERT_NE(body, 0u);
    manager->settings = nullptr;
    LogCapture log;
    // With a settings object this call would log a warning and clear the field. Here it must do
    // neither, which the log count and the last check confirm.
    Call<void>("PhysicsSettings2D_SetWorldLocking", uint8_t{0});
    EXPECT_FALSE(Call<bool>("PhysicsSettings2D_GetWorldLocking"));
    EXPECT_FALSE(Call<bool>("PhysicsSettings2D_GetFlagA"));
    EXPECT_EQ(Call<int32_t>("PhysicsSettings2D_GetSettingInt"), 0);
    EXPECT_EQ(Call<int64_t>("PhysicsSettings2D_GetSetting64"), 0);
    const float magnitude = 5.0f;
    const RadialImpulse2D impulse{{0, 0}, 10.0f};
    EXPECT_EQ(Call<int32_t>("PhysicsWorldHandle_Apply12", &world, &magnitude, &impulse), 0);
    EXPECT_EQ(PhysicsIds_Body(body)->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(log.Count(), 0u);
    // The object is attached again before its field is inspected, so the fixture is left as the
    // set-up made it.
    manager->settings = settings;
    EXPECT_EQ(settings->worldLocking, 1) << "the object was not written while it was away";
}

// The near body is 2 units from the centre, inside the radius of 5. The static body is closer
// still, at 1 unit, yet must stay at rest.
TEST_F(PhysicsSettingsCallsTest, ApplyPushesDynamicBodiesWithinTheRadiusAwayFromTheCentre) {
    const uint64_t near = Body(2, 0), far = Body(20, 0), fixed = Body(0, 1, b2_staticBody);
    Circle(near);
    const float magnitude = 3.0f;
    const RadialImpulse2D impulse{{0, 0}, 5.0f};
    EXPECT_EQ(Call<int32_t>("PhysicsWorldHandle_Apply12", &world, &magnitude, &impulse), 1);
    const b2Body* pushed = PhysicsIds_Body(near);
    // The velocity gained is impulse divided by mass, directed from the centre to the body, here
    // along +x. The expected value uses the full magnitude of 3 even though the body is 2 units
    // out, so the push is not weakened by distance.
    EXPECT_NEAR(pushed->GetLinearVelocity().x, 3.0f / pushed->GetMass(), 1e-4f);
    EXPECT_EQ(pushed->GetLinearVelocity().y, 0.0f);
    EXPECT_EQ(PhysicsIds_Body(far)->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(PhysicsIds_Body(fixed)->GetLinearVelocity(), b2Vec2(0, 0));
    // A centre with a NaN coordinate has no usable distance to any body; the call must answer 0.
    const RadialImpulse2D bad{{kNaN, 0}, 5.0f};
    EXPECT_EQ(Call<int32_t>("PhysicsWorldHandle_Apply12", &world, &magnitude, &bad), 0);
}

// A fully filled definition is checked field by field on the library's body. After that,
// definitions with one spoilt field each, and a key that names no living world, must give handle
// 0.
TEST_F(PhysicsSettingsCallsTest, BodiesAreMadeFromTheirDefinitionAndRefusedForUnusableValues) {
    BodyDefinition2D definition = BodyDefinition2D_Default();
    definition.type = b2_dynamicBody;
    definition.position[0] = 1;
    definition.position[1] = 2;
    // The rotation is stored as cosine and sine, not as an angle. The pair (0, 1) is a quarter
    // turn, which the body reports as pi / 2.
    definition.rotation[0] = 0;
    definition.rotation[1] = 1;
    definition.linearVelocity[0] = 4;
    definition.gravityScale = 0.5f;
    definition.fixedRotation = 1;
    // The two 32-bit words form one 64-bit script word with the first as the low half: 0x55 and
    // 0x66 read back as 0x6600000055.
    definition.userData[0] = 0x55;
    definition.userData[1] = 0x66;
    uint64_t handle = 0;
    Call<void>("PhysicsWorldHandle_CreateBody", &world, &definition, &handle);
    ASSERT_TRUE(PhysicsIds_BodyIsValid(handle));
    EXPECT_EQ(PhysicsIds_WorldKeyOf(handle), world);
    b2Body* body = PhysicsIds_Body(handle);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(1, 2));
    EXPECT_NEAR(body->GetAngle(), b2_pi / 2, 1e-6f);
    EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(4, 0));
    EXPECT_EQ(body->GetGravityScale(), 0.5f);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_EQ(PhysicsIds_BodyScriptWord(handle), 0x6600000055u);
    EXPECT_EQ(PhysicsIds_BodyUserData(handle), 0u) << "the script's word is not the owner record's";
    EXPECT_EQ(body->GetUserData().pointer, 0u) << "nor the library's, which names the body component";

    // Each entry damages a single field of a fresh default definition, so a refusal can be put
    // down to that field.
    struct Bad {
        const char* what;
        void (*spoil)(BodyDefinition2D*);
    };
    // The kind 3 lies just past b2_dynamicBody, which is 2. A rotation whose cosine is 2 cannot
    // have unit length, whatever its sine is.
    const Bad bad[] = {
        {"kind", [](BodyDefinition2D* d) { d->type = 3; }},
        {"position", [](BodyDefinition2D* d) { d->position[1] = kNaN; }},
        {"rotation", [](BodyDefinition2D* d) { d->rotation[0] = 2; }},
        {"velocity", [](BodyDefinition2D* d) { d->linearVelocity[0] = INFINITY; }},
        {"damping", [](BodyDefinition2D* d) { d->linearDamping = -1; }},
        {"gravity scale", [](BodyDefinition2D* d) { d->gravityScale = kNaN; }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        BodyDefinition2D spoilt = BodyDefinition2D_Default();
        b.spoil(&spoilt);
        // A new capture for each round keeps the count to this case alone: one report per refusal.
        LogCapture log;
        // Starting from a nonzero handle shows that a refused call writes 0 itself rather than
        // leaving the output as it was.
        handle = 77;
        Call<void>("PhysicsWorldHandle_CreateBody", &world, &spoilt, &handle);
        EXPECT_EQ(handle, 0u);
        EXPECT_EQ(log.Count(), 1u);
    }
    // The key has the number of the living world but a generation one higher, so finding the slot
    // is not enough: the generation has to match too.
    const uint32_t stale = PhysicsWorldKey_Make(PhysicsWorldKey_Number(world), PhysicsWorldKey_Generation(world) + 1);
    handle = 77;
    Call<void>("PhysicsWorldHandle_CreateBody", &stale, &definition, &handle);
    EXPECT_EQ(handle, 0u);
}

// Each geometry kind is tried with a usable and at least one unusable shape on the same body, and
// the fixtures made are compared with the shared definition.
TEST_F(PhysicsSettingsCallsTest, ShapesAreMadeFromEachGeometryAndRefusedForUnusableOnes) {
    const uint64_t body = Body(0, 0);
    const Circle2D circle{{1, 0}, 0.5f}, badCircle{{0, 0}, -0.001f};
    // The centres of the short capsule are only 0.001 apart, too close together to give it an
    // axis.
    const Capsule2D capsule{{-1, 0}, {1, 0}, 0.25f}, shortCapsule{{0, 0}, {0.001f, 0}, 0.25f};
    Polygon2D square{};
    const Vector2f corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::memcpy(square.vertices, corners, sizeof corners);
    square.count = 4;
    Polygon2D tooMany = square;
    // Nine is one more than the eight corners the library allows a polygon by default.
    tooMany.count = 9;
    // With the last two corners moved, all four have y = -1. They lie on one line and enclose no
    // area, although the count is still valid.
    Polygon2D line = square;
    line.vertices[2] = {0, -1};
    line.vertices[3] = {0.5f, -1};
    const Segment2D segment{{0, 0}, {2, 0}}, point{{1, 1}, {1, 1}};
    // The two points after the segment are its ghost neighbours. The bad one has a sound segment
    // and fails through a ghost point alone.
    const ChainSegment2D chainSegment{{{0, 0}, {1, 0}}, {-1, 0}, {2, 0}}, badGhost{{{0, 0}, {1, 0}}, {kNaN, 0}, {2, 0}};
    // The geometry is an untyped pointer, so the compiler cannot check it against the entry
    // point's name. A new row must pair the two correctly.
    struct Case {
        const char* name;
        const void* geometry;
        bool made;
    };
    const Case cases[] = {
        {"BodyHandle_CreateCircleShape", &circle, true},
        {"BodyHandle_CreateCircleShape", &badCircle, false},
        {"BodyHandle_CreateCapsuleShape", &capsule, true},
        {"BodyHandle_CreateCapsuleShape", &shortCapsule, false},
        {"BodyHandle_CreatePolygonShape", &square, true},
        {"BodyHandle_CreatePolygonShape", &tooMany, false},
        {"BodyHandle_CreatePolygonShape", &line, false},
        {"BodyHandle_CreateSegmentShape", &segment, true},
        {"BodyHandle_CreateSegmentShape", &point, false},
        {"BodyHandle_CreateChainSegmentShape", &chainSegment, true},
        {"BodyHandle_CreateChainSegmentShape", &badGhost, false},
    };
    ShapeDefinition2D definition = ShapeDefinition2D_Default();
    definition.friction = 0.25f;
    definition.sensor = 1;
    // Bits 16 and 2 are set. Only bit 2 fits in the library's 16-bit category field, hence the
    // expected 0x0004.
    definition.categoryBits = 0x10004;
    definition.userData[0] = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        uint64_t handle = 77;
        Call<void>(c.name, &body, c.geometry, &definition, &handle);
        EXPECT_EQ(PhysicsIds_ShapeIsValid(handle), c.made);
        EXPECT_EQ(log.Count(), c.made ? 0u : 1u);
        // A refused shape has no fixture, so the remaining checks have to be skipped.
        if (!c.made) {
            EXPECT_EQ(handle, 0u);
            continue;
        }
        b2Fixture* fixture = PhysicsIds_Shape(handle);
        EXPECT_EQ(fixture->GetFriction(), 0.25f);
        EXPECT_TRUE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x0004) << "the library keeps 16 category bits";
        EXPECT_EQ(PhysicsIds_ShapeScriptWord(handle), 9u);
        EXPECT_EQ(fixture->GetUserData().pointer, 0u);
    }
    // The square and the capsule as the library holds them.
    uint64_t handle = 0;
    // Going back to the defaults drops the sensor flag, friction and filter set for the cases
    // above.
    definition = ShapeDefinition2D_Default();
    Call<void>("BodyHandle_CreatePolygonShape", &body, &square, &definition, &handle);
    const auto* polygon = static_cast<const b2PolygonShape*>(PhysicsIds_Shape(handle)->GetShape());
    EXPECT_EQ(polygon->m_count, 4);
    Call<void>("BodyHandle_CreateCapsuleShape", &body, &capsule, &definition, &handle);
    const auto* outline = static_cast<const b2PolygonShape*>(PhysicsIds_Shape(handle)->GetShape());
    // The library has no capsule shape, so the capsule is held as a convex polygon with four
    // corners for each rounded end.
    EXPECT_EQ(outline->m_count, 8);
    b2AABB bounds;
    // An identity transform keeps the bounds in the body's own coordinates, where the capsule's
    // centres are at x = -1 and x = 1.
    outline->ComputeAABB(&bounds, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    // Each cap reaches past its centre by the radius times cos 30 degrees.
    EXPECT_NEAR(bounds.lowerBound.x, -1.0f - 0.25f * 0.8660254f - b2_polygonRadius, 1e-5f);
    // Corners sit directly above and below each centre, so vertically the outline reaches the full
    // radius. Both bounds also include the skin that the library adds round polygons.
    EXPECT_NEAR(bounds.upperBound.y, 0.25f + b2_polygonRadius, 1e-5f);

    // Adding one at bit 48 leaves the low 48 bits alone and raises the top sixteen by one. The
    // handle resembles the living body's but no longer names it.
    const uint64_t stale = body + (uint64_t{1} << 48);
    handle = 77;
    Call<void>("BodyHandle_CreateCircleShape", &stale, &circle, &definition, &handle);
    EXPECT_EQ(handle, 0u);
}

// An open run of n points gives n - 1 segments and a loop gives n, since the last point is joined
// to the first: five points make 4 or 5. Fewer than four points are refused, even for an open run.
TEST_F(PhysicsSettingsCallsTest, ChainsNeedFourUsablePoints) {
    const uint64_t body = Body(0, 0, b2_staticBody);
    const Vector2f points[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}};
    ChainDefinition2D definition = ChainDefinition2D_Default();
    struct Case {
        const char* what;
        PointChain2D chain;
        uint8_t loop;
        int32_t segments;  // 0: refused
    };
    // The second and third points coincide, which would make a segment of no length. The count of
    // four is enough, so the repetition is the only reason to refuse.
    const Vector2f doubled[] = {{0, 0}, {1, 0}, {1, 0}, {3, 1}};
    // The row without an address claims ten points, so the minimum count is met and the null
    // pointer itself must cause the refusal.
    const Case cases[] = {
        {"open run", {points, 5}, 0, 4},
        {"loop", {points, 5}, 1, 5},
        {"three points", {points, 3}, 0, 0},
        {"no address", {nullptr, 10}, 0, 0},
        {"repeated point", {doubled, 4}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        definition.loop = c.loop;
        uint64_t chain = 77;
        LogCapture log;
        Call<void>("BodyHandle_CreateChain", &body, &c.chain, &definition, &chain);
        EXPECT_EQ(PhysicsIds_ChainIsValid(chain), c.segments != 0);
        if (c.segments == 0) {
            EXPECT_EQ(chain, 0u);
            EXPECT_EQ(log.Count(), 1u);
            continue;
        }
        EXPECT_EQ(PhysicsIds_ChainSegmentCount(chain), c.segments);
        // The link is followed both ways: from the chain to its first segment, and from that
        // segment back to the same chain.
        EXPECT_EQ(PhysicsIds_ShapeChain(PhysicsIds_ChainSegment(chain, 0)), chain);
    }
}

// Every joint entry point is run once with two good bodies, then with pairs it must refuse. A
// second world supplies a valid body that does not belong to the joint's world.
TEST_F(PhysicsSettingsCallsTest, JointsOfEachKindJoinTwoBodiesOfTheirWorld) {
    const uint64_t a = Body(0, 0), b = Body(1, 0);
    Circle(a);
    Circle(b);
    const uint32_t other = PhysicsWorldManager2D_CreateWorld(manager, {0, 0})->handle;
    const uint64_t elsewhere = Body(0, 0, b2_dynamicBody, other);
    struct Case {
        const char* name;
        size_t size;
        const void* defaults;
        b2JointType kind;
    };
    const Case cases[] = {
        {"PhysicsWorldHandle_CreateJoint1", sizeof(DistanceJointDefinition2D), &DistanceJointDefinition2D_Default(),
         e_distanceJoint},
        {"PhysicsWorldHandle_CreateJoint2", sizeof(MotorJointDefinition2D), &MotorJointDefinition2D_Default(),
         e_motorJoint},
        {"PhysicsWorldHandle_CreateJoint3", sizeof(RevoluteJointDefinition2D), &RevoluteJointDefinition2D_Default(),
         e_revoluteJoint},
        {"PhysicsWorldHandle_CreateJoint4", sizeof(PrismaticJointDefinition2D),
         &PrismaticJointDefinition2D_Default(), e_prismaticJoint},
        {"PhysicsWorldHandle_CreateJoint5", sizeof(MouseJointDefinition2D), &MouseJointDefinition2D_Default(),
         e_mouseJoint},
        {"PhysicsWorldHandle_CreateJoint5OnWorld", sizeof(MouseJointDefinition2D), &MouseJointDefinition2D_Default(),
         e_mouseJoint},
        {"PhysicsWorldHandle_CreateJoint6", sizeof(WheelJointDefinition2D), &WheelJointDefinition2D_Default(),
         e_wheelJoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are shared records, so each case edits a private copy of exactly its own
        // size.
        std::vector<uint8_t> bytes(c.size);
        std::memcpy(bytes.data(), c.defaults, c.size);
        // The cast relies on every listed definition beginning with the common header. A
        // definition laid out otherwise would have its first fields overwritten here.
        auto* header = reinterpret_cast<JointDefinitionHeader2D*>(bytes.data());
        const bool onWorld = std::strstr(c.name, "OnWorld") != nullptr;
        // The pinned form takes its body A from the world, so the header leaves that handle at 0.
        // The check on GetBodyA below expects some body other than a.
        header->bodyA = onWorld ? 0 : a;
        header->bodyB = b;
        header->userData = 0x1234;
        uint64_t joint = 0;
        Call<void>(c.name, &world, bytes.data(), &joint);
        ASSERT_TRUE(PhysicsIds_JointIsValid(joint));
        b2Joint* made = PhysicsIds_Joint(joint);
        EXPECT_EQ(made->GetType(), c.kind);
        EXPECT_EQ(made->GetBodyB(), PhysicsIds_Body(b));
        EXPECT_EQ(made->GetBodyA() == PhysicsIds_Body(a), !onWorld);
        EXPECT_EQ(PhysicsIds_JointScriptWord(joint), 0x1234u);
        EXPECT_EQ(made->GetUserData().pointer, 0u) << "the library's word names the engine's joint component";
        EXPECT_EQ(PhysicsIds_JointUserData(joint), 0u) << "and the handle's the owner record";

        // A body of another world; the same body twice (body A is the
        // world's own on the pinned form).
        struct Pair {
            uint64_t bodyA, bodyB;
        };
        for (const Pair pair : {Pair{a, elsewhere}, Pair{elsewhere, b}, Pair{b, b}}) {
            // The pinned form does not depend on the header's body A, so pairs whose body B is b
            // would be acceptable to it. Only the pair with body B in the other world is left to
            // refuse.
            if (onWorld && pair.bodyB == b) continue;
            header->bodyA = pair.bodyA;
            header->bodyB = pair.bodyB;
            LogCapture log;
            joint = 77;
            Call<void>(c.name, &world, bytes.data(), &joint);
            EXPECT_EQ(joint, 0u);
            EXPECT_EQ(log.Count(), 1u);
        }
    }
    // Both bodies are good here, so the NaN length alone has to cause the refusal.
    DistanceJointDefinition2D bad = DistanceJointDefinition2D_Default();
    bad.header.bodyA = a;
    bad.header.bodyB = b;
    bad.length = kNaN;
    uint64_t joint = 77;
    Call<void>("PhysicsWorldHandle_CreateJoint1", &world, &bad, &joint);
    EXPECT_EQ(joint, 0u);
    PhysicsWorldManager2D_DestroyWorld(manager, other);
}

// Sixty steps of 1/60 make one second. Free fall at 10 covers about 10 * 1 * 1 / 2 = 5 units, so
// the body ends near y = 5. The bounds of 4 and 6 leave room for the error of stepping.
TEST_F(PhysicsSettingsCallsTest, ABodyMadeByScriptFallsUnderTheWorldsGravity) {
    const uint64_t body = Body(0, 10);
    Circle(body);
    PhysicsWorld2D* space = PhysicsWorldManager2D_FindWorld(manager, world);
    for (int i = 0; i < 60; ++i) PhysicsWorldManager2D_StepWorld(manager, space, 1.0f / 60, 8);
    Vector2f position{};
    Call<void>("BodyHandle_GetPosition", &body, &position);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_LT(position.y, 6.0f);
    EXPECT_GT(position.y, 4.0f);
    // The position variable still holds the height of about 5 from the earlier read, so the zero
    // below can only come from the call writing it.
    PhysicsIds_DestroyBody(body);
    Call<void>("BodyHandle_GetPosition", &body, &position);
    EXPECT_EQ(position.y, 0.0f) << "a stale handle reads the origin";
}

}  // namespace
}  // namespace orrery
