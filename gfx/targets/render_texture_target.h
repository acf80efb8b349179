// A render texture as the object a bind asks for its surfaces: created on
// first bind, its colour surface (none for a depth-only texture) over its
// depth surface.
//
//   RenderTextureTarget target(texture);
//   BindTargetObject(&target, mip, face, -1, 0);
#pragma once

#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"

namespace orrery {

class RenderTextureTarget final : public RenderTargetObject {
public:
    explicit RenderTextureTarget(RenderTargetTexture* texture) : texture_(texture) {}
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    bool hasOwnViewport() override { return false; }
    void prepareForBinding() override {}
    bool ensureCreated() override;
    void fillRenderTargetSetup(RenderTargetSetup* setup, int32_t mipLevel, int32_t cubeFace,
                               int32_t depthSlice, uint32_t flags) override;
    bool wantsOrientationFlag() override { return false; }
    int32_t GetStereoKind() override { return stereoKind; }
    int32_t GetSliceCount() override { return texture_->GetSliceCount(); }
    int32_t GetDimension() override { return texture_->desc.dimension; }
    const DeviceSurfaceRecord* GetColorSurface() override {
        return RenderSurface_DeviceRecord(texture_->colorSurface.get());
    }
    RenderTargetTexture* Texture() const { return texture_; }

    int32_t stereoKind = 0;

private:
    RenderTargetTexture* texture_;
};

// The part a render texture carries (made on first ask, under the texture's
// label, freed with the texture); null for null.
RenderTargetObject* RenderTargetTexture_GetTargetPart(RenderTargetTexture* texture);
void RenderTargetTexture_ReleaseTargetPart(RenderTargetTexture* texture);

// Binds mip `level` of cube face `face` (at `slice`) of the target: its own
// surfaces when created, else the device's current ones (reported when the
// target has surfaces that were never made).
void RenderTargetSurfaces_BindFace(RenderTargetTexture* target, int32_t level, int32_t face, int32_t slice,
                                   uint32_t flags);
// Before the faces of `faceMask` are drawn into one by one: the faces live
// in the texture's one set of surfaces, which must exist first (made now
// with `create`). False when they do not exist afterwards.
bool RenderTargetTexture_PrepareFaceRender(RenderTargetTexture* texture, uint32_t faceMask, bool create);

}  // namespace orrery
