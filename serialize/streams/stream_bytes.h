// Unaligned value access for the stream fast paths. The accesses are typed
// as the value's own width rather than as bytes: byte-typed copies may alias
// anything, which would force the stream's cursor to be reloaded and stored
// around every value in a loop of writes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace orrery::stream_detail {

typedef uint16_t UnalignedU16 __attribute__((aligned(1)));
typedef uint32_t UnalignedU32 __attribute__((aligned(1)));
typedef uint64_t UnalignedU64 __attribute__((aligned(1)));

template <size_t N>
struct WordOf;
template <>
struct WordOf<1> {
    using Word = uint8_t;
    using Unaligned = uint8_t;
};
template <>
struct WordOf<2> {
    using Word = uint16_t;
    using Unaligned = UnalignedU16;
};
template <>
struct WordOf<4> {
    using Word = uint32_t;
    using Unaligned = UnalignedU32;
};
template <>
struct WordOf<8> {
    using Word = uint64_t;
    using Unaligned = UnalignedU64;
};

// Whether `bytes` more bytes lie between the cursor and the end: compared as
// addresses, an add and a compare per value, and a cursor past the end
// (moved there by alignment) or a null buffer reads as no room.
inline bool HasRoom(const uint8_t* at, const uint8_t* end, size_t bytes) {
    return reinterpret_cast<uintptr_t>(at) + bytes <= reinterpret_cast<uintptr_t>(end);
}

template <class T>
inline void StoreUnaligned(uint8_t* at, const T& value) {
    using W = WordOf<sizeof(T)>;
    *reinterpret_cast<typename W::Unaligned*>(at) = std::bit_cast<typename W::Word>(value);
}

template <class T>
inline T LoadUnaligned(const uint8_t* at) {
    using W = WordOf<sizeof(T)>;
    return std::bit_cast<T>(
        static_cast<typename W::Word>(*reinterpret_cast<const typename W::Unaligned*>(at)));
}

// Stores the bytes of the values one after another, as StoreUnaligned of
// each in turn would, but gathered into 8-byte words first: a store per
// word, not per value, when the store queue is what limits a run of writes.
template <class... Ts>
inline void StoreRun(uint8_t* at, const Ts&... values) {
    constexpr size_t kBytes = (sizeof(Ts) + ...);
    uint64_t words[(kBytes + 7) / 8] = {};
    size_t offset = 0;
    const auto gather = [&words, &offset](const auto& value) {
        constexpr size_t kSize = sizeof(value);
        const uint64_t bits = std::bit_cast<typename WordOf<kSize>::Word>(value);
        const size_t shift = 8 * (offset % 8);
        words[offset / 8] |= bits << shift;
        // A value that straddles two words puts its high bytes in the next.
        if (shift != 0 && offset % 8 + kSize > 8) words[offset / 8 + 1] |= bits >> (64 - shift);
        offset += kSize;
    };
    (gather(values), ...);
    for (size_t word = 0; word < kBytes / 8; ++word) StoreUnaligned(at + 8 * word, words[word]);
    // The bytes past the last whole word, in pieces of 4, 2 and 1.
    constexpr size_t kTail = kBytes % 8;
    const uint64_t last = words[kBytes / 8 < (kBytes + 7) / 8 ? kBytes / 8 : 0];
    uint8_t* tail = at + kBytes - kTail;
    if constexpr (kTail >= 4) StoreUnaligned(tail, static_cast<uint32_t>(last));
    if constexpr ((kTail & 2) != 0)
        StoreUnaligned(tail + (kTail & 4), static_cast<uint16_t>(last >> (8 * (kTail & 4))));
    if constexpr ((kTail & 1) != 0) *(tail + (kTail & 6)) = static_cast<uint8_t>(last >> (8 * (kTail & 6)));
}

}  // namespace orrery::stream_detail
