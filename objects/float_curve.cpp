/*
 * Creates, edits and hashes curves made of keys ordered by time. Replacing the list copies
 * everything and then sorts, whereas adding or moving a key shifts its neighbours to keep the
 * order. Every edit ends by invalidating the curve, after the keys have changed.
 */
#include "objects/float_curve.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

FloatCurve* FloatCurve_New(const char* file, int line) {
    void* block = MemoryLabel_Allocate(sizeof(FloatCurve), 8, kFloatCurveLabel, file, line);
    auto* curve = static_cast<FloatCurve*>(block);
    FloatCurve_InitDefault(curve);
    HeldObject_Enter(curve);
    return curve;
}

// Accepts null. The key array is freed before the block that holds it, and the block goes back
// under the label it was allocated with.
void FloatCurve_Delete(FloatCurve* curve, const char* file, int line) {
    if (curve == nullptr) return;
    HeldObject_Leave(curve);
    LabeledArray_Free(curve->keys);
    MemoryLabel_Release(curve, kFloatCurveLabel, file, line);
}

void Curve_SortKeys(FloatCurveKey* first, FloatCurveKey* end, uint64_t, int32_t) {
    // Insertion sort: stable, and key lists are short and nearly always sorted.
    for (FloatCurveKey* i = first + (first != end ? 1 : 0); i < end; ++i) {
        // Copied out because the shifting below overwrites this slot. For times 1, 3, 2 the 3
        // moves right and the 2 lands in the gap.
        const FloatCurveKey key = *i;
        FloatCurveKey* at = i;
        while (at > first && (at - 1)->time > key.time) {
            *at = *(at - 1);
            --at;
        }
        *at = key;
    }
}

// The source must not overlap the curve's own key storage, since memcpy does not allow it. Input
// may be unsorted, and keys with equal times are all kept in their given order, unlike in
// Curve_AddKey.
void FloatCurve_ReplaceKeys(FloatCurve* curve, const FloatCurveKey* keys, uint64_t count) {
    LabeledArray_Resize(curve->keys, count);
    if (count != 0) std::memcpy(curve->keys.data, keys, count * sizeof(FloatCurveKey));
    Curve_PrepareKeys(curve);
    FloatCurve_Invalidate(curve);
    Curve_SortKeys(curve->keys.data, curve->keys.data + curve->keys.count, curve->keys.count, 0);
    FloatCurve_Invalidate(curve);
}

// Returns the new key's index, or -1 with the curve unchanged when a key already has that time.
// Adding time 2 to 0, 1, 3 stops at index 2, shifts 3 to index 3 and returns 2.
int32_t Curve_AddKey(FloatCurve* curve, const FloatCurveKey* key) {
    LabeledArray<FloatCurveKey>& keys = curve->keys;
    uint64_t at = 0;
    while (at < keys.count && !(key->time < keys.data[at].time)) {
        if (keys.data[at].time == key->time) return -1;
        ++at;
    }
    const FloatCurveKey copy = *key;  // the key may live in the list
    LabeledArray_PushBack(keys, copy);
    for (uint64_t i = keys.count - 1; i > at; --i) keys.data[i] = keys.data[i - 1];
    keys.data[at] = copy;
    FloatCurve_Invalidate(curve);
    return static_cast<int32_t>(at);
}

// Removes the key and inserts the new one, so the returned index can differ from the one passed
// in. If the new time collides with another key, the old key is put back. The index must be within
// the list.
int32_t Curve_MoveKey(FloatCurve* curve, int32_t index, const FloatCurveKey* key) {
    LabeledArray<FloatCurveKey>& keys = curve->keys;
    const FloatCurveKey old = keys.data[index];
    // Copied before the removal, as the argument may point into the list being shifted.
    const FloatCurveKey moved = *key;
    for (uint64_t i = static_cast<uint64_t>(index); i + 1 < keys.count; ++i) keys.data[i] = keys.data[i + 1];
    --keys.count;
    int32_t at = Curve_AddKey(curve, &moved);
    if (at < 0) at = Curve_AddKey(curve, &old);
    FloatCurve_Invalidate(curve);
    return at;
}

// Sets both slopes to the mean of the neighbouring segment slopes, or to the single one at either
// end, scaled by 1 - weight. Slopes 2 and 4 with weight 0.5 give 3 * 0.5 = 1.5; weight 1 gives a
// flat tangent.
void Curve_SmoothTangents(FloatCurve* curve, int32_t index, float weight) {
    FloatCurveKey* keys = curve->keys.data;
    const auto count = static_cast<int64_t>(curve->keys.count);
    const int64_t i = index;
    auto slope = [&](int64_t a, int64_t b) {
        const float dt = keys[b].time - keys[a].time;
        return dt != 0.0f ? (keys[b].value - keys[a].value) / dt : 0.0f;
    };
    float tangent = 0.0f;
    if (i > 0 && i + 1 < count)
        tangent = 0.5f * (slope(i - 1, i) + slope(i, i + 1));
    else if (i > 0)
        tangent = slope(i - 1, i);
    else if (i + 1 < count)
        tangent = slope(i, i + 1);
    tangent *= 1.0f - weight;
    keys[i].inSlope = tangent;
    keys[i].outSlope = tangent;
    FloatCurve_Invalidate(curve);
}

// Values other than 0, 1 and 3 become 8, which CurveWrap_FromScript turns into 2. A round trip
// thus matches CurveWrap_Normalise.
int32_t CurveWrap_ToScript(int32_t engine) {
    switch (engine) {
        case 1: return 2;
        case 0: return 4;
        case 3: return 0;
        default: return 8;
    }
}

int32_t CurveWrap_FromScript(int32_t script) {
    switch (script) {
        case 2: return 1;
        case 4: return 0;
        case 0: return 3;
        default: return 2;
    }
}

int32_t CurveWrap_Normalise(int32_t engine) { return engine == 0 || engine == 1 || engine == 3 ? engine : 2; }

// Hashes the raw bits of each key in list order, so 0.0 and -0.0 give different words although
// they compare equal. Unsigned arithmetic lets the product wrap without undefined behaviour.
int32_t FloatCurve_Hash(const FloatCurve* curve) {
    if (curve->keys.count == 0) return 0;
    uint32_t h = 17;
    for (const FloatCurveKey& key : curve->keys) {
        uint32_t words[7];
        static_assert(sizeof(words) == sizeof(FloatCurveKey));
        std::memcpy(words, &key, sizeof(words));
        for (uint32_t word : words) h = h * 23u + word;
    }
    return static_cast<int32_t>(h);
}

}  // namespace orrery
