/*
 * Holds the parts the hash table templates share: the all-empty bucket array that tables without
 * storage probe, and labelled allocation and release of buckets.
 */
#include "core/containers/dense_hash.h"

#include "core/memory/memory_label.h"

namespace orrery {

namespace {
constexpr std::array<uint32_t, kEmptyBucketWords> MakeEmptyBuckets() {
    std::array<uint32_t, kEmptyBucketWords> words{};
    for (uint32_t& w : words) w = kDenseHashEmpty;
    return words;
}
}  // namespace

// Filled at compile time, so tables built during static initialization already read empty markers.
alignas(64) const std::array<uint32_t, kEmptyBucketWords> EmptyBucketArray = MakeEmptyBuckets();

void* DenseHash_AllocateBuckets(size_t bytes, size_t alignment, uint16_t label) {
    return MemoryLabel_Allocate(bytes, alignment, label, __FILE__, kDenseHashAllocLine);
}

void DenseHash_FreeBuckets(void* buckets, uint16_t label) {
    MemoryLabel_Release(buckets, label, __FILE__, kDenseHashFreeLine);
}

}  // namespace orrery
