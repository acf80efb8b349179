/*
 * Keeps event counts in 16 stripes per counter, so that threads mostly write to different cache
 * lines, and adds the stripes up only when a total is wanted. A block is constructed, then
 * published; the report and the event callback fetch the published pointer and do nothing while it
 * is null. Both end in zeroed counters, so each report covers what was added since the last
 * clearing.
 */
#include "services/logging/striped_counter_base.h"

#include <string>

#include "platform/thread.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

const char* const kStripedCounterCategoryNames[kCounterCategories] = {
    "Objects created", "Objects destroyed", "Components added", "Components removed", "Transforms changed",
    "Assets loaded",   "Assets unloaded",   "Scripts invoked",  "Messages sent"};

std::atomic<int32_t> g_stripedCounterMode{0};

namespace {
std::atomic<StripedCounterBlock*> g_published{nullptr};
}  // namespace

// The release store pairs with the acquire load in StripedCounterBlock_Published: a thread that
// sees the pointer also sees the writes made to the block before publishing.
void StripedCounterBlock_Publish(StripedCounterBlock* block) {
    g_published.store(block, std::memory_order_release);
}

StripedCounterBlock* StripedCounterBlock_Published() { return g_published.load(std::memory_order_acquire); }

void StripedCounterBlock_ConstructBase(StripedCounterBlock* block) {
    for (CounterStripe& s : block->baseStripes) s.value.store(0, std::memory_order_relaxed);
    block->baseResets = 0;
}

// Reads the stripes one after another, so the sum is no snapshot while other threads are adding.
uint64_t StripedCounterBlock_Sum(const CounterStripe* stripes) {
    uint64_t sum = 0;
    for (int i = 0; i < kCounterStripes; ++i) sum += stripes[i].value.load(std::memory_order_relaxed);
    return sum;
}

void StripedCounterBlock_Add(StripedCounterBlock* block, int category, uint64_t amount) {
    // Thread ids 3 and 19 both give stripe 3, so a stripe can have several writers and the add
    // must be atomic. The category is not range-checked here.
    const uint32_t stripe = Platform_CurrentThreadId() % kCounterStripes;
    block->categories[category][stripe].value.fetch_add(amount, std::memory_order_relaxed);
}

namespace {
void Zero(CounterStripe* stripes, int count) {
    for (int i = 0; i < count; ++i) stripes[i].value.exchange(0, std::memory_order_relaxed);
}
}  // namespace

uint64_t StripedCounterBlock_ResetBase(StripedCounterBlock* block) {
    const uint64_t sum = StripedCounterBlock_Sum(block->baseStripes);
    Zero(block->baseStripes, kCounterStripes);
    ++block->baseResets;
    // The table is cleared as one flat run of 9 * 16 = 144 stripes.
    Zero(&block->categories[0][0], kCounterCategories * kCounterStripes);
    Zero(&block->second[0][0], kCounterSecondGroups * kCounterStripes);
    return sum;
}

uint64_t StripedCounterBlock_Report() {
    StripedCounterBlock* block = StripedCounterBlock_Published();
    if (!block) return 0;
    uint64_t total = 0;
    for (int c = 0; c < kCounterCategories; ++c) {
        const uint64_t sum = StripedCounterBlock_Sum(block->categories[c]);
        // Added before the stripes are zeroed. With 3 objects created and 2 messages sent, two
        // lines are logged and 5 is returned.
        total += sum;
        if (sum >= 1) {
            std::string text;
            FormatString(text, "%s: %llu", kStripedCounterCategoryNames[c],
                         static_cast<unsigned long long>(sum));
            LogReport_Simple(text.c_str(), __FILE__, __LINE__);
            Zero(block->categories[c], kCounterStripes);
        }
    }
    Zero(&block->second[0][0], kCounterSecondGroups * kCounterStripes);
    if (StripedCounterBlock_Sum(block->baseStripes) != 0) StripedCounterBlock_ResetBase(block);
    return total;
}

void StripedCounterBlock_OnEvent40() {
    StripedCounterBlock* block = StripedCounterBlock_Published();
    if (!block || g_stripedCounterMode.load(std::memory_order_relaxed) == 1) return;
    StripedCounterBlock_ResetBase(block);
}

}  // namespace orrery
