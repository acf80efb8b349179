#pragma once
// The engine services the image code calls: labelled allocation, the error
// log and the fatal exit. Internal to the image module.
#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint16_t kImageRowBufferLabel = 12;   // row buffers and scratch rows
inline constexpr uint16_t kImageTemporaryLabel = 115;  // temporary images

inline constexpr const char* kRowBufferFailure = "Out of memory for the row buffers of an image conversion";

// 16-byte aligned; null when the block cannot be had.
void* ImageBlock_Allocate(size_t bytes, uint16_t label, const char* file, int line);
void ImageBlock_Free(void* block, uint16_t label, const char* file, int line);
// Logs `message` as an error.
void Image_LogError(const char* message, const char* file, int line);
// The one error for a format pair without a converter chain: names the
// source code, then the destination code.
void Image_LogMissingConverter(uint32_t srcCode, uint32_t dstCode, const char* file, int line);
[[noreturn]] void Image_FatalExit();

}  // namespace orrery
