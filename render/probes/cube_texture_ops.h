// The two cube-texture operations probe captures finish with: filtering a
// captured cube's mip levels (through a scratch cube) and copying one cube
// into another with the copy material. Neither touches the device or the
// textures: each appends its arguments to the list of recorded calls, in
// order, which the probe capture tests read.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

class RenderTargetTexture;
class TextureBase;

struct CubeTextureOp {
    int32_t kind;  // 0 filter, 1 blit
    const void* source;
    const void* destination;
    uint32_t faceMask;  // filter: the faces; blit: the pass
    int32_t firstLevel;
    int32_t levelCount;  // -1: the rest
    bool flag;
};
inline constexpr int32_t kCubeTextureOpFilter = 0;
inline constexpr int32_t kCubeTextureOpBlit = 1;

void CubeTexture_FilterLevels(RenderTargetTexture* source, RenderTargetTexture* scratch, bool cube,
                              uint32_t faceMask, int32_t firstLevel, int32_t levelCount, bool flag);
void CubeTexture_BlitWithMaterial(RenderTargetTexture* source, RenderTargetTexture* sourceAgain, int32_t pass,
                                  TextureBase* destination);

// The recorded calls since the last clear (main thread).
const std::vector<CubeTextureOp>& CubeTextureOps_Recorded();
void CubeTextureOps_Clear();

}  // namespace orrery
