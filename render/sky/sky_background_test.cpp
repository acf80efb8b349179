/*
 * Runs the sky draw against a recording graphics device and checks the calls, matrices and global
 * constants it leaves in the record. The fixture swaps that device in, opens a frame and builds
 * one material over a shader whose passes, tags and name the tests edit. The hooks installed by
 * the fixture stand in for the lights: they answer from HookLog's static fields and note what the
 * draw asked for. Set-up and restore send the same kinds of call, so the tests tell them apart by
 * their place before or after the first draw. The meshes, property arrays and override flag
 * outlive a test, so teardown has to clear them before the previous device returns. The last two
 * tests check the cube's vertices and the vertex layout without a device.
 */
#include "render/sky/sky_background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_test_support.h"
#include "render/camera/camera_render_path.h"
#include "render/device/device_matrix.h"
#include "render/render_module.h"
#include "render/device/render_device_state.h"
#include "render/sky/sky_sphere_mesh.h"
#include "math/projection_services.h"
#include "objects/types/object_factory.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {
namespace {

using testing::CameraFixture;

// Gives p[10] = 1e-6 - 1 = -0.999999 in the projections checked below, which compare as floats
// because the value is rounded.
constexpr float kEpsilon = 1e-6f;  // kSkyInfiniteEpsilon at the default global scale

// Records of kind R made before the first draw of the recording (what the
// sky set up, before the scope's restore at the end).
template <class R>
std::vector<R> CallsBeforeFirstDraw(const RecordingGraphicsDevice& device) {
    // Walks the record in call order and stops at the first DrawStreams. With no draw in the
    // record the scan runs to the end, so restoring calls would be included too.
    std::vector<R> out;
    for (const DeviceRecordEntry& e : device.Records()) {
        // The draw is tested for before the wanted type, so asking for DrawStreams itself gives an
        // empty list.
        if (std::holds_alternative<device_call::DrawStreams>(e.call)) break;
        if (const R* r = std::get_if<R>(&e.call)) out.push_back(*r);
    }
    return out;
}

// What the hooks saw while a draw ran.
struct HookLog {
    // The fields are static because the hooks are plain function pointers with no object to carry
    // state. They therefore survive from one test to the next until Reset runs.
    static inline std::vector<uint64_t> masks;
    static inline std::vector<int> clearedBits;
    static inline int resets = 0;
    static inline bool haveLight = false;
    static inline float colour[4] = {};
    static inline Quaternionf rotation{0, 0, 0, 1};
    // The two matrix properties as the draw had them when the lights were set.
    static inline uint64_t projectionsDuringDraw = 0;
    // Flat copies, 16 floats a matrix: the matrix of eye n starts at 16n.
    static inline std::vector<float> projectionValues;
    static inline std::vector<float> combinedValues;

    // Leaves colour and rotation alone, since MainLight reads them only while haveLight is set,
    // and combinedValues, which ResetLights refills. A test that wants a light must set haveLight
    // after this call.
    static void Reset() {
        masks.clear();
        clearedBits.clear();
        resets = 0;
        haveLight = false;
        projectionsDuringDraw = 0;
        projectionValues.clear();
    }
    // Notes the mask before deciding on an answer, so a test can check the lookup even when no
    // light is found. On false both outputs stay unwritten.
    static bool MainLight(uint64_t mask, float out[4], Quaternionf* r) {
        masks.push_back(mask);
        if (!haveLight) return false;
        std::memcpy(out, colour, sizeof(colour));
        *r = rotation;
        return true;
    }
    // Doubles as a probe into the middle of a draw. The draw puts both matrix arrays back before
    // it returns, so their contents during the draw can only be copied from a hook that it calls
    // on the way.
    static void ResetLights() {
        ++resets;
        // The ids start at -1, so they have to be made before they are read here. ResetLights can
        // run without a test having made them.
        SkyBackground_InitPropertyIds();
        const int32_t id = SkyPropertyIds_Get().eyeProjection;
        projectionsDuringDraw = PropertySheet_CountMatrices(PropertySheet_Global(), id);
        projectionValues.assign(16 * projectionsDuringDraw, 0.0f);
        PropertySheet_CopyMatrices(projectionValues.data(), PropertySheet_Global(), id);
        const int32_t combinedId = SkyPropertyIds_Get().eyeMatrix;
        combinedValues.assign(16 * PropertySheet_CountMatrices(PropertySheet_Global(), combinedId), 0.0f);
        PropertySheet_CopyMatrices(combinedValues.data(), PropertySheet_Global(), combinedId);
    }
    static void ClearKeyword(int bit) { clearedBits.push_back(bit); }
};

// Owns the device, shader and material of a test. The members are built before SetUp and destroyed
// after TearDown, so the recording device is still there while teardown gives the buffers back.
class SkyBackgroundTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        // Clears the cached device state, so a test that expects globals.changed to be 0 or 1 does
        // not see what an earlier test wrote.
        RenderDeviceState_Reset();
        previousDevice = SetGraphicsDevice(&device);
        // The sky is drawn within the engine's frame; the tests read what
        // the draw sends.
        device.BeginFrame();
        // Drops what opening the frame recorded; tests that expect an empty record or count calls
        // start from zero.
        device.ClearRecords();
        HookLog::Reset();
        shader.name = "Plain/Sky";
        // 2000 lies above the six-face limit of 1000, so a material that takes its queue from the
        // shader gets the sphere unless a test changes the queue, tags or name.
        shader.ownData.defaultOrder = 2000;
        material = Material_CreateFromShader(&shader);
    }
    void TearDown() override {
        // The material goes first because it was made from the shader. The shader is a member of
        // the fixture, so it is only unregistered here and not deleted.
        Object_DeleteVirtual(material);
        Object_UnregisterInstance(&shader);
        // Must run while the recording device is still the current one, since the buffers were
        // made on it. The meshes are kept outside the fixture, so otherwise the next test would
        // draw with handles of a device that is gone.
        SkyBackground_ReleaseMeshes();
        // Makes the ids in case no draw of this test did; setting zero matrices then empties both
        // arrays in the global sheet, which the tests share.
        SkyBackground_InitPropertyIds();
        for (int32_t id : {SkyPropertyIds_Get().eyeProjection, SkyPropertyIds_Get().eyeMatrix})
            GlobalPropertyStore_SetValues(PropertySheet_Global(), id, kPropertyKindMatrix, nullptr, 0);
        g_skyLightColourOverride = 0;
        SetGraphicsDevice(previousDevice);
        RenderDeviceState_Reset();
        CameraFixture::TearDown();
    }
    // Fills all kMaterialPassLimit slots and not just the first count, so kinds, disabled flags
    // and channels left by an earlier case are gone. Passes start as type 0, enabled, reading just
    // the mesh's channels; a test changes single slots after this call.
    void SetPasses(int32_t count) {
        shader.passes.count = count;
        for (int32_t i = 0; i < kMaterialPassLimit; ++i) {
            shader.passes.states[i] = 0x10 + uint32_t(i);
            shader.passKinds[i] = 0;
            shader.passDisabled[i] = 0;
            shader.passChannels[i] = kSkyMeshChannels;
        }
    }
    std::vector<device_call::DrawStreams> Draws() const { return device.Calls<device_call::DrawStreams>(); }

    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    ScopedHooks<SkyBackgroundHooks> skyHooks{g_skyBackgroundHooks,
                                             {HookLog::MainLight, HookLog::ResetLights, HookLog::ClearKeyword}};
    Shader shader{1};
    Material* material = nullptr;
};

// Either null argument must end the draw before its first effect: no device call, no write to the
// global constants and no light lookup.
TEST_F(SkyBackgroundTest, NullMaterialOrCameraDrawsNothingAndTouchesNoDeviceState) {
    SkyBackground_Draw(nullptr, camera);
    SkyBackground_Draw(material, nullptr);  // a script's call without a camera
    EXPECT_TRUE(device.Records().empty());
    EXPECT_EQ(RenderDeviceState_Get()->globals.changed, 0);
    EXPECT_TRUE(HookLog::masks.empty());
}

// Which form a material is drawn in: six cube faces (face n with pass n, six
// vertices from 6n of the 864-byte cube) or the sphere once per pass.
TEST_F(SkyBackgroundTest, SixFaceCandidatesWithSixPassesDrawTheCubeOthersTheSphere) {
    const SkyMaterialTags& tags = SkyMaterialTags_Get();
    struct Case {
        const char* name;
        int32_t materialQueue;
        int32_t shaderQueue;
        int32_t passes;
        std::vector<std::pair<int32_t, int32_t>> tags;
        const char* shaderName;
        uint8_t noSixFace;
        bool sixFace;
    };
    // Each row varies what decides the form. The queue limit is inclusive: 1000 qualifies and 1001
    // does not, while -1 falls back to the shader's queue, here 900. The tag and name rows use
    // queue 2000, so the queue cannot be what qualifies them. The last two rows are candidates by
    // queue and still get the sphere, one for having five passes, the other for the shader's flag.
    const Case cases[] = {
        {"queue 1000", 1000, 3000, 6, {}, "Plain", 0, true},
        {"queue 1001, nothing else", 1001, 3000, 6, {}, "Plain", 0, false},
        {"the shader's queue when the material has none", -1, 900, 6, {}, "Plain", 0, true},
        {"tag key equal to tag A", 2000, 3000, 6, {{tags.key, tags.a}}, "Plain", 0, true},
        {"tag key of another value", 2000, 3000, 6, {{tags.key, tags.b}}, "Plain", 0, false},
        {"tag C equal to tag B", 2000, 3000, 6, {{tags.c, tags.b}}, "Plain", 0, true},
        {"name holding the text of tag B", 2000, 3000, 6, {}, "Custom/SkyboxSixSided", 0, true},
        {"a candidate without six passes", 1000, 3000, 5, {}, "Plain", 0, false},
        {"a candidate whose shader forbids it", 1000, 3000, 6, {}, "Plain", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forces the mesh to be built again in each case, so the record holds exactly one buffer
        // creation whose size tells cube from sphere. Releasing before the records are cleared
        // keeps the destroy calls out of the case.
        SkyBackground_ReleaseMeshes();
        device.ClearRecords();
        SetPasses(c.passes);
        material->sortValue = c.materialQueue;
        shader.ownData.defaultOrder = c.shaderQueue;
        shader.tags = c.tags;
        shader.name = c.shaderName;
        shader.noSixFaceBackground = c.noSixFace;

        SkyBackground_Draw(material, camera);

        const auto draws = Draws();
        // The number of draws does not show the form: six passes give six draws of the sphere as
        // well. The buffer size and vertex ranges below decide it.
        ASSERT_EQ(draws.size(), size_t(c.passes));
        const auto created = device.Calls<device_call::CreateVertexStreams>();
        ASSERT_EQ(created.size(), 1u);
        if (c.sixFace) {
            EXPECT_EQ(created[0].bytes, kSkyCubeBufferBytes);
            for (size_t face = 0; face < draws.size(); ++face) {
                ASSERT_EQ(draws[face].ranges.size(), 1u);
                // Face 5, for example, starts at vertex 30 and ends at 35, the last of the 36.
                EXPECT_EQ(draws[face].ranges[0].firstVertex, 6 * face) << "first vertex of face " << face;
                EXPECT_EQ(draws[face].ranges[0].vertexCount, 6u);
                EXPECT_EQ(draws[face].streams.streams[0], DeviceStream_FromBuffer(created[0].result));
            }
        } else {
            EXPECT_EQ(created[0].bytes, uint64_t{SkySphereMesh_VertexCount()} * sizeof(SkyVertex));
            for (const auto& draw : draws) {
                EXPECT_EQ(draw.ranges[0].firstVertex, 0u);
                EXPECT_EQ(draw.ranges[0].vertexCount, SkySphereMesh_VertexCount());
                EXPECT_EQ(draw.streams.streams[0], DeviceStream_FromBuffer(created[0].result));
            }
        }
        // Each drawn pass was set up once, with the global property store.
        ExpectCallCount<device_call::BeforePassSetup>(device, size_t(c.passes));
        ExpectCallCount<device_call::ApplyPropertySheet>(device, size_t(c.passes));
    }
}

// Passes 0 to 2 have the accepted types 0, 1 and 4 and are drawn. Passes 3 and 4 fall out by type.
// Passes 5 and 6 keep type 0 from SetPasses, so 5 is skipped for its disabled flag alone and 6
// only once its set-up fails. That gives three draws.
TEST_F(SkyBackgroundTest, SpherePassesOfOtherTypesDisabledOrFailingAreSkipped) {
    SetPasses(7);
    shader.passKinds[0] = 0;
    shader.passKinds[1] = 1;
    shader.passKinds[2] = 4;
    shader.passKinds[3] = 5;  // not a sphere pass type
    shader.passKinds[4] = 2;  // nor a grab pass
    shader.passDisabled[5] = 1;
    shader.passes.states[6] = kPassStateNotApplicable;  // its set-up fails
    shader.flagByte = kShaderFlagRefreshKeywords;
    SkyBackground_Draw(material, camera);
    EXPECT_EQ(Draws().size(), 3u);
    // Refreshed before each pass that got as far as its set-up.
    EXPECT_EQ(material->keywordRefreshes, 4);
}

TEST_F(SkyBackgroundTest, DefaultStreamJoinsWhenThePassReadsChannelsTheMeshLacks) {
    struct Case {
        uint32_t channels;
        bool defaultStream;
    };
    // Bit n of a mask stands for channel n, so 0x19 is channels 0, 3 and 4, those the mesh has.
    // Reading channel 1 (0x2) or 12 (0x1000) brings in the default stream. Channel 5 (0x20) is
    // missing from the mesh too but does not, being a higher texture coordinate than channel 4.
    const Case cases[] = {
        {kSkyMeshChannels, false}, {0x1, false},  // fewer channels than the mesh has
        {0x19 | 0x2, true},                       // the normal is not in the mesh
        {0x19 | 0x1000, true},                    // nor the skin weights
        {0x19 | 0x20, false},                     // a texture coordinate above the lowest one the mesh has
    };
    SetPasses(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        device.ClearRecords();
        shader.passChannels[0] = c.channels;
        SkyBackground_Draw(material, camera);
        const auto draw = ExpectCall<device_call::DrawStreams>(device);
        ASSERT_EQ(draw.streams.count, c.defaultStream ? 2u : 1u);
        if (c.defaultStream) {
            EXPECT_EQ(draw.streams.streams[1], device.GetDefaultStream());
        }
        // A layout must have been made for both forms, with and without the second stream.
        EXPECT_NE(draw.layout, 0u);
    }
}

// The mono infinite projection: the camera's projection rebuilt with the
// scaled near plane (or the unit matrix for an orthographic camera), its far
// plane moved to infinity; the view reset; the sphere scaled about the camera.
TEST_F(SkyBackgroundTest, MonoCamerasDrawWithAnInfiniteFarPlaneAndGetTheirMatricesBack) {
    SetPasses(1);
    Place(3.0f, 4.0f, 5.0f);
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic);
        device.ClearRecords();
        camera->orthographic = orthographic;
        camera->nonObliqueDirty = 1;
        // An easily recognised matrix that the sky would not produce itself, so finding it in the
        // device at the end proves a restore.
        const float before[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1};
        RenderDevice_SetProjectionMatrix(&device, before);
        RenderDevice_SetViewMatrix(&device, before);
        RenderDevice_SetWorldMatrix(&device, before, 0);
        // Drops the three calls that planted the old matrices; otherwise they would count as the
        // sky's own set-up.
        device.ClearRecords();

        SkyBackground_Draw(material, camera);

        const auto projections = CallsBeforeFirstDraw<device_call::SetProjectionMatrix>(device);
        ASSERT_EQ(projections.size(), 1u);
        const float* p = projections[0].matrix;
        // With e = 1e-6, a point at distance d has depth (1 - e) - (2 - e) x n / d. At d = n that
        // is -1, the near plane; as d grows it approaches 0.999999 and stays below 1, so the far
        // plane does not clip the sky.
        const float n = camera->nearClip * kSkyInfiniteNearScale;
        EXPECT_FLOAT_EQ(p[10], kEpsilon - 1.0f);
        EXPECT_EQ(p[11], -1.0f);
        EXPECT_FLOAT_EQ(p[14], (kEpsilon - 2.0f) * n);
        // An orthographic camera starts from the unit matrix, and only entries 10, 11 and 14 are
        // rewritten, so the diagonal entries 0, 5 and 15 keep their 1.
        if (orthographic) {
            EXPECT_EQ(p[0], 1.0f);
            EXPECT_EQ(p[5], 1.0f);
            EXPECT_EQ(p[15], 1.0f);
        } else {
            // Asks the camera for the projection with the same halved near distance. Entries 0 and
            // 5 are compared because the infinite form leaves them as they were.
            float expected[16];
            Camera_GetNonObliqueProjectionWithNear(camera, n, expected);
            EXPECT_FLOAT_EQ(p[0], expected[0]);
            EXPECT_FLOAT_EQ(p[5], expected[5]);
        }
        const auto views = CallsBeforeFirstDraw<device_call::SetViewMatrix>(device);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(std::memcmp(views[0].matrix, kIdentityMatrix16, 64), 0);
        const auto worlds = CallsBeforeFirstDraw<device_call::SetWorldMatrix>(device);
        ASSERT_EQ(worlds.size(), 1u);
        // Without a far plane the sphere may lie beyond the far distance: a far distance of 1000
        // would give a scale of 10000. The camera's position sits in entries 12 to 14.
        const float scale = camera->farClip * kSkyInfiniteFarScale;
        const float world[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, 3, 4, 5, 1};
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(worlds[0].matrix[i], world[i]) << i;

        // Projection, view, world back as they were, then the planes (which
        // read the projection as the device applies it).
        const auto names = CallNames(device);
        ASSERT_GE(names.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
                  (std::vector<std::string>{"SetProjectionMatrix", "SetViewMatrix", "SetWorldMatrix",
                                            "AdjustProjection"}));
        const auto lastProjection = ExpectLastCall<device_call::SetProjectionMatrix>(device);
        const auto lastView = ExpectLastCall<device_call::SetViewMatrix>(device);
        const auto lastWorld = ExpectLastCall<device_call::SetWorldMatrix>(device);
        // Compared bit for bit: the matrices must come back as the saved values, not as something
        // worked out again.
        EXPECT_EQ(std::memcmp(lastProjection.matrix, before, 64), 0);
        EXPECT_EQ(std::memcmp(lastView.matrix, before, 64), 0);
        EXPECT_EQ(std::memcmp(lastWorld.matrix, before, 64), 0);
        EXPECT_EQ(RenderDeviceState_Get()->globals.changed, 1);
    }
}

// A stereo camera whose display device renders each eye on its own keeps the
// device's projections: the sky is scaled inside the far plane instead (the
// cube's corners too).
TEST_F(SkyBackgroundTest, StereoCamerasWithoutSinglePassScaleTheSkyInsideTheFarPlane) {
    XrDevice xr;
    xr.supportsSinglePass = 0;
    g_xrDevice = &xr;
    Place(1.0f, 2.0f, 3.0f);
    // A precondition of the test: a camera that is not stereo would be drawn with the infinite
    // projection, which the checks below rule out.
    ASSERT_TRUE(Camera_IsStereoEnabled(camera, false));
    for (bool sixFace : {false, true}) {
        SCOPED_TRACE(sixFace);
        device.ClearRecords();
        SetPasses(sixFace ? 6 : 1);
        // Together with the pass count this picks the form: queue 1000 with six passes gives the
        // cube, 3000 with one pass the sphere.
        material->sortValue = sixFace ? 1000 : 3000;
        SkyBackground_Draw(material, camera);
        EXPECT_TRUE(CallsBeforeFirstDraw<device_call::SetProjectionMatrix>(device).empty());
        const auto worlds = CallsBeforeFirstDraw<device_call::SetWorldMatrix>(device);
        ASSERT_EQ(worlds.size(), 1u);
        float scale = camera->farClip * kSkyFarScale;
        // The cube's corners lie at sqrt(3) times its scale, so the scale is divided by that to
        // bring them to the sphere's radius. For a far distance of 1000 the sphere gets 990 and
        // the cube about 571.6, whose corners are again at 990.
        if (sixFace) scale /= std::sqrt(3.0f);
        EXPECT_FLOAT_EQ(worlds[0].matrix[0], scale);
        EXPECT_FLOAT_EQ(worlds[0].matrix[10], scale);
        EXPECT_EQ(worlds[0].matrix[12], 1.0f);
        EXPECT_EQ(worlds[0].matrix[14], 3.0f);
    }
}

// With the device in a both-eyes mode the stereo pass is left for the draw;
// each eye gets its infinite projection and view, the two global matrix
// arrays carry them during the draw and hold their old values afterwards.
TEST_F(SkyBackgroundTest, MultiViewDrawsSetBothEyesAndPutTheGlobalMatricesBack) {
    SetPasses(1);
    device.SetStereoMode(2);
    for (int eye = 0; eye < 2; ++eye) {
        // The eyes get different fields of view, 60 and 70 degrees, and opposite sideways offsets,
        // so mixing up left and right fails the comparisons.
        Matrix_Perspective(camera->eyeProjection[eye], 60.0f + 10.0f * eye, 1.5f, 0.3f, 1000.0f);
        std::memcpy(camera->eyeWorldToCamera[eye], kIdentityMatrix16, 64);
        camera->eyeWorldToCamera[eye][12] = eye == 0 ? -0.03f : 0.03f;
    }
    SkyBackground_InitPropertyIds();
    const SkyPropertyIds ids = SkyPropertyIds_Get();
    struct Case {
        const char* name;
        uint32_t before;  // matrices each property held before
    };
    // The second case starts with both arrays empty, so the draw has to take its own matrices out
    // again and not only write old values back.
    for (const Case& c : {Case{"both held two matrices", 2}, Case{"neither existed", 0}}) {
        SCOPED_TRACE(c.name);
        device.ClearRecords();
        std::vector<float> old(32);
        for (size_t i = 0; i < old.size(); ++i) old[i] = 50.0f + float(i);
        for (int32_t id : {ids.eyeProjection, ids.eyeMatrix})
            GlobalPropertyStore_SetValues(PropertySheet_Global(), id, kPropertyKindMatrix, old.data(),
                                          c.before);

        SkyBackground_Draw(material, camera);

        const auto names = CallNames(device);
        // The first call of each kind is located: the stereo pass must end before the draw and
        // begin again after it. A missing draw needs no check of its own, because it would sit at
        // the end of the list and fail the comparison with begin.
        const auto end = std::find(names.begin(), names.end(), "EndStereoPass");
        const auto draw = std::find(names.begin(), names.end(), "DrawStreams");
        const auto begin = std::find(names.begin(), names.end(), "BeginStereoPass");
        ASSERT_NE(end, names.end());
        ASSERT_NE(begin, names.end());
        EXPECT_LT(end, draw);
        EXPECT_LT(draw, begin);

        const auto eyes = device.Calls<device_call::SetEyeMatrix>();
        // Two calls an eye, projection (kind 0) and then view (kind 1), so eye e is found at 2e
        // and 2e + 1. Four in the whole recording also means that the restore sends no eye
        // matrices.
        ASSERT_EQ(eyes.size(), 4u);
        const float n = camera->nearClip * kSkyInfiniteNearScale;
        for (int eye = 0; eye < 2; ++eye) {
            const auto& projection = eyes[2 * eye];
            EXPECT_EQ(projection.eye, eye);
            EXPECT_EQ(projection.kind, 0);
            EXPECT_FLOAT_EQ(projection.matrix[0], camera->eyeProjection[eye][0]);
            EXPECT_FLOAT_EQ(projection.matrix[10], kEpsilon - 1.0f);
            EXPECT_EQ(projection.matrix[11], -1.0f);
            EXPECT_FLOAT_EQ(projection.matrix[14], (kEpsilon - 2.0f) * n);
            EXPECT_EQ(eyes[2 * eye + 1].kind, 1);
            EXPECT_EQ(std::memcmp(eyes[2 * eye + 1].matrix, camera->eyeWorldToCamera[eye], 64), 0);
            // The first global array held the eye's projection while the sky was drawn.
            ASSERT_EQ(HookLog::projectionsDuringDraw, 2u);
            EXPECT_EQ(std::memcmp(&HookLog::projectionValues[16 * eye], projection.matrix, 64), 0);
            // The second held what the device read back: projection x view.
            float combined[16];
            // The product is rounded, so it is compared as floats, while the projection above,
            // stored as it was sent, is compared bit for bit.
            Matrix4x4_Multiply(projection.matrix, camera->eyeWorldToCamera[eye], combined);
            ASSERT_EQ(HookLog::combinedValues.size(), 32u);
            for (int i = 0; i < 16; ++i)
                EXPECT_FLOAT_EQ(HookLog::combinedValues[16 * eye + i], combined[i]) << i;
        }

        for (int32_t id : {ids.eyeProjection, ids.eyeMatrix}) {
            // Carries the case where the arrays were empty: the comparison below then covers zero
            // bytes and passes whatever the contents.
            ASSERT_EQ(PropertySheet_CountMatrices(PropertySheet_Global(), id), c.before);
            std::vector<float> now(32, 0.0f);
            PropertySheet_CopyMatrices(now.data(), PropertySheet_Global(), id);
            EXPECT_EQ(std::memcmp(now.data(), old.data(), 64 * c.before), 0);
        }
    }
}

// The light mask the main light is looked up with, its colour and rotated
// direction, and the fixed part of the lighting constants.
TEST_F(SkyBackgroundTest, LightingConstantsComeFromTheMainLightOfTheCamerasMask) {
    struct Case {
        const char* name;
        uint64_t sceneMask;
        int32_t kind;
        bool light;
        uint32_t colourOverride;
        uint64_t mask;
        float colour[4];
        float direction[3];
    };
    // A quarter turn about +y takes (0, 0, -1) to (-1, 0, 0).
    const float h = std::sqrt(0.5f);
    // A camera's own mask is used as it is; a mask of 0 is replaced by a default that depends on
    // the camera's kind. Without a light the colour is zero and the direction stays unrotated at
    // (0, 0, -1). The override suppresses only the colour: the direction still follows the light.
    const Case cases[] = {
        {"own mask, a light", 0x5, 1, true, 0, 0x5, {0.5f, 0.25f, 1, 1}, {-1, 0, 0}},
        {"scene-view kind without a mask",
         0,
         kCameraKindSceneDefault,
         false,
         0,
         kSkySceneViewLightMask,
         {0, 0, 0, 0},
         {0, 0, -1}},
        {"other kind without a mask", 0, 1, false, 0, kSkyDefaultLightMask, {0, 0, 0, 0}, {0, 0, -1}},
        {"a light under a colour override", 0x5, 1, true, 1, 0x5, {0, 0, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookLog::Reset();
        // Starts from fresh constants, so values written by the previous row cannot satisfy this
        // one.
        RenderDeviceState_Get()->globals = DeviceGlobalConstants{};
        camera->sceneMask = c.sceneMask;
        camera->cameraKind = c.kind;
        g_skyLightColourOverride = c.colourOverride;
        HookLog::haveLight = c.light;
        const float lightColour[4] = {0.5f, 0.25f, 1, 1};
        std::memcpy(HookLog::colour, lightColour, sizeof(lightColour));
        // With h x h = 0.5, this rotation takes +z to x = 2 x h x h = 1 and z = 1 - 2 x h x h = 0,
        // so -z ends at (-1, 0, 0). Rounding in h is why the direction is compared with a
        // tolerance.
        HookLog::rotation = {0, h, 0, h};

        SkyBackground_SetLightingConstants(camera, &device);

        ASSERT_EQ(HookLog::masks.size(), 1u);
        EXPECT_EQ(HookLog::masks[0], c.mask);
        const DeviceGlobalConstants& g = RenderDeviceState_Get()->globals;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g.mainLightColor[i], c.colour[i]) << i;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(g.mainLightDirection[i], c.direction[i], 1e-6f) << i;
        EXPECT_EQ(g.mainLightDirection[3], 0.0f);
        EXPECT_EQ(std::memcmp(g.defaultLighting, kSkyDefaultLighting, sizeof(kSkyDefaultLighting)), 0);
        EXPECT_EQ(g.changed, 1);
        // One reset is expected in every row, those with a light included.
        EXPECT_EQ(HookLog::resets, 1);
        EXPECT_EQ(HookLog::clearedBits, std::vector<int>{kSkyClearedKeywordBit});
    }
}

TEST_F(SkyBackgroundTest, ReleaseGivesBothBuffersBackAndTheNextDrawMakesThemAgain) {
    SetPasses(6);
    material->sortValue = 1000;
    SkyBackground_Draw(material, camera);  // the cube
    // The shader keeps its six passes; the queue alone moves the material from the cube to the
    // sphere, so that both buffers exist before the release.
    material->sortValue = 3000;
    SkyBackground_Draw(material, camera);  // the sphere
    const auto created = device.Calls<device_call::CreateVertexStreams>();
    ASSERT_EQ(created.size(), 2u);
    SkyBackground_ReleaseMeshes();
    const auto destroyed = device.Calls<device_call::DestroyBuffer>();
    ASSERT_EQ(destroyed.size(), 2u);
    // Accepts the two buffers in either order, since the order of release does not matter.
    for (const auto& c : created)
        EXPECT_TRUE(destroyed[0].buffer == c.result || destroyed[1].buffer == c.result);
    // The queue is still 3000, so only the sphere is made again: three creations in all, and the
    // draw must use the newest buffer, not a handle from before the release.
    SkyBackground_Draw(material, camera);
    ExpectCallCount<device_call::CreateVertexStreams>(device, 3);
    const auto draw = ExpectLastCall<device_call::DrawStreams>(device);
    EXPECT_TRUE(draw.drawn);
    EXPECT_EQ(draw.streams.streams[0],
              DeviceStream_FromBuffer(ExpectLastCall<device_call::CreateVertexStreams>(device).result));
}

// The camera's background step draws a material background as its sky once
// the render module is installed, and nothing without it.
TEST_F(SkyBackgroundTest, TheCamerasBackgroundStepDrawsAMaterialAsItsSky) {
    SetPasses(1);
    // Static because the hook below is a lambda turned into a plain function pointer, which cannot
    // capture a local variable.
    static Material* background = nullptr;
    background = material;
    ScopedHooks<CameraBackgroundObjectHooks> backgroundObject(
        g_cameraBackgroundObjectHooks, {[](Camera*) -> EngineObject* { return background; }});
    ASSERT_TRUE(Render_Install());
    camera->clearFlags = 1;
    Camera_DrawBackground(camera);
    ExpectCallCount<device_call::DrawStreams>(device, 1);
    Render_Uninstall();
    Camera_DrawBackground(camera);
    // The record is not cleared in between, so a count that stays at 1 means the second step drew
    // nothing.
    ExpectCallCount<device_call::DrawStreams>(device, 1);
}

// Each face's six vertices lie on its side of the unit cube, cover the face's
// coordinates and wind counter-clockwise seen from outside, as the sphere does.
TEST(SkyCube, FacesLieOnTheirSidesAndFaceOutward) {
    const int axis[6] = {0, 0, 1, 1, 2, 2};
    const float side[6] = {1, -1, 1, -1, 1, -1};
    for (int face = 0; face < kSkyFaceCount; ++face) {
        SCOPED_TRACE(face);
        for (int t = 0; t < 2; ++t) {
            // Triangle t of a face is three vertices in a row: face 2, triangle 1 is vertices 15
            // to 17.
            const SkyCubeVertex* v = &kSkyCubeVertices[6 * face + 3 * t];
            float u[3], w[3], n[3];
            for (int i = 0; i < 3; ++i) {
                u[i] = v[1].position[i] - v[0].position[i];
                w[i] = v[2].position[i] - v[0].position[i];
            }
            n[0] = u[1] * w[2] - u[2] * w[1];
            n[1] = u[2] * w[0] - u[0] * w[2];
            n[2] = u[0] * w[1] - u[1] * w[0];
            // The cross product of two edges points towards the side from which the triangle looks
            // counter-clockwise. Multiplying by the side's sign makes one test fit both
            // directions: on the -y face the normal's y is negative, and times -1 it is positive.
            EXPECT_GT(n[axis[face]] * side[face], 0.0f) << "triangle " << t;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(v[k].position[axis[face]], side[face]);
                EXPECT_EQ(v[k].colour, 0xFFFFFFFFu);
                EXPECT_TRUE(v[k].uv[0] == 0.0f || v[k].uv[0] == 1.0f);
            }
        }
    }
}

TEST(SkyVertexLayouts, OneInterleavedStreamInChannelOrder) {
    const uint8_t sphere[kVertexChannelCount][2] = {{0, 3}, {0, 3}, {0, 4}, {2, 4}, {0, 3}, {0, 2}, {0, 2},
                                                    {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4}, {6, 4}};
    // The table describes all channels, but only those in the mask may enter the layout.
    const VertexChannelTable table = VertexLayout_Create(sphere, kSkyMeshChannels);
    EXPECT_EQ(table.strides[0], sizeof(SkyVertex));
    EXPECT_EQ(table.channels[0].offset, offsetof(SkyVertex, position));
    EXPECT_EQ(table.channels[3].offset, offsetof(SkyVertex, colour));
    // The sphere's vector travels in channel 4 with three components, the channel the cube uses
    // for its face coordinates. Channel 1 must therefore be absent below, although the vertex has
    // a member called normal.
    EXPECT_EQ(table.channels[4].offset, offsetof(SkyVertex, normal));
    EXPECT_EQ(table.channels[4].dimension, 3);
    for (int c : {1, 2, 5, 12, 13}) EXPECT_FALSE(VertexChannel_IsPresent(table.channels[c])) << c;
}

}  // namespace
}  // namespace orrery
