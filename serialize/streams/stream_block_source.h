#pragma once

#include <cstdint>
#include <span>

namespace orrery {

// Supplies the underlying data of a reader one block at a time. Blocks all
// have BlockSize() bytes except the last, which holds what remains; the block
// size is a multiple of 4 so that alignment relative to a block base matches
// alignment in the whole data.
class StreamBlockSource {
public:
    virtual ~StreamBlockSource() = default;
    virtual uint64_t BlockSize() const = 0;
    virtual uint64_t TotalSize() const = 0;
    // The bytes of block `index`, or an empty span when it cannot be had.
    virtual std::span<const uint8_t> LoadBlock(uint64_t index) = 0;
};

// Blocks cut from one byte range in memory; the range must outlive the source.
class MemoryBlockSource final : public StreamBlockSource {
public:
    // A block size of 0 makes the whole range one block.
    explicit MemoryBlockSource(std::span<const uint8_t> data, uint64_t blockSize = 0)
        : data_(data), blockSize_(blockSize != 0 ? blockSize : RoundUp4(data.size())) {}

    uint64_t BlockSize() const override { return blockSize_; }
    uint64_t TotalSize() const override { return data_.size(); }
    std::span<const uint8_t> LoadBlock(uint64_t index) override {
        if (blockSize_ == 0 || index >= (data_.size() + blockSize_ - 1) / blockSize_) return {};
        uint64_t begin = index * blockSize_;
        uint64_t size = data_.size() - begin < blockSize_ ? data_.size() - begin : blockSize_;
        return data_.subspan(begin, size);
    }

private:
    static uint64_t RoundUp4(uint64_t n) { return n == 0 ? 4 : (n + 3) & ~uint64_t{3}; }

    std::span<const uint8_t> data_;
    uint64_t blockSize_;
};

}  // namespace orrery
