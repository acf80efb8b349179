#pragma once
// Packing a list of textures into one atlas texture: the atlas size (powers
// of two up to a limit), a block-compressed format kept when every source
// allows it (else the uncompressed fallback, code 4), halving and shrinking
// of sources that do not fit, packing, and the rectangle of each source in
// atlas texture coordinates. Texture objects are reached through the small
// interfaces below, which the texture classes implement.
#include <cstdint>
#include <span>
#include <vector>

#include "image/atlas/atlas_copy.h"

namespace orrery {

inline constexpr int32_t kAtlasFallbackFormat = 4;
inline constexpr int32_t kAtlasMaxShrinkRounds = 100;

class AtlasTexture;

// A source texture as the builder sees it.
class AtlasSource {
public:
    virtual ~AtlasSource() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual int32_t Format() const = 0;
    virtual bool IsReadable() const = 0;
    // Copies the texture, read at width x height (its own size or a halved or
    // shrunk one), into the atlas at (x, y): a block copy when the formats
    // match, else through the pixel converter (TextureAtlas_CopyPixels into
    // the atlas's Pixels()); false when it cannot be read or converted.
    virtual bool CopyInto(AtlasTexture* atlas, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t atlasFormat) = 0;
};

class AtlasTexture {
public:
    virtual ~AtlasTexture() = default;
    // (Re)creates the atlas as width x height in the format; false on failure.
    virtual bool Recreate(int32_t width, int32_t height, int32_t format) = 0;
    // Its pixels after Recreate, written by the sources' copies; null when it
    // keeps none.
    virtual AtlasPixels* Pixels() = 0;
    // Runs the texture's own update after a build in an uncompressed format.
    virtual void Apply() = 0;
    // True while the texture keeps a readable copy of its pixels.
    virtual bool KeepsReadablePixels() const = 0;
    // Drops the readable copy and sends the change notification.
    virtual void DropReadablePixels() = 0;
};

struct AtlasRect {
    float u, v, width, height;
};

// The packing decisions without touching any texture: sizes, format and
// placements. `sizes` holds each source's working size on return.
struct AtlasPlan {
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = kAtlasFallbackFormat;
    std::vector<AtlasRect> rects;
    std::vector<int32_t> x, y, w, h;  // placement in pixels and working size
};

struct AtlasSourceInfo {
    int32_t width;
    int32_t height;
    int32_t format;
    bool readable;
};

// False after 100 shrink rounds without a fit, or for a negative padding.
bool TextureAtlas_Plan(std::span<const AtlasSourceInfo> sources, int32_t maximumSize, int32_t padding,
                       AtlasPlan* plan);

// Plans, recreates the atlas and copies every source; true when every
// source was placed and copied (a failed copy is logged).
bool PackTexturesIntoAtlas(AtlasTexture* atlas, int32_t maximumSize, std::span<AtlasSource* const> sources,
                           int32_t padding, std::span<AtlasRect> rects, int32_t* atlasFormat = nullptr);

// The outer entry: the maximum clamped to the device's, repeated sources
// packed once and sharing their rectangle, null sources a zero rectangle;
// with `apply`, the atlas is finished afterwards. On failure nothing is
// written to `rects`.
bool PackTexturesIntoAtlasUnique(AtlasTexture* atlas, int32_t maximumSize, int32_t deviceMaximumSize,
                                 std::span<AtlasSource* const> sources, std::span<AtlasRect> rects,
                                 int32_t padding, bool apply, bool dropReadable);

}  // namespace orrery
