/*
 * Converts colours to bytes, rectangles to integers and channels along the sRGB curves,
 * normalises, blends and rotates vectors and quaternions, compares floats by bit distance, and
 * looks up ids in a sectioned sorted array. The functions keep no state between calls and test no
 * pointer for null; where one returns a pointer, it is a pointer the caller passed in. The id
 * lookups share one path: a binary search inside a section gives a position, and that position
 * selects the entry whose id is added to the section's base.
 */
#include "core/numeric/numeric_conversions.h"

#include <bit>
#include <cmath>

#include "services/platform/crt_math.h"

namespace orrery {
namespace {

// Channel clamp bound, also where the sRGB curves switch to a plain power.
constexpr float kUpper = 1.0f;
constexpr float kByteScale = 255.0f;
constexpr float kRoundAddend = 0.5f;
// Taken off a negative left or top edge before truncation, so it rounds down.
constexpr float kNegativeCorrection = 1.0f;

// IEC 61966-2-1.
constexpr float kSrgbToLinearThreshold = 0.04045f;
// The other threshold divided by the slope, 0.04045 / 12.92, so both curves change from line to
// power at the same point.
constexpr float kSrgbFromLinearThreshold = 0.0031308f;
constexpr float kSrgbLinearSlope = 12.92f;
constexpr float kSrgbOffset = 0.055f;
constexpr float kSrgbScale = 1.055f;
constexpr float kSrgbGamma = 2.4f;
constexpr float kSrgbInverseGamma = 1.0f / 2.4f;

float ClampChannel(float v) {
    // Written so that a NaN falls to the lower bound.
    if (!(v > 0.0f)) return 0.0f;
    return v < kUpper ? v : kUpper;
}

// Clamping first keeps the sum within 0.5 to 255.5, so the casts cannot overflow. Truncating after
// the added half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ChannelByte(float v) {
    return static_cast<uint8_t>(static_cast<int32_t>(ClampChannel(v) * kByteScale + kRoundAddend));
}

// -0.7 shifts to -0.2, then to -1.2, and truncates to -1; without the correction it would give 0.
int32_t RoundEdge(float v) {
    float shifted = v + kRoundAddend;
    if (shifted < 0.0f) shifted -= kNegativeCorrection;
    return static_cast<int32_t>(shifted);
}

float Length4(float x, float y, float z, float w) {
    const float sum = x * x + y * y + z * z + w * w;
    return sum < 0.0f ? CrtSqrtf(sum) : std::sqrt(sum);
}

int32_t FindId(const SortedIndex* index, int32_t value, int section) {
    const int64_t position = SortedIndexRange_Find(index, value, section);
    if (position == -1) return -1;
    // An entry is two words, hence the doubled position. The sum below is unsigned, so a large
    // base wraps instead of overflowing.
    const uint32_t id = index->entries[2 * position] & 0x0FFFFFFFu;
    return static_cast<int32_t>(id + static_cast<uint32_t>(index->idBases[section]));
}

}  // namespace

ColorRGBA32* Color_ToBytesClamped(ColorRGBA32* out, const ColorRGBAf* color) {
    out->r = ChannelByte(color->r);
    out->g = ChannelByte(color->g);
    out->b = ChannelByte(color->b);
    out->a = ChannelByte(color->a);
    return out;
}

void Color_ToBytesClampedInto(ColorRGBA32* out, const ColorRGBAf* color) { Color_ToBytesClamped(out, color); }

RectInt* Rect_RoundToInt(RectInt* out, const RectF* rect) {
    const int32_t left = RoundEdge(rect->x);
    const int32_t top = RoundEdge(rect->y);
    // The far edges get no correction for negative values.
    out->x = left;
    out->y = top;
    // The size is the difference of two converted edges, not the rounded size: x 0.4 with width
    // 1.2 gives left 0, right edge 2.1 cut to 2, and so width 2.
    out->width = static_cast<int32_t>(rect->x + rect->width + kRoundAddend) - left;
    out->height = static_cast<int32_t>(rect->y + rect->height + kRoundAddend) - top;
    return out;
}

// Negative input stays on the linear piece and keeps its sign. Exactly 1 skips the power, so no
// rounding error can move it; NaN fails all three comparisons and reaches the last power.
float Srgb_ToLinear(float v) {
    if (v <= kSrgbToLinearThreshold) return v / kSrgbLinearSlope;
    if (v < kUpper) return CrtPowf((v + kSrgbOffset) / kSrgbScale, kSrgbGamma);
    if (v == kUpper) return kUpper;
    return CrtPowf(v, kSrgbGamma);
}

// Unlike Srgb_ToLinear this cuts negatives to zero, so they do not survive a round trip.
float Srgb_FromLinear(float v) {
    if (v <= 0.0f) return 0.0f;
    if (v <= kSrgbFromLinearThreshold) return v * kSrgbLinearSlope;
    if (v < kUpper) return CrtPowf(v, kSrgbInverseGamma) * kSrgbScale - kSrgbOffset;
    if (v == kUpper) return kUpper;
    return CrtPowf(v, kSrgbInverseGamma);
}

Vector3f* Vector3_NormalizeOr(Vector3f* out, const Vector3f* vector, const Vector3f* fallback) {
    const float length = Length4(vector->x, vector->y, vector->z, 0.0f);
    // False for a NaN length too, which therefore takes the fallback.
    if (length > kNormalizeEpsilon) {
        *out = {vector->x / length, vector->y / length, vector->z / length};
    } else {
        *out = *fallback;
    }
    return out;
}

Vector3f* Quaternion_RotateVector(Vector3f* out, const Quaternionf* q, const Vector3f* v) {
    // Rows of the rotation matrix, each doubled product formed from 2x, 2y, 2z.
    const float x2 = q->x + q->x, y2 = q->y + q->y, z2 = q->z + q->z;
    const float xx = q->x * x2, yy = q->y * y2, zz = q->z * z2;
    const float xy = q->x * y2, xz = q->x * z2, yz = q->y * z2;
    const float wx = q->w * x2, wy = q->w * y2, wz = q->w * z2;
    // Computed in full before out is written, so out may be the same object as v.
    const Vector3f result{(1.0f - (yy + zz)) * v->x + (xy - wz) * v->y + (xz + wy) * v->z,
                          (xy + wz) * v->x + (1.0f - (xx + zz)) * v->y + (yz - wx) * v->z,
                          (xz - wy) * v->x + (yz + wx) * v->y + (1.0f - (xx + yy)) * v->z};
    *out = result;
    return out;
}

Quaternionf* Quaternion_Nlerp(Quaternionf* out, const Quaternionf* a, const Quaternionf* b, float t) {
    Quaternionf target = *b;
    const float dot = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    // q and -q are the same rotation; flipping b when the dot product is negative blends along the
    // shorter arc. It also keeps the blend of two nonzero inputs away from zero length for t in 0
    // to 1, which the division below relies on.
    if (dot < 0.0f) target = {-b->x, -b->y, -b->z, -b->w};
    const Quaternionf r = {a->x + t * (target.x - a->x), a->y + t * (target.y - a->y),
                           a->z + t * (target.z - a->z), a->w + t * (target.w - a->w)};
    const float length = Length4(r.x, r.y, r.z, r.w);
    *out = {r.x / length, r.y / length, r.z / length, r.w / length};
    return out;
}

Vector3f* Vector3_Copy(Vector3f* out, const Vector3f* vector) {
    *out = *vector;
    return out;
}

bool FloatUlpsEqual(float a, float b) {
    const uint32_t bitsA = std::bit_cast<uint32_t>(a);
    const uint32_t bitsB = std::bit_cast<uint32_t>(b);
    if ((bitsA ^ bitsB) & 0x80000000u) return a == b;
    // Maps sign and magnitude bits to a number line where neighbouring floats differ by one:
    // -1.0f, 0xBF800000, becomes -0x3F800000.
    const auto ordered = [](uint32_t bits) -> int64_t {
        return (bits & 0x80000000u) ? int64_t{0x80000000} - bits : int64_t{bits};
    };
    const int64_t difference = ordered(bitsA) - ordered(bitsB);
    return (difference < 0 ? -difference : difference) <= 10;
}

int32_t Int32_Abs(int32_t value) {
    // Negated as unsigned because negating INT32_MIN as signed would overflow; it comes back
    // unchanged.
    return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

// The section must be 0 to 3, since the next offset marks its end. The result counts from the
// start of values, not of the section, so it also indexes entries.
int64_t SortedIndexRange_Find(const SortedIndex* index, int32_t value, int section) {
    const int32_t* first = index->values + index->sectionOffsets[section];
    const int32_t* last = index->values + index->sectionOffsets[section + 1];
    int64_t n = last - first;
    // Lower bound search: everything before first is smaller than value, so equal values yield the
    // earliest one.
    while (n > 0) {
        const int64_t middle = n / 2;
        if (first[middle] < value) {
            first += middle + 1;
            n -= middle + 1;
        } else {
            n = middle;
        }
    }
    // first reaches last when the section is empty or all its values are smaller; testing that
    // first avoids reading past the section.
    if (first == last || *first != value) return -1;
    return first - index->values;
}

int32_t SortedIndex_FindId0(const SortedIndex* index, int32_t value) { return FindId(index, value, 0); }
int32_t SortedIndex_FindId1(const SortedIndex* index, int32_t value) { return FindId(index, value, 1); }
int32_t SortedIndex_FindId2(const SortedIndex* index, int32_t value) { return FindId(index, value, 2); }
int32_t SortedIndex_FindId3(const SortedIndex* index, int32_t value) { return FindId(index, value, 3); }

// Zero counts as a real id, so a zeroed pair has some.
bool IdPair_HasAny(const ShortIdPair* pair) { return pair->first < 0xFFFE || pair->second < 0xFFFE; }

uint32_t Flags_Union(uint32_t a, uint32_t b) { return a | b; }

uint32_t* Word_Clear(uint32_t* word) {
    *word = 0;
    return word;
}

bool Word_IsSet(const uint32_t* word) { return *word != 0; }

// One whole word per flag, not one bit. Only -1 is screened out, before the array is read; any
// other index must lie inside it.
bool FlagArray_Test(const uint32_t* words, int32_t index) { return index != -1 && words[index] != 0; }

// The stride is in bytes and may be negative to walk backwards.
void StridedCall(void* address, ptrdiff_t stride, size_t count, void (*function)(void*)) {
    auto* cursor = static_cast<char*>(address);
    for (size_t i = 0; i < count; ++i, cursor += stride) function(cursor);
}

}  // namespace orrery
