// The queue that reads texture data for loads and then calls their
// completions with the graphics device until they report done. Producers on
// any thread link requests into a multi-producer list (one atomic exchange of
// its tail); the thread that owns the queue runs TextureReadQueue_Update,
// which reads each new request's bytes, calls its read-complete routine, and
// calls the completion of every read request again while it answers 2.
//
// A request is never freed while the queue lives: when finished, its
// generation rises and it goes back to the queue's free list, so a
// {request, generation} pair taken at submission tells whether it is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/strings/short_string.h"
#include "gfx/device/graphics_device.h"

namespace orrery {

struct TextureReadRequest;
using TextureReadCompleteFn = void (*)(int32_t status, TextureReadRequest* request);
using TextureReadCompletionFn = uint32_t (*)(GraphicsDevice* device, TextureReadRequest* request);
// Reads size bytes at offset into destination; 0 on success, else a failure
// status (2 the file cannot be read, 4 it is shorter).
using TextureFileReadFn = int32_t (*)(const char* path, uint64_t offset, uint64_t size, void* destination);

struct TextureReadLink {
    std::atomic<TextureReadLink*> next{nullptr};
};

// Read statuses besides a reader's own.
inline constexpr int32_t kTextureReadOk = 0;
inline constexpr int32_t kTextureReadFailed = 2;
inline constexpr int32_t kTextureReadCancelled = 5;

struct TextureReadRequest {
    TextureReadLink link;  // first: the queue's list
    std::atomic<uint32_t> generation{1};
    ShortString path;  // empty: nothing to read
    uint64_t fileOffset = 0;
    uint64_t byteCount = 0;
    uint64_t bufferSize = 0;  // bytes read plus padding
    TextureReadCompleteFn readComplete = nullptr;
    TextureReadCompletionFn completion = nullptr;
    void* userData = nullptr;
    uint8_t* buffer = nullptr;  // bufferSize bytes while the request runs; owned by the queue
};

struct TextureReadParams {
    const char* path = nullptr;  // null or empty: no file
    uint64_t fileOffset = 0;
    uint64_t byteCount = 0;
    uint64_t padding = 0;
    TextureReadCompleteFn readComplete = nullptr;
    TextureReadCompletionFn completion = nullptr;
    void* userData = nullptr;
};

// The largest buffer (read size plus padding) the queue takes; a larger one
// completes its read with kTextureReadFailed.
inline constexpr uint64_t kTextureReadMaxBuffer = 0xFFFFFFFCull;

class TextureReadQueue {
public:
    TextureReadQueue();
    ~TextureReadQueue();  // runs nothing further; frees every request
    TextureReadQueue(const TextureReadQueue&) = delete;
    TextureReadQueue& operator=(const TextureReadQueue&) = delete;

    // Any thread. The returned request's generation, read before the request
    // is used again, names this submission.
    TextureReadRequest* Submit(const TextureReadParams& params, uint32_t* generation);
    // The owning thread: reads what was submitted, then runs completions.
    void Update(GraphicsDevice* device);
    uint32_t PendingCount() const { return pending_.load(std::memory_order_acquire); }
    void SetReader(TextureFileReadFn reader) { reader_ = reader; }

private:
    TextureReadRequest* Pop();
    void Finish(TextureReadRequest* request);

    std::atomic<TextureReadLink*> head_;  // producers exchange it
    TextureReadLink* tail_;               // the owning thread's
    TextureReadLink stub_;
    std::atomic<uint32_t> pending_{0};
    std::vector<TextureReadRequest*> waiting_;  // read, completion still to finish
    std::mutex freeLock_;
    std::vector<TextureReadRequest*> free_;
    std::vector<TextureReadRequest*> all_;
    TextureFileReadFn reader_;
};

// Reads through the file service.
int32_t TextureReadQueue_ReadFile(const char* path, uint64_t offset, uint64_t size, void* destination);

// Whether the submission named by (request, generation) has finished.
inline bool TextureReadRequest_IsFinished(const TextureReadRequest* request, uint32_t generation) {
    return request == nullptr || request->generation.load(std::memory_order_acquire) != generation;
}

}  // namespace orrery
