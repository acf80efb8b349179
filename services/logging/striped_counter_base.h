// The global striped counter block: counters split into 16 stripes, one
// 64-byte cache line each, so threads raising them do not share lines. The
// base part and the reporting live here; the derived part's construction
// (core/striped_counter_block) hooks the reporting into the engine's
// callback lists.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr int kCounterStripes = 16;
inline constexpr int kCounterCategories = 9;
inline constexpr int kCounterSecondGroups = 4;

struct alignas(64) CounterStripe {
    std::atomic<uint64_t> value;
};
static_assert(sizeof(CounterStripe) == 64);

struct StripedCounterBlock {
    // Base part.
    CounterStripe baseStripes[kCounterStripes];
    uint64_t baseResets;  // how often the base reset ran
    // Derived part.
    CounterStripe categories[kCounterCategories][kCounterStripes];
    CounterStripe second[kCounterSecondGroups][kCounterStripes];
    uint64_t extraWord;
};
static_assert(offsetof(StripedCounterBlock, categories) == 64 * 17);
static_assert(offsetof(StripedCounterBlock, second) == 64 * (17 + 9 * 16));

// Names of the nine categories, as the report prints them.
extern const char* const kStripedCounterCategoryNames[kCounterCategories];

// When 1, the reset on event 40 is skipped.
extern std::atomic<int32_t> g_stripedCounterMode;

// The block the callbacks work on, published once it is constructed (null
// before: the callbacks then do nothing).
void StripedCounterBlock_Publish(StripedCounterBlock* block);
StripedCounterBlock* StripedCounterBlock_Published();

// Zeroes the base part.
void StripedCounterBlock_ConstructBase(StripedCounterBlock* block);

// Sum of one category's (or the base part's) stripes.
uint64_t StripedCounterBlock_Sum(const CounterStripe* stripes);

// Adds to the caller's stripe of a category (stripe by thread).
void StripedCounterBlock_Add(StripedCounterBlock* block, int category, uint64_t amount);

// Sums the base part, resets it, and clears both tables. Returns the sum.
uint64_t StripedCounterBlock_ResetBase(StripedCounterBlock* block);

// Callbacks (no user data) on the published block.
// Logs every category with a sum of 1 or more and zeroes it, zeroes the
// second counters, runs the base reset when the base part is non-zero;
// returns the categories' total.
uint64_t StripedCounterBlock_Report();
void StripedCounterBlock_OnEvent40();

}  // namespace orrery
