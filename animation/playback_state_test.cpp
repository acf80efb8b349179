/*
 * Checks how speed, time and wrap changes act on a single PlaybackState, then how a
 * PlaybackComponent treats a group of them. The single-state tests build a state with MakeState,
 * make a call or two and compare flags, loop count, stop time and stored speed exactly. The
 * component tests share a fixture that owns three states, the pointer range the component walks,
 * and a counter raised by the update hook. Many expectations depend on values left by earlier
 * calls in the same test, so the order of calls matters.
 */
#include "animation/playback_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orrery {
namespace {

// Value initialisation zeroes the fields not passed in, such as speed, loopCount, stopTime, weight
// and dirtyBits, so a test sets just the ones it depends on.
PlaybackState MakeState(uint32_t flags, int32_t wrapMode, float start, float end, double time) {
    PlaybackState state{};
    state.flags = flags;
    state.wrapMode = wrapMode;
    state.rangeStart = start;
    state.rangeEnd = end;
    state.time = time;
    return state;
}

TEST(PlaybackSpeedTest, PendingDirectionChangeCountsTheLoop) {
    struct Case {
        int32_t wrapMode;
        double time;
        float speed;
        int32_t loopAfter;
    };
    const Case cases[] = {
        {4, 2.5, 1.0f, 4},    // cycle 2 is even: counts forwards
        {4, 1.5, 1.0f, 2},    // odd cycle: a positive speed counts back
        {4, -0.5, 1.0f, 2},   // -0.5 - 1 truncates to cycle -1, odd
        {1, 1.5, -2.0f, 2},   // no ping-pong: the sign decides
        {4, 2.5, -1.0f, 2},
    };
    for (const Case& c : cases) {
        PlaybackState state = MakeState(0x600 | kPlaybackEnabled, c.wrapMode, 0.0f, 1.0f, c.time);
        // Starting from 3, a counted loop shows as 4 or 2, so a call that skipped the count would
        // fail every row.
        state.loopCount = 3;
        Playback_SetSpeed(&state, c.speed);
        EXPECT_EQ(state.flags, kPlaybackEnabled) << c.time;
        EXPECT_EQ(state.loopCount, c.loopAfter) << c.time;
        EXPECT_EQ(state.speed, c.speed);
        EXPECT_EQ(state.speedCopy, c.speed);
    }

    // Zero while pending: flags and count untouched, still stored.
    PlaybackState state = MakeState(0x600, 1, 0.5f, 2.0f, 1.0);
    state.loopCount = 3;
    state.speed = 5.0f;
    // Zero has no direction to resolve, so the pending bits stay. The stop time is still
    // refreshed: zero is treated like a forward speed and takes the range end, 2.
    Playback_SetSpeed(&state, 0.0f);
    EXPECT_EQ(state.flags, 0x600u);
    EXPECT_EQ(state.loopCount, 3);
    EXPECT_EQ(state.speed, 0.0f);
    EXPECT_EQ(state.stopTime, 2.0f);
}

TEST(PlaybackSpeedTest, SignClassChangesMarkTheTimeAndSetTheStopTime) {
    PlaybackState state = MakeState(0x400, 1, 0.5f, 2.0f, 1.0);
    state.speed = 3.0f;
    Playback_SetSpeed(&state, 0.0f);
    EXPECT_EQ(state.flags, kPlaybackTimeChanged);
    EXPECT_EQ(state.speed, 0.0f);
    EXPECT_EQ(state.speedCopy, 0.0f);
    EXPECT_EQ(state.stopTime, 2.0f);
    // Going from zero to a negative speed moves the stop time to the range start, 0.5. Wrap mode 1
    // takes its stop times from the range ends.
    Playback_SetSpeed(&state, -1.0f);
    EXPECT_EQ(state.stopTime, 0.5f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float from, to;
        bool marks;
    };
    // The mark depends on a change between positive, zero and the rest. NaN is neither above nor
    // equal to zero, so it falls in with the negatives: -1 to NaN is no change, 1 to NaN is one.
    // Negative zero equals zero.
    const Case cases[] = {{2, 3, false}, {2, -1, true}, {0, 1, true}, {-1, nan, false}, {1, nan, true}, {0, -0.0f, false}};
    for (const Case& c : cases) {
        PlaybackState s = MakeState(0, 4, 0.0f, 1.0f, 0.0);
        s.speed = c.from;
        Playback_SetSpeed(&s, c.to);
        EXPECT_EQ((s.flags & kPlaybackTimeChanged) != 0, c.marks) << c.from << " -> " << c.to;
        // Mode 4 uses the two constants in place of the range ends. NaN fails the comparison with
        // zero and so gets the backward one.
        EXPECT_EQ(s.stopTime, c.to >= 0.0f ? kPlaybackStopForward : kPlaybackStopBackward);
    }

    // The normalised form stores the speed and nothing else.
    PlaybackState s = MakeState(0, 1, 0.0f, 4.0f, 0.0);
    s.speed = 1.0f;
    s.stopTime = 7.0f;
    // The range is 4 long, so -0.5 becomes -0.5 * 4 = -2. The sign flips, yet neither the flag nor
    // the stop time of 7 moves.
    Playback_SetNormalizedSpeed(&s, -0.5f);
    EXPECT_EQ(s.speed, -2.0f);
    EXPECT_EQ(s.speedCopy, -2.0f);
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.stopTime, 7.0f);
    EXPECT_EQ(Playback_GetNormalizedSpeed(&s), -0.5f);
}

TEST(PlaybackTimeTest, TimesWrapAndMarkTheChange) {
    PlaybackState state = MakeState(0x400, 2, 0.0f, 2.0f, 3.0);
    EXPECT_EQ(Playback_GetNormalizedTime(&state), 1.5f);
    // Time keeps the raw 5, while wrappedTime holds 5 - 2 * 2 = 1 for the repeating mode over a
    // range of length 2.
    Playback_SetTime(&state, 5.0f);
    EXPECT_EQ(state.time, 5.0);
    EXPECT_EQ(state.wrappedTime, 1.0f);
    EXPECT_EQ(state.flags, kPlaybackTimeChanged);
    Playback_SetNormalizedTime(&state, 0.25f);
    EXPECT_EQ(Playback_GetTime(&state), 0.5f);

    // An empty range makes the normalised time 0.5 / 0, which is infinite.
    state.rangeEnd = 0.0f;
    EXPECT_TRUE(std::isinf(Playback_GetNormalizedTime(&state)));

    struct Case {
        float time;
        int32_t mode;
        float wrapped;
    };
    // With the range 0 to 2, modes 0 and 1 clamp, mode 2 repeats (-0.5 + 2 = 1.5) and mode 4 runs
    // back on odd cycles (4 - 2.5 = 1.5). Mode 7 leaves a time inside the range as it is.
    const Case cases[] = {{2.5f, 0, 2.0f}, {-1.0f, 1, 0.0f}, {5.0f, 2, 1.0f}, {-0.5f, 2, 1.5f},
                          {2.5f, 4, 1.5f}, {4.5f, 4, 0.5f}, {1.0f, 7, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PlaybackWrap_Evaluate(c.time, {0.0f, 2.0f}, c.mode), c.wrapped) << c.time << " " << c.mode;
    }
    // A range of zero length has nothing to repeat over, so its start comes back.
    EXPECT_EQ(PlaybackWrap_Evaluate(3.0f, {1.0f, 1.0f}, 2), 1.0f);
}

class PlaybackComponentTest : public ::testing::Test {
protected:
    PlaybackComponentTest() {
        for (PlaybackState& s : states_) s = MakeState(0, 2, 0.0f, 2.0f, 1.5);
        states_[0].name = "walk";
        states_[1].name = "run";
        for (PlaybackState& s : states_) pointers_.push_back(&s);
        // Taken only after the last push_back, since a growing vector may move its storage and
        // leave these pointers dangling.
        component_.statesBegin = pointers_.data();
        component_.statesEnd = pointers_.data() + pointers_.size();
        // The lambda captures nothing, so it cannot reach the fixture object; the counter is
        // static for that reason and is reset for each test below.
        component_.hooks.update = [](PlaybackComponent*) { ++s_updates; };
        LabeledArray_Init(component_.sorted, 1);
        s_updates = 0;
    }
    ~PlaybackComponentTest() override { LabeledArray_FreeAndReset(component_.sorted); }

    static inline int s_updates = 0;
    PlaybackState states_[3];
    std::vector<PlaybackState*> pointers_;
    PlaybackComponent component_{};
};

TEST_F(PlaybackComponentTest, CollectDirtyMergesEveryStateAndUpdatesOnce) {
    states_[0].dirtyBits = 0x1;
    Playback_SetExtraTag(&states_[2], 9);
    EXPECT_EQ(states_[2].extraTag, 9);
    const int marker = 0;
    Playback_CollectDirty(&component_);
    // 0x1 from the first state joined with the 0x2 that Playback_SetExtraTag left on the third.
    // Collecting also clears the bits on the states.
    EXPECT_EQ(component_.dirtyMask, 0x3u);
    EXPECT_EQ(states_[0].dirtyBits, 0u);
    EXPECT_EQ(states_[2].dirtyBits, 0u);
    EXPECT_EQ(s_updates, 0);  // no enabled state with a clip and weight

    for (PlaybackState& s : states_) {
        s.clip = &marker;
        s.flags = kPlaybackEnabled;
        s.weight = 1.0f;
    }
    states_[1].weight = kPlaybackWeightThreshold;  // not above it
    Playback_CollectDirty(&component_);
    EXPECT_EQ(s_updates, 1);
    EXPECT_TRUE(Playback_AnyEnabled(&component_));
    PlaybackComponent empty{};
    EXPECT_FALSE(Playback_AnyEnabled(&empty));
}

TEST_F(PlaybackComponentTest, RewindsAndSortedInsert) {
    Playback_RewindByName(&component_, "run");
    EXPECT_EQ(states_[1].time, 0.0);
    EXPECT_EQ(states_[1].flags, kPlaybackTimeChanged);
    EXPECT_EQ(states_[0].time, 1.5);
    Playback_RewindByName(&component_, "jump");
    Playback_RewindAll(&component_);
    for (const PlaybackState& s : states_) {
        EXPECT_EQ(s.time, 0.0);
        EXPECT_EQ(s.wrappedTime, 0.0f);
    }

    // Repeats of 5 and 9 are dropped, so seven inserts leave five values in ascending order.
    for (const int32_t v : {5, 1, 9, 5, 3, 9, -2}) Playback_SortedInsert(&component_, v);
    ASSERT_EQ(Playback_SortedCount(&component_), 5);
    const int32_t expected[] = {-2, 1, 3, 5, 9};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(component_.sorted.data[i], expected[i]);
}

}  // namespace
}  // namespace orrery
