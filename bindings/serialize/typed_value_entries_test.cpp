/*
 * Exercises the typed value and settings readers on real native values, with StandInRuntime taking
 * the place of the script runtime. The tests put values into the fixture's map, read them back
 * through the entry points and pin down the conversions and fallbacks. The settings test works
 * without the map: it first reads with no service, then installs one in g_eventService and repeats
 * the reads on its store.
 */
#include "bindings/serialize/typed_value_entries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scripting/runtime/script_runtime.h"
#include "serialize/json/event_service.h"

namespace orrery {
namespace {

// The view borrows the text, so the text must outlive it, as string literals do. The length is in
// UTF-16 units without the terminator: u"count" gives 5.
ScriptStringView View(const char16_t* text) {
    return {text, static_cast<int32_t>(std::char_traits<char16_t>::length(text))};
}
std::u16string Units(const ScriptStringView& v) {
    // Null data gets a marker text of its own, so a comparison cannot confuse a null view with an
    // empty one.
    return v.data ? std::u16string(v.data, v.length) : u"<null>";
}

class TypedValueEntries : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the runtime still exists while
    // the map's contents are released.
    ~TypedValueEntries() override { TypedValueMap_Destroy(map); }
    StandInRuntime runtime;
    TypedValueMap map;
};

TEST_F(TypedValueEntries, ConversionsOfOneValue) {
    TypedValue v;
    TypedValue_SetDouble(v, 3.9);
    // The fraction is dropped, not rounded, and the default of 42 plays no part.
    EXPECT_EQ(TypedValue_ToInt64(&v, 42), 3);
    EXPECT_FLOAT_EQ(TypedValue_ToFloat(&v, 0), 3.9f);
    TypedValue_SetDouble(v, 9223372036854775808.0);  // 2^63 wraps into the upper half
    EXPECT_EQ(static_cast<uint64_t>(TypedValue_ToInt64(&v, 0)), 0x8000000000000000ull);
    TypedValue_SetInt(v, -2);
    // The integer reading keeps the sign, but the float reading below does not: -2 taken as
    // unsigned is 2^64 - 2, which is 18446744073709551614.
    EXPECT_EQ(TypedValue_ToInt64(&v, 0), -2);
    EXPECT_FLOAT_EQ(TypedValue_ToFloat(&v, 0), 18446744073709551614.0f);  // through the unsigned reading
    TypedValue_SetBool(v, true);
    EXPECT_EQ(TypedValue_ToInt64(&v, 0), 1);
    TypedValue_SetText(v, "7");
    // Text is not parsed as a number, so "7" gives the default in both conversions.
    EXPECT_EQ(TypedValue_ToInt64(&v, 42), 42);
    EXPECT_FLOAT_EQ(TypedValue_ToFloat(&v, 1.5f), 1.5f);
    TypedValue_Destroy(v);
}

TEST_F(TypedValueEntries, ReadersByKeyFallBackToTheDefault) {
    TypedValue_SetInt(*TypedValueMap_Insert(map, "count"), 12);
    TypedValue_SetText(*TypedValueMap_Insert(map, "name"), "orrery");
    const ScriptStringView count = View(u"count"), name = View(u"name"), missing = View(u"missing");
    const ScriptStringView fallback = View(u"dflt");
    EXPECT_EQ(TypedValueMap_GetInt64(&map, &count, 5), 12);
    EXPECT_EQ(TypedValueMap_GetInt64(&map, &missing, 5), 5);
    EXPECT_EQ(TypedValueMap_GetInt64(nullptr, &count, 5), 5);
    EXPECT_FLOAT_EQ(TypedValueMap_GetFloat(&map, &count, 0), 12.0f);
    // The key is missing, so the default byte 7 decides and counts as true. In the next check the
    // key exists but holds an integer, so the default 0 decides.
    EXPECT_TRUE(TypedValueMap_GetBool(&map, &missing, 7));
    EXPECT_FALSE(TypedValueMap_GetBool(&map, &count, 0));
    ScriptStringView out{};
    TypedValueMap_GetString(&map, &name, &fallback, &out);
    EXPECT_EQ(Units(out), u"orrery");
    TypedValueMap_GetString(&map, &count, &fallback, &out);
    EXPECT_EQ(Units(out), u"dflt");
    EXPECT_EQ(TypedValueMap_GetList(&map, &count), nullptr);
}

TEST_F(TypedValueEntries, ReadersByIndexTreatOutOfRangeAsNull) {
    TypedValueList& list = TypedValue_SetList(*TypedValueMap_Insert(map, "list"));
    TypedValue_SetDouble(TypedValueList_Append(list), 0.25);
    TypedValue_SetText(TypedValueList_Append(list), "t");
    TypedValue_SetInt(TypedValueList_Append(list), 4);
    const ScriptStringView key = View(u"list");
    const TypedValueList* found = TypedValueMap_GetList(&map, &key);
    // Comparing addresses shows that the reader returns the stored list itself and not a copy. It
    // is an ASSERT because the checks below read through found.
    ASSERT_EQ(found, &list);
    EXPECT_EQ(TypedValueList_Count(found), 3u);
    EXPECT_EQ(TypedValueList_GetKind(found, 1), kTypedValueText);
    EXPECT_FLOAT_EQ(TypedValueList_GetFloat(found, 0), 0.25f);
    EXPECT_EQ(TypedValueList_GetFloat(found, 2), 0.0f);  // only kind 4 reads as a float here
    EXPECT_EQ(TypedValueList_GetInt64(found, 2), 4);
    ScriptStringView out{};
    TypedValueList_GetString(found, 0, &out);
    EXPECT_EQ(out.length, 0);
    EXPECT_NE(out.data, nullptr);
    // Runs the same checks on a list of three and on null. Index 3 is the first one past the end,
    // so both must behave as if the element were missing.
    for (const TypedValueList* l : {found, static_cast<const TypedValueList*>(nullptr)}) {
        EXPECT_EQ(TypedValueList_GetKind(l, 3), 0);
        EXPECT_EQ(TypedValueList_GetInt64(l, 99), 0);
        EXPECT_FALSE(TypedValueList_GetBool(l, 3));
        EXPECT_EQ(TypedValueList_GetList(l, 3), nullptr);
        TypedValueList_GetString(l, 3, &out);
        EXPECT_EQ(out.data, nullptr);
    }
}

TEST_F(TypedValueEntries, DictionaryKeysAndIntegersInKeyOrder) {
    TypedValueDictionary& d = TypedValue_SetDictionary(*TypedValueMap_Insert(map, "d"));
    // Inserted as b, c, a, so the order a, b, c found below can only come from the dictionary and
    // not from the order of insertion.
    TypedValueDictionary_Set(d, "b", 2);
    TypedValueDictionary_Set(d, "c", 3);
    TypedValueDictionary_Set(d, "a", 1);
    ScriptObject* keys = TypedValueDictionary_GetKeys(&d);
    ASSERT_EQ(ScriptArray_RawLength(keys), 3);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(keys, 0)), "a");
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(keys, 2)), "c");
    EXPECT_EQ(ScriptArray_RawLength(TypedValueDictionary_GetKeys(nullptr)), 0);

    // Filled with 9 so that a write past the three results would show: buffer[3] must still be 9
    // afterwards.
    int32_t buffer[5] = {9, 9, 9, 9, 9};
    BindingArrayOut out{buffer, 5, 0, 0};
    TypedValueDictionary_GetIntegers(&d, &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 9);

    // Three integers do not fit a buffer of one, so out takes over a block instead of a copy. The
    // test is then its owner and has to release it.
    BindingArrayOut small{buffer, 1, 0, 0};
    TypedValueDictionary_GetIntegers(&d, &small);
    EXPECT_EQ(small.status, kBindingArrayAdopted);
    LabeledBlob_Release(static_cast<LabeledBlob*>(small.data));

    TypedValueDictionary empty;
    BindingArrayOut none{buffer, 5, 0, 0};
    // No entries gives a status of its own, distinct from a copy of length 0.
    TypedValueDictionary_GetIntegers(&empty, &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    EXPECT_EQ(none.length, 0);
}

TEST_F(TypedValueEntries, SettingsStoreInBothForms) {
    const ScriptStringView key = View(u"volume"), missing = View(u"missing");
    // These two checks must stay ahead of the hooks below, since they need g_eventService without
    // a service.
    EXPECT_EQ(GlobalSettings_GetKeyedInt(&key, 3), 3);  // no service: the default
    EXPECT_EQ(GetGlobalSettingsStore(), nullptr);

    EventService service;
    // Declared after service and so destroyed before it, which ends the installation while the
    // service still exists.
    ScopedHooks<EventServiceHooks> installed(g_eventService, {&service});
    TypedValue_SetInt(*TypedValueMap_Insert(service.settingsStore.values, "volume"), 8);
    EXPECT_EQ(GetGlobalSettingsStore(), &service.settingsStore);
    EXPECT_EQ(GlobalSettings_GetKeyedInt(&key, 3), 8);
    EXPECT_EQ(SettingsStore_GetInt64(&service.settingsStore, &key, 3), 8);
    EXPECT_TRUE(GlobalSettings_HasKey(&key));
    EXPECT_FALSE(GlobalSettings_HasKey(&missing));
    EXPECT_TRUE(GlobalSettings_GetBool(&missing, 2));
    EXPECT_EQ(GlobalSettings_ParameterlessOp(), 1);
    ScriptObject* keys = GlobalSettings_GetKeys();
    ASSERT_EQ(ScriptArray_RawLength(keys), 1);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(keys, 0)), "volume");
    ScriptObject* fallback = runtime.NewObject(runtime.objectClass());
    // The key holds an integer, yet the object passed as default comes back; a null type is
    // accepted too.
    EXPECT_EQ(GlobalSettings_GetObject(&key, nullptr, fallback), fallback);
    ScriptStringView out{};
    const ScriptStringView dflt = View(u"x");
    GlobalSettings_GetString(&missing, &dflt, &out);
    EXPECT_EQ(Units(out), u"x");
}

}  // namespace
}  // namespace orrery
