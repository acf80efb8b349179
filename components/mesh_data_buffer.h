// MeshDataBuffer: mesh data that scripts size and then write in place
// through views of its storage, with a pooled GPU copy that is dropped
// whenever the storage is sized or handed out, so the next use rebuilds it.
// The vertex data is shared through a reference-counted block. Script thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "gfx/device/shared_vertex_data.h"
#include "gfx/pooled_buffer_pool.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// The channels every allocation has: positions and the first texture
// coordinates.
inline constexpr uint32_t kMeshDataBufferBaseChannels = 0x11;

struct SharedMeshBlock {
    MemoryLabel label;
    std::atomic<int32_t> refCount;
    SharedVertexData* data;
};

// Scripts hold buffers by address, from construction to destruction.
inline constexpr HeldKind kMeshDataBufferHeld{"mesh data buffer"};

struct MeshDataBuffer {
    static constexpr const HeldKind& kHeldByScripts = kMeshDataBufferHeld;
    uint8_t embedded[24];  // the buffer's own record, exposed as view kind 2
    PooledBufferHandle gpuCopy;
    SharedVertexData* vertexData;
    SharedMeshBlock* shared;
    uint32_t vertexFormat;  // the layout id of the current channel table
    uint32_t channelMask;
};

// A buffer over new, empty vertex data (one reference held by its block).
void MeshDataBuffer_Construct(MeshDataBuffer* buffer, MemoryLabel label);
void MeshDataBuffer_Destruct(MeshDataBuffer* buffer);
// Drops one reference on the block; the last frees it and its vertex data.
void MeshDataBuffer_ReleaseShared(SharedMeshBlock* block);
// Gives the GPU copy back to the pool, if there is one.
void MeshDataBuffer_ReleaseGpuCopy(MeshDataBuffer* buffer);

// n vertices with the channels of mask (the base channels always among
// them) and exactly 2 m bytes of index storage; the vertex layout id follows.
// False (nothing changed) when the vertex data refuses the layout.
bool MeshDataBuffer_Resize(MeshDataBuffer* buffer, uint32_t n, uint32_t m, uint32_t mask);

}  // namespace orrery
