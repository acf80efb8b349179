/*
 * Sizes four buffer blocks alike for one image and tracks in a flag per block which have been set
 * up since the consumer last took them. The constructor and destructor pair construction and
 * release of the blocks.
 */
#include "components/image_buffer_set.h"

#include <new>

#include "image/image_size.h"
#include "services/logging/log_report.h"

namespace orrery {

ImageBufferSet::ImageBufferSet() {
    for (GpuBufferBlock& block : blocks) GpuBufferBlock_Construct(&block);
}
ImageBufferSet::~ImageBufferSet() {
    for (GpuBufferBlock& block : blocks) GpuBufferBlock_Release(&block);
}

ImageBufferSet* ImageBufferSet_Construct(void* storage) { return new (storage) ImageBufferSet(); }

bool ImageBufferSet_Resize(ImageBufferSet* set, uint32_t width, uint32_t height) {
    const uint64_t n = TextureFormat_ImageByteSize(width, height, kImageBufferSetFormat);
    // A size of 0 is an error only when both sides are nonzero; an empty image passes. The test
    // precedes the loop, so a refusal leaves blocks and flags untouched.
    if (n > UINT32_MAX || (n == 0 && width != 0 && height != 0)) {
        LogReport_Simple("An image buffer set's image size does not fit 32 bits", __FILE__, __LINE__);
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        GpuBufferBlock_Init(&set->blocks[k], n, kImageBufferBlockLabel, nullptr);
        // Init put the block at the head of the global list; the set's
        // blocks are not the list's.
        GpuBufferBlock_Unlink(&set->blocks[k]);
        set->dirty[k] = 1;
    }
    return true;
}

uint32_t ImageBufferSet_TakeDirty(ImageBufferSet* set) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        // Blocks 0 and 2 dirty give 1 + 4 = 5; a second call straight after gives 0.
        if (set->dirty[k] != 0) bits |= 1u << k;
        set->dirty[k] = 0;
    }
    return bits;
}

}  // namespace orrery
