// The glyph record and pixel rectangle that scripts and the engine share
// byte for byte: managed arrays of them are bound in place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct GlyphRecord {
    uint32_t glyphIndex;
    float width;  // metrics in pixels
    float height;
    float bearingX;
    float bearingY;
    float advance;
    int32_t rectX;  // the glyph's rectangle in the atlas
    int32_t rectY;
    int32_t rectWidth;  // 0: a glyph without pixels
    int32_t rectHeight;
    float scale;
    int32_t auxIndex;
    uint32_t auxValue;  // carried unchanged
};
static_assert(sizeof(GlyphRecord) == 52 && alignof(GlyphRecord) == 4);
static_assert(offsetof(GlyphRecord, width) == 4 && offsetof(GlyphRecord, advance) == 20);
static_assert(offsetof(GlyphRecord, rectX) == 24 && offsetof(GlyphRecord, rectHeight) == 36);
static_assert(offsetof(GlyphRecord, scale) == 40 && offsetof(GlyphRecord, auxIndex) == 44 &&
              offsetof(GlyphRecord, auxValue) == 48);

struct PixelRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(PixelRect) == 16 && offsetof(PixelRect, height) == 12);

}  // namespace orrery
