/*
 * Holds the shared array of empty-marker words for the dense hash tables and routes bucket memory
 * to the labelled allocator.
 */
#include "core/dense_hash.h"

#include "core/memory_label.h"

namespace orrery {

// The list has 96 entries. If kEmptyBucketWords grew beyond that, the remaining words would be
// zero instead of kDenseHashEmpty, so extend both together.
alignas(16) const uint32_t EmptyBucketArray[kEmptyBucketWords] = {
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty};

// __FILE__ expands here, so the allocator is given this file and a fixed line constant, whichever
// table asked for the buckets.
void* DenseHash_AllocateBuckets(size_t bytes, size_t alignment, uint16_t label) {
    return MemoryLabel_Allocate(bytes, alignment, label, __FILE__, kDenseHashAllocLine);
}

// The label comes from the caller again because nothing here records it. The pointer is passed on
// without being compared to EmptyBucketArray, which has static storage and did not come from
// DenseHash_AllocateBuckets.
void DenseHash_FreeBuckets(void* buckets, uint16_t label) {
    MemoryLabel_Release(buckets, label, __FILE__, kDenseHashFreeLine);
}

}  // namespace orrery
