/*
 * Builds quaternions from matrices, directions and Euler angles, interpolates and turns vectors,
 * and evaluates gradient noise. The direction-based builders first make a column-major 3x3 matrix
 * and hand it to Quaternion_FromMatrix3x3, which normalizes the result. Directions that are nearly
 * parallel or opposite leave no usable cross product, so the vector routines branch on
 * kParallelEpsilon and take an axis from Vector3_Orthogonal for a half turn. The noise functions
 * stand apart and share only the permutation table and its small helpers.
 */
#include "math/quaternion_ops.h"

#include <algorithm>
#include <cmath>

#include "math/geometry_constants.h"
#include "math/matrix_services.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Directions closer than this (as 1 - |cos|) count as parallel.
constexpr float kParallelEpsilon = 1e-6f;
// Rotations closer than this (as cos of the half angle) are blended linearly.
constexpr float kSlerpLinearThreshold = 0.9995f;

float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector3f& v) { return std::sqrt(Dot(v, v)); }
Vector3f Scale(const Vector3f& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
Vector3f Add(const Vector3f& a, const Vector3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3f Sub(const Vector3f& a, const Vector3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t) { return Add(a, Scale(Sub(b, a), t)); }

// Rodrigues: v turned by angle about the unit axis.
Vector3f RotateAbout(const Vector3f& v, const Vector3f& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Add(Add(Scale(v, c), Scale(Cross(axis, v), s)), Scale(axis, Dot(axis, v) * (1.0f - c)));
}

// A length moved towards another by at most delta.
float MoveTowards(float current, float target, float delta) {
    // Returning the target itself stops an overshoot: from 4.5 towards 5 by 1 gives 5, from 2
    // towards 5 by 1 gives 3. A negative delta moves away from the target.
    if (std::fabs(target - current) <= delta) return target;
    return current + (target > current ? delta : -delta);
}

}  // namespace

// Each branch takes a square root for one component and divides by four times it, so the branch is
// chosen to keep that component large. A positive trace means w is above one half in size;
// otherwise the largest diagonal element decides. A half turn about x has the diagonal (1, -1, -1)
// and trace -1, so the x branch runs with s = 4 and gives x = 1, w = 0.
void Quaternion_FromMatrix3x3(const float m[9], Quaternionf* out) {
    auto at = [m](int r, int c) { return m[3 * c + r]; };
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        *out = {(at(2, 1) - at(1, 2)) / s, (at(0, 2) - at(2, 0)) / s, (at(1, 0) - at(0, 1)) / s, 0.25f * s};
    } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
        const float s = std::sqrt(1.0f + at(0, 0) - at(1, 1) - at(2, 2)) * 2.0f;  // 4x
        *out = {0.25f * s, (at(0, 1) + at(1, 0)) / s, (at(0, 2) + at(2, 0)) / s, (at(2, 1) - at(1, 2)) / s};
    } else if (at(1, 1) > at(2, 2)) {
        const float s = std::sqrt(1.0f + at(1, 1) - at(0, 0) - at(2, 2)) * 2.0f;  // 4y
        *out = {(at(0, 1) + at(1, 0)) / s, 0.25f * s, (at(1, 2) + at(2, 1)) / s, (at(0, 2) - at(2, 0)) / s};
    } else {
        const float s = std::sqrt(1.0f + at(2, 2) - at(0, 0) - at(1, 1)) * 2.0f;  // 4z
        *out = {(at(0, 2) + at(2, 0)) / s, (at(1, 2) + at(2, 1)) / s, 0.25f * s, (at(1, 0) - at(0, 1)) / s};
    }
    // Takes out the scale error left by a matrix that is not exactly a rotation.
    Quaternion_Normalize(out, out);
}

// Returns a unit vector perpendicular to n, which must itself have unit length. Dropping x when z
// is large, and z otherwise, keeps the sum under the root at about one half or more, so the
// division stays well conditioned. For example (0, 0, 1) gives (0, -1, 0).
Vector3f Vector3_Orthogonal(const Vector3f& n) {
    if (std::fabs(n.z) > 0.70710678f) {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

void Matrix3x3_FromToRotation(const Vector3f& from, const Vector3f& to, float m[9]) {
    auto set = [m](int r, int c, float v) { m[3 * c + r] = v; };
    const float e = Dot(from, to);
    if (e < -1.0f + kParallelEpsilon) {
        // Half a circle about an axis orthogonal to from: 2 a aT - I.
        const Vector3f a = Vector3_Orthogonal(from);
        const float v[3] = {a.x, a.y, a.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) set(r, c, 2.0f * v[r] * v[c] - (r == c ? 1.0f : 0.0f));
        return;
    }
    const Vector3f v = Cross(from, to);
    // The opposite case has returned by now, which keeps 1 + e away from zero.
    const float h = 1.0f / (1.0f + e);
    set(0, 0, e + h * v.x * v.x);
    set(0, 1, h * v.x * v.y - v.z);
    set(0, 2, h * v.x * v.z + v.y);
    set(1, 0, h * v.x * v.y + v.z);
    set(1, 1, e + h * v.y * v.y);
    set(1, 2, h * v.y * v.z - v.x);
    set(2, 0, h * v.x * v.z - v.y);
    set(2, 1, h * v.y * v.z + v.x);
    set(2, 2, e + h * v.z * v.z);
}

// Accepts vectors of any length by scaling them to unit length first; if either is too short to
// have a direction, the answer is QuaternionFallback.
void Quaternion_FromToRotation(const Vector3f& from, const Vector3f& to, Quaternionf* out) {
    const float lf = Length(from), lt = Length(to);
    if (lf < kNormalizeEpsilon || lt < kNormalizeEpsilon) {
        *out = QuaternionFallback;
        return;
    }
    float m[9];
    Matrix3x3_FromToRotation(Scale(from, 1.0f / lf), Scale(to, 1.0f / lt), m);
    Quaternion_FromMatrix3x3(m, out);
}

// Tries the full forward and up basis first, then the shortest turn from kForwardAxis to forward,
// which ignores up. A forward too short for either is logged, and out keeps the fallback written
// at the start.
void Quaternion_LookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf* out) {
    *out = QuaternionFallback;
    const float f[3] = {forward.x, forward.y, forward.z}, u[3] = {up.x, up.y, up.z};
    float look[16];
    if (Matrix_LookRotation(f, u, look)) {
        // Drops the fourth element of each column, so the 3x3 matrix stays column-major.
        const float m[9] = {look[0], look[1], look[2], look[4], look[5], look[6], look[8], look[9], look[10]};
        Quaternion_FromMatrix3x3(m, out);
        return;
    }
    const float length = Length(forward);
    if (length > kNormalizeEpsilon) {
        float m[9];
        Matrix3x3_FromToRotation(kForwardAxis, Scale(forward, 1.0f / length), m);
        Quaternion_FromMatrix3x3(m, out);
        return;
    }
    LogReport_Simple(kZeroLookRotationMessage, __FILE__, __LINE__, -1);
}

void Quaternion_Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf* out) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternionf c = b;
    // A quaternion and its negative are the same rotation, so flipping b when the dot product is
    // negative takes the shorter way round.
    if (d < 0.0f) {
        d = -d;
        c = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    // Near d = 1 the sine below tends to zero and the division loses precision. At 0.9995 the two
    // rotations are about 3.6 degrees apart, where linear weights followed by the normalization
    // come very close to the true arc. This also keeps a d rounded above 1 out of acos.
    if (d > kSlerpLinearThreshold) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float angle = std::acos(d);
        const float s = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    const Quaternionf r{wa * a.x + wb * c.x, wa * a.y + wb * c.y, wa * a.z + wb * c.z, wa * a.w + wb * c.w};
    Quaternion_Normalize(out, &r);
}

// Turns the direction at an even rate and blends the length linearly. Halfway from (2, 0, 0) to
// (0, 4, 0) is a 45 degree turn at length 3, about (2.12, 2.12, 0). A vector without a usable
// direction falls back to a straight blend. t is not clamped, so values outside 0 to 1
// extrapolate.
void Vector3_Slerp(const Vector3f& a, const Vector3f& b, float t, Vector3f* out) {
    const float la = Length(a), lb = Length(b);
    if (!(la > kNormalizeEpsilon && lb > kNormalizeEpsilon)) {
        *out = Lerp(a, b, t);
        return;
    }
    const Vector3f ua = Scale(a, 1.0f / la), ub = Scale(b, 1.0f / lb);
    // Rounding can push the dot product slightly past 1, where acos would return NaN.
    const float d = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
    const float length = la + (lb - la) * t;
    if (d > 1.0f - kParallelEpsilon) {
        *out = Lerp(a, b, t);
        return;
    }
    const float angle = std::acos(d);
    // The cross product of unit vectors has length sin(angle), so dividing by it gives a unit
    // axis. For opposite vectors both vanish, and any perpendicular axis serves.
    const Vector3f axis = d < -1.0f + kParallelEpsilon ? Vector3_Orthogonal(ua)
                                                       : Scale(Cross(ua, ub), 1.0f / std::sin(angle));
    *out = Scale(RotateAbout(ua, axis, angle * t), length);
}

// Limits the turn and the change of length separately. From (1, 0, 0) towards (0, 3, 0) with
// limits of 30 degrees and 1, the length becomes 2 and the direction turns 30 degrees, giving
// about (1.73, 1, 0).
void Vector3_RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta,
                           float maxMagnitudeDelta, Vector3f* out) {
    const float lc = Length(current), lt = Length(target);
    if (!(lc > kNormalizeEpsilon && lt > kNormalizeEpsilon)) {
        // No direction to turn: move the point itself.
        const Vector3f step = Sub(target, current);
        const float distance = Length(step);
        *out = distance <= maxMagnitudeDelta || distance == 0.0f
                   ? target
                   : Add(current, Scale(step, maxMagnitudeDelta / distance));
        return;
    }
    const Vector3f uc = Scale(current, 1.0f / lc), ut = Scale(target, 1.0f / lt);
    const float d = std::clamp(Dot(uc, ut), -1.0f, 1.0f);
    const float length = MoveTowards(lc, lt, maxMagnitudeDelta);
    // Already aligned, so the target direction is taken as it is and only the length moves.
    if (d > 1.0f - kParallelEpsilon) {
        *out = Scale(ut, length);
        return;
    }
    // The angle caps the turn below, so a large limit stops at the target direction.
    const float angle = std::acos(d);
    const Vector3f axis = d < -1.0f + kParallelEpsilon ? Vector3_Orthogonal(uc)
                                                       : Scale(Cross(uc, ut), 1.0f / std::sin(angle));
    *out = Scale(RotateAbout(uc, axis, std::min(maxRadiansDelta, angle)), length);
}

// Gram-Schmidt in a fixed order: the normal keeps its direction, the tangent loses its part along
// the normal, and the binormal loses its parts along both. Each step relies on the earlier vectors
// being unit length. Normal (0, 0, 2), tangent (1, 0, 5) and a zero binormal become (0, 0, 1), (1,
// 0, 0) and (0, 1, 0). A given binormal keeps its side, so the frame may be left-handed. binormal
// may be null.
void Vector3_OrthoNormalize(Vector3f* normal, Vector3f* tangent, Vector3f* binormal) {
    float l = Length(*normal);
    *normal = l > kNormalizeEpsilon ? Scale(*normal, 1.0f / l) : Vector3f{kUnit, 0.0f, 0.0f};
    *tangent = Sub(*tangent, Scale(*normal, Dot(*normal, *tangent)));
    l = Length(*tangent);
    *tangent = l < kNormalizeEpsilon ? Vector3_Orthogonal(*normal) : Scale(*tangent, 1.0f / l);
    if (binormal == nullptr) return;
    *binormal = Sub(Sub(*binormal, Scale(*normal, Dot(*normal, *binormal))),
                    Scale(*tangent, Dot(*tangent, *binormal)));
    l = Length(*binormal);
    *binormal = l < kNormalizeEpsilon ? Cross(*normal, *tangent) : Scale(*binormal, 1.0f / l);
}

void Quaternion_FromEulerRadians(const Vector3f& euler, Quaternionf* out) {
    const float radians[3] = {euler.x, euler.y, euler.z};
    float q[4];
    Rotation_FromRadians(q, radians, kRotationOrderZXY);
    *out = {q[0], q[1], q[2], q[3]};
}

void Quaternion_ToEulerRadians(const Quaternionf& q, Vector3f* out) {
    // R = Ry Rx Rz: row 1 of column 2 is -sin x.
    float m[9];
    const float quaternion[4] = {q.x, q.y, q.z, q.w};
    Rotation_ToMatrix3x3(quaternion, m);
    auto at = [&m](int r, int c) { return m[3 * c + r]; };
    // Clamped because rounding can carry the element past 1, outside the domain of asin.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    out->x = std::asin(sx);
    // Away from the poles both arguments of each atan2 carry the same positive factor cos x, which
    // cancels. Near them cos x vanishes and only a combination of y and z is left: x = 90, y = 50
    // and z = 20 degrees come back as y = 30 and z = 0.
    if (std::fabs(sx) < 1.0f - kParallelEpsilon) {
        out->y = std::atan2(at(0, 2), at(2, 2));
        out->z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: the z turn folds into y.
        out->y = std::atan2(-at(2, 0), at(0, 0));
        out->z = 0.0f;
    }
}

namespace {

// The reference permutation of gradient noise, repeated to 512 entries.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the index, so a cell number plus one or a hash plus a cell stays inside the
// table.
int Hash(int i) { return kPermutation[i & 255]; }
// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// smoothly.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Mix(float a, float b, float t) { return a + t * (b - a); }
float Gradient1(int hash, float x) { return (hash & 1) != 0 ? -x : x; }
// The two low bits pick one of four diagonal gradients, and the result is its dot product with the
// offset from the corner.
float Gradient2(int hash, float x, float y) {
    switch (hash & 3) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        default: return -x - y;
    }
}
// The cell of a coordinate, defined for every float (NaN and huge values
// fall to cell 0 or wrap; the fraction then carries them).
int Cell(float v) {
    // Masking the 64-bit value wraps negative cells as well: -0.25 has floor -1 and falls in cell
    // 255. NaN fails the range test, so it is never cast.
    const float f = std::floor(v);
    return f > -2147483648.0f && f < 2147483648.0f ? static_cast<int>(static_cast<int64_t>(f) & 255) : 0;
}

}  // namespace

// Zero at whole numbers, where the offset and the blend weight are both 0, and repeating every 256
// units. Halfway between a rising and a falling gradient both terms are 0.5, which doubles to the
// peak of 1.
float Noise_Perlin1D(float x) {
    const int xi = Cell(x);
    const float xf = x - std::floor(x);
    const float u = Fade(xf);
    // Gradients of ±1 reach about ±0.5 between the points; doubled to about ±1.
    return Mix(Gradient1(Hash(xi), xf), Gradient1(Hash(xi + 1), xf - 1.0f), u) * 2.0f;
}

float Noise_Perlin2D(float x, float y) {
    const int xi = Cell(x), yi = Cell(y);
    const float xf = x - std::floor(x), yf = y - std::floor(y);
    const float u = Fade(xf), v = Fade(yf);
    // Hashing x before adding y keeps cells with equal x + y from sharing one table entry. The
    // first letter of each name is the x side, the second the y side.
    const int aa = Hash(Hash(xi) + yi), ab = Hash(Hash(xi) + yi + 1);
    const int ba = Hash(Hash(xi + 1) + yi), bb = Hash(Hash(xi + 1) + yi + 1);
    // Offsets are measured from each corner, hence the minus 1 on the far sides. The two rows are
    // blended along x first, then with each other along y.
    const float x1 = Mix(Gradient2(aa, xf, yf), Gradient2(ba, xf - 1.0f, yf), u);
    const float x2 = Mix(Gradient2(ab, xf, yf - 1.0f), Gradient2(bb, xf - 1.0f, yf - 1.0f), u);
    // Gradients of length sqrt 2 reach about ±1 between the points.
    return Mix(x1, x2, v);
}

}  // namespace orrery
