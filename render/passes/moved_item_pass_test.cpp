/*
 * Runs the moved-item pass against a recording device and checks what it leaves behind. Two plain
 * tests cover the choice of items and the job size; the fixture's tests add items, render, then
 * read the recorded device calls, the camera's kept matrices and the shader globals. Item draws
 * show up through a callback that appends to two vectors shared by the tests, which SetUp clears.
 * Items have to be added before Render, which hands the pass pointers into the fixture's own
 * vectors.
 */
#include "render/passes/moved_item_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "render/loop/builtin_render_texture.h"
#include "render/state/shader_globals.h"

namespace orrery {
namespace {

// Parallel to g_drawnSubMeshes: entry i of both belongs to the same draw. They live outside the
// fixture because the callback is a plain function pointer and cannot carry a `this`.
std::vector<uint32_t> g_drawnItems;
std::vector<uint32_t> g_drawnSubMeshes;
void RecordDraw(DrawItemList*, uint32_t item, int32_t, uint32_t subMesh) {
    g_drawnItems.push_back(item);
    g_drawnSubMeshes.push_back(subMesh);
}

// Column-major, so elements 12 to 14 hold the translation; the value initialisation zeroes
// whatever is not set here.
Matrix4x4f Translation(float x) {
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    m.m[12] = x;
    return m;
}

// Calls the selection directly, without device or camera, so a failing row points at the decision
// alone.
TEST(MovedItemSelection, ModeBitsFrameAndPassDecide) {
    struct Case {
        const char* name;
        uint32_t mode;
        bool always;
        uint32_t recordedFrame;
        // The item itself stands at x = 1, so 1.0 here means it has not moved and 1.5 or 5.0 means
        // it has.
        float previousX;
        bool shaderHasPass;
        bool taken;
        // Which matrix the out pointer should name: the recorded previous one, or else the item's
        // current world matrix. Rows that are not taken have an expectation too.
        bool previousTransform;
    };
    // A row recorded in frame 9 counts as current; one recorded in frame 3 is stale, so its
    // previous matrix is not used.
    constexpr uint32_t kFrame = 9;
    const Case cases[] = {
        {"never drawn, even when moved", kItemMotionModeNever, false, kFrame, 5.0f, true, false, true},
        {"mode 2 always drawn", kItemMotionModeAlways, false, 3, 1.0f, false, true, false},
        {"bit 9 always drawn", 1, true, kFrame, 1.0f, false, true, true},
        {"moved this frame", 1, false, kFrame, 1.5f, false, true, true},
        {"still this frame, no pass", 1, false, kFrame, 1.0f, false, false, true},
        {"recorded in another frame, no pass", 1, false, 3, 5.0f, false, false, false},
        {"recorded in another frame, own pass", 1, false, 3, 5.0f, true, true, false},
    };
    for (const Case& c : cases) {
        DrawItem item{};
        item.nodeData.worldMatrix = Translation(1.0f);
        DrawItemPassFields fields;
        // Mode 1 with the always bit gives 0x400 | 0x200 = 0x600; mode 2 alone gives 0x800.
        fields.flagWord = (c.mode << kItemMotionModeShift) | (c.always ? kItemFlagAlwaysMoved : 0u);
        fields.previousFrame = c.recordedFrame;
        fields.previousTransform = Translation(c.previousX);
        const float* transform = nullptr;
        EXPECT_EQ(MovedItem_IsTaken(item, fields, kFrame, c.shaderHasPass, &transform), c.taken) << c.name;
        // Compares addresses, not contents: in the rows with previousX 1.0 both matrices hold the
        // same values, and only the pointer tells them apart.
        EXPECT_EQ(transform, c.previousTransform ? fields.previousTransform.m : item.nodeData.worldMatrix.m)
            << c.name;
    }
}

TEST(MovedItemJobs, AtLeast128EntriesAJob) {
    EXPECT_EQ(MovedItemPass_EntriesPerJob(1000, 8), 128u);  // eight jobs, the last of 104
    // The expected value is the quotient plus one, not a rounded-up quotient: 10000 / 8 is exactly
    // 1250, yet 1251 is wanted. Seven jobs then take 8757 entries and the eighth the remaining
    // 1243.
    EXPECT_EQ(MovedItemPass_EntriesPerJob(10000, 8), 1251u);
    // A zero second argument must not end in a division by zero; the minimum of 128 applies.
    EXPECT_EQ(MovedItemPass_EntriesPerJob(10, 0), 128u);
}

// Starts each test in a state where the pass is able to run, with an empty item list. The shaders
// are members and the materials are owned by the fixture, but both are found through their
// instance ids, so they are registered on creation and unregistered before they are destroyed.
class MovedItemPass : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        g_drawnItems.clear();
        g_drawnSubMeshes.clear();
        previous = SetGraphicsDevice(&device);
        // Three passes is the smallest count that the pass accepts, as the gate test shows with
        // two.
        overrideShader.passes.count = 3;
        overrideShader.passKinds[2] = kMovedItemPassKind;
        Object_RegisterNewInstance(&overrideShader);
        Object_RegisterNewInstance(&plain);
        ownPassShader.passes.count = 2;
        // Here the kind sits at index 1, unlike the override shader's index 2, so a test using
        // this shader depends on finding the pass by its kind.
        ownPassShader.passKinds[1] = kMovedItemPassKind;
        Object_RegisterNewInstance(&ownPassShader);
        g_movedItemPassSettings = {};
        // Read after the registration above, since the pass gets the shader by resolving this id.
        g_movedItemPassSettings.overrideShaderId = overrideShader.instanceId;
        // Bits 0 and 2 are both needed; either one alone stops the pass.
        camera->depthTextureMode = 1 | 4;
        // A marker value: if it is still 7 after a render, the pass did not store a new matrix.
        for (float& v : camera->previousDeviceViewProjection) v = 7.0f;
        LabeledArray_Init(list.items, 1);
        items.list = &list;
    }
    void TearDown() override {
        // The pass's resources and the render textures go while the recording device is still
        // installed; the former device returns only after that.
        MovedItemPass_ReleaseResources();
        BuiltinRenderTextureRegistry_ReleaseAll(BuiltinRenderTextureRegistry_Global());
        LabeledArray_FreeAndReset(list.items);
        for (auto& m : materials) Object_UnregisterInstance(m.get());
        Object_UnregisterInstance(&overrideShader);
        Object_UnregisterInstance(&plain);
        Object_UnregisterInstance(&ownPassShader);
        g_movedItemPassSettings = {};
        SetGraphicsDevice(previous);
        CameraFixture::TearDown();
    }
    // An item on one material of the shader with a record at queue position
    // `queue`.
    // A second shader gives the item a second material slot.
    void AddItem(Shader* shader, uint32_t motionMode, uint32_t queue, Shader* second = nullptr) {
        DrawItem item{};
        item.drawCallback = RecordDraw;
        item.nodeData.worldMatrix = Translation(0.0f);
        LabeledArray_PushBack(list.items, item);
        const uint32_t slotCount = second != nullptr ? 2 : 1;
        // Each item gets its own heap array, so the pointer kept in its pass fields stays good
        // when `slots` grows.
        slots.push_back(std::make_unique<MaterialSlotEntry[]>(slotCount));
        for (uint32_t s = 0; s < slotCount; ++s) {
            materials.push_back(std::make_unique<Material>(1));
            Object_RegisterNewInstance(materials.back().get());
            materials.back()->shaderId = (s == 0 ? shader : second)->instanceId;
            slots.back()[s] = {materials.back().get(), static_cast<int32_t>(s), 0};
        }
        DrawItemPassFields f;
        f.materialSlots = slots.back().get();
        f.materialSlotCount = slotCount;
        // Slot s draws sub-mesh 10 + s, so a sub-mesh of 11 can only come from slot 1.
        f.firstSubMesh = 10;
        f.flagWord = motionMode << kItemMotionModeShift;
        fields.push_back(f);
        // The push above may have moved the array, so the pointer is taken again after each item.
        items.fields = fields.data();
        // Priority, distance and secondary key are the same for all records, which leaves the
        // queue position to decide the order.
        records.push_back({static_cast<int32_t>(list.items.count - 1), 0, 1.0f, 0, queue});
    }
    // The record pointer and count are read afresh on each call, so a test may change the fixture
    // between two renders.
    void Render() {
        MovedItemPassOwner owner{camera, &items, records.data(), static_cast<uint32_t>(records.size()), 5};
        owner.recordSlotFields = slotFields;
        MovedItemPass_Render(&owner);
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    Shader overrideShader{1}, plain{1}, ownPassShader{1};
    DrawItemList list;
    PassItemList items;
    std::vector<DrawItemPassFields> fields;
    std::vector<std::unique_ptr<MaterialSlotEntry[]>> slots;
    // One 16-bit value per record, the slot index times two; null makes the records draw slot 0.
    const uint16_t* slotFields = nullptr;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<PassDrawRecord> records;
};

TEST_F(MovedItemPass, GatesLeaveTheCameraAndDeviceUntouched) {
    // This item would be drawn whatever its transforms say, so an empty draw list can only come
    // from a closed gate.
    AddItem(&plain, kItemMotionModeAlways, 1);
    struct Case {
        const char* name;
        int32_t requests;
        int32_t shaderId;
        int32_t passCount;
        uint8_t kind;
    };
    const Case cases[] = {
        {"request bit 0 only", 1, overrideShader.instanceId, 3, kMovedItemPassKind},
        {"request bit 2 only", 4, overrideShader.instanceId, 3, kMovedItemPassKind},
        {"no override shader", 5, 0, 3, kMovedItemPassKind},
        {"an id that does not resolve", 5, 123456, 3, kMovedItemPassKind},
        {"fewer than three passes", 5, overrideShader.instanceId, 2, kMovedItemPassKind},
        {"no pass of kind 12", 5, overrideShader.instanceId, 3, 0},
    };
    // Each round sets all four inputs, so nothing carries over from the row before. The recorded
    // calls do add up, though: after one failing row the later ones fail as well, and the first
    // name reported is the one to look at.
    for (const Case& c : cases) {
        camera->depthTextureMode = c.requests;
        g_movedItemPassSettings.overrideShaderId = c.shaderId;
        overrideShader.passes.count = c.passCount;
        overrideShader.passKinds[2] = c.kind;
        Render();
        EXPECT_TRUE(device.Records().empty()) << c.name;
        EXPECT_TRUE(g_drawnItems.empty()) << c.name;
        EXPECT_EQ(camera->previousDeviceViewProjection[0], 7.0f) << c.name;
    }
}

// By queue position the records run item 3 (5), item 1 (10), item 2 (20), item 0 (30). Items 3 and
// 1 are not taken, which leaves 2 and then 0.
TEST_F(MovedItemPass, MovedItemsDrawInRenderListOrderAndTheMatricesMoveOn) {
    AddItem(&plain, kItemMotionModeAlways, 30);
    AddItem(&plain, kItemMotionModeNever, 10);
    AddItem(&ownPassShader, 1, 20);  // not moved, but its own shader has the pass
    AddItem(&plain, 1, 5);           // not moved, no pass
    Render();
    EXPECT_EQ(g_drawnItems, (std::vector<uint32_t>{2, 0}));
    ExpectCallCount<device_call::ImmBegin>(device, 1);
    EXPECT_NE(camera->previousDeviceViewProjection[0], 7.0f)
        << "the current matrix is kept for the next frame";
    PropertyValuesView texture{};
    PropertySheet_FindValues(ShaderGlobals_Get()->properties, &texture, kMovedItemTextureId,
                             kPropertyKindTexture);
    EXPECT_EQ(texture.count, 1u);
}

TEST_F(MovedItemPass, TheRecordsSlotFieldNamesTheMaterialAndSubMesh) {
    AddItem(&plain, 1, 1, &ownPassShader);  // not moved: drawn only through slot 1's own pass
    Render();
    EXPECT_TRUE(g_drawnItems.empty()) << "without slot fields the record draws slot 0";
    // The value 2 halves to slot 1. One entry is enough for the single record, and the array has
    // to outlive the Render call that reads it.
    const uint16_t fieldsOfRecords[1] = {1u << 1};
    slotFields = fieldsOfRecords;
    Render();
    EXPECT_EQ(g_drawnItems, (std::vector<uint32_t>{0}));
    EXPECT_EQ(g_drawnSubMeshes, (std::vector<uint32_t>{11}));
}

// The pass must not return early when no item is taken: the quad, the published texture and the
// stored matrix are still due, and the job call is still made with a count of zero.
TEST_F(MovedItemPass, NoTakenItemStillDrawsTheQuadAndPublishes) {
    AddItem(&plain, kItemMotionModeNever, 1);
    Render();
    EXPECT_TRUE(g_drawnItems.empty());
    ExpectCallCount<device_call::ImmBegin>(device, 1);
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 0);
    EXPECT_NE(camera->previousDeviceViewProjection[0], 7.0f);
}

TEST_F(MovedItemPass, DrawsIntoBuiltinTexture15KeptAcrossFrames) {
    AddItem(&plain, kItemMotionModeAlways, 1);
    Render();
    Render();
    // Two renders but one creation and no destruction: the second frame has to find the surface of
    // the first.
    ExpectCallCount<device_call::CreateRenderSurface>(device, 1);
    ExpectCallCount<device_call::DestroyRenderSurface>(device, 0);
    RenderTexture* texture = BuiltinRenderTextureRegistry_Global()->textures[kMovedItemTextureIndex];
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->desc.colorFormat, static_cast<uint32_t>(kMovedItemTextureFormat));
    EXPECT_EQ(texture->desc.width, g_screenState.width);
    EXPECT_EQ(ExpectLastCall<device_call::CreateRenderSurface>(device).result, texture->surface);
    PropertyValuesView published{};
    PropertySheet_FindValues(ShaderGlobals_Get()->properties, &published, kMovedItemTextureId,
                             kPropertyKindTexture);
    ASSERT_EQ(published.count, 1u);
    int bindsOfTheTexture = 0;
    // Only binds with this surface as their single colour target count, so other target changes in
    // the frame do not disturb the total.
    for (const auto& bind : device.Calls<device_call::SetRenderTargets>())
        if (bind.colorCount == 1 && bind.colors[0].surface == texture->surface) ++bindsOfTheTexture;
    EXPECT_EQ(bindsOfTheTexture, 2) << "each frame draws into the kept texture";
}

TEST_F(MovedItemPass, BothEyesInOnePassHandTheEyeMatricesOverAsPairs) {
    // Mode 1 is the one in which the screen quad is drawn once for each eye.
    device.SetStereoMode(1);
    for (int e = 0; e < 2; ++e)
        for (float& v : camera->previousEyeDeviceViewProjection[e]) v = 7.0f;
    AddItem(&plain, kItemMotionModeAlways, 1);
    Render();
    PropertyValuesView previousEyes{};
    PropertySheet_FindValues(ShaderGlobals_Get()->properties, &previousEyes, kMovedItemPreviousEyesId,
                             kPropertyKindMatrix);
    ASSERT_EQ(previousEyes.count, 2u);
    // Matrices lie one after another at 16 floats each, so index 16 is the first element of the
    // second one. It still reads 7 because the globals receive the old matrices before the
    // camera's copies are replaced.
    EXPECT_EQ(static_cast<const float*>(previousEyes.data)[16], 7.0f) << "the second eye's previous matrix";
    for (int e = 0; e < 2; ++e) EXPECT_NE(camera->previousEyeDeviceViewProjection[e][0], 7.0f) << e;
    EXPECT_EQ(camera->previousDeviceViewProjection[0], 7.0f) << "the mono matrix is not the one kept";
    ExpectCallCount<device_call::ImmBegin>(device, 2);  // one quad per eye
}

}  // namespace
}  // namespace orrery
