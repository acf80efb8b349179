// Culling one camera: the request flags, the re-entry guard, the pre-cull
// hook, the culling parameters and planes, the group inputs of the scratch
// record and the sphere groups and shadow context culling sets up.
#include "render/camera/camera_cull.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/material.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_test_support.h"
#include "render/culling/culling_test_support.h"
#include "render/overlay/sphere_group.h"
#include "render/render_module.h"
#include "render/camera/engine_render_services.h"
#include "services/logging/log_report.h"
#include "render/culling/occlusion_service.h"

namespace orrery {
namespace {

// Each test starts from an installed render module, an enabled and active camera and an
// initialised scratch record, so it sets only what it checks. The camera is also kept in a static
// member because the hooks are plain function pointers: a lambda stored in one cannot capture the
// fixture.
class CameraCull : public testing::CameraFixture {
protected:
    // Restores the hooks the render module leaves after each test's edits.
    ScopedHooks<CameraCullHooks> cull{g_cameraCullHooks};
    void SetUp() override {
        CameraFixture::SetUp();
        Render_Install();
        camera->enabled = 1;
        camera->active = 1;
        RenderFrameScratch_Init(&scratch);
        g_camera = camera;
    }
    // The scratch record goes first, while the render module is still installed. g_sceneRenderers
    // is global and some tests point it at their own local vectors, which are gone by now;
    // emptying it keeps the next test from culling dead records.
    void TearDown() override {
        RenderFrameScratch_Destroy(&scratch);
        g_sceneRenderers = {};
        Render_Uninstall();
        CameraFixture::TearDown();
    }
    RenderFrameScratch scratch;
    static inline Camera* g_camera = nullptr;
};

TEST_F(CameraCull, PlanarLayerOffsetsAddTheLayerDistanceOrTheFarClip) {
    camera->farClip = 1000.0f;
    camera->layerCullDistances[3] = 40.0f;
    camera->layerCullDistances[9] = NAN;
    float out[32];
    // The last argument is added to whichever distance applies: layer 3 gives 40 + 5 = 45, and
    // layers without a distance of their own give 1000 + 5 = 1005.
    Camera_GetPlanarLayerCullOffsets(camera, out, 5.0f);
    EXPECT_EQ(out[3], 45.0f);
    EXPECT_EQ(out[0], 1005.0f);
    EXPECT_EQ(out[31], 1005.0f);
    // NaN is unequal to itself, so an equality check would fail even on the right result.
    EXPECT_TRUE(std::isnan(out[9])) << "a distance that is not a number passes through";
}

TEST_F(CameraCull, SceneMaskDefaultsByKind) {
    struct Case {
        int32_t kind;
        uint64_t mask;
    };
    // The capture and ordinary kinds expect bit 63 alone; the scene default kind expects bits 62
    // and 61 and not bit 63.
    for (const Case& c : {Case{kCameraKindCapture, 0x8000000000000000ull},
                          Case{kCameraKindSceneDefault, 0x6000000000000000ull},
                          Case{kCameraKindOrdinary, 0x8000000000000000ull}}) {
        camera->cameraKind = c.kind;
        EXPECT_EQ(Camera_GetSceneMask(camera), c.mask) << c.kind;
    }
}

TEST_F(CameraCull, ParametersCarryTheCameraPlanesMasksAndLayerModes) {
    camera->cullingMask = 0x00F0u;
    camera->layerCullDistances[2] = 50.0f;
    CullingParameters p{};
    Camera_SetupCullingParameters(camera, &p);
    EXPECT_EQ(p.planeCount, 6);
    EXPECT_EQ(p.layerMask, 0x00F0u);
    EXPECT_EQ(p.layerCullMode, kLayerCullPlanar);
    // The id goes through uint32_t before it is widened, so a negative id is not sign-extended: -2
    // becomes 0xFFFFFFFE with the upper half zero.
    EXPECT_EQ(p.cameraInstanceId, static_cast<uint64_t>(static_cast<uint32_t>(camera->instanceId)));
    // The camera at the origin looks along +z: the far plane keeps z <= far, the
    // layer plane of layer 2 keeps z <= 50.
    const Plane far = p.planes[5];
    EXPECT_NEAR(far.c, -1.0f, 1e-6f);
    EXPECT_NEAR(far.d, camera->farClip, 1e-3f);
    // In planar mode a layer without a distance is filled with the far clip, so its entry can be
    // used as a plane offset like the others.
    EXPECT_NEAR(p.layerCullDistances[2], 50.0f, 1e-4f);
    EXPECT_NEAR(p.layerCullDistances[0], camera->farClip, 1e-3f);
    const Plane near = p.planes[4];
    // Evaluating the plane at z = 5 checks direction and offset together: the result is the
    // distance past the near plane, positive on the side that is kept.
    EXPECT_NEAR(near.c * 5.0f + near.d, 5.0f - camera->nearClip, 1e-4f);
    camera->sphericalLayerCulling = 1;
    Camera_SetupCullingParameters(camera, &p);
    EXPECT_EQ(p.layerCullMode, kLayerCullSpherical);
    // Spherical mode passes the distances through as they were set. Zero stays zero here, where
    // planar mode put the far clip, so readers of this array must look at the mode first.
    EXPECT_EQ(p.layerCullDistances[2], 50.0f);
    EXPECT_EQ(p.layerCullDistances[0], 0.0f);
}

TEST_F(CameraCull, RequestFlagsReachTheScratchRecord) {
    static int dummy;
    dummy = 0;
    // A non-null pointer stands for a scene that has occlusion data, so the camera's variant is
    // what differs between the two cases.
    g_sceneRenderers.occlusionData = &dummy;
    struct Case {
        uint8_t variant;
        uint8_t occlusion;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
        // The same record is culled into again on every pass, so what it holds is released first;
        // the loop relies on a destroyed record being fit for another culling.
        RenderFrameScratch_Destroy(&scratch);
        camera->cullingVariant = c.variant;
        Camera_CullWithFlags(camera, &scratch, 0);
        EXPECT_EQ(scratch.cullingDone, 1);
        EXPECT_EQ(scratch.shadowCulling, 1);
        EXPECT_EQ(scratch.option3, 1);
        EXPECT_EQ(scratch.occlusionFlag, c.occlusion);
        ASSERT_NE(scratch.results.context, nullptr) << "shadow culling gets a culling context";
        // The context points back into the scratch record that holds it, so the record has to stay
        // at its address for as long as the context is in use.
        EXPECT_EQ(scratch.results.context->scene, &scratch.results.scene);
        EXPECT_EQ(scratch.results.scene.groupCount, 6);
    }
}

TEST_F(CameraCull, TheCameraOwnReplacementShaderAndTagReachTheScratchRecord) {
    Shader shader{1};
    // The camera stores an id, not a pointer, so the shader must be registered to be found. It is
    // a local object and is unregistered again before it goes out of scope.
    Object_RegisterNewInstance(&shader);
    ShortString_Assign(camera->replacementShaderTag, "RenderType", 10);
    struct Case {
        const char* name;
        int32_t shaderId;
        Shader* expected;
    };
    // The third id does resolve, but to an object of another type, so a lookup without a type
    // check would pass the camera off as a shader.
    const Case cases[] = {
        {"a registered shader", shader.instanceId, &shader},
        {"an id that does not resolve", shader.instanceId + 1000, nullptr},
        {"the camera itself is no shader", camera->instanceId, nullptr},
    };
    for (const Case& c : cases) {
        RenderFrameScratch_Destroy(&scratch);
        camera->replacementShaderId = c.shaderId;
        Camera_CullWithFlags(camera, &scratch, 0);
        EXPECT_EQ(scratch.replacementShader, c.expected) << c.name;
        if (c.expected != nullptr) {
            EXPECT_EQ(static_cast<uint32_t>(scratch.replacementTagId),
                      ReplacementTag_ToId(nullptr, "RenderType", 10))
                << c.name;
        }
    }
    camera->replacementShaderId = 0;
    Object_UnregisterInstance(&shader);
}

TEST_F(CameraCull, TheSceneGroupTakesTheDynamicRenderersAndTheServiceItsGroups) {
    testing::RendererTestScene renderers;
    for (int i = 0; i < 10; ++i) renderers.Add(testing::Box(0, 0, -5, 1));
    // Ten records with dynamicFirst at 4: the scene group is expected to start at record 4 and to
    // hold 10 - 4 = 6, while its visible list has room for all 10.
    g_sceneRenderers = {renderers.records.data(), renderers.bounds.data(), 10, 4, nullptr, nullptr};
    // Two groups from the service come on top of the six a culling otherwise has, which makes the
    // 8 expected below.
    OcclusionStandIn_Get()->service.extraGroupCount = 2;
    cull.Edit().fillCullingFrame = [](const CameraCullRequest&, CullingFrame* frame) {
        frame->occlusionHandle = 9;
    };
    Camera_CullWithFlags(camera, &scratch, 0);
    // Put back before the assertions, since a failing ASSERT leaves the test at once and the
    // service would keep the extra groups for later tests.
    OcclusionStandIn_Get()->service.extraGroupCount = 0;
    EXPECT_EQ(scratch.occlusionHandle, 9u);
    ASSERT_EQ(scratch.groupInputs.count, 8u);
    EXPECT_EQ(scratch.groupInputs[0].count, 6u);
    EXPECT_EQ(scratch.groupInputs[0].records, renderers.records.data() + 4);
    EXPECT_EQ(scratch.visibleLists[0].capacity, 10);
    EXPECT_EQ(scratch.visibleLists[3].capacity, 0);
}

TEST_F(CameraCull, CullingFromItsOwnPreCullHookIsRefusedAndTheOuterCullingCompletes) {
    static int calls;
    calls = 0;
    calls = 0;
    // The hook asks for the same camera again with a second scratch record. Without the guard, the
    // inner culling would run this hook again, and so on without end.
    cull.Edit().preCull = [](Camera*) {
        ++calls;
        RenderFrameScratch other;
        RenderFrameScratch_Init(&other);
        Camera_CullWithFlags(g_camera, &other, 0);
        EXPECT_EQ(other.cullingDone, 0);
        RenderFrameScratch_Destroy(&other);
    };
    LogCapture log;
    Camera_CullWithFlags(camera, &scratch, 0);
    EXPECT_EQ(calls, 1) << "the refused inner culling runs no hook";
    EXPECT_EQ(scratch.cullingDone, 1);
    // The guard must be cleared once the outer culling ends, or the camera could not be culled
    // again.
    EXPECT_EQ(camera->cullingInProgress, 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, camera->instanceId);
}

TEST_F(CameraCull, APreCullHookThatDisablesTheCameraSkipsItUnlessForced) {
    cull.Edit().preCull = [](Camera* c) {
        c->enabled = 0;
        g_renderLoopRecord.currentCameraId = 999;  // the hook made another camera current
    };
    g_renderLoopRecord.currentCameraId = camera->instanceId;
    // 12 is kCullPrepareShadows (4) plus kCullOption3 (8). Bit 0 is clear, so the camera must
    // still be active after the hook has run.
    const CameraCullRequest normal{camera, nullptr, 0, 12, {nullptr, nullptr}, 0};
    Camera_Cull(camera, normal, &scratch, 0);
    EXPECT_EQ(scratch.cullingDone, 0);
    EXPECT_EQ(g_renderLoopRecord.currentCameraId, 999)
        << "nothing is restored for a camera that is not culled";
    g_renderLoopRecord.currentCameraId = camera->instanceId;
    // Only bit 0 is added, giving 13. The camera is still disabled from the first call, so this
    // request covers one that is inactive before the hook as well as after it.
    const CameraCullRequest forced{camera, nullptr, 0, 12 | kCullEvenIfInactive, {nullptr, nullptr}, 0};
    Camera_Cull(camera, forced, &scratch, 0);
    EXPECT_EQ(scratch.cullingDone, 1);
    EXPECT_EQ(g_renderLoopRecord.currentCameraId, camera->instanceId) << "the culled camera is current again";
}

TEST_F(CameraCull, SphereGroupsOfTheCameraAreDeliveredDuringItsCulling) {
    static int deliveries;
    deliveries = 0;
    deliveries = 0;
    ScopedHooks<SphereGroupScriptHooks> hooks{g_sphereGroupScriptHooks};
    hooks.Edit().deliverChanges = [](ManagedHandle, const SphereStateChange*, int32_t) { ++deliveries; };
    // The camera looks along +z, so the sphere at z = 10 is in view and the one at z = -10 is
    // behind it. The group only points at this vector, which therefore has to outlive it.
    std::vector<SphereRecord> spheres = {{0, 0, 10, 1}, {0, 0, -10, 1}};
    SphereGroup* group = SphereGroup_Create(nullptr);
    group->spheres = spheres.data();
    group->sphereCapacity = 2;
    SphereGroup_SetSphereCount(group, 2);
    group->cameraId = camera->instanceId;
    Camera_CullWithFlags(camera, &scratch, 0);
    EXPECT_EQ(group->states[0], kSphereVisibleBit) << "in front of the camera";
    EXPECT_EQ(group->states[1], 0) << "behind it";
    // The hook receives an array of changes with a count, and one culling is expected to call it
    // once for the group.
    EXPECT_EQ(deliveries, 1);
    SphereGroup_Destroy(group);
}

}  // namespace
}  // namespace orrery
