#include "gfx/textures/texture_read_queue.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "services/platform/file_service.h"

namespace orrery {

namespace {
constexpr uint16_t kPathLabel = 75;
}  // namespace

int32_t TextureReadQueue_ReadFile(const char* path, uint64_t offset, uint64_t size, void* destination) {
    FileHandle handle{};
    if (!FileHandle_Open(&handle, path, 0)) return kTextureReadFailed;
    const uint64_t got = FileHandle_Read(&handle, offset, size, destination, 0);
    FileHandle_Close(&handle);
    return got == size ? kTextureReadOk : 4;
}

TextureReadQueue::TextureReadQueue() : head_(&stub_), tail_(&stub_), reader_(TextureReadQueue_ReadFile) {}

TextureReadQueue::~TextureReadQueue() {
    for (TextureReadRequest* r : all_) {
        std::free(r->buffer);
        ShortString_Destroy(r->path);
        delete r;
    }
}

TextureReadRequest* TextureReadQueue::Submit(const TextureReadParams& params, uint32_t* generation) {
    TextureReadRequest* r = nullptr;
    {
        std::lock_guard<std::mutex> guard(freeLock_);
        if (!free_.empty()) {
            r = free_.back();
            free_.pop_back();
        } else {
            r = new TextureReadRequest();
            ShortString_InitWithLabel(r->path, kPathLabel);
            all_.push_back(r);
        }
    }
    const char* path = params.path != nullptr ? params.path : "";
    ShortString_Assign(r->path, path, std::strlen(path));
    r->fileOffset = params.fileOffset;
    r->byteCount = params.byteCount;
    // Sizes past what the buffer may hold are kept as asked, and refused at
    // the read.
    r->bufferSize = params.byteCount + params.padding;
    if (r->bufferSize < params.byteCount) r->bufferSize = ~uint64_t{0};
    r->readComplete = params.readComplete;
    r->completion = params.completion;
    r->userData = params.userData;
    r->buffer = nullptr;
    if (generation != nullptr) *generation = r->generation.load(std::memory_order_relaxed);

    // Counted before it is linked, so the count never runs below what the
    // owner has yet to finish.
    pending_.fetch_add(1, std::memory_order_acq_rel);
    r->link.next.store(nullptr, std::memory_order_relaxed);
    TextureReadLink* previous = head_.exchange(&r->link, std::memory_order_acq_rel);
    previous->next.store(&r->link, std::memory_order_release);
    return r;
}

// The consumer side of the intrusive multi-producer list: the stub node keeps
// it non-empty, so producers never touch the tail. A producer between its
// exchange and its link leaves the list looking empty for now; the request is
// taken at the next update.
TextureReadRequest* TextureReadQueue::Pop() {
    TextureReadLink* tail = tail_;
    TextureReadLink* next = tail->next.load(std::memory_order_acquire);
    if (tail == &stub_) {
        if (next == nullptr) return nullptr;
        tail_ = next;
        tail = next;
        next = next->next.load(std::memory_order_acquire);
    }
    if (next != nullptr) {
        tail_ = next;
        return reinterpret_cast<TextureReadRequest*>(tail);
    }
    if (tail != head_.load(std::memory_order_acquire)) return nullptr;
    stub_.next.store(nullptr, std::memory_order_relaxed);
    TextureReadLink* previous = head_.exchange(&stub_, std::memory_order_acq_rel);
    previous->next.store(&stub_, std::memory_order_release);
    next = tail->next.load(std::memory_order_acquire);
    if (next == nullptr) return nullptr;
    tail_ = next;
    return reinterpret_cast<TextureReadRequest*>(tail);
}

void TextureReadQueue::Finish(TextureReadRequest* r) {
    std::free(r->buffer);
    r->buffer = nullptr;
    r->generation.fetch_add(1, std::memory_order_acq_rel);
    pending_.fetch_sub(1, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> guard(freeLock_);
    free_.push_back(r);
}

void TextureReadQueue::Update(GraphicsDevice* device) {
    while (TextureReadRequest* r = Pop()) {
        if (!ShortString_IsEmpty(r->path)) {
            int32_t status = kTextureReadFailed;
            if (r->bufferSize <= kTextureReadMaxBuffer) {
                r->buffer = static_cast<uint8_t*>(std::calloc(1, r->bufferSize != 0 ? r->bufferSize : 1));
                if (r->buffer != nullptr)
                    status = reader_(ShortString_CStr(r->path), r->fileOffset, r->byteCount, r->buffer);
            }
            if (r->readComplete != nullptr) r->readComplete(status, r);
        }
        waiting_.push_back(r);
    }
    // Completions in submission order; one that answers 2 is asked again at
    // the next update.
    size_t kept = 0;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        TextureReadRequest* r = waiting_[i];
        if (r->completion != nullptr && r->completion(device, r) == 2)
            waiting_[kept++] = r;
        else
            Finish(r);
    }
    waiting_.resize(kept);
}

}  // namespace orrery
