#pragma once
// Decoding a whole CRN file into one buffer of GPU blocks for upload: every
// kept mip level of every face, face-major.
#include <cstdint>

namespace orrery {

// data/size: the file (on success `size` receives the buffer's byte size).
// format: set to 97, 99, 101, 118 or 124 for CRN format ids 0, 1, 2, 10 and
// 12, else left as the caller set it. mipCount, width, height, faceCount:
// the caller's texture; firstLevel: top levels to skip. The buffer is
// allocated under `label` (alignment 16) and owned by the caller; null on
// failure, with one logged error.
uint8_t* LoadCrnTexture(const uint8_t* data, uint64_t* size, uint32_t* format, int32_t mipCount,
                        int32_t width, int32_t height, int32_t faceCount, uint16_t label, int32_t firstLevel);

}  // namespace orrery
