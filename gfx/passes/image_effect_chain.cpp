/*
 * Filters the effect list down to the entries that can run, derives a colour range from the
 * source's format, then runs every effect but the last into a pooled target. The last effect is
 * handled apart because only it may write the caller's destination. The local input carries the
 * result from one step to the next and is released once it has been read, unless it is the
 * caller's source. The high-range choice can only be switched off during a run, never back on.
 */
#include "gfx/passes/image_effect_chain.h"

#include <string>
#include <vector>

#include "gfx/device/device_surface_record.h"
#include "gfx/gfx_report.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_validate.h"
#include "gfx/targets/render_texture_target.h"
#include "image/texture_format_table.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr uint32_t kDescFlagBit10 = 1u << 10;

// The temporary's colour surface need not be loaded: it is written whole.
void MarkNotLoaded(RenderTargetTexture* texture) {
    if (texture != nullptr && !texture->colorSurface.IsEmpty())
        texture->colorSurface->pendingLoadAction = kLoadActionDontCare;
}

void EnsureSurfaces(RenderTargetTexture* texture) {
    if (texture != nullptr) RenderTargetTexture_CreateSurfaces(texture);
}

// A null destination is handed on as a null target instead of being wrapped. The wrapper for a
// real destination is a local, so it lives just long enough for the draw.
void Copy(PassDrawContext* context, RenderTargetTexture* source, RenderTargetTexture* destination,
          int32_t slice) {
    if (destination == nullptr) {
        TextureBlit_Draw(context, source, nullptr, slice);
        return;
    }
    RenderTextureTarget target(destination);
    TextureBlit_Draw(context, source, &target, slice);
}

// Works on a copy of the description, so the flag changes never reach the texture it is modelled
// on. Without a model there is no description to copy, and a screen-sized target is taken instead.
RenderTargetTexture* TemporaryLike(const RenderTargetTexture* like, bool highRange, bool nextNeedsCopy) {
    if (like == nullptr) return TemporaryTarget_AcquireScreenSized(highRange, false);
    RenderTargetTextureDesc desc = like->desc;
    if (nextNeedsCopy) desc.flags &= ~kDescFlagBit10;
    if (GlobalColorSpace() == kColorSpaceLinear) desc.flags |= kRtFlagSrgb;
    return TemporaryTarget_AcquireLike(desc, highRange);
}

}  // namespace

void Target_ResolveSurfaces(RenderTargetTexture* target, uint8_t flagByte) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    const DeviceSurfaceRecord* color = target != nullptr
                                           ? RenderSurface_DeviceRecord(target->colorSurface.get())
                                           : device->GetDefaultColorSurface();
    // The colour surface decides for both: when it is missing or has one sample, the depth surface
    // is not looked at either.
    if (color == nullptr || color->sampleCount <= 1) return;
    const uint32_t flags = 4u * flagByte;
    device->ResolveSurface(*color, flags);
    const DeviceSurfaceRecord* depth = target != nullptr
                                           ? RenderSurface_DeviceRecord(target->depthSurface.get())
                                           : device->GetDefaultDepthSurface();
    if (depth != nullptr) device->ResolveSurface(*depth, flags);
}

void ImageEffectChain_Run(PassDrawContext* context, RenderTargetTexture* source,
                          RenderTargetTexture* destination, uint32_t /*flags*/, const ImageEffectList& list) {
    if (list.count <= 0) return;
    if (list.entries == nullptr) {
        Gfx_Report(kLogKindError, 0,
                   "Image effect list of " + std::to_string(list.count) + " effects has no entries");
        return;
    }
    std::vector<const ImageEffectEntry*> effects;
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.entries[i].callback == nullptr) {
            Gfx_Report(kLogKindError, 0,
                       "Image effect " + std::to_string(i) + " has no callback and is skipped");
            continue;
        }
        effects.push_back(&list.entries[i]);
    }
    // From here on, positions count only runnable effects, so "first", "next" and "last" ignore
    // skipped entries.
    const size_t n = effects.size();
    if (n == 0) return;

    bool highRange = false;
    if (source != nullptr) {
        const int32_t format = RenderTargetTexture_ResolveColorFormat(source, true);
        highRange = (TextureFormatTable_Entry(uint32_t(format)).flags & kFormatFlagFloat) != 0;
    }

    RenderTargetTexture* input = source;
    // A lone effect from a texture into itself needs no copy here, because the copy-back branch
    // below already gives it a separate output. With two or more effects the copy is made even if
    // source and destination are the same.
    if (effects[0]->kind == kImageEffectNeedsSourceCopy && (n >= 2 || source != destination)) {
        RenderTargetTexture* copy =
            TemporaryTarget_AcquireScreenSized(highRange, source != nullptr && source->desc.dimension == 5);
        // Surfaces come first: the load action is set on the colour surface and is silently
        // skipped while there is none.
        EnsureSurfaces(copy);
        MarkNotLoaded(copy);
        Copy(context, source, copy, -1);
        input = copy;
    }

    for (size_t i = 0; i + 1 < n; ++i) {
        // Tested before the temporary is taken, so the effect's own output is already low range.
        // The source copy above was taken earlier and keeps the source's range.
        if (effects[i]->forceLowRange != 0) highRange = false;
        RenderTargetTexture* next =
            TemporaryLike(input, highRange, effects[i + 1]->kind == kImageEffectNeedsSourceCopy);
        EnsureSurfaces(next);
        MarkNotLoaded(next);
        EnsureSurfaces(input);
        effects[i]->callback(effects[i]->effect, input, next);
        // The effect has read its input by now, so a temporary can go back; at most an input and
        // an output are held at once.
        if (input != source) TemporaryTargetPool_Release(input);
        input = next;
    }

    const ImageEffectEntry* last = effects[n - 1];
    if (last->forceLowRange != 0) highRange = false;
    RenderTargetTexture* output = destination;
    RenderTargetTexture* copyBack = nullptr;
    // Only a lone effect whose source is also the destination gets here, since any earlier step
    // leaves a temporary in input. This includes both being null.
    if (input == destination) {
        copyBack = TemporaryLike(destination, highRange, last->kind == kImageEffectNeedsSourceCopy);
        output = copyBack;
    }
    Target_ResolveSurfaces(output, 0);
    EnsureSurfaces(output);
    EnsureSurfaces(input);
    last->callback(last->effect, input, output);
    if (input != source) TemporaryTargetPool_Release(input);

    if (copyBack != nullptr) {
        Target_ResolveSurfaces(copyBack, 1);
        EnsureSurfaces(destination);
        Copy(context, copyBack, destination,
             destination != nullptr && destination->desc.dimension == 5 ? -1 : 0);
        TemporaryTargetPool_Release(copyBack);
    }
}

}  // namespace orrery
