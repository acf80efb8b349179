#pragma once
// A texture's six sampling values, and how they reach the device: brought
// within what the device and the global anisotropy limits allow, then widened
// into the device's sampler description.
//
//   Texture_ApplySamplerState(texture->sampler, device, handle, 2, mips, 0, 2, npot);
#include <cstdint>

#include "gfx/device/graphics_device.h"

namespace orrery {

struct SamplerSettings6 {
    int32_t filterMode = 1;    // 0 point, 1 bilinear, 2 trilinear (needs mips)
    int32_t samplerLevel = 1;  // anisotropy level
    float mipBias = 0.0f;
    int32_t addressModeU = 0;  // wrap modes 0..3 per axis
    int32_t addressModeV = 0;
    int32_t addressModeW = 0;
};
static_assert(sizeof(SamplerSettings6) == 24);
// Bilinear, anisotropy level 1, no mip bias, wrap mode 0 on every axis.
inline void TextureSettings_InitDefaults(SamplerSettings6* settings) { *settings = SamplerSettings6{}; }

// Global anisotropy limits; written only by SetAnisotropyLimits.
extern int32_t AnisotropyMin;
extern int32_t AnisotropyMax;

// Stores both as given, then reports a minimum below 1 and a maximum above 16.
void SetAnisotropyLimits(int32_t minimum, int32_t maximum);

// The global anisotropic filtering mode: 0 off, 1 per texture, 2 forced on.
inline constexpr int32_t kTextureModeOff = 0;
inline constexpr int32_t kTextureModeForcedOn = 2;
extern int32_t TextureGlobalMode;
// Makes the mode current and has every live texture send its sampler again
// under it and the limits. `force` does that even when the mode is the same.
void TextureGlobalMode_Apply(int32_t mode, bool force);

// A texture switch scripts turn on and off; it is in force only where the
// tier allows it (CapabilityRecord::textureSwitchAllowed).
extern uint8_t g_textureDeviceSwitch;

// The device sampler description of the settings under the device's
// capabilities: wraps into 0..3, a non-power-of-two 2D texture on a device of
// support level 1 clamps (1) on every axis, wrap mode 3 without the device's
// support is one warning and mode 2, trilinear without mips is bilinear, and
// anisotropy within the global limits (1 when it or the filter is 0, or the
// global mode is off; a level 0 counts as 1 while the mode forces it on).
DeviceSamplerDesc Texture_BuildSamplerDesc(const SamplerSettings6& settings, const DeviceCapabilities& caps,
                                           int32_t dimension, uint8_t mipsPresent, int32_t remapSelect,
                                           int32_t extra, uint8_t notPowerOfTwo);

// Builds the device sampler description and hands it to the device; the
// device's answer is returned. Wrap mode 3 on a device without it is one
// warning and mode 2.
bool Texture_ApplySamplerState(const SamplerSettings6& settings, GraphicsDevice* device,
                               TextureHandle texture, int32_t dimension, uint8_t mipsPresent,
                               int32_t remapSelect, int32_t extra, uint8_t notPowerOfTwo);
// The same on the calling thread's own device when it has one, else on the
// global device; false without either.
bool Texture_ApplySamplerStateCurrentDevice(const SamplerSettings6& settings, TextureHandle texture,
                                            int32_t dimension, uint8_t mipsPresent, int32_t remapSelect,
                                            int32_t extra, uint8_t notPowerOfTwo);

// Reads the rectangle of the colour surface back through the global device.
// A missing surface (or one without a texture id) and a transient surface
// are one error each and read nothing; otherwise the read-back count rises.
void RenderSurface_ReadRegion(const DeviceSurfaceRecord* color, const DeviceSurfaceRecord* depth, int32_t x,
                              int32_t y, int32_t width, int32_t height);
// Region reads that reached the device.
int32_t RenderSurface_ReadbackCount();

// Clips a rectangle against a width x height image: a negative origin
// shrinks the size, then each size is capped at the full image size.
void ClipRegionToImage(int32_t imageWidth, int32_t imageHeight, int32_t* x, int32_t* y, int32_t* width,
                       int32_t* height);

}  // namespace orrery
