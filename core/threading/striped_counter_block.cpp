/*
 * Builds a striped counter block and hooks its callbacks into the global lists. Registration comes
 * last, after the base part and both tables are set up. The global block takes the same path and
 * is published once construction has returned.
 */
#include "core/threading/striped_counter_block.h"

#include "core/containers/callback_list.h"

namespace orrery {
namespace {
// Drops the total that the report returns, giving the callback the same shape as NoOpCallback.
void ReportCallback() { StripedCounterBlock_Report(); }
}  // namespace

void NoOpCallback() {}

// Every call registers the callbacks again, so constructing a second block adds a second entry to
// each list that has room.
StripedCounterBlock* StripedCounterBlock_Construct(StripedCounterBlock* block) {
    StripedCounterBlock_ConstructBase(block);
    for (auto& category : block->categories)
        for (CounterStripe& s : category) s.value.store(0, std::memory_order_relaxed);
    for (auto& group : block->second)
        for (CounterStripe& s : group) s.value.store(0, std::memory_order_relaxed);
    block->extraWord = 0;
    // Again with exchanges, so the zeroes are published as atomic stores to any
    // thread that already raises stripes.
    for (auto& category : block->categories)
        for (CounterStripe& s : category) s.value.exchange(0, std::memory_order_acq_rel);
    for (auto& group : block->second)
        for (CounterStripe& s : group) s.value.exchange(0, std::memory_order_acq_rel);

    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    CallbackList_Add(&callbacks->lists[kStripedCounterNoOpList], NoOpCallback, nullptr, nullptr);
    CallbackList_Add(&callbacks->lists[kStripedCounterResetList], StripedCounterBlock_OnEvent40, nullptr,
                     nullptr);
    CallbackList_Add(&callbacks->lists[kStripedCounterReportList], ReportCallback, nullptr, nullptr);
    return block;
}

StripedCounterBlock* StripedCounterBlock_Global() {
    // The static initialiser runs once even if several threads arrive together; the others wait
    // for it. The block is not deleted here.
    static StripedCounterBlock* block = [] {
        StripedCounterBlock* b = StripedCounterBlock_Construct(new StripedCounterBlock());
        StripedCounterBlock_Publish(b);
        return b;
    }();
    return block;
}

}  // namespace orrery
