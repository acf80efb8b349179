// Screen items through a frame: occlusion jobs over a real camera, then the
// sprite drawing into the recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/material.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/shader_resource.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/render_target_texture.h"
#include "render/camera/camera_target_ops.h"
#include "render/camera/camera_test_support.h"
#include "render/lighting/physics_ray_queries.h"
#include "render/lighting/screen_item_draw.h"
#include "render/lighting/screen_item_set.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 52;

// Records every cast and answers from a fixed reply.
class FakeRays : public PhysicsRayQuery {
public:
    // The arguments of one cast. The ray's origin is not kept.
    struct Cast {
        float direction[3];
        float length;
        int32_t mask;
        int32_t scene;
    };
    void BeginQueries() override { ++begun; }
    void EndQueries() override { ++ended; }
    // An arbitrary handle; finding it again in a recorded cast shows that the scheduler handed it
    // through to the ray.
    int32_t SceneHandle() override { return 17; }
    bool CastRay(const float*, const float* direction, float length, int32_t mask, int32_t scene) override {
        casts.push_back({{direction[0], direction[1], direction[2]}, length, mask, scene});
        return hit;
    }
    bool hit = false;
    int begun = 0, ended = 0;
    std::vector<Cast> casts;
};

// A real camera drawing into an 800 x 600 target, with a recording device in place of the graphics
// device and a set that uses its own job system. Tests add items with AddItem and call
// Brightness() before they schedule, because the scheduler skips a camera that has no brightness
// array.
class ScreenItemFrame : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        previousDevice_ = SetGraphicsDevice(&device);
        device.BeginFrame();  // screen items are drawn within the engine's frame
        target = std::make_unique<RenderTargetTexture>(testing::kCameraTestLabel);
        // Registration gives the target its instance id, so it has to come before the camera is
        // pointed at that id.
        Object_RegisterNewInstance(target.get());
        target->desc.width = 800;
        target->desc.height = 600;
        camera->targetTextureId = target->instanceId;
        set.cameraId = camera->instanceId;
        set.jobs = jobs;
        // With the creation fade speed of 3 per second, one occlusion step moves a brightness by
        // at most 0.3.
        g_frameDeltaSeconds = 0.1f;
    }
    void TearDown() override {
        // Tests register a FakeRays from their own stack, which is gone by now, so the global has
        // to drop the pointer before another test schedules.
        PhysicsRayQueries_Get() = {};
        // Objects leave the instance registry while they are still alive; the unique_ptr members
        // free them after this method.
        for (auto& a : assets) Object_UnregisterInstance(a.get());
        for (auto& t : textures) Object_UnregisterInstance(t.get());
        if (shader != nullptr) Object_UnregisterInstance(shader.get());
        Object_UnregisterInstance(target.get());
        SetGraphicsDevice(previousDevice_);
        JobSystem_Destroy(jobs);
        g_frameDeltaSeconds = 0.0f;
        CameraFixture::TearDown();
    }
    // A point `distance` in front of the camera, shifted along its right axis.
    void Ahead(float distance, float right, float out[3]) {
        // Elements 0 to 2 of cameraToWorld are the right axis and 8 to 10 the backward axis, hence
        // the minus sign. The camera's position is not added, so the result is a world point only
        // while the camera sits at the origin.
        CameraViewState view;
        Camera_BuildViewState(&view, camera, 2, false);
        for (int k = 0; k < 3; ++k)
            out[k] = -distance * view.cameraToWorld[8 + k] + right * view.cameraToWorld[k];
    }
    uint32_t AddItem(const float position[3], int32_t assetId = 0) {
        // Colour and scale are set below because a new item has both at 0, which would leave
        // nothing to draw. The fade speed of 3 and the layer mask of -1 stay as created.
        const uint32_t slot = ScreenItemSet_AllocateItem(&set, nullptr, 0);
        ScreenItem& item = set.items[slot];
        std::memcpy(item.position, position, sizeof item.position);
        item.assetId = assetId;
        item.scale = 1.0f;
        for (float& c : item.color) c = 1.0f;
        return slot;
    }
    // Makes the array on the first call, so some tests call it just for that. Items added later
    // extend it by one value each.
    LabeledArray<float>& Brightness() { return *ScreenItemSet_CameraBrightness(&set, camera); }
    int32_t AddAsset(int32_t textureId, uint32_t elements) {
        assets.push_back(std::make_unique<ScreenItemAsset>(kLabel));
        ScreenItemAsset* a = assets.back().get();
        ScreenItemAsset_InitDefault(a);
        LabeledArray_Resize(a->elements, elements);
        // Every element becomes a copy of the first, so the assets differ only in element count
        // and texture.
        for (uint32_t e = 0; e < elements; ++e) a->elements.data[e] = a->elements.data[0];
        a->textureId = textureId;
        Object_RegisterNewInstance(a);
        return a->instanceId;
    }
    int32_t AddTexture() {
        textures.push_back(std::make_unique<ImageTexture>(kLabel));
        Object_RegisterNewInstance(textures.back().get());
        // Gives distinct nonzero handles: the size is read after the push, so the first texture
        // gets 101 and the second 102.
        textures.back()->textureHandle = uint32_t(100 + textures.size());
        return textures.back()->instanceId;
    }
    // A shader of one pass for the set: its material is made on the first draw.
    void UseMaterial() {
        shader = std::make_unique<Shader>(kLabel);
        Shader_SetPasses(shader.get(), 1);
        Object_RegisterNewInstance(shader.get());
        set.shaderId = shader->instanceId;
    }

    RecordingGraphicsDevice device;
    ScreenItemSet set{kLabel};
    JobSystem* jobs = JobSystem_CreateInline();
    std::unique_ptr<RenderTargetTexture> target;
    // Held by pointer so that the objects keep their addresses when the vectors grow; they are
    // registered by address.
    std::vector<std::unique_ptr<ScreenItemAsset>> assets;
    std::vector<std::unique_ptr<ImageTexture>> textures;
    std::unique_ptr<Shader> shader;

private:
    GraphicsDevice* previousDevice_ = nullptr;
};

TEST_F(ScreenItemFrame, ACameraWithoutBrightnessSchedulesNothing) {
    float p[3];
    Ahead(10, 0, p);
    AddItem(p);
    // Scheduling looks the brightness array up without making one, so an item alone is not enough.
    EXPECT_EQ(ScreenItems_ScheduleOcclusion(&set), 0u);
    // From here the array exists and the id is what fails, which checks the second early return
    // apart from the first.
    set.cameraId = 0;
    Brightness();
    EXPECT_EQ(ScreenItems_ScheduleOcclusion(&set), 0u) << "the camera does not resolve";
}

TEST_F(ScreenItemFrame, ElevenItemsRunInTwoJobsAndFadeInByTheStep) {
    float p[3];
    Ahead(10, 0, p);
    for (int i = 0; i < 11; ++i) AddItem(p);
    Brightness();
    // A job holds ten items, so the eleventh opens a second one.
    EXPECT_EQ(ScreenItems_ScheduleOcclusion(&set), 2u);
    for (float b : Brightness()) EXPECT_FLOAT_EQ(b, 0.3f);  // fade speed 3 x 0.1 s
    // The three steps go from 0.3 to 0.6, to 0.9 and to 1.0, the last one clamped to the 0.1 that
    // is left. Item 10, checked below, is the one in the second job.
    ScreenItems_ScheduleOcclusion(&set);
    ScreenItems_ScheduleOcclusion(&set);
    ScreenItems_ScheduleOcclusion(&set);
    EXPECT_FLOAT_EQ(Brightness()[10], 1.0f) << "never past the target";
}

TEST_F(ScreenItemFrame, TargetsFollowScreenDepthAndTheRays) {
    FakeRays rays;
    PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd2D] = &rays;
    // Each case takes one step of 0.3 from 0.5, so 0.8 means the target was 1 and 0.2 means it was
    // 0. The cases that fail the screen or depth test expect no cast, since the ray is sent only
    // after both have passed.
    struct Case {
        const char* what;
        float distance, right;
        bool directional, hit;
        float want;  // brightness after one step from 0.5
        size_t casts;
    } cases[] = {
        {"visible, nothing in the way", 10, 0, false, false, 0.8f, 1},
        {"hidden behind something", 10, 0, false, true, 0.2f, 1},
        {"off the screen", 10, 1000, false, false, 0.2f, 0},
        {"past the far plane", 2000, 0, false, false, 0.2f, 0},
        {"behind the camera", -10, 0, false, false, 0.2f, 0},
    };
    for (const Case& c : cases) {
        // Assigned in place, so the address registered as the back end stays valid while the
        // counters restart.
        rays = FakeRays{};
        rays.hit = c.hit;
        // Slots start at 0 again, but the brightness array is not shortened and gains a value with
        // the next item. The scheduler copes by taking the smaller of the two counts.
        set.items.count = 0;
        float p[3];
        Ahead(c.distance, c.right, p);
        const uint32_t slot = AddItem(p);
        set.items[slot].layerMask = 0x0F;
        Brightness()[slot] = 0.5f;
        ScreenItems_ScheduleOcclusion(&set);
        EXPECT_NEAR(Brightness()[slot], c.want, 1e-5f) << c.what;
        ASSERT_EQ(rays.casts.size(), c.casts) << c.what;
        // Queries open and close once per schedule as long as an item is in use, even when no ray
        // is cast.
        EXPECT_EQ(rays.begun, 1);
        EXPECT_EQ(rays.ended, 1);
        if (c.casts == 1) {
            // 0x0F complements to 0xFFFFFFF0, which is -16 as a signed value.
            EXPECT_EQ(rays.casts[0].mask, ~0x0F) << "the complement of the layer mask";
            EXPECT_EQ(rays.casts[0].scene, 17);
            EXPECT_NEAR(rays.casts[0].length, c.distance, 1e-3f);
        }
    }
}

TEST_F(ScreenItemFrame, DirectionalItemsCastAlongTheirNegatedDirectionToTheFarPlane) {
    FakeRays rays;
    PhysicsRayQueries_Get().backEnds[kPhysicsBackEnd3D] = &rays;
    float p[3];
    Ahead(1, 0, p);  // unit vector from the camera
    const uint32_t slot = AddItem(p);
    // The item's vector becomes -p and the ray runs along its negation, which is p again. On the
    // screen the item is placed two near distances along p, so it lies ahead of the camera and
    // passes the screen test.
    for (float& d : set.items[slot].position) d = -d;  // shines towards the camera
    set.items[slot].directional = 1;
    Brightness();
    ScreenItems_ScheduleOcclusion(&set);
    ASSERT_EQ(rays.casts.size(), 1u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rays.casts[0].direction[k], p[k], 1e-5f);
    // A direction has no end point to measure to, so the ray takes the far distance as its length.
    EXPECT_FLOAT_EQ(rays.casts[0].length, camera->farClip);
}

TEST_F(ScreenItemFrame, VisibleItemsDrawOncePerRunOfOneTexture) {
    UseMaterial();
    const int32_t texA = AddTexture(), texB = AddTexture();
    const int32_t assetA = AddAsset(texA, 2), assetB = AddAsset(texB, 1);
    // Asset A has two elements and B one, so both orders come to five quads. A, B, A changes
    // texture twice and needs three draws; A, A, B changes once and needs two.
    struct Case {
        const char* what;
        std::vector<int32_t> assets;
        uint32_t draws;
    } cases[] = {
        {"alternating textures", {assetA, assetB, assetA}, 3},
        {"sorted by texture", {assetA, assetA, assetB}, 2},
    };
    float p[3];
    Ahead(10, 0, p);
    for (const Case& c : cases) {
        set.items.count = 0;
        device.ClearRecords();
        for (int32_t a : c.assets) AddItem(p, a);
        // Full brightness is also the target of a visible item, so the occlusion step within the
        // draw leaves it at 1.
        for (float& b : Brightness()) b = 1.0f;
        EXPECT_EQ(ScreenItems_RenderForCamera(&set, Camera_GetWorldToCamera(camera)), c.draws) << c.what;
        const auto draws = device.Calls<device_call::DrawDynamicRanges>();
        ASSERT_EQ(draws.size(), c.draws) << c.what;
        // Ranges start 12 bytes per earlier quad into the indices.
        uint32_t quads = 0;
        for (const auto& d : draws)
            for (const DrawRange& r : d.ranges) {
                // For A, B, A the ranges begin after 0, 2 and 3 quads: firstIndex is 0, 24 and 36,
                // vertexCountFromSize 0, 8 and 12.
                EXPECT_EQ(r.firstIndex, 12 * quads) << c.what;
                EXPECT_EQ(r.vertexCountFromSize, 4 * quads) << c.what;
                quads += r.indexCount / 6;
                EXPECT_TRUE(d.result);
            }
        const auto geometry = ExpectCall<device_call::EndDynamicGeometry>(device);
        EXPECT_EQ(geometry.vertexCount, 4 * quads);
        // Each item's indices run from its own first vertex.
        std::vector<uint16_t> indices(geometry.indices.size() / 2);
        // The recorded indices are raw bytes, two for each 16-bit index.
        std::memcpy(indices.data(), geometry.indices.data(), geometry.indices.size());
        EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6),
                  (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST_F(ScreenItemFrame, DarkUnresolvedOrOversizedItemsTakeNoVertices) {
    UseMaterial();
    const int32_t tex = AddTexture();
    const int32_t good = AddAsset(tex, 1);
    const int32_t noTexture = AddAsset(0, 1);
    const int32_t huge = AddAsset(tex, kScreenItemMaxElements + 1);
    float p[3];
    Ahead(10, 0, p);
    // Four of the five items are dropped, each for its own reason: no brightness, no texture, no
    // asset, too many elements. The last one added remains and gives one draw of 4 vertices.
    const uint32_t dark = AddItem(p, good);
    AddItem(p, noTexture);
    AddItem(p, 12345);  // no such asset
    AddItem(p, huge);
    const uint32_t lit = AddItem(p, good);
    for (float& b : Brightness()) b = 1.0f;
    g_frameDeltaSeconds = 0.0f;  // the occlusion step leaves the brightness
    // With a step of 0.3 this item would brighten before the draw and take vertices too.
    Brightness()[dark] = 0.0f;
    LogCapture log;
    EXPECT_EQ(ScreenItems_RenderForCamera(&set, Camera_GetWorldToCamera(camera)), 1u);
    EXPECT_TRUE(log.Contains("16384"));
    EXPECT_EQ(ExpectCall<device_call::BeginDynamicGeometry>(device).vertexCount, 4u);
    (void)lit;
    set.shaderId = 0;
    // Cleared so that the empty record below shows that the second draw stops before it asks the
    // device for geometry.
    device.ClearRecords();
    EXPECT_EQ(ScreenItems_RenderForCamera(&set, Camera_GetWorldToCamera(camera)), 0u) << "no material";
    EXPECT_TRUE(device.Records().empty());
}

TEST(ComponentLink, TheKindBitMovesWithTheLinkedObject) {
    LinkMaskOwner a, b;
    // A bit of another kind, to show that linking and unlinking kind 5 leave it alone.
    a.linkMask = 1;
    ComponentLink link{nullptr, 5};
    EXPECT_EQ(Component_SetLinkedObject(&link, &a), 0);
    EXPECT_EQ(a.linkMask, 1u | (1u << 5));
    // One call does both halves of the move: bit 5 goes out of a, whose mask drops from 33 to 1,
    // and into b.
    Component_SetLinkedObject(&link, &b);
    EXPECT_EQ(a.linkMask, 1u);
    EXPECT_EQ(b.linkMask, 1u << 5);
    Component_SetLinkedObject(&link, nullptr);
    EXPECT_EQ(b.linkMask, 0u);
    EXPECT_EQ(link.object, nullptr);
}

}  // namespace
}  // namespace orrery
