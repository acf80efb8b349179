// The stereo display entry points as scripts call them on a started
// library, on a display the engine made: settings and state through their
// handles, the overridable values, and objects answered as their wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bindings/script7/stereo_display_bindings.h"
#include "display/stereo_display.h"
#include "display/stereo_view_camera.h"
#include "gfx/commands/command_stream.h"
#include "gfx/device/recording_device.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

class StereoDisplayCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        display = StereoDisplay_Create();
    }
    void TearDown() override {
        StereoDisplay_Destroy(display);
        ScriptCallTest::TearDown();
    }
    StereoDisplay* display = nullptr;
};

TEST_F(StereoDisplayCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : StereoDisplayBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(StereoDisplayCallsTest, SettingsStateAndRules) {
    Call<void>("StereoDisplay_SetScalar3", display, 2.25f);
    EXPECT_EQ(Call<float>("StereoDisplay_GetScalar3", display), 2.25f);
    Call<void>("StereoDisplay_SetFlag1", display, true);
    EXPECT_TRUE(Call<bool>("StereoDisplay_GetFlag1", display));
    Call<void>("StereoDisplay_SetValue6", display, int32_t{-4});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetValue6", display), -4);
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    Call<void>("StereoDisplay_SetVectors", display, a, b, c);
    EXPECT_EQ(StereoDisplay_Settings(display)->vectors[8], 9);

    StereoDisplay_State(display)->supportedModes = 4;
    Call<void>("StereoDisplay_SetMode", display, int32_t{3});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetMode", display), 0);
    Call<void>("StereoDisplay_SetMode", display, int32_t{6});
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetMode", display), 6);

    EXPECT_TRUE(Call<bool>("StereoDisplay_IsFlagAClear", display));
    EXPECT_EQ(Call<float>("StereoDisplay_GetOverrideFloat", display), kStereoNeutralValue);
    Call<void>("StereoDisplay_SetRegistrySlotCount", display, int32_t{3});
    EXPECT_EQ(display->registry.slotCount, 3);
    EXPECT_EQ(display->registry.slots.count, 3u);
    EXPECT_EQ(display->registry.changed, 1);

    StereoDisplay_State(display)->passCount = 1;
    StereoDisplay_State(display)->passes[0].passValue = 17;
    const StereoPassRef pass{display, 0}, outside{display, 1};
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetPassValue", &pass), 17);
    EXPECT_EQ(Call<int32_t>("StereoDisplay_GetPassValue", &outside), 0);
    EXPECT_EQ(Call<int32_t>("RenderTargetSize_GetWidthOrOne", static_cast<void*>(nullptr),
                            static_cast<RenderTargetTexture*>(nullptr)),
              1);
}

TEST_F(StereoDisplayCallsTest, ObjectsComeBackAsTheirWrappers) {
    ScriptObject* entity = nullptr;
    runtime->AddRoot(&entity);
    entity = NewEntity(u"pass target");
    EngineObject* native = ManagedToNativeObject(entity);
    StereoObjectRegistry_Add(&display->registry, 5, native);
    StereoDisplay_State(display)->passes[2].targetId = 5;
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_FindObject", display, int32_t{5}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassObject", display, int32_t{2}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_FindObject", display, int32_t{6}), nullptr);
    for (int32_t index : {-1, 4})
        EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassObject", display, index), nullptr) << index;

    StereoObjectMapBucket* link = display->objectMap.FindOrInsert(5).bucket;
    link->kind = kStereoMapEntryLinked;
    link->linkedKey = 9;
    link->object = nullptr;
    display->objectMap.FindOrInsert(9).bucket->object = native;
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassLinkedObject", display, int32_t{2}), entity);
    EXPECT_EQ(Call<ScriptObject*>("StereoDisplay_GetPassLinkedObject", display, int32_t{4}), nullptr);
    runtime->RemoveRoot(&entity);
}

TEST_F(StereoDisplayCallsTest, CameraEventsQueueTheCallbackOnlyForThePrimaryTrackedTransform) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    ScriptObject* entity = nullptr;
    ScriptObject* other = nullptr;
    runtime->AddRoot(&entity);
    runtime->AddRoot(&other);
    entity = NewEntity(u"tracked");
    other = NewEntity(u"untracked");
    auto* transform = static_cast<TransformComponent*>(
        ManagedToNativeObject(Call<ScriptObject*>("GameEntity_GetTransform", entity)));
    auto* otherTransform = static_cast<Component*>(
        ManagedToNativeObject(Call<ScriptObject*>("GameEntity_GetTransform", other)));
    Component* component = transform;

    struct EventCase {
        const char* entryPoint;
        int32_t slot;  // where the entity's transform is tracked (-1: nowhere)
        Component* component;
        bool result;
        RenderEventCallback queued;  // null: nothing queued
    };
    const EventCase cases[] = {
        {"StereoDisplay_OnCameraEventA", 0, component, true, &StereoDisplay_RenderCallbackA},
        {"StereoDisplay_OnCameraEventB", 0, component, true, &StereoDisplay_RenderCallbackB},
        {"StereoDisplay_OnCameraEventA", 1, component, true, nullptr},
        {"StereoDisplay_OnCameraEventB", 2, component, true, nullptr},
        {"StereoDisplay_OnCameraEventA", 0, otherTransform, true, nullptr},
        {"StereoDisplay_OnCameraEventA", 0, nullptr, false, nullptr},
    };
    for (const EventCase& c : cases) {
        for (TransformComponent*& slot : display->trackedTransforms) slot = nullptr;
        display->trackedTransforms[c.slot] = transform;
        const size_t before = device->Calls<device_call::QueueRenderCallback>().size();
        EXPECT_EQ(Call<bool>(c.entryPoint, display, c.component), c.result) << c.entryPoint << " " << c.slot;
        const auto queued = device->Calls<device_call::QueueRenderCallback>();
        if (c.queued == nullptr) {
            EXPECT_EQ(queued.size(), before) << c.entryPoint << " " << c.slot;
            continue;
        }
        ASSERT_EQ(queued.size(), before + 1) << c.entryPoint;
        EXPECT_EQ(queued.back().callback, reinterpret_cast<uint64_t>(c.queued));
        EXPECT_EQ(queued.back().eventId, 0);
        EXPECT_EQ(queued.back().data, reinterpret_cast<uint64_t>(display->renderEventData));
        EXPECT_EQ(queued.back().dataSize, 0);
    }
    for (TransformComponent*& slot : display->trackedTransforms) slot = nullptr;
    runtime->RemoveRoot(&other);
    runtime->RemoveRoot(&entity);
}

TEST_F(StereoDisplayCallsTest, RenderEventsAreRecordedAsCodeAndAlignedPayload) {
    CommandStream* buffer = CommandStream_Create();
    ASSERT_NE(buffer, nullptr);
    const uint8_t lead = 1;  // leaves the stream unaligned
    std::memcpy(CommandStream_Append(buffer, 1, 1), &lead, 1);
    for (bool variant : {true, false}) {
        const uint32_t start = buffer->bytes.size;
        EXPECT_TRUE(Call<bool>("StereoDisplay_RecordRenderEvent", display, buffer, variant, int32_t{11}));
        const uint32_t codeAt = (start + 3) & ~3u;
        const uint32_t payloadAt = (codeAt + 4 + 7) & ~7u;
        EXPECT_EQ(buffer->bytes.size, payloadAt + 24);
        uint32_t code = 0;
        std::memcpy(&code, buffer->bytes.data + codeAt, 4);
        EXPECT_EQ(code, kStereoRenderEventCommand);
        StereoRenderEventCommand payload{};
        std::memcpy(&payload, buffer->bytes.data + payloadAt, sizeof payload);
        EXPECT_EQ(payload.callback, variant ? &StereoDisplay_RenderCallbackC : &StereoDisplay_RenderCallbackD);
        EXPECT_EQ(payload.eventId, 11);
        EXPECT_EQ(payload.data, static_cast<void*>(display->renderEventData));
    }
    CommandStream_Release(buffer);
}

class StereoViewCameraCallsTest : public StereoDisplayCallsTest {
protected:
    void SetUp() override {
        StereoDisplayCallsTest::SetUp();
        runtime->AddRoot(&cameraWrapper);
        cameraWrapper = Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"eye"), Type("Camera"));
        camera = dynamic_cast<Camera*>(ManagedToNativeObject(cameraWrapper));
        ASSERT_NE(camera, nullptr);
        camera->nearClip = 1.0f;
        camera->farClip = 10.0f;
        camera->projectionDirty = 1;  // as the clip setters leave it
        StereoViewRecord& view = StereoDisplay_State(display)->views[0];
        const float position[3] = {1, 2, 3}, rotation[4] = {0, 0, 0, 1};
        std::memcpy(view.position, position, sizeof position);
        std::memcpy(view.rotation, rotation, sizeof rotation);
        view.projection = {-1, 1, -1, 1, 1, 10, {}};
        view.viewValue = 77;
        display->viewScale = kStereoNeutralValue;
    }
    void TearDown() override {
        runtime->RemoveRoot(&cameraWrapper);
        StereoDisplayCallsTest::TearDown();
    }
    bool Setup(int32_t index, CameraRenderParams* out) {
        return Call<bool>("StereoDisplay_SetupViewCamera", display, camera, index, out);
    }
    static void ExpectMatrix(const float* actual, const glm::mat4& expected, const char* what) {
        const float* e = glm::value_ptr(expected);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], e[i], 1e-5f) << what << "[" << i << "]";
    }
    ScriptObject* cameraWrapper = nullptr;
    Camera* camera = nullptr;
};

TEST_F(StereoViewCameraCallsTest, ScaledViewProjectionWithoutLeavingTheCameraChanged) {
    float viewBefore[16], projectionBefore[16];
    std::memcpy(viewBefore, Camera_GetWorldToCamera(camera), sizeof viewBefore);
    std::memcpy(projectionBefore, Camera_GetProjection(camera), sizeof projectionBefore);
    display->viewScale = 1.5f * kStereoNeutralValue;
    camera->renderParamsFlag = 1;
    CameraRenderParams params;
    ASSERT_TRUE(Setup(0, &params));

    // Each side at a third of its 45 degrees: tan(pi/6).
    const float side = std::tan(static_cast<float>(M_PI) / 6.0f);
    const glm::mat4 p = glm::frustum(-side, side, -side, side, 1.0f, 10.0f);
    ExpectMatrix(params.projection, p, "P");
    EXPECT_NEAR(params.projection[0], std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(params.projection[14], -20.0f / 9.0f, 1e-5f);
    for (int i : {1, 2, 3, 4, 6, 7, 12, 13, 15}) EXPECT_EQ(params.projection[i], 0.0f) << i;
    const glm::mat4 v = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) *
                        glm::translate(glm::mat4(1.0f), glm::vec3(-1, -2, -3));
    ExpectMatrix(params.view, v, "V");
    ExpectMatrix(params.secondView, v, "second V");
    ExpectMatrix(params.viewProjection, p * v, "P x V");
    EXPECT_EQ(params.viewValue, 77);
    EXPECT_EQ(params.flags, kRenderParamsViewSetUp | kRenderParamsCameraFlag);

    EXPECT_EQ(std::memcmp(camera->worldToCamera, viewBefore, sizeof viewBefore), 0);
    EXPECT_EQ(std::memcmp(Camera_GetProjection(camera), projectionBefore, sizeof projectionBefore), 0);
    // The pose stays on the camera's transform: its view now is the view's.
    const float* implicitView = Camera_GetWorldToCamera(camera);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(implicitView[i], glm::value_ptr(v)[i], 1e-5f) << i;
}

TEST_F(StereoViewCameraCallsTest, ViewScalesAtOrNearNeutralOrUnusableKeepTheBuiltProjection) {
    StereoDisplay_State(display)->views[0].projection = {-0.5f, 0.5f, -0.5f, 0.5f, 1, 10, {}};
    const float angle = std::atan(0.5f);
    struct ScaleCase {
        float scale;
        float side;  // expected tangent of each frustum side
    };
    const ScaleCase cases[] = {
        {kStereoNeutralValue, 0.5f},
        {2.0f * kStereoNeutralValue, std::tan(angle / 2.0f)},
        {0.5f * kStereoNeutralValue, std::tan(angle * 2.0f)},
        {0.0f, 0.5f},
        {std::nanf(""), 0.5f},
        {INFINITY, 0.5f},
        {-1.0f, 0.5f},
    };
    for (const ScaleCase& c : cases) {
        display->viewScale = c.scale;
        CameraRenderParams params;
        ASSERT_TRUE(Setup(0, &params)) << c.scale;
        ExpectMatrix(params.projection, glm::frustum(-c.side, c.side, -c.side, c.side, 1.0f, 10.0f), "P");
    }
}

TEST_F(StereoViewCameraCallsTest, BadViewIndicesAndNullCamerasTouchNothing) {
    float viewBefore[16];
    std::memcpy(viewBefore, Camera_GetWorldToCamera(camera), sizeof viewBefore);
    for (int32_t index : {-1, 4}) {
        CameraRenderParams params;
        params.flags = 0xABCD;
        params.viewValue = -5;
        EXPECT_FALSE(Setup(index, &params)) << index;
        EXPECT_EQ(params.flags, 0xABCDu);
        EXPECT_EQ(params.viewValue, -5);
    }
    CameraRenderParams params;
    params.flags = 0xABCD;
    EXPECT_FALSE(Call<bool>("StereoDisplay_SetupViewCamera", display, static_cast<Camera*>(nullptr), int32_t{0},
                            &params));
    EXPECT_EQ(params.flags, 0xABCDu);
    const float* after = Camera_GetWorldToCamera(camera);
    EXPECT_EQ(std::memcmp(after, viewBefore, sizeof viewBefore), 0);
}

TEST_F(StereoViewCameraCallsTest, ALinkedTransformWithoutAParentMovesNothing) {
    float viewBefore[16];
    std::memcpy(viewBefore, Camera_GetWorldToCamera(camera), sizeof viewBefore);
    display->linkedTransform = 1;
    CameraRenderParams params;
    ASSERT_TRUE(Setup(0, &params));
    EXPECT_EQ(params.viewValue, 77);
    const float* after = Camera_GetWorldToCamera(camera);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], viewBefore[i]) << i;
}

}  // namespace
}  // namespace orrery
