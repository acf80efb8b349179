/*
 * Runs whole camera renders and checks what happens, in what order and under which conditions.
 * Hooks and pass steps write named entries to a trace, and each entry also holds the number of
 * device calls made by then, which ties the trace to the device's own record. The tests cover the
 * depth texture pass, nested and refused renders, hooks and flags, and the batches handed to
 * renderer types. A last test checks that a restored matrix state is computed afresh.
 */
#include <gtest/gtest.h>

#include "core/containers/callback_list.h"
#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_render_test_support.h"
#include "render/culling/culling_test_support.h"
#include "render/culling/shadow_casters_by_type.h"

namespace orrery {
namespace {

class CameraRenderSequence : public testing::CameraRenderFixture {
protected:
    // Passes no replacement shader argument of its own; tests that need one set it on the scratch
    // that every render here shares.
    void Render(uint32_t flags = kRenderFlagPerFrame) {
        Camera_Render(camera, &scratch, GlobalRenderState_Get(), nullptr, flags, LocalStatic_GetOrCreate());
    }
    // A missing entry fails the test but does not stop it: the caller gets an empty entry with 0
    // device calls, so the remaining comparisons can still run.
    const testing::TraceEntry& At(const char* what) {
        const int i = TraceIndex(what);
        EXPECT_GE(i, 0) << what << " is missing from the trace";
        static const testing::TraceEntry none{"", 0};
        return i >= 0 ? trace[static_cast<size_t>(i)] : none;
    }
    size_t Count(const char* what) const {
        size_t n = 0;
        for (const auto& e : trace) n += e.what == what;
        return n;
    }
};

TEST_F(CameraRenderSequence, ForwardCameraWithADepthTextureRendersInOrder) {
    camera->depthTextureMode = 1;
    Render();
    const int depthBind = DeviceIndex<device_call::SetRenderTargets>();
    // The search starts at the bind, so an earlier clear of some other target is not taken for the
    // depth clear.
    const int depthClear = DeviceIndex<device_call::Clear>(depthBind);
    ASSERT_GE(depthBind, 0);
    ASSERT_GT(depthClear, depthBind);
    const auto& event0 = At("event 0");
    const auto& depthPass = At("depth pass");
    const auto& event1 = At("event 1");
    // An entry's device call count is greater than the index of a call made before it. Here the
    // bind and clear came before event 0.
    EXPECT_GT(event0.deviceCalls, static_cast<size_t>(depthClear));
    EXPECT_LT(TraceIndex("event 0"), TraceIndex("depth pass"));
    EXPECT_LT(TraceIndex("depth pass"), TraceIndex("event 1"));
    EXPECT_GE(depthPass.deviceCalls, event0.deviceCalls);
    // Starts from the calls already made at event 1, which skips the depth texture's bind and
    // finds the next one.
    const int cameraBind = DeviceIndex<device_call::SetRenderTargets>(event1.deviceCalls);
    const int viewport = DeviceIndex<device_call::SetViewport>(cameraBind);
    ASSERT_GE(cameraBind, 0) << "the camera's own target is bound after the depth texture";
    ASSERT_GT(viewport, cameraBind);
    const auto& pass = At("pass");
    EXPECT_GT(pass.deviceCalls, static_cast<size_t>(viewport));
    EXPECT_LT(TraceIndex("pass"), TraceIndex("event 20"));
    EXPECT_EQ(camera->renderInProgress, 0);
    EXPECT_EQ(camera->pooledTextures[kPooledDepthTexture], nullptr) << "given back after the render";
    EXPECT_EQ(pool.returned.size(), 1u);
    // The global property still names the texture after it has gone back to the pool.
    EXPECT_EQ(RenderState_GetGlobalTexture(GlobalRenderState_Get(), kDepthTextureProperty), pool.returned[0]);
}

TEST_F(CameraRenderSequence, ARenderFromInsideTheSameCameraIsRefused) {
    // The hook is a plain function pointer, so the lambda captures nothing and reaches the fixture
    // through its static instance.
    passSteps.Edit().renderScene = [](Camera* c, int32_t, RenderFrameScratch* scratch) {
        instance->Trace("scene");
        Camera_Render(c, scratch, GlobalRenderState_Get(), nullptr, kRenderFlagPerFrame,
                      LocalStatic_GetOrCreate());
    };
    LogCapture log;
    Render();
    // If the nested render got through, it would run this same hook again and the count would
    // exceed one.
    EXPECT_EQ(Count("scene"), 1u) << "the nested render draws nothing";
    EXPECT_EQ(Count("pass"), 1u);
    bool refused = false;
    // Mode, instance and text must match in the same entry, so an unrelated message cannot satisfy
    // the check.
    for (const auto& e : log.Entries())
        refused |= e.mode == 512 && e.instanceId == camera->instanceId &&
                   e.message.find("already rendering") != std::string::npos;
    EXPECT_TRUE(refused);
    // The flag belongs to the outer render and must be cleared when that one ends, or later
    // renders of the camera would be refused too.
    EXPECT_EQ(camera->renderInProgress, 0);
}

TEST_F(CameraRenderSequence, WhatKeepsACameraFromRendering) {
    struct Case {
        const char* name;
        bool culled;
        float viewportWidth;
        size_t logged;
    };
    // Each case breaks one condition and keeps the other: the first has a usable viewport without
    // culling, the second has culling done but a viewport of zero width.
    const Case cases[] = {
        {"not culled: nothing, silently", false, 1.0f, 0},
        {"cannot render: nothing, silently", true, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        scratch.cullingDone = c.culled;
        camera->normalizedViewport[2] = c.viewportWidth;
        LogCapture log;
        Render();
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(log.Count(), c.logged);
    }
}

TEST_F(CameraRenderSequence, AHookThatMakesTheCameraUnrenderableDoesNotLockItOut) {
    ScopedHooks scriptHooks(g_cameraScriptHooks);
    scriptHooks.Edit().runHook = [](Camera* c, CameraScriptHook hook) {
        // The camera can render when the call begins and loses its width during the hook, so a
        // check made before the hooks would not notice.
        if (hook == CameraScriptHook::PreRender) c->normalizedViewport[2] = 0.0f;
    };
    LogCapture log;
    Render();
    EXPECT_EQ(Count("scene"), 0u);
    EXPECT_TRUE(log.Contains("cannot render after its pre-render hooks"));
    // Unlike a camera that could not render from the start, which is skipped silently, this one is
    // reported.
    EXPECT_EQ(camera->renderInProgress, 0);
    EXPECT_EQ(GlobalRenderState_Get()->replacementShaderActive, 0);
    scriptHooks.Edit().runHook = nullptr;
    camera->normalizedViewport[2] = 1.0f;
    // A second render on the same camera shows that the abandoned one left no state behind that
    // blocks it.
    Render();
    EXPECT_EQ(Count("scene"), 1u) << "the camera renders again once it can";
}

TEST_F(CameraRenderSequence, HooksOwnerPassAndEventsByFlags) {
    static int preHooks;
    preHooks = 0;
    preHooks = 0;
    ScopedHooks scriptHooks(g_cameraScriptHooks);
    scriptHooks.Edit().runHook = [](Camera*, CameraScriptHook hook) {
        preHooks += hook == CameraScriptHook::PreRender;
    };
    // Static, because the hook below is a lambda without captures and could not reach a local
    // variable.
    static int ownerPasses;
    ownerPasses = 0;
    ownerPasses = 0;
    drawHooks.Edit().ownerPass = [](Camera*) { ++ownerPasses; };
    Shader* replacement = reinterpret_cast<Shader*>(&preHooks);  // only compared with null
    struct Case {
        const char* name;
        uint32_t flags;
        bool enabled;
        Shader* replacement;
        int hooks, ownerPass, event20;
    };
    // The third and fourth rows both use a disabled camera: the script flag still gives the owner
    // pass and event 20, the per-frame flag gives neither, though the pre-render hook runs in
    // both. The last row shows that a replacement shader drops the owner pass but keeps event 20.
    const Case cases[] = {
        {"per-frame render", kRenderFlagPerFrame, true, nullptr, 1, 1, 1},
        {"no hooks", kRenderFlagPerFrame | kRenderFlagNoHooks, true, nullptr, 0, 1, 1},
        {"script render of a disabled camera", kRenderFlagScript, false, nullptr, 1, 1, 1},
        {"per-frame render of a disabled camera", kRenderFlagPerFrame, false, nullptr, 1, 0, 0},
        {"replacement shader", kRenderFlagScript, true, replacement, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        preHooks = ownerPasses = 0;
        camera->enabled = c.enabled;
        scratch.replacementShader = c.replacement;
        Render(c.flags);
        EXPECT_EQ(preHooks, c.hooks);
        EXPECT_EQ(ownerPasses, c.ownerPass);
        EXPECT_EQ(Count("event 20"), static_cast<size_t>(c.event20));
        // Event 23 is expected exactly when the owner pass runs, so it shares that column.
        EXPECT_EQ(Count("event 23"), static_cast<size_t>(c.ownerPass));
    }
    scratch.replacementShader = nullptr;
}

// Holds copies of what the callback was given, so that it can be examined once the render is over.
struct TypeBatchSeen {
    int calls = 0;
    std::vector<const void*> renderers;
    ShadowCasterRenderContext context{};
};
TypeBatchSeen g_typeBatch;

TEST_F(CameraRenderSequence, RendererTypesGetTheirVisibleRenderersBeforeTheDraw) {
    g_typeBatch = TypeBatchSeen{};
    void (*onBatch)(void*) = [](void* argument) {
        const auto* batch = static_cast<const ShadowCasterTypeBatch*>(argument);
        ++g_typeBatch.calls;
        g_typeBatch.renderers.assign(batch->renderers->begin(), batch->renderers->end());
        g_typeBatch.context = *batch->context;
        instance->Trace("type 3");
    };
    // The callback lists are indexed by renderer type, so this one hears about type 3 and not
    // about types 5 or 40.
    CallbackList* list = GlobalCallbacks_Get()->Group() + 3;
    // Entries without user data are called with the batch as their one argument.
    CallbackList_Add(list, reinterpret_cast<CallbackFn>(onBatch), nullptr, nullptr);
    passSteps.Edit().updateRendererTypes = [] { instance->Trace("update types"); };

    testing::RendererTestScene a, b;
    // The renderers at 0 and 2 have type 3, while 1 and 3 have other types and must be left out of
    // the batch.
    for (uint32_t type : {3u, 5u, 3u, 40u}) a.Add(testing::Box(0, 0, 0, 1), 0, type);
    b.Add(testing::Box(0, 0, 0, 1), 0, 3);
    // Indices past a group's renderers are not renderers.
    std::vector<int32_t> visibleA = {2, 1, 0, 3, 9}, visibleB = {0};
    LabeledArray_PushBack(scratch.groupInputs,
                          RendererGroup{a.bounds.data(), a.records.data(), a.records.size()});
    LabeledArray_PushBack(scratch.groupInputs,
                          RendererGroup{b.bounds.data(), b.records.data(), b.records.size()});
    LabeledArray_PushBack(scratch.visibleLists, VisibleIndexList{visibleA.data(), 5, 5});
    LabeledArray_PushBack(scratch.visibleLists, VisibleIndexList{visibleB.data(), 1, 1});
    camera->farClip = 250.0f;
    Render();
    // The lists point into the local vectors above, which own the memory, so the pointers are
    // dropped before those vectors go away.
    for (VisibleIndexList& l : scratch.visibleLists) l.indices = nullptr;
    CallbackList_Remove(list, reinterpret_cast<CallbackFn>(onBatch), nullptr);

    // One call covers both groups: the renderers of the second follow those of the first in a
    // single batch.
    ASSERT_EQ(g_typeBatch.calls, 1);
    const std::vector<const void*> expected = {&a.renderers[2], &a.renderers[0], &b.renderers[0]};
    EXPECT_EQ(g_typeBatch.renderers, expected);
    EXPECT_EQ(g_typeBatch.context.forShadows, 0);
    EXPECT_EQ(g_typeBatch.context.farClip, 250.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g_typeBatch.context.cameraMatrix[i], camera->worldToCamera[i]);
    EXPECT_LT(TraceIndex("type 3"), TraceIndex("update types"));
    EXPECT_LT(TraceIndex("update types"), TraceIndex("scene"));
}

TEST_F(CameraRenderSequence, RestoredMatrixStateIsRecomputedOnTheNextRead) {
    CameraMatrixState saved;
    Camera_SaveMatrixState(camera, &saved);
    camera->projectionDirty = camera->nonObliqueDirty = 0;
    // A value the camera's own settings would not produce. With both dirty flags cleared it would
    // be returned as it is, so reading something else proves that the restore forced a
    // recomputation.
    camera->projection[0] = 42.0f;
    Camera_RestoreMatrixState(camera, saved);
    EXPECT_EQ(camera->projectionDirty, 1);
    EXPECT_EQ(camera->nonObliqueDirty, 1);
    EXPECT_NE(Camera_GetProjection(camera)[0], 42.0f);
}

}  // namespace
}  // namespace orrery
