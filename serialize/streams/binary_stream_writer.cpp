/*
 * Appends raw bytes at a cursor and, when the current buffer runs out, asks the writer's sink for
 * more room and carries on. WriteSlow does the real work; the word, string and padding writes end
 * in it. A failure is kept in the cache, so a long sequence of writes can be checked once at its
 * end.
 */
#include "serialize/streams/binary_stream_writer.h"

#include "core/expensive_checks.h"

namespace orrery {

void BinaryStreamWriter_WriteSlow(CachedWriter* cache, const void* source, uint64_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(source);
    // With 6 bytes of room and 10 to write, the first pass copies 6, the next asks the sink for
    // the remaining 4, and the last copies those.
    while (count != 0 && !cache->failed) {
        uint64_t room = static_cast<uint64_t>(cache->capacityEnd - cache->cursor);
        if (room == 0) {
            [[maybe_unused]] const uint64_t offset = static_cast<uint64_t>(cache->cursor - cache->blockBase);
            // The capacity test catches an Extend that returns true yet leaves no room, which
            // would otherwise repeat this loop forever.
            if (cache->sink == nullptr || !cache->sink->Extend(cache, count) ||
                cache->capacityEnd <= cache->cursor) {
                cache->failed = true;
                return;
            }
            // A grown buffer keeps the offset from its block base, a new block starts at its base; anything
            // else puts the alignment padding in the wrong place.
            ORRERY_EXPENSIVE_CHECK(cache->cursor >= cache->blockBase &&
                                       (static_cast<uint64_t>(cache->cursor - cache->blockBase) == offset ||
                                        cache->cursor == cache->blockBase),
                                   "the sink lost the write position: its Extend likely moved the cursor "
                                   "without the block base");
            continue;
        }
        const uint64_t piece = room < count ? room : count;
        std::memcpy(cache->cursor, from, static_cast<size_t>(piece));
        cache->cursor += piece;
        from += piece;
        count -= piece;
    }
}

void BinaryStreamWriter_WriteSlowValue(CachedWriter* cache, uint64_t bits, uint64_t count) {
    uint8_t bytes[8];
    std::memcpy(bytes, &bits, 8);  // little-endian: the value's bytes come first
    BinaryStreamWriter_WriteSlow(cache, bytes, count);
}

void BinaryStreamWriter_WriteString(BinaryStreamWriter* writer, const ShortString& string) {
    // At an aligned offset, 5 characters take 4 bytes of length, 5 of text and 3 of padding. An
    // empty string is just its zero length.
    const size_t length = ShortString_Size(string);
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(length));
    if (length != 0) BinaryStreamWriter_WriteSlow(&writer->cache, ShortString_CStr(string), length);
    BinaryStreamWriter_Align(writer);
}

void BinaryStreamWriter_WriteInt32x2(BinaryStreamWriter* writer, const void* source) {
    // The values go out one by one, so the group may straddle a block boundary.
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
