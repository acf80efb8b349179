// The life of registries: the registry list, frame records released strictly
// in fence order, the end-of-frame step, deferred frees, destruction waiting
// for the device, and the combined bounds.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

#include "gfx/device/recording_device_testing.h"
#include "gfx/registry/handle_registry.h"
#include "gfx/registry/registry_id_service.h"

namespace orrery {
namespace {

struct RegistryLifetimeTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    HandleRegistry* registry = HandleRegistry_Create(nullptr, 42);
    ~RegistryLifetimeTest() override {
        HandleRegistry_Destroy(registry);
        SetGraphicsDevice(previous);
    }
    static void* Block(uint16_t label) { return MemoryLabel_Allocate(32, 8, label, __FILE__, __LINE__); }
    FrameRecord* Record(size_t i) { return registry->frameRecords[i]; }
};

TEST_F(RegistryLifetimeTest, EndOfFrameStampsTheCurrentRecordAndPushesANewOne) {
    ASSERT_EQ(registry->frameRecords.count, 1u);
    EXPECT_EQ(registry->userValue, 42u);
    EXPECT_NE(RegistryIdService_Find(registry->registryId), nullptr);
    HandleRegistry_OnEndOfFrame(nullptr, 3);  // other events change nothing
    EXPECT_EQ(registry->frameRecords.count, 1u);
    EXPECT_EQ(Record(0)->submitted, 0);

    device.BeginFrame();
    EXPECT_EQ(registry->frameRecords.count, 1u);  // the frame's work is not over yet
    device.EndFrame();  // the registry list added its callback to the device
    ASSERT_EQ(registry->frameRecords.count, 2u);
    EXPECT_EQ(Record(0)->submitted, 1);
    EXPECT_EQ(Record(0)->fence, device.Calls<device_call::InsertFence>().back().result);
    EXPECT_EQ(Record(1)->submitted, 0);
}

// The device holds one end-of-frame callback while any registry lives; a
// callback left behind would walk the list for a device that no longer
// serves it, and a second one would end every frame twice.
TEST_F(RegistryLifetimeTest, TheDeviceHoldsOneEndOfFrameCallbackWhileRegistriesLive) {
    ASSERT_EQ(device.Calls<device_call::AddFrameCallback>().size(), 1u);
    EXPECT_TRUE(device.Calls<device_call::AddFrameCallback>()[0].accepted);
    HandleRegistry* second = HandleRegistry_Create(nullptr, 0);
    ExpectCallCount<device_call::AddFrameCallback>(device, 1);
    device.BeginFrame();
    device.EndFrame();
    EXPECT_EQ(registry->frameRecords.count, 2u);  // one end of frame, not two
    HandleRegistry_Destroy(registry);
    registry = nullptr;
    ExpectCallCount<device_call::RemoveFrameCallback>(device, 0);
    HandleRegistry_Destroy(second);
    ASSERT_EQ(device.Calls<device_call::RemoveFrameCallback>().size(), 1u);
    EXPECT_TRUE(device.Calls<device_call::RemoveFrameCallback>()[0].removed);

    registry = HandleRegistry_Create(nullptr, 0);  // a new first registry hooks in again
    ExpectCallCount<device_call::AddFrameCallback>(device, 2);
    device.BeginFrame();
    device.EndFrame();
    EXPECT_EQ(registry->frameRecords.count, 2u);
}

TEST_F(RegistryLifetimeTest, FrameRecordsAreReleasedStrictlyInFenceOrder) {
    void* first[9] = {Block(2), nullptr, Block(10)};
    HandleRegistry_DeferFree9(registry, first, 2);
    EXPECT_EQ(Record(0)->label2Blocks.count, 2u);  // the null block is left out
    HandleRegistry_OnEndOfFrame(nullptr, 0);
    void* second[9] = {Block(10)};
    HandleRegistry_DeferFree9(registry, second, 10);
    EXPECT_EQ(Record(1)->label10Blocks.count, 1u);
    HandleRegistry_OnEndOfFrame(nullptr, 0);
    ASSERT_EQ(registry->frameRecords.count, 3u);

    // Make the older record wait on a later fence than the newer one.
    std::swap(Record(0)->fence, Record(1)->fence);
    device.WaitForFence(Record(1)->fence);  // only the earlier fence passes
    HandleRegistry_ProcessReleases(registry);
    EXPECT_EQ(registry->frameRecords.count, 3u);  // the newer one passed, the older did not
    device.WaitIdle();
    HandleRegistry_ProcessReleases(registry);
    EXPECT_EQ(registry->frameRecords.count, 1u);
    EXPECT_EQ(Record(0)->submitted, 0);  // the current record stays
}

TEST_F(RegistryLifetimeTest, DestructionWaitsForTheDeviceAndLeavesAFreePlace) {
    HandleRegistry* second = HandleRegistry_Create(nullptr, 0);
    EXPECT_EQ(second->placeIndex, registry->placeIndex + 1);
    void* blocks[9] = {Block(2), Block(2)};
    HandleRegistry_DeferFree9(second, blocks, 2);
    uint32_t batch = 0;
    HandleRegistry_AddBatch(second, &batch, nullptr, 0, 0, 0, 0);
    const int32_t place = second->placeIndex;
    const uint32_t id = second->registryId;
    device.ClearRecords();
    HandleRegistry_Destroy(second);
    ExpectCallCount<device_call::WaitForFence>(device, 1);
    // The fence is taken and the work submitted before anything waits on it.
    const std::vector<std::string> names = CallNames(device);
    const auto at = [&](const char* name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(at(device_call::InsertFence::kName), at(device_call::FlushCommands::kName));
    EXPECT_LT(at(device_call::FlushCommands::kName), at(device_call::WaitForFence::kName));
    EXPECT_EQ(RegistryIdService_Find(id), nullptr);

    HandleRegistry* third = HandleRegistry_Create(nullptr, 0);
    EXPECT_EQ(third->placeIndex, place);  // the first free place
    HandleRegistry_Destroy(third);
    HandleRegistry_Destroy(nullptr);
}

TEST_F(RegistryLifetimeTest, CombinedBoundsSkipRegistriesWithNonFiniteBounds) {
    RegistryVector3 min{}, max{};
    EXPECT_FALSE(HandleRegistry_CombinedBounds(&min, &max));  // default bounds are not finite
    EXPECT_TRUE(std::isinf(min.x) && min.x > 0);
    HandleRegistry* other = HandleRegistry_Create(nullptr, 0);
    HandleRegistry* broken = HandleRegistry_Create(nullptr, 0);
    registry->boundsCentre = {0, 0, 0};
    registry->boundsExtent = {1, 1, 1};
    other->boundsCentre = {5, 0, 0};
    other->boundsExtent = {1, 2, 1};
    broken->boundsCentre = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    broken->boundsExtent = {100, 100, 100};
    EXPECT_TRUE(HandleRegistry_CombinedBounds(&min, &max));
    EXPECT_EQ(min.x, -1.0f);
    EXPECT_EQ(min.y, -2.0f);
    EXPECT_EQ(max.x, 6.0f);
    EXPECT_EQ(max.y, 2.0f);
    HandleRegistry_Destroy(other);
    HandleRegistry_Destroy(broken);
}

TEST_F(RegistryLifetimeTest, QueuedRequestsKeepTheirOrder) {
    HandleRegistry_QueueRequest(registry, 3, 30);
    HandleRegistry_QueueRequest(registry, 1, 10);
    ASSERT_EQ(registry->requests.count, 2u);
    EXPECT_EQ(registry->requests[0].batch, 3u);
    EXPECT_EQ(registry->requests[1].parameter, 10u);
    EXPECT_EQ(registry->requests[1].marker, ~uint64_t{0});
}

}  // namespace
}  // namespace orrery
