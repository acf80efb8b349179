/*
 * Computes pixels on demand from the requested size and keeps no pixel storage, so the single,
 * block and 32-bit reads agree and follow a changed size at once. The play state has no influence
 * on what they return. StreamTexture_New builds and registers an instance, then fills in the
 * values the reads depend on.
 */
#include "gfx/textures/stream_texture.h"

#include <new>

#include "gfx/textures/validation.h"
#include "objects/identity/engine_object.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(StreamTexture, TextureBase_Class(), 5903, kClassStored)

namespace {

// Dividing by the size means the ramp stops short of 1: at width 4, x = 3 gives 0.75. The size
// must not be zero; the readers arrive here only with a pixel inside the texture.
ColorRGBAf Ramp(const StreamTexture* texture, int32_t x, int32_t y) {
    const float w = static_cast<float>(texture->requestedWidth);
    const float h = static_cast<float>(texture->requestedHeight);
    return ColorRGBAf{static_cast<float>(x) / w, static_cast<float>(y) / h, 0.0f, kStreamTextureOpaqueAlpha};
}

// Adding 0.5 rounds to the nearest byte: 0.75 gives 191.75, cut to 191, and 1.0 gives 255. The
// value must lie in 0..1 to fit.
uint8_t ToByte(float value) { return static_cast<uint8_t>(value * 255.0f + 0.5f); }

}  // namespace

StreamTexture::StreamTexture(uint16_t label) : TextureBase(label) { ShortString_InitDefault(sourceName); }

StreamTexture::~StreamTexture() { ShortString_Destroy(sourceName); }

void StreamTexture::SetArea(float width, float height) {
    areaSize[0] = width;
    areaSize[1] = height;
}

bool StreamTexture::QueryPixel(int32_t x, int32_t y, ColorRGBAf* color) const {
    // On false, `color` is left unwritten.
    if (x < 0 || y < 0 || x >= requestedWidth || y >= requestedHeight) return false;
    *color = Ramp(this, x, y);
    return true;
}

int32_t StreamTexture::ReadBlock(int32_t x, int32_t y, int32_t width, int32_t height, ColorRGBAf* destination) const {
    if (width < 0 || height < 0) return kValidationEmptyRequest;
    // The sums are made in 64 bits, since x = 1 with width 2147483647 would overflow 32.
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + width > requestedWidth ||
        static_cast<int64_t>(y) + height > requestedHeight)
        return kValidationOutOfBounds;
    // Rows are packed at the block's width, not the texture's, so the destination needs room for
    // width * height colours. A zero size writes nothing.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            destination[static_cast<int64_t>(row) * width + column] = Ramp(this, x + column, y + row);
    return kValidationOk;
}

int32_t StreamTexture::ReadBlock32(ColorRGBA32* destination, int32_t elementSize) const {
    // Only the element size is checked. The whole texture is written, so the destination must hold
    // requestedWidth * requestedHeight elements.
    if (elementSize != static_cast<int32_t>(sizeof(ColorRGBA32))) return kValidationElementFormat;
    for (int32_t y = 0; y < requestedHeight; ++y)
        for (int32_t x = 0; x < requestedWidth; ++x) {
            const ColorRGBAf c = Ramp(this, x, y);
            destination[static_cast<int64_t>(y) * requestedWidth + x] =
                ColorRGBA32{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
        }
    return kValidationOk;
}

StreamTexture* StreamTexture_New(const ShortString& name, int32_t width, int32_t height, int32_t rate) {
    constexpr uint16_t kTextureLabel = 58;
    void* memory = MemoryLabel_Allocate(sizeof(StreamTexture), alignof(StreamTexture), kTextureLabel, __FILE__, __LINE__);
    auto* texture = new (memory) StreamTexture(kTextureLabel);
    Object_RegisterNewInstance(texture);
    ShortString_CopyFrom(texture->sourceName, name);
    texture->requestedWidth = width;
    texture->requestedHeight = height;
    texture->requestedRate = static_cast<float>(rate);
    return texture;
}

}  // namespace orrery
