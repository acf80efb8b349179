/*
 * Drives whole manager updates on a recording graphics device and checks the textures, uploads and
 * render records that come out. The fixture swaps the global device, render settings and
 * capability record for its own and puts them back afterwards, so a test may change them freely.
 * Most checks follow one path: an update settles resolution and format, makes or reuses the
 * texture pair, fills one member and publishes it in the volume's record. The final test needs
 * none of this and calls the bounds and matrix functions on a bare volume.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "components/probe_grid_sampling.h"
#include "components/probe_grid_volume.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/texture_base.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// A custom-box volume (no owner: identity matrices, unit scale) registered
// with the manager, on a recording device that can make half-float volumes.
struct ProbeGridUpdateTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    ProbeGridVolume volume{2};
    ProbeGridVolumeManager manager;
    RenderSettingsRecord settings;
    RenderSettingsRecord* previousSettings = nullptr;
    CapabilityRecord savedCapabilities;

    // The old globals are saved before they are replaced, since TearDown has nothing else to
    // restore them from.
    void SetUp() override {
        IdentityTables_Init();
        previous = SetGraphicsDevice(&device);
        previousSettings = g_globalRenderSettings;
        g_globalRenderSettings = &settings;
        savedCapabilities = g_capabilityRecord;
        // Makes the format choice settle on halves; a later test clears this entry and gets floats
        // instead.
        g_capabilityRecord.formatCapabilities[kProbeGridFormatHalf] = 3;
        volume.boundsMode = 2;
        // A full size, so the half extent that the bounds work with is 13.
        for (float& s : volume.customSize) s = 26.0f;
        manager.volumes.push_back(&volume);
    }
    // The textures go first, while the recording device they were created on is still the current
    // one.
    void TearDown() override {
        ProbeGridVolume_DestroyTextures(&volume);
        g_capabilityRecord = savedCapabilities;
        g_globalRenderSettings = previousSettings;
        SetGraphicsDevice(previous);
    }
    // Gives null for an id that no longer names an object as well as for one of another type, so
    // tests can use it to show that a texture was released.
    static ImageTexture* Texture(uint32_t id) {
        return dynamic_cast<ImageTexture*>(Object_FindByIdLocked(static_cast<int32_t>(id)));
    }
    // The fourth texel of cell 0: the occlusion blend, 1.0 without probe data.
    static uint16_t BlendTexelOfFirstCell(uint32_t id, uint32_t width) {
        uint16_t half[4];
        // Texel 3 of cell 0 has index 3 * width, at 8 bytes a texel; for width 3 that is byte 72.
        std::memcpy(half, Texture(id)->pixels.data + uint64_t{3} * width * 8, 8);
        return half[0];
    }
};

TEST_F(ProbeGridUpdateTest, DensityGridGetsTexturesFourTimesAsWide) {
    ProbeGridVolumeManager_Update(&manager);
    EXPECT_EQ(volume.gridResolution[0], 8u);
    EXPECT_EQ(volume.gridResolution[2], 8u);
    EXPECT_EQ(volume.textureFormat, kProbeGridFormatHalf);
    EXPECT_EQ(volume.refreshDue, 0);
    EXPECT_EQ(volume.managerIndex, 0);
    // Both members are made at once, with the same size and settings, although just one is filled
    // per step.
    for (uint32_t id : volume.texturesA) {
        const ImageTexture* t = Texture(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 32);
        EXPECT_EQ(t->height, 8);
        EXPECT_EQ(t->depth, 8);
        EXPECT_EQ(t->TextureDimension(), 3);
        EXPECT_EQ(Object_Label(t), kProbeGridTextureLabel);
        EXPECT_STREQ(t->GetName(), kProbeGridTextureNameA);
        EXPECT_EQ(t->sampler.addressModeW, 1);
    }
    EXPECT_EQ(volume.texturesB[0], 0u);  // no second set wanted
    // Only the current member is applied: one device texture, one upload.
    const auto created = device.Calls<device_call::CreateTexture>();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].desc.width, 32);
    EXPECT_EQ(created[0].desc.depth, 8);
    EXPECT_EQ(created[0].desc.dimension, 3);
    ExpectCallCount<device_call::UpdateTexture>(device, 1);

    ASSERT_EQ(manager.records.size(), 1u);
    const ProbeGridRenderRecord& r = manager.records[0];
    // The record carries the device handle of the current member, not the object id that the
    // volume stores.
    EXPECT_EQ(r.textureIdA, Texture(volume.texturesA[volume.bufferIndex])->textureHandle);
    EXPECT_NE(r.textureIdA, 0u);
    EXPECT_EQ(r.textureIdB, NoTextureId);  // no built-in default registered
    EXPECT_EQ(r.isLocal, 1);
    // Samples on the faces: extents widened by 8 / 7.
    EXPECT_FLOAT_EQ(r.gridBounds.extent.x, 13.0f * 8.0f / 7.0f);

    // Nothing changed and refresh mode 0: no new step.
    ProbeGridVolumeManager_Update(&manager);
    // Still one upload in total, counting the first update.
    ExpectCallCount<device_call::UpdateTexture>(device, 1);
}

TEST_F(ProbeGridUpdateTest, TwoStepsWriteDifferentMembersOfThePair) {
    volume.resolutionMode = 1;
    volume.refreshMode = 1;  // every update
    // Resolution mode 1 takes these counts in place of the density, so the texture is 12 texels
    // wide and the helper is given width 3.
    for (uint32_t& n : volume.customGridResolution) n = 3;
    ProbeGridVolumeManager_Update(&manager);
    // The first step moves the index from 0 to 1, so member 1 is the one filled.
    ASSERT_EQ(volume.bufferIndex, 1u);
    const uint32_t written = volume.texturesA[1], other = volume.texturesA[0];
    EXPECT_EQ(BlendTexelOfFirstCell(written, 3), 0x3C00);
    // The other member has storage but hasn't been written yet, so it still reads as zero.
    EXPECT_EQ(BlendTexelOfFirstCell(other, 3), 0);
    ProbeGridVolumeManager_Update(&manager);
    EXPECT_EQ(volume.bufferIndex, 0u);
    EXPECT_EQ(volume.texturesA[0], other);  // the pair is reused while size and format hold
    EXPECT_EQ(BlendTexelOfFirstCell(other, 3), 0x3C00);
}

TEST_F(ProbeGridUpdateTest, SecondSetFollowsTheSettingsEvenWithoutRefreshDue) {
    volume.refreshMode = 2;  // only when marked dirty
    // The first update fills the grid even in this mode; the second, with nothing marked, adds no
    // upload.
    ProbeGridVolumeManager_Update(&manager);
    ASSERT_NE(volume.texturesA[0], 0u);
    ExpectCallCount<device_call::UpdateTexture>(device, 1);
    ProbeGridVolumeManager_Update(&manager);
    ExpectCallCount<device_call::UpdateTexture>(device, 1);

    settings.probeVolumeSecondSet = 1;
    // The settings change alone brings the second pair into being, though the volume wasn't marked
    // dirty.
    ProbeGridVolumeManager_Update(&manager);
    ASSERT_NE(volume.texturesB[0], 0u);
    EXPECT_STREQ(Texture(volume.texturesB[1])->GetName(), kProbeGridTextureNameB);
    EXPECT_EQ(manager.records[0].textureIdB, Texture(volume.texturesB[volume.bufferIndex])->textureHandle);

    settings.probeVolumeSecondSet = 0;
    // The id is kept here because the update sets the volume's field to 0, and the lookup below
    // needs the old value.
    const uint32_t released = volume.texturesB[0];
    ProbeGridVolumeManager_Update(&manager);
    EXPECT_EQ(volume.texturesB[0], 0u);
    EXPECT_EQ(Texture(released), nullptr);
    EXPECT_EQ(manager.records[0].textureIdB, NoTextureId);
}

TEST_F(ProbeGridUpdateTest, UnsupportedVolumesKeepNoTexturesAndGetEmptyRecords) {
    // Cleared before the first update, so there are no textures to release, and the record gets
    // its defaults.
    g_capabilityRecord.volumeTextures = 0;
    ProbeGridVolumeManager_Update(&manager);
    EXPECT_EQ(manager.supported, 0);
    EXPECT_EQ(volume.texturesA[0], 0u);
    EXPECT_EQ(volume.gridResolution[0], 8u);  // bounds and resolution still follow
    ASSERT_EQ(manager.records.size(), 1u);
    EXPECT_EQ(manager.records[0].textureIdA, NoTextureId);
    EXPECT_EQ(manager.records[0].textureInfoA, 1.0f);
    // The matrix is filled in too, so the record is complete even without a texture.
    EXPECT_EQ(manager.records[0].worldToVolume.m[15], 1.0f);
}

TEST_F(ProbeGridUpdateTest, NewTexturesWhenMissingResizedOrStoredDifferently) {
    ProbeGridVolumeManager_Update(&manager);
    EXPECT_FALSE(ProbeGridVolume_NeedsNewTextures(&volume, volume.texturesA));
    // One missing member is enough to ask for a new pair.
    const uint32_t missing[2] = {volume.texturesA[0], 0};
    EXPECT_TRUE(ProbeGridVolume_NeedsNewTextures(&volume, missing));
    volume.gridResolution[1] = 4;
    EXPECT_TRUE(ProbeGridVolume_NeedsNewTextures(&volume, volume.texturesA));
    // The height is put back, so that the format is the single difference in the next check.
    volume.gridResolution[1] = 8;
    volume.textureFormat = kProbeGridFormatFloat;
    EXPECT_TRUE(ProbeGridVolume_NeedsNewTextures(&volume, volume.texturesA));

    // Marked dirty, the format is chosen again and the pair made anew.
    g_capabilityRecord.formatCapabilities[kProbeGridFormatHalf] = 0;
    // With halves unavailable and floats available, the new choice must differ from the pair
    // already made.
    g_capabilityRecord.formatCapabilities[kProbeGridFormatFloat] = 2;
    const uint32_t old = volume.texturesA[0];
    ProbeGridVolumeManager_MarkAllDirty();
    volume.refreshDue = 1;  // this manager is not the global one
    ProbeGridVolumeManager_Update(&manager);
    EXPECT_EQ(volume.textureFormat, kProbeGridFormatFloat);
    // The old pair is destroyed, not just replaced, so its id no longer resolves.
    EXPECT_EQ(Texture(old), nullptr);
    EXPECT_EQ(Texture(volume.texturesA[0])->format, kProbeGridFormatFloat);
}

TEST(ProbeGridVolume, GridBoundsAndMatricesByMode) {
    ProbeGridVolume v{2};
    v.volumeBounds = {{1, 2, 3}, {4, 4, 4}};
    const struct {
        int32_t placement;
        uint32_t n;
        float extent;
    } cases[] = {{0, 1, 4.0f}, {0, 2, 8.0f}, {0, 5, 5.0f}, {1, 5, 4.0f}};
    for (const auto& c : cases) {
        v.samplePlacement = c.placement;
        v.gridResolution[0] = c.n;
        EXPECT_FLOAT_EQ(ProbeGridVolume_GetGridBounds(&v).extent.x, c.extent) << c.placement << " " << c.n;
    }
    Matrix4x4f m;
    // The result is false in this mode, so the caller works without a matrix and m isn't read
    // here.
    v.boundsMode = 1;
    EXPECT_FALSE(ProbeGridVolume_LocalToWorldMatrix(&v, &m));
    v.boundsMode = 2;
    v.customCenter[0] = 5.0f;
    EXPECT_TRUE(ProbeGridVolume_LocalToWorldMatrix(&v, &m));
    // With no owner the custom centre is the whole translation, and the inverse matrix carries it
    // with the opposite sign.
    EXPECT_EQ(m.m[12], 5.0f);
    EXPECT_EQ(ProbeGridVolume_WorldToVolumeMatrix(&v).m[12], -5.0f);
}

}  // namespace
}  // namespace orrery
