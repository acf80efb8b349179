/*
 * Gives scripts a view of a shared vertex data block: its channel table, vertex streams, index
 * buffer and submeshes, plus calls to resize the index buffer and to create or release arrays of
 * blocks. Layout queries answer a bad channel or stream index with a neutral value such as 0, -1
 * or null, while a bad submesh index or a failed resize raises a script error. Pointers handed out
 * refer to the block's own bytes and are not copies.
 */
#include "bindings/script2/mesh_data_bindings.h"

#include <string>

#include "gfx/mesh_data.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

const VertexChannel* ChannelOf(const SharedVertexData* block, int32_t channel) {
    if (channel < 0 || channel >= static_cast<int32_t>(kVertexChannelCount)) return nullptr;
    return &block->channelTable.channels[channel];
}

// A slot can lie inside the table and still hold no channel, so this adds the presence test to the
// range test of ChannelOf.
const VertexChannel* PresentChannel(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = ChannelOf(block, channel);
    return entry != nullptr && VertexChannel_IsPresent(*entry) ? entry : nullptr;
}

// The cast turns negative numbers into large ones, so a single comparison rejects both ends: -1
// becomes 4294967295.
bool InStreamTable(int32_t stream) { return static_cast<uint32_t>(stream) < static_cast<uint32_t>(kVertexStreamCount); }

}  // namespace

bool VertexLayout_HasChannel(const SharedVertexData* block, int32_t channel) {
    return PresentChannel(block, channel) != nullptr;
}

// Only the low four bits hold the dimension, so a stored 0x13 reads as 3. Presence is not tested;
// the slot is reported as it stands.
int32_t VertexLayout_ChannelDimension(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = ChannelOf(block, channel);
    return entry != nullptr ? entry->dimension & 0x0F : 0;
}

int32_t VertexLayout_ChannelFormat(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = ChannelOf(block, channel);
    return entry != nullptr ? entry->format : 0;
}

// Absence is -1 because 0 is a valid stream index.
int32_t VertexLayout_ChannelStream(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = PresentChannel(block, channel);
    return entry != nullptr ? entry->stream : -1;
}

int32_t VertexLayout_ChannelOffset(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = PresentChannel(block, channel);
    return entry != nullptr ? entry->offset : -1;
}

uint32_t VertexLayout_VertexCount(const SharedVertexData* block) { return block->vertexCount; }

int64_t VertexLayout_StreamCount(const SharedVertexData* block) {
    return VertexChannelTable_StreamCount(block->channelTable);
}

// Despite the name, the result is an address: the start of the vertex bytes plus the stream's
// offset. It is null when the block has no vertex bytes.
uint8_t* VertexLayout_StreamOffset(SharedVertexData* block, int32_t stream) {
    if (!InStreamTable(stream) || block->vertexBytes.data == nullptr) return nullptr;
    return block->vertexBytes.data + VertexChannelTable_Stream(block->channelTable, stream).offset;
}

// The stride is widened before the multiplication, so large meshes do not wrap: 64 bytes times
// 100000000 vertices is 6400000000, beyond 32 bits.
int64_t VertexLayout_StreamSize(const SharedVertexData* block, int32_t stream) {
    if (!InStreamTable(stream)) return 0;
    return int64_t{VertexChannelTable_Stream(block->channelTable, stream).stride} * block->vertexCount;
}

uint32_t VertexLayout_StreamStride(const SharedVertexData* block, int32_t stream) {
    return InStreamTable(stream) ? VertexChannelTable_Stream(block->channelTable, stream).stride : 0;
}

uint32_t MeshData_IndexFormat(const SharedVertexData* block) { return block->indexBuffer.is32Bit; }

uint8_t* MeshData_IndexData(SharedVertexData* block) { return block->indexBuffer.bytes.data; }

// Counts bytes, not indices: 300 indices of 16 bits give 600.
int64_t MeshData_IndexByteCount(const SharedVertexData* block) {
    return static_cast<int64_t>(block->indexBuffer.bytes.count);
}

uint32_t MeshData_SubmeshCount(const SharedVertexData* block) { return static_cast<uint32_t>(block->subMeshes.count); }

void MeshData_GetSubmesh(const SharedVertexData* block, int32_t submesh, SubmeshDescriptor* out) {
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= block->subMeshes.count) {
        ScriptError error{};
        Script_MakeArgumentError(&error, kMeshDataSubmeshMessage, submesh);
        Script_RaiseIfPending(error);
    }
    // Checked only after the submesh index, so a bad index is reported first when both arguments
    // are wrong.
    Script_RequireObject(out, "out");
    const SubMeshRecord& record = block->subMeshes[static_cast<uint64_t>(submesh)];
    // Filled locally and copied out in one assignment at the end; fields not set below stay zero.
    SubmeshDescriptor descriptor{};
    for (int i = 0; i < 3; ++i) {
        descriptor.boundsCenter[i] = record.boundsCenter[i];
        descriptor.boundsExtent[i] = record.boundsExtent[i];
    }
    descriptor.topology = record.topology;
    // The record keeps a byte offset while the descriptor wants an index position, so it is
    // divided by the index size: byte 24 is index 6 with 32-bit indices and 12 with 16-bit ones.
    descriptor.firstIndex = record.firstIndex >> (block->indexBuffer.is32Bit == 1 ? 2 : 1);
    descriptor.indexCount = record.indexCount;
    // The three plainly numbered fields carry the base vertex, first vertex and vertex count, in
    // this order.
    descriptor.value1 = record.baseVertex;
    descriptor.value2 = record.firstVertex;
    descriptor.value3 = record.vertexCount;
    *out = descriptor;
}

void MeshData_SetIndexParams(SharedVertexData* block, int32_t count, int32_t format) {
    std::string message;
    if (!MeshData_ResizeIndexBuffer(block, count, format, &message)) {
        ScriptError error{};
        // The text goes through %s so that a percent sign inside it is not taken as a format
        // directive.
        Script_MakeArgumentError(&error, "%s", message.c_str());
        Script_RaiseIfPending(error);
    }
}

void MeshData_AllocateArray(SharedVertexData** out, int32_t count) {
    // Tested before the pointer, so a null array is accepted when nothing is asked for.
    if (count <= 0) return;
    Script_RequireObject(out, "out");
    // Old slot contents are overwritten without being released, so the array should hold no blocks
    // the caller still owns.
    for (int32_t i = 0; i < count; ++i) out[i] = SharedVertexData_New(kMeshDataBlockLabel);
}

// Null slots are skipped. The slots keep their pointers afterwards, so the caller must not release
// the same array twice.
void MeshData_ReleaseArray(SharedVertexData** blocks, int32_t count) {
    if (count <= 0) return;
    Script_RequireObject(blocks, "blocks");
    for (int32_t i = 0; i < count; ++i)
        if (blocks[i] != nullptr) SharedVertexData_Release(blocks[i]);
}

BindingTable MeshDataBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(VertexLayout_HasChannel),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelDimension),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelFormat),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelStream),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelOffset),
        ORRERY_ENTRY_POINT(VertexLayout_VertexCount),
        ORRERY_ENTRY_POINT(VertexLayout_StreamCount),
        ORRERY_ENTRY_POINT(VertexLayout_StreamOffset),
        ORRERY_ENTRY_POINT(VertexLayout_StreamSize),
        ORRERY_ENTRY_POINT(VertexLayout_StreamStride),
        ORRERY_ENTRY_POINT(MeshData_IndexFormat),
        ORRERY_ENTRY_POINT(MeshData_IndexData),
        ORRERY_ENTRY_POINT(MeshData_IndexByteCount),
        ORRERY_ENTRY_POINT(MeshData_SubmeshCount),
        ORRERY_ENTRY_POINT(MeshData_GetSubmesh),
        ORRERY_ENTRY_POINT(MeshData_SetIndexParams),
        ORRERY_ENTRY_POINT(MeshData_AllocateArray),
        ORRERY_ENTRY_POINT(MeshData_ReleaseArray),
    };
    return kTable;
}

}  // namespace orrery
