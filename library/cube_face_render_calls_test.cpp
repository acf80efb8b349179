// A camera rendered into the six faces of a cube texture that keeps its
// pixels, as scripts call it on a started library: each face is drawn into
// a temporary, finished, read back into the face, and the pixels go to the
// device once after the last face; targets that cannot take the faces are
// refused before anything is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "gfx/capability_queries.h"
#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "gfx/render_target_texture.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/textures/cube_texture.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr int32_t kRgba8 = 8;
constexpr uint32_t kReadPixelsUsage = 0x200;
constexpr float kFaceColours[6][4] = {{1, 0, 0, 1},       {0, 1, 0, 1},    {0, 0, 1, 1},
                                      {1, 1, 0, 1},       {0, 1, 1, 1},    {0.2f, 0.4f, 0.6f, 1}};

// What the player heard: each face's colour is set after the face before
// it was drawn, so every face clears to its own; the renderer update
// service is told when the face render starts and ends.
Camera* g_camera = nullptr;
std::vector<bool> g_faceRenderActive;
void NextFaceColour(Camera* c, int32_t face) {
    if (c == g_camera && face + 1 < 6) Camera_StoreBackgroundColor(c, kFaceColours[face + 1]);
}
void FaceRenderActive(bool active) { g_faceRenderActive.push_back(active); }

class CubeFaceRenderCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        camera = AddComponent<Camera>(NewEntity(u"eye"), "Camera");
        ASSERT_NE(camera, nullptr);
        Camera_Reset(camera);
        const float viewport[4] = {0, 0, 1, 1};
        Call<void>("Camera_SetNormalizedViewport", camera, viewport);
        Call<void>("Camera_SetClearMode", camera, 2);
        Call<void>("Camera_SetFlagP", camera, uint8_t{0});  // no wide-range intermediate
        g_camera = camera;
        g_faceRenderActive.clear();
    }
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        g_camera = nullptr;
        ScriptCallTest::TearDown();
    }
    CubeTexture* NewCube(int32_t size) {
        ScriptObject* self = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        if (!Call<bool>("Texture_CreateCubeLike", self, size, size, kRgba8, true, int32_t{1})) return nullptr;
        auto* cube = static_cast<CubeTexture*>(ManagedToNativeObject(self));
        made.push_back(cube);
        return cube;
    }
    // The names of the records since the last clear that the face render is
    // about, runs of one name kept once.
    std::vector<std::string> FaceSteps() const {
        static const std::set<std::string> kSteps = {"Clear", "FinishSurface", "ReadTargetBytes", "UpdateTexture",
                                                     "SetCubeFlag"};
        std::vector<std::string> steps;
        for (const DeviceRecordEntry& entry : device->Records()) {
            std::string name = std::visit([](const auto& r) { return std::string(r.kName); }, entry.call);
            if (kSteps.count(name) != 0 && (steps.empty() || steps.back() != name)) steps.push_back(name);
        }
        return steps;
    }

    RecordingGraphicsDevice* device = nullptr;
    Camera* camera = nullptr;
    std::vector<EngineObject*> made;
};

// Without a host's player steps (the started library as it is) the faces
// render the same way: nothing between faces changes the clear, so every
// face holds the camera's one background colour, and nobody is told of the
// face render.
TEST_F(CubeFaceRenderCallsTest, WithoutThePlayersStepsEveryFaceStillRendersAndUploadsOnce) {
    CubeTexture* cube = NewCube(4);
    ASSERT_NE(cube, nullptr);
    Call<void>("Camera_SetBackgroundColor", camera, kFaceColours[0]);
    device->ClearRecords();

    ASSERT_TRUE(Call<bool>("Camera_RenderIntoTarget", camera, static_cast<EngineObject*>(cube), int32_t{0x3F}));

    std::vector<std::string> expected = {"SetCubeFlag"};
    for (int face = 0; face < 6; ++face)
        expected.insert(expected.end(), {"Clear", "FinishSurface", "ReadTargetBytes"});
    expected.insert(expected.end(), {"SetCubeFlag", "UpdateTexture"});
    EXPECT_EQ(FaceSteps(), expected);
    EXPECT_EQ(device->Calls<device_call::UpdateTexture>().size(), 6u);
    EXPECT_TRUE(g_faceRenderActive.empty());
    const auto clears = device->Calls<device_call::Clear>();
    ASSERT_EQ(clears.size(), 6u);
    for (int face = 1; face < 6; ++face)
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(clears[face].color[channel], clears[0].color[channel]) << "face " << face;
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

TEST_F(CubeFaceRenderCallsTest, EachFaceIsDrawnFinishedAndReadBackThenTheCubeUploadsOnce) {
    CubeTexture* cube = NewCube(8);
    ASSERT_NE(cube, nullptr);
    Call<void>("Camera_SetBackgroundColor", camera, kFaceColours[0]);
    CameraScriptRenderHooks player{};
    player.faceRendered = &NextFaceColour;
    player.faceRenderActive = &FaceRenderActive;
    ScopedHooks<CameraScriptRenderHooks> hooks{g_cameraScriptRenderHooks, player};
    device->ClearRecords();

    ASSERT_TRUE(Call<bool>("Camera_RenderIntoTarget", camera, static_cast<EngineObject*>(cube), int32_t{0x3F}));

    std::vector<std::string> expected = {"SetCubeFlag"};
    for (int face = 0; face < 6; ++face)
        expected.insert(expected.end(), {"Clear", "FinishSurface", "ReadTargetBytes"});
    expected.insert(expected.end(), {"SetCubeFlag", "UpdateTexture"});
    EXPECT_EQ(FaceSteps(), expected);
    const auto flags = device->Calls<device_call::SetCubeFlag>();
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].value, 1);
    EXPECT_EQ(flags[1].value, 0) << "the state before the render is given back";
    EXPECT_EQ(g_faceRenderActive, (std::vector<bool>{true, false}));

    // One upload: each face's level once.
    const auto uploads = device->Calls<device_call::UpdateTexture>();
    ASSERT_EQ(uploads.size(), 6u);
    for (int face = 0; face < 6; ++face) EXPECT_EQ(uploads[face].box.z, face);

    // Each face holds the colour its own render cleared to.
    const auto clears = device->Calls<device_call::Clear>();
    ASSERT_EQ(clears.size(), 6u);
    std::set<std::array<uint8_t, 4>> distinct;
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        ImageDesc image{};
        ASSERT_TRUE(CubeTexture_FaceImage(cube, face, 0, &image));
        std::array<uint8_t, 4> want{};
        for (int channel = 0; channel < 4; ++channel)
            want[channel] = uint8_t(std::lround(std::clamp(clears[face].color[channel], 0.0f, 1.0f) * 255.0f));
        for (int32_t texel = 0; texel < 8 * 8; ++texel) {
            const uint8_t* got = image.pixels + (texel / 8) * image.rowPitch + (texel % 8) * 4;
            ASSERT_EQ((std::array<uint8_t, 4>{got[0], got[1], got[2], got[3]}), want) << "texel " << texel;
        }
        distinct.insert(want);
    }
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_NE(cube->CpuData(), nullptr) << "the cube keeps its pixels readable";
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// The older entry takes cube textures too; only the masked faces are drawn
// and read back.
TEST_F(CubeFaceRenderCallsTest, OnlyTheMaskedFacesAreReadBack) {
    CubeTexture* cube = NewCube(4);
    ASSERT_NE(cube, nullptr);
    device->ClearRecords();
    ASSERT_TRUE(Call<bool>("Camera_RenderModeA", camera, static_cast<EngineObject*>(cube), uint32_t{0b100010},
                           int32_t{2}));
    EXPECT_EQ(device->Calls<device_call::FinishSurface>().size(), 2u);
    EXPECT_EQ(device->Calls<device_call::UpdateTexture>().size(), 6u);
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Each refusal is one error before anything is drawn or changed.
TEST_F(CubeFaceRenderCallsTest, TargetsThatCannotTakeTheFacesAreRefused) {
    CubeTexture* unreadable = NewCube(4);
    CubeTexture* refusedFormat = NewCube(4);
    ASSERT_NE(unreadable, nullptr);
    ASSERT_NE(refusedFormat, nullptr);
    Call<void>("Texture_Apply", static_cast<TextureBase*>(unreadable), false, true);
    ASSERT_EQ(unreadable->CpuData(), nullptr);
    auto* flat = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    Object_RegisterNewInstance(flat);
    made.push_back(flat);

    struct Case {
        const char* what;
        const char* entry;
        EngineObject* target;
        bool refuseReadPixels;
    };
    const Case cases[] = {
        {"pixels not kept", "Camera_RenderIntoTarget", unreadable, false},
        {"format takes no read-back pixels", "Camera_RenderIntoTarget", refusedFormat, true},
        {"a render texture that is not a cube", "Camera_RenderIntoTarget", flat, false},
        {"the older entry with a render texture", "Camera_RenderModeA", flat, false},
    };
    const DeviceCapabilities capabilities = device->GetCapabilities();
    const uint32_t recordUsage = g_capabilityRecord.formatCapabilities[kRgba8];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refuseReadPixels) {
            DeviceCapabilities without = capabilities;
            without.formatCaps[kRgba8] &= ~kReadPixelsUsage;
            device->SetCapabilities(without);
            g_capabilityRecord.formatCapabilities[kRgba8] = recordUsage & ~kReadPixelsUsage;
        }
        camera->fieldOfView = 50.0f;
        device->ClearRecords();
        LogCapture log;
        const bool rendered = std::string(c.entry) == "Camera_RenderModeA"
                                  ? Call<bool>(c.entry, camera, c.target, uint32_t{0x3F}, int32_t{2})
                                  : Call<bool>(c.entry, camera, c.target, int32_t{0x3F});
        EXPECT_FALSE(rendered);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(camera->fieldOfView, 50.0f);
        EXPECT_TRUE(device->Calls<device_call::Clear>().empty());
        EXPECT_TRUE(device->Calls<device_call::UpdateTexture>().empty());
        device->SetCapabilities(capabilities);
        g_capabilityRecord.formatCapabilities[kRgba8] = recordUsage;
    }
}

}  // namespace
}  // namespace orrery
