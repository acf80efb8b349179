// Triangle strips to triangle lists. Triangle i of a strip is formed by the
// indices at i, i + 1 and i + 2; degenerate triangles (two equal indices) are
// dropped, and triangles at odd positions swap their first two indices so
// every output triangle keeps the winding of the first. Size the output for
// three indices per triangle counted by the same width's count routine.
#pragma once

#include <cstdint>

namespace orrery {

uint32_t TriangleStrip_CountTriangles16(const uint16_t* indices, uint32_t count);
uint32_t TriangleStrip_CountTriangles32(const uint32_t* indices, uint32_t count);
void TriangleStrip_ToList16(const uint16_t* indices, uint32_t count, uint32_t* output);
void TriangleStrip_ToList32(const uint32_t* indices, uint32_t count, uint32_t* output);

}  // namespace orrery
