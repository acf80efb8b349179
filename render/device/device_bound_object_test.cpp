/*
 * Checks the destruction of a device-bound object against a recording device, whose call list
 * shows whether a wait came before the buffer's release. One test runs the destructor alone for
 * three device kinds and looks at the members left behind; the other lets the deleting form free
 * the memory and checks reference and block counts. Both swap the global device and put the
 * previous one back at the end.
 */
#include "render/device/device_bound_object.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"
#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

// The memory comes from the same label that DeviceBoundObject_Destroy frees with, and the 32 state
// bytes give the destructor an allocation to release.
DeviceBoundObject* NewObject(BufferHandle buffer) {
    void* memory = MemoryLabel_Allocate(sizeof(DeviceBoundObject), alignof(DeviceBoundObject),
                                        kDeviceBoundObjectLabel, __FILE__, __LINE__);
    auto* object = new (memory) DeviceBoundObject(kDeviceBoundObjectLabel);
    object->resource.handle = buffer;
    LabeledArray_Init(object->state.bytes, kDeviceBoundObjectLabel);
    LabeledArray_Resize(object->state.bytes, 32);
    return object;
}

TEST(DeviceBoundObject, DestroyWaitsAndReleasesByDeviceKind) {
    struct Case {
        int32_t kind;
        std::vector<std::string> calls;
        uint8_t releasedImmediately;
    } cases[] = {
        {0, {"CreateBuffer", "DestroyBuffer"}, 0},
        {11, {"CreateBuffer", "WaitIdle", "DestroyBuffer"}, 0},
        {17, {"CreateBuffer", "WaitIdle", "DestroyBuffer"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RecordingGraphicsDevice device;
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.deviceKind = c.kind; });
        GraphicsDevice* previous = SetGraphicsDevice(&device);
        DeviceBoundObject* object = NewObject(device.CreateBuffer(64, 0));
        // Copied before the destruction, which nulls the member, so that the recorded
        // DestroyBuffer call can still be matched to its buffer.
        const BufferHandle buffer = object->resource.handle;
        DeviceBoundObject_Destroy(object, 0);  // kept: inspect the members
        EXPECT_EQ(CallNames(device), c.calls);
        EXPECT_EQ(ExpectCall<device_call::DestroyBuffer>(device).buffer, buffer);
        EXPECT_EQ(device.LiveResourceCount(DeviceResourceKind::kBuffer), 0u);
        EXPECT_TRUE(object->resource.handle.IsNull());
        EXPECT_EQ(object->resource.releasedImmediately, c.releasedImmediately);
        EXPECT_EQ(object->state.bytes.data, nullptr);
        // Flags of 0 ran the destructor without freeing, so the block is returned here under its
        // own label.
        MemoryLabel_Release(object, kDeviceBoundObjectLabel, __FILE__, __LINE__);
        SetGraphicsDevice(previous);
    }
}

TEST(DeviceBoundObject, DeletingDestroyReleasesTheRequestAndFreesWithLabel12) {
    GraphicsDevice* previous = SetGraphicsDevice(nullptr);
    AsyncOperation* request = AsyncOperation_Create(30, AsyncWorkArgs{});
    // With this second reference the request outlives the object, and its count can be read as 1
    // after the destruction drops the object's reference.
    RefCounted_Retain(&request->refHeader);  // the test's own reference
    RecordingGraphicsDevice maker;  // not the global device: nothing is released on it
    const BufferHandle buffer = maker.CreateBuffer(64, 0);
    const MemoryLabelStats before = AllocatorHub_LabelStats(kDeviceBoundObjectLabel);
    DeviceBoundObject* object = NewObject(buffer);
    object->pendingRequest = request;
    DeviceBoundObject_Destroy(object, 1);
    EXPECT_EQ(request->refHeader.count.load(), 1u);
    EXPECT_EQ(AllocatorHub_LabelStats(kDeviceBoundObjectLabel).blocks, before.blocks);
    AsyncOperation_Release(request);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
