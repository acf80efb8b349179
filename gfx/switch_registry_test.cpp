/*
 * Checks index assignment, bit placement, name comparison and the keyword functions on registries
 * local to each test. Only the keyword test replaces the global registry, because those functions
 * and the collectors take no registry argument.
 */
#include "gfx/switch_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orrery {
namespace {

// Views the string without copying. A temporary argument lives until the end of the full
// expression, which covers the call it is passed to.
SwitchName Name(const std::string& text) { return {text.data(), text.size()}; }

TEST(SwitchRegistry, NamesGetDenseIndicesAndBitsLiveInWordsOf64) {
    SwitchRegistry registry;
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i) names.push_back("S" + std::to_string(i));
    for (const std::string& name : names) GlobalSwitch_EnableNamed(&registry, Name(name));
    EXPECT_EQ(registry.count, 70u);
    ASSERT_EQ(registry.enabledWords.count, 2u);
    EXPECT_EQ(registry.enabledWords[0], ~uint64_t{0});
    // Switches 64 to 69 take the six low bits of the second word: 0x3F.
    EXPECT_EQ(registry.enabledWords[1], 0x3Fu);
    EXPECT_EQ(GlobalSwitch_FindIndex(&registry, Name("S65")), 65u);

    GlobalSwitch_DisableNamed(&registry, Name("S65"));
    // 65 % 64 is 1, so bit 1 is cleared and 0x3D remains.
    EXPECT_EQ(registry.enabledWords[1], 0x3Fu & ~(uint64_t{1} << 1));
    EXPECT_FALSE(GlobalSwitch_IsEnabledNamed(&registry, Name("S65")));
    EXPECT_TRUE(GlobalSwitch_IsEnabledNamed(&registry, Name("S64")));

    // Unknown names: disabling and testing register nothing.
    GlobalSwitch_DisableNamed(&registry, Name("Unknown"));
    EXPECT_FALSE(GlobalSwitch_IsEnabledNamed(&registry, Name("Unknown")));
    EXPECT_EQ(registry.count, 70u);
    // Indices the registry never handed out change nothing and test false.
    for (uint32_t index : {70u, kSwitchIndexNone}) {
        GlobalSwitchSet_Enable(&registry, index);
        GlobalSwitchSet_SetEnabled(&registry, index, true);
        EXPECT_FALSE(GlobalSwitchSet_IsEnabled(&registry, index));
    }
    EXPECT_EQ(registry.enabledWords.count, 2u);
}

// Names compare by their bytes and length: long names, embedded zeros, and
// names that differ only past a prefix are distinct switches.
TEST(SwitchRegistry, NamesAreTheirBytes) {
    SwitchRegistry registry;
    const std::string longName(300, 'x');
    // The explicit length keeps the bytes after the zero; without it the string would end at "A".
    const std::string withZero("A\0B", 3);
    const std::string names[] = {"", "A", longName, withZero, longName + "y"};
    for (const std::string& name : names) GlobalSwitch_EnableNamed(&registry, Name(name));
    EXPECT_EQ(registry.count, 5u);
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(GlobalSwitch_FindIndex(&registry, Name(names[i])), i);
    // The empty name was registered first, hence index 0.
    EXPECT_EQ(GlobalSwitch_FindIndex(&registry, {nullptr, 0}), 0u);  // the empty name
}

TEST(SwitchRegistry, TheKeywordLookupsShareTheEngineRegistry) {
    SwitchRegistry registry;
    SwitchRegistry* previous = SwitchRegistry_SetGlobal(&registry);
    EXPECT_EQ(KeywordRegistry_Find("FOG"), kKeywordNone);
    EXPECT_EQ(KeywordRegistry_FindOrCreate("FOG"), 0);
    EXPECT_EQ(KeywordRegistry_FindOrCreate("SHADOW"), 1);
    EXPECT_EQ(KeywordRegistry_Find("SHADOW"), 1);
    EXPECT_EQ(KeywordRegistry_Find(nullptr), kKeywordNone);
    GlobalSwitchSet_Enable(&registry, 1);
    LabeledArray<int32_t> on;
    GlobalSwitch_CollectA(&on);
    ASSERT_EQ(on.count, 1u);
    EXPECT_EQ(on[0], 1);
    LabeledArray_FreeAndReset(on);
    LabeledArray<int32_t> off;
    GlobalSwitch_CollectB(&off);
    ASSERT_EQ(off.count, 1u);
    EXPECT_EQ(off[0], 0);
    LabeledArray_FreeAndReset(off);
    // Restored before the local registry is destroyed, or the global pointer would be left
    // dangling.
    SwitchRegistry_SetGlobal(previous);
}

}  // namespace
}  // namespace orrery
