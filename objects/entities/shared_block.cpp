/*
 * Edits float curves and colour gradients, and manages the counted block that embeds one of each.
 * Edits that add, sort, scale or overwrite curve keys end by resetting both cache records, while
 * curve copies carry the source's records along. Colour key i and alpha key i share slot i of a
 * gradient, so each setter writes only its own channels. The block's end-key setters write in
 * place without looking at the count, so a holder calls SharedBlock320_MakeUnique first and keeps
 * the pointer it returns.
 */
#include "objects/entities/shared_block.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

constexpr int kBlockAllocLine = 67;
constexpr int kBlockFreeLine = 77;

void InvalidateRecord(CurveCacheRecord* record) {
    record->first = 0;
    record->second = std::numeric_limits<float>::infinity();
}

}  // namespace

void FloatCurve_Invalidate(FloatCurve* curve) {
    InvalidateRecord(&curve->cache[0]);
    InvalidateRecord(&curve->cache[1]);
}

void FloatCurve_AddKey(FloatCurve* curve, const FloatCurveKey& key) {
    LabeledArray<FloatCurveKey>& keys = curve->keys;
    // Stops at the first key that is not later. With keys at 0, 1, 2 and a new key at 1, at drops
    // from 3 to 2, the key at 2 moves to slot 3 and the new key takes slot 2.
    uint64_t at = keys.count;
    while (at > 0 && keys[at - 1].time > key.time) --at;
    // The push only makes room at the end; the shift and the store below decide what each slot
    // holds.
    LabeledArray_PushBack(keys, key);
    for (uint64_t i = keys.count - 1; i > at; --i) keys[i] = keys[i - 1];
    keys[at] = key;
    FloatCurve_Invalidate(curve);
}

// Treats the destination as raw memory: the key array is constructed in place under the source's
// label, and key storage the destination held before would not be freed.
void FloatCurve_CopyConstruct(FloatCurve* destination, const FloatCurve& source) {
    destination->cache[0] = source.cache[0];
    destination->cache[1] = source.cache[1];
    std::memcpy(destination->modes, source.modes, sizeof(source.modes));
    new (&destination->keys) LabeledArray<FloatCurveKey>();
    LabeledArray_Init(destination->keys, source.keys.label);
    LabeledArray_AssignRange(destination->keys, source.keys.begin(), source.keys.end());
}

// Unlike the copy constructor, this needs a destination whose key array is already set up.
FloatCurve* FloatCurve_CopyAssign(FloatCurve* destination, const FloatCurve& source) {
    destination->cache[0] = source.cache[0];
    destination->cache[1] = source.cache[1];
    // On self-assignment the array would be refilled from its own range, so the keys are left
    // alone.
    if (destination != &source)
        LabeledArray_AssignRange(destination->keys, source.keys.begin(), source.keys.end());
    std::memcpy(destination->modes, source.modes, sizeof(source.modes));
    return destination;
}

void FloatCurve_InitDefault(FloatCurve* curve) {
    // Invalidating writes only the first two words of a record, so the remaining bytes are zeroed
    // here.
    std::memset(curve->cache, 0, sizeof(curve->cache));
    FloatCurve_Invalidate(curve);
    new (&curve->keys) LabeledArray<FloatCurveKey>();
    LabeledArray_Init(curve->keys, kFloatCurveKeyLabel);
    curve->modes[0] = 2;
    curve->modes[1] = 2;
    curve->modes[2] = 4;
}

void FloatCurve_FreeKeys(FloatCurve* curve) { LabeledArray_Free(curve->keys); }

bool Curve_KeysEqual(const FloatCurve& a, const FloatCurve& b) {
    // Equal counts let one index serve both lists. A NaN in a float field makes the curves differ,
    // even when a curve is compared with itself.
    if (a.keys.count != b.keys.count) return false;
    for (uint64_t i = 0; i < a.keys.count; ++i) {
        const FloatCurveKey& x = a.keys.data[i];
        const FloatCurveKey& y = b.keys.data[i];
        if (x.time != y.time || x.value != y.value || x.inSlope != y.inSlope || x.outSlope != y.outSlope ||
            x.weightedMode != y.weightedMode || x.inWeight != y.inWeight || x.outWeight != y.outWeight)
            return false;
    }
    return true;
}

void Curve_PrepareKeys(FloatCurve* curve) {
    FloatCurveKey* keys = curve->keys.data;
    // Insertion sort: stable, and key lists are short and nearly always sorted.
    for (uint64_t i = 1; i < curve->keys.count; ++i) {
        // Held by value because the shift overwrites slot i. For times 0, 2, 1 at i = 2, the key
        // at 2 moves to slot 2 and the held key goes into slot 1.
        const FloatCurveKey key = keys[i];
        uint64_t at = i;
        while (at > 0 && keys[at - 1].time > key.time) {
            keys[at] = keys[at - 1];
            --at;
        }
        keys[at] = key;
    }
    FloatCurve_Invalidate(curve);
}

void FloatCurve_ScaleTime(FloatCurve* curve, float factor) {
    // Nothing sorts the keys again, so time order relies on a factor of zero or more.
    for (FloatCurveKey& key : curve->keys) key.time *= factor;
    FloatCurve_Invalidate(curve);
}

void FloatCurve_SetConstant(FloatCurve* curve, float value) {
    constexpr float kThird = 1.0f / 3.0f;
    // A single key keeps its time, slopes and weights and changes only its value. An empty curve
    // takes the other branch and gets the two flat keys.
    if (curve->keys.count == 1) {
        curve->keys.data[0].value = value;
    } else {
        const FloatCurveKey flat[2] = {{0.0f, value, 0.0f, 0.0f, 0, kThird, kThird},
                                       {1.0f, value, 0.0f, 0.0f, 0, kThird, kThird}};
        LabeledArray_AssignRange(curve->keys, flat, flat + 2);
    }
    FloatCurve_Invalidate(curve);
}

ColorGradient* ColorGradient_CopyAssign(ColorGradient* destination, const ColorGradient& source) {
    std::memcpy(destination, &source, sizeof(ColorGradient));
    return destination;
}

namespace {

constexpr float kGradientTimeUnits = 65535.0f;

// Rounds to the nearest step: 0.5 gives 32767.5 + 0.5 = 32768, and 1 gives 65535.5, which the cast
// cuts to 65535. NaN passes through the clamp, which is why ImportKeys turns such keys away.
uint16_t GradientTime(float time) {
    const float clamped = time < 0.0f ? 0.0f : (time > 1.0f ? 1.0f : time);
    return static_cast<uint16_t>(clamped * kGradientTimeUnits + 0.5f);
}

// Insertion sort: stable, and the lists hold at most eight keys.
template <class Key>
int32_t ImportKeys(const Key* keys, int32_t count, Key* buffer) {
    // Zero keys are accepted even with a null pointer and give 0. The source must not be the
    // buffer itself, since the shift would overwrite key i before it is stored.
    if (count < 0 || count > kGradientMaxKeys || (count > 0 && keys == nullptr)) return -1;
    for (int32_t i = 0; i < count; ++i) {
        // A NaN compares false with everything and would defeat the sort. Earlier keys are already
        // in the buffer by then, so its contents mean nothing after -1.
        if (std::isnan(keys[i].time)) return -1;
        int32_t at = i;
        while (at > 0 && buffer[at - 1].time > keys[i].time) {
            buffer[at] = buffer[at - 1];
            --at;
        }
        buffer[at] = keys[i];
    }
    return count;
}

// Count 200 with capacity 20 gives 8, and with capacity 5 gives 5. Count 2 with capacity -1 fails
// the compare and gives 0, so nothing is written.
int32_t Taken(int32_t count, int32_t capacity) {
    const int32_t limit = capacity < kGradientMaxKeys ? capacity : kGradientMaxKeys;
    return count < limit ? count : (limit < 0 ? 0 : limit);
}

}  // namespace

ColorGradient* ColorGradient_Allocate(const char* file, int line) {
    auto* gradient = static_cast<ColorGradient*>(
        MemoryLabel_TryAllocate(sizeof(ColorGradient), kColorGradientAlignment, kColorGradientLabel, file, line));
    HeldObject_Enter(gradient);
    return gradient;
}

void ColorGradient_Free(ColorGradient* gradient, const char* file, int line) {
    if (gradient == nullptr) return;
    // Done before the release, so the address is no longer entered once the allocator can hand it
    // out again.
    HeldObject_Leave(gradient);
    MemoryLabel_Release(gradient, kColorGradientLabel, file, line);
}

void ColorGradient_Init(ColorGradient* gradient) {
    // Zeroing also sets the first key of both lists to time 0, so only the end times need writing
    // below.
    std::memset(gradient, 0, sizeof(ColorGradient));
    for (int i = 0; i < 2; ++i) gradient->colors[i] = {1.0f, 1.0f, 1.0f, 1.0f};
    gradient->colorTimes[1] = 0xFFFF;
    gradient->alphaTimes[1] = 0xFFFF;
    gradient->colorKeyCount = 2;
    gradient->alphaKeyCount = 2;
}

bool ColorGradient_Equals(const ColorGradient* a, const ColorGradient* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->mode != b->mode || a->colorKeyCount != b->colorKeyCount || a->alphaKeyCount != b->alphaKeyCount ||
        a->colorSpace != b->colorSpace)
        return false;
    // Counts come from stored data: never compare past the eight keys.
    const size_t colors = a->colorKeyCount > kGradientMaxKeys ? kGradientMaxKeys : a->colorKeyCount;
    const size_t alphas = a->alphaKeyCount > kGradientMaxKeys ? kGradientMaxKeys : a->alphaKeyCount;
    if (std::memcmp(a->colorTimes, b->colorTimes, colors * sizeof(uint16_t)) != 0) return false;
    if (std::memcmp(a->alphaTimes, b->alphaTimes, alphas * sizeof(uint16_t)) != 0) return false;
    // A slot holds both kinds of key, so with 2 colour and 5 alpha keys all four channels of five
    // slots are compared, including the red, green and blue that no colour key uses.
    const size_t slots = colors > alphas ? colors : alphas;
    // Compares bytes, so 0 and -0 differ here although Curve_KeysEqual treats them as equal.
    return std::memcmp(a->colors, b->colors, slots * sizeof(GradientColor)) == 0;
}

int32_t ColorGradient_ImportColorKeys(const GradientColorKey* keys, int32_t count,
                                      GradientColorKey buffer[kGradientMaxKeys]) {
    return ImportKeys(keys, count, buffer);
}

int32_t ColorGradient_ImportAlphaKeys(const GradientAlphaKey* keys, int32_t count,
                                      GradientAlphaKey buffer[kGradientMaxKeys]) {
    return ImportKeys(keys, count, buffer);
}

void ColorGradient_ExportColorKeys(const ColorGradient* gradient, GradientColorKey* out, int32_t capacity) {
    const int32_t n = Taken(gradient->colorKeyCount, capacity);
    for (int32_t i = 0; i < n; ++i) {
        const GradientColor& c = gradient->colors[i];
        // Alpha is written as 1 because it belongs to the alpha keys. A time set as 0.5 is stored
        // as 32768 and comes back as about 0.500008.
        out[i] = {{c.r, c.g, c.b, 1.0f}, gradient->colorTimes[i] / kGradientTimeUnits};
    }
}

void ColorGradient_ExportAlphaKeys(const ColorGradient* gradient, GradientAlphaKey* out, int32_t capacity) {
    const int32_t n = Taken(gradient->alphaKeyCount, capacity);
    for (int32_t i = 0; i < n; ++i) out[i] = {gradient->colors[i].a, gradient->alphaTimes[i] / kGradientTimeUnits};
}

// Leaves each slot's alpha alone, since it belongs to the alpha key there. Keys are stored in the
// order given, so they should already be sorted, as the import leaves them. Slots past the new
// count keep their old contents.
void ColorGradient_SetColorKeys(ColorGradient* gradient, const GradientColorKey* keys, int32_t count) {
    const int32_t n = Taken(count, kGradientMaxKeys);
    for (int32_t i = 0; i < n; ++i) {
        gradient->colors[i].r = keys[i].color.r;
        gradient->colors[i].g = keys[i].color.g;
        gradient->colors[i].b = keys[i].color.b;
        gradient->colorTimes[i] = GradientTime(keys[i].time);
    }
    gradient->colorKeyCount = static_cast<uint8_t>(n);
}

void ColorGradient_SetAlphaKeys(ColorGradient* gradient, const GradientAlphaKey* keys, int32_t count) {
    const int32_t n = Taken(count, kGradientMaxKeys);
    for (int32_t i = 0; i < n; ++i) {
        gradient->colors[i].a = keys[i].alpha;
        gradient->alphaTimes[i] = GradientTime(keys[i].time);
    }
    gradient->alphaKeyCount = static_cast<uint8_t>(n);
}

SharedBlock320* SharedBlock320_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedBlock320), 8, label, __FILE__, kBlockAllocLine);
    // Plain zeroes, not the defaults of FloatCurve_InitDefault and ColorGradient_Init: the curve
    // modes are 0 and the gradient starts with no keys.
    std::memset(memory, 0, sizeof(SharedBlock320));
    auto* block = static_cast<SharedBlock320*>(memory);
    block->header.label = label;
    // The count and the key array are objects, so they are constructed over the zeroed bytes
    // before use.
    new (&block->header.count) std::atomic<uint32_t>(1);
    new (&block->curve.keys) LabeledArray<FloatCurveKey>();
    LabeledArray_Init(block->curve.keys, label);
    FloatCurve_Invalidate(&block->curve);
    return block;
}

SharedBlock320* SharedBlock320_MakeUnique(SharedBlock320* block) {
    // A count of 1 means the caller holds the only reference and may write in place. The acquire
    // load pairs with the decrement in SharedBlock320_Release, so what a former holder did to the
    // block is complete before that.
    if (block->header.count.load(std::memory_order_acquire) == 1) return block;
    void* memory =
        MemoryLabel_Allocate(sizeof(SharedBlock320), 8, block->header.label, __FILE__, kBlockAllocLine);
    // This memory is not zeroed, so the fields are filled one by one; a field added to the block
    // must be copied here too.
    auto* copy = static_cast<SharedBlock320*>(memory);
    copy->header.label = block->header.label;
    new (&copy->header.count) std::atomic<uint32_t>(1);
    copy->curveScale = block->curveScale;
    FloatCurve_CopyConstruct(&copy->curve, block->curve);
    ColorGradient_CopyAssign(&copy->gradient, block->gradient);
    std::memcpy(copy->settings, block->settings, sizeof(block->settings));
    copy->pair[0] = block->pair[0];
    copy->pair[1] = block->pair[1];
    copy->setting5 = block->setting5;
    copy->flag = block->flag;
    // Comes after the last read of the old block, because our reference is what keeps it alive
    // until then.
    SharedBlock320_Release(block);  // at least 2: only drops our reference
    return copy;
}

void SharedBlock320_Release(SharedBlock320* block) {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The keys have their own storage and go first, while the array that points to them still
    // exists.
    LabeledArray_Free(block->curve.keys);
    MemoryLabel_Release(block, block->header.label, __FILE__, kBlockFreeLine);
}

void SharedBlock320_SetCurveEndValue(SharedBlock320* block, float value) {
    FloatCurve& curve = block->curve;
    // One key at time 0 gets a second at time 1. An empty curve ends up with a single key at 1, so
    // the next call still takes this branch.
    if (curve.keys.count < 2) {
        FloatCurve_AddKey(&curve, FloatCurveKey{1.0f, value, 0.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f});
        return;
    }
    curve.keys[curve.keys.count - 1].value = value;
    FloatCurve_Invalidate(&curve);
}

void SharedBlock320_SetGradientEndColor(SharedBlock320* block, const uint8_t color[4]) {
    ColorGradient& g = block->gradient;
    // Slot 0 becomes the first key as it stands, even if the count was 0; in a block fresh from
    // SharedBlock320_Create that is transparent black at time 0.
    if (g.colorKeyCount < 2) {
        g.colorKeyCount = 2;
        g.colorTimes[1] = 0xFFFF;
    }
    if (g.alphaKeyCount < 2) {
        g.alphaKeyCount = 2;
        g.alphaTimes[1] = 0xFFFF;
    }
    // Counts come from stored data: never index past the eight keys.
    const int c = (g.colorKeyCount > 8 ? 8 : g.colorKeyCount) - 1;
    // The two ends can be different slots: with 2 colour and 5 alpha keys, the colour goes to slot
    // 1 and the alpha to slot 4.
    const int a = (g.alphaKeyCount > 8 ? 8 : g.alphaKeyCount) - 1;
    // Every channel goes through the byte scale: the gradient holds 0..1.
    g.colors[c].r = color[0] / kColorByteScale;
    g.colors[c].g = color[1] / kColorByteScale;
    g.colors[c].b = color[2] / kColorByteScale;
    g.colors[a].a = color[3] / kColorByteScale;
}

// The compare comes before the copy, so setting an equal value neither splits a shared block nor
// notifies.
void SharedBlock320Holder_SetCurveScale(EngineObject* holder, SharedBlock320** block, float value) {
    if (value == (*block)->curveScale)  // exact: a NaN is always a change
        return;
    *block = SharedBlock320_MakeUnique(*block);
    (*block)->curveScale = value;
    // Fired once the new pointer and value are both stored, so whatever the notification runs sees
    // the new state.
    ChangeNotify_Fire(holder);
}

}  // namespace orrery
