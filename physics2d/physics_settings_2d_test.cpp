/*
 * Checks where PhysicsSettings2D_GetSettings takes its record from. A spy takes the place of the
 * settings object hook, counts the requests and hands back either the global object or null. The
 * fixture gives that object values unlike the defaults, so a copied record and a default one
 * cannot be confused. The test then makes three calls into the same output record.
 */
#include "physics2d/physics_settings_2d.h"

#include <cstring>
#include <optional>

#include "physics2d/physics2d_test_support.h"
#include "physics2d/static_settings.h"

namespace orrery {
namespace {

struct SettingsObjectSpy {
    static inline int calls = 0;
    static inline StaticSettingsObject* answer = nullptr;
    static StaticSettingsObject* Get() {
        ++calls;
        return answer;
    }
};

class PhysicsSettings2DTest : public Physics2DTest {
protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        settingsSource.emplace(PhysicsService2D_GetSettingsObject,
                               PhysicsSettingsSource2DHooks{&SettingsObjectSpy::Get});
        // Static members outlive a test, so both are set again before each one.
        SettingsObjectSpy::calls = 0;
        SettingsObjectSpy::answer = g_staticSettingsObject;
        // Away from every default, so a copy shows.
        g_staticSettingsObject->countSettingA = 21;
        g_staticSettingsObject->wordSetting = 0xABCD;
        g_staticSettingsObject->floatSetting12 = 9.5f;
        g_staticSettingsObject->flagSetting1 = 0;
        g_staticSettingsObject->unexposed = 1;
        PhysicsSettings2D_MakeDefaults(&defaults);
    }
    void TearDown() override {
        settingsSource.reset();
        Physics2DTest::TearDown();
    }
    // Compares the first 65 bytes, 12 + 48 + 5, and leaves out the three padding bytes, which
    // carry no setting.
    static bool Same(const PhysicsSettingsRecord2D& a, const PhysicsSettingsRecord2D& b) {
        return std::memcmp(&a, &b, offsetof(PhysicsSettingsRecord2D, padding)) == 0;
    }
    std::optional<ScopedHooks<PhysicsSettingsSource2DHooks>> settingsSource;
    PhysicsSettingsRecord2D defaults{};
};

TEST_F(PhysicsSettings2DTest, CopiesTheObjectOnlyWhenAskedAndThereIsOneAskingForItEveryTime) {
    EXPECT_EQ(defaults.words[0], 8u);  // a fresh object's first count
    PhysicsSettingsRecord2D out{};
    PhysicsSettings2D_GetSettings(true, &out);
    EXPECT_EQ(SettingsObjectSpy::calls, 1);
    EXPECT_EQ(out.words[0], 21u);
    EXPECT_EQ(out.words[2], 0xABCDu);
    float last;
    // The record keeps its floats as raw 32-bit words, so the bits are copied back into a float
    // and not converted as a number.
    std::memcpy(&last, &out.moreWords[11], sizeof(last));
    EXPECT_EQ(last, 9.5f);
    EXPECT_EQ(out.bytes[0], 0) << "the trigger default leads the flags";
    EXPECT_EQ(out.bytes[4], 1) << "the fifth flag ends them";

    PhysicsSettings2D_GetSettings(false, &out);
    EXPECT_EQ(SettingsObjectSpy::calls, 2) << "asked even when not used";
    EXPECT_TRUE(Same(out, defaults));

    SettingsObjectSpy::answer = nullptr;
    PhysicsSettings2D_GetSettings(true, &out);
    EXPECT_EQ(SettingsObjectSpy::calls, 3);
    EXPECT_TRUE(Same(out, defaults));
}

}  // namespace
}  // namespace orrery
