// The quantised pair: two values the device takes in quantised form, applied
// to each of the device items that use them, every change kept in a ring of
// 32 entries {first, second, the current settings profile's value} and handed
// to the device. Created on first use; main thread.
//
//   QuantisedPair_Set(QuantisedPair_Get(), 0.5f, 0.25f);
//   float first = QuantisedPair_Expand(QuantisedPair_Get(), QuantisedPair_Get()->first);
//
// The quantisation is the engine's: steps of 1/256 (round to nearest; a value
// that is not finite, or lies beyond the 32-bit range, quantises to 0).
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

inline constexpr int32_t kQuantisedPairRingSize = 32;
inline constexpr float kQuantisedPairStep = 1.0f / 256.0f;

struct QuantisedPairEntry {
    float first;
    float second;
    int32_t profileValue;
};
static_assert(sizeof(QuantisedPairEntry) == 12);

struct QuantisedPair {
    int32_t first = 0;
    int32_t second = 0;
    std::vector<uint32_t> deviceItems;
    QuantisedPairEntry ring[kQuantisedPairRingSize] = {};
    int32_t ringIndex = 0;  // kept modulo 32
};

// The global pair, made on first ask.
QuantisedPair* QuantisedPair_Get();
int32_t QuantisedPair_Quantise(const QuantisedPair* pair, float value);
float QuantisedPair_Expand(const QuantisedPair* pair, int32_t value);
// Nothing while the device does not take pairs or both values quantise to
// the stored ones; otherwise stores them, applies them to every device item
// and records the change.
void QuantisedPair_Set(QuantisedPair* pair, float first, float second);

}  // namespace orrery
