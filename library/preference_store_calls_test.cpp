// Preference values written and read back as scripts call the entry points
// on a started library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "platform/preference_sync.h"
#include "services/settings/preference_store.h"

namespace orrery {
namespace {

// Writes preferences through the script entry points and reads them back, both as scripts do and
// straight from the native stores. There are two stores: Prefs_SetFloat writes to the engine's,
// while the integer, string and Prefs_SetFloatAlt setters and the key queries work on the
// player's. Both are reached through global getters, so Forget empties them and resets the
// platform counters around each test. The exact counts of change notices and flushes depend on
// that reset.
class PreferenceStoreCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        Forget();
    }
    void TearDown() override {
        // Runs before the base teardown, while the library is still started.
        Forget();
        ScriptCallTest::TearDown();
    }
    static void Forget() {
        PreferenceStore_Clear(PreferenceStore_Get(kEnginePreferences));
        PreferenceStore_Clear(PreferenceStore_Get(kPlayerPreferences));
        Platform_PreferenceSyncReset();
    }
    int32_t KeyInfo(const ScriptStringView* key) {
        // Starts at -1 so that an untouched result cannot pass for the 0 reported for a missing
        // key.
        int32_t info = -1;
        Call<void>("Prefs_KeyInfo", key, &info);
        return info;
    }
    std::string GetString(const ScriptStringView* key, const ScriptStringView* fallback) {
        ScriptStringView out{};
        Call<void>("Prefs_GetString", key, fallback, &out);
        return TakeText(&out);
    }
};

TEST_F(PreferenceStoreCallsTest, ValuesReadBackByTypeAndOtherwiseTheDefault) {
    const std::u16string k = u"k", s = u"s", wide = u"wide", missing = u"missing";
    const std::u16string text = u"gr\u00fc\u00dfe", fallback = u"none";
    const ScriptStringView kView = View(k), sView = View(s), wideView = View(wide), missingView = View(missing);
    const ScriptStringView textView = View(text), fallbackView = View(fallback);

    EXPECT_TRUE(Call<bool>("Prefs_SetInt", &kView, 5));
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &kView, 0), 5);
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &kView, 9), 5);
    EXPECT_TRUE(Call<bool>("Prefs_SetInt64", &wideView, int64_t{0x100000007}));
    // 0x100000007 is 2^32 + 7, so keeping the low 32 bits leaves 7.
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &wideView, 0), 7);  // the low 32 bits
    EXPECT_TRUE(Call<bool>("Prefs_SetString", &sView, &textView));
    // Text goes in as UTF-16 and is compared as UTF-8. The literal is split before the e because a
    // hex escape takes every hex digit after it, and e is one.
    EXPECT_EQ(GetString(&sView, &fallbackView), "gr\xc3\xbc\xc3\x9f" "e");
    // A key of another type, or none, reads the default.
    EXPECT_EQ(GetString(&kView, &fallbackView), "none");
    // The key exists but holds a string, so the integer getter falls back to the default instead
    // of converting.
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &sView, -3), -3);
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &missingView, 11), 11);

    const struct {
        const ScriptStringView* key;
        bool has;
        int32_t info;
    } kKeys[] = {{&kView, true, 4}, {&wideView, true, 4}, {&sView, true, 3}, {&missingView, false, 0}};
    // Integers written with either width report the same type, 4, which is why the plain integer
    // getter can read the wide one.
    for (const auto& c : kKeys) {
        EXPECT_EQ(Call<bool>("Prefs_HasKey", c.key), c.has);
        EXPECT_EQ(KeyInfo(c.key), c.info);
    }
    // The key-only entry points write nothing.
    Call<void>("Prefs_PassKey", &missingView);
    Call<void>("Prefs_PassKeyB", &missingView);
    EXPECT_FALSE(Call<bool>("Prefs_HasKey", &missingView));
}

TEST_F(PreferenceStoreCallsTest, NullEmptyAndLongKeysAndValuesAreKeys) {
    const ScriptStringView null{nullptr, 0};
    const std::u16string empty;
    const ScriptStringView emptyView = View(empty);
    const std::u16string longKey(5000, u'x'), longValue(70000, u'\u00e9');
    const ScriptStringView longKeyView = View(longKey), longValueView = View(longValue);

    EXPECT_TRUE(Call<bool>("Prefs_SetInt", &null, 3));
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &emptyView, 0), 3);  // null and empty are the same key
    EXPECT_TRUE(Call<bool>("Prefs_SetString", &longKeyView, &longValueView));
    std::string expected;
    // Each of the 70000 characters takes two bytes in UTF-8, so the value read back is 140000
    // bytes long.
    for (int i = 0; i < 70000; ++i) expected += "\xc3\xa9";
    EXPECT_EQ(GetString(&longKeyView, &null), expected);
    // Writing null stores an empty string rather than removing the key: the read gives that and
    // not the fallback, and the type is still 3.
    EXPECT_TRUE(Call<bool>("Prefs_SetString", &longKeyView, &null));
    EXPECT_EQ(GetString(&longKeyView, &longValueView), "");
    EXPECT_EQ(KeyInfo(&longKeyView), 3);
}

TEST_F(PreferenceStoreCallsTest, ReadOnlyStoresRefuseEveryWrite) {
    const std::u16string k = u"k";
    const ScriptStringView kView = View(k);
    PreferenceStore_Get(kPlayerPreferences)->readOnly = 1;
    EXPECT_FALSE(Call<bool>("Prefs_SetInt", &kView, 5));
    EXPECT_FALSE(Call<bool>("Prefs_SetInt64", &kView, int64_t{5}));
    EXPECT_FALSE(Call<bool>("Prefs_SetString", &kView, &kView));
    // This setter returns nothing, so its refusal shows in the missing key and the unchanged
    // counters below.
    Call<void>("Prefs_SetFloatAlt", &kView, 1.5f);
    EXPECT_EQ(Call<int32_t>("Prefs_GetInt", &kView, 8), 8);
    EXPECT_FALSE(Call<bool>("Prefs_HasKey", &kView));
    // The engine's store takes the plain float setter's value meanwhile.
    EXPECT_TRUE(Call<bool>("Prefs_SetFloat", &kView, 1.5f));
    PreferenceStore_Get(kEnginePreferences)->readOnly = 1;
    EXPECT_FALSE(Call<bool>("Prefs_SetFloat", &kView, 2.5f));
    // The one accepted float write accounts for the single notice and the single flush; refused
    // writes add to neither.
    EXPECT_EQ(Platform_PreferencesChangedCount(), 1u);
    EXPECT_EQ(Platform_PreferencesFlushCount(), 1u);
}

// Kept at namespace scope so that the refresh callback, a lambda without captures, can reach it.
int g_settingsRefreshes = 0;

TEST_F(PreferenceStoreCallsTest, FloatsAreStoredAsDoublesAndTellTheSystem) {
    const std::u16string k = u"f";
    const ScriptStringView kView = View(k);
    EXPECT_TRUE(Call<bool>("Prefs_SetFloat", &kView, 0.1f));
    PreferenceStore* engine = PreferenceStore_Get(kEnginePreferences);
    // Checked before the lookups below, since operator[] would insert the missing key.
    ASSERT_EQ(engine->values.count("f"), 1u);
    EXPECT_EQ(engine->values["f"].type, kPreferenceDouble);
    double stored = 0;
    ASSERT_EQ(engine->values["f"].bytes.size(), sizeof stored);
    // Copied out because raw bytes carry no promise of alignment for a double.
    std::memcpy(&stored, engine->values["f"].bytes.data(), sizeof stored);
    // The expected value is the widened float, about 0.100000001, which is not equal to the double
    // 0.1.
    EXPECT_EQ(stored, static_cast<double>(0.1f));
    EXPECT_EQ(Platform_PreferencesChangedCount(), 1u);
    EXPECT_EQ(Platform_PreferencesFlushCount(), 1u);
    EXPECT_FALSE(Call<bool>("Prefs_HasKey", &kView));  // the engine's store, not the player's

    GlobalSettingsTextRecord record{};
    record.refresh = [](GlobalSettingsTextRecord*) { ++g_settingsRefreshes; };
    GlobalSettingsTextRecord* previous = GlobalSettingsTextRecord_Get();
    GlobalSettingsTextRecord_Install(&record);
    // Zeroed after the record is installed, so that the write alone is counted.
    g_settingsRefreshes = 0;
    Call<void>("Prefs_SetFloatAlt", &kView, 0.25f);
    // The record is a local, so the previous one must be back in place before this test returns.
    GlobalSettingsTextRecord_Install(previous);
    EXPECT_EQ(g_settingsRefreshes, 1);
    EXPECT_EQ(KeyInfo(&kView), kPreferenceDouble);
    EXPECT_EQ(Platform_PreferencesChangedCount(), 2u);
    // Prefs_SetFloatAlt announces its change but does not flush, so the notices rise to two while
    // the flushes stay at one.
    EXPECT_EQ(Platform_PreferencesFlushCount(), 1u);
}

}  // namespace
}  // namespace orrery
