/*
 * Follows a camera from construction through reset, validation, activation, loading and teardown,
 * and checks the state copy and the scene mask choice. The plain tests build a camera on the
 * stack, write fields directly as a load would, and let validation bring them into range. The
 * lifecycle tests use a fixture camera attached to an entity and watch it enter and leave the
 * ordered render list and the shared registries. Those registries are global to the process, so
 * the tests compare with a count taken beforehand or clear them first.
 */
#include "render/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/camera/camera_test_support.h"

namespace orrery {
namespace {

using testing::CameraFixture;
using testing::kCameraTestLabel;

// Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, the ones divisible by 5. The
// comparison is exact, so a NaN element also makes it false.
bool IsIdentity(const float* m) {
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5) == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

TEST(CameraObject, ConstructionDefaults) {
    // Construction alone neither registers the camera, hence id 0, nor gives it a usable viewport,
    // which stays all zero until Camera_Reset.
    Camera camera(kCameraTestLabel);
    EXPECT_EQ(camera.instanceId, 0);
    EXPECT_EQ(camera.enabled, 1);
    EXPECT_EQ(camera.active, 0);
    for (float v : camera.normalizedViewport) EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(IsIdentity(camera.worldToCamera));
    EXPECT_TRUE(IsIdentity(camera.projection));
    EXPECT_TRUE(IsIdentity(camera.eyeProjection[1]));
    EXPECT_TRUE(IsIdentity(camera.cullingMatrix));
    EXPECT_EQ(camera.colorSurfaceCount, 1);
    EXPECT_EQ(camera.stereoEyeMask, 3);
    EXPECT_EQ(camera.cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(camera.secondaryMask, 0xFFFFFFFFu);
    EXPECT_EQ(camera.projectionMode, kProjectionStandard);
    EXPECT_EQ(camera.cameraKind, kCameraKindOrdinary);
    EXPECT_FLOAT_EQ(camera.viewScalar, 0.022f);
    EXPECT_EQ(camera.auxiliaryScalar, 10.0f);
    EXPECT_EQ(camera.physicalFieldOfView, 60.0f);
    EXPECT_EQ(camera.replacementShaderTag.label, kCameraTagLabel);
    // There is one command buffer list per camera event, and each is indexed by the event number.
    EXPECT_EQ(camera.commandBufferLists.count, static_cast<uint64_t>(kCameraEventCount));
    EXPECT_EQ(camera.commandBufferLists[24].label, kCameraTestLabel);
    ASSERT_NE(camera.renderPassState, nullptr);
    EXPECT_EQ(camera.renderPassState->entries.label, kCameraPassEntryLabel);
    // A remainder of 0 means that the pass state starts on a 16 byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(camera.renderPassState) % 16, 0u);
    ASSERT_NE(camera.temporaries, nullptr);
    EXPECT_TRUE(camera.temporaries->empty());
    // Matrices start as implicit, meaning derived from the camera's settings until a caller
    // supplies one.
    EXPECT_TRUE(camera.viewIsImplicit && camera.nonObliqueIsImplicit && camera.eyeProjectionIsImplicit &&
                camera.cullingIsImplicit && camera.aspectIsAutomatic && camera.cullingVariant);
    EXPECT_FALSE(camera.orthographic || camera.sphericalLayerCulling || camera.allowDynamicResolution);
}

TEST(CameraObject, ResetWritesTheScriptDefaults) {
    RenderSettingsRecord settings;
    settings.defaultGateFit = 3;
    settings.projectDefaultMode = 7;
    // Camera_Reset reads the gate fit and the project default mode from this global record, so it
    // is installed before the reset. It is taken away right after because the record is a local.
    g_globalRenderSettings = &settings;
    Camera camera(kCameraTestLabel);
    // These two fields are given non-default values first, so that the checks for 0 and null prove
    // that the reset clears them.
    camera.targetTextureId = 12;
    camera.sceneMaskSource = &camera;
    Camera_Reset(&camera);
    g_globalRenderSettings = nullptr;
    EXPECT_EQ(camera.normalizedViewport[2], 1.0f);
    EXPECT_EQ(camera.normalizedViewport[3], 1.0f);
    // The default background is the byte colour 49, 77, 121 scaled to 0..1, with alpha 0.
    EXPECT_FLOAT_EQ(camera.backgroundColor[0], 49.0f / 255.0f);
    EXPECT_FLOAT_EQ(camera.backgroundColor[1], 77.0f / 255.0f);
    EXPECT_FLOAT_EQ(camera.backgroundColor[2], 121.0f / 255.0f);
    EXPECT_EQ(camera.backgroundColor[3], 0.0f);
    EXPECT_EQ(camera.gateFit, 3);
    EXPECT_EQ(camera.projectDefaultMode, 7);
    EXPECT_EQ(camera.targetTextureId, 0);
    EXPECT_EQ(camera.sceneMaskSource, nullptr);
    EXPECT_EQ(camera.nearClip, 0.3f);
    EXPECT_EQ(camera.farClip, 1000.0f);
    EXPECT_EQ(camera.sensitivity, 200);
    EXPECT_EQ(camera.sensorSize[0], 36.0f);
}

// Path 2 is inside the range -1..3 but is still replaced by 1, while -5 and 7 go to the nearest
// end. The near plane has to be settled before the far plane: in the perspective case near goes
// from 0 to 0.01, and far = 0.005, which lay beyond the old near plane, now falls short and is
// moved to 0.01 plus the minimum distance. An orthographic camera may keep a negative near plane.
TEST(CameraObject, ValidationClampsInOrder) {
    struct Case {
        const char* name;
        int32_t path;
        int32_t expectPath;
        uint8_t orthographic;
        float nearClip, farClip;
        float expectNear, expectFar;
        int32_t blades, expectBlades;
    } cases[] = {
        {"path 2 becomes 1", 2, 1, 0, 0.3f, 1000, 0.3f, 1000, 5, 5},
        {"path -5 becomes -1", -5, -1, 0, 0.3f, 1000, 0.3f, 1000, 2, 3},
        {"path 7 becomes 3", 7, 3, 0, 0.3f, 1000, 0.3f, 1000, 12, 11},
        {"path 0 stays", 0, 0, 0, 0.3f, 1000, 0.3f, 1000, 3, 3},
        {"path 3 stays", 3, 3, 0, 0.3f, 1000, 0.3f, 1000, 11, 11},
        {"perspective near raised", 1, 1, 0, 0, 0.005f, 0.01f, 0.01f + kCameraMinNearDistance, 5, 5},
        {"orthographic near kept", 1, 1, 1, -2, 5, -2, 5, 5, 5},
        {"far equal to near pushed out", 1, 1, 0, 4, 4, 4, 4 + kCameraMinNearDistance, 5, 5},
    };
    for (const Case& k : cases) {
        // A fresh camera for every case keeps values clamped in one from reaching the next.
        Camera camera(kCameraTestLabel);
        Camera_Reset(&camera);
        camera.renderingPath = k.path;
        camera.orthographic = k.orthographic;
        camera.nearClip = k.nearClip;
        camera.farClip = k.farClip;
        camera.bladeCount = k.blades;
        Camera_ValidateSettings(&camera);
        EXPECT_EQ(camera.renderingPath, k.expectPath) << k.name;
        EXPECT_FLOAT_EQ(camera.nearClip, k.expectNear) << k.name;
        EXPECT_FLOAT_EQ(camera.farClip, k.expectFar) << k.name;
        EXPECT_EQ(camera.bladeCount, k.expectBlades) << k.name;
    }
}

// Clip planes written straight into a camera (as a load does) and clamped by
// validation reach its next projection, not the one cached before.
TEST(CameraObject, ValidatedClipPlanesRebuildTheCachedProjection) {
    Camera camera(kCameraTestLabel), expected(kCameraTestLabel);
    for (Camera* c : {&camera, &expected}) {
        Camera_Reset(c);
        c->farClip = 100.0f;
    }
    // This call fills the cache with near = 0.3. Validation then raises the 0 written below to
    // 0.01 and has to mark the cache stale, or the old matrix would be returned.
    Camera_GetProjection(&camera);  // cached with the old near plane
    camera.nearClip = 0.0f;
    Camera_ValidateSettings(&camera);
    // The second camera gets the clamped value by hand and has not built a projection yet, so its
    // matrix shows what a clean build produces.
    expected.nearClip = 0.01f;
    const float* got = Camera_GetProjection(&camera);
    const float* want = Camera_GetProjection(&expected);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "element " << i;
}

TEST(CameraObject, ValidationOfAPerspectiveCameraWithDegenerateClips) {
    Camera camera(kCameraTestLabel);
    Camera_Reset(&camera);
    camera.nearClip = 0;
    camera.farClip = 0.005f;
    camera.sensitivity = 0;
    camera.exposureTime = -1;
    Camera_ValidateSettings(&camera);
    // Exact comparison is used here, so the clamps must assign the limits themselves rather than
    // values close to them.
    EXPECT_EQ(camera.nearClip, 0.01f);
    EXPECT_EQ(camera.farClip, 0.01f + kCameraMinNearDistance);
    EXPECT_EQ(camera.sensitivity, 1);
    EXPECT_EQ(camera.exposureTime, 0.0f);
}

TEST(CameraObject, ValidationOfPhysicalSettings) {
    Camera camera(kCameraTestLabel);
    Camera_Reset(&camera);
    camera.sensitivity = 0;
    camera.exposureTime = -1;
    camera.fNumber = 1000;
    camera.sensorSize[0] = 0;
    camera.focusDistance = -3;
    camera.fieldOfView = 400;
    // The two ends of the aperture range are limited separately: 0 is raised to the minimum and 99
    // is lowered to the maximum.
    camera.fNumberRange[0] = 0;
    camera.fNumberRange[1] = 99;
    // Both factors start at -4 but have different lower limits, so the first ends at 0 and the
    // second at kCameraLensFactorLower.
    camera.lensFactors[0] = -4;
    camera.lensFactors[1] = -4;
    camera.projectionMode = kProjectionCustom;
    // Validation may return this flag to implicit in other modes; in custom mode the matrix
    // belongs to the caller, and dropping it would lose their projection.
    camera.nonObliqueIsImplicit = 0;
    Camera_ValidateSettings(&camera);
    EXPECT_EQ(camera.sensitivity, 1);
    EXPECT_EQ(camera.exposureTime, 0.0f);
    EXPECT_EQ(camera.fNumber, kCameraMaxFNumber);
    EXPECT_EQ(camera.sensorSize[0], kCameraMinSensorSize);
    EXPECT_EQ(camera.focusDistance, kCameraMinSensorSize);
    EXPECT_EQ(camera.fieldOfView, kCameraMaxFieldOfView);
    EXPECT_EQ(camera.fNumberRange[0], kCameraMinFNumber);
    EXPECT_EQ(camera.fNumberRange[1], kCameraMaxFNumber);
    EXPECT_EQ(camera.lensFactors[0], 0.0f);
    EXPECT_EQ(camera.lensFactors[1], kCameraLensFactorLower);
    EXPECT_EQ(camera.nonObliqueIsImplicit, 0) << "custom mode keeps an explicit non-oblique projection";
}

// An orthographic camera cannot stay physical, and the mode is changed before the focal length and
// field of view are brought in line. In the other order the tiny focal length would be raised and
// the field of view of 33 would be recomputed.
TEST(CameraObject, OrthographicPhysicalCameraTurnsStandardBeforeTheSync) {
    Camera camera(kCameraTestLabel);
    Camera_Reset(&camera);
    camera.orthographic = 1;
    camera.projectionMode = kProjectionPhysical;
    camera.focalLength = 0.0001f;  // a sync would raise it
    camera.fieldOfView = 33;
    Camera_ValidateSettings(&camera);
    EXPECT_EQ(camera.projectionMode, kProjectionStandard);
    EXPECT_EQ(camera.focalLength, 0.0001f);
    EXPECT_EQ(camera.fieldOfView, 33.0f);
}

TEST(CameraObject, NaNSettingsValidateWithoutFaults) {
    Camera camera(kCameraTestLabel);
    Camera_Reset(&camera);
    // Every ordered comparison with NaN is false, so a clamp can let it through. The calls below
    // only have to return; their numeric results are not checked.
    camera.nearClip = NAN;
    camera.farClip = INFINITY;
    camera.sensorSize[1] = NAN;
    camera.projectionMode = kProjectionPhysical;
    // The count limits loops over fixed arrays, so whatever was loaded must end between 1 and the
    // maximum: 99 becomes the maximum and -3 becomes 1.
    camera.colorSurfaceCount = 99;
    Camera_ValidateSettings(&camera);
    float size[2];
    Camera_GetFrustumSizeAtDistance(&camera, size, 0, 10, 1);
    Camera_GetProjection(&camera);
    EXPECT_EQ(camera.colorSurfaceCount, kCameraMaxColorSurfaces);
    camera.colorSurfaceCount = -3;
    Camera_ValidateSettings(&camera);
    EXPECT_EQ(camera.colorSurfaceCount, 1);
}

TEST(CameraRegistryTest, SwapRemove) {
    // Other cameras may already be registered, so positions are counted from here.
    const uint64_t before = CameraRegistry.count;
    Camera* a = Camera_Create(kCameraTestLabel);
    Camera* b = Camera_Create(kCameraTestLabel);
    Camera* c = Camera_Create(kCameraTestLabel);
    ASSERT_EQ(CameraRegistry.count, before + 3);
    EXPECT_EQ(CameraRegistry[before], a);
    // Removal fills the gap with the last entry instead of shifting the rest: a, b, c becomes c,
    // b. The registry order is therefore not creation order, and an index is not valid across a
    // destroy.
    Camera_Destroy(a);
    EXPECT_EQ(CameraRegistry.count, before + 2);
    EXPECT_EQ(CameraRegistry[before], c) << "the last camera moves into the gap";
    EXPECT_EQ(CameraRegistry[before + 1], b);
    Camera_Destroy(b);
    Camera_Destroy(c);
    EXPECT_EQ(CameraRegistry.count, before);
}

class CameraLifecycle : public CameraFixture {};

TEST_F(CameraLifecycle, ActivationEntersTheOrderedListAndDeactivationLeavesIt) {
    g_cameraRenderedRegistry.notified.clear();  // the process's registry, filled by earlier tests
    Place(1, 2, 3);
    // A leftover velocity must be cleared on activation, while the last position is taken from the
    // transform. Otherwise the first frame would show a jump from the old place.
    camera->velocity[0] = 5;
    entity->activeSelf = 1;
    // Writing activeSelf or enabled changes nothing by itself; this call works out the resulting
    // state and runs the activation or deactivation.
    Component_UpdateActiveState(camera, 0);
    ASSERT_EQ(camera->active, 1);
    EXPECT_TRUE(CameraList_Contains(&g_renderLoopRecord, camera));
    EXPECT_EQ(camera->lastPosition[0], 1.0f);
    EXPECT_EQ(camera->lastPosition[2], 3.0f);
    EXPECT_EQ(camera->velocity[0], 0.0f);
    // With no target texture the automatic aspect comes from the 1920 x 1080 screen.
    EXPECT_FLOAT_EQ(camera->aspect, 1920.0f / 1080.0f);
    camera->enabled = 0;
    Component_UpdateActiveState(camera, 0);
    EXPECT_FALSE(CameraList_Contains(&g_renderLoopRecord, camera));
    ASSERT_EQ(g_cameraRenderedRegistry.notified.size(), 1u);
    EXPECT_EQ(g_cameraRenderedRegistry.notified[0], camera->instanceId);
}

TEST_F(CameraLifecycle, AfterLoadReinsertsUnlessAskedToKeepThePlace) {
    entity->activeSelf = 1;
    Component_UpdateActiveState(camera, 0);
    Camera* other = Camera_Create(kCameraTestLabel);
    Object_RegisterNewInstance(other);
    // Added after the fixture's camera, so the list starts with camera at 0 and other at 1, and a
    // re-insertion shows as a move to index 1.
    CameraList_Add(&g_renderLoopRecord, other);
    ASSERT_EQ(g_renderLoopRecord.orderedCameraIds[0], camera->instanceId);
    Camera_AfterLoad(camera, 1);
    EXPECT_EQ(g_renderLoopRecord.orderedCameraIds[0], camera->instanceId) << "flag bit 0 keeps the place";
    // Cleared so that the check below proves the load itself marks the projection for rebuilding.
    camera->projectionDirty = 0;
    Camera_AfterLoad(camera, 0);
    EXPECT_EQ(g_renderLoopRecord.orderedCameraIds[1], camera->instanceId);
    EXPECT_EQ(camera->projectionDirty, 1);
    // The camera is unregistered before it is destroyed, so its id never resolves to freed memory.
    Object_UnregisterInstance(other);
    Camera_Destroy(other);
}

TEST_F(CameraLifecycle, TeardownLeavesEveryRegistryAndCallsTheScriptHook) {
    // Static because the hook lambda captures nothing and can write only to storage that outlives
    // the call.
    static int32_t erased;
    erased = 0;
    ScopedHooks<CameraHooks> hooks(g_cameraHooks);
    hooks.Edit().eraseScriptRecord = [](int32_t id) { erased = id; };
    entity->activeSelf = 1;
    Component_UpdateActiveState(camera, 0);
    const int32_t id = camera->instanceId;
    const uint64_t before = CameraRegistry.count;
    Camera_Teardown(camera);
    // The second call must find nothing left to remove: the registry count below has dropped by
    // one, not two.
    Camera_Teardown(camera);  // harmless twice
    EXPECT_EQ(erased, id);
    EXPECT_EQ(CameraRegistry.count, before - 1);
    EXPECT_FALSE(CameraList_Contains(&g_renderLoopRecord, camera));
    EXPECT_EQ(g_cameraRenderedRegistry.forgotten.back(), id);
    EXPECT_EQ(camera->temporaries, nullptr);
}

// The mask is looked up in order: the camera's own sceneMask, then the source object, then a
// default for the camera kind. The test adds these from the weakest to the strongest, so each step
// must override the one before.
TEST(CameraSceneMask, ExplicitThenSourceThenKindDefault) {
    struct Source : EngineObject, SceneMaskSource {
        Source() : EngineObject(kCameraTestLabel) {}
        uint64_t SceneMask() const override { return 0x10; }
    } source;
    Camera camera(kCameraTestLabel);
    // The ordinary default is bit 63 alone; the scene default kind gives bits 62 and 61.
    EXPECT_EQ(Camera_GetSceneMask(&camera), 0x8000000000000000ull);
    camera.cameraKind = kCameraKindSceneDefault;
    EXPECT_EQ(Camera_GetSceneMask(&camera), 0x6000000000000000ull);
    camera.sceneMaskSource = &source;
    EXPECT_EQ(Camera_GetSceneMask(&camera), 0x10u);
    camera.sceneMask = 0x3;
    EXPECT_EQ(Camera_GetSceneMask(&camera), 0x3u);
}

TEST(CameraStateCopy, AssignCopiesEveryFieldAndTheTag) {
    Camera a(kCameraTestLabel), b(kCameraTestLabel);
    Camera_Reset(&a);
    a.fieldOfView = 33;
    // The last of the 32 distances is set, so a copy that stops early would be noticed.
    a.layerCullDistances[31] = 7;
    a.sceneMask = 99;
    // The 43 characters do not fit in the string's inline storage, so the text lives in a separate
    // allocation. The copy must have its own, as the pointer check below shows, or both cameras
    // would release the same memory.
    ShortString_Assign(a.replacementShaderTag, "a fairly long replacement tag beyond inline", 43);
    CameraState_Assign(&b, &a);
    EXPECT_EQ(b.fieldOfView, 33.0f);
    EXPECT_EQ(b.layerCullDistances[31], 7.0f);
    EXPECT_EQ(b.sceneMask, 99u);
    EXPECT_STREQ(ShortString_CStr(b.replacementShaderTag), "a fairly long replacement tag beyond inline");
    EXPECT_NE(ShortString_CStr(b.replacementShaderTag), ShortString_CStr(a.replacementShaderTag));
    // Assigning a camera to itself must not release the tag's storage before reading from it.
    CameraState_Assign(&a, &a);
    EXPECT_STREQ(ShortString_CStr(a.replacementShaderTag), "a fairly long replacement tag beyond inline");
}

}  // namespace
}  // namespace orrery
