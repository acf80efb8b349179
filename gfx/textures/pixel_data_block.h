// A reference-counted block of 8-bit texels, width × height bytes row by row,
// that glyph rasterisation writes into while a texture holds it. Holders take
// a reference with PixelDataBlock_Retain (atomic) and drop it with
// SharedDataBlock_Release on the header; the last one frees the block.
#pragma once

#include <cstdint>

#include "serialize/catalog/shared_blocks.h"

namespace orrery {

class PixelDataBlock : public SharedDataBlock {
public:
    explicit PixelDataBlock(uint16_t label) : SharedDataBlock(label) {}
    int32_t width = 0;
    int32_t height = 0;
};

// A zeroed block of width × height texels under the label, count 1. Sides
// below 0 are taken as 0.
PixelDataBlock* PixelDataBlock_Create(uint16_t label, int32_t width, int32_t height);
inline void PixelDataBlock_Retain(PixelDataBlock* block) { RefCounted_Retain(&block->refHeader); }
inline void PixelDataBlock_Release(PixelDataBlock* block) { SharedDataBlock_Release(&block->refHeader); }
inline uint32_t PixelDataBlock_RefCount(const PixelDataBlock* block) {
    return block->refHeader.count.load(std::memory_order_relaxed);
}

}  // namespace orrery
