// The frame the host runs through the export table draws the started
// library's cameras: every enabled camera of the ordered list, grouped by
// the target it renders into, lower depth first, inside one device frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/render_target_texture.h"
#include "gfx/device/texture_service.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/stereo/xr_device.h"
#include "gfx/textures/texture_load.h"
#include "math/renderer_type_table.h"
#include "library/script_call_test_support.h"
#include "scripting/wrapped_natives.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "objects/entities/renderer_component.h"
#include "objects/types/object_factory.h"
#include "components/light_component.h"
#include "components/sprite_draw_component.h"
#include "gfx/material.h"
#include "render/passes/mesh_draw_callbacks.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/shader_resource.h"
#include "gfx/textures/builtin_resources.h"
#include "gfx/texture_base.h"
#include "gfx/render_settings.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/engine_render_services.h"
#include "render/camera/ordered_camera_list.h"
#include "render/camera/render_pass_steps.h"
#include "render/camera/scene_renderer.h"
#include "render/camera/camera_cull.h"
#include "render/culling/culling_record.h"
#include "render/lighting/light_settings.h"
#include "render/lighting/screen_item_asset.h"
#include "render/lighting/screen_item_set.h"
#include "render/loop/frame_render_loop.h"
#include "render/loop/render_frame_scratch.h"
#include "render/loop/render_loop_context.h"
#include "render/passes/scene_pass.h"
#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "render/shadows/shadow_map_context.h"
#include "render/shadows/shadow_map_render.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/cloning/object_cloning.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// What the scene renderer was handed, camera by camera, with the context in
// force and its first camera.
struct SceneCall {
    int32_t cameraId;
    Camera* firstOfContext;
};
std::vector<SceneCall> g_sceneCalls;
void (*g_duringScene)(Camera*) = nullptr;

void TraceScene(Camera* camera, int32_t, RenderFrameScratch*) {
    const RenderLoopContext* context = RenderLoopCurrent.context;
    g_sceneCalls.push_back({camera->instanceId, context != nullptr ? context->firstCamera : nullptr});
    if (g_duringScene != nullptr) g_duringScene(camera);
}

class FrameRenderTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        device->ClearRecords();  // start-up's uploads
        g_sceneCalls.clear();
        g_duringScene = nullptr;
        trace = std::make_unique<ScopedHooks<RenderPassSteps>>(g_renderPassSteps);
        trace->Edit().renderScene = &TraceScene;
    }
    void TearDown() override {
        trace.reset();
        g_duringScene = nullptr;
        for (auto& texture : textures) Object_UnregisterInstance(texture.get());
        ScriptCallTest::TearDown();
        textures.clear();
    }
    // A camera on its own entity, made through the entry points.
    Camera* NewCamera(const char16_t* name, float depth) {
        ScriptObject* entity = NewEntity(name);
        auto* camera = AddComponent<Camera>(entity, "Camera");
        EXPECT_NE(camera, nullptr);
        if (camera == nullptr) return nullptr;
        camera->orderValue = depth;
        return camera;
    }
    RenderTargetTexture* NewTexture(int32_t width, int32_t height) {
        textures.push_back(std::make_unique<RenderTargetTexture>(kCloneObjectLabel));
        RenderTargetTexture* texture = textures.back().get();
        texture->desc.width = width;
        texture->desc.height = height;
        Object_RegisterNewInstance(texture);
        return texture;
    }
    // The names of the device calls of one frame, in order.
    std::vector<std::string> FrameCalls(uint64_t frame) const {
        std::vector<std::string> names;
        for (const DeviceRecordEntry& entry : device->Records())
            if (entry.frame == frame) names.push_back(DeviceRecord_Name(entry.call));
        return names;
    }
    std::vector<int32_t> RenderedIds() const {
        std::vector<int32_t> ids;
        for (const SceneCall& call : g_sceneCalls) ids.push_back(call.cameraId);
        return ids;
    }

    RecordingGraphicsDevice* device = nullptr;
    std::unique_ptr<ScopedHooks<RenderPassSteps>> trace;
    std::vector<std::unique_ptr<RenderTargetTexture>> textures;
};

TEST_F(FrameRenderTest, EachFrameIsOneDeviceFrameAroundItsCameras) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    device->ClearRecords();
    const uint64_t first = device->CurrentFrame();
    table->runFrame(0.02);
    table->runFrame(0.02);
    ASSERT_EQ(device->CurrentFrame(), first + 2);
    for (uint64_t frame = first; frame < first + 2; ++frame) {
        const std::vector<std::string> calls = FrameCalls(frame);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "BeginFrame");
        EXPECT_EQ(calls.back(), "EndFrame");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginFrame"), 1);
        // The camera's viewport, then the display's for the copy of its
        // intermediate target.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetViewport"), 2) << "frame " << frame;
    }
    EXPECT_EQ(RenderedIds(), (std::vector<int32_t>{camera->instanceId, camera->instanceId}));
    EXPECT_EQ(FrameRenderLoop_LastSummary().camerasRendered, 1);
    EXPECT_EQ(RenderLoopCurrent.context, nullptr);
    EXPECT_EQ(RenderLoopCurrent.cameraId, 0);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

TEST_F(FrameRenderTest, AFrameWithoutCamerasStillBeginsAndEnds) {
    const uint64_t first = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(FrameCalls(first), (std::vector<std::string>{"BeginFrame", "EndFrame"}));
    EXPECT_EQ(FrameRenderLoop_LastSummary().groups, 0);
    EXPECT_TRUE(g_sceneCalls.empty());
}

// Groups follow the targets in depth order: cameras next to each other in
// depth that share a target and a viewport share one render-loop context;
// another viewport or another target opens a group of its own.
TEST_F(FrameRenderTest, CamerasRenderByDepthInGroupsOfOneTarget) {
    struct Case {
        const char* name;
        bool secondOnTexture;
        bool splitViewport;
        float depths[2];  // of the camera made first, then the second
        int expectedGroups;
        int firstRendered;  // index of the camera drawn first
    };
    const Case cases[] = {
        {"one target, deeper camera made first", false, false, {1.0f, -1.0f}, 1, 1},
        {"one target, in the order made", false, false, {-2.0f, 3.0f}, 1, 0},
        {"one target, two viewports", false, true, {4.0f, 3.0f}, 2, 1},
        {"render texture camera lower", true, false, {0.0f, -1.0f}, 2, 1},
        {"render texture camera higher", true, false, {0.0f, 5.0f}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_sceneCalls.clear();
        Camera* cameras[2] = {NewCamera(u"first", c.depths[0]), NewCamera(u"second", c.depths[1])};
        ASSERT_NE(cameras[0], nullptr);
        ASSERT_NE(cameras[1], nullptr);
        if (c.splitViewport) {
            const float left[4] = {0.0f, 0.0f, 0.5f, 1.0f}, right[4] = {0.5f, 0.0f, 0.5f, 1.0f};
            std::memcpy(cameras[0]->normalizedViewport, left, sizeof left);
            std::memcpy(cameras[1]->normalizedViewport, right, sizeof right);
        }
        if (c.secondOnTexture) Camera_SetTargetTexture(cameras[1], NewTexture(64, 32));
        table->runFrame(0.02);
        const int other = 1 - c.firstRendered;
        EXPECT_EQ(RenderedIds(), (std::vector<int32_t>{cameras[c.firstRendered]->instanceId,
                                                       cameras[other]->instanceId}));
        EXPECT_EQ(FrameRenderLoop_LastSummary().groups, c.expectedGroups);
        ASSERT_EQ(g_sceneCalls.size(), 2u);
        const bool oneContext = g_sceneCalls[0].firstOfContext == g_sceneCalls[1].firstOfContext;
        EXPECT_EQ(oneContext, c.expectedGroups == 1);
        for (Camera* camera : cameras) BaseComponent_SetEnabled(camera, false);
    }
}

TEST_F(FrameRenderTest, DisabledCamerasAreSkippedUntilEnabledAgain) {
    Camera* kept = NewCamera(u"kept", 0.0f);
    Camera* switched = NewCamera(u"switched", 1.0f);
    BaseComponent_SetEnabled(switched, false);
    table->runFrame(0.02);
    EXPECT_EQ(RenderedIds(), std::vector<int32_t>{kept->instanceId});
    g_sceneCalls.clear();
    BaseComponent_SetEnabled(switched, true);
    table->runFrame(0.02);
    EXPECT_EQ(RenderedIds(), (std::vector<int32_t>{kept->instanceId, switched->instanceId}));
}

// A script hook of one camera that destroys the next camera of its group,
// or its own camera, leaves the loop and the render nothing to touch: the
// frame ends, the destroyed camera is not drawn (nor drawn further), and the
// next frame draws the survivor. Under the sanitizer a use of the destroyed
// camera fails the test.
int32_t g_victim = 0;
bool g_destroyInHook = false;
CameraScriptHook g_destroyingHook = CameraScriptHook::PreRender;
void DestroyVictim() {
    if (EngineObject* victim = ResolveInstanceId(&g_victim)) Object_DestroyImmediate(victim);
    g_victim = 0;
}

TEST_F(FrameRenderTest, ACameraDestroyedDuringTheFrameIsSkipped) {
    enum Where { kPreRender, kSceneDraw, kPostRender };
    struct Case {
        const char* name;
        Where where;
        bool self;
        std::vector<int> drawn;  // of {drawing, next}, in the frame of the destruction
        std::vector<int> after;  // in the next frame
    };
    // A camera in its pre-render hooks is marked as such, and the engine
    // refuses to destroy it there.
    const Case cases[] = {
        {"next camera, in the pre-render hook", kPreRender, false, {0}, {0}},
        {"next camera, in the scene draw", kSceneDraw, false, {0}, {0}},
        {"next camera, in the post-render hook", kPostRender, false, {0}, {0}},
        {"itself, in the pre-render hook (refused)", kPreRender, true, {0, 1}, {0, 1}},
        {"itself, in the scene draw", kSceneDraw, true, {0, 1}, {1}},
        {"itself, in the post-render hook", kPostRender, true, {0, 1}, {1}},
    };
    ScopedHooks<CameraScriptHooks> scripts(g_cameraScriptHooks);
    scripts.Edit().runHook = [](Camera*, CameraScriptHook hook) {
        if (g_destroyInHook && hook == g_destroyingHook && g_victim != 0) DestroyVictim();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_sceneCalls.clear();
        Camera* cameras[2] = {NewCamera(u"drawing", 0.0f), NewCamera(u"next", 1.0f)};
        const int32_t ids[2] = {cameras[0]->instanceId, cameras[1]->instanceId};
        g_victim = c.self ? ids[0] : ids[1];
        g_duringScene = nullptr;
        g_destroyInHook = c.where != kSceneDraw;
        if (c.where == kSceneDraw)
            g_duringScene = [](Camera*) { DestroyVictim(); };
        else
            g_destroyingHook = c.where == kPreRender ? CameraScriptHook::PreRender : CameraScriptHook::PostRender;
        {
            LogCapture log;
            table->runFrame(0.02);
            EXPECT_EQ(log.Contains("cannot be destroyed"), c.where == kPreRender && c.self);
        }
        auto idsOf = [&](const std::vector<int>& indices) {
            std::vector<int32_t> out;
            for (int index : indices) out.push_back(ids[index]);
            return out;
        };
        EXPECT_EQ(RenderedIds(), idsOf(c.drawn));
        g_duringScene = nullptr;
        g_victim = 0;
        g_sceneCalls.clear();
        table->runFrame(0.02);
        EXPECT_EQ(RenderedIds(), idsOf(c.after));
        for (const int32_t id : ids)
            if (Camera* left = dynamic_cast<Camera*>(ResolveInstanceId(&id))) BaseComponent_SetEnabled(left, false);
        EXPECT_EQ(RenderLoopCurrent.context, nullptr);
        EXPECT_EQ(device->InvalidCallCount(), 0u);
    }
}

// A viewport with a NaN in it is refused with an argument error and the
// camera keeps its viewport, so it goes on rendering.
TEST_F(FrameRenderTest, AViewportWithANaNIsRefusedAndTheCameraStillRenders) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    const float kept[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    Call<void>("Camera_SetNormalizedViewport", camera, kept);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* entry : {"Camera_SetNormalizedViewport", "Camera_SetPixelRect"}) {
        for (int slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(std::string(entry) + " slot " + std::to_string(slot));
            float rect[4] = {0.25f, 0.25f, 0.5f, 0.5f};
            rect[slot] = nan;
            EXPECT_EQ(RaisedClass(entry, camera, static_cast<const float*>(rect)), "System.ArgumentException");
            EXPECT_EQ(std::vector<float>(camera->normalizedViewport, camera->normalizedViewport + 4),
                      std::vector<float>(kept, kept + 4));
        }
    }
    table->runFrame(0.02);
    EXPECT_EQ(RenderedIds(), std::vector<int32_t>{camera->instanceId});
}

// A camera group that draws into an intermediate target hands the picture
// on once, after the last camera's draws: the intermediate is drawn whole
// into the group's own target, the display or a render texture. A camera
// that draws straight into its target copies nothing.
TEST_F(FrameRenderTest, AnIntermediateTargetIsCopiedToTheGroupsTargetOnce) {
    struct Case {
        const char* name;
        int cameras;       // in one group
        bool hdr;          // HDR asks for the intermediate target
        bool onTexture;    // the group renders into a render texture
        int copies;
    };
    const Case cases[] = {
        {"one camera on the display", 1, true, false, 1},
        {"two cameras sharing the display", 2, true, false, 1},
        {"straight into the back buffer", 1, false, false, 0},
        {"a render texture that must be copied into", 1, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Camera*> cameras;
        RenderTargetTexture* texture = c.onTexture ? NewTexture(64, 32) : nullptr;
        for (int i = 0; i < c.cameras; ++i) {
            Camera* camera = NewCamera(u"eye", float(i));
            ASSERT_NE(camera, nullptr);
            camera->allowHdr = c.hdr ? 1 : 0;
            // A target that is not high-range still gets an intermediate.
            if (texture != nullptr) {
                camera->renderPassState->count = 1;
                Camera_SetTargetTexture(camera, texture);
            }
            cameras.push_back(camera);
        }
        const uint64_t frame = device->CurrentFrame();
        table->runFrame(0.02);
        ASSERT_EQ(g_sceneCalls.size(), size_t(c.cameras));
        // The binds of the frame, in order, and which of them the copy's
        // quad draws into.
        std::vector<device_call::SetRenderTargets> binds;
        std::vector<size_t> copyBinds;
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (entry.frame != frame) continue;
            if (const auto* bind = std::get_if<device_call::SetRenderTargets>(&entry.call)) binds.push_back(*bind);
            if (std::holds_alternative<device_call::DrawDynamicQuad>(entry.call)) copyBinds.push_back(binds.size() - 1);
        }
        ASSERT_EQ(copyBinds.size(), size_t(c.copies));
        if (c.copies == 0) {
            // The camera drew into the display itself.
            for (const auto& bind : binds) EXPECT_EQ(bind.colors[0].isDisplay, 1);
        } else {
            const auto& drawnInto = binds.front().colors[0];
            const auto& copyTarget = binds[copyBinds[0]].colors[0];
            // Every camera drew into the intermediate; the copy is the last bind.
            EXPECT_EQ(copyBinds[0], binds.size() - 1);
            for (size_t i = 0; i + 1 < binds.size(); ++i) EXPECT_EQ(binds[i].colors[0].texture, drawnInto.texture);
            EXPECT_NE(copyTarget.texture, drawnInto.texture);
            if (texture != nullptr) {
                EXPECT_EQ(copyTarget.texture, texture->colorSurface->nativeHandle);
            } else {
                EXPECT_EQ(copyTarget.isDisplay, 1);
            }
        }
        for (Camera* camera : cameras) {
            camera->renderPassState->count = 0;
            Camera_SetTargetTexture(camera, nullptr);
            BaseComponent_SetEnabled(camera, false);
        }
        g_sceneCalls.clear();
    }
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The scene draw the started library installs, with the tracer off.
class SceneDrawTest : public FrameRenderTest {
protected:
    void SetUp() override {
        FrameRenderTest::SetUp();
        trace.reset();
    }
    std::vector<device_call::Clear> Clears(uint64_t frame) const {
        return device->Calls<device_call::Clear>(static_cast<int64_t>(frame));
    }
};

TEST_F(SceneDrawTest, EachCameraClearsItsTargetAsItsClearFlagsSay) {
    struct Case {
        const char* name;
        int32_t clearFlags;
        bool clears;
        uint32_t mask;
    };
    const Case cases[] = {
        {"background without a background object", 1, true, 7},
        {"solid colour", 2, true, 7},
        {"depth only", 3, true, 6},
        {"nothing", 4, false, 0},
    };
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    const float background[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(camera->backgroundColor, background, sizeof background);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->clearFlags = c.clearFlags;
        const uint64_t frame = device->CurrentFrame();
        table->runFrame(0.02);
        const std::vector<device_call::Clear> clears = Clears(frame);
        ASSERT_EQ(clears.size(), c.clears ? 1u : 0u);
        if (!c.clears) continue;
        EXPECT_EQ(clears[0].mask, c.mask);
        EXPECT_EQ(std::vector<float>(clears[0].color, clears[0].color + 4),
                  std::vector<float>(background, background + 4));
        EXPECT_EQ(clears[0].depth, 1.0f);
        // The clear comes inside the camera's viewport, before the frame ends.
        const std::vector<std::string> calls = FrameCalls(frame);
        const auto clear = std::find(calls.begin(), calls.end(), "Clear");
        EXPECT_NE(std::find(calls.begin(), clear, "SetViewport"), clear);
        EXPECT_EQ(calls.back(), "EndFrame");
    }
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// What a host reads of a frame through the export table: what it drew, and
// the recording device's dump of it, cut like snprintf.
TEST_F(SceneDrawTest, TheHostReadsWhatAFrameDrewAndItsDump) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    camera->clearFlags = 2;
    table->runFrame(0.02);
    table->runFrame(0.02);
    OrreryFrameStats stats{};
    stats.size = sizeof stats;
    table->lastFrameStats(&stats);
    EXPECT_EQ(stats.camerasRendered, 1);
    EXPECT_EQ(stats.drawCalls, 1);  // the copy of its intermediate target to the display
    EXPECT_EQ(stats.deviceFrame + 1, device->CurrentFrame());

    const size_t length = table->dumpFrame(stats.deviceFrame, nullptr, 0);
    std::string dump(length, '\0');
    EXPECT_EQ(table->dumpFrame(stats.deviceFrame, dump.data(), length + 1), length);
    EXPECT_EQ(dump, device->DumpFrame(stats.deviceFrame));
    EXPECT_EQ(dump.rfind("BeginFrame", 0), 0u) << dump;
    EXPECT_NE(dump.find("\nClear mask=7"), std::string::npos) << dump;
    EXPECT_EQ(dump.substr(dump.size() - 9), "EndFrame\n");
    char cut[6];
    EXPECT_EQ(table->dumpFrame(stats.deviceFrame, cut, sizeof cut), length);
    EXPECT_STREQ(cut, "Begin");
    // A frame the device no longer keeps, and a host's smaller stats record.
    EXPECT_EQ(table->dumpFrame(stats.deviceFrame + 5, cut, sizeof cut), 0u);
    EXPECT_STREQ(cut, "");
    uint32_t sizeOnly[2] = {sizeof(uint32_t), 0xFFFFFFFFu};
    table->lastFrameStats(reinterpret_cast<OrreryFrameStats*>(sizeOnly));
    EXPECT_EQ(sizeOnly[1], 0xFFFFFFFFu);
}

// Input a frame must survive: the frame completes, draws what can be drawn,
// and the next frame is unaffected. A camera whose target texture is gone
// draws to the display instead.
TEST_F(SceneDrawTest, BadCamerasDoNotStopTheFrame) {
    enum Spoil { kZeroViewport, kTargetDestroyed, kNearBeyondFar };
    struct Case {
        const char* name;
        Spoil spoil;
        size_t clears;  // per frame
    };
    const Case cases[] = {
        {"zero-sized viewport", kZeroViewport, 1},
        {"target texture destroyed", kTargetDestroyed, 2},
        {"near clip beyond far clip", kNearBeyondFar, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* good = NewCamera(u"good", 1.0f);
        Camera* bad = NewCamera(u"bad", 0.0f);
        good->clearFlags = bad->clearFlags = 2;
        if (c.spoil == kZeroViewport) {
            const float none[4] = {0.5f, 0.5f, 0.0f, 0.0f};
            std::memcpy(bad->normalizedViewport, none, sizeof none);
        } else if (c.spoil == kNearBeyondFar) {
            bad->nearClip = 2 * bad->farClip;
        } else {
            auto* texture = static_cast<RenderTargetTexture*>(
                ObjectFactory_CreateByClass<RenderTargetTexture>(kCloneObjectLabel));
            texture->desc.width = texture->desc.height = 32;
            Object_RegisterNewInstance(texture);
            Camera_SetTargetTexture(bad, texture);
            table->runFrame(0.02);
            Object_DestroyImmediate(texture);
        }
        for (int frame = 0; frame < 2; ++frame) {
            const uint64_t at = device->CurrentFrame();
            table->runFrame(0.02);
            EXPECT_EQ(device->CurrentFrame(), at + 1);
            EXPECT_EQ(Clears(at).size(), c.clears) << "frame " << frame;
            EXPECT_EQ(FrameRenderLoop_LastSummary().camerasRendered, int32_t(c.clears));
            const std::vector<std::string> calls = FrameCalls(at);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginFrame"), 1);
        }
        BaseComponent_SetEnabled(good, false);
        BaseComponent_SetEnabled(bad, false);
        EXPECT_EQ(device->InvalidCallCount(), 0u);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

int32_t ReadTexels(const char*, uint64_t, uint64_t size, void* destination) {
    std::memset(destination, 0x5A, size);
    return 0;
}

class TexelFile final : public LoadableTexture {
public:
    const char* LoadName() const override { return "Bricks"; }
    int32_t LoadWidth() const override { return 4; }
    int32_t LoadHeight() const override { return 4; }
    uint8_t LoadObjectByte() const override { return 0; }
    uint8_t LoadFlagByte() const override { return 0; }
    int32_t LoadDimension() const override { return 2; }
    void FillLoadRecord(TextureLoadRecord* r, uint32_t) override {
        ShortString_Assign(r->path, "data/bricks.res", 15);
        r->dataSize = 64;
        r->width = r->height = 4;
        r->format = 8;
        r->textureId = deviceTextureId;
        TextureLoadRecord_SetMipCount(r, 1);
        r->imageCount = 1;
    }
    ~TexelFile() override { DeviceTextureHolder_Release(holder); }
};

// A load started before a frame is read, decoded and on the device when
// that frame ends: the frame advances the read queue.
TEST_F(FrameRenderTest, ATextureLoadStartedBeforeAFrameIsDoneWhenItEnds) {
    TextureLoad_ReadQueue()->SetReader(ReadTexels);
    TexelFile texture;
    texture.deviceTextureId = 0x7A00;
    const TextureLoadHandle load = TextureLoad_Start(&texture, 0, false);
    EXPECT_FALSE(TextureLoad_IsDone(load));
    table->runFrame(0.02);
    EXPECT_TRUE(TextureLoad_IsDone(load));
    TextureLoad_Claim(&texture, false);
    ASSERT_NE(texture.holder, nullptr);
    const std::vector<uint8_t>* texels = device->TextureBytes(texture.holder->nativeTexture);
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(*texels, std::vector<uint8_t>(64, 0x5A));
    TextureLoad_ReadQueue()->SetReader(TextureReadQueue_ReadFile);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(FrameExportTable, NothingToReadBeforeInitialise) {
    const OrreryExportTable* table = orrery_GetExportTable();
    OrreryFrameStats stats{sizeof stats, 7, 7, 7, 7};
    table->lastFrameStats(&stats);
    EXPECT_EQ(stats.camerasRendered, 0);
    EXPECT_EQ(stats.deviceFrame, 0u);
    EXPECT_EQ(stats.drawRecordBytes, 0u);
    char buffer[4] = "xyz";
    EXPECT_EQ(table->dumpFrame(0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The scene's renderers as culling sees them, and what each frame's
// culling of the camera left visible.
class FrameCullingTest : public FrameRenderTest {
protected:
    void SetUp() override {
        FrameRenderTest::SetUp();
        trace->Edit().renderScene = [](Camera*, int32_t, RenderFrameScratch* scratch) {
            s_visible.clear();
            if (scratch->visibleLists.count == 0) return;
            const VisibleIndexList& list = scratch->visibleLists[0];
            s_visible.assign(list.indices, list.indices + list.count);
        };
        s_visible.clear();
    }
    void TearDown() override {
        g_sceneRenderers = {};
        FrameRenderTest::TearDown();
    }
    void Place(int index, float z, uint32_t layer) {
        records[index] = {&records[index], layer, 0, 0, 0, 0, kCullingVisibleMin};
        bounds[index] = {{0, 0, z}, {0.5f, 0.5f, 0.5f}};
    }
    void Publish() { g_sceneRenderers = {records, bounds, kCount, 0, nullptr, nullptr}; }

    static constexpr int kCount = 4;
    CullingRecord records[kCount] = {};
    CenterExtentBox bounds[kCount] = {};
    static inline std::vector<int32_t> s_visible;
};

// The camera looks along +z from the origin: renderers ahead of it are
// visible, one behind it and one on a layer its mask leaves out are not; a
// renderer moved out of the view leaves the next frame's list.
TEST_F(FrameCullingTest, EachFrameCullsTheScenesRenderersForItsCamera) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    constexpr uint32_t kHiddenLayer = 9;
    camera->cullingMask = ~(1u << kHiddenLayer);
    Place(0, 10.0f, 0);
    Place(1, 20.0f, 0);
    Place(2, -10.0f, 0);  // behind the camera
    Place(3, 15.0f, kHiddenLayer);
    Publish();
    table->runFrame(0.02);
    EXPECT_EQ(s_visible, (std::vector<int32_t>{0, 1}));
    Place(1, -30.0f, 0);
    table->runFrame(0.02);
    EXPECT_EQ(s_visible, std::vector<int32_t>{0});
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A camera's intermediate target comes from the pool every frame and goes
// back at the end of its group: frame after frame the same textures serve,
// so neither the pool nor the device grows.
TEST_F(SceneDrawTest, FramesReuseTheirPooledTargets) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    table->runFrame(0.02);
    const TemporaryTargetPoolStats first = TemporaryTargetPool_Stats();
    const uint32_t textures = device->LiveResourceCount(DeviceResourceKind::kTexture);
    for (int frame = 0; frame < 4; ++frame) table->runFrame(0.02);
    EXPECT_EQ(TemporaryTargetPool_Stats().idle, first.idle);
    EXPECT_EQ(device->LiveResourceCount(DeviceResourceKind::kTexture), textures);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Shutdown takes every camera out of the render loop's list: a fresh
// start-up renders only its own cameras, each once a frame.
TEST_F(FrameRenderTest, ARestartRendersOnlyItsOwnCameras) {
    ASSERT_NE(NewCamera(u"before", 0.0f), nullptr);
    table->runFrame(0.02);
    trace.reset();  // the tracer goes back before shutdown clears the steps
    table->shutdown();
    EXPECT_EQ(g_renderLoopRecord.orderedCameraIds.count, 0u);
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    trace = std::make_unique<ScopedHooks<RenderPassSteps>>(g_renderPassSteps);
    trace->Edit().renderScene = &TraceScene;
    host = table->attachScriptRuntime();
    ASSERT_NE(host, nullptr);
    runtime = StandInRuntime::Current();
    device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    Camera* after = NewCamera(u"after", 0.0f);
    ASSERT_NE(after, nullptr);
    g_sceneCalls.clear();
    table->runFrame(0.02);
    EXPECT_EQ(RenderedIds(), std::vector<int32_t>{after->instanceId});
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// With a stereo device that wants stereo frames, a camera renders through the
// stereo render, and its group's targets go to the device at the group's end
// with the camera that rendered last.
TEST_F(FrameRenderTest, StereoGroupsHandTheirTargetsToTheDevice) {
    Camera* camera = NewCamera(u"eyes", 0.0f);
    ASSERT_NE(camera, nullptr);
    XrDevice xr;
    xr.eyeTextureWidth = 64;
    xr.eyeTextureHeight = 64;
    XrDevice* previous = g_xrDevice;
    g_xrDevice = &xr;
    table->runFrame(0.02);
    g_xrDevice = previous;
    EXPECT_EQ(xr.beginCameraCalls, 1);
    EXPECT_EQ(xr.submitTargetsCalls, 1);
    EXPECT_EQ(xr.finishGroupCalls, 1);
    EXPECT_EQ(xr.finishedCameraId, camera->instanceId);
    EXPECT_EQ(RenderLoopCurrent.context, nullptr);
    // Without the device the same camera renders in mono and nothing is handed over.
    table->runFrame(0.02);
    EXPECT_EQ(xr.submitTargetsCalls, 1);
    EXPECT_EQ(xr.beginCameraCalls, 1);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The scene's sprite renderers, made through the entry points, drawn by the
// started library: one draw per renderer the camera sees, each with its own
// transform, and none for a renderer behind the camera or on a layer its
// culling mask leaves out.
class SceneRendererDrawTest : public SceneDrawTest {
protected:
    void SetUp() override {
        SceneDrawTest::SetUp();
        // A one-unit square about its centre, made without a texture.
        const float rect[4] = {0, 0, 64, 64}, pivot[2] = {0.5f, 0.5f};
        sprite = dynamic_cast<Sprite*>(ManagedToNativeObject(
            Call<ScriptObject*>("Sprite_CreateQuick", rect, pivot, 64.0f, static_cast<EngineObject*>(nullptr))));
        ASSERT_NE(sprite, nullptr);
        SpritePoint corners[4] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
        uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
        ScriptArraySpan vertices{corners, 4}, indices{triangles, 6};
        ASSERT_TRUE(Call<bool>("Sprite_ReplaceGeometry", sprite, &vertices, &indices));
    }
    SpriteDrawComponent* NewRenderer(const char16_t* name, float z, int32_t layer = 0) {
        ScriptObject* entity = NewEntity(name);
        const Vector3f position{0.0f, 0.0f, z};
        Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", entity), &position);
        if (layer != 0) Call<void>("GameEntity_SetLayer", ManagedToNativeObject(entity), layer);
        auto* renderer = AddComponent<SpriteDrawComponent>(entity, "SpriteDrawComponent");
        EXPECT_NE(renderer, nullptr);
        if (renderer != nullptr) Call<void>("SpriteDraw_SetSprite", renderer, Wrapper(sprite));
        return renderer;
    }
    // The depth of every draw of the frame into the camera's target, from
    // the item transform set before it; the copy to the display is not one.
    std::vector<float> DrawDepths(uint64_t frame) const {
        std::vector<float> depths;
        float z = 0.0f;
        bool display = false;
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (entry.frame != frame) continue;
            const std::string name = DeviceRecord_Name(entry.call);
            if (const auto* set = std::get_if<device_call::SetItemTransform>(&entry.call)) z = set->matrix[14];
            if (const auto* bind = std::get_if<device_call::SetRenderTargets>(&entry.call))
                display = bind->colorCount > 0 && bind->colors[0].isDisplay != 0;
            if (name.rfind("Draw", 0) == 0 && !display) depths.push_back(z);
        }
        return depths;
    }

    // The object's wrapper, for a call made at once (the wrapper is not held).
    static ScriptObject* Wrapper(EngineObject* object) { return InstanceId_ToManagedWrapper(object->instanceId); }
    // A sprite made with the full creation over a new 8x8 texture, about its
    // centre; null when either is not made.
    Sprite* NewFullSprite(const float rect[4], float pixelsPerUnit) {
        const float pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
        ScriptObject* image = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("Texture_CreateImageC", image, int32_t{8}, int32_t{8}, int32_t{8}, false, true);
        EngineObject* texture = ManagedToNativeObject(image);
        if (texture == nullptr) return nullptr;
        return dynamic_cast<Sprite*>(ManagedToNativeObject(
            Call<ScriptObject*>("Sprite_CreateFull", texture, rect, pivot, pixelsPerUnit, 1, 0, border, uint8_t{0},
                                static_cast<ScriptObject*>(nullptr))));
    }

    Sprite* sprite = nullptr;
};

TEST_F(SceneRendererDrawTest, EachVisibleRendererIsDrawnOnceAFrame) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    camera->clearFlags = 2;
    constexpr int32_t kHiddenLayer = 9;
    camera->cullingMask = ~(1u << kHiddenLayer);
    SpriteDrawComponent* near = NewRenderer(u"near", 10.0f);
    SpriteDrawComponent* far = NewRenderer(u"far", 20.0f);
    NewRenderer(u"behind", -10.0f);
    NewRenderer(u"hidden", 15.0f, kHiddenLayer);
    table->runFrame(0.02);
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(DrawDepths(frame), (std::vector<float>{20.0f, 10.0f}));
    OrreryFrameStats stats{};
    stats.size = sizeof stats;
    table->lastFrameStats(&stats);
    EXPECT_EQ(stats.drawCalls, 3);  // and the copy to the display
    // The clear comes first, the draws after it.
    const std::vector<std::string> calls = FrameCalls(frame);
    const auto clear = std::find(calls.begin(), calls.end(), "Clear");
    EXPECT_EQ(std::find(calls.begin(), clear, "DrawDynamicGeometry"), clear);

    // A renderer switched off, or moved out of view, leaves the next frame.
    BaseComponent_SetEnabled(far, false);
    uint64_t next = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(DrawDepths(next), std::vector<float>{10.0f});
    const Vector3f behind{0.0f, 0.0f, -30.0f};
    Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", Wrapper(near->owner)),
               &behind);
    next = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_TRUE(DrawDepths(next).empty());
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A frame tells the host how many bytes of draw records its cameras built:
// none without a renderer in view, the same for each renderer a camera
// draws (each in a colour of its own here), for each camera that draws it,
// and as much again in the next frame (the draws' memory is kept, the count
// is the frame's own). Renderers alike share the values their draws keep.
TEST_F(SceneRendererDrawTest, AFrameCountsTheDrawRecordsOfEachRendererItDraws) {
    Camera* eye = NewCamera(u"eye", 0.0f);
    ASSERT_NE(eye, nullptr);
    eye->clearFlags = 2;
    auto recordBytes = [&] {
        table->runFrame(0.02);
        OrreryFrameStats stats{};
        stats.size = sizeof stats;
        table->lastFrameStats(&stats);
        return stats.drawRecordBytes;
    };
    float shade = 0.0f;
    std::vector<SpriteDrawComponent*> made;
    auto add = [&](const char16_t* name, float z) {
        SpriteDrawComponent* renderer = NewRenderer(name, z);
        ASSERT_NE(renderer, nullptr);
        made.push_back(renderer);
        shade += 0.125f;
        const float colour[4] = {shade, 0.0f, 0.0f, 1.0f};
        Call<void>("SpriteDraw_SetColor", renderer, colour);
    };
    add(u"behind", -10.0f);
    EXPECT_EQ(recordBytes(), 0u);
    add(u"first", 10.0f);
    add(u"second", 12.0f);
    const uint64_t two = recordBytes();
    EXPECT_GT(two, 0u);
    EXPECT_EQ(recordBytes(), two);
    add(u"third", 14.0f);
    add(u"fourth", 16.0f);
    const uint64_t four = recordBytes();
    EXPECT_EQ(four, 2 * two);
    Camera* second = NewCamera(u"second eye", 1.0f);
    ASSERT_NE(second, nullptr);
    second->clearFlags = 2;
    EXPECT_EQ(recordBytes(), 2 * four);
    EXPECT_EQ(recordBytes(), 2 * four);
    BaseComponent_SetEnabled(second, false);
    EXPECT_EQ(recordBytes(), four);
    // Four renderers alike keep one copy of their values.
    const float alike[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    for (SpriteDrawComponent* renderer : made)
        Call<void>("SpriteDraw_SetColor", renderer, alike);
    EXPECT_LT(recordBytes(), four);
    // A host that knows only the fields before the count gets only those.
    struct {
        OrreryFrameStats known;
    } shorter{};
    shorter.known.size = offsetof(OrreryFrameStats, drawRecordBytes);
    shorter.known.drawRecordBytes = 7;
    table->lastFrameStats(&shorter.known);
    EXPECT_EQ(shorter.known.drawRecordBytes, 7u);
    EXPECT_EQ(shorter.known.camerasRendered, 1);
}

// The camera's extra textures draw the items its scene draws: a camera that
// asks for a depth texture draws every visible renderer's material slots
// into it with their shaders' first passes, and the depth-normals texture,
// a replacement-tag render, draws only the renderers whose material's
// shader has a pass whose tag value the replacement shader also has, with
// that pass of the replacement shader.
class CameraTexturePassesTest : public SceneRendererDrawTest {
protected:
    void SetUp() override {
        SceneRendererDrawTest::SetUp();
        ReplacementTag_ToId(&tagKey, "RenderType", 10);
        previousSettings = g_globalRenderSettings;
        g_globalRenderSettings = &settings;
    }
    void TearDown() override {
        g_globalRenderSettings = previousSettings;
        // Before shutdown: their storage is the started library's.
        for (auto& material : materials) Object_UnregisterInstance(material.get());
        for (auto& shader : shaders) Object_UnregisterInstance(shader.get());
        materials.clear();
        shaders.clear();
        SceneRendererDrawTest::TearDown();
    }
    // A shader whose pass i has the tag's value values[i] (0: no tag).
    Shader* NewShader(std::vector<int32_t> values) {
        shaders.push_back(std::make_unique<Shader>(kCloneObjectLabel));
        Shader* shader = shaders.back().get();
        Shader_SetPasses(shader, static_cast<int32_t>(values.size()));
        for (int32_t value : values) {
            shader->passTags.emplace_back();
            if (value != 0) shader->passTags.back().push_back({static_cast<int32_t>(tagKey), value});
        }
        Object_RegisterNewInstance(shader);
        return shader;
    }
    Material* NewMaterial(const Shader* shader) {
        materials.push_back(std::make_unique<Material>(kCloneObjectLabel));
        Material* material = materials.back().get();
        material->shaderId = shader->instanceId;
        Object_RegisterNewInstance(material);
        return material;
    }
    SpriteDrawComponent* NewRendererWith(const char16_t* name, float z, const Material* material) {
        SpriteDrawComponent* renderer = NewRenderer(name, z);
        RendererComponent_SetMaterialCount(renderer, 1);
        RendererComponent_SetMaterialId(renderer, 0, material->instanceId);
        return renderer;
    }
    // The depths of the frame's draws into each target, in the order the
    // targets were first drawn into (a target: the colour and depth textures
    // bound).
    std::vector<std::vector<float>> DrawDepthsByTarget(uint64_t frame) const {
        std::vector<std::vector<float>> depths;
        std::vector<std::pair<uint64_t, uint64_t>> targets;
        std::pair<uint64_t, uint64_t> bound{0, 0};
        float z = 0.0f;
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (entry.frame != frame) continue;
            if (const auto* set = std::get_if<device_call::SetItemTransform>(&entry.call)) z = set->matrix[14];
            if (const auto* bind = std::get_if<device_call::SetRenderTargets>(&entry.call))
                bound = {bind->colorCount > 0 ? (uint64_t{bind->colors[0].texture.index} << 1 | bind->colors[0].isDisplay)
                                              : ~0ull,
                         bind->depth.texture.index};
            if (std::string(DeviceRecord_Name(entry.call)).rfind("Draw", 0) != 0) continue;
            const auto at = std::find(targets.begin(), targets.end(), bound);
            if (at == targets.end()) {
                targets.push_back(bound);
                depths.emplace_back();
            }
            depths[static_cast<size_t>(std::find(targets.begin(), targets.end(), bound) - targets.begin())]
                .push_back(z);
        }
        return depths;
    }

    uint32_t tagKey = 0;
    RenderSettingsRecord settings;
    RenderSettingsRecord* previousSettings = nullptr;
    std::vector<std::unique_ptr<Shader>> shaders;
    std::vector<std::unique_ptr<Material>> materials;
};

TEST_F(CameraTexturePassesTest, ADepthTextureHoldsEveryVisibleRenderersSlots) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    camera->depthTextureMode = 1;
    const Material* material = NewMaterial(NewShader({0}));
    NewRendererWith(u"near", 10.0f, material);
    NewRendererWith(u"far", 20.0f, material);
    NewRendererWith(u"behind", -10.0f, material);
    // A slot whose shader has no pass has nothing to draw into the texture.
    NewRendererWith(u"passless", 15.0f, NewMaterial(NewShader({})));
    table->runFrame(0.02);
    uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    std::vector<std::vector<float>> depths = DrawDepthsByTarget(frame);
    ASSERT_EQ(depths.size(), 3u);  // the depth texture, the camera's target, the display
    EXPECT_EQ(depths[0], (std::vector<float>{10.0f, 20.0f}));
    EXPECT_EQ(depths[1], (std::vector<float>{20.0f, 15.0f, 10.0f}));

    camera->depthTextureMode = 0;
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    depths = DrawDepthsByTarget(frame);
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_EQ(depths[0], (std::vector<float>{20.0f, 15.0f, 10.0f}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A slot that names no material, or one that is gone, draws with the
// shared error material of the fallback shader, into the depth texture too.
TEST_F(CameraTexturePassesTest, AnEmptyMaterialSlotDrawsWithTheErrorMaterial) {
    ASSERT_NE(g_errorMaterial, nullptr);
    EXPECT_EQ(Material_Shader(static_cast<const Material*>(g_errorMaterial)), ShaderResource_GetFallback());
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    camera->depthTextureMode = 1;
    SpriteDrawComponent* empty = NewRenderer(u"empty", 10.0f);
    RendererComponent_SetMaterialCount(empty, 1);
    SpriteDrawComponent* unresolved = NewRenderer(u"unresolved", 20.0f);
    RendererComponent_SetMaterialCount(unresolved, 1);
    RendererComponent_SetMaterialId(unresolved, 0, 0x7FFFFFF1);
    table->runFrame(0.02);
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    const std::vector<std::vector<float>> depths = DrawDepthsByTarget(frame);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_EQ(depths[0], (std::vector<float>{10.0f, 20.0f}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

TEST_F(CameraTexturePassesTest, TheDepthNormalsTextureDrawsOnlyTheRenderersWhoseTagMatches) {
    constexpr int32_t kOpaque = 101, kCutout = 202, kOther = 303;
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    camera->depthTextureMode = 2;
    const Shader* replacement = NewShader({kOpaque, kCutout});
    settings.depthNormalsShaderMode = 1;
    settings.depthNormalsShaderId = replacement->instanceId;
    NewRendererWith(u"cutout", 10.0f, NewMaterial(NewShader({kCutout})));
    NewRendererWith(u"other", 12.0f, NewMaterial(NewShader({kOther})));
    NewRendererWith(u"untagged", 14.0f, NewMaterial(NewShader({0})));
    NewRendererWith(u"opaque", 16.0f, NewMaterial(NewShader({0, kOpaque})));
    table->runFrame(0.02);
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    const std::vector<std::vector<float>> depths = DrawDepthsByTarget(frame);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_EQ(depths[0], (std::vector<float>{16.0f, 10.0f}));  // replacement pass 0 sorts before pass 1
    EXPECT_EQ(depths[1].size(), 4u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A sprite made with the full creation holds only its rect until drawn: the
// frame builds its quad (the whole rect about the pivot) and draws it like
// any other; the geometry is built once, not again each frame.
TEST_F(SceneRendererDrawTest, ASpriteMadeWithTheFullCreationDrawsItsRect) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    const float rect[4] = {0, 0, 128, 64};
    Sprite* full = NewFullSprite(rect, 64.0f);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->renderData.meshBlock->vertexCount, 0u) << "nothing is built at creation";
    sprite = full;
    NewRenderer(u"full", 10.0f);
    uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(DrawDepths(frame), std::vector<float>{10.0f});
    const SharedVertexData* mesh = full->renderData.meshBlock;
    ASSERT_EQ(mesh->vertexCount, 4u);
    VertexChannelView position;
    VertexChannel_View(&position, &mesh->channelTable, mesh->vertexBytes.data, kVertexChannelPosition, 0);
    ASSERT_NE(position.data, nullptr);
    float largest[2] = {0, 0};
    for (uint32_t k = 0; k < 4; ++k) {
        float p[3];
        std::memcpy(p, position.data + k * position.stride, sizeof(p));
        largest[0] = std::max(largest[0], p[0]);
        largest[1] = std::max(largest[1], p[1]);
    }
    EXPECT_FLOAT_EQ(largest[0], 1.0f) << "128 pixels at 64 a unit, about the centre";
    EXPECT_FLOAT_EQ(largest[1], 0.5f);
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(DrawDepths(frame), std::vector<float>{10.0f});
    EXPECT_EQ(full->renderData.meshBlock->vertexCount, 4u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// A renderer with no sprite, or whose sprite was destroyed, draws nothing;
// the frame draws the others and completes.
TEST_F(SceneRendererDrawTest, ARendererWithoutItsSpriteDrawsNothing) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    NewRenderer(u"drawn", 10.0f);
    SpriteDrawComponent* empty = NewRenderer(u"empty", 12.0f);
    Call<void>("SpriteDraw_SetSprite", empty, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("SpriteDraw_GetSprite", empty), nullptr);
    uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(DrawDepths(frame), std::vector<float>{10.0f});
    Object_DestroyImmediate(sprite);
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_TRUE(DrawDepths(frame).empty());
    EXPECT_EQ(device->CurrentFrame(), frame + 1);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The scene's markers are drawn once a camera, after its renderers: a marker
// the camera sees makes one chunk of vertices and one draw, one behind it
// none.
TEST_F(SceneRendererDrawTest, MarkersAreDrawnOverTheCamerasScene) {
    Material material(kCloneObjectLabel);
    Object_RegisterNewInstance(&material);
    RenderSettingsRecord settings = RenderSettings_Current();
    settings.markerMaterialId = material.instanceId;
    RenderSettingsRecord* previous = g_globalRenderSettings;
    g_globalRenderSettings = &settings;  // scripts cannot name the marker material yet

    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    NewRenderer(u"tile", 10.0f);
    for (const float z : {8.0f, -8.0f}) {
        ScriptObject* entity = NewEntity(u"marked");
        const Vector3f position{0.0f, 0.0f, z};
        Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", entity), &position);
        ASSERT_NE(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("MarkerComponent")), nullptr);
    }
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    const std::vector<std::string> calls = FrameCalls(frame);
    const auto quad = std::find(calls.begin(), calls.end(), "DrawDynamicQuad");
    ASSERT_NE(quad, calls.end());
    // The marker's draw, then the copy of the camera's picture to the display.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawDynamicQuad"), 2);
    EXPECT_NE(std::find(calls.begin(), quad, "DrawDynamicGeometry"), quad) << "the renderer is drawn first";
    const auto unlocks = device->Calls<device_call::UnlockDynamicVertices>(static_cast<int64_t>(frame));
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0].written, 21u);  // one marker

    g_globalRenderSettings = previous;
    Object_UnregisterInstance(&material);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The scene's screen items are drawn once a camera, after its renderers and
// before its markers: an enabled screen-item component the camera sees makes
// one textured draw with the first pass of the built-in screen-item shader
// (which the host's built-in resources bring), and none once it is
// disabled or while no such shader is there. Scripts cannot name an asset
// yet, so it is set by hand.
TEST_F(SceneRendererDrawTest, ScreenItemsAreDrawnAfterTheRenderers) {
    ASSERT_NE(g_screenItemSet, nullptr) << "start-up makes the set";
    ImageTexture texture(kCloneObjectLabel);
    Object_RegisterNewInstance(&texture);
    texture.textureHandle = 101;
    ScreenItemAsset asset(kCloneObjectLabel);
    ScreenItemAsset_InitDefault(&asset);
    asset.textureId = texture.instanceId;
    Object_RegisterNewInstance(&asset);
    Shader shader(kCloneObjectLabel);
    Shader_SetPasses(&shader, 1);
    shader.passes.states[0] = 0x00AB0001;
    Object_RegisterNewInstance(&shader);

    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    NewRenderer(u"tile", 10.0f);
    ScriptObject* entity = NewEntity(u"flare");
    const Vector3f position{0.0f, 0.0f, 8.0f};
    Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", entity), &position);
    auto* item = AddComponent<ScreenItemComponent>(entity, "ScreenItemComponent");
    ASSERT_NE(item, nullptr);
    item->assetId = asset.instanceId;

    uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    std::vector<std::string> calls = FrameCalls(frame);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawDynamicRanges"), 0) << "no shader, no draw";

    BuiltinResources_Register(kScreenItemShaderName, &shader);
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    calls = FrameCalls(frame);
    const auto geometry = std::find(calls.begin(), calls.end(), "DrawDynamicGeometry");
    const auto items = std::find(calls.begin(), calls.end(), "DrawDynamicRanges");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawDynamicRanges"), 1);
    EXPECT_LT(geometry, items) << "the renderer is drawn first";
    const auto passes = device->Calls<device_call::ApplyPassState>(int64_t(frame));
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.back().passState, 0x00AB0001u) << "the shader's first pass draws the items";

    BaseComponent_SetEnabled(item, false);
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    calls = FrameCalls(frame);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawDynamicRanges"), 0);

    // The camera's brightness entry goes with the camera.
    EXPECT_NE(ScreenItemSet_FindCameraBrightness(g_screenItemSet, camera), nullptr);
    Call<void>("Object_DestroyImmediate", Script_WrapNative(camera));
    EXPECT_EQ(ScreenItemSet_FindCameraBrightness(g_screenItemSet, camera), nullptr);

    BuiltinResources_Unregister(kScreenItemShaderName);
    Object_Destroy(std::exchange(g_screenItemSet->material, nullptr));
    g_screenItemSet->shaderId = 0;
    Object_UnregisterInstance(&shader);
    Object_UnregisterInstance(&asset);
    Object_UnregisterInstance(&texture);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The scene's lights take part in the main pass: a directional light lights
// every draw as the main light, a point light lights a renderer within its
// range as a vertex light, and a light whose range misses the renderer,
// whose culling mask leaves the renderer's layer out or which is switched
// off lights nothing until it is switched on again. Scripts cannot set a
// light's kind and range yet, so the fields are set on the component.
class SceneLightsDrawTest : public SceneRendererDrawTest {
protected:
    LightComponent* NewLight(const char16_t* name, int32_t type, const Vector3f& position, float range,
                             uint32_t cullingMask = ~0u) {
        ScriptObject* entity = NewEntity(name);
        Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", entity), &position);
        auto* light = AddComponent<LightComponent>(entity, "LightComponent");
        EXPECT_NE(light, nullptr);
        if (light == nullptr) return nullptr;
        light->settings->type = type;
        light->settings->range = range;
        light->settings->auxIndex = cullingMask;
        return light;
    }
    // The light constants the frame's last draw was made with.
    std::vector<float> Slot(int slot) const {
        const float* v = device->GetGlobalConstantBlock()->words[slot];
        return {v[0], v[1], v[2], v[3]};
    }
    void RunFrameFromCleanConstants() {
        std::memset(device->GetGlobalConstantBlock()->words, 0, sizeof device->GetGlobalConstantBlock()->words);
        const uint64_t frame = device->CurrentFrame();
        table->runFrame(0.02);
        draws = device->Calls<device_call::DrawDynamicGeometry>(static_cast<int64_t>(frame)).size();
    }
    size_t draws = 0;  // of the last frame
};

TEST_F(SceneLightsDrawTest, LightsReachTheDrawsTheyLight) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    NewRenderer(u"tile", 10.0f);
    constexpr int32_t kUnlitLayer = 5;
    struct Case {
        const char* name;
        int32_t type;
        Vector3f position;
        float range;
        uint32_t cullingMask;
        bool main;    // lights the draw as the main light
        bool vertex;  // lights the draw as a vertex light
    };
    const Case cases[] = {
        {"directional", 1, {0.0f, 0.0f, 0.0f}, 10.0f, ~0u, true, false},
        {"point light reaching the renderer", 2, {1.0f, 0.0f, 9.0f}, 5.0f, ~0u, false, true},
        {"point light out of reach", 2, {1.0f, 0.0f, 30.0f}, 5.0f, ~0u, false, false},
        {"point light of no range", 2, {1.0f, 0.0f, 9.0f}, 0.0f, ~0u, false, false},
        {"point light leaving the layer out", 2, {1.0f, 0.0f, 9.0f}, 5.0f, ~0u & ~1u, false, false},
        {"directional leaving the layer out", 1, {0.0f, 0.0f, 0.0f}, 10.0f, 1u << kUnlitLayer, false, false},
    };
    std::vector<LightComponent*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightComponent* light = NewLight(u"light", c.type, c.position, c.range, c.cullingMask);
        ASSERT_NE(light, nullptr);
        made.push_back(light);
        RunFrameFromCleanConstants();
        ASSERT_EQ(draws, 1u) << "one tile drawn";
        const float* colour = light->settings->shaderRecord.colour;
        const std::vector<float> lit{colour[0], colour[1], colour[2], colour[3]};
        const std::vector<float> none{0.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(Slot(kSlotMainLightColor), c.main ? lit : none);
        if (c.main) {
            EXPECT_EQ(Slot(kSlotMainLightDirection), (std::vector<float>{-0.0f, -0.0f, -1.0f, 0.0f}));
        }
        EXPECT_EQ(Slot(kSlotVertexLightColor), c.vertex ? lit : none);
        EXPECT_EQ(Slot(kSlotFourLightX)[0], c.vertex ? c.position.x : 0.0f);

        // Switched off, the light is gone from the next frame.
        BaseComponent_SetEnabled(light, false);
        RunFrameFromCleanConstants();
        EXPECT_EQ(Slot(kSlotMainLightColor), none);
        EXPECT_EQ(Slot(kSlotVertexLightColor), none);
    }
    // Switched on again without having moved, the directional light is back.
    BaseComponent_SetEnabled(made[0], true);
    RunFrameFromCleanConstants();
    const float* colour = made[0]->settings->shaderRecord.colour;
    EXPECT_EQ(Slot(kSlotMainLightColor), (std::vector<float>{colour[0], colour[1], colour[2], colour[3]}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Each frame asks the started library's renderer type table for the
// refreshes its renderer kinds have pending before any camera culls: a
// renderer marked dirty is handed to its kind's refresh once, in the next
// frame, and a frame with nothing pending refreshes nothing.
uint32_t g_refreshCalls = 0;
uint64_t g_refreshedEntries = 0;
uint32_t g_refreshesBeforeCulling = 0;
void CountRefresh(void*, ChangedTransformEntry* entries, uint64_t count) {
    ++g_refreshCalls;
    g_refreshedEntries += count;
    // As a renderer kind does: the node keeps its kind's interest bit.
    for (uint64_t i = 0; i < count; ++i)
        if (entries[i].hierarchy != nullptr) entries[i].hierarchy->interestMasks[entries[i].nodeIndex] |= entries[i].bits;
}
void NoteCulling(RenderFrameScratch* scratch) {
    if (g_refreshesBeforeCulling == ~0u) g_refreshesBeforeCulling = g_refreshCalls;
    ScenePass_CullRenderers(scratch);
}

TEST_F(FrameRenderTest, DirtyRenderersAreRefreshedOnceAFrameBeforeCulling) {
    ASSERT_NE(g_rendererTypeTable, nullptr) << "start-up makes the table";
    trace.reset();
    ScopedHooks<RenderPassSteps> culling(g_renderPassSteps);
    culling.Edit().cullRenderers = &NoteCulling;
    NewCamera(u"eye", 0.0f);
    auto* renderer = AddComponent<SpriteDrawComponent>(NewEntity(u"tile"), "SpriteDrawComponent");
    ASSERT_NE(renderer, nullptr);
    RendererTypeTable_RegisterTypeDefault(g_rendererTypeTable, renderer->rendererFlags & 0x3Fu, 0, &CountRefresh);
    RendererUpdateContext context{nullptr};
    RendererTypeTable_Register(g_rendererTypeTable, renderer, &context);
    table->runFrame(0.02);  // what registration left pending

    const struct {
        const char* name;
        bool dirty;
        uint32_t calls;
    } cases[] = {{"marked dirty", true, 1}, {"nothing pending", false, 0}, {"marked again", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dirty) RendererTypeTable_MarkTransformDirty(g_rendererTypeTable, renderer);
        g_refreshCalls = 0;
        g_refreshedEntries = 0;
        g_refreshesBeforeCulling = ~0u;
        table->runFrame(0.02);
        EXPECT_EQ(g_refreshCalls, c.calls);
        EXPECT_EQ(g_refreshedEntries, c.calls);
        EXPECT_EQ(g_refreshesBeforeCulling, c.calls) << "refreshed before the camera culls";
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A directional light that casts shadows draws its map before the camera's
// own clear: the map's depth target bound and cleared, the casters the
// camera sees drawn into it, then the camera's target bound again, its
// clear, and the draws with the map bound. Switched off, the light's map is
// gone from the next frame.
class SceneShadowsDrawTest : public SceneLightsDrawTest {
protected:
    // A directional light that casts shadows, on an entity of its own.
    LightComponent* ShadowedSun() {
        auto* sun = AddComponent<LightComponent>(NewEntity(u"sun"), "LightComponent");
        if (sun == nullptr) return nullptr;
        Call<void>("LightLike_SetKind", sun, int32_t{1});
        Call<void>("LightLike_SetShadowKind", sun, int32_t{1});
        return sun;
    }
    // The frame's binds, clears, texture samples and draws in order: "bind
    // camera" for the camera's first target, "bind depth" for a depth-only
    // target, "bind display" for the copy of the camera's picture to the
    // display, "clear background" for the camera's clear colour, "clear
    // white", "sample shadow" for values that bind the shadow map, "draw z"
    // with the item's depth.
    std::vector<std::string> Events(uint64_t frame, const float background[4]) const {
        std::vector<std::string> events;
        TextureHandle cameraTexture{};
        float z = 0.0f;
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (entry.frame != frame) continue;
            if (const auto* bind = std::get_if<device_call::SetRenderTargets>(&entry.call)) {
                if (bind->colorCount == 0) {
                    events.push_back("bind depth");
                    continue;
                }
                if (bind->colors[0].isDisplay != 0) {
                    events.push_back("bind display");
                    continue;
                }
                if (cameraTexture.IsNull()) cameraTexture = bind->colors[0].texture;
                events.push_back(bind->colors[0].texture == cameraTexture ? "bind camera" : "bind other");
            } else if (const auto* clear = std::get_if<device_call::Clear>(&entry.call)) {
                const bool white = std::equal(clear->color, clear->color + 4, kShadowClearColour);
                const bool camera = std::equal(clear->color, clear->color + 4, background);
                events.push_back(camera ? "clear background" : white ? "clear white" : "clear other");
            } else if (const auto* sheet = std::get_if<device_call::ApplyPropertySheet>(&entry.call)) {
                if (std::find(sheet->ids.begin(), sheet->ids.end(), kShadowMapTextureProperty) != sheet->ids.end())
                    events.push_back("sample shadow");
            } else if (const auto* set = std::get_if<device_call::SetItemTransform>(&entry.call)) {
                z = set->matrix[14];
            } else if (std::holds_alternative<device_call::DrawDynamicGeometry>(entry.call)) {
                events.push_back("draw " + std::to_string(static_cast<int>(z)));
            }
        }
        return events;
    }
};

TEST_F(SceneShadowsDrawTest, AShadowedLightDrawsItsMapBeforeTheCameraClears) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    constexpr int32_t kHiddenLayer = 9;
    camera->cullingMask = ~(1u << kHiddenLayer);
    SpriteDrawComponent* visible[2] = {NewRenderer(u"near", 10.0f), NewRenderer(u"far", 20.0f)};
    NewRenderer(u"behind", -10.0f);
    NewRenderer(u"hidden", 15.0f, kHiddenLayer);
    LightComponent* sun = ShadowedSun();
    ASSERT_NE(sun, nullptr);
    float background[4];
    Camera_GetClearColor(camera, background);

    table->runFrame(0.02);
    uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    // The far tile lies on the far side of the map's depth range, behind
    // everything it could shadow: only the near tile casts. The camera step
    // binds the camera's target once more after its draws.
    EXPECT_EQ(Events(frame, background),
              (std::vector<std::string>{"bind camera", "bind depth", "clear white", "draw 10", "bind camera",
                                        "clear background", "sample shadow", "draw 20", "draw 10", "bind camera",
                                        "bind display"}));
    // The camera's viewport and matrices are back before it draws.
    const auto viewports = device->Calls<device_call::SetViewport>(static_cast<int64_t>(frame));
    ASSERT_FALSE(viewports.empty());
    EXPECT_TRUE(viewports.back().viewport == viewports.front().viewport);
    const auto views = device->Calls<device_call::SetViewMatrix>(static_cast<int64_t>(frame));
    ASSERT_GE(views.size(), 2u);
    EXPECT_TRUE(std::equal(views.back().matrix, views.back().matrix + 16, views.front().matrix));

    // A light without shadows, or switched off, draws no map.
    Call<void>("LightLike_SetShadowKind", sun, int32_t{0});
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    const std::vector<std::string> unshadowed{"bind camera", "clear background", "draw 20", "draw 10",
                                              "bind camera", "bind display"};
    EXPECT_EQ(Events(frame, background), unshadowed);
    Call<void>("LightLike_SetShadowKind", sun, int32_t{1});
    BaseComponent_SetEnabled(sun, false);
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(Events(frame, background), unshadowed);
    // Nor does a light over a view without renderers: nothing casts.
    BaseComponent_SetEnabled(sun, true);
    for (SpriteDrawComponent* renderer : visible) BaseComponent_SetEnabled(renderer, false);
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(Events(frame, background),
              (std::vector<std::string>{"bind camera", "clear background", "bind camera", "bind display"}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Command lists attached to a shadowed light play on the device at their
// events of the map's render: slot 0 before the split, 4 and 5 around its
// draws, 1 after it, all before the camera draws.
TEST_F(SceneShadowsDrawTest, ALightsAttachedListsPlayAroundItsShadowMapDraws) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    NewRenderer(u"near", 10.0f);
    LightComponent* sun = ShadowedSun();
    ASSERT_NE(sun, nullptr);
    CommandStream* lists[kLightSlotCount] = {};
    for (int32_t slot : {0, 1, 4, 5}) {
        lists[slot] = CommandStream_Create();
        RecordPixelRectB(lists[slot], RectF{float(100 + slot), 0, 1, 1});
        Call<void>("LightLike_AddCommandBuffer", sun, slot, lists[slot], uint32_t{1});
    }

    table->runFrame(0.02);
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    std::vector<std::string> events;
    float z = 0.0f;
    for (const DeviceRecordEntry& entry : device->Records()) {
        if (entry.frame != frame) continue;
        const auto* scissor = std::get_if<device_call::SetScissorRect>(&entry.call);
        if (scissor != nullptr && scissor->rect.x >= 100)  // the lists' own; the split sets one too
            events.push_back("list " + std::to_string(scissor->rect.x - 100));
        else if (const auto* set = std::get_if<device_call::SetItemTransform>(&entry.call))
            z = set->matrix[14];
        else if (std::holds_alternative<device_call::DrawDynamicGeometry>(entry.call))
            events.push_back("draw " + std::to_string(static_cast<int>(z)));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"list 0", "list 4", "draw 10", "list 5", "list 1", "draw 10"}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
    Call<void>("LightLike_RemoveAllCommandBuffers", sun);
    for (CommandStream* list : lists) CommandStream_Release(list);
}

// Values scripts may store as they are, because nothing computed from them
// on the way to the device breaks: a camera's background colour, its two
// stereo values and its layer distances (a NaN distance lets everything on
// its layer through), a light's shadow strength and normal bias (shading
// values of the light's constants). With all of them not finite, the frame
// still draws the shadow map and the scene, and the device sees no invalid
// call.
TEST_F(SceneShadowsDrawTest, ValuesKeptAsTheyAreStillLetTheFrameDraw) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    NewRenderer(u"near", 10.0f);
    LightComponent* sun = ShadowedSun();
    ASSERT_NE(sun, nullptr);
    const float background[4] = {kNaN, 0.5f, kInf, -kInf};
    Call<void>("Camera_SetBackgroundColor", camera, background);
    Call<void>("Camera_SetStereoValueA", camera, kNaN);
    Call<void>("Camera_SetStereoValueB", camera, -kInf);
    std::vector<float> distances(kCameraLayerCount, kNaN);
    const ScriptArraySpan span{distances.data(), kCameraLayerCount};
    Call<void>("Camera_SetLayerDistances", camera, &span);
    for (const float value : {kNaN, kInf}) {
        SCOPED_TRACE(value);
        Call<void>("LightLike_SetShadowStrength", sun, value);
        Call<void>("LightLike_SetShadowNormalBias", sun, value);
        table->runFrame(0.02);
        const uint64_t frame = device->CurrentFrame();
        table->runFrame(0.02);
        EXPECT_EQ(Events(frame, background),
                  (std::vector<std::string>{"bind camera", "bind depth", "clear white", "draw 10", "bind camera",
                                            "clear other", "sample shadow", "draw 10", "bind camera",
                                            "bind display"}));
    }
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A copy of a sprite renderer's entity, made with Object_Instantiate, draws
// the same sprite in the same colour in the next frame: each of the two draws
// carries the sprite's texture as its main texture and the renderer's colour.
TEST_F(SceneRendererDrawTest, ACopiedSpriteRendererDrawsTheSameSpriteInTheSameColour) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    const float rect[4] = {0, 0, 8, 8};
    sprite = NewFullSprite(rect, 8.0f);
    ASSERT_NE(sprite, nullptr);
    const int32_t texture = sprite->renderData.mainTexture;
    ASSERT_NE(texture, 0);
    SpriteDrawComponent* original = NewRenderer(u"original", 10.0f);
    ASSERT_NE(original, nullptr);
    const float colour[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    Call<void>("SpriteDraw_SetColor", original, colour);
    ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", Wrapper(original->owner)));
    ASSERT_NE(copy, nullptr);

    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(DrawDepths(frame), (std::vector<float>{10.0f, 10.0f}));
    const auto sheets = device->Calls<device_call::SetMaterialPropertySheet>(static_cast<int64_t>(frame));
    ASSERT_EQ(sheets.size(), 2u);
    uint32_t colourWords[4];
    std::memcpy(colourWords, colour, sizeof colour);
    const std::vector<uint32_t> expected = {colourWords[0], colourWords[1], colourWords[2], colourWords[3],
                                            static_cast<uint32_t>(texture), ~0u, ~0u, ~0u};
    for (const auto& sheet : sheets) {
        EXPECT_EQ(std::vector<int32_t>(sheet.ids.begin(), sheet.ids.end()),
                  (std::vector<int32_t>{kSpriteColourPropertyId, kMainTexturePropertyId}));
        EXPECT_EQ(std::vector<uint32_t>(sheet.words.begin(), sheet.words.end()), expected);
    }
    // The frame dump shows the two draws' values alike.
    const std::string dump = device->DumpFrame(frame);
    const std::string line = "SetMaterialPropertySheet ";
    const size_t first = dump.find(line);
    ASSERT_NE(first, std::string::npos) << dump;
    const size_t second = dump.find(line, first + 1);
    ASSERT_NE(second, std::string::npos) << dump;
    EXPECT_EQ(dump.substr(first, dump.find('\n', first) - first), dump.substr(second, dump.find('\n', second) - second));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Renderers made alike share the values their draws carry, and a renderer
// set apart keeps its own: each draw carries its own renderer's colour,
// whichever renderers before it were alike.
TEST_F(SceneRendererDrawTest, EachDrawCarriesItsOwnRenderersColourAmongAlikeOnes) {
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f}, blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const struct {
        const char16_t* name;
        float z;
        const float* colour;
    } renderers[] = {{u"a", 10.0f, red}, {u"b", 12.0f, red}, {u"c", 14.0f, blue}, {u"d", 16.0f, red},
                     {u"e", 18.0f, blue}, {u"f", 20.0f, blue}};
    for (const auto& r : renderers) {
        SpriteDrawComponent* renderer = NewRenderer(r.name, r.z);
        ASSERT_NE(renderer, nullptr);
        Call<void>("SpriteDraw_SetColor", renderer, r.colour);
    }
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    const std::vector<float> depths = DrawDepths(frame);
    const auto sheets = device->Calls<device_call::SetMaterialPropertySheet>(static_cast<int64_t>(frame));
    ASSERT_EQ(depths.size(), std::size(renderers));
    ASSERT_EQ(sheets.size(), depths.size());
    for (size_t d = 0; d < depths.size(); ++d) {
        const auto drawn = std::find_if(std::begin(renderers), std::end(renderers),
                                        [&](const auto& r) { return r.z == depths[d]; });
        ASSERT_NE(drawn, std::end(renderers));
        SCOPED_TRACE(depths[d]);
        uint32_t colourWords[4];
        std::memcpy(colourWords, drawn->colour, sizeof colourWords);
        ASSERT_GE(sheets[d].words.size(), 4u);
        EXPECT_EQ(std::vector<uint32_t>(sheets[d].words.begin(), sheets[d].words.begin() + 4),
                  std::vector<uint32_t>(colourWords, colourWords + 4));
    }
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A camera whose rendering path resolves to 3 draws its scene through the
// camera pass pipeline when its prepared pass executes: its renderers are
// drawn once, by the pipeline's first pass into the pipeline's own targets,
// and the combine pass then draws into the camera's target. A camera of
// path 1 draws the same scene into its target as before.
class PipelinePathDrawTest : public CameraTexturePassesTest {
protected:
    // The frame's device calls that tell the two paths apart, in order: the
    // renderers' draws ("draw"), the first pass's stencil state, which only
    // the pipeline makes ("first pass"), and the combine pass's quad ("quad").
    std::vector<std::string> SceneSteps(uint64_t frame) const {
        std::vector<std::string> steps;
        for (const std::string& name : FrameCalls(frame)) {
            if (name == "DrawDynamicGeometry") steps.push_back("draw");
            if (name == "CreateStencilState") steps.push_back("first pass");
            if (name == "ImmBegin") steps.push_back("quad");
        }
        return steps;
    }
};

TEST_F(PipelinePathDrawTest, APipelineCameraDrawsItsRenderersOnceThroughThePipeline) {
    struct Case {
        const char* name;
        int32_t path;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"path 0: the scene draws into the camera's target", 0, {"draw", "draw"}},
        {"path 1: the same", 1, {"draw", "draw"}},
        {"path 3: the pipeline's first pass draws, its combine pass finishes", 3,
         {"first pass", "draw", "draw", "quad"}},
    };
    const Material* material = NewMaterial(NewShader({0}));
    NewRendererWith(u"near", 10.0f, material);
    NewRendererWith(u"far", 20.0f, material);
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call<void>("Camera_SetModeSetting", camera, c.path);
        ASSERT_EQ(Call<int32_t>("Camera_GetEffectiveMode", camera), c.path);
        table->runFrame(0.02);
        const uint64_t frame = device->CurrentFrame();
        table->runFrame(0.02);
        EXPECT_EQ(SceneSteps(frame), c.steps);
        const std::vector<std::vector<float>> byTarget = DrawDepthsByTarget(frame);
        ASSERT_EQ(byTarget.size(), 2u);  // the scene's target, then the display's copy
        // Both paths draw in the render queue's order: one material, no
        // batching between the sprites, so the farther tile first (the
        // pipeline's records come in the items' order, near tile first).
        EXPECT_EQ(byTarget[0], (std::vector<float>{20.0f, 10.0f}));
        EXPECT_EQ(camera->renderPassState->preparedPass, nullptr);  // released with the render
    }
    // An orthographic camera cannot take the pipeline path: it draws as path 1.
    Call<void>("Camera_SetModeSetting", camera, 3);
    camera->orthographic = 1;
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(SceneSteps(frame), (std::vector<std::string>{"draw", "draw"}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// The light pass draws every light that reaches a pipeline camera with the
// library's own lights' shader: the spot light as its screen rectangle (the
// camera lies within its range), the point light as its sphere, and the sun,
// the main light, last over the whole screen, its shadow map drawn just
// before it with the tile casting and the light target bound again for it.
// The frame is checked against the golden dump beside this file;
// ORRERY_WRITE_GOLDEN_DUMPS=1 writes it instead.
class PipelineLightsDrawTest : public PipelinePathDrawTest {
protected:
    LightComponent* NewLight(const char16_t* name, const Vector3f& position, int32_t kind, float range) {
        ScriptObject* entity = NewEntity(name);
        Call<void>("Transform_SetLocalPosition", Call<ScriptObject*>("GameEntity_GetTransform", entity), &position);
        auto* light = AddComponent<LightComponent>(entity, "LightComponent");
        if (light == nullptr) return nullptr;
        Call<void>("LightLike_SetKind", light, kind);
        Call<void>("LightLike_SetRange", light, range);
        return light;
    }
    // The frame's target binds and draws in order: "camera" for the
    // camera's own target, "targets" for the first pass's four, "light
    // target" for the fourth alone, "shadow map" for a depth-only target,
    // "display"; "quad" for a quad drawn in immediate mode, "volume" for a
    // light mesh, "draw" and "caster" for a renderer's draw into a target
    // and into a shadow map, "copy" for the copy to the display.
    std::vector<std::string> Events(uint64_t frame) const {
        std::vector<std::string> events;
        TextureHandle cameraTexture{}, lightTarget{};
        bool intoShadowMap = false;
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (entry.frame != frame) continue;
            if (const auto* bind = std::get_if<device_call::SetRenderTargets>(&entry.call)) {
                intoShadowMap = bind->colorCount == 0;
                if (intoShadowMap) {
                    events.push_back("shadow map");
                } else if (bind->colors[0].isDisplay != 0) {
                    events.push_back("display");
                } else if (bind->colorCount == 4) {
                    lightTarget = bind->colors[3].texture;
                    events.push_back("targets");
                } else {
                    if (cameraTexture.IsNull()) cameraTexture = bind->colors[0].texture;
                    const TextureHandle bound = bind->colors[0].texture;
                    events.push_back(bound == cameraTexture ? "camera" : bound == lightTarget ? "light target" : "other");
                }
            } else if (std::holds_alternative<device_call::ImmBegin>(entry.call)) {
                events.push_back("quad");
            } else if (std::holds_alternative<device_call::Draw>(entry.call)) {
                events.push_back("volume");
            } else if (std::holds_alternative<device_call::DrawDynamicGeometry>(entry.call)) {
                events.push_back(intoShadowMap ? "caster" : "draw");
            } else if (std::holds_alternative<device_call::DrawDynamicQuad>(entry.call)) {
                events.push_back("copy");
            }
        }
        return events;
    }
    // The frame's dump, compared with (or first written to) the golden file.
    void ExpectGolden(uint64_t frame, const char* fileName) const {
        const std::string dump = device->DumpFrame(frame);
        const char* source = std::getenv("ORRERY_TEST_SOURCE_DIR");
        const std::string path = std::string(source != nullptr ? source : ".") + "/" + fileName;
        if (std::getenv("ORRERY_WRITE_GOLDEN_DUMPS") != nullptr) std::ofstream(path) << dump;
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        std::stringstream golden;
        golden << in.rdbuf();
        EXPECT_EQ(dump, golden.str()) << "the frame differs from " << path;
    }
};

TEST_F(PipelineLightsDrawTest, TheLightPassDrawsEveryLightWithTheShadowedOnesMapFirst) {
    NewRendererWith(u"tile", 10.0f, NewMaterial(NewShader({0})));
    LightComponent* point = NewLight(u"point", {0.0f, 1.0f, 8.0f}, 2, 5.0f);
    LightComponent* spot = NewLight(u"spot", {1.0f, 0.0f, 4.0f}, 0, 10.0f);
    LightComponent* sun = NewLight(u"sun", {0.0f, 0.0f, 0.0f}, 1, 10.0f);
    ASSERT_TRUE(point != nullptr && spot != nullptr && sun != nullptr);
    Call<void>("LightLike_SetSpotAngle", spot, 40.0f);
    Call<void>("LightLike_SetShadowKind", sun, int32_t{1});
    Camera* camera = NewCamera(u"eye", 0.0f);
    ASSERT_NE(camera, nullptr);
    Call<void>("Camera_SetModeSetting", camera, 3);
    table->runFrame(0.02);
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(Events(frame),
              (std::vector<std::string>{"camera", "targets", "camera", "draw",              // first pass
                                        "light target", "quad", "volume",                   // spot, point
                                        "shadow map", "caster", "light target", "quad",     // the sun
                                        "camera", "quad", "camera",                         // combine
                                        "camera", "display", "copy"}));
    ExpectGolden(frame, "pipeline_camera_lights_frame.txt");

    // Without lights the pass draws none, and binds no light target.
    for (LightComponent* light : {point, spot, sun}) BaseComponent_SetEnabled(light, false);
    const uint64_t unlit = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(Events(unlit), (std::vector<std::string>{"camera", "targets", "camera", "draw", "camera", "quad",
                                                       "camera", "camera", "display", "copy"}));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Two cameras, each on one half of the display, in high range (the
// default): each draws into an intermediate of its half's size, from the
// intermediate's origin, and its copy lands in its own half of the display,
// so neither hides the other. With high range off they draw into the
// display's halves themselves.
TEST_F(SceneDrawTest, TwoHalfScreenCamerasInHighRangeDrawSideBySide) {
    Camera* cameras[2] = {NewCamera(u"left", 0.0f), NewCamera(u"right", 1.0f)};
    ASSERT_TRUE(cameras[0] != nullptr && cameras[1] != nullptr);
    const float halves[2][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
    for (int i = 0; i < 2; ++i) std::memcpy(cameras[i]->normalizedViewport, halves[i], sizeof halves[i]);
    const int32_t w = g_screenState.width, h = g_screenState.height;
    const auto at = [](int32_t x, int32_t width, int32_t height) -> std::string {
        return std::to_string(x) + ",0 " + std::to_string(width) + "x" + std::to_string(height);
    };
    // The frame's clears and copies with the viewport they were made in:
    // "clear" into an intermediate or "clear display", and "copy" (a quad
    // drawn into the display), "of another texture" when the texture the
    // copy reads is not the one the clear before it was made in.
    const auto events = [&](uint64_t frame) {
        std::vector<std::string> out;
        bool display = false;
        DeviceViewport viewport{};
        TextureHandle bound{}, drawn{}, read{};
        for (const DeviceRecordEntry& entry : device->Records()) {
            if (entry.frame != frame) continue;
            if (const auto* bind = std::get_if<device_call::SetRenderTargets>(&entry.call)) {
                display = bind->colorCount > 0 && bind->colors[0].isDisplay != 0;
                bound = bind->colorCount > 0 ? bind->colors[0].texture : TextureHandle{};
            } else if (const auto* set = std::get_if<device_call::SetViewport>(&entry.call)) {
                viewport = set->viewport;
            } else if (const auto* texture = std::get_if<device_call::BindTexture>(&entry.call)) {
                read = texture->texture;
            } else if (std::holds_alternative<device_call::Clear>(entry.call) && !display) {
                drawn = bound;
            }
            const std::string where = std::to_string(viewport.x) + "," + std::to_string(viewport.y) + " " +
                                      std::to_string(viewport.width) + "x" + std::to_string(viewport.height);
            if (std::holds_alternative<device_call::Clear>(entry.call))
                out.push_back((display ? "clear display " : "clear ") + where);
            if (std::holds_alternative<device_call::DrawDynamicQuad>(entry.call) && display)
                out.push_back("copy " + where + (read == drawn ? "" : " of another texture"));
        }
        return out;
    };
    uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(events(frame), (std::vector<std::string>{"clear " + at(0, w / 2, h), "copy " + at(0, w / 2, h),
                                                       "clear " + at(0, w - w / 2, h),
                                                       "copy " + at(w / 2, w - w / 2, h)}))
        << device->DumpFrame(frame);

    for (Camera* camera : cameras) Call<void>("Camera_SetFlagP", camera, uint8_t{0});
    frame = device->CurrentFrame();
    table->runFrame(0.02);
    EXPECT_EQ(events(frame), (std::vector<std::string>{"clear display " + at(0, w / 2, h),
                                                       "clear display " + at(w / 2, w - w / 2, h)}))
        << device->DumpFrame(frame);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery
