/*
 * Exercises the material projection component from its settings through to device calls, mostly
 * with exact expected numbers. The first tests need no scene: they check defaults, validation and
 * the matrices built from a hand-written world-to-local matrix. The rest share a fixture that
 * wires a material, an entity with a transform and a projector to a recording device. In these,
 * adding to the render list fills a reserved slot, calling the slot's draw issues the recorded
 * device work, and calling its release gives back the material reference, in that order.
 */
#include "components/material_projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "render/device/render_device_state.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/materials/material_pass_services.h"
#include "serialize/streams/stream_test_support.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 40;
constexpr float kEps = kProjectionSeparation;
constexpr float kMu = kProjectionMinMagnitude;

TEST(MaterialProjectionSettings, Defaults) {
    MaterialProjectionComponent c(kLabel);
    EXPECT_EQ(c.nearDistance, 0.1f);
    EXPECT_EQ(c.farDistance, 100.0f);
    EXPECT_EQ(c.fieldOfView, 60.0f);
    EXPECT_EQ(c.aspectRatio, 1.0f);
    EXPECT_EQ(c.orthographic, 0);
    EXPECT_EQ(c.orthographicSize, 10.0f);
    EXPECT_EQ(c.ignoredLayerMask, 0u);
}

// In perspective, far must lie beyond near, so near 5 and far 5 give far 5.0001. In orthographic
// mode far may lie below near and only the gap is enforced on the side it already has: 3 and
// 2.99995 give far 2.9999. Angle and aspect keep their sign when raised to the least magnitude, so
// an aspect of -0.000005 becomes -0.00001, while zero counts as positive.
TEST(MaterialProjectionSettings, Validation) {
    struct Case {
        const char* name;
        uint8_t ortho;
        float nearD, farD, fov, aspect;
        float expectNear, expectFar, expectFov, expectAspect;
    } cases[] = {
        {"near 0 becomes 0.01", 0, 0, 100, 60, 1, 0.01f, 100, 60, 1},
        {"far pushed past near", 0, 5, 5, 60, 1, 5, 5 + kEps, 60, 1},
        {"ortho equal distances", 1, 3, 3, 60, 1, 3, 3 + kEps, 60, 1},
        {"ortho far just below near", 1, 3, 3 - kEps / 2, 60, 1, 3, 3 - kEps, 60, 1},
        {"zero angle becomes +mu", 0, 1, 10, 0, 1, 1, 10, kMu, 1},
        {"small negative aspect keeps its sign", 0, 1, 10, 60, -kMu / 2, 1, 10, 60, -kMu},
    };
    for (const Case& k : cases) {
        MaterialProjectionComponent c(kLabel);
        c.orthographic = k.ortho;
        c.nearDistance = k.nearD;
        c.farDistance = k.farD;
        c.fieldOfView = k.fov;
        c.aspectRatio = k.aspect;
        MaterialProjection_Validate(&c);
        // The comparison allows a few units in the last place, because near plus or minus the
        // separation is rounded. At 3 that tolerance is still far smaller than the 0.0001 being
        // tested.
        EXPECT_FLOAT_EQ(c.nearDistance, k.expectNear) << k.name;
        EXPECT_FLOAT_EQ(c.farDistance, k.expectFar) << k.name;
        EXPECT_FLOAT_EQ(c.fieldOfView, k.expectFov) << k.name;
        EXPECT_FLOAT_EQ(c.aspectRatio, k.expectAspect) << k.name;
    }
}

// Multiplies a column-major matrix by a column vector: element m[4 * c + r] is row r of column c,
// so m[12] to m[14] hold the translation. No divide by w happens here; callers that need it do it
// themselves.
void Transform(const float* m, const float p[4], float out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3];
}

TEST(MaterialProjectionMatrices, TextureAndRampMatrices) {
    MaterialProjectionComponent c(kLabel);
    c.nearDistance = 1;
    c.farDistance = 11;
    // The projector sits at (0, 0, -5) in world space: W translates by +5 in z.
    const Matrix4x4f w{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0}};  // fourth row completed inside
    ProjectionMatrices m{};
    ProjectionMatrices_FromWorldToLocal(&c, nullptr, w, &m);
    // A world point on the axis, 5 units in front (local z = +5) lands in
    // the middle of the texture.
    const float onAxis[4] = {0, 0, 0, 1};
    float t[4];
    // The texture coordinates are homogeneous, so they mean something only after division by the
    // fourth component. A point on the axis must give 0.5, 0.5 whatever its depth.
    Transform(m.textureMatrix, onAxis, t);
    EXPECT_NEAR(t[0] / t[3], 0.5f, 1e-6f);
    EXPECT_NEAR(t[1] / t[3], 0.5f, 1e-6f);
    const float point[4] = {0, 2, 1, 1};  // local (0, 2, 6)
    float r[4];
    Transform(m.farRampMatrix, point, r);
    // The far ramp divides local coordinates by the far distance of 11: x and z of the result
    // carry depth 6 / 11, and y carries the local height 2 / 11.
    EXPECT_FLOAT_EQ(r[0], 6.0f / 11.0f);
    EXPECT_FLOAT_EQ(r[1], 2.0f / 11.0f);
    EXPECT_FLOAT_EQ(r[2], 6.0f / 11.0f);
    EXPECT_FLOAT_EQ(r[3], 1.0f);
    Transform(m.nearFarRampMatrix, point, r);
    // With near 1 and far 11 the depth ramp is (6 - 1) / (11 - 1) = 0.5, and the height 2 goes
    // through the same mapping to (2 - 1) / 10 = 0.1.
    EXPECT_FLOAT_EQ(r[0], 0.5f);
    EXPECT_FLOAT_EQ(r[1], 0.1f);
    EXPECT_FLOAT_EQ(r[3], 1.0f);
    // viewProjection = P · F · W: the on-axis point has clip depth inside.
    Transform(m.viewProjection, onAxis, t);
    // A positive w puts the point in front of the projector, and |z / w| below 1 puts it between
    // the clip planes, as local depth 5 lies between 1 and 11.
    EXPECT_GT(t[3], 0.0f);
    EXPECT_LT(std::fabs(t[2] / t[3]), 1.0f);
}

// Builds a renderer record for a unit cube centred at (0, 0, z). Matrix and bounds must agree,
// since culling reads the bounds while drawing uses the matrix; z = 5 gives a box from 4.5 to 5.5.
RenderListRecord Renderer(float z, int32_t layer) {
    RenderListRecord r{};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
    std::memcpy(r.localToWorld, identity, sizeof(identity));
    r.boundsCenter[2] = z;
    r.boundsExtent[0] = r.boundsExtent[1] = r.boundsExtent[2] = 0.5f;
    r.layer = layer;
    r.matrixKind = 0;
    return r;
}

// Owns the scene the remaining tests run in. The device, the class range and the registry are
// process-wide, so whatever SetUp replaces, TearDown puts back.
class ProjectionSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The identity tables have to exist before the material registers, because the projector
        // finds its material through the instance id assigned there.
        IdentityTables_Init();
        RenderDeviceState_Reset();
        previousDevice = SetGraphicsDevice(&device);
        material = std::make_unique<Material>(kLabel);
        Object_RegisterNewInstance(material.get());
        entity = std::make_unique<GameEntity>(kLabel);
        transform = std::make_unique<TransformComponent>(kLabel);
        transform->transform = {&tree.tree, 0};
        previousRange = TransformClassRange;
        // The transform is stored in the entity under class index 100, so the range is moved to
        // cover that index; otherwise the projector's lookup of its owner's transform would not
        // match it.
        TransformClassRange = {100, 1};
        LabeledArray_PushBack(entity->components, ComponentEntry{100, transform.get()});
        projector = std::make_unique<MaterialProjectionComponent>(kLabel);
        projector->owner = entity.get();
        projector->materialId = material->instanceId;
        LabeledArray_Init(list.records, kLabel);
    }
    void TearDown() override {
        LabeledArray_FreeAndReset(list.records);
        // The id is withdrawn while the material is still alive; the unique_ptr members are
        // destroyed only after TearDown.
        Object_UnregisterInstance(material.get());
        TransformClassRange = previousRange;
        SetGraphicsDevice(previousDevice);
        RenderDeviceState_Reset();
        // The registry outlives the fixture, so a camera id left by one test would affect culling
        // in the next.
        ProjectionRegistry_Get().currentCameraId = 0;
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    testing::SingleNodeTree tree;
    std::unique_ptr<Material> material;
    std::unique_ptr<GameEntity> entity;
    std::unique_ptr<TransformComponent> transform;
    std::unique_ptr<MaterialProjectionComponent> projector;
    ClassIndexRange previousRange{};
    RenderList list;
    FrameAllocator frame;
};

// Sort value 3000 is used as the key directly and 0 stays 0, while 2000 and -1 both fall back to
// 2501.
TEST_F(ProjectionSceneTest, RegistersUnderTheMaterialSortValue) {
    struct Case {
        int32_t sortValue;
        int32_t key;
    } cases[] = {{3000, 3000}, {2000, 2501}, {-1, 2501}, {0, 0}};
    for (const Case& k : cases) {
        material->sortValue = k.sortValue;
        MaterialProjection_Register(projector.get());
        ProjectionRegistry& registry = ProjectionRegistry_Get();
        ASSERT_EQ(registry.components.count(k.key), 1u) << k.sortValue;
        EXPECT_EQ(registry.components.find(k.key)->second, projector.get());
        // Unregistering within the loop keeps the registry, a multimap, from holding the same
        // projector under several keys.
        MaterialProjection_Unregister(projector.get());
        EXPECT_EQ(registry.components.count(k.key), 0u);
    }
    projector->materialId = 12345;  // does not resolve
    MaterialProjection_Register(projector.get());
    EXPECT_EQ(ProjectionRegistry_Get().components.count(kProjectionDefaultSortKey), 1u);
}

// Follows one entry through its whole life: cull, fill the slot, draw, release. Of the two
// renderers only index 0 survives culling, so the visible list must be exactly {0}.
TEST_F(ProjectionSceneTest, OneVisibleRendererGivesOneDrawEntryThatDrawsIt) {
    LabeledArray_PushBack(list.records, Renderer(5, 0));      // in front: inside
    LabeledArray_PushBack(list.records, Renderer(-5, 0));     // behind: outside
    LabeledArray_PushBack(list.records, RenderListRecord{});  // the entry slot
    std::vector<uint32_t> drawn;
    MaterialSlot slots[1] = {{material.get()}};
    list.records[0].materialSlots = slots;
    list.records[0].materialSlotCount = 1;
    // A lambda without captures can still reach a static local, so the draw callback writes to the
    // current test's vector through this pointer.
    static std::vector<uint32_t>* sink;
    sink = &drawn;
    list.records[0].rendererDraw = [](const RenderListRecord&, uint32_t subMesh, void*) {
        sink->push_back(subMesh);
    };

    // Only the difference matters, since the material may already hold references to its shared
    // data. The entry adds one, which keeps that data alive until release.
    const uint32_t before = material->shared->refHeader.count.load();
    ASSERT_TRUE(MaterialProjection_AddToRenderList(7, 2, projector.get(), &list, &frame));
    const RenderListRecord& entry = list.records[2];
    EXPECT_EQ(entry.kind, kRenderRecordDrawEntry);
    EXPECT_EQ(entry.entryLayer, 7u);
    const auto* data = static_cast<const ProjectionDrawData*>(entry.drawData);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->visibleCount, 1u);
    EXPECT_EQ(data->visibleIndices[0], 0u);
    EXPECT_EQ(material->shared->refHeader.count.load(), before + 1);

    entry.draw(&list, 2, nullptr);
    const auto custom = device.Calls<device_call::SetCustomObjectMatrices>();
    ASSERT_EQ(custom.size(), 1u);
    float expected[3][16];
    // Each projection matrix is multiplied by the renderer's local-to-world matrix on the right,
    // so object positions go to world space first and then into the projection. The order of the
    // three results is the order the device receives them.
    Matrix4x4_Multiply(data->matrices.textureMatrix, list.records[0].localToWorld, expected[0]);
    Matrix4x4_Multiply(data->matrices.farRampMatrix, list.records[0].localToWorld, expected[1]);
    Matrix4x4_Multiply(data->matrices.nearFarRampMatrix, list.records[0].localToWorld, expected[2]);
    EXPECT_EQ(0, std::memcmp(custom[0].matrices, expected, sizeof(expected)));
    EXPECT_EQ(drawn, (std::vector<uint32_t>{0}));
    // The two device matrices come back as they were.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const DeviceMatrixState& matrices = RenderDeviceState_Get()->matrices;
    EXPECT_EQ(0, std::memcmp(matrices.world, identity, 64));
    EXPECT_EQ(0, std::memcmp(matrices.currentView, identity, 64));
    EXPECT_EQ(0, std::memcmp(ExpectLastCall<device_call::SetWorldMatrix>(device).matrix, identity, 64));
    ExpectCallCount<device_call::SetViewMatrix>(device, 1);
    EXPECT_EQ(MaterialPass_OpenSheets(), 0);

    entry.release(&list, 2);
    EXPECT_EQ(material->shared->refHeader.count.load(), before);
}

TEST_F(ProjectionSceneTest, IgnoredLayerAndMissingMaterialGiveNoEntry) {
    LabeledArray_PushBack(list.records, Renderer(5, 3));
    LabeledArray_PushBack(list.records, RenderListRecord{});
    // Bit 3 matches the renderer's layer 3, so nothing visible remains and the slot must stay an
    // ordinary renderer record.
    projector->ignoredLayerMask = 1u << 3;
    EXPECT_FALSE(MaterialProjection_AddToRenderList(0, 1, projector.get(), &list, &frame));
    EXPECT_EQ(list.records[1].kind, kRenderRecordRenderer);
    // Clearing the mask makes the renderer visible again, so the unset material is the only reason
    // left to refuse.
    projector->ignoredLayerMask = 0;
    projector->materialId = 0;
    EXPECT_FALSE(MaterialProjection_AddToRenderList(0, 1, projector.get(), &list, &frame));
}

TEST_F(ProjectionSceneTest, CameraThatExcludesTheLayerGivesNoEntry) {
    LabeledArray_PushBack(list.records, Renderer(5, 0));
    LabeledArray_PushBack(list.records, RenderListRecord{});
    Camera camera(kLabel);
    Object_RegisterNewInstance(&camera);
    ProjectionRegistry_Get().currentCameraId = camera.instanceId;
    // The camera's mask is tested against the layer of the projector's owner, not of the renderer,
    // which stays on layer 0. Clearing bit 4 rejects the projector, and a full mask accepts it.
    entity->layer = 4;
    camera.cullingMask = ~(1u << 4);
    EXPECT_FALSE(MaterialProjection_AddToRenderList(0, 1, projector.get(), &list, &frame));
    camera.cullingMask = ~0u;
    EXPECT_TRUE(MaterialProjection_AddToRenderList(0, 1, projector.get(), &list, &frame));
    list.records[1].release(&list, 1);
    Object_UnregisterInstance(&camera);
}

TEST_F(ProjectionSceneTest, SlotsBeyondTheSubMeshesDrawTheLastOne) {
    LabeledArray_PushBack(list.records, Renderer(5, 0));
    LabeledArray_PushBack(list.records, RenderListRecord{});
    MaterialSlot slots[3] = {{material.get()}, {material.get()}, {material.get()}};
    list.records[0].materialSlots = slots;
    list.records[0].materialSlotCount = 3;
    // Sub-meshes 4 and 5 belong to this renderer. Slots 0 and 1 draw them in turn, and slot 2 is
    // clamped to the last one, which gives 4, 5, 5.
    list.records[0].firstSubMesh = 4;
    list.records[0].subMeshCount = 2;
    static std::vector<uint32_t>* sink;
    std::vector<uint32_t> drawn;
    sink = &drawn;
    list.records[0].rendererDraw = [](const RenderListRecord&, uint32_t subMesh, void*) {
        sink->push_back(subMesh);
    };
    ASSERT_TRUE(MaterialProjection_AddToRenderList(0, 1, projector.get(), &list, &frame));
    list.records[1].draw(&list, 1, nullptr);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{4, 5, 5}));
    list.records[1].release(&list, 1);
}

// The values written differ from the constructor defaults of 0.1, 0 and 0, so a field that the
// reader skipped would show up in the copy.
TEST_F(ProjectionSceneTest, BinaryTransferRoundTrip) {
    projector->nearDistance = 0.5f;
    projector->orthographic = 1;
    projector->ignoredLayerMask = 0xF0;
    testing::WriterFixture w;
    MaterialProjection_WriteTransfer(projector.get(), &w.writer);
    testing::ReaderFixture r(w.Bytes());
    MaterialProjectionComponent copy(kLabel);
    MaterialProjection_ReadTransfer(&copy, &r.reader);
    EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(copy.nearDistance, 0.5f);
    EXPECT_EQ(copy.orthographic, 1);
    EXPECT_EQ(copy.ignoredLayerMask, 0xF0u);
    EXPECT_EQ(copy.materialId, projector->materialId);
}

}  // namespace
}  // namespace orrery
