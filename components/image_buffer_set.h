// ImageBufferSet: four data blocks of one image's byte size that scripts
// size from a width and height, each marked dirty when it is set up again
// until its consumer takes it. The blocks are the set's own: they are kept
// out of the global block list. Main thread.
#pragma once

#include <cstdint>

#include "gfx/device/gpu_buffer_block.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kImageBufferSetLabel = 120;
// The blocks' storage label and the texture format their images use.
inline constexpr MemoryLabel kImageBufferBlockLabel = 120;
inline constexpr uint32_t kImageBufferSetFormat = 8;

// Scripts hold the sets they make by address: one destroyed, or an address
// the engine never handed out, is refused before an entry point reads it.
inline constexpr HeldKind kImageBufferSetHeld{"image buffer set"};

class ImageBufferSet {
public:
    static constexpr const HeldKind& kHeldByScripts = kImageBufferSetHeld;
    ImageBufferSet();
    virtual ~ImageBufferSet();

    GpuBufferBlock blocks[4];
    uint8_t dirty[4] = {};
};
// The storage a set is made in: 768 bytes, or more where the blocks need it
// (this build's blocks keep 64 bytes of inline storage each).
inline constexpr size_t kImageBufferSetBytes = sizeof(ImageBufferSet) > 768 ? sizeof(ImageBufferSet) : 768;

ImageBufferSet* ImageBufferSet_Construct(void* storage);
// Sets every block up for one image of width x height; false (nothing
// changed) when that size does not fit 32 bits.
bool ImageBufferSet_Resize(ImageBufferSet* set, uint32_t width, uint32_t height);
// The dirty blocks as bits 0 to 3, cleared as they are taken.
uint32_t ImageBufferSet_TakeDirty(ImageBufferSet* set);

}  // namespace orrery
