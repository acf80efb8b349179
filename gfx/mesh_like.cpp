/*
 * Edits, queries, uploads and draws a mesh whose geometry lives in a reference-counted block that
 * other holders may share. An edit that can be refused checks its input against the block first,
 * and only then unshares it and writes. Changed vertex or index bytes are announced by pending
 * flags, and nothing reaches the device until MeshLike_EnsureBuffers finds a flag raised or no
 * buffers and runs MeshLike_SyncBuffers. Submesh records locate their indices by byte offset,
 * while level ranges and draw ranges count in indices. The skin cache is derived from the vertex
 * data, so replacing the block or marking the vertices changed discards it.
 */
#include "gfx/mesh_like.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/numeric/triangle_strip.h"
#include "gfx/commands/device_buffers.h"
#include "gfx/device/graphics_device.h"
#include "gfx/device/vertex_layout_cache.h"
#include "gfx/mesh_data.h"
#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "services/logging/format_string.h"

namespace orrery {

namespace {

// Empties the cache that MeshLike_BuildDerivedCache fills. The count is kept beside the arrays, so
// it has to be reset with them.
void FreeSkinCache(MeshLike* mesh) {
    LabeledArray_FreeAndReset(mesh->skinCache.perVertex);
    LabeledArray_FreeAndReset(mesh->skinCache.weights);
    mesh->skinCache.count = 0;
}

// The mesh lets go of its buffers: buffer objects scripts still hold see
// them unavailable, and the last of them releases the device buffers.
void DropBuffers(MeshLike* mesh) {
    if (MeshBuffers* buffers = mesh->buffers) {
        // The state is written while the mesh still holds its reference; the release below may be
        // the last one and destroy the set.
        buffers->state = kGpuBufferOwnerUnavailable;
        mesh->buffers = nullptr;
        FactoryObject_Release(buffers);
    }
}

}  // namespace

// The mesh starts with a block under its own label and holds one reference to it, which the
// destructor or MeshLike_SetData gives back.
MeshLike::MeshLike(uint16_t label) : EngineObject(label), data(SharedVertexData_New(label)) {
    LabeledArray_Init(skinCache.perVertex, label);
    LabeledArray_Init(skinCache.weights, label);
}

MeshLike::~MeshLike() {
    // A listener may remove itself while it is told.
    const std::vector<MeshLikeListener*> told = listeners;
    // Listeners are told before anything is released, so the mesh's block and buffers are still
    // there to be read during the call.
    for (MeshLikeListener* listener : told) listener->OnMeshDestroyed(this);
    DropBuffers(this);
    FreeSkinCache(this);
    SharedVertexData_Release(data);
}

// Swaps in another block and drops the skin cache derived from the old one. The pending upload
// flags are not raised here: existing device buffers keep their former contents until the caller
// marks the geometry changed, for instance with MeshLike_UploadGeometry.
void MeshLike_SetData(MeshLike* mesh, SharedVertexData* block) {
    // Taken before the old one goes: the block may be the mesh's own.
    SharedVertexData_AddRef(block);
    // If the block is already the mesh's own and this is its only holder, releasing first would
    // destroy it before it could be stored again.
    SharedVertexData_Release(mesh->data);
    mesh->data = block;
    FreeSkinCache(mesh);
}

// Passes the address of the mesh's pointer because unsharing may put a different block there. A
// block pointer read before this call can therefore be stale for writing, which is why the edits
// below fetch mesh->data again afterwards.
void MeshLike_PrepareWrite(MeshLike* mesh) { SharedVertexData_Unshare(&mesh->data); }

bool MeshLike_SetFloatPairValue(MeshLike* mesh, int32_t index, float value) {
    // Value 0 must lie above the lower bound, while value 1 takes any float. Writing the test as a
    // negated greater-than also refuses NaN, which compares false with everything. A refusal comes
    // before the block is unshared, so it costs no copy.
    if (index < 0 || index > 1 || (index == 0 && !(value > kMeshFloatPairLowerBound))) return false;
    MeshLike_PrepareWrite(mesh);
    mesh->data->floatPair[index] = value;
    return true;
}

// Raises the flag that makes the next MeshLike_EnsureBuffers upload, and discards the skin cache
// because its weights were read from the vertex data.
void MeshLike_MarkVerticesChanged(MeshLike* mesh) {
    mesh->pendingVertexUpload = 1;
    FreeSkinCache(mesh);
}

// The skin cache stays: it depends on the vertex channels alone, not on the indices.
void MeshLike_MarkIndicesChanged(MeshLike* mesh) { mesh->pendingIndexUpload = 1; }

// Only marks both kinds of data as changed; the transfer happens when MeshLike_EnsureBuffers or
// MeshLike_SyncBuffers next runs with a device present.
void MeshLike_UploadGeometry(MeshLike* mesh) {
    MeshLike_MarkVerticesChanged(mesh);
    MeshLike_MarkIndicesChanged(mesh);
}

// Raises no upload flag, since bounds live in the submesh records and are not part of what
// MeshLike_SyncBuffers sends.
void MeshLike_RecalculateBounds(MeshLike* mesh) {
    MeshLike_PrepareWrite(mesh);
    MeshData_RecalculateBounds(mesh->data);
}

// Looks the channel up in the streams' masks, not in the channel's own stream field. With mask
// binary 1001 and channel 3, the shift leaves 1 and the stream matches. The lowest matching stream
// is the answer, and -1 means an invalid channel or one that no stream carries.
int32_t MeshLike_ChannelStream(const VertexChannelTable& table, int32_t channel) {
    if (channel < 0 || channel >= kVertexChannelCount) return -1;
    for (int s = 0; s < kVertexStreamCount; ++s)
        if ((VertexChannelTable_Stream(table, s).channelMask >> channel & 1u) != 0) return s;
    return -1;
}

// Here n counts only the channels that are present, in channel order. With channels 0, 1 and 4
// present, n = 2 describes channel 4, and n = 3 answers false and leaves *out as it was.
bool MeshLike_GetChannelInfo(const SharedVertexData* data, int32_t n, MeshChannelInfo* out) {
    if (n < 0) return false;
    int32_t seen = 0;
    for (int c = 0; c < kVertexChannelCount; ++c) {
        const VertexChannel& channel = data->channelTable.channels[c];
        if (!VertexChannel_IsPresent(channel)) continue;
        // The counter rises for each present channel whether or not it matches, so absent channels
        // never use up a position.
        if (seen++ != n) continue;
        *out = {c, channel.format, channel.dimension & 0x0F, MeshLike_ChannelStream(data->channelTable, c)};
        return true;
    }
    return false;
}

// A block with a single level is treated as having none: its submeshes are then used whole,
// whatever level is asked for.
bool MeshLike_UsesLevels(const SharedVertexData* data, int32_t lod) { return data->lodCount > 1 && lod >= 0; }

// Each submesh's level table is a flat list of pairs, start then count. Level 2 sits at elements 4
// and 5, so the table needs at least six values. Null means the level is negative or that the
// table has no full pair for it.
const int32_t* MeshLike_LevelRange(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    if (lod < 0 || submesh >= data->lodRanges.count) return nullptr;
    const LabeledArray<int32_t>& levels = data->lodRanges[submesh];
    const uint64_t at = 2 * static_cast<uint64_t>(lod);
    return at + 1 < levels.count ? levels.data + at : nullptr;
}

// Gives the start in indices, as a draw range wants it. A record at byte 24 starts at index 6 with
// 4-byte indices and at 12 with 2-byte ones. A level's start is relative to the submesh and is
// added on top. The submesh number is not compared with the table here, so callers pass one that
// exists.
uint32_t MeshLike_IndexStart(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    uint32_t start = data->subMeshes[submesh].firstIndex >> (MeshLike_IndexSize(data) == 4 ? 2 : 1);
    if (MeshLike_UsesLevels(data, lod)) {
        const int32_t* range = MeshLike_LevelRange(data, submesh, lod);
        if (range != nullptr) start += static_cast<uint32_t>(range[0]);
    }
    return start;
}

// A level without a range counts as 0 indices instead of falling back to the whole submesh, so
// MeshLike_DrawSubmesh draws nothing for it.
uint32_t MeshLike_IndexCount(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    if (MeshLike_UsesLevels(data, lod)) {
        const int32_t* range = MeshLike_LevelRange(data, submesh, lod);
        return range != nullptr ? static_cast<uint32_t>(range[1]) : 0;
    }
    return data->subMeshes[submesh].indexCount;
}

namespace {
// Topologies that can be turned into triangles here. For other values the triangle count is 0 and
// the triangle list stays empty.
constexpr uint32_t kTopologyTriangles = 0;
constexpr uint32_t kTopologyStrip = 1;
constexpr uint32_t kTopologyQuads = 2;

// A strip's triangles over the indices the buffer holds from its first one:
// a range running past the buffer is cut there, one starting beyond it has
// none.
uint32_t StripTriangles(const SharedVertexData* data, const SubMeshRecord& record) {
    const uint64_t bytes = data->indexBuffer.bytes.count;
    if (record.firstIndex >= bytes) return 0;
    const uint32_t size = MeshLike_IndexSize(data);
    // The record's offset is in bytes, so the bytes left are divided by the index size. With 20
    // bytes, an offset of 8 and 2-byte indices, at most 6 indices are read even if the record
    // claims more. The test above keeps the subtraction from wrapping.
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(record.indexCount, (bytes - record.firstIndex) / size));
    const uint8_t* first = data->indexBuffer.bytes.data + record.firstIndex;
    // The buffer's storage is byte-aligned only; the strip routines read
    // whole indices, so an unaligned start reads through a copy.
    if (reinterpret_cast<uintptr_t>(first) % size != 0) {
        LabeledArray<uint32_t> copy;
        // The copy is made of 32-bit words so that it is aligned for either index size, and the
        // length is rounded up: five 2-byte indices are 10 bytes and take (10 + 3) / 4 = 3 words.
        LabeledArray_Resize(copy, (uint64_t{count} * size + 3) / 4);
        std::memcpy(copy.data, first, uint64_t{count} * size);
        const uint32_t n = size == 4 ? TriangleStrip_CountTriangles32(copy.data, count)
                                     : TriangleStrip_CountTriangles16(reinterpret_cast<const uint16_t*>(copy.data), count);
        LabeledArray_FreeAndReset(copy);
        return n;
    }
    return size == 4 ? TriangleStrip_CountTriangles32(reinterpret_cast<const uint32_t*>(first), count)
                     : TriangleStrip_CountTriangles16(reinterpret_cast<const uint16_t*>(first), count);
}
}  // namespace

// Levels are triangle lists, so their count is simply divided by three, whatever topology the
// record names. Only the strip case reads the indices themselves; lists and quads are counted from
// the record.
uint32_t MeshLike_TriangleCount(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    if (MeshLike_UsesLevels(data, lod)) return MeshLike_IndexCount(data, submesh, lod) / 3;
    const SubMeshRecord& record = data->subMeshes[submesh];
    switch (record.topology) {
        case kTopologyTriangles: return record.indexCount / 3;
        case kTopologyStrip: return StripTriangles(data, record);
        // Only complete groups of four count, and each gives two triangles: 11 indices hold 2
        // quads and so 4 triangles.
        case kTopologyQuads: return (record.indexCount >> 2) * 2;
        default: return 0;
    }
}

// Shrinking cuts the table and leaves the index buffer alone; growing appends records without
// indices that carry the default bounds.
void MeshLike_SetSubmeshCount(MeshLike* mesh, uint32_t count) {
    MeshLike_PrepareWrite(mesh);
    SharedVertexData* data = mesh->data;
    if (count < data->subMeshes.count) {
        data->subMeshes.count = count;
    } else {
        SubMeshRecord empty{};
        // The default bounds are six floats in a row: the first three go to the centre and the
        // next three to the extent.
        std::memcpy(empty.boundsCenter, kSubMeshDefaultBounds, sizeof empty.boundsCenter);
        std::memcpy(empty.boundsExtent, kSubMeshDefaultBounds + 3, sizeof empty.boundsExtent);
        while (data->subMeshes.count < count) LabeledArray_PushBack56A4(data->subMeshes, empty);
    }
    // The level table is cut with the submeshes but not grown with them. A submesh past its end is
    // handled by MeshLike_LevelRange, which answers null for it.
    if (data->lodRanges.count > count) LabeledArrayOfArrays_Resize(data->lodRanges, count);
}

// Answers the number of weights per vertex from the low four bits of the weight channel's
// dimension. No weight channel gives 0 and is consistent; a channel that does not fit its stream
// also gives 0 but sets the flag. For example, 16 bytes at offset 12 end at 28 and do not fit a
// stride of 24.
uint32_t MeshLike_MaxInfluences(const SharedVertexData* data, bool* inconsistent) {
    *inconsistent = false;
    const VertexChannel& weights = data->channelTable.channels[kVertexChannelSkinWeights];
    if (!VertexChannel_IsPresent(weights)) return 0;
    const VertexStreamInfo stream = VertexChannelTable_Stream(data->channelTable, weights.stream);
    if (weights.stream >= kVertexStreamCount || weights.offset + VertexChannel_Size(weights) > stream.stride) {
        *inconsistent = true;
        return 0;
    }
    return weights.dimension & 0x0Fu;
}

void MeshLike_CopyIndices(const SharedVertexData* data, uint32_t submesh, bool addBaseVertex, int32_t lod,
                          LabeledArray<uint32_t>* out) {
    // The array is sized for the full range first because the copy writes without knowing its
    // room. The count is then lowered to what was written, which is less when the range runs past
    // the index buffer.
    LabeledArray_Resize(*out, MeshLike_IndexCount(data, submesh, lod));
    out->count = MeshData_CopyIndices32(data, out->data, static_cast<int32_t>(submesh), addBaseVertex, lod);
}

// Joins the submeshes' indices in table order, as stored and without regard to topology. One
// scratch array serves all submeshes and is freed at the end.
void MeshLike_CopyAllIndices(const SharedVertexData* data, bool addBaseVertex, int32_t lod,
                             LabeledArray<uint32_t>* out) {
    out->count = 0;
    LabeledArray<uint32_t> part;
    for (uint32_t s = 0; s < data->subMeshes.count; ++s) {
        MeshLike_CopyIndices(data, s, addBaseVertex, lod, &part);
        // The old length is kept because the resize changes the count, and the new part has to
        // begin where the previous one ended.
        const uint64_t at = out->count;
        LabeledArray_Resize(*out, at + part.count);
        if (part.count != 0) std::memcpy(out->data + at, part.data, part.count * sizeof(uint32_t));
    }
    LabeledArray_FreeAndReset(part);
}

// Turns a submesh into a plain triangle list, whatever its topology. The indices are copied out
// first, with the base vertex already added if asked for, so the conversions work on 32-bit values
// only.
void MeshLike_CopyTriangles(const SharedVertexData* data, uint32_t submesh, bool addBaseVertex, int32_t lod,
                            LabeledArray<uint32_t>* out) {
    LabeledArray<uint32_t> indices;
    MeshLike_CopyIndices(data, submesh, addBaseVertex, lod, &indices);
    // A level's range is a triangle list even when the submesh's own record says strip or quads.
    const uint32_t topology = MeshLike_UsesLevels(data, lod) ? kTopologyTriangles : data->subMeshes[submesh].topology;
    const auto count = static_cast<uint32_t>(indices.count);
    out->count = 0;
    if (topology == kTopologyTriangles) {
        // Left-over indices that make no whole triangle are dropped: 8 indices give 8 - 8 % 3 = 6.
        LabeledArray_Resize(*out, count - count % 3);
        if (out->count != 0) std::memcpy(out->data, indices.data, out->count * sizeof(uint32_t));
    } else if (topology == kTopologyStrip) {
        // The triangles are counted before the conversion because the output must have its full
        // size when TriangleStrip_ToList32 writes into it.
        LabeledArray_Resize(*out, 3 * uint64_t{TriangleStrip_CountTriangles32(indices.data, count)});
        if (out->count != 0) TriangleStrip_ToList32(indices.data, count, out->data);
    } else if (topology == kTopologyQuads) {
        // Ten indices hold two whole quads, so 12 values are written and the last two indices are
        // ignored.
        LabeledArray_Resize(*out, 6 * uint64_t{count / 4});
        for (uint32_t q = 0; q < count / 4; ++q) {
            const uint32_t* a = indices.data + 4 * q;
            // Each quad is split along the diagonal from its first to its third corner, and both
            // triangles keep the quad's winding.
            const uint32_t triangles[6] = {a[0], a[1], a[2], a[0], a[2], a[3]};
            std::memcpy(out->data + 6 * q, triangles, sizeof triangles);
        }
    }
    LabeledArray_FreeAndReset(indices);
}

// Compares bytes, so case matters and the name needs no terminator. The lengths are compared
// first, which keeps memcmp within both strings. The first shape of that name wins, and -1 means
// none.
int32_t MeshLike_FindBlendShape(const SharedVertexData* data, const char* name, uint64_t length) {
    for (uint64_t i = 0; i < data->namedValues.count; ++i) {
        const ShortString& shape = data->namedValues[i].name;
        if (ShortString_Size(shape) == length && std::memcmp(ShortString_CStr(shape), name, length) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// ---- Device buffers ---------------------------------------------------------

MeshBuffers::~MeshBuffers() {
    // The device may already be gone when the last reference to the set goes. The device handles
    // are then left alone, but the GpuBuffer objects are still destroyed and their memory
    // returned.
    GraphicsDevice* device = GetGraphicsDevice();
    auto release = [device](GpuBuffer*& buffer) {
        if (buffer == nullptr) return;
        if (device != nullptr && !buffer->handle.IsNull()) device->DestroyBuffer(buffer->handle);
        // NewDeviceBuffer builds the object with placement new in labelled memory, so it takes an
        // explicit destructor call and a release under the same label, not delete.
        buffer->~GpuBuffer();
        MemoryLabel_Release(buffer, kGpuBufferObjectLabel, __FILE__, __LINE__);
        buffer = nullptr;
    };
    release(index);
    for (GpuBuffer*& buffer : vertex) release(buffer);
}

namespace {

// What one device buffer of the mesh holds: count elements of stride bytes
// from `bytes` (none when count or stride is 0).
struct BufferContent {
    uint64_t count = 0;
    uint64_t stride = 0;
    const uint8_t* bytes = nullptr;
    bool Empty() const { return count == 0 || stride == 0; }
};

// Counts whole indices only: 7 bytes of 2-byte indices give 3, and the odd byte is not uploaded.
BufferContent IndexContent(const SharedVertexData* data) {
    const uint32_t size = MeshLike_IndexSize(data);
    return {data->indexBuffer.bytes.count / size, size, data->indexBuffer.bytes.data};
}

// A stream whose bytes the vertex data does not hold (a malformed layout)
// is empty rather than read past the data.
BufferContent StreamContent(const SharedVertexData* data, int stream) {
    const VertexStreamInfo info = VertexChannelTable_Stream(data->channelTable, stream);
    if (info.channelMask == 0 || info.stride == 0 || data->vertexCount == 0) return {};
    const uint64_t bytes = uint64_t{info.stride} * data->vertexCount;
    // The offset is tested first so that the subtraction cannot wrap. With 100 bytes of data and a
    // stream at offset 60, 40 bytes remain, and a stream needing 48 is treated as empty.
    if (info.offset > data->vertexBytes.count || bytes > data->vertexBytes.count - info.offset) return {};
    return {data->vertexCount, info.stride, data->vertexBytes.data + info.offset};
}

// Empty content matches only a missing buffer. Count and stride must both agree: 10 elements of 16
// bytes and 20 of 8 take the same room but do not match, because the GpuBuffer records both
// values.
bool Matches(const GpuBuffer* buffer, const BufferContent& content) {
    if (content.Empty()) return buffer == nullptr;
    return buffer != nullptr && buffer->elementCount == content.count && buffer->stride == content.stride;
}

// Vertex buffers are vertex streams of their stream's channels; the index
// buffer is a plain device buffer. Both start empty and are filled by Upload.
GpuBuffer* NewDeviceBuffer(const BufferContent& content, uint32_t channelMask) {
    if (content.Empty()) return nullptr;
    const auto bytes = static_cast<int64_t>(content.count * content.stride);
    // The mask also picks the kind of buffer: MeshLike_SyncBuffers passes 0 for the indices, while
    // a stream that reaches this point has at least one channel, as StreamContent leaves streams
    // without channels empty.
    const BufferHandle handle = channelMask != 0 ? VertexStream_CreateSized(channelMask, 0, bytes, 0, 0)
                                                 : DeviceBuffer_Create(0, bytes, 0);
    void* memory = MemoryLabel_Allocate(sizeof(GpuBuffer), alignof(GpuBuffer), kGpuBufferObjectLabel, __FILE__,
                                        __LINE__);
    return new (memory) GpuBuffer{content.count, content.stride, handle, 0};
}

// A missing buffer or a null handle is skipped, so empty streams need no check by the caller.
void Upload(GraphicsDevice* device, GpuBuffer* buffer, const BufferContent& content) {
    if (buffer != nullptr && !buffer->handle.IsNull())
        device->UpdateBuffer(buffer->handle, 0, content.bytes, content.count * content.stride);
}

}  // namespace

// Brings the device buffers in line with the block. Without a device it returns at once and leaves
// the pending flags raised, so a later call still does the work.
void MeshLike_SyncBuffers(MeshLike* mesh) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    const SharedVertexData* data = mesh->data;
    const BufferContent index = IndexContent(data);
    BufferContent streams[kVertexStreamCount];
    for (int s = 0; s < kVertexStreamCount; ++s) streams[s] = StreamContent(data, s);

    // The set is kept only if every buffer in it still fits. One stream with another count or
    // stride replaces the whole set, since buffer objects handed out refer to the set and see it
    // as available or unavailable as a whole.
    bool reuse = mesh->buffers != nullptr && Matches(mesh->buffers->index, index);
    for (int s = 0; reuse && s < kVertexStreamCount; ++s) reuse = Matches(mesh->buffers->vertex[s], streams[s]);
    if (!reuse) {
        void* memory =
            MemoryLabel_Allocate(sizeof(MeshBuffers), alignof(MeshBuffers), kGpuBufferObjectLabel, __FILE__, __LINE__);
        auto* fresh = new (memory) MeshBuffers(kGpuBufferObjectLabel);
        fresh->index = NewDeviceBuffer(index, 0);
        for (int s = 0; s < kVertexStreamCount; ++s)
            fresh->vertex[s] =
                NewDeviceBuffer(streams[s], VertexChannelTable_Stream(data->channelTable, s).channelMask);
        // The old set goes only after the new one is complete. Buffer objects made from it turn
        // unavailable here, even for streams whose size did not change.
        DropBuffers(mesh);
        mesh->buffers = fresh;
    }
    // Everything is sent, whichever of the two flags was raised; fresh buffers start empty and
    // need all of it.
    Upload(device, mesh->buffers->index, index);
    for (int s = 0; s < kVertexStreamCount; ++s) Upload(device, mesh->buffers->vertex[s], streams[s]);
    mesh->pendingVertexUpload = 0;
    mesh->pendingIndexUpload = 0;
    mesh->uploadFlags &= ~(kMeshVertexUsageChanged | kMeshIndexUsageChanged);
}

bool MeshLike_NeedsSync(const MeshLike* mesh) {
    return mesh->buffers == nullptr || mesh->pendingVertexUpload != 0 || mesh->pendingIndexUpload != 0;
}

// The way to reach the buffers when they must be current. The answer can be null when there is no
// device and none were made before.
MeshBuffers* MeshLike_EnsureBuffers(MeshLike* mesh) {
    if (MeshLike_NeedsSync(mesh)) MeshLike_SyncBuffers(mesh);
    return mesh->buffers;
}

bool MeshLike_DrawSubmesh(MeshLike* mesh, uint32_t submesh, int32_t lod) {
    GraphicsDevice* device = GetGraphicsDevice();
    const SharedVertexData* data = mesh->data;
    if (device == nullptr || submesh >= data->subMeshes.count) return false;
    // An empty range is turned away before the buffers are ensured, so it causes no upload.
    const uint32_t indexCount = MeshLike_IndexCount(data, submesh, lod);
    if (indexCount == 0) return false;
    MeshBuffers* buffers = MeshLike_EnsureBuffers(mesh);
    if (buffers == nullptr || buffers->index == nullptr) return false;
    DeviceStreamSet streams;
    streams.header = DeviceStream_FromBuffer(buffers->index->handle);
    // Streams are bound from slot 0 up to the first empty slot, the same run that
    // MeshLike_VertexBufferCount counts.
    for (int s = 0; s < kVertexStreamCount && buffers->vertex[s] != nullptr; ++s)
        streams.streams[streams.count++] = DeviceStream_FromBuffer(buffers->vertex[s]->handle);
    if (streams.count == 0) return false;
    // A level's range is a triangle list; the submesh's base vertex holds
    // for every level.
    const SubMeshRecord& record = data->subMeshes[submesh];
    DrawRange range;
    range.topology = MeshLike_UsesLevels(data, lod) ? 0 : record.topology;
    // Start and count go in as indices, both for the same level; the record's byte offset must not
    // be used here directly.
    range.firstIndex = MeshLike_IndexStart(data, submesh, lod);
    range.indexCount = indexCount;
    range.baseVertex = record.baseVertex;
    range.firstVertex = record.firstVertex;
    range.vertexCount = data->vertexCount;
    // The layout is looked up from the block's channel table, so it describes the same streams
    // that were just synced.
    const uint32_t layout = VertexLayoutCache_Get(VertexLayoutCache_Global(), data->channelTable);
    return device->DrawStreams(streams, &range, 1, layout);
}

// Reports the buffers as they are and does not create them: a mesh that has not been synced
// answers 0.
int32_t MeshLike_VertexBufferCount(const MeshLike* mesh) {
    if (mesh->buffers == nullptr) return 0;
    int32_t count = 0;
    while (count < kVertexStreamCount && mesh->buffers->vertex[count] != nullptr) ++count;
    return count;
}

// Slot -1 is the index buffer, and slots from 0 on are the vertex streams. A null set or a slot
// outside that range gives null.
GpuBuffer* MeshBuffers_Slot(MeshBuffers* buffers, int32_t slot) {
    if (buffers == nullptr || slot < -1 || slot >= kVertexStreamCount) return nullptr;
    return slot == -1 ? buffers->index : buffers->vertex[slot];
}

// Kind 0 is the first vertex stream, 1 the index buffer, and 2 the stream that carries the skin
// weights, which depends on the layout. Nothing is synced here, so a caller that needs current
// buffers runs MeshLike_EnsureBuffers first.
GpuBuffer* MeshLike_FindBuffer(const MeshLike* mesh, int32_t kind) {
    switch (kind) {
        case 0: return MeshBuffers_Slot(mesh->buffers, 0);
        case 1: return MeshBuffers_Slot(mesh->buffers, -1);
        case 2: {
            const VertexChannel& weights = mesh->data->channelTable.channels[kVertexChannelSkinWeights];
            return VertexChannel_IsPresent(weights) ? MeshBuffers_Slot(mesh->buffers, weights.stream) : nullptr;
        }
        default: return nullptr;
    }
}

// The reverse of MeshBuffers_Slot, comparing addresses. Since -1 already stands for the index
// buffer, a buffer that is not in the set answers -2.
int32_t MeshBuffers_SlotOf(const MeshBuffers* buffers, const GpuBuffer* buffer) {
    if (buffers == nullptr || buffer == nullptr) return -2;
    if (buffer == buffers->index) return -1;
    for (int32_t s = 0; s < kVertexStreamCount; ++s)
        if (buffer == buffers->vertex[s]) return s;
    return -2;
}

// The owner passed on is the buffer set, not the mesh. The object therefore stays tied to this set
// after MeshLike_SyncBuffers has given the mesh another, and sees the state that DropBuffers
// leaves in it.
GpuBufferObject* MeshLike_WrapBuffer(MeshBuffers* buffers, int32_t slot, const char* file, int line) {
    GpuBuffer* device = MeshBuffers_Slot(buffers, slot);
    if (device == nullptr) return nullptr;
    return GpuBufferObject_CreateForOwnerAt(buffers, slot, device, device->elementCount, device->stride,
                                            device->usage, file, line);
}

// ---- Listeners and notification --------------------------------------------

void MeshLike_AddListener(MeshLike* mesh, MeshLikeListener* listener) { mesh->listeners.push_back(listener); }

void MeshLike_RemoveListener(MeshLike* mesh, MeshLikeListener* listener) {
    // Removes every entry for the listener, so one that was added twice is gone after a single
    // call. An unknown listener changes nothing.
    std::erase(mesh->listeners, listener);
}

void MeshLike_NotifyChanged(MeshLike* mesh) {
    ChangeNotify_Fire(mesh);
    // The quiet flag silences only the mesh's own listeners; the general change notification above
    // has already been fired.
    if ((mesh->uploadFlags & kMeshQuietChanges) != 0) return;
    // The loop runs over a copy so that a listener may add or remove entries meanwhile. One added
    // during the round is first told at the next change, and one removed during it may still be
    // told this time.
    const std::vector<MeshLikeListener*> told = mesh->listeners;
    for (MeshLikeListener* listener : told) listener->OnMeshChanged(mesh);
}

// ---- Index writes ---------------------------------------------------------------

namespace {

// Replaces one submesh's indices. All checks run on the block as it is, so a refusal changes
// nothing and copies nothing. After them the index buffer is rebuilt from scratch, with the
// submeshes packed one after another in table order, because a new count would otherwise leave a
// gap or run into the next submesh.
template <class T>
bool SetIndexRange(MeshLike* mesh, const T* begin, const T* end, int32_t submesh, bool recalculateBounds,
                   int32_t baseVertex, std::string* error) {
    const SharedVertexData* data = mesh->data;
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count) {
        FormatString(*error, "Submesh %d is out of range: the mesh has %llu submeshes", submesh,
                     static_cast<unsigned long long>(data->subMeshes.count));
        return false;
    }
    if (baseVertex < 0) {
        FormatString(*error, "The base vertex %d is negative", baseVertex);
        return false;
    }
    // A null, empty or reversed range counts as no indices. That is accepted and empties the
    // submesh.
    const uint64_t count = begin != nullptr && end > begin ? static_cast<uint64_t>(end - begin) : 0;
    const uint32_t size = MeshLike_IndexSize(data);
    for (uint64_t i = 0; i < count; ++i) {
        // The sum is taken in 64 bits: index 4294967295 with base vertex 1 gives 4294967296 and is
        // refused, where 32 bits would wrap to vertex 0.
        const uint64_t vertex = uint64_t{begin[i]} + static_cast<uint64_t>(baseVertex);
        if (vertex >= data->vertexCount) {
            FormatString(*error, "Index %llu (%llu with the base vertex) names no vertex of the mesh's %u",
                         static_cast<unsigned long long>(i), static_cast<unsigned long long>(vertex),
                         data->vertexCount);
            return false;
        }
        // The limit applies to the stored index, without the base vertex. In a 16-bit buffer,
        // index 10 with base vertex 70000 is fine and reaches vertex 70010.
        if (size == 2 && begin[i] > 0xFFFF) {
            FormatString(*error, "Index %llu is %llu: 16-bit indices reach 65535", static_cast<unsigned long long>(i),
                         static_cast<unsigned long long>(begin[i]));
            return false;
        }
    }
    // The byte size must stay within a signed 32-bit value. With 4-byte indices, 536870911 of them
    // pass and one more is refused.
    if (count * size > 0x7FFFFFFFull) {
        FormatString(*error, "%llu indices do not fit one index buffer", static_cast<unsigned long long>(count));
        return false;
    }

    MeshLike_PrepareWrite(mesh);
    SharedVertexData* block = mesh->data;
    const LabeledArray<uint8_t>& old = block->indexBuffer.bytes;
    LabeledArray<uint8_t> rebuilt;
    LabeledArray_Init(rebuilt, old.label);
    // With 2-byte indices, replacing a first submesh of 6 by 9 indices puts it at byte 0 with 18
    // bytes, and a second submesh of 3 moves to byte 18. Submeshes that shared a stretch of the
    // old buffer each get a copy of their own.
    for (uint64_t s = 0; s < block->subMeshes.count; ++s) {
        SubMeshRecord& record = block->subMeshes[s];
        const uint64_t at = rebuilt.count;
        if (s == static_cast<uint64_t>(submesh)) {
            LabeledArray_Resize(rebuilt, at + count * size);
            for (uint64_t i = 0; i < count; ++i) {
                const auto value = static_cast<uint32_t>(begin[i]);
                const auto narrow = static_cast<uint16_t>(value);
                // Both widths are prepared and the index size picks one. The bytes are copied
                // because the array is byte storage without a promised alignment.
                std::memcpy(rebuilt.data + at + i * size, size == 4 ? static_cast<const void*>(&value) : &narrow, size);
            }
            record.indexCount = static_cast<uint32_t>(count);
            record.baseVertex = static_cast<uint32_t>(baseVertex);
        } else {
            // Another submesh keeps the indices the buffer holds for it.
            const uint64_t first = std::min<uint64_t>(record.firstIndex, old.count);
            // The division and multiplication cut the length to whole indices. Ten 2-byte indices
            // from byte 8 of a 21-byte buffer want 20 bytes, find 13 and keep 12, so the record
            // then says 6.
            const uint64_t bytes = std::min<uint64_t>(uint64_t{record.indexCount} * size, old.count - first) / size * size;
            LabeledArray_Resize(rebuilt, at + bytes);
            if (bytes != 0) std::memcpy(rebuilt.data + at, old.data + first, bytes);
            record.indexCount = static_cast<uint32_t>(bytes / size);
        }
        // Written last, because the branch above still needs the old offset to find the submesh's
        // bytes in the old buffer.
        record.firstIndex = static_cast<uint32_t>(at);
    }
    // Freed only now that every kept index has been copied out. The assignment below hands the new
    // storage to the block, so the local array must not be freed.
    LabeledArray_FreeAndReset(block->indexBuffer.bytes);
    block->indexBuffer.bytes = rebuilt;
    // The old level ranges pointed into indices that are gone, so every level of this submesh now
    // covers the whole new range. Other submeshes keep theirs, since level starts are relative to
    // the submesh and moving it does not disturb them.
    if (static_cast<uint64_t>(submesh) < block->lodRanges.count) {
        LabeledArray<int32_t>& levels = block->lodRanges[static_cast<uint64_t>(submesh)];
        for (uint64_t l = 0; l + 1 < levels.count; l += 2) {
            levels.data[l] = 0;
            levels.data[l + 1] = static_cast<int32_t>(count);
        }
    }
    // Must follow the swap, as the bounds are computed through the new indices and records. It
    // refreshes all submeshes, not just the one written; without it the former bounds stay.
    if (recalculateBounds) MeshData_RecalculateBounds(block);
    MeshLike_MarkIndicesChanged(mesh);
    return true;
}

}  // namespace

bool MeshLike_SetIndexRange32(MeshLike* mesh, const uint32_t* begin, const uint32_t* end, int32_t submesh,
                              bool recalculateBounds, int32_t baseVertex, std::string* error) {
    return SetIndexRange(mesh, begin, end, submesh, recalculateBounds, baseVertex, error);
}

// The values are widened when the mesh stores 4-byte indices, so either form of input works with
// either index format.
bool MeshLike_SetIndexRange16(MeshLike* mesh, const uint16_t* begin, const uint16_t* end, int32_t submesh,
                              bool recalculateBounds, int32_t baseVertex, std::string* error) {
    return SetIndexRange(mesh, begin, end, submesh, recalculateBounds, baseVertex, error);
}

// Stores a whole record after checking its topology and index range. The record's first index is a
// byte offset, unlike in the descriptor scripts use, so it must be a multiple of the index size.
bool MeshLike_SetSubmeshRecord(MeshLike* mesh, int32_t submesh, const SubMeshRecord& record, std::string* error) {
    const SharedVertexData* data = mesh->data;
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count) {
        FormatString(*error, "Submesh %d is out of range: the mesh has %llu submeshes", submesh,
                     static_cast<unsigned long long>(data->subMeshes.count));
        return false;
    }
    constexpr uint32_t kTopologyLast = 5;
    if (record.topology > kTopologyLast) {
        FormatString(*error, "Topology %u is none of the mesh topologies", record.topology);
        return false;
    }
    const uint32_t size = MeshLike_IndexSize(data);
    const uint64_t available = data->indexBuffer.bytes.count / size;
    const uint64_t first = record.firstIndex / size;
    // With 48 bytes of 4-byte indices there are 12. An offset of 16 is index 4, so a count of 8
    // just fits and 9 is refused. The sum is made in 64 bits and cannot wrap.
    if (record.firstIndex % size != 0 || first + record.indexCount > available) {
        FormatString(*error, kMeshDataIndexRangeMessage, static_cast<int32_t>(first),
                     static_cast<int32_t>(record.indexCount), static_cast<unsigned long long>(available));
        return false;
    }
    MeshLike_PrepareWrite(mesh);
    mesh->data->subMeshes[static_cast<uint64_t>(submesh)] = record;
    MeshLike_MarkIndicesChanged(mesh);
    return true;
}

// Both starts and the count are in indices of the mesh's own format, not in bytes. The source is
// read as that format, without conversion.
bool MeshLike_WriteIndexData(MeshLike* mesh, const void* data, int32_t dataStart, int32_t bufferStart,
                             int32_t count, std::string* error) {
    if (dataStart < 0) {
        FormatString(*error, "The data start %d is negative", dataStart);
        return false;
    }
    const uint32_t size = MeshLike_IndexSize(mesh->data);
    // A null source stays null instead of becoming a small offset, so that the checks can still
    // recognise it.
    const auto* from = data != nullptr ? static_cast<const uint8_t*>(data) + uint64_t(dataStart) * size : nullptr;
    const uint64_t available = mesh->data->indexBuffer.bytes.count / size;
    // Repeats the conditions of MeshData_WriteIndexRange so that a shared block is unshared only
    // for a write that will go through.
    const bool fits = bufferStart >= 0 && count >= 0 && uint64_t(bufferStart) + uint64_t(count) <= available &&
                      (count == 0 || from != nullptr);
    // A refused write is answered from the block as it is (nothing copied).
    if (!fits) return MeshData_WriteIndexRange(mesh->data, bufferStart, from, count, error);
    MeshLike_PrepareWrite(mesh);
    // The answer is not looked at, since the same conditions were tested above.
    MeshData_WriteIndexRange(mesh->data, bufferStart, from, count, error);
    MeshLike_MarkIndicesChanged(mesh);
    return true;
}

// ---- Blend-shape frames -------------------------------------------------------

namespace {

void InsertWeight(LabeledArray<float>& weights, uint64_t at, float weight) {
    LabeledArray_Resize(weights, weights.count + 1, false);
    // The count already includes the new element. Inserting at 2 among 5 weights makes it 6, so 6
    // - 1 - 2 = 3 floats move up by one. The ranges overlap, which memmove allows.
    std::memmove(weights.data + at + 1, weights.data + at, (weights.count - 1 - at) * sizeof(float));
    weights.data[at] = weight;
}

// Opens a gap of n deltas at element `at` and fills it from tightly packed arrays of three floats
// per vertex. Normals or tangents that were not given become zero deltas.
void InsertDeltas(LabeledArray<BlendShapeVertexDelta>& deltas, uint64_t at, uint64_t n, const float* vertices,
                  const float* normals, const float* tangents) {
    // Taken before the resize, which would add n to the count and make the moved tail too long.
    const uint64_t tail = deltas.count - at;
    LabeledArray_Resize(deltas, deltas.count + n, false);
    std::memmove(static_cast<void*>(deltas.data + at + n), deltas.data + at, tail * sizeof(BlendShapeVertexDelta));
    for (uint64_t v = 0; v < n; ++v) {
        BlendShapeVertexDelta& d = deltas.data[at + v];
        std::memcpy(d.position, vertices + 3 * v, sizeof d.position);
        if (normals != nullptr)
            std::memcpy(d.normal, normals + 3 * v, sizeof d.normal);
        else
            std::memset(d.normal, 0, sizeof d.normal);
        if (tangents != nullptr)
            std::memcpy(d.tangent, tangents + 3 * v, sizeof d.tangent);
        else
            std::memset(d.tangent, 0, sizeof d.tangent);
    }
}

// The frame's deltas when the block holds them all.
const BlendShapeVertexDelta* FrameDeltas(const SharedVertexData* data, uint64_t frameIndex) {
    const uint64_t n = data->blendShapeVertexCount;
    // A frame's deltas are stored as one run of n, so frame 2 of a mesh with 100 vertices needs
    // elements 200 to 299. A run that is only partly there gives null.
    if (frameIndex >= data->blendShapeWeights.count || (frameIndex + 1) * n > data->blendShapeDeltas.count)
        return nullptr;
    return data->blendShapeDeltas.data + frameIndex * n;
}

}  // namespace

// Adds a frame to the named shape, creating the shape if the name is new. All frames of all shapes
// lie in one weight array and one delta array, and a shape owns a consecutive run of them, so
// inserting a frame shifts the runs behind it. No upload flag is raised, as MeshLike_SyncBuffers
// does not send blend shapes.
bool MeshLike_AddBlendShapeFrame(MeshLike* mesh, const char* name, uint64_t nameLength, float weight,
                                 const float* vertices, uint64_t vertexCount, const float* normals,
                                 uint64_t normalCount, const float* tangents, uint64_t tangentCount,
                                 std::string* error) {
    const SharedVertexData* data = mesh->data;
    const uint32_t vertices32 = data->vertexCount;
    if (nameLength == 0) {
        *error = "A blend shape needs a name";
        return false;
    }
    if (!std::isfinite(weight)) {
        *error = "A blend-shape frame's weight must be a finite number";
        return false;
    }
    if (vertices == nullptr || vertexCount != vertices32) {
        FormatString(*error, "A blend-shape frame has %llu vertex deltas where the mesh has %u vertices",
                     static_cast<unsigned long long>(vertexCount), vertices32);
        return false;
    }
    if ((normals != nullptr && normalCount != vertices32) || (tangents != nullptr && tangentCount != vertices32)) {
        FormatString(*error, "A blend-shape frame's normal and tangent deltas must be none or %u", vertices32);
        return false;
    }
    // The insertion computes delta positions as frame times vertex count, which holds only while
    // the two arrays agree.
    if (data->blendShapeDeltas.count != data->blendShapeWeights.count * uint64_t{data->blendShapeVertexCount}) {
        *error = "The mesh's blend-shape frames do not match their vertex deltas";
        return false;
    }
    // One vertex count serves all frames, so frames made before the mesh's vertex count changed
    // must be cleared before another can be added.
    if (data->blendShapeWeights.count != 0 && data->blendShapeVertexCount != vertices32) {
        FormatString(*error, "The mesh's blend-shape frames were made for %u vertices, not %u",
                     data->blendShapeVertexCount, vertices32);
        return false;
    }
    const int32_t shape = MeshLike_FindBlendShape(data, name, nameLength);
    if (shape >= 0) {
        const NamedMeshValue& entry = data->namedValues[static_cast<uint64_t>(shape)];
        // The shape's value is the index of its first frame, so this is one past its last. With
        // value 2 and 3 frames it is 5, and the last weight is at 4. Weights must rise strictly
        // within a shape; an equal one is refused.
        const uint64_t last = uint64_t{entry.value} + entry.frameCount;
        if (entry.frameCount != 0 && last <= data->blendShapeWeights.count &&
            !(weight > data->blendShapeWeights[last - 1])) {
            FormatString(*error, "A frame of blend shape '%.*s' must weigh more than its last, %g",
                         static_cast<int>(nameLength), name, static_cast<double>(data->blendShapeWeights[last - 1]));
            return false;
        }
    }

    MeshLike_PrepareWrite(mesh);
    SharedVertexData* block = mesh->data;
    // A new shape goes at the end, and a frame for an existing shape goes right behind its last
    // one. With shape A at 0 holding 2 frames and B at 2, a frame for A lands at 2 and B's start
    // becomes 3.
    uint64_t at = block->blendShapeWeights.count;
    if (shape >= 0) {
        const NamedMeshValue& entry = block->namedValues[static_cast<uint64_t>(shape)];
        at = std::min<uint64_t>(uint64_t{entry.value} + entry.frameCount, at);
    }
    block->blendShapeVertexCount = vertices32;
    InsertWeight(block->blendShapeWeights, at, weight);
    // The delta array counts vertices, not frames, so the frame position is scaled by the vertex
    // count.
    InsertDeltas(block->blendShapeDeltas, at * vertices32, vertices32, vertices, normals, tangents);
    // Later shapes' frames moved up by one.
    for (uint64_t i = 0; i < block->namedValues.count; ++i)
        if (static_cast<int64_t>(i) != shape && block->namedValues[i].value >= at) ++block->namedValues[i].value;
    // The shape itself was left out of the shift above: its run grows at the end and its start
    // stays, even if it had no frames and started exactly at the insertion point.
    if (shape >= 0) {
        ++block->namedValues[static_cast<uint64_t>(shape)].frameCount;
    } else {
        NamedMeshValue entry{};
        ShortString_InitWithLabel(entry.name, block->label);
        ShortString_Assign(entry.name, name, nameLength);
        entry.value = static_cast<uint32_t>(at);
        entry.frameCount = 1;
        LabeledArray<NamedMeshValue>& shapes = block->namedValues;
        LabeledArray_Resize(shapes, shapes.count + 1, false);
        // The name moves into the array, which destroys it with the shape.
        std::memcpy(static_cast<void*>(&shapes.data[shapes.count - 1]), &entry, sizeof entry);
    }
    return true;
}

// Any of the three outputs may be null and is then skipped; the others take three floats per
// vertex. At most `room` vertices are written, and the answer is how many. An unknown shape or a
// frame whose deltas are not all present gives 0.
uint64_t MeshLike_CopyBlendShapeFrame(const SharedVertexData* data, uint32_t shape, uint32_t frame, float* vertices,
                                      float* normals, float* tangents, uint64_t room) {
    if (shape >= data->namedValues.count) return 0;
    const BlendShapeVertexDelta* deltas = FrameDeltas(data, uint64_t{data->namedValues[shape].value} + frame);
    if (deltas == nullptr) return 0;
    const uint64_t n = std::min<uint64_t>(room, data->blendShapeVertexCount);
    for (uint64_t v = 0; v < n; ++v) {
        if (vertices != nullptr) std::memcpy(vertices + 3 * v, deltas[v].position, sizeof deltas[v].position);
        if (normals != nullptr) std::memcpy(normals + 3 * v, deltas[v].normal, sizeof deltas[v].normal);
        if (tangents != nullptr) std::memcpy(tangents + 3 * v, deltas[v].tangent, sizeof deltas[v].tangent);
    }
    return n;
}

void MeshLike_ClearBlendShapes(MeshLike* mesh) {
    MeshLike_PrepareWrite(mesh);
    SharedVertexData* block = mesh->data;
    // The entries own their names, so this array is destroyed element by element and then set up
    // again for use. The weights and deltas are plain values and are just freed.
    OwningArray_Destroy(block->namedValues);
    LabeledArray_Init(block->namedValues, block->label);
    LabeledArray_FreeAndReset(block->blendShapeWeights);
    LabeledArray_FreeAndReset(block->blendShapeDeltas);
    block->blendShapeVertexCount = 0;
}

// Gives, for each axis, the largest distance the shape moves a vertex in any one frame. Position
// deltas of -3 and 2 along x give 3. An unknown shape gives zeros, and frames without complete
// deltas are passed over.
void MeshLike_BlendShapeExtent(const SharedVertexData* data, uint32_t shape, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (shape >= data->namedValues.count) return;
    const NamedMeshValue& entry = data->namedValues[shape];
    for (uint32_t j = 0; j < entry.frameCount; ++j) {
        const BlendShapeVertexDelta* deltas = FrameDeltas(data, uint64_t{entry.value} + j);
        if (deltas == nullptr) continue;
        for (uint32_t v = 0; v < data->blendShapeVertexCount; ++v)
            for (int k = 0; k < 3; ++k) out[k] = std::max(out[k], std::fabs(deltas[v].position[k]));
    }
}

// ---- Skin ----------------------------------------------------------------------

bool MeshLike_HasSkin(const SharedVertexData* data) {
    return VertexChannel_IsPresent(data->channelTable.channels[kVertexChannelSkinWeights]);
}

void MeshLike_CopyRecords(const SharedVertexData* data, LabeledArray<MeshSkinRecord>* out) {
    LabeledArray_Resize(*out, data->vertexCount);
    // The channel read answers in bytes, so dividing by the record size turns it into records and
    // lowers the count to what was delivered. A mesh without vertices skips the call.
    const uint64_t bytes = out->count * sizeof(MeshSkinRecord);
    out->count = bytes == 0 ? 0
                            : Mesh_GetVertexChannel(data, kVertexChannelSkinWeights, out->data, bytes) /
                                  sizeof(MeshSkinRecord);
}

// Flattens the skin weights into one list, with a count per vertex to walk it. Weights of 0.7 and
// 0.3 on the first vertex and 1 on the second give counts 2 and 1 and three entries; the second
// vertex starts at entry 2, the sum of the counts before it. A mesh without skin is left with an
// empty cache.
void MeshLike_BuildDerivedCache(MeshLike* mesh) {
    FreeSkinCache(mesh);
    const SharedVertexData* data = mesh->data;
    if (!MeshLike_HasSkin(data)) return;
    LabeledArray<MeshSkinRecord> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    MeshLike_CopyRecords(data, &records);
    const uint64_t vertices = records.count;
    // At most four influences are read from a record, even if the channel's dimension says more.
    const uint32_t dimension =
        std::min<uint32_t>(data->channelTable.channels[kVertexChannelSkinWeights].dimension & 0x0Fu, 4);
    MeshSkinCache& cache = mesh->skinCache;
    LabeledArray_Resize(cache.perVertex, vertices);
    for (uint64_t v = 0; v < vertices; ++v) {
        const MeshSkinRecord& record = records.data[v];
        uint8_t n = 0;
        for (uint32_t k = 0; k < dimension; ++k) {
            // Zero and negative weights are left out, and so is NaN, because the comparison is
            // negated. A vertex may thus end up with a count of 0.
            if (!(record.weights[k] > 0.0f)) continue;
            LabeledArray_PushBack(cache.weights, MeshBoneWeight{record.weights[k], record.bones[k]});
            ++n;
        }
        cache.perVertex.data[v] = n;
    }
    cache.count = cache.weights.count;
    LabeledArray_FreeAndReset(records);
}

// Replaces all bind matrices. A count of 0 empties the list and does not read the pointer, which
// may then be null.
void MeshLike_SetBindMatrices(MeshLike* mesh, const VertexDataMatrix* matrices, uint64_t count) {
    MeshLike_PrepareWrite(mesh);
    LabeledArray<VertexDataMatrix>& target = mesh->data->matrices;
    LabeledArray_Resize(target, count);
    // The caller's matrices may lie at any 4-byte boundary.
    if (count != 0) std::memcpy(static_cast<void*>(target.data), static_cast<const void*>(matrices), count * sizeof(VertexDataMatrix));
}

ORRERY_ENGINE_CLASS_NAMED(MeshLike, "Mesh", ::orrery::RootClassDescriptor_Get(), 3520, kClassStored)

}  // namespace orrery
