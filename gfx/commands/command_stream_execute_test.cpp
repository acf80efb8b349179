#include "gfx/commands/command_stream_execute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_record.h"
#include "gfx/device/recording_device.h"
#include "gfx/gpu_buffer_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class CommandStreamExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = SetGraphicsDevice(&device);
        list = CommandStream_Create();
        counters = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
        plain = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
        ASSERT_NE(counters, nullptr);
        ASSERT_NE(plain, nullptr);
        device.BeginFrame();
        device.ClearRecords();
    }
    void TearDown() override {
        device.EndFrame();
        CommandStream_Release(list);
        GpuBufferObject_Release(counters);
        GpuBufferObject_Release(plain);
        SetGraphicsDevice(previous_);
    }
    BufferHandle Handle(const GpuBufferObject* b) const { return b->device->handle; }

    RecordingGraphicsDevice device;
    CommandStream* list = nullptr;
    GpuBufferObject* counters = nullptr;
    GpuBufferObject* plain = nullptr;

private:
    GraphicsDevice* previous_ = nullptr;
};

// Each record the replay knows becomes its device call, in recorded order,
// with the values the script gave.
TEST_F(CommandStreamExecuteTest, RecordsReachTheDeviceInOrderWithTheirValues) {
    RecordPixelRectA(list, RectF{2, 3, 40, 30});
    RecordPixelRectB(list, RectF{1, 1, 8, 9});
    RecordMarkerB(list);
    RecordBufferWord(list, counters->device, 77);
    RecordBufferPairOffset(list, counters->device, plain->device, 8);
    const uint32_t data[2] = {0xAABBCCDD, 5};
    ASSERT_FALSE(RecordBufferData(list, plain->device, data, 2, 0, 1, 2, 4).IsPending());
    RecordMatrix matrix{};
    for (int i = 0; i < 16; ++i) matrix.m[i] = float(i);
    RecordDrawCounts(list, matrix, nullptr, 3, 36, 2, 0, nullptr);
    RecordMarkerA(list);  // a marker the device has no call for

    const CommandStreamExecution run = CommandStream_Execute(list, &device);
    EXPECT_EQ(run.walk.status, ReplayStatus::kComplete);
    EXPECT_EQ(run.walk.replayed, 8u);
    EXPECT_EQ(run.executed, 7u);
    std::vector<std::string> order;
    for (const DeviceRecordEntry& entry : device.Records())
        order.push_back(std::visit([](const auto& r) { return std::string(r.kName); }, entry.call));
    EXPECT_EQ(order, (std::vector<std::string>{"SetViewport", "SetScissorRect", "DisableScissor",
                                               "SetBufferCounterValue", "CopyBufferCounter", "UpdateBuffer",
                                               "SetWorldMatrix", "DrawProcedural"}));

    ASSERT_EQ(device.Calls<device_call::SetViewport>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetViewport>()[0].viewport, (DeviceViewport{2, 3, 40, 30}));
    ASSERT_EQ(device.Calls<device_call::SetScissorRect>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetScissorRect>()[0].rect, (DeviceViewport{1, 1, 8, 9}));
    EXPECT_EQ(device.Calls<device_call::DisableScissor>().size(), 1u);
    ASSERT_EQ(device.Calls<device_call::SetBufferCounterValue>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetBufferCounterValue>()[0].buffer, Handle(counters));
    EXPECT_EQ(device.Calls<device_call::SetBufferCounterValue>()[0].value, 77u);
    ASSERT_EQ(device.Calls<device_call::CopyBufferCounter>().size(), 1u);
    const auto copy = device.Calls<device_call::CopyBufferCounter>()[0];
    EXPECT_EQ(copy.source, Handle(counters));
    EXPECT_EQ(copy.destination, Handle(plain));
    EXPECT_EQ(copy.offset, 8u);
    ASSERT_EQ(device.Calls<device_call::UpdateBuffer>().size(), 1u);
    const auto update = device.Calls<device_call::UpdateBuffer>()[0];
    EXPECT_EQ(update.buffer, Handle(plain));
    EXPECT_EQ(update.offset, 4u) << "destination element 1 of 4 bytes";
    EXPECT_EQ(update.size, 8u);
    ASSERT_EQ(device.Calls<device_call::SetWorldMatrix>().size(), 1u);
    EXPECT_EQ(std::memcmp(device.Calls<device_call::SetWorldMatrix>()[0].matrix, matrix.m, sizeof matrix.m), 0);
    ASSERT_EQ(device.Calls<device_call::DrawProcedural>().size(), 1u);
    const auto draw = device.Calls<device_call::DrawProcedural>()[0];
    EXPECT_EQ(draw.topology, 3);
    EXPECT_EQ(draw.vertexCount, 36);
    EXPECT_EQ(draw.instanceCount, 2);

    // The same list runs again, the same way: running does not consume it.
    device.ClearRecords();
    EXPECT_EQ(CommandStream_Execute(list, &device).executed, 7u);
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// A list that outlived a buffer it names skips that record: the device may
// already have given the slot to another buffer.
TEST_F(CommandStreamExecuteTest, ARecordNamingAReleasedBufferIsSkipped) {
    RecordBufferWord(list, counters->device, 1);
    RecordBufferWord(list, plain->device, 2);
    GpuBufferObject_Release(counters);
    counters = nullptr;
    GpuBufferObject* reused = GpuBufferObject_New(16, 0, 4, kGpuBufferUsageCounters);
    const CommandStreamExecution run = CommandStream_Execute(list, &device);
    EXPECT_EQ(run.executed, 1u);
    ASSERT_EQ(device.Calls<device_call::SetBufferCounterValue>().size(), 1u);
    EXPECT_EQ(device.Calls<device_call::SetBufferCounterValue>()[0].value, 2u);
    GpuBufferObject_Release(reused);
}

// A corrupted list runs none of its commands, not even those before the
// fault, and says so; a null list or device runs nothing quietly.
TEST_F(CommandStreamExecuteTest, AMalformedListRunsNothingAndIsReported) {
    struct Case {
        const char* what;
        void (*spoil)(CommandStream*);
        ReplayStatus status;
    };
    const Case cases[] = {
        {"unknown code", [](CommandStream* l) { *static_cast<uint32_t*>(CommandStream_Append(l, 4, 4)) = 250; },
         ReplayStatus::kUnknownCode},
        {"cut payload", [](CommandStream* l) { l->bytes.size -= 4; }, ReplayStatus::kTruncated},
    };
    for (const Case& c : cases) {
        CommandStream* spoiled = CommandStream_Create();
        RecordPixelRectA(spoiled, RectF{0, 0, 4, 4});
        RecordPixelRectB(spoiled, RectF{0, 0, 4, 4});
        c.spoil(spoiled);
        device.ClearRecords();
        LogCapture log;
        const CommandStreamExecution run = CommandStream_Execute(spoiled, &device);
        EXPECT_EQ(run.walk.status, c.status) << c.what;
        EXPECT_EQ(run.executed, 0u) << c.what;
        EXPECT_TRUE(device.Records().empty()) << c.what;
        EXPECT_EQ(log.Count(), 1u) << c.what;
        CommandStream_Release(spoiled);
    }
    RecordPixelRectA(list, RectF{0, 0, 4, 4});
    EXPECT_EQ(CommandStream_Execute(list, nullptr).executed, 0u);
    EXPECT_EQ(CommandStream_Execute(nullptr, &device).executed, 0u);
    EXPECT_TRUE(device.Records().empty());
}

}  // namespace
}  // namespace orrery
