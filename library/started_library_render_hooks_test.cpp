// Render-side paths a started library runs by itself: the screen overlay
// drawn over every frame, lights kept to the scenes of their owners, a
// mesh's geometry held by the handle registries scripts make, the default
// reflection reaching the probe manager, and culling with the occlusion
// stand-in and without a host's node-culling listener. Nothing here is
// installed by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "components/light_component.h"
#include "components/light_settings.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_like.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/render_settings.h"
#include "gfx/shader_resource.h"
#include "gfx/texture_base.h"
#include "gfx/textures/builtin_resources.h"
#include "library/script_call_test_support.h"
#include "math/transform_component.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_cull.h"
#include "render/lighting/global_render_settings.h"
#include "render/loop/render_frame_scratch.h"
#include "render/probes/environment_probe_manager.h"
#include "render/lighting/render_component_hooks.h"
#include "render/overlay/screen_overlay.h"
#include "render/overlay/splash_settings.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The host's built-in resources bring the overlay image and the plain copy
// shader it is drawn with.
class StartedLibraryOverlayTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        copy.name = kPreparedVariantShaderNames[0];
        Shader_SetPasses(&copy, 1);
        Object_RegisterNewInstance(&copy);
        Shader_Register(&copy);
        image.width = 40;
        image.height = 10;
        Object_RegisterNewInstance(&image);
        savedSettings = g_overlayImageSettings;
        g_overlayImageSettings = OverlayImageSettings{};
    }
    void TearDown() override {
        g_overlayImageSettings = savedSettings;
        BuiltinResources_Unregister(OverlayImageTable_Get()->entries[0].name);
        OverlayImageTable_Get()->entries[0].texture = nullptr;
        PreparedVariantTable_Reset();
        Object_UnregisterInstance(&image);
        Shader_Unregister(&copy);
        Object_UnregisterInstance(&copy);
        ScriptCallTest::TearDown();
    }
    std::vector<device_call::ImmVertex3> Overlay() {
        device->ClearRecords();
        table->runFrame(kFrame);
        return device->Calls<device_call::ImmVertex3>();
    }
    RecordingGraphicsDevice* device = nullptr;
    Shader copy{1};
    ImageTexture image{1};
    OverlayImageSettings savedSettings;
};

// Every frame ends with the overlay image over what the cameras drew, inside
// the same device frame; settings that disable it, or no image, leave the
// frame without it.
TEST_F(StartedLibraryOverlayTest, EveryFrameDrawsTheOverlayImageWhileOneIsThere) {
    EXPECT_TRUE(Overlay().empty()) << "no built-in overlay image yet";
    BuiltinResources_Register(OverlayImageTable_Get()->entries[0].name, static_cast<EngineObject*>(&image));
    for (int frame = 0; frame < 2; ++frame) {
        const auto corners = Overlay();
        ASSERT_EQ(corners.size(), 4u) << "frame " << frame;
        // Flush with the right edge, 8 pixels down, the rectangle flipped.
        EXPECT_EQ(corners[0].position[0], float(g_screenState.width) - 40.0f);
        EXPECT_EQ(corners[0].position[1], 18.0f);
        EXPECT_EQ(corners[1].position[1], 8.0f);
    }
    EXPECT_EQ(device->Calls<device_call::BeginFrame>().size(), 1u) << "one device frame holds it";
    g_overlayImageSettings.overlayDisabled = 1;
    EXPECT_TRUE(Overlay().empty());
    g_overlayImageSettings = OverlayImageSettings{};
    g_overlayImageSettings.hideImage0 = 1;
    EXPECT_TRUE(Overlay().empty());
}

using StartedLibraryRenderHooksTest = ScriptCallTest;

// A light reaches the cameras of the scenes its owner is in.
TEST_F(StartedLibraryRenderHooksTest, ALightsSceneMaskIsItsOwnersScenes) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"lamp"));
    auto* light = AddComponent<LightComponent>(entity, "LightComponent");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->settings, nullptr);
    const auto sceneMask = g_renderComponentHooks->sceneMask;
    ASSERT_NE(sceneMask, nullptr);
    EXPECT_EQ(sceneMask(light->settings), ~0ull) << "an entity in no scene counts for every scene";
    TransformComponent* transform = GameEntity_TransformComponent(light->owner);
    ASSERT_NE(transform, nullptr);
    transform->sceneMask = 0x4;
    EXPECT_EQ(sceneMask(light->settings), 0x4ull);
    // Settings whose light is gone light every scene rather than none.
    const uint32_t ownerId = light->settings->ownerId;
    light->settings->ownerId = 0x7FFFFFF0u;
    EXPECT_EQ(sceneMask(light->settings), ~0ull);
    light->settings->ownerId = ownerId;
}

// A registered mesh keeps its geometry for the registry: the entry holds a
// reference on the mesh's shared vertex data until the registry goes; a
// source that is no mesh registers with no geometry.
TEST_F(StartedLibraryRenderHooksTest, AHandleRegistryHoldsARegisteredMeshsVertexData) {
    auto* managed = runtime->Keep(static_cast<ScriptObject*>(host->newObject("Mesh")));
    const std::u16string name(u"mesh");
    const ScriptStringView view = View(name);
    Call<void>("NamedObject_CreateForManaged", managed, &view);
    auto* mesh = dynamic_cast<MeshLike*>(ManagedToNativeObject(managed));
    ASSERT_NE(mesh, nullptr);
    ScriptObject* owner = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("HandleRegistry_CreateScript", owner, uint64_t{1});
    const int32_t before = mesh->data->refCount.load();
    EXPECT_NE(Call<uint32_t>("HandleRegistry_RegisterGeometryScript", owner, managed), 0u);
    EXPECT_EQ(mesh->data->refCount.load(), before + 1);
    ScriptObject* other = runtime->Keep(NewEntity(u"not a mesh"));
    EXPECT_NE(Call<uint32_t>("HandleRegistry_RegisterGeometryScript", owner, other), 0u);
    Call<void>("HandleRegistry_DestroyScript", owner);
    EXPECT_EQ(mesh->data->refCount.load(), before);
}

// The default reflection a script sets reaches the probe manager, which
// renderers without a probe of their own sample.
TEST_F(StartedLibraryRenderHooksTest, TheDefaultReflectionReachesTheProbeManager) {
    EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    ASSERT_NE(manager, nullptr);
    Call<void>("GlobalRenderSettings_SetReflectionScalar", 2.5f);
    EXPECT_EQ(manager->defaultIntensity, 2.5f);
    EXPECT_EQ(manager->defaultTextureId, g_defaultReflection.textureId);
    EXPECT_EQ(manager->cullItems.itemLock.load(), 0);
}

// The library starts with the occlusion stand-in, which keeps no occlusion
// data: a camera that asks for occlusion culling is culled conservatively,
// with no occlusion handle and no extra groups.
TEST_F(StartedLibraryRenderHooksTest, ACameraAskingForOcclusionIsCulledWithoutIt) {
    auto* camera = AddComponent<Camera>(runtime->Keep(NewEntity(u"eye")), "Camera");
    ASSERT_NE(camera, nullptr);
    RenderFrameScratch scratch;
    RenderFrameScratch_Init(&scratch);
    Camera_CullWithFlags(camera, &scratch, kCullUseOcclusion);
    EXPECT_EQ(scratch.cullingDone, 1);
    EXPECT_EQ(scratch.occlusionHandle, 0u);
    EXPECT_EQ(scratch.listHeaders.count, 6u);
    RenderFrameScratch_Destroy(&scratch);
}

}  // namespace
}  // namespace orrery
