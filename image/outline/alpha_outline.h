#pragma once
// Closed outlines traced from the alpha of an image: outer outlines and holes
// with signed areas, simplified to a vertex budget that follows a detail
// factor, their triangulation through libtess2, and the boundary loop of an
// existing triangle mesh. Sprites use them instead of full rectangles.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/path_list.h"

namespace orrery {

// width x height bits, bit i = pixel i in row-major order.
struct AlphaMask {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> bits;

    bool Get(int32_t x, int32_t y) const {
        const uint32_t i = static_cast<uint32_t>(y * width + x);
        return (bits[i >> 5] >> (i & 31)) & 1u;
    }
    void Set(int32_t x, int32_t y) {
        const uint32_t i = static_cast<uint32_t>(y * width + x);
        bits[i >> 5] |= 1u << (i & 31);
    }
    void Toggle(int32_t x, int32_t y) {
        const uint32_t i = static_cast<uint32_t>(y * width + x);
        bits[i >> 5] ^= 1u << (i & 31);
    }
    void Clear(int32_t x, int32_t y) {
        const uint32_t i = static_cast<uint32_t>(y * width + x);
        bits[i >> 5] &= ~(1u << (i & 31));
    }
};

struct OutlinePoint {
    float x = 0, y = 0;
    float normalX = 0, normalY = 0;
    int8_t convexity = 1;
    float cost = 0;
    uint32_t flags = 0;
};

inline constexpr int32_t kOutlineOuter = '+';
inline constexpr int32_t kOutlineHole = '-';

struct Outline {
    std::vector<OutlinePoint> points;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t kind = kOutlineOuter;
    float area = 0;                    // positive for outer outlines, negative for holes
    float bounds[4] = {};              // min x, min y, max x, max y
    std::vector<OutlinePoint> traced;  // what every simplification starts from
};

struct OutlineTracer {
    AlphaMask corners;  // the corner grid
    AlphaMask working;  // traced outlines removed
};

struct OutlineSet {
    std::vector<Outline> outlines;
    OutlineTracer tracer;
    int32_t width = 0;
    int32_t height = 0;
};

// Pixels whose alpha byte is strictly above the threshold, dilated by a
// city-block distance; the corner grid is (width + 1) x (height + 1).
// `alpha` points at the first pixel's alpha byte, `pixelStride` bytes apart,
// rows `rowStride` bytes apart.
void AlphaMask_BuildFromAlpha(AlphaMask* mask, AlphaMask* corners, const uint8_t* alpha, int32_t pixelStride,
                              int64_t rowStride, int32_t width, int32_t height, uint8_t threshold,
                              int32_t dilation);
void AlphaMask_Build(AlphaMask* mask, AlphaMask* corners, const uint8_t* rgba, int32_t width, int32_t height,
                     uint8_t threshold, int32_t dilation);

// Traces the next outline of the working grid; false when none is left.
bool OutlineTracer_Next(OutlineTracer* tracer, std::vector<OutlinePoint>* points, int32_t* kind, float* area);

// detail below 0 selects the automatic detail.
void OutlineSet_Generate(OutlineSet* set, const uint8_t* rgba, int32_t width, int32_t height, float detail,
                         uint8_t threshold, bool keepHoles, int32_t dilation, float offset);
// The same from an alpha-only image (one byte a pixel).
void OutlineSet_GenerateFromAlpha(OutlineSet* set, const uint8_t* alpha, int32_t width, int32_t height,
                                  float detail, uint8_t threshold, bool keepHoles, int32_t dilation,
                                  float offset);

void Outline_Simplify(Outline* outline, float detail);
std::vector<OutlinePoint> Outline_CopyWithoutCollinear(const OutlineSet& set, size_t index);
void Outline_ComputeBounds(Outline* outline);
// {x, y, width, height} of all outlines; false for an empty set.
bool Outlines_Bounds(const OutlineSet& set, float out[4]);

// Non-zero winding triangulation; vertices as x, y pairs, 16-bit indices.
// Coordinates are taken on a grid of 2^-40 (ordinary ones are on it
// already); one that is not finite or lies beyond 2^40 fails the whole
// triangulation, and contours whose points lie on one line are left out.
bool Outlines_Triangulate(const std::vector<Outline>& outlines, std::vector<float>* vertices,
                          std::vector<uint16_t>* indices);

// The loop of edges used by exactly one triangle; positions read at
// `stride` bytes apart (x, y floats first). Indices past vertexCount fail.
bool MeshBoundary_ToOutline(const uint16_t* indices, int32_t indexCount, const uint8_t* positions,
                            int32_t vertexCount, int32_t stride, std::vector<OutlinePoint>* points);

// What the texture entry point hands back when a mesh is wanted.
struct SpriteOutlineMesh {
    std::vector<float> positions;  // x, y, z per vertex, in units
    std::vector<uint16_t> indices;
    int32_t indexCount = 0;  // the one sub-mesh: first index 0
    int32_t vertexCount = 0;
};

// Traces the sprite rectangle {x, y, width, height} of an RGBA image (the
// texture's level 0) and hands the outlines out relative to the origin the
// pivot (0..1 of the rectangle) marks; with a mesh, also their triangles in
// units ((x - origin) / pixelsPerUnit). Empty (false) when the rectangle
// starts at a negative position or does not lie inside the image.
bool Sprite_GenerateOutlineFromPixels(const uint8_t* rgba, int32_t imageWidth, int32_t imageHeight,
                                      const int32_t rect[4], const float pivot[2], float pixelsPerUnit,
                                      float detail, uint8_t threshold, bool keepHoles,
                                      std::vector<Outline>* outlines, SpriteOutlineMesh* mesh);

// A texture as the outline entry point sees it; the texture classes
// implement it.
class OutlineTexture {
public:
    virtual ~OutlineTexture() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // Level 0 as RGBA32, Width() x Height() x 4 bytes into `out`; false when
    // the pixels cannot be read.
    virtual bool ReadPixelsRGBA32(uint8_t* out) const = 0;
};

// The same over a texture: its level 0 is read whole into a temporary copy.
// Empty (false) at once for a rectangle outside the texture; a failed read
// is logged.
bool Sprite_GenerateOutlineFromTexture(const OutlineTexture& texture, float pixelsPerUnit,
                                       const int32_t rect[4], const float pivot[2], float detail,
                                       uint8_t threshold, bool keepHoles, std::vector<Outline>* outlines,
                                       SpriteOutlineMesh* mesh);

// Maps points between sprite space (pixels about the pivot, as the entry
// points hand them out) and texture coordinates (0..1 over the texture):
// u = (rect x + pivot x * rect width + x + offset x) / texture width, and
// likewise v. Mode 1 first mirrors x inside the sprite rectangle, 2 mirrors
// y, 3 both; 0 maps only. `toTexture` false maps texture coordinates back
// (mirroring last). Nothing happens for a texture without pixels.
void OutlinePoints_MapToTexture(OutlinePoint* first, OutlinePoint* last, const OutlineTexture& texture,
                                const float rect[4], const float pivot[2], const float offsets[2],
                                int32_t mode, bool toTexture = true);

struct OutlineShape;

// The outline generator's tracer: the shape's alpha traced (holes kept when
// holeDetection > 0), at most pathCount paths (< 0: all), in units about the
// image centre. False when nothing was traced.
bool AlphaOutline_TraceShape(const OutlineShape& shape, float detail, float alphaTolerance,
                             float holeDetection, PathList& out, int32_t pathCount);

}  // namespace orrery
