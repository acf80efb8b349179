/*
 * Checks script-driven camera renders by recorded activity instead of pixels, both into the
 * camera's own target and face by face into a cube texture. The fixture swaps the scene step for a
 * lambda that adds to the trace and copies the camera's view values, and the tests compare those
 * with device calls, log counts and pool requests. Scene counts add up over a test, so later
 * expectations are running totals. Notification order is kept apart, in g_heard, which a test
 * clears before each render it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_render_test_support.h"
#include "render/capture/cube_capture.h"
#include "render/camera/engine_render_services.h"

namespace orrery {
namespace {

class CameraScriptRender : public testing::CameraRenderFixture {
protected:
    // Values copied while a scene is drawn, because the cube render puts the camera's own fields
    // back before a test can look at them. forwardZ is element 10 of the view matrix, row 2 and
    // column 2 counting from 0.
    struct FaceView {
        float fieldOfView, aspect, forwardZ;
    };
    // Static because the scene lambda captures nothing and so reaches only static state. It
    // outlives a single test, which is why SetUp empties it.
    static inline std::vector<FaceView> views;
    void SetUp() override {
        CameraRenderFixture::SetUp();
        camera->allowHdr = 0;  // straight into the target, no intermediate
        views.clear();
        passSteps.Edit().renderScene = [](Camera* c, int32_t, RenderFrameScratch*) {
            instance->Trace("scene");
            views.push_back({c->fieldOfView, c->aspect, c->worldToCamera[10]});
        };
    }
    void TearDown() override {
        // The refusal test ends its loop with this global at 1, so it is reset here before the
        // next test.
        g_engineReducedRender = 0;
        CameraRenderFixture::TearDown();
    }
    size_t Scenes() const {
        size_t n = 0;
        for (const auto& e : trace) n += e.what == "scene";
        return n;
    }
    ShortString tag;
    ScopedHooks<CameraScriptRenderHooks> playerHooks{g_cameraScriptRenderHooks, {}};
};

// What the player and the script-render list heard, in order.
std::vector<std::string> g_heard;
// A notification that carries a different camera is recorded as "another", so comparing g_heard
// checks the camera as well as the order.
Camera* g_heardCamera = nullptr;
void Heard(const std::string& what, const Camera* c) { g_heard.push_back(c == g_heardCamera ? what : "another"); }
// A writable array, not a literal, because the list takes its user data as a plain void pointer.
char g_listName[] = "list";
void ListHeard(void* userData, void* c) { Heard(static_cast<const char*>(userData), static_cast<Camera*>(c)); }
// Entries with user data are stored under the one-argument type and called
// with the argument added.
CallbackWithDataFn ListHeardEntry() {
    // The step through void (*)() is the usual way to convert between unrelated function pointer
    // types without a compiler warning.
    return reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<void (*)()>(&ListHeard));
}

// A script render tells the player's pre-render functions in their order, then
// everything on the script-render list, with the camera; a preview camera
// tells nobody. A cube render tells the player of each face, then the last
// two pre-render functions and the list again.
TEST_F(CameraScriptRender, PreRenderFunctionsThenTheScriptRenderListHearOfEachRender) {
    g_heard.clear();
    g_heardCamera = camera;
    playerHooks.Edit().preRender[0] = [](Camera* c) { Heard("first", c); };
    playerHooks.Edit().preRender[2] = [](Camera* c) { Heard("third", c); };
    playerHooks.Edit().faceRendered = [](Camera* c, int32_t face) { Heard("face " + std::to_string(face), c); };
    CallbackList_Add(ScriptRenderCallbacks_List(), nullptr, ListHeardEntry(), g_listName);

    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"first", "third", "list"}));

    g_heard.clear();
    // From here the camera is a preview: it must draw its scene and leave g_heard empty.
    camera->cameraKind = 4;
    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    // The trace is not cleared between the renders, so this is one scene from the first and one
    // from the preview.
    EXPECT_EQ(Scenes(), 2u) << "the preview still renders";
    EXPECT_TRUE(g_heard.empty());
    camera->cameraKind = 0;

    g_heard.clear();
    RenderTargetTexture* cube = AddTexture();
    cube->desc.dimension = 4;
    cube->desc.width = cube->desc.height = 16;
    // Mask 0b000101 has bits 0 and 2 set, which gives faces 0 and 2. "first" is absent from the
    // result because a cube render does not call preRender[0].
    ASSERT_TRUE(Camera_RenderToTexture(camera, cube, 0b000101, nullptr, 0, 1, 2));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"face 0", "third", "list", "face 2", "third", "list"}));
    // The entry is removed by the same function and user data it was added with, so later renders
    // no longer reach g_heard through it.
    CallbackList_Remove(ScriptRenderCallbacks_List(), ListHeardEntry(), g_listName);
}

TEST_F(CameraScriptRender, RendersOnceInsideAFrameOfItsOwnAndRestoresTheLoop) {
    RenderLoopContext outer;
    RenderLoopContext_Init(&outer);
    // Camera id 99 and the outer context stand for a loop already in progress; the render must put
    // both back when it ends.
    RenderLoopCurrent = {99, &outer, nullptr};
    camera->enabled = 0;  // a script render draws a disabled camera too
    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    EXPECT_EQ(Scenes(), 1u);
    EXPECT_EQ(TraceIndex("event 20") >= 0, true);
    ExpectCallCount<device_call::BeginFrame>(device, 1);
    ExpectCallCount<device_call::EndFrame>(device, 1);
    EXPECT_EQ(RenderLoopCurrent.cameraId, 99);
    EXPECT_EQ(RenderLoopCurrent.context, &outer);
    EXPECT_EQ(camera->scriptRenderInProgress, 0);

    RenderDevice_BeginFrame();
    // Drops the record of the outer BeginFrame, so the count below covers only what the nested
    // render does.
    device.ClearRecords();
    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    ExpectCallCount<device_call::EndFrame>(device, 0);  // a render inside a frame leaves it open
    RenderDevice_EndFrame();
}

TEST_F(CameraScriptRender, RefusedOutsideTheAllowedScopesAndInsideItsOwnScriptRender) {
    ContextScope* scope = ContextScope_Current();
    ContextScope_Push(scope, 0);  // phase 0 without the render flag
    LogCapture log;
    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    EXPECT_EQ(Scenes(), 0u);
    EXPECT_EQ(log.Count(), 1u);
    // Same scope, same phase: only the flag changes, so the scene that now appears is due to the
    // flag alone.
    scope->renderAllowed = 1;
    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    EXPECT_EQ(Scenes(), 1u) << "phase 0 with the flag set allows it";
    ContextScope_Pop(scope, 0);

    for (uint8_t reduced : {0, 1}) {
        SCOPED_TRACE(int(reduced));
        g_engineReducedRender = reduced;
        // Set by hand to imitate a script render that is still running when a second one is asked
        // for.
        camera->scriptRenderInProgress = 1;
        LogCapture nested;
        Camera_RenderFromScript(camera, 0, nullptr, tag, LocalStatic_GetOrCreate(), 0);
        EXPECT_EQ(nested.Count(), reduced ? 1u : 0u) << "warned only in reduced render mode";
        camera->scriptRenderInProgress = 0;
    }
    // Still the one scene from the flagged render above: neither nested call drew, with or without
    // a warning.
    EXPECT_EQ(Scenes(), 1u);
}

TEST_F(CameraScriptRender, AReplacementShaderSkipsTheManagedHooks) {
    static int hooks;
    hooks = 0;
    hooks = 0;
    ScopedHooks scriptHooks(g_cameraScriptHooks);
    scriptHooks.Edit().runHook = [](Camera*, CameraScriptHook) { ++hooks; };
    // The address only has to be non-null; reading a shader through it would be invalid.
    Shader* replacement = reinterpret_cast<Shader*>(&hooks);  // only compared with null
    ShortString_Assign(tag, "RenderType", 10);
    Camera_RenderWithMode(camera, 0, replacement, tag, 0);
    EXPECT_EQ(Scenes(), 1u);
    EXPECT_EQ(hooks, 0);
    Camera_RenderWithMode(camera, 0, nullptr, tag, 0);
    // The count carries on from the replacement render, which added 0, so both hooks come from
    // this second render.
    EXPECT_EQ(hooks, 2) << "pre-render and post-render";
}

// Mask 0b100100 has bits 2 and 5 set, so two faces are drawn. The camera is given unusual values
// first, so that a setting left at the cube render's 90 degrees or aspect 1 would show.
TEST_F(CameraScriptRender, FaceMaskRendersTheMarkedFacesInOrderAndRestoresTheCamera) {
    RenderTargetTexture* cube = AddTexture();
    cube->desc.dimension = 4;
    cube->desc.width = cube->desc.height = 64;
    camera->fieldOfView = 50.0f;
    // Planted so that the 0 expected below proves the render cleared it, not that it was 0 from
    // the start.
    camera->fieldOfViewBeforeOverride = 33.0f;
    camera->aspect = 1.5f;
    camera->aspectIsAutomatic = 1;
    camera->renderingPath = 0;
    ASSERT_TRUE(Camera_RenderToTexture(camera, cube, 0b100100, nullptr, 0, 1, 2));
    ASSERT_EQ(views.size(), 2u);
    for (const FaceView& v : views) {
        EXPECT_EQ(v.fieldOfView, 90.0f);
        EXPECT_EQ(v.aspect, 1.0f);
    }
    // Face 2 (+Y) looks along y; face 5 (-Z) along -z, its back axis +z.
    EXPECT_EQ(views[0].forwardZ, CubeFaceRotationTable[2][8]);
    EXPECT_EQ(views[1].forwardZ, CubeFaceRotationTable[5][8]);
    EXPECT_EQ(camera->fieldOfView, 50.0f);
    EXPECT_EQ(camera->aspect, 1.5f);
    EXPECT_EQ(camera->aspectIsAutomatic, 1);
    EXPECT_EQ(camera->renderingPath, 0);
    EXPECT_EQ(camera->projectionMode, kProjectionStandard);
    EXPECT_EQ(camera->targetTextureId, 0);
    EXPECT_EQ(camera->targetTexture, nullptr);
    EXPECT_EQ(camera->colorSurfaces[0], nullptr) << "the temporary's surfaces are not kept";
    EXPECT_EQ(camera->viewIsImplicit, 1);
    EXPECT_EQ(camera->fieldOfViewBeforeOverride, 0.0f) << "the one setting not given back";
    // One temporary serves the whole mask: one request and one return, but a copy into the cube
    // for each of the two faces.
    ASSERT_EQ(pool.requests.size(), 1u);
    EXPECT_EQ(pool.requests[0].desc.width, 64);
    EXPECT_EQ(pool.returned.size(), 1u);
    ExpectCallCount<device_call::CopyTexture>(device, 2);
    // Record 1 is the second copy, and its z is the cube face written, here 5.
    EXPECT_EQ(ExpectCall<device_call::CopyTexture>(device, 1).z, 5);
}

// Each failing case must return false, log once, draw nothing and leave the field of view alone.
TEST_F(CameraScriptRender, FaceMaskFailuresChangeNothing) {
    RenderTargetTexture* flat = AddTexture();
    EngineObject notATexture(testing::kCameraTestLabel);
    struct Case {
        const char* name;
        EngineObject* target;
        bool poolFails;
    };
    // A valid target, so that the last case can fail only through the pool.
    RenderTargetTexture* cube = AddTexture();
    cube->desc.dimension = 4;
    const Case cases[] = {
        {"no target", nullptr, false},
        {"neither class", &notATexture, false},
        {"not a cube", flat, false},
        {"no temporary", cube, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pool.fail = c.poolFails;
        LogCapture log;
        camera->fieldOfView = 50.0f;
        EXPECT_FALSE(Camera_RenderToTexture(camera, c.target, 0x3F, nullptr, 0, 1, 2));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(camera->fieldOfView, 50.0f);
        EXPECT_EQ(Scenes(), 0u);
    }
    pool.fail = false;
    const uint32_t zeroMask = 0;
    // With no bit set there is no face to draw, yet the call succeeds. The single returned texture
    // is this call's, since the failing cases gave nothing back.
    EXPECT_TRUE(Camera_RenderToTexture(camera, cube, zeroMask, nullptr, 0, 1, 2));
    EXPECT_EQ(pool.returned.size(), 1u) << "an empty mask still takes and returns the temporary";
}

}  // namespace
}  // namespace orrery
