/*
 * Checks the contact sample and touched shape walks, on contact records built by hand and, in the
 * last test, on those of a real step. The fixture holds a filter that lets triggers through and
 * two output arrays that the walks append to. Tests add pairs through Pair and then change single
 * fields of the returned record to make the case they need. Many expectations turn on the side: a
 * pair stores its normals as seen from its A shape, and reading from B flips them.
 */
#include "physics2d/contact_queries_2d.h"

#include <vector>

#include "physics2d/physics2d_test_support.h"

namespace orrery {
namespace {

class ContactQueries2DTest : public Physics2DTest {
protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        // A zeroed filter has its layer and angle tests off; this switch also lets trigger pairs
        // through to the touching walks.
        all.flaggedContactsOn = 1;
        LabeledArray_Init(samples, 1);
        LabeledArray_Init(shapesOut, 1);
    }
    void TearDown() override {
        LabeledArray_Free(samples);
        LabeledArray_Free(shapesOut);
        Physics2DTest::TearDown();
    }
    // The body gets an owner because the walks find the space through it. The vector stores unique
    // pointers, so a body handed out earlier stays at its address when a later push makes the
    // vector grow.
    BodyComponent2D* OwnedBody() {
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        bodies.back()->owner = Entity(0);
        return bodies.back().get();
    }
    // A reported, touching pair of a and b with one sample per normal (as seen from a).
    ContactPair2D* Pair(ShapeComponent2D* a, ShapeComponent2D* b, std::vector<b2Vec2> normals,
                        BodyComponent2D* bodyA = nullptr, BodyComponent2D* bodyB = nullptr) {
        return AddTouchingPair(world, a, b, normals, bodyA, bodyB);
    }

    QueryFilter2D all{};  // accepts everything, triggers included
    LabeledArray<NativeContactSample2D> samples{};
    LabeledArray<ShapeComponent2D*> shapesOut{};
};

// Three pairs of the body: a trigger, one that does not report, and an
// ordinary one with two samples; only the last one's samples come back, seen
// from the body's side.
TEST_F(ContactQueries2DTest, BodySamplesSkipTriggerAndUnreportedPairsAndReadFromTheBodysSide) {
    for (const bool bodyOnB : {false, true}) {
        PhysicsContacts2D_Clear(&world->contacts);
        BodyComponent2D* body = OwnedBody();
        ShapeComponent2D* own = Bare(1);
        ShapeComponent2D* t = Bare(2);
        ShapeComponent2D* quiet = Bare(3);
        ShapeComponent2D* other = Bare(4);
        Pair(own, t, {{1, 0}}, body, nullptr)->isTrigger = 1;
        Pair(own, quiet, {{1, 0}}, body, nullptr)->reportWord = 0;
        if (bodyOnB) {
            Pair(other, own, {{1, 0}, {0, 1}}, nullptr, body);
        } else {
            Pair(own, other, {{1, 0}, {0, 1}}, body, nullptr);
        }
        LabeledArray<ContactSample2D> list{};
        // Four samples are stored: one on the trigger pair, one on the quiet pair and two on the
        // ordinary one. The filter accepts triggers, so it is the sample walk itself that drops
        // that pair.
        EXPECT_EQ(Contacts2D_BodySamples_ToList(body, &all, &list), 2);
        ASSERT_EQ(list.count, 2u);
        // With the body on side B, the stored normals (1, 0) and (0, 1) have to read (-1, 0) and
        // (0, -1).
        const float sign = bodyOnB ? -1.0f : 1.0f;
        EXPECT_EQ(list.data[0].normalX, sign * 1.0f);
        EXPECT_EQ(list.data[1].normalY, sign * 1.0f);
        EXPECT_EQ(list.data[0].shapeId, own->instanceId) << "seen from the body's own shape";
        EXPECT_EQ(list.data[0].otherShapeId, other->instanceId);
        LabeledArray_Free(list);
    }
}

TEST_F(ContactQueries2DTest, ShapeSamplesApplyTheLayerAngleAndTriggerRulesAndFitTheArray) {
    ShapeComponent2D* own = Bare(1);
    ShapeComponent2D* onThree = Bare(2, 3);
    ShapeComponent2D* onZero = Bare(3, 0);
    Pair(onThree, own, {{1, 0}});       // seen from own: 180 degrees
    Pair(own, onZero, {{0, 1}, {1, 0}});  // 90 and 0 degrees
    // Angles are in degrees and taken after mirroring: the first pair stores (1, 0), but own is
    // its B side, so the sample reads (-1, 0), which is 180. The layer tested is the other
    // shape's, so the mask 1 << 3 keeps only the pair with onThree. Limits of 100 and 80 act as 80
    // to 100 and keep the sample at 90.
    struct Case {
        const char* what;
        uint8_t layerOn;
        uint32_t layers;
        uint8_t angleOn;
        float low, high;
        int32_t found;
    } cases[] = {
        {"everything", 0, 0, 0, 0, 0, 3},
        {"layer 3 only", 1, 1u << 3, 0, 0, 0, 1},
        {"around 180 degrees", 0, 0, 1, 170, 190, 1},
        {"around 90, given reversed", 0, 0, 1, 100, 80, 1},
        {"no sample in range", 0, 0, 1, 200, 260, 0},
    };
    for (const Case& c : cases) {
        QueryFilter2D f{};
        f.layerTestOn = c.layerOn;
        f.layerMask = c.layers;
        f.angleTestOn = c.angleOn;
        f.minNormalAngle = c.low;
        f.maxNormalAngle = c.high;
        samples.count = 0;
        EXPECT_EQ(Contacts2D_CollectShapeSamples(own, &f, &samples), c.found) << c.what;
    }
    // Three samples pass the filter, one more than fits. The first element comes from the pair
    // added first, the one with onThree.
    ContactSample2D two[2];
    EXPECT_EQ(Contacts2D_ShapeSamples_ToBuffer(own, &all, two, 2), 2) << "at most the array's length";
    EXPECT_EQ(two[0].normalX, -1.0f) << "own is that pair's B side";
    EXPECT_EQ(Contacts2D_ShapeSamples_ToBuffer(own, &all, two, 0), 0);
    EXPECT_EQ(Contacts2D_ShapeSamples_ToBuffer(own, &all, nullptr, 2), 0);
}

TEST_F(ContactQueries2DTest, PairSamplesNeedOneTouchingNonTriggerPairSeenFromTheFirstShape) {
    ShapeComponent2D* a = Bare(5);
    ShapeComponent2D* b = Bare(-3);  // the smaller id: stored first under the key
    PhysicsWorld2D* elsewhere = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
    ShapeComponent2D* away = Bare(7, 0, elsewhere);
    ContactPair2D* pair = Pair(b, a, {{0, 1}});
    // This record sits in the first world although away lives in another one, so the query for a
    // and away further down has a touching pair to refuse because of the spaces.
    Pair(a, away, {{0, 1}});
    EXPECT_EQ(Contacts2D_CollectPairSamples(a, b, &all, &samples), 1);
    EXPECT_EQ(samples.data[0].normalY, -1.0f) << "mirrored: a is the pair's B side";
    // The walk appends, so without this the next data[0] would still be the sample of the call
    // before.
    samples.count = 0;
    EXPECT_EQ(Contacts2D_CollectPairSamples(b, a, &all, &samples), 1);
    EXPECT_EQ(samples.data[0].normalY, 1.0f);

    const struct Case {
        const char* what;
        void (*spoil)(ContactPair2D*);
    } spoiled[] = {
        {"state apart", [](ContactPair2D* p) { p->state = kContactApart; }},
        {"not touching", [](ContactPair2D* p) { p->touching = 0; }},
        {"trigger", [](ContactPair2D* p) { p->isTrigger = 1; }},
    };
    for (const Case& c : spoiled) {
        ContactPair2D saved = *pair;
        c.spoil(pair);
        samples.count = 0;
        EXPECT_EQ(Contacts2D_CollectPairSamples(a, b, &all, &samples), 0) << c.what;
        // Only the fields that the cases change are put back; a case that spoils another field
        // needs its own line here, or later cases would start from a damaged pair.
        pair->state = saved.state;
        pair->touching = saved.touching;
        pair->isTrigger = saved.isTrigger;
    }
    pair->state = kContactTouchingPersisted;
    samples.count = 0;
    EXPECT_EQ(Contacts2D_CollectPairSamples(a, b, &all, &samples), 1) << "state 4 touches too";
    EXPECT_EQ(Contacts2D_CollectPairSamples(a, a, &all, &samples), 0) << "the same shape twice";
    EXPECT_EQ(Contacts2D_CollectPairSamples(a, away, &all, &samples), 0) << "different spaces";
    EXPECT_EQ(Contacts2D_CollectPairSamples(a, nullptr, &all, &samples), 0);
}

TEST_F(ContactQueries2DTest, TouchedShapesComeOnceInFirstFoundOrderTriggersOnlyWhenAccepted) {
    ShapeComponent2D* own = Bare(1);
    ShapeComponent2D* trigger = Bare(2);
    ShapeComponent2D* twice = Bare(3);
    ShapeComponent2D* sideways = Bare(4);
    // A trigger pair counts without any sample, so this one is added with none.
    Pair(own, trigger, {})->isTrigger = 1;
    Pair(twice, own, {{0, -1}});  // seen from own: up
    Pair(own, sideways, {{1, 0}});
    Pair(own, twice, {{0, 1}});
    // Four pairs give three shapes: twice is reached through the second and the fourth pair and
    // keeps the place of the second.
    EXPECT_EQ(Contacts2D_CollectShapeTouching(own, &all, &shapesOut), 3);
    EXPECT_EQ(shapesOut.data[0], trigger);
    EXPECT_EQ(shapesOut.data[1], twice);
    EXPECT_EQ(shapesOut.data[2], sideways);

    QueryFilter2D up{};
    up.angleTestOn = 1;
    up.minNormalAngle = 80;
    up.maxNormalAngle = 100;
    shapesOut.count = 0;
    EXPECT_EQ(Contacts2D_CollectShapeTouching(own, &up, &shapesOut), 1)
        << "no trigger without acceptTriggers, and no sideways sample passes";
    EXPECT_EQ(shapesOut.data[0], twice);
}

TEST_F(ContactQueries2DTest, RecordsWithoutSamplesAndReferencesWithoutASpaceGiveNothing) {
    ShapeComponent2D* own = Bare(1);
    ShapeComponent2D* other = Bare(2);
    ContactPair2D* negative = Pair(own, other, {{1, 0}});
    // One record has storage but a count below zero, the other a count of 3 with nothing behind
    // it; both have to be taken as empty.
    negative->sampleCount = -4;
    ContactPair2D* nulled = Pair(own, other, {});
    nulled->sampleCount = 3;  // and no storage
    EXPECT_EQ(Contacts2D_CollectShapeSamples(own, &all, &samples), 0);
    QueryFilter2D up = all;
    up.angleTestOn = 1;
    up.minNormalAngle = 80;
    up.maxNormalAngle = 100;
    EXPECT_EQ(Contacts2D_CollectShapeTouching(own, &up, &shapesOut), 0);

    ShapeComponent2D ownerless(1);
    BodyComponent2D bodiless(1);
    EXPECT_EQ(Contacts2D_CollectShapeSamples(&ownerless, &all, &samples), 0);
    EXPECT_EQ(Contacts2D_CollectBodySamples(&bodiless, &all, &samples), 0);
    EXPECT_EQ(Contacts2D_CollectShapeSamples(nullptr, &all, &samples), 0);
    EXPECT_EQ(Contacts2D_CollectBodyTouching(nullptr, &all, &shapesOut), 0);
}

// The world's own records, from a step of two overlapping boxes.
TEST_F(ContactQueries2DTest, ASteppedWorldsContactsReadAsSamplesOfBothSides) {
    // The lower edge of this box is at 0.9 - 0.5 = 0.4 and the top of the ground at 0.5, so they
    // overlap by 0.1 and a single step is enough to make a contact.
    ShapeComponent2D* falling = Box(1, {0, 0.9f}, {{0.5f, 0.5f}}, 0, nullptr, false, b2_dynamicBody);
    ShapeComponent2D* ground = Box(2, {0, 0}, {{2, 0.5f}});
    PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60, 8);
    LabeledArray<ContactSample2D> fromFalling{}, fromGround{};
    const int32_t n = Contacts2D_ShapeSamples_ToList(falling, &all, &fromFalling);
    EXPECT_GT(n, 0);
    EXPECT_EQ(Contacts2D_ShapeSamples_ToList(ground, &all, &fromGround), n);
    EXPECT_NEAR(fromFalling.data[0].normalY, -1.0f, 1e-5f) << "from the falling box towards the ground";
    EXPECT_NEAR(fromGround.data[0].normalY, 1.0f, 1e-5f);
    EXPECT_EQ(fromFalling.data[0].bodyId, Body_Component(falling->shapes.data[0]->GetBody())->instanceId);
    LabeledArray_Free(fromFalling);
    LabeledArray_Free(fromGround);
}

}  // namespace
}  // namespace orrery
