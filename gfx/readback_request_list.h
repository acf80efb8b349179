// Readbacks of GPU buffers and texture regions that do not stall the frame.
// Each request is a pooled node that moves pending -> done -> free; once a
// frame the list polls the device, moves finished requests to done and
// completes them, and recycles done nodes at the next update. Callers hold a
// versioned handle {node, version}: it goes stale when the node is recycled.
// Main thread only.
#pragma once

#include <cstdint>

#include "gfx/device/gpu_buffer_block.h"

namespace orrery {

inline constexpr MemoryLabel kReadbackNodeLabel = 9;
inline constexpr MemoryLabel kReadbackDestinationLabel = 6;

struct ReadbackRequestNode;

struct ReadbackHandle {
    ReadbackRequestNode* node;
    uint32_t version;
};

using ReadbackCompleteFn = void (*)(const ReadbackHandle* handle, int64_t userWord);
using ReadbackReleaseFn = void (*)(int64_t userWord);

struct ReadbackLinks {
    ReadbackLinks* next;
    ReadbackLinks* previous;
};

struct ReadbackUserMemory {
    void* pointer;
    uint64_t size;
};

struct ReadbackRequestNode {
    ReadbackLinks links;
    GpuBufferBlock block;
    ReadbackCompleteFn onComplete;
    ReadbackReleaseFn onRelease;
    int64_t userWord;
    uint8_t created;
    uint32_t version;
    ReadbackUserMemory userMemory;
};

struct ReadbackRequestList {
    ReadbackLinks pending;
    ReadbackLinks done;
    ReadbackLinks free;
};

// The global list (lists empty at first use).
ReadbackRequestList* ReadbackRequestList_Get();
void ReadbackRequestList_Init(ReadbackRequestList* list);

bool ReadbackHandle_IsValid(const ReadbackHandle& handle);

void ReadbackRequest_CreateForBuffer(ReadbackRequestList* list, ReadbackHandle* out, const GpuBuffer* buffer,
                                     uint64_t bufferSize, uint64_t byteCount, uint64_t byteOffset,
                                     const ReadbackUserMemory* userMemory);
void ReadbackRequest_CreateForTexture(ReadbackRequestList* list, ReadbackHandle* out,
                                      const GpuTexture* texture, const ReadbackRegion& region,
                                      const ReadbackUserMemory* userMemory);
ReadbackRequestNode* ReadbackRequest_TakeNode(ReadbackRequestList* list);
void ReadbackRequest_Complete(ReadbackRequestNode* node);
void ReadbackRequest_Recycle(ReadbackRequestList* list, ReadbackRequestNode* node);

void ReadbackRequestList_Update();
void ReadbackRequestList_UpdateList(ReadbackRequestList* list);
void ReadbackRequestList_WaitAll(ReadbackRequestList* list);
void ReadbackRequestList_FlushAll(ReadbackRequestList* list);
void ReadbackRequestList_Shutdown();

}  // namespace orrery
