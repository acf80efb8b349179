/*
 * Appends values to a cached output block and asks the sink for more room when the block runs out.
 * Strings and single values that take the slow path share one copy routine, which drops everything
 * once the cache has failed. Open must run first, as it sets the sink and clears the cache.
 */
#include "serialize/binary_stream_writer.h"

namespace orrery {

void BinaryStreamWriter_Open(BinaryStreamWriter* writer, StreamWriteSink* sink, StreamFlags flags) {
    writer->flags = flags;
    writer->cache = CachedWriter{};
    writer->cache.sink = sink;
    // Without a sink the writer starts out failed, so the slow path copies nothing.
    writer->cache.failed = sink == nullptr;
}

void BinaryStreamWriter_WriteSlow(CachedWriter* cache, const void* source, uint64_t count) {
    if (count == 0 || cache->failed)
        return;
    // With 4 bytes left a count of 4 is copied at once; with 3 left the sink is asked first.
    if (static_cast<uint64_t>(cache->capacityEnd - cache->cursor) < count) {
        // The room is measured again after Extend succeeds, and a write that still does not fit
        // fails whole, with no partial copy.
        if (cache->sink == nullptr || !cache->sink->Extend(cache, count) ||
            static_cast<uint64_t>(cache->capacityEnd - cache->cursor) < count) {
            cache->failed = true;
            return;
        }
    }
    std::memcpy(cache->cursor, source, static_cast<size_t>(count));
    cache->cursor += count;
}

void BinaryStreamWriter_WriteSlowValue(CachedWriter* cache, uint64_t bits, uint64_t count) {
    // This limits count to 8. For example, bits 0x1234 with count 2 writes 34 and then 12.
    uint8_t bytes[8];
    std::memcpy(bytes, &bits, 8);  // little-endian: the value's bytes come first
    BinaryStreamWriter_WriteSlow(cache, bytes, count);
}

void BinaryStreamWriter_WriteString(BinaryStreamWriter* writer, const ShortString& string) {
    const size_t length = ShortString_Size(string);
    // The length is written even for an empty string, which then consists of a zero count and the
    // alignment.
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(length));
    if (length != 0)
        BinaryStreamWriter_WriteSlow(&writer->cache, ShortString_CStr(string), length);
    BinaryStreamWriter_Align(writer);
}

void BinaryStreamWriter_WriteInt32x2(BinaryStreamWriter* writer, const void* source) {
    const uint32_t* in = static_cast<const uint32_t*>(source);
    BinaryStreamWriter_Write(writer, in[0]);
    BinaryStreamWriter_Write(writer, in[1]);
}

void BinaryStreamWriter_WriteInt32x3(BinaryStreamWriter* writer, const void* source) {
    const uint32_t* in = static_cast<const uint32_t*>(source);
    BinaryStreamWriter_Write(writer, in[0]);
    BinaryStreamWriter_Write(writer, in[1]);
    BinaryStreamWriter_Write(writer, in[2]);
}

void BinaryStreamWriter_WriteInt32x4(BinaryStreamWriter* writer, const void* source) {
    const uint32_t* in = static_cast<const uint32_t*>(source);
    BinaryStreamWriter_Write(writer, in[0]);
    BinaryStreamWriter_Write(writer, in[1]);
    BinaryStreamWriter_Write(writer, in[2]);
    BinaryStreamWriter_Write(writer, in[3]);
}

}  // namespace orrery
