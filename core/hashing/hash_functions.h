// Hash functions of the dense hash containers. All return 32 bits; the table
// takes its index from the hash and stores it with the low two bits cleared.
//
//   uint32_t h = Jenkins32_Hash(classId);
//   uint32_t r = Jenkins32_HashSigned(slot);
//   uint32_t p = PointerHash_Fmix64(reinterpret_cast<uint64_t>(ptr));
//   uint32_t s = Fnv1a32_HashCString("name");
//
// The integer and pointer hashes are inline so every table inlines them.
#pragma once

#include <cstdint>

namespace orrery {

// Instance ids: the low 32 bits of id times 0x9E3779B1.
inline uint32_t InstanceIdHash(int32_t id) { return static_cast<uint32_t>(id) * 0x9E3779B1u; }

// Robert Jenkins' 32-bit integer hash on unsigned arithmetic: its right
// shifts are logical. The hash of the general-purpose containers.
inline uint32_t Jenkins32_Hash(uint32_t a) {
    a = a * 4097u + 0x7ED55D16u;
    a = a ^ 0xC761C23Cu ^ (a >> 19);
    a = a * 33u + 0x165667B1u;
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = a * 9u + 0xFD7046C5u;
    a = a ^ 0xB55A4F09u ^ (a >> 16);
    return a;
}

// The same six steps taken over the key as a signed value, so the right
// shifts copy the sign bit: the hash of the render side's integer sets and
// maps (ids, slots, handles), whose bucket order differs from the unsigned
// form for keys whose intermediate values go negative.
inline uint32_t Jenkins32_HashSigned(uint32_t a) {
    auto sar = [](uint32_t v, int n) { return static_cast<uint32_t>(static_cast<int32_t>(v) >> n); };
    a = a * 4097u + 0x7ED55D16u;
    a = a ^ 0xC761C23Cu ^ sar(a, 19);
    a = a * 33u + 0x165667B1u;
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = a * 9u + 0xFD7046C5u;
    a = a ^ 0xB55A4F09u ^ sar(a, 16);
    return a;
}

// The MurmurHash3 64-bit finaliser.
inline uint64_t Fmix64(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

// Pointer and 64-bit keys: the finaliser reduced modulo 2^32 - 1 (not 2^32).
inline uint32_t PointerHash_Fmix64(uint64_t key) {
    return static_cast<uint32_t>(Fmix64(key) % 0xFFFFFFFFull);
}

inline constexpr uint32_t kFnv1a32OffsetBasis = 0x811C9DC5u;
inline constexpr uint32_t kFnv1a32Prime = 0x01000193u;

// FNV-1a 32 over the bytes up to the terminating NUL.
inline uint32_t Fnv1a32_HashCString(const char* text) {
    uint32_t h = kFnv1a32OffsetBasis;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        h = (h ^ *p) * kFnv1a32Prime;
    return h;
}

}  // namespace orrery
