// Unaligned value access for the stream fast paths. The accesses are typed
// as the value's own width rather than as bytes: byte-typed copies may alias
// anything, which would force the stream's cursor to be reloaded and stored
// around every value in a loop of writes.
#pragma once

#include <bit>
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

}  // namespace orrery::stream_detail
