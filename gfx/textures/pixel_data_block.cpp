/*
 * Builds a pixel block object under a memory label, with one zeroed byte per cell of its width and
 * height.
 */
#include "gfx/textures/pixel_data_block.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

PixelDataBlock* PixelDataBlock_Create(uint16_t label, int32_t width, int32_t height) {
    void* memory = MemoryLabel_Allocate(sizeof(PixelDataBlock), alignof(PixelDataBlock), label, __FILE__, __LINE__);
    auto* block = new (memory) PixelDataBlock(label);
    block->width = width > 0 ? width : 0;
    block->height = height > 0 ? height : 0;
    // Negative sizes were clamped to 0, so either one gives an empty block; 4 by 3 gives 12 bytes.
    const uint64_t bytes = static_cast<uint64_t>(block->width) * static_cast<uint64_t>(block->height);
    if (bytes != 0) {
        LabeledArray_SetCapacity(block->data, bytes);
        std::memset(block->data.data, 0, bytes);
    }
    block->data.count = bytes;
    return block;
}

}  // namespace orrery
