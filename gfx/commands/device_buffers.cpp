/*
 * Turns channel masks and keys into vertex layouts, and buffer requests into device calls once the
 * device's features and g_deviceBufferSettings allow them. Stream creation checks the usage mode
 * first, then hands mask 0 to the plain buffer functions and other masks to CreateStreams, which
 * sends the channel description with the default stream. Layout creation expands a key to the
 * channels to fill, patches a copy of the mesh's table and keeps the resulting id in the layout
 * set.
 */
#include "gfx/commands/device_buffers.h"

#include <bit>

#include "gfx/device/vertex_layout_cache.h"
#include "services/logging/log_report.h"

namespace orrery {

DeviceBufferSettings g_deviceBufferSettings;

namespace {

BufferHandle Refuse(const char* message) {
    LogReport_Simple(message, __FILE__, __LINE__);
    return BufferHandle{};
}

bool UsageAllowed(GraphicsDevice* device, uint32_t usage) {
    return usage < 2 || (device->GetCapabilities().featureBits & 1u) != 0;
}

// Both settings start at 0, so gated creation is refused until capabilityWord and gatedBuffers are
// set, whatever the device offers.
bool GatedAllowed(GraphicsDevice* device) {
    return (device->GetCapabilities().featureBits & 1u) != 0 &&
           (g_deviceBufferSettings.capabilityWord & 0x4000u) != 0 && g_deviceBufferSettings.gatedBuffers != 0;
}

// Channel layouts before the mask adjusts them: position, normal, tangent,
// colour, eight texture coordinates, skin weights and indices.
constexpr VertexStreamChannelDesc kChannelDefaults[kVertexChannelCount] = {
    {0, 0, 3, 12}, {0, 0, 3, 12}, {0, 0, 4, 16}, {0, 2, 4, 4}, {0, 0, 2, 8}, {0, 0, 2, 8},  {0, 0, 2, 8},
    {0, 0, 2, 8},  {0, 0, 2, 8},  {0, 0, 2, 8},  {0, 0, 2, 8}, {0, 0, 2, 8}, {0, 0, 4, 16}, {0, 6, 4, 4}};

// The device when it can hold vertex streams of the usage mode.
GraphicsDevice* DeviceForStreams(uint32_t usage) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return nullptr;
    if (UsageAllowed(device, usage)) return device;
    Refuse("Vertex streams of this usage mode are not supported by the device");
    return nullptr;
}

BufferHandle CreateStreams(GraphicsDevice* device, uint32_t channelMask, const void* data, uint64_t bytes,
                           uint32_t usage, uint32_t flags) {
    DeviceStreamSet streams;
    if ((channelMask & (kChannelsOutsideTexCoords | kChannelsTexCoords)) != 0)
        streams.streams[streams.count++] = device->GetDefaultStream();
    // The count is read after the append: with the default stream joined it is 1, the slot for
    // absent channels, as stream 0 belongs to the present ones.
    const VertexStreamDesc desc = VertexStreamDesc_ForMask(channelMask, uint8_t(streams.count));
    return device->CreateVertexStreams(streams, desc, data, bytes, usage, flags);
}

}  // namespace

// For mask 0x11 and slot 1, channels 0 and 4 keep their default rows in stream 0; the others get
// stream 1 and dimension 0 but keep the rest of their row.
VertexStreamDesc VertexStreamDesc_ForMask(uint32_t channelMask, uint8_t defaultStreamSlot) {
    VertexStreamDesc desc;
    for (int c = 0; c < kVertexChannelCount; ++c) {
        desc.channels[c] = kChannelDefaults[c];
        if ((channelMask & (1u << c)) == 0) {
            desc.channels[c].stream = defaultStreamSlot;
            desc.channels[c].dimension = 0;
        }
    }
    return desc;
}

BufferHandle VertexStream_Create(uint32_t channelMask, const void* data, uint64_t bytes, uint32_t usage,
                                 uint32_t flags) {
    GraphicsDevice* device = DeviceForStreams(usage);
    if (device == nullptr) return BufferHandle{};
    if (channelMask == 0) return DeviceBuffer_CreateWithData(data, bytes, usage);
    return CreateStreams(device, channelMask, data, bytes, usage, flags);
}

BufferHandle VertexStream_CreateSized(uint32_t channelMask, uint32_t target, int64_t size, uint32_t usage,
                                      uint32_t flags) {
    GraphicsDevice* device = DeviceForStreams(usage);
    if (device == nullptr) return BufferHandle{};
    // Only this path uses target, so quad conversion applies with mask 0 alone; size goes on
    // unchecked because DeviceBuffer_Create has its own rules for it.
    if (channelMask == 0) return DeviceBuffer_Create(target, size, usage);
    // Must precede the cast below, which would turn a negative size into a huge unsigned one.
    if (size <= 0) return Refuse("Vertex streams cannot be empty");
    return CreateStreams(device, channelMask, nullptr, uint64_t(size), usage, flags);
}

VertexChannelTable VertexLayout_Create(const uint8_t (&defaults)[kVertexChannelCount][2],
                                       uint32_t channelMask) {
    VertexChannelTable table{};
    uint32_t offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c) {
        if ((channelMask & (1u << c)) == 0) continue;
        VertexChannel& channel = table.channels[c];
        // Offsets are stored in eight bits, so a channel has to start below byte 256. With sizes
        // of 12 and 8, two present channels start at 0 and 12 and the stride is 20.
        channel = VertexChannel{0, uint8_t(offset), defaults[c][0], defaults[c][1]};
        offset += VertexChannel_Size(channel);
    }
    table.strides[0] = offset;
    return table;
}

// Bits 1 and 2 of the key form a level, and a higher level includes the lower ones: key 6 is level
// 3 and fills 0xFF0. Key 10 is level 1 plus the skin bit, which turns available 0x1 into 0x3031.
uint32_t VertexLayout_FillMask(uint32_t key, uint32_t available) {
    uint32_t mask = available;
    if ((key & 16) != 0) mask |= kChannelGroupPosition;
    if ((key & 1) != 0) mask |= kChannelGroupBasic;
    switch ((key >> 1) & 3) {
        case 1:
            mask |= 0x30;
            break;
        case 2:
            mask |= 0xF0;
            break;
        case 3:
            mask |= 0xFF0;
            break;
        default:
            break;
    }
    // Without key bit 8, skin channels are dropped even when the data holds them.
    return (key & 8) != 0 ? mask | kChannelGroupSkin : mask & 0xFFFFCFFFu;
}

// The key indexes layouts directly and must stay below 32; VertexLayout_Key gives at most 16 + 8 +
// 6 + 1 = 31. Stored ids don't follow later changes to channelMask or table, so settle both before
// the first layout is made.
uint32_t VertexLayout_CreateForKey(VertexLayoutSet* vertexData, uint32_t key) {
    uint32_t& entry = vertexData->layouts[key];
    const uint32_t fill = VertexLayout_FillMask(key, vertexData->channelMask);
    // Channels the data holds keep their places; the others read the
    // default stream (stream index kVertexStreamCount), one float each.
    VertexChannelTable table{};
    // With no table the channels start empty, and those to be filled fall to the default stream
    // even if channelMask names them.
    if (vertexData->table != nullptr) table = *vertexData->table;
    for (int c = 0; c < kVertexChannelCount; ++c) {
        VertexChannel& channel = table.channels[c];
        if ((fill & (1u << c)) == 0)
            channel = VertexChannel{};
        else if ((vertexData->channelMask & (1u << c)) == 0 || !VertexChannel_IsPresent(channel))
            channel = VertexChannel{uint8_t(kVertexStreamCount), 0, 0, 1};
    }
    entry = VertexLayoutCache_Get(VertexLayoutCache_Global(), table);
    return entry;
}

BufferHandle DeviceBuffer_CreateWithData(const void* data, uint64_t bytes, uint32_t usage) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return BufferHandle{};
    if (!UsageAllowed(device, usage))
        return Refuse("Buffers of this usage mode are not supported by the device");
    const BufferHandle buffer = device->CreateBuffer(bytes, usage);
    if (!buffer.IsNull() && data != nullptr && bytes != 0) device->UpdateBuffer(buffer, 0, data, bytes);
    return buffer;
}

BufferHandle DeviceBuffer_Create(uint32_t target, int64_t size, uint32_t usage) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return BufferHandle{};
    if (!UsageAllowed(device, usage))
        return Refuse("Buffers of this usage mode are not supported by the device");
    if (target == kDeviceBufferTargetQuads && g_deviceBufferSettings.keepQuadTarget == 0 &&
        !GfxDevice_HasCapability(device, 4) && !GfxDevice_HasCapability(device, 5)) {
        // Here size counts vertices, not bytes: 1000 gives 250 quads and 1500 two-byte indices,
        // 3000 bytes. A size below 4 gives a null handle without a log line.
        const int64_t quads = size / 4;
        if (quads <= 0) return BufferHandle{};
        // 16384 quads reach exactly 65536 vertices and pass; one more needs allowLargeQuads.
        if (4 * quads > 65536 && g_deviceBufferSettings.allowLargeQuads == 0)
            return Refuse("Quad buffers of more than 65536 vertices are not supported");
        const SharedVertexData* shared = SharedQuadData_Get(uint32_t(quads));
        if (shared == nullptr) return Refuse("No shared quad data for the quad buffer");
        return DeviceBuffer_CreateWithData(shared->indexBuffer.bytes.data, 2 * 6 * uint64_t(quads), usage);
    }
    if (size < 0) return Refuse("Buffers cannot have a negative size");
    return device->CreateBuffer(uint64_t(size), usage);
}

BufferHandle DeviceBuffer_CreateGated(uint32_t target, uint64_t size, uint32_t usage) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return BufferHandle{};
    if (!GatedAllowed(device)) return Refuse("Gated buffers are not supported by the device");
    if (size == 0) return Refuse("Gated buffers cannot be empty");
    if (target == kDeviceBufferTargetQuads && g_deviceBufferSettings.emulateQuadTarget == 0)
        return Refuse("Gated buffers cannot be quad buffers");
    return device->CreateBuffer(size, usage);
}

BufferHandle DeviceBuffer_CreateGatedCounted(uint32_t, uint64_t elementSize, uint64_t count, uint32_t usage) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return BufferHandle{};
    if (!GatedAllowed(device)) return Refuse("Gated buffers are not supported by the device");
    if (count == 0) return Refuse("Gated buffers need at least one element");
    // Dividing finds the overflow before the product can wrap: with elements of UINT64_MAX bytes
    // the quotient is 1, so a count of 2 is refused. Testing for 0 first keeps the division
    // defined.
    if (elementSize != 0 && count > UINT64_MAX / elementSize) return Refuse("Gated buffer size overflows");
    return device->CreateBuffer(elementSize * count, usage);
}

}  // namespace orrery
