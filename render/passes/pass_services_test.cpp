/*
 * Checks the pass services by running them against a recording device and comparing the calls it
 * logged with expected quads, meshes, matrices and draw order. The shared fixture installs that
 * device as the current one, opens a frame and builds a light at the origin with range 5, which
 * the light test then varies case by case. Call counts run from the last clearing of the log, so a
 * test clears it after its own setup calls and before the call under test. Teardown releases the
 * light meshes while the recording device is still installed, then puts the previous device back.
 */
#include "render/passes/pass_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/device_use_state.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_test_support.h"
#include "render/materials/material_pass_services.h"
#include "render/passes/fullscreen_view_ray_quad.h"

namespace orrery {
namespace {

class PassServicesTest : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        previous = SetGraphicsDevice(&device);
        device.BeginFrame();  // light volumes are drawn within the engine's frame
        shader.passes.count = 2;
        shader.passes = MaterialPassData{{7, 8}, 2};
        // Zeroing first gives the fields that no test sets a known value; with the identity matrix
        // below, the light then sits at the origin.
        std::memset(static_cast<void*>(&settings), 0, sizeof(settings));
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(settings.localToWorld, identity, sizeof(identity));
        settings.range = 5.0f;
        settings.spotCotangent = 2.0f;
        std::memset(static_cast<void*>(&record), 0, sizeof(record));
        // The record points at the settings member rather than holding a copy, so both have to
        // live for the whole test.
        record.light = &settings;
        record.positionRange[3] = 5.0f;
    }
    void TearDown() override {
        // The meshes' vertex buffers were created on the recording device, so they go before the
        // previous device is restored and before the member device is destroyed.
        LightMeshes_Release();
        ShaderPassContexts_Clear();
        SetGraphicsDevice(previous);
        CameraFixture::TearDown();
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    Shader shader{2};
    LightSettings settings;
    LightSetupRecord record;
    const RectF rect{0.25f, 0.5f, 0.5f, 0.25f};
};

TEST_F(PassServicesTest, ScreenQuadsMonoOrOnePerEye) {
    float rays[4][3];
    const float viewport[4] = {rect.x, rect.y, rect.width, rect.height};
    // The expected rays use eye 2, the mono eye, and the far clip distance, matching what the quad
    // stores in texture unit 0.
    Camera_CalculateFrustumCorners(camera, viewport, camera->farClip, 2, rays);
    ScreenQuad_DrawEyes(&device, camera, rect, 0.5f);
    ExpectCallCount<device_call::ImmBegin>(device, 1);
    ExpectCallCount<device_call::SetEyeMatrix>(device, 0);
    const auto vertices = device.Calls<device_call::ImmVertex3>();
    const auto coords = device.Calls<device_call::ImmTexCoord3>();
    ASSERT_EQ(vertices.size(), 4u);
    // From x 0.25, y 0.5, width 0.5 and height 0.25: y + h = 0.75 and x + w = 0.75, starting at
    // (x, y) and going up first.
    const float corners[4][2] = {{0.25f, 0.5f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.5f}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(vertices[c].position[0], corners[c][0]) << c;
        EXPECT_FLOAT_EQ(vertices[c].position[1], corners[c][1]) << c;
        EXPECT_FLOAT_EQ(vertices[c].position[2], 0.5f);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(coords[c].coord[k], rays[c][k]) << c;
    }

    device.ClearRecords();
    device.SetStereoMode(1);
    // The saved eye is 3, which differs from the values 1 and 2 set while drawing, so a restore
    // can be told apart from a draw. The log is cleared again afterwards because this call would
    // otherwise count among the four expected below.
    GfxDevice_SetStereoEye(&device, 3);
    device.ClearRecords();
    ScreenQuad_DrawEyes(&device, camera, rect, 0.5f);
    ExpectCallCount<device_call::ImmBegin>(device, 2);
    const auto eyes = device.Calls<device_call::SetStereoEye>();
    ASSERT_EQ(eyes.size(), 4u);
    const int32_t expected[4] = {1, 3, 2, 3};  // each eye, then the saved one back
    for (int i = 0; i < 4; ++i) EXPECT_EQ(eyes[i].eye, expected[i]) << i;
    // Two matrices are set per eye, so entries 0 and 2 are the first of each eye. The comparison
    // covers 64 bytes, 16 floats.
    const auto matrices = device.Calls<device_call::SetEyeMatrix>();
    ASSERT_EQ(matrices.size(), 4u);
    EXPECT_EQ(matrices[0].eye, 0);
    EXPECT_EQ(matrices[0].kind, 0);
    EXPECT_EQ(std::memcmp(matrices[0].matrix, kScreenQuadEyeProjection, 64), 0);
    EXPECT_EQ(matrices[2].eye, 1);
}

TEST_F(PassServicesTest, LightMeshesAreCreatedOnceAndAgainWhenGone) {
    LightMeshes_EnsureCreated(&device);
    int32_t ids[kLightMeshCount];
    // The ids are copied because later calls write new ones into the same global array.
    std::memcpy(ids, g_lightMeshIds, sizeof(ids));
    for (int k = 0; k < kLightMeshCount; ++k) {
        ASSERT_NE(ids[k], 0);
        LightVolumeMesh* mesh = LightMeshes_Get(static_cast<LightMeshKind>(k));
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->subMeshes.count, 1u);
        EXPECT_EQ(mesh->subMeshes.data[0].count % 3, 0u);
        const std::vector<uint8_t>* bytes = device.BufferBytes(mesh->vertices);
        ASSERT_NE(bytes, nullptr);
        // A vertex is three floats, 12 bytes, and the count above is a multiple of 3, so the
        // buffer holds whole triangles.
        ASSERT_EQ(bytes->size(), mesh->subMeshes.data[0].count * 12u);
        if (k == kLightMeshCone) continue;
        // The flat facets cover the unit sphere: no facet cuts into the light's range.
        std::vector<float> p(bytes->size() / 4);
        std::memcpy(p.data(), bytes->data(), bytes->size());
        for (size_t t = 0; t < p.size(); t += 9) {
            float m[3];
            // The centroid of the facet, nine floats per triangle. Its squared length may fall to
            // 0.9999 to allow for rounding; vertices placed exactly on the unit sphere would put
            // it inside and fail.
            for (int a = 0; a < 3; ++a) m[a] = (p[t + a] + p[t + 3 + a] + p[t + 6 + a]) / 3.0f;
            EXPECT_GE(m[0] * m[0] + m[1] * m[1] + m[2] * m[2], 0.9999f) << t;
        }
    }
    LightMeshes_EnsureCreated(&device);
    EXPECT_EQ(std::memcmp(ids, g_lightMeshIds, sizeof(ids)), 0);
    // Destroying the cone leaves its stored id non-zero but unresolvable, which is the second
    // condition for creating a mesh. The sphere keeps its id, so one lost mesh does not rebuild
    // the others.
    Object_Destroy(LightMeshes_Get(kLightMeshCone));
    LightMeshes_EnsureCreated(&device);
    EXPECT_EQ(g_lightMeshIds[0], ids[0]);
    EXPECT_NE(g_lightMeshIds[kLightMeshCone], ids[kLightMeshCone]);
    EXPECT_NE(LightMeshes_Get(kLightMeshCone), nullptr);
}

TEST_F(PassServicesTest, LightVolumeAsMeshOrScreenQuad) {
    struct Case {
        const char* what;
        int32_t type;
        float cameraZ;
        float rangeTerm;
        int mesh;  // -1: a screen quad
    };
    // With range 5, a camera at z = -20 is outside the volume and one at z = 1 is inside. The
    // second row shows that the record's range term picks between the two sphere meshes, while the
    // world matrix still scales by the settings' range of 5.
    const Case cases[] = {
        {"point light seen from outside", 2, -20.0f, 5.0f, kLightMeshSphere},
        {"point light, other range term", 2, -20.0f, -1.0f, kLightMeshSphereInside},
        {"camera inside the point light", 2, 1.0f, 5.0f, -1},
        {"cone from outside", 0, -20.0f, 5.0f, kLightMeshCone},
        {"cone type 6", 6, -20.0f, 5.0f, kLightMeshCone},
        {"directional", 1, -20.0f, 5.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.ClearRecords();
        Place(0, 0, c.cameraZ);
        record.type = c.type;
        record.positionRange[3] = c.rangeTerm;
        LightVolume_Draw(&device, camera, &record, rect, &shader, 1);
        if (c.mesh < 0) {
            ExpectCallCount<device_call::Draw>(device, 0);
            ExpectCallCount<device_call::ImmBegin>(device, 1);
            continue;
        }
        ExpectCallCount<device_call::ImmBegin>(device, 0);
        const auto draw = ExpectLastCall<device_call::Draw>(device);
        const LightVolumeMesh* mesh = LightMeshes_Get(static_cast<LightMeshKind>(c.mesh));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(draw.draw.vertices, mesh->vertices);
        EXPECT_EQ(draw.draw.count, mesh->subMeshes.data[0].count);
        const auto world = ExpectLastCall<device_call::SetWorldMatrix>(device);
        if (c.type == 2) {
            EXPECT_EQ(world.matrix[0], 5.0f);
            EXPECT_EQ(world.matrix[10], 5.0f);
        } else {
            EXPECT_EQ(world.matrix[0], 5.0f / 2.0f);  // range / cone term
            EXPECT_EQ(world.matrix[5], 5.0f / 2.0f);
            EXPECT_EQ(world.matrix[10], 5.0f);
        }
    }
    // A pass that cannot be drawn draws nothing.
    device.ClearRecords();
    Place(0, 0, -20.0f);
    // A point light seen from outside takes the mesh path, so the zero draws below come from the
    // pass state and not from the fallback to a screen quad, which also issues no mesh draw.
    record.type = 2;
    shader.passes.states[1] = kPassStateNotApplicable;
    LightVolume_Draw(&device, camera, &record, rect, &shader, 1);
    ExpectCallCount<device_call::Draw>(device, 0);
}

TEST_F(PassServicesTest, ProbeBlocksDefaultAndCopy) {
    const ProbeBlock& d = DefaultProbeBlock();
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.flag, 1);
    EXPECT_EQ(d.one, 1.0f);
    ProbeBlockArray a{};
    LabeledArray_Init(a.blocks, 2);
    ProbeBlock b = d;
    b.values[0] = 42.0f;
    b.valid = 0;
    LabeledArray_PushBack(a.blocks, b);
    a.trailing = 9;
    ProbeBlock out;
    // -1 asks for the default block and 5 lies past the single entry; both must give the default.
    // The comparison covers all 104 bytes, including the two that follow the 102 bytes of fields.
    for (int32_t index : {-1, 5}) {
        ProbeBlock_Get(&a, index, &out);
        EXPECT_EQ(std::memcmp(&out, &d, sizeof(out)), 0) << index;
    }
    ProbeBlock_Get(&a, 0, &out);
    EXPECT_EQ(out.values[0], 42.0f);
    ProbeBlockArray copy{};
    LabeledArray_Init(copy.blocks, 2);
    ProbeBlockArray_Assign(&copy, &a);
    ASSERT_EQ(copy.blocks.count, 1u);
    EXPECT_EQ(copy.blocks.data[0].values[0], 42.0f);
    EXPECT_EQ(copy.trailing, 9u);
    // The assigned array has storage of its own, so both are freed.
    LabeledArray_FreeAndReset(a.blocks);
    LabeledArray_FreeAndReset(copy.blocks);
}

TEST_F(PassServicesTest, RendererSlotIndexByIdOrLinkedObject) {
    // Static because the lambda becomes a plain function pointer and cannot capture. The camera
    // answers 7 and any other object 3, so the result tells which object was looked up.
    static const EngineObject* slotOwner = nullptr;
    RendererSlotList list{1, [](const EngineObject* o) { return o == slotOwner ? 7 : 3; }};
    slotOwner = camera;
    struct Case {
        const char* what;
        uint8_t active;
        uint32_t flags;
        EngineObject* linked;
        int32_t id;
        int32_t expected;
    };
    // The drawn test masks the flags with 0x38000 and wants 0x10000: 0x10004 passes, while 0x18000
    // keeps its extra bit and fails. In the third row the linked shader would give 3 and the id's
    // camera 7, so 3 proves that the link wins.
    const Case cases[] = {
        {"inactive list", 0, 0x10000, nullptr, camera->instanceId, -1},
        {"not drawn", 1, 0x18000, nullptr, camera->instanceId, -1},
        {"linked object first", 1, 0x10000 | 0x4, &shader, camera->instanceId, 3},
        {"by instance id", 1, 0x10000, nullptr, camera->instanceId, 7},
        {"id 0", 1, 0x10000, nullptr, 0, -1},
        {"unknown id", 1, 0x10000, nullptr, 123456, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.active = c.active;
        const SlotRenderer renderer{c.flags, c.linked, c.id};
        EXPECT_EQ(Renderer_GetSlotIndexById(&list, &renderer), c.expected);
    }
    list.active = 1;
    const SlotRenderer undrawn{0, nullptr, camera->instanceId};
    EXPECT_EQ(ObjectById_GetSlotIndex(&list, &undrawn), 7);  // no renderer test
}

TEST_F(PassServicesTest, CameraMatrixPerEyeThroughTheDevice) {
    float eyeProjection[16] = {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0};
    Camera_SetEyeProjection(camera, 0, eyeProjection);
    float mono[16], eye0[16], expected[16];
    Camera_ApplyDeviceMatrix(mono, camera, 2, &device);
    std::memcpy(expected, Camera_GetProjection(camera), sizeof(expected));
    // The adjustment works in place, so it is applied to a copy. Using the device's own adjustment
    // keeps the expectation valid whatever that changes.
    device.AdjustProjection(expected);
    EXPECT_EQ(std::memcmp(mono, expected, sizeof(mono)), 0);
    Camera_ApplyDeviceMatrix(eye0, camera, 0, &device);
    std::memcpy(expected, Camera_GetEyeProjection(camera, 0), sizeof(expected));
    device.AdjustProjection(expected);
    EXPECT_EQ(std::memcmp(eye0, expected, sizeof(eye0)), 0);
    // Without this check, a version that ignored the eye and used the mono matrix could go
    // unnoticed if both projections were equal.
    EXPECT_NE(std::memcmp(eye0, mono, sizeof(eye0)), 0);
}

TEST_F(PassServicesTest, OnlyFlaggedItemsWithAPassAreDrawnInOrder) {
    // Static so that the captureless callback can reach it, and cleared because it would keep its
    // contents if the test ran again in the same process.
    static std::vector<uint32_t> drawn;
    drawn.clear();
    DrawItemList list{};
    LabeledArray_Init(list.items, 2);
    // Item i: flagged when i % 3 != 0; item 4's pass does not apply.
    constexpr size_t kItems = 60;  // more than fit on the stack
    // At 56 bytes an element, 35 fit in the 2000-byte stack limit. Of the 60 items 40 are flagged,
    // and item 4 drops out, leaving 39 or 2184 bytes, so even the filtered set exceeds it.
    for (size_t i = 0; i < kItems; ++i) {
        DrawItem item{};
        // Unflagged items carry 0x80 instead of 0, so a test for any non-zero flags would wrongly
        // draw them.
        item.callbackFlags = i % 3 != 0 ? kDrawItemFlaggedPass : 0x80u;
        item.passDataA = i == 4 ? kPassStateNotApplicable : 1u;
        item.drawCallback = [](DrawItemList*, uint32_t index, int32_t, uint32_t) { drawn.push_back(index); };
        LabeledArray_PushBack(list.items, item);
    }
    std::vector<PassDrawRecord> records;
    // Records run from item 59 down to 0, so the expected order 59, 58, 56 and so on shows that
    // drawing follows the records and not the item indices.
    for (size_t i = kItems; i-- > 0;)
        records.push_back(PassDrawRecord{static_cast<int32_t>(i), 0, 0.0f, 0, 0});
    records.push_back(PassDrawRecord{static_cast<int32_t>(kItems + 5), 0, 0.0f, 0, 0});  // outside the list
    const size_t n = PassFilter_DrawFlagged(&list, records.data(), records.size());
    std::vector<uint32_t> expected;
    for (size_t i = kItems; i-- > 0;)
        if (i % 3 != 0 && i != 4) expected.push_back(static_cast<uint32_t>(i));
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(drawn, expected);
    LabeledArray_FreeAndReset(list.items);
}

}  // namespace
}  // namespace orrery
