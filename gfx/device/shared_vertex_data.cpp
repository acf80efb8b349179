#include "gfx/device/shared_vertex_data.h"

#include <cstring>
#include <new>

namespace orrery {

SharedVertexData* SharedVertexData_Create(MemoryLabel label) {
    void* block =
        MemoryLabel_Allocate(sizeof(SharedVertexData), alignof(SharedVertexData), label, __FILE__, __LINE__);
    auto* data = new (block) SharedVertexData{};
    data->refCount.store(1, std::memory_order_relaxed);
    data->label = label;
    LabeledArray_Init(data->vertexBytes, label);
    LabeledArray_Init(data->indexBuffer.bytes, label);
    LabeledArray_Init(data->subMeshes, label);
    LabeledArray_Init(data->matrices, label);
    return data;
}

void SharedVertexData_Retain(SharedVertexData* data) {
    data->refCount.fetch_add(1, std::memory_order_relaxed);
}

void SharedVertexData_Release(SharedVertexData* data) {
    if (data->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    LabeledArray_FreeAndReset(data->vertexBytes);
    LabeledArray_FreeAndReset(data->indexBuffer.bytes);
    LabeledArray_FreeAndReset(data->subMeshes);
    LabeledArray_FreeAndReset(data->matrices);
    const MemoryLabel label = data->label;
    data->~SharedVertexData();
    MemoryLabel_Release(data, label, __FILE__, __LINE__);
}

void SharedVertexData_SetVertexCount(SharedVertexData* data, uint32_t count) {
    VertexChannelTable& table = data->channelTable;
    std::memset(&table, 0, sizeof(table));
    table.channels[kVertexChannelPosition] = {0, 0, 0, 3};
    table.channels[kVertexChannelTexCoord0] = {0, 12, 0, 2};
    table.strides[0] = 20;
    LabeledArray_Resize(data->vertexBytes, static_cast<uint64_t>(count) * 20u);
    data->vertexCount = count;
}

void FloatPairArray_Resize(SharedVertexData* data, uint32_t indexCount) {
    const uint64_t bytes = 2ull * indexCount;
    LabeledArray<uint8_t>& buffer = data->indexBuffer.bytes;
    if (bytes > buffer.Capacity()) LabeledArray_Reserve(buffer, bytes, true);
    buffer.count = bytes;
    data->indexBuffer.is32Bit = 0;
}

void SharedVertexData_SetSingleSubMesh(SharedVertexData* data, uint32_t indexCount, uint32_t vertexCount) {
    data->subMeshes.count = 0;
    SubMeshDescriptor* sub = LabeledArray_EmplaceBack(data->subMeshes);
    sub->indexCount = indexCount;
    sub->vertexCount = vertexCount;
}

uint8_t* SharedVertexData_ChannelBase(SharedVertexData* data, int channel, uint32_t* stride) {
    const VertexChannel& c = data->channelTable.channels[channel];
    if (c.dimension == 0 || !data->vertexBytes.data) return nullptr;
    *stride = data->channelTable.strides[c.stream];
    return data->vertexBytes.data + data->channelTable.streamOffsets[c.stream] + c.offset;
}

uint32_t VertexFormat_ComponentSize(uint8_t format) {
    // float32, float16, unorm8, snorm8, unorm16, snorm16, uint8, sint8, uint16,
    // sint16, uint32, sint32
    static constexpr uint8_t kSizes[] = {4, 2, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return format < sizeof(kSizes) ? kSizes[format] : 0;
}

uint32_t VertexChannel_Size(const VertexChannel& channel) {
    return (channel.dimension & 0xFu) * VertexFormat_ComponentSize(channel.format);
}

SharedVertexData* SharedVertexData_Clone(const SharedVertexData* source) {
    SharedVertexData* copy = SharedVertexData_Create(source->label);
    copy->channelTable = source->channelTable;
    copy->vertexCount = source->vertexCount;
    copy->indexBuffer.is32Bit = source->indexBuffer.is32Bit;
    copy->vertexBytes.label = source->vertexBytes.label;
    copy->indexBuffer.bytes.label = source->indexBuffer.bytes.label;
    copy->subMeshes.label = source->subMeshes.label;
    copy->matrices.label = source->matrices.label;
    LabeledArray_AssignRange(copy->vertexBytes, source->vertexBytes.begin(), source->vertexBytes.end());
    LabeledArray_AssignRange(copy->indexBuffer.bytes, source->indexBuffer.bytes.begin(),
                             source->indexBuffer.bytes.end());
    LabeledArray_AssignRange(copy->subMeshes, source->subMeshes.begin(), source->subMeshes.end());
    LabeledArray_AssignRange(copy->matrices, source->matrices.begin(), source->matrices.end());
    return copy;
}

void SharedVertexData_Unshare(SharedVertexData** slot) {
    SharedVertexData* data = *slot;
    if (data == nullptr || data->refCount.load(std::memory_order_acquire) == 1) return;
    SharedVertexData* copy = SharedVertexData_Clone(data);
    SharedVertexData_Release(data);
    *slot = copy;
}

int64_t VertexChannelTable_Layout(VertexChannelTable* table, uint32_t count) {
    uint32_t strides[kVertexStreamCount] = {};
    for (const VertexChannel& c : table->channels) {
        if (c.dimension == 0) continue;
        const uint32_t size = VertexChannel_Size(c);
        if (size == 0 || c.stream >= kVertexStreamCount) return -1;
        if (c.offset + size > strides[c.stream]) strides[c.stream] = c.offset + size;
    }
    uint64_t offset = 0;
    for (int s = 0; s < kVertexStreamCount; ++s) {
        table->strides[s] = strides[s];
        table->streamOffsets[s] = static_cast<uint32_t>(offset);
        offset += uint64_t{strides[s]} * count;
        if (offset > 0xFFFFFFFFull) return -1;
    }
    return static_cast<int64_t>(offset);
}

namespace {

// Moves the vertex bytes from the old layout to the new one, vertex by vertex
// per stream, for the vertices both hold.
void Relayout(SharedVertexData* data, const VertexChannelTable& old, uint32_t oldCount, uint32_t newCount,
              int64_t newBytes) {
    LabeledArray<uint8_t> fresh;
    LabeledArray_Init(fresh, data->vertexBytes.label);
    LabeledArray_Resize(fresh, static_cast<uint64_t>(newBytes));
    if (newBytes > 0) std::memset(fresh.data, 0, static_cast<size_t>(newBytes));
    const uint32_t kept = oldCount < newCount ? oldCount : newCount;
    for (int s = 0; s < kVertexStreamCount; ++s) {
        const uint32_t oldStride = old.strides[s];
        const uint32_t newStride = data->channelTable.strides[s];
        const uint32_t copy = oldStride < newStride ? oldStride : newStride;
        if (copy == 0 || data->vertexBytes.data == nullptr) continue;
        for (uint32_t v = 0; v < kept; ++v)
            std::memcpy(fresh.data + data->channelTable.streamOffsets[s] + uint64_t{v} * newStride,
                        data->vertexBytes.data + old.streamOffsets[s] + uint64_t{v} * oldStride, copy);
    }
    LabeledArray_FreeAndReset(data->vertexBytes);
    data->vertexBytes = fresh;
    data->vertexCount = newCount;
}

}  // namespace

void SharedVertexData_ResizeVertices(SharedVertexData* data, uint32_t count) {
    const VertexChannelTable old = data->channelTable;
    const int64_t bytes = VertexChannelTable_Layout(&data->channelTable, count);
    if (bytes < 0) {
        data->channelTable = old;
        return;
    }
    Relayout(data, old, data->vertexCount, count, bytes);
}

void VertexData_EnsureChannels(SharedVertexData* data, uint32_t count, uint32_t mask, int /*reserved*/,
                               const void* defaultWeights, const void* defaultIndices) {
    VertexChannelTable& table = data->channelTable;
    const VertexChannelTable old = table;
    // The new channels go to the first stream no channel uses.
    bool used[kVertexStreamCount] = {};
    for (const VertexChannel& c : table.channels)
        if (c.dimension != 0 && c.stream < kVertexStreamCount) used[c.stream] = true;
    int stream = 0;
    while (stream < kVertexStreamCount && used[stream]) ++stream;
    if (stream == kVertexStreamCount) return;
    const bool addWeights = (mask & (1u << kVertexChannelSkinWeights)) &&
                            table.channels[kVertexChannelSkinWeights].dimension == 0;
    const bool addIndices = (mask & (1u << kVertexChannelSkinIndices)) &&
                            table.channels[kVertexChannelSkinIndices].dimension == 0;
    if (!addWeights && !addIndices) return;
    uint8_t offset = 0;
    if (addWeights) {
        table.channels[kVertexChannelSkinWeights] = {static_cast<uint8_t>(stream), offset, 0, 4};
        offset = 16;
    }
    if (addIndices) table.channels[kVertexChannelSkinIndices] = {static_cast<uint8_t>(stream), offset, 11, 4};
    const int64_t bytes = VertexChannelTable_Layout(&table, count);
    if (bytes < 0) {
        table = old;
        return;
    }
    Relayout(data, old, data->vertexCount, count, bytes);
    const uint32_t stride = table.strides[stream];
    uint8_t* base = data->vertexBytes.data + table.streamOffsets[stream];
    for (uint32_t v = 0; v < count; ++v) {
        if (addWeights && defaultWeights != nullptr)
            std::memcpy(base + uint64_t{v} * stride + table.channels[kVertexChannelSkinWeights].offset,
                        defaultWeights, 16);
        if (addIndices && defaultIndices != nullptr)
            std::memcpy(base + uint64_t{v} * stride + table.channels[kVertexChannelSkinIndices].offset,
                        defaultIndices, 16);
    }
}

VertexChannelView* VertexChannel_View(VertexChannelView* out, const VertexChannelTable* table, uint8_t* data,
                                      int channel, uint32_t firstVertex) {
    uint32_t word = 0;
    if (channel >= 0 && channel < kVertexChannelCount) std::memcpy(&word, &table->channels[channel], 4);
    if (data == nullptr || channel < 0 || word == 0) {
        *out = {nullptr, 1};
        return out;
    }
    const VertexChannel& c = table->channels[channel];
    const uint32_t stride = table->strides[c.stream];
    *out = {data + table->streamOffsets[c.stream] + c.offset + uint64_t{firstVertex} * stride, stride};
    return out;
}

}  // namespace orrery
