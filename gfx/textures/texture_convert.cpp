/*
 * Converts between texture formats by drawing: the source is drawn into a pooled temporary render
 * texture of the destination's format, whose pixels are then copied to the destination on the
 * device. Both entry points run ConvertCopy_Check, then CopyTextureChecked, then PrepareForCopy,
 * then the device copy, and finally release the temporary. CopyTextureChecked returns its
 * temporary to the pool itself when it fails, so a null result leaves the caller nothing to
 * release.
 */
#include "gfx/textures/texture_convert.h"

#include <algorithm>
#include <string>

#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "gfx/device/render_surface.h"
#include "gfx/device/texture_service.h"
#include "gfx/gfx_report.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_surfaces.h"
#include "gfx/targets/render_texture_target.h"
#include "gfx/texture_base.h"
#include "gfx/textures/texture_copy.h"
#include "image/texture_format_table.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

using std::to_string;

// Answers false so that a check can report and refuse in a single return statement.
bool Fail(const std::string& message) {
    Gfx_Report(kLogKindError, 0, message);
    return false;
}

// 4 is a cube and 6 a cube array, the same numbering as in TextureDimension_Name.
bool IsCube(int32_t dimension) { return dimension == 4 || dimension == 6; }

// The temporary holds a cube only when a cube source is drawn face by face.
bool DrawsFaces(const TextureBase* source, const TextureBase* destination) {
    // The source must be a plain cube, while the destination may be a cube or a cube array.
    return source->TextureDimension() == 4 && IsCube(destination->TextureDimension());
}

TextureHandle TemporaryHandle(RenderTargetTexture* temporary) {
    const DeviceSurfaceRecord* record = RenderSurface_DeviceRecord(temporary->colorSurface.get());
    return record != nullptr ? record->nativeHandle : TextureHandle{};
}

// Makes the temporary's mips when the destination has more than one and
// answers the temporary's device texture.
TextureHandle PrepareForCopy(RenderTargetTexture* temporary, const TextureBase* destination) {
    // Mips are made from the drawn top level, so this has to run after CopyTextureChecked and
    // before any copy.
    if (destination->mipCount > 1) RenderTargetTexture_GenerateMips(temporary);
    return TemporaryHandle(temporary);
}

}  // namespace

// On success the caller owns the temporary and must hand it to TemporaryTargetPool_Release. The
// destination itself is only read here, for its format, size and mip count; its pixels change in
// the callers' copy.
RenderTargetTexture* CopyTextureChecked(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                                        int32_t destinationElement) {
    const DeviceTextureHolder* from = source->DeviceRecord();
    const DeviceTextureHolder* to = destination->DeviceRecord();
    // Checked before a temporary is taken, so a bad element index costs nothing.
    if (!DeviceTexture_CheckCopyIndices(from, sourceElement, 0, to, destinationElement, 0)) return nullptr;
    const DeviceTextureDesc& d = to->createdDesc;
    // The range test guards the table lookup: a format past its end counts as having no
    // capabilities and is refused below.
    const uint32_t caps =
        d.format < kTextureFormatCount ? GetGraphicsDeviceCapabilities().formatCaps[d.format] : 0;
    // The temporary takes the destination's format, so that format has to be renderable even
    // though the destination is never drawn to.
    if ((caps & kFormatCapRenderTarget) == 0) {
        Fail("Texture conversion: format " + std::string(TextureFormatName(d.format)) + " (" +
             to_string(d.format) + ") cannot be rendered to");
        return nullptr;
    }
    const bool faces = DrawsFaces(source, destination);
    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    desc.width = d.width;
    desc.height = d.height;
    desc.colorFormat = int32_t(d.format);
    desc.depthFormat = 0;
    desc.dimension = faces ? 4 : 2;
    // Matches the destination's mip count, so that a copy level by level finds every level in the
    // temporary.
    desc.mipCount = destination->mipCount;
    desc.flags = destination->mipCount > 1 ? kRtFlagMipmapped : 0;
    RenderTargetTexture* temporary = TemporaryTargetPool_Get(desc);
    if (temporary == nullptr) return nullptr;
    if (!RenderTargetTexture_CreateSurfaces(temporary)) {
        // From here on each failure has to give the temporary back before returning.
        TemporaryTargetPool_Release(temporary);
        Fail("Texture conversion: the temporary render texture could not be created");
        return nullptr;
    }
    RenderTextureTarget target(temporary);
    uint32_t flags = kPassFlagBind;
    // Only a 2D array source picks a slice; -1 stands for none. Both entry points refuse arrays in
    // ConvertCopy_Check, so -1 is what they get.
    const int32_t slice = source->TextureDimension() == 5 ? sourceElement : -1;
    // `flags` goes in by pointer, so the draws below must use the value as it stands after this
    // call.
    Material* material = PreparedVariant_Select(false, source->TextureDimension(), from->createdDesc.format,
                                                slice, &target, target.GetSliceCount(), &flags);
    if (material == nullptr) {
        TemporaryTargetPool_Release(temporary);
        Fail("Texture conversion: no copy material");
        return nullptr;
    }
    PassDrawContext context;
    if (faces) {
        for (int32_t face = 0; face < 6; ++face) {
            // Each face is bound here explicitly, which is why the bind flag is removed from the
            // draw that follows.
            FullScreenPass_BindTarget(&target, 0, kPassFlagBind, face);
            FullScreenPass_DrawTexture(&context, source, &target, -1, Material_Shader(material), material,
                                       flags & ~kPassFlagBind, face);
        }
    } else {
        // The bind flag stays in `flags` here, since no separate bind comes before this draw.
        FullScreenPass_DrawTexture(&context, source, &target, -1, Material_Shader(material), material, flags,
                                   slice < 0 ? 0 : slice);
    }
    return temporary;
}

bool ConvertCopy_Check(TextureBase* source, TextureBase* destination) {
    // Has to come first, as the later checks call through both pointers.
    if (source == nullptr || destination == nullptr) return Fail("Texture conversion: a texture is null");
    if ((GetGraphicsDeviceCapabilities().conversionBits & 0x10) == 0)
        return Fail("Texture conversion: the device cannot convert textures");
    if (!DeviceTexture_CheckCopySupported(source->DeviceRecord(), destination->DeviceRecord())) return false;
    if (destination->CpuData() != nullptr)
        return Fail(
            "Texture conversion: the destination keeps CPU pixel data, which a conversion cannot "
            "update; make it non-readable");
    // Only sources are limited by dimension. An array or cube array destination passes, which lets
    // Texture_ConvertElement write into one of its elements.
    if (source->TextureDimension() == 6)
        return Fail("Texture conversion: cube array sources are not supported");
    if (source->TextureDimension() == 5)
        return Fail("Texture conversion: 2D array sources are not supported");
    return true;
}

bool Texture_ConvertWhole(TextureBase* source, TextureBase* destination) {
    if (!ConvertCopy_Check(source, destination)) return false;
    // Together with the source checks above, this keeps arrays and cube arrays out of whole
    // conversions on both sides.
    if (source->TextureDimension() != destination->TextureDimension())
        return Fail("Texture conversion: dimensions differ (" + to_string(source->TextureDimension()) +
                    " and " + to_string(destination->TextureDimension()) + ")");
    RenderTargetTexture* temporary = CopyTextureChecked(source, 0, destination, 0);
    if (temporary == nullptr) return false;
    const TextureHandle from = PrepareForCopy(temporary, destination);
    const DeviceTextureDesc& d = destination->DeviceRecord()->createdDesc;
    DeviceBox box;
    box.width = d.width;
    box.height = d.height;
    // The box depth counts faces here. As both dimensions are equal by now, it is 6 exactly for a
    // cube.
    box.depth = DrawsFaces(source, destination) ? 6 : 1;
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->CopyTexture(from, box, destination->DeviceRecord()->nativeTexture, 0, 0, 0);
    // Released only after the copy, because `from` is the temporary's own device texture.
    TemporaryTargetPool_Release(temporary);
    return true;
}

bool Texture_ConvertElement(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                            int32_t destinationElement) {
    if (!ConvertCopy_Check(source, destination)) return false;
    RenderTargetTexture* temporary =
        CopyTextureChecked(source, sourceElement, destination, destinationElement);
    if (temporary == nullptr) return false;
    const TextureHandle from = PrepareForCopy(temporary, destination);
    // A plain temporary holds the drawn element as its only one; a cube
    // temporary holds every face, so the source face is read from it.
    const int32_t element = DrawsFaces(source, destination) ? sourceElement : 0;
    const DeviceTextureDesc& d = destination->DeviceRecord()->createdDesc;
    const TextureHandle to = destination->DeviceRecord()->nativeTexture;
    GraphicsDevice* device = GetGraphicsDevice();
    // A mip count of 0 or less still copies the top level.
    const int32_t mips = destination->mipCount > 1 ? destination->mipCount : 1;
    for (int32_t mip = 0; device != nullptr && mip < mips; ++mip) {
        DeviceBox box;
        // Halves per level but never below 1: a 256 x 64 texture at mip 7 gives 2 x 1, as 64 >> 7
        // is 0.
        box.width = std::max(d.width >> mip, 1);
        box.height = std::max(d.height >> mip, 1);
        // Source and destination use the same mip number, which relies on the temporary having
        // been created with the destination's size and mip count.
        device->CopyTextureLevel(from, element, mip, box, to, destinationElement, mip, 0, 0, 0);
    }
    TemporaryTargetPool_Release(temporary);
    return true;
}

}  // namespace orrery
