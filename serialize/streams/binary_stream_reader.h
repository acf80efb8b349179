#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_bytes.h"
#include "serialize/streams/stream_flags.h"

namespace orrery {

class ReferenceRemapper;

// The buffered block of input a reader works in. Positions in the whole data
// are blockIndex * blockSize + (cursor - blockBase).
struct CachedReader {
    const uint8_t* cursor = nullptr;
    const uint8_t* blockBase = nullptr;  // reference point of the alignment rule
    const uint8_t* blockEnd = nullptr;   // one past the last valid byte of the block
    StreamBlockSource* source = nullptr;
    uint64_t blockSize = 0;
    uint64_t blockIndex = 0;
    // Set by the first read that cannot be satisfied (truncated data, a
    // negative or oversized stored count, a block the source cannot give).
    // Sticky: once set, the reader stores nothing more into destinations.
    bool failed = false;
};

static_assert(offsetof(CachedReader, cursor) == 0);
static_assert(offsetof(CachedReader, blockBase) == 8);
static_assert(offsetof(CachedReader, blockEnd) == 16);
static_assert(offsetof(CachedReader, blockSize) == 32);
static_assert(offsetof(CachedReader, blockIndex) == 40);

struct BinaryStreamReader {
    StreamFlags flags = 0;
    ReferenceRemapper* remapper = nullptr;
    CachedReader cache;
};

static_assert(offsetof(BinaryStreamReader, flags) == 0);
static_assert(offsetof(BinaryStreamReader, remapper) == 8);
static_assert(offsetof(BinaryStreamReader, cache) == 16);

// The state of a reader attached to a source, its first block loaded. A
// source whose block size is not a positive multiple of 4 gives the failed
// state at once.
CachedReader BinaryStreamReader_OpenCache(StreamBlockSource* source);

// Attaches the reader to a source and loads its first block. Inline, with
// the state handed over by value, as are the fast paths and the slow path's
// hand-over below: a reader whose address its owner never hands to another
// routine keeps its cursor and block end in registers across a run of
// inlined reads. The slow path gets the address of a copy made only on its
// own branch: the arguments then fit in registers, so the caller's loop
// keeps no argument area on its stack and has a register more for its own
// values.
inline void BinaryStreamReader_Open(BinaryStreamReader* reader, StreamBlockSource* source, StreamFlags flags) {
    reader->flags = flags;
    reader->cache = BinaryStreamReader_OpenCache(source);
}

// Slow path of a fixed-size read (count 1, 2, 4 or 8) and of direct reads
// whose position lies outside the loaded block: copies the bytes at the
// cursor's position, loading blocks as needed, and leaves the cursor past them.
void BinaryStreamReader_ReadSlow(CachedReader* cache, void* destination, uint64_t count);

// Bulk read of string text and runs of plain elements; any count. A negative
// count fails the stream.
void BinaryStreamReader_ReadBytes(CachedReader* cache, void* destination, int64_t count);

// Reads `count` bytes at absolute position `position` of the data and leaves
// the cursor past them. False (destination untouched where possible, stream
// failed) when the range is not inside the data.
bool BinaryStreamReader_ReadAt(CachedReader* cache, int64_t position, void* destination, uint64_t count);

// Absolute position of the cursor in the data.
inline int64_t BinaryStreamReader_Position(const CachedReader* cache) {
    return static_cast<int64_t>(cache->blockIndex * cache->blockSize) + (cache->cursor - cache->blockBase);
}

// Bytes left between the cursor and the end of the data; 0 once failed.
uint64_t BinaryStreamReader_Remaining(const CachedReader* cache);

// Marks the stream failed; the reader stores nothing further.
void BinaryStreamReader_Fail(CachedReader* cache);

inline bool BinaryStreamReader_Failed(const BinaryStreamReader* reader) { return reader->cache.failed; }

// Fixed-size value of 1, 2, 4 or 8 bytes: one compare and one copy inline.
template <class T>
inline void BinaryStreamReader_Read(BinaryStreamReader* reader, T* destination) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (std::is_same_v<T, bool>) {
        // Any stored byte is a valid boolean: 0 is false, the rest true.
        uint8_t stored = *destination ? 1 : 0;
        BinaryStreamReader_Read(reader, &stored);
        *destination = stored != 0;
        return;
    }
    CachedReader& cache = reader->cache;
    const uint8_t* at = cache.cursor;
    if (stream_detail::HasRoom(at, cache.blockEnd, sizeof(T))) [[likely]] {
        *destination = stream_detail::LoadUnaligned<T>(at);
        cache.cursor = at + sizeof(T);
    } else {
        // Through a copy, so that the reader's own address is never taken.
        CachedReader copy = cache;
        BinaryStreamReader_ReadSlow(&copy, destination, sizeof(T));
        cache = copy;
    }
}

// The named sizes the transfers call.
inline void BinaryStreamReader_ReadByte(BinaryStreamReader* reader, uint8_t* destination) {
    BinaryStreamReader_Read(reader, destination);
}
inline void BinaryStreamReader_ReadInt16(BinaryStreamReader* reader, int16_t* destination) {
    BinaryStreamReader_Read(reader, destination);
}
inline void BinaryStreamReader_ReadInt32(BinaryStreamReader* reader, int32_t* destination) {
    BinaryStreamReader_Read(reader, destination);
}

// A run of fixed-size values (1, 2, 4 or 8 bytes each) with one bounds
// check for the whole run:
//
//   BinaryStreamReader_ReadRun(reader, &box.x, &box.y, &box.width, &box.height, &box.flags);
//
// The same as reading each value on its own, in order (booleans normalised
// as there). When the run is not wholly inside the loaded block, each value
// takes its own fast or slow path, so a run may straddle a block boundary and
// a read that fails part way leaves the later destinations as they were.
template <class... Ts>
inline void BinaryStreamReader_ReadRun(BinaryStreamReader* reader, Ts*... destinations) {
    static_assert(((std::is_trivially_copyable_v<Ts> &&
                    (sizeof(Ts) == 1 || sizeof(Ts) == 2 || sizeof(Ts) == 4 || sizeof(Ts) == 8)) &&
                   ...));
    constexpr size_t kBytes = (sizeof(Ts) + ...);
    CachedReader& cache = reader->cache;
    const uint8_t* at = cache.cursor;
    if (stream_detail::HasRoom(at, cache.blockEnd, kBytes)) [[likely]] {
        // Every value is loaded before any is stored: a destination of the
        // value's own type may alias the stream's bytes as far as the
        // compiler knows, and stores between the loads would keep it from
        // merging the loads, and the stores into adjacent fields, into wide
        // ones. The block is input the reader never writes, so the values
        // are those of reading one at a time.
        const auto load = [&at](auto* destination) {
            using T = std::remove_pointer_t<decltype(destination)>;
            const uint8_t* from = at;
            at += sizeof(T);
            if constexpr (std::is_same_v<T, bool>)
                return *from != 0;
            else
                return stream_detail::LoadUnaligned<T>(from);
        };
        // Braces: the loads run left to right, each from where the last ended.
        const std::tuple values{load(destinations)...};
        std::apply([&](const auto&... value) { ((*destinations = value), ...); }, values);
        cache.cursor = at;
    } else {
        (BinaryStreamReader_Read(reader, destinations), ...);
    }
}

// Alignment rule: the cursor moves to the next multiple of 4 counted from the
// block base, on 32 bits; nothing is read. The padding is still part of the
// stored data: blocks hold a multiple of 4 bytes, so a step past the loaded
// block's end means the data ends inside the padding, and the stream fails
// as cut short.
inline void BinaryStreamReader_Align(BinaryStreamReader* reader) {
    CachedReader& cache = reader->cache;
    uint32_t offset = static_cast<uint32_t>(cache.cursor - cache.blockBase);
    uint32_t aligned = (offset + 3u) & 0xFFFFFFFCu;
    if (aligned > static_cast<uint64_t>(cache.blockEnd - cache.blockBase)) [[unlikely]] {
        BinaryStreamReader_Fail(&cache);
        return;
    }
    cache.cursor = cache.blockBase + aligned;
}

// Groups of 4-byte values; each value takes its own fast-path test so a group
// may straddle a block boundary.
void BinaryStreamReader_ReadInt32x2(BinaryStreamReader* reader, void* destination);
void BinaryStreamReader_ReadInt32x3(BinaryStreamReader* reader, void* destination);
void BinaryStreamReader_ReadInt32x4(BinaryStreamReader* reader, void* destination);

// Reads a stored 32-bit element count and checks it against the bytes left:
// `minimumElementBytes` is the least any element occupies in the stream. A
// negative count or one whose elements cannot fit fails the stream and gives
// -1, so that no caller ever sizes storage from an unchecked count.
int64_t BinaryStreamReader_ReadCount(BinaryStreamReader* reader, uint64_t minimumElementBytes);

// String: int32 length, the text in one bulk read, alignment. A negative
// length or one longer than the data left empties the string and fails the
// stream. Borrowed text is never written: the string first gets its own.
void BinaryStreamReader_ReadString(BinaryStreamReader* reader, ShortString& string);

// Array of plain elements: the stored count is checked against the data
// before `resize(n)` sizes the destination and `data()` receives all
// elements in one bulk read; then the alignment rule. A bad count resizes to
// 0 and fails the stream.
template <class T, class Resize, class Data>
void BinaryStreamReader_ReadPlainArray(BinaryStreamReader* reader, Resize&& resize, Data&& data) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(!std::is_same_v<T, bool>, "bulk reads of stored bytes into bool: read them as uint8_t");
    int64_t count = BinaryStreamReader_ReadCount(reader, sizeof(T));
    if (count < 0) {
        resize(0);
        return;
    }
    resize(static_cast<size_t>(count));
    if (count != 0)
        BinaryStreamReader_ReadBytes(&reader->cache, data(), count * static_cast<int64_t>(sizeof(T)));
    BinaryStreamReader_Align(reader);
}

// Array whose elements have their own binary read; each element is assumed
// to occupy at least `minimumElementBytes` in the stream.
template <class Resize, class Element, class ReadElement>
void BinaryStreamReader_ReadArrayWith(BinaryStreamReader* reader, uint64_t minimumElementBytes,
                                      Resize&& resize, Element&& element, ReadElement&& readElement) {
    int64_t count = BinaryStreamReader_ReadCount(reader, minimumElementBytes);
    if (count < 0) {
        resize(0);
        return;
    }
    resize(static_cast<size_t>(count));
    for (int64_t i = 0; i < count && !reader->cache.failed; ++i)
        readElement(element(static_cast<size_t>(i)), reader);
    BinaryStreamReader_Align(reader);
}

template <class T>
void BinaryStreamReader_ReadArray(BinaryStreamReader* reader, LabeledArray<T>& array) {
    BinaryStreamReader_ReadPlainArray<T>(
        reader, [&](size_t n) { LabeledArray_Resize(array, n); }, [&] { return array.data; });
}

}  // namespace orrery
