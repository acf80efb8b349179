/*
 * Checks the body getters and setters against a component built by hand, so an expected value can
 * be traced to a number set in the fixture. The fixture wires a data record, a root record, a goal
 * block and a bone blob into one component; the tests then break one link at a time, such as a
 * null pointer or a cut blob, and look at the answers. With a link gone, getters write zero or a
 * fallback and setters leave the goal block alone. The fixture also holds the hook table, so a
 * test can put its own answer in place of the engine's.
 */
#include "animation/body_goals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace orrery {
namespace {

// A blob whose word 0 points at a bone section 16 bytes in.
std::vector<uint8_t> Blob(uint32_t count, int32_t a, int32_t b) {
    // The vector starts zeroed, so the eight bytes between the 64-bit offset and the section stay
    // zero.
    std::vector<uint8_t> blob(16 + sizeof(BodyBoneSection));
    const int64_t offset = 16;
    std::memcpy(blob.data(), &offset, sizeof offset);
    const BodyBoneSection section{count, a, b};
    std::memcpy(blob.data() + 16, &section, sizeof section);
    return blob;
}

// A present, fully mapped-off body with a root, bones and a goal block.
class BodyGoalsTest : public ::testing::Test {
protected:
    BodyGoalsTest() : component(1), hooks_(g_bodyGoalHooks, BodyGoal_EngineHooks()) {
        // With every slot unmapped, a test maps a side by writing just one slot of it.
        for (int32_t i = 0; i < kBodySideSlots; ++i) data.sideA[i] = data.sideB[i] = kBodyUnmapped;
        data.flagA = 3;
        data.flagB = 5;
        component.bodyData = &data;
        component.initialised = 1;
        // A rotation of length 2 tells a normalised read, w 1, from a raw one, w 2.
        root = {{1, 2, 3}, 0, {0, 0, 0, 2}};
        component.root = &root;
        component.hasRoot = 1;
        blob = Blob(2, 11, 22);
        component.blob = blob.data();
        component.blobSize = blob.size();
        for (int32_t g = 0; g < kBodyGoalEntries; ++g) {
            // Each goal gets its own numbers, so an answer shows which entry was read: goal 3 has
            // position x 3, hint y 3 and position weight 0.25 x 4 = 1.
            block.goals[g].position = {float(g), 0, 0};
            block.goals[g].rotation = {0, 0, 0, 2};
            block.goals[g].positionWeight = 0.25f * float(g + 1);
            block.goals[g].rotationWeight = 0.5f;
            block.goals[g].hint = {0, float(g), 0};
        }
        block.rootPosition = {7, 8, 9};
        block.rootRotation = {0, 3, 0, 4};
        component.goalBlock = &block;
    }

    BodyData data{};
    BodyRootRecord root{};
    BodyGoalBlock block{};
    std::vector<uint8_t> blob;
    // Declared after the data, root, block and blob it points into, so it is destroyed before
    // them.
    BodyComponent component;
    ScopedHooks<BodyGoalHooks> hooks_;
};

TEST_F(BodyGoalsTest, MappingAndFlagsNeedAnInitialisedBody) {
    EXPECT_FALSE(Body_IsSideAMapped(&component));
    EXPECT_FALSE(Body_IsMapped(&component));
    data.sideB[6] = 4;
    EXPECT_TRUE(Body_IsSideBMapped(&component));
    EXPECT_FALSE(Body_IsSideAMapped(&component));
    // The asking variant takes the engine's word for an unmapped side.
    static int asked;
    // The lambda captures nothing, so it counts in a static, which is reset here because it
    // outlives one run of the test.
    asked = 0;
    hooks_.Edit().askMapped = [](const BodyComponent*) { return ++asked > 0; };
    EXPECT_TRUE(Body_IsMapped(&component));
    // Slot value 0 counts as mapped. With side B mapped by slot 6 and side A by slot 0, the answer
    // comes without the engine and the count stays at 1.
    data.sideA[0] = 0;
    EXPECT_TRUE(Body_IsMapped(&component));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Body_GetFlagA(&component), 3);
    EXPECT_EQ(Body_GetFlagB(&component), 5);

    // The first round has data but is not initialised, the second is initialised but has no data;
    // either lack alone must read as unmapped with zero flags.
    for (const uint32_t initialised : {0u, 1u}) {
        component.initialised = initialised;
        component.bodyData = initialised != 0 ? nullptr : &data;
        EXPECT_FALSE(Body_IsSideAMapped(&component));
        EXPECT_FALSE(Body_IsSideBMapped(&component));
        EXPECT_FALSE(Body_IsMapped(&component));
        EXPECT_EQ(Body_GetFlagA(&component) | Body_GetFlagB(&component), 0);
    }
    // An unusable body is answered without asking the engine, although the replaced hook would
    // have said true.
    EXPECT_EQ(asked, 1);
}

TEST_F(BodyGoalsTest, RootIsCopiedAndItsRotationReadNormalised) {
    Vector3f p{};
    Quaternionf q{};
    Body_GetRootPosition(&component, &p);
    EXPECT_EQ(p.z, 3.0f);
    Body_GetRootRotation(&component, &q);
    EXPECT_EQ(q.w, 1.0f);
    const Quaternionf stored{0, 0, 0, 5};
    Body_SetRootRotation(&component, &stored);
    EXPECT_EQ(root.rotation.w, 5.0f);  // stored unchanged
    const Vector3f moved{4, 5, 6};
    Body_SetRootPosition(&component, &moved);
    EXPECT_EQ(root.position.x, 4.0f);

    // Zero and NaN lengths fall back; one far below the normalise threshold still normalises.
    struct Case {
        Quaternionf rotation;
        float w;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The square of 1e-10 is 1e-20, which a float still holds, so the length is not lost to zero
    // and w comes out as 1.
    const Case cases[] = {{{0, 0, 0, 0}, QuaternionFallback.w}, {{nan, 0, 0, 1}, QuaternionFallback.w},
                          {{0, 0, 0, 1e-10f}, 1.0f}};
    for (const Case& c : cases) {
        root.rotation = c.rotation;
        Body_GetRootRotation(&component, &q);
        EXPECT_NEAR(q.w, c.w, 1e-6f);
    }

    component.root = nullptr;
    // The nines show that the getters write zeros for a missing root instead of leaving the output
    // alone.
    p = {9, 9, 9};
    q = {9, 9, 9, 9};
    Body_GetRootPosition(&component, &p);
    Body_GetRootRotation(&component, &q);
    EXPECT_EQ(p.x + p.y + p.z, 0.0f);
    EXPECT_EQ(q.x + q.y + q.z + q.w, 0.0f);
    Body_SetRootPosition(&component, &moved);  // nothing to store into
}

TEST_F(BodyGoalsTest, GoalsAreGatedByIndexRootAndBones) {
    Vector3f p{};
    Quaternionf q{};
    Body_GetGoalPosition(&component, 3, &p);
    EXPECT_EQ(p.x, 3.0f);
    Body_GetGoalRotation(&component, 1, &q);
    EXPECT_EQ(q.w, 2.0f);  // goal rotations read as stored
    EXPECT_EQ(Body_GetGoalPositionWeight(&component, 1), 0.5f);
    EXPECT_EQ(Body_GetGoalRotationWeight(&component, 0), 0.5f);
    Body_GetGoalHint(&component, 2, &p);
    EXPECT_EQ(p.y, 2.0f);
    Body_GetGoalRootRotation(&component, &q);
    // (0, 3, 0, 4) has length 5, so the root goal reads as 3/5 and 4/5: it is normalised, unlike
    // the goal rotation above.
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    Body_SetGoalPositionWeight(&component, 2, 0.9f);
    EXPECT_EQ(block.goals[2].positionWeight, 0.9f);

    // Each way of closing the gate: getters answer the fallbacks, setters store nothing.
    struct Gate {
        const char* what;
        int32_t goal;
        uint8_t hasRoot;
        std::vector<uint8_t> blob;
    };
    std::vector<uint8_t> truncated = Blob(2, 0, 0);
    // Twenty bytes keep the offset and the first four bytes of the section, so the section starts
    // inside the blob but does not end there.
    truncated.resize(20);
    const Gate gates[] = {{"goal 4", 4, 1, Blob(2, 0, 0)},   {"goal -1", -1, 1, Blob(2, 0, 0)},
                          {"no root", 0, 0, Blob(2, 0, 0)},  {"no bones", 0, 1, Blob(0, 0, 0)},
                          {"truncated blob", 0, 1, truncated}, {"no blob", 0, 1, {}}};
    // Taken after the 0.9 weight went in; this is the state that has to survive every closed gate.
    const BodyGoalBlock before = block;
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.what);
        component.hasRoot = g.hasRoot;
        // data() of an empty vector need not be null, so the gate without a blob sets null itself.
        component.blob = g.blob.empty() ? nullptr : g.blob.data();
        component.blobSize = g.blob.size();
        const Vector3f v{-1, -1, -1};
        const Quaternionf r{1, 1, 1, 1};
        Body_SetGoalPosition(&component, g.goal, &v);
        Body_SetGoalRotation(&component, g.goal, &r);
        Body_SetGoalPositionWeight(&component, g.goal, 7.0f);
        Body_SetGoalRotationWeight(&component, g.goal, 7.0f);
        Body_SetGoalHint(&component, g.goal, &v);
        EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
        Body_GetGoalPosition(&component, g.goal, &p);
        EXPECT_EQ(p.x, kBodyGoalFallbackPosition.x);
        Body_GetGoalRotation(&component, g.goal, &q);
        EXPECT_EQ(q.w, kBodyGoalFallbackRotation.w);
        EXPECT_EQ(Body_GetGoalPositionWeight(&component, g.goal), 0.0f);
        EXPECT_EQ(Body_GetGoalRotationWeight(&component, g.goal), 0.0f);
        Body_GetGoalHint(&component, g.goal, &p);
        EXPECT_EQ(p.y, kBodyGoalFallbackPosition.y);
        if (g.goal == 0) {  // the root goal has no index to get wrong
            Body_SetGoalRootPosition(&component, &v);
            EXPECT_EQ(block.rootPosition.x, 7.0f);
            // Behind a closed gate the root goal reads as all zeros, where an indexed goal reads
            // as its fallback rotation.
            Body_GetGoalRootRotation(&component, &q);
            EXPECT_EQ(q.x + q.y + q.z + q.w, 0.0f);
        }
    }
}

TEST_F(BodyGoalsTest, BlobValuesTimesAndForwarders) {
    EXPECT_EQ(Body_GetBlobValueA(&component), 11);
    EXPECT_EQ(Body_GetBlobValueB(&component), 22);
    // An offset equal to the blob's size leaves no byte for the section, so value A reads 0
    // instead of 11.
    const int64_t outside = static_cast<int64_t>(blob.size());
    std::memcpy(blob.data(), &outside, sizeof outside);
    EXPECT_EQ(Body_GetBlobValueA(&component), 0);
    // The section is whole again, but a bone count of 0 makes its values read as 0. The assignment
    // can change the vector's storage, so the component's pointer is set again; the size stays the
    // same.
    blob = Blob(0, 11, 22);
    component.blob = blob.data();
    EXPECT_EQ(Body_GetBlobValueB(&component), 0);

    component.times[1] = {2.5, 0.5f};
    const BodyTimePair pair = Body_GetTimePairB(&component);
    EXPECT_EQ(pair.time, 2.5);
    EXPECT_EQ(pair.companion, 0.5f);

    Body_RefreshPose(&component, 6);
    Body_SetEvaluationEnabled(&component, true);
    EXPECT_EQ(component.refreshMode, 6);
    EXPECT_EQ(component.evaluationEnabled, 1);

    // Settled only with no part left; an unsettled answer is the body's not-ready.
    struct Case {
        uint8_t settled;
        bool withPart;
        uint8_t ready;
        bool expected;
    };
    EngineObject part(1);
    // The second row is settled but still has a part, so it answers false. The last row is
    // unsettled with a part, and there only readiness counts: not ready gives true.
    const Case cases[] = {{1, false, 1, true}, {1, true, 0, false}, {0, false, 1, false}, {0, true, 0, true}};
    for (const Case& c : cases) {
        component.settled = c.settled;
        component.parts[4] = c.withPart ? &part : nullptr;
        data.ready = c.ready;
        EXPECT_EQ(Body_IsSettled(&component), c.expected);
    }
    // The last case leaves the component pointing at part, a local that is gone before the fixture
    // is.
    component.parts[4] = nullptr;
}

TEST_F(BodyGoalsTest, SubObjectsByIndexAndOrderedKeys) {
    EngineObject a(1), b(1);
    LabeledArray_PushBack(component.subObjects, &a);
    LabeledArray_PushBack(component.subObjects, &b);
    EngineObject* out = nullptr;
    EXPECT_TRUE(Body_SubObjectAt(&component, 1, &out));
    EXPECT_EQ(out, &b);
    for (const int32_t index : {-1, 2}) EXPECT_FALSE(Body_SubObjectAt(&component, index, &out)) << index;

    // The second 5 is accepted but not stored twice, and the null key goes in as 0, so five calls
    // leave the four keys -2, 0, 5, 9.
    const int32_t keys[] = {5, -2, 5, 9};
    for (const int32_t& key : keys) EXPECT_TRUE(Body_InsertKey(&component, &key));
    EXPECT_TRUE(Body_InsertKey(&component, nullptr));
    ASSERT_EQ(component.keys.count, 4u);
    const int32_t expected[] = {-2, 0, 5, 9};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(component.keys.data[i].key, expected[i]);
    component.dirty = 0;
    EXPECT_TRUE(Body_InsertKey(&component, &keys[0]));  // present: still marks dirty
    EXPECT_EQ(component.dirty, 1u);
}

}  // namespace
}  // namespace orrery
