/*
 * Drives a readback request list against a recording device, checking a request's path from
 * pending through done to free, the callbacks along it, and the requests that are refused. The
 * fixture owns the device, the list and a 256-byte source buffer, and installs itself behind
 * global hooks for the device, the log handler and g_calls. An update leaves requests pending
 * until SetReadbacksFinished(true), while a wait delivers the data without it.
 */
#include "gfx/readback_request_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/device/recording_device.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

struct Calls {
    std::vector<std::string> order;
    ReadbackHandle completed{nullptr, 0};
};
// The callbacks are plain functions that get only a handle or a number, so they reach the running
// test's record through this pointer. The fixture sets it and clears it again.
Calls* g_calls = nullptr;

void OnComplete(const ReadbackHandle* handle, int64_t user) {
    g_calls->order.push_back("complete " + std::to_string(user));
    // Copied, so that a test can compare node and version after the callback has returned.
    g_calls->completed = *handle;
}
void OnRelease(int64_t user) { g_calls->order.push_back("release " + std::to_string(user)); }

class ReadbackRequestListTest : public ::testing::Test {
protected:
    ReadbackRequestListTest() {
        previousDevice = SetGraphicsDevice(&device);
        // Each log record adds one to errors, which lets a test count refusals. The user pointer
        // leads into this fixture, so the destructor has to put the previous handler back.
        previousLog =
            LogReport_SetHandler([](const LogRecord&, void* user) { ++*static_cast<int*>(user); }, &errors);
        ReadbackRequestList_Init(&list);
        g_calls = &calls;
        uint8_t bytes[256];
        // Each byte equals its own offset, so the first byte read back tells where the copy began:
        // a request at offset 16 must yield 16.
        for (size_t i = 0; i < sizeof(bytes); ++i) bytes[i] = static_cast<uint8_t>(i);
        buffer.handle = device.CreateBuffer(sizeof(bytes), 0);
        buffer.elementCount = sizeof(bytes) / 4;
        buffer.stride = 4;
        device.UpdateBuffer(buffer.handle, 0, bytes, sizeof(bytes));
    }
    ~ReadbackRequestListTest() override {
        // Waiting and flushing come first, while the fixture's device is still installed and
        // before the loop below frees the nodes on the free list.
        ReadbackRequestList_WaitAll(&list);
        ReadbackRequestList_FlushAll(&list);
        for (ReadbackLinks* l = list.free.next; l != &list.free;) {
            // The link lies inside the block being released, so it is read beforehand. Releasing
            // by the link's address relies on the links sitting at the start of the node.
            ReadbackLinks* next = l->next;
            MemoryLabel_Release(l, kReadbackNodeLabel, __FILE__, __LINE__);
            l = next;
        }
        // The device is a member and is destroyed after this body, so the global must have stopped
        // pointing at it by then.
        SetGraphicsDevice(previousDevice);
        LogReport_SetHandler(previousLog.handler, previousLog.user);
        g_calls = nullptr;
    }

    ReadbackHandle Request(uint64_t count, uint64_t offset, const ReadbackUserMemory* memory = nullptr) {
        ReadbackHandle handle{};
        ReadbackRequest_CreateForBuffer(&list, &handle, &buffer, buffer.ByteSize(), count, offset, memory);
        return handle;
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    LogHandlerSlot previousLog{};
    int errors = 0;
    ReadbackRequestList list;
    GpuBuffer buffer;
    Calls calls;
};

TEST_F(ReadbackRequestListTest, RequestCompletesOnceThenGoesStale) {
    const ReadbackHandle handle = Request(48, 16);
    ASSERT_NE(handle.node, nullptr);
    EXPECT_EQ(list.pending.next, &handle.node->links);
    EXPECT_EQ(handle.version, handle.node->version);
    handle.node->onComplete = &OnComplete;
    handle.node->onRelease = &OnRelease;
    handle.node->userWord = 5;

    ReadbackRequestList_UpdateList(&list);  // the device still reports status 1
    EXPECT_EQ(list.pending.next, &handle.node->links);
    EXPECT_TRUE(calls.order.empty());

    device.SetReadbacksFinished(true);
    ReadbackRequestList_UpdateList(&list);
    EXPECT_EQ(list.done.next, &handle.node->links);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"complete 5", "release 5"}));
    EXPECT_EQ(calls.completed.node, handle.node);
    EXPECT_EQ(calls.completed.version, handle.version);
    EXPECT_EQ(static_cast<const uint8_t*>(handle.node->block.storage)[0],
              16);  // inline area holds the data
    EXPECT_TRUE(ReadbackHandle_IsValid(handle));

    // A completed node stays on the done list, its handle still valid, until the following update.
    // That update raises the version and frees the node without running the callbacks a second
    // time.
    ReadbackRequestList_UpdateList(&list);
    EXPECT_EQ(calls.order.size(), 2u);
    EXPECT_EQ(handle.node->version, handle.version + 1);
    EXPECT_FALSE(ReadbackHandle_IsValid(handle));
    EXPECT_EQ(list.free.next, &handle.node->links);

    // The next request reuses the recycled node.
    const ReadbackHandle again = Request(8, 0);
    EXPECT_EQ(again.node, handle.node);
    // Reuse does not raise the version again; the step taken at recycling already tells the new
    // handle from the old one.
    EXPECT_EQ(again.version, handle.version + 1);
}

TEST_F(ReadbackRequestListTest, BadRangesAndSmallMemoryTakeNoNode) {
    // Each refusal logs one record. An empty range, a start at the very end of the 256 bytes, a
    // start far past it, a sum that wraps (UINT64_MAX + 2 becomes 1) and a null buffer make five.
    EXPECT_EQ(Request(0, 0).node, nullptr);
    EXPECT_EQ(Request(1, 256).node, nullptr);
    EXPECT_EQ(Request(16, 0xFFFFFFFFull).node, nullptr);
    EXPECT_EQ(Request(UINT64_MAX, 2).node, nullptr);  // offset + count would wrap
    ReadbackHandle none{};
    ReadbackRequest_CreateForBuffer(&list, &none, nullptr, 256, 4, 0, nullptr);
    EXPECT_EQ(none.node, nullptr);
    EXPECT_EQ(errors, 5);

    std::vector<uint8_t> memory(100);
    const ReadbackUserMemory small{memory.data(), 99};
    EXPECT_EQ(Request(100, 0, &small).node, nullptr);
    EXPECT_EQ(errors, 6);
    EXPECT_TRUE(list.free.next == &list.free && list.pending.next == &list.pending);

    const ReadbackUserMemory exact{memory.data(), 100};
    const ReadbackHandle handle = Request(100, 10, &exact);
    ASSERT_NE(handle.node, nullptr);
    EXPECT_EQ(handle.node->block.storage, memory.data());
    // The request writes straight into memory, so it must finish before that vector goes out of
    // scope. Byte i holds 10 + i, hence 109 at index 99.
    ReadbackRequestList_WaitAll(&list);
    EXPECT_EQ(memory[0], 10);
    EXPECT_EQ(memory[99], 109);
}

TEST_F(ReadbackRequestListTest, DirectCompletionAndRecycleCallEachCallbackOnce) {
    const ReadbackHandle handle = Request(200, 0);  // above the inline area: an owned allocation
    EXPECT_EQ(handle.node->block.ownsStorage, 1);
    handle.node->onComplete = &OnComplete;
    handle.node->onRelease = &OnRelease;
    handle.node->userWord = 1;
    // Completing by hand runs the completion callback, so the update that follows may add only the
    // release.
    ReadbackRequest_Complete(handle.node);
    device.SetReadbacksFinished(true);
    ReadbackRequestList_UpdateList(&list);
    EXPECT_EQ(calls.order, (std::vector<std::string>{"complete 1", "release 1"}));

    const ReadbackHandle second = Request(4, 0);
    second.node->onComplete = &OnComplete;
    second.node->onRelease = &OnRelease;
    second.node->userWord = 2;
    ReadbackRequest_Recycle(&list, second.node);  // never completed: only the release runs
    EXPECT_EQ(calls.order.back(), "release 2");
    EXPECT_EQ(calls.order.size(), 3u);
}

TEST_F(ReadbackRequestListTest, TextureRegions) {
    GpuTexture texture;
    texture.width = 4;
    texture.height = 4;
    texture.format = 8;  // RGBA8
    DeviceTextureDesc desc;
    desc.width = desc.height = 4;
    desc.format = 8;  // RGBA8
    texture.handle = device.CreateTexture(desc);
    const std::vector<uint8_t> texels(64, 7);
    device.UpdateTexture(texture.handle, 0, {0, 0, 0, 4, 4, 1}, texels.data(), texels.size());
    ReadbackHandle handle{};
    ReadbackRequest_CreateForTexture(&list, &handle, &texture, {1, 1, 0, 2, 2, 1, 0, 0}, nullptr);
    ASSERT_NE(handle.node, nullptr);
    // 2 x 2 texels of 4 bytes each.
    EXPECT_EQ(handle.node->block.capacity, 16u);
    // Column 3 plus width 2 reaches 5 in a texture 4 wide, so the region is refused. The handle
    // still names the previous request here and must come back with a null node.
    ReadbackRequest_CreateForTexture(&list, &handle, &texture, {3, 0, 0, 2, 2, 1, 0, 0}, nullptr);
    EXPECT_EQ(handle.node, nullptr);
}

}  // namespace
}  // namespace orrery
