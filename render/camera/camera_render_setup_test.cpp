/*
 * Checks the camera setup functions against a recording device: each test changes the camera, the
 * capabilities or the XR state, runs a setup call and compares the recorded calls or the resulting
 * state. Constants are checked with worked numbers and with glm as an independent source for the
 * inverses. The stereo tests cover the single-pass switches, the eye mask, the pool mode and the
 * change of eye matrices between passes. Several tests write to globals such as g_xrDevice and the
 * device state, so they put these back before they end.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "gfx/device/recording_device_testing.h"
#include "math/projection_services.h"
#include "render/camera/camera_render_test_support.h"
#include "render/loop/render_texture_pool.h"

namespace orrery {
namespace {

// Gives the tests a known 800 by 600 screen and clip planes at 0.3 and 1000, from which the
// expected constants are worked out.
class CameraRenderSetup : public testing::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        g_screenState.width = 800;
        g_screenState.height = 600;
        camera->nearClip = 0.3f;
        camera->farClip = 1000.0f;
        // The clip planes were written directly to the fields, so the projection has to be marked
        // for recomputation.
        camera->projectionDirty = 1;
    }
    // Runs the parameter and constant steps without binding a target, then returns a copy of the
    // last constants the device recorded. Edits to the camera or capabilities therefore take
    // effect on the next call.
    BuiltinCameraConstants Constants() {
        CameraRenderParameters p;
        Camera_GetRenderParameters(camera, &p);
        Camera_SetBuiltinConstants(camera, GlobalRenderState_Get(), &p);
        return *ExpectLastCall<device_call::SetBuiltinCameraConstants>(device).constants;
    }
};

// The tolerance is relative above 1 and absolute below: at 1e-6, a value of 3333.333 may be off by
// about 0.0033 and a value of 0.001 by 0.000001.
void ExpectVector(const float* v, float x, float y, float z, float w, float tolerance) {
    EXPECT_NEAR(v[0], x, tolerance * std::max(1.0f, std::fabs(x)));
    EXPECT_NEAR(v[1], y, tolerance * std::max(1.0f, std::fabs(y)));
    EXPECT_NEAR(v[2], z, tolerance * std::max(1.0f, std::fabs(z)));
    EXPECT_NEAR(v[3], w, tolerance * std::max(1.0f, std::fabs(w)));
}

TEST_F(CameraRenderSetup, ClipScreenAndDepthConstantsOfAStandardCamera) {
    const BuiltinCameraConstants k = Constants();
    ExpectVector(k.projectionParams, 1, 0.3f, 1000, 0.001f, 1e-6f);
    // The ratio far/near is 1000 / 0.3 = 3333.333, x is 1 minus that, and the last two are x and y
    // divided by 1000.
    ExpectVector(k.depthBufferParams, -3332.333f, 3333.333f, -3.332333f, 3.333333f, 1e-6f);
    ExpectVector(k.screenParams, 800, 600, 1.00125f, 1.0016667f, 1e-6f);
    EXPECT_EQ(k.orthographicParams[3], 0.0f) << "a perspective projection";

    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.reversedDepth = 1; });
    const BuiltinCameraConstants reversed = Constants();
    ExpectVector(reversed.depthBufferParams, 3332.333f, 1, 3.332333f, 0.001f, 1e-6f);
    // Compared exactly: y is 1 - ratio + ratio, and computing it in float instead of double could
    // leave a visible rounding error.
    EXPECT_EQ(reversed.depthBufferParams[1], 1.0f);
    EXPECT_FLOAT_EQ(reversed.depthBufferParams[3], 1.0f / 1000.0f);

    // Adds to the earlier edit, so reversed depth is still on here. Only the sign in
    // projectionParams is checked.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.flipsProjection = 1; });
    EXPECT_EQ(Constants().projectionParams[0], -1.0f);
}

TEST_F(CameraRenderSetup, ZeroNearClipAndOrthographicCameras) {
    camera->projectionMode = kProjectionCustom;
    float custom[16];
    // The matrix comes from outside the camera's own projection settings, so the flag has to be
    // found from its bottom row.
    Matrix_Orthographic(custom, -2, 2, -1, 1, 0.5f, 10);
    Camera_SetCustomProjection(camera, custom);
    EXPECT_EQ(Constants().orthographicParams[3], 1.0f) << "bottom row (0, 0, 0, 1)";

    camera->projectionMode = kProjectionStandard;
    camera->nearClip = 0.0f;
    camera->projectionDirty = 1;
    const BuiltinCameraConstants k = Constants();
    EXPECT_EQ(k.projectionParams[1], 0.0f);
    // The near clip itself is still reported as 0; the substitute of 1 is used in the ratio, 1000
    // * 1 = 1000.
    EXPECT_EQ(k.depthBufferParams[1], 1000.0f) << "1/near reads 1 for a zero near clip";
}

TEST_F(CameraRenderSetup, InversesInTheConstantsMatchGlm) {
    struct Pose {
        float x, y, z, fieldOfView;
    };
    // One pose at the origin and two away from it, with narrow and wide fields of view, so that
    // both the translation and the projection scale vary.
    const Pose poses[] = {{0, 0, 0, 60}, {1, 2, 3, 90}, {-5, 0.5f, 12, 20}};
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.fieldOfView);
        Place(pose.x, pose.y, pose.z);
        camera->viewIsImplicit = 1;
        camera->fieldOfView = pose.fieldOfView;
        camera->projectionDirty = 1;
        const BuiltinCameraConstants k = Constants();
        const glm::mat4 projection = glm::make_mat4(k.projectionMatrix);
        const glm::mat4 inverse = glm::inverse(projection);
        // The flipped view keeps a bottom row of (0, 0, 0, 1), so glm's affine inverse is a fair
        // comparison for it. The projection above needs the full inverse.
        const glm::mat4 affine = glm::affineInverse(glm::make_mat4(k.flippedWorldToCamera));
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(k.inverseProjectionMatrix[i], glm::value_ptr(inverse)[i], 1e-4f);
            EXPECT_NEAR(k.flippedCameraToWorld[i], glm::value_ptr(affine)[i], 1e-4f);
        }
        ExpectVector(k.cameraWorldPosition, pose.x, pose.y, pose.z, 0, 1e-5f);
    }
}

TEST_F(CameraRenderSetup, SinglePassStereoSwitchesByRenderFlags) {
    // A preferred method of 3 differs from the fixed method 2, so the mode shows which flags read
    // the capability record and which one does not.
    g_capabilityRecord.preferredSinglePassMethod = 3;
    struct Case {
        uint32_t flags;
        bool applies;
        int32_t mode;
        int bit;
    };
    const Case cases[] = {
        {kRenderFlagSinglePass1, true, 3, kFeatureSinglePassMethod1},
        {kRenderFlagSinglePass2, true, 2, kFeatureSinglePassMethod2},
        {kRenderFlagSinglePass3, true, 3, kFeatureSinglePassMethod3},
        {kRenderFlagPerFrame, false, 0, -1},
    };
    GlobalRenderState* state = GlobalRenderState_Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(SinglePassStereo_Enable(&device, state, c.flags), c.applies);
        EXPECT_EQ(RenderDeviceState_Get()->camera.singlePassMode, c.mode);
        if (c.bit >= 0) {
            EXPECT_TRUE(GlobalRenderState_HasFeature(state, c.bit));
        }
        // For the per-frame case nothing was switched on, so this returns early and the checks
        // below confirm that the state was left alone.
        Camera_EndSinglePassStereo(&device, state, c.flags);
        EXPECT_EQ(RenderDeviceState_Get()->camera.singlePassMode, 0);
        // Compares the whole word, so a bit cleared in the wrong place or left behind would show
        // up.
        EXPECT_EQ(*state->featureBits, 0u) << "switched off with its feature bit";
    }
}

TEST_F(CameraRenderSetup, StereoEyeConstantsComeInKindOrderForTheMaskedEyes) {
    struct Case {
        int32_t mask;
        std::vector<int32_t> eyes;
    };
    const Case cases[] = {{3, {0, 1}}, {2, {1}}, {1, {0}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Without this, calls from the previous mask would be counted again.
        device.ClearRecords();
        camera->stereoEyeMask = c.mask;
        Camera_SetStereoEyeConstants(camera, &device, 2, false);
        const auto matrices = device.Calls<device_call::SetStereoMatrix>();
        ASSERT_EQ(matrices.size(), 6 * c.eyes.size());
        // The order in which Camera_SetStereoEyeConstants sends its matrices for an eye. With mask
        // 3 the twelve calls are six for eye 0 and then six for eye 1, so i / 6 picks the eye and
        // i % 6 the kind.
        const int32_t kinds[6] = {0, 1, 16, 17, 4, 5};
        for (size_t i = 0; i < matrices.size(); ++i) {
            EXPECT_EQ(matrices[i].eye, c.eyes[i / 6]);
            EXPECT_EQ(matrices[i].kind, kinds[i % 6]);
        }
        // A viewport is set for each eye in the mask whichever way it was worked out, and none for
        // mask 0.
        ExpectCallCount<device_call::SetEyeViewport>(device, c.eyes.size());
    }
}

TEST_F(CameraRenderSetup, PoolStereoModeFollowsTheStereoPath) {
    XrDevice xr;
    struct Case {
        const char* name;
        bool stereo;
        bool arrays;
        int32_t singlePass;
        int32_t mode;
    };
    // The texture array case has no single-pass mode set, and the last two differ in the
    // single-pass mode alone, so each branch of the choice is reached once.
    const Case cases[] = {
        {"mono", false, false, 0, 0},
        {"texture arrays", true, true, 0, 3},
        {"single pass", true, false, 2, 2},
        {"multi pass", true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_xrDevice = c.stereo ? &xr : nullptr;
        xr.usesTextureArrays = c.arrays;
        g_screenState.stereo = c.stereo;
        camera->cameraKind = kCameraKindStereo;
        RenderDeviceState_Get()->camera.singlePassMode = c.singlePass;
        Camera_SetPoolStereoMode(camera);
        EXPECT_EQ(RenderTexturePool_GetStereoMode(), c.mode);
    }
    // Both values live outside the fixture's camera, so they are reset for whatever runs next.
    RenderDeviceState_Get()->camera.singlePassMode = 0;
    RenderTexturePool_SetStereoMode(0);
}

TEST_F(CameraRenderSetup, AnHdrTargetSetsTheFeatureBitAndFormatsPastTheTableReadAsZero) {
    RenderTargetTexture* texture = AddTexture();
    GlobalRenderState* state = GlobalRenderState_Get();
    struct Case {
        int32_t format;
        bool hdr;
    };
    // Format 400 lies past the last table entry, 151, and is looked up as 0, which is not a float
    // format. The HDR case comes first, so the second also shows the bit being cleared.
    const Case cases[] = {{48, true}, {8, false}, {400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        texture->desc.colorFormat = c.format;
        camera->targetTexture = texture;
        // Null parameters and no flags leave out the target binding and the camera constants; the
        // HDR state is set before either is considered.
        Camera_SetupRenderTarget(camera, state, nullptr, 0);
        EXPECT_EQ(camera->targetIsHdr, c.hdr);
        EXPECT_EQ(GlobalRenderState_HasFeature(state, kFeatureHdrTarget), c.hdr);
    }
    camera->targetTexture = nullptr;
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(CameraRenderSetup, AStereoPassTakesTheEyesMatricesAndKeepsTheCamerasForLater) {
    XrDevice xr;
    xr.passAspect[0] = xr.passAspect[1] = 0.9f;
    for (int eye = 0; eye < 2; ++eye) {
        Matrix_Perspective(xr.eyeProjection[eye], 100.0f, 0.9f, 0.1f, 100.0f);
        // A translation of +0.03 in the view puts eye 0 at x = -0.03, and eye 1 lies at +0.03. The
        // opposite signs tell which eye's matrix was taken.
        float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, eye == 0 ? 0.03f : -0.03f, 0, 0, 1};
        std::memcpy(xr.eyeWorldToCamera[eye], view, sizeof(view));
    }
    // Eye frustums are off-centre, which is not an oblique near plane; the
    // left eye's is also oblique.
    xr.eyeProjection[1][8] = 0.1f;
    xr.eyeProjection[0][8] = -0.1f;
    xr.eyeProjection[0][2] = 0.2f;
    g_xrDevice = &xr;
    g_screenState.stereo = 1;
    camera->cameraKind = kCameraKindStereo;
    // Read before the pass, as the pass overwrites it. It is compared with the saved state further
    // down.
    const float before = camera->projection[0];
    ASSERT_TRUE(Camera_SetupStereoPass(camera, GlobalRenderState_Get(), 0, 1));
    EXPECT_EQ(camera->inStereoRender, 1);
    EXPECT_EQ(xr.lastPass, 1);
    EXPECT_EQ(camera->aspect, 0.9f);
    EXPECT_EQ(camera->aspectIsAutomatic, 0);
    EXPECT_EQ(camera->projectionMode, kProjectionCustom);
    // Pass 1 takes the matrices of eye 1, hence the negative translation.
    EXPECT_FLOAT_EQ(camera->worldToCamera[12], -0.03f);
    EXPECT_FLOAT_EQ(camera->projection[0], xr.eyeProjection[1][0]);
    EXPECT_EQ(camera->nonObliqueIsImplicit, 0);
    EXPECT_FLOAT_EQ(camera->nonObliqueProjection[8], 0.1f);
    EXPECT_EQ(camera->savedMatrixState.projection[0], before) << "the camera's own matrices are kept";
    EXPECT_EQ(camera->savedMatrixState.projectionMode, kProjectionStandard);
    EXPECT_FLOAT_EQ(ExpectLastCall<device_call::SetProjectionMatrix>(device).matrix[0],
                    xr.eyeProjection[1][0]);
    ExpectCallCount<device_call::SetViewport>(device, 1);  // per-frame flags apply the target

    device.ClearRecords();
    // Follows directly on the pass above, so the camera still holds the matrices of eye 1 when eye
    // 0 is set up.
    Camera_SetupStereoEye(camera, 0);
    EXPECT_FLOAT_EQ(ExpectLastCall<device_call::SetViewMatrix>(device).matrix[12], 0.03f);
    // One set of camera constants shows that the single-eye path ran: the single-pass path returns
    // before sending them.
    ExpectCallCount<device_call::SetBuiltinCameraConstants>(device, 1);
    EXPECT_FLOAT_EQ(camera->projection[2], 0.2f);
    // Eye 0 has -0.1 in this element, so the 0.1 left from eye 1 shows that the oblique matrix did
    // not overwrite the stored one.
    EXPECT_FLOAT_EQ(camera->nonObliqueProjection[8], 0.1f) << "an oblique projection is not the non-oblique one";
    g_xrDevice = nullptr;
}

}  // namespace
}  // namespace orrery
