/*
 * Exposes matrix, quaternion, vector and scalar routines to scripts as plain functions listed in
 * one table at the end. Most are thin wrappers: they unpack the pointed-to values, call the engine
 * routine, often one of the same name in the outer namespace, and write the result through the
 * out-pointer. Matrices hold 16 floats by columns, so row r of column c sits at 4 * c + r.
 * Pointers are dereferenced without a null check. The table is the only thing kept between calls.
 */
#include "bindings/math/math_value_bindings.h"

#include <cmath>
#include <cstring>

#include "core/numeric/half_float.h"
#include "math/geometry_constants.h"
#include "math/matrix_services.h"
#include "math/quaternion_ops.h"

namespace orrery {
namespace {

// Interpolation factors clamped to [0, kUnit]; a NaN fails both tests and
// passes unchanged.
float ClampFactor(float t) {
    if (t < 0.0f) return 0.0f;
    if (t > kUnit) return kUnit;
    return t;
}

// Toggles the IEEE sign bit instead of doing arithmetic, so 0.0f becomes -0.0f and a NaN keeps its
// payload. The memcpy calls read and write the bits without breaking the aliasing rules.
float FlipSign(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits ^= 0x80000000u;
    std::memcpy(&v, &bits, sizeof bits);
    return v;
}

// The squares are summed in float, so components above roughly 1.8e19 overflow to an infinite
// length.
float Length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

namespace script {

// Maps a view volume looking down -z to clip space with depth from -1 at the near plane to 1 at
// the far one. With n = 1 and f = 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 = -1, and z
// = -3 gives 3 / 3 = 1.
void Matrix4x4_Frustum(float l, float r, float b, float t, float n, float f, Matrix4x4f* out) {
    float* m = out->m;
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = 2.0f * n / (r - l);
    m[5] = 2.0f * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0f;
    m[14] = -(2.0f * f * n) / (f - n);
}

void Matrix4x4_Perspective(float fov, float aspect, float n, float f, Matrix4x4f* out) {
    // Half the field of view, converted to radians. Quaternion_AngleAxis uses the same factors in
    // another order, and reordering either can change the last bit of the result.
    const float h = fov * kHalfTurnScale.k1 / kHalfTurnScale.k2 * 2.0f * kHalfTurnScale.k3;
    // The cotangent of the half angle; a fov of 0 makes it infinite.
    const float c = std::cos(h) / std::sin(h);
    float* m = out->m;
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = c / aspect;
    m[5] = c;
    // Same depth terms as Matrix4x4_Frustum with both signs turned: n = 1, f = 3 gives 4 / -2 = -2
    // here and 6 / -2 = -3 in m[14].
    m[10] = (n + f) / (n - f);
    m[11] = -1.0f;
    m[14] = 2.0f * n * f / (n - f);
}

// The leading :: matters: unqualified, the name would find this script function, whose last
// parameter is not a float pointer.
void Matrix4x4_Ortho(float l, float r, float b, float t, float n, float f, Matrix4x4f* out) {
    ::orrery::Matrix4x4_Ortho(l, r, b, t, n, f, out->m);
}

void Matrix4x4_LookAt(const Vector3f* from, const Vector3f* to, const Vector3f* up, Matrix4x4f* out) {
    // The direction is not normalised here, and equal points hand a zero direction to
    // Matrix_LookRotation.
    const float d[3] = {to->x - from->x, to->y - from->y, to->z - from->z};
    const float u[3] = {up->x, up->y, up->z};
    float look[16];
    Matrix_LookRotation(d, u, look);
    float* m = out->m;
    // Takes only the 3x3 rotation part, column by column, and zeroes the bottom row; the position
    // then fills the last column.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) m[4 * c + r] = look[4 * c + r];
        m[4 * c + 3] = 0.0f;
    }
    m[12] = from->x;
    m[13] = from->y;
    m[14] = from->z;
    m[15] = 1.0f;
}

// Reads from a copy so that m and out may be the same matrix; writing in place would overwrite
// elements still to be read. For r = 0, c = 3, out[12] takes copy[3].
void Matrix4x4_Transpose(const Matrix4x4f* m, Matrix4x4f* out) {
    const Matrix4x4f copy = *m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[4 * c + r] = copy.m[4 * r + c];
}

// Works between locals and writes out last, so m and out may be the same matrix.
void Matrix4x4_Inverse(const Matrix4x4f* m, Matrix4x4f* out) {
    Matrix4x4f local = *m;
    Matrix4x4f inverse;
    Matrix4x4_Invert(local.m, inverse.m);
    local = inverse;
    *out = local;
}

void Matrix4x4_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale, Matrix4x4f* out) {
    Matrix4x4f local;
    Matrix4x4_SetTRS(&local, position, rotation, scale);
    *out = local;
}

// Position, rotation and scale are unpacked into float arrays before m is written, the rotation in
// x, y, z, w order. Matrix4x4_TRS goes through here with a local as the target.
void Matrix4x4_SetTRS(Matrix4x4f* m, const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale) {
    const float p[3] = {position->x, position->y, position->z};
    const float q[4] = {rotation->x, rotation->y, rotation->z, rotation->w};
    const float s[3] = {scale->x, scale->y, scale->z};
    ::orrery::Matrix4x4_TRS(p, q, s, m->m);
}

void Matrix4x4_GetRotation(const Matrix4x4f* m, Quaternionf* out) {
    float q[4];
    ::orrery::Matrix4x4_GetRotation(m->m, q);
    *out = {q[0], q[1], q[2], q[3]};
}

void Matrix4x4_GetLossyScale(const Matrix4x4f* m, Vector3f* out) {
    float s[3];
    ::orrery::Matrix4x4_GetLossyScale(m->m, s);
    *out = {s[0], s[1], s[2]};
}

void Matrix4x4_DecomposeProjection(const Matrix4x4f* m, FrustumPlanes* out) {
    ::orrery::Matrix4x4_DecomposeProjection(m->m, out->planes);
}

bool Matrix4x4_TestWithEpsilon(const Matrix4x4f* m) { return Matrix4x4_IsIdentity(m->m, kNormalizeEpsilon); }

float Matrix4x4_LibraryQuery(const Matrix4x4f* m) { return Matrix4x4_Determinant(m->m); }

// The engine routine reads and writes separate matrices, hence the copy. The result is an inverse
// only if the bottom row is that of an affine matrix, which is not tested here.
void Matrix4x4_LibraryInPlace(Matrix4x4f* m) {
    const Matrix4x4f copy = *m;
    Matrix_InvertAffine(copy.m, m->m);
}

// Elements 3, 7 and 11 are the bottom row, which must be exactly zero. The last element may be
// plus or minus kUnit; a NaN in any of the four gives false.
bool Matrix4x4_IsAffine(const Matrix4x4f* m) {
    return m->m[3] == 0.0f && m->m[7] == 0.0f && m->m[11] == 0.0f && std::fabs(m->m[15]) == kUnit;
}

// The negated <= makes a NaN fail, and also two equal infinities, whose difference is NaN. A
// difference equal to the tolerance still passes.
bool Matrix4x4_ApproxEquals(const Matrix4x4f* a, const Matrix4x4f* b, float tolerance) {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a->m[i] - b->m[i]) <= tolerance)) return false;
    return true;
}

// A t outside the range acts as the nearer end; the unclamped variant passes t on as given.
void Vector3_Slerp(const Vector3f* a, const Vector3f* b, float t, Vector3f* out) {
    ::orrery::Vector3_Slerp(*a, *b, ClampFactor(t), out);
}

void Vector3_SlerpUnclamped(const Vector3f* a, const Vector3f* b, float t, Vector3f* out) {
    ::orrery::Vector3_Slerp(*a, *b, t, out);
}

void Vector3_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta,
                           float maxMagnitudeDelta, Vector3f* out) {
    ::orrery::Vector3_RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta, out);
}

// Shares one engine routine with the three-vector form by passing null for the binormal. The
// vectors are input and output at once.
void Vector3_OrthoNormalize2(Vector3f* normal, Vector3f* tangent) {
    ::orrery::Vector3_OrthoNormalize(normal, tangent, nullptr);
}

void Vector3_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal) {
    ::orrery::Vector3_OrthoNormalize(normal, tangent, binormal);
}

void Quaternion_FromToRotation(const Vector3f* from, const Vector3f* to, Quaternionf* out) {
    ::orrery::Quaternion_FromToRotation(*from, *to, out);
}

void Quaternion_LookRotation(const Vector3f* forward, const Vector3f* up, Quaternionf* out) {
    ::orrery::Quaternion_LookRotation(*forward, *up, out);
}

// Negates the vector part only, which is the inverse for a unit quaternion; the length is neither
// checked nor divided out. All four values are read before out is written, so q may be out.
void Quaternion_Inverse(const Quaternionf* q, Quaternionf* out) {
    *out = {FlipSign(q->x), FlipSign(q->y), FlipSign(q->z), q->w};
}

void Quaternion_Slerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out) {
    ::orrery::Quaternion_Slerp(*a, *b, ClampFactor(t), out);
}

void Quaternion_SlerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out) {
    ::orrery::Quaternion_Slerp(*a, *b, t, out);
}

// Mind the argument order: Quaternion_Nlerp takes its output first.
void Quaternion_Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out) {
    Quaternion_Nlerp(out, a, b, ClampFactor(t));
}

void Quaternion_LerpUnclamped(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out) {
    Quaternion_Nlerp(out, a, b, t);
}

void Quaternion_FromEulerRadians(const Vector3f* euler, Quaternionf* out) {
    ::orrery::Quaternion_FromEulerRadians(*euler, out);
}

// Normalises into a local, so the caller's quaternion stays as it was.
void Quaternion_ToEulerRadians(const Quaternionf* q, Vector3f* out) {
    Quaternionf unit;
    Quaternion_Normalize(&unit, q);
    ::orrery::Quaternion_ToEulerRadians(unit, out);
}

// The angle goes out in radians, although Quaternion_AngleAxis takes degrees. For w = 0.5 the
// angle is 2 * acos(0.5), about 2.094, and the vector part is divided by sqrt(0.75), about 0.866.
void Quaternion_ToAngleAxis(const Quaternionf* q, float* angle, Vector3f* axis) {
    Quaternionf unit;
    Quaternion_Normalize(&unit, q);
    // Rounding may leave |w| a hair above 1; the angle and axis stay defined.
    const float w = unit.w > kUnit ? kUnit : (unit.w < -kUnit ? -kUnit : unit.w);
    *angle = 2.0f * std::acos(w);
    // The sine of the half angle. The clamp on w keeps the root's argument from going negative.
    const float s = std::sqrt(kUnit - w * w);
    // With almost no sine the axis has no usable direction and the division would blow up, so a
    // fixed axis is given; the angle has already been written.
    if (std::fabs(s) <= kAxisEpsilon) {
        *axis = kFallbackAxis;
        return;
    }
    const float k = kUnit / s;
    *axis = {unit.x * k, unit.y * k, unit.z * k};
}

void Quaternion_AngleAxis(float angle, const Vector3f* axis, Quaternionf* out) {
    // The sine is divided by this length, so the axis need not be a unit vector: (0, 0, 2) gives z
    // = 2 * sin(h) / 2 = sin(h).
    const float length = Length(*axis);
    // An axis too short to give a direction yields the fallback rotation, whatever the angle.
    if (length <= kAxisEpsilon) {
        *out = QuaternionFallback;
        return;
    }
    const float h = angle / kHalfTurnScale.k2 * 2.0f * kHalfTurnScale.k3 * kHalfTurnScale.k1;
    const float s = std::sin(h) / length;
    *out = {axis->x * s, axis->y * s, axis->z * s, std::cos(h)};
}

uint16_t FloatToHalf(float value) { return ::orrery::FloatToHalf(&value); }
float HalfToFloat(uint16_t half) { return ::orrery::HalfToFloat(half); }
float Mathf_GammaToLinear(float value) { return Srgb_ToLinear(value); }
float Mathf_LinearToGamma(float value) { return Srgb_FromLinear(value); }
// The raw noise is shifted first and scaled second. Nothing is clamped, so raw noise beyond its
// expected range carries through.
float Mathf_Noise2D(float x, float y) { return (Noise_Perlin2D(x, y) + kNoiseOffset) / kNoiseRange; }
float Mathf_Noise1D(float x) { return (Noise_Perlin1D(x) + kNoiseOffset) / kNoiseRange; }
void Math_Vector4FromFloat(float value, Float4* out) { *out = {value, value, value, value}; }

}  // namespace script

// The entries have static storage, so they outlive the call. A function added above stays out of
// this table until it is listed here.
BindingTable MathValueBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_SCRIPT_ENTRY(Matrix4x4_Frustum),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_Perspective),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_Ortho),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_LookAt),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_Transpose),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_Inverse),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_TRS),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_SetTRS),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_GetRotation),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_GetLossyScale),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_DecomposeProjection),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_TestWithEpsilon),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_LibraryQuery),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_LibraryInPlace),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_IsAffine),
        ORRERY_SCRIPT_ENTRY(Matrix4x4_ApproxEquals),
        ORRERY_SCRIPT_ENTRY(Vector3_Slerp),
        ORRERY_SCRIPT_ENTRY(Vector3_SlerpUnclamped),
        ORRERY_SCRIPT_ENTRY(Vector3_RotateTowards),
        ORRERY_SCRIPT_ENTRY(Vector3_OrthoNormalize2),
        ORRERY_SCRIPT_ENTRY(Vector3_OrthoNormalize3),
        ORRERY_SCRIPT_ENTRY(Quaternion_FromToRotation),
        ORRERY_SCRIPT_ENTRY(Quaternion_LookRotation),
        ORRERY_SCRIPT_ENTRY(Quaternion_Inverse),
        ORRERY_SCRIPT_ENTRY(Quaternion_Slerp),
        ORRERY_SCRIPT_ENTRY(Quaternion_SlerpUnclamped),
        ORRERY_SCRIPT_ENTRY(Quaternion_Lerp),
        ORRERY_SCRIPT_ENTRY(Quaternion_LerpUnclamped),
        ORRERY_SCRIPT_ENTRY(Quaternion_FromEulerRadians),
        ORRERY_SCRIPT_ENTRY(Quaternion_ToEulerRadians),
        ORRERY_SCRIPT_ENTRY(Quaternion_ToAngleAxis),
        ORRERY_SCRIPT_ENTRY(Quaternion_AngleAxis),
        ORRERY_SCRIPT_ENTRY(FloatToHalf),
        ORRERY_SCRIPT_ENTRY(HalfToFloat),
        ORRERY_SCRIPT_ENTRY(Mathf_GammaToLinear),
        ORRERY_SCRIPT_ENTRY(Mathf_LinearToGamma),
        ORRERY_SCRIPT_ENTRY(Mathf_Noise2D),
        ORRERY_SCRIPT_ENTRY(Mathf_Noise1D),
        ORRERY_SCRIPT_ENTRY(Math_Vector4FromFloat),
    };
    return kTable;
}

}  // namespace orrery
