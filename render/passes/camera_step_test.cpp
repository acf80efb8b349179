/*
 * Drives CameraStep_RenderWithEvents through hooks that record instead of drawing, then compares
 * the recorded order, the feature bit, the view handedness and the camera's target with what is
 * expected. The fixture installs the view-record, view-pair and command-buffer hooks; they are
 * lambdas without captures, so they reach the running test through the static step_. What they see
 * lands in trace and targetAtEvent, which the tests clear before each case when they check them.
 * Global state that the tests change is put back in TearDown.
 */
#include "render/passes/camera_step.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "gfx/stereo/xr_device.h"
#include "render/camera/camera_render_test_support.h"

namespace orrery {
namespace {

class CameraStep : public testing::CameraRenderFixture {
protected:
    // The base fixture supplies camera and trace, so its SetUp runs before anything here uses
    // them.
    void SetUp() override {
        CameraRenderFixture::SetUp();
        step_ = this;
        RenderLoopContext_Init(&context);
        context.targetMode = kTargetModeBackBuffer;
        RenderLoopCurrent.context = &context;
        stepContext.camera = camera;
        // The first record is handed out even when hasSecond is false; only the request for the
        // second one then yields null.
        stepHooks.Edit().viewRecord = [](RenderLoopContext*, bool first) {
            CameraViewRecord* record = first ? &step_->first : &step_->second;
            return step_->hasSecond || first ? record : nullptr;
        };
        // Compares addresses, not values, so two records with equal handedness still trace as
        // "two".
        stepHooks.Edit().renderViewPair = [](GlobalRenderState*, CameraViewRecord* a, CameraViewRecord* b,
                                             void*) {
            step_->Trace(std::string("pair ") + (a == b ? "same" : "two"));
        };
        g_xrDevice = &xr;  // the display: its eye texture is the stereo modes' target
        // Samples the camera's target at the moment of the event: after one step, element 0
        // belongs to the before-event and element 1 to the after-event.
        commandBufferHooks.Edit().run = [](Camera* c, int32_t event, void*, int32_t, GlobalRenderState*,
                                           DrawItemList*) {
            step_->Trace("event " + std::to_string(event));
            step_->targetAtEvent.push_back(c->targetTexture);
        };
    }
    void TearDown() override {
        g_xrDevice = nullptr;
        // The handedness test ends its table with this flag set, so it is cleared here for the
        // tests that follow.
        g_cameraStepKeepHandedness = 0;
        RenderLoopCurrent.context = nullptr;
        step_ = nullptr;
        CameraRenderFixture::TearDown();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const testing::TraceEntry& entry : trace) names.push_back(entry.what);
        return names;
    }

public:
    static inline CameraStep* step_ = nullptr;
    RenderLoopContext context{};
    CameraStepContext stepContext{nullptr, nullptr};
    CameraViewRecord first{1.0f};
    CameraViewRecord second{1.0f};
    bool hasSecond = true;
    XrDevice xr;
    ScopedHooks<CameraStepHooks> stepHooks{g_cameraStepHooks};
    std::vector<RenderTargetTexture*> targetAtEvent;
    // Starts true so that a pair which is never rendered fails the check for a clear bit.
    bool featureInPair = true;
};

// A single view passes the same record twice. The feature bit starts set in one case and clear in
// the other, which tells restoring the old value apart from merely setting or clearing it.
TEST_F(CameraStep, EventsAroundTheViewPairAndTheFeatureBitComesBack) {
    struct Case {
        bool singleView;
        bool featureSet;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, true, {"event 12", "pair same", "event 13"}},
        {false, false, {"event 18", "pair two", "event 19"}},
    };
    GlobalRenderState* state = GlobalRenderState_Get();
    for (const Case& c : cases) {
        trace.clear();
        GlobalRenderState_SetFeature(state, kFeatureFeatureTexture, c.featureSet);
        featureInPair = true;
        // Replaces the fixture's hook with one that also reads the feature bit from the state
        // passed to it, while the pair is being rendered.
        stepHooks.Edit().renderViewPair = [](GlobalRenderState* s, CameraViewRecord* a, CameraViewRecord* b,
                                             void*) {
            step_->Trace(std::string("pair ") + (a == b ? "same" : "two"));
            step_->featureInPair = GlobalRenderState_HasFeature(s, kFeatureFeatureTexture);
        };
        CameraStepRecord record{&stepContext, {}, nullptr};
        CameraStep_RenderWithEvents(&record, c.singleView);
        EXPECT_EQ(Names(), c.expected) << "single view " << c.singleView;
        EXPECT_FALSE(featureInPair) << "the step renders with the feature bit clear";
        EXPECT_EQ(GlobalRenderState_HasFeature(state, kFeatureFeatureTexture), c.featureSet);
    }
}

// The feature bit is set beforehand, so a step that cleared it and then gave up without restoring
// it would fail the last check.
TEST_F(CameraStep, NullCameraContextIsReportedAndLeavesTheStateAlone) {
    GlobalRenderState_SetFeature(GlobalRenderState_Get(), kFeatureFeatureTexture, true);
    LogCapture log;
    CameraStepRecord record{nullptr, {}, nullptr};
    CameraStep_RenderWithEvents(&record, false);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(GlobalRenderState_HasFeature(GlobalRenderState_Get(), kFeatureFeatureTexture));
}

TEST_F(CameraStep, SecondViewTakesTheHandednessOfTheFirst) {
    struct Case {
        float first, second, expected;
        bool keep;
    };
    // A first value of 0 with a second of 1 expects -1: zero falls on the negative side. The last
    // row sets the keep flag, so the second view stays at -1 although the first is 1.
    const Case cases[] = {
        {1.0f, -1.0f, 1.0f, false}, {1.0f, 1.0f, 1.0f, false},    {-1.0f, 1.0f, -1.0f, false},
        {0.0f, 1.0f, -1.0f, false}, {-1.0f, -1.0f, -1.0f, false}, {1.0f, -1.0f, -1.0f, true},
    };
    for (const Case& c : cases) {
        first.handedness = c.first;
        second.handedness = c.second;
        g_cameraStepKeepHandedness = c.keep ? 1 : 0;
        CameraStepRecord record{&stepContext, {}, nullptr};
        CameraStep_RenderWithEvents(&record, false);
        EXPECT_EQ(second.handedness, c.expected) << c.first << " " << c.second << " keep " << c.keep;
        // The first record is the reference and must come through unchanged.
        EXPECT_EQ(first.handedness, c.first);
    }
    hasSecond = false;
    CameraStepRecord record{&stepContext, {}, nullptr};
    CameraStep_RenderWithEvents(&record, false);  // no second record: nothing to adjust, no crash
}

// Three distinct textures show which source each mode takes its target from: the camera's own, the
// display's eye texture or the one in the context's key. The target must already be in place when
// the after-event runs, not just when the step returns.
TEST_F(CameraStep, TargetByModeIsTheCamerasBeforeTheAfterEvent) {
    RenderTargetTexture* own = AddTexture();
    RenderTargetTexture* display = AddTexture();
    RenderTargetTexture* direct = AddTexture();
    // The camera names its own target by instance id, not by pointer.
    camera->targetTextureId = own->instanceId;
    xr.eyeTextures[0] = display;
    context.key.targetTexture = direct;
    struct Case {
        int32_t mode;
        bool targetsDiffer;
        RenderTargetTexture* expected;
    };
    const Case cases[] = {
        {kTargetModeBackBuffer, false, nullptr},   {kTargetModeStereoIntermediate, false, display},
        {kTargetModeStereoLayout, false, display}, {kTargetModeDirect, false, own},
        {kTargetModeDirect, true, direct},
    };
    for (const Case& c : cases) {
        context.targetMode = c.mode;
        // With targets[1] null, putting a texture in targets[0] makes the two differ, while null
        // in both makes them equal. In direct mode that decides between the context's texture and
        // the camera's own.
        context.targets[0] = c.targetsDiffer ? own : nullptr;
        context.targets[1] = nullptr;
        targetAtEvent.clear();
        CameraStepRecord record{&stepContext, {}, nullptr};
        CameraStep_RenderWithEvents(&record, false);
        // Stops the test here on a wrong count, because the next line indexes the second element.
        ASSERT_EQ(targetAtEvent.size(), 2u);
        EXPECT_EQ(targetAtEvent[1], c.expected) << "mode " << c.mode << " differ " << c.targetsDiffer;
        EXPECT_EQ(camera->targetTexture, c.expected);
    }
    // With equal targets in direct mode the view pair gave the camera's own texture; the single
    // view must give the context's texture from the same setup.
    context.targets[0] = nullptr;
    context.targetMode = kTargetModeDirect;
    CameraStepRecord record{&stepContext, {}, nullptr};
    CameraStep_RenderWithEvents(&record, true);
    EXPECT_EQ(camera->targetTexture, direct) << "a single view acquires the context's target";
}

// As the started library has it: no module keeps view pairs, so the step
// renders none, and without a stereo device the stereo modes have no
// display target; the events still run and the camera gets its target.
TEST_F(CameraStep, WithoutViewPairsOrDisplayTheEventsStillRunAroundNoTarget) {
    stepHooks.Edit() = CameraStepHooks{};
    g_xrDevice = nullptr;
    RenderTargetTexture* own = AddTexture();
    camera->targetTextureId = own->instanceId;
    for (int32_t mode : {kTargetModeStereoIntermediate, kTargetModeStereoEyeTexture, kTargetModeStereoLayout}) {
        trace.clear();
        context.targetMode = mode;
        // Starts from a real texture, so the null expected below proves that the step replaced the
        // target.
        camera->targetTexture = own;
        CameraStepRecord record{&stepContext, {}, nullptr};
        CameraStep_RenderWithEvents(&record, false);
        EXPECT_EQ(Names(), (std::vector<std::string>{"event 18", "event 19"})) << "mode " << mode;
        EXPECT_EQ(camera->targetTexture, nullptr) << "mode " << mode;
    }
}

}  // namespace
}  // namespace orrery
