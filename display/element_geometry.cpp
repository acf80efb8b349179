#include "display/element_geometry.h"

#include <cmath>
#include <cstring>

namespace orrery {
namespace {

uint64_t g_lastSubmitted = 0;

template <class T>
bool Holds(std::span<const T> stream, int32_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < stream.size();
}

float Cross(const float a[2], const float b[2], const float p[2]) {
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

}  // namespace

bool ElementGeometry_Expand(const ElementStreams& s, std::span<const int32_t> indices,
                            LabeledArray<ElementVertex>* records) {
    for (const int32_t k : indices) {
        bool inside = Holds(s.positions, k) && Holds(s.colors, k) && Holds(s.normals, k) && Holds(s.tangents, k);
        for (const auto& coords : s.coords) inside = inside && Holds(coords, k);
        if (!inside) return false;
    }
    records->count = 0;
    if (indices.size() > records->Capacity()) LabeledArray_Reserve(*records, indices.size(), true);
    for (const int32_t k : indices) {
        ElementVertex& v = records->data[records->count++];
        std::memcpy(v.position, s.positions[k].v, sizeof v.position);
        std::memcpy(v.normal, s.normals[k].v, sizeof v.normal);
        std::memcpy(v.tangent, s.tangents[k].v, sizeof v.tangent);
        std::memcpy(v.color, s.colors[k].v, sizeof v.color);
        for (int n = 0; n < 4; ++n) std::memcpy(v.coords[n], s.coords[n][k].v, sizeof v.coords[n]);
    }
    return true;
}

void ElementGeometry_SubmitRecords(const void*, const LabeledArray<ElementVertex>& records) {
    g_lastSubmitted = records.count;
}

uint64_t ElementGeometry_LastSubmittedCount() { return g_lastSubmitted; }

float ElementGeometry_SnapCoordinate(float p, float origin, float scale) {
    if (scale == 0.0f) return p;
    return std::floor((p - origin) * scale + SnapHalf) * (SnapOne / scale) + origin;
}

int32_t ElementGeometry_PlanarTest(const float point[2], const float corners[4][2]) {
    if (std::isnan(point[0]) || std::isnan(point[1])) return 1;
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(corners[i], corners[(i + 1) % 4], point);
        anyPositive = anyPositive || c > 0.0f;
        anyNegative = anyNegative || c < 0.0f;
    }
    return anyPositive && anyNegative ? 1 : 0;
}

}  // namespace orrery
