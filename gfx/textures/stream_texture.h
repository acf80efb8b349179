// A texture whose pixels the engine produces instead of a script: scripts
// set its name and requested size, start and stop it and read its pixels
// back. The pixels produced here are a fixed ramp (red across, green down,
// opaque), so reads can be checked.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "gfx/texture_base.h"

namespace orrery {

inline constexpr float kStreamTextureOpaqueAlpha = 1.0f;

class StreamTexture : public TextureBase {
public:
    explicit StreamTexture(uint16_t label);
    ~StreamTexture() override;
    const ClassRecord* ClassDescriptor() const override;

    int32_t DataWidth() const override { return requestedWidth; }
    int32_t DataHeight() const override { return requestedHeight; }
    const char* GetName() const override { return ShortString_CStr(sourceName); }

    // The six operations scripts forward to.
    virtual void Play() { state = 1; }
    virtual void Pause() { state = 2; }
    virtual void Stop() { state = 0; }
    virtual bool IsPlaying() const { return state == 1; }
    virtual void Refresh() { ++refreshes; }
    virtual void Release() { state = 0; }
    virtual void SetArea(float width, float height);
    // The colour at (x, y); false outside the texture.
    virtual bool QueryPixel(int32_t x, int32_t y, ColorRGBAf* color) const;
    // A block of pixels into destination; a validation kind, 0 on success.
    virtual int32_t ReadBlock(int32_t x, int32_t y, int32_t width, int32_t height, ColorRGBAf* destination) const;
    virtual int32_t ReadBlock32(ColorRGBA32* destination, int32_t elementSize) const;

    uint8_t flag = 0;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    float requestedRate = 0.0f;
    float areaSize[2] = {0.0f, 0.0f};
    ShortString sourceName;
    int32_t state = 0;
    int32_t refreshes = 0;
};
ClassRecord* StreamTexture_Class();

// A registered texture of the requested size and rate, named.
StreamTexture* StreamTexture_New(const ShortString& name, int32_t width, int32_t height, int32_t rate);

}  // namespace orrery
