// A growable byte store of fixed 256-byte blocks that never move, so a
// stream may keep a block's begin and end while it fills or reads it. Object
// cloning writes its sources here and reads the copies back.
//
//   MemoryBlockStore store(kMemoryLabelTemp);
//   MemoryBlockStoreSink sink(store);
//   BinaryStreamWriter_Open(&writer, &sink, flags);
//   ... transfer ...
//   sink.Finish(writer.cache);                 // the store's size = bytes written
//   MemoryBlockStoreSource source(store);
//   BinaryStreamReader_Open(&reader, &source, flags);
//
// Main thread only, like the streams over it.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_block_source.h"

namespace orrery {

inline constexpr uint64_t kMemoryBlockStoreBlockSize = 256;
inline constexpr size_t kMemoryBlockStoreBlockAlignment = 16;
inline constexpr uint64_t kMemoryBlockStoreInitialTable = 512;
inline constexpr const char kMemoryBlockStoreName[] = "memory blocks";
static_assert(sizeof(kMemoryBlockStoreName) - 1 <= 13);

// The store's operations, in their slot order.
class MemoryBlockStore {
public:
    explicit MemoryBlockStore(MemoryLabel label);
    virtual ~MemoryBlockStore();
    MemoryBlockStore(const MemoryBlockStore&) = delete;
    MemoryBlockStore& operator=(const MemoryBlockStore&) = delete;

    // Stores the size and keeps size / 256 + 1 blocks (one spare block even
    // for an exact multiple of 256). Always true.
    virtual bool SetSize(uint64_t size);
    // Makes sure block `index` exists (never shrinks), hands out its begin
    // and begin + 256, and counts one use.
    virtual void GetBlock(uint64_t index, uint8_t** begin, uint8_t** end);
    // Counts one use less.
    virtual void ReleaseBlock();
    virtual uint64_t GetSize() const;
    virtual uint64_t BlockSize() const;
    virtual ShortStringView GetName() const;

    // Frees the blocks from n on, or appends fresh blocks up to n.
    void SetBlockCount(uint64_t n);

    uint64_t BlockCount() const { return blocks_.count; }
    int32_t UseCount() const { return useCount_; }
    MemoryLabel Label() const { return label_; }

private:
    MemoryLabel label_;
    uint64_t size_ = 0;
    int32_t useCount_ = 0;
    LabeledArray<uint8_t*> blocks_;
};

// The engine's names for the operations.
inline bool MemoryBlockStore_SetSize(MemoryBlockStore* store, uint64_t size) { return store->SetSize(size); }
inline void MemoryBlockStore_GetBlock(MemoryBlockStore* store, uint64_t index, uint8_t** begin,
                                      uint8_t** end) {
    store->GetBlock(index, begin, end);
}
inline void MemoryBlockStore_ReleaseBlock(MemoryBlockStore* store) { store->ReleaseBlock(); }
inline uint64_t MemoryBlockStore_GetSize(const MemoryBlockStore* store) { return store->GetSize(); }
inline uint64_t MemoryBlockStore_BlockSize(const MemoryBlockStore* store) { return store->BlockSize(); }
inline ShortStringView MemoryBlockStore_GetName(const MemoryBlockStore* store) { return store->GetName(); }
inline void MemoryBlockStore_SetBlockCount(MemoryBlockStore* store, uint64_t n) { store->SetBlockCount(n); }

// A binary writer into a store: each block is filled in turn, so runs of
// bytes are split at block ends and block bases lie at multiples of 256.
class MemoryBlockStoreSink final : public StreamWriteSink {
public:
    explicit MemoryBlockStoreSink(MemoryBlockStore& store) : store_(store) {}
    ~MemoryBlockStoreSink() override;
    MemoryBlockStoreSink(const MemoryBlockStoreSink&) = delete;
    MemoryBlockStoreSink& operator=(const MemoryBlockStoreSink&) = delete;

    bool Extend(CachedWriter* cache, uint64_t extra) override;
    // Bytes written through `cache` so far.
    uint64_t Written(const CachedWriter& cache) const;
    // Sets the store's size to the bytes written.
    void Finish(const CachedWriter& cache);

private:
    MemoryBlockStore& store_;
    uint64_t blockIndex_ = 0;
    bool holding_ = false;
};

// A binary reader over a store's first GetSize() bytes.
class MemoryBlockStoreSource final : public StreamBlockSource {
public:
    explicit MemoryBlockStoreSource(MemoryBlockStore& store) : store_(store) {}
    ~MemoryBlockStoreSource() override;
    MemoryBlockStoreSource(const MemoryBlockStoreSource&) = delete;
    MemoryBlockStoreSource& operator=(const MemoryBlockStoreSource&) = delete;

    uint64_t BlockSize() const override { return store_.BlockSize(); }
    uint64_t TotalSize() const override { return store_.GetSize(); }
    std::span<const uint8_t> LoadBlock(uint64_t index) override;

private:
    MemoryBlockStore& store_;
    bool holding_ = false;
};

}  // namespace orrery
