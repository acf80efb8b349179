// Byte buffers handed out for one frame's use and given back to their pool:
// a handle names a slot and the generation it was handed out under, so a
// handle kept past its release is answered as stale, never as another
// user's buffer. Any thread; the pool takes a lock.
//
//   PooledBufferHandle h = PooledBuffer_Acquire(PooledBufferPool_Global(), 256);
//   uint8_t* bytes = PooledBuffer_Data(PooledBufferPool_Global(), h);
//   PooledBuffer_Release(PooledBufferPool_Global(), &h, 1);  // h is cleared
#pragma once

#include <cstdint>

#include "services/handles/script_handle_kind.h"

namespace orrery {

// {pool index, generation, 8 bytes the holder may use}; generation 0 is no
// buffer (a zero-filled handle names nothing).
inline constexpr ScriptHandleKind kPooledBufferHandleKind{"pooled buffer", 0, 4, 4, 4};
struct PooledBufferHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kPooledBufferHandleKind;
    uint32_t poolIndex;
    uint32_t generation;
    uint8_t rest[8];
};
static_assert(sizeof(PooledBufferHandle) == 16);

struct PooledBufferPool;

// The pool of the engine's buffer manager, made on first use.
PooledBufferPool* PooledBufferPool_Global();
// Frees every buffer; handles given out before become stale.
void PooledBufferPool_Clear(PooledBufferPool* pool);

// A zeroed buffer of at least byteSize bytes.
PooledBufferHandle PooledBuffer_Acquire(PooledBufferPool* pool, uint32_t byteSize);
bool PooledBuffer_IsNone(const PooledBufferHandle& handle);
// Whether the handle names a buffer that is still handed out under it.
bool PooledBuffer_IsValid(PooledBufferPool* pool, const PooledBufferHandle& handle);
// The buffer's bytes; null for none or a stale handle.
uint8_t* PooledBuffer_Data(PooledBufferPool* pool, const PooledBufferHandle& handle);
uint32_t PooledBuffer_Size(PooledBufferPool* pool, const PooledBufferHandle& handle);
// Gives the buffer back and clears the handle; callers pass flag 1. None or
// a stale handle gives nothing back.
void PooledBuffer_Release(PooledBufferPool* pool, PooledBufferHandle* handle, int32_t flag);

}  // namespace orrery
