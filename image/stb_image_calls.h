// The image decoder's two calls, compiled into the module so that a damaged
// file can never end the process (see stb_image_calls.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orrery {

// The declared size of an image file the decoder knows; false for anything
// else, a damaged header included.
bool StbImage_ReadSize(const uint8_t* data, int byteCount, int* width, int* height);
// The image as 8-bit RGBA rows, top row first; false, pixels untouched,
// when the file is refused, including a file that fails one of the
// decoder's own consistency checks part way.
bool StbImage_DecodeRgba8(const uint8_t* data, int byteCount, int* width, int* height, std::vector<uint8_t>* pixels);

// Rows of 1 to 4 samples per texel (grey, grey and alpha, colour, colour
// and alpha) as RGBA: grey repeated, a missing alpha opaque, as the decoder
// gives them.
void Rgba8_FromChannels(const uint8_t* rows, size_t texels, int channels, uint8_t* out);

}  // namespace orrery
