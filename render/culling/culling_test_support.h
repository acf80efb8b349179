// Records and parameters for the culling tests: a box frustum around the
// origin and records that pass every filter unless a test changes them.
#pragma once

#include <deque>
#include <vector>

#include "render/culling/culling_record.h"
#include "render/loop/draw_item.h"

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

// A renderer whose node record the index-list loops and the caster split
// read: identity world matrix, local box equal to its world box, no lighting
// indices.
class TestRenderer : public RenderNodeSource {
public:
    explicit TestRenderer(const CenterExtentBox& box, uint32_t typeIndex = 0) {
        for (int i = 0; i < 16; ++i) nodeData.worldMatrix.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        nodeData.worldBox = box;
        nodeData.localBox = box;
        nodeData.lightingIndexFirst = 0xFFFF;
        nodeData.lightingIndexSecond = 0xFFFF;
        nodeData.nodeFlags = typeIndex;
    }
    uint32_t RenderNodeSource_GetItemValue() const override { return 0; }
    int32_t RenderNodeSource_GetPartCount() const override { return 1; }
};

// Records backed by TestRenderers, for the loops that read the renderer.
struct RendererTestScene {
    std::deque<TestRenderer> renderers;
    std::vector<CullingRecord> records;
    std::vector<CenterExtentBox> bounds;

    TestRenderer& Add(const CenterExtentBox& box, uint32_t layer = 0, uint32_t typeIndex = 0) {
        renderers.emplace_back(box, typeIndex);
        records.push_back(CullingRecord{&renderers.back(), layer, 0, 0, 0, 0, 0x40000000u});
        bounds.push_back(box);
        return renderers.back();
    }
    std::vector<int32_t> All() const {
        std::vector<int32_t> all(records.size());
        for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
        return all;
    }
};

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
