/*
 * Expands triangle strips of 16- or 32-bit indices into lists of separate triangles, where the
 * counting pass and the writing pass skip the same windows with repeated indices, so output needs
 * room for three times the counted triangles.
 */
#include "core/triangle_strip.h"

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

template <class Index>
void ToList(const Index* indices, uint32_t count, uint32_t* output) {
    if (count < 3) return;
    for (uint32_t i = 0; i + 2 < count; ++i) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a == b || a == c || b == c) continue;
        // Winding flips at each step along a strip, so odd windows swap their first two corners:
        // the strip 0 1 2 3 gives 0 1 2, then 2 1 3. Parity comes from i, so skipped windows still
        // count toward it.
        const bool odd = (i & 1u) != 0;
        output[0] = odd ? b : a;
        output[1] = odd ? a : b;
        output[2] = c;
        output += 3;
    }
}

}  // namespace

uint32_t TriangleStrip_CountTriangles16(const uint16_t* indices, uint32_t count) {
    return CountTriangles(indices, count);
}
uint32_t TriangleStrip_CountTriangles32(const uint32_t* indices, uint32_t count) {
    return CountTriangles(indices, count);
}
void TriangleStrip_ToList16(const uint16_t* indices, uint32_t count, uint32_t* output) { ToList(indices, count, output); }
void TriangleStrip_ToList32(const uint32_t* indices, uint32_t count, uint32_t* output) { ToList(indices, count, output); }

}  // namespace orrery
