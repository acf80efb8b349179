#include "math/tetra_mesh_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "math/probe_mesh_locate.h"
#include "serialize/classes/probe_mesh.h"
#include "services/logging/log_report.h"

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

    // The library's defaults, quiet, zero-based indices, every face (f) with
    // its adjacent tetrahedra (neighbour output level 2: nn). The records
    // release their lists when they go out of scope, on every path.
    tetgenio in;
    tetgenio out;
    in.numberofpoints = static_cast<int>(count);
    in.pointlist = new REAL[3 * count];
    for (uint64_t i = 0; i < count; ++i) {
        in.pointlist[3 * i + 0] = positions[i].x;
        in.pointlist[3 * i + 1] = positions[i].y;
        in.pointlist[3 * i + 2] = positions[i].z;
    }
    tetgenbehavior options;
    char switches[] = "Qzfnn";
    if (!options.parse_commandline(switches)) return false;
    try {
        tetrahedralize(&options, &in, &out);
    } catch (...) {
        // Degenerate input ends TetGen with an error code.
        return false;
    }
    if (out.numberofcorners != 4) {
        char message[160];
        std::snprintf(
            message, sizeof(message),
            "Tetrahedral mesh of %llu positions: the tetrahedralisation gave %d corners per cell, not 4",
            static_cast<unsigned long long>(count), out.numberofcorners);
        LogReport_Simple(message, __FILE__, __LINE__);
        return false;
    }
    // Plain Delaunay adds no points, so point indices are the positions'.
    if (out.numberofpoints != static_cast<int>(count) || out.numberoftetrahedra <= 0)
        return out.numberoftetrahedra == 0;
    if (out.neighborlist == nullptr || out.trifacelist == nullptr || out.adjtetlist == nullptr) return false;

    const int32_t tets = out.numberoftetrahedra;
    auto validPoint = [&](int v) { return v >= 0 && static_cast<uint64_t>(v) < count; };
    auto validTet = [&](int t) { return t >= -1 && t < tets; };
    std::vector<ProbeCell> built(static_cast<size_t>(tets));
    for (int32_t t = 0; t < tets; ++t) {
        ProbeCell& cell = built[static_cast<size_t>(t)];
        std::memset(&cell, 0, sizeof(cell));
        for (int i = 0; i < 4; ++i) {
            const int v = out.tetrahedronlist[4 * t + i];
            const int n = out.neighborlist[4 * t + i];
            if (!validPoint(v) || !validTet(n)) return false;
            cell.vertex[i] = v;
            cell.neighbour[i] = n < 0 ? -1 : n;
        }
    }
    // One outer cell per hull face: the faces with a tetrahedron on one side
    // only. Slot 3 names that tetrahedron, which takes the outer cell in its
    // first free slot (ComputeCellData puts it opposite the right vertex).
    for (int f = 0; f < out.numberoftrifaces; ++f) {
        const int a = out.adjtetlist[2 * f], b = out.adjtetlist[2 * f + 1];
        if (!validTet(a) || !validTet(b) || (a < 0) == (b < 0)) {
            if (a < 0 && b < 0) return false;  // a face of no tetrahedron
            continue;
        }
        const int32_t inner = a >= 0 ? a : b;
        ProbeCell outer;
        std::memset(&outer, 0, sizeof(outer));
        for (int i = 0; i < 3; ++i) {
            const int v = out.trifacelist[3 * f + i];
            if (!validPoint(v)) return false;
            outer.vertex[i] = v;
            outer.neighbour[i] = -1;
        }
        outer.vertex[3] = kOuterCellCubic;
        outer.neighbour[3] = inner;
        const int32_t outerIndex = static_cast<int32_t>(built.size());
        ProbeCell& tet = built[static_cast<size_t>(inner)];
        int32_t* slot = std::find_if(tet.neighbour, tet.neighbour + 4, [](int32_t n) { return n < 0; });
        if (slot == tet.neighbour + 4) return false;  // more hull faces than free slots
        *slot = outerIndex;
        built.push_back(outer);
    }

    ProbeCell* target = LabeledArray_Resize(*cells, built.size(), true);
    std::memcpy(target, built.data(), built.size() * sizeof(ProbeCell));
    if (!TetraMesh_ComputeCellData(positions, count, cells, hullVectors, tets)) {
        Clear(cells, hullVectors);
        return false;
    }
    TetraMesh_MoveCentreCellFirst(positions, count, cells, hullVectors);
    return true;
}

bool TetraMesh_ComputeCellData(const ProbePosition* positions, uint64_t count, LabeledArray<ProbeCell>* cells,
                               LabeledArray<ProbePosition>* hullVectors, int32_t tetrahedronCount) {
    ProbeCell* all = cells->data;
    const int32_t total = static_cast<int32_t>(cells->count);
    if (tetrahedronCount < 0 || tetrahedronCount > total) return false;
    auto contains = [](const ProbeCell& cell, int corners, int32_t v) {
        for (int i = 0; i < corners; ++i)
            if (cell.vertex[i] == v) return true;
        return false;
    };

    // Tetrahedra: the matrix the cell walk reads, and the orientation.
    for (int32_t t = 0; t < tetrahedronCount; ++t) {
        ProbeCell& cell = all[t];
        FillInnerMatrix(&cell, positions);
        const Vec3d p3 = ToV3(positions[cell.vertex[3]]);
        Vec3d e[3];
        for (int i = 0; i < 3; ++i) {
            e[i] = ToV3(positions[cell.vertex[i]]) - p3;
            const double length = std::sqrt(Dot(e[i], e[i]));
            if (length > 0) e[i] = (1.0 / length) * e[i];
        }
        cell.unstored = Det(e[0], e[1], e[2]) >= 0 ? 1u : 0u;
    }

    // Outer cells: wound so that (P2 - P0) x (P1 - P0) points away from the
    // tetrahedron behind, as the walk's extrusion expects; the outward unit
    // normal of each hull face.
    std::vector<Vec3d> faceNormals;
    for (int32_t c = tetrahedronCount; c < total; ++c) {
        ProbeCell& outer = all[c];
        const int32_t inner = outer.neighbour[3];
        if (inner < 0 || inner >= tetrahedronCount) return false;
        int32_t apex = -1;
        for (int32_t v : all[inner].vertex)
            if (!contains(outer, 3, v)) apex = v;
        if (apex < 0) return false;
        const Vec3d p0 = ToV3(positions[outer.vertex[0]]);
        Vec3d n = Cross(ToV3(positions[outer.vertex[2]]) - p0, ToV3(positions[outer.vertex[1]]) - p0);
        if (Dot(ToV3(positions[apex]) - p0, n) > 0) {
            std::swap(outer.vertex[1], outer.vertex[2]);
            n = -1.0 * n;
        }
        const double length = std::sqrt(Dot(n, n));
        faceNormals.push_back(length > 0 ? (1.0 / length) * n : Vec3d{0, 0, 0});
    }

    // Outer-cell neighbours across the edges 1-2, 2-0 and 0-1: the first other
    // outer cell in cell order that shares the edge.
    for (int32_t c = tetrahedronCount; c < total; ++c) {
        ProbeCell& outer = all[c];
        for (int slot = 0; slot < 3; ++slot) {
            const int32_t a = outer.vertex[(slot + 1) % 3], b = outer.vertex[(slot + 2) % 3];
            outer.neighbour[slot] = -1;
            for (int32_t o = tetrahedronCount; o < total; ++o)
                if (o != c && contains(all[o], 3, a) && contains(all[o], 3, b)) {
                    outer.neighbour[slot] = o;
                    break;
                }
        }
    }

    // Each tetrahedron's neighbours, opposite the vertex they do not contain.
    for (int32_t t = 0; t < tetrahedronCount; ++t) {
        ProbeCell& cell = all[t];
        int32_t sorted[4] = {-1, -1, -1, -1};
        for (int32_t n : cell.neighbour) {
            if (n < 0 || n >= total) continue;
            const int corners = n < tetrahedronCount ? 4 : 3;
            for (int k = 0; k < 4; ++k)
                if (!contains(all[n], corners, cell.vertex[k])) {
                    if (sorted[k] < 0) sorted[k] = n;
                    break;
                }
        }
        std::memcpy(cell.neighbour, sorted, sizeof(sorted));
    }

    // Vertex normals: each hull face's normal weighted by its angle at the
    // position; positions inside the hull keep a zero normal.
    std::vector<Vec3d> sums(static_cast<size_t>(count), Vec3d{0, 0, 0});
    for (int32_t c = tetrahedronCount; c < total; ++c) {
        const ProbeCell& outer = all[c];
        for (int i = 0; i < 3; ++i) {
            const Vec3d v = ToV3(positions[outer.vertex[i]]);
            Vec3d e1 = ToV3(positions[outer.vertex[(i + 1) % 3]]) - v;
            Vec3d e2 = ToV3(positions[outer.vertex[(i + 2) % 3]]) - v;
            const double l1 = std::sqrt(Dot(e1, e1)), l2 = std::sqrt(Dot(e2, e2));
            if (l1 == 0 || l2 == 0) continue;
            e1 = (1.0 / l1) * e1;
            e2 = (1.0 / l2) * e2;
            const double angle = std::acos(std::clamp(Dot(e1, e2), -1.0, 1.0));
            Vec3d& sum = sums[static_cast<size_t>(outer.vertex[i])];
            sum = sum + angle * faceNormals[static_cast<size_t>(c - tetrahedronCount)];
        }
    }
    ProbePosition* hull = LabeledArray_Resize(*hullVectors, count, true);
    for (uint64_t i = 0; i < count; ++i) {
        const Vec3d s = sums[i];
        const double length = std::sqrt(Dot(s, s));
        const Vec3d unit = length > 0 ? (1.0 / length) * s : Vec3d{0, 0, 0};
        hull[i] = {static_cast<float>(unit.x), static_cast<float>(unit.y), static_cast<float>(unit.z)};
    }

    // Outer-cell coefficients in the form the walk solves, from those normals.
    for (int32_t c = tetrahedronCount; c < total; ++c) {
        FillOuterMatrix(&all[c], positions, hull);
        all[c].unstored = 1;
    }
    return true;
}

void TetraMesh_MoveCentreCellFirst(const ProbePosition* positions, uint64_t count,
                                   LabeledArray<ProbeCell>* cells, LabeledArray<ProbePosition>* hullVectors) {
    if (count < 4 || cells->count == 0) return;
    double centre[3] = {0, 0, 0};
    for (uint64_t i = 0; i < count; ++i) {
        centre[0] += positions[i].x;
        centre[1] += positions[i].y;
        centre[2] += positions[i].z;
    }
    const float p[3] = {static_cast<float>(centre[0] / double(count)),
                        static_cast<float>(centre[1] / double(count)),
                        static_cast<float>(centre[2] / double(count))};
    // The walk reads a probe mesh: lend it the arrays for the search.
    ProbeMesh mesh;
    ProbeMesh_Construct(&mesh, 0);
    std::swap(mesh.cells, *cells);
    std::swap(mesh.hullVectors, *hullVectors);
    LabeledArray<ProbePosition> own = mesh.positions;
    LabeledArray_AssignView(mesh.positions, const_cast<ProbePosition*>(positions),
                            const_cast<ProbePosition*>(positions) + count);
    int32_t found = 0;
    float w[4];
    const bool ok = TetraMesh_FindContainingCell(&mesh, p, &found, w);
    mesh.positions = own;
    std::swap(mesh.cells, *cells);
    std::swap(mesh.hullVectors, *hullVectors);
    ProbeMesh_Destroy(&mesh);
    if (!ok || found <= 0 || static_cast<uint64_t>(found) >= cells->count) return;

    std::swap((*cells)[0], (*cells)[static_cast<size_t>(found)]);
    for (ProbeCell& cell : *cells)
        for (int32_t& n : cell.neighbour) {
            if (n == 0)
                n = found;
            else if (n == found)
                n = 0;
        }
}

void TetraMesh_BuildCombinedSet(ProbeCombinedSet* set) {
    TetraMesh_BuildCells(set->positions.data, set->positions.count, &set->cells, &set->hullVectors);
}

}  // namespace orrery
