#pragma once

#include <cstddef>
#include <cstdint>
#include <bit>
#include <cstring>
#include <span>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "serialize/streams/stream_bytes.h"
#include "serialize/streams/stream_flags.h"

namespace orrery {

struct CachedWriter;

// Receives the bytes of a writer. Extend is called when the cursor has
// reached the capacity end and `extra` more bytes are to be written. A
// growing buffer makes room for all of them, keeping what was written and
// moving cursor, block base and capacity end together; a sink of fixed
// blocks may instead start a new block (block base and cursor at its first
// byte; block bases lie at multiples of 4 of the whole data), and the writer
// then fills it and asks again. At least one byte of room afterwards; false
// when it cannot.
class StreamWriteSink {
public:
    virtual ~StreamWriteSink() = default;
    virtual bool Extend(CachedWriter* cache, uint64_t extra) = 0;
};

struct CachedWriter {
    uint8_t* cursor = nullptr;       // next free byte
    uint8_t* blockBase = nullptr;    // reference point of the alignment rule
    uint8_t* capacityEnd = nullptr;  // one past the last writable byte
    StreamWriteSink* sink = nullptr;
    // Set when the sink could not make room; later writes are dropped.
    bool failed = false;
};

static_assert(offsetof(CachedWriter, cursor) == 0);
static_assert(offsetof(CachedWriter, blockBase) == 8);
static_assert(offsetof(CachedWriter, capacityEnd) == 16);

struct BinaryStreamWriter {
    StreamFlags flags = 0;
    CachedWriter cache;
};

static_assert(offsetof(BinaryStreamWriter, flags) == 0);
static_assert(offsetof(BinaryStreamWriter, cache) == 8);

// Attaches the writer to a sink; the sink sets up the first buffer on the
// first write. Inline, as are the fast paths and the slow path's hand-over
// below: a writer whose address its owner never hands to another routine
// keeps its cursor and end in registers across a run of inlined writes.
inline void BinaryStreamWriter_Open(BinaryStreamWriter* writer, StreamWriteSink* sink, StreamFlags flags) {
    writer->flags = flags;
    writer->cache = CachedWriter{};
    writer->cache.sink = sink;
    writer->cache.failed = sink == nullptr;
}

// Appends `count` bytes at the cursor, making room as needed (a run may be
// split across blocks). The slow path of fixed-size writes, and every bulk
// and padding write.
void BinaryStreamWriter_WriteSlow(CachedWriter* cache, const void* source, uint64_t count);

// The slow path of a fixed-size write, taking the value's bytes in a word.
// The fast path hands it a copy of the writer's state made on the slow
// branch alone, never the writer's own address, so the caller's writer need
// not live in memory while its fast paths run; and the arguments fit in
// registers, so the caller's loop keeps no argument area on its stack.
void BinaryStreamWriter_WriteSlowValue(CachedWriter* cache, uint64_t bits, uint64_t count);

inline bool BinaryStreamWriter_Failed(const BinaryStreamWriter* writer) { return writer->cache.failed; }

// Bytes written since the block base.
inline uint64_t BinaryStreamWriter_Offset(const BinaryStreamWriter* writer) {
    return static_cast<uint64_t>(writer->cache.cursor - writer->cache.blockBase);
}

// Fixed-size value of 1, 2, 4 or 8 bytes: one compare and one store inline.
template <class T>
inline void BinaryStreamWriter_Write(BinaryStreamWriter* writer, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    CachedWriter& cache = writer->cache;
    if (stream_detail::HasRoom(cache.cursor, cache.capacityEnd, sizeof(T))) [[likely]] {
        stream_detail::StoreUnaligned(cache.cursor, value);
        cache.cursor += sizeof(T);
    } else {
        // The value in a word, so that the fast path never needs it in memory.
        CachedWriter copy = cache;
        BinaryStreamWriter_WriteSlowValue(
            &copy, std::bit_cast<typename stream_detail::WordOf<sizeof(T)>::Word>(value), sizeof(T));
        cache = copy;
    }
}

// A run of fixed-size values (1, 2, 4 or 8 bytes each) with one room check
// for the whole run:
//
//   BinaryStreamWriter_WriteRun(writer, box.x, box.y, box.width, box.height, box.flags);
//
// The bytes are those of writing each value on its own, in order. When the
// run does not fit in the room left, each value takes its own fast or slow
// path, so a run may straddle a block boundary.
template <class... Ts>
inline void BinaryStreamWriter_WriteRun(BinaryStreamWriter* writer, const Ts&... values) {
    static_assert(((std::is_trivially_copyable_v<Ts> &&
                    (sizeof(Ts) == 1 || sizeof(Ts) == 2 || sizeof(Ts) == 4 || sizeof(Ts) == 8)) &&
                   ...));
    constexpr size_t kBytes = (sizeof(Ts) + ...);
    CachedWriter& cache = writer->cache;
    if (stream_detail::HasRoom(cache.cursor, cache.capacityEnd, kBytes)) [[likely]] {
        stream_detail::StoreRun(cache.cursor, values...);
        cache.cursor += kBytes;
    } else {
        (BinaryStreamWriter_Write(writer, values), ...);
    }
}

// Alignment rule: zero bytes up to the next multiple of 4 counted from the
// block base, on 32 bits.
inline void BinaryStreamWriter_Align(BinaryStreamWriter* writer) {
    static const uint32_t kZeroWord = 0;
    CachedWriter& cache = writer->cache;
    uint32_t offset = static_cast<uint32_t>(cache.cursor - cache.blockBase);
    uint32_t pad = ((offset + 3u) & 0xFFFFFFFCu) - offset;
    if (pad != 0) BinaryStreamWriter_WriteSlow(&cache, &kZeroWord, pad);
}

void BinaryStreamWriter_WriteInt32x2(BinaryStreamWriter* writer, const void* source);
void BinaryStreamWriter_WriteInt32x3(BinaryStreamWriter* writer, const void* source);
void BinaryStreamWriter_WriteInt32x4(BinaryStreamWriter* writer, const void* source);

// Array of plain elements: int32 count, every element in one bulk write,
// padding to 4.
template <class T>
void BinaryStreamWriter_WritePlainArray(BinaryStreamWriter* writer, std::span<const T> elements) {
    static_assert(std::is_trivially_copyable_v<T>);
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(elements.size()));
    if (!elements.empty())
        BinaryStreamWriter_WriteSlow(&writer->cache, elements.data(), elements.size_bytes());
    BinaryStreamWriter_Align(writer);
}

// Array whose elements have their own binary write.
template <class T, class WriteElement>
void BinaryStreamWriter_WriteArrayWith(BinaryStreamWriter* writer, std::span<const T> elements,
                                       WriteElement&& writeElement) {
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(elements.size()));
    for (const T& element : elements) writeElement(element, writer);
    BinaryStreamWriter_Align(writer);
}

// String: int32 length, the text in one bulk write, padding to 4.
void BinaryStreamWriter_WriteString(BinaryStreamWriter* writer, const ShortString& string);

template <class T>
void BinaryStreamWriter_WriteArray(BinaryStreamWriter* writer, const LabeledArray<T>& array) {
    BinaryStreamWriter_WritePlainArray<T>(writer, std::span<const T>(array.data, array.count));
}

}  // namespace orrery
