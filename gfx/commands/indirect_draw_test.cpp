// Indirect draws: the argument range check with 20 or 16 bytes, a buffer
// without a device buffer queuing nothing, the probe mode bits; immediate
// draws refused outside a camera's pass and restoring the view.
#include "gfx/commands/indirect_draw.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "services/log_report.h"

namespace orrery {
namespace {

struct IndirectFixture : ::testing::Test {
    IndirectFixture() { QueuedDraws().clear(); }
    ~IndirectFixture() override { QueuedDraws().clear(); }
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
    for (const Case& c :
         {Case{true, 16, false, "offset 16"}, Case{true, 12, true, nullptr}, Case{false, 16, true, nullptr},
          Case{false, 2, false, "offset 2 is not"}, Case{true, 0, true, nullptr}}) {
        SCOPED_TRACE(c.offset);
        LogCapture log;
        const GpuBuffer buffer = Buffer(32);
        const bool queued = c.indexed ? DrawProceduralIndexedIndirect(0, buffer, args, buffer, c.offset)
                                      : DrawProceduralIndirect(0, args, buffer, c.offset);
        EXPECT_EQ(queued, c.queued);
        if (c.error != nullptr) {
            EXPECT_TRUE(log.Contains(c.error));
        }
    }
    EXPECT_EQ(QueuedDraws().size(), 3u);
}

TEST_F(IndirectDraw, NoDeviceBufferQueuesNothingSilentlyAndProbeModeIsStored) {
    IndirectDrawArgs args;
    args.layer = 3;
    args.cameraId = -8;
    GpuBuffer none = Buffer(64);
    none.handle = BufferHandle{};
    LogCapture log;
    EXPECT_FALSE(DrawMeshIndirect(nullptr, 0, args, none, 0, 2, 77));
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_TRUE(DrawMeshIndirect(nullptr, 1, args, Buffer(64), 4, 2, 77));
    ASSERT_TRUE(DrawMeshIndirect(nullptr, 1, args, Buffer(64), 4, 1, 77));
    const QueuedDrawRecord& r = QueuedDraws()[0];
    EXPECT_EQ((r.flags >> kQueuedDrawProbeShift) & 7u, 2u);
    EXPECT_EQ(r.probeAnchorId, 77);
    EXPECT_EQ(QueuedDraws()[1].probeAnchorId, 0);  // only probe mode 2 keeps the anchor
    EXPECT_EQ(r.layer, 3);
    EXPECT_EQ(r.sceneCameraId, -8);
    EXPECT_EQ(r.transform[15], 1.0f);
}

TEST(ImmediateDraw, RefusedOutsideAPassAndRestoresTheView) {
    RecordingGraphicsDevice device;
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
    EXPECT_FALSE(DrawImmediate(&device, "DrawMeshNow", 0, 0, camera, draw));
    EXPECT_FALSE(DrawImmediate(&device, "DrawMeshNow", -4, -1, camera, draw));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("DrawMeshNow"));
    EXPECT_TRUE(DrawImmediate(&device, "DrawMeshNow", -4, 0, camera, draw));
    EXPECT_EQ(draws, 1);
    float after[16];
    device.GetViewMatrix(after);
    EXPECT_EQ(after[0], 2.0f);
}

}  // namespace
}  // namespace orrery
