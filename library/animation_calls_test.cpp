// The animation entry points as scripts call them on a started library:
// found by name, acting on the native records the runtime hands over, with
// the engine services start-up put in place behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "animation/body_description.h"
#include "animation/body_goals.h"
#include "animation/body_pose.h"
#include "animation/controller_component.h"
#include "animation/engine_requests.h"
#include "animation/graph_node.h"
#include "animation/guarded_object.h"
#include "animation/handle_parameters.h"
#include "animation/module_globals.h"
#include "animation/named_parameters.h"
#include "animation/playback_state.h"
#include "animation/pose_stream.h"
#include "animation/rig_blob_test_builder.h"
#include "animation/rig_description.h"
#include "animation/rig_tables.h"
#include "animation/sample_record.h"
#include "animation/stream_values.h"
#include "animation/value_handles.h"
#include "bindings/animation/body_bindings.h"
#include "bindings/animation/body_description_bindings.h"
#include "bindings/animation/controller_bindings.h"
#include "bindings/animation/graph_node_bindings.h"
#include "bindings/animation/guarded_object_bindings.h"
#include "bindings/animation/handle_parameter_bindings.h"
#include "bindings/serialize/json_text_bindings.h"
#include "bindings/animation/parameter_bindings.h"
#include "bindings/animation/playback_bindings.h"
#include "bindings/animation/pose_stream_bindings.h"
#include "bindings/animation/animation_request_bindings.h"
#include "bindings/animation/rig_bindings.h"
#include "bindings/animation/sample_record_bindings.h"
#include "bindings/animation/stream_value_bindings.h"
#include "bindings/animation/value_handle_bindings.h"
#include "core/hashing/crc32.h"
#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "math/transform_tree.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/binding_records.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A NaN is unequal to itself, so a result that may be one is compared through SameFloat below;
// EXPECT_EQ would fail on NaN against NaN even when the value was stored exactly as given.
// Infinities compare equal to themselves and need no such care.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Equal, or both NaN.
bool SameFloat(float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; }

// The sine and cosine of 45 degrees. A quaternion turning by t about an axis holds sin(t/2) on
// that axis and cos(t/2) in w, so {0, 0, kH, kH} is a quarter turn about +z. The constant is
// rounded, hence EXPECT_NEAR wherever a result is computed from it.
constexpr float kH = 0.70710678f;

// Adds nothing to ScriptCallTest but a common base: the fixtures below derive from it, and those
// that override SetUp or TearDown call the base SetUp first and the base TearDown last, so their
// own members are set up and released between the two.
class AnimationCallsTest : public ScriptCallTest {};

// Looks up each name of fifteen binding tables in the started library. The list is written by
// hand, so a new binding table is covered here only once its Table function is added to it.
TEST_F(AnimationCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingTable& bindings :
         {PlaybackBindings_Table(), ParameterBindings_Table(), BodyBindings_Table(), GraphNodeBindings_Table(),
          StreamValueBindings_Table(), RigBindings_Table(), PoseStreamBindings_Table(), ControllerBindings_Table(),
          HandleParameterBindings_Table(), GuardedObjectBindings_Table(), ValueHandleBindings_Table(),
          RequestBindings_Table(), BodyDescriptionBindings_Table(), SampleRecordBindings_Table(),
          JsonTextBindings_Table()}) {
        // The address found is compared, not merely its presence. Two entries that share a name
        // but not a function cannot both match a single lookup, so a clash of names between two
        // tables shows up here, with the name in the message.
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

// Builds a state from the five fields the playback tests vary. The other fields keep what the
// empty initialiser gives them; a test that needs a speed, a loop count, a weight or a clip sets
// it on the returned copy before its first call.
PlaybackState State(uint32_t flags, int32_t wrapMode, float start, float end, double time) {
    PlaybackState state{};
    state.flags = flags;
    state.wrapMode = wrapMode;
    state.rangeStart = start;
    state.rangeEnd = end;
    state.time = time;
    return state;
}

TEST_F(AnimationCallsTest, SpeedCountsAPendingTurnOrMarksADirectionChange) {
    // A pending turn in ping-pong: cycle 2 is even, so a forward speed counts forwards.
    PlaybackState pending = State(kPlaybackDirectionPending, kWrapPingPong, 0.0f, 1.0f, 2.5);
    // Time 2.5 in a range of length 1 lies in cycle floor(2.5) = 2. The forward speed settles the
    // pending turn: the pending bits go and the count moves from 3 to 4, upwards because the cycle
    // is even and the speed positive.
    pending.loopCount = 3;
    Call<void>("Playback_SetSpeed", &pending, 1.0f);
    EXPECT_EQ(pending.flags & kPlaybackDirectionPending, 0u);
    EXPECT_EQ(pending.loopCount, 4);
    EXPECT_EQ(pending.speed, 1.0f);
    EXPECT_EQ(pending.speedCopy, 1.0f);

    // Stopping a clamped state marks the time changed and stops at the end;
    // going backwards stops at the start.
    PlaybackState clamped = State(kPlaybackDirectionSecondHalf, 1, 0.5f, 2.0f, 1.0);
    // Stored directly rather than through Playback_SetSpeed, so the flags and the stop time are
    // still untouched when the call under test runs. Going from 3 to 0 leaves the positive sign
    // class, which is what marks the time as changed.
    clamped.speed = 3.0f;
    Call<void>("Playback_SetSpeed", &clamped, 0.0f);
    // The mask kPlaybackDirectionPending includes the bit kPlaybackTimeChanged, so this asks for
    // that bit to be set and for any other bit of the mask to be clear. A plain test for a
    // non-zero result would also accept a turn still pending.
    EXPECT_EQ(clamped.flags & kPlaybackDirectionPending, kPlaybackTimeChanged);
    EXPECT_EQ(clamped.speed, 0.0f);
    EXPECT_EQ(clamped.speedCopy, 0.0f);
    EXPECT_EQ(clamped.stopTime, 2.0f);
    Call<void>("Playback_SetSpeed", &clamped, -1.0f);
    EXPECT_EQ(clamped.stopTime, 0.5f);
    EXPECT_EQ(Call<float>("Playback_GetSpeed", &clamped), -1.0f);
    // The divisor is the range end 2.0, not the span 2.0 - 0.5 = 1.5: -1 / 2.0 is -0.5, where the
    // span would give about -0.67. The setter below multiplies by the same number, turning 2.0
    // into a speed of 4.0.
    EXPECT_EQ(Call<float>("Playback_GetNormalizedSpeed", &clamped), -0.5f);

    // The normalised speed stores both copies and nothing else.
    clamped.flags = 0;
    Call<void>("Playback_SetNormalizedSpeed", &clamped, 2.0f);
    EXPECT_EQ(clamped.speed, 4.0f);
    EXPECT_EQ(clamped.speedCopy, 4.0f);
    EXPECT_EQ(clamped.flags, 0u);
    // Left over from the speed of -1. Playback_SetSpeed with a positive speed would have moved it
    // to the range end 2.0, so the old 0.5 shows that the normalised setter does not work out the
    // stop time again.
    EXPECT_EQ(clamped.stopTime, 0.5f);
}

// Speeds that are not finite are stored as given: NaN is of the negative
// sign class, so it turns a forward state and stops it at the range start.
TEST_F(AnimationCallsTest, SpeedsThatAreNotFiniteAreStoredWithTheirSignClass) {
    // Each row holds the old speed, the new one, whether the time gets marked, and the resulting
    // stop time. The mark follows a change of sign class: 2 to infinity stays positive and is not
    // marked, while 0 to infinity is, so zero is a class of its own. In the range 0.5 to 2.0 the
    // negative class stops at 0.5 and the positive one at 2.0.
    const struct {
        float old;
        float given;
        bool marked;
        float stopTime;
    } kCases[] = {
        {2.0f, kNaN, true, 0.5f},  {-1.0f, kNaN, false, 0.5f}, {2.0f, kInf, false, 2.0f},
        {2.0f, -kInf, true, 0.5f}, {0.0f, kInf, true, 2.0f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.old << " to " << c.given);
        // A fresh state for each row: the mark is a sticky bit, so a state shared between rows
        // would carry it from a marked row into one that expects it clear.
        PlaybackState state = State(0, 1, 0.5f, 2.0f, 1.0);
        state.speed = c.old;
        Call<void>("Playback_SetSpeed", &state, c.given);
        EXPECT_EQ((state.flags & kPlaybackTimeChanged) != 0, c.marked);
        EXPECT_TRUE(SameFloat(state.speed, c.given)) << state.speed;
        EXPECT_EQ(state.stopTime, c.stopTime);
    }
}

TEST_F(AnimationCallsTest, TimesWrapAndMarkTheTimeChanged) {
    PlaybackState state = State(kPlaybackDirectionSecondHalf | kPlaybackEnabled, 1, 0.0f, 2.0f, 3.0);
    // Time 3.0 over the length 2.0 gives 1.5. The getters answer the raw time, so a state in clamp
    // mode reads beyond its range until a setter changes it.
    EXPECT_EQ(Call<float>("Playback_GetNormalizedTime", &state), 1.5f);
    EXPECT_EQ(Call<float>("Playback_GetTime", &state), 3.0f);

    // 0.75 of the length 2.0 is time 1.5, which lies inside the range, so the raw and the wrapped
    // time agree. The setter trades the second-half bit for the time-changed bit and leaves the
    // enabled bit alone.
    Call<void>("Playback_SetNormalizedTime", &state, 0.75f);
    EXPECT_EQ(state.time, 1.5);
    EXPECT_EQ(state.wrappedTime, 1.5f);
    EXPECT_EQ(state.flags, kPlaybackTimeChanged | kPlaybackEnabled);

    // Mode 2 repeats: the raw time is kept, the wrapped one lies in the range.
    state.wrapMode = 2;
    // Replaces the whole flag word, which also drops the enabled bit. The check that the state is
    // not enabled, at the end of this test, depends on that.
    state.flags = kPlaybackDirectionSecondHalf;
    // Two whole lengths of 2.0 come off 5.0, leaving a wrapped time of 1.0. The raw time stays
    // 5.0, so the number of cycles already played can still be worked out from it.
    Call<void>("Playback_SetTime", &state, 5.0f);
    EXPECT_EQ(state.time, 5.0);
    EXPECT_FLOAT_EQ(state.wrappedTime, 1.0f);
    EXPECT_EQ(state.flags, kPlaybackTimeChanged);

    // The weight and the extra tag are stored without a new bit in the flags. The tag reports
    // itself through dirtyBits instead, the word that Playback_CollectDirty gathers and clears for
    // a whole component.
    Call<void>("Playback_SetWeight", &state, 0.25f);
    EXPECT_EQ(Call<float>("Playback_GetWeight", &state), 0.25f);
    EXPECT_EQ(state.flags, kPlaybackTimeChanged);
    Call<void>("Playback_SetExtraTag", &state, int32_t{7});
    EXPECT_EQ(state.extraTag, 7);
    EXPECT_EQ(state.dirtyBits, kPlaybackExtraTagDirty);
    EXPECT_FALSE(Call<bool>("Playback_IsEnabled", &state));
}

// A component of two named states, its update counted.
class PlaybackComponentCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        walk = State(0, 1, 0.0f, 2.0f, 1.5);
        walk.name = "walk";
        run = State(0, 1, 0.0f, 2.0f, 0.5);
        run.name = "run";
        states[0] = &walk;
        states[1] = &run;
        // The component sees its states through a begin and end pointer over the fixture's own
        // array, so tests can change walk and run directly and the component's calls meet the new
        // values at once.
        component.statesBegin = states;
        component.statesEnd = states + 2;
        LabeledArray_Init(component.sorted, 1);
        component.hooks.update = [](PlaybackComponent*) { ++g_updates; };
        g_updates = 0;
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(component.sorted);
        AnimationCallsTest::TearDown();
    }

    // Static because the update hook is a lambda without captures and has no fixture to count
    // into. It outlives each test, so SetUp puts it back to 0.
    static inline int g_updates = 0;
    PlaybackState walk{}, run{};
    PlaybackState* states[2] = {};
    PlaybackComponent component{};
};

TEST_F(PlaybackComponentCallsTest, RewindByNameTakesTheScriptsString) {
    const std::u16string name = u"run";
    const ScriptStringView view = View(name);
    Call<void>("Playback_RewindByName", &component, &view);
    // Run starts at 0.5 and walk at 1.5, so a rewind of the wrong state, or of both, would change
    // one of the checked times. The rewind also marks the time changed, as the time setters do.
    EXPECT_EQ(run.time, 0.0);
    EXPECT_EQ(run.flags, kPlaybackTimeChanged);
    EXPECT_EQ(walk.time, 1.5);

    // A null or unknown name rewinds nothing.
    walk.flags = run.flags = 0;
    const std::u16string other = u"swim";
    const ScriptStringView none{nullptr, 0}, unknown = View(other);
    Call<void>("Playback_RewindByName", &component, &none);
    Call<void>("Playback_RewindByName", &component, &unknown);
    EXPECT_EQ(walk.flags | run.flags, 0u);

    Call<void>("Playback_RewindAll", &component);
    EXPECT_EQ(walk.time, 0.0);
    // The AND of the two words holds the bit only when both states carry it, so one comparison
    // covers walk and run together.
    EXPECT_EQ(walk.flags & run.flags, kPlaybackTimeChanged);
}

TEST_F(PlaybackComponentCallsTest, EnabledStatesDirtyBitsAndSortedEntries) {
    EXPECT_FALSE(Call<bool>("Playback_AnyEnabled", &component));
    run.flags = kPlaybackEnabled;
    EXPECT_TRUE(Call<bool>("Playback_AnyEnabled", &component));

    // Dirty bits merge from every state; only an enabled, weighted state with a clip asks for the update.
    walk.dirtyBits = 0x4;
    run.dirtyBits = 0x2;
    Call<void>("Playback_CollectDirty", &component);
    EXPECT_EQ(component.dirtyMask, 0x6u);
    EXPECT_EQ(walk.dirtyBits | run.dirtyBits, 0u);
    EXPECT_EQ(g_updates, 0);
    // Any non-null address serves as a clip here, since the test looks at nothing behind it.
    const int clip = 0;
    run.clip = &clip;
    run.weight = 1.0f;
    // Both states have no dirty bits left by now, and the update is still asked for once. The
    // request therefore depends on run being enabled, weighted and having a clip, not on anything
    // having changed since the last collection.
    Call<void>("Playback_CollectDirty", &component);
    EXPECT_EQ(g_updates, 1);

    // Inserting 5, -3, 5, 9, -3 leaves -3, 5, 9: a value already present is dropped, and the
    // others are placed in ascending order whatever order they came in.
    for (const int32_t value : {5, -3, 5, 9, -3}) Call<void>("Playback_SortedInsert", &component, value);
    ASSERT_EQ(Call<int32_t>("Playback_SortedCount", &component), 3);
    EXPECT_EQ(component.sorted.data[0], -3);
    EXPECT_EQ(component.sorted.data[1], 5);
    EXPECT_EQ(component.sorted.data[2], 9);
}

TEST_F(AnimationCallsTest, RotationHelpersAnswerIntoTheOutRecords) {
    const Quaternionf quarterZ{0, 0, kH, kH};
    const Vector3f x{1, 0, 0};
    // Filled with 9 so that a component the call leaves unwritten shows up. The entry point
    // answers into this record and also returns its address, which the next line checks. The
    // quarter turn about z takes (1, 0, 0) to (0, 1, 0).
    Vector3f turned{9, 9, 9};
    EXPECT_EQ(Call<Vector3f*>("Quaternion_RotateVector", &turned, &quarterZ, &x), &turned);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);

    // A quaternion of length 0 has no direction to scale to length 1, so the answer is the
    // fallback rather than a division by zero. The one of length 2 is scaled normally, and its w
    // goes from 2 to 1.
    const Quaternionf zero{0, 0, 0, 0}, longer{0, 0, 0, 2};
    Quaternionf q{5, 5, 5, 5};
    Call<Quaternionf*>("Quaternion_Normalize", &q, &zero);
    EXPECT_EQ(q.w, QuaternionFallback.w);
    EXPECT_EQ(q.x, QuaternionFallback.x);
    Call<Quaternionf*>("Quaternion_Normalize", &q, &longer);
    EXPECT_EQ(q.w, 1.0f);

    // A child under a parent mirrored in y: x and z of its rotation flip.
    TransformTree* tree = TransformTree_Create(2, 1);
    // Hangs node 1 under node 0, so the mirror in node 0's scale reaches the child's world
    // rotation. The child turns by a quarter about z; under the mirror its z goes from kH to -kH
    // while w keeps its sign, which is the same turn the other way.
    tree->parentIndices[1] = 0;
    tree->localTransforms[0].scale = {1, -1, 1, 0};
    tree->localTransforms[1].rotation = {0, 0, kH, kH};
    // The entry point takes the index and the tree pointer by address, so both need variables of
    // their own rather than literals in the call.
    const uint32_t child = 1;
    Call<Quaternionf*>("TransformTree_WorldRotation2", &q, &child, &tree);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, -0.70711f, 1e-5f);
    EXPECT_NEAR(q.w, 0.70711f, 1e-5f);
    TransformTree_Destroy(tree);
}

TEST_F(AnimationCallsTest, BodyReadsGoalsAndAngleReachTheEngine) {
    TransformTree* tree = TransformTree_Create(1, 1);
    // A total mass of 2.0 and the mass-weighted sum of positions. The centre is the sum divided by
    // the mass: 4 / 2 = 2 in x and 6 / 2 = 3 in z, as checked once access is allowed.
    const BodyMassBlock mass{2.0f, {4.0f, -2.0f, 6.0f}};
    BodyContext body{};
    body.tree = tree;
    body.instanceId = 57;
    body.blobIndex = -1;
    body.massBlock = &mass;

    // Before any evaluation the reads are refused with a report and answer zero or the fallback.
    Vector3f centre{9, 9, 9};
    Quaternionf q{5, 5, 5, 5};
    {
        // The capture lives in its own block so that it sees just the two refused reads. Both
        // outputs were filled with other numbers before, so a refusal has to write its answer and
        // not merely return.
        LogCapture log;
        Call<Vector3f*>("BodyPose_CenterOfMass", &centre, &body);
        Call<Quaternionf*>("BodyPose_BlobRotation", &q, &body);
        EXPECT_EQ(log.Count(), 2u);
    }
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(q.w, QuaternionFallback.w);
    body.accessAllowed = 1;
    Call<Vector3f*>("BodyPose_CenterOfMass", &centre, &body);
    EXPECT_FLOAT_EQ(centre.x, 2.0f);
    EXPECT_FLOAT_EQ(centre.z, 3.0f);

    // Goal 2's base rotation is a quarter turn about +y; the engine's goal service keeps it on the body.
    const Quaternionf identity{0, 0, 0, 1};
    // The identity goal leaves the base rotation as the whole result, so the stored value can be
    // checked directly: {0, kH, 0, kH}, a quarter turn about y.
    Call<void>("BodyPose_GoalRotation", &body, int32_t{2}, &identity);
    EXPECT_NEAR(body.goalRotations[2].y, kH, 1e-6f);
    EXPECT_NEAR(body.goalRotations[2].w, kH, 1e-6f);

    // Evaluated on first use, then the default pose's reference rotation.
    const BodyPoseBlock pose{{0, 0, kH, kH}};
    // Set before the first use, because the evaluation happens inside the next call and takes its
    // reference rotation from this pose. The evaluated flag is checked afterwards to show that the
    // read itself did the work.
    body.defaultPose = &pose;
    Call<Quaternionf*>("BodyPose_WorldRotationDelta", &q, &body);
    EXPECT_EQ(body.evaluated, 1);
    EXPECT_NEAR(q.z, kH, 1e-6f);
    EXPECT_NEAR(q.w, kH, 1e-6f);
    TransformTree_Destroy(tree);

    AngleDirectionComponent component(1);
    // Half of pi is a right angle, so the direction is (cos, sin) = (0, 1). The tolerance covers
    // the rounding of pi and of the cosine.
    Call<void>("Component_SetAngle", &component, std::acos(-1.0f) / 2);
    EXPECT_NEAR(component.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(component.direction.y, 1.0f, 1e-6f);
}

// A node index at or past a built tree's count is the range error, and the
// out record, the body and its goals stay as they were.
TEST_F(AnimationCallsTest, NodeIndicesOutsideTheTreeAreRefused) {
    TransformTree* tree = TransformTree_Create(2, 1);
    tree->parentIndices[1] = 0;
    const Quaternionf identity{0, 0, 0, 1};
    // An empty class name stands for a call that goes through. The same expected string then
    // serves accepted and refused rows, as RaisedClass is compared with it in both cases.
    struct IndexCase {
        uint32_t index;
        const char* raised;
    };
    // The tree has two nodes, so 0 and 1 are the valid indices and 2 is the first one past the
    // end. 0xffffffff is -1 when read as signed; a signed comparison against the count would let
    // it through, so the row holds the check to unsigned.
    const IndexCase cases[] = {{0, ""}, {1, ""}, {2, "System.ArgumentOutOfRangeException"},
                               {0x7fffffff, "System.ArgumentOutOfRangeException"},
                               {0xffffffff, "System.ArgumentOutOfRangeException"}};
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.index);
        const bool refused = c.raised[0] != '\0';
        Quaternionf q{5, 5, 5, 5};
        EXPECT_EQ(RaisedClass<Quaternionf*>("TransformTree_WorldRotation2", &q, &c.index, &tree), c.raised);
        if (refused) {
            EXPECT_EQ(q.w, 5.0f);
        }

        // A new body for each row, so an evaluation in an earlier row cannot satisfy the next. The
        // goal starts as {7, 7, 7, 7}, which no result of the identity goal can equal, so an
        // unwanted store is visible.
        BodyContext body{};
        body.tree = tree;
        body.rootIndex = c.index;
        body.blobIndex = -1;
        body.goalRotations[1] = {7, 7, 7, 7};
        EXPECT_EQ(RaisedClass<Quaternionf*>("BodyPose_WorldRotationDelta", &q, &body), c.raised);
        // A refused index leaves the flag at 0, so the check comes before the evaluation is
        // recorded as done. Otherwise a later read would take the body for evaluated although no
        // pose was worked out.
        EXPECT_EQ(body.evaluated, refused ? 0 : 1);
        EXPECT_EQ(RaisedClass("BodyPose_GoalRotation", &body, int32_t{1}, &identity), c.raised);
        if (refused) {
            EXPECT_EQ(body.goalRotations[1].x, 7.0f);
        } else {
            EXPECT_NE(body.goalRotations[1].x, 7.0f);
        }
    }
    // The class alone does not say which argument was wrong, so the message is checked too, with
    // the first index past the end.
    Quaternionf out{};
    const std::string message = Raised<Quaternionf*>("TransformTree_WorldRotation2", &out, &cases[2].index, &tree);
    EXPECT_NE(message.find("outside the transform tree"), std::string::npos) << message;
    TransformTree_Destroy(tree);
}

// A component running the engine's controller through a handle of its own pool.
class ParameterCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        HandleEntryPool_Init(&pool, 1);
        entry = HandleEntryPool_Acquire(&pool);
        // The cast picks the address of the AnimationController base, which need not equal the
        // address of the derived object. The stored address and the type it is read back as have
        // to agree, so the cast must stay as it is when the controller class gains other bases.
        entry->target.store(static_cast<AnimationController*>(&controller));
        handle = NodeHandle_FromEntry(entry);
        // The component keeps a pointer to the fixture's handle, not a copy. A test can therefore
        // make the controller unreachable by changing handle.version alone, without touching the
        // pool.
        component = {1, 1, &handle};
    }
    void TearDown() override {
        HandleEntryPool_Destroy(&pool);
        AnimationCallsTest::TearDown();
    }

    ParameterController controller{1};
    HandleEntryPool pool{};
    HandleEntry* entry = nullptr;
    NodeHandle handle{};
    ParameterComponent component{};
};

TEST_F(ParameterCallsTest, NamedParametersAreSetAndReadByTheScriptsNames) {
    controller.Add("Speed", ParameterType::Float);
    controller.Add("Steps", ParameterType::Integer);
    controller.Add("Grounded", ParameterType::Bool);
    controller.Add("Jump", ParameterType::Trigger);
    // Marks Lean as driven at the moment it is added. It is the one parameter Parameter_Query
    // answers true for; Speed, of the same type but not driven, answers false.
    controller.Add("Lean", ParameterType::Float)->driven = 1;
    const std::u16string speed = u"Speed", steps = u"Steps", grounded = u"Grounded", jump = u"Jump", lean = u"Lean";
    const ScriptStringView speedName = View(speed), stepsName = View(steps), groundedName = View(grounded),
                           jumpName = View(jump), leanName = View(lean);

    Call<void>("Parameter_SetFloat", &component, &speedName, 2.0f);
    // The damping argument of 0 leaves nothing to smooth, so the value goes from 2.0 straight to
    // the target 4.0 instead of part of the way.
    Call<void>("Parameter_SetFloatDamped", &component, &speedName, 4.0f, 0.0f, 0.5f);
    Call<void>("Parameter_SetInteger", &component, &stepsName, int32_t{-3});
    // A script's bool arrives as a byte, and any non-zero byte counts as true. With 0x80 the
    // lowest bit is clear, so an implementation that tested that bit, or stored the byte in
    // narrower form, would be caught.
    Call<void>("Parameter_SetBool", &component, &groundedName, uint8_t{0x80});
    Call<void>("Parameter_SetTrigger", &component, &jumpName);
    EXPECT_EQ(Call<float>("Parameter_GetFloat", &component, &speedName), 4.0f);
    EXPECT_EQ(Call<int32_t>("Parameter_GetInteger", &component, &stepsName), -3);
    EXPECT_TRUE(Call<bool>("Parameter_GetBool", &component, &groundedName));
    // A trigger can be read through the bool getter: true once set, false again after the reset
    // that follows.
    EXPECT_TRUE(Call<bool>("Parameter_GetBool", &component, &jumpName));
    Call<void>("Parameter_ResetTrigger", &component, &jumpName);
    EXPECT_FALSE(Call<bool>("Parameter_GetBool", &component, &jumpName));
    EXPECT_TRUE(Call<bool>("Parameter_Query", &component, &leanName));
    EXPECT_FALSE(Call<bool>("Parameter_Query", &component, &speedName));

    // A wrong type or a null name fails silently; a stale controller answers 0.
    const ScriptStringView null{nullptr, 0};
    EXPECT_EQ(Call<int32_t>("Parameter_GetInteger", &component, &speedName), 0);
    EXPECT_EQ(Call<float>("Parameter_GetFloat", &component, &null), 0.0f);
    // The handle's version no longer matches its entry, though the controller and its parameters
    // still exist. The reads must answer 0 and false from the failed match, even for Speed, which
    // still holds 4.0, and for Lean, which is still driven.
    handle.version += 2;
    EXPECT_EQ(Call<float>("Parameter_GetFloat", &component, &speedName), 0.0f);
    EXPECT_FALSE(Call<bool>("Parameter_Query", &component, &leanName));
}

// A controller component over two layered controllers by handle, the
// first released (stale).
class ControllerCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        HandleEntryPool_Init(&pool, 1);
        for (int i = 0; i < 2; ++i) {
            HandleEntry* entry = HandleEntryPool_Acquire(&pool);
            entry->target.store(static_cast<AnimationController*>(&controllers[i]));
            handles[i] = NodeHandle_FromEntry(entry);
        }
        // Copied before the release so that tests can also pass the dead handle by itself.
        // Handles[0] stays in the component's list with its old version, so component calls meet a
        // stale handle at index 0 and a live one at index 1.
        stale = handles[0];
        HandleEntryPool_Release(&pool, handles[0].entry);
        component.controllerHandles = handles;
        component.controllerHandleCount = 2;
        component.layerCount = 2;
        component.playable = 1;
    }
    void TearDown() override {
        HandleEntryPool_Destroy(&pool);
        AnimationCallsTest::TearDown();
    }

    LayeredController controllers[2] = {LayeredController(1, 2), LayeredController(1, 2)};
    HandleEntryPool pool{};
    NodeHandle handles[2]{};
    NodeHandle stale{};
    ControllerComponent component{1};
};

TEST_F(ControllerCallsTest, LayersSpeedAndParametersThroughTheComponent) {
    // The setter passes over the stale first handle and reaches the second controller. The getter
    // two lines further on looks no further than the first handle and so answers the default
    // weight, not the 0.75 just stored.
    Call<void>("Controller_SetLayerWeight", &component, int32_t{1}, 0.75f);
    EXPECT_EQ(controllers[0].weights.data[1], 0.0f);
    EXPECT_EQ(controllers[1].weights.data[1], 0.75f);
    EXPECT_EQ(Call<float>("Controller_GetLayerWeight", &component, int32_t{1}), kDefaultLayerWeight);  // stale first
    controllers[1].layers.data[0].current.nameHash = 21;
    LayerStateInfo state{};
    Call<void>("Controller_GetStateInfo", &component, int32_t{0}, &state);
    EXPECT_EQ(state.nameHash, 21);

    // The playable state holds a pointer to the speed rather than the speed itself, so the call is
    // seen through this local variable. In reversible mode a negative speed also sets the reverse
    // byte.
    float written = 0.0f;
    PlayableState playable{0, &written, 0, 0};
    component.playableState = &playable;
    component.speedMode = kSpeedModeReversible;
    Call<void>("Controller_SetSpeed", &component, -1.5f);
    EXPECT_EQ(written, -1.5f);
    EXPECT_EQ(playable.reverse, 1);
    // Index 6 leaves the playback value alone, while index 3 stores whether the byte is non-zero,
    // so the 2 passed below arrives as 1.
    Call<void>("Controller_SetPlaybackFlag", &component, int32_t{6}, uint8_t{1});
    EXPECT_EQ(playable.playbackValue, 0);
    Call<void>("Controller_SetPlaybackFlag", &component, int32_t{3}, uint8_t{2});
    EXPECT_EQ(playable.playbackValue, 1);

    // Named parameters go to the first handle's controller: a stale one answers 0.
    controllers[1].Add("Speed", ParameterType::Float);
    const std::u16string speed = u"Speed";
    const ScriptStringView name = View(speed);
    // Narrows the component to the live handle so the named parameter can be set. Further down the
    // list starts at handles[0] again with the count still 1, so the stale handle is all the
    // component sees and the same read answers 0 instead of 2.5.
    component.controllerHandles = &handles[1];
    component.controllerHandleCount = 1;
    Call<void>("Controller_SetFloat", &component, &name, 2.5f);
    EXPECT_EQ(Call<float>("Controller_GetFloat", &component, &name), 2.5f);
    component.controllerHandles = handles;
    EXPECT_EQ(Call<float>("Controller_GetFloat", &component, &name), 0.0f);
}

// The unsigned mode stops for anything not above 0, NaN included; the
// signed modes store what they are given, and the reversible one plays
// backwards for a negative infinity.
TEST_F(ControllerCallsTest, SpeedModesTakeValuesThatAreNotFinite) {
    // Each row gives the mode, the speed passed, the speed expected in the component and in the
    // playable, and the reverse byte. NaN in reversible mode is stored as it is but does not play
    // backwards, since NaN < 0 is false; negative infinity does.
    const struct {
        int32_t mode;
        float given;
        float stored;
        uint8_t reverse;
    } kCases[] = {
        {kSpeedModeUnsigned, kNaN, 0.0f, 0},    {kSpeedModeUnsigned, -kInf, 0.0f, 0},
        {kSpeedModeUnsigned, kInf, kInf, 0},    {kSpeedModeSigned, kNaN, kNaN, 0},
        {kSpeedModeSigned, -kInf, -kInf, 0},    {kSpeedModeReversible, -kInf, -kInf, 1},
        {kSpeedModeReversible, kNaN, kNaN, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.mode << ": " << c.given);
        // Starts at 1, a value no row expects, so a mode that stored nothing at all could not pass
        // for one that stored 0.
        float written = 1.0f;
        PlayableState playable{0, &written, 0, 0};
        component.playableState = &playable;
        component.speedMode = c.mode;
        Call<void>("Controller_SetSpeed", &component, c.given);
        // The speed is kept in two places, the component's own field and the one behind the
        // playable's pointer. Both have to hold the same result, so both are compared, with NaN
        // taken as equal to NaN.
        for (const float seen : {component.speed, written})
            EXPECT_TRUE(SameFloat(seen, c.stored)) << seen;
        EXPECT_EQ(playable.reverse, c.reverse);
    }
    // The pointer still names the playable of the last row, which ended with the loop body, so it
    // is cleared before anything can follow it.
    component.playableState = nullptr;
}

TEST_F(ControllerCallsTest, HandleFormsCheckTheHandleFirst) {
    Call<void>("ControllerHandle_SetLayerWeight", &handles[1], int32_t{0}, 0.5f);
    EXPECT_EQ(controllers[1].weights.data[0], 0.5f);
    EXPECT_EQ(Call<float>("ControllerHandle_GetLayerWeight", &handles[1], int32_t{0}), 0.5f);
    controllers[1].layers.data[1].next.nameHash = 8;
    LayerStateInfo state{};
    Call<void>("ControllerHandle_GetNextStateInfo", &handles[1], int32_t{1}, &state);
    EXPECT_EQ(state.nameHash, 8);
    EXPECT_EQ(Call<int32_t>("ControllerHandle_GetTransitionFlag", &handles[1], int32_t{1}, uint8_t{1}), 1);

    // Two ways for a handle to be bad, with different exceptions: a handle with neither entry nor
    // version is the null reference, while one whose version no longer matches is an argument
    // error. Scripts can tell the two apart by class.
    const NodeHandle null{nullptr, 0};
    struct Case {
        const NodeHandle* handle;
        const char* exception;
    } cases[] = {{&stale, "System.ArgumentException"}, {&null, "System.NullReferenceException"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exception);
        EXPECT_EQ(RaisedClass("ControllerHandle_SetLayerWeight", c.handle, int32_t{0}, 0.25f), c.exception);
        EXPECT_EQ(RaisedClass<float>("ControllerHandle_GetLayerWeight", c.handle, int32_t{0}), c.exception);
        LayerTransitionInfo transition{};
        EXPECT_EQ(RaisedClass("ControllerHandle_GetTransitionInfo", c.handle, int32_t{0}, &transition), c.exception);
        EXPECT_EQ(RaisedClass("ControllerHandle_GetStateInfo", c.handle, int32_t{0}, &state), c.exception);
    }
    // This is the controller the stale handle used to name. Its weight is still 0, so the refused
    // store of 0.25 did not reach it through the old entry.
    EXPECT_EQ(controllers[0].weights.data[0], 0.0f);
}

TEST_F(ControllerCallsTest, FurtherLayerQueriesAndFieldsThroughTheComponent) {
    controllers[1].layerNames = {"Base", "Upper"};
    // A non-zero hash in the transition record is what makes layer 1 count as in transition. Layer
    // 0 has none and answers false.
    controllers[1].layers.data[1].transition.nameHash = 5;
    EXPECT_EQ(Call<int32_t>("Controller_GetLayerCount", &component), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("Controller_GetLayerName", &component, int32_t{1})),
              "Upper");
    // A layer index outside the list gives an empty string, not null and not an exception, while
    // an unknown name gives index -1 in the other direction.
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("Controller_GetLayerName", &component, int32_t{7})), "");
    const std::u16string upper = u"Upper", missing = u"Legs";
    const ScriptStringView upperName = View(upper), missingName = View(missing);
    EXPECT_EQ(Call<int32_t>("Controller_GetLayerIndex", &component, &upperName), 1);
    EXPECT_EQ(Call<int32_t>("Controller_GetLayerIndex", &component, &missingName), -1);
    EXPECT_TRUE(Call<bool>("Controller_IsInTransition", &component, int32_t{1}));
    EXPECT_FALSE(Call<bool>("Controller_IsInTransition", &component, int32_t{0}));
    component.controllerHandleCount = 1;  // the stale handle only: the defaults
    EXPECT_EQ(Call<int32_t>("Controller_GetLayerCount", &component), 0);
    EXPECT_EQ(Call<int32_t>("Controller_GetLayerIndex", &component, &upperName), -1);

    component.speed = 0.5f;
    // Three flag bits share this byte with others: 0xFD is 1111 1101 in binary, and its low three
    // bits are 101, which is 5. The getter has to mask off the rest.
    component.flags[0] = 0xFD;
    EXPECT_EQ(Call<float>("Controller_GetSpeed", &component), 0.5f);
    EXPECT_EQ(Call<uint8_t>("Controller_GetFlagBits", &component), 5);
    // The byte 0x40 is stored as 1, so the field holds a plain 0 or 1 whatever non-zero value the
    // script's bool arrived as.
    Call<void>("Controller_SetFlagC", &component, uint8_t{0x40});
    EXPECT_EQ(component.flags[2], 1);
    EXPECT_TRUE(Call<bool>("Controller_GetFlagC", &component));
    const Quaternionf turn{0, 1, 0, 0};
    Call<void>("Controller_SetRootRotation", &component, &turn);
    Quaternionf back{};
    Call<void>("Controller_GetRootRotation", &component, &back);
    EXPECT_EQ(back.y, 1.0f);
    EXPECT_EQ(RaisedClass<float>("Controller_GetSpeed", static_cast<ControllerComponent*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(ControllerCallsTest, ClipListsComeBackAsManagedRecordsWithTheirClipsWrapped) {
    // The managed layout the engine's records must match: 16 bytes, with the clip reference at 0
    // and the weight at 8. The reference is declared as a field so that the runtime knows the slot
    // holds an object.
    ScriptClass* clipInfo = runtime->DefineValueType("Orrery", "Orrery.Animation", "ClipInfo", 16, 8);
    runtime->AddFieldAt(clipInfo, "clip", runtime->engineObjectClass(), 0);
    ControllerComponent clip(1);
    // Gives the local object an instance id, which is how the clip list names its clips. It is
    // unregistered at the end of the test, because the object dies with the scope and its id must
    // not lead to a dead address.
    Object_RegisterNewInstance(&clip);
    LayeredController::Layer& layer = controllers[1].layers.data[1];
    layer.clips[1][0] = {clip.instanceId, 0.25f};
    // No live object has this id, so the record comes back with a null clip but keeps its place
    // and its weight of 0.75. Dropping it would change the length the script sees.
    layer.clips[1][1] = {424242, 0.75f};  // names nothing live
    layer.clipCounts[1] = 2;

    for (const char* form : {"Controller_GetNextClipInfo", "Controller_GetClipInfo", "ControllerHandle_GetNextClipInfo",
                             "ControllerHandle_GetClipInfo"}) {
        SCOPED_TRACE(form);
        // One loop covers four entry points, sorted by their names: the prefix decides whether the
        // target is a handle or the component. The GetClipInfo forms take an extra byte, here 1
        // for the next state's list; "GetNextClipInfo" does not contain that text, so the two
        // forms stay apart.
        const bool byHandle = std::string(form).rfind("ControllerHandle_", 0) == 0;
        const bool byFlag = std::string(form).find("GetClipInfo") != std::string::npos;
        // Generic over the target because the component and the handle are different pointer
        // types, while the remaining arguments are the same for both.
        const auto list = [&](auto* target) {
            return byFlag ? Call<ScriptObject*>(form, target, int32_t{1}, uint8_t{1})
                          : Call<ScriptObject*>(form, target, int32_t{1});
        };
        ScriptObject* array = runtime->Keep(byHandle ? list(&handles[1]) : list(&component));
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(ScriptArray_RawLength(array), 2);
        EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(array, 0)), &clip);
        // Reference slots count in pointers of 8 bytes, so record 1, which starts at byte 16, is
        // slot 2 and not slot 1. Its weight lies at 16 + 8 = 24, where the copy below reads it.
        EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 2), nullptr);
        float weights[2];
        std::memcpy(&weights[0], ScriptArray_Data(array) + 8, 4);
        std::memcpy(&weights[1], ScriptArray_Data(array) + 24, 4);
        EXPECT_EQ(weights[0], 0.25f);
        EXPECT_EQ(weights[1], 0.75f);
    }
    // The current state has none; a stale handle raises.
    ScriptObject* none = runtime->Keep(Call<ScriptObject*>("Controller_GetCurrentClipInfo", &component, int32_t{1}));
    EXPECT_EQ(ScriptArray_RawLength(none), 0);
    EXPECT_EQ(RaisedClass<ScriptObject*>("ControllerHandle_GetCurrentClipInfo", &stale, int32_t{1}),
              "System.ArgumentException");
    Object_UnregisterInstance(&clip);
}

TEST_F(ControllerCallsTest, ParametersTargetsFieldsAndWeightedEntries) {
    // The managed parameter record is 32 bytes with the name at 0. The reads below use the same
    // layout: the type at 12, the float at 16 and the bool byte at 24, with the second record
    // starting at 32.
    ScriptClass* parameterClass = runtime->DefineValueType("Orrery", "Orrery.Animation", "ControllerParameter", 32, 8);
    runtime->AddFieldAt(parameterClass, "name", runtime->stringClass(), 0);
    controllers[1].Add("Speed", ParameterType::Float)->floatValue = 1.5f;
    controllers[1].Add("Grounded", ParameterType::Bool)->intValue = 1;
    ScriptObject* parameters = runtime->Keep(Call<ScriptObject*>("Controller_GetParameters", &component));
    ASSERT_EQ(ScriptArray_RawLength(parameters), 2);
    const char* element = ScriptArray_Data(parameters);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(parameters, 0)), "Speed");
    EXPECT_EQ(StandInRuntime::StringUtf8(*reinterpret_cast<ScriptObject* const*>(element + 32)), "Grounded");
    int32_t type = 0;
    float value = 0;
    std::memcpy(&type, element + 12, 4);
    std::memcpy(&value, element + 16, 4);
    EXPECT_EQ(type, static_cast<int32_t>(ParameterType::Float));
    EXPECT_EQ(value, 1.5f);
    // The second record's bool byte: 32 bytes to the record plus 24 within it. Grounded was given
    // an intValue of 1, so the native integer shows up here as a bool.
    EXPECT_EQ(static_cast<uint8_t>(element[32 + 24]), 1);

    // Targets: plain pointers, or entries that take a slot.
    ControllerComponent target(1);
    Object_RegisterNewInstance(&target);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, &target);
    runtime->Keep(wrapper);
    // An entry without a slot yet, marked by -1. With the last argument 1 the query looks for
    // entries holding a slot, so it turns true once slot is 2. With 0 it looks among the plain
    // targets, where this object does not appear.
    LabeledArray_PushBack(component.targetEntries, ControllerTargetEntry{&target, -1});
    EXPECT_FALSE(Call<bool>("Controller_HasTarget", &component, wrapper, uint8_t{1}));
    component.targetEntries.data[0].slot = 2;
    EXPECT_TRUE(Call<bool>("Controller_HasTarget", &component, wrapper, uint8_t{1}));
    EXPECT_FALSE(Call<bool>("Controller_HasTarget", &component, wrapper, uint8_t{0}));

    // Tracked fields notify; the avatar is kept as an instance id.
    ScopedChangeCounter changes(Object_ClassIndex(&component));
    Call<void>("Controller_SetAvatar", &component, wrapper);
    EXPECT_EQ(component.referencedAvatarId, target.instanceId);
    EXPECT_EQ(Call<ScriptObject*>("Controller_GetAvatar", &component), wrapper);
    // Only the low three bits belong to the setter: 0xF0 with 0xFF written becomes 0xF7. The upper
    // bits keep their old value, so a bit written beyond the third cannot leak into its
    // neighbours.
    component.flags[0] = 0xF0;
    Call<void>("Controller_SetFlagBits", &component, uint8_t{0xFF});
    EXPECT_EQ(component.flags[0], 0xF7);
    const Vector3f at{1, 2, 3};
    Call<void>("Controller_SetRootPosition", &component, &at);
    EXPECT_EQ(component.rootPosition[2], 3.0f);
    // One notification for each of the three setters. Taking the count also starts it again from
    // 0, which the checks for 0 and 2 further down rely on.
    EXPECT_EQ(changes.Take(), 3);

    WeightedListComponent list(1);
    // An entry is a plain record whose short string has to be initialised with its label before
    // use. The weight of 0.5 is the value the first call below writes again, to show that an
    // unchanged weight is no change.
    WeightedEntry entry{};
    ShortString_InitWithLabel(entry.name, 1);
    entry.weight = 0.5f;
    LabeledArray_PushBack(list.entries, entry);
    Call<void>("WeightedList_SetWeight", &list, int32_t{0}, 0.5f);  // unchanged: no notification
    Call<void>("WeightedList_SetWeight", &list, int32_t{1}, 0.9f);  // outside: nothing
    EXPECT_EQ(changes.Take(), 0);
    Call<void>("WeightedList_SetWeight", &list, int32_t{0}, 0.25f);
    EXPECT_EQ(Call<float>("WeightedList_GetWeight", &list, int32_t{0}), 0.25f);
    const std::u16string name = u"arms";
    const ScriptStringView view = View(name);
    Call<void>("WeightedList_SetName", &list, int32_t{0}, &view);
    Call<void>("WeightedList_SetName", &list, int32_t{0}, &view);  // the same bytes: no notification
    EXPECT_TRUE(ShortString_EqualsCStr(list.entries.data[0].name, "arms"));
    EXPECT_EQ(changes.Take(), 2);
    Object_UnregisterInstance(&target);
}

TEST_F(AnimationCallsTest, ScriptsCreateAndDestroyTheCompanionObjects) {
    // Pairs each constructor with a test of the native type it must make. The lambdas capture
    // nothing and so convert to plain function pointers, which lets the three different classes
    // share one table.
    struct Case {
        const char* create;
        bool (*isKind)(EngineObject*);
    } cases[] = {
        {"Controller_Create", [](EngineObject* o) { return dynamic_cast<ControllerComponent*>(o) != nullptr; }},
        {"GraphSource_Create", [](EngineObject* o) { return dynamic_cast<GraphSource*>(o) != nullptr; }},
        {"WeightedList_Create", [](EngineObject* o) { return dynamic_cast<WeightedListComponent*>(o) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        // A bare managed object with no native one behind it, the state a script's constructor is
        // in when it calls the entry point. The call attaches the native object to it, and from
        // then on the id, the native object and this wrapper lead to one another.
        ScriptObject* self = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>(c.create, self);
        EngineObject* made = ManagedToNativeObject(self);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.isKind(made));
        // The id is copied out because made dangles after the destroy call. The checks that follow
        // ask by id and through the wrapper, without touching the old pointer.
        const int32_t id = made->instanceId;
        EXPECT_NE(id, 0);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), made);
        EXPECT_EQ(InstanceId_ToManagedWrapper(id), self);

        Call<void>("AnimationObject_Destroy", self);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
        EXPECT_EQ(ManagedToNativeObject(self), nullptr);
        Call<void>("AnimationObject_Destroy", self);  // already gone: nothing
    }
    EXPECT_EQ(RaisedClass("Controller_Create", static_cast<ScriptObject*>(nullptr)), "System.NullReferenceException");
}

// A parameter table reached by a handle of its own pool.
class HandleParameterCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        HandleEntryPool_Init(&pool, 1);
        HandleEntry* entry = HandleEntryPool_Acquire(&pool);
        entry->target.store(static_cast<HandleParameterTarget*>(&table));
        handle = NodeHandle_FromEntry(entry);
        // Shares the entry with the good handle and differs in the version alone, so a refusal can
        // come from nothing but the version check.
        stale = {entry, handle.version + 2};
        for (const auto& [name, type] : {std::pair{"Speed", ParameterType::Float}, std::pair{"Steps", ParameterType::Integer},
                                         std::pair{"Grounded", ParameterType::Bool},
                                         std::pair{"Jump", ParameterType::Trigger}, std::pair{"Lean", ParameterType::Float}})
            table.parameters.Add(name, type);
        // Index 4 is Lean, the last of the five names added above. Tests refer to the others by
        // position too, such as slot 0 for Speed, so the order of the list must stay as it is.
        table.parameters.slots.data[4].driven = 1;
        reports.clear();
    }
    void TearDown() override {
        HandleEntryPool_Destroy(&pool);
        AnimationCallsTest::TearDown();
    }
    // A parameter's id is the CRC-32 of its name's bytes, without the terminating zero, taken as a
    // signed integer. The tests work it out the same way instead of listing numbers.
    static int32_t Id(const char* name) { return static_cast<int32_t>(Crc32_Hash(name, std::strlen(name))); }
    // Static because the report hook is a plain function and has no fixture to write to. SetUp
    // clears it, so reports do not carry over from one test to the next.
    static inline std::vector<std::pair<int32_t, int32_t>> reports;  // {status, id}
    static void Record(HandleParameterTarget*, ParameterStatus status, int32_t id) { reports.push_back({status, id}); }

    HandleParameterTable table{1};
    HandleEntryPool pool{};
    NodeHandle handle{};
    NodeHandle stale{};
};

TEST_F(HandleParameterCallsTest, ByIdOperationsReportEveryFailedStatus) {
    ScopedHooks<HandleParameterHooks> hooks(g_handleParameterHooks);
    hooks.Edit().reportStatus = &Record;
    Call<void>("HandleParam_SetFloat", &handle, Id("Speed"), 2.0f);
    Call<void>("HandleParam_SetInt", &handle, Id("Steps"), int32_t{-3});
    Call<void>("HandleParam_SetBool", &handle, Id("Grounded"), uint8_t{0x80});
    Call<void>("HandleParam_SignalA", &handle, Id("Jump"));
    EXPECT_EQ(Call<float>("HandleParam_GetFloat", &handle, Id("Speed")), 2.0f);
    EXPECT_EQ(Call<int32_t>("HandleParam_GetInt", &handle, Id("Steps")), -3);
    EXPECT_TRUE(Call<bool>("HandleParam_GetBool", &handle, Id("Grounded")));
    EXPECT_TRUE(Call<bool>("HandleParam_GetBool", &handle, Id("Jump")));
    Call<void>("HandleParam_SignalB", &handle, Id("Jump"));
    EXPECT_FALSE(Call<bool>("HandleParam_GetBool", &handle, Id("Jump")));
    // Setting, reading and resetting parameters of the right type reports nothing. Checking this
    // before the refusals makes the list compared below complete: it has one entry per refused
    // call, in call order.
    EXPECT_TRUE(reports.empty());

    // Refusals are reported with the object, the status and the id, never raised.
    Call<void>("HandleParam_SetFloat", &handle, Id("Lean"), 1.0f);
    EXPECT_EQ(Call<int32_t>("HandleParam_GetInt", &handle, Id("Speed")), 0);
    EXPECT_TRUE(Call<bool>("HandleParam_IsDriven", &handle, Id("Lean")));
    EXPECT_FALSE(Call<bool>("HandleParam_IsDriven", &handle, Id("Speed")));
    EXPECT_FALSE(Call<bool>("HandleParam_IsDriven", &handle, Id("Missing")));
    // The driven Lean refuses a store, the float Speed refuses an integer read, and Missing is
    // unknown. Asking whether Lean or Speed is driven is a proper question with an answer, so
    // neither adds a report.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {kParameterDriven, Id("Lean")}, {kParameterWrongType, Id("Speed")}, {kParameterNotFound, Id("Missing")}};
    EXPECT_EQ(reports, expected);

    // A bad handle raises and stores nothing.
    EXPECT_EQ(RaisedClass("HandleParam_SetFloat", &stale, Id("Speed"), 9.0f), "System.ArgumentException");
    const NodeHandle null{nullptr, 0};
    EXPECT_EQ(RaisedClass<float>("HandleParam_GetFloat", &null, Id("Speed")), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass<int32_t>("HandleQuery_Count", &stale), "System.ArgumentException");
    // Still the 2.0 set at the start, not the 9.0 passed with the stale handle: the handle is
    // checked before the table behind it is touched.
    EXPECT_EQ(table.parameters.slots.data[0].floatValue, 2.0f);
}

// What a by-name entry point handed the engine.
struct ByNameCall {
    const NodeHandle* handle = nullptr;
    const ScriptStringView* view = nullptr;
    // Starts at 99 because the expected length is 0. A hook that never ran would otherwise look
    // the same as one that received an empty text.
    size_t textLength = 99;
    MemoryLabel label = 0;
    bool value = false;
};
ByNameCall g_byName;
// Notes the addresses it is given, not just the values, so the test can tell that the script's own
// handle and string view were passed on and not copies. The text's size and label show what state
// the converted form is in at that moment.
void RecordSetBool(const NodeHandle* handle, ScriptStringArg* name, bool value, ScriptError*) {
    g_byName = {handle, name->view, ShortString_Size(name->text), name->text.label, value};
}

TEST_F(HandleParameterCallsTest, ByNameOperationsHandTheEngineTheUnmarshalledName) {
    const std::u16string grounded = u"Grounded", speed = u"Speed";
    const ScriptStringView groundedName = View(grounded), speedName = View(speed);
    {
        ScopedHooks<HandleParameterByNameHooks> hooks(g_handleParameterByNameHooks);
        hooks.Edit().setBool = &RecordSetBool;
        Call<void>("HandleParam_SetBoolByName", &stale, &groundedName, uint8_t{0x10});
        EXPECT_EQ(g_byName.handle, &stale);  // untouched: the engine checks it
        EXPECT_EQ(g_byName.view, &groundedName);
        // The text is still empty while the view points at the script's characters: the conversion
        // has not been done yet and is left to the engine. The label is already in place for the
        // text that will be made.
        EXPECT_EQ(g_byName.textLength, 0u);
        EXPECT_EQ(g_byName.label, 1);
        EXPECT_TRUE(g_byName.value);
    }
    // The engine's own: the handle checked, the name made an id.
    Call<void>("HandleParam_SetFloatByName", &handle, &speedName, 3.5f);
    EXPECT_EQ(Call<float>("HandleParam_GetFloatByName", &handle, &speedName), 3.5f);
    Call<void>("HandleParam_SetBoolByName", &handle, &groundedName, uint8_t{1});
    EXPECT_TRUE(Call<bool>("HandleParam_GetBoolByName", &handle, &groundedName));
    EXPECT_FALSE(Call<bool>("HandleParam_IsDrivenByName", &handle, &speedName));
    EXPECT_EQ(RaisedClass("HandleParam_SetFloatByName", &stale, &speedName, 1.0f), "System.ArgumentException");
    EXPECT_EQ(table.parameters.slots.data[0].floatValue, 3.5f);
}

TEST_F(HandleParameterCallsTest, QueriesTransitionsAndTheSwitch) {
    EXPECT_EQ(Call<int32_t>("HandleQuery_Count", &handle), 5);
    // Five parameters have the indices 0 to 4, so 4 is the last valid one and 5 the first outside,
    // which answers false without raising.
    EXPECT_TRUE(Call<bool>("HandleQuery_ByIndex", &handle, int32_t{4}));
    EXPECT_FALSE(Call<bool>("HandleQuery_ByIndex", &handle, int32_t{5}));
    EXPECT_TRUE(Call<bool>("HandleQuery_Pair", &handle, int32_t{0}, int32_t{4}));  // two floats
    EXPECT_FALSE(Call<bool>("HandleQuery_Pair", &handle, int32_t{0}, int32_t{1}));

    // The record class is built field by field, and the order decides where each field lies. The
    // kNamedValue offsets read below assume exactly this sequence, so a field added or moved here
    // has to be matched there.
    ScriptClass* namedValue = runtime->DefineClass(kBindingRecordsImage, kBindingRecordsNamespace, kNamedValueClass,
                                                   runtime->objectClass());
    runtime->AddField(namedValue, "name", runtime->stringClass());
    runtime->AddField(namedValue, "first", runtime->int32Class());
    runtime->AddField(namedValue, "second", runtime->singleClass());
    runtime->AddField(namedValue, "third", runtime->int32Class());
    runtime->AddField(namedValue, "flag", runtime->byteClass());
    ScriptObject* lean = runtime->Keep(Call<ScriptObject*>("HandleQuery_NameByIndex", &handle, int32_t{4}));
    ASSERT_NE(lean, nullptr);
    const char* bytes = reinterpret_cast<const char*>(lean);
    EXPECT_EQ(StandInRuntime::StringUtf8(*reinterpret_cast<ScriptObject* const*>(bytes + kNamedValueNameOffset)), "Lean");
    int32_t id = 0;
    std::memcpy(&id, bytes + kNamedValueFirstOffset, 4);
    EXPECT_EQ(id, Id("Lean"));
    EXPECT_EQ(static_cast<uint8_t>(bytes[kNamedValueFlagOffset]), 1);

    // The engine receives each pair in reverse: the call with 1, 2, 3.0, 4.0 arrives as first 2,
    // second 1, a 4.0, b 3.0. With a single float, a is 3.0 and b is 0. A and C set the flag where
    // B and D leave it false.
    struct Case {
        const char* name;
        bool fourFloats;
        TransitionRequest expected;
    } cases[] = {{"HandleTransition_A", true, {2, 1, 4.0f, 3.0f, 0.0f, true}},
                 {"HandleTransition_B", true, {2, 1, 4.0f, 3.0f, 0.0f, false}},
                 {"HandleTransition_C", false, {2, 1, 3.0f, 0.0f, 0.0f, true}},
                 {"HandleTransition_D", false, {2, 1, 3.0f, 0.0f, 0.0f, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fourFloats) Call<void>(c.name, &handle, int32_t{1}, int32_t{2}, 3.0f, 4.0f);
        else Call<void>(c.name, &handle, int32_t{1}, int32_t{2}, 3.0f);
        const TransitionRequest& got = table.lastTransition;
        EXPECT_EQ(got.first, c.expected.first);
        EXPECT_EQ(got.second, c.expected.second);
        EXPECT_EQ(got.a, c.expected.a);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.c, c.expected.c);
        EXPECT_EQ(got.flag, c.expected.flag);
    }
    Call<void>("HandleSwitch_Set", &handle, uint8_t{0x20});
    EXPECT_TRUE(table.switchOn);
    EXPECT_EQ(RaisedClass("HandleTransition_A", &stale, int32_t{1}, int32_t{2}, 3.0f, 4.0f), "System.ArgumentException");
    // Four table rows, four transitions. The stale call just before raised without being counted.
    EXPECT_EQ(table.transitions, 4);
}

// A guarded object made by its script constructor, with a sub-object.
class GuardedObjectCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        self = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("ScriptObject_Create58_Guarded", self);
        // The script constructor decides the native type, so the cast both checks it and gives the
        // tests their typed pointer. The sub-object belongs to the fixture and is linked in by
        // address; its counters show what got through to it.
        object = dynamic_cast<GuardedObject*>(ManagedToNativeObject(self));
        ASSERT_NE(object, nullptr);
        object->target = &target;
    }
    void TearDown() override {
        Object_Destroy(object);
        AnimationCallsTest::TearDown();
    }
    ScriptObject* self = nullptr;
    GuardedObject* object = nullptr;
    GuardedTarget target{};
};

TEST_F(GuardedObjectCallsTest, ARefusingObjectAnswersTheDefaultsAndLogsItsLine) {
    const std::u16string name = u"grip";
    const ScriptStringView view = View(name);
    // The refusal bit together with another status bit, on an active object. The second half of
    // the test keeps the other bit and drops this one, so the change in behaviour can come from
    // the refusal bit alone.
    object->status = kGuardedRefusal | 0x1;
    object->active = 1;
    LogCapture log;
    // Both results start as 7 throughout, so the defaults, status 1 and ids of -1, have to be
    // written by the refused call. A return that left the records alone would keep the 7s and
    // fail.
    GuardedOpResult three{7, 7, 7};
    GuardedOpResult4 four{7, 7, 7, 7};
    Call<void>("GuardedOp_Query", object, int32_t{3}, &three);
    EXPECT_EQ(three.status, 1);
    EXPECT_EQ(three.firstId, -1);
    EXPECT_EQ(three.secondId, -1);
    Call<void>("GuardedOp_ByName", object, int32_t{3}, self, &view, uint8_t{1}, &four);
    EXPECT_EQ(four.trailing, 0);
    EXPECT_EQ(four.firstId, -1);
    four = {7, 7, 7, 7};
    Call<void>("GuardedOp_ByNameInt", object, &view, int32_t{5}, &four);
    EXPECT_EQ(four.status, 1);
    Call<void>("GuardedOp_RunA", object);
    Call<void>("GuardedOp_RunB", object);
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(object->completions, 0);
    const std::vector<LogCapture::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 5u);
    // The log lines are expected in the order of the calls above: query, by name, by name with an
    // integer, then the two runs. The first three share one message and the runs another, which
    // the i < 3 below picks between.
    const int32_t lines[] = {kGuardedQueryLine, kGuardedByNameLine, kGuardedByNameIntLine, kGuardedRunALine,
                             kGuardedRunBLine};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i].line, lines[i]);
        EXPECT_EQ(entries[i].mode, static_cast<uint32_t>(-1));
        EXPECT_EQ(entries[i].instanceId, object->instanceId);
        EXPECT_EQ(entries[i].message, i < 3 ? kGuardedQueryRefusedMessage : kGuardedRunRefusedMessage);
    }

    // Accepted, the work reaches the sub-object and completes.
    object->status = 0x1;
    Call<void>("GuardedOp_Query", object, int32_t{3}, &three);
    EXPECT_EQ(three.status, 0);
    EXPECT_EQ(three.firstId, 3);
    EXPECT_EQ(three.secondId, object->instanceId);  // the value the engine derives
    Call<void>("GuardedOp_ByName", object, int32_t{4}, self, &view, uint8_t{1}, &four);
    EXPECT_EQ(four.secondId, object->instanceId);    // the unwrapped object
    EXPECT_EQ(four.trailing, 4);                     // the marshalled name's length
    Call<void>("GuardedOp_RunA", object);
    // Query, by name and run A each reached the sub-object once, and each completed. The two calls
    // on the inactive object that follow must leave the count at 3.
    EXPECT_EQ(target.calls, 3);
    EXPECT_EQ(object->completions, 3);
    object->active = 0;
    Call<void>("GuardedOp_RunB", object);  // inactive: nothing
    Call<void>("GuardedOp_ApplyIfActive", object);
    EXPECT_EQ(target.calls, 3);
    // The block alone is not enough and neither is being active: the apply call is tried once
    // while inactive, and only this second time, active and with a block set, does its pointer
    // reach the target.
    object->active = 1;
    int block = 0;
    object->argumentBlock = &block;
    Call<void>("GuardedOp_ApplyIfActive", object);
    EXPECT_EQ(target.lastBlock, &block);
    uint64_t word = 0;
    Call<void>("GuardedOp_Fetch8", object, int32_t{9}, &word);
    EXPECT_EQ(word, 9u);
}

// A holder that records what it takes back.
class RecordingHolder : public GuardedSlotHolder {
public:
    void Release(void* slot) override { released.push_back(slot); }
    std::vector<void*> released;
};

TEST_F(GuardedObjectCallsTest, ReleasingSlotsGivesEachBackAndClearsBoth) {
    RecordingHolder holder;
    object->slotHolder = &holder;
    int first = 0, pointee = 0;
    void* second = &pointee;
    // The first slot is an address to give back as it is. The second is the address of a pointer,
    // so there are two things to give back for it: what it points to, and then the pointer's own
    // storage. That makes three releases in the order first, pointee, second; freeing the storage
    // before reading it would lose the pointee.
    GuardedSlots slots{&first, &second};
    Call<void>("GuardedOp_ReleaseSlots", object, &slots);
    EXPECT_EQ(holder.released, (std::vector<void*>{&first, &pointee, &second}));
    EXPECT_EQ(slots.first, nullptr);
    EXPECT_EQ(slots.second, nullptr);
    // Both fields were set to null by the first call, so repeating it gives nothing back twice and
    // the holder's list stays at three.
    Call<void>("GuardedOp_ReleaseSlots", object, &slots);  // nothing left to give back
    EXPECT_EQ(holder.released.size(), 3u);
}

TEST_F(AnimationCallsTest, ScriptConstructedObjectsKeepTheirFlagsVectorsAndSamples) {
    // Runs one script constructor and returns the native object it attached, having checked that
    // it exists and has an id. The callers cast the result to the type they expect, and the
    // assertion after the four calls covers all the casts at once.
    const auto make = [&](const char* name) {
        ScriptObject* self = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>(name, self);
        EngineObject* made = ManagedToNativeObject(self);
        EXPECT_NE(made, nullptr) << name;
        EXPECT_NE(made->instanceId, 0) << name;
        return made;
    };
    auto* flags = dynamic_cast<DualFlagsObject*>(make("ScriptObject_Create58_DualFlags"));
    auto* vectors = dynamic_cast<VectorFieldObject*>(make("ScriptObject_Create58_VectorField"));
    auto* samples = dynamic_cast<SampleListObject*>(make("ScriptObject_Create58_SampleList"));
    auto* packed = dynamic_cast<PackedFlagsObject*>(make("ScriptObject_Create58_PackedFlags"));
    ASSERT_TRUE(flags != nullptr && vectors != nullptr && samples != nullptr && packed != nullptr);

    // Each object is counted under its own class.
    std::optional<ScopedChangeCounter> changes(std::in_place, Object_ClassIndex(flags));
    // The flag byte holds two fields of three bits under two bits that must survive. 0x0D masked
    // to three bits is 5, giving 0xC5. The high field takes 6 shifted by 3, which is 0x30, giving
    // 0xF5. The top bits 0xC0 stay set throughout.
    flags->flags = 0xC0;
    Call<void>("PackedFlags3_Set", flags, int32_t{0x0D});  // only bits 0..2 of the value
    EXPECT_EQ(flags->flags, 0xC5);
    EXPECT_EQ(Call<int32_t>("PackedFlags3_Get", flags), 5);
    Call<void>("PackedFlags3_SetHigh", flags, int32_t{6});
    EXPECT_EQ(flags->flags, 0xF5);
    EXPECT_EQ(Call<int32_t>("PackedFlags3_GetHigh", flags), 6);
    EXPECT_EQ(changes->Take(), 2);
    changes.reset();
    changes.emplace(Object_ClassIndex(vectors));

    const Vector3f point{1, 2, 3};
    Call<void>("Vector3Array_SetB", vectors, int32_t{kVectorArrayBLength - 1}, &point);
    Vector3f read{};
    Call<void>("Vector3Array_GetB", vectors, int32_t{kVectorArrayBLength - 1}, &read);
    EXPECT_EQ(read.z, 3.0f);
    // Three kinds of bad index: negative, one past the end, and one whose byte offset overflows. 1
    // << 30 times the 12 bytes of a vector is a multiple of 2^32, so in 32-bit arithmetic it would
    // wrap to offset 0 and look valid unless the index itself is checked.
    for (int32_t index : {-1, kVectorArrayALength, 1 << 30}) {
        EXPECT_EQ(RaisedClass("Vector3Array_SetA", vectors, index, &point), "System.ArgumentException") << index;
        EXPECT_EQ(RaisedClass("Vector3Array_GetA", vectors, index, &read), "System.ArgumentException") << index;
    }
    vectors->vector[1] = 8.0f;
    Call<void>("Vector3Field_Get", vectors, &read);
    EXPECT_EQ(read.y, 8.0f);
    vectors->referencedId = 12;
    Call<void>("ObjectIdField_Set", vectors, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(vectors->referencedId, 0);
    Call<void>("BoolField_Set", vectors, uint8_t{0x40});
    EXPECT_EQ(vectors->enabled, 1);
    // The successful store into array B, the cleared object id and the bool make three. The
    // refused indices and the fields this test writes directly do not notify.
    EXPECT_EQ(changes->Take(), 3);

    // A full list grows, then takes the record at its end.
    for (uint8_t i = 0; i < 3; ++i) {
        Sample16 record{};
        // Each record is numbered from 1, so the last one can be recognised at index 2 after the
        // storage has grown, and a record written to the wrong place would show.
        record.bytes[0] = i + 1;
        Call<void>("SampleList_Append16", samples, &record);
    }
    ASSERT_EQ(samples->samples.count, 3u);
    EXPECT_GE(samples->samples.Capacity(), 3u);
    EXPECT_EQ(samples->samples.data[2].bytes[0], 3);
    for (EngineObject* made : std::initializer_list<EngineObject*>{flags, vectors, samples, packed}) Object_Destroy(made);
}

// An accessor that answers fixed values and records the ids written.
class FixedAccessor : public ValueAccessor {
public:
    float ReadFloat(const ValueHandleEntry&) override { return 6.5f; }
    void WriteId(const ValueHandleEntry&, int32_t id) override { written = id; }
    void ReadInt(int32_t* out, const ValueHandleEntry&) override { *out = 42; }
    int32_t written = 0;
};

// A hand-built value table of seven slots, handles to each at version 3.
class ValueHandleCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        // The value table is a global that the handles index into. The old one is put back in
        // TearDown, since the arrays installed here are members of the fixture and die with it.
        saved = g_valueHandleTable;
        const float bits = 2.5f;
        // Copies the bit pattern of 2.5 into an integer, not its value. The entry of kind
        // kValueKindBits32 over this field should give 2.5 as a float and the raw pattern as an
        // integer, which shows that no conversion takes place.
        std::memcpy(&bits32, &bits, sizeof bits);
        component.enabled = 0;
        // One entry per kind of storage. An entry holds an address, a kind, a component for the
        // component's own bool, and an accessor. The last has no address at all, so a read of it
        // can be answered by nothing but the accessor.
        entries[0] = {&f, kValueKindFloat, nullptr, nullptr};
        entries[1] = {&b, kValueKindBool, nullptr, nullptr};
        entries[2] = {&i, kValueKindIntAsFloat, nullptr, nullptr};
        entries[3] = {&bits32, kValueKindBits32, nullptr, nullptr};
        entries[4] = {nullptr, kValueKindComponentBool, &component, nullptr};
        entries[5] = {&object, kValueKindObject, nullptr, nullptr};
        entries[6] = {nullptr, 3, nullptr, accessor};
        for (uint32_t& v : versions) v = 3;
        g_valueHandleTable = {versions, 7, entries};
        for (int32_t k = 0; k < 7; ++k) handles[k] = {k, 3};
    }
    void TearDown() override {
        g_valueHandleTable = saved;
        delete accessor;
        AnimationCallsTest::TearDown();
    }
    ValueHandleTable saved{};
    float f = 1.25f;
    uint8_t b = 3;
    int32_t i = 7;
    int32_t bits32 = 0;
    BaseComponent component{1};
    ScriptObject* object = nullptr;
    // Allocated with new because ownership can pass on: releasing its slot hands it to the engine,
    // which deletes it. The test doing so sets this pointer to null, and the delete in TearDown is
    // then harmless.
    FixedAccessor* accessor = new FixedAccessor;
    uint32_t versions[7]{};
    ValueHandleEntry entries[7]{};
    ValueHandle handles[7]{};
};

TEST_F(ValueHandleCallsTest, FloatsAreReadByKindAndBadHandlesLeaveTheirValue) {
    // The entry {-1, 3} carries the right version but an index outside the table, so it is the
    // index check that rejects it. Its place in the output keeps the -9, and the handle after it
    // is still read.
    const ValueHandle batch[] = {handles[0], handles[1], handles[2], handles[3], handles[4], {-1, 3}, handles[6]};
    float out[7] = {-9, -9, -9, -9, -9, -9, -9};
    Call<void>("ValueHandles_GetFloats", batch, int32_t{7}, out);
    // In order: the float itself; the bool byte 3, which counts as true; the integer 7 converted;
    // the bit pattern read as 2.5; the disabled component as 0; the bad handle untouched; and the
    // accessor's 6.5.
    const float expected[] = {1.25f, kParamTrueValue, 7.0f, 2.5f, 0.0f, -9.0f, 6.5f};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(out[k], expected[k]) << k;

    int32_t ints[3] = {-9, -9, -9};
    Call<void>("ValueHandles_GetInts", batch, int32_t{3}, ints);  // not kind 11: 0
    EXPECT_EQ(ints[0], 0);
    Call<void>("ValueHandles_GetInts", &handles[3], int32_t{1}, ints);
    EXPECT_EQ(ints[0], bits32);
    Call<void>("ValueHandles_GetInts", batch, int32_t{0}, ints);  // count 0: nothing
    EXPECT_EQ(ints[1], 0);

    // Indexed: element k goes to indices[k]; an index outside is skipped.
    const int32_t indices[] = {2, 0, 7};
    float placed[3] = {-1, -1, -1};
    Call<void>("ValueHandles_GetFloatsIndexed", handles, int32_t{3}, indices, placed);
    EXPECT_EQ(placed[2], 1.25f);
    EXPECT_EQ(placed[0], kParamTrueValue);
    EXPECT_EQ(placed[1], -1.0f);

    // Writes: the engine's float write by kind, integers only to kind 11.
    const float values[] = {0.5f, 0.0f, -3.7f};
    Call<void>("ValueHandles_SetFloats", handles, int32_t{3}, values);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(i, -3);
    // Four different numbers for four handles, of which just the fourth is of the integer kind. It
    // takes 14, its own element, and the integer read as a float keeps its -3 although it is
    // stored as an int32 as well.
    const int32_t intValues[] = {11, 12, 13, 14};
    Call<void>("ValueHandles_SetInts", handles, int32_t{4}, intValues);
    EXPECT_EQ(bits32, 14);
    EXPECT_EQ(i, -3);

    // A released slot has version 0: its handle is skipped from then on.
    Call<void>("ValueHandles_Release", &handles[0], int32_t{1});
    EXPECT_EQ(versions[0], 0u);
    EXPECT_TRUE(ValueHandleEntry_IsEmpty(entries[0]));
    out[0] = -9;
    Call<void>("ValueHandles_GetFloats", handles, int32_t{1}, out);
    EXPECT_EQ(out[0], -9.0f);
}

TEST_F(ValueHandleCallsTest, ObjectsAreStoredAsWrappersOrHandedToTheAccessor) {
    ControllerComponent target(1);
    Object_RegisterNewInstance(&target);
    const ValueHandle batch[] = {handles[5], handles[6]};
    // The first id belongs to a live object and becomes a wrapper in the fixture's slot. The
    // second is passed to the accessor as a bare number, so 77 need not name anything.
    const int32_t ids[] = {target.instanceId, 77};
    Call<void>("ValueHandles_SetObjects", batch, int32_t{2}, ids);
    EXPECT_EQ(ManagedToNativeObject(object), &target);
    EXPECT_EQ(accessor->written, 77);
    int32_t got[2] = {};
    Call<void>("ValueHandles_GetObjectIds", batch, int32_t{2}, got);
    EXPECT_EQ(got[0], target.instanceId);
    EXPECT_EQ(got[1], 42);

    // Releasing an accessor's slot gives the accessor back to the engine.
    Call<void>("ValueHandles_Release", &handles[6], int32_t{1});
    EXPECT_EQ(entries[6].accessor, nullptr);
    accessor = nullptr;  // the engine's release callback deleted it
    // The slot still refers to the wrapper of a local object. It is emptied before that object is
    // unregistered and goes out of scope.
    object = nullptr;
    Object_UnregisterInstance(&target);
}

TEST_F(AnimationCallsTest, TheManagerTakesNamesIdsAndArrays) {
    const std::u16string name = u"blend";
    const ScriptStringView view = View(name);
    EXPECT_EQ(Call<int32_t>("Manager_CallByNameInt", &view, int32_t{5}), 5);
    EXPECT_EQ(Call<int32_t>("Manager_CallByName", &view), 5);
    // A null object answers 0, but the call still reaches the manager, as the 9 recorded as its
    // last argument shows.
    EXPECT_EQ(Call<int32_t>("Manager_CallWithObjectId", static_cast<ScriptObject*>(nullptr), int32_t{9}), 0);
    EXPECT_EQ(g_bindingManager.lastArgument, 9);

    runtime->DefineValueType(kBindingRecordsImage, kBindingRecordsNamespace, kFlagRecordClass,
                             sizeof(FlagRecordManaged), 4);
    ControllerComponent a(1);
    Object_RegisterNewInstance(&a);
    ScriptObject* records = runtime->Keep(Call<ScriptObject*>("Manager_QueryFlagRecordsOfForm", a.instanceId,
                                                              int32_t{123456}, int32_t{2}));
    ASSERT_EQ(ScriptArray_RawLength(records), 1);  // the second id names nothing
    const auto* first = reinterpret_cast<const FlagRecordManaged*>(ScriptArray_Data(records));
    EXPECT_EQ(first->values[0], a.instanceId);
    EXPECT_EQ(first->kind, 2);
    Object_UnregisterInstance(&a);

    // Three values into a buffer with room for four are copied in place, and the length tells the
    // script how many are valid. With the source empty, the second record gets a different status,
    // so the script can tell "nothing there" from a copy.
    g_bindingManager.array8 = {7, 8, 9};
    uint64_t managed[4] = {0, 0, 0, 0};
    BindingArrayOut out{managed, 4, 0, 0};
    Call<void>("Manager_GetArray8", &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(managed[2], 9u);
    g_bindingManager.array8.clear();
    BindingArrayOut empty{managed, 4, 0, 0};
    Call<void>("Manager_GetArray8", &empty);
    EXPECT_EQ(empty.status, 4);

    g_bindingManager.text = "ready";
    ScriptStringView text{};
    Call<void>("Manager_GetString", &text);
    EXPECT_EQ(TakeText(&text), "ready");
    // The manager is a global that outlives the test, so its text, array and last argument are put
    // back to their initial values.
    g_bindingManager = {};
}

TEST_F(AnimationCallsTest, PointListsAreReplacedFromAndCopiedToTheScript) {
    PointListObject list(1);
    // The element size of 12 bytes equals three packed floats, which is what lets the array's data
    // be filled from native vectors with one memcpy, and read in place by the call under test.
    ScriptClass* vectorClass = runtime->DefineValueType("Orrery", "Orrery", "PointTriple", 12, 4);
    ScriptObject* points = runtime->Keep(runtime->NewArray(vectorClass, 3));
    const Vector3f source[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    std::memcpy(ScriptArray_Data(points), source, sizeof source);
    ScopedChangeCounter changes(Object_ClassIndex(&list));
    Call<void>("Vector3List_SetB", &list, points);
    EXPECT_EQ(changes.Take(), 1);
    ASSERT_EQ(list.pointsB.count, 3u);
    EXPECT_NE(list.pointsB.data, reinterpret_cast<Vector3f*>(ScriptArray_Data(points)));  // owned, not the view
    // Room for two of the three points. The call copies two and answers 2; the second point's z is
    // 6. List A was not set, so the same buffer gets nothing from it and the answer is 0.
    Vector3f buffer[2]{};
    EXPECT_EQ(Call<int32_t>("Vector3List_GetB", &list, buffer, int32_t{2}), 2);  // no more than the buffer holds
    EXPECT_EQ(buffer[1].z, 6.0f);
    EXPECT_EQ(Call<int32_t>("Vector3List_GetA", &list, buffer, int32_t{2}), 0);

    VectorFieldObject field(1);
    field.referencedId = 0;
    EXPECT_EQ(Call<ScriptObject*>("ObjectIdField_GetObject", &field), nullptr);
}

int g_steps = 0;
int g_yields = 0;
void CountedStep() {
    ++g_steps;
    // Counts the step and then runs the engine's own, because the request still has to advance. A
    // hook that merely counted would leave the countdown where it was, and the wait for the result
    // would not end.
    EngineRequest_EngineHooks().schedulerStep();
}
// Counts without passing the call on: the wait loop needs nothing from a yield to make progress,
// so the thread does not actually give way during the test.
void CountedYield() { ++g_yields; }

TEST_F(AnimationCallsTest, ARequestIsDrivenToItsResultAndStartsOnce) {
    ScopedHooks<EngineRequestHooks> hooks(g_engineRequestHooks);
    hooks.Edit().schedulerStep = &CountedStep;
    hooks.Edit().yield = &CountedYield;
    ControllerComponent result(1);
    Object_RegisterNewInstance(&result);
    // Needs three scheduler steps to finish. Asking for the result drives it there, and the test
    // expects three steps and, in the default state, a yield for each of them.
    CountdownRequest request(1, 3);
    request.resultInstanceId = result.instanceId;
    request.names = {"idle", "walk"};
    EXPECT_FALSE(Call<bool>("EngineRequest_Succeeded", &request));  // code 0, but not done

    ScriptObject* names = runtime->Keep(Call<ScriptObject*>("EngineRequest_GetNames", &request));
    ASSERT_EQ(ScriptArray_RawLength(names), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, 1)), "walk");

    g_steps = g_yields = 0;
    ScriptObject* wrapper = Call<ScriptObject*>("EngineRequest_GetResult", &request);
    EXPECT_EQ(ManagedToNativeObject(wrapper), &result);
    EXPECT_EQ(g_steps, 3);
    EXPECT_EQ(g_yields, 3);
    EXPECT_TRUE(Call<bool>("EngineRequest_Succeeded", &request));
    // The request is finished by now, so success depends on the code alone: 0 succeeds and 5 does
    // not. Before the wait it was the other way round, with a good code but an unfinished request.
    request.resultCode = 5;
    EXPECT_FALSE(Call<bool>("EngineRequest_Succeeded", &request));
    EXPECT_EQ(Call<int32_t>("EngineRequest_GetResultCode", &request), 5);

    // State 2 drives the scheduler without yielding.
    CountdownRequest eager(1, 2);
    eager.state = kRequestStateNoYield;
    g_steps = g_yields = 0;
    EXPECT_EQ(Call<ScriptObject*>("EngineRequest_GetResult", &eager), nullptr);  // no result object
    EXPECT_EQ(g_steps, 2);
    EXPECT_EQ(g_yields, 0);

    Call<void>("EngineRequest_Start", &request, uint8_t{1});
    EXPECT_EQ(request.status, 2);
    ScriptObject* current = Call<ScriptObject*>("RequestManager_GetCurrent");
    EXPECT_EQ(ManagedToNativeObject(current), &request);
    // Any status other than the initial one counts as started. The second start must raise its
    // message and leave the 9 as it is, so the refusal comes before the store that set 2 the first
    // time.
    request.status = 9;
    EXPECT_EQ(Raised("EngineRequest_Start", &request, uint8_t{0}), kRequestStartedTwiceMessage);
    EXPECT_EQ(request.status, 9);
    EXPECT_EQ(Call<uint8_t>("EngineRequest_GetStatusByte", &request), 9);
    ScriptObject* none = runtime->Keep(Call<ScriptObject*>("EngineRequest_GetNames", &request));
    EXPECT_EQ(ScriptArray_RawLength(none), 0);  // started: no names
    // The byte 0x30 is stored as 1, so the option field is a plain 0 or 1 and can be compared
    // directly.
    Call<void>("EngineRequest_SetOption", &request, uint8_t{0x30});
    EXPECT_EQ(request.option, 1);
    Object_UnregisterInstance(&result);
}

TEST_F(AnimationCallsTest, ManagedObjectsBecomeJsonTextAndAreFilledFromIt) {
    ScriptClass* counter = runtime->DefineClass("Tests", "Tests", "Counter", runtime->objectClass());
    // The field handle is kept because the test reads the value straight out of the managed
    // object. That checks the parser by itself, without relying on the writer to turn the value
    // back into text.
    ScriptField* a = runtime->AddField(counter, "a", runtime->int32Class());
    ScriptObject* type = runtime->Keep(runtime->ReflectionObject(counter));
    ScriptObject* none = nullptr;

    // Made through the entry point from its type, then written back.
    const std::u16string one = u"{\"a\":1}";
    ScriptStringView oneView = View(one);
    ScriptObject* made = runtime->Keep(Call<ScriptObject*>("Json_TextToObject", &oneView, none, type));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(made, a), 1);
    ScriptStringView text{};
    Call<void>("Json_ObjectToText", made, uint8_t{0}, &text);
    EXPECT_EQ(TakeText(&text), "{\"a\":1}");
    // The last argument selects the layout: 0 writes everything on one line, while 1 breaks lines
    // and indents by four spaces with a space after the colon.
    Call<void>("Json_ObjectToText", made, uint8_t{1}, &text);
    EXPECT_EQ(TakeText(&text), "{\n    \"a\": 1\n}");
    Call<void>("Json_ObjectToText", none, uint8_t{1}, &text);
    EXPECT_EQ(text.length, 0);  // no text at all, not "{}"
    EXPECT_EQ(TakeText(&text), "");

    // An object passed in is filled in place and handed back.
    const std::u16string seven = u"{\"a\":7}";
    ScriptStringView sevenView = View(seven);
    // A target is given and no type, the opposite of the first call: the object's own class says
    // which fields to fill. The same reference coming back shows that nothing new was made.
    EXPECT_EQ(Call<ScriptObject*>("Json_TextToObject", &sevenView, made, none), made);
    EXPECT_EQ(StandInRuntime::Field<int32_t>(made, a), 7);

    // Bad text and bad arguments arrive as the runtime's argument exception,
    // and leave the object as it was.
    struct Bad {
        std::u16string json;
        ScriptObject* target;
        ScriptObject* type;
    };
    // The rows are a text that breaks off, a bool where the field is an integer, an object text
    // with neither a target nor a type to make one from, and an array where an object is needed.
    // The first two have a target, whose 7 is checked after the loop.
    const Bad bad[] = {{u"{\"a\":", made, none}, {u"{\"a\":true}", made, type}, {u"{}", none, none},
                       {u"[]", none, type}};
    for (const Bad& b : bad) {
        ScriptStringView view = View(b.json);
        EXPECT_EQ(RaisedClass<ScriptObject*>("Json_TextToObject", &view, b.target, b.type), "System.ArgumentException");
    }
    ScriptStringView null{};
    EXPECT_EQ(RaisedClass<ScriptObject*>("Json_TextToObject", &null, made, type), "System.ArgumentException");
    EXPECT_EQ(StandInRuntime::Field<int32_t>(made, a), 7);
}

TEST_F(AnimationCallsTest, TheManagerKeepsTheNamedEntriesAScriptGivesIt) {
    // Looks the class up before defining it, so the test works both when the runtime already has
    // it and when it has to be made here with its two string fields.
    ScriptClass* entryClass = runtime->FindClass("Orrery", "Orrery.Animation", kRequestEntryClassName);
    if (entryClass == nullptr) {
        // The record is 64 bytes: two references of 8 bytes and then the 48 plain bytes the test
        // fills and compares. Both references are declared, so the runtime knows which parts of an
        // element hold objects.
        entryClass = runtime->DefineValueType("Orrery", "Orrery.Animation", kRequestEntryClassName, 64, 8);
        runtime->AddFieldAt(entryClass, "first", runtime->stringClass(), 0);
        runtime->AddFieldAt(entryClass, "second", runtime->stringClass(), 8);
    }
    // A short name, and one too long for the inline text; a null second text.
    const std::u16string longName(40, u'n');
    ScriptObject* given = runtime->Keep(runtime->NewArray(entryClass, 2));
    auto element = [&](ScriptObject* array, int i) {
        return reinterpret_cast<ManagedNamedEntry*>(ScriptArray_Data(array)) + i;
    };
    // References inside a managed array are written through ScriptSlot_Store and not by plain
    // assignment, so that the collector learns of them. The plain bytes hold no references and are
    // assigned directly.
    ScriptSlot_Store(&element(given, 0)->first, runtime->NewString(u"walk"));
    ScriptSlot_Store(&element(given, 0)->second, runtime->NewString(u"left"));
    ScriptSlot_Store(&element(given, 1)->first, runtime->NewString(longName));
    // The two elements get different patterns, one rising from 0 and one falling from 200 to 153,
    // so swapped or shifted elements cannot compare equal.
    for (int i = 0; i < 48; ++i) {
        element(given, 0)->plain[i] = static_cast<uint8_t>(i);
        element(given, 1)->plain[i] = static_cast<uint8_t>(200 - i);
    }
    Call<void>("RequestManager_SetEntries", given);
    // The manager kept copies: the script's array may change afterwards.
    ScriptSlot_Store(&element(given, 0)->first, runtime->NewString(u"run"));

    ScriptObject* back = runtime->Keep(Call<ScriptObject*>("RequestManager_GetEntries"));
    ASSERT_EQ(ScriptArray_RawLength(back), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(element(back, 0)->first), "walk");
    EXPECT_EQ(StandInRuntime::StringUtf8(element(back, 0)->second), "left");
    EXPECT_EQ(StandInRuntime::StringUtf8(element(back, 1)->first), std::string(40, 'n'));
    // The second text was left null on the way in and comes back as an empty string: the native
    // copy does not keep the difference between no text and an empty one.
    EXPECT_EQ(StandInRuntime::StringUtf8(element(back, 1)->second), "");
    EXPECT_EQ(std::memcmp(element(back, 0)->plain, element(given, 0)->plain, 48), 0);
    EXPECT_EQ(std::memcmp(element(back, 1)->plain, element(given, 1)->plain, 48), 0);

    // No array empties the list.
    Call<void>("RequestManager_SetEntries", static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(ScriptArray_RawLength(runtime->Keep(Call<ScriptObject*>("RequestManager_GetEntries"))), 0);
}

TEST_F(AnimationCallsTest, SettingsReadTheirDefaultsUntilTheRecordExists) {
    // Reading does not create the record, so these values are the built-in defaults. The first
    // store creates it from the same defaults, which is why storing 146 again is no change, and
    // why the third setting still reads 7168 after the others were written.
    EXPECT_EQ(Call<int32_t>("Settings_GetSecond"), 146);
    EXPECT_EQ(Call<int32_t>("Settings_GetThird"), 7168);
    EXPECT_EQ(Call<int32_t>("Settings_GetFirst"), 0);
    Call<void>("Settings_SetSecond", int32_t{146});  // made, but unchanged: not applied
    EXPECT_EQ(g_requestManager.applied, 0);
    Call<void>("Settings_SetSecond", int32_t{300});
    EXPECT_EQ(Call<int32_t>("Settings_GetSecond"), 300);
    EXPECT_EQ(g_requestManager.applied, 1);
    Call<void>("Settings_SetFirst", int32_t{9});
    EXPECT_EQ(Call<int32_t>("Settings_GetFirst"), 9);
    EXPECT_EQ(Call<int32_t>("Settings_GetThird"), 7168);

    // Held already by this thread: the store nests and leaves the outer hold.
    RecursiveMutex_Lock(&g_requestSettingsMutex, kSettingsMutexSpins);
    Call<void>("Settings_SetSecond", int32_t{301});
    // The recursion count holds the extra holds beyond the first, so a single hold reads 0. It is
    // 0 again after the nested store, with the owner still set: the inner unlock undid its own
    // lock and left the outer one for this thread to release.
    EXPECT_EQ(g_requestSettingsMutex.recursionCount.load(), 0);
    EXPECT_NE(g_requestSettingsMutex.owner.load(), 0u);
    RecursiveMutex_Unlock(&g_requestSettingsMutex);
    EXPECT_EQ(g_requestSettingsMutex.lockWord.load(), 0u);
    EXPECT_EQ(g_requestSettingsMutex.owner.load(), 0u);
    // The stores of 300 and 301 were each applied, while the store of the first setting between
    // them was not counted. The last store applied its change even though it ran under an outer
    // hold.
    EXPECT_EQ(g_requestManager.applied, 2);
}

TEST_F(AnimationCallsTest, WordArraysResizeAndCheckedCallsRefuseANullObject) {
    LabeledArray<Word8> words;
    LabeledArray_Init(words, 1);
    LabeledArray_PushBack(words, Word8{5, 6});
    // Growing from 1 to 4 keeps the element already there and zeroes the new ones, so a script
    // does not see old memory in them.
    Call<void>("WordArray_Resize", &words, int32_t{4});
    ASSERT_EQ(words.count, 4u);
    EXPECT_EQ(words.data[0].low, 5u);
    EXPECT_EQ(words.data[3].low | words.data[3].high, 0u);
    // Remembered to show that shrinking to 1 changes the count and keeps the allocation. Pointers
    // to the elements that remain are still good afterwards.
    const Word8* storage = words.data;
    Call<void>("WordArray_Resize", &words, int32_t{1});
    EXPECT_EQ(words.count, 1u);
    EXPECT_EQ(words.data, storage);
    EXPECT_EQ(RaisedClass("WordArray_Resize", &words, int32_t{-1}), "System.ArgumentException");
    LabeledArray_FreeAndReset(words);

    const int32_t values[] = {1, 2, 3};
    // The null object is caught before the values are looked at. The second call passes the same
    // array with a real object and reaches the engine with the native pointer and the count of 3.
    EXPECT_EQ(RaisedClass("Checked_CallWithArray", static_cast<ScriptObject*>(nullptr), values, int32_t{3}),
              "System.NullReferenceException");
    ControllerComponent target(1);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, &target);
    Call<void>("Checked_CallWithArray", runtime->Keep(wrapper), values, int32_t{3});
    EXPECT_EQ(g_requestManager.lastObject, &target);
    EXPECT_EQ(g_requestManager.lastCount, 3);
}

TEST_F(AnimationCallsTest, ABodyDescriptionReachesTheScriptAsItsManagedStruct) {
    // Three managed struct types, each with its size and the offsets of its references. The
    // offsets have to agree with the ManagedBodyMapping, ManagedBodyBone and
    // ManagedBodyDescription records the results are read through, since the native side writes by
    // those layouts.
    ScriptClass* mappingClass = runtime->DefineValueType("Orrery", "Orrery.Animation", "BodyMapping", 64, 8);
    runtime->AddFieldAt(mappingClass, "boneName", runtime->stringClass(), 0);
    runtime->AddFieldAt(mappingClass, "partName", runtime->stringClass(), 8);
    ScriptClass* boneClass = runtime->DefineValueType("Orrery", "Orrery.Animation", "BodyBone", 56, 8);
    runtime->AddFieldAt(boneClass, "name", runtime->stringClass(), 0);
    runtime->AddFieldAt(boneClass, "parentName", runtime->stringClass(), 8);
    ScriptClass* descriptionClass =
        runtime->DefineValueType("Orrery", "Orrery.Animation", "BodyDescription", sizeof(ManagedBodyDescription), 8);
    runtime->AddFieldAt(descriptionClass, "mappings", runtime->objectClass(), 0);
    runtime->AddFieldAt(descriptionClass, "bones", runtime->objectClass(), 8);
    runtime->AddFieldAt(descriptionClass, "rootName", runtime->stringClass(), 48);

    BodyDescription description;
    BodyDescription_Init(&description, 1);
    ShortString_AssignCString(description.rootName, "Root");
    // Neither 0 nor 1, so the managed side shows whether the byte was copied or turned into a
    // bool; it must arrive as 1.
    description.flagB = 7;
    BoneEntry bone{};
    ShortString_InitWithLabel(bone.name, 1);
    ShortString_InitWithLabel(bone.parentName, 1);
    ShortString_AssignCString(bone.name, "Spine");
    bone.rotation = {0, 0, 0.5f, 1};
    BodyDescription_AddBone(&description, &bone);
    BodyDescription_AddBone(&description, &bone);
    // The caller's strings are destroyed as soon as the bone has been added twice. The description
    // therefore has to hold copies of its own, or the name read from the second bone below would
    // point at freed text.
    ShortString_Destroy(bone.name);
    ShortString_Destroy(bone.parentName);
    BodyMappingItem mapping{};
    ShortString_InitWithLabel(mapping.boneName, 1);
    ShortString_InitWithLabel(mapping.partName, 1);
    ShortString_AssignCString(mapping.partName, "LeftHand");
    // The last index the test uses, well behind the two names. If the managed record placed its
    // limits differently from the native one, this value would turn up elsewhere.
    mapping.limits[11] = 4.0f;
    BodyDescription_AddMapping(&description, &mapping);
    ShortString_Destroy(mapping.boneName);
    ShortString_Destroy(mapping.partName);

    // The struct as the runtime holds one: an element of a one-element array.
    ScriptObject* holder = runtime->Keep(runtime->NewArray(descriptionClass, 1));
    auto* managed = reinterpret_cast<ManagedBodyDescription*>(ScriptArray_Data(holder));
    Call<void>("BodyDescription_ToManaged", &description, managed);
    EXPECT_EQ(StandInRuntime::StringUtf8(managed->rootName), "Root");
    // This weight and the flags A and C were not set by the test. They come from
    // BodyDescription_Init, so these checks also pin its defaults.
    EXPECT_EQ(managed->weights[4], 0.05f);
    EXPECT_EQ(managed->flagA, 0);
    EXPECT_EQ(managed->flagB, 1);  // as a bool
    EXPECT_EQ(managed->flagC, 1);
    ASSERT_EQ(ScriptArray_RawLength(managed->bones), 2);
    const auto* bones = reinterpret_cast<const ManagedBodyBone*>(ScriptArray_Data(managed->bones));
    EXPECT_EQ(StandInRuntime::StringUtf8(bones[1].name), "Spine");
    EXPECT_EQ(bones[1].rotation[2], 0.5f);
    ASSERT_EQ(ScriptArray_RawLength(managed->mappings), 1);
    const auto* mappings = reinterpret_cast<const ManagedBodyMapping*>(ScriptArray_Data(managed->mappings));
    EXPECT_EQ(StandInRuntime::StringUtf8(mappings[0].partName), "LeftHand");
    EXPECT_EQ(mappings[0].limits[11], 4.0f);
    BodyDescription_Destroy(&description);
}

TEST_F(AnimationCallsTest, TheSampleRecordTravelsByReferenceAndRegistersProviders) {
    ScriptClass* recordClass = runtime->DefineValueType("Orrery", "Orrery.Animation", "SampleRecord",
                                                        sizeof(ManagedSampleRecord), 8);
    runtime->AddFieldAt(recordClass, "values", runtime->objectClass(), 0);
    runtime->AddFieldAt(recordClass, "textA", runtime->stringClass(), 8);
    runtime->AddFieldAt(recordClass, "textB", runtime->stringClass(), 16);
    runtime->AddFieldAt(recordClass, "textC", runtime->stringClass(), 24);
    // A one-element array provides memory owned by the runtime with its references known to the
    // collector. A record on the native stack would hold new strings and an array that the
    // collector could not see from the record itself.
    ScriptObject* holder = runtime->Keep(runtime->NewArray(recordClass, 1));
    auto* managed = reinterpret_cast<ManagedSampleRecord*>(ScriptArray_Data(holder));
    Call<void>("SampleRecord_FillSample", managed);
    ASSERT_EQ(ScriptArray_RawLength(managed->values), 3);
    EXPECT_EQ(reinterpret_cast<const int32_t*>(ScriptArray_Data(managed->values))[2], 3);
    EXPECT_EQ(StandInRuntime::StringUtf8(managed->textB), kSampleTextB);
    EXPECT_EQ(StandInRuntime::StringUtf8(managed->textC), kSampleTextC);
    EXPECT_EQ(managed->floats[3], 200.0f);
    EXPECT_EQ(managed->idA, 4);
    EXPECT_EQ(managed->idB, 5);
    // The seven bytes are compared as one block. All are 1 but the second, which is 2, so a shift
    // by one place would not go unnoticed.
    const uint8_t bytes[7] = {1, 2, 1, 1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(managed->bytes, bytes, 7), 0);

    Call<void>("SampleRecord_Consume", managed);
    EXPECT_EQ(g_lastConsumedId, 4);
    // Registration goes by the record's idA, which is 4 here. The same id is refused the second
    // time and accepted again after its removal, and an id of -1 is refused whether or not it is
    // free.
    EXPECT_TRUE(Call<bool>("InterfaceProviderRegistry_Register", managed));
    EXPECT_FALSE(Call<bool>("InterfaceProviderRegistry_Register", managed));  // id 4 taken
    Call<void>("InterfaceProviderRegistry_Remove", int32_t{4});
    EXPECT_TRUE(Call<bool>("InterfaceProviderRegistry_Register", managed));
    managed->idA = -1;
    EXPECT_FALSE(Call<bool>("InterfaceProviderRegistry_Register", managed));
    EXPECT_TRUE(Call<bool>("InterfaceProviderRegistry_IsCurrent", int32_t{-1}));
    Call<void>("InterfaceProviderRegistry_Compact", int32_t{-1});
    EXPECT_EQ(g_lastCompactedId, -2);
}

TEST_F(AnimationCallsTest, ModuleLockCounterAndSettings) {
    Call<void>("ModuleLock_Lock");
    Call<void>("ModuleLock_Lock");
    // Two holds read as a count of 1, because the count leaves out the first. It takes both
    // unlocks to bring the lock word and the owner back to 0.
    EXPECT_EQ(g_moduleLock.recursionCount.load(), 1);
    Call<void>("ModuleLock_Unlock");
    Call<void>("ModuleLock_Unlock");
    EXPECT_EQ(g_moduleLock.lockWord.load(), 0u);
    EXPECT_EQ(g_moduleLock.owner.load(), 0u);

    // At the limit the next value is 0 and not limit + 1. From 0 the counter simply goes to 1.
    g_moduleState.counter = kModuleCounterLimit;
    EXPECT_EQ(Call<int32_t>("ModuleState_NextCounter"), 0);
    g_moduleState.counter = 0;
    EXPECT_EQ(Call<int32_t>("ModuleState_NextCounter"), 1);
    EXPECT_EQ(Call<int32_t>("ModuleState_Dispatch", int32_t{3}, int32_t{1}, int32_t{2}, int32_t{3}), -1);

    Call<void>("ModuleSettings_SetFloat", 0.25f);
    EXPECT_EQ(Call<float>("ModuleSettings_EffectiveFloat"), 0.25f);
    // Switching to the unit value makes the effective float 1.0 but keeps the stored 0.25, so
    // switching back later would restore the old setting. Any non-zero byte turns it on.
    Call<void>("ModuleSettings_SetUseUnit", uint8_t{2});
    EXPECT_TRUE(Call<bool>("ModuleSettings_GetUseUnit"));
    EXPECT_EQ(Call<float>("ModuleSettings_EffectiveFloat"), 1.0f);
    EXPECT_EQ(Call<float>("ModuleSettings_GetFloat"), 0.25f);
    EXPECT_EQ(Call<int32_t>("ModuleSettings_GetConstant"), 32768);
    EXPECT_GE(Call<double>("Time_SecondsSinceStart"), 0.0);
    // The settings and the counter are module globals, put back here so that other tests in the
    // same process find the initial values.
    g_animationModuleSettings = {};
    g_moduleState.counter = 0;
}

// A present body with a root, a blob with bones and a goal block.
class BodyGoalCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        // Every slot on both sides starts unmapped, and then a single slot of side A is mapped.
        // One slot is enough for side A to answer true, while side B stays false.
        for (int32_t i = 0; i < kBodySideSlots; ++i) data.sideA[i] = data.sideB[i] = kBodyUnmapped;
        data.sideA[2] = 5;
        body.bodyData = &data;
        body.initialised = 1;
        body.root = &root;
        body.hasRoot = 1;
        // The blob is the smallest one that works: its first 8 bytes hold the offset of the bone
        // section, which follows at byte 8. The last of the section's three numbers is 50, the
        // value the test reads back. Both parts go in by memcpy because a byte array promises no
        // alignment for them.
        const int64_t offset = 8;
        const BodyBoneSection section{3, 40, 50};
        std::memcpy(blob, &offset, sizeof offset);
        std::memcpy(blob + 8, &section, sizeof section);
        body.blob = blob;
        body.blobSize = sizeof blob;
        body.goalBlock = &block;
    }

    BodyData data{};
    BodyRootRecord root{};
    BodyGoalBlock block{};
    uint8_t blob[8 + sizeof(BodyBoneSection)] = {};
    BodyComponent body{1};
};

TEST_F(BodyGoalCallsTest, GoalsAndRootThroughTheScriptsRecords) {
    EXPECT_TRUE(Call<bool>("Body_IsSideAMapped", &body));
    EXPECT_FALSE(Call<bool>("Body_IsSideBMapped", &body));
    const Vector3f position{1, 2, 3};
    // Length 4 on purpose. A goal stores its rotation as given, so w reads back as 4, while the
    // root rotation is normalised and reads back as 1. The two setters differ in this, and the
    // test holds both to it.
    const Quaternionf rotation{0, 0, 0, 4};
    Call<void>("Body_SetGoalPosition", &body, int32_t{3}, &position);
    Call<void>("Body_SetGoalRotation", &body, int32_t{3}, &rotation);
    Call<void>("Body_SetGoalRotationWeight", &body, int32_t{3}, 0.75f);
    // Goals have the indices 0 to 3. Both 4 and -1 are dropped without an exception, unlike a bad
    // sub-object index, which raises.
    Call<void>("Body_SetGoalPosition", &body, int32_t{4}, &position);  // out of range: nothing
    Call<void>("Body_SetGoalPosition", &body, int32_t{-1}, &position);
    EXPECT_EQ(block.goals[3].position.z, 3.0f);
    EXPECT_EQ(block.goals[3].rotation.w, 4.0f);
    EXPECT_EQ(Call<float>("Body_GetGoalRotationWeight", &body, int32_t{3}), 0.75f);
    Quaternionf q{};
    Call<void>("Body_GetGoalRotation", &body, int32_t{3}, &q);
    EXPECT_EQ(q.w, 4.0f);

    Call<void>("Body_SetRootRotation", &body, &rotation);
    Call<void>("Body_GetRootRotation", &body, &q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(Call<int32_t>("Body_GetBlobValueB", &body), 50);
    // Pair C is the third of the body's time pairs. The record is returned by value, a double
    // together with a float, so the call also checks that a mixed struct comes through the calling
    // convention intact.
    body.times[2] = {8.25, 0.125f};
    const BodyTimePair pair = Call<BodyTimePair>("Body_GetTimePairC", &body);
    EXPECT_EQ(pair.time, 8.25);
    EXPECT_EQ(pair.companion, 0.125f);

    // Without a root the goals close: fallbacks and no stores.
    body.hasRoot = 0;
    Vector3f p{9, 9, 9};
    Call<void>("Body_GetGoalPosition", &body, int32_t{3}, &p);
    EXPECT_EQ(p.z, kBodyGoalFallbackPosition.z);
    // Without a root the store is dropped, so the weight keeps the 0.75 from before. Reads in the
    // same state answer the fallback and overwrite the 9s in the output.
    Call<void>("Body_SetGoalRotationWeight", &body, int32_t{3}, 0.0f);
    EXPECT_EQ(block.goals[3].rotationWeight, 0.75f);

    Call<void>("Body_SetEvaluationEnabled", &body, uint8_t{0x40});
    EXPECT_EQ(body.evaluationEnabled, 1);
    const int32_t key = 12;
    Call<void>("Body_InsertKey", &body, &key);
    EXPECT_EQ(body.dirty, 1u);
}

TEST_F(BodyGoalCallsTest, SubObjectOutsideTheListIsAnArgumentError) {
    // Held in a barriered slot: the collector may run at every allocation.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, NewEntity(u"part"));
    EngineObject* entity = ManagedToNativeObject(held);
    ASSERT_NE(entity, nullptr);
    LabeledArray_PushBack(body.subObjects, entity);

    EXPECT_EQ(Call<ScriptObject*>("Body_GetSubObject", &body, int32_t{0}), held);
    // With one sub-object in the list, -1 lies before it and 1 is the first index past it. Both
    // raise, where index 0 above gives back the very wrapper the entity was made with.
    for (const int32_t index : {-1, 1}) {
        EXPECT_EQ(RaisedClass<ScriptObject*>("Body_GetSubObject", &body, index), "System.ArgumentException") << index;
    }
    Call<void>("Object_DestroyImmediate", held);
    ScriptSlot_Store(&held, nullptr);
}

// A root node handed out through the module's entry pool, and children made by script.
class GraphNodeCallsTest : public AnimationCallsTest {
protected:
    void SetUp() override {
        AnimationCallsTest::SetUp();
        // A mixer, so that the mixer settings can be tested on the root itself; the tests make
        // clip children where they need a node without such settings. The handle is filled by
        // Node_WrapHandle, as a script would receive it.
        root = Node_Create(GraphNodeKind::Mixer);
        ASSERT_TRUE(Node_WrapHandle(root, &handle));
    }
    void TearDown() override {
        Node_Destroy(root);
        AnimationCallsTest::TearDown();
    }
    GraphNode* root = nullptr;
    NodeHandle handle{};
};

TEST_F(GraphNodeCallsTest, ModesAndStateThroughAValidHandle) {
    root->playMode = 1;
    root->evalMode = 0;
    const int32_t two = 2, one = 1;
    Call<void>("Node_SetModes", &handle, &two);
    EXPECT_EQ(root->playMode, 2);
    EXPECT_EQ(root->evalMode, 3);
    // While unlocked, the first call with mode 2 moved evalMode from 0 to 3 along with the play
    // mode. With this flag set, the call with mode 1 changes the play mode and leaves evalMode at
    // 3.
    root->nodeFlags = kNodeEvalModeLocked;
    Call<void>("Node_SetModes", &handle, &one);
    EXPECT_EQ(root->playMode, 1);
    EXPECT_EQ(root->evalMode, 3);

    // Each byte pair stores value != 0 into its own byte only.
    struct BytePair {
        const char* set;
        const char* get;
        uint8_t GraphNode::*field;
    };
    const BytePair pairs[] = {{"Node_SetFlagA", "Node_GetFlagA", &GraphNode::flagA},
                              {"Node_SetFlagB", "Node_GetFlagB", &GraphNode::flagB},
                              {"Node_SetFlagC", "Node_GetFlagC", &GraphNode::flagC},
                              {"Node_SetFlagD", "Node_GetFlagD", &GraphNode::flagD},
                              {"Node_SetFlagE", "Node_GetFlagE", &GraphNode::flagE}};
    for (const BytePair& pair : pairs) {
        SCOPED_TRACE(pair.set);
        for (const BytePair& any : pairs) root->*any.field = 0;
        EXPECT_FALSE(Call<bool>(pair.get, &handle));
        Call<void>(pair.set, &handle, uint8_t{0x20});
        for (const BytePair& any : pairs) EXPECT_EQ(root->*any.field, &any == &pair ? 1 : 0) << any.get;
        EXPECT_TRUE(Call<bool>(pair.get, &handle));
    }
    const Quaternionf doubled{0, 0, 0, 2};
    Quaternionf q{};
    Call<void>("Node_SetRotation", &handle, &doubled);
    Call<void>("Node_GetRotation", &handle, &q);
    EXPECT_EQ(q.w, 1.0f);
    // One slot, owned by the test and linked into the node by hand. Index 1 is therefore the first
    // one past the end: setting it is ignored and reading it answers false.
    GraphNodeSlot slots[1] = {};
    root->slots = slots;
    root->slotCount = 1;
    Call<void>("Node_SetSlotEnabled", &handle, int32_t{0}, uint8_t{1});
    Call<void>("Node_SetSlotEnabled", &handle, int32_t{1}, uint8_t{1});  // past the slots: nothing
    EXPECT_EQ(slots[0].slotEnabled, 1);
    EXPECT_TRUE(Call<bool>("Node_GetSlotEnabled", &handle, int32_t{0}));
    EXPECT_FALSE(Call<bool>("Node_GetSlotEnabled", &handle, int32_t{1}));

    NodeHandle child{};
    ASSERT_TRUE(Call<bool>("Node_CreateClipChild", &handle, &child));
    // An input refers to its node directly, so the child's handle is first turned back into the
    // node. Connecting the input does not add a child: the count checked below is 1 from the
    // creation alone.
    NodeInput input{nullptr, nullptr, 0, Node_FromHandle(child)};
    Node_AddInput(root, &input);
    EXPECT_EQ(Call<int32_t>("Node_CountConnectedInputs", &handle), 1);
    NodeHandle wrapped{};
    EXPECT_TRUE(Call<bool>("Node_GetConnectedInput", &handle, int32_t{0}, &wrapped));
    EXPECT_EQ(wrapped.entry, child.entry);
    EXPECT_FALSE(Call<bool>("Node_GetConnectedInput", &handle, int32_t{1}, &wrapped));
    EXPECT_EQ(root->childCount, 1);

    // Mixer settings on the mixer root; a clip node has none.
    Call<void>("Node_SetMixFlag3", &handle, uint8_t{2});
    Call<void>("Node_SetWeightF", &handle, 0.625f);
    // The cast is valid because the root was created as a mixer. The byte 2 was stored as 1, as
    // with the other flags.
    EXPECT_EQ(static_cast<MixerNode*>(root)->mixFlags[3], 1);
    EXPECT_TRUE(Call<bool>("Node_GetMixFlag3", &handle));
    EXPECT_EQ(Call<float>("Node_GetWeightF", &handle), 0.625f);
    EXPECT_EQ(RaisedClass("Node_SetWeightF", &child, 1.0f), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<bool>("Node_GetMixFlag0", &child), "System.ArgumentException");
}

TEST_F(GraphNodeCallsTest, BadHandlesRaiseAndStoreNothing) {
    const int32_t two = 2;
    root->playMode = 1;
    // Three bad handles next to the missing record in the table below. The null pair has neither
    // entry nor version and counts as a null reference. The one without an entry but with version
    // 5 is an argument error, so the version decides between the two.
    const NodeHandle stale{handle.entry, handle.version + 2}, null{nullptr, 0},
        foreign{nullptr, 5};
    struct Case {
        const char* what;
        const NodeHandle* handle;
        const char* exception;
    };
    const Case cases[] = {{"stale", &stale, "System.ArgumentException"},
                          {"null pair", &null, "System.NullReferenceException"},
                          {"no entry", &foreign, "System.ArgumentException"},
                          {"no record", nullptr, "System.NullReferenceException"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedClass("Node_SetModes", c.handle, &two), c.exception);
        EXPECT_EQ(RaisedClass("Node_SetFlagA", c.handle, uint8_t{1}), c.exception);
        EXPECT_EQ(RaisedClass<int32_t>("Node_CountConnectedInputs", c.handle), c.exception);
        NodeHandle out{};
        EXPECT_EQ(RaisedClass<bool>("Node_CreateMixerChild", c.handle, &out), c.exception);
    }
    // The root kept its play mode, its flag and its empty child list. Each refused call therefore
    // stopped at the handle check, before it changed anything.
    EXPECT_EQ(root->playMode, 1);
    EXPECT_EQ(root->flagA, 0);
    EXPECT_EQ(root->childCount, 0);
}

// Objects a node can reference, registered and wrapped for the script.
class GraphNodeObjectCallsTest : public GraphNodeCallsTest {
protected:
    void TearDown() override {
        Node_SetReferencedObject(root, nullptr);  // the root lets go before its objects do
        Node_SetSource(root, nullptr);
        for (EngineObject* object : made) Object_Destroy(object);
        GraphNodeCallsTest::TearDown();
    }
    template <class T>
    T* New() {
        // Creates the object and adds it to the list that TearDown destroys, so a test may leave
        // early without leaking it.
        return NewEngineObject<T>(made, 58);
    }
    std::vector<EngineObject*> made;
};

TEST_F(GraphNodeObjectCallsTest, ReferencedObjectsAndSourcesThroughTheScriptsWrappers) {
    GraphSource* source = New<GraphSource>();
    ControllerComponent* clipObject = New<ControllerComponent>();
    ScriptObject* sourceWrapper = Wrap(source);
    ScriptObject* clipWrapper = Wrap(clipObject);

    NodeHandle out{};
    for (int i = 0; i < 2; ++i) {  // the same object twice keeps one counted reference
        ASSERT_TRUE(Call<bool>("Node_SetReferencedObject", &handle, clipWrapper, &out));
        EXPECT_EQ(InstanceReference_Count(clipObject->instanceId), 1);
    }
    EXPECT_EQ(out.entry, handle.entry);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Node_GetReferencedObject", &handle)), clipObject);
    EXPECT_EQ(Call<ScriptObject*>("Node_GetBoundAsset", &handle), nullptr);

    Call<void>("Node_SetSource", &handle, sourceWrapper);
    EXPECT_EQ(Call<ScriptObject*>("Node_GetSource", &handle), sourceWrapper);
    EXPECT_EQ(source->attachedNodes, 1);
    // The wrapper is valid but its object is not a GraphSource. The call raises and the source set
    // before stays attached, with its count of nodes still at 1.
    EXPECT_EQ(RaisedClass("Node_SetSource", &handle, clipWrapper), "System.ArgumentException");
    EXPECT_EQ(source->attachedNodes, 1);

    // The source by its own handle.
    NodeHandle sourceHandle{};
    // A source has a handle of its own, separate from the node's. The value calls below go through
    // it, and their null and stale cases raise the same two exceptions as a node's handle does.
    ASSERT_TRUE(Call<bool>("Node_GetOwnerSourceHandle", &handle, &sourceHandle));
    Call<void>("Source_SetValueA", &sourceHandle, int32_t{7});
    Call<void>("Source_SetValueB", &sourceHandle, int32_t{-3});
    EXPECT_EQ(source->valueA, 7);
    EXPECT_EQ(Call<int32_t>("Source_GetValueB", &sourceHandle), -3);
    const NodeHandle nullSource{nullptr, 0}, staleSource{sourceHandle.entry, sourceHandle.version + 2};
    EXPECT_EQ(RaisedClass<int32_t>("Source_GetValueA", &nullSource), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("Source_SetValueA", &staleSource, int32_t{1}), "System.ArgumentException");
    EXPECT_EQ(source->valueA, 7);

    // A child's owner is its parent; the root has none.
    NodeHandle child{}, owner{};
    ASSERT_TRUE(Call<bool>("Node_CreateLayerMixerChild", &handle, &child));
    EXPECT_EQ(Node_FromHandle(child)->kind, GraphNodeKind::LayerMixer);
    ASSERT_TRUE(Call<bool>("Node_GetOwnerHandle", &child, &owner));
    EXPECT_EQ(owner.entry, handle.entry);
    EXPECT_FALSE(Call<bool>("Node_GetOwnerHandle", &handle, &owner));

    // A source object goes to a clip node, which it enables.
    EXPECT_EQ(RaisedClass<bool>("Node_SetSourceObject", &handle, clipWrapper, &out), "System.ArgumentException");
    NodeHandle clip{};
    ASSERT_TRUE(Call<bool>("Node_CreateClipChild", &handle, &clip));
    ASSERT_TRUE(Call<bool>("Node_SetSourceObject", &clip, clipWrapper, &out));
    EXPECT_EQ(Node_FromHandle(clip)->enabled, 1);
    EXPECT_EQ(InstanceReference_Count(clipObject->instanceId), 2);  // the root's and the clip's
    // A null object is a valid argument here: it takes the source object away and disables the
    // clip again.
    Call<bool>("Node_SetSourceObject", &clip, static_cast<ScriptObject*>(nullptr), &out);
    EXPECT_EQ(Node_FromHandle(clip)->enabled, 0);

    // An entity marked for destruction is refused; the node keeps its object.
    ScriptObject* entity = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GameEntity")));
    const std::u16string name = u"leaving";
    const ScriptStringView view = View(name);
    Call<void>("GameEntity_CreateWithName", entity, &view);
    auto* native = dynamic_cast<GameEntity*>(ManagedToNativeObject(entity));
    ASSERT_NE(native, nullptr);
    // Sets the mark directly, without starting a real destruction, and takes it back at the end.
    // The entity itself stays whole, so the refusal can come from nothing but the mark. The root
    // must still refer to the earlier object.
    native->destroyMarked = 1;
    EXPECT_EQ(RaisedClass<bool>("Node_SetReferencedObject", &handle, entity, &out), "System.ArgumentException");
    EXPECT_EQ(root->referencedObject, clipObject);
    native->destroyMarked = 0;
}

TEST_F(GraphNodeObjectCallsTest, FurtherNodeCallsReachTheEngine) {
    Call<void>("GraphNode_SetDone", &handle, uint8_t{4});
    EXPECT_EQ(root->done, 1);
    int userData = 0;
    const NodeCallbackRecord record{nullptr, &userData};
    Call<void>("GraphNode_SetCallback", &handle, &record, int32_t{0});
    EXPECT_EQ(GraphNode_EngineCallback(root, 0).userData, &userData);
    EXPECT_EQ(Call<uint32_t>("GraphNode_GetDataCount", &handle), 0u);
    // The node's data begins with its element count, so a single word of 5 is enough for the
    // query. With no data at all it answers 0.
    const uint32_t data[] = {5};
    root->data = data;
    EXPECT_EQ(Call<uint32_t>("GraphNode_GetDataCount", &handle), 5u);

    GraphSource* asset = New<GraphSource>();
    Call<void>("GraphNode_SetBoundAsset", &handle, Wrap(asset));
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Node_GetBoundAsset", &handle)), asset);

    const std::u16string name = u"upper body";
    const ScriptStringView view = View(name);
    Call<void>("GraphNode_SetName", &handle, &view);
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("GraphNode_GetName", &handle)), "upper body");
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("GraphNode_GetKindName", &handle)), "Mixer");

    Call<void>("GraphNode_Play", &handle);
    EXPECT_EQ(root->playing, 1);
    Call<void>("GraphNode_Pause", &handle);
    EXPECT_EQ(root->playing, 0);
    // Compared with the count before the call, because other calls may already have prepared the
    // node.
    const uint32_t prepared = root->prepareCount;
    Call<void>("GraphNode_Prepare", &handle);
    EXPECT_EQ(root->prepareCount, prepared + 1);
    NodeHandle child{};
    ASSERT_TRUE(Call<bool>("Node_CreateClipChild", &handle, &child));
    // Destroying the child takes it out of the root and makes its handle stale. The next call with
    // that handle is refused instead of reaching a node that is gone.
    Call<void>("GraphNode_Destroy", &child);
    EXPECT_EQ(root->childCount, 0);
    EXPECT_EQ(RaisedClass("GraphNode_Play", &child), "System.ArgumentException");  // destroyed: stale

    // An engine failure is the script's argument error.
    ScopedHooks<GraphNodeHooks> failing(g_graphNodeHooks);
    // The hook reports failure by returning a text, and that text becomes the message of the
    // exception the script gets. The handle is good here, so the error comes from the engine and
    // not from the handle check.
    failing.Edit().pause = [](GraphNode*) -> const char* { return "The node cannot pause now"; };
    EXPECT_EQ(Raised("GraphNode_Pause", &handle), "The node cannot pause now");
}

TEST_F(AnimationCallsTest, AScriptJobWritesThePassThroughItsReferences) {
    // Floats [0.5, 2.0, 7.25] and integers [4, 9] behind header words 7 and 9; flags likewise.
    struct Pass {
        ValueBlock block{};
        float floats[3] = {0.5f, 2.0f, 7.25f};
        int32_t ints[2] = {4, 9};
        WrittenFlags flags{};
        uint8_t floatFlags[3] = {};
        uint8_t intFlags[2] = {};
    } pass;
    // The header words hold distances in bytes, measured from the word itself to the array it
    // describes, not from the start of the block. The tables stay valid when the whole pass moves
    // in memory, as long as its parts move together.
    const auto distance = [](const void* from, const void* to) {
        return static_cast<int64_t>(static_cast<const char*>(to) - static_cast<const char*>(from));
    };
    pass.block.header[7] = distance(&pass.block.header[7], pass.floats);
    pass.block.header[9] = distance(&pass.block.header[9], pass.ints);
    pass.flags.header[7] = distance(&pass.flags.header[7], pass.floatFlags);
    pass.flags.header[9] = distance(&pass.flags.header[9], pass.intFlags);
    StreamOutput output{};
    output.values = &pass.block;
    output.written = &pass.flags;
    // The context refers to its output through a pointer to a pointer, so this variable must live
    // as long as the context does.
    StreamOutput* outputSlot = &output;
    ParamEntry entries[2] = {};
    entries[1].slot = 1;
    const BindingTables tables{entries, 0, 2, nullptr, 0, 0, nullptr, 0, 0};
    const StreamContext context{40, nullptr, &outputSlot, nullptr, &tables, nullptr};
    const StreamContextLoan loan(&context);

    // Each reference holds a version, an entry index, a slot and a kind. The first two match the
    // context's version 40 and name a float and an integer. The third has a kind the float calls
    // do not serve, and the fourth has version 0, so neither is written nor read.
    ParamRef refs[] = {{40, 0, 0, 5}, {40, 1, 1, 11}, {40, 0, 0, 9}, {0, 0, 0, 5}};
    const float values[] = {1.5f, 2.7f, 3.0f, 4.0f};
    Call<void>("ParamRefs_SetFloats", &context, refs, values, int32_t{4}, uint8_t{1});
    EXPECT_EQ(pass.floats[0], 1.5f);
    EXPECT_EQ(pass.floats[1], 2.0f);
    EXPECT_EQ(pass.floats[2], 7.25f);
    // The second value, 2.7, went to an integer and was cut to 2. Its written flag is set next to
    // it, while the flags of the untouched floats and of the first integer stay 0.
    EXPECT_EQ(pass.ints[1], 2);
    EXPECT_EQ(pass.floatFlags[0], 1);
    EXPECT_EQ(pass.floatFlags[1] | pass.floatFlags[2] | pass.intFlags[0], 0);
    EXPECT_EQ(pass.intFlags[1], 1);

    float out[4] = {-1, -1, -1, -1};
    Call<void>("ParamRefs_GetFloats", &context, refs, out, int32_t{4});
    // Reads follow the same rules as the writes: the float as stored, the integer 2 converted to
    // 2.0, and the two unusable references leave their -1 in place.
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], -1.0f);
    EXPECT_EQ(out[3], -1.0f);
    EXPECT_TRUE(Call<bool>("ParamRef_WasWritten", &refs[0], &context));
    // Holds entry index 1 but an old version and no slot. Resolving looks the slot up in
    // entries[1], finds 1, and the read that follows reaches ints[1] with its value 2.
    ParamRef stale{7, 1, -1, 11};
    Call<void>("CachedIndex_Resolve", &stale, &context);
    EXPECT_EQ(stale.slot, 1);
    EXPECT_EQ(Call<int32_t>("ParamRef_GetInt", &stale, &context), 2);
}

TEST_F(AnimationCallsTest, AJobResolvesABoundSceneProperty) {
    int key = 0;
    ScenePropertyBinding properties[2] = {};
    // Two properties, of which the first has a key bound to it. An address is enough to count as
    // bound, and the second property stays null.
    properties[0].boundKey = &key;
    const BindingTables tables{nullptr, 0, 0, nullptr, 0, 0, properties, 0, 2};
    const StreamContext context{40, nullptr, nullptr, nullptr, &tables, nullptr};
    const StreamContextLoan loan(&context);
    // The references are const, so what Resolve finds out is kept outside them. The bound one
    // answers false before resolving and true after it; the unbound one has nothing to resolve and
    // stays false.
    const SceneRef bound{1, {}, 0}, unbound{1, {}, 1};
    EXPECT_FALSE(Call<bool>("SceneProperty_IsResolved", &bound, &context));
    Call<void>("SceneProperty_Resolve", &bound, &context);
    Call<void>("SceneProperty_Resolve", &unbound, &context);
    EXPECT_TRUE(Call<bool>("SceneProperty_IsResolved", &bound, &context));
    EXPECT_FALSE(Call<bool>("SceneProperty_IsResolved", &unbound, &context));
}

// The root bone (id 0) is record 1, the side bones ids 9 and 10.
RigBlobSpec RigSpec() {
    RigBlobSpec spec;
    // Each bone is given with its id, two rotations, a vector and a value. The ids 10, 0, 9 do not
    // match the positions in the list, so a query that used an id as a position would give the
    // wrong bone. Side A is bone 9 with 1.25 and side B bone 10 with 0.5.
    spec.bones = {{10, RigBone({}, {}, {}, 0.5f)},
                  {0, RigBone({0, 0, 0, 3}, {0, 0, 0, 0}, {7, 8, 9}, 2.5f)},
                  {9, RigBone({}, {}, {}, 1.25f)}};
    spec.sideIndexA = 9;
    spec.sideIndexB = 10;
    spec.rigScale = 0.75f;
    return spec;
}

TEST_F(AnimationCallsTest, RigAssetsAreReadInPlaceFromTheirBlob) {
    std::vector<uint8_t> blob = RigBlob_Build(RigSpec());
    RigAsset asset(1);
    EXPECT_FALSE(Call<bool>("RigAsset_HasData", &asset));
    Quaternionf q{};
    Call<void>("RigAsset_GetRotationA", &asset, &q);
    EXPECT_EQ(q.w, kRigDefaultRotation.w);

    RigAsset_AssignBlob(&asset, blob.data(), blob.size());
    EXPECT_TRUE(Call<bool>("RigAsset_HasData", &asset));
    EXPECT_TRUE(Call<bool>("RigAsset_HasBones", &asset));
    // The started engine's bone queries read the root bone.
    EXPECT_EQ(Call<float>("RigAsset_GetBoneValue", &asset), 2.5f);
    Call<void>("RigAsset_GetRotationA", &asset, &q);
    // The blob holds w = 3 for this rotation, and the getter normalises it to 1. The second
    // rotation is zero in the blob, cannot be normalised, and gives the default instead.
    EXPECT_EQ(q.w, 1.0f);
    q = {1, 1, 1, 1};
    Call<void>("RigAsset_GetRotationB", &asset, &q);  // zero length
    EXPECT_EQ(q.x + q.y + q.z, 0.0f);
    EXPECT_EQ(q.w, kRigDefaultRotation.w);
    Vector3f v{};
    Call<void>("RigAsset_GetVectorC", &asset, &v);
    EXPECT_EQ(v.z, 9.0f);

    // Setting 6 is stored and setting 7 is not, so the valid settings end at 6. All eight floats
    // are read back from the blob so that the one behind the last setting can be checked as well.
    Call<void>("RigAsset_SetSetting", &asset, 6u, 4.0f);
    Call<void>("RigAsset_SetSetting", &asset, 7u, 5.0f);
    uint64_t description = 0;
    ASSERT_TRUE(RigBlob_Description(blob.data(), blob.size(), &description));
    float stored[8];
    std::memcpy(stored, asset.rigBlob + description + kRigDescriptionSettings, sizeof stored);
    EXPECT_EQ(stored[6], 4.0f);
    EXPECT_NE(stored[7], 5.0f);

    // The bone queries by rig bone id copy the engine's answers as stored.
    EXPECT_EQ(Call<float>("RigAsset_QueryValue", &asset, int32_t{9}), 1.25f);
    EXPECT_EQ(Call<float>("RigAsset_QueryValue", &asset, int32_t{54}), 0.0f);  // no such bone in the blob
    Quaternionf answer{};
    // Unlike RigAsset_GetRotationA, the query by bone id does not normalise: the same rotation
    // comes back with w = 3, and the zero rotation as zero. A negative id gives the default
    // rotation.
    Call<void>("RigAsset_QueryRotationA", &asset, int32_t{0}, &answer);
    EXPECT_EQ(answer.w, 3.0f);
    Call<void>("RigAsset_QueryRotationB", &asset, int32_t{0}, &answer);
    EXPECT_EQ(answer.w, 0.0f);
    Call<void>("RigAsset_QueryRotationA", &asset, int32_t{-5}, &answer);
    EXPECT_EQ(answer.w, kRigDefaultRotation.w);

    // A controller reaches its rig asset by instance id, while it lives.
    ControllerComponent controller(1);
    Object_RegisterNewInstance(&asset);
    // The controller stores an id and not a pointer. Once the asset is unregistered the id leads
    // nowhere, and the same calls answer 0 and false although the asset object still exists.
    controller.referencedAvatarId = asset.instanceId;
    EXPECT_EQ(Call<float>("RigUser_GetSideValueA", &controller), 1.25f);
    EXPECT_EQ(Call<float>("RigUser_GetSideValueB", &controller), 0.5f);
    EXPECT_TRUE(Call<bool>("RigUser_HasRig", &controller));
    EXPECT_TRUE(Call<bool>("RigUser_HasBones", &controller));
    EXPECT_EQ(Call<float>("RigUser_GetRigScale", &controller), 0.75f);
    Object_UnregisterInstance(&asset);
    EXPECT_EQ(Call<float>("RigUser_GetSideValueA", &controller), 0.0f);
    EXPECT_FALSE(Call<bool>("RigUser_HasRig", &controller));
    EXPECT_FALSE(Call<bool>("RigUser_HasBones", &controller));
    EXPECT_EQ(Call<float>("RigUser_GetRigScale", &controller), 0.0f);
}

TEST_F(AnimationCallsTest, RigStreamsReadScaleAndSidesAndResetTheirPose) {
    const std::vector<uint8_t> blob = RigBlob_Build(RigSpec());
    const SkeletonDescription skeleton{blob.data(), blob.size(), 0, 1, 0};
    StreamOutput output{};
    StreamOutput* outputSlot = &output;
    GoalTable goals{};
    // Set so that the reset has something to clear. The prepared flag below is 1 for the same
    // reason; after the reset both are 0, the pose counts as clean, and the output is marked as
    // modified.
    goals.goalOverridden[0] = 1;
    LocalPoseState pose{};
    pose.goals = &goals;
    pose.rigPrepared = 1;
    StreamContext context{};
    const StreamContextLoan loan(&context);
    context.skeleton = &skeleton;
    context.output = &outputSlot;
    context.localPose = &pose;
    EXPECT_EQ(Call<float>("Stream_GetRigScale", &context), 0.75f);
    // The byte selects the side: 1 is side A, bone 9 with 1.25, and 0 is side B, bone 10 with 0.5.
    EXPECT_EQ(Call<float>("Stream_GetSideValue", &context, uint8_t{1}), 1.25f);
    EXPECT_EQ(Call<float>("Stream_GetSideValue", &context, uint8_t{0}), 0.5f);
    Call<void>("Rig_ResetPose", &context);
    EXPECT_EQ(goals.goalOverridden[0], 0);
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigClean, 1);
    EXPECT_EQ(pose.rigPrepared, 0);
}

RigDegreeRow g_degreeRow{};
// Ignores the index and answers the row set by the test. The row sits in a global because the hook
// is a plain function pointer and cannot carry data of its own.
RigDegreeRow GivenDegreeRow(int32_t) { return g_degreeRow; }

TEST_F(AnimationCallsTest, RigTablesByIndex) {
    // The counts give the limits for the index checks below: 95 and 55 are the first indices past
    // the end, and -1 lies before the start. Each getter answers a neutral value, 0 or -1, instead
    // of reading outside its table.
    EXPECT_EQ(Call<int32_t>("RigTables_DegreeCount"), 95);
    EXPECT_EQ(Call<int32_t>("RigTables_EntryCount"), 55);
    EXPECT_EQ(Call<int32_t>("RigTables_GetEntry", int32_t{55}), -1);
    EXPECT_EQ(Call<uint8_t>("RigTables_GetFlag", int32_t{25}), 0);
    EXPECT_EQ(Call<int32_t>("RigTables_GetValueA", int32_t{95}), 0);
    EXPECT_EQ(Call<float>("RigTables_GetFloat", int32_t{-1}), 0.0f);
    EXPECT_EQ(Call<float>("RigTables_GetDegreeMax", int32_t{95}), 0.0f);
    EXPECT_EQ(Call<float>("RigTables_GetDegreeMin", int32_t{-1}), 0.0f);

    {
        ScopedHooks<RigTableHooks> hooks(g_rigTableHooks, RigTableHooks{&GivenDegreeRow});
        // The row names bone 50 and its three degrees. Degree 80 is the second of them, so the
        // answer is maximum[1] of row 10 of the second limits table, which therefore starts at
        // bone 40. In the next row degree 94 comes first and gives maximum[0].
        g_degreeRow = {50, {78, 80, 81}};
        EXPECT_EQ(Call<float>("RigTables_GetDegreeMax", int32_t{80}), kRigSecondLimits[10].maximum[1]);
        g_degreeRow = {50, {94, -1, -1}};
        EXPECT_EQ(Call<float>("RigTables_GetDegreeMax", int32_t{94}), kRigSecondLimits[10].maximum[0]);
    }

    ScriptObject* bones = runtime->Keep(Call<ScriptObject*>("RigTables_NamesA"));
    ScriptObject* degrees = runtime->Keep(Call<ScriptObject*>("RigTables_NamesB"));
    ASSERT_NE(bones, nullptr);
    ASSERT_NE(degrees, nullptr);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(bones), 55u);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(degrees), 95u);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(bones, 54)), "UpperRibcage");
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(degrees, 55)), "LeftThumb1 Y");
}

TEST_F(AnimationCallsTest, AJobWritesBonesInsideTheSkeletonOnly) {
    RigBlobSpec spec;
    spec.mapping = {0, 1};
    const std::vector<uint8_t> blob = RigBlob_Build(spec);
    const SkeletonDescription skeleton{blob.data(), blob.size(), -1, 1, 2};
    BoneTRS trs[2]{};
    // The block holds the distance in bytes from itself to the transforms. Both are locals whose
    // order on the stack is not fixed, so the distance may well be negative.
    BoneTRSBlock block{reinterpret_cast<uint8_t*>(trs) - reinterpret_cast<uint8_t*>(&block)};
    BoneMask masks[2]{};
    LocalPoseState pose{&block, masks, nullptr, 1, 0};
    StreamOutput output{};
    StreamOutput* outputSlot = &output;
    StreamContext context{};
    const StreamContextLoan loan(&context);
    context.skeleton = &skeleton;
    context.output = &outputSlot;
    context.localPose = &pose;

    const BoneRef bone{0, 1};
    // Of length 4, to show that the setter or the getter normalises: the value read back has w =
    // 1.
    const Quaternionf q{0, 0, 0, 4};
    Call<void>("Bone_SetLocalRotation", &bone, &context, &q);
    EXPECT_TRUE(Call<bool>("Bone_IsRotationWritten", &bone, &context));
    EXPECT_FALSE(Call<bool>("Bone_IsPositionWritten", &bone, &context));
    EXPECT_EQ(output.poseModified, 1);
    EXPECT_EQ(pose.rigPrepared, 0);
    Quaternionf read{};
    Call<void>("Bone_GetLocalRotation", &bone, &context, &read);
    EXPECT_EQ(read.w, 1.0f);

    // Indices outside the skeleton are the script's argument error, and
    // nothing is read or written.
    const Vector3f v{1, 2, 3};
    // The skeleton has bones 0 and 1. Index 2 is the first outside, -1 lies before the start, and
    // 1 << 30 would overflow a 32-bit byte offset if the bound were checked after the
    // multiplication.
    for (int32_t index : {2, -1, 1 << 30}) {
        const BoneRef outside{0, index};
        EXPECT_EQ(RaisedClass("Bone_SetLocalPosition", &outside, &context, &v), "System.ArgumentException") << index;
        EXPECT_EQ(RaisedClass<bool>("Bone_IsScaleWritten", &outside, &context), "System.ArgumentException") << index;
    }
    EXPECT_EQ(trs[0].position[0] + trs[1].position[0], 0.0f);
    const BoneRef past{0, 2};
    EXPECT_EQ(RaisedClass("Bone_SetRotation", &past, &context, &q), "System.ArgumentException");

    // Without parent data a bone's world values are its local ones.
    const Vector3f local{4, 5, 6};
    Call<void>("Bone_SetLocalPosition", &bone, &context, &local);
    Vector3f world{};
    Call<void>("Bone_GetPosition", &bone, &context, &world);
    EXPECT_EQ(world.y, 5.0f);

    EXPECT_TRUE(Call<bool>("Stream_HasRig", &context));
    Vector3f velocity{9, 9, 9};
    Call<void>("Stream_GetRootVelocity", &context, &velocity);  // no root-motion record: zeros
    EXPECT_EQ(velocity.x + velocity.y + velocity.z, 0.0f);

    // The rig stream's grouped values and goals.
    BodyPoseRecord body{};
    output.bodyPose = &body;
    GoalTable goals{};
    pose.goals = &goals;
    const StreamContext* rig = Call<const StreamContext*>("Stream_AsRigStream", &context);
    ASSERT_EQ(rig, &context);
    // A key is a group and an index within it, and this one lands in groupC[7]. The value is read
    // back through the same key, so a wrong mapping used by both calls would still be caught by
    // the direct look at the record.
    const RigValueKey key{12, 3};
    Call<void>("Rig_SetValue", rig, &key, 0.5f);
    EXPECT_EQ(body.groupC[7], 0.5f);
    EXPECT_EQ(Call<float>("Rig_GetValue", rig, &key), 0.5f);
    const RigValueKey outside{16, 0};
    EXPECT_EQ(Call<float>("Rig_GetValue", rig, &outside), 0.0f);
    const Quaternionf turn{0, 0, 0, 2};
    Call<void>("Rig_SetGoalRotation", rig, int32_t{0}, &turn);
    Quaternionf goal{};
    Call<void>("Rig_GetGoalRotation", rig, int32_t{0}, &goal);
    EXPECT_EQ(goal.w, 1.0f);
    EXPECT_EQ(goals.goalOverridden[0], 1);
}

TEST_F(AnimationCallsTest, AJobWritesWholeTransformsAndReadsTheRigFrame) {
    RigBlobSpec spec;
    spec.mapping = {0, 1};
    // Bone 0 has no parent and bone 1 hangs under bone 0. With parent data present, the world
    // matrix of the child has to include the parent's transform.
    spec.parents = {-1, 0};
    const std::vector<uint8_t> blob = RigBlob_Build(spec);
    const SkeletonDescription skeleton{blob.data(), blob.size(), 0, 1, 2};
    BoneTRS trs[2]{};
    trs[0] = {{1, 0, 0, 0}, {0, 0, kH, kH}, {1, 1, 1, 0}};
    BoneTRSBlock block{reinterpret_cast<uint8_t*>(trs) - reinterpret_cast<uint8_t*>(&block)};
    BoneMask masks[2]{};
    LocalPoseState pose{&block, masks, nullptr, 1, 0};
    BodyPoseRecord body{};
    body.bodyPosition[0] = 1;
    body.bodyPosition[1] = 1;
    StreamOutput output{};
    output.bodyPose = &body;
    StreamOutput* outputSlot = &output;
    StreamContext context{};
    const StreamContextLoan loan(&context);
    context.skeleton = &skeleton;
    context.output = &outputSlot;
    context.localPose = &pose;

    const BoneRef child{0, 1};
    const Vector3f position{2, 0, 0}, scale{3, 3, 3};
    const Quaternionf rotation{0, 0, 0, 1};
    Call<void>("Bone_SetLocalTRS", &child, &context, &position, &rotation, &scale, uint8_t{1});
    EXPECT_EQ(trs[1].scale[0], 3.0f);
    // The AND of the three lanes is 1 only if the lowest bit is set in each of them, so one
    // comparison shows that the position or scale was marked in x, y and z alike.
    EXPECT_EQ(masks[1].lanes[0] & masks[1].lanes[1] & masks[1].lanes[2], 1u);
    EXPECT_EQ(output.poseModified, 1);
    float world[16];
    Call<void>("Bone_GetWorldMatrix", &child, &context, world);
    EXPECT_NEAR(world[12], 1.0f, 1e-6f);  // (2, 0, 0) turned a quarter about z, then moved by (1, 0, 0)
    EXPECT_NEAR(world[13], 2.0f, 1e-6f);
    const BoneRef outside{0, 2};
    EXPECT_EQ(RaisedClass("Bone_GetLocalMatrix", &outside, &context, world), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Bone_SetPositionRotation", &outside, &context, &position, &rotation, uint8_t{0}),
              "System.ArgumentException");

    // The body lies at (1, 1, 0) and the frame is bone 0, at (1, 0, 0) and turned by a quarter
    // about z. Taking off the position leaves (0, 1, 0), and turning it back by a quarter gives
    // (1, 0, 0).
    Vector3f local{};
    Call<void>("Rig_GetBodyLocalPosition", &context, &local);
    EXPECT_NEAR(local.x, 1.0f, 1e-6f);
    EXPECT_NEAR(local.y, 0.0f, 1e-6f);
    // Goal indices end at 3, so 4 is outside. The output is overwritten with zeros instead of
    // keeping its 5s, and nothing is raised, in contrast to a bone index outside the skeleton.
    Vector3f goal{5, 5, 5};
    Call<void>("Rig_GetGoalPosition", &context, int32_t{4}, &goal);
    EXPECT_EQ(goal.x + goal.y + goal.z, 0.0f);
}

}  // namespace
}  // namespace orrery
