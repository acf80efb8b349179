// A small block compressor for saved view state, in the LZ4 block format:
// sequences of a token, literals and a back-reference, the last sequence
// literals only. The decompressor trusts nothing it reads.
#pragma once

#include <cstdint>

namespace orrery {

// Largest compressed size of n input bytes.
int32_t BlockCompress_Bound(int32_t size);
// Compresses size bytes into destination (capacity bytes); the compressed
// size, or 0 when it does not fit or the arguments are negative.
int32_t BlockCompress(const void* source, void* destination, int32_t size, int32_t capacity);
// Decompresses sourceSize bytes into at most capacity bytes: the number of
// bytes produced, ≤ 0 for malformed input or output that would not fit.
// Never reads past the source nor writes past the capacity.
int32_t BlockDecompress(const void* source, void* destination, int32_t sourceSize, int32_t capacity);
// The most bytes sourceSize compressed bytes can expand to.
int64_t BlockDecompress_MaxOutput(int64_t sourceSize);

}  // namespace orrery
