/*
 * Turns a texture's sampling values into a device sampler description and sends it, reading the
 * anisotropy limits and the global mode afresh on each build. Nothing is cached, so a texture
 * follows a changed limit or mode only once its sampler is sent again. TextureGlobalMode_Apply
 * triggers that for live textures, while SetAnisotropyLimits only stores and reports. Region
 * read-back of a colour surface sits beside this with a counter of its own and shares no state
 * with the sampler path.
 */
#include "gfx/textures/sampler_state.h"

#include <algorithm>

#include "gfx/gfx_report.h"
#include "gfx/texture_base.h"
#include "objects/types/class_instance_table.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kTextureModeLabel = 1;

void Report(int32_t kind, const char* message) { Gfx_Report(kind, 0, message); }

}  // namespace

int32_t AnisotropyMin = 1;
int32_t AnisotropyMax = 16;

// Sends nothing to the device. To bring live textures under new limits, call
// TextureGlobalMode_Apply with the current mode and `force` set, since an unchanged mode returns
// early otherwise.
void SetAnisotropyLimits(int32_t minimum, int32_t maximum) {
    AnisotropyMin = minimum;
    AnisotropyMax = maximum;
    if (minimum < 1) Report(kLogKindError, "The minimum anisotropy level must be at least 1");
    if (maximum > 16) Report(kLogKindError, "The maximum anisotropy level must be at most 16");
}

int32_t TextureGlobalMode = 1;
uint8_t g_textureDeviceSwitch = 0;

void TextureGlobalMode_Apply(int32_t mode, bool force) {
    if (mode == TextureGlobalMode && !force) return;
    // Stored before the loop because Texture_BuildSamplerDesc reads the global, not the argument.
    TextureGlobalMode = mode;
    // Every live texture sends its sampler again under the new mode and
    // limits; collected first, as a texture's send may touch the tables.
    LabeledArray<EngineObject*> textures;
    LabeledArray_Init(textures, kTextureModeLabel);
    ClassInstances_CollectAll(TextureBase_Class(), textures);
    // The unchecked cast relies on the list having been collected for TextureBase's class.
    for (EngineObject* object : textures) static_cast<TextureBase*>(object)->UpdateSampler();
    LabeledArray_FreeAndReset(textures);
}

DeviceSamplerDesc Texture_BuildSamplerDesc(const SamplerSettings6& settings, const DeviceCapabilities& caps,
                                           int32_t dimension, uint8_t mipsPresent, int32_t remapSelect,
                                           int32_t extra, uint8_t notPowerOfTwo) {
    int32_t wrap[3] = {settings.addressModeU, settings.addressModeV, settings.addressModeW};
    // Clamping comes before the checks below, so an out-of-range value takes part in them: 5
    // becomes 3 and may then fall back to 2, while -1 becomes 0.
    for (int32_t& w : wrap) w = std::clamp(w, 0, 3);
    // Placed ahead of the mode 3 check, so a restricted texture that stores mode 3 ends up with 1
    // and causes no warning.
    if (notPowerOfTwo != 0 && caps.npotLevel == 1 && dimension == 2) wrap[0] = wrap[1] = wrap[2] = 1;
    if (caps.wrapMode3 == 0 && (wrap[0] == 3 || wrap[1] == 3 || wrap[2] == 3)) {
        Report(kLogKindWarning,
               "Mirror-once wrapping is not supported by the device; mirroring is used instead");
        for (int32_t& w : wrap)
            if (w == 3) w = 2;
    }
    DeviceSamplerDesc desc;
    desc.dimension = dimension;
    // The conditional binds last: only the pair "no mips and filter 2" gives 1, and any other
    // filter value passes through unchanged.
    desc.filter = mipsPresent == 0 && settings.filterMode == 2 ? 1 : settings.filterMode;
    desc.wrapU = wrap[0];
    desc.wrapV = wrap[1];
    desc.wrapW = wrap[2];
    // Limits out of order leave the maximum deciding, as a clamp to [min, max]
    // would be undefined. The global mode switches anisotropy off for every
    // texture, or forces it on for filtered textures that asked for none.
    int32_t level = settings.samplerLevel;
    // Raising 0 to 1 only gets the level past the test below; the minimum then applies. With
    // limits 4 and 8, a forced level 0 comes out as 4.
    if (TextureGlobalMode == kTextureModeForcedOn && level == 0) level = 1;
    // With limits 1 and 16, level 20 gives 16; with 4 and 8, level 2 gives 4. Reversed limits 8
    // and 4 turn level 2 into 8 and then 4. Point filtering gives 1 even when the mode is forced
    // on.
    desc.anisotropy = TextureGlobalMode != kTextureModeOff && level != 0 && settings.filterMode != 0
                          ? std::min(std::max(level, AnisotropyMin), AnisotropyMax)
                          : 1;
    desc.mipBias = settings.mipBias;
    desc.mipsPresent = mipsPresent;
    desc.remapSelect = remapSelect;
    desc.extra = extra;
    return desc;
}

bool Texture_ApplySamplerState(const SamplerSettings6& settings, GraphicsDevice* device,
                               TextureHandle texture, int32_t dimension, uint8_t mipsPresent,
                               int32_t remapSelect, int32_t extra, uint8_t notPowerOfTwo) {
    // Must precede the GetCapabilities call below. Texture_ApplySamplerStateCurrentDevice passes
    // its device on unchecked and depends on this test.
    if (device == nullptr) return false;
    return device->SetTextureSamplerState(
        texture, Texture_BuildSamplerDesc(settings, device->GetCapabilities(), dimension, mipsPresent,
                                          remapSelect, extra, notPowerOfTwo));
}

bool Texture_ApplySamplerStateCurrentDevice(const SamplerSettings6& settings, TextureHandle texture,
                                            int32_t dimension, uint8_t mipsPresent, int32_t remapSelect,
                                            int32_t extra, uint8_t notPowerOfTwo) {
    return Texture_ApplySamplerState(settings, GetCurrentGraphicsDevice(), texture, dimension, mipsPresent,
                                     remapSelect, extra, notPowerOfTwo);
}

namespace {
// Only ever grows, so a caller measures by the difference between two readings.
int32_t g_readbackCount = 0;
}  // namespace

void RenderSurface_ReadRegion(const DeviceSurfaceRecord* color, const DeviceSurfaceRecord* depth, int32_t x,
                              int32_t y, int32_t width, int32_t height) {
    if (color == nullptr || color->textureId == 0) {
        Report(kLogKindError, "Cannot read pixels back: the render texture has no surface");
        return;
    }
    if ((color->flags & kSurfaceFlagTransient) != 0) {
        Report(kLogKindError, "Cannot read pixels back from a transient surface: it has no stored contents");
        return;
    }
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    device->ReadSurfaceRegion(*color, depth, x, y, width, height);
    // Counts requests rather than pixels: the rectangle is passed on unclipped, and one that turns
    // out empty still counts.
    ++g_readbackCount;
}

int32_t RenderSurface_ReadbackCount() { return g_readbackCount; }

void ClipRegionToImage(int32_t imageWidth, int32_t imageHeight, int32_t* x, int32_t* y, int32_t* width,
                       int32_t* height) {
    // An origin of -10 with width 100 becomes origin 0 with width 90. The size can drop below zero
    // when the rectangle lies wholly before the image.
    if (*x < 0) {
        *width += *x;
        *x = 0;
    }
    if (*y < 0) {
        *height += *y;
        *y = 0;
    }
    // The cap only lowers a size, so a negative one from the steps above stays negative.
    if (*width > imageWidth) *width = imageWidth;
    if (*height > imageHeight) *height = imageHeight;
}

}  // namespace orrery
