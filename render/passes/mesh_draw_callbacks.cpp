#include "render/passes/mesh_draw_callbacks.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "render/passes/draw_batch_context.h"
#include "render/state/builtin_property_id.h"
#include "serialize/property_sheet.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr uint32_t kChannelNotVertexData = kVertexChannelMaskSkin;  // bits 12, 13
constexpr uint32_t kChannelsTexCoords = 0xFF0;                      // bits 4-11
constexpr int kDynamicChannelCount = 12;
constexpr int32_t kDynamicKind = 2;
constexpr uint16_t kDrawSheetLabel = 1;
// The built-in vectors a mesh draw sets to zero: the probe pair, then the
// item vector and the item value.
constexpr int kZeroedVectorSlots[4] = {kSlotProbeVectorPair, kSlotProbeVectorPair + 1, kSlotItemVector,
                                       kSlotItemValue};

// Defaults of the channels a mesh lacks: a normal facing +z, a tangent along
// +x, white, and zero texture coordinates.
constexpr float kDefaultNormal[3] = {0.0f, 0.0f, 1.0f};
constexpr float kDefaultTangent[4] = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr uint8_t kDefaultColor[4] = {255, 255, 255, 255};
constexpr float kDefaultTexCoord[2] = {0.0f, 0.0f};

uint32_t DefaultSize(int channel) {
    switch (channel) {
        case 1:
            return sizeof(kDefaultNormal);
        case 2:
            return sizeof(kDefaultTangent);
        case 3:
            return sizeof(kDefaultColor);
        case 4:
            return sizeof(kDefaultTexCoord);
        default:
            return 0;
    }
}
const void* DefaultValue(int channel) {
    switch (channel) {
        case 1:
            return kDefaultNormal;
        case 2:
            return kDefaultTangent;
        case 3:
            return kDefaultColor;
        default:
            return kDefaultTexCoord;
    }
}

void ReportOnce(std::atomic<bool>& reported, const char* message, int32_t line) {
    if (reported.exchange(true)) return;
    LogReport_Simple(message, __FILE__, line);
}
std::atomic<bool> g_reportedIndices{false};
std::atomic<bool> g_reportedVertices{false};

// Where channel c of vertex 0 lies and how far apart vertices are; false when
// the mesh's vertex bytes do not hold every vertex of the channel.
bool ChannelSource(const SharedVertexData& mesh, int c, const uint8_t** first, uint32_t* stride) {
    const VertexChannel& ch = mesh.channelTable.channels[c];
    if (ch.stream >= kVertexStreamCount) return false;
    const uint64_t size = VertexChannel_Size(ch);
    const uint64_t s = mesh.channelTable.strides[ch.stream];
    const uint64_t start = uint64_t{mesh.channelTable.streamOffsets[ch.stream]} + ch.offset;
    if (size == 0 || mesh.vertexCount == 0) return false;
    if (start + (uint64_t{mesh.vertexCount} - 1) * s + size > mesh.vertexBytes.count) return false;
    *first = mesh.vertexBytes.data + start;
    *stride = static_cast<uint32_t>(s);
    return true;
}

// The mesh's indices as 16-bit values, each below the vertex count; false
// when one is not (32-bit indices past 65535 included). A byte count that is
// not a whole number of indices is rounded down.
bool ReadIndices(const SharedVertexData& mesh, std::vector<uint16_t>& out) {
    const bool wide = mesh.indexBuffer.is32Bit == 1;
    const uint64_t count = mesh.indexBuffer.bytes.count >> (wide ? 2 : 1);
    out.resize(count);
    const uint8_t* p = mesh.indexBuffer.bytes.data;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t index;
        if (wide) {
            std::memcpy(&index, p + 4 * i, 4);
        } else {
            uint16_t narrow;
            std::memcpy(&narrow, p + 2 * i, 2);
            index = narrow;
        }
        if (index > 0xFFFFu || index >= mesh.vertexCount) return false;
        out[i] = static_cast<uint16_t>(index);
    }
    return true;
}

}  // namespace

void* FrameSideBuffer::Reserve(uint32_t bytes) {
    const uint32_t size = (bytes + 7u) & ~7u;
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < size) {
        const uint32_t capacity = std::max(kSideBufferStep, size);
        chunks_.push_back({std::make_unique<uint8_t[]>(capacity), 0, capacity});
    }
    Chunk& c = chunks_.back();
    void* block = c.data.get() + c.used;
    c.used += size;
    std::memset(block, 0, size);
    return block;
}

void FrameSideBuffer::Reset() { chunks_.clear(); }

bool ProceduralMesh_RegisterItem(DrawItem* item, uint32_t kindWord, uint32_t flagsWord,
                                 SharedVertexData* mesh, FrameSideBuffer* sideBuffer, const uint32_t words[4],
                                 uint32_t rendererWord) {
    if ((kindWord & kRendererKindMask) != kRendererKindProceduralMesh) return false;
    if ((flagsWord & kRendererSkipFlag) != 0 || mesh == nullptr) return false;
    SharedVertexData_AddRef(mesh);
    item->nodeData.nodeFlags &= ~kItemSortFlagsCleared;
    item->anchorIndexA = 0xFFFF;
    item->anchorIndexB = 0xFFFF;
    auto* side = static_cast<ProceduralMeshSideBlock*>(sideBuffer->Reserve(kProceduralMeshSideBlockBytes));
    side->mesh = mesh;
    std::memcpy(side->words, words, sizeof(side->words));
    side->rendererWord = rendererWord;
    item->customData = side;
    item->drawCallback = ProceduralMesh_Draw;
    item->batchCallback = ProceduralMesh_DrawBatch;
    item->releaseCallback = ProceduralMesh_Release;
    item->callbackFlags = 1;
    return true;
}

uint32_t MeshChannels_Missing(uint32_t available, uint32_t request) {
    uint32_t missing = request & 0xEu & ~available;
    if ((request & kChannelsTexCoords & ~available) != 0 && (available & 0x10u) == 0) missing |= 0x10u;
    return missing;
}

uint32_t MeshChannels_LayoutKey(uint32_t available, uint32_t missing) {
    uint32_t key = (available & 0x6u) | 0x100u;
    if (missing & 0x2u) key |= 0x8u;
    if (missing & 0x4u) key |= 0x40u;
    if (missing & 0x8u) key |= 0x10u;
    if (missing & kChannelsTexCoords) key |= 0x20u;
    return key;
}

namespace {

// The shared draw of both kinds: the mesh into dynamic geometry with the
// requested channels (defaults where the mesh has none), then the draw with
// the first `zeroVectors` of the zeroed built-in vectors recorded.
void DrawMesh(const SharedVertexData& mesh, uint32_t request, uint32_t extraKeyBits, int zeroVectors) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    const uint32_t available = VertexChannelTable_ChannelMask(mesh.channelTable) & ~kChannelNotVertexData;
    if (available == 0) return;
    const uint32_t missing = MeshChannels_Missing(available, request);

    // Where each written channel comes from, in channel order.
    struct Source {
        const uint8_t* first;
        uint32_t stride;
        uint32_t size;
    } sources[kDynamicChannelCount] = {};
    uint32_t vertexStride = 0;
    for (int c = 0; c < kDynamicChannelCount; ++c) {
        if (available & (1u << c)) {
            if (!ChannelSource(mesh, c, &sources[c].first, &sources[c].stride)) {
                ReportOnce(g_reportedVertices,
                           "Mesh vertex data is shorter than its channel layout; not drawn", __LINE__);
                return;
            }
            sources[c].size = VertexChannel_Size(mesh.channelTable.channels[c]);
        } else if (missing & (1u << c)) {
            sources[c] = {static_cast<const uint8_t*>(DefaultValue(c)), 0, DefaultSize(c)};
        }
        vertexStride += sources[c].size;
    }
    std::vector<uint16_t> indices;
    if (mesh.indexBuffer.is32Bit == 1 && mesh.indexBuffer.bytes.count == 0) return;
    if (!ReadIndices(mesh, indices)) {
        ReportOnce(
            g_reportedIndices,
            "Mesh index out of range (past the vertices or the 16-bit range of dynamic geometry); not drawn",
            __LINE__);
        return;
    }

    const uint32_t layoutKey = MeshChannels_LayoutKey(available, missing) | extraKeyBits;
    const uint32_t format = device->GetVertexFormat(layoutKey, available, missing, kDynamicKind);
    void* vertexOut = nullptr;
    uint16_t* indexOut = nullptr;
    const uint32_t indexCount = static_cast<uint32_t>(indices.size());
    if (!device->BeginDynamicGeometry(format, mesh.vertexCount, vertexStride, kDynamicKind, indexCount,
                                      &vertexOut, &indexOut))
        return;
    auto* out = static_cast<uint8_t*>(vertexOut);
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
        for (const Source& src : sources) {
            if (src.size == 0) continue;
            std::memcpy(out, src.first + uint64_t{v} * src.stride, src.size);
            out += src.size;
        }
    if (indexCount != 0) std::memcpy(indexOut, indices.data(), indexCount * sizeof(uint16_t));
    device->EndDynamicGeometry(mesh.vertexCount, indexCount);

    PropertySheet sheet(kDrawSheetLabel);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < zeroVectors; ++i)
        PropertySheet_SetVector(&sheet, static_cast<int32_t>(BuiltinVectorId(kZeroedVectorSlots[i])), zero,
                                kRecordedVectorKind);
    device->ApplyPropertySheet(sheet);
    device->DrawDynamicGeometry(format);
}

template <class Side>
const Side* SideBlock(DrawItemList* list, uint32_t itemIndex) {
    if (list == nullptr || itemIndex >= list->items.count) return nullptr;
    const auto* side = static_cast<const Side*>(list->items.data[itemIndex].customData);
    return side != nullptr && side->mesh != nullptr ? side : nullptr;
}

}  // namespace

void ProceduralMesh_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest,
                         uint32_t /*subItem*/) {
    // Procedural meshes carry no probe data: the probe pair reads zero.
    if (const auto* side = SideBlock<ProceduralMeshSideBlock>(list, itemIndex))
        DrawMesh(*side->mesh, static_cast<uint32_t>(channelRequest), 0, 2);
}

namespace {

// Batches of both kinds draw item by item; release drops the side block's
// mesh reference once.
void DrawEach(DrawItemDrawCallback draw, DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
              int32_t channelRequest) {
    for (uint32_t i = 0; i < count; ++i) draw(list, entries[i].itemIndex, channelRequest, entries[i].subItem);
}
template <class Side>
void ReleaseSide(DrawItemList* list, uint32_t itemIndex) {
    auto* side = static_cast<Side*>(list->items.data[itemIndex].customData);
    if (side == nullptr || side->mesh == nullptr) return;
    SharedVertexData_Release(side->mesh);
    side->mesh = nullptr;
}

}  // namespace

void ProceduralMesh_DrawBatch(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
                              int32_t channelRequest, const BatchDrawFlags* /*flags*/) {
    DrawEach(ProceduralMesh_Draw, list, entries, count, channelRequest);
}

void ProceduralMesh_Release(DrawItemList* list, uint32_t itemIndex) {
    ReleaseSide<ProceduralMeshSideBlock>(list, itemIndex);
}

const void* g_errorMaterial = nullptr;

bool MeshRenderer_PrepareItem(DrawItem* item, uint32_t flagsWord, SharedVertexData* mesh,
                              FrameSideBuffer* sideBuffer, const uint8_t rendererFlags[2],
                              uint32_t rendererWord) {
    if ((flagsWord & kRendererSkipFlag) != 0 || mesh == nullptr) return false;
    if ((VertexChannelTable_ChannelMask(mesh->channelTable) & ~kChannelNotVertexData) == 0) return false;
    if (mesh->indexBuffer.is32Bit == 1 && mesh->indexBuffer.bytes.count == 0) return false;
    SharedVertexData_AddRef(mesh);
    item->nodeData.nodeFlags &= ~kItemSortFlagsCleared;
    item->anchorIndexA = 0xFFFF;
    item->anchorIndexB = 0xFFFF;
    auto* side = static_cast<MeshRendererSideBlock*>(sideBuffer->Reserve(kMeshRendererSideBlockBytes));
    side->mesh = mesh;
    std::memcpy(side->bounds, &item->nodeData.worldBox, sizeof(side->bounds));
    side->rendererFlags[0] = rendererFlags[0];
    side->rendererFlags[1] = rendererFlags[1];
    side->rendererWord = rendererWord;
    item->customData = side;
    item->drawCallback = MeshRenderer_Draw;
    item->batchCallback = MeshRenderer_DrawBatch;
    item->releaseCallback = MeshRenderer_Release;
    item->callbackFlags = 1;
    return true;
}

bool Matrix_Mirrors(const float* m) { return m[0] * m[5] - m[1] * m[4] < 0.0f; }

void MeshRenderer_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t /*subItem*/) {
    const auto* side = SideBlock<MeshRendererSideBlock>(list, itemIndex);
    if (side == nullptr) return;
    uint32_t bits = 0;
    if (side->rendererFlags[0] != 0) bits |= kLayoutKeyRendererFlagA;
    if (side->rendererFlags[1] != 0) bits |= kLayoutKeyRendererFlagB;
    if (Matrix_Mirrors(list->items.data[itemIndex].nodeData.worldMatrix.m)) bits |= kLayoutKeyMirrored;
    DrawMesh(*side->mesh, static_cast<uint32_t>(channelRequest), bits, 4);
}

void MeshRenderer_DrawBatch(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
                            int32_t channelRequest, const BatchDrawFlags* /*flags*/) {
    DrawEach(MeshRenderer_Draw, list, entries, count, channelRequest);
}

void MeshRenderer_Release(DrawItemList* list, uint32_t itemIndex) {
    ReleaseSide<MeshRendererSideBlock>(list, itemIndex);
}

MaterialSlotEntry* Renderer_FillMaterials(const void* const* materials, uint32_t count,
                                          const uint64_t slotMask[2], FrameSideBuffer* sideBuffer) {
    if (count == 0 || count > kMaxMaterialSlots) return nullptr;
    auto* slots = static_cast<MaterialSlotEntry*>(sideBuffer->Reserve(count * sizeof(MaterialSlotEntry)));
    for (uint32_t i = 0; i < count; ++i) {
        const bool enabled = i >= 128 || ((slotMask[i >> 6] >> (i & 63)) & 1u) != 0;
        if (enabled && materials[i] != nullptr)
            slots[i] = {materials[i], static_cast<int32_t>(i), 0};
        else
            slots[i] = {g_errorMaterial, kErrorMaterialIndex, 0};
    }
    return slots;
}

}  // namespace orrery
