/*
 * Walks a probe mesh cell by cell until a point's four weights are all non-negative, leaving the
 * cell index and weights with the caller. An inner cell gives its weights by a matrix product. An
 * outer cell solves a cubic or quadratic for a distance t, pushes its hull face along the hull
 * vectors by t and takes barycentric weights there. The smallest weight picks the neighbour to
 * enter next. The walk checks vertex and neighbour indices before using them, because the weight
 * functions do not.
 */
#include "math/probe_mesh_locate.h"

#include <cmath>
#include <cstdio>

#include "core/numeric/numeric_conversions.h"
#include "math/triangle_barycentric.h"
#include "services/logging/log_string.h"

namespace orrery {
namespace {

constexpr float kQuadraticEpsilon = 1e-6f;
constexpr double kNegativeRootsThreshold = -1e-3;
constexpr double kPi = 3.14159265358979323846;

using V3 = Vector3f;
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Of(const ProbePosition& p) { return {p.x, p.y, p.z}; }

// The matrix turns the offset from vertex 3 into the weights of vertices 0 to 2, and the fourth
// weight is whatever brings the sum to 1. Only matrix elements 0 to 8 are read.
void InnerCellWeights(const ProbeMesh* mesh, const ProbeCell& cell, const float p[3], float w[4]) {
    const ProbePosition& origin = mesh->positions[static_cast<uint32_t>(cell.vertex[3])];
    const float d[3] = {p[0] - origin.x, p[1] - origin.y, p[2] - origin.z};
    for (int r = 0; r < 3; ++r)
        w[r] = cell.matrix[r] * d[0] + cell.matrix[3 + r] * d[1] + cell.matrix[6 + r] * d[2];
    w[3] = 1.0f - w[0] - w[1] - w[2];
}

}  // namespace

// Substituting t = x - A gives x^3 + 3Qx + 2H = 0, and the sign of D tells one real root from
// three. r1 and r2 are written only when 3 is returned, and the roots are unsorted: for (-6, 11,
// -6), A = -2, Q = -1/3, H = 0 and theta = pi/2 give 3, 1, 2.
int SolveCubic(double a, double b, double c, double* r0, double* r1, double* r2) {
    const double A = a / 3.0;
    const double Q = b / 3.0 - A * A;
    const double H = A * A * A - A * b / 2.0 + c / 2.0;
    const double D = H * H + Q * Q * Q;
    if (D > 0.0) {
        // The square root takes the sign of -H, so s never cancels to 0
        // (Q = 0 would otherwise make u zero and Q/u 0/0).
        const double s = H > 0.0 ? -H - std::sqrt(D) : -H + std::sqrt(D);
        const double u = std::cbrt(s);
        *r0 = u - Q / u - A;
        return 1;
    }
    // D <= 0 means Q <= 0, so both square roots are real. At Q = 0 the ratio is set instead of
    // divided by zero, and all three roots are -A.
    const double root = std::sqrt(-Q * Q * Q);
    double ratio = root > 0.0 ? -H / root : 1.0;
    // Rounding can carry the ratio slightly past 1 in size, where acos returns NaN.
    if (ratio > 1.0) ratio = 1.0;
    if (ratio < -1.0) ratio = -1.0;
    const double theta = std::acos(ratio);
    const double m = 2.0 * std::sqrt(-Q);
    *r0 = m * std::cos(theta / 3.0) - A;
    *r1 = m * std::cos((theta + 2.0 * kPi) / 3.0) - A;
    *r2 = m * std::cos((theta + 4.0 * kPi) / 3.0) - A;
    return 3;
}

// r0 is the larger root only for a positive a. A double root counts as 2, and a count of 0 leaves
// the outputs untouched.
int SolveQuadratic(float a, float b, float c, float* r0, float* r1) {
    if (std::fabs(a) < kQuadraticEpsilon) {
        if (std::fabs(b) > kQuadraticEpsilon) {
            *r0 = -c / b;
            return 1;
        }
        return 0;
    }
    // In double, so that the root whose terms nearly cancel keeps float precision.
    const double A = a, B = b, C = c;
    const double disc = B * B - 4.0 * A * C;
    if (disc < 0.0) return 0;
    const double s = std::sqrt(disc);
    *r0 = static_cast<float>((s - B) / (2.0 * A));
    *r1 = static_cast<float>((-s - B) / (2.0 * A));
    return 2;
}

void ProbeMesh_OuterCellWeights(const ProbePosition* p0, const ProbePosition* p1, const ProbePosition* p2,
                                const LabeledArray<ProbePosition>& hullVectors, const float p[3],
                                const ProbeCell& cell, float w[4]) {
    const V3 P0 = Of(*p0), P1 = Of(*p1), P2 = Of(*p2), point{p[0], p[1], p[2]};
    const V3 n = Cross(Sub(P2, P0), Sub(P1, P0));
    // The normal points outwards for the expected winding, so a point behind the face gets (0, 0,
    // 0, -1), which sends the walk through face 3.
    if (Dot(Sub(point, P0), n) < 0.0f) {
        w[0] = w[1] = w[2] = 0.0f;
        w[3] = -1.0f;
        return;
    }
    // Matrix by columns: element (r, c) at 3c + r.
    float coefficient[3];
    for (int r = 0; r < 3; ++r)
        coefficient[r] = cell.matrix[r] * p[0] + cell.matrix[3 + r] * p[1] + cell.matrix[6 + r] * p[2] +
                         cell.matrix[9 + r];
    double t = 0.0;
    // The cubic's leading coefficient is an implied 1, whereas the quadratic takes the same three
    // numbers as its a, b and c.
    if (cell.vertex[3] == -1) {
        double roots[3];
        const int found =
            SolveCubic(coefficient[0], coefficient[1], coefficient[2], &roots[0], &roots[1], &roots[2]);
        if (found == 1) {
            t = roots[0];
        } else {
            if (roots[0] < kNegativeRootsThreshold && roots[1] < kNegativeRootsThreshold &&
                roots[2] < kNegativeRootsThreshold) {
                char message[160];
                std::snprintf(message, sizeof message,
                              "Probe lookup: no valid outer-cell solution for the point (%g, %g, %g)", p[0],
                              p[1], p[2]);
                LogString(message, kOuterCellWarningFlags, 0);
            }
            // The smallest root at or above 0 wins, so -2, 0.5 and 3 give 0.5. When all are
            // negative, the one nearest 0 is used: -1, -2 and -3 give -1.
            bool any = false;
            double smallest = 0.0, largest = roots[0];
            for (double root : roots) {
                if (root > largest) largest = root;
                if (root >= 0.0 && (!any || root < smallest)) {
                    smallest = root;
                    any = true;
                }
            }
            t = any ? smallest : largest;
        }
    } else {
        float q0 = 0.0f, q1 = 0.0f;
        t = SolveQuadratic(coefficient[0], coefficient[1], coefficient[2], &q0, &q1) > 0 ? q0 : 0.0f;
    }
    const ProbePosition* corners[3] = {p0, p1, p2};
    V3 q[3];
    for (int i = 0; i < 3; ++i) {
        const ProbePosition& h = hullVectors[static_cast<uint32_t>(cell.vertex[i])];
        const float tf = static_cast<float>(t);
        q[i] = {corners[i]->x + tf * h.x, corners[i]->y + tf * h.y, corners[i]->z + tf * h.z};
    }
    const Vector3f pushed[3] = {{q[0].x, q[0].y, q[0].z}, {q[1].x, q[1].y, q[1].z}, {q[2].x, q[2].y, q[2].z}};
    Triangle_Barycentric(w, pushed, Vector3f{point.x, point.y, point.z});
    w[3] = 0.0f;
}

bool TetraMesh_FindContainingCell(const ProbeMesh* mesh, const float p[3], int32_t* index, float w[4]) {
    const uint64_t n = mesh->cells.count;
    // This runs before the empty check, so an empty mesh returns true with index 0 and w
    // unwritten.
    if (*index < 0 || static_cast<uint64_t>(*index) >= n) *index = 0;
    if (n == 0) return true;
    const uint64_t positions = mesh->positions.count;
    int32_t previous = -1, beforePrevious = -1;
    for (uint64_t step = 0; step < n; ++step) {
        const ProbeCell& cell = mesh->cells[static_cast<uint32_t>(*index)];
        const bool outer = cell.vertex[3] < 0;
        const int used = outer ? 3 : 4;
        // A negative index becomes a huge unsigned number, so one comparison covers both ends.
        for (int i = 0; i < used; ++i)
            if (static_cast<uint32_t>(cell.vertex[i]) >= positions) return false;
        // Outer cells read hull vectors of their face's positions.
        if (outer)
            for (int i = 0; i < 3; ++i)
                if (static_cast<uint32_t>(cell.vertex[i]) >= mesh->hullVectors.count) return false;
        if (outer)
            ProbeMesh_OuterCellWeights(&mesh->positions[static_cast<uint32_t>(cell.vertex[0])],
                                       &mesh->positions[static_cast<uint32_t>(cell.vertex[1])],
                                       &mesh->positions[static_cast<uint32_t>(cell.vertex[2])],
                                       mesh->hullVectors, p, cell, w);
        else
            InnerCellWeights(mesh, cell, p, w);
        if (w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f) return true;
        // Two cells can each point to the other for a point near their shared face. Going A, B, A
        // ends here with true, though a weight in A is still negative.
        if (*index == beforePrevious) return true;
        beforePrevious = previous;
        previous = *index;
        int face;
        // Strict comparisons give a tie to the later face.
        if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
            face = 0;
        else if (w[1] < w[2] && w[1] < w[3])
            face = 1;
        else if (w[2] < w[3])
            face = 2;
        else
            face = 3;
        const int32_t next = cell.neighbour[face];
        // Stored meshes are not trusted to close: a neighbour outside the
        // cells ends the walk.
        if (static_cast<uint32_t>(next) >= n) return false;
        *index = next;
    }
    return true;
}

}  // namespace orrery
