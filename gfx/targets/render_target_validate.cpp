/*
 * Decides whether a render texture descriptor can be created on a device, and which colour format,
 * depth format and sample count a texture gets. RenderTargetTextureDesc_Validate first resolves
 * the formats, then runs its numbered checks in order and stops at the first failure, filling the
 * device descriptor on the way. Format support is read from the device's capability bits, with the
 * sample-count table naming the bits for each count. The resolve functions ask the current device
 * for its capabilities on each call, while the validator's own checks use the ones it is given, so
 * both need to describe the same device. Problems go to the log, and warnings do not stop
 * validation.
 */
#include "gfx/targets/render_target_validate.h"

#include <algorithm>
#include <string>

#include "gfx/gfx_report.h"
#include "image/texture_format_table.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

void Report(int32_t kind, int32_t instanceId, const std::string& message) {
    Gfx_Report(kind, instanceId, message);
}

// Returns false so that a check can report and leave in one return statement.
bool Fail(int32_t instanceId, const std::string& message) {
    Report(kLogKindError, instanceId, message);
    return false;
}

// The table's name followed by the number, so format 8 ends in "(8)".
std::string FormatText(int32_t format) {
    return std::string(TextureFormatName(static_cast<uint32_t>(format))) + " (" + std::to_string(format) +
           ")";
}

DeviceCapabilities CurrentCapabilities() { return GetGraphicsDeviceCapabilities(); }

// The cast turns a negative code into a large one, so -1 and 500 both read slot 0 and cannot index
// past the array.
uint32_t CapsOf(const DeviceCapabilities& caps, int32_t format) {
    const uint32_t code = static_cast<uint32_t>(format);
    return caps.formatCaps[code < kTextureFormatCount ? code : 0];
}

// True when at least one of the given bits is set; PassesMask is the test that needs all of them.
bool HasCap(const DeviceCapabilities& caps, int32_t format, uint32_t bit) {
    return (CapsOf(caps, format) & bit) != 0;
}

// value & (value - 1) clears the lowest set bit: 4096 & 4095 is 0, while 3000 leaves other bits.
// Zero and negative values are turned away first.
bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// Format 0 means the texture has no such surface, so it sets no limit on the sample count.
bool PassesMask(const DeviceCapabilities& caps, int32_t format, const SampleCountMask& entry) {
    return format == 0 || (CapsOf(caps, format) & entry.mask) == entry.mask;
}

// The rendering format the device offers for a requested one: itself, else
// its linear variant, else RGBA8; 0 when none of them renders.
int32_t FindSupported(const DeviceCapabilities& caps, int32_t format) {
    // Order matters, as the first candidate that renders wins: for 53, the sRGB variant of 8, that
    // is 53 and then 8.
    const int32_t candidates[] = {
        format, static_cast<int32_t>(TextureFormatTable_Entry(static_cast<uint32_t>(format)).relatedFormatB),
        8};
    // A candidate of 0 is skipped so that the bits in slot 0 are not taken for a usable format.
    for (int32_t candidate : candidates)
        if (candidate != 0 && HasCap(caps, candidate, kFormatCapRenderTarget)) return candidate;
    return 0;
}

int32_t InstanceIdOf(const RenderTargetTexture* texture) {
    return texture != nullptr ? texture->instanceId : 0;
}

}  // namespace

// Row i pairs the bit at kFormatCapSampleCountShift + i with 2 to the power i samples. The first
// row has to stay the single-sample one, since RenderTargetSampleCount_IsSupported falls back to
// it.
const SampleCountMask SampleCountMaskTable[6] = {
    {1u << (kFormatCapSampleCountShift + 0), 1},  {1u << (kFormatCapSampleCountShift + 1), 2},
    {1u << (kFormatCapSampleCountShift + 2), 4},  {1u << (kFormatCapSampleCountShift + 3), 8},
    {1u << (kFormatCapSampleCountShift + 4), 16}, {1u << (kFormatCapSampleCountShift + 5), 32},
};

// Only exact counts match, so 0, 3 and -1 give null. The pointer refers to the static table and
// must not be freed.
const SampleCountMask* SampleCountMaskTable_Find(int32_t count) {
    for (const SampleCountMask& entry : SampleCountMaskTable)
        if (static_cast<int32_t>(entry.count) == count) return &entry;
    return nullptr;
}

bool RenderTargetSampleCount_IsSupported(int32_t count, int32_t colorFormat, int32_t depthFormat) {
    const DeviceCapabilities caps = CurrentCapabilities();
    const SampleCountMask* entry = SampleCountMaskTable_Find(count);
    // A count such as 3 is tested as one sample, so a true answer for it says nothing about three
    // samples.
    if (entry == nullptr) entry = &SampleCountMaskTable[0];
    return PassesMask(caps, colorFormat, *entry) && PassesMask(caps, depthFormat, *entry);
}

// Rounds the request down to a power of two, returns 1 for dimensions the device does not
// multisample, and otherwise steps down until both formats pass. Only the rounding is reported;
// stepping down further for the device is silent.
int32_t RenderTargetSampleCount_Resolve(int32_t requested, int32_t colorFormat, int32_t depthFormat,
                                        int32_t dimension) {
    // For a request of 12, p goes 1, 2, 4, 8 and stops because 16 is above 12. The clamp makes 0
    // and -3 end at 1, and 64 at 32.
    const int32_t n = std::clamp(requested, 1, 32);
    int32_t p = 1;
    while (p * 2 <= n) p *= 2;
    // Compared with the request before clamping, so out-of-range requests warn too. The id is 0
    // because no texture is known here.
    if (p != requested)
        Report(kLogKindWarning, 0,
               "Render texture sample count " + std::to_string(requested) + " is not supported; using " +
                   std::to_string(p));
    const DeviceCapabilities caps = CurrentCapabilities();
    // Dimensions 2 and 5 each have their own capability; any other dimension gets one sample.
    const bool multisampled =
        (dimension == 2 && caps.multisample2D != 0) || (dimension == 5 && caps.multisampleArray != 0);
    if (!multisampled) return 1;
    if (RenderTargetSampleCount_IsSupported(p, colorFormat, depthFormat)) return p;
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    // With this setting the search starts one step above the count that failed: when 4 fails, it
    // tries 8, then 4, then 2. The cap at 32 keeps p inside the table.
    if (settings != nullptr && settings->formatMappingMode == 1) p = std::min(2 * p, 32);
    for (; p > 1; p /= 2) {
        // p is still a power of two from 2 to 32 here, so the lookup finds an entry and can be
        // dereferenced.
        const SampleCountMask* entry = SampleCountMaskTable_Find(p);
        if (PassesMask(caps, colorFormat, *entry) && PassesMask(caps, depthFormat, *entry)) return p;
    }
    // One sample is the last resort and is returned without testing the formats' bits for it.
    return 1;
}

int32_t RenderTargetTexture_ResolveColorFormat(const RenderTargetTexture* texture, bool quiet) {
    const int32_t f = texture->desc.colorFormat;
    if (f == 0) return 0;
    const int32_t s = FindSupported(CurrentCapabilities(), f);
    // Nothing among the candidates renders, so the answer is 0 whether or not fallback is allowed.
    if (s == 0) {
        if (!quiet)
            Report(kLogKindError, texture->instanceId,
                   "Render texture format " + FormatText(f) + " is not supported");
        return 0;
    }
    // With fallback off the requested format is returned even when another was found. If 53 does
    // not render but 8 does, the result is 53 with an error; with fallback on it is 8 with a
    // warning.
    const bool keep = (texture->desc.flags & kRtFlagNoFormatFallback) != 0;
    const int32_t kind = keep ? kLogKindError : kLogKindWarning;
    if (!quiet) {
        const GraphicsSettingsObject* settings = GlobalSettings_Get();
        // Colour space 0 is gamma. This test comes first and the substitution message is its else
        // branch, so a texture gets at most one of the two.
        if (settings != nullptr && settings->colorSpace == 0 &&
            (TextureFormatTable_Entry(static_cast<uint32_t>(f)).flags & kFormatFlagSrgbVariant) != 0)
            Report(kind, texture->instanceId,
                   "Render texture format " + FormatText(f) +
                       " reads as sRGB in a project with gamma colour space");
        else if (s != f)
            Report(kind, texture->instanceId,
                   "Render texture format " + FormatText(f) + " is not supported; " + FormatText(s) +
                       " is used instead");
    }
    return keep ? f : s;
}

// Substitutes without a message. The result may still be a format that does not render, which
// RenderTargetTextureDesc_Validate catches in its depth format check.
int32_t RenderTargetTexture_ResolveDepthFormat(const RenderTargetTexture* texture) {
    const int32_t d = texture->desc.depthFormat;
    if (d == 0) return 0;
    const DeviceCapabilities caps = CurrentCapabilities();
    if ((texture->desc.flags & kRtFlagNoFormatFallback) != 0 || HasCap(caps, d, kFormatCapRenderTarget))
        return d;
    // The device default replaces d only when it renders itself; otherwise d is handed back
    // unchanged.
    const int32_t fallback = static_cast<int32_t>(caps.defaultDepthFormat);
    return HasCap(caps, fallback, kFormatCapRenderTarget) ? fallback : d;
}

// out is written only from step 4 on, so an earlier failure leaves it untouched. A size halved in
// step 2 stays in desc even when a later check refuses it.
bool RenderTargetTextureDesc_Validate(RenderTargetTextureDesc* desc, const DeviceCapabilities& caps,
                                      const RenderTargetTexture* texture, DeviceTextureDesc* out) {
    const int32_t id = InstanceIdOf(texture);
    // With a texture, the formats are resolved from texture->desc and not from *desc, so the two
    // must agree. Without one, the descriptor's own formats are checked with no substitution.
    const int32_t colorFormat =
        texture != nullptr ? RenderTargetTexture_ResolveColorFormat(texture, false) : desc->colorFormat;
    const int32_t depthFormat =
        texture != nullptr ? RenderTargetTexture_ResolveDepthFormat(texture) : desc->depthFormat;
    const bool randomWrite = (desc->flags & kRtFlagRandomWrite) != 0;
    const bool depthOnly = RenderTargetFormats_IsDepthOnly(desc->colorFormat, desc->depthFormat);

    // Descriptors that bypassed the setters (loaded or given whole) may name
    // formats outside the table or a depth format that is none.
    for (const int32_t format : {desc->colorFormat, desc->depthFormat, desc->stencilFormat})
        if (static_cast<uint32_t>(format) >= kTextureFormatCount)
            return Fail(id, "Render texture format " + std::to_string(format) + " is not a texture format");
    // Runs after the range check above, so the code is known to be a table entry.
    if (desc->depthFormat != 0 && !TextureFormat_IsDepthOrStencil(static_cast<uint32_t>(desc->depthFormat)))
        return Fail(id, "Format " + FormatText(desc->depthFormat) + " is not a depth or stencil format");
    // 1.
    if (desc->colorFormat == 0 && desc->depthFormat == 0)
        return Fail(id, "A render texture needs a colour or a depth format");
    // 2. Power-of-two sizes halve into the maximum; others are refused.
    const int32_t limit = caps.maxTextureSize;
    // Volumes are left out here; their size reaches the device's own check in step 5.
    if (desc->dimension != 3 && (desc->width > limit || desc->height > limit)) {
        if (!IsPowerOfTwo(desc->width) || !IsPowerOfTwo(desc->height))
            return Fail(id, "Render texture size " + std::to_string(desc->width) + " x " +
                                std::to_string(desc->height) + " exceeds the maximum texture size " +
                                std::to_string(limit));
        // Halving stops at 4, so with a smaller limit the loop below would never end.
        if (limit < 4) return Fail(id, "The maximum texture size " + std::to_string(limit) + " is too small");
        // Both sides shrink together, which keeps their ratio: with a limit of 2048, 8192 x 4096
        // becomes 4096 x 2048 and then 2048 x 1024. Once a side is at 4 it stays there, so 8192 x
        // 4 becomes 2048 x 4.
        while (desc->width > limit || desc->height > limit) {
            desc->width = std::max(desc->width / 2, 4);
            desc->height = std::max(desc->height / 2, 4);
        }
    }
    // 3.
    if (desc->dimension == 6 && desc->volumeDepth % 6 != 0)
        return Fail(id, "A cube array render texture needs a volume depth that is a multiple of 6, not " +
                            std::to_string(desc->volumeDepth));
    // 4.
    *out = DeviceTextureDesc{};
    out->width = desc->width;
    out->height = desc->height;
    out->depth = desc->dimension == 3 ? desc->volumeDepth : 1;
    // A cube array of volume depth 18 gives 3 slices; step 3 has made sure the division leaves no
    // remainder.
    out->slices = desc->dimension == 5 ? desc->volumeDepth : desc->dimension == 6 ? desc->volumeDepth / 6 : 1;
    // The requested format goes to the device, not the resolved one, and it is 0 for a depth-only
    // texture.
    out->format = static_cast<uint32_t>(desc->colorFormat);
    out->dimension = desc->dimension;
    out->mipCount = desc->mipCount;
    // One sample whatever the descriptor asks for, so step 5 does not judge the sample count;
    // steps 16 and 17 look at it.
    out->samples = 1;
    out->deviceFlags = 0;
    // 5.
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        char message[256] = "";
        if (!device->ValidateTextureDesc(*out, message, sizeof message))
            return Fail(id, std::string("The device cannot create this render texture: ") + message);
    }
    // 6.
    if (TextureFormat_IsDepthOrStencil(static_cast<uint32_t>(desc->colorFormat)))
        return Fail(id,
                    "Depth or stencil format " + FormatText(desc->colorFormat) + " used as a colour format");
    // 7, 8.
    if (colorFormat != 0 && !HasCap(caps, colorFormat, kFormatCapRenderTarget))
        return Fail(id, "Colour format " + FormatText(colorFormat) + " cannot be rendered to");
    // This also catches a depth format that was kept because fallback is off or because the
    // default does not render.
    if (depthFormat != 0 && !HasCap(caps, depthFormat, kFormatCapRenderTarget))
        return Fail(id, "Depth format " + FormatText(depthFormat) + " cannot be rendered to");
    // 9.
    if (desc->stencilFormat != 0 && !HasCap(caps, desc->stencilFormat, kFormatCapStencilView))
        return Fail(id, "Stencil format " + FormatText(desc->stencilFormat) + " has no stencil view");
    // 10.
    if (randomWrite && colorFormat != 0) {
        // Random writes are looked up on the linear variant of the resolved format, so 53 is
        // judged by the bits of 8.
        const int32_t linear =
            static_cast<int32_t>(TextureFormatTable_Entry(static_cast<uint32_t>(colorFormat)).relatedFormatB);
        if (linear == 0 || !HasCap(caps, linear, kFormatCapRandomWrite))
            return Fail(id,
                        "Colour format " + FormatText(desc->colorFormat) + " does not support random writes");
    }
    // 11, 12, 13.
    if (depthOnly && randomWrite)
        return Fail(id, "Depth format " + FormatText(desc->depthFormat) + " does not support random writes");
    if (desc->dimension == 4 && depthOnly && caps.depthOnlyCubes == 0)
        return Fail(id, "The device has no depth-only cube render textures");
    // Random write is enough to pass here even when the device lacks volume render targets.
    if (desc->dimension == 3 && caps.volumeRenderTargets == 0 && !randomWrite)
        return Fail(id, "The device renders into 3D textures only with random write");
    // 14.
    if (randomWrite && (desc->surfaceHintMask & 1u) != 0)
        Report(kLogKindWarning, id, "A random-write render texture ignores its colour surface hint");
    // 15.
    if (desc->dimension == 3 && (depthOnly || desc->depthFormat != 0))
        return Fail(id, "A 3D render texture cannot have a depth format");
    // 16.
    if ((desc->flags & kRtFlagBindMultisampled) != 0) {
        // The count is checked against the table only when the multisampled surface itself is
        // bound.
        const SampleCountMask* entry = SampleCountMaskTable_Find(desc->sampleCount);
        if (entry == nullptr) {
            if (desc->sampleCount >= 2)
                Report(kLogKindError, id,
                       "Sample count " + std::to_string(desc->sampleCount) + " is not supported");
            return false;
        }
        // Uses the resolved formats, and needs every bit of the count's mask from each one that is
        // present.
        for (int32_t format : {colorFormat, depthFormat})
            if (format != 0 && (CapsOf(caps, format) & entry->mask) != entry->mask)
                return Fail(id, "Sample count " + std::to_string(desc->sampleCount) +
                                    " is not supported for format " + FormatText(format));
    }
    // 17, 18.
    if (randomWrite && desc->sampleCount >= 2)
        return Fail(id, "A random-write render texture cannot be multi-sampled");
    if (desc->depthSamplingMode != kDepthSamplingNone && caps.depthSamplingModes == 0)
        return Fail(id, "The device cannot sample depth surfaces");
    // 19.
    if ((desc->flags & kRtFlagBit14) != 0) {
        if (desc->sampleCount != 1)
            return Fail(id, "Flag 0x4000 needs one sample, not " + std::to_string(desc->sampleCount));
        // Compares the requested format, so a substitute that happens to match does not help.
        if (static_cast<uint32_t>(desc->colorFormat) != caps.flagBit14Format)
            return Fail(id, "Flag 0x4000 does not support colour format " + FormatText(desc->colorFormat));
        if (desc->depthFormat != 0)
            return Fail(id, "Flag 0x4000 does not support depth format " + FormatText(desc->depthFormat));
        if (desc->dimension != 2 && desc->dimension != 5)
            return Fail(id, "Flag 0x4000 does not support dimension " + std::to_string(desc->dimension));
        // A mip count of -1 passes, since only 2 or more is refused.
        if (desc->mipCount >= 2)
            return Fail(id, "Flag 0x4000 does not support " + std::to_string(desc->mipCount) + " mips");
        if ((desc->flags & kRtFlagAutoMips) != 0)
            return Fail(id, "Flag 0x4000 does not support automatic mips");
        if (caps.flagBit14Level < 2) return Fail(id, "The device does not support flag 0x4000");
        // Only a warning: the descriptor still validates.
        if (!randomWrite) Report(kLogKindWarning, id, "Flag 0x4000 without random write has no effect");
    }
    return true;
}

}  // namespace orrery
