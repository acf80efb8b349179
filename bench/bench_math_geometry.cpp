// Shadow-fitting clip and sprite mesh fill beside their plain baselines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "components/sprite_mesh.h"
#include "core/containers/labeled_array.h"
#include "gfx/device/shared_vertex_data.h"
#include "math/frustum_geometry.h"
#include "math/geometry_constants.h"
#include "math/matrix_services.h"
#include "math/polygon_clip.h"
#include "math/projection_services.h"
#include "math/ray_tests.h"

namespace orrery {
namespace {

// A camera frustum that pokes out of the shadow box on several sides, so
// every plane cuts and caps are produced.
struct ClipScene {
    FrustumCorners corners;
    MinMaxBox box{{-6, -4, -30}, {6, 4, -2}};
    Vector3f direction{0.3f, -1.0f, 0.2f};
    // Sends the unit cube's corners through the inverse projection to get the frustum's corners in
    // view space. The near and far distances of 0.5 and 40 lie outside the box's z range of -2 to
    // -30, so both ends get cut.
    ClipScene() {
        float proj[16], inv[16];
        Matrix4x4_SetPerspective(proj, 70.0f, 1.6f, 0.5f, 40.0f);
        Matrix4x4_Invert(proj, inv);
        Matrix4x4f m;
        std::memcpy(m.m, inv, sizeof(inv));
        TransformUnitCubeCorners(m, &corners);
    }
};

// The same clip with a std::vector for every polygon, cap list and output.
void NaiveClipToBoxAndExtrude(const FrustumCorners& f, const Vector3f& direction, const MinMaxBox& box,
                              std::vector<Vector3f>& out) {
    // Each row walks one quad of the frustum by corner index. The winding is consistent: an edge
    // shared by two faces is walked in opposite directions, such as 0 to 1 in the first and 1 to 0
    // in the fifth.
    static const int faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                    {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    std::vector<std::vector<Vector3f>> polygons;
    for (const auto& face : faces) {
        polygons.push_back({f.corners[face[0]], f.corners[face[1]], f.corners[face[2]], f.corners[face[3]]});
    }
    // The normals point into the box, so a positive value means inside. With min.y = -4 the first
    // plane gives y + 4: a point at y = -5 scores -1 and is cut away.
    const Plane planes[6] = {{0, 1, 0, -box.min.y}, {0, -1, 0, box.max.y}, {1, 0, 0, -box.min.x},
                             {-1, 0, 0, box.max.x}, {0, 0, 1, -box.min.z}, {0, 0, -1, box.max.z}};
    // Each plane clips what the previous one left, and one cap gathers the crossing points of all
    // polygons at that plane.
    for (int p = 0; p < 6; ++p) {
        std::vector<std::vector<Vector3f>> next;
        std::vector<Vector3f> cap;
        for (const auto& poly : polygons) {
            std::vector<Vector3f> clipped;
            // Fewer than three points enclose no area; such a list leaves `clipped` empty and is
            // dropped below.
            if (poly.size() >= 3) {
                const Plane& pl = planes[p];
                auto value = [&](const Vector3f& v) { return pl.a * v.x + pl.b * v.y + pl.c * v.z + pl.d; };
                for (size_t i = 0; i < poly.size(); ++i) {
                    const Vector3f& a = poly[i];
                    const Vector3f& b = poly[(i + 1) % poly.size()];
                    // The comparison is strict, so a point exactly on the plane counts as inside
                    // and is kept.
                    const bool aOut = 0.0f > value(a), bOut = 0.0f > value(b);
                    Vector3f c;
                    // Each edge emits its end point if that is inside, preceded by the crossing if
                    // it enters; a leaving edge emits only the crossing, and one fully outside
                    // nothing. A triangle with one corner outside thus becomes a quad: 1 + 1 + 2
                    // points.
                    if (!aOut && !bOut) {
                        clipped.push_back(b);
                    } else if (!aOut) {
                        if (Segment_IntersectPlane(a, b, pl, &c)) {
                            clipped.push_back(c);
                            cap.push_back(c);
                        }
                    } else if (!bOut) {
                        if (Segment_IntersectPlane(a, b, pl, &c)) {
                            clipped.push_back(c);
                            cap.push_back(c);
                        }
                        clipped.push_back(b);
                    }
                }
            }
            if (!clipped.empty()) next.push_back(std::move(clipped));
        }
        // A cap must join the list because later planes can cut it too. After the last plane
        // nothing more is cut, and its points are already in the clipped polygons, so adding it
        // would only repeat them.
        if (!cap.empty() && p != 5) next.push_back(std::move(cap));
        polygons = std::move(next);
    }
    // The extrusion runs against `direction`: for (0.3, -1, 0.2) it goes along (-0.3, 1, -0.2),
    // upwards to the box's boundary.
    const Vector3f back{-direction.x, -direction.y, -direction.z};
    for (const auto& poly : polygons) {
        for (const Vector3f& v : poly) {
            out.push_back(v);
            Vector3f e;
            // Each vertex yields itself and, if the ray reports an exit, that point too. Corners
            // shared by several polygons are written once for each.
            if (Ray_ExitPointFromBox(&e, v, back, box)) out.push_back(e);
        }
    }
}

void BM_Frustum_ClipToBoxAndExtrude(benchmark::State& state) {
    const ClipScene scene;
    LabeledArray<Vector3f> out;
    for (auto _ : state) {
        Frustum_ClipToBoxAndExtrude(scene.corners, scene.direction, scene.box, out);
        benchmark::DoNotOptimize(out.data);
        LabeledArray_FreeAndReset(out);  // one reserve per call, as a fresh output
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frustum_ClipToBoxAndExtrude);

void BM_NaiveClipVector_ClipToBoxAndExtrude(benchmark::State& state) {
    const ClipScene scene;
    for (auto _ : state) {
        // Declared inside the loop so that its growth and release are timed, as the other
        // benchmark times its array's.
        std::vector<Vector3f> out;
        NaiveClipToBoxAndExtrude(scene.corners, scene.direction, scene.box, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NaiveClipVector_ClipToBoxAndExtrude);

// A tiled sprite whose centre repeats 50 × 50 times: 2,600-odd quads.
struct TiledSprite {
    SharedVertexData* data = SharedVertexData_New(2);
    SpriteTilingData prepared{};
    TiledSprite() {
        SpriteRecord s{};
        s.rect[2] = s.rect[3] = 100;
        for (float& b : s.border) b = 10;
        s.pivot[0] = s.pivot[1] = 0.5f;
        s.pixelsPerUnit = 100;
        s.textureWidth = s.textureHeight = 256;
        // At 100 pixels per unit the two 10-pixel borders take 0.2 units and the 80-pixel centre
        // 0.8, so 50 repeats need 0.2 + 40 = 40.2 units a side.
        const float target[2] = {0.2f + 0.8f * 50, 0.2f + 0.8f * 50};
        SpriteSlice_BuildMesh(data, target, kSpriteDrawTiled, 0, 0, s, &prepared);
    }
    // The vertex data in `prepared` is released separately from `data`. Copying a TiledSprite
    // would make both destructors release the same pair.
    ~TiledSprite() {
        SharedVertexData_Release(prepared.vertexData);
        SharedVertexData_Release(data);
    }
    // Vertex and index bytes together; both fill benchmarks report their throughput from this sum.
    size_t Bytes() const { return data->vertexBytes.count + data->indexBuffer.bytes.count; }
};

void BM_SpriteSlice_FillMesh(benchmark::State& state) {
    // Building the mesh happens here, outside the timing; the loop only refills it from the
    // prepared record.
    TiledSprite sprite;
    for (auto _ : state) {
        SpriteSlice_FillMesh(&sprite.prepared);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sprite.Bytes()));
}
BENCHMARK(BM_SpriteSlice_FillMesh)->Name("BM_SpriteSlice_FillMesh/tiles");

void BM_Memset_FillMesh(benchmark::State& state) {
    TiledSprite sprite;
    for (auto _ : state) {
        // Writes the same two buffers, byte for byte as long, with no geometry to compute. This
        // destroys the mesh, which is harmless because the sprite is local to this run.
        std::memset(sprite.data->vertexBytes.data, 1, sprite.data->vertexBytes.count);
        std::memset(sprite.data->indexBuffer.bytes.data, 1, sprite.data->indexBuffer.bytes.count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sprite.Bytes()));
}
BENCHMARK(BM_Memset_FillMesh)->Name("BM_Memset_FillMesh/tiles");

}  // namespace
}  // namespace orrery
