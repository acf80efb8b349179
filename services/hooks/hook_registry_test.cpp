/*
 * Checks named tables of function pointers: a slot is found by its name, takes one install at a
 * time, refuses one that lacks a required hook, and answers zero for an absent optional one. The
 * tests share the namespace-scope g_sampleHooks, so each one that installs into it in this process
 * uninstalls before it ends. The array struct is checked by static_assert alone.
 */
#include "services/hooks/hook_registry.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

struct SampleHooks {
    int (*count)() = nullptr;
    void (*poke)(int*) = nullptr;
};
// Listed in the other order than the struct declares them. poke is required; count may stay null.
constexpr HookField kSampleFields[] = {ORRERY_HOOK_FIELD(SampleHooks, poke),
                                       ORRERY_HOST_HOOK_FIELD(SampleHooks, count, "a host's count; zero without it")};
constexpr HookFieldList<SampleHooks> kSampleFieldsList{kSampleFields};
HookSlot<SampleHooks> g_sampleHooks{"SampleHooks", kSampleFieldsList};

// The build ties a declaration to its struct: an array of hooks is one
// declared field of as many elements as it holds.
struct ArrayHooks {
    void (*each[3])() = {};
    bool (*ready)() = nullptr;
};
// Counts elements rather than members: three from each plus one from ready.
static_assert(hook_fields_detail::FieldCount<ArrayHooks>() == 4);
constexpr HookField kArrayFields[] = {ORRERY_HOOK_FIELD(ArrayHooks, each),
                                      ORRERY_HOST_HOOK_FIELD(ArrayHooks, ready, "a host's; not ready without it")};
static_assert(kArrayFields[0].elements == 3 && kArrayFields[1].elements == 1);
constexpr HookFieldList<ArrayHooks> kArrayFieldsList{kArrayFields};
HookSlot<ArrayHooks> g_arrayHooks{"ArrayHooks", kArrayFieldsList};

void Poke(int* value) { ++*value; }
int Seven() { return 7; }

TEST(HookRegistryTest, InstallFillsUninstallClearsAndOptionalCallAnswersZeroWhenAbsent) {
    const HookBoundary* boundary = HookRegistry_Find("SampleHooks");
    ASSERT_EQ(boundary, &g_sampleHooks);
    EXPECT_STREQ(boundary->FirstMissing()->name, "poke");

    g_sampleHooks.Install({nullptr, &Poke});
    EXPECT_TRUE(boundary->Installed());
    EXPECT_EQ(boundary->FirstMissing(), nullptr);
    EXPECT_EQ(g_sampleHooks.Call(&SampleHooks::count), 0);
    int value = 1;
    g_sampleHooks->poke(&value);
    EXPECT_EQ(value, 2);

    g_sampleHooks.Uninstall();
    EXPECT_FALSE(boundary->Installed());
    EXPECT_EQ(boundary->FirstSet(), nullptr);
}

TEST(HookRegistryTest, ScopedHooksRestoreWhatWasInstalled) {
    g_sampleHooks.Install({nullptr, &Poke});
    {
        // The swapped-in table leaves the required poke null, which Install would refuse, so a
        // scope can run with a partial table.
        ScopedHooks swap(g_sampleHooks, {&Seven, nullptr});
        EXPECT_EQ(g_sampleHooks.Call(&SampleHooks::count), 7);
        EXPECT_EQ(g_sampleHooks->poke, nullptr);
    }
    EXPECT_EQ(g_sampleHooks->poke, &Poke);
    EXPECT_EQ(g_sampleHooks->count, nullptr);
    EXPECT_TRUE(g_sampleHooks.Installed());
    g_sampleHooks.Uninstall();
}

using HookRegistryDeathTest = ::testing::Test;

// EXPECT_DEATH runs its statement in a child process, so the first of the two installs leaves this
// process's slot empty.
TEST_F(HookRegistryDeathTest, SecondInstallOrMissingRequiredHookStopsNamingIt) {
    EXPECT_DEATH(g_sampleHooks.Install({&Seven, nullptr}), "SampleHooks: installed without poke");
    EXPECT_DEATH(
        {
            g_sampleHooks.Install({nullptr, &Poke});
            g_sampleHooks.Install({nullptr, &Poke});
        },
        "SampleHooks: installed twice");
}

}  // namespace
}  // namespace orrery
