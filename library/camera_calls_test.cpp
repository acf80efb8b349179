// The camera's settings and lens as scripts drive them on a started library:
// each accessor found by name and called with native and managed arguments,
// the clamps, the notifications each setter sends, the derived lens angle
// and shift, and a camera set up only through these calls rendering in the
// host's frame.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/device/device_use_state.h"
#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "gfx/render_target_texture.h"
#include "gfx/stereo/xr_device.h"
#include "gfx/targets/size_scaler.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/object_lifetime.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_target_ops.h"
#include "render/camera/ordered_camera_list.h"
#include "render/device/render_device_state.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/cloning/object_cloning.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

class CameraCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
        ASSERT_NE(camera, nullptr);
        Camera_Reset(camera);
        changes.emplace(Object_ClassIndex(camera));
    }
    void TearDown() override {
        changes.reset();
        ScriptCallTest::TearDown();
    }
    Camera* camera = nullptr;
    // The camera's change notifications since the last Take().
    std::optional<ScopedChangeCounter> changes;
};

// Closed forms in double precision: 2·atan(s/2f) and s/(2·tan(a/2)).
TEST_F(CameraCallsTest, LensConversionsFollowTheirClosedForms) {
    EXPECT_NEAR(Call<float>("Lens_AngleFromFocalLength", 50.0f, 24.0f), 26.99, 0.005);
    EXPECT_NEAR(Call<float>("Lens_FocalLengthFromAngle", 60.0f, 24.0f), 20.78, 0.005);
    struct Case {
        float focalLength, sensor;
    };
    const Case cases[] = {{50, 24}, {18, 36}, {200, 24}, {0.5f, 8}, {85, 15.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focalLength);
        const double angle = 2.0 * std::atan(c.sensor / (2.0 * c.focalLength)) * 180.0 / kPi;
        EXPECT_NEAR(Call<float>("Lens_AngleFromFocalLength", c.focalLength, c.sensor), angle, 1e-4 * angle);
        const double back = c.sensor / (2.0 * std::tan(angle * 0.5 * kPi / 180.0));
        EXPECT_NEAR(Call<float>("Lens_FocalLengthFromAngle", static_cast<float>(angle), c.sensor), back,
                    1e-4 * back);
        // Vertical to horizontal and back through an aspect of 16/9.
        const float wide = Call<float>("Lens_AngleMultipliedByAspect", static_cast<float>(angle), 16.0f / 9.0f);
        EXPECT_NEAR(wide, 2.0 * std::atan(std::tan(angle * kPi / 360.0) * 16.0 / 9.0) * 180.0 / kPi, 1e-3);
        EXPECT_NEAR(Call<float>("Lens_AngleDividedByAspect", wide, 16.0f / 9.0f), angle, 1e-3);
    }
    // Zero answers zero instead of dividing by it.
    EXPECT_EQ(Call<float>("Lens_AngleFromFocalLength", 0.0f, 24.0f), 0.0f);
    EXPECT_EQ(Call<float>("Lens_FocalLengthFromAngle", 0.0f, 24.0f), 0.0f);
    EXPECT_EQ(Call<float>("Lens_AngleDividedByAspect", 60.0f, 0.0f), 0.0f);
}

// Fitted to the sensor height, the lens projection is the perspective of
// the angle the focal length gives through that height.
TEST_F(CameraCallsTest, TheLensProjectionIsThePerspectiveOfItsAngle) {
    struct Case {
        float focalLength, sensorWidth, sensorHeight, nearPlane, farPlane, aspect;
    };
    const Case cases[] = {
        {50, 36, 24, 0.3f, 1000, 16.0f / 9.0f},
        {18, 23.6f, 15.6f, 0.01f, 100, 4.0f / 3.0f},
        {135, 36, 24, 1, 50, 1.0f},
        {8, 6.17f, 4.55f, 0.5f, 5000, 2.39f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focalLength);
        const float sensor[2] = {c.sensorWidth, c.sensorHeight};
        const float shift[2] = {0, 0};
        float ours[16];
        Call<void>("Camera_BuildLensProjection", ours, c.focalLength, sensor, shift, c.nearPlane, c.farPlane,
                   c.aspect, int32_t{1});
        const float angle = Call<float>("Lens_AngleFromFocalLength", c.focalLength, c.sensorHeight);
        const glm::mat4 reference =
            glm::perspective(glm::radians(angle), c.aspect, c.nearPlane, c.farPlane);
        const float* expected = glm::value_ptr(reference);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours[i], expected[i], 1e-6f) << "element " << i;
    }
}

// Every lens setter clamps, then compares the clamped value: a value that
// clamps onto the stored one notifies nothing; a new one notifies once, before
// the store (the notification sees the old value).
TEST_F(CameraCallsTest, LensSettersClampCompareAndNotifyBeforeStoring) {
    struct Case {
        const char* setter;
        const char* getter;
        bool integer;
        float value;
        float stored;
    };
    const Case cases[] = {
        {"Camera_SetLensIntegerA", "Camera_GetLensIntegerA", true, 0, 1},
        {"Camera_SetLensIntegerA", "Camera_GetLensIntegerA", true, 800, 800},
        {"Camera_SetLensIntegerE", "Camera_GetLensIntegerE", true, 2, 3},
        {"Camera_SetLensIntegerE", "Camera_GetLensIntegerE", true, 12, 11},
        {"Camera_SetLensValueB", "Camera_GetLensValueB", false, -1, 0},
        {"Camera_SetLensValueC", "Camera_GetLensValueC", false, 0.1f, kLensRangeMin},
        {"Camera_SetLensValueC", "Camera_GetLensValueC", false, 90, kLensRangeMax},
        {"Camera_SetLensValueD", "Camera_GetLensValueD", false, 0, kLensMinimum},
        {"Camera_SetLensValueG", "Camera_GetLensValueG", false, -0.5f, 0},
        {"Camera_SetLensValueG", "Camera_GetLensValueG", false, 3, kLensUnit},
        {"Camera_SetLensValueH", "Camera_GetLensValueH", false, -4, kLensSignedMin},
        {"Camera_SetLensValueH", "Camera_GetLensValueH", false, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.value));
        const auto set = [&] {
            if (c.integer)
                Call<void>(c.setter, camera, static_cast<int32_t>(c.value));
            else
                Call<void>(c.setter, camera, c.value);
        };
        const auto get = [&] {
            return c.integer ? static_cast<float>(Call<int32_t>(c.getter, camera)) : Call<float>(c.getter, camera);
        };
        const float before = get();
        changes->Take();
        set();
        EXPECT_EQ(get(), c.stored);
        EXPECT_EQ(changes->Take(), before == c.stored ? 0 : 1);
        set();
        EXPECT_EQ(changes->Take(), 0);
    }
    // NaN passes the clamp and always counts as a change.
    Call<void>("Camera_SetLensValueC", camera, kNaN);
    EXPECT_TRUE(std::isnan(Call<float>("Camera_GetLensValueC", camera)));
    EXPECT_EQ(changes->Take(), 1);
    // The range's ends are bounded on their own side and not ordered.
    const float range[2] = {20.0f, 40.0f};
    Call<void>("Camera_SetLensRangeF", camera, range);
    float read[2] = {};
    Call<void>("Camera_GetLensRangeF", camera, read);
    EXPECT_EQ(read[0], 20.0f);
    EXPECT_EQ(read[1], kLensRangeMax);
}

// Switching into the lens model derives the angle from the focal length; a
// second switch sends nothing; the orthographic setter leaves the model.
TEST_F(CameraCallsTest, TheLensModelDerivesTheFieldOfViewFromTheFocalLength) {
    Call<void>("Camera_SetFocalLength", camera, 50.0f);
    const float sensor[2] = {36.0f, 24.0f};
    Call<void>("Camera_SetSensorSize", camera, sensor);
    const float standardAngle = Call<float>("Camera_GetFieldOfView", camera);
    EXPECT_EQ(Call<float>("Camera_GetLensFieldOfView", camera), standardAngle);
    changes->Take();
    Call<void>("Camera_SetLensModel", camera, uint8_t{1});
    EXPECT_EQ(changes->Take(), 1);
    EXPECT_TRUE(Call<bool>("Camera_IsLensModel", camera));
    EXPECT_EQ(Call<int32_t>("Camera_GetProjectionMode", camera), kProjectionPhysical);
    EXPECT_NEAR(Call<float>("Camera_GetFieldOfView", camera), 26.99f, 0.005f);
    Call<void>("Camera_SetLensModel", camera, uint8_t{1});
    EXPECT_EQ(changes->Take(), 0);

    // In the lens model the focal length is kept to what the widest angle
    // allows; outside it any value is stored.
    Call<void>("Camera_SetFocalLength", camera, 0.01f);
    const float shortest = 12.0f / std::tan(kLensMaxAngle);
    EXPECT_NEAR(Call<float>("Camera_GetFocalLength", camera), shortest, 1e-6f);
    Call<void>("Camera_SetOrthographic", camera, uint8_t{1});
    EXPECT_EQ(Call<int32_t>("Camera_GetProjectionMode", camera), kProjectionStandard);
    EXPECT_TRUE(Call<bool>("Camera_GetOrthographic", camera));
    Call<void>("Camera_SetFocalLength", camera, 0.01f);
    EXPECT_EQ(Call<float>("Camera_GetFocalLength", camera), 0.01f);
    float size[3] = {-1, -1, -1};
    Call<void>("Camera_GetLensViewSize", camera, size);
    EXPECT_EQ(std::vector<float>(size, size + 3), (std::vector<float>{0, 0, kLensUnit}));
}

// Fit width when the fit mode says so for the target's shape, else height:
// the lens angle comes from the effective sensor height and the shift is
// scaled on the fitted axis.
TEST_F(CameraCallsTest, TheLensFitFollowsTheFitModeAndTheAspect) {
    struct Case {
        int32_t fitMode;
        float aspect;
        bool width;
    };
    const Case cases[] = {
        {3, 16.0f / 9.0f, true}, {3, 1.0f, false}, {4, 1.0f, true},  {4, 16.0f / 9.0f, false},
        {2, 1.0f, true},         {0, 16.0f / 9.0f, false}, {1, 16.0f / 9.0f, false},
    };
    const float sensor[2] = {36.0f, 24.0f};
    const float shift[2] = {0.1f, 0.2f};
    Call<void>("Camera_SetFocalLength", camera, 35.0f);
    Call<void>("Camera_SetSensorSize", camera, sensor);
    Call<void>("Camera_SetLensShift", camera, shift);
    Call<void>("Camera_SetLensModel", camera, uint8_t{1});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fitMode) + " at " + std::to_string(c.aspect));
        Call<void>("Camera_SetFitMode", camera, c.fitMode);
        Call<void>("Camera_SetAspect", camera, c.aspect);
        const float r = c.aspect * sensor[1] / sensor[0];
        const float height = c.width ? sensor[0] / c.aspect : sensor[1];
        EXPECT_NEAR(Call<float>("Camera_GetLensFieldOfView", camera),
                    Call<float>("Lens_AngleFromFocalLength", 35.0f, height), 1e-4f);
        float effective[2];
        Call<void>("Camera_GetEffectiveLensShift", camera, effective);
        EXPECT_FLOAT_EQ(effective[0], c.width ? shift[0] : shift[0] / r);
        EXPECT_FLOAT_EQ(effective[1], c.width ? shift[1] * r : shift[1]);
        // The view size: t = 2·tan(angle / 2) over the effective shift.
        float size[3];
        Call<void>("Camera_GetLensViewSize", camera, size);
        const float t = 2.0f * std::tan(Call<float>("Camera_GetLensFieldOfView", camera) * 0.5f * 3.14159265f / 180);
        EXPECT_NEAR(size[0], t * effective[0] * c.aspect, 1e-5f);
        EXPECT_NEAR(size[1], t * effective[1], 1e-5f);
        EXPECT_EQ(size[2], kLensUnit);
    }
    // 16/9 on 36 × 24 in mode 3: r = 1.185, width fitted, effective height 20.25.
    Call<void>("Camera_SetFitMode", camera, 3);
    Call<void>("Camera_SetAspect", camera, 16.0f / 9.0f);
    EXPECT_NEAR(Call<float>("Camera_GetLensFieldOfView", camera),
                Call<float>("Lens_AngleFromFocalLength", 35.0f, 20.25f), 1e-4f);
    // Outside the lens model the standard angle and the default shift answer.
    Call<void>("Camera_SetLensModel", camera, uint8_t{0});
    EXPECT_EQ(Call<float>("Camera_GetLensFieldOfView", camera), Call<float>("Camera_GetFieldOfView", camera));
    float effective[2] = {-1, -1};
    Call<void>("Camera_GetEffectiveLensShift", camera, effective);
    EXPECT_EQ(effective[0], kCameraDefaultLensShift[0]);
    EXPECT_EQ(effective[1], kCameraDefaultLensShift[1]);
}

// The projection-bearing setters: what an unchanged value still does, and
// what each one invalidates.
TEST_F(CameraCallsTest, ProjectionSettersMarkTheProjectionAsTheySay) {
    const auto clean = [&] { camera->projectionDirty = camera->nonObliqueDirty = 0; };

    clean();
    Call<void>("Camera_SetOrthographicSize", camera, camera->orthographicSize);
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_EQ(camera->projectionDirty + camera->nonObliqueDirty, 2);
    clean();
    Call<void>("Camera_SetNearPlane", camera, camera->nearClip);
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_EQ(camera->projectionDirty + camera->nonObliqueDirty, 2);
    Call<void>("Camera_SetFarPlane", camera, 500.0f);
    EXPECT_EQ(changes->Take(), 1);
    EXPECT_EQ(Call<float>("Camera_GetFarPlane", camera), 500.0f);

    // The orthographic flag at its value changes nothing, not even the mode.
    Call<void>("Camera_SetLensModel", camera, uint8_t{1});
    changes->Take();
    Call<void>("Camera_SetOrthographic", camera, uint8_t{0});
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_EQ(camera->projectionMode, kProjectionPhysical);

    // An explicit aspect always ends the automatic one.
    camera->aspectIsAutomatic = 1;
    Call<void>("Camera_SetAspect", camera, camera->aspect);
    EXPECT_EQ(camera->aspectIsAutomatic, 0);
    Call<void>("Camera_RestoreAutomaticAspect", camera);
    EXPECT_EQ(camera->aspectIsAutomatic, 1);

    // The field of view is clamped to the engine's angles.
    Call<void>("Camera_SetLensModel", camera, uint8_t{0});
    Call<void>("Camera_SetFieldOfView", camera, 400.0f);
    EXPECT_EQ(Call<float>("Camera_GetFieldOfView", camera), kCameraMaxFieldOfView);
}

// A script's field of view: an angle outside the engine's range is clamped
// into it; a NaN is the argument error and the camera keeps its angle and
// its clean projection.
TEST_F(CameraCallsTest, AFieldOfViewOutsideTheRangeIsClampedAndNaNIsRefused) {
    Call<void>("Camera_SetLensModel", camera, uint8_t{0});
    struct Case {
        float given;
        float stored;  // NaN: refused
    };
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{-5.0f, kCameraMinFieldOfView},
                          {std::numeric_limits<float>::infinity(), kCameraMaxFieldOfView},
                          {-std::numeric_limits<float>::infinity(), kCameraMinFieldOfView},
                          {FLT_MAX, kCameraMaxFieldOfView},
                          {kNaN, kNaN}};
    for (const Case& c : cases) {
        Call<void>("Camera_SetFieldOfView", camera, 60.0f);
        camera->projectionDirty = 0;
        if (std::isnan(c.stored)) {
            EXPECT_EQ(RaisedClass("Camera_SetFieldOfView", camera, c.given), "System.ArgumentException");
            EXPECT_EQ(camera->fieldOfView, 60.0f);
            EXPECT_EQ(camera->projectionDirty, 0);
        } else {
            Call<void>("Camera_SetFieldOfView", camera, c.given);
            EXPECT_EQ(camera->fieldOfView, c.stored) << c.given;
        }
    }
}

// What would make the camera's matrices NaN, or name a clear no code makes,
// is refused with nothing stored, no notification and the projection left
// clean; what a clamp or the render check already answers is kept.
TEST_F(CameraCallsTest, ValuesThatWouldBreakTheProjectionOrTheClearAreRefused) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* setter;
        float value;
        const float* field;
    };
    const Case cases[] = {
        {"Camera_SetNearPlane", kNaN, &camera->nearClip},
        {"Camera_SetNearPlane", kInf, &camera->nearClip},
        {"Camera_SetFarPlane", kNaN, &camera->farClip},
        {"Camera_SetFarPlane", kInf, &camera->farClip},
        {"Camera_SetFarPlane", -kInf, &camera->farClip},
        {"Camera_SetFieldOfView", kNaN, &camera->fieldOfView},
        {"Camera_SetAspect", kNaN, &camera->aspect},
        {"Camera_SetAspect", kInf, &camera->aspect},
        {"Camera_SetOrthographicSize", kNaN, &camera->orthographicSize},
        {"Camera_SetOrthographicSize", -kInf, &camera->orthographicSize},
        {"Camera_SetOrderValue", kNaN, &camera->orderValue},
    };
    camera->aspectIsAutomatic = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setter) + " " + std::to_string(c.value));
        const float kept = *c.field;
        camera->projectionDirty = camera->nonObliqueDirty = 0;
        EXPECT_EQ(RaisedClass(c.setter, camera, c.value), "System.ArgumentException");
        EXPECT_EQ(*c.field, kept);
        EXPECT_EQ(changes->Take(), 0);
        EXPECT_EQ(camera->projectionDirty + camera->nonObliqueDirty, 0);
    }
    EXPECT_EQ(camera->aspectIsAutomatic, 1) << "a refused aspect leaves the automatic one";
    EXPECT_EQ(Raised("Camera_SetAspect", camera, kNaN), "The value passed as 'aspect' is not a number");
    EXPECT_EQ(Raised("Camera_SetFarPlane", camera, kInf), "The value inf passed as 'farPlane' is not a finite number");

    // The lens: a NaN focal length, a sensor size or a shift not finite.
    Call<void>("Camera_SetLensModel", camera, uint8_t{1});
    EXPECT_EQ(RaisedClass("Camera_SetFocalLength", camera, kNaN), "System.ArgumentException");
    for (const char* setter : {"Camera_SetSensorSize", "Camera_SetLensShift"}) {
        for (const float bad : {kNaN, kInf}) {
            for (int slot = 0; slot < 2; ++slot) {
                float pair[2] = {1.0f, 1.0f};
                pair[slot] = bad;
                EXPECT_EQ(RaisedClass(setter, camera, static_cast<const float*>(pair)), "System.ArgumentException")
                    << setter << " " << slot << " " << bad;
            }
        }
    }
    EXPECT_EQ(changes->Take(), 1) << "the lens model only";
    EXPECT_TRUE(std::isfinite(camera->fieldOfView));
    EXPECT_TRUE(std::isfinite(camera->focalLength));
    Call<void>("Camera_SetLensModel", camera, uint8_t{0});
    changes->Take();

    for (const int32_t mode : {0, 5, 99, -1, INT32_MIN}) {
        EXPECT_EQ(RaisedClass("Camera_SetClearMode", camera, mode), "System.ArgumentOutOfRangeException") << mode;
        EXPECT_EQ(Call<int32_t>("Camera_GetClearMode", camera), 1);
    }
    EXPECT_EQ(changes->Take(), 0);
    for (const int32_t mode : {4, 3, 2, 1}) {
        Call<void>("Camera_SetClearMode", camera, mode);
        EXPECT_EQ(camera->clearFlags, mode);
    }

    // An infinite angle is clamped as any other; a near plane behind the
    // camera or past the far plane is kept, and the camera does not render.
    Call<void>("Camera_SetFieldOfView", camera, kInf);
    EXPECT_EQ(camera->fieldOfView, kCameraMaxFieldOfView);
    Call<void>("Camera_SetFieldOfView", camera, -kInf);
    EXPECT_EQ(camera->fieldOfView, kCameraMinFieldOfView);
    Call<void>("Camera_SetFieldOfView", camera, 60.0f);
    ASSERT_TRUE(Camera_CanRender(camera));
    Call<void>("Camera_SetNearPlane", camera, -1.0f);
    EXPECT_EQ(camera->nearClip, -1.0f);
    EXPECT_FALSE(Camera_CanRender(camera));
    Call<void>("Camera_SetNearPlane", camera, 2.0f * camera->farClip);
    EXPECT_FALSE(Camera_CanRender(camera));
}

TEST_F(CameraCallsTest, TheEffectiveModeResolvesTheDefaultAndTheOffCentreCase) {
    CapabilityRecord saved = g_capabilityRecord;
    g_capabilityRecord.supportsDeferred = 1;
    g_capabilityRecord.defaultRenderingPath = 3;
    Call<void>("Camera_SetModeSetting", camera, -1);
    EXPECT_EQ(Call<int32_t>("Camera_GetModeSetting", camera), -1);
    EXPECT_EQ(Call<int32_t>("Camera_GetEffectiveMode", camera), 3);
    Call<void>("Camera_SetModeSetting", camera, 2);
    EXPECT_EQ(Call<int32_t>("Camera_GetEffectiveMode", camera), 1);
    Call<void>("Camera_SetModeSetting", camera, 3);
    EXPECT_EQ(Call<int32_t>("Camera_GetEffectiveMode", camera), 3);
    float offCentre[16];
    std::memcpy(offCentre, Camera_GetProjection(camera), sizeof offCentre);
    offCentre[6] = 0.1f;
    Camera_SetCustomProjection(camera, offCentre);
    EXPECT_EQ(Call<int32_t>("Camera_GetEffectiveMode", camera), 1);
    g_capabilityRecord = saved;
}

TEST_F(CameraCallsTest, AxisOrderAndDisplaySettings) {
    struct AxisCase {
        float in[3];
        float out[3];
    };
    const AxisCase axes[] = {{{0, 0, 0}, {0, 0, 1}}, {{3, 0, 4}, {0.6f, 0, 0.8f}}, {{0, -2, 0}, {0, -1, 0}}};
    for (const AxisCase& c : axes) {
        Call<void>("Camera_ResetAxis", camera);
        Call<void>("Camera_SetAxis", camera, c.in);
        float read[3];
        Call<void>("Camera_GetAxis", camera, read);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(read[i], c.out[i]);
        EXPECT_EQ(camera->projectDefaultsSet, 0);
    }

    // An unchanged order value notifies nothing but still re-inserts the
    // active camera in its place among the cameras.
    ASSERT_TRUE(CameraList_Contains(&g_renderLoopRecord, camera));
    Call<void>("Camera_SetOrderValue", camera, camera->orderValue);
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_TRUE(CameraList_Contains(&g_renderLoopRecord, camera));
    Call<void>("Camera_SetOrderValue", camera, 7.0f);
    EXPECT_EQ(changes->Take(), 1);
    EXPECT_EQ(Call<float>("Camera_GetOrderValue", camera), 7.0f);

    // An unchanged display index still recomputes an automatic aspect.
    camera->aspectIsAutomatic = 1;
    camera->aspect = 123.0f;
    Call<void>("Camera_SetDisplayIndex", camera, camera->targetDisplay);
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_NE(camera->aspect, 123.0f);
}

// The layer distances go out through the script's out record and come in
// from its array, never past either end.
TEST_F(CameraCallsTest, LayerDistancesStayWithinBothArrays) {
    for (int i = 0; i < kCameraLayerCount; ++i) camera->layerCullDistances[i] = static_cast<float>(i);
    std::span<float> buffer = runtime->KeepElements<float>(40, -1.0f);
    ScriptOutArray out{buffer.data(), 40, 0};
    Call<void>("Camera_GetLayerDistances", camera, &out);
    EXPECT_EQ(out.length, kCameraLayerCount);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(out.data, buffer.data());
    EXPECT_EQ(buffer[31], 31.0f);
    EXPECT_EQ(buffer[32], -1.0f);
    ScriptOutArray small{buffer.data(), 4, 0};
    Call<void>("Camera_GetLayerDistances", camera, &small);
    EXPECT_EQ(small.status, kBindingArrayNative);
    EXPECT_EQ(small.data, camera->layerCullDistances);

    const float three[3] = {100, 200, 300};
    const ScriptArraySpan span{const_cast<float*>(three), 3};
    Call<void>("Camera_SetLayerDistances", camera, &span);
    EXPECT_EQ(camera->layerCullDistances[2], 300.0f);
    EXPECT_EQ(camera->layerCullDistances[3], 3.0f);
    std::vector<float> many(64, 9.0f);
    const ScriptArraySpan longer{many.data(), 64};
    Call<void>("Camera_SetLayerDistances", camera, &longer);
    EXPECT_EQ(camera->layerCullDistances[31], 9.0f);
}

TEST_F(CameraCallsTest, FlagsAndPlainSettingsRoundTrip) {
    struct FlagCase {
        const char* setter;
        const char* getter;
        int notifications;  // for one change
    };
    const FlagCase flags[] = {
        {"Camera_SetFlagD", "Camera_GetFlagD", 0}, {"Camera_SetFlagE", "Camera_GetFlagE", 0},
        {"Camera_SetFlagH", "Camera_GetFlagH", 0}, {"Camera_SetFlagG", "Camera_GetFlagG", 1},
        {"Camera_SetFlagP", "Camera_GetFlagP", 1}, {"Camera_SetFlagQ", "Camera_GetFlagQ", 1},
    };
    for (const FlagCase& c : flags) {
        SCOPED_TRACE(c.setter);
        const bool was = Call<bool>(c.getter, camera);
        changes->Take();
        // Any nonzero byte is true.
        Call<void>(c.setter, camera, static_cast<uint8_t>(was ? 0 : 0x40));
        EXPECT_EQ(Call<bool>(c.getter, camera), !was);
        EXPECT_EQ(changes->Take(), c.notifications);
    }
    Call<void>("Camera_SetClearMode", camera, 3);
    Call<void>("Camera_SetIntegerA", camera, -2);
    EXPECT_EQ(changes->Take(), 2);
    EXPECT_EQ(Call<int32_t>("Camera_GetClearMode", camera), 3);
    EXPECT_EQ(Call<int32_t>("Camera_GetIntegerA", camera), -2);

    // The resolution-scaling flag reads as set only while the device allows it.
    CapabilityRecord saved = g_capabilityRecord;
    Call<void>("Camera_SetResolutionScaling", camera, uint8_t{1});
    g_capabilityRecord.supportsDynamicResolution = 0;
    EXPECT_FALSE(Call<bool>("Camera_GetResolutionScaling", camera));
    g_capabilityRecord.supportsDynamicResolution = 1;
    EXPECT_TRUE(Call<bool>("Camera_GetResolutionScaling", camera));
    g_capabilityRecord = saved;

    // The linked object keeps an id and a name; clearing empties both.
    const std::u16string name(u"replacement");
    const ScriptStringView view = View(name);
    EngineObject* linked = camera->owner;
    Call<void>("Camera_SetLinkedObject", camera, linked, &view);
    EXPECT_EQ(camera->replacementShaderId, linked->instanceId);
    EXPECT_STREQ(ShortString_CStr(camera->replacementShaderTag), "replacement");
    Call<void>("Camera_ClearLinkedObject", camera);
    EXPECT_EQ(camera->replacementShaderId, 0);
    EXPECT_EQ(ShortString_Size(camera->replacementShaderTag), 0u);
}

// The camera on a render texture of the given size.
class CameraRectCallsTest : public CameraCallsTest {
protected:
    void TearDown() override {
        if (texture != nullptr) {
            Camera_SetTargetTexture(camera, nullptr);
            Object_UnregisterInstance(texture.get());
        }
        CameraCallsTest::TearDown();
        texture.reset();
    }
    void Target(int32_t width, int32_t height) {
        texture = std::make_unique<RenderTargetTexture>(kCloneObjectLabel);
        texture->desc.width = width;
        texture->desc.height = height;
        Object_RegisterNewInstance(texture.get());
        Camera_SetTargetTexture(camera, texture.get());
    }
    std::vector<float> ReadRect() {
        float rect[4] = {-1, -1, -1, -1};
        Call<void>("Camera_ReadPixelRect", camera, rect);
        return {rect, rect + 4};
    }
    std::unique_ptr<RenderTargetTexture> texture;
};

TEST_F(CameraRectCallsTest, ThePixelRectIsTheViewportCutFromTheTarget) {
    struct Case {
        int32_t width, height;
        float viewport[4];
        std::vector<float> pixels;
    };
    const Case cases[] = {
        {800, 600, {0.5f, 0, 0.75f, 1}, {400, 0, 400, 600}},
        {100, 50, {-1, -1, 3, 3}, {0, 0, 100, 50}},
        {100, 50, {0.25f, 0.5f, 0.5f, 0.25f}, {25, 25, 50, 12.5f}},
        {100, 50, {2, 2, 1, 1}, {100, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels[2]);
        Target(c.width, c.height);
        Call<void>("Camera_SetNormalizedViewport", camera, c.viewport);
        EXPECT_EQ(ReadRect(), c.pixels);
        Camera_SetTargetTexture(camera, nullptr);
        Object_UnregisterInstance(texture.get());
        texture.reset();
    }
}

TEST_F(CameraRectCallsTest, SettingThePixelRectStoresItsViewportOnce) {
    Target(800, 600);
    changes->Take();
    const float rect[4] = {200, 150, 400, 300};
    Call<void>("Camera_SetPixelRect", camera, rect);
    EXPECT_EQ(std::vector<float>(camera->normalizedViewport, camera->normalizedViewport + 4),
              (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(changes->Take(), 1);
    Call<void>("Camera_SetPixelRect", camera, rect);
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_EQ(ReadRect(), (std::vector<float>{200, 150, 400, 300}));
    EXPECT_EQ(Call<int32_t>("Camera_GetViewportWidth", camera), 400);
    EXPECT_EQ(Call<int32_t>("Camera_GetViewportHeight", camera), 300);

    // Pixel to viewport keeps z; on the camera's rectangle (200, 150, 400, 300).
    const float pixel[3] = {400, 300, 7};
    float normalized[3];
    Call<void>("Camera_PixelToNormalized", camera, pixel, normalized);
    EXPECT_EQ(std::vector<float>(normalized, normalized + 3), (std::vector<float>{0.5f, 0.5f, 7}));
    float back[3];
    Call<void>("Camera_NormalizedToPixel", camera, normalized, back);
    EXPECT_EQ(std::vector<float>(back, back + 3), (std::vector<float>{400, 300, 7}));
}

// World points go to pixels and back; the viewport form is the pixel form
// inside the camera's rectangle, and a point that does not project (the eye
// itself) lands at pixel (0, 0) at depth 0.
TEST_F(CameraRectCallsTest, WorldPixelAndViewportPointsConvertBothWays) {
    Target(800, 600);
    const float rect[4] = {200, 150, 400, 300};
    Call<void>("Camera_SetPixelRect", camera, rect);
    const float points[][3] = {{0, 0, 5}, {1, -2, 10}, {-3, 1, 50}};
    constexpr int32_t kMono = 2;
    for (const auto& p : points) {
        SCOPED_TRACE(p[2]);
        float pixel[3], world[3], normalized[3], fromPixel[3];
        Call<void>("Camera_WorldToPixel", camera, p, kMono, pixel);
        Call<void>("Camera_PixelToWorld", camera, pixel, kMono, world);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(world[i], p[i], 1e-3f * p[2]);
        Call<void>("Camera_WorldToNormalized", camera, p, kMono, normalized);
        Call<void>("Camera_PixelToNormalized", camera, pixel, fromPixel);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(normalized[i], fromPixel[i], 1e-5f);
        Call<void>("Camera_NormalizedToWorld", camera, normalized, kMono, world);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(world[i], p[i], 1e-3f * p[2]);
    }
    const float eye[3] = {0, 0, 0};
    float normalized[3];
    Call<void>("Camera_WorldToNormalized", camera, eye, kMono, normalized);
    EXPECT_EQ(std::vector<float>(normalized, normalized + 3), (std::vector<float>{-0.5f, -0.5f, 0}));
}

TEST_F(CameraRectCallsTest, TheTargetTextureAndTheCamerasAsScriptsSeeThem) {
    EXPECT_EQ(Call<ScriptObject*>("Camera_GetTargetTextureObject", camera), nullptr);
    Target(64, 32);
    ScriptObject* wrapper = Call<ScriptObject*>("Camera_GetTargetTextureObject", camera);
    EXPECT_EQ(ManagedToNativeObject(wrapper), texture.get());
    Call<void>("Camera_SetTargetTexture", camera, static_cast<RenderTargetTexture*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("Camera_GetTargetTextureObject", camera), nullptr);
    float pixels[4];
    Call<void>("Camera_ReadPixelRect", camera, pixels);
    EXPECT_NE(pixels[2], 64.0f) << "back on the display";

    const int32_t before = Call<int32_t>("Camera_GetCount");
    auto* second = Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"second"), Type("Camera"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Call<int32_t>("Camera_GetCount"), before + 1);
    // Outside a render there is no current camera, and without a stereo
    // device no camera renders in stereo.
    EXPECT_EQ(Call<ScriptObject*>("Camera_GetCurrent"), nullptr);
    EXPECT_FALSE(Call<bool>("Camera_IsStereoRenderable", camera));
}

// A target of no size gives an empty viewport and conversions that divide
// by zero answer values, not faults.
TEST_F(CameraRectCallsTest, AZeroSizeTargetGivesAnEmptyViewport) {
    LogCapture log;  // the device refuses the texture's surfaces
    Target(0, 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    const float rect[4] = {10, 10, 20, 20};
    Call<void>("Camera_SetPixelRect", camera, rect);
    EXPECT_EQ(std::vector<float>(camera->normalizedViewport, camera->normalizedViewport + 4),
              (std::vector<float>{0, 0, 0, 0}));
    const float pixel[3] = {kNaN, std::numeric_limits<float>::infinity(), 2};
    float normalized[3];
    Call<void>("Camera_PixelToNormalized", camera, pixel, normalized);
    EXPECT_FALSE(std::isfinite(normalized[0]));
    EXPECT_EQ(normalized[2], 2.0f);
}

// Each override holds until its restore; the alternate projection is the
// projection until one is set.
TEST_F(CameraCallsTest, MatrixOverridesHoldUntilRestored) {
    struct Case {
        const char* setter;
        const char* getter;
        const char* restore;
    };
    const Case cases[] = {
        {"Camera_SetViewMatrix", "Camera_GetViewMatrix", "Camera_RestoreImplicitView"},
        {"Camera_SetProjectionMatrix", "Camera_GetProjectionMatrix", "Camera_RestoreImplicitProjection"},
        {"Camera_SetCullMatrix", "Camera_GetCullMatrix", "Camera_RestoreImplicitCullMatrix"},
        {"Camera_SetAlternateProjection", "Camera_GetAlternateProjection", nullptr},
    };
    const auto read = [&](const char* getter) {
        std::vector<float> m(16);
        Call<void>(getter, camera, m.data());
        return m;
    };
    const std::vector<float> projection = read("Camera_GetProjectionMatrix");
    EXPECT_EQ(read("Camera_GetAlternateProjection"), projection);
    std::vector<float> custom(16);
    for (int i = 0; i < 16; ++i) custom[i] = static_cast<float>(i + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        const std::vector<float> implicit = read(c.getter);
        Call<void>(c.setter, camera, custom.data());
        EXPECT_EQ(read(c.getter), custom);
        if (c.restore == nullptr) continue;
        Call<void>(c.restore, camera);
        EXPECT_EQ(read(c.getter), implicit);
    }
    EXPECT_EQ(camera->projectionMode, kProjectionStandard);
}

// Eye views set by script hold until reset; an eye other than 0 and 1
// reads and writes nothing.
TEST_F(CameraCallsTest, EyeMatricesTouchOnlyTheirTwoSlots) {
    std::vector<float> custom(16), read(16, -7.0f);
    for (int i = 0; i < 16; ++i) custom[i] = static_cast<float>(i) * 0.5f;
    for (int32_t eye : {0, 1}) {
        SCOPED_TRACE(eye);
        Call<void>("Camera_SetEyeView", camera, eye, custom.data());
        Call<void>("Camera_GetEyeView", camera, eye, read.data());
        EXPECT_EQ(read, custom);
        Call<void>("Camera_GetEyeProjection", camera, eye, read.data());
        EXPECT_EQ(std::memcmp(read.data(), Camera_GetEyeProjection(camera, eye), 64), 0);
    }
    EXPECT_EQ(camera->eyeViewSource, 1);
    Call<void>("Camera_ResetEyeViews", camera);
    EXPECT_EQ(camera->eyeViewSource, 0);
    for (int32_t eye : {-1, 2, 5, 1 << 30}) {
        SCOPED_TRACE(eye);
        std::vector<float> untouched(16, -7.0f);
        Call<void>("Camera_GetEyeView", camera, eye, untouched.data());
        Call<void>("Camera_GetEyeProjection", camera, eye, untouched.data());
        Call<void>("Camera_SetEyeView", camera, eye, custom.data());
        EXPECT_EQ(untouched, std::vector<float>(16, -7.0f));
    }
    EXPECT_EQ(camera->eyeViewSource, 0);
}

// Without a target texture the viewport goes through the resolution-scaling
// service, and only while the camera and the device both use it; with one,
// the target's own scaling applies.
TEST_F(CameraRectCallsTest, ResolutionScaledSizesFollowTheScalingService) {
    const float viewport[4] = {0, 0, 1, 1};
    Call<void>("Camera_SetNormalizedViewport", camera, viewport);
    const int32_t width = Call<int32_t>("Camera_GetViewportWidth", camera);
    const int32_t height = Call<int32_t>("Camera_GetViewportHeight", camera);
    ASSERT_GT(width, 1);
    const SizeScaler scaler{nullptr, {0.5f, 0.25f}};
    SizeScaler_Install(&scaler);
    const uint8_t savedSupport = g_capabilityRecord.supportsDynamicResolution;
    struct Case {
        uint8_t camera, device;
        bool scaled;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera * 2 + c.device);
        Call<void>("Camera_SetResolutionScaling", camera, c.camera);
        g_capabilityRecord.supportsDynamicResolution = c.device;
        EXPECT_EQ(Call<int32_t>("Camera_GetResolutionScaledWidth", camera),
                  c.scaled ? (width + 1) / 2 : width);
        EXPECT_EQ(Call<int32_t>("Camera_GetResolutionScaledHeight", camera),
                  c.scaled ? (height + 3) / 4 : height);
    }
    Target(64, 32);
    RectInt scaled;
    EXPECT_EQ(Call<int32_t>("Camera_GetResolutionScaledWidth", camera),
              Camera_GetViewportRect(camera, &scaled, true)->width);
    EXPECT_EQ(Call<int32_t>("Camera_GetResolutionScaledHeight", camera), scaled.height);
    g_capabilityRecord.supportsDynamicResolution = savedSupport;
    SizeScaler_Install(nullptr);
}

// The four corners come back in the script's array, whatever its length.
TEST_F(CameraRectCallsTest, FrustumCornersFillTheScriptsArray) {
    Target(100, 50);
    const float rect[4] = {0, 0, 1, 1};
    float expected[4][3];
    Camera_CalculateFrustumCorners(camera, rect, 10.0f, 2, expected);
    for (int32_t length : {4, 2, 0}) {
        SCOPED_TRACE(length);
        std::span<float> buffer = runtime->KeepElements<float>(12, -1.0f);
        ScriptOutArray out{buffer.data(), length, 0};
        Call<void>("Camera_FrustumCornersAtDepth", camera, rect, 10.0f, int32_t{2}, &out);
        ASSERT_EQ(out.length, 4);
        // A short array gets the corners in a buffer handed over to it.
        auto* blob = length == 4 ? nullptr : static_cast<LabeledBlob*>(out.data);
        if (blob != nullptr) {
            EXPECT_EQ(out.status, kBindingArrayAdopted);
        }
        const float* written = blob != nullptr ? static_cast<const float*>(blob->data) : buffer.data();
        for (int i = 0; i < 12; ++i) EXPECT_EQ(written[i], expected[i / 3][i % 3]) << i;
        if (blob != nullptr) LabeledBlob_Release(blob);
    }
}

// What scripts only read: the view's derived matrix (the camera-to-world
// inverse of the view), the read-only matrix, the attached object, the
// sibling effect component and the registry's camera.
TEST_F(CameraCallsTest, ReadOnlyMatricesAndObjectsAsScriptsSeeThem) {
    float view[16], derived[16], product[16];
    Call<void>("Camera_GetViewMatrix", camera, view);
    Call<void>("Camera_GetViewMatrixDerived", camera, derived);
    Matrix4x4_Multiply(view, derived, product);
    EXPECT_TRUE(Matrix4x4_IsIdentity(product, 1e-5f));
    for (int i = 0; i < 16; ++i) camera->previousDeviceViewProjection[i] = static_cast<float>(i) - 3.0f;
    float readOnly[16];
    Call<void>("Camera_GetReadOnlyMatrix", camera, readOnly);
    EXPECT_EQ(std::memcmp(readOnly, camera->previousDeviceViewProjection, sizeof readOnly), 0);

    EXPECT_EQ(Call<ScriptObject*>("Camera_GetAttachedObject", camera), nullptr);
    camera->sceneMaskSource = camera->owner;
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Camera_GetAttachedObject", camera)), camera->owner);
    camera->sceneMaskSource = nullptr;

    EXPECT_EQ(Call<ScriptObject*>("Camera_GetSiblingComponent", camera), nullptr) << "no effect range";
    const ClassIndexRange saved = g_cameraEffectClassRange;
    g_cameraEffectClassRange = {Object_ClassIndex(camera), 1};
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Camera_GetSiblingComponent", camera)), camera);
    g_cameraEffectClassRange = saved;

    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Camera_GetRegisteredCamera")), camera);
    BaseComponent_SetEnabled(camera, false);
    EXPECT_EQ(Call<ScriptObject*>("Camera_GetRegisteredCamera"), nullptr);
}

// A camera made current is the current camera and its view is on the
// device; none clears it again.
TEST_F(CameraCallsTest, MakingACameraCurrentLoadsItOntoTheDevice) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    float view[16];
    Call<void>("Camera_GetViewMatrix", camera, view);
    view[12] = 4.0f;
    Call<void>("Camera_SetViewMatrix", camera, view);
    Call<void>("Camera_SetCurrent", camera);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Camera_GetCurrent")), camera);
    EXPECT_EQ(std::memcmp(RenderDeviceState_Get()->matrices.currentView, view, sizeof view), 0);
    Call<void>("Camera_SetCurrent", static_cast<Camera*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("Camera_GetCurrent"), nullptr);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Explicit target surfaces from script records: one, an array, or none
// (refused with a log, nothing changes).
TEST_F(CameraCallsTest, TargetSurfacesComeFromScriptRecords) {
    const CameraBufferRef window{0, nullptr};
    Call<void>("Camera_SetTargetSurface", camera, &window, &window);
    EXPECT_EQ(camera->explicitTargetBuffers, 1);
    EXPECT_EQ(camera->colorSurfaceCount, 1);
    CameraBufferRef colors[3] = {window, window, window};
    const ScriptArraySpan three{colors, 3};
    Call<void>("Camera_SetTargetSurfaceArray", camera, &three, &window);
    EXPECT_EQ(camera->colorSurfaceCount, 3);
    LogCapture log;
    const ScriptArraySpan empty{nullptr, 0};
    Call<void>("Camera_SetTargetSurfaceArray", camera, &empty, &window);
    Call<void>("Camera_SetTargetSurfaceArray", camera, static_cast<const ScriptArraySpan*>(nullptr), &window);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(camera->colorSurfaceCount, 3);
}

// With a stereo device, per-eye queries switch it to the eye and back, the
// eye projection can be taken over from it, and a projection it never gave
// is answered with a warning.
TEST_F(CameraCallsTest, PerEyeQueriesBracketTheStereoDevicesEye) {
    XrDevice device;
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 16; ++i) {
            device.eyeWorldToCamera[e][i] = static_cast<float>(10 * e + i);
            device.eyeProjection[e][i] = static_cast<float>(100 * e - i);
        }
    device.currentPass = 7;
    XrDevice* const saved = g_xrDevice;
    g_xrDevice = &device;
    camera->cameraKind = kCameraKindStereo;
    ASSERT_TRUE(Camera_IsRenderable(camera, false));
    float out[16];
    Call<void>("Camera_GetEyeView", camera, int32_t{1}, out);
    EXPECT_EQ(std::memcmp(out, device.eyeWorldToCamera[1], sizeof out), 0);
    EXPECT_EQ(device.currentPass, 7) << "switched back";

    Call<void>("Camera_ResetEyeProjectionFromDevice", camera, int32_t{0});
    EXPECT_EQ(camera->hasAlternateEyeProjection[0], 1);
    Call<void>("Camera_GetEyeProjection", camera, int32_t{0}, out);
    EXPECT_EQ(std::memcmp(out, device.eyeProjection[0], sizeof out), 0);

    camera->eyeProjectionIsImplicit = 0;  // the device's projections are no longer fetched
    camera->eyeProjectionValid[1] = 0;
    {
        LogCapture log;
        Call<void>("Camera_GetStereoAlternateProjection", camera, int32_t{1}, out);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 5582);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
        EXPECT_EQ(std::memcmp(out, camera->eyeProjection[1], sizeof out), 0);
        EXPECT_EQ(device.currentPass, 7);
    }
    // Other eyes touch nothing.
    std::vector<float> untouched(16, -7.0f);
    for (int32_t eye : {-1, 2, 1 << 30}) {
        Call<void>("Camera_ResetEyeProjectionFromDevice", camera, eye);
        Call<void>("Camera_GetStereoAlternateProjection", camera, eye, untouched.data());
    }
    EXPECT_EQ(untouched, std::vector<float>(16, -7.0f));
    g_xrDevice = saved;
}

// Loading a camera for drawing needs its sibling: then its projection and
// view are on the device, the optional clear is made, and the sibling gets
// the camera.
TEST_F(CameraCallsTest, LoadingForDrawPutsTheMatricesOnTheDeviceForTheSibling) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    static std::vector<std::pair<Component*, Camera*>> s_drawn;
    s_drawn.clear();
    ScopedHooks<CameraHooks> hooks(g_cameraHooks);
    hooks.Edit().siblingDraw = [](Component* component, Camera* c) { s_drawn.emplace_back(component, c); };
    const size_t clears = device->Calls<device_call::ClearAll>().size();
    Call<void>("Camera_LoadForDraw", uint8_t{1}, camera);
    EXPECT_TRUE(s_drawn.empty()) << "no sibling: nothing";
    EXPECT_EQ(device->Calls<device_call::ClearAll>().size(), clears);

    DeviceCapabilities native = device->GetCapabilities();
    native.nativeClearsAlways = 1;  // a clear inside any viewport is the device's own
    device->SetCapabilities(native);
    const ClassIndexRange savedRange = g_cameraEffectClassRange;
    g_cameraEffectClassRange = {Object_ClassIndex(camera), 1};  // the camera is its own sibling
    Call<void>("Camera_SetOrthographic", camera, uint8_t{1});  // a projection apart from the last one
    for (const uint8_t clear : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(int(clear));
        const size_t before = device->Calls<device_call::ClearAll>().size();
        Call<void>("Camera_LoadForDraw", clear, camera);
        const auto cleared = device->Calls<device_call::ClearAll>();
        ASSERT_EQ(cleared.size() - before, clear);
        if (clear != 0) {
            EXPECT_EQ(cleared.back().flags, 6u) << "depth and stencil";
            EXPECT_EQ(cleared.back().depth, 1.0f);
        }
        float projection[16], view[16];
        device->GetProjectionMatrix(projection);
        device->GetViewMatrix(view);
        EXPECT_EQ(std::memcmp(projection, Camera_GetProjection(camera), sizeof projection), 0);
        EXPECT_EQ(std::memcmp(view, Camera_GetWorldToCamera(camera), sizeof view), 0);
    }
    ASSERT_EQ(s_drawn.size(), 2u);
    EXPECT_EQ(s_drawn[0].first, static_cast<Component*>(camera));
    EXPECT_EQ(s_drawn[0].second, camera);
    Call<void>("Camera_LoadForDraw", uint8_t{1}, static_cast<Camera*>(nullptr));
    EXPECT_EQ(s_drawn.size(), 2u);
    g_cameraEffectClassRange = savedRange;
}

// The device's eye as a stereo camera sees it, an eye's stereo matrix, and
// the single-pass method; a camera off the stereo path answers eye 2.
TEST_F(CameraCallsTest, StereoQueriesFollowTheDevicesEye) {
    GraphicsDevice* graphics = GetGraphicsDevice();
    GfxDevice_SetStereoEye(graphics, 1);
    EXPECT_EQ(Call<int32_t>("Camera_GetDeviceEye", camera), 2) << "not on the stereo path";
    EXPECT_EQ(Call<int32_t>("Camera_ComputeStereoState", camera), 0);

    XrDevice device;
    XrDevice* const saved = g_xrDevice;
    g_xrDevice = &device;
    camera->cameraKind = kCameraKindStereo;
    ASSERT_TRUE(Camera_IsRenderable(camera, false));
    struct EyeCase {
        int32_t deviceEye;  // as the device counts: 1 left, 2 right, 0 none yet
        int32_t scriptEye;
    };
    for (const EyeCase& c : {EyeCase{1, 0}, EyeCase{2, 1}, EyeCase{0, 2}}) {
        GfxDevice_SetStereoEye(graphics, c.deviceEye);
        EXPECT_EQ(Call<int32_t>("Camera_GetDeviceEye", camera), c.scriptEye) << c.deviceEye;
    }
    // Multi-pass rendering on the device has no single-pass method.
    EXPECT_EQ(Call<int32_t>("Camera_ComputeStereoState", camera), 0);

    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 16; ++i) {
            device.eyeWorldToCamera[e][i] = i % 5 == 0 ? 1.0f : 0.0f;
            device.eyeProjection[e][i] = i % 5 == 0 ? float(e + 2) : 0.0f;
        }
    float out[16];
    Call<void>("Camera_QueryStereoMatrix", camera, int32_t{1}, out);
    EXPECT_EQ(std::memcmp(out, Camera_GetEyeViewProjection(camera, 1), sizeof out), 0);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    std::vector<float> untouched(16, -7.0f);
    for (int32_t eye : {-1, 2}) Call<void>("Camera_QueryStereoMatrix", camera, eye, untouched.data());
    EXPECT_EQ(untouched, std::vector<float>(16, -7.0f));
    g_xrDevice = saved;
    GfxDevice_SetStereoEye(graphics, 0);
}

// The keyed record is found through the start-up's registry; an unknown key
// leaves none, and a camera without one reads the default value.
TEST_F(CameraCallsTest, TheKeyedValueComesFromTheRecordTheKeyFinds) {
    int32_t value = -1;
    Call<void>("Camera_GetKeyedValue", camera, &value);
    EXPECT_EQ(value, kCameraDefaultKeyedValue);
    ASSERT_NE(g_cameraKeyedRecordRegistry, nullptr) << "start-up installs the registry";
    CameraKeyedRecords_Add(5, 42, nullptr);
    const int32_t known = 5, unknown = 6;
    Call<void>("Camera_SetKeyedValue", camera, &known);
    Call<void>("Camera_GetKeyedValue", camera, &value);
    EXPECT_EQ(value, 42);
    // The camera points at the record: a later value is what it reads.
    CameraKeyedRecords_Add(5, 43, nullptr);
    Call<void>("Camera_GetKeyedValue", camera, &value);
    EXPECT_EQ(value, 43);
    Call<void>("Camera_SetKeyedValue", camera, &unknown);
    EXPECT_EQ(camera->keyedRecord, nullptr);
    Call<void>("Camera_GetKeyedValue", camera, &value);
    EXPECT_EQ(value, kCameraDefaultKeyedValue);
}

// A camera whose settings come only from script calls renders in the host's
// frame: its clear, in its colour, is in the device's records.
TEST_F(CameraCallsTest, ACameraSetUpByScriptCallsRendersInTheFrame) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    BaseComponent_SetEnabled(camera, false);
    // A new camera with its construction values, not its reset ones.
    auto* scripted = AddComponent<Camera>(NewEntity(u"scripted"), "Camera");
    ASSERT_NE(scripted, nullptr);
    const float viewport[4] = {0, 0, 1, 1};
    const float background[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    Call<void>("Camera_SetNormalizedViewport", scripted, viewport);
    Call<void>("Camera_SetNearPlane", scripted, 0.3f);
    Call<void>("Camera_SetFarPlane", scripted, 1000.0f);
    Call<void>("Camera_SetFieldOfView", scripted, 60.0f);
    Call<void>("Camera_SetClearMode", scripted, 2);
    Call<void>("Camera_SetBackgroundColor", scripted, background);
    Call<void>("Camera_RestoreAutomaticAspect", scripted);
    const uint64_t frame = device->CurrentFrame();
    table->runFrame(0.02);
    const auto clears = device->Calls<device_call::Clear>(static_cast<int64_t>(frame));
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].mask, 7u);
    EXPECT_EQ(std::vector<float>(clears[0].color, clears[0].color + 4),
              std::vector<float>(background, background + 4));
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

}  // namespace
}  // namespace orrery
