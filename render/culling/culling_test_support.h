// Records and parameters for the culling tests: a box frustum around the
// origin and records that pass every filter unless a test changes them.
#pragma once

#include <vector>

#include "render/culling/culling_record.h"

namespace orrery::testing {

inline CullingParameters BoxFrustum(float halfSize) {
    CullingParameters p{};
    // x, -x, y, -y, near (z >= -h), far (z <= h): n·p + d >= 0 inside.
    const Plane planes[6] = {{1, 0, 0, halfSize},  {-1, 0, 0, halfSize}, {0, 1, 0, halfSize},
                             {0, -1, 0, halfSize}, {0, 0, 1, halfSize},  {0, 0, -1, halfSize}};
    for (int i = 0; i < 6; ++i) p.planes[i] = planes[i];
    p.planeCount = 6;
    p.layerMask = 0xFFFFFFFFu;
    return p;
}

inline CullingRecord PassingRecord() {
    static const int renderer = 0;
    return CullingRecord{&renderer, 0, 0, 0, 0, 0, 0x40000000u};
}

inline CenterExtentBox Box(float x, float y, float z, float e) {
    return CenterExtentBox{{x, y, z}, {e, e, e}};
}

struct CullingTestScene {
    std::vector<CullingRecord> records;
    std::vector<CenterExtentBox> bounds;
    std::vector<int32_t> output;
    VisibilityGroupTables groups{nullptr, 0};

    void Add(const CullingRecord& r, const CenterExtentBox& b) {
        records.push_back(r);
        bounds.push_back(b);
    }
    // Survivors of the whole scene; count -1 when the output was left untouched.
    std::vector<int32_t> Cull(const CullingParameters& p) { return Cull(p, 0, records.size()); }
    std::vector<int32_t> Cull(const CullingParameters& p, size_t start, size_t end) {
        output.assign(records.size() + 1, -7);
        IndexList list{output.data(), -1};
        CullRenderers_Run(&list, p, groups, records.data(), bounds.data(), start, end);
        if (list.count < 0) return {-1};
        return std::vector<int32_t>(output.begin(), output.begin() + list.count);
    }
};

}  // namespace orrery::testing
