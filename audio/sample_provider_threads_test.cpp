/*
 * Runs three threads against one provider with no locking in the test itself, so correct order
 * rests on the provider alone. Each pushed value equals its frame number, which lets the consumer
 * detect loss, repetition or reordering from the value. The consumer ends the run by setting done
 * once it has received all frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/audio_module.h"
#include "audio/sample_provider.h"
#include "objects/identity/engine_object.h"

namespace orrery {
namespace {

// One thread pushes a counting sequence, one consumes it and checks the
// order, one keeps looking providers up and creating and destroying others.
TEST(SampleProviderThreadsTest, PushConsumeAndLookUpConcurrently) {
    IdentityTables_Init();
    Audio_Install();
    const uint32_t id = SampleProvider_Create(2, 48000, 256);
    constexpr int32_t kFrames = 200000;
    std::atomic<bool> done{false};
    std::atomic<int32_t> mismatches{0};

    std::thread pusher([&] {
        // Blocks of 37 against reads of 53 on a 256-frame ring keep shifting where a copy wraps.
        // Values stay below 2^24, so each one is exact as a float.
        std::vector<float> chunk(2 * 37);
        int32_t next = 0;
        while (next < kFrames) {
            const int32_t n = std::min<int32_t>(37, kFrames - next);
            for (int32_t i = 0; i < n; ++i) chunk[2 * i] = chunk[2 * i + 1] = static_cast<float>(next + i);
            // A nearly full ring may take only part of a block; advancing by the accepted count
            // sends the rest again.
            next += SampleProvider_PushSamples(id, chunk.data(), n);
        }
    });
    std::thread consumer([&] {
        std::vector<float> out(2 * 53);
        int32_t expected = 0;
        while (expected < kFrames) {
            const int32_t got = SampleProvider_Consume(id, out.data(), 53);
            for (int32_t i = 0; i < got; ++i)
                if (out[2 * i] != static_cast<float>(expected + i) || out[2 * i + 1] != out[2 * i]) ++mismatches;
            expected += got;
        }
        done = true;
    });
    std::thread looker([&] {
        while (!done) {
            EXPECT_TRUE(SampleProvider_Exists(id));
            const uint32_t other = SampleProvider_Create(1, 8000, 8);
            EXPECT_GE(SampleProvider_GetFreeFrames(id), 0);
            SampleProvider_Destroy(other);
        }
    });
    // The threads use the provider and these locals, so they must be finished before the teardown
    // below.
    pusher.join();
    consumer.join();
    looker.join();
    EXPECT_EQ(mismatches.load(), 0);
    Audio_Uninstall();
    IdentityTables_Shutdown();
}

}  // namespace
}  // namespace orrery
