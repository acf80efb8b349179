/*
 * Records cube filter and blit calls in one shared list that grows until it is cleared.
 */
#include "render/probes/cube_texture_ops.h"

namespace orrery {

namespace {
// The list is built on first use, so it exists whichever caller comes first.
std::vector<CubeTextureOp>& Ops() {
    static std::vector<CubeTextureOp> ops;
    return ops;
}
}  // namespace

void CubeTexture_FilterLevels(RenderTargetTexture* source, RenderTargetTexture* scratch, bool /*cube*/,
                              uint32_t faceMask, int32_t firstLevel, int32_t levelCount, bool flag) {
    Ops().push_back({kCubeTextureOpFilter, source, scratch, faceMask, firstLevel, levelCount, flag});
}

void CubeTexture_BlitWithMaterial(RenderTargetTexture* source, RenderTargetTexture* /*sourceAgain*/,
                                  int32_t pass, TextureBase* destination) {
    // A blit keeps its pass in faceMask and zeroes the level fields, so a reader has to check kind
    // first.
    Ops().push_back({kCubeTextureOpBlit, source, destination, static_cast<uint32_t>(pass), 0, 0, false});
}

const std::vector<CubeTextureOp>& CubeTextureOps_Recorded() { return Ops(); }
void CubeTextureOps_Clear() { Ops().clear(); }

}  // namespace orrery
