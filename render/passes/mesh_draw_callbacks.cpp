/*
 * Turns renderers into draw items and draws them. Registration takes a reference on the mesh and
 * hangs a side block from the frame's side buffer on the item, together with its draw, batch and
 * release callbacks; drawing reads that block back and release drops the reference. Single draws
 * copy the mesh into dynamic geometry with defaults for channels it lacks, batches of mesh
 * renderers are gathered into instanced submissions, and nodes with a live mesh object draw from
 * that object's own buffers. Side blocks live in the side buffer, so items must be released before
 * it is reset or rewound.
 */
#include "render/passes/mesh_draw_callbacks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/memory/prefetch.h"
#include "gfx/device/graphics_device.h"
#include "gfx/mesh_like.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/mesh_draw_source.h"
#include "render/passes/draw_batch_context.h"
#include "render/state/builtin_property_id.h"
#include "render/state/shader_globals.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Taken out of the mask wherever a mesh is judged drawable or its layout is chosen, so a mesh with
// nothing but skin channels counts as having no vertex data.
constexpr uint32_t kChannelNotVertexData = kVertexChannelMaskSkin;  // bits 12, 13
constexpr uint32_t kChannelsTexCoords = 0xFF0;                      // bits 4-11
// Channel 12 is never copied from the mesh, because its bit is masked out of the available
// channels. It can only be written as a default.
constexpr int kDynamicChannelCount = 13;                            // 0-11, and 12 from the extra stream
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
constexpr uint8_t kDefaultSkinWeights[4] = {0, 0, 0, 0};  // the extra stream's 4 bytes of format 2
constexpr uint32_t kChannelSkinWeightsBit = 1u << kVertexChannelSkinWeights;
// Either of the two skin bits asks for skin data, but only the weights channel is given a default.
constexpr uint32_t kRequestSkinBits = 0x3000u;

// Sizes in bytes: 12 for the normal, 16 for the tangent, 4 for the color, 8 for the first texture
// coordinate and 4 for the skin weights. Zero means the channel has no default and takes no room
// in the vertex.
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
        case kVertexChannelSkinWeights:
            return sizeof(kDefaultSkinWeights);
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
        case kVertexChannelSkinWeights:
            return kDefaultSkinWeights;
        default:
            // Channels without a default end up here too, but their size of 0 keeps this value
            // from being copied.
            return kDefaultTexCoord;
    }
}

void ReportOnce(std::atomic<bool>& reported, const char* message, int32_t line) {
    // The exchange returns the old value, so when several threads fail at once exactly one of them
    // logs.
    if (reported.exchange(true)) return;
    LogReport_Simple(message, __FILE__, line);
}
// One flag per message, so a report about indices does not silence one about vertices.
std::atomic<bool> g_reportedIndices{false};
std::atomic<bool> g_reportedVertices{false};

// Where channel c of vertex 0 lies and how far apart vertices are; false when
// the mesh's vertex bytes do not hold every vertex of the channel.
bool ChannelSource(const SharedVertexData& mesh, int c, const uint8_t** first, uint32_t* stride) {
    const VertexChannel& ch = mesh.channelTable.channels[c];
    // Tested before the stream number is used as an index into the strides and offsets.
    if (ch.stream >= kVertexStreamCount) return false;
    const uint64_t size = VertexChannel_Size(ch);
    const uint64_t s = mesh.channelTable.strides[ch.stream];
    // Summed in 64 bits, so large offsets cannot wrap around and slip past the size check below.
    const uint64_t start = uint64_t{mesh.channelTable.streamOffsets[ch.stream]} + ch.offset;
    if (size == 0 || mesh.vertexCount == 0) return false;
    // The last vertex needs only the channel itself, not a whole stride. With 3 vertices, stride
    // 32, start 12 and size 12, the mesh needs 12 + 2 * 32 + 12 = 88 bytes, not 96.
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
    // 7 bytes of 16-bit indices give 3 indices; the odd byte is ignored.
    const uint64_t count = mesh.indexBuffer.bytes.count >> (wide ? 2 : 1);
    // Sized before the indices are checked, so after a false return the vector holds a partly
    // filled list that must not be drawn.
    out.resize(count);
    const uint8_t* p = mesh.indexBuffer.bytes.data;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t index;
        if (wide) {
            // Copied bytewise because the index data is a plain byte array with no promise of
            // alignment.
            std::memcpy(&index, p + 4 * i, 4);
        } else {
            uint16_t narrow;
            std::memcpy(&narrow, p + 2 * i, 2);
            index = narrow;
        }
        // Both limits are needed. With 70000 vertices, index 66000 is below the vertex count, yet
        // cut to 16 bits it would become 464.
        if (index > 0xFFFFu || index >= mesh.vertexCount) return false;
        out[i] = static_cast<uint16_t>(index);
    }
    return true;
}

}  // namespace

void* FrameSideBuffer::Reserve(uint32_t bytes) {
    // Rounded up to a multiple of 8 so that the next block starts aligned: 20 bytes take 24.
    const uint32_t size = (bytes + 7u) & ~7u;
    // Only the last chunk is tried. Room left at the end of earlier chunks stays unused until the
    // buffer is rewound.
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < size) {
        const uint32_t capacity = std::max(kSideBufferStep, size);
        // Adding a chunk never moves earlier blocks: the vector may move its owning pointers, but
        // the bytes they point to stay in place.
        chunks_.push_back({std::make_unique<uint8_t[]>(capacity), 0, capacity});
    }
    Chunk& c = chunks_.back();
    void* block = c.data.get() + c.used;
    c.used += size;
    // Cleared on every reservation, since a rewound chunk still holds old data and callers rely on
    // fields they do not set being zero.
    std::memset(block, 0, size);
    return block;
}

// Gives all memory back, which ends the life of every block handed out.
void FrameSideBuffer::Reset() { chunks_.clear(); }

// Makes the buffer reusable without giving up its size. Several chunks are merged into one as
// large as all of them, so a frame with similar needs then fits without another allocation. Blocks
// handed out earlier are no longer valid.
void FrameSideBuffer::Rewind() {
    if (chunks_.size() > 1) {
        uint64_t total = 0;
        for (const Chunk& c : chunks_) total += c.capacity;
        // A chunk keeps its capacity in 32 bits, so a larger total is capped.
        const auto capacity = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
        // The old chunks are freed before the merged one is allocated, so the two never exist side
        // by side.
        chunks_.clear();
        chunks_.push_back({std::make_unique<uint8_t[]>(capacity), 0, capacity});
    }
    for (Chunk& c : chunks_) c.used = 0;
}

// Counts the rounded block sizes, padding included, but not the tails left free in the chunks.
size_t FrameSideBuffer::UsedBytes() const {
    size_t bytes = 0;
    for (const Chunk& c : chunks_) bytes += c.used;
    return bytes;
}

// Both refusals come before anything is changed, so after false the item is as it was and no
// reference is held. After true the item owns one mesh reference, which its release callback
// drops.
bool ProceduralMesh_RegisterItem(DrawItem* item, uint32_t kindWord, uint32_t flagsWord,
                                 SharedVertexData* mesh, FrameSideBuffer* sideBuffer, const uint32_t words[4],
                                 uint32_t rendererWord, int32_t keywordSlot) {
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
    side->keywordSlot = keywordSlot;
    // The item keeps a bare pointer; the memory belongs to the side buffer.
    item->customData = side;
    item->drawCallback = ProceduralMesh_Draw;
    item->batchCallback = ProceduralMesh_DrawBatch;
    item->releaseCallback = ProceduralMesh_Release;
    item->callbackFlags = 1;
    return true;
}

uint32_t MeshChannels_Missing(uint32_t available, uint32_t request) {
    // Covers channels 1 to 3, the normal, tangent and color. Channel 0, the position, is never
    // reported missing because it has no default.
    uint32_t missing = request & 0xEu & ~available;
    // One default stands in for all texture coordinates: a request for channels 4 and 5 (0x30) on
    // a mesh with neither adds only 0x10. Once the mesh has channel 4, nothing is added, even if
    // channel 5 is lacking.
    if ((request & kChannelsTexCoords & ~available) != 0 && (available & 0x10u) == 0) missing |= 0x10u;
    return missing;
}

// Records which of normal and tangent the mesh has itself, and which channels are filled with
// defaults. A mesh with position and tangent (0x5) that lacks normal and color (0xA) gives 0x4 |
// 0x100 | 0x8 | 0x10 = 0x11C. Colors and texture coordinates the mesh does have leave no mark
// here.
uint32_t MeshChannels_LayoutKey(uint32_t available, uint32_t missing) {
    uint32_t key = (available & 0x6u) | 0x100u;
    if (missing & 0x2u) key |= 0x8u;
    if (missing & 0x4u) key |= 0x40u;
    if (missing & 0x8u) key |= 0x10u;
    if (missing & kChannelsTexCoords) key |= 0x20u;
    return key;
}

namespace {

// What a draw sets on the device between filling the geometry and drawing
// it, in this order: the material's sheet, the item's sheet for the
// sub-item, then the custom set-up or, without one, the keyword slot.
struct DrawState {
    const PropertySheet* materialSheet = nullptr;
    const PropertySheet* itemSheet = nullptr;
    MeshDrawSetupCallback setup = nullptr;
    // A negative value means no keyword. The slot is not looked at when a custom set-up is given.
    int32_t keywordSlot = -1;
    DrawItemList* list = nullptr;
    uint32_t itemIndex = 0;
    uint32_t subItem = 0;
    // The extra stream for missing channels (kind 3 with skin channels asked).
    const VertexChannel* extraStreams = nullptr;
};

void ApplyDrawState(GraphicsDevice* device, const DrawState& state) {
    if (state.materialSheet != nullptr) device->SetMaterialPropertySheet(*state.materialSheet);
    if (state.itemSheet != nullptr) device->SetMaterialPropertySheet(*state.itemSheet);
    if (state.setup != nullptr) {
        state.setup(state.list, state.itemIndex, state.subItem);
    } else if (state.keywordSlot >= 0 && state.keywordSlot < 64 &&
               ((*ShaderGlobals_DrawKeywords() >> state.keywordSlot) & 1u) != 0) {
        // Reached only for a slot from 0 to 63 whose bit is set in the draw keywords. The range is
        // tested before the shift, and nothing here turns a keyword off again.
        device->EnableGlobalKeyword(state.keywordSlot);
    }
}

// The item's sheet for the sub-item: the one sheet, or the array element;
// none for a sub-item outside the array.
const PropertySheet* ItemSheet(const DrawItem& item, uint32_t subItem) {
    const DrawItemSheetTable& t = item.itemSheets;
    if (t.sheets == nullptr || t.count == 0) return nullptr;
    // Without the indexed flag every sub-item shares the first sheet, whatever the count.
    if ((t.flags & kDrawItemSheetsIndexed) == 0) return t.sheets[0];
    // The lower bound comes first because the unsigned difference would wrap. With base 4 and
    // count 2, sub-items 4 and 5 get sheets 0 and 1, while 3 and 6 get none.
    if (subItem < item.subItemBase || subItem - item.subItemBase >= t.count) return nullptr;
    return t.sheets[subItem - item.subItemBase];
}

// The sheet of the first `count` zeroed built-in vectors. It is the same for
// every draw, so each thread builds it once instead of once a draw.
const PropertySheet& ZeroedVectorSheet(int count) {
    constexpr int kSlots = static_cast<int>(std::size(kZeroedVectorSlots));
    thread_local std::optional<PropertySheet> t_sheets[kSlots + 1];
    // There is one cached sheet for each count from 0 to 4, so the clamped count is always a valid
    // index.
    count = std::clamp(count, 0, kSlots);
    std::optional<PropertySheet>& sheet = t_sheets[count];
    if (!sheet) {
        // Built in place on the thread's first use of this count. The reference returned below
        // stays good for as long as the thread runs.
        sheet.emplace(kDrawSheetLabel);
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int i = 0; i < count; ++i)
            PropertySheet_SetVector(&*sheet, static_cast<int32_t>(BuiltinVectorId(kZeroedVectorSlots[i])), zero,
                                    kRecordedVectorKind);
    }
    return *sheet;
}

// The shared draw of both kinds: the mesh into dynamic geometry with the
// requested channels (defaults where the mesh has none), the draw state,
// then the draw with the first `zeroVectors` of the zeroed built-in vectors
// recorded.
void DrawMesh(const SharedVertexData& mesh, uint32_t request, uint32_t extraKeyBits, int zeroVectors,
              const DrawState& state) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    // The skin bits are dropped here, so the loop below never reads skin channels from the mesh.
    const uint32_t available = VertexChannelTable_ChannelMask(mesh.channelTable) & ~kChannelNotVertexData;
    if (available == 0) return;
    uint32_t missing = MeshChannels_Missing(available, request);
    // Skin weights the material reads but the mesh lacks come from the extra
    // stream: four zero bytes per vertex.
    if (state.extraStreams != nullptr && (request & kRequestSkinBits) != 0 &&
        VertexChannel_IsPresent(state.extraStreams[kVertexChannelSkinWeights]))
        missing |= kChannelSkinWeightsBit;

    // Where each written channel comes from, in channel order.
    struct Source {
        const uint8_t* first;
        uint32_t stride;
        uint32_t size;
    } sources[kDynamicChannelCount] = {};
    // Grows to the size of one interleaved vertex: a 12-byte position with a default normal and a
    // default color makes 12 + 12 + 4 = 28.
    uint32_t vertexStride = 0;
    for (int c = 0; c < kDynamicChannelCount; ++c) {
        if (available & (1u << c)) {
            if (!ChannelSource(mesh, c, &sources[c].first, &sources[c].stride)) {
                // Refused before any dynamic geometry is begun, so there is nothing to close on
                // this path.
                ReportOnce(g_reportedVertices,
                           "Mesh vertex data is shorter than its channel layout; not drawn", __LINE__);
                return;
            }
            sources[c].size = VertexChannel_Size(mesh.channelTable.channels[c]);
        } else if (missing & (1u << c)) {
            // A stride of 0 makes every vertex read the same default value.
            sources[c] = {static_cast<const uint8_t*>(DefaultValue(c)), 0, DefaultSize(c)};
        }
        vertexStride += sources[c].size;
    }
    // Reused from draw to draw: a frame draws every renderer through here.
    thread_local std::vector<uint16_t> indices;
    // An empty index buffer stops the draw only when it is marked 32-bit; an empty 16-bit one goes
    // on with zero indices.
    if (mesh.indexBuffer.is32Bit == 1 && mesh.indexBuffer.bytes.count == 0) return;
    if (!ReadIndices(mesh, indices)) {
        ReportOnce(
            g_reportedIndices,
            "Mesh index out of range (past the vertices or the 16-bit range of dynamic geometry); not drawn",
            __LINE__);
        return;
    }

    // The extra bits carry what the channels cannot tell, such as the renderer's flags and a
    // mirrored matrix.
    const uint32_t layoutKey = MeshChannels_LayoutKey(available, missing) | extraKeyBits;
    const uint32_t format = device->GetVertexFormat(layoutKey, available, missing, kDynamicKind);
    void* vertexOut = nullptr;
    uint16_t* indexOut = nullptr;
    const uint32_t indexCount = static_cast<uint32_t>(indices.size());
    if (!device->BeginDynamicGeometry(format, mesh.vertexCount, vertexStride, kDynamicKind, indexCount,
                                      &vertexOut, &indexOut))
        return;
    auto* out = static_cast<uint8_t*>(vertexOut);
    // Vertices are the outer loop and channels the inner one, so the output is interleaved in
    // channel order and each vertex advances by exactly the stride announced above.
    for (uint32_t v = 0; v < mesh.vertexCount; ++v)
        for (const Source& src : sources) {
            if (src.size == 0) continue;
            std::memcpy(out, src.first + uint64_t{v} * src.stride, src.size);
            out += src.size;
        }
    // With no indices the source pointer may be null, which memcpy does not accept even for zero
    // bytes.
    if (indexCount != 0) std::memcpy(indexOut, indices.data(), indexCount * sizeof(uint16_t));
    device->EndDynamicGeometry(mesh.vertexCount, indexCount);
    // State is set after the geometry is closed and before the draw, and the zeroed vectors follow
    // it.
    ApplyDrawState(device, state);

    device->ApplyPropertySheet(ZeroedVectorSheet(zeroVectors));
    device->DrawDynamicGeometry(format);
}

template <class Side>
const Side* SideBlock(DrawItemList* list, uint32_t itemIndex) {
    // Also refuses an item whose reference was already dropped, since release sets the mesh
    // pointer to null.
    if (list == nullptr || itemIndex >= list->items.count) return nullptr;
    const auto* side = static_cast<const Side*>(list->items.data[itemIndex].customData);
    return side != nullptr && side->mesh != nullptr ? side : nullptr;
}

}  // namespace

void ProceduralMesh_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t subItem) {
    // Procedural meshes carry no probe data: the probe pair reads zero.
    const auto* side = SideBlock<ProceduralMeshSideBlock>(list, itemIndex);
    if (side == nullptr) return;
    DrawState state;
    state.itemSheet = ItemSheet(list->items.data[itemIndex], subItem);
    state.keywordSlot = side->keywordSlot;
    state.list = list;
    state.itemIndex = itemIndex;
    state.subItem = subItem;
    // Passes no extra key bits and zeroes only the first two vectors, the probe pair. Without an
    // extra stream in the state, missing skin weights are not filled in.
    DrawMesh(*side->mesh, static_cast<uint32_t>(channelRequest), 0, 2, state);
}

namespace {

// Batches of both kinds draw item by item; release drops the side block's
// mesh reference once.
void DrawEach(DrawItemDrawCallback draw, DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
              int32_t channelRequest, const BatchDrawFlags* flags) {
    BatchEntries_ForEach(entries, count, flags, [&](const DrawBatchEntry& e) {
        draw(list, e.itemIndex, channelRequest, e.subItem);
    });
}
template <class Side>
void ReleaseSide(DrawItemList* list, uint32_t itemIndex) {
    // Unlike the draw path this does not test the list or the index, so the caller must pass an
    // item that exists.
    auto* side = static_cast<Side*>(list->items.data[itemIndex].customData);
    if (side == nullptr || side->mesh == nullptr) return;
    SharedVertexData_Release(side->mesh);
    // Makes a second release do nothing and a later draw skip the item.
    side->mesh = nullptr;
}

}  // namespace

void ProceduralMesh_DrawBatch(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
                              int32_t channelRequest, const BatchDrawFlags* flags) {
    DrawEach(ProceduralMesh_Draw, list, entries, count, channelRequest, flags);
}

void ProceduralMesh_Release(DrawItemList* list, uint32_t itemIndex) {
    ReleaseSide<ProceduralMeshSideBlock>(list, itemIndex);
}

// Takes the place of a material in every slot that is masked off or empty; it is null until
// something sets it.
const void* g_errorMaterial = nullptr;
// Distance between grid points in world units; 0 turns snapping off.
float g_meshGridSnapStep = 0.0f;

void MeshPosition_SnapToGrid(float* position, float step) {
    // Also keeps the division below from dividing by zero.
    if (step == 0.0f) return;
    // With step 0.5, 1.3 becomes 2.6, rounds to 3 and gives 1.5. Ties round away from zero, so
    // 1.25 gives 1.5 and -1.25 gives -1.5.
    for (int i = 0; i < 3; ++i) position[i] = step * std::round(position[i] / step);
}

int MeshStreams_DescribeMissing(uint32_t available, uint32_t request,
                                VertexChannel out[kVertexChannelCount]) {
    struct Extra {
        int channel;
        int group;
        VertexChannel layout;  // stream filled in below
    };
    // The second number is the group: normal and tangent share one stream, color and skin weights
    // the other. Offsets are fixed, so a channel keeps its place even when its partner is not
    // needed.
    static constexpr Extra kExtras[] = {
        {1, 0, {0, 0, 0, 3}},
        {2, 0, {0, 12, 0, 4}},
        {3, 1, {0, 4, kMissingStreamByteFormat, 4}},
        {kVertexChannelSkinWeights, 1, {0, 16, kMissingStreamByteFormat, 4}},
    };
    // Channels that are not filled in below stay all zero, so callers can test each entry for
    // presence.
    std::memset(out, 0, sizeof(VertexChannel) * kVertexChannelCount);
    // Zero means the group has no stream yet, which works because numbering starts at 1.
    uint8_t groupStream[2] = {0, 0};
    int streams = 0;
    for (const Extra& e : kExtras) {
        const uint32_t bit = 1u << e.channel;
        // Skin weights are asked for by either skin bit of the request.
        const bool asked =
            e.channel == kVertexChannelSkinWeights ? (request & kRequestSkinBits) != 0 : (request & bit) != 0;
        if (!asked || (available & bit) != 0) continue;
        // Streams are numbered by first use and not by group. If only the color is missing it gets
        // stream 1; if the normal is missing too, the normal gets 1 and the color 2.
        if (groupStream[e.group] == 0) groupStream[e.group] = static_cast<uint8_t>(++streams);
        out[e.channel] = e.layout;
        out[e.channel].stream = groupStream[e.group];
    }
    return streams;
}

void MeshRenderer_FillChannels(const MeshRendererSideBlock* side, MeshStreamRow* row) {
    // Reset before the checks, so every early return leaves an empty row instead of an old one.
    row->streamCount = 0;
    if (side == nullptr || side->mesh == nullptr || row->records == nullptr) return;
    const SharedVertexData& mesh = *side->mesh;
    const VertexChannel& position = mesh.channelTable.channels[kVertexChannelPosition];
    // A stream number out of range falls back to 0, so the table lookups below stay inside their
    // arrays.
    const int stream = position.stream < kVertexStreamCount ? position.stream : 0;
    // Added in 64 bits so that a large first index plus the count cannot wrap to a small end.
    const uint64_t end = uint64_t{row->firstSubMesh} + row->subMeshCount;
    for (uint64_t s = row->firstSubMesh; s < end && s < mesh.subMeshes.count; ++s) {
        if (row->streamCount == row->capacity) break;
        MeshStreamRecord record{};
        // An override replaces the computed record for its submesh; submeshes past the end of the
        // overrides are computed as usual.
        if (side->streamOverrides != nullptr && s < side->streamOverrideCount) {
            record = side->streamOverrides[s];
        } else {
            const SubMeshRecord& sub = mesh.subMeshes.data[s];
            // A skipped submesh leaves no gap, so a record's place in the row need not match its
            // submesh number.
            if (sub.baseVertex >= mesh.vertexCount) continue;
            const uint32_t stride = mesh.channelTable.strides[stream];
            // With stream offset 0, base vertex 100 and stride 32, the submesh starts at byte
            // 3200.
            record.vertexDataOffset =
                mesh.channelTable.streamOffsets[stream] + uint64_t{sub.baseVertex} * stride;
            record.stride = stride;
        }
        row->records[row->streamCount++] = record;
    }
}

bool MeshRenderer_PrepareItem(DrawItem* item, uint32_t flagsWord, SharedVertexData* mesh,
                              FrameSideBuffer* sideBuffer, const uint8_t rendererFlags[2],
                              uint32_t rendererWord) {
    // These three refusals come before the reference is taken and the item touched, so a false
    // return needs no cleanup.
    if ((flagsWord & kRendererSkipFlag) != 0 || mesh == nullptr) return false;
    if ((VertexChannelTable_ChannelMask(mesh->channelTable) & ~kChannelNotVertexData) == 0) return false;
    if (mesh->indexBuffer.is32Bit == 1 && mesh->indexBuffer.bytes.count == 0) return false;
    SharedVertexData_AddRef(mesh);
    item->nodeData.nodeFlags &= ~kItemSortFlagsCleared;
    item->anchorIndexA = 0xFFFF;
    item->anchorIndexB = 0xFFFF;
    auto* side = static_cast<MeshRendererSideBlock*>(sideBuffer->Reserve(kMeshRendererSideBlockBytes));
    side->mesh = mesh;
    // Elements 12 to 14 of the matrix hold the translation. It is changed in the item itself, so
    // all later draws use the snapped position; the box copied below is not moved with it.
    MeshPosition_SnapToGrid(item->nodeData.worldMatrix.m + 12, g_meshGridSnapStep);
    side->channelFill = MeshRenderer_FillChannels;
    // No keyword by default. The slot has to be set explicitly because the zeroed block would
    // otherwise name slot 0.
    side->keywordSlot = -1;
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

// The sign of the 2x2 determinant of the x and y axes, using their x and y parts only. Scale (-1,
// 1) gives -1 and counts as mirrored; (-1, -1) gives 1 and does not.
bool Matrix_Mirrors(const float* m) { return m[0] * m[5] - m[1] * m[4] < 0.0f; }

namespace {

// Shared by single and instanced draws, so the same renderer flags set the same bits on both
// paths.
uint32_t RendererKeyBits(const MeshRendererSideBlock& side) {
    uint32_t bits = 0;
    if (side.rendererFlags[0] != 0) bits |= kLayoutKeyFirstRendererFlag;
    if (side.rendererFlags[1] != 0) bits |= kLayoutKeySecondRendererFlag;
    return bits;
}

DrawState MeshDrawState(const MeshRendererSideBlock& side, DrawItemList* list, uint32_t itemIndex,
                        uint32_t subItem) {
    DrawState state;
    state.materialSheet = side.materialSheet;
    // Indexes the list without a check; callers have already validated the index when they fetched
    // the side block.
    state.itemSheet = ItemSheet(list->items.data[itemIndex], subItem);
    state.setup = side.customSetup;
    state.keywordSlot = side.keywordSlot;
    state.list = list;
    state.itemIndex = itemIndex;
    state.subItem = subItem;
    return state;
}

}  // namespace

namespace {

void DrawMeshSide(const MeshRendererSideBlock& side, DrawItemList* list, uint32_t itemIndex, int32_t channelRequest,
                  uint32_t subItem) {
    uint32_t bits = RendererKeyBits(side);
    // A single draw carries mirroring in its layout key. Instanced draws cannot, as their rows
    // share one key, and mark each row instead.
    if (Matrix_Mirrors(list->items.data[itemIndex].nodeData.worldMatrix.m)) bits |= kLayoutKeyMirrored;
    DrawState state = MeshDrawState(side, list, itemIndex, subItem);
    // The extra stream is described again for this request: the pass's
    // request may ask for skin channels registration did not know about.
    VertexChannel extra[kVertexChannelCount];
    const uint32_t request = static_cast<uint32_t>(channelRequest);
    if ((request & kRequestSkinBits) != 0) {
        // The full mask is used here, skin bits included, so a mesh with its own weights gets no
        // zero weights described for it.
        const uint32_t available = VertexChannelTable_ChannelMask(side.mesh->channelTable);
        MeshStreams_DescribeMissing(available, request, extra);
        // The state only points at the local array, which stays alive until the draw below
        // returns.
        state.extraStreams = extra;
    }
    DrawMesh(*side.mesh, request, bits, 4, state);
}

// A mesh draw node's payload read as a mesh renderer's side block: its
// geometry and the item's bounds, without a renderer's materials or
// per-draw state. False for geometry a mesh renderer would not draw either.
bool PayloadSide(DrawItemList* list, uint32_t itemIndex, MeshRendererSideBlock* out) {
    if (list == nullptr || itemIndex >= list->items.count) return false;
    const DrawItem& item = list->items.data[itemIndex];
    const auto* payload = static_cast<const MeshDrawPayload*>(item.customData);
    if (payload == nullptr || payload->geometry == nullptr) return false;
    const SharedVertexData* mesh = payload->geometry;
    // The same two tests as in the preparation of a mesh renderer, needed here because a node's
    // item does not pass through it.
    if ((VertexChannelTable_ChannelMask(mesh->channelTable) & ~kChannelNotVertexData) == 0) return false;
    if (mesh->indexBuffer.is32Bit == 1 && mesh->indexBuffer.bytes.count == 0) return false;
    *out = MeshRendererSideBlock{};
    out->channelFill = MeshRenderer_FillChannels;
    // No reference is taken: the block is a view used for one draw, and the payload's geometry
    // must outlive it.
    out->mesh = payload->geometry;
    out->keywordSlot = -1;
    std::memcpy(out->bounds, &item.nodeData.worldBox, sizeof(out->bounds));
    return true;
}

}  // namespace

void MeshRenderer_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t subItem) {
    if (const auto* side = SideBlock<MeshRendererSideBlock>(list, itemIndex))
        DrawMeshSide(*side, list, itemIndex, channelRequest, subItem);
}

void MeshDrawNode_Draw(DrawItemList* list, uint32_t itemIndex, int32_t channelRequest, uint32_t subItem) {
    if (list == nullptr || itemIndex >= list->items.count) return;
    const DrawItem& item = list->items.data[itemIndex];
    const auto* payload = static_cast<const MeshDrawPayload*>(item.customData);
    // A mesh object draws its submesh from its own device buffers, after
    // what it owes them is uploaded; geometry of no mesh object (or of one
    // destroyed since the item was made) is copied into dynamic geometry.
    if (MeshLike* mesh = payload != nullptr ? MeshDrawSource_Mesh(payload->second) : nullptr) {
        GraphicsDevice* device = GetGraphicsDevice();
        if (device == nullptr) return;
        // A node brings no material sheet, custom set-up or keyword, so only the item's own sheet
        // has an effect.
        DrawState state;
        state.itemSheet = ItemSheet(item, subItem);
        state.list = list;
        state.itemIndex = itemIndex;
        state.subItem = subItem;
        ApplyDrawState(device, state);
        // Matches what the dynamic path does, so a node reads zero in the same four vectors
        // whichever way it is drawn.
        device->ApplyPropertySheet(ZeroedVectorSheet(4));
        MeshLike_DrawSubmesh(mesh, payload->subMeshIndex, item.listLevel);
        return;
    }
    MeshRendererSideBlock side;
    if (PayloadSide(list, itemIndex, &side)) DrawMeshSide(side, list, itemIndex, channelRequest, subItem);
}

void MeshDrawNode_DrawBatch(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count, int32_t channelRequest,
                            const BatchDrawFlags* flags) {
    BatchEntries_ForEach(entries, count, flags, [&](const DrawBatchEntry& e) {
        MeshDrawNode_Draw(list, e.itemIndex, channelRequest, e.subItem);
    });
}

void MeshRenderer_DrawBatch(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
                            int32_t channelRequest, const BatchDrawFlags* flags) {
    MeshRenderer_DrawInstanced(list, entries, count, channelRequest, flags);
}

// The row budget of one submission shrinks as contexts are added but never drops below 4000: 0 or
// 1 contexts give 32000, 4 give 8000, and 16 would give 2000 and are raised to 4000.
uint32_t MeshRenderer_InstancedBudget(uint32_t contextCount) {
    return std::max(4000u, 32000u / std::max(contextCount, 1u));
}

namespace {

// One submission being gathered: its combined items, each holding a mesh
// reference until the submission has gone to the device.
struct InstancedBuilder {
    GraphicsDevice* device;
    InstancedItemRows* items;  // kInstancedMaxItems of them
    InstancedSubmissionRecord record{};
    // Runs parallel to the items: entry i is the mesh of combined item i and holds one reference
    // while that item is waiting.
    SharedVertexData* meshes[kInstancedMaxItems] = {};
    // The builder does not enforce this itself; the loop that adds rows compares against it.
    uint32_t budget = 0;
    uint32_t submissions = 0;

    void Submit() {
        // Nothing gathered means nothing sent and no submission number used, so the closing call
        // is harmless after an empty batch.
        if (record.itemCount == 0) return;
        record.submission = submissions++;
        device->SubmitInstanced(record, items, meshes);
        // References are dropped only after the device has been given the meshes.
        for (uint32_t i = 0; i < record.itemCount; ++i) {
            SharedVertexData_Release(meshes[i]);
            meshes[i] = nullptr;
        }
        // Only the counts go back to zero. The layout key, flags and budget stay for the next
        // submission of the same batch.
        record.itemCount = 0;
        record.rowCount = 0;
    }
    // The combined item of the mesh and sub-item with room for one more
    // row, started (and its draw state applied) when there is none.
    InstancedItemRows* ItemFor(SharedVertexData* mesh, uint32_t subItem, const DrawState& state) {
        for (uint32_t i = 0; i < record.itemCount; ++i)
            if (meshes[i] == mesh && items[i].subItem == subItem &&
                items[i].rowCount < kInstancedMaxRowsPerItem)
                return &items[i];
        // Comes before the new slot is picked, because submitting sets the item count back to 0
        // and the new item must then start at index 0.
        if (record.itemCount == kInstancedMaxItems) Submit();
        // State is applied once per combined item, from the entry that starts it; later rows that
        // join the item do not apply theirs.
        ApplyDrawState(device, state);
        const uint32_t i = record.itemCount++;
        SharedVertexData_AddRef(mesh);
        meshes[i] = mesh;
        // The storage is reused from batch to batch, so the row count left by an earlier one has
        // to be cleared here.
        items[i].rowCount = 0;
        items[i].subItem = subItem;
        return &items[i];
    }
};

}  // namespace

void MeshRenderer_DrawInstanced(DrawItemList* list, const DrawBatchEntry* entries, uint32_t count,
                                int32_t channelRequest, const BatchDrawFlags* flags) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || list == nullptr || count == 0) return;
    // 88 blocks of 7,448 bytes: kept per thread rather than allocated per batch.
    thread_local std::vector<InstancedItemRows> storage(kInstancedMaxItems);
    InstancedBuilder b{device, storage.data()};
    // Without flags the context count is taken as 0, which gives the full 32000 rows.
    b.budget = MeshRenderer_InstancedBudget(flags != nullptr ? flags->instancedCount : 0);
    b.record.budget = b.budget;
    b.record.channelRequest = channelRequest;
    b.record.instancingId =
        flags != nullptr && flags->instancing != nullptr ? flags->instancing->instancingId : -1;
    // Four flags share one word, each starting on its own byte: bits 0, 8, 16 and 24.
    if (flags != nullptr)
        b.record.flags = uint32_t{flags->perItemFlags} | uint32_t{flags->stateBit2} << 8 |
                         uint32_t{flags->noPassOption} << 16 | uint32_t{flags->ambientInstancing} << 24;
    bool keyed = false;
    BatchEntries_ForEach(entries, count, flags, [&](const DrawBatchEntry& e) {
        const auto* side = SideBlock<MeshRendererSideBlock>(list, e.itemIndex);
        // Entries without a usable side block are left out, and the rest of the batch is still
        // drawn.
        if (side == nullptr) return;
        const DrawItem& item = list->items.data[e.itemIndex];
        // The first drawable entry sets the layout key for the whole batch, so the entries grouped
        // into a batch need to agree on it.
        if (!keyed) {
            const uint32_t available =
                VertexChannelTable_ChannelMask(side->mesh->channelTable) & ~kChannelNotVertexData;
            b.record.layoutKey =
                MeshChannels_LayoutKey(available, MeshChannels_Missing(available, uint32_t(channelRequest))) |
                RendererKeyBits(*side);
            keyed = true;
        }
        // Checked before a combined item is fetched: submitting afterwards would empty the very
        // item the row is about to join.
        if (b.record.rowCount == b.budget) b.Submit();
        InstancedItemRows* rows =
            b.ItemFor(side->mesh, e.subItem, MeshDrawState(*side, list, e.itemIndex, e.subItem));
        InstancedRow& row = rows->rows[rows->rowCount++];
        std::memcpy(row.matrix, item.nodeData.worldMatrix.m, sizeof(row.matrix));
        row.flags = item.transformByte;
        // Set on the row, so mirrored and plain copies of a mesh can share a combined item.
        if (Matrix_Mirrors(item.nodeData.worldMatrix.m)) row.flags |= kInstancedRowMirrored;
        ++b.record.rowCount;
    });
    // Sends what is left below the budget. Without it the last rows would be lost and their mesh
    // references kept.
    b.Submit();
}

void MeshRenderer_Release(DrawItemList* list, uint32_t itemIndex) {
    ReleaseSide<MeshRendererSideBlock>(list, itemIndex);
}

namespace {

// Without a check (null invalid path) every renderer may add an item.
struct MaterialCheck {
    ClassRange materialClass;
    const InvalidItemPath* invalid;
};

// How many renderers ahead the node source is fetched, to give it time to arrive before the loop
// reads it.
constexpr uint32_t kSourcePrefetchAhead = 8;

template <class Side, class Register>
uint32_t AddItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position, uint32_t kind,
                  DrawItemList* list, FrameSideBuffer* sideBuffer, const MaterialCheck& check,
                  Register&& reg) {
    // At most one item per renderer left: one allocation, not a doubling chain.
    if (position < count && list->items.count + (count - position) > list->items.Capacity())
        LabeledArray_Reserve(list->items, list->items.count + (count - position), true);
    // Starts at the given position and returns where it stopped, so a caller can go through a
    // mixed array by handing the rest to the function for the next kind.
    for (; position < count; ++position) {
        // The renderers' node sources lie wherever their objects were made:
        // the one the item copies is asked for some renderers ahead.
        if (position + kSourcePrefetchAhead < count && renderers[position + kSourcePrefetchAhead].source != nullptr)
            Memory_PrefetchLines(renderers[position + kSourcePrefetchAhead].source, sizeof(RenderNodeSource));
        const MeshRendererRecord& r = renderers[position];
        // Ends the run at the first renderer of another kind, whereas unusable renderers of the
        // same kind are just skipped.
        if ((r.kindWord & kRendererKindMask) != kind) break;
        if ((r.flagsWord & kRendererSkipFlag) != 0 || r.source == nullptr) continue;
        if (check.invalid != nullptr &&
            !Renderer_MaterialsValid(r.materialIds, r.materialIds != nullptr ? r.materialCount : 0,
                                     check.materialClass)) {
            // The renderer is left out with or without a callback; the callback only gets to hear
            // of it.
            if (check.invalid->callback != nullptr) check.invalid->callback(check.invalid->user, &r);
            continue;
        }
        // Filled where it is kept (the room was reserved above); it counts
        // once its registration took it.
        DrawItem& item = list->items.data[list->items.count];
        // An earlier refused renderer may have left values in this slot.
        item = DrawItem{};
        DrawItem_Init(r.source, r.sortingByte, 0, &item);
        if (!reg(r, &item)) continue;
        auto* side = static_cast<Side*>(item.customData);
        side->materials = Renderer_FillMaterials(r.materials, r.materialCount, r.slotMask, sideBuffer);
        // The count follows the pointer: when the slots were refused, both say there are none.
        side->materialCount = side->materials != nullptr ? r.materialCount : 0;
        ++list->items.count;
    }
    return position;
}

uint32_t AddProceduralMeshItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                                DrawItemList* list, FrameSideBuffer* sideBuffer, const MaterialCheck& check) {
    return AddItems<ProceduralMeshSideBlock>(
        renderers, count, position, kRendererKindProceduralMesh, list, sideBuffer, check,
        [&](const MeshRendererRecord& r, DrawItem* item) {
            return ProceduralMesh_RegisterItem(item, r.kindWord, r.flagsWord, r.mesh, sideBuffer, r.words,
                                               r.rendererWord, r.keywordSlot);
        });
}

uint32_t AddMeshRendererItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                              DrawItemList* list, FrameSideBuffer* sideBuffer, const MaterialCheck& check) {
    return AddItems<MeshRendererSideBlock>(
        renderers, count, position, kRendererKindMesh, list, sideBuffer, check,
        [&](const MeshRendererRecord& r, DrawItem* item) {
            if (!MeshRenderer_PrepareItem(item, r.flagsWord, r.mesh, sideBuffer, r.rendererFlags,
                                          r.rendererWord))
                return false;
            // Valid here because the preparation above has just attached this block to the item.
            auto* side = static_cast<MeshRendererSideBlock*>(item->customData);
            side->keywordSlot = r.keywordSlot;
            side->materialSheet = r.materialSheet;
            side->customSetup = r.customSetup;
            side->streamOverrides = r.streamOverrides;
            // A count without an array is dropped, so later code can rely on the two agreeing.
            side->streamOverrideCount = r.streamOverrides != nullptr ? r.streamOverrideCount : 0;
            // Uses the channels the material reads. A draw that asks for skin channels describes
            // its streams again for its own request.
            side->extraStreamCount = static_cast<uint32_t>(
                MeshStreams_DescribeMissing(VertexChannelTable_ChannelMask(r.mesh->channelTable),
                                            r.materialChannels, side->extraStreams));
            return true;
        });
}

}  // namespace

uint32_t ProceduralMesh_AddItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                                 DrawItemList* list, FrameSideBuffer* sideBuffer) {
    // The null path turns the material check off, so the empty class range is never looked at.
    return AddProceduralMeshItems(renderers, count, position, list, sideBuffer, {{0, 0}, nullptr});
}

uint32_t MeshRenderer_AddItems(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                               DrawItemList* list, FrameSideBuffer* sideBuffer) {
    return AddMeshRendererItems(renderers, count, position, list, sideBuffer, {{0, 0}, nullptr});
}

uint32_t ProceduralMesh_AddItemsChecked(const MeshRendererRecord* renderers, uint32_t count,
                                        uint32_t position, DrawItemList* list, FrameSideBuffer* sideBuffer,
                                        ClassRange materialClass, const InvalidItemPath& invalid) {
    // The address is used only during this call and is not kept in any item.
    return AddProceduralMeshItems(renderers, count, position, list, sideBuffer, {materialClass, &invalid});
}

uint32_t MeshRenderer_AddItemsChecked(const MeshRendererRecord* renderers, uint32_t count, uint32_t position,
                                      DrawItemList* list, FrameSideBuffer* sideBuffer,
                                      ClassRange materialClass, const InvalidItemPath& invalid) {
    return AddMeshRendererItems(renderers, count, position, list, sideBuffer, {materialClass, &invalid});
}

MaterialSlotEntry* Renderer_FillMaterials(const void* const* materials, uint32_t count,
                                          const uint64_t slotMask[2], FrameSideBuffer* sideBuffer) {
    // Zero slots or more than the limit yield null instead of a shortened table; the caller then
    // stores a count of 0.
    if (count == 0 || count > kMaxMaterialSlots) return nullptr;
    auto* slots = static_cast<MaterialSlotEntry*>(sideBuffer->Reserve(count * sizeof(MaterialSlotEntry)));
    for (uint32_t i = 0; i < count; ++i) {
        // The mask covers 128 slots in two words: slot 70 is bit 6 of word 1. Slots from 128 on
        // have no bit and count as enabled.
        const bool enabled = i >= 128 || ((slotMask[i >> 6] >> (i & 63)) & 1u) != 0;
        // A usable slot keeps its own index. Any other gets the error material and its special
        // index, so every slot of the table is filled.
        if (enabled && materials[i] != nullptr)
            slots[i] = {materials[i], static_cast<int32_t>(i), 0};
        else
            slots[i] = {g_errorMaterial, kErrorMaterialIndex, 0};
    }
    return slots;
}

}  // namespace orrery
