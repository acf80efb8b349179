/*
 * Runs marker creation, listing and event dispatch against one global trace manager at the same
 * time, then checks the totals once the threads have joined. Four busy markers carry a callback
 * that counts events by kind; the workers dispatch to those, while the main thread adds 1500
 * others and a further thread takes listings. The lister records bad entries in an atomic counter,
 * so the assertions stay on the main thread.
 */
#include "objects/trace_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// user points to the test's counts array, indexed directly by kind. Relaxed adds are enough,
// because the totals are read after the workers are joined.
void Count(const TraceMarker*, int32_t kind, uint16_t, const TraceMetadata*, void* user) {
    static_cast<std::atomic<int64_t>*>(user)[kind].fetch_add(1, std::memory_order_relaxed);
}

// Workers begin and end markers while the script side makes new markers
// (past a page boundary) and lists them under the table's read lock: every
// listing holds only whole, visible markers in creation order, and every
// event reaches its listener.
TEST(TraceManagerThreads, EventsAndListingsRunWhileMarkersAreMade) {
    TraceManager_CreateGlobal();
    TraceManager* manager = TraceManager_Get();
    std::atomic<int64_t> counts[3] = {};
    // Filled before the threads start and only read afterwards, so they share it without a lock.
    std::vector<TraceMarker*> busy;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "busy" + std::to_string(i);
        busy.push_back(TraceManager_GetOrCreateMarker(manager, name.data(), name.size(), kTraceCategoryScripts));
        TraceManager_AddCallback(manager, busy.back(), Count, counts);
    }
    constexpr int kWorkers = 4;
    constexpr int kEvents = 20000;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kEvents; ++i) {
                // The offset w starts the workers on different markers: worker 1 goes 1, 2, 3, 0
                // and round again.
                const TraceMarker* marker = busy[(w + i) % busy.size()];
                TraceMarker_Dispatch(marker, kTraceEventBegin);
                TraceMarker_Dispatch(marker, kTraceEventEnd);
            }
        });
    }
    std::atomic<int> badListings{0};
    std::thread lister([&] {
        for (int round = 0; round < 200; ++round) {
            LabeledArray<TraceMarker*> listed;
            LabeledArray_Init(listed, kMemoryLabelTemp);
            TraceManager_CollectVisible(manager, &listed);
            for (uint64_t i = 0; i < listed.count; ++i)
                if (listed.data[i]->name == nullptr || (listed.data[i]->flags & kTraceMarkerHidden) != 0)
                    badListings.fetch_add(1);
            for (uint64_t i = 0; i < 4 && i < listed.count; ++i)
                if (listed.data[i] != busy[i]) badListings.fetch_add(1);
            LabeledArray_FreeAndReset(listed);
        }
    });
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "made" + std::to_string(i);
        TraceManager_GetOrCreateMarker(manager, name.data(), name.size(), kTraceCategoryEngine);
    }
    for (std::thread& t : workers) t.join();
    lister.join();
    EXPECT_EQ(badListings.load(), 0);
    // 4 workers times 20000 rounds gives 80000 events of each kind.
    EXPECT_EQ(counts[kTraceEventBegin].load(), int64_t{kWorkers} * kEvents);
    EXPECT_EQ(counts[kTraceEventEnd].load(), int64_t{kWorkers} * kEvents);
    EXPECT_EQ(manager->markerCount.load(), 1u + 4u + 1500u);
    TraceManager_DestroyGlobal();
}

}  // namespace
}  // namespace orrery
