/*
 * Checks that installing the module creates its global state and that uninstalling removes it, and
 * that its class ids stay within their ranges without repeats.
 */
#include "audio/audio_module.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/audio_context.h"
#include "audio/sample_provider.h"
#include "objects/identity/engine_object.h"
#include "objects/manager_table.h"

namespace orrery {
namespace {

TEST(AudioModuleTest, InstallPutsTheContextInItsSlotAndUninstallTakesEverythingBack) {
    IdentityTables_Init();
    ASSERT_TRUE(Audio_Install());
    ASSERT_NE(AudioContext_Get(), nullptr);
    EXPECT_EQ(g_managerTable[kManagerSlotAudioContext], AudioContext_Get());
    EXPECT_EQ(AudioContext_Get()->system, nullptr);  // no back end until one is attached
    // The provider is left alive on purpose: uninstall has to clear it from the registry, so its
    // id must no longer exist afterwards.
    const uint32_t id = SampleProvider_Create(1, 8000, 8);
    EXPECT_TRUE(SampleProvider_Exists(id));
    Audio_Uninstall();
    EXPECT_EQ(AudioContext_Get(), nullptr);
    EXPECT_FALSE(SampleProvider_Exists(id));
    Audio_Uninstall();  // harmless twice
    IdentityTables_Shutdown();
}

TEST(AudioModuleTest, ClassIdsAreTheModulesOwnAndDistinct) {
    std::set<int32_t> ids;
    for (const EngineClass& entry : Audio_Classes()) {
        const int32_t id = entry.record->classId;
        // The upper ends are exclusive: 3399 and 3979 are the last ids allowed.
        EXPECT_TRUE((id >= 3300 && id < 3400) || (id >= 3960 && id < 3980)) << id;
        ids.insert(entry.record->classId);
    }
    // A set drops repeats, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), Audio_Classes().size());
}

}  // namespace
}  // namespace orrery
