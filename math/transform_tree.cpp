/*
 * Computes world-space matrices, positions and rotations from per-node local transforms, and
 * records which nodes each edit affects. Every node is an index into parallel arrays owned by one
 * tree: parentIndices leads upward for queries, while nextInOrder and subtreeSizes describe the
 * forward run that holds a node's subtree. World values are not cached; each query climbs the
 * parent chain again. Setters write the local record first and, only if the value differs, call
 * Mark to set the change bits of the node and its descendants. Storage starts as one block holding
 * label, record and arrays, and growth moves the arrays to a separate block, so pointers into them
 * do not survive it.
 */
#include "math/transform_tree.h"

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

// Shared by all trees. While a mask here is zero, a setter still stores its value and returns
// true, but that mask adds nothing to what Mark records.
TransformChangeMasks g_transformChangeMasks{};
uint32_t ScriptChangedBit = 63;

namespace {

using Vec = __m128;

// The aligned load and store need v and out on a 16-byte boundary; a misaligned address faults.
inline Vec Load(const Float4& v) { return _mm_load_ps(&v.x); }
inline void Store(Float4* out, Vec v) { _mm_store_ps(&out->x, v); }
// The shuffle needs a compile-time constant, so each lane has its own case; any lane outside 0 to
// 2 gives lane 3.
inline Vec Splat(Vec v, int lane) {
    switch (lane) {
        case 0:
            return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1:
            return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        case 2:
            return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        default:
            return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// a0·v.x + a1·v.y + a2·v.z
inline Vec Combine(Vec a0, Vec a1, Vec a2, Vec v) {
    // Lane 3 of v is not read, so whatever a point or column carries in w cannot leak into x, y or
    // z.
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, Splat(v, 0)), _mm_mul_ps(a1, Splat(v, 1))),
                      _mm_mul_ps(a2, Splat(v, 2)));
}

// Columns of the rotation matrix of a unit quaternion (fourth lane 0).
struct Basis {
    Vec c0, c1, c2;
};

// Correct only for a unit quaternion, which StoreRotation ensures for what it writes. A quarter
// turn about z, (0, 0, 0.7071, 0.7071), gives c0 = (0, 1, 0) and c1 = (-1, 0, 0): x turns into y,
// and y into -x.
inline Basis RotationColumns(const Float4& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Basis b;
    b.c0 = _mm_setr_ps(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f);
    b.c1 = _mm_setr_ps(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f);
    b.c2 = _mm_setr_ps(2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f);
    return b;
}

// Basis columns of L = T·R·S.
inline Basis LocalBasis(const LocalTransform& lt) {
    // Scale is applied before rotation, so it multiplies whole columns of R: c0 by s.x, c1 by s.y,
    // c2 by s.z. The translation is not part of the result; callers add the position themselves.
    Basis b = RotationColumns(lt.rotation);
    const Vec s = Load(lt.scale);
    b.c0 = _mm_mul_ps(b.c0, Splat(s, 0));
    b.c1 = _mm_mul_ps(b.c1, Splat(s, 1));
    b.c2 = _mm_mul_ps(b.c2, Splat(s, 2));
    return b;
}

// Per-lane reciprocal that collapses tiny components to 0 instead of
// producing infinities; an infinite component keeps the raw estimate.
inline Vec SafeReciprocal(Vec s) {
    const Vec absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const Vec two = _mm_set1_ps(2.0f);
    // The hardware estimate is good to about 12 bits. Each of the two Newton steps r·(2 − s·r)
    // roughly doubles the number of correct bits.
    const Vec r0 = _mm_rcp_ps(s);
    Vec r = _mm_mul_ps(r0, _mm_sub_ps(two, _mm_mul_ps(s, r0)));
    r = _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(s, r)));
    // For s = ±infinity the estimate is 0 and s·r0 is NaN, which would spoil the refinement, so
    // those lanes fall back to the estimate. A lane that was NaN on input stays NaN.
    const Vec isNan = _mm_cmpunord_ps(r, r);
    r = _mm_or_ps(_mm_and_ps(isNan, r0), _mm_andnot_ps(isNan, r));
    // Tested on the input, not the result: s = 0 gives an infinite estimate, and this mask turns
    // it into 0. An axis scaled flat therefore maps back to 0 in the inverse functions instead of
    // spreading infinities.
    const Vec tiny = _mm_cmplt_ps(_mm_and_ps(s, absMask), _mm_set1_ps(reciprocalTolerance));
    return _mm_andnot_ps(tiny, r);
}

inline Float4 Mul(const Float4& a, const Float4& b) {
    // Hamilton product a ⊗ b: applies b first, then a.
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Equals the inverse only for a unit quaternion.
inline Float4 Conjugate(const Float4& q) { return {-q.x, -q.y, -q.z, q.w}; }

// Returns the sign as a mask in bit 31, not as a bool, so signs can be combined with XOR and
// applied directly by FlipSign.
inline uint32_t SignBit(float v) { return std::bit_cast<uint32_t>(v) & 0x80000000u; }
inline float FlipSign(float v, uint32_t sign) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v) ^ sign);
}

// Reflect(r, s) = (σy·σz·r.x, σx·σz·r.y, σx·σy·r.z, r.w), signs by sign bit
// (so -0 counts as negative). Its own inverse.
inline Float4 Reflect(const Float4& r, const Float4& s) {
    // Carries a rotation through a mirrored parent scale; only signs matter, not magnitudes. For s
    // = (-1, 1, 1), x is kept while y and z flip, so a turn about x stays and a turn about y
    // reverses. With all three negative, every pair cancels and r comes back unchanged.
    const uint32_t sx = SignBit(s.x), sy = SignBit(s.y), sz = SignBit(s.z);
    return {FlipSign(r.x, sy ^ sz), FlipSign(r.y, sx ^ sz), FlipSign(r.z, sx ^ sy), r.w};
}

inline const LocalTransform& Local(const TransformTree* tree, int32_t index) {
    return tree->localTransforms[index];
}

// p = R(q_a)·(s_a ∘ p) + t_a, as a matrix product.
inline Vec ApplyLevel(const LocalTransform& lt, Vec p) {
    const Basis r = RotationColumns(lt.rotation);
    const Vec scaled = _mm_mul_ps(Load(lt.scale), p);
    // The basis columns have 0 in lane 3, so the w of the result comes from lt.position.w, not
    // from p.
    return _mm_add_ps(Combine(r.c0, r.c1, r.c2, scaled), Load(lt.position));
}

// p = inv(s) ∘ (R(q)ᵀ·(p − t))
inline Vec InverseLevel(const LocalTransform& lt, Vec p) {
    // Undoes ApplyLevel in reverse order: subtract the position, rotate back, then divide by
    // scale. With position (1, 0, 0), no rotation and scale 2, the point (5, 0, 0) becomes (4, 0,
    // 0) and then about (2, 0, 0).
    const Basis r = RotationColumns(lt.rotation);
    const Vec d = _mm_sub_ps(p, Load(lt.position));
    // Rᵀ·d: component j is column j of R dotted with d.
    alignas(16) float c0[4], c1[4], c2[4], dv[4];
    _mm_store_ps(c0, r.c0);
    _mm_store_ps(c1, r.c1);
    _mm_store_ps(c2, r.c2);
    _mm_store_ps(dv, d);
    const Vec local = _mm_setr_ps(c0[0] * dv[0] + c0[1] * dv[1] + c0[2] * dv[2],
                                  c1[0] * dv[0] + c1[1] * dv[1] + c1[2] * dv[2],
                                  c2[0] * dv[0] + c2[1] * dv[1] + c2[2] * dv[2], 0.0f);
    return _mm_mul_ps(SafeReciprocal(Load(lt.scale)), local);
}

// These are exact comparisons: 0 and -0 count as equal, and NaN differs even from itself, so
// storing a NaN reports a change every time.
inline bool XyzDiffer(const Float4& a, const Float4& b) { return a.x != b.x || a.y != b.y || a.z != b.z; }
inline bool AnyDiffer(const Float4& a, const Float4& b) { return XyzDiffer(a, b) || a.w != b.w; }

inline Float4 NormaliseRotation(const Float4& q) {
    // d is the squared length, so the tolerance applies to the square. Quaternions too short to
    // normalise become the fallback instead of being divided by almost zero; (0, 0, 0, 2) has d =
    // 4 and becomes (0, 0, 0, 1).
    const float d = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(d > normaliseTolerance)) return kFallbackQuaternion;  // NaN takes the fallback too
    const float length = std::sqrt(d);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Builds a small code: 0 for unit scale, 1 for uniform scale away from one, 2 for non-uniform, 6
// for mirrored. Mirrored always adds 2 as well, so (-1, -1, -1) gives 6 although its axes are
// equal.
uint8_t ClassifyScale(const Float4& s) {
    const float tol = scaleKindTolerance;
    const bool nonUniform =
        std::fabs(s.z - s.x) > tol || std::fabs(s.x - s.y) > tol || std::fabs(s.y - s.z) > tol;
    // An odd number of negative axes mirrors; two cancel out. (-1, -1, 1) is therefore not
    // mirrored and is classed by its unequal axes alone.
    const bool mirrored = (SignBit(s.x) ^ SignBit(s.y) ^ SignBit(s.z)) != 0;
    // All three axes must be away from one, but the result is used only when they also agree with
    // each other within the tolerance.
    const bool awayFromOne =
        std::fabs(s.x - 1.0f) > tol && std::fabs(s.y - 1.0f) > tol && std::fabs(s.z - 1.0f) > tol;
    uint8_t kind = 0;
    if (mirrored) kind += 4;
    if (nonUniform || mirrored) kind += 2;
    if (awayFromOne && !nonUniform && !mirrored) kind += 1;
    return kind;
}

// One forward walk of nextInOrder over the subtree.
void Mark(TransformTree* tree, uint32_t index, uint64_t self, uint64_t sub) {
    // The node gets the self bits and its descendants get the sub bits, each filtered by that
    // node's interest mask. A bit no node asked for is dropped and does not reach changedSummary
    // either.
    uint64_t m = self & tree->interestMasks[index];
    tree->changedMasks[index] |= m;
    tree->changedSummary |= m;
    const uint32_t size = tree->subtreeSizes[index];
    if (size <= 1) return;
    int32_t j = tree->nextInOrder[index];
    // Relies on the descendants directly following the node in nextInOrder, with subtreeSizes
    // counting the node itself. A size larger than the linked run would carry j to -1 and index
    // outside the arrays.
    for (uint32_t n = size - 1; n > 0; --n) {
        m = sub & tree->interestMasks[j];
        tree->changedMasks[j] |= m;
        tree->changedSummary |= m;
        j = tree->nextInOrder[j];
    }
}

// Stores all four floats and reports whether x, y or z changed.
inline bool StorePosition(LocalTransform& lt, const Float4& position) {
    // A difference in w alone is stored but not reported, so it marks nothing.
    const Float4 old = lt.position;
    lt.position = position;
    return XyzDiffer(old, position);
}

inline bool StoreRotation(LocalTransform& lt, const Float4& rotation) {
    const Float4 q = NormaliseRotation(rotation);
    // Compared after normalising, so setting (0, 0, 0, 2) on an identity node is no change. The
    // negated quaternion does count as one, although it describes the same orientation.
    const bool changed = AnyDiffer(lt.rotation, q);
    lt.rotation = q;
    return changed;
}

}  // namespace

void TransformTree_CompletePendingFence(TransformTree* tree) {
    // Clearing the fence after the wait makes a second call do nothing until another job is set.
    if (tree->pendingFence.job != nullptr) {
        JobFence_Complete(JobScheduler_Global(), tree->pendingFence, 1);
        tree->pendingFence = JobFence{};
    }
}

Matrix4x4f* TransformTree_WorldMatrix(TransformHandle handle, Matrix4x4f* out) {
    const TransformTree* tree = handle.tree;
    int32_t index = static_cast<int32_t>(handle.index);
    const LocalTransform& node = Local(tree, index);
    Basis m = LocalBasis(node);
    Vec t = Load(node.position);
    // Each pass multiplies the parent's matrix on the left, M = L_a·M. Every column depends only
    // on its own old value, so the columns can be updated in place.
    for (index = tree->parentIndices[index]; index >= 0; index = tree->parentIndices[index]) {
        const LocalTransform& a = Local(tree, index);
        const Basis ab = LocalBasis(a);
        m.c0 = Combine(ab.c0, ab.c1, ab.c2, m.c0);
        m.c1 = Combine(ab.c0, ab.c1, ab.c2, m.c1);
        m.c2 = Combine(ab.c0, ab.c1, ab.c2, m.c2);
        t = _mm_add_ps(Combine(ab.c0, ab.c1, ab.c2, t), Load(a.position));
    }
    // Columns are stored one after another, with the translation in m[12] to m[14]. m[15] receives
    // the position.w of the topmost node visited, not 1; Matrix4x4_CompleteAffine writes a proper
    // last row.
    _mm_store_ps(out->m + 0, m.c0);
    _mm_store_ps(out->m + 4, m.c1);
    _mm_store_ps(out->m + 8, m.c2);
    _mm_store_ps(out->m + 12, t);
    return out;
}

namespace {

// L⁻¹ = S(inv s)·R(conj q)·T(−t): basis columns and translation.
inline void InverseLocal(const LocalTransform& lt, Basis* b, Vec* t) {
    // Expects a unit rotation, since the transpose then serves as the inverse. Every column is
    // multiplied by the whole inv vector because the inverse scale is applied last and so scales
    // rows, unlike in LocalBasis.
    const Basis r = RotationColumns(lt.rotation);
    alignas(16) float c0[4], c1[4], c2[4];
    _mm_store_ps(c0, r.c0);
    _mm_store_ps(c1, r.c1);
    _mm_store_ps(c2, r.c2);
    const Vec inv = SafeReciprocal(Load(lt.scale));
    // Column j of Rᵀ is row j of R.
    b->c0 = _mm_mul_ps(_mm_setr_ps(c0[0], c1[0], c2[0], 0.0f), inv);
    b->c1 = _mm_mul_ps(_mm_setr_ps(c0[1], c1[1], c2[1], 0.0f), inv);
    b->c2 = _mm_mul_ps(_mm_setr_ps(c0[2], c1[2], c2[2], 0.0f), inv);
    *t = _mm_sub_ps(_mm_setzero_ps(), Combine(b->c0, b->c1, b->c2, Load(lt.position)));
}

}  // namespace

Matrix4x4f* TransformTree_WorldToLocalMatrix(TransformHandle handle, Matrix4x4f* out) {
    const TransformTree* tree = handle.tree;
    int32_t index = static_cast<int32_t>(handle.index);
    Basis m;
    Vec t;
    InverseLocal(Local(tree, index), &m, &t);
    // The inverse of a product reverses its order, so each ancestor's inverse joins on the right,
    // although the climb goes from child to root as in TransformTree_WorldMatrix.
    for (index = tree->parentIndices[index]; index >= 0; index = tree->parentIndices[index]) {
        Basis ab;
        Vec at;
        InverseLocal(Local(tree, index), &ab, &at);
        // M = M·L_a⁻¹
        const Basis prev = m;
        // Each new column mixes all three old ones, so they are read from the copy; reading m
        // would use columns already overwritten.
        m.c0 = Combine(prev.c0, prev.c1, prev.c2, ab.c0);
        m.c1 = Combine(prev.c0, prev.c1, prev.c2, ab.c1);
        m.c2 = Combine(prev.c0, prev.c1, prev.c2, ab.c2);
        // Must use the linear part from before this step: the ancestor's inverse translation
        // passes through the levels below it and is then added to theirs.
        t = _mm_add_ps(Combine(prev.c0, prev.c1, prev.c2, at), t);
    }
    _mm_store_ps(out->m + 0, m.c0);
    _mm_store_ps(out->m + 4, m.c1);
    _mm_store_ps(out->m + 8, m.c2);
    _mm_store_ps(out->m + 12, t);
    return out;
}

Float4* TransformTree_WorldPosition(TransformHandle handle, Float4* out) {
    const TransformTree* tree = handle.tree;
    int32_t index = static_cast<int32_t>(handle.index);
    // Starts from the node's own position, which already lies in its parent's space, so the node's
    // own rotation and scale play no part.
    Vec p = Load(Local(tree, index).position);
    for (index = tree->parentIndices[index]; index >= 0; index = tree->parentIndices[index]) {
        p = ApplyLevel(Local(tree, index), p);
    }
    Store(out, p);
    return out;
}

Float4* TransformTree_WorldRotation(TransformHandle handle, Float4* out) {
    const TransformTree* tree = handle.tree;
    int32_t index = static_cast<int32_t>(handle.index);
    Float4 r = Local(tree, index).rotation;
    for (index = tree->parentIndices[index]; index >= 0; index = tree->parentIndices[index]) {
        const LocalTransform& a = Local(tree, index);
        // The parent's scale signs are applied to the accumulated child rotation before the
        // parent's rotation. The node's own scale does not affect its own world rotation. The
        // product is not normalised here, so rounding error can build up in deep trees.
        r = Mul(a.rotation, Reflect(r, a.scale));
    }
    *out = r;
    return out;
}

Quaternionf* TransformTree_WorldRotation2(Quaternionf* out, const uint32_t* nodeIndex,
                                          TransformTree* const* tree) {
    // Same climb as TransformTree_WorldRotation, followed by a normalisation that removes the
    // length drift of the chained products.
    Float4 r{};
    TransformTree_WorldRotation({*tree, *nodeIndex}, &r);
    const Quaternionf composed{r.x, r.y, r.z, r.w};
    return Quaternion_Normalize(out, &composed);
}

void TransformTree_WorldPositionRotation(TransformHandle handle, Float4* outPosition, Float4* outRotation) {
    const TransformTree* tree = handle.tree;
    int32_t index = static_cast<int32_t>(handle.index);
    Vec p = Load(Local(tree, index).position);
    Float4 r = Local(tree, index).rotation;
    // One climb serves both results, and each step matches the separate position and rotation
    // queries.
    for (index = tree->parentIndices[index]; index >= 0; index = tree->parentIndices[index]) {
        const LocalTransform& a = Local(tree, index);
        p = ApplyLevel(a, p);
        r = Mul(a.rotation, Reflect(r, a.scale));
    }
    Store(outPosition, p);
    *outRotation = r;
}

void TransformTree_WorldToLocalPosition(TransformHandle handle, Float4* point) {
    // Recurses to node 0, the only node without a parent.
    if (handle.index != 0) TransformTree_WorldToLocalPosition(TransformHandle_Parent(handle), point);
    // InverseLevel does not carry the point's w through, so the caller's value is saved and put
    // back at each level. The handle's own transform is undone too: the result is in the space of
    // the node's children, which is why TransformTree_SetWorldPosition passes the parent.
    const float w = point->w;
    Store(point, InverseLevel(Local(handle.tree, static_cast<int32_t>(handle.index)), Load(*point)));
    point->w = w;
}

void TransformTree_WorldToLocalRotation(TransformHandle handle, Float4* rotation) {
    // Ancestors are undone first, from the root down. Each level reverses the step r = a ⊗
    // Reflect(r, s): multiply by the conjugate, then Reflect again, which cancels itself. Swapping
    // those two gives wrong results under a mirrored scale.
    if (handle.index != 0) TransformTree_WorldToLocalRotation(TransformHandle_Parent(handle), rotation);
    const LocalTransform& lt = Local(handle.tree, static_cast<int32_t>(handle.index));
    *rotation = Reflect(Mul(Conjugate(lt.rotation), *rotation), lt.scale);
}

void TransformTree_WorldToLocalPositionRotation(TransformHandle handle, Float4* point, Float4* rotation) {
    // The climb stops at index 0, not at a negative parent, so the handle's parent chain must lead
    // to node 0.
    if (handle.index != 0) {
        TransformTree_WorldToLocalPositionRotation(TransformHandle_Parent(handle), point, rotation);
    }
    const LocalTransform& lt = Local(handle.tree, static_cast<int32_t>(handle.index));
    const float w = point->w;
    Store(point, InverseLevel(lt, Load(*point)));
    point->w = w;
    *rotation = Reflect(Mul(Conjugate(lt.rotation), *rotation), lt.scale);
}

bool TransformTree_SetLocalPosition(TransformHandle handle, const Float4& position, uint64_t extraBits) {
    LocalTransform& lt = handle.tree->localTransforms[handle.index];
    if (!StorePosition(lt, position)) return false;
    const TransformChangeMasks& b = g_transformChangeMasks;
    // A move changes the node's local and world position, but its descendants only in world space,
    // so they do not get the local bits. extraBits goes to both.
    Mark(handle.tree, handle.index, extraBits | b.worldPositionBits | b.localPositionBits,
         extraBits | b.worldPositionBits);
    return true;
}

bool TransformTree_SetLocalRotation(TransformHandle handle, const Float4& rotation, uint64_t extraBits) {
    LocalTransform& lt = handle.tree->localTransforms[handle.index];
    if (!StoreRotation(lt, rotation)) return false;
    const TransformChangeMasks& b = g_transformChangeMasks;
    // Turning a node swings its descendants around it, so they get world position as well as world
    // rotation; the node itself stays in place and gets rotation bits only.
    Mark(handle.tree, handle.index, extraBits | b.worldRotationBits | b.localRotationBits,
         extraBits | b.worldRotationBits | b.worldPositionBits);
    return true;
}

bool TransformTree_SetLocalScale(TransformHandle handle, const Float4& scale, uint64_t extraBits) {
    LocalTransform& lt = handle.tree->localTransforms[handle.index];
    const Float4 old = lt.scale;
    lt.scale = scale;
    if (!XyzDiffer(old, scale)) return false;
    // Refreshed only when the scale differs, so code that writes the scale through another route
    // must update scaleKinds itself.
    handle.tree->scaleKinds[handle.index] = ClassifyScale(scale);
    const TransformChangeMasks& b = g_transformChangeMasks;
    // Descendants also get the rotation bits because the signs of this scale enter their world
    // rotation through Reflect. The node's own position and rotation do not depend on its own
    // scale.
    Mark(handle.tree, handle.index, extraBits | b.worldScaleBits | b.localScaleBits,
         extraBits | b.worldScaleBits | b.worldPositionBits | b.worldRotationBits);
    return true;
}

bool TransformTree_SetPositionRotation(TransformHandle handle, const Float4& position, const Float4& rotation,
                                       uint64_t extraBits) {
    LocalTransform& lt = handle.tree->localTransforms[handle.index];
    // Both stores run before the test; joining them with || would skip the rotation whenever the
    // position had changed.
    const bool positionChanged = StorePosition(lt, position);
    const bool rotationChanged = StoreRotation(lt, rotation);
    if (!positionChanged && !rotationChanged) return false;
    const TransformChangeMasks& b = g_transformChangeMasks;
    uint64_t self = extraBits;
    // Descendants move in world space whichever part changed, so their position bits are set
    // unconditionally. One Mark call then covers both edits with a single walk of the subtree.
    uint64_t sub = extraBits | b.worldPositionBits;
    if (positionChanged) self |= b.localPositionBits | b.worldPositionBits;
    if (rotationChanged) {
        self |= b.localRotationBits | b.worldRotationBits;
        sub |= b.worldRotationBits;
    }
    Mark(handle.tree, handle.index, self, sub);
    return true;
}

bool TransformTree_SetWorldPosition(TransformHandle handle, const Float4& worldPosition) {
    Float4 local = worldPosition;
    // Node 0 has no parent, so its world position is its local one. Along an axis where an
    // ancestor's scale is almost zero, the local result is 0 and the requested position cannot be
    // reached.
    if (handle.index != 0) TransformTree_WorldToLocalPosition(TransformHandle_Parent(handle), &local);
    LocalTransform& lt = handle.tree->localTransforms[handle.index];
    if (!StorePosition(lt, local)) return false;
    const TransformChangeMasks& b = g_transformChangeMasks;
    Mark(handle.tree, handle.index, b.worldPositionBits | b.localPositionBits, b.worldPositionBits);
    return true;
}

bool TransformTree_SetWorldRotation(TransformHandle handle, const Float4& worldRotation) {
    Float4 local = worldRotation;
    if (handle.index != 0) TransformTree_WorldToLocalRotation(TransformHandle_Parent(handle), &local);
    // The local setter normalises the result, compares it and marks the subtree, so rounding error
    // from the conversion is not stored as a non-unit quaternion.
    return TransformTree_SetLocalRotation(handle, local, 0);
}

void TransformTree_MarkChanged(TransformHandle handle, uint64_t selfOnly, uint64_t selfAndSubtree,
                               uint64_t subtreeOnly) {
    // selfAndSubtree goes into both arguments, while the other two reach only one side. No value
    // is compared: bits are recorded whenever a node's interest mask allows them.
    Mark(handle.tree, handle.index, selfOnly | selfAndSubtree, selfAndSubtree | subtreeOnly);
}

TransformHandle TransformHandle_Parent(TransformHandle handle) {
    // A parent of -1 turns into index 0xFFFFFFFF, which must not be used for access; callers here
    // test for index 0 first.
    return {handle.tree, static_cast<uint32_t>(handle.tree->parentIndices[handle.index])};
}

LocalTransform* TransformHandle_LocalRecord(TransformHandle handle) {
    // Writing through this pointer skips normalising, scaleKinds and Mark. The pointer goes stale
    // once the arrays grow.
    return &handle.tree->localTransforms[handle.index];
}

Vector3f* TransformTree_TransformVector(Vector3f* out, TransformHandle handle, const Float4& value, int32_t /*flags*/) {
    // Only the linear part is used, so value is treated as a direction: rotation and scale apply,
    // translation and value.w do not.
    Matrix4x4f m;
    TransformTree_WorldMatrix(handle, &m);
    *out = Vector3f{m.m[0] * value.x + m.m[4] * value.y + m.m[8] * value.z,
                    m.m[1] * value.x + m.m[5] * value.y + m.m[9] * value.z,
                    m.m[2] * value.x + m.m[6] * value.y + m.m[10] * value.z};
    return out;
}

void Matrix4x4_CompleteAffine(const Matrix4x4f& src, Matrix4x4f* dst) {
    // Copied element by element before the last row is set, so src and dst may be the same matrix.
    for (int i = 0; i < 16; ++i) dst->m[i] = src.m[i];
    dst->m[3] = 0.0f;
    dst->m[7] = 0.0f;
    dst->m[11] = 0.0f;
    dst->m[15] = 1.0f;
}

namespace {

// One block: the label, the tree record, then the per-node arrays, each
// starting on 16 bytes.
constexpr size_t kTreeHeaderBytes = 16;
// Rounded up so the first array after the record stays 16-byte aligned, as the aligned loads
// require.
constexpr size_t kTreeRecordBytes = (sizeof(TransformTree) + 15) & ~size_t{15};

size_t RoundUp16(size_t n) { return (n + 15) & ~size_t{15}; }

}  // namespace

namespace {

constexpr size_t kArrayCount = 8;

// Bytes of each per-node array for `n` nodes, in the order they are laid out.
std::array<size_t, kArrayCount> ArrayBytes(size_t n) {
    // The order must match the take calls in PlaceArrays, which pick these sizes by position.
    return {n * sizeof(LocalTransform), n * 4, n * 4, n * 8, n * 8, n * 4, n, n * 4};
}

size_t ArraysTotal(size_t n) {
    size_t total = 0;
    // Each array is rounded separately, just as PlaceArrays advances. For n = 5, a 4-byte array
    // needs 20 bytes and takes 32, and the 1-byte array takes 16.
    for (size_t size : ArrayBytes(n)) total += RoundUp16(size);
    return total;
}

uint16_t TreeLabel(const TransformTree* tree) {
    uint16_t label = 0;
    // Valid only for a tree made by TransformTree_Create, which writes the label 16 bytes before
    // the record. A tree built any other way has no such header and must not be grown or destroyed
    // here.
    std::memcpy(&label, reinterpret_cast<const char*>(tree) - kTreeHeaderBytes, sizeof label);
    return label;
}

// Points the tree's arrays into `cursor`, laid out for `n` nodes.
void PlaceArrays(TransformTree* tree, char* cursor, size_t n) {
    const std::array<size_t, kArrayCount> sizes = ArrayBytes(n);
    // Hands out the current position and moves on by the rounded size. n must be the count used to
    // size the block, or the later arrays run past its end.
    auto take = [&](size_t size) {
        char* at = cursor;
        cursor += RoundUp16(size);
        return at;
    };
    tree->localTransforms = reinterpret_cast<LocalTransform*>(take(sizes[0]));
    tree->parentIndices = reinterpret_cast<int32_t*>(take(sizes[1]));
    tree->subtreeSizes = reinterpret_cast<uint32_t*>(take(sizes[2]));
    tree->changedMasks = reinterpret_cast<uint64_t*>(take(sizes[3]));
    tree->interestMasks = reinterpret_cast<uint64_t*>(take(sizes[4]));
    tree->systemMasks = reinterpret_cast<uint32_t*>(take(sizes[5]));
    tree->scaleKinds = reinterpret_cast<uint8_t*>(take(sizes[6]));
    tree->nextInOrder = reinterpret_cast<int32_t*>(take(sizes[7]));
}

// Nodes [first, end) become identities with no parent link, no bits.
void ResetNodes(TransformTree* tree, size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        tree->localTransforms[i] = LocalTransform{{0, 0, 0, 0}, kFallbackQuaternion, {1, 1, 1, 0}};
        tree->parentIndices[i] = -1;
        // A subtree size counts the node itself, so a lone node has 1, and -1 ends the order.
        // Whoever links the node must set its parent, the order and the sizes of all its ancestors
        // together.
        tree->subtreeSizes[i] = 1;
        tree->changedMasks[i] = 0;
        tree->interestMasks[i] = 0;
        tree->systemMasks[i] = 0;
        tree->scaleKinds[i] = 0;
        tree->nextInOrder[i] = -1;
    }
}

}  // namespace

TransformTree* TransformTree_Create(uint32_t nodes, uint16_t label) {
    // A request for zero nodes still gives one, so node 0 always exists.
    const size_t n = nodes > 0 ? nodes : 1;
    const size_t total = kTreeHeaderBytes + kTreeRecordBytes + ArraysTotal(n);
    auto* block = static_cast<char*>(MemoryLabel_Allocate(total, 16, label, __FILE__, __LINE__));
    std::memset(block, 0, total);
    std::memcpy(block, &label, sizeof label);
    auto* tree = new (block + kTreeHeaderBytes) TransformTree{};
    PlaceArrays(tree, block + kTreeHeaderBytes + kTreeRecordBytes, n);
    // The nodes are not linked to each other: each starts as a separate identity node until the
    // caller fills in parents, order and sizes.
    ResetNodes(tree, 0, n);
    tree->nodeCount = static_cast<uint32_t>(n);
    tree->nodeCapacity = static_cast<uint32_t>(n);
    HeldObjects_Enter(tree, &kTransformTreeHeld);
    return tree;
}

void TransformTree_DetachSubtree(TransformTree* tree, uint32_t index) {
    // Node 0 cannot be detached, since the search below starts there and looks for the node that
    // precedes index.
    if (tree == nullptr || index == 0) return;
    TransformTree_CompletePendingFence(tree);
    const auto node = static_cast<int32_t>(index);
    int32_t before = 0;
    while (before >= 0 && tree->nextInOrder[before] != node) before = tree->nextInOrder[before];
    // This also stops a second detach of the same node from subtracting its size from the
    // ancestors again.
    if (before < 0) return;  // already out of the order
    const uint32_t size = tree->subtreeSizes[index];
    int32_t at = node;
    // Steps to the last node of the subtree, so the whole run is cut with one link. In the order
    // 0, 1, 2, 3 with 2 under 1, detaching 1 stops at 2, links 0 to 3 and lowers the root's size
    // from 4 to 2.
    for (uint32_t n = 1; n < size; ++n) at = tree->nextInOrder[at];
    tree->nextInOrder[before] = tree->nextInOrder[at];
    for (int32_t a = tree->parentIndices[index]; a >= 0; a = tree->parentIndices[a]) tree->subtreeSizes[a] -= size;
    at = node;
    // Each node becomes a run of its own with no bits. Its parent index, transform and scale kind
    // stay, as does nodeCount, so slots are not reclaimed and world queries on these nodes still
    // climb through the old parents.
    for (uint32_t n = 0; n < size && at >= 0; ++n) {
        // Read before the link is cleared, or the walk would end after one node.
        const int32_t next = tree->nextInOrder[at];
        tree->nextInOrder[at] = -1;
        tree->subtreeSizes[at] = 1;
        tree->changedMasks[at] = 0;
        tree->interestMasks[at] = 0;
        tree->systemMasks[at] = 0;
        at = next;
    }
}

namespace {

// Moves the arrays into a block with room for capacity nodes.
void GrowArrays(TransformTree* tree, size_t capacity) {
    const uint32_t first = tree->nodeCount;
    {
        const uint16_t label = TreeLabel(tree);
        auto* arrays =
            static_cast<char*>(MemoryLabel_Allocate(ArraysTotal(capacity), 16, label, __FILE__, __LINE__));
        // PlaceArrays overwrites the pointers in the record, so this copy is the only way to reach
        // the old arrays.
        TransformTree old = *tree;
        PlaceArrays(tree, arrays, capacity);
        std::memcpy(tree->localTransforms, old.localTransforms, first * sizeof(LocalTransform));
        std::memcpy(tree->parentIndices, old.parentIndices, first * sizeof(int32_t));
        std::memcpy(tree->subtreeSizes, old.subtreeSizes, first * sizeof(uint32_t));
        std::memcpy(tree->changedMasks, old.changedMasks, first * sizeof(uint64_t));
        std::memcpy(tree->interestMasks, old.interestMasks, first * sizeof(uint64_t));
        std::memcpy(tree->systemMasks, old.systemMasks, first * sizeof(uint32_t));
        std::memcpy(tree->scaleKinds, old.scaleKinds, first * sizeof(uint8_t));
        std::memcpy(tree->nextInOrder, old.nextInOrder, first * sizeof(int32_t));
        // Null on the first growth, when the old arrays lie inside the block from
        // TransformTree_Create; they stay there unused until the tree is destroyed. Later growths
        // release the previous array block, and only after the copy.
        if (old.grownArrays != nullptr) MemoryLabel_Release(old.grownArrays, label, __FILE__, __LINE__);
        tree->grownArrays = arrays;
        tree->nodeCapacity = static_cast<uint32_t>(capacity);
    }
}

}  // namespace

void TransformTree_Reserve(TransformTree* tree, uint32_t capacity) {
    // Never shrinks. Only capacity changes: the extra slots stay uninitialised until
    // TransformTree_AppendNodes resets them.
    if (tree == nullptr || capacity <= tree->nodeCapacity) return;
    TransformTree_CompletePendingFence(tree);
    GrowArrays(tree, capacity);
}

uint32_t TransformTree_AppendNodes(TransformTree* tree, uint32_t count) {
    const uint32_t first = tree->nodeCount;
    const size_t needed = size_t{first} + count;
    // At least doubling keeps repeated small appends from copying every time. With capacity 8 and
    // 8 nodes, adding 1 grows to 16, while adding 20 grows to 28. The sum is taken in size_t so it
    // cannot wrap at 32 bits.
    if (needed > tree->nodeCapacity) GrowArrays(tree, std::max(needed, size_t{tree->nodeCapacity} * 2));
    ResetNodes(tree, first, needed);
    tree->nodeCount = static_cast<uint32_t>(needed);
    return first;
}

void TransformTree_Destroy(TransformTree* tree) {
    if (tree == nullptr) return;
    HeldObjects_Leave(tree);
    char* block = reinterpret_cast<char*>(tree) - kTreeHeaderBytes;
    uint16_t label = 0;
    // The label and grownArrays both live in the memory being freed, so they are read before the
    // destructor runs and the block is released.
    std::memcpy(&label, block, sizeof label);
    if (tree->grownArrays != nullptr) MemoryLabel_Release(tree->grownArrays, label, __FILE__, __LINE__);
    tree->~TransformTree();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

}  // namespace orrery
