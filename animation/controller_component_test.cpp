/*
 * Drives the animation controller component through its free functions and checks what reaches the
 * controllers and playable state behind it. GoogleTest builds a new fixture for each test, with
 * the engine's own layer hooks in place, so layer calls travel from component to handle to
 * LayeredController, whose arrays the tests seed or read directly. Tests switch paths by moving
 * the handle pointer and count or by clearing the playable, and later steps in a test often rely
 * on values left by earlier ones.
 */
#include "animation/controller_component.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

// A component running three layered controllers by handle; the second
// handle's entry is released (stale) unless a test says otherwise.
class ControllerComponentTest : public ::testing::Test {
protected:
    ControllerComponentTest() : hooks_(g_controllerLayerHooks, ControllerLayer_EngineHooks()) {
        HandleEntryPool_Init(&pool, 1);
        for (int i = 0; i < 3; ++i) {
            HandleEntry* entry = HandleEntryPool_Acquire(&pool);
            entry->target.store(&controllers[i]);
            handles[i] = NodeHandle_FromEntry(entry);
        }
        // Released only after its handle was copied, so handles[1] still names the entry but no
        // longer passes as valid. controllers[1] itself stays alive, which lets a test see that
        // nothing was written to it.
        HandleEntryPool_Release(&pool, handles[1].entry);
        component.controllerHandles = handles;
        component.controllerHandleCount = 3;
        component.playable = 1;
    }
    // The body runs before any member is destroyed, so the controllers still exist while the pool
    // that points at them is torn down.
    ~ControllerComponentTest() override { HandleEntryPool_Destroy(&pool); }

    HandleEntryPool pool{};
    LayeredController controllers[3] = {LayeredController(1, 2), LayeredController(1, 2), LayeredController(1, 1)};
    NodeHandle handles[3]{};
    ControllerComponent component{1};
    // Declared last, so it is constructed after the controllers and destroyed before them.
    ScopedHooks<ControllerLayerHooks> hooks_;
};

TEST_F(ControllerComponentTest, AWeightGoesToEveryLiveControllerThatHasTheLayer) {
    Controller_SetLayerWeight(&component, 0, 0.5f);
    EXPECT_EQ(controllers[0].weights.data[0], 0.5f);
    EXPECT_EQ(controllers[1].weights.data[0], 0.0f);  // stale handle skipped
    EXPECT_EQ(controllers[2].weights.data[0], 0.5f);
    Controller_SetLayerWeight(&component, 1, 0.25f);  // the third has one layer only
    EXPECT_EQ(controllers[0].weights.data[1], 0.25f);
    EXPECT_EQ(controllers[2].weights.count, 1u);
    // No controller has layer -1, so the 1.0 lands nowhere and layer 1 still reads 0.25.
    Controller_SetLayerWeight(&component, -1, 1.0f);
    EXPECT_EQ(Controller_GetLayerWeight(&component, 1), 0.25f);

    // Reads need an active playable and a live first handle.
    component.playable = 0;
    Controller_SetLayerWeight(&component, 0, 0.75f);
    EXPECT_EQ(controllers[0].weights.data[0], 0.5f);
    EXPECT_EQ(Controller_GetLayerWeight(&component, 0), kDefaultLayerWeight);
    component.playable = 1;
    // The third controller holds 0.5 for layer 0, so an answer of 0 shows that the weight read did
    // not move on to the second handle.
    component.controllerHandles = &handles[1];  // stale first, live second
    component.controllerHandleCount = 2;
    EXPECT_EQ(Controller_GetLayerWeight(&component, 0), kDefaultLayerWeight);
}

TEST_F(ControllerComponentTest, QueriesAskTheFirstLiveController) {
    controllers[0].layers.data[1].current.nameHash = 11;
    controllers[0].layers.data[1].next.nameHash = 12;
    controllers[0].layers.data[1].transition.duration = 0.3f;
    controllers[2].layers.data[0].current.nameHash = 31;
    LayerStateInfo state{};
    Controller_GetStateInfo(&component, 1, &state);
    EXPECT_EQ(state.nameHash, 11);
    Controller_GetNextStateInfo(&component, 1, &state);
    EXPECT_EQ(state.nameHash, 12);
    LayerTransitionInfo transition{};
    Controller_GetTransitionInfo(&component, 1, &transition);
    EXPECT_EQ(transition.duration, 0.3f);
    // The next state has name hash 12, which gives 1; the transition had only its duration set, so
    // its own name hash is still 0 and gives 0.
    EXPECT_EQ(Controller_GetTransitionFlag(&component, 1, true), 1);
    EXPECT_EQ(Controller_GetTransitionFlag(&component, 1, false), 0);

    // With the first handle stale, the third is the first live one.
    component.controllerHandles = &handles[1];
    component.controllerHandleCount = 2;
    Controller_GetStateInfo(&component, 0, &state);
    EXPECT_EQ(state.nameHash, 31);
    Controller_GetStateInfo(&component, 5, &state);  // outside its layers: zeros
    EXPECT_EQ(state.nameHash, 0);

    // No live handle: nothing written.
    component.controllerHandleCount = 1;
    // 99 tells an untouched output from a zeroed one: a live controller without the layer writes
    // zeros, while no live controller leaves the struct alone.
    state.nameHash = 99;
    Controller_GetStateInfo(&component, 0, &state);
    EXPECT_EQ(state.nameHash, 99);
    EXPECT_EQ(Controller_GetTransitionFlag(&component, 0, true), 0);
}

TEST_F(ControllerComponentTest, SpeedFollowsTheModesDirectionRule) {
    float written = 9.0f;
    PlayableState state{0, &written, 0, 0};
    component.playableState = &state;
    struct Case {
        int32_t mode;
        float value;
        float speed;
        uint8_t reverse;
    } cases[] = {{kSpeedModeUnsigned, -2.0f, 0.0f, 0}, {kSpeedModeUnsigned, 2.0f, 2.0f, 0},
                 {kSpeedModeSigned, -2.0f, -2.0f, 0},  {kSpeedModeReversible, -2.0f, -2.0f, 1},
                 {kSpeedModeReversible, 0.5f, 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.value);
        component.speedMode = c.mode;
        // 7 is neither direction value, so a call that failed to write the direction would show in
        // the 0 cases as well.
        state.reverse = 7;
        Controller_SetSpeed(&component, c.value);
        EXPECT_EQ(component.speed, c.speed);
        EXPECT_EQ(written, c.speed);
        EXPECT_EQ(state.reverse, c.reverse);
    }
    // Without an active playable only the component's speed changes.
    component.playable = 0;
    Controller_SetSpeed(&component, 4.0f);
    EXPECT_EQ(component.speed, 4.0f);
    // 0.5 is what the last case of the loop wrote.
    EXPECT_EQ(written, 0.5f);

    // The mode setters keep mode 2; the unsigned one clamps the speed.
    component.speedMode = kSpeedModeReversible;
    Controller_SetSpeedModeUnsigned(&component);
    EXPECT_EQ(component.speedMode, kSpeedModeReversible);
    component.speedMode = kSpeedModeSigned;
    component.speed = -3.0f;
    Controller_SetSpeedModeUnsigned(&component);
    EXPECT_EQ(component.speedMode, kSpeedModeUnsigned);
    EXPECT_EQ(component.speed, 0.0f);
    Controller_SetSpeedMode(&component);
    EXPECT_EQ(component.speedMode, kSpeedModeSigned);
    EXPECT_EQ(state.reverse, 0);
}

TEST_F(ControllerComponentTest, TargetRotationPendingTargetAndPlaybackFlag) {
    const float h = 0.70710678f;
    component.rootRotation = {0, 0, h, h};
    for (int32_t count : {1, 2, 5, 6}) {
        SCOPED_TRACE(count);
        // (0, 0, 2, 2) has length sqrt(8) and normalises to (0, 0, h, h). Composed with the equal
        // root rotation, z = h*h + h*h = 1 and w = h*h - h*h = 0, a half turn. Counts 1 and 6 sit
        // just outside the range and leave the root's quarter turn.
        const ControllerRootTarget target{count, {0, 0, 2, 2}};  // a quarter turn, normalised on the way
        component.activeState = &target;
        Quaternionf q{};
        Controller_GetTargetRotation(&component, &q);
        const bool composed = count > 1 && count <= 5;
        EXPECT_NEAR(q.z, composed ? 1.0f : h, 1e-6f);
        EXPECT_NEAR(q.w, composed ? 0.0f : h, 1e-6f);
    }

    NodeHandle out{};
    component.pendingTarget = handles[0];
    Controller_GetPendingTarget(&component, &out);
    EXPECT_EQ(out.entry, handles[0].entry);
    component.pendingTarget = handles[1];
    // out still holds the first handle here, so the zeros must be written, not merely left.
    Controller_GetPendingTarget(&component, &out);
    EXPECT_EQ(out.entry, nullptr);
    EXPECT_EQ(out.version, 0);

    PlayableState state{};
    component.playableState = &state;
    for (int32_t selector : {-1, 6, 1 << 30}) {
        Controller_SetPlaybackFlag(&component, selector, true);
        EXPECT_EQ(state.playbackValue, 0) << selector;
    }
    Controller_SetPlaybackFlag(&component, 5, true);
    EXPECT_EQ(state.playbackSelector, 5);
    EXPECT_EQ(state.playbackValue, 1);
    component.playable = 0;
    Controller_SetPlaybackFlag(&component, 2, false);
    EXPECT_EQ(state.playbackSelector, 5);
}

}  // namespace
}  // namespace orrery
