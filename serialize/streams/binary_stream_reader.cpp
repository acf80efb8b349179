/*
 * Slow half of the buffered binary reader: it loads blocks from a source, copies ranges that cross
 * blocks and checks stored counts. The inline reads come here when the loaded block lacks room;
 * the cursor is then turned into an absolute position, and BinaryStreamReader_ReadAt copies from
 * there and sets the cursor again. All routines share the CachedReader, whose failed flag is never
 * cleared here, so callers may issue a run of reads and test for failure once at the end.
 */
#include "serialize/streams/binary_stream_reader.h"

#include <algorithm>

#include "core/expensive_checks.h"

namespace orrery {
namespace {

// Base of an empty or missing block: a real address, so that cursor
// arithmetic never starts from null.
const uint8_t kNoBytes[8] = {};

// The slow paths compute positions from the cursor: one before its block
// would turn into a read of the wrong bytes.
void CheckCursor([[maybe_unused]] const CachedReader* cache) {
    ORRERY_EXPENSIVE_CHECK(
        cache->failed || cache->cursor >= cache->blockBase,
        "the cursor lies before its block: it was likely moved back by hand, or the block was "
        "reloaded behind the reader");
}

// Makes block `index` the loaded block. A block whose size disagrees with the
// source's geometry (a short block before the last, an oversized last block)
// is treated as unreadable.
bool LoadBlock(CachedReader* cache, uint64_t index) {
    if (cache->failed || cache->source == nullptr) return false;
    uint64_t total = cache->source->TotalSize();
    uint64_t begin = index * cache->blockSize;
    // The division catches a product that wrapped around. Block 0 is exempt so that empty data can
    // still be opened. With 100 bytes in blocks of 64, block 1 must hold 36 bytes and block 2,
    // starting at 128, is refused.
    if (index != 0 && (begin / cache->blockSize != index || begin >= total)) return false;
    uint64_t expected = std::min<uint64_t>(cache->blockSize, total - std::min(begin, total));
    std::span<const uint8_t> block = cache->source->LoadBlock(index);
    if (block.size() != expected || (expected != 0 && block.data() == nullptr)) return false;
    if (expected == 0) block = std::span<const uint8_t>(kNoBytes, 0);
    // The cache changes just from here on, so a refused block leaves the previous one loaded.
    cache->blockBase = block.data();
    cache->blockEnd = block.data() + block.size();
    cache->cursor = cache->blockBase;
    cache->blockIndex = index;
    return true;
}

}  // namespace

void BinaryStreamReader_Fail(CachedReader* cache) {
    cache->failed = true;
    // Every later fast-path read now misses and lands in the slow path, which
    // refuses it.
    cache->cursor = cache->blockEnd;
}

CachedReader BinaryStreamReader_OpenCache(StreamBlockSource* source) {
    CachedReader cache;
    cache.source = source;
    cache.blockSize = source != nullptr ? source->BlockSize() : 0;
    // Alignment is counted from the block base. With block sizes a multiple of 4, each base also
    // lies at a multiple of 4 in the data, so both ways of counting agree. Block size 0 must be
    // ruled out before LoadBlock divides by it.
    if (cache.blockSize == 0 || (cache.blockSize & 3) != 0 || !LoadBlock(&cache, 0)) {
        cache.failed = true;
        // Three equal pointers leave no room, so even the first read takes the slow path and is
        // refused.
        cache.cursor = cache.blockBase = cache.blockEnd = kNoBytes;
    }
    return cache;
}

uint64_t BinaryStreamReader_Remaining(const CachedReader* cache) {
    if (cache->failed || cache->source == nullptr) return 0;
    int64_t position = BinaryStreamReader_Position(cache);
    uint64_t total = cache->source->TotalSize();
    if (position < 0 || static_cast<uint64_t>(position) >= total) return 0;
    return total - static_cast<uint64_t>(position);
}

bool BinaryStreamReader_ReadAt(CachedReader* cache, int64_t position, void* destination, uint64_t count) {
    if (cache->failed) return false;
    uint64_t total = cache->source != nullptr ? cache->source->TotalSize() : 0;
    // Compares against the bytes left instead of adding position and count, which could wrap. A
    // position equal to the total is valid when count is 0.
    if (position < 0 || static_cast<uint64_t>(position) > total ||
        count > total - static_cast<uint64_t>(position)) {
        BinaryStreamReader_Fail(cache);
        return false;
    }
    uint64_t at = static_cast<uint64_t>(position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (count != 0) {
        uint64_t index = at / cache->blockSize;
        // The loaded block is used again if it already covers the position; loading it anew would
        // be wasted work.
        if (index != cache->blockIndex && !LoadBlock(cache, index)) {
            BinaryStreamReader_Fail(cache);
            return false;
        }
        uint64_t offset = at - index * cache->blockSize;
        uint64_t available = static_cast<uint64_t>(cache->blockEnd - cache->blockBase) - offset;
        // With blocks of 64, reading 8 bytes at position 60 takes 4 from block 0 and 4 from block
        // 1, and the cursor ends at offset 4 of block 1.
        uint64_t chunk = std::min(available, count);
        std::memcpy(out, cache->blockBase + offset, chunk);
        out += chunk;
        at += chunk;
        count -= chunk;
    }
    // Leave the cursor just past the bytes. Ending exactly on a block
    // boundary leaves it at the block end; the next read loads the next block.
    uint64_t loadedBegin = cache->blockIndex * cache->blockSize;
    uint64_t loadedEnd = loadedBegin + static_cast<uint64_t>(cache->blockEnd - cache->blockBase);
    // Reached just when count was 0 and the position lies outside the loaded block, as a copy ends
    // inside or at the end of its block. A position at the end of the data selects the last block:
    // for 128 bytes in blocks of 64, 127 / 64 gives block 1, with the cursor at its end.
    if (at < loadedBegin || at > loadedEnd) {
        uint64_t index =
            at < total ? at / cache->blockSize : (total == 0 ? 0 : (total - 1) / cache->blockSize);
        if (!LoadBlock(cache, index)) {
            BinaryStreamReader_Fail(cache);
            return false;
        }
    }
    cache->cursor = cache->blockBase + (at - cache->blockIndex * cache->blockSize);
    ORRERY_EXPENSIVE_CHECK(
        cache->cursor >= cache->blockBase && cache->cursor <= cache->blockEnd,
        "the cursor left the loaded block: the source likely gave a block of another size than "
        "its geometry says");
    return true;
}

void BinaryStreamReader_ReadSlow(CachedReader* cache, void* destination, uint64_t count) {
    // Small values go through a scratch word so that a read that fails half
    // way leaves the destination as it was.
    uint8_t scratch[8];
    CheckCursor(cache);
    if (cache->failed || count > sizeof(scratch)) {
        // A count above 8 would overrun the scratch word, so it fails the stream instead of being
        // cut down.
        if (count > sizeof(scratch)) BinaryStreamReader_Fail(cache);
        return;
    }
    if (BinaryStreamReader_ReadAt(cache, BinaryStreamReader_Position(cache), scratch, count))
        std::memcpy(destination, scratch, count);
}

void BinaryStreamReader_ReadBytes(CachedReader* cache, void* destination, int64_t count) {
    if (count < 0) {
        BinaryStreamReader_Fail(cache);
        return;
    }
    if (count == 0 || cache->failed) return;
    CheckCursor(cache);
    // A cursor below the base would make the room look larger than the block, so that case goes by
    // absolute position instead.
    if (cache->cursor >= cache->blockBase &&
        static_cast<uint64_t>(count) <= static_cast<uint64_t>(cache->blockEnd - cache->cursor)) {
        std::memcpy(destination, cache->cursor, static_cast<size_t>(count));
        cache->cursor += count;
        return;
    }
    // Copies straight into the destination: a range beyond the data is refused before any byte is
    // written, but a block that fails to load part way leaves the earlier bytes there.
    BinaryStreamReader_ReadAt(cache, BinaryStreamReader_Position(cache), destination,
                              static_cast<uint64_t>(count));
}

// The destination must be aligned and large enough for two uint32_t values. If the second read
// fails, the first value stays stored.
void BinaryStreamReader_ReadInt32x2(BinaryStreamReader* reader, void* destination) {
    uint32_t* out = static_cast<uint32_t*>(destination);
    BinaryStreamReader_Read(reader, &out[0]);
    BinaryStreamReader_Read(reader, &out[1]);
}

void BinaryStreamReader_ReadInt32x3(BinaryStreamReader* reader, void* destination) {
    uint32_t* out = static_cast<uint32_t*>(destination);
    BinaryStreamReader_Read(reader, &out[0]);
    BinaryStreamReader_Read(reader, &out[1]);
    BinaryStreamReader_Read(reader, &out[2]);
}

void BinaryStreamReader_ReadInt32x4(BinaryStreamReader* reader, void* destination) {
    uint32_t* out = static_cast<uint32_t*>(destination);
    BinaryStreamReader_Read(reader, &out[0]);
    BinaryStreamReader_Read(reader, &out[1]);
    BinaryStreamReader_Read(reader, &out[2]);
    BinaryStreamReader_Read(reader, &out[3]);
}

void BinaryStreamReader_ReadString(BinaryStreamReader* reader, ShortString& string) {
    int64_t length = BinaryStreamReader_ReadCount(reader, 1);
    if (length < 0) {
        ShortString_Resize(string, 0);
        return;
    }
    if (string.Mode() == ShortStringMode::External) ShortString_Reserve(string, ShortString_Size(string));
    char* text = ShortString_Resize(string, static_cast<size_t>(length));
    // An empty string skips the bulk read but still aligns below, as the length itself was read.
    if (length != 0) {
        BinaryStreamReader_ReadBytes(&reader->cache, text, length);
        if (reader->cache.failed) {
            // Drops the text, which may be partly filled, so callers see an empty string rather
            // than a broken one.
            ShortString_Resize(string, 0);
            return;
        }
    }
    BinaryStreamReader_Align(reader);
}

int64_t BinaryStreamReader_ReadCount(BinaryStreamReader* reader, uint64_t minimumElementBytes) {
    int32_t count = 0;
    BinaryStreamReader_Read(reader, &count);
    if (reader->cache.failed) return -1;
    // A minimum of 0 counts as 1, which keeps the division valid and still bounds the count by the
    // bytes left.
    uint64_t perElement = minimumElementBytes != 0 ? minimumElementBytes : 1;
    // Dividing the remainder avoids overflow from count times size. With 50 bytes left and a
    // minimum of 12, 50 / 12 gives 4, so a count of 5 fails. Passing is no promise that larger
    // elements will fit; their own reads can still fail.
    if (count < 0 ||
        static_cast<uint64_t>(count) > BinaryStreamReader_Remaining(&reader->cache) / perElement) {
        BinaryStreamReader_Fail(&reader->cache);
        return -1;
    }
    return count;
}

}  // namespace orrery
