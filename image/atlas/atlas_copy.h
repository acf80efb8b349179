#pragma once
// Copying one source texture's pixels into its place in an atlas: whole
// blocks when the formats match (colour blocks widened by an opaque alpha
// half where the atlas format adds one), otherwise decoded when need be and
// converted, read at the size the source was given room for.
#include <cstdint>

namespace orrery {

// A texture's pixels as the atlas builder reads and writes them: level 0,
// then each further level, tightly packed, in a texture-object format.
struct AtlasPixels {
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    uint8_t* data = nullptr;
    uint64_t size = 0;  // bytes at data
};

// Writes the source, read at width x height, into the atlas's level 0 at
// (x, y). A mip level of exactly that size is copied as it is; otherwise
// level 0 is scaled. False, the atlas unchanged, when a format has no
// layout, the formats cannot be copied or converted (a block source into
// another block format, or a block format without a software decoder into a
// pixel format), a size of a compressed atlas differs from the source's, a
// rectangle leaves the atlas, a block atlas is given an unaligned place, or
// either side holds fewer bytes than its size needs.
bool TextureAtlas_CopyPixels(const AtlasPixels& source, AtlasPixels* atlas, int32_t x, int32_t y,
                             int32_t width, int32_t height);

}  // namespace orrery
