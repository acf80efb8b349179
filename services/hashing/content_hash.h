// Content keys of stored value records, and a chainable 128-bit hash.
//
// Stored pass-state collections carry ContentHash64 keys of their records
// and 128-bit variant keys built with Hash128_Update, and the running engine
// must compute the same keys for the same bytes: neither function may ever
// change. ContentHash64 is two seeded MurmurHash3 x86_32 hashes of the bytes
// (seed 0x8F37154B, then the first result ^ 0x9E3779B9), the second in the
// high word. Hash128_Update is MurmurHash3 x64_128 whose two state words
// start from the caller's words instead of a seed, so a chain of calls over
// several fields starts from (0, 0) and folds each field in turn.
//
//   uint64_t key = ContentHash64(&block, sizeof block);
//   uint64_t w0 = 0, w1 = 0;
//   Hash128_Update(name, length, &w0, &w1);
//   Hash128_Update(&pass, 4, &w0, &w1);
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kContentHashSeed = 0x8F37154Bu;
inline constexpr uint32_t kContentHashSecondSalt = 0x9E3779B9u;

uint64_t ContentHash64(const void* data, size_t length);
void Hash128_Update(const void* data, size_t length, uint64_t* word0, uint64_t* word1);

}  // namespace orrery
