/*
 * Allocates, grows and frees the one labelled block a CachedWriter writes into. Growth may move
 * the block, so Extend carries the write position over as an offset and resets all three cache
 * pointers.
 */
#include "serialize/streams/memory_stream_sink.h"

namespace orrery {

MemoryStreamSink::MemoryStreamSink(MemoryLabel label, uint64_t initialCapacity) : label_(label) {
    if (initialCapacity != 0) {
        data_ = static_cast<uint8_t*>(MemoryLabel_Allocate(initialCapacity, 16, label_, __FILE__, __LINE__));
        capacity_ = initialCapacity;
    }
}

MemoryStreamSink::~MemoryStreamSink() {
    if (data_ != nullptr) MemoryLabel_Release(data_, label_, __FILE__, __LINE__);
}

bool MemoryStreamSink::Extend(CachedWriter* cache, uint64_t extra) {
    // The cursor is measured against data_, so a sink given an initial capacity must be attached
    // before its first Extend.
    const uint64_t used = data_ != nullptr ? static_cast<uint64_t>(cache->cursor - data_) : 0;
    uint64_t needed;
    // Refused before anything changes: buffer and cache stay as they were.
    if (__builtin_add_overflow(used, extra, &needed) || needed > (uint64_t{1} << 40)) return false;
    // With 60 bytes used and 10 more asked for, needed is 70 and a capacity of 64 doubles to 128.
    uint64_t capacity = capacity_ < 64 ? 64 : capacity_;
    while (capacity < needed) capacity *= 2;
    data_ = static_cast<uint8_t*>(
        data_ == nullptr ? MemoryLabel_Allocate(capacity, 16, label_, __FILE__, __LINE__)
                         : MemoryLabel_Reallocate(data_, capacity, 16, label_, __FILE__, __LINE__));
    capacity_ = capacity;
    cache->blockBase = data_;
    cache->cursor = data_ + used;
    cache->capacityEnd = data_ + capacity_;
    return true;
}

}  // namespace orrery
