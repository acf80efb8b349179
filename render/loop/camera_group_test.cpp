#include "render/loop/camera_group.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/loop/render_loop_test_support.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

class CameraGroups : public testing::RenderLoopFixture {
protected:
    void SetUp() override {
        RenderLoopFixture::SetUp();
        LabeledArray_Init(ids, 1);
        LabeledArray_Init(groups, kCameraGroupLabel);
        g_qualityLevels.levels[0].multisampleCount = 4;
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(ids);
        CameraGroupArray_Free(groups);
        RenderLoopFixture::TearDown();
    }
    void Build(std::initializer_list<int32_t> list) {
        LabeledArray_Resize(ids, 0, false);
        for (int32_t id : list) LabeledArray_PushBack(ids, id);
        CameraGroups_Build(ids, groups);
    }
    LabeledArray<int32_t> ids;
    LabeledArray<CameraGroup> groups;
};

TEST_F(CameraGroups, SkipsNoneDestroyedAndInactiveCamerasAndJoinsEqualNeighbours) {
    Camera* a = camera;
    Camera* c = AddCamera();
    Camera* gone = Camera_Create(testing::kCameraTestLabel);
    Object_RegisterNewInstance(gone);
    const int32_t goneId = gone->instanceId;
    Object_UnregisterInstance(gone);
    Camera_Destroy(gone);
    c->targetDisplay = a->targetDisplay;
    c->forceIntermediateTarget = 1;
    Build({a->instanceId, 0, goneId, c->instanceId});
    ASSERT_EQ(groups.count, 1u);
    ASSERT_EQ(groups[0].cameraIds.count, 2u);
    EXPECT_EQ(groups[0].cameraIds[0], a->instanceId);
    EXPECT_EQ(groups[0].cameraIds[1], c->instanceId);
    EXPECT_EQ(groups[0].cameraIds.label, kCameraGroupLabel);
    EXPECT_EQ(groups[0].forceIntermediate, 1);

    c->active = 0;  // inactive cameras are skipped too
    Build({c->instanceId});
    EXPECT_EQ(groups.count, 0u);
}

TEST_F(CameraGroups, OnlyNeighboursJoinAndTheKeyIsTheLastCameras) {
    Camera* b = AddCamera();
    Camera* a2 = AddCamera();
    Camera* a3 = AddCamera();
    a3->targetDisplay = camera->targetDisplay;
    b->normalizedViewport[0] = 0.5f;
    Build({camera->instanceId, b->instanceId, a2->instanceId});
    EXPECT_EQ(groups.count, 3u);
    a2->stereoEyeMask = 2;  // differs only in what the key does not compare
    a3->normalizedViewport[2] = 1.0f;
    Build({camera->instanceId, a2->instanceId, a3->instanceId});
    ASSERT_EQ(groups.count, 1u);
    EXPECT_EQ(groups[0].cameraIds.count, 3u);
    CameraTargetKey key;
    CameraTargetKey_Build(a3, &key);
    EXPECT_TRUE(CameraTargetKey_Equal(groups[0].key, key));
}

TEST_F(CameraGroups, ANotANumberViewportNeverJoins) {
    Camera* b = AddCamera();
    camera->normalizedViewport[1] = NAN;
    b->normalizedViewport[1] = NAN;
    Build({camera->instanceId, b->instanceId});
    EXPECT_EQ(groups.count, 2u);
}

TEST_F(CameraGroups, CustomSurfacesAreCountedAgainstTheBackBuffer) {
    RenderSurface back{}, custom{};
    back.isDisplaySurface = 1;
    camera->colorSurfaces[0] = &back;
    camera->colorSurfaces[3] = &custom;
    CameraTargetKey key;
    CameraTargetKey_Build(camera, &key);
    EXPECT_EQ(key.customColorSurfaceCount, 1);
    EXPECT_EQ(key.colorSurfaces[3], &custom);
    camera->colorSurfaces[0] = nullptr;
    camera->colorSurfaces[3] = nullptr;
}

TEST_F(CameraGroups, MultisamplingAndHdrAreClearedWhereTheyCannotApply) {
    Camera* b = AddCamera();
    b->allowMultisampling = 0;
    camera->allowMultisampling = 1;
    Build({camera->instanceId, b->instanceId});
    ASSERT_EQ(groups.count, 1u);
    EXPECT_EQ(groups[0].msaa, 1);
    EXPECT_EQ(groups[0].hdr, 1);

    b->renderingPath = 3;  // the deferred path takes no multisampling
    Build({camera->instanceId, b->instanceId});
    EXPECT_EQ(groups[0].deferredPath, 1);
    EXPECT_EQ(groups[0].msaa, 0);

    b->renderingPath = -1;
    g_qualityLevels.levels[0].multisampleCount = 1;
    Build({camera->instanceId, b->instanceId});
    EXPECT_EQ(groups[0].msaa, 0);

    RenderSettingsRecord settings;
    settings.tierHdr[0] = 0;
    g_globalRenderSettings = &settings;
    Build({camera->instanceId});
    EXPECT_EQ(groups[0].hdr, 0);
    g_globalRenderSettings = nullptr;
}

TEST_F(CameraGroups, ResizeGivesFreshGroupsAndFreesTheDropped) {
    CameraGroupArray_Resize(groups, 3);
    LabeledArray_PushBack(groups[2].cameraIds, 5);
    CameraGroupArray_Resize(groups, 1);
    CameraGroupArray_Resize(groups, 3);
    EXPECT_EQ(groups[2].cameraIds.count, 0u);
    EXPECT_EQ(groups[2].cameraIds.data, nullptr);
    EXPECT_EQ(groups[2].cameraIds.label, kCameraGroupLabel);
    EXPECT_EQ(groups[2].msaa, 0);
}

}  // namespace
}  // namespace orrery
