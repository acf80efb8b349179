#pragma once

#include <cstdint>
#include <span>

#include "core/memory/memory_label.h"
#include "serialize/streams/binary_stream_writer.h"

namespace orrery {

// One contiguous, growing buffer under a memory label: the block base stays
// the start of the buffer, so alignment counts from the first byte written.
class MemoryStreamSink final : public StreamWriteSink {
public:
    static constexpr MemoryLabel kDefaultLabel = 77;

    explicit MemoryStreamSink(MemoryLabel label = kDefaultLabel, uint64_t initialCapacity = 0);
    ~MemoryStreamSink() override;
    MemoryStreamSink(const MemoryStreamSink&) = delete;
    MemoryStreamSink& operator=(const MemoryStreamSink&) = delete;

    bool Extend(CachedWriter* cache, uint64_t extra) override;

    // Gives the writer the buffer (call once after BinaryStreamWriter_Open).
    // Inline, so that attaching hands no routine the writer's address.
    void Attach(CachedWriter* cache) const {
        cache->blockBase = cache->cursor = data_;
        cache->capacityEnd = data_ != nullptr ? data_ + capacity_ : nullptr;
    }

    // The bytes written so far through `cache`.
    std::span<const uint8_t> Written(const CachedWriter& cache) const {
        return std::span<const uint8_t>(data_, static_cast<size_t>(cache.cursor - cache.blockBase));
    }

private:
    uint8_t* data_ = nullptr;
    uint64_t capacity_ = 0;
    MemoryLabel label_;
};

}  // namespace orrery
