#include "core/dense_hash.h"

#include <cstdlib>

namespace orrery {

alignas(16) const uint32_t EmptyBucketArray[32] = {
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty, kDenseHashEmpty,
    kDenseHashEmpty, kDenseHashEmpty};

void* DenseHash_AllocateBuckets(size_t bytes, size_t alignment, uint16_t label) {
    (void)label;
    return std::aligned_alloc(alignment < 8 ? 8 : alignment, (bytes + 7) & ~size_t{7});
}

void DenseHash_FreeBuckets(void* buckets, uint16_t label) {
    (void)label;
    std::free(buckets);
}

}  // namespace orrery
