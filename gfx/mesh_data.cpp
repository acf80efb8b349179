/*
 * Sizes, checks, copies and combines the vertex and index bytes of a mesh's SharedVertexData
 * block. CopyIndices and ChannelAt do the addressing that the larger operations rely on, such as
 * combining meshes and recomputing bounds. A sub-mesh's firstIndex is a byte offset into the index
 * buffer, while its indexCount counts indices, and the code converts between the two throughout.
 * Operations that can refuse their input return false with a message in the error string, and they
 * test before they change the block or mesh concerned.
 */
#include "gfx/mesh_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/mesh_like.h"
#include "gfx/render_settings.h"
#include "objects/types/class_record.h"
#include "services/logging/format_string.h"

namespace orrery {

// Sizes below 1024 print as whole bytes, larger ones with one decimal: 1536 gives "1.5 KB". The
// unit stops at EB, the last in the table, so the largest 64-bit size prints as "16.0 EB".
std::string MeshData_SizeText(uint64_t bytes) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

// Format 1 means 4-byte indices and any other value 2-byte ones. Existing bytes are not converted
// to a new format, and the sub-mesh records are left as they are, so the caller has to refill both
// as needed.
bool MeshData_ResizeIndexBuffer(SharedVertexData* block, int32_t count, int32_t format, std::string* error) {
    const int32_t indexSize = format == 1 ? 4 : 2;
    // A negative count reads as a huge unsigned size, so it is refused too.
    const uint64_t bytes = static_cast<uint64_t>(static_cast<int64_t>(count)) * static_cast<uint64_t>(indexSize);
    const uint64_t maximum = g_capabilityRecord.maxBufferBytes;
    if (count < 0 || bytes > maximum) {
        FormatString(*error, kMeshDataIndexBufferTooLargeMessage, MeshData_SizeText(maximum).c_str(),
                     MeshData_SizeText(bytes).c_str(), count, indexSize);
        return false;
    }
    LabeledArray<uint8_t>& buffer = block->indexBuffer.bytes;
    const auto storedFormat = static_cast<uint32_t>(format);
    // Both size and format must match to skip the work: 6 narrow indices and 3 wide ones both take
    // 12 bytes.
    if (buffer.count == bytes && block->indexBuffer.is32Bit == storedFormat) return true;
    block->indexBuffer.is32Bit = storedFormat;
    // Storage grows when needed and is kept when the count shrinks.
    if (buffer.Capacity() < bytes) LabeledArray_Reserve(buffer, bytes, true);
    buffer.count = bytes;
    return true;
}

namespace {
// Copies a sub-mesh's indices to `out` as type Out and returns how many were written, 0 for a null
// target or a range that does not exist. The caller provides room for the whole range. A level of
// -1 selects the sub-mesh's full range, and the level is ignored when the block has a single level
// of detail.
template <class Out>
uint32_t CopyIndices(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex, int32_t level) {
    if (out == nullptr || submesh < 0 || static_cast<uint64_t>(submesh) >= block->subMeshes.count) return 0;
    const SubMeshRecord& record = block->subMeshes[static_cast<uint64_t>(submesh)];
    const bool wide = block->indexBuffer.is32Bit == 1;
    const uint64_t indexSize = wide ? 4 : 2;
    // Byte offset to index number: 12 becomes 6 with 2-byte indices and 3 with 4-byte ones.
    uint64_t first = record.firstIndex / indexSize;
    uint64_t count = record.indexCount;
    if (block->lodCount > 1 && level >= 0) {
        if (static_cast<uint64_t>(submesh) >= block->lodRanges.count) return 0;
        const LabeledArray<int32_t>& levels = block->lodRanges[static_cast<uint64_t>(submesh)];
        // Each level is a pair of start and count, the start relative to the sub-mesh's first
        // index. With levels {0, 30, 30, 12}, level 1 reads elements 2 and 3 and yields 12 indices
        // starting 30 further on.
        const uint64_t at = 2 * static_cast<uint64_t>(level);
        if (at + 1 >= levels.count) return 0;
        first += static_cast<uint32_t>(levels.data[at]);
        count = static_cast<uint32_t>(levels.data[at + 1]);
    }
    const uint64_t available = block->indexBuffer.bytes.count / indexSize;
    if (first >= available) return 0;
    // A range that runs over the end is shortened: with 20 indices available, a start of 15 and a
    // count of 10 give 5.
    count = std::min(count, available - first);
    const uint8_t* source = block->indexBuffer.bytes.data + first * indexSize;
    const uint32_t base = addBaseVertex ? record.baseVertex : 0;
    auto* target = static_cast<uint8_t*>(out);
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        if (wide) {
            std::memcpy(&index, source + 4 * i, 4);
        } else {
            uint16_t narrow = 0;
            std::memcpy(&narrow, source + 2 * i, 2);
            index = narrow;
        }
        // For 16-bit output the sum keeps its low 16 bits: index 10 with base 65530 becomes 4.
        // Callers that add a large base use the 32-bit variant.
        const Out value = static_cast<Out>(index + base);
        std::memcpy(target + sizeof(Out) * i, &value, sizeof(Out));
    }
    return static_cast<uint32_t>(count);
}
}  // namespace

uint32_t MeshData_CopyIndices16(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex,
                                int32_t level) {
    return CopyIndices<uint16_t>(block, out, submesh, addBaseVertex, level);
}
uint32_t MeshData_CopyIndices32(const SharedVertexData* block, void* out, int32_t submesh, bool addBaseVertex,
                                int32_t level) {
    return CopyIndices<uint32_t>(block, out, submesh, addBaseVertex, level);
}

namespace {
// Byte position of vertex v's channel in its layout's buffer.
uint64_t ChannelAt(const VertexChannelTable& layout, const VertexChannel& channel, uint64_t v) {
    // A stream number outside the tables falls back to stream 0, so the lookups below stay within
    // their arrays. With a stream offset of 1200, a stride of 24 and a channel offset of 12,
    // vertex 3 lies at 1200 + 72 + 12 = 1284.
    const int stream = channel.stream < kVertexStreamCount ? channel.stream : 0;
    return uint64_t{layout.streamOffsets[stream]} + v * layout.strides[stream] + channel.offset;
}
}  // namespace

// Copies the channels whose bits are set in the mask from one layout to another. Values are never
// converted: a channel whose format differs, or that the source lacks, is filled with zeros in the
// target. Bytes of the target outside the selected channels are not touched.
void MeshData_CopyVertices(uint32_t count, uint32_t mask, const VertexChannelTable& sourceLayout,
                           const uint8_t* source, uint64_t sourceBytes, const VertexChannelTable& targetLayout,
                           uint8_t* target, uint64_t targetBytes) {
    for (int c = 0; c < kVertexChannelCount; ++c) {
        if ((mask >> c & 1u) == 0) continue;
        const VertexChannel& to = targetLayout.channels[c];
        const VertexChannel& from = sourceLayout.channels[c];
        const uint64_t targetSize = VertexChannel_Size(to);
        if (!VertexChannel_IsPresent(to) || targetSize == 0 || target == nullptr) continue;
        const bool same = source != nullptr && VertexChannel_IsPresent(from) && from.format == to.format;
        // Formats match but component counts may not: 3 floats going into 4 copy 12 bytes and zero
        // the last 4, and 4 going into 3 drop the fourth.
        const uint64_t copied = same ? std::min<uint64_t>(VertexChannel_Size(from), targetSize) : 0;
        for (uint64_t v = 0; v < count; ++v) {
            const uint64_t at = ChannelAt(targetLayout, to, v);
            // Positions do not decrease as v grows, so once one vertex falls outside the target,
            // the later ones do too.
            if (at + targetSize > targetBytes) break;
            uint64_t taken = copied;
            if (taken != 0) {
                const uint64_t sourceAt = ChannelAt(sourceLayout, from, v);
                // A vertex the source buffer is too short for is zeroed in full by the memset
                // below.
                if (sourceAt + taken > sourceBytes)
                    taken = 0;
                else
                    std::memcpy(target + at, source + sourceAt, taken);
            }
            std::memset(target + at + taken, 0, targetSize - taken);
        }
    }
}

// Tests that the layout and the sub-mesh ranges fit the bytes the block holds. Index values are
// not compared with the vertex count here; MeshData_RecalculateBounds, for one, skips those out of
// range as it reads them.
bool MeshData_CheckBlock(const SharedVertexData* block, std::string* error) {
    // Each channel within its stream's stride, each stream within the data.
    const VertexChannelTable& layout = block->channelTable;
    int64_t needed = 0;
    for (const VertexChannel& channel : layout.channels) {
        if (!VertexChannel_IsPresent(channel)) continue;
        const uint32_t size = VertexChannel_Size(channel);
        if (size == 0 || channel.stream >= kVertexStreamCount || channel.offset + size > layout.strides[channel.stream]) {
            // -1 marks a channel that cannot be laid out. The loop has to stop here, since a later
            // std::max would replace the mark with an ordinary size.
            needed = -1;
            break;
        }
        // End of the channel's whole stream, computed in 64 bits: offset 0, stride 32 and 100
        // vertices need 3200 bytes. The largest end among the present channels decides.
        const uint64_t end =
            uint64_t{layout.streamOffsets[channel.stream]} + uint64_t{layout.strides[channel.stream]} * block->vertexCount;
        needed = std::max(needed, static_cast<int64_t>(end));
    }
    if (needed < 0 || static_cast<uint64_t>(needed) > block->vertexBytes.count) {
        FormatString(*error, kMeshDataApplyLayoutMessage,
                                 static_cast<unsigned long long>(block->vertexBytes.count),
                                 static_cast<long long>(needed), block->vertexCount);
        return false;
    }
    const uint64_t indexSize = block->indexBuffer.is32Bit == 1 ? 4 : 2;
    for (uint64_t s = 0; s < block->subMeshes.count; ++s) {
        const SubMeshRecord& record = block->subMeshes[s];
        // firstIndex is already in bytes, so only the count is scaled: offset 12 with 6 narrow
        // indices ends at byte 24.
        if (uint64_t{record.firstIndex} + uint64_t{record.indexCount} * indexSize > block->indexBuffer.bytes.count) {
            FormatString(*error, kMeshDataApplySubmeshMessage, static_cast<unsigned>(s),
                                     static_cast<unsigned long long>(block->indexBuffer.bytes.count));
            return false;
        }
    }
    return true;
}

// Gives the mesh its own copy of the block, so the caller's block stays the caller's. The check
// comes before the allocation, and a refused block leaves the mesh with the data it had.
bool MeshData_ApplyBlock(MeshLike* mesh, const SharedVertexData* block, int32_t /*flags*/, std::string* error) {
    if (block == nullptr) {
        *error = kMeshDataApplyNullMessage;
        return false;
    }
    if (!MeshData_CheckBlock(block, error)) return false;
    void* memory = MemoryLabel_Allocate(sizeof(SharedVertexData), 8, Object_Label(mesh), __FILE__, __LINE__);
    SharedVertexData* copy = SharedVertexData_CopyConstruct(memory, block);
    copy->label = Object_Label(mesh);  // freed with the label it was allocated with
    MeshLike_SetData(mesh, copy);
    SharedVertexData_Release(copy);  // the mesh's reference is the only one
    return true;
}

// Applies blocks[i] to meshes[i], so `blocks` must hold at least as many entries as `meshes`. A
// failure does not stop the rest: if the second and third of three fail, the first mesh is
// updated, the error is the second's and the answer is false.
bool MeshData_ApplyBlocks(std::span<MeshLike* const> meshes, const SharedVertexData* const* blocks, int32_t flags,
                          std::string* error) {
    bool applied = true;
    for (size_t i = 0; i < meshes.size(); ++i) {
        std::string message;
        // The call stands first in the condition so that it still runs once `applied` is false;
        // the other order would skip the remaining meshes.
        if (!MeshData_ApplyBlock(meshes[i], blocks[i], flags, &message) && applied) {
            *error = message;
            applied = false;
        }
    }
    return applied;
}

namespace {

// The part's mesh and submesh, or null with the error filled.
const SharedVertexData* PartGeometry(const MeshCombineEntry& entry, uint64_t part, std::string* error) {
    // The class test makes the cast to MeshLike below valid; null is tested first because the
    // class index is read from the object.
    if (entry.mesh == nullptr || !ClassRecord_Contains(MeshLike_Class(), Object_ClassIndex(entry.mesh))) {
        FormatString(*error, kMeshCombineNoMeshMessage, static_cast<unsigned long long>(part));
        return nullptr;
    }
    const SharedVertexData* data = static_cast<const MeshLike*>(entry.mesh)->data;
    if (entry.submesh >= data->subMeshes.count) {
        FormatString(*error, kMeshCombineSubmeshMessage, static_cast<unsigned long long>(part),
                                 entry.submesh, static_cast<unsigned long long>(data->subMeshes.count));
        return nullptr;
    }
    return data;
}

// Box around the points added so far, stored as a center and half sizes: 2 and 6 on an axis give
// center 4 and extent 2. With no points it stores zeros.
struct MeshPointBounds {
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
    bool any = false;
    void Add(const float* p) {
        for (int k = 0; k < 3; ++k) {
            // The first point replaces the initial zeros; otherwise every box would also include
            // the origin.
            lo[k] = any ? std::min(lo[k], p[k]) : p[k];
            hi[k] = any ? std::max(hi[k], p[k]) : p[k];
        }
        any = true;
    }
    void Store(SubMeshRecord* record) const {
        for (int k = 0; k < 3; ++k) {
            record->boundsCenter[k] = 0.5f * (lo[k] + hi[k]);
            record->boundsExtent[k] = 0.5f * (hi[k] - lo[k]);
        }
    }
};

// Where vertex v's float position lies in the layout's bytes, or null
// without one; read and written with memcpy (elements need not be aligned).
uint8_t* PositionAt(const VertexChannelTable& layout, uint8_t* bytes, uint64_t v) {
    const VertexChannel& channel = layout.channels[kVertexChannelPosition];
    // The low four bits of the dimension hold the component count, and callers copy three floats.
    // The vertex number is not checked here, so callers keep it within the vertex count.
    if (!VertexChannel_IsPresent(channel) || channel.format != 0 || (channel.dimension & 0xFu) < 3) return nullptr;
    return bytes + ChannelAt(layout, channel, v);
}

}  // namespace

// Builds one block from the entries, laid out like the first entry's mesh and with 32-bit indices,
// then hands it to the target. Merging gives a single sub-mesh, which needs the same topology in
// every part; otherwise each entry becomes its own sub-mesh. The target's data is replaced at the
// very end, so a target that is also an entry is read before it changes.
bool MeshData_Combine(const LabeledArray<MeshCombineEntry>& entries, MeshLike* target, bool mergeSubmeshes,
                      bool useMatrices, std::string* error) {
    // Every part is checked before anything is built.
    uint64_t vertices = 0;
    uint64_t indexBytes = 0;
    uint32_t firstTopology = 0;
    for (uint64_t i = 0; i < entries.count; ++i) {
        const SharedVertexData* data = PartGeometry(entries[i], i, error);
        if (data == nullptr) return false;
        vertices += data->vertexCount;
        // Four bytes per index whatever the source's width, as the result is always 32-bit.
        indexBytes += 4 * uint64_t{data->subMeshes[entries[i].submesh].indexCount};
        const uint32_t topology = data->subMeshes[entries[i].submesh].topology;
        if (i == 0) firstTopology = topology;
        if (mergeSubmeshes && topology != firstTopology) {
            FormatString(*error, kMeshCombineTopologyMessage, static_cast<unsigned long long>(i), topology,
                                     firstTopology);
            return false;
        }
    }
    SharedVertexData* combined = SharedVertexData_New(Object_Label(target));
    if (entries.count != 0) {
        // Later parts are fitted to this layout: channels they lack read as zero, and extra ones
        // are dropped.
        combined->channelTable = static_cast<const MeshLike*>(entries[0].mesh)->data->channelTable;
        // Submesh records keep index byte offsets and counts in 32 bits.
        const bool fits = vertices <= UINT32_MAX && indexBytes <= UINT32_MAX;
        const int64_t bytes =
            fits ? VertexChannelTable_Layout(&combined->channelTable, static_cast<uint32_t>(vertices)) : -1;
        if (bytes < 0) {
            FormatString(*error, kMeshCombineTooLargeMessage, UINT32_MAX);
            SharedVertexData_Release(combined);
            return false;
        }
        LabeledArray_Resize(combined->vertexBytes, static_cast<uint64_t>(bytes));
        // Copying fills channels only, so this clear gives any gaps between them a defined value.
        if (bytes > 0) std::memset(combined->vertexBytes.data, 0, static_cast<size_t>(bytes));
        combined->vertexCount = static_cast<uint32_t>(vertices);
    }
    const uint32_t mask = VertexChannelTable_ChannelMask(combined->channelTable);
    LabeledArray<uint32_t> indices;
    LabeledArray_Init(indices, Object_Label(target));
    uint64_t vertexBase = 0;
    MeshPointBounds merged;
    for (uint64_t i = 0; i < entries.count; ++i) {
        const MeshCombineEntry& entry = entries[i];
        const SharedVertexData* data = static_cast<const MeshLike*>(entry.mesh)->data;
        // The part's vertices land after those before it: its stream offsets move on by as many vertices.
        VertexChannelTable placed = combined->channelTable;
        // With a stride of 32 and 100 vertices already placed, the stream moves on by 3200 bytes,
        // and the part's vertex 0 becomes vertex 100 of the result.
        for (int s = 0; s < kVertexStreamCount; ++s)
            placed.streamOffsets[s] += static_cast<uint32_t>(vertexBase * placed.strides[s]);
        MeshData_CopyVertices(data->vertexCount, mask, data->channelTable, data->vertexBytes.data,
                              data->vertexBytes.count, placed, combined->vertexBytes.data, combined->vertexBytes.count);
        // Positions are transformed in place after the copy and before the bounds are gathered, so
        // the boxes enclose the moved points. The other channels keep their source values.
        if (useMatrices)
            for (uint64_t v = 0; v < data->vertexCount; ++v)
                if (uint8_t* at = PositionAt(combined->channelTable, combined->vertexBytes.data, vertexBase + v)) {
                    const float* m = entry.matrix;
                    float p[3], moved[3];
                    std::memcpy(p, at, sizeof p);
                    // The matrix is stored by columns with the translation in elements 12 to 14:
                    // an identity with 5 in element 12 moves (1, 2, 3) to (6, 2, 3). The result
                    // goes to a second array because each component needs all three old ones.
                    for (int k = 0; k < 3; ++k) moved[k] = m[k] * p[0] + m[4 + k] * p[1] + m[8 + k] * p[2] + m[12 + k];
                    std::memcpy(at, moved, sizeof moved);
                }
        const SubMeshRecord& source = data->subMeshes[entry.submesh];
        const uint64_t start = indices.count;
        // Room is made for the full count first and trimmed below to what was really copied, so no
        // unwritten entries stay in the list.
        LabeledArray_Resize(indices, start + source.indexCount);
        const uint32_t copied =
            MeshData_CopyIndices32(data, indices.data + start, static_cast<int32_t>(entry.submesh), true, -1);
        indices.count = start + copied;
        MeshPointBounds own;
        for (uint64_t k = start; k < indices.count; ++k) {
            // The copy has already added the source's base vertex, so this shift makes the index
            // absolute: 2 becomes 102 after 100 earlier vertices. The new records can therefore
            // leave their own base vertex at 0.
            indices.data[k] += static_cast<uint32_t>(vertexBase);
            // Such an index stays in the list but is left out of the boxes, where it could pull in
            // a point of another part.
            if (indices.data[k] >= vertexBase + data->vertexCount) continue;  // reaches past its own vertices
            if (const uint8_t* at = PositionAt(combined->channelTable, combined->vertexBytes.data, indices.data[k])) {
                float p[3];
                std::memcpy(p, at, sizeof p);
                own.Add(p);
                merged.Add(p);
            }
        }
        if (!mergeSubmeshes) {
            SubMeshRecord record{};
            // Back to a byte offset: a part starting at index 30 begins at byte 120.
            record.firstIndex = static_cast<uint32_t>(start * 4);
            record.indexCount = copied;
            record.topology = source.topology;
            record.firstVertex = static_cast<uint32_t>(vertexBase);
            record.vertexCount = data->vertexCount;
            own.Store(&record);
            LabeledArray_PushBack56A4(combined->subMeshes, record);
        }
        // Each entry brings all its mesh's vertices, not just those its sub-mesh uses, so two
        // entries of one mesh store them twice.
        vertexBase += data->vertexCount;
    }
    // The merged record starts at byte 0 and spans all indices and vertices. Without entries no
    // record is added and the target receives an empty block.
    if (mergeSubmeshes && entries.count != 0) {
        SubMeshRecord record{};
        record.indexCount = static_cast<uint32_t>(indices.count);
        record.topology = firstTopology;
        record.vertexCount = combined->vertexCount;
        merged.Store(&record);
        LabeledArray_PushBack56A4(combined->subMeshes, record);
    }
    combined->indexBuffer.is32Bit = 1;
    LabeledArray_Resize(combined->indexBuffer.bytes, indices.count * 4);
    if (indices.count != 0) std::memcpy(combined->indexBuffer.bytes.data, indices.data, indices.count * 4);
    LabeledArray_Free(indices);
    MeshLike_SetData(target, combined);
    // Gives up the reference held since creation; the target keeps the block through its own.
    SharedVertexData_Release(combined);
    return true;
}

// Overwrites `count` indices from index `first` on. The input must already have the block's index
// width, as bytes are copied unchanged: with 2-byte indices, first 6 and count 3 write 6 bytes at
// byte 12.
bool MeshData_WriteIndexRange(SharedVertexData* block, int32_t first, const void* indices, int32_t count,
                              std::string* error) {
    const uint64_t indexSize = block->indexBuffer.is32Bit == 1 ? 4 : 2;
    const uint64_t available = block->indexBuffer.bytes.count / indexSize;
    // The sum is formed in 64 bits, so two large ints cannot wrap past the test. A count of 0 is
    // accepted even with null indices.
    if (first < 0 || count < 0 || uint64_t(first) + uint64_t(count) > available ||
        (count > 0 && indices == nullptr)) {
        FormatString(*error, kMeshDataIndexRangeMessage, first, count, static_cast<unsigned long long>(available));
        return false;
    }
    if (count > 0)
        std::memcpy(block->indexBuffer.bytes.data + uint64_t(first) * indexSize, indices, uint64_t(count) * indexSize);
    return true;
}

// Recomputes each sub-mesh's box from the vertices its indices name, base vertex included, so
// vertices no index uses have no influence. A sub-mesh with no usable position gets a zero box.
void MeshData_RecalculateBounds(SharedVertexData* block) {
    std::vector<uint32_t> indices;
    for (uint64_t s = 0; s < block->subMeshes.count; ++s) {
        SubMeshRecord& record = block->subMeshes[s];
        // CopyIndices may write up to indexCount values, so the list is sized for all of them;
        // `copied` then tells how many are valid.
        indices.resize(record.indexCount);
        const uint32_t copied =
            indices.empty() ? 0 : MeshData_CopyIndices32(block, indices.data(), static_cast<int32_t>(s), true, -1);
        MeshPointBounds bounds;
        for (uint32_t k = 0; k < copied; ++k) {
            if (indices[k] >= block->vertexCount) continue;  // names no vertex the block holds
            if (const uint8_t* at = PositionAt(block->channelTable, block->vertexBytes.data, indices[k])) {
                float p[3];
                std::memcpy(p, at, sizeof p);
                bounds.Add(p);
            }
        }
        bounds.Store(&record);
    }
}

// Empties the block but keeps the block itself, its index format and the index storage for reuse.
void MeshData_ClearGeometry(SharedVertexData* block) {
    VertexData_Destroy(block);
    block->indexBuffer.bytes.count = 0;
    block->subMeshes.count = 0;
    LabeledArrayOfArrays_Resize(block->lodRanges, 0);
    // A single level makes CopyIndices ignore the level ranges, which have just been emptied.
    block->lodCount = 1;
}

bool MeshData_ResizeVertexCount(SharedVertexData* block, int32_t count, std::string* error) {
    // The new layout is tried on a copy, so a refused count leaves the block's own table
    // unchanged.
    VertexChannelTable layout = block->channelTable;
    const int64_t bytes = count >= 0 ? VertexChannelTable_Layout(&layout, static_cast<uint32_t>(count)) : -1;
    const uint64_t maximum = g_capabilityRecord.maxBufferBytes;
    if (count < 0 || bytes < 0 || static_cast<uint64_t>(bytes) > maximum) {
        // A negative or impossible count has no real size and is reported as the largest one,
        // "16.0 EB".
        const uint64_t asked = bytes >= 0 ? static_cast<uint64_t>(bytes) : UINT64_MAX;
        FormatString(*error, kMeshDataVertexBufferTooLargeMessage, MeshData_SizeText(maximum).c_str(),
                     MeshData_SizeText(asked).c_str(), count);
        return false;
    }
    SharedVertexData_ResizeVertices(block, static_cast<uint32_t>(count));
    return true;
}

}  // namespace orrery
