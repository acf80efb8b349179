/*
 * Checks the probe's own logic without registering any probe: the order in which blend candidates
 * are ranked, the default settings, the choice of current texture, validation and the world box.
 * The ordering and box tests use probes placed by a transform fixture. The texture tests use a
 * fixture that registers stub textures in the identity tables, because a probe refers to its
 * baked, custom and target textures by instance id. Its own capture texture is held by pointer
 * instead and counts only once marked valid.
 */
#include "render/probes/environment_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/probes/probe_test_support.h"
#include "gfx/render_target_texture.h"
#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::PlacedProbe;
using EnvironmentProbeBlendOrder = testing::TransformClassFixture;

// The comparator returns true when its first entry should come first. The query point is the
// origin, with the probe centres at x = 1 and x = 5. Most checks are made both ways round, since a
// comparator that returns true both ways would break std::sort.
TEST_F(EnvironmentProbeBlendOrder, ImportanceThenWeightThenDistance) {
    PlacedProbe near(1.0f), far(5.0f);
    const float q[3] = {0, 0, 0};
    near.probe.importance = 1;
    far.probe.importance = 2;
    // Importance 2 beats 1 although the weight is only 0.1 against 0.9 and the centre is farther
    // away.
    EXPECT_TRUE(ProbeBlend_CompareEntries(q, {&far.probe, 0.1f, 0}, {&near.probe, 0.9f, 0}));
    EXPECT_FALSE(ProbeBlend_CompareEntries(q, {&near.probe, 0.9f, 0}, {&far.probe, 0.1f, 0}));

    far.probe.importance = 1;
    // With importance level, weight 0.9 beats 0.5 even though this probe is at distance 5 and the
    // other at 1.
    EXPECT_TRUE(ProbeBlend_CompareEntries(q, {&far.probe, 0.9f, 0}, {&near.probe, 0.5f, 0}));
    EXPECT_FALSE(ProbeBlend_CompareEntries(q, {&near.probe, 0.5f, 0}, {&far.probe, 0.9f, 0}));

    // Equal importance and weight: the nearer centre, owner position + boxOffset.
    EXPECT_TRUE(ProbeBlend_CompareEntries(q, {&near.probe, 0.5f, 0}, {&far.probe, 0.5f, 0}));
    far.probe.boxOffset[0] = -4.5f;  // centre at 0.5, nearer than 1
    EXPECT_TRUE(ProbeBlend_CompareEntries(q, {&far.probe, 0.5f, 0}, {&near.probe, 0.5f, 0}));
    // Weights closer than the tolerance count as equal.
    EXPECT_TRUE(ProbeBlend_CompareEntries(q, {&far.probe, 0.5f, 0}, {&near.probe, 0.501f, 0}));
    // Equal distance: neither first.
    far.probe.boxOffset[0] = -4.0f;
    // The centre is now 5 - 4 = 1, the same distance as the other probe. Equal entries must
    // compare false both ways, as std::sort requires a strict weak ordering.
    EXPECT_FALSE(ProbeBlend_CompareEntries(q, {&far.probe, 0.5f, 0}, {&near.probe, 0.5f, 0}));
    EXPECT_FALSE(ProbeBlend_CompareEntries(q, {&near.probe, 0.5f, 0}, {&far.probe, 0.5f, 0}));

    // Importance is compared as a signed number: 0 ranks above -1, whereas an unsigned comparison
    // would put -1 first. It again outranks weight, here 0 against 1.
    near.probe.importance = -1;
    far.probe.importance = 0;
    std::vector<ProbeBlendEntry> list = {{&near.probe, 1.0f, 0}, {&far.probe, 0.0f, 0}};
    std::sort(list.begin(), list.end(), [&](const ProbeBlendEntry& a, const ProbeBlendEntry& b) {
        return ProbeBlend_CompareEntries(q, a, b);
    });
    EXPECT_EQ(list[0].probe, &far.probe);
}

TEST(EnvironmentProbeDefaults, StoredAndRunTimeDefaults) {
    EnvironmentProbe probe(310);
    EXPECT_EQ(probe.resolution, 128);
    EXPECT_EQ(probe.cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(probe.importance, 1);
    EXPECT_EQ(probe.clearMode, 1);
    // Colour channels are byte values over 255: 49 gives 0.19215687 and 121 gives 0.4745098.
    EXPECT_FLOAT_EQ(probe.backgroundColor[0], 0.19215687f);
    EXPECT_FLOAT_EQ(probe.backgroundColor[2], 0.4745098f);
    EXPECT_EQ(probe.nearClip, 0.3f);
    EXPECT_EQ(probe.shadowDistance, 100.0f);
    EXPECT_TRUE(probe.hdr && probe.captureCullingOption && !probe.boxProjection && !probe.reservedFlag);
    EXPECT_EQ(probe.captureRequestFrame, -1);
    EXPECT_EQ(probe.recordIndex, 0xFFFFFFFFu);

    // Each field gets a non-default value first, so a reset that skips one is noticed. The request
    // frame returns to -1 and the texture id to 0 along with the settings.
    probe.resolution = 3;
    probe.backgroundColor[1] = 0.0f;
    probe.captureRequestFrame = 9;
    probe.customTexture = 4;
    probe.capturePending = true;
    EnvironmentProbe_InitDefaults(&probe);
    EXPECT_EQ(probe.resolution, 128);
    EXPECT_FLOAT_EQ(probe.backgroundColor[1], 77.0f / 255.0f);
    EXPECT_EQ(probe.captureRequestFrame, -1);
    EXPECT_EQ(probe.customTexture, 0);
    EXPECT_TRUE(probe.capturePending);  // run-time state is not a setting
}

// Only the dimension matters here, since these tests compare instance ids and not handles.
class StubTexture : public TextureBase {
public:
    explicit StubTexture(int32_t dimension) : TextureBase(27), dimension_(dimension) {}
    int32_t TextureDimension() const override { return dimension_; }

private:
    int32_t dimension_;
};

// The stubs are members, so they outlive TearDown and can be unregistered there while the identity
// tables still exist.
class EnvironmentProbeTextures : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must exist before the stubs register, and the ids are copied into the probe
        // only after that, since registration assigns them.
        IdentityTables_Init();
        for (StubTexture* t : {&baked, &custom, &flat, &target}) Object_RegisterNewInstance(t);
        probe.bakedTexture = baked.instanceId;
        probe.customTexture = custom.instanceId;
    }
    void TearDown() override {
        for (StubTexture* t : {&baked, &custom, &flat, &target})
            if (t->instanceId != 0) Object_UnregisterInstance(t);
        IdentityTables_Shutdown();
    }
    int32_t Current() {
        // Starts at -1, which is no expected result, so a call that leaves the output unwritten
        // fails the comparison instead of passing as 0 (no texture).
        int32_t id = -1;
        EXPECT_EQ(EnvironmentProbe_GetCurrentTexture(&probe, &id), &id);
        return id;
    }
    StubTexture baked{4}, custom{4}, flat{2}, target{4};
    EnvironmentProbe probe{310};
};

TEST_F(EnvironmentProbeTextures, CurrentTextureByMode) {
    EXPECT_EQ(Current(), baked.instanceId);
    probe.mode = 2;
    EXPECT_EQ(Current(), custom.instanceId);

    // Realtime: the explicit target, then a finished capture, then baked.
    probe.mode = 1;
    RenderTargetTexture capture(27);
    Object_RegisterNewInstance(&capture);
    probe.captureTexture = &capture;
    EXPECT_EQ(Current(), baked.instanceId);  // the capture has not finished
    probe.captureTextureValid = true;
    EXPECT_EQ(Current(), capture.instanceId);
    // An explicit target wins even over a finished capture.
    probe.targetTexture = target.instanceId;
    EXPECT_EQ(Current(), target.instanceId);
    // The probe still stores the old target id, so the fallback depends on looking the id up, not
    // on testing it for zero.
    Object_UnregisterInstance(&target);  // a destroyed target falls back
    EXPECT_EQ(Current(), capture.instanceId);
    // The valid flag is still set, so this shows that the pointer is checked as well.
    probe.captureTexture = nullptr;
    EXPECT_EQ(Current(), baked.instanceId);
    Object_UnregisterInstance(&capture);

    LogCapture log;
    probe.mode = 3;
    // An unknown mode yields no texture and one log entry. It does not fall back to the baked
    // texture, although one is set.
    EXPECT_EQ(Current(), 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("unknown mode 3"));
}

TEST_F(EnvironmentProbeTextures, ValidateClampsInOrderAndDropsANonCubeCustomTexture) {
    probe.resolution = 1;
    probe.reservedInt = -3;
    probe.nearClip = 2.0f;
    // Equal planes are the edge case: far must end strictly beyond near, but only just, between 2
    // and 2.1.
    probe.farClip = 2.0f;
    probe.shadowDistance = -1.0f;
    probe.intensity = -0.5f;
    probe.blendDistance = -2.0f;
    // Validation raises negative importance to 0, though the comparator itself accepts negative
    // values.
    probe.importance = -4;
    probe.mode = 2;
    {
        // Scoped so that this capture ends before the later one begins and each counts only its
        // own messages.
        LogCapture log;
        EnvironmentProbe_Validate(&probe);
        EXPECT_EQ(log.Count(), 0u);  // the custom texture is a cube
    }
    EXPECT_EQ(probe.resolution, 2);
    EXPECT_EQ(probe.reservedInt, 0);
    EXPECT_GT(probe.farClip, 2.0f);
    EXPECT_LT(probe.farClip, 2.1f);
    EXPECT_EQ(probe.shadowDistance, 0.0f);
    EXPECT_EQ(probe.intensity, 0.0f);
    EXPECT_EQ(probe.blendDistance, 0.0f);
    EXPECT_EQ(probe.importance, 0);
    EXPECT_EQ(probe.customTexture, custom.instanceId);

    // A negative near plane must become strictly positive, not zero.
    probe.nearClip = -1.0f;
    EnvironmentProbe_Validate(&probe);
    EXPECT_GT(probe.nearClip, 0.0f);
    EXPECT_GT(probe.farClip, probe.nearClip);

    // Only custom probes check their texture.
    probe.customTexture = flat.instanceId;
    // The same flat texture is tried in both modes: mode 0 leaves it alone, mode 2 clears it and
    // logs one warning.
    probe.mode = 0;
    EnvironmentProbe_Validate(&probe);
    EXPECT_EQ(probe.customTexture, flat.instanceId);
    probe.mode = 2;
    LogCapture log;
    EnvironmentProbe_Validate(&probe);
    EXPECT_EQ(probe.customTexture, 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
    // With the custom texture dropped, mode 2 has nothing to show; the baked texture is not used
    // in its place.
    EXPECT_EQ(Current(), 0);
}

TEST_F(EnvironmentProbeBlendOrder, WorldBoxIsCentredOnTheOwnerPlusOffset) {
    PlacedProbe placed(3.0f);
    placed.probe.boxOffset[1] = 2.0f;
    // Size counts by magnitude: -4 gives an extent of 2. The untouched z size gives 5, half of 10.
    placed.probe.boxSize[0] = -4.0f;
    CenterExtentBox box{};
    EXPECT_EQ(EnvironmentProbe_GetWorldBox(&placed.probe, &box), &box);
    EXPECT_EQ(box.center[0], 3.0f);
    EXPECT_EQ(box.center[1], 2.0f);
    EXPECT_EQ(box.extent[0], 2.0f);
    EXPECT_EQ(box.extent[2], 5.0f);
}

}  // namespace
}  // namespace orrery
