// Between mesh data and the device: the vertex layout chosen when a shader
// asks for channels a mesh lacks (cached per vertex data under a key of the
// missing channel groups), and device buffer creation under its usage rules.
// Refusals log one error and answer a null handle. Render thread for the
// layouts; buffers wherever the device may be called.
#pragma once

#include <bit>
#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/device/shared_vertex_data.h"

namespace orrery {

// Vertex channel groups.
inline constexpr uint32_t kChannelGroupPosition = 0x1;
inline constexpr uint32_t kChannelGroupBasic = 0xE;         // channels 1-3
inline constexpr uint32_t kChannelGroupTexCoords01 = 0x30;  // 4, 5
inline constexpr uint32_t kChannelGroupTexCoords23 = 0xC0;  // 6, 7
inline constexpr uint32_t kChannelGroupTexCoords47 = 0xF00;  // 8-11
inline constexpr uint32_t kChannelGroupSkin = 0x3000;       // 12, 13
inline constexpr uint32_t kChannelsOutsideTexCoords = 0x300F;
inline constexpr uint32_t kChannelsTexCoords = 0xFF0;
inline constexpr int kVertexLayoutCacheSize = 32;

// The layouts one vertex data object has been drawn with: its channel mask,
// its channel table and the cached layout ids by key (0: not made yet).
struct VertexLayoutSet {
    uint32_t channelMask = 0;
    const VertexChannelTable* table = nullptr;
    uint32_t layouts[kVertexLayoutCacheSize] = {};
};

// The cache key of the channels `requested` asks for beyond `available`,
// and the channels a layout for that key fills. Inline: every sub-mesh draw
// asks.
inline uint32_t VertexLayout_Key(uint32_t requested, uint32_t available) {
    const uint32_t missing = requested & ~available;
    uint32_t key = 0;
    if ((requested & 1u) != 0 && (available & 1u) == 0) key |= 16;
    if ((missing & kChannelGroupBasic) != 0) key |= 1;
    if ((missing & kChannelsTexCoords) != 0) {
        if ((missing & (kChannelGroupTexCoords23 | kChannelGroupTexCoords47)) != 0)
            key |= (missing & kChannelGroupTexCoords47) != 0 ? 6 : 4;
        else
            key |= 2;
    }
    if ((requested & kChannelGroupSkin) != 0) key |= 8;
    return key;
}
uint32_t VertexLayout_FillMask(uint32_t key, uint32_t available);
// Whether a draw whose shader reads `requested` channels from data holding
// `available` needs the device's default stream as a further stream: for
// any missing channel outside the texture coordinates, or for a missing
// texture coordinate below the lowest one the data holds.
// Inline for the same reason as the key.
inline bool VertexLayout_NeedsDefaultStream(uint32_t requested, uint32_t available) {
    const uint32_t missing = requested & ~available;
    const uint32_t missingTex = missing & kChannelsTexCoords, presentTex = available & kChannelsTexCoords;
    return missing != 0 && ((missing & kChannelsOutsideTexCoords) != 0 ||
                            (missingTex != 0 && (presentTex == 0 || std::countr_zero(missingTex) <
                                                                        std::countr_zero(presentTex))));
}
// The channel table of one interleaved stream holding the channels of
// `channelMask` in channel order, each laid out as the defaults say
// ({format, component count} per channel); the stride is their sum.
VertexChannelTable VertexLayout_Create(const uint8_t (&defaults)[kVertexChannelCount][2],
                                       uint32_t channelMask);
// Makes the layout of a key and stores it in the cache.
uint32_t VertexLayout_CreateForKey(VertexLayoutSet* vertexData, uint32_t key);
// The layout for the requested channels, made once per key: present
// channels as the vertex data lays them out, missing ones filled from the
// device's default stream.
inline uint32_t VertexLayout_ForMissingChannels(VertexLayoutSet* vertexData, GraphicsDevice*,
                                                uint32_t requested) {
    const uint32_t key = VertexLayout_Key(requested, vertexData->channelMask);
    const uint32_t cached = vertexData->layouts[key];
    return cached != 0 ? cached : VertexLayout_CreateForKey(vertexData, key);
}

// Switches and capabilities of buffer creation.
struct DeviceBufferSettings {
    uint8_t keepQuadTarget = 0;     // target 2 stays a plain buffer
    uint8_t allowLargeQuads = 0;    // shared quad data past 65536 indices
    uint8_t emulateQuadTarget = 0;  // gated creations accept target 2
    uint32_t capabilityWord = 0;    // bit 0x4000: gated buffers
    uint8_t gatedBuffers = 0;
};
extern DeviceBufferSettings g_deviceBufferSettings;
inline constexpr uint32_t kDeviceBufferTargetQuads = 2;

// Usage modes of 2 and above need the device's feature bit 0. Target 2 on a
// device without native quads (capabilities 4 and 5) becomes an index buffer
// of the shared quad data for size / 4 quads.
BufferHandle DeviceBuffer_Create(uint32_t target, int64_t size, uint32_t usage);
// A buffer holding `bytes` of `data`, under the same usage rule.
BufferHandle DeviceBuffer_CreateWithData(const void* data, uint64_t bytes, uint32_t usage);
// Needs the feature bit, capability bit 0x4000 and the gated-buffer byte; a
// size of 0 and target 2 (unless emulated) are refused.
BufferHandle DeviceBuffer_CreateGated(uint32_t target, uint64_t size, uint32_t usage);
// The same requirement; a count of 0 is refused; count elements of
// elementSize bytes.
BufferHandle DeviceBuffer_CreateGatedCounted(uint32_t target, uint64_t elementSize, uint64_t count,
                                             uint32_t usage);

// Buffers of vertex streams for the channels of `channelMask`: a usage mode
// of 2 and above needs the device's feature bit 0 (else an error, null).
// With mask 0 they are plain buffers; otherwise the device's default stream
// joins the set when the mask has any channel, for the channels a shader may
// ask beyond the mask, and each channel's layout goes with the sizes to the
// device. The first holds `bytes` of `data`, the second `size` zero bytes.
BufferHandle VertexStream_Create(uint32_t channelMask, const void* data, uint64_t bytes, uint32_t usage,
                                 uint32_t flags);
BufferHandle VertexStream_CreateSized(uint32_t channelMask, uint32_t target, int64_t size, uint32_t usage,
                                      uint32_t flags);
// Each channel's layout for the mask: present channels as the defaults lay
// them out in stream 0, absent ones empty and read from `defaultStreamSlot`.
VertexStreamDesc VertexStreamDesc_ForMask(uint32_t channelMask, uint8_t defaultStreamSlot);

}  // namespace orrery
