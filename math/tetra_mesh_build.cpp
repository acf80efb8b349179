#include "math/tetra_mesh_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#define TETLIBRARY
#include <tetgen.h>

namespace orrery {

namespace {

struct Vec3d {
    double x, y, z;
};
Vec3d operator-(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d operator+(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3d operator*(double s, Vec3d a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3d Cross(Vec3d a, Vec3d b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Det(Vec3d a, Vec3d b, Vec3d c) { return Dot(a, Cross(b, c)); }
Vec3d ToV3(const ProbePosition& p) { return {p.x, p.y, p.z}; }

// Below this |det(V0, V1, V2)| the cubic's leading coefficient is too small
// to divide by, and the outer cell solves the quadratic instead.
constexpr double kCubicLeadMin = 1e-4;

// Coefficients of t^0 .. t^3 of det(P0 + tV0 - p, P1 + tV1 - p, P2 + tV2 - p):
// p lies in the face pushed out by t.
std::array<double, 4> ExtrusionPolynomial(const Vec3d P[3], const Vec3d V[3], Vec3d p) {
    const Vec3d A0 = P[0] - p, A1 = P[1] - p, A2 = P[2] - p;
    return {Det(A0, A1, A2), Det(V[0], A1, A2) + Det(A0, V[1], A2) + Det(A0, A1, V[2]),
            Det(V[0], V[1], A2) + Det(V[0], A1, V[2]) + Det(A0, V[1], V[2]), Det(V[0], V[1], V[2])};
}

// Inner cell: the inverse of the columns (P_i - P3) gives the first three
// weights of p - P3. M(r, c) sits at float 3c + r.
void FillInnerMatrix(ProbeCell* cell, const ProbePosition* positions) {
    const Vec3d p3 = ToV3(positions[cell->vertex[3]]);
    const Vec3d a = ToV3(positions[cell->vertex[0]]) - p3;
    const Vec3d b = ToV3(positions[cell->vertex[1]]) - p3;
    const Vec3d c = ToV3(positions[cell->vertex[2]]) - p3;
    const double det = Det(a, b, c);
    std::memset(cell->matrix, 0, sizeof(cell->matrix));
    if (det == 0.0) return;
    // Rows of the inverse are the cross products of the other two columns.
    const Vec3d rows[3] = {(1.0 / det) * Cross(b, c), (1.0 / det) * Cross(c, a), (1.0 / det) * Cross(a, b)};
    for (int r = 0; r < 3; ++r) {
        cell->matrix[0 + r] = static_cast<float>(rows[r].x);
        cell->matrix[3 + r] = static_cast<float>(rows[r].y);
        cell->matrix[6 + r] = static_cast<float>(rows[r].z);
    }
}

// Outer cell: row r holds the coefficient of t^(2 - r) as an affine function
// of p (columns x, y, z, constant), divided by the leading coefficient for
// the cubic form.
void FillOuterMatrix(ProbeCell* cell, const ProbePosition* positions, const ProbePosition* hull) {
    Vec3d P[3], V[3];
    for (int i = 0; i < 3; ++i) {
        P[i] = ToV3(positions[cell->vertex[i]]);
        V[i] = ToV3(hull[cell->vertex[i]]);
    }
    // Every coefficient is affine in p, so four samples determine it.
    const std::array<double, 4> at0 = ExtrusionPolynomial(P, V, {0, 0, 0});
    const std::array<double, 4> atX = ExtrusionPolynomial(P, V, {1, 0, 0});
    const std::array<double, 4> atY = ExtrusionPolynomial(P, V, {0, 1, 0});
    const std::array<double, 4> atZ = ExtrusionPolynomial(P, V, {0, 0, 1});
    const double lead = at0[3];
    const bool cubic = std::fabs(lead) >= kCubicLeadMin;
    cell->vertex[3] = cubic ? kOuterCellCubic : kOuterCellQuadratic;
    const double scale = cubic ? 1.0 / lead : 1.0;
    for (int r = 0; r < 3; ++r) {
        const int k = 2 - r;
        cell->matrix[0 + r] = static_cast<float>((atX[k] - at0[k]) * scale);
        cell->matrix[3 + r] = static_cast<float>((atY[k] - at0[k]) * scale);
        cell->matrix[6 + r] = static_cast<float>((atZ[k] - at0[k]) * scale);
        cell->matrix[9 + r] = static_cast<float>(at0[k] * scale);
    }
}

using FaceKey = std::array<int32_t, 3>;
using EdgeKey = std::array<int32_t, 2>;

FaceKey SortedFace(int32_t a, int32_t b, int32_t c) {
    FaceKey k{a, b, c};
    std::sort(k.begin(), k.end());
    return k;
}

// Whether the points span a volume: TetGen aborts the process on a point set
// that is flat along an axis, so such sets never reach it. Non-finite
// coordinates are refused as well.
bool SpansVolume(const ProbePosition* positions, uint64_t count) {
    double extent = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const ProbePosition& p = positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        extent = std::max({extent, std::fabs(double(p.x) - positions[0].x),
                           std::fabs(double(p.y) - positions[0].y), std::fabs(double(p.z) - positions[0].z)});
    }
    if (extent == 0) return false;
    const double tolerance = 1e-9 * extent;
    const Vec3d p0 = ToV3(positions[0]);
    auto farthest = [&](auto distance) {
        uint64_t best = 0;
        double bestValue = 0;
        for (uint64_t i = 0; i < count; ++i) {
            const double d = distance(ToV3(positions[i]));
            if (d > bestValue) bestValue = d, best = i;
        }
        return std::make_pair(best, bestValue);
    };
    // Plain variables rather than structured bindings: the lambdas below
    // capture them, which not every compiler accepts for bindings.
    const std::pair<uint64_t, double> first =
        farthest([&](Vec3d q) { return std::sqrt(Dot(q - p0, q - p0)); });
    const double d1 = first.second;
    const Vec3d axis = ToV3(positions[first.first]) - p0;
    const auto [i2, d2] = farthest([&](Vec3d q) {
        const Vec3d c = Cross(axis, q - p0);
        return std::sqrt(Dot(c, c)) / d1;
    });
    if (d2 <= tolerance) return false;
    const Vec3d normal = Cross(axis, ToV3(positions[i2]) - p0);
    const double normalLength = std::sqrt(Dot(normal, normal));
    const auto [i3, d3] = farthest([&](Vec3d q) { return std::fabs(Dot(normal, q - p0)) / normalLength; });
    (void)i3;
    return d3 > tolerance;
}

void Clear(LabeledArray<ProbeCell>* cells, LabeledArray<ProbePosition>* hullVectors) {
    cells->count = 0;
    hullVectors->count = 0;
}

}  // namespace

bool TetraMesh_BuildCells(const ProbePosition* positions, uint64_t count, LabeledArray<ProbeCell>* cells,
                          LabeledArray<ProbePosition>* hullVectors) {
    Clear(cells, hullVectors);
    if (count < 4) return true;
    if (count > static_cast<uint64_t>(INT32_MAX / 3) || !SpansVolume(positions, count)) return false;

    tetgenio in;
    tetgenio out;
    in.numberofpoints = static_cast<int>(count);
    in.pointlist = new REAL[3 * count];
    for (uint64_t i = 0; i < count; ++i) {
        in.pointlist[3 * i + 0] = positions[i].x;
        in.pointlist[3 * i + 1] = positions[i].y;
        in.pointlist[3 * i + 2] = positions[i].z;
    }
    char switches[] = "Qz";
    try {
        tetrahedralize(switches, &in, &out);
    } catch (...) {
        // Coplanar or otherwise degenerate input ends TetGen with an error code.
        return false;
    }
    // Plain Delaunay adds no points, so point indices are the positions'.
    if (out.numberofpoints != static_cast<int>(count) || out.numberoftetrahedra <= 0 ||
        out.numberofcorners != 4) {
        return out.numberoftetrahedra == 0;
    }

    const int32_t tets = out.numberoftetrahedra;
    std::vector<ProbeCell> built(static_cast<size_t>(tets));
    std::map<FaceKey, std::pair<int32_t, int32_t>> openFaces;  // face -> {cell, local index}
    for (int32_t t = 0; t < tets; ++t) {
        ProbeCell& cell = built[static_cast<size_t>(t)];
        std::memset(&cell, 0, sizeof(cell));
        for (int i = 0; i < 4; ++i) {
            const int v = out.tetrahedronlist[4 * t + i];
            if (v < 0 || static_cast<uint64_t>(v) >= count) return false;
            cell.vertex[i] = v;
            cell.neighbour[i] = -1;
        }
        FillInnerMatrix(&cell, positions);
        for (int i = 0; i < 4; ++i) {
            const int a = (i + 1) & 3, b = (i + 2) & 3, c = (i + 3) & 3;
            const FaceKey key = SortedFace(cell.vertex[a], cell.vertex[b], cell.vertex[c]);
            auto found = openFaces.find(key);
            if (found == openFaces.end()) {
                openFaces.emplace(key, std::make_pair(t, i));
            } else {
                cell.neighbour[i] = found->second.first;
                built[static_cast<size_t>(found->second.first)].neighbour[found->second.second] = t;
                openFaces.erase(found);
            }
        }
    }

    // One outer cell per hull face, wound so that (P2 - P0) x (P1 - P0)
    // points away from the inner cell.
    std::vector<Vec3d> hullSum(static_cast<size_t>(count), Vec3d{0, 0, 0});
    std::map<EdgeKey, std::pair<int32_t, int32_t>> openEdges;  // edge -> {outer cell, local index}
    for (const auto& [key, owner] : openFaces) {
        const auto [innerIndex, local] = owner;
        ProbeCell& inner = built[static_cast<size_t>(innerIndex)];
        int32_t face[3] = {inner.vertex[(local + 1) & 3], inner.vertex[(local + 2) & 3],
                           inner.vertex[(local + 3) & 3]};
        const Vec3d p0 = ToV3(positions[face[0]]);
        Vec3d n = Cross(ToV3(positions[face[2]]) - p0, ToV3(positions[face[1]]) - p0);
        if (Dot(ToV3(positions[inner.vertex[local]]) - p0, n) > 0) {
            std::swap(face[1], face[2]);
            n = -1.0 * n;
        }
        const double length = std::sqrt(Dot(n, n));
        if (length > 0) {
            for (int32_t v : face)
                hullSum[static_cast<size_t>(v)] = hullSum[static_cast<size_t>(v)] + (1.0 / length) * n;
        }
        const int32_t outerIndex = static_cast<int32_t>(built.size());
        ProbeCell outer;
        std::memset(&outer, 0, sizeof(outer));
        outer.vertex[0] = face[0];
        outer.vertex[1] = face[1];
        outer.vertex[2] = face[2];
        outer.vertex[3] = kOuterCellCubic;
        outer.neighbour[3] = innerIndex;
        for (int i = 0; i < 3; ++i) {
            EdgeKey edge{face[(i + 1) % 3], face[(i + 2) % 3]};
            if (edge[0] > edge[1]) std::swap(edge[0], edge[1]);
            auto found = openEdges.find(edge);
            if (found == openEdges.end()) {
                openEdges.emplace(edge, std::make_pair(outerIndex, i));
                outer.neighbour[i] = -1;
            } else {
                outer.neighbour[i] = found->second.first;
                built[static_cast<size_t>(found->second.first)].neighbour[found->second.second] = outerIndex;
                openEdges.erase(found);
            }
        }
        inner.neighbour[local] = outerIndex;
        built.push_back(outer);
    }
    // A closed hull shares every edge between exactly two faces.
    if (!openEdges.empty()) return false;

    ProbePosition* hull = LabeledArray_Resize(*hullVectors, count, true);
    for (uint64_t i = 0; i < count; ++i) {
        const Vec3d s = hullSum[i];
        const double length = std::sqrt(Dot(s, s));
        const Vec3d unit = length > 0 ? (1.0 / length) * s : Vec3d{0, 0, 0};
        hull[i] = {static_cast<float>(unit.x), static_cast<float>(unit.y), static_cast<float>(unit.z)};
    }
    for (size_t c = static_cast<size_t>(tets); c < built.size(); ++c)
        FillOuterMatrix(&built[c], positions, hull);

    ProbeCell* target = LabeledArray_Resize(*cells, built.size(), true);
    std::memcpy(target, built.data(), built.size() * sizeof(ProbeCell));
    return true;
}

void TetraMesh_BuildCombinedSet(ProbeCombinedSet* set) {
    TetraMesh_BuildCells(set->positions.data, set->positions.count, &set->cells, &set->hullVectors);
}

}  // namespace orrery
