#include "scripting/runtime/live_address_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace orrery {
namespace {

const void* Address(uint64_t n) { return reinterpret_cast<const void*>(uintptr_t{16} * n); }

// One writer keeps two groups of addresses coming and going in turn, so each
// removal moves the other group's entries back along their chains, while
// readers ask about the group that stays in the set for the whole phase
// they read in, and about addresses never added: no reader sees one of the
// first missing or one of the second present.
TEST(LiveAddressSetThreads, ReadersSeeNoRemovalHalfDone) {
    LiveAddressSet set;
    // Together just under half the first table: long chains.
    constexpr uint64_t kGroup = 250;
    const auto group = [](uint64_t phase, uint64_t n) { return Address(2 * n + 2 + (phase & 1)); };
    for (uint64_t n = 0; n < kGroup; ++n) set.Add(group(0, n));
    // Even: the even group stays in the set; odd: the odd group.
    std::atomic<uint64_t> phase{0};
    std::atomic<bool> writing{true};
    constexpr int kReaders = 4;
    std::atomic<int> reading{0};
    std::atomic<uint64_t> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&] {
            reading.fetch_add(1);
            uint64_t missed = 0;
            do {
                const uint64_t before = phase.load(std::memory_order_acquire);
                uint64_t seen = 0;
                for (uint64_t n = 0; n < kGroup; ++n) {
                    if (!set.Contains(group(before, n))) ++seen;
                    if (set.Contains(Address(1'000'000 + n))) ++seen;  // never added
                }
                if (phase.load(std::memory_order_acquire) == before) missed += seen;
            } while (writing.load());
            wrong.fetch_add(missed);
        });
    }
    while (reading.load() < kReaders) std::this_thread::yield();
    for (uint64_t round = 0; round < 10000; ++round) {
        const uint64_t staying = round + 1, going = round;
        for (uint64_t n = 0; n < kGroup; ++n) set.Add(group(staying, n));
        phase.store(staying, std::memory_order_release);
        for (uint64_t n = 0; n < kGroup; ++n) set.Remove(group(going, n));
    }
    writing.store(false);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_EQ(set.Size(), kGroup);
}

}  // namespace
}  // namespace orrery
