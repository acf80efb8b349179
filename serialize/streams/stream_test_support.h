// Test helpers shared by the stream tests: an in-memory sink and readers over
// byte vectors with a chosen block size.
#pragma once

#include <cstdint>
#include <vector>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"

namespace orrery::testing {

// Grows a vector; capacity steps are kept small so that tests cross the
// writer's slow path often.
class VectorWriteSink final : public StreamWriteSink {
public:
    explicit VectorWriteSink(size_t step = 16) : step_(step) {}

    bool Extend(CachedWriter* cache, uint64_t extra) override {
        size_t used = cache->cursor - cache->blockBase;
        bytes_.resize(used);
        bytes_.resize(used + extra + step_);
        cache->blockBase = bytes_.data();
        cache->cursor = bytes_.data() + used;
        cache->capacityEnd = bytes_.data() + bytes_.size();
        return true;
    }

    std::vector<uint8_t> Written(const CachedWriter& cache) const {
        return std::vector<uint8_t>(cache.blockBase, cache.cursor);
    }

private:
    size_t step_;
    std::vector<uint8_t> bytes_;
};

struct WriterFixture {
    explicit WriterFixture(StreamFlags flags = 0, size_t step = 16) : sink(step) {
        BinaryStreamWriter_Open(&writer, &sink, flags);
    }
    std::vector<uint8_t> Bytes() const { return sink.Written(writer.cache); }

    VectorWriteSink sink;
    BinaryStreamWriter writer;
};

struct ReaderFixture {
    explicit ReaderFixture(std::vector<uint8_t> data, uint64_t blockSize = 0, StreamFlags flags = 0)
        : bytes(std::move(data)), source(bytes, blockSize) {
        BinaryStreamReader_Open(&reader, &source, flags);
    }
    int64_t Position() const { return BinaryStreamReader_Position(&reader.cache); }

    std::vector<uint8_t> bytes;
    MemoryBlockSource source;
    BinaryStreamReader reader;
};

}  // namespace orrery::testing
