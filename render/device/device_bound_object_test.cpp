#include "render/device/device_bound_object.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"
#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

DeviceBoundObject* NewObject() {
    void* memory = MemoryLabel_Allocate(sizeof(DeviceBoundObject), alignof(DeviceBoundObject),
                                        kDeviceBoundObjectLabel, __FILE__, __LINE__);
    auto* object = new (memory) DeviceBoundObject(kDeviceBoundObjectLabel);
    object->resource.handle = 77;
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
        {0, {"ReleaseHandle"}, 0},
        {11, {"WaitIdle", "ReleaseHandle"}, 0},
        {17, {"WaitIdle", "ReleaseHandle"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RecordingGraphicsDevice device;
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.deviceKind = c.kind; });
        GraphicsDevice* previous = SetGraphicsDevice(&device);
        DeviceBoundObject* object = NewObject();
        DeviceBoundObject_Destroy(object, 0);  // kept: inspect the members
        EXPECT_EQ(CallNames(device), c.calls);
        EXPECT_EQ(ExpectCall<device_call::ReleaseHandle>(device).handle, 77u);
        EXPECT_EQ(object->resource.handle, 0u);
        EXPECT_EQ(object->resource.releasedImmediately, c.releasedImmediately);
        EXPECT_EQ(object->state.bytes.data, nullptr);
        MemoryLabel_Release(object, kDeviceBoundObjectLabel, __FILE__, __LINE__);
        SetGraphicsDevice(previous);
    }
}

TEST(DeviceBoundObject, DeletingDestroyReleasesTheRequestAndFreesWithLabel12) {
    GraphicsDevice* previous = SetGraphicsDevice(nullptr);
    AsyncOperation* request = AsyncOperation_Create(30, AsyncWorkArgs{});
    RefCounted_Retain(&request->refHeader);  // the test's own reference
    const MemoryLabelStats before = AllocatorHub_LabelStats(kDeviceBoundObjectLabel);
    DeviceBoundObject* object = NewObject();
    object->pendingRequest = request;
    DeviceBoundObject_Destroy(object, 1);
    EXPECT_EQ(request->refHeader.count.load(), 1u);
    EXPECT_EQ(AllocatorHub_LabelStats(kDeviceBoundObjectLabel).blocks, before.blocks);
    AsyncOperation_Release(request);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
