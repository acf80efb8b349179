// Vertex layouts for missing channels (key, fill mask, one layout per key)
// and device buffer creation under its usage and quad-target rules.
#include "gfx/commands/device_buffers.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/device/vertex_layout_cache.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(VertexLayoutKey, MissingGroupsGiveTheKeyAndTheFillMask) {
    struct Case {
        uint32_t requested, available, key, fill;
    };
    // In the first case 0x1030 is missing: channels 4 and 5 give 2 and the requested skin gives 8,
    // so the key is 10, and the fill is 0x1 | 0x30 | 0x3000. In the third, position gives 16 and
    // channel 1 gives 1, and the whole basic group is filled although only one of its channels was
    // asked for.
    const Case cases[] = {
        {0x1031, 0x0001, 10, 0x3031},  // tex coords 4-5 missing, skin asked for
        {0x0001, 0x0001, 0, 0x0001},   // nothing missing
        {0x0003, 0x0000, 17, 0x000F},  // position and a basic channel missing
        {0x00F1, 0x0031, 4, 0x00F1},   // 6-7 missing
        {0x0F01, 0x0001, 6, 0x0FF1},   // 8-11 missing
        {0x0001, 0x3001, 0, 0x0001},   // skin present but not asked for: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(VertexLayout_Key(c.requested, c.available), c.key);
        EXPECT_EQ(VertexLayout_FillMask(c.key, c.available), c.fill);
    }
}

TEST(VertexLayoutForMissingChannels, OneLayoutPerKeyThenCached) {
    VertexChannelTable table{};
    table.channels[0] = VertexChannel{0, 0, 0, 3};
    VertexLayoutSet set;
    set.channelMask = 0x1;
    set.table = &table;
    // A null device is fine here because the function ignores that parameter.
    const uint32_t first = VertexLayout_ForMissingChannels(&set, nullptr, 0x1031);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(set.layouts[10], first);
    EXPECT_EQ(VertexLayout_ForMissingChannels(&set, nullptr, 0x1031), first);
    // Nothing is missing for this request, so its key is 0 and it gets a slot of its own beside
    // slot 10.
    const uint32_t plain = VertexLayout_ForMissingChannels(&set, nullptr, 0x1);
    EXPECT_NE(plain, first);
    // Ids are one above the index in the global cache, which leaves 0 free to mean that no layout
    // has been made.
    const VertexChannelTable& made = VertexLayoutCache_Global()->layouts[first - 1];
    EXPECT_EQ(made.channels[0].dimension, 3);                // kept from the data
    EXPECT_EQ(made.channels[4].stream, kVertexStreamCount);  // from the default stream
    // Only channel 12 was requested, but the skin group is filled as a whole, so 13 is present
    // too. Channel 6 lies outside the fill mask 0x3031 and stays empty.
    EXPECT_TRUE(VertexChannel_IsPresent(made.channels[13]));
    EXPECT_FALSE(VertexChannel_IsPresent(made.channels[6]));
}

// Installs a recording device for the length of one test. The destructor body runs before the
// members are destroyed, so the previous device is back in place while the recording one still
// exists.
struct BufferFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    DeviceBufferSettings saved = g_deviceBufferSettings;
    ~BufferFixture() override {
        g_deviceBufferSettings = saved;
        SetGraphicsDevice(previous);
    }
};

using DeviceBufferCreate = BufferFixture;

TEST_F(DeviceBufferCreate, QuadTargetBecomesSharedQuadIndicesWithoutNativeQuads) {
    ASSERT_FALSE(DeviceBuffer_Create(kDeviceBufferTargetQuads, 1000, 0).IsNull());
    EXPECT_EQ(ExpectCall<device_call::CreateBuffer>(device).size, 1500u * 2);  // 250 quads, 1500 indices
    EXPECT_EQ(ExpectCall<device_call::UpdateBuffer>(device).size, 1500u * 2);
    const SharedVertexData* quads = SharedQuadData_Get(250);
    const auto* indices = reinterpret_cast<const uint16_t*>(quads->indexBuffer.bytes.data);
    // The last index of quad 249, number 1499, names vertex 999, the last of the 1000 asked for.
    EXPECT_EQ(indices[6 * 249 + 5], 4 * 249 + 3);

    // Capability 5 alone counts as native quads, so the size then passes through unchanged as 1000
    // bytes.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.capabilityBits = 1u << 5; });
    ASSERT_FALSE(DeviceBuffer_Create(kDeviceBufferTargetQuads, 1000, 0).IsNull());
    EXPECT_EQ(ExpectLastCall<device_call::CreateBuffer>(device).size, 1000u);
}

TEST_F(DeviceBufferCreate, RefusalsLogAndAnswerNull) {
    struct Case {
        uint32_t target;
        int64_t size;
        uint32_t usage, featureBits;
        const char* fragment;
    };
    // The second size works out to 262160, far above the 65536 limit. The third holds no whole
    // quad, and its null fragment marks a refusal that logs nothing.
    for (const Case& c : {Case{0, 64, 2, 0, "usage mode"}, Case{2, 65540 * 4 / 4 * 4, 0, 1, "65536"},
                          Case{2, 3, 0, 1, nullptr}}) {
        SCOPED_TRACE(c.size);
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.featureBits = c.featureBits; });
        // A new capture per case keeps the count to that case's own messages.
        LogCapture log;
        EXPECT_TRUE(DeviceBuffer_Create(c.target, c.size, c.usage).IsNull());
        EXPECT_EQ(log.Count(), c.fragment != nullptr ? 1u : 0u);
        if (c.fragment != nullptr) {
            EXPECT_TRUE(log.Contains(c.fragment));
        }
    }
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.featureBits = 1; });
    // The same request as the first case, now with feature bit 0 set, so the earlier refusal came
    // from that bit alone.
    EXPECT_FALSE(DeviceBuffer_Create(0, 64, 2).IsNull());
}

TEST_F(DeviceBufferCreate, GatedCreationsNeedTheCapabilityAndASize) {
    LogCapture log;
    // Refused because the settings still have their defaults; the calls after the next two
    // assignments pass that gate and fail on their arguments instead.
    EXPECT_TRUE(DeviceBuffer_CreateGated(0, 16, 0).IsNull());
    g_deviceBufferSettings.capabilityWord = 0x4000;
    g_deviceBufferSettings.gatedBuffers = 1;
    EXPECT_TRUE(DeviceBuffer_CreateGated(0, 0, 0).IsNull());
    EXPECT_TRUE(DeviceBuffer_CreateGated(kDeviceBufferTargetQuads, 16, 0).IsNull());
    EXPECT_TRUE(DeviceBuffer_CreateGatedCounted(0, 16, 0, 0).IsNull());
    // UINT64_MAX / UINT64_MAX is 1, and a count of 2 exceeds it, so the product is never formed.
    EXPECT_TRUE(DeviceBuffer_CreateGatedCounted(0, UINT64_MAX, 2, 0).IsNull());
    // One message for each of the five refusals so far.
    EXPECT_EQ(log.Count(), 5u);
    EXPECT_FALSE(DeviceBuffer_CreateGated(0, 16, 0).IsNull());
    EXPECT_FALSE(DeviceBuffer_CreateGatedCounted(0, 16, 4, 0).IsNull());
    EXPECT_EQ(ExpectLastCall<device_call::CreateBuffer>(device).size, 64u);
}

TEST_F(DeviceBufferCreate, VertexStreamsCarryTheDefaultStreamAndTheChannelLayout) {
    const uint8_t bytes[24] = {1, 2, 3};
    // Mask 0x11 holds channels 0 and 4, which leaves channel 1 as the absent one checked below.
    const BufferHandle withData = VertexStream_Create(0x0011, bytes, sizeof bytes, 1, 7);
    ASSERT_FALSE(withData.IsNull());
    const auto created = ExpectLastCall<device_call::CreateVertexStreams>(device);
    ASSERT_EQ(created.streams.count, 1u);
    ExpectCallCount<device_call::GetDefaultStream>(device, 1);
    EXPECT_NE(created.streams.streams[0], 0u);
    EXPECT_TRUE(created.hasData);
    EXPECT_EQ(created.bytes, sizeof bytes);
    EXPECT_EQ(created.flags, 7u);
    // Present channels keep their layout in stream 0; absent ones read the
    // default stream.
    EXPECT_EQ(created.desc.channels[0].dimension, 3);
    EXPECT_EQ(created.desc.channels[4].stream, 0);
    EXPECT_EQ(created.desc.channels[1].dimension, 0);
    // One stream joined the set, so absent channels point to slot 1.
    EXPECT_EQ(created.desc.channels[1].stream, 1);

    ASSERT_FALSE(VertexStream_CreateSized(0x1, 0, 96, 0, 0).IsNull());
    // The sized form passes null data, which the device records as a creation without data.
    EXPECT_FALSE(ExpectLastCall<device_call::CreateVertexStreams>(device).hasData);
    EXPECT_EQ(ExpectLastCall<device_call::CreateVertexStreams>(device).bytes, 96u);
}

TEST_F(DeviceBufferCreate, VertexStreamsWithoutChannelsArePlainBuffersAndUsageIsChecked) {
    const uint8_t bytes[8] = {};
    ASSERT_FALSE(VertexStream_Create(0, bytes, sizeof bytes, 0, 0).IsNull());
    ASSERT_FALSE(VertexStream_CreateSized(0, 0, 64, 0, 0).IsNull());
    ExpectCallCount<device_call::CreateVertexStreams>(device, 0);
    ExpectCallCount<device_call::CreateBuffer>(device, 2);

    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.featureBits = 0; });
    // The usage check comes before the split on the mask, so plain and stream requests are refused
    // alike, with one message per call.
    for (uint32_t mask : {0u, 0x11u}) {
        SCOPED_TRACE(mask);
        LogCapture log;
        EXPECT_TRUE(VertexStream_Create(mask, bytes, sizeof bytes, 2, 0).IsNull());
        EXPECT_TRUE(VertexStream_CreateSized(mask, 0, 64, 3, 0).IsNull());
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains("usage mode"));
    }
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.featureBits = 1; });
    LogCapture log;
    // Usage 0 needs no feature bit, so only the zero size can cause this refusal.
    EXPECT_TRUE(VertexStream_CreateSized(0x1, 0, 0, 0, 0).IsNull());
    EXPECT_TRUE(log.Contains("empty"));
    // Still zero at the end: the refused requests never reached the device's stream creation.
    ExpectCallCount<device_call::CreateVertexStreams>(device, 0);
}

}  // namespace
}  // namespace orrery
