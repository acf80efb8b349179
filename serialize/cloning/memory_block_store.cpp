/*
 * Keeps bytes in 256-byte heap blocks reached through a table of pointers, and adapts that store
 * to the stream writer and reader. Growing and shrinking both go through SetBlockCount, so a
 * block's address holds until the count drops to its index or below. The sink takes blocks in
 * order and sets the size when finished; the source then serves only bytes below that size. Each
 * of them holds at most one block use at a time and gives it back in its destructor, so the store
 * must outlive both.
 */
#include "serialize/cloning/memory_block_store.h"

namespace orrery {

MemoryBlockStore::MemoryBlockStore(MemoryLabel label) : label_(label) {
    LabeledArray_Init(blocks_, label);
    LabeledArray_SetCapacity(blocks_, kMemoryBlockStoreInitialTable);
}

MemoryBlockStore::~MemoryBlockStore() {
    SetBlockCount(0);
    LabeledArray_FreeAndReset(blocks_);
}

bool MemoryBlockStore::SetSize(uint64_t size) {
    size_ = size;
    SetBlockCount(size / kMemoryBlockStoreBlockSize + 1);
    return true;
}

void MemoryBlockStore::GetBlock(uint64_t index, uint8_t** begin, uint8_t** end) {
    if (index + 1 > blocks_.count) SetBlockCount(index + 1);
    *begin = blocks_[index];
    *end = blocks_[index] + kMemoryBlockStoreBlockSize;
    ++useCount_;
}

void MemoryBlockStore::ReleaseBlock() { --useCount_; }

uint64_t MemoryBlockStore::GetSize() const { return size_; }

uint64_t MemoryBlockStore::BlockSize() const { return kMemoryBlockStoreBlockSize; }

ShortStringView MemoryBlockStore::GetName() const {
    return ShortStringView{kMemoryBlockStoreName, sizeof(kMemoryBlockStoreName) - 1};
}

void MemoryBlockStore::SetBlockCount(uint64_t n) {
    // Frees the tail while the old count still covers it; when n is larger the loop has no turns.
    for (uint64_t i = n; i < blocks_.count; ++i) MemoryLabel_Release(blocks_[i], label_, __FILE__, __LINE__);
    const uint64_t old = blocks_.count;
    if (n > blocks_.Capacity()) LabeledArray_Reserve(blocks_, n, false);
    blocks_.count = n;
    for (uint64_t i = old; i < n; ++i) blocks_[i] = nullptr;
    for (uint64_t i = old; i < n; ++i)
        blocks_[i] = static_cast<uint8_t*>(MemoryLabel_Allocate(
            kMemoryBlockStoreBlockSize, kMemoryBlockStoreBlockAlignment, label_, __FILE__, __LINE__));
}

MemoryBlockStoreSink::~MemoryBlockStoreSink() {
    if (holding_) store_.ReleaseBlock();
}

bool MemoryBlockStoreSink::Extend(CachedWriter* cache, uint64_t /*extra*/) {
    // The first call opens block 0; later ones move past a full block.
    if (holding_) {
        ++blockIndex_;
        store_.ReleaseBlock();
        holding_ = false;
    }
    uint8_t* begin;
    uint8_t* end;
    store_.GetBlock(blockIndex_, &begin, &end);
    holding_ = true;
    cache->blockBase = begin;
    cache->cursor = begin;
    cache->capacityEnd = end;
    return true;
}

uint64_t MemoryBlockStoreSink::Written(const CachedWriter& cache) const {
    if (!holding_) return 0;
    return blockIndex_ * kMemoryBlockStoreBlockSize + static_cast<uint64_t>(cache.cursor - cache.blockBase);
}

// The spare block in SetSize covers a block that was opened but not yet written: with block 1 just
// opened the size is 256, and 256 / 256 + 1 = 2 blocks keep it allocated.
void MemoryBlockStoreSink::Finish(const CachedWriter& cache) { store_.SetSize(Written(cache)); }

MemoryBlockStoreSource::~MemoryBlockStoreSource() {
    if (holding_) store_.ReleaseBlock();
}

std::span<const uint8_t> MemoryBlockStoreSource::LoadBlock(uint64_t index) {
    const uint64_t size = store_.GetSize();
    const uint64_t blockSize = kMemoryBlockStoreBlockSize;
    // Rounds up, so the spare block is not served: size 512 has blocks 0 and 1 to read, and index
    // 2 gives an empty span.
    if (index >= (size + blockSize - 1) / blockSize) return {};
    if (holding_) store_.ReleaseBlock();
    uint8_t* begin;
    uint8_t* end;
    store_.GetBlock(index, &begin, &end);
    holding_ = true;
    // The last block is cut to the bytes in use: size 858 at index 3 leaves 858 - 768 = 90.
    const uint64_t left = size - index * blockSize;
    return std::span<const uint8_t>(begin, left < blockSize ? left : blockSize);
}

}  // namespace orrery
