// The module queries that take a settings record, and the module hooks, as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "bindings/components/query_settings_bindings.h"
#include "components/query_settings.h"
#include "library/script_call_test_support.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The managed record's bytes, as a script lays them out.
struct alignas(8) ManagedSettings {
    ScriptObject* text;
    ScriptObject* object;
    int32_t value1;
    float value2;
    int32_t value3;
    float value4[4];
    int32_t value5;
    uint8_t flag1;
    float value6;
    uint8_t flag2;
};
// With 8-byte pointers the fields end at byte 57, flag2 being at 56, and the alignment of 8 rounds
// that up to 64. A field added or moved here would make the conversion read the wrong bytes.
static_assert(sizeof(ManagedSettings) == 64);

// The hooks are global, so they are cleared after each test, before the base takes down the
// library that the call goes through.
class QuerySettingsCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        Call<void>("QuerySettingsHooks_Clear");
        ScriptCallTest::TearDown();
    }
    // Fields not named here stay zero: no text, no object and the second flag off.
    ManagedSettings Settings() {
        ManagedSettings settings{};
        settings.value1 = 3;
        settings.value2 = 1.5f;
        settings.value5 = 4;
        settings.flag1 = 2;  // any non-zero byte is true
        settings.value6 = 2.0f;
        return settings;
    }
};

// Compares the address found by name with the one in the bindings' own table, so an entry
// registered under a wrong name or with the wrong function fails.
TEST_F(QuerySettingsCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : QuerySettingsBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(QuerySettingsCallsTest, QueriesSeeTheConvertedRecordAndTheInstalledHooks) {
    ManagedSettings settings = Settings();
    // No hooks yet: the queries' own answers.
    EXPECT_EQ(Call<float>("QuerySettings_FloatA", &settings), 1.5f);
    // Without hooks these two queries give back value2 and value6 unchanged.
    EXPECT_EQ(Call<float>("QuerySettings_FloatB", &settings), 2.0f);
    Vector2f out{};
    Call<void>("QuerySettings_PairWithInt", &settings, Vector2f{1.0f, 1.0f}, 5, &out);
    EXPECT_EQ(out.x, 4.0f);
    EXPECT_EQ(out.y, 6.0f);
    Call<void>("QuerySettings_Pair", &settings, Vector2f{2.0f, 3.0f}, &out);
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 6.0f);

    // Has to come after the calls above, because from here on the hooks answer instead.
    Call<void>("QuerySettingsHooks_Install");
    for (QuerySettingsHook hook : g_querySettingsHooks) EXPECT_NE(hook, nullptr);
    EXPECT_EQ(Call<float>("QuerySettings_FloatA", &settings), 3.0f);  // flag 2 arrived as true
    settings.flag1 = 0;
    // With the flag off the same hook gives 1.5 instead of 3, so the byte 2 really reached it as
    // true.
    EXPECT_EQ(Call<float>("QuerySettings_FloatA", &settings), 1.5f);
    // The text: null is empty, a long one is converted whole (and freed after the call).
    EXPECT_EQ(Call<float>("QuerySettings_FloatB", &settings), 0.0f);
    settings.text = runtime->NewString(u"a text of more than thirty-one bytes, \u00e9 included");
    // Until the call, only this record outside the managed heap points to the string, so a handle
    // keeps it from being collected.
    runtime->NewHandle(settings.text);
    EXPECT_EQ(Call<float>("QuerySettings_FloatB", &settings), 49.0f);
    Call<void>("QuerySettings_Run", &settings, Vector2f{7.0f, 8.0f}, uint64_t{0xDEAD}, Vector2f{9.0f, 10.0f});
    const QuerySettingsRun* run = QuerySettings_LastRun();
    EXPECT_EQ(run->runs, 1);
    EXPECT_EQ(run->answer, 7.0f);  // value 1 + value 5
    // The first vector arrives as p and the last as q, so the 64-bit argument between them did not
    // shift either.
    EXPECT_EQ(run->p.x, 7.0f);
    EXPECT_EQ(run->q.y, 10.0f);

    Call<void>("QuerySettingsHooks_Clear");
    for (QuerySettingsHook hook : g_querySettingsHooks) EXPECT_EQ(hook, nullptr);
}

TEST_F(QuerySettingsCallsTest, ObjectsWithoutANativeObjectArriveAsNull) {
    // These are static because a lambda used as a plain function pointer cannot capture locals.
    static const QuerySettings* seen = nullptr;
    static EngineObject* object = nullptr;
    // Slot 0 is the hook that FloatA calls. It is set directly here, and TearDown clears it.
    g_querySettingsHooks[0] = [](const QuerySettings* s) {
        // The object is copied out during the call; the record's address is kept only to show that
        // the hook ran and is never followed later.
        object = s->object;
        seen = s;
        return 0.0f;
    };
    ManagedSettings settings = Settings();
    ScriptObject* entity = NewEntity(u"queried");
    settings.object = entity;
    Call<float>("QuerySettings_FloatA", &settings);
    // The hook must get the native object itself, which the managed entity keeps as a pointer 16
    // bytes from its start.
    EXPECT_EQ(object, *reinterpret_cast<EngineObject**>(reinterpret_cast<char*>(entity) + 16));
    settings.object = runtime->NewObject(runtime->engineObjectClass());  // its native pointer is null
    runtime->NewHandle(settings.object);
    Call<float>("QuerySettings_FloatA", &settings);
    // The call before left a real object here, so null shows that the hook ran again and got none.
    EXPECT_EQ(object, nullptr);
    settings.object = nullptr;
    Call<float>("QuerySettings_FloatA", &settings);
    EXPECT_EQ(object, nullptr);
    EXPECT_NE(seen, nullptr);
}

}  // namespace
}  // namespace orrery
