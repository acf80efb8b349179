#include "components/mesh_data_buffer.h"

#include "core/containers/labeled_array_sizes.h"
#include "gfx/device/vertex_layout_cache.h"

namespace orrery {

void MeshDataBuffer_Construct(MeshDataBuffer* buffer, MemoryLabel label) {
    *buffer = MeshDataBuffer{};
    buffer->vertexData = SharedVertexData_New(label);
    buffer->shared = new SharedMeshBlock{label, {1}, buffer->vertexData};
    HeldObject_Enter(buffer);
}

void MeshDataBuffer_Destruct(MeshDataBuffer* buffer) {
    HeldObject_Leave(buffer);
    MeshDataBuffer_ReleaseGpuCopy(buffer);
    if (buffer->shared != nullptr) MeshDataBuffer_ReleaseShared(buffer->shared);
    buffer->shared = nullptr;
    buffer->vertexData = nullptr;
}

void MeshDataBuffer_ReleaseShared(SharedMeshBlock* block) {
    if (block->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    SharedVertexData_Release(block->data);
    delete block;
}

void MeshDataBuffer_ReleaseGpuCopy(MeshDataBuffer* buffer) {
    if (!PooledBuffer_IsNone(buffer->gpuCopy)) PooledBuffer_Release(PooledBufferPool_Global(), &buffer->gpuCopy, 1);
    buffer->gpuCopy = PooledBufferHandle{};
}

bool MeshDataBuffer_Resize(MeshDataBuffer* buffer, uint32_t n, uint32_t m, uint32_t mask) {
    SharedVertexData* data = buffer->vertexData;
    const uint32_t current = VertexChannelTable_ChannelMask(data->channelTable);
    if (!VertexData_SetChannels(data, n, mask & ~current, current & ~mask)) return false;
    buffer->channelMask = mask;
    LabeledArray_Resize1(data->indexBuffer.bytes, uint64_t{2} * m, true);
    buffer->vertexFormat = VertexLayoutCache_Get(VertexLayoutCache_Global(), data->channelTable);
    return true;
}

}  // namespace orrery
