#include "objects/entities/shared_block.h"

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
    uint64_t at = keys.count;
    while (at > 0 && keys[at - 1].time > key.time) --at;
    LabeledArray_PushBack(keys, key);
    for (uint64_t i = keys.count - 1; i > at; --i) keys[i] = keys[i - 1];
    keys[at] = key;
    FloatCurve_Invalidate(curve);
}

void FloatCurve_CopyConstruct(FloatCurve* destination, const FloatCurve& source) {
    destination->cache[0] = source.cache[0];
    destination->cache[1] = source.cache[1];
    std::memcpy(destination->modes, source.modes, sizeof(source.modes));
    new (&destination->keys) LabeledArray<FloatCurveKey>();
    LabeledArray_Init(destination->keys, source.keys.label);
    LabeledArray_AssignRange(destination->keys, source.keys.begin(), source.keys.end());
}

FloatCurve* FloatCurve_CopyAssign(FloatCurve* destination, const FloatCurve& source) {
    destination->cache[0] = source.cache[0];
    destination->cache[1] = source.cache[1];
    if (destination != &source)
        LabeledArray_AssignRange(destination->keys, source.keys.begin(), source.keys.end());
    std::memcpy(destination->modes, source.modes, sizeof(source.modes));
    return destination;
}

void FloatCurve_InitDefault(FloatCurve* curve) {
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
    for (FloatCurveKey& key : curve->keys) key.time *= factor;
    FloatCurve_Invalidate(curve);
}

void FloatCurve_SetConstant(FloatCurve* curve, float value) {
    constexpr float kThird = 1.0f / 3.0f;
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

SharedBlock320* SharedBlock320_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedBlock320), 8, label, __FILE__, kBlockAllocLine);
    std::memset(memory, 0, sizeof(SharedBlock320));
    auto* block = static_cast<SharedBlock320*>(memory);
    block->header.label = label;
    new (&block->header.count) std::atomic<uint32_t>(1);
    new (&block->curve.keys) LabeledArray<FloatCurveKey>();
    LabeledArray_Init(block->curve.keys, label);
    FloatCurve_Invalidate(&block->curve);
    return block;
}

SharedBlock320* SharedBlock320_MakeUnique(SharedBlock320* block) {
    if (block->header.count.load(std::memory_order_acquire) == 1) return block;
    void* memory =
        MemoryLabel_Allocate(sizeof(SharedBlock320), 8, block->header.label, __FILE__, kBlockAllocLine);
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
    SharedBlock320_Release(block);  // at least 2: only drops our reference
    return copy;
}

void SharedBlock320_Release(SharedBlock320* block) {
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    LabeledArray_Free(block->curve.keys);
    MemoryLabel_Release(block, block->header.label, __FILE__, kBlockFreeLine);
}

void SharedBlock320_SetCurveEndValue(SharedBlock320* block, float value) {
    FloatCurve& curve = block->curve;
    if (curve.keys.count < 2) {
        FloatCurve_AddKey(&curve, FloatCurveKey{1.0f, value, 0.0f, 0.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f});
        return;
    }
    curve.keys[curve.keys.count - 1].value = value;
    FloatCurve_Invalidate(&curve);
}

void SharedBlock320_SetGradientEndColor(SharedBlock320* block, const uint8_t color[4]) {
    ColorGradient& g = block->gradient;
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
    const int a = (g.alphaKeyCount > 8 ? 8 : g.alphaKeyCount) - 1;
    // Every channel goes through the byte scale: the gradient holds 0..1.
    g.colors[c].r = color[0] / kColorByteScale;
    g.colors[c].g = color[1] / kColorByteScale;
    g.colors[c].b = color[2] / kColorByteScale;
    g.colors[a].a = color[3] / kColorByteScale;
}

void SharedBlock320Holder_SetCurveScale(EngineObject* holder, SharedBlock320** block, float value) {
    if (value == (*block)->curveScale)  // exact: a NaN is always a change
        return;
    *block = SharedBlock320_MakeUnique(*block);
    (*block)->curveScale = value;
    ChangeNotify_Fire(holder);
}

}  // namespace orrery
