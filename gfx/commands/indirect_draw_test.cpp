// Indirect draws: the argument range check with 20 or 16 bytes, a buffer
// without a device buffer queuing nothing, the probe mode bits; immediate
// draws refused outside a camera's pass and restoring the view.
#include "gfx/commands/indirect_draw.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "objects/identity/engine_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The queue outlives each test, so it is emptied on both sides; leftover records would upset the
// size and index expectations below.
struct IndirectFixture : ::testing::Test {
    IndirectFixture() { QueuedDraws().clear(); }
    ~IndirectFixture() override { QueuedDraws().clear(); }
    // The size is given in bytes and stored as 4-byte elements, so 32 bytes become 8 elements. The
    // handle is non-null, which lets draws pass the device buffer check.
    GpuBuffer Buffer(uint64_t bytes, uint32_t usage = kGpuBufferUsageIndirectArgs) {
        return GpuBuffer{bytes / 4, 4, BufferHandle{1, 1}, usage};
    }
};

using IndirectDraw = IndirectFixture;

TEST_F(IndirectDraw, ArgumentRangesByDrawForm) {
    const IndirectDrawArgs args;
    struct Case {
        bool indexed;
        uint32_t offset;
        bool queued;
        const char* error;
    };
    // With 32 bytes, an indexed draw at 16 would end at 16 + 20 = 36 and is refused, while at 12
    // it ends exactly at 32. The 16-byte form fits at 16, again ending at 32. Offset 2 lies within
    // the size but is refused with an error of its own.
    for (const Case& c :
         {Case{true, 16, false, "offset 16"}, Case{true, 12, true, nullptr}, Case{false, 16, true, nullptr},
          Case{false, 2, false, "offset 2 is not"}, Case{true, 0, true, nullptr}}) {
        SCOPED_TRACE(c.offset);
        // A fresh capture per case keeps an earlier case's error from satisfying this one.
        LogCapture log;
        const GpuBuffer buffer = Buffer(32);
        const bool queued = c.indexed ? DrawProceduralIndexedIndirect(0, buffer, args, buffer, c.offset)
                                      : DrawProceduralIndirect(0, args, buffer, c.offset);
        EXPECT_EQ(queued, c.queued);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Contains(c.error));
        }
    }
    // The accepted cases are offsets 12, 16 and 0; the refused ones added nothing.
    EXPECT_EQ(QueuedDraws().size(), 3u);
}

TEST_F(IndirectDraw, NoDeviceBufferQueuesNothingSilentlyAndProbeModeIsStored) {
    IndirectDrawArgs args;
    args.layer = 3;
    args.cameraId = -8;
    GpuBuffer none = Buffer(64);
    // Only the handle is cleared: the 64-byte size still passes the range check, so the draw gets
    // as far as the silent handle test.
    none.handle = BufferHandle{};
    LogCapture log;
    EXPECT_FALSE(DrawMeshIndirect(nullptr, 0, args, none, 0, 2, 77));
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_TRUE(DrawMeshIndirect(nullptr, 1, args, Buffer(64), 4, 2, 77));
    ASSERT_TRUE(DrawMeshIndirect(nullptr, 1, args, Buffer(64), 4, 1, 77));
    // Index 0 is the mode 2 draw, since the refused call before it queued no record.
    const QueuedDrawRecord& r = QueuedDraws()[0];
    EXPECT_EQ((r.flags >> kQueuedDrawProbeShift) & 7u, 2u);
    EXPECT_EQ(r.probeAnchorId, 77);
    EXPECT_EQ(QueuedDraws()[1].probeAnchorId, 0);  // only probe mode 2 keeps the anchor
    EXPECT_EQ(r.layer, 3);
    EXPECT_EQ(r.sceneCameraId, -8);
    // No entry point sets the transform, so the default identity must survive the copy into the
    // pool record.
    EXPECT_EQ(r.transform[15], 1.0f);
}

// Follows the material's reference count through queuing and clearing, and changes the caller's
// sheet after queuing to prove that the record's copy is separate.
TEST_F(IndirectDraw, RecordsHoldTheMaterialsDataAndTheirOwnCopyOfThePropertyBlock) {
    IdentityTables_Init();
    Shader shader{1};
    Material* material = Material_CreateFromShader(&shader);
    RefCountedHeader& materialCount = material->shared->refHeader;
    PropertySheet* properties = nullptr;
    PropertySheet_MakeUnique(&properties, 1);
    PropertySheet_SetFloat(properties, 5, 2.0f, 0);
    IndirectDrawArgs args;
    args.materialId = material->instanceId;
    args.properties = properties;
    ASSERT_TRUE(DrawProceduralIndirect(0, args, Buffer(32), 0));
    // The second draw has neither material nor properties, so it must add no reference and keep
    // both pointers null.
    args.properties = nullptr;
    args.materialId = 0;
    ASSERT_TRUE(DrawProceduralIndirect(0, args, Buffer(32), 0));
    EXPECT_EQ(materialCount.count.load(), 2u);  // the material's and the first record's
    QueuedDrawRecord& withBoth = QueuedDraws()[0];
    EXPECT_EQ(withBoth.materialData, material->shared);
    ASSERT_NE(withBoth.properties, nullptr);
    EXPECT_NE(withBoth.properties, properties);
    PropertySheet_SetFloat(properties, 5, 9.0f, 0);  // later changes do not reach the queued draw
    PropertyValuesView value{};
    PropertySheet_FindValues(withBoth.properties, &value, 5, kPropertyKindFloat);
    ASSERT_EQ(value.count, 1u);
    EXPECT_EQ(*static_cast<const float*>(value.data), 2.0f);
    EXPECT_EQ(QueuedDraws()[1].materialData, nullptr);
    EXPECT_EQ(QueuedDraws()[1].properties, nullptr);

    // A record registered directly takes the material's data and its scene.
    QueuedDrawRecord* record = DrawRecordPool_Allocate();
    // Direct registration raises the count from 2 to 3; the next record, with material id 0,
    // leaves it there.
    QueuedDraw_Register(record, material->instanceId, -6);
    QueuedDraw_Register(DrawRecordPool_Allocate(), 0, 0);
    EXPECT_EQ(materialCount.count.load(), 3u);
    EXPECT_EQ(record->sceneCameraId, -6);
    QueuedDraws().clear();
    EXPECT_EQ(materialCount.count.load(), 1u);  // every record gave its reference back
    // Clearing the queue released the record's copy only; the caller's own sheet still has its
    // reference to give up.
    RefCounted_Release(&properties->refHeader);
    Object_Destroy(material);
    // The shader is a local variable, so it is unregistered here and its storage ends with the
    // test.
    Object_UnregisterInstance(&shader);
}

TEST(ImmediateDraw, RefusedOutsideAPassAndRestoresTheView) {
    RecordingGraphicsDevice device;
    // The first elements, 5 for the camera and 2 for the device, tell the two views apart inside
    // the callback and afterwards.
    float camera[16] = {}, before[16] = {};
    camera[0] = 5.0f;
    before[0] = 2.0f;
    device.SetViewMatrix(before);
    int draws = 0;
    const auto draw = [&](GraphicsDevice* d) {
        float now[16];
        d->GetViewMatrix(now);
        EXPECT_EQ(now[0], 5.0f);
        ++draws;
    };
    LogCapture log;
    // The first call has a pass but no camera, the second a camera but no pass; each logs one
    // error, giving the count of 2.
    EXPECT_FALSE(DrawImmediate(&device, "DrawMeshNow", 0, 0, camera, draw));
    EXPECT_FALSE(DrawImmediate(&device, "DrawMeshNow", -4, -1, camera, draw));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("DrawMeshNow"));
    // Pass index 0 and a negative camera id are both valid, as the check refuses just -1 and 0
    // respectively.
    EXPECT_TRUE(DrawImmediate(&device, "DrawMeshNow", -4, 0, camera, draw));
    // One run in three calls shows that refused draws do not reach the callback.
    EXPECT_EQ(draws, 1);
    float after[16];
    device.GetViewMatrix(after);
    EXPECT_EQ(after[0], 2.0f);
}

}  // namespace
}  // namespace orrery
