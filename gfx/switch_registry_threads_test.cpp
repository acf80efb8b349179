// Readers test switches by name and by index while a writer registers new
// names and flips bits: every answer is one the writer's sequence allows.
#include "gfx/switch_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orrery {
namespace {

TEST(SwitchRegistryThreads, ReadersTestWhileAWriterEnablesAndDisables) {
    SwitchRegistry registry;
    const std::string steady = "STEADY";  // on for the whole test
    GlobalSwitch_EnableNamed(&registry, {steady.data(), steady.size()});
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back([&] {
            const std::string flipped = "FLIP";
            while (!stop.load(std::memory_order_relaxed)) {
                if (!GlobalSwitch_IsEnabledNamed(&registry, {steady.data(), steady.size()})) ++wrong;
                if (!GlobalSwitchSet_IsEnabled(&registry, 0)) ++wrong;
                GlobalSwitch_IsEnabledNamed(&registry, {flipped.data(), flipped.size()});
                const uint32_t index = GlobalSwitch_FindIndex(&registry, {flipped.data(), flipped.size()});
                if (index != kSwitchIndexNone && index != 1) ++wrong;
            }
        });
    for (int i = 0; i < 5000; ++i) {
        const std::string name = i == 0 ? "FLIP" : "N" + std::to_string(i);
        GlobalSwitch_EnableNamed(&registry, {name.data(), name.size()});
        GlobalSwitch_DisableNamed(&registry, {"FLIP", 4});
        GlobalSwitchSet_SetEnabled(&registry, 1, (i & 1) != 0);
    }
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(registry.count, 5001u);
}

}  // namespace
}  // namespace orrery
