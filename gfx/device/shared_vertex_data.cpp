#include "gfx/device/shared_vertex_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "services/logging/log_report.h"

namespace orrery {

namespace {

void InitArrays(SharedVertexData* data, MemoryLabel label) {
    LabeledArray_Init(data->vertexBytes, label);
    LabeledArray_Init(data->indexBuffer.bytes, label);
    LabeledArray_Init(data->subMeshes, label);
    LabeledArray_Init(data->matrices, label);
    LabeledArray_Init(data->namedValues, label);
    LabeledArray_Init(data->boneParents, label);
    LabeledArray_Init(data->boneLengths, label);
    LabeledArray_Init(data->meshFlags, label);
    LabeledArray_Init(data->lodRanges, label);
    LabeledArray_Init(data->blendShapeWeights, label);
    LabeledArray_Init(data->blendShapeDeltas, label);
}

template <typename T>
void CopyArray(LabeledArray<T>& destination, const LabeledArray<T>& source) {
    destination.label = source.label;
    LabeledArray_AssignRange(destination, source.begin(), source.end());
}

// Counted with the block's own reference count: any thread may construct
// or release a block.
std::atomic<uint32_t> g_sharedVertexDataLive{0};

}  // namespace

uint32_t SharedVertexData_LiveCount() { return g_sharedVertexDataLive.load(std::memory_order_relaxed); }

SharedVertexData* SharedVertexData_Construct(void* memory, MemoryLabel label) {
    auto* data = new (memory) SharedVertexData{};
    data->refCount.store(1, std::memory_order_relaxed);
    g_sharedVertexDataLive.fetch_add(1, std::memory_order_relaxed);
    data->label = label;
    InitArrays(data, label);
    HeldObject_Enter(data);
    return data;
}

SharedVertexData* SharedVertexData_CopyConstruct(void* memory, const SharedVertexData* source) {
    SharedVertexData* copy = SharedVertexData_Construct(memory, source->label);
    copy->channelTable = source->channelTable;
    copy->vertexCount = source->vertexCount;
    copy->indexBuffer.is32Bit = source->indexBuffer.is32Bit;
    CopyArray(copy->vertexBytes, source->vertexBytes);
    CopyArray(copy->indexBuffer.bytes, source->indexBuffer.bytes);
    CopyArray(copy->subMeshes, source->subMeshes);
    CopyArray(copy->matrices, source->matrices);
    copy->namedValues.label = source->namedValues.label;
    StringIntArray_AssignRange48(copy->namedValues, source->namedValues.begin(), source->namedValues.end());
    CopyArray(copy->boneParents, source->boneParents);
    CopyArray(copy->boneLengths, source->boneLengths);
    CopyArray(copy->meshFlags, source->meshFlags);
    if (source->extension != nullptr) {
        void* memoryE =
            MemoryLabel_Allocate(sizeof(SharedVertexDataExtension), alignof(SharedVertexDataExtension),
                                 source->label, __FILE__, __LINE__);
        auto* e = new (memoryE) SharedVertexDataExtension{};
        const SharedVertexDataExtension& s = *source->extension;
        CopyArray(e->arrayA, s.arrayA);
        CopyArray(e->arrayB, s.arrayB);
        CopyArray(e->third, s.third);
        CopyArray(e->arrayD, s.arrayD);
        CopyArray(e->arrayE, s.arrayE);
        copy->extension = e;
    }
    copy->floatPair[0] = source->floatPair[0];
    copy->floatPair[1] = source->floatPair[1];
    copy->lodCount = source->lodCount;
    copy->vertexBufferUsage = source->vertexBufferUsage;
    copy->indexBufferUsage = source->indexBufferUsage;
    copy->lodRanges.label = source->lodRanges.label;
    OwningArray_AssignRange(copy->lodRanges, source->lodRanges.begin(), source->lodRanges.end());
    CopyArray(copy->blendShapeWeights, source->blendShapeWeights);
    CopyArray(copy->blendShapeDeltas, source->blendShapeDeltas);
    copy->blendShapeVertexCount = source->blendShapeVertexCount;
    return copy;
}

SharedVertexData* SharedVertexData_New(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedVertexData), 8, label, __FILE__, __LINE__);
    return SharedVertexData_Construct(memory, label);
}

void SharedVertexData_AddRef(SharedVertexData* data) {
    data->refCount.fetch_add(1, std::memory_order_relaxed);
}

void VertexData_Destroy(SharedVertexData* data) {
    LabeledArray_FreeAndReset(data->vertexBytes);
    std::memset(&data->channelTable, 0, sizeof(data->channelTable));
    data->vertexCount = 0;
}

void SharedVertexData_Release(SharedVertexData* data) {
    if (data->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    HeldObject_Leave(data);
    const MemoryLabel label = data->label;
    if (SharedVertexDataExtension* e = data->extension) {
        LabeledArray_FreeAndReset(e->arrayE);
        LabeledArray_FreeAndReset(e->arrayD);
        LabeledArray_FreeAndReset(e->third);
        LabeledArray_FreeAndReset(e->arrayB);
        LabeledArray_FreeAndReset(e->arrayA);
        e->~SharedVertexDataExtension();
        MemoryLabel_Release(e, label, __FILE__, __LINE__);
        data->extension = nullptr;
    }
    LabeledArray_FreeAndReset(data->blendShapeDeltas);
    LabeledArray_FreeAndReset(data->blendShapeWeights);
    OwningArray_Destroy(data->lodRanges);
    LabeledArray_FreeAndReset(data->meshFlags);
    LabeledArray_FreeAndReset(data->boneLengths);
    LabeledArray_FreeAndReset(data->boneParents);
    OwningArray_Destroy(data->namedValues);
    LabeledArray_FreeAndReset(data->matrices);
    LabeledArray_FreeAndReset(data->subMeshes);
    LabeledArray_FreeAndReset(data->indexBuffer.bytes);
    VertexData_Destroy(data);
    data->~SharedVertexData();
    g_sharedVertexDataLive.fetch_sub(1, std::memory_order_relaxed);
    MemoryLabel_Release(data, label, __FILE__, __LINE__);
}

void LabeledArrayElement_Destroy(NamedMeshValue& element) { ShortString_Destroy(element.name); }

void LabeledArrayElement_ConstructCopy(NamedMeshValue* element, const NamedMeshValue& source, MemoryLabel) {
    // The name keeps its source's label.
    ShortString_CopyConstruct(element->name, source.name);
    element->value = source.value;
    element->frameCount = source.frameCount;
}

void LabeledArray_PushBack56A4(LabeledArray<SubMeshRecord>& array, const SubMeshRecord& record) {
    LabeledArray_PushBack(array, record);
}

void LabeledArray_Realloc64A16(LabeledArray<VertexDataMatrix>& array, uint64_t capacity) {
    LabeledArray_SetCapacity(array, capacity);
}

void StringIntArray_AssignRange48(LabeledArray<NamedMeshValue>& array, const NamedMeshValue* begin,
                                  const NamedMeshValue* end) {
    OwningArray_AssignRange(array, begin, end);
}

VertexStreamInfo VertexChannelTable_Stream(const VertexChannelTable& table, int stream) {
    if (stream < 0 || stream >= kVertexStreamCount) return {0, 0, 0};
    VertexStreamInfo info{0, table.streamOffsets[stream], table.strides[stream]};
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (VertexChannel_IsPresent(table.channels[c]) && table.channels[c].stream == stream)
            info.channelMask |= 1u << c;
    return info;
}

int VertexChannelTable_StreamCount(const VertexChannelTable& table) {
    int n = 0;
    for (int s = 0; s < kVertexStreamCount; ++s) n += VertexChannelTable_Stream(table, s).channelMask != 0;
    return n;
}

uint32_t VertexChannelTable_ChannelMask(const VertexChannelTable& table) {
    uint32_t mask = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (VertexChannel_IsPresent(table.channels[c])) mask |= 1u << c;
    return mask;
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

const SharedVertexData* SharedQuadData_Get(uint32_t quads) {
    constexpr uint32_t kMaxQuads = 65536 / 4;
    static SharedVertexData* shared = nullptr;
    static uint32_t sharedQuads = 0;
    if (quads == 0 || quads > kMaxQuads) return nullptr;
    if (quads <= sharedQuads) return shared;
    if (shared == nullptr) shared = SharedVertexData_New(kMemoryLabelNewDelete);
    SharedVertexData_SetVertexCount(shared, 4 * quads);
    FloatPairArray_Resize(shared, 6 * quads);
    auto* indices = reinterpret_cast<uint16_t*>(shared->indexBuffer.bytes.data);
    for (uint32_t q = 0; q < quads; ++q) {
        const uint16_t v = uint16_t(4 * q);
        const uint16_t quad[6] = {v, uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3)};
        std::memcpy(indices + 6 * q, quad, sizeof quad);
    }
    SharedVertexData_SetSingleSubMesh(shared, 6 * quads, 4 * quads);
    sharedQuads = quads;
    return shared;
}

void SharedVertexData_SetSingleSubMesh(SharedVertexData* data, uint32_t indexCount, uint32_t vertexCount) {
    data->subMeshes.count = 0;
    SubMeshRecord* sub = LabeledArray_EmplaceBack(data->subMeshes);
    std::memcpy(sub->boundsCenter, kSubMeshDefaultBounds, sizeof(kSubMeshDefaultBounds));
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

void SharedVertexData_Unshare(SharedVertexData** slot) {
    SharedVertexData* data = *slot;
    if (data == nullptr || data->refCount.load(std::memory_order_acquire) == 1) return;
    void* memory = MemoryLabel_Allocate(sizeof(SharedVertexData), 8, data->label, __FILE__, __LINE__);
    SharedVertexData* copy = SharedVertexData_CopyConstruct(memory, data);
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

namespace orrery {

namespace {

// Element of each settable channel: format (VertexFormat_ComponentSize) and
// components. Id 3 is one 32-bit word of four bytes.
struct ChannelElement {
    uint8_t format;
    uint8_t dimension;
};
constexpr ChannelElement kChannelElements[kVertexChannelSettableLast] = {
    {0, 3}, {0, 3}, {0, 4}, {2, 4}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}};
constexpr uint32_t kSkinRecordBytes = 32;

// One element per vertex, in vertex order; a fixed size lets the copy be a
// few moves instead of a call.
template <uint32_t Bytes>
void CopyStrided(uint8_t* destination, uint32_t stride, const uint8_t* from, uint32_t count) {
    // Four vertices a step: the stores cannot be merged (the stride leaves
    // gaps), but the loop's own work is spread over four of them.
    uint32_t v = 0;
    for (; v + 4 <= count; v += 4, destination += 4 * size_t{stride}, from += 4 * Bytes) {
        uint8_t block[4 * Bytes];
        std::memcpy(block, from, sizeof(block));
        std::memcpy(destination, block, Bytes);
        std::memcpy(destination + stride, block + Bytes, Bytes);
        std::memcpy(destination + 2 * size_t{stride}, block + 2 * Bytes, Bytes);
        std::memcpy(destination + 3 * size_t{stride}, block + 3 * Bytes, Bytes);
    }
    for (; v < count; ++v, destination += stride, from += Bytes) std::memcpy(destination, from, Bytes);
}

}  // namespace

bool VertexData_SetChannels(SharedVertexData* data, uint32_t count, uint32_t add, uint32_t remove) {
    VertexChannelTable& table = data->channelTable;
    const VertexChannelTable old = table;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (remove & (1u << c)) table.channels[c] = {0, 0, 0, 0};
    add &= ~remove;
    for (int c = 0; c < kVertexChannelSettableLast; ++c) {
        if (!(add & (1u << c)) || VertexChannel_IsPresent(table.channels[c])) continue;
        uint32_t end = 0;
        for (const VertexChannel& other : table.channels)
            if (VertexChannel_IsPresent(other) && other.stream == 0)
                end = std::max(end, other.offset + VertexChannel_Size(other));
        const ChannelElement e = kChannelElements[c];
        if (end + e.dimension * VertexFormat_ComponentSize(e.format) > 255) {
            table = old;
            return false;
        }
        table.channels[c] = {0, static_cast<uint8_t>(end), e.format, e.dimension};
    }
    const int64_t bytes = VertexChannelTable_Layout(&table, count);
    if (bytes < 0) {
        table = old;
        return false;
    }
    Relayout(data, old, data->vertexCount, count, bytes);
    if (add & kVertexChannelMaskSkin)
        VertexData_EnsureChannels(data, count, add & kVertexChannelMaskSkin, 0, nullptr, nullptr);
    return true;
}

uint32_t Mesh_VertexChannelElementBytes(int channel) {
    if (channel < 0 || channel > kVertexChannelSettableLast) return 0;
    return channel == kVertexChannelSkinWeights
               ? kSkinRecordBytes
               : kChannelElements[channel].dimension * VertexFormat_ComponentSize(kChannelElements[channel].format);
}

uint64_t Mesh_GetVertexChannel(const SharedVertexData* data, int channel, void* destination, uint64_t capacity) {
    const uint32_t bytes = Mesh_VertexChannelElementBytes(channel);
    if (bytes == 0 || data == nullptr || data->vertexBytes.data == nullptr) return 0;
    const VertexChannelTable& table = data->channelTable;
    const VertexChannel& c = table.channels[channel];
    if (!VertexChannel_IsPresent(c) || c.stream >= kVertexStreamCount) return 0;
    const uint32_t stride = table.strides[c.stream];
    const uint64_t total = uint64_t{bytes} * data->vertexCount;
    if (c.offset + bytes > stride || total > capacity) return 0;
    const uint64_t start = uint64_t{table.streamOffsets[c.stream]} + c.offset;
    // A loaded layout could claim more vertices than its bytes hold.
    if (data->vertexCount != 0 && start + uint64_t{stride} * (data->vertexCount - 1) + bytes > data->vertexBytes.count)
        return 0;
    const uint8_t* from = data->vertexBytes.data + start;
    auto* to = static_cast<uint8_t*>(destination);
    for (uint32_t v = 0; v < data->vertexCount; ++v) std::memcpy(to + uint64_t{v} * bytes, from + uint64_t{v} * stride, bytes);
    return total;
}

void Mesh_SetVertexChannel(SharedVertexData* data, int channel, const void* source) {
    if (channel < 0 || channel > kVertexChannelSettableLast) {
        LogReport_Simple("Mesh_SetVertexChannel: channel type out of range", __FILE__, __LINE__);
        return;
    }
    VertexChannelTable& table = data->channelTable;
    if (!VertexChannel_IsPresent(table.channels[channel])) {
        const uint32_t add = channel == kVertexChannelSkinWeights ? kVertexChannelMaskSkin : 1u << channel;
        VertexData_SetChannels(data, data->vertexCount, add, 0);
    }
    const VertexChannel& c = table.channels[channel];
    if (data->vertexBytes.data == nullptr || !VertexChannel_IsPresent(c) || source == nullptr) return;
    const uint32_t bytes = Mesh_VertexChannelElementBytes(channel);
    const uint32_t stride = table.strides[c.stream];
    // A loaded layout may hold the channel in a narrower form; writing the
    // full element would run into the next vertex.
    if (c.offset + bytes > stride) {
        LogReport_Simple("Mesh_SetVertexChannel: the channel's stored form is too small for its values",
                         __FILE__, __LINE__);
        return;
    }
    uint8_t* destination = data->vertexBytes.data + table.streamOffsets[c.stream] + c.offset;
    const auto* from = static_cast<const uint8_t*>(source);
    switch (bytes) {
        case 4:
            CopyStrided<4>(destination, stride, from, data->vertexCount);
            break;
        case 8:
            CopyStrided<8>(destination, stride, from, data->vertexCount);
            break;
        case 12:
            CopyStrided<12>(destination, stride, from, data->vertexCount);
            break;
        case 16:
            CopyStrided<16>(destination, stride, from, data->vertexCount);
            break;
        default:
            CopyStrided<kSkinRecordBytes>(destination, stride, from, data->vertexCount);
            break;
    }
}

}  // namespace orrery
