/*
 * Exercises the probe manager through whole rebuilds: a test enables probes, calls
 * EnvironmentProbeManager_RebuildRecords and reads back the packed records, boxes and default
 * pair. The packed arrays are a copy, so a change to the probe list or a probe's settings shows
 * there only after a rebuild or a single-record update. Further tests check what registration and
 * removal do to the capture queue and the texture-user counts, and which pooled contexts a
 * resource release frees. Probes, transforms and stub textures are locals of each test, so they
 * are unregistered before they go out of scope.
 */
#include "render/probes/environment_probe_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/texture_base.h"
#include "render/probes/probe_test_support.h"
#include "render/probes/texture_decode.h"
#include "scripting/runtime/script_runtime.h"
#include "gfx/textures/texture_user_registry.h"
#include "render/probes/transform_id_set.h"

namespace orrery {
namespace {

using testing::PlacedProbe;

// Texture with no GPU resource behind it, just a fixed dimension code and handle. The tests use
// dimension 4 as cube, 2 as flat and 3 as volume. The handle is a recognisable number that can be
// traced into a record.
class StubTexture : public TextureBase {
public:
    StubTexture(int32_t dimension, uint32_t handle) : TextureBase(27), dimension_(dimension) {
        textureHandle = handle;
    }
    int32_t TextureDimension() const override { return dimension_; }

private:
    int32_t dimension_;
};

class EnvironmentProbeManagerTest : public testing::ProbeManagerFixture {
protected:
    // Copies the live range of the list, so a comparison checks order and duplicates as well as
    // membership.
    std::vector<EnvironmentProbe*> Probes() const {
        return std::vector<EnvironmentProbe*>(manager->probes.data,
                                              manager->probes.data + manager->probes.count);
    }
};

// The flat probe is enabled between b and c on purpose: c must get record 2, not 3, which shows
// that a skipped probe leaves no gap in the packed arrays.
TEST_F(EnvironmentProbeManagerTest, RemovalSwapsTheLastInAndTheRebuildPacksCubeProbesInOrder) {
    PlacedProbe a(1), b(2), c(3), flat(4);
    flat.probe.captureType = 1;
    for (PlacedProbe* p : {&a, &b, &flat, &c}) Enable(p->probe);
    EnvironmentProbeManager_RebuildRecords(manager);
    ASSERT_EQ(manager->records.count, 3u);
    EXPECT_EQ(manager->bounds.count, 3u);
    EXPECT_EQ(a.probe.recordIndex, 0u);
    EXPECT_EQ(b.probe.recordIndex, 1u);
    EXPECT_EQ(c.probe.recordIndex, 2u);
    EXPECT_EQ(flat.probe.recordIndex, 0u);  // an index, but no record of its own
    EXPECT_EQ(manager->records.data[0].probeId, a.probe.instanceId);
    EXPECT_EQ(manager->records.data[2].probeId, c.probe.instanceId);

    // The list is a, b, flat, c. Removing a moves the last entry, c, into slot 0, giving c, b,
    // flat. List order is therefore not stable across removals, and record indices have to be
    // assigned again by the next rebuild.
    EnvironmentProbe_Unregister(&a.probe);
    EXPECT_EQ(a.probe.recordIndex, kProbeRecordIndexNone);
    EXPECT_EQ(Probes(), (std::vector<EnvironmentProbe*>{&c.probe, &b.probe, &flat.probe}));
    EnvironmentProbeManager_RebuildRecords(manager);
    ASSERT_EQ(manager->records.count, 2u);
    EXPECT_EQ(c.probe.recordIndex, 0u);
    EXPECT_EQ(b.probe.recordIndex, 1u);
    // c sits at x = 3, so its box leading the array shows that bounds follow the same order as
    // records.
    EXPECT_EQ(manager->bounds.data[0].center[0], 3.0f);

    // With no probes the arrays empty and the defaults are still written.
    for (PlacedProbe* p : {&b, &c, &flat}) EnvironmentProbe_Unregister(&p->probe);
    // A marker value: reading 0 afterwards proves that the rebuild wrote the defaults even though
    // it had no probe to pack.
    manager->defaults.blend = 7.0f;
    EnvironmentProbeManager_RebuildRecords(manager);
    EXPECT_EQ(manager->records.count, 0u);
    EXPECT_EQ(manager->bounds.count, 0u);
    EXPECT_EQ(manager->defaults.blend, 0.0f);
}

TEST_F(EnvironmentProbeManagerTest, RecordCarriesTheProbeSettingsTextureAndBox) {
    StubTexture baked(4, 77);
    Object_RegisterNewInstance(&baked);
    baked.decodeMode = 0;
    PlacedProbe p(1, 2, 3);
    p.probe.bakedTexture = baked.instanceId;
    p.probe.intensity = 1.5f;
    p.probe.importance = -2;
    p.probe.boxOffset[0] = 0.5f;
    // A negative size is legal input here. The box takes half its magnitude, so -6 gives an extent
    // of 3, not -3.
    p.probe.boxSize[1] = -6.0f;
    p.probe.blendDistance = 4.0f;
    p.probe.boxProjection = true;
    p.probe.cullingMask = 0x0F0Fu;
    Enable(p.probe);
    // Listed before the rebuild because the record stores the answer as a flag at that moment.
    TransformIdSet_Get()->ids.insert(p.transform.instanceId);
    EnvironmentProbeManager_RebuildRecords(manager);
    const EnvironmentProbeRecord& r = manager->records.data[0];
    EXPECT_EQ(r.textureHandle, 77u);
    EXPECT_EQ(r.textureId, baked.instanceId);
    float decode[4];
    // The expected values come from the same decode function, so this checks that the probe's
    // texture and intensity reach it, not the formula itself.
    Texture_ComputeDecodeValues(decode, &baked, 1.5f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.decodeValues[i], decode[i]);
    EXPECT_EQ(r.importance, -2);
    EXPECT_EQ(r.boxOffset[0], 0.5f);
    EXPECT_EQ(r.blendDistance, 4.0f);
    EXPECT_EQ(r.boxProjection, 1);
    EXPECT_EQ(r.cullingMask, 0x0F0Fu);
    EXPECT_EQ(r.transformListed, 1);
    // No rotation query: identity with the owner's position.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.probeMatrix[i], expected[i]) << i;
    const CenterExtentBox& box = manager->bounds.data[0];
    // Owner x 1 plus box offset 0.5. The matrix above keeps x = 1, so the offset moves the box but
    // not the probe matrix.
    EXPECT_EQ(box.center[0], 1.5f);
    EXPECT_EQ(box.center[2], 3.0f);
    EXPECT_EQ(box.extent[1], 3.0f);

    // Without a texture the record shows the built-in default's handle and
    // the identity decode.
    p.probe.bakedTexture = 0;
    // Refreshes record 0 in place, without a rebuild. Intensity is still 1.5, yet the first decode
    // value becomes 1, so intensity does not scale the fallback.
    EnvironmentProbeManager_UpdateRecord(manager, &p.probe, 0);
    EXPECT_EQ(manager->records.data[0].textureId, 0);
    EXPECT_EQ(manager->records.data[0].decodeValues[0], 1.0f);
    EnvironmentProbe_Unregister(&p.probe);
    Object_UnregisterInstance(&baked);
}

// Stands in for the managed query. The answer travels through the out argument, a pointer to a
// one-byte bool, so the return value stays null.
ScriptObject* AnswerRotationHonoured(ScriptObject*, void** arguments) {
    *static_cast<uint8_t*>(arguments[0]) = 1;
    return nullptr;
}

TEST_F(EnvironmentProbeManagerTest, ManagedQueryTurnsTheRecordMatrixWithTheOwner) {
    StandInRuntime runtime;
    ScriptClass* klass = runtime.DefineClass("Engine", "Rendering", "ProbeQueries", nullptr);
    EnvironmentProbes_SetRotationQuery(runtime.AddMethod(klass, "RotationHonoured", &AnswerRotationHonoured));
    PlacedProbe p(5, 0, 0);
    // The quaternion is x, y, z, w with sin 45° and cos 45° in the last two places. Column 0
    // becomes (0, 1, 0) and column 1 (-1, 0, 0), hence m[1] = 1 and m[4] = -1.
    p.local.rotation = {0, 0, 0.70710678f, 0.70710678f};  // a quarter turn about z
    Enable(p.probe);
    EnvironmentProbeManager_RebuildRecords(manager);
    // The query is global while its method belongs to the local runtime, so it is cleared before
    // the runtime goes away. The record already holds the turned matrix.
    EnvironmentProbes_SetRotationQuery(nullptr);
    const float* m = manager->records.data[0].probeMatrix;
    // The x axis turns into y; translation last.
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(m[4], -1.0f, 1e-6f);
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[12], 5.0f);
    EXPECT_EQ(m[15], 1.0f);
    EnvironmentProbe_Unregister(&p.probe);
}

TEST_F(EnvironmentProbeManagerTest, AnActiveProbeIsRegisteredOnceAndLeavesWhenSwitchedOff) {
    PlacedProbe p(0);
    Object_RegisterNewInstance(&p.probe);
    p.probe.mode = 1;  // realtime, captured on activation
    p.probe.OnActivation(8);
    EXPECT_EQ(Probes(), std::vector<EnvironmentProbe*>{&p.probe});
    EXPECT_EQ(manager->wholeCaptures.count, 1u);
    p.probe.OnActivation(8);  // already active
    // Neither a repeated activation nor a direct second registration may add another entry. A
    // duplicate would give the probe two records and leave one behind on removal.
    EnvironmentProbe_Register(&p.probe);
    EXPECT_EQ(Probes(), std::vector<EnvironmentProbe*>{&p.probe});
    BaseComponent_SetEnabled(&p.probe, false);
    EXPECT_TRUE(Probes().empty());
    // Switching off also drops the queued capture, which would otherwise keep a raw pointer to a
    // probe that has left the manager.
    EXPECT_EQ(manager->wholeCaptures.count, 0u);
    BaseComponent_SetEnabled(&p.probe, true);
    EXPECT_EQ(Probes(), std::vector<EnvironmentProbe*>{&p.probe});
    BaseComponent_SetEnabled(&p.probe, false);
    Object_UnregisterInstance(&p.probe);
}

TEST_F(EnvironmentProbeManagerTest, OnlyTwoDimensionalAndCubeTexturesGainUsers) {
    StubTexture cube(4, 1), flat(2, 2), volume(3, 3);
    for (StubTexture* t : {&cube, &flat, &volume}) Object_RegisterNewInstance(t);
    TextureUserRegistry* users = TextureUserRegistry_Get();
    struct Case {
        StubTexture* custom;
        StubTexture* baked;
    };
    // The first pair has two countable textures. The second puts the volume in the custom slot, so
    // the baked cube must still gain its user after the custom texture is passed over.
    for (const Case& c : {Case{&cube, &flat}, Case{&volume, &cube}}) {
        PlacedProbe p(0);
        p.probe.customTexture = c.custom->instanceId;
        p.probe.bakedTexture = c.baked->instanceId;
        Enable(p.probe);
        for (StubTexture* t : {c.custom, c.baked})
            EXPECT_EQ(TextureUserRegistry_Count(users, t), t->TextureDimension() == 3 ? 0 : 1);
        EnvironmentProbe_Unregister(&p.probe);
        // Removal must mirror registration: the counts return to zero, and the volume, which never
        // gained a user, stays at zero.
        for (StubTexture* t : {c.custom, c.baked}) EXPECT_EQ(TextureUserRegistry_Count(users, t), 0);
    }
    for (StubTexture* t : {&cube, &flat, &volume}) Object_UnregisterInstance(t);
}

TEST_F(EnvironmentProbeManagerTest, DefaultsHoldTwoEqualSlotsOfTheDefaultReflection) {
    StubTexture sky(4, 91);
    Object_RegisterNewInstance(&sky);
    manager->defaultTextureId = sky.instanceId;
    manager->defaultIntensity = 1.5f;
    EnvironmentProbeManager_RebuildRecords(manager);
    const EnvironmentProbeDefaults& d = manager->defaults;
    EXPECT_EQ(d.slots[0].textureHandle, 91u);
    EXPECT_EQ(d.slots[0].decodeValues[0], 1.5f);
    // A byte comparison is valid because the 84-byte slot has no padding (24 + 4 + 16 + 16 + 16 +
    // 8). It also covers the spare bytes, so those must be filled alike in both slots.
    EXPECT_EQ(std::memcmp(&d.slots[0], &d.slots[1], sizeof(ProbeBlendSlot)), 0);
    EXPECT_EQ(d.slots[0].paramsA[0], 0.0f);
    EXPECT_EQ(d.blend, 0.0f);
    Object_UnregisterInstance(&sky);
}

TEST_F(EnvironmentProbeManagerTest, IdleContextsAreFreedInOrderAndBusyOnesKept) {
    // One busy context between two free ones: the release has to remove entries on both sides
    // without skipping one or losing the busy one.
    for (uint8_t free : {1, 0, 1}) {
        auto* c =
            new (MemoryLabel_Allocate(sizeof(ProbeCaptureContext), 8, kProbeManagerLabel, __FILE__, __LINE__))
                ProbeCaptureContext();
        c->isFree = free;
        LabeledArray_PushBack(manager->contexts, c);
    }
    // Kept as a pointer because its index changes from 1 to 0 when the first context is removed.
    ProbeCaptureContext* busy = manager->contexts.data[1];
    EnvironmentProbeManager_OnReleaseResources();
    ASSERT_EQ(manager->contexts.count, 1u);
    EXPECT_EQ(manager->contexts.data[0], busy);
    // A release passes over contexts in use, so this one is marked free to let a later release
    // reclaim it.
    busy->isFree = 1;
}

}  // namespace
}  // namespace orrery
