// Runs a camera's ordered list of image effects from a source render
// texture to a destination, each effect reading one texture and writing the
// next, ping-ponging through pooled temporaries. The source is copied into a
// temporary first when the first effect asks for a copy, and an effect whose
// input is the destination writes a temporary that is copied back. Every
// temporary taken goes back to the pool before the run ends; the caller's
// source and destination never do. Render thread.
#pragma once

#include <cstdint>

#include "gfx/passes/stereo_pass_setup.h"

namespace orrery {

class RenderTargetTexture;

using ImageEffectCallback = void (*)(void* effect, RenderTargetTexture* source,
                                     RenderTargetTexture* destination);

// Kind of an effect that reads a copy of its source.
inline constexpr int32_t kImageEffectNeedsSourceCopy = 2;

struct ImageEffectEntry {
    void* effect;
    ImageEffectCallback callback;
    uint8_t forceLowRange;  // this and later temporaries use the low-range format
    int32_t kind;
};
static_assert(sizeof(ImageEffectEntry) == 24);

struct ImageEffectList {
    const ImageEffectEntry* entries;
    uint64_t reserved;
    int32_t count;
};

// Resolves the target's multi-sampled colour surface (and its depth
// surface) with flags 4 * flagByte; without a target, the display's.
void Target_ResolveSurfaces(RenderTargetTexture* target, uint8_t flagByte);

// Entries without an effect callback are skipped with an error, as is a
// list whose count has no entries behind it.
void ImageEffectChain_Run(PassDrawContext* context, RenderTargetTexture* source,
                          RenderTargetTexture* destination, uint32_t flags, const ImageEffectList& effects);

}  // namespace orrery
