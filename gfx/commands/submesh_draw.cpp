#include "gfx/commands/submesh_draw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gfx/commands/indirect_draw.h"
#include "gfx/registry/geometry_refs.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"
#include "services/logging/log_report.h"

namespace orrery {

MeshDrawStateObject g_subMeshStateTableA[4];
MeshDrawStateObject g_subMeshStateTableB[4];

namespace {

bool HasQuadCapability(GraphicsDevice* device) {
    return GfxDevice_HasCapability(device, 4) || GfxDevice_HasCapability(device, 5);
}

const SubMeshRecord& PickSubMesh(const SubMeshDrawData& mesh, uint32_t index) {
    return mesh.subMeshes[index < mesh.subMeshCount ? index : mesh.subMeshCount - 1];
}

// One store of the whole range, as DrawRange_SetSubMesh fills it.
DrawRange RangeOf(const SubMeshRecord& sub, uint32_t topology, uint32_t first, uint32_t count) {
    return DrawRange{topology, first, count, sub.baseVertex, sub.firstVertex, sub.vertexCount, 0};
}

// The range of the sub-mesh; topologies the device draws differently use
// the sub-mesh's alternative range as a plain list. Only those two
// topologies ask the device, so plain lists make no device call.
[[gnu::always_inline]] inline void FillRange(DrawRange* range, const SubMeshRecord& sub,
                                             GraphicsDevice* device) {
    uint32_t topology = sub.topology, first = sub.firstIndex, count = sub.indexCount;
    if ((topology == 1 || topology == 2) && HasQuadCapability(device) == (topology == 1)) {
        first = sub.indexRangeStart[0];
        count = sub.indexRangeStart[1];
        topology = 0;
    }
    *range = RangeOf(sub, topology, first, count);
}

// Replaces first index and count with the variant's range word `which`.
void ApplyVariant(DrawRange* range, const SubMeshDrawData& mesh, const SubMeshRecord& sub,
                  uint32_t subMeshIndex, uint32_t which) {
    if (mesh.variantCount <= 1 || mesh.variants == nullptr || mesh.variantEntryCount == 0) return;
    const uint64_t entry = subMeshIndex < mesh.variantEntryCount ? subMeshIndex : mesh.variantEntryCount - 1;
    const uint64_t* words = mesh.variants[entry].ranges;
    if (words == nullptr) return;
    const uint64_t word = words[which];
    const uint32_t shift = mesh.indexFormat == 1 ? 2 : 1;
    range->firstIndex = sub.firstIndex + (uint32_t(word) << shift);
    range->indexCount = uint32_t(word >> 32);
}

// The request word is signed 16-bit: a set top bit asks for every channel
// above it too.
uint32_t RequestWord(uint16_t requested) { return uint32_t(int32_t(int16_t(requested))); }

bool NeedsDefaultStream(uint16_t requested, uint32_t available) {
    return VertexLayout_NeedsDefaultStream(RequestWord(requested), available);
}

// The cache key of data holding every requested channel: the key of data
// holding exactly those, as nothing is missing either way.
uint32_t KeyWithNothingMissing(uint16_t requested) { return VertexLayout_Key(requested, requested); }

// The first draw of a key makes its layout; a source without vertex data
// has every channel missing. Kept out of line so the cached path stays small.
[[gnu::noinline]] uint32_t UncachedLayout(VertexLayoutSet* primary, GraphicsDevice* device,
                                          uint16_t requested, uint32_t key) {
    if (primary != nullptr) return VertexLayout_CreateForKey(primary, key);
    VertexLayoutSet none;
    return VertexLayout_ForMissingChannels(&none, device, requested);
}

// Every case: a topology the device is asked about, the default stream
// added (or no room for it), the layout made for the first draw of its key.
[[gnu::noinline]] bool BuildForSubMeshInGeneral(const DrawSource* source, GraphicsDevice* device,
                                                uint16_t requested, uint32_t* outLayout,
                                                DeviceStreamSet* outStreams, DrawRange* outRange,
                                                uint32_t subMeshIndex) {
    const SubMeshDrawData* mesh = source->mesh;
    if (mesh == nullptr || mesh->subMeshCount == 0 || mesh->drawable == 0) return false;
    // The channel masks and the cached layout are read first: the cache
    // slot depends on them, and the stream copy overlaps their loads.
    VertexLayoutSet* const primary = source->vertexData[0];
    const VertexLayoutSet* const second = source->vertexData[1];
    const VertexLayoutSet* const third = source->vertexData[2];
    const uint32_t primaryMask = primary != nullptr ? primary->channelMask : 0;
    const uint32_t available = primaryMask | (second != nullptr ? second->channelMask : 0) |
                               (third != nullptr ? third->channelMask : 0);
    const uint32_t key = VertexLayout_Key(requested, primaryMask);
    const uint32_t cached = primary != nullptr ? primary->layouts[key] : 0;

    FillRange(outRange, PickSubMesh(*mesh, subMeshIndex), device);
    outStreams->header = source->header;
    outStreams->count = std::min(source->streamCount, kDeviceStreamSetCapacity);
    std::memcpy(outStreams->streams, source->streams, sizeof(outStreams->streams));
    if (NeedsDefaultStream(requested, available)) {
        // The set holds eight streams; a full set cannot take the default one.
        if (outStreams->count >= kDeviceStreamSetCapacity) {
            LogReport_Simple("Sub-mesh draw: no room for the default vertex stream", __FILE__, __LINE__);
            return false;
        }
        outStreams->streams[outStreams->count++] = device->GetDefaultStream();
    }
    *outLayout = cached != 0 ? cached : UncachedLayout(primary, device, requested, key);
    return true;
}

}  // namespace

void DrawRange_SetSubMesh(DrawRange* range, uint32_t topology, uint32_t firstIndex, uint32_t indexCount,
                          uint32_t baseVertex, uint32_t firstVertex, uint32_t vertexCount) {
    *range = DrawRange{};
    range->topology = topology;
    range->firstIndex = firstIndex;
    range->indexCount = indexCount;
    range->baseVertex = baseVertex;
    range->firstVertex = firstVertex;
    range->vertexCount = vertexCount;
}

bool DrawArgs_BuildForSubMesh(const DrawSource* source, GraphicsDevice* device, uint16_t requested,
                              uint32_t* outLayout, DeviceStreamSet* outStreams, DrawRange* outRange,
                              uint32_t subMeshIndex) {
    // The common draw in a leaf that saves no registers: a plain topology,
    // every requested channel in the primary data, the layout already
    // cached. Each step writes its output before the next one is read, so
    // that few values are live at once. Everything else (device questions,
    // channels from the other data or the default stream, a new layout) goes
    // the general way, which writes every output again.
    const SubMeshDrawData* mesh = source->mesh;
    if (mesh == nullptr || mesh->subMeshCount == 0 || mesh->drawable == 0) return false;
    const SubMeshRecord& sub = PickSubMesh(*mesh, subMeshIndex);
    if (sub.topology == 1 || sub.topology == 2) [[unlikely]]
        return BuildForSubMeshInGeneral(source, device, requested, outLayout, outStreams, outRange,
                                        subMeshIndex);
    *outRange = RangeOf(sub, sub.topology, sub.firstIndex, sub.indexCount);
    outStreams->header = source->header;
    outStreams->count = std::min(source->streamCount, kDeviceStreamSetCapacity);
    std::memcpy(outStreams->streams, source->streams, sizeof(outStreams->streams));
    const VertexLayoutSet* const primary = source->vertexData[0];
    if (primary == nullptr) [[unlikely]]
        return BuildForSubMeshInGeneral(source, device, requested, outLayout, outStreams, outRange,
                                        subMeshIndex);
    // The short way takes primary data holding every requested channel:
    // then no default stream is needed, whatever the other data hold, and
    // the cache key does not depend on the data's mask, so the cached layout
    // is loaded beside the mask instead of after it.
    const uint32_t cached = primary->layouts[KeyWithNothingMissing(requested)];
    if ((RequestWord(requested) & ~primary->channelMask) != 0 || cached == 0) [[unlikely]]
        return BuildForSubMeshInGeneral(source, device, requested, outLayout, outStreams, outRange,
                                        subMeshIndex);
    *outLayout = cached;
    return true;
}

void DrawArgs_SubmitSubMesh(GraphicsDevice* device, const DeviceStreamSet& streams, uint32_t layout,
                            const DrawSource* source, uint32_t subMeshIndex) {
    const SubMeshDrawData* mesh = source->mesh;
    if (mesh == nullptr || mesh->subMeshCount == 0) return;
    if (subMeshIndex >= mesh->subMeshCount) subMeshIndex = uint32_t(mesh->subMeshCount - 1);
    const SubMeshRecord& sub = mesh->subMeshes[subMeshIndex];
    DrawRange range;
    FillRange(&range, sub, device);
    ApplyVariant(&range, *mesh, sub, subMeshIndex, 0);
    if (range.vertexCount != 0) device->DrawStreams(streams, &range, 1, layout);
}

ORRERY_HOOK_SLOT(DirectDrawableHooks, g_directDrawableHooks, DirectDrawable,
                 ORRERY_HOST_HOOK_FIELD(DirectDrawableHooks, update,
                                        "a host's update of a direct drawable before its draw; without it the drawable draws as it stands"))

ClassRecord* DirectDrawable_Class() {
    static ClassRecord record = [] {
        ClassRecord r = ClassRecord_Unassigned("DirectDrawable", nullptr);
        r.parent = RootClassDescriptor_Get();
        r.classId = kDirectDrawableClassId;
        // No settings: its draw source and pending updates are set by the draw that uses it.
        r.settings[0] = kClassNoSettings;
        return r;
    }();
    return &record;
}
const ClassRecord* DirectDrawable::ClassDescriptor() const { return DirectDrawable_Class(); }

void ClassInstances_SetUpdateFlags(uint8_t value) {
    LabeledArray<EngineObject*> all;
    LabeledArray_Init(all, 1);
    ClassInstances_CollectAll(DirectDrawable_Class(), all);
    std::sort(all.data, all.data + all.count,
              [](const EngineObject* a, const EngineObject* b) { return a->instanceId < b->instanceId; });
    for (EngineObject* object : all) {
        auto* drawable = static_cast<DirectDrawable*>(object);
        drawable->pendingUpdate[0] = drawable->pendingUpdate[1] = 1;
        drawable->updateFlags = value;
    }
    LabeledArray_FreeAndReset(all);
}

void SubMesh_DrawWithChannels(uint16_t requested, DirectDrawable* drawable, uint32_t subMeshIndex) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || drawable == nullptr) return;
    if ((drawable->pendingUpdate[0] != 0 || drawable->pendingUpdate[1] != 0) &&
        (drawable->updateFlags & 0x3) != 0)
        g_directDrawableHooks.Call(&DirectDrawableHooks::update, drawable);
    const DrawSource& source = drawable->source;
    DeviceStreamSet streams;
    streams.header = source.header;
    const uint32_t held = std::min(source.streamCount, kDeviceStreamSetCapacity);
    for (uint32_t i = 0; i < held && streams.count < 4; ++i)
        if (source.streams[i] != 0) streams.streams[streams.count++] = source.streams[i];
    VertexLayoutSet none;  // without vertex data every channel is missing
    VertexLayoutSet* vertexData = source.vertexData[0] != nullptr ? source.vertexData[0] : &none;
    if (NeedsDefaultStream(requested, vertexData->channelMask))
        streams.streams[streams.count++] = device->GetDefaultStream();
    const uint32_t layout = VertexLayout_ForMissingChannels(vertexData, device, requested);
    if (streams.header != 0) DrawArgs_SubmitSubMesh(device, streams, layout, &source, subMeshIndex);
}

void DrawMeshNow(const DrawSource* mesh, uint8_t passByte, int32_t subMeshIndex, uint16_t requested) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || mesh == nullptr || mesh->mesh == nullptr) return;
    float world[16];
    device->GetWorldMatrix(world);
    device->AnnotateEvent(passByte);
    const auto drawOne = [&](uint32_t index) {
        uint32_t layout = 0;
        DeviceStreamSet streams;
        DrawRange range;
        if (DrawArgs_BuildForSubMesh(mesh, device, requested, &layout, &streams, &range, index))
            DrawArgs_SubmitSubMesh(device, streams, layout, mesh, index);
    };
    if (subMeshIndex == -1) {
        for (uint64_t i = 0; i < mesh->mesh->subMeshCount; ++i) drawOne(uint32_t(i));
    } else {
        drawOne(uint32_t(subMeshIndex));
    }
    device->SetWorldMatrix(world, 0);
}

void MeshRecord_ApplyBlendState(GraphicsDevice* device, const SubMeshDrawRecord& record) {
    const uint32_t n = (record.stateByte >> 4) & 3;
    const bool tableA = n == 0 || (record.stateByte & 0x8) != 0;
    const MeshDrawStateObject& object = tableA ? g_subMeshStateTableA[n] : g_subMeshStateTableB[n];
    const int32_t flag = n != 0 && tableA ? 129 : 1;
    if (object.enabled != 0) device->ApplyStateObject(object.stateObject, flag);
}

bool MeshRecord_DrawSubMesh(std::span<const SubMeshDrawRecord> records, uint32_t recordIndex,
                            uint16_t requested, uint32_t subMeshIndex) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || recordIndex >= records.size()) return false;
    const SubMeshDrawRecord& record = records[recordIndex];
    uint32_t layout = 0;
    DeviceStreamSet streams;
    DrawRange range;
    if (record.source == nullptr ||
        !DrawArgs_BuildForSubMesh(record.source, device, requested, &layout, &streams, &range, subMeshIndex))
        return false;
    const SubMeshDrawData& mesh = *record.source->mesh;
    const uint32_t picked = subMeshIndex < mesh.subMeshCount ? subMeshIndex : uint32_t(mesh.subMeshCount - 1);
    ApplyVariant(&range, mesh, mesh.subMeshes[picked], picked, record.variantSelector);
    const void* data = MeshRecord_PerRecordData(record.data, record.flags, record.firstSubItem, subMeshIndex);
    if (data != nullptr) device->SetDrawRecordData(data);
    MeshRecord_ApplyBlendState(device, record);
    device->DrawStreams(streams, &range, 1, layout);
    return true;
}

const void* MeshRecord_PerRecordData(const void* data, uint32_t flags, uint16_t firstSubItem,
                                     uint32_t subItemIndex) {
    if ((flags & kMeshRecordHasSubItems) == 0 || data == nullptr) return data;
    return static_cast<const MeshRecordSubItem*>(data)[subItemIndex - firstSubItem].data;
}

bool MeshRecord_ReleaseGeometry(std::span<const SubMeshDrawRecord> records, uint32_t recordIndex) {
    if (recordIndex >= records.size()) return false;
    return GeometryRefs_Release(records[recordIndex].geometry);
}

namespace {

// Procedural draws have no vertex data: every requested channel is missing.
VertexLayoutSet g_proceduralLayouts;

// The index buffer as the stream set's header word.
uint64_t HeaderWord(BufferHandle buffer) {
    uint64_t word;
    static_assert(sizeof word == sizeof buffer);
    std::memcpy(&word, &buffer, sizeof word);
    return word;
}

DeviceStreamSet DefaultStreamSet(GraphicsDevice* device, uint64_t header) {
    DeviceStreamSet streams;
    streams.header = header;
    streams.streams[streams.count++] = device->GetDefaultStream();
    return streams;
}

void SetRecordData(GraphicsDevice* device, const ProceduralDrawRecord& record, uint32_t subItemIndex) {
    const void* data = MeshRecord_PerRecordData(record.data, record.flags, record.firstSubItem, subItemIndex);
    if (data != nullptr) device->SetDrawRecordData(data);
}

}  // namespace

bool VertexStream_DrawRange(uint16_t requested, uint64_t header, const DrawRange& range) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return false;
    const DeviceStreamSet streams = DefaultStreamSet(device, header);
    const uint32_t layout = VertexLayout_ForMissingChannels(&g_proceduralLayouts, device, requested);
    return device->DrawStreams(streams, &range, 1, layout);
}

void MeshRecord_DrawProcedural(std::span<const ProceduralDrawRecord> records, uint32_t recordIndex,
                               uint16_t requested, uint32_t subItemIndex) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || recordIndex >= records.size()) return;
    const ProceduralDrawRecord& record = records[recordIndex];
    SetRecordData(device, record, subItemIndex);
    const ProceduralDrawParams& p = record.params;
    DrawRange range;
    if (p.indexSource != nullptr) {
        const uint64_t indices = std::min<uint64_t>(p.indexSource->elementCount, UINT32_MAX);
        DrawRange_SetSubMesh(&range, p.topology, 0, uint32_t(indices), 0, 0, p.vertexCount);
        VertexStream_DrawRange(requested, HeaderWord(p.indexSource->handle), range);
    } else {
        DrawRange_SetSubMesh(&range, p.topology, 0, 0, 0, 0, p.vertexCount);
        VertexStream_DrawRange(requested, 0, range);
    }
}

void MeshRecord_DrawProceduralList(std::span<const ProceduralDrawRecord> records, uint32_t recordIndex,
                                   uint16_t requested, uint32_t subItemIndex) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || recordIndex >= records.size()) return;
    const ProceduralDrawRecord& record = records[recordIndex];
    SetRecordData(device, record, subItemIndex);
    if (record.list == nullptr) return;
    // The instanced form reads 20-byte indexed blocks through the index source.
    const bool indexed = record.instanced;
    const DeviceStreamSet streams = DefaultStreamSet(
        device,
        indexed && record.params.indexSource != nullptr ? HeaderWord(record.params.indexSource->handle) : 0);
    const uint32_t layout = VertexLayout_ForMissingChannels(&g_proceduralLayouts, device, requested);
    const uint64_t blockBytes = record.instanced ? kIndirectArgsIndexedBytes : kIndirectArgsBytes;
    struct {
        int32_t ids[2];
        int32_t values[2];
    } sheet = {{kProceduralListSequenceId, kProceduralListValueId}, {0, record.fixedValue}};
    for (uint64_t i = 0; i < record.listCount; ++i) {
        sheet.values[0] = record.list[i].sequence + record.sequenceBase;
        device->SetShaderProperties(&sheet, 2);
        device->DrawStreamsIndirect(streams, record.arguments, record.argumentOffset + i * blockBytes,
                                    indexed, layout);
    }
}

}  // namespace orrery
