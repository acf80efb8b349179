// Untrusted offsets through ShapeGeometry_OffsetPaths. Input: byte 0 the path
// count (low 3 bits) and the round flag (bit 3); then per path a u8 point
// count, a u8 join type and a u8 end type (taken as given, so out-of-range
// types reach the checks); then the settings as five floats (delta, miter
// limit, arc tolerance, its override, scale) and a u8 total-count bias; the
// rest is the point array as float pairs. The total point count handed over
// is the number of pairs present minus the bias, so counts that sum past
// the array are exercised too. The same runs, and then the offset's result,
// are meshed through ClipperResultToMesh.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "components/polygon_clip_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    if (size < 1) return 0;
    const int32_t pathCount = data[0] & 7;
    const bool round = (data[0] & 8) != 0;
    size_t at = 1;
    const size_t header = static_cast<size_t>(pathCount) * 3 + 5 * sizeof(float) + 1;
    if (size < at + header) return 0;
    std::vector<int32_t> counts(static_cast<size_t>(pathCount));
    std::vector<OffsetPathRecord> types(static_cast<size_t>(pathCount));
    for (int32_t i = 0; i < pathCount; ++i, at += 3) {
        counts[static_cast<size_t>(i)] = data[at];
        types[static_cast<size_t>(i)] = {data[at + 1], data[at + 2]};
    }
    float values[5];
    std::memcpy(values, data + at, sizeof values);
    at += sizeof values;
    const int32_t bias = data[at++];
    OffsetSettings settings{values[0], values[1], values[2], values[3], values[4], static_cast<uint8_t>(round)};
    const size_t pairs = (size - at) / (2 * sizeof(float));
    std::vector<float> points(pairs * 2);
    if (pairs > 0) std::memcpy(points.data(), data + at, pairs * 2 * sizeof(float));
    const int32_t total = static_cast<int32_t>(pairs) - bias;

    PolygonClipResult out;
    ShapeGeometry_OffsetPaths(&out, points.empty() ? nullptr : points.data(), total, counts.data(), types.data(),
                              pathCount, settings);
    // The result must describe exactly the points it holds.
    int64_t sum = 0;
    for (int32_t i = 0; i < out.pathCount; ++i) sum += out.pathCounts[i];
    if (sum != out.totalPointCount) __builtin_trap();
    for (int64_t i = 0; i < 2 * sum; ++i) {
        volatile float value = out.points[i];
        (void)value;
    }
    // Every index of a mesh names one of its vertices.
    auto mesh = [](const float* meshPoints, int32_t meshTotal, const int32_t* meshCounts, int32_t meshPaths) {
        ShapeMeshResult result;
        ShapeMeshCounts sizes;
        ClipperResultToMesh(&result, &sizes, meshPoints, meshTotal, meshCounts, meshPaths);
        for (int32_t i = 0; i < sizes.indexCount; ++i)
            if (result.indices[i] >= sizes.vertexCount) __builtin_trap();
        ShapeGeometry_FreeResult(result.vertices, result.indices);
    };
    mesh(points.empty() ? nullptr : points.data(), total, counts.data(), pathCount);
    mesh(out.points, out.totalPointCount, out.pathCounts, out.pathCount);
    PolygonClipResult_Free(&out);
    return 0;
}
