/*
 * Rounds two floats to steps of 1/256 and passes a change on only when the rounded pair differs
 * from the stored one. QuantisedPair_Set compares, stores, updates the device items, then fills
 * one ring entry and hands it to the device. Without the capability nothing is stored; without a
 * device the change is still stored and kept in the ring.
 */
#include "gfx/passes/quantised_pair.h"

#include <climits>
#include <cmath>
#include <new>

#include "gfx/device/graphics_device.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "services/memory/lazy_global.h"

namespace orrery {

namespace {
void* g_quantisedPair = nullptr;
}  // namespace

QuantisedPair* QuantisedPair_Get() {
    return static_cast<QuantisedPair*>(
        LazyGlobal_Create(&g_quantisedPair, sizeof(QuantisedPair), [](void* p) { new (p) QuantisedPair(); }));
}

// 0.5 gives 128 steps; 0.501 gives 128.256, which also rounds to 128, so QuantisedPair_Set sees no
// change between them.
int32_t QuantisedPair_Quantise(const QuantisedPair*, float value) {
    const double steps = std::nearbyint(double(value) / double(kQuantisedPairStep));
    // Not "out of range": NaN fails both comparisons and quantises to 0 too.
    if (!(steps >= double(INT32_MIN) && steps <= double(INT32_MAX))) return 0;
    return static_cast<int32_t>(steps);
}

float QuantisedPair_Expand(const QuantisedPair*, int32_t value) { return float(value) * kQuantisedPairStep; }

void QuantisedPair_Set(QuantisedPair* pair, float first, float second) {
    if (g_capabilityRecord.quantisedPairs == 0) return;
    const int32_t qa = QuantisedPair_Quantise(pair, first);
    const int32_t qb = QuantisedPair_Quantise(pair, second);
    if (qa == pair->first && qb == pair->second) return;
    pair->first = qa;
    pair->second = qb;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device != nullptr)
        for (uint32_t item : pair->deviceItems) device->ApplyPair(item, second, first);
    const SettingsProfileEntry* profile = SettingsProfileTable_Current(SettingsProfileTable_Global());
    // A reference to the slot itself: RecordPair gets a pointer into the ring, and that slot is
    // overwritten 32 changes later.
    QuantisedPairEntry& entry = pair->ring[pair->ringIndex];
    entry = {QuantisedPair_Expand(pair, qa), QuantisedPair_Expand(pair, qb), profile != nullptr ? profile->I1 : 0};
    pair->ringIndex = (pair->ringIndex + 1) % kQuantisedPairRingSize;
    if (device != nullptr) device->RecordPair(&entry);
}

}  // namespace orrery
