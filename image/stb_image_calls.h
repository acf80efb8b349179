// The image decoder's two calls, compiled into the module so that a damaged
// file can never end the process (see stb_image_calls.cpp).
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

// The declared size of an image file the decoder knows; false for anything
// else, a damaged header included.
bool StbImage_ReadSize(const uint8_t* data, int byteCount, int* width, int* height);
// The image as rows of 8-bit samples, 1 to 4 per texel as the file holds
// them (grey, grey and alpha, colour, colour and alpha), top row first;
// false, rows untouched, when the file is refused, including a file that
// fails one of the decoder's own consistency checks part way.
bool StbImage_Decode8(const uint8_t* data, int byteCount, int* width, int* height, int* channels,
                      std::vector<uint8_t>* rows);

}  // namespace orrery
