/*
 * Runs the transfer blocks against a recording device, which keeps the calls it receives so that
 * tests can count them and inspect their arguments. The fixture makes that device current, since
 * the block functions look it up themselves, and gives each test one constructed block. Tables of
 * accepted and refused cases sit on both sides of each limit, and captured logs show that a
 * refusal reports exactly one error. The rest covers storage placement, list membership and
 * finishing a pending request on release.
 */
#include "gfx/device/gpu_buffer_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint32_t kRgba8 = 8;
constexpr uint32_t kRgba8Integer = 13;  // copied only to itself
constexpr uint32_t kBlockCompressed = 96;

// The block has no initialisers of its own, so SetUp must construct it before a test may
// initialise or release it.
struct GpuBufferBlockTest : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    GpuBufferBlock block;
    void SetUp() override {
        previous = SetGraphicsDevice(&device);
        GpuBufferBlock_Construct(&block);
    }
    void TearDown() override {
        // Released while the recording device is still current, because the release looks the
        // device up to finish and free the request. A test that has already released the block
        // loses nothing by this second call.
        GpuBufferBlock_Release(&block);
        SetGraphicsDevice(previous);
    }
    // Byte i holds the low eight bits of i, so a copied byte tells which offset it came from.
    BufferHandle Buffer(uint64_t size) {
        BufferHandle b = device.CreateBuffer(size, 1);
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
        device.UpdateBuffer(b, 0, bytes.data(), size);
        return b;
    }
    // The device texture and the engine's record of it get the same extents and mip count, because
    // the range checks read only the record. Dimension and depth keep their defaults, 2D with one
    // layer.
    GpuTexture Texture(int32_t w, int32_t h, int32_t mips) {
        GpuTexture t;
        DeviceTextureDesc desc;
        desc.width = w;
        desc.height = h;
        desc.format = kRgba8;
        desc.mipCount = mips;
        t.handle = device.CreateTexture(desc);
        t.width = w;
        t.height = h;
        t.mipCount = mips;
        return t;
    }
};

// The sizes straddle the inline limit and change between inline and heap in both directions, so
// each initialisation also has to drop the storage of the one before.
TEST_F(GpuBufferBlockTest, StorageInlineUpTo64BytesElseAlignedAndLinked) {
    const uint64_t live = GpuBufferBlock_LiveCount();
    const struct {
        uint64_t size;
        bool inlined;
    } cases[] = {{64, true}, {65, false}, {100, false}, {1, true}};
    for (const auto& c : cases) {
        GpuBufferBlock_Init(&block, c.size, 2, nullptr);  // re-initialising releases first
        EXPECT_EQ(block.storage == block.inlineStorage, c.inlined) << c.size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.storage) % 16, 0u) << c.size;
        EXPECT_EQ(block.capacity, c.size);
        EXPECT_EQ(block.ownsStorage, 1);
        EXPECT_FALSE(block.deviceRequest.IsNull());
        // Still only one more than at the start: initialising again unlinks the block before
        // linking it, so it is never in the list twice.
        EXPECT_EQ(GpuBufferBlock_LiveCount(), live + 1);
    }
    uint8_t mine[16];
    GpuBufferBlock_Init(&block, sizeof(mine), 2, mine);
    EXPECT_EQ(block.storage, mine);
    EXPECT_EQ(block.ownsStorage, 0);
    GpuBufferBlock_Release(&block);
    EXPECT_EQ(GpuBufferBlock_LiveCount(), live);
    EXPECT_EQ(block.storage, nullptr);
    // Four from the loop and one with caller memory. The first initialisation has no request to
    // release; each later one releases its predecessor's, and the explicit release frees the
    // fifth.
    ExpectCallCount<device_call::ReleaseReadback>(device, 5);  // one per initialisation
}

TEST_F(GpuBufferBlockTest, BufferRangesAreValidatedWithoutWrapping) {
    const BufferHandle buffer = Buffer(64);
    GpuBufferBlock_Init(&block, 64, 2, nullptr);
    // The last row would wrap if summed: UINT64_MAX + 2 is 1, which is below 64. The check
    // compares the count with 64 - 2 = 62 instead and refuses it.
    const struct {
        uint64_t total, count, start;
        bool accepted;
    } cases[] = {{15, 0, 10, false},           {15, 5, 10, true}, {15, 5, 11, false},
                 {64, 32, 0xFFFFFFF0u, false}, {64, 64, 0, true}, {64, UINT64_MAX, 2, false}};
    for (const auto& c : cases) {
        LogCapture log;
        const int32_t status = GpuBufferBlock_RequestBufferRange(&block, buffer, c.total, c.count, c.start);
        EXPECT_EQ(status != kGpuTransferError, c.accepted) << c.start << " + " << c.count;
        EXPECT_EQ(log.Count(), c.accepted ? 0u : 1u) << c.start << " + " << c.count;
    }
    // Two rows are accepted, so the device must have seen two copies and nothing from the refused
    // rows.
    ExpectCallCount<device_call::ReadbackBuffer>(device, 2);
    // The last accepted request: the whole buffer, delivered by a waiting poll.
    EXPECT_EQ(block.region.width, 64u);
    EXPECT_EQ(GpuBufferBlock_PollStatus(&block, true), kReadbackDone);
    // The source byte at offset 63 has the value 63, so the last byte of the range arrived in its
    // place.
    EXPECT_EQ(block.storage[63], 63);

    LogCapture log;
    // The range fits the stated 128 bytes, so it is the block's capacity of 64 that refuses 65.
    EXPECT_EQ(GpuBufferBlock_RequestBufferRange(&block, buffer, 128, 65, 0), kGpuTransferError);  // capacity
    EXPECT_EQ(GpuBufferBlock_RequestBufferRange(&block, BufferHandle{}, 64, 4, 0), kGpuTransferError);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(GpuBufferBlockTest, TextureRegionsFitTheMipAndFormatsMustAgree) {
    // Mip 1 of 10 x 6 is 5 x 3. The table fills it exactly, then goes one past it in width and in
    // height.
    GpuTexture texture = Texture(10, 6, 2);
    GpuBufferBlock_Init(&block, 1024, 2, nullptr);
    const struct {
        uint32_t mip, x, w, y, h;
        uint32_t format;
        bool accepted;
    } cases[] = {
        {1, 0, 5, 0, 3, kRgba8, true},
        {1, 0, 6, 0, 3, kRgba8, false},
        {1, 0, 5, 0, 4, kRgba8, false},
        {1, 1, 4, 1, 2, kRgba8, true},
        {1, 0xFFFFFFFFu, 2, 0, 1, kRgba8, false},  // x + width would wrap in 32 bits
        {2, 0, 1, 0, 1, kRgba8, false},            // past the mip count
        {0, 0, 0, 0, 1, kRgba8, false},            // empty
        {0, 0, 2, 0, 2, kBlockCompressed, false},
        {0, 0, 2, 0, 2, kRgba8Integer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mip " << c.mip << " at " << c.x << " size " << c.w << " x " << c.h);
        LogCapture log;
        const int32_t status =
            GpuBufferBlock_RequestTextureRegion(&block, &texture, c.mip, c.x, c.w, c.y, c.h, 0, 1, c.format);
        EXPECT_EQ(status != kGpuTransferError, c.accepted);
        EXPECT_EQ(log.Count(), c.accepted ? 0u : 1u);
    }
    ExpectCallCount<device_call::ReadbackTexture>(device, 2);
    // From the last accepted row, 4 x 2 texels of 4 bytes, which is 32. The refused rows after it
    // must not have changed the block.
    EXPECT_EQ(block.layerSize, 4u * 2 * 4);
    EXPECT_EQ(block.region.kind, 1);
    // The whole of mip 0: 10 x 6 texels of 4 bytes.
    EXPECT_EQ(TextureRegion_ByteSize(&texture, 0, 0, 10, 0, 6, 0, 1, kRgba8), 240u);

    // A compressed texture cannot be requested whole either.
    texture.format = kBlockCompressed;
    LogCapture log;
    EXPECT_EQ(GpuBufferBlock_RequestTexture(&block, &texture, kBlockCompressed), kGpuTransferError);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GpuBufferBlockTest, RefusalsStartNoRequest) {
    GpuTexture texture = Texture(4, 4, 1);
    GpuBufferBlock_Init(&block, 16, 2, nullptr);
    {
        LogCapture log;
        // The block is also too small for this texture, but the kind is checked first, so a single
        // error is logged.
        texture.dimension = 7;  // no transfer kind
        EXPECT_EQ(GpuBufferBlock_RequestTexture(&block, &texture, kRgba8), kGpuTransferError);
        texture.dimension = 2;
        // 4 x 4 texels of 4 bytes need 64 bytes and the block has 16.
        EXPECT_EQ(GpuBufferBlock_RequestTexture(&block, &texture, kRgba8), kGpuTransferError);  // 64 > 16
        EXPECT_EQ(log.Count(), 2u);
    }
    GpuBufferBlock unready;
    // Constructed but not initialised, it holds no storage and is in no list, so it needs no
    // release at the end.
    GpuBufferBlock_Construct(&unready);  // no request object
    {
        LogCapture log;
        EXPECT_EQ(GpuBufferBlock_RequestTexture(&unready, &texture, kRgba8), kGpuTransferError);
        EXPECT_EQ(GpuBufferBlock_PollStatus(&unready, false), kGpuTransferError);
        // The request logs its refusal; the poll returns the same error value silently.
        EXPECT_EQ(log.Count(), 1u);
    }
    ExpectCallCount<device_call::ReadbackTexture>(device, 0);
    // The dimensions just outside the range, 1 and 7, map to 0.
    const struct {
        int32_t dimension, kind;
    } kinds[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 0}};
    for (const auto& k : kinds) EXPECT_EQ(TextureDimension_TransferKind(k.dimension), k.kind);
}

TEST_F(GpuBufferBlockTest, PendingRequestsAreFinishedOnReleaseAndPolledByStatus) {
    const BufferHandle buffer = Buffer(32);
    GpuBufferBlock_Init(&block, 32, 2, nullptr);
    ASSERT_EQ(GpuBufferBlock_RequestBufferRange(&block, buffer, 32, 32, 0), kReadbackInFlight);
    EXPECT_EQ(GpuBufferBlock_PollStatus(&block, false), kReadbackInFlight);  // not finished yet
    // Sets a status other than in flight by hand; the poll has to hand it back as it is.
    ASSERT_TRUE(device.SetReadbackStatus(block.deviceRequest, 5));
    EXPECT_EQ(GpuBufferBlock_PollStatus(&block, false), 5);  // not pending: no poll
    // Puts the request back in flight so that the release has something to wait for.
    ASSERT_TRUE(device.SetReadbackStatus(block.deviceRequest, kReadbackInFlight));
    const auto polls = device.Calls<device_call::PollReadback>().size();
    GpuBufferBlock_Release(&block);
    const auto after = device.Calls<device_call::PollReadback>();
    // Exactly one more poll, and a waiting one, shows that the release finished the copy before
    // giving up the request.
    ASSERT_EQ(after.size(), polls + 1);
    EXPECT_TRUE(after.back().wait);
    ExpectLastCall<device_call::ReleaseReadback>(device);
}

}  // namespace
}  // namespace orrery
