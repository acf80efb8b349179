/*
 * Follows the engine's own record through creation, repeated creation and destruction, then checks
 * that destroying it leaves another installed record alone.
 */
#include "objects/global_settings_record.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(GlobalSettingsRecordTest, TheEngineRecordStartsEmptyAndGoesOnceWithoutTakingAnotherRecord) {
    GlobalSettingsRecord_CreateGlobal();
    GlobalSettingsRecord* made = GlobalSettingsRecord_Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text.label, kGlobalSettingsTextLabel);
    EXPECT_TRUE(ShortString_IsEmpty(made->text));
    EXPECT_EQ(made->captureEnabled, 0);
    EXPECT_EQ(made->sizeValue, 0u);
    EXPECT_TRUE(made->metadata.empty());
    GlobalSettingsRecord_CreateGlobal();  // already made: the same record
    EXPECT_EQ(GlobalSettingsRecord_Get(), made);

    GlobalSettingsRecord_DestroyGlobal();
    EXPECT_EQ(GlobalSettingsRecord_Get(), nullptr);
    GlobalSettingsRecord_DestroyGlobal();  // harmless twice

    // A record installed by someone else stays theirs.
    GlobalSettingsRecord own;
    GlobalSettingsRecord_Init(&own);
    GlobalSettingsRecord_CreateGlobal();
    // From here the engine's record exists but is no longer the installed one, which is the state
    // the next call has to handle.
    GlobalSettingsRecord_Install(&own);
    GlobalSettingsRecord_DestroyGlobal();
    EXPECT_EQ(GlobalSettingsRecord_Get(), &own);
    // The record lives on this test's stack, so the global pointer is cleared before it goes out
    // of scope.
    GlobalSettingsRecord_Install(nullptr);
    GlobalSettingsRecord_Destroy(&own);
}

}  // namespace
}  // namespace orrery
