// The global switch entry points as scripts call them on a started library,
// over a fresh registry put in the engine's place.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "bindings/gfx/global_switch_bindings.h"
#include "gfx/switch_registry.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// Calls the switch entry points by name and checks their effect on a registry the fixture owns.
// SetUp puts that registry in as the global one and registers three switches, so A, B and C hold
// indices 0, 1 and 2 and start disabled. The tests reach them by handle, by UTF-16 name and
// through the two index lists, then compare with the registry's count and enabledWords.
class GlobalSwitchCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        previous = SwitchRegistry_SetGlobal(&registry);
        for (const char* name : {"A", "B", "C"}) {
            SwitchRegistry_GetOrCreate(&registry, {name, 1});
            SwitchRegistry_EndCreate(&registry);
        }
    }
    void TearDown() override {
        // Has to happen before the fixture is destroyed, because the global pointer would
        // otherwise still point at its registry member.
        SwitchRegistry_SetGlobal(previous);
        ScriptCallTest::TearDown();
    }
    bool ByName(const std::u16string& name) {
        ScriptStringView view = View(name);
        return Call<bool>("GlobalSwitch_IsEnabledByName", &view);
    }

    SwitchRegistry registry;
    SwitchRegistry* previous = nullptr;
};

TEST_F(GlobalSwitchCallsTest, HandlesSetAndTestTheirOwnBitOnly) {
    const SwitchHandle c{2};
    Call<void>("GlobalSwitch_SetEnabled", &c, uint8_t{1});
    // Index 2 is bit 2 of word 0, so the word is 4 and the bits of A and B stay clear.
    EXPECT_EQ(registry.enabledWords[0], uint64_t{1} << 2);
    EXPECT_TRUE(ByName(u"C"));
    EXPECT_FALSE(ByName(u"A"));
    EXPECT_TRUE(Call<bool>("GlobalSwitch_IsEnabled", &c));

    // Index 3 is the count: disabling it changes nothing and takes no write
    // lock, so it returns while a reader holds the lock.
    SpinRwLock_AcquireRead(&registry.lock);
    std::atomic<bool> done{false};
    const SwitchHandle past{3};
    std::thread disable([&] {
        Call<void>("GlobalSwitch_Disable", &past);
        done = true;
    });
    // A disable that wanted the write lock could not return while the read lock is held; the
    // deadline turns that hang into a failed check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(done.load()) << "the disable waited for the write lock";
    // The read lock goes before the join: a disable stuck on the write lock could not finish until
    // the reader leaves, and joining first would deadlock.
    SpinRwLock_ReleaseRead(&registry.lock);
    disable.join();
    EXPECT_EQ(registry.enabledWords[0], uint64_t{1} << 2);
    EXPECT_FALSE(Call<bool>("GlobalSwitch_IsEnabled", &past));

    Call<void>("GlobalSwitch_Disable", &c);
    EXPECT_EQ(registry.enabledWords[0], 0u);
    const SwitchHandle a{0};
    Call<void>("GlobalSwitch_Enable", &a);
    EXPECT_TRUE(ByName(u"A"));
}

TEST_F(GlobalSwitchCallsTest, EnablingAnUnknownNameRegistersItAndNothingElseDoes) {
    const std::u16string fresh = u"FRESH";
    ScriptStringView view = View(fresh);
    Call<void>("GlobalSwitch_DisableByName", &view);
    EXPECT_FALSE(Call<bool>("GlobalSwitch_IsEnabledByName", &view));
    EXPECT_EQ(registry.count, 3u);
    Call<void>("GlobalSwitch_EnableByName", &view);
    EXPECT_EQ(registry.count, 4u);
    // The new switch takes the old count, 3, as its index, and the script's UTF-16 name is found
    // by its narrow spelling.
    EXPECT_EQ(GlobalSwitch_FindIndex(&registry, {"FRESH", 5}), 3u);
    EXPECT_TRUE(Call<bool>("GlobalSwitch_IsEnabledByName", &view));
    Call<void>("GlobalSwitch_DisableByName", &view);
    EXPECT_FALSE(Call<bool>("GlobalSwitch_IsEnabledByName", &view));

    // Odd names are names: lone surrogates, empty, long.
    const std::u16string lone = {char16_t{0xDC00}};
    const std::u16string longName(500, u'q');
    ScriptStringView empty{nullptr, 0};
    for (ScriptStringView name : {View(lone), View(longName), empty}) {
        Call<void>("GlobalSwitch_EnableByName", &name);
        EXPECT_TRUE(Call<bool>("GlobalSwitch_IsEnabledByName", &name));
    }
    // Four switches plus three distinct odd names.
    EXPECT_EQ(registry.count, 7u);
}

TEST_F(GlobalSwitchCallsTest, TheListsNameTheSwitchesOnAndOff) {
    const SwitchHandle b{1};
    Call<void>("GlobalSwitch_Enable", &b);
    // The script's buffers are long enough: the indices are copied into them.
    int32_t onBuffer[8] = {};
    ScriptOutArray on{onBuffer, 8, 0};
    Call<void>("GlobalSwitch_GetListA", &on);
    ASSERT_EQ(on.length, 1);
    EXPECT_EQ(onBuffer[0], 1);
    int32_t offBuffer[8] = {};
    ScriptOutArray off{offBuffer, 8, 0};
    Call<void>("GlobalSwitch_GetListB", &off);
    // The second list holds the disabled switches in index order: with B on, that leaves 0 and 2.
    ASSERT_EQ(off.length, 2);
    EXPECT_EQ(offBuffer[0], 0);
    EXPECT_EQ(offBuffer[1], 2);
}

}  // namespace
}  // namespace orrery
