#include "gfx/mesh_like.h"

#include <algorithm>
#include <cstring>

#include "core/numeric/triangle_strip.h"
#include "gfx/mesh_data.h"
#include "objects/types/class_declaration.h"

namespace orrery {

MeshLike::MeshLike(uint16_t label) : EngineObject(label), data(SharedVertexData_New(label)) {}

MeshLike::~MeshLike() { SharedVertexData_Release(data); }

void MeshLike_SetData(MeshLike* mesh, SharedVertexData* block) {
    // Taken before the old one goes: the block may be the mesh's own.
    SharedVertexData_AddRef(block);
    SharedVertexData_Release(mesh->data);
    mesh->data = block;
}

void MeshLike_PrepareWrite(MeshLike* mesh) { SharedVertexData_Unshare(&mesh->data); }

bool MeshLike_SetFloatPairValue(MeshLike* mesh, int32_t index, float value) {
    if (index < 0 || index > 1 || (index == 0 && !(value > kMeshFloatPairLowerBound))) return false;
    MeshLike_PrepareWrite(mesh);
    mesh->data->floatPair[index] = value;
    return true;
}

void MeshLike_MarkVerticesChanged(MeshLike* mesh) { mesh->pendingVertexUpload = 1; }

void MeshLike_MarkIndicesChanged(MeshLike* mesh) { mesh->pendingIndexUpload = 1; }

void MeshLike_UploadGeometry(MeshLike* mesh) {
    MeshLike_MarkVerticesChanged(mesh);
    MeshLike_MarkIndicesChanged(mesh);
}

void MeshLike_RecalculateBounds(MeshLike* mesh) {
    MeshLike_PrepareWrite(mesh);
    MeshData_RecalculateBounds(mesh->data);
}

int32_t MeshLike_ChannelStream(const VertexChannelTable& table, int32_t channel) {
    if (channel < 0 || channel >= kVertexChannelCount) return -1;
    for (int s = 0; s < kVertexStreamCount; ++s)
        if ((VertexChannelTable_Stream(table, s).channelMask >> channel & 1u) != 0) return s;
    return -1;
}

bool MeshLike_GetChannelInfo(const SharedVertexData* data, int32_t n, MeshChannelInfo* out) {
    if (n < 0) return false;
    int32_t seen = 0;
    for (int c = 0; c < kVertexChannelCount; ++c) {
        const VertexChannel& channel = data->channelTable.channels[c];
        if (!VertexChannel_IsPresent(channel)) continue;
        if (seen++ != n) continue;
        *out = {c, channel.format, channel.dimension & 0x0F, MeshLike_ChannelStream(data->channelTable, c)};
        return true;
    }
    return false;
}

bool MeshLike_UsesLevels(const SharedVertexData* data, int32_t lod) { return data->lodCount > 1 && lod >= 0; }

const int32_t* MeshLike_LevelRange(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    if (lod < 0 || submesh >= data->lodRanges.count) return nullptr;
    const LabeledArray<int32_t>& levels = data->lodRanges[submesh];
    const uint64_t at = 2 * static_cast<uint64_t>(lod);
    return at + 1 < levels.count ? levels.data + at : nullptr;
}

uint32_t MeshLike_IndexStart(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    uint32_t start = data->subMeshes[submesh].firstIndex >> (MeshLike_IndexSize(data) == 4 ? 2 : 1);
    if (MeshLike_UsesLevels(data, lod)) {
        const int32_t* range = MeshLike_LevelRange(data, submesh, lod);
        if (range != nullptr) start += static_cast<uint32_t>(range[0]);
    }
    return start;
}

uint32_t MeshLike_IndexCount(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    if (MeshLike_UsesLevels(data, lod)) {
        const int32_t* range = MeshLike_LevelRange(data, submesh, lod);
        return range != nullptr ? static_cast<uint32_t>(range[1]) : 0;
    }
    return data->subMeshes[submesh].indexCount;
}

namespace {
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
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(record.indexCount, (bytes - record.firstIndex) / size));
    const uint8_t* first = data->indexBuffer.bytes.data + record.firstIndex;
    // The buffer's storage is byte-aligned only; the strip routines read
    // whole indices, so an unaligned start reads through a copy.
    if (reinterpret_cast<uintptr_t>(first) % size != 0) {
        LabeledArray<uint32_t> copy;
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

uint32_t MeshLike_TriangleCount(const SharedVertexData* data, uint32_t submesh, int32_t lod) {
    if (MeshLike_UsesLevels(data, lod)) return MeshLike_IndexCount(data, submesh, lod) / 3;
    const SubMeshRecord& record = data->subMeshes[submesh];
    switch (record.topology) {
        case kTopologyTriangles: return record.indexCount / 3;
        case kTopologyStrip: return StripTriangles(data, record);
        case kTopologyQuads: return (record.indexCount >> 2) * 2;
        default: return 0;
    }
}

void MeshLike_SetSubmeshCount(MeshLike* mesh, uint32_t count) {
    MeshLike_PrepareWrite(mesh);
    SharedVertexData* data = mesh->data;
    if (count < data->subMeshes.count) {
        data->subMeshes.count = count;
    } else {
        SubMeshRecord empty{};
        std::memcpy(empty.boundsCenter, kSubMeshDefaultBounds, sizeof empty.boundsCenter);
        std::memcpy(empty.boundsExtent, kSubMeshDefaultBounds + 3, sizeof empty.boundsExtent);
        while (data->subMeshes.count < count) LabeledArray_PushBack56A4(data->subMeshes, empty);
    }
    if (data->lodRanges.count > count) LabeledArrayOfArrays_Resize(data->lodRanges, count);
}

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
    LabeledArray_Resize(*out, MeshLike_IndexCount(data, submesh, lod));
    out->count = MeshData_CopyIndices32(data, out->data, static_cast<int32_t>(submesh), addBaseVertex, lod);
}

void MeshLike_CopyAllIndices(const SharedVertexData* data, bool addBaseVertex, int32_t lod,
                             LabeledArray<uint32_t>* out) {
    out->count = 0;
    LabeledArray<uint32_t> part;
    for (uint32_t s = 0; s < data->subMeshes.count; ++s) {
        MeshLike_CopyIndices(data, s, addBaseVertex, lod, &part);
        const uint64_t at = out->count;
        LabeledArray_Resize(*out, at + part.count);
        if (part.count != 0) std::memcpy(out->data + at, part.data, part.count * sizeof(uint32_t));
    }
    LabeledArray_FreeAndReset(part);
}

void MeshLike_CopyTriangles(const SharedVertexData* data, uint32_t submesh, bool addBaseVertex, int32_t lod,
                            LabeledArray<uint32_t>* out) {
    LabeledArray<uint32_t> indices;
    MeshLike_CopyIndices(data, submesh, addBaseVertex, lod, &indices);
    const uint32_t topology = MeshLike_UsesLevels(data, lod) ? kTopologyTriangles : data->subMeshes[submesh].topology;
    const auto count = static_cast<uint32_t>(indices.count);
    out->count = 0;
    if (topology == kTopologyTriangles) {
        LabeledArray_Resize(*out, count - count % 3);
        if (out->count != 0) std::memcpy(out->data, indices.data, out->count * sizeof(uint32_t));
    } else if (topology == kTopologyStrip) {
        LabeledArray_Resize(*out, 3 * uint64_t{TriangleStrip_CountTriangles32(indices.data, count)});
        if (out->count != 0) TriangleStrip_ToList32(indices.data, count, out->data);
    } else if (topology == kTopologyQuads) {
        LabeledArray_Resize(*out, 6 * uint64_t{count / 4});
        for (uint32_t q = 0; q < count / 4; ++q) {
            const uint32_t* a = indices.data + 4 * q;
            const uint32_t triangles[6] = {a[0], a[1], a[2], a[0], a[2], a[3]};
            std::memcpy(out->data + 6 * q, triangles, sizeof triangles);
        }
    }
    LabeledArray_FreeAndReset(indices);
}

int32_t MeshLike_FindBlendShape(const SharedVertexData* data, const char* name, uint64_t length) {
    for (uint64_t i = 0; i < data->namedValues.count; ++i) {
        const ShortString& shape = data->namedValues[i].name;
        if (ShortString_Size(shape) == length && std::memcmp(ShortString_CStr(shape), name, length) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ORRERY_ENGINE_CLASS_NAMED(MeshLike, "Mesh", ::orrery::RootClassDescriptor_Get(), 3520, kClassPlain)

}  // namespace orrery
