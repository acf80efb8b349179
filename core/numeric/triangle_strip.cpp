/*
 * Slides a three-index window along a strip, once to count the real triangles and once to write
 * them as a list. Both passes must drop the same windows, because callers size the output from the
 * count and the writer does no bounds check. The exported functions only choose the input width;
 * the output is 32-bit for both.
 */
#include "core/numeric/triangle_strip.h"

namespace orrery {
namespace {

template <class Index>
uint32_t CountTriangles(const Index* indices, uint32_t count) {
    if (count < 3) return 0;
    uint32_t triangles = 0;
    for (uint32_t i = 0; i + 2 < count; ++i) {
        const Index a = indices[i], b = indices[i + 1], c = indices[i + 2];
        triangles += (a != b && a != c && b != c) ? 1u : 0u;
    }
    return triangles;
}

// Writes the triangle (first, second, c) unless it is degenerate.
inline uint32_t* Emit(uint32_t* output, uint32_t first, uint32_t second, uint32_t c) {
    // Leaving output where it is lets the next triangle take the slot, so the list has no gaps.
    if (first == second || first == c || second == c) return output;
    output[0] = first;
    output[1] = second;
    output[2] = c;
    return output + 3;
}

// Positions two at a time, so the even/odd order is known in each step.
template <class Index>
void ToList(const Index* indices, uint32_t count, uint32_t* output) {
    // Below three indices, count - 2 would wrap or be zero.
    if (count < 3) return;
    const uint32_t triangles = count - 2;
    uint32_t i = 0;
    for (; i + 1 < triangles; i += 2) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2], d = indices[i + 3];
        output = Emit(output, a, b, c);
        // The odd triangle b, c, d is written with its first two swapped.
        output = Emit(output, c, b, d);
    }
    // An odd number of windows leaves one at an even position, so it needs no swap: five indices
    // give windows 0 and 1 in the loop and 2 here.
    if (i < triangles) Emit(output, indices[i], indices[i + 1], indices[i + 2]);
}

}  // namespace

uint32_t TriangleStrip_CountTriangles16(const uint16_t* indices, uint32_t count) {
    return CountTriangles(indices, count);
}
uint32_t TriangleStrip_CountTriangles32(const uint32_t* indices, uint32_t count) {
    return CountTriangles(indices, count);
}
void TriangleStrip_ToList16(const uint16_t* indices, uint32_t count, uint32_t* output) {
    ToList(indices, count, output);
}
void TriangleStrip_ToList32(const uint32_t* indices, uint32_t count, uint32_t* output) {
    ToList(indices, count, output);
}

}  // namespace orrery
