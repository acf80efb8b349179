/*
 * Computes per-corner tangent contributions from a triangle's positions and UVs, then turns a
 * summed contribution into a unit tangent with a handedness sign. Callers add up the corner
 * outputs per vertex and finalise each sum once, so the weights must stay in the vectors until
 * then. The accumulation side works in double; float is used for the fixed-axis fallback and the
 * sign. Both functions depend only on their arguments and the constants here.
 */
#include "math/tangent_frames.h"

#include <algorithm>
#include <cmath>

#include "math/geometry_constants.h"

namespace orrery {
namespace {

// Smallest |UV determinant| that still defines a texture-space frame.
constexpr double kMinUvDeterminant = 1e-20;
// Double-precision vectors at or below this length normalise to zero.
constexpr double kNormaliseTolerance = 1e-30;
// A finished frame whose tangent or bitangent is this short is rebuilt from
// the fixed axes.
constexpr double kDegenerateLength = 1e-14;
// Float fallback frame: lengths at or below this give fallbackVector.
constexpr float kFloatNormaliseTolerance = 1e-6f;

// The two other corners seen from each corner; the edges towards them enclose that corner's angle.
constexpr int triangleCornerNeighbours[3][2] = {{1, 2}, {2, 0}, {0, 1}};
constexpr Vector3f frameAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

struct Vec3d {
    double x, y, z;
};
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const Vec3d& a) { return std::sqrt(Dot(a, a)); }

// Unit vector, or zero at or below the tolerance; *length gets the length.
inline Vec3d NormaliseOrZero(const Vec3d& v, double* length = nullptr) {
    const double len = Length(v);
    if (length) *length = len;
    return len > kNormaliseTolerance ? v * (1.0 / len) : Vec3d{0, 0, 0};
}

inline Vec3d Corner(const float* positions, int k) {
    return {positions[3 * k], positions[3 * k + 1], positions[3 * k + 2]};
}

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f Sub(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3f Scale(const Vector3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
// A too-short vector is replaced by fallbackVector as it stands, whereas the double version
// returns zero.
inline Vector3f NormaliseOrFallback(const Vector3f& v) {
    const float len = std::sqrt(Dot(v, v));
    return len > kFloatNormaliseTolerance ? Scale(v, 1.0f / len) : fallbackVector;
}

}  // namespace

// Solves the two edge equations e = du·T + dv·B for T and B. With edges x and y and UVs equal to
// xy, det is 1, T is x and B is y.
void Triangle_TangentContributions(const float positions[9], const float uvs[6], TangentAccumulator out[3]) {
    const Vec3d p0 = Corner(positions, 0);
    const Vec3d e1 = Corner(positions, 1) - p0;
    const Vec3d e2 = Corner(positions, 2) - p0;
    const double du1 = double(uvs[2]) - uvs[0];
    const double du2 = double(uvs[4]) - uvs[0];
    const double dv1 = double(uvs[3]) - uvs[1];
    const double dv2 = double(uvs[5]) - uvs[1];
    const double det = du1 * dv2 - du2 * dv1;

    Vec3d t{0, 0, 0}, b{0, 0, 0};
    // Below the limit t and b stay zero, so a triangle without a usable UV mapping adds nothing to
    // its vertices and 1 / det is never taken near zero.
    if (std::fabs(det) >= kMinUvDeterminant) {
        const double r = 1.0 / det;
        // Normalising discards the magnitude of r but keeps its sign, which is what turns the
        // tangent round for mirrored UVs. The |det| factor, twice the UV area, then makes larger
        // UV triangles count for more.
        t = NormaliseOrZero((e1 * dv2 - e2 * dv1) * r) * std::fabs(det);
        b = NormaliseOrZero((e2 * du1 - e1 * du2) * r) * std::fabs(det);
    }
    for (int k = 0; k < 3; ++k) {
        const Vec3d pk = Corner(positions, k);
        // A zero-length edge becomes the zero vector, so the dot product is 0 and the angle π/2
        // rather than NaN.
        const Vec3d a = NormaliseOrZero(Corner(positions, triangleCornerNeighbours[k][0]) - pk);
        const Vec3d c = NormaliseOrZero(Corner(positions, triangleCornerNeighbours[k][1]) - pk);
        // Rounding can push the dot product of two unit vectors just past ±1, where acos returns
        // NaN; the clamp prevents that.
        const double angle = std::acos(std::clamp(Dot(a, c), -1.0, 1.0));
        out[k] = {{t.x * angle, t.y * angle, t.z * angle}, {b.x * angle, b.y * angle, b.z * angle}};
    }
}

// The normal must be unit length or zero, because the projections below subtract n · Dot(n, v)
// without dividing by the squared length.
void Tangent_Finalize(const TangentAccumulator& sum, const Vector3f& normal, float outTangent[4]) {
    const Vec3d n{normal.x, normal.y, normal.z};
    const Vec3d tSum{sum.tangent[0], sum.tangent[1], sum.tangent[2]};
    const Vec3d bSum{sum.bitangent[0], sum.bitangent[1], sum.bitangent[2]};

    // Removes the part along the normal. A sum parallel to the normal leaves nothing here, and its
    // zero length selects the fallback below.
    const Vec3d tOrtho = tSum - n * Dot(n, tSum);
    double lenT = 0.0;
    const Vec3d td = NormaliseOrZero(tOrtho, &lenT);
    const Vec3d bOrtho = bSum - n * Dot(n, bSum) - td * (Dot(td, bSum) * lenT);
    double lenB = 0.0;
    const Vec3d bd = NormaliseOrZero(bOrtho, &lenB);

    Vector3f t{float(td.x), float(td.y), float(td.z)};
    Vector3f b{float(bd.x), float(bd.y), float(bd.z)};

    // Either vector being too short replaces both, so the sign is not taken from a mix of summed
    // and fixed axes.
    if (lenT <= kDegenerateLength || lenB <= kDegenerateLength) {
        const float a0 = std::fabs(Dot(frameAxes[0], normal));
        const float a1 = std::fabs(Dot(frameAxes[1], normal));
        const float a2 = std::fabs(Dot(frameAxes[2], normal));
        const Vector3f* seed;
        const Vector3f* second;
        // Seeds with the axis least aligned with the normal, since projecting it leaves the
        // longest remainder, and takes the next least aligned as second. For normal +z, x and y
        // tie at 0: the first branch seeds y and picks x as second.
        if (a0 >= a1 && a2 >= a1) {
            seed = &frameAxes[1];
            second = a2 >= a0 ? &frameAxes[0] : &frameAxes[2];
        } else if (a1 >= a0 && a2 >= a0) {
            seed = &frameAxes[0];
            second = a2 < a1 ? &frameAxes[2] : &frameAxes[1];
        } else {
            seed = &frameAxes[2];
            second = a0 < a1 ? &frameAxes[0] : &frameAxes[1];
        }
        const Vector3f tPrime = Sub(*seed, Scale(normal, Dot(normal, *seed)));
        t = NormaliseOrFallback(tPrime);
        const Vector3f bPrime =
            Sub(Sub(*second, Scale(normal, Dot(normal, *second))), Scale(t, Dot(*second, tPrime)));
        b = NormaliseOrFallback(bPrime);
    }

    // The sign compares b with N × T, so a shader can rebuild the bitangent as w · (N × T).
    const Vector3f nCrossT{normal.y * t.z - normal.z * t.y, normal.z * t.x - normal.x * t.z,
                           normal.x * t.y - normal.y * t.x};
    outTangent[0] = t.x;
    outTangent[1] = t.y;
    outTangent[2] = t.z;
    // An exact zero counts as -1, so w is ±1 even for a zero normal.
    outTangent[3] = Dot(b, nCrossT) > 0.0f ? 1.0f : -1.0f;
}

}  // namespace orrery
