// The named-list keyword owner as scripts call it on a started library: its
// native object made behind a wrapper, its enabled keywords replaced and
// read back through managed arrays under collection stress, and its named
// entries added, checked, counted, resized and reset.
#include <gtest/gtest.h>

#include <string>

#include "bindings/gfx/keyword_space_bindings.h"
#include "bindings/gfx/named_list_object_bindings.h"
#include "gfx/named_list_object.h"
#include "library/keyword_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Gives each test its own list with three keywords defined and no entries. The list is made
// through the script entry point and then also used directly as a native object, so a test can
// call by name and check the fields behind the call.
class NamedListObjectCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        DefineKeywordRecordTypes(runtime);
        ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("NamedList_CreateNative", wrapper);
        list = static_cast<NamedListObject*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(list, nullptr);
        // The order of these additions fixes the keyword indices that the tests use as bare
        // numbers: ALPHA is 0, BETA is 1 and GAMMA is 2. Adding a name before them would shift
        // every index checked below.
        for (const char* name : {"ALPHA", "BETA", "GAMMA"})
            NamedList_AddKeyword(list, {name, std::char_traits<char>::length(name)});
    }
    void TearDown() override {
        // The list goes before the base fixture is torn down, the reverse of SetUp, which makes it
        // only once the base fixture is ready.
        Object_Destroy(list);
        ScriptCallTest::TearDown();
    }
    // The entry point takes both texts by address, so the views are named locals that last until
    // the call returns.
    void Add(const std::u16string& name, const std::u16string& value) {
        const ScriptStringView nameView = View(name), valueView = View(value);
        Call<void>("NamedList_AddEntry", list, &nameView, &valueView);
    }
    bool Holds(const std::u16string& name) {
        const ScriptStringView view = View(name);
        return Call<bool>("NamedList_ValidateA", list, &view);
    }

    NamedListObject* list = nullptr;
};

TEST_F(NamedListObjectCallsTest, TheNativeObjectIsRegisteredAndBoundToItsWrapper) {
    for (const BindingEntry& entry : NamedListObjectBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    EXPECT_EQ(list->ClassDescriptor(), NamedListObject_Class());
    EXPECT_EQ(Object_Label(list), kNamedListObjectLabel);
    EXPECT_LT(list->instanceId, 0);
    EXPECT_EQ(ResolveInstanceId(&list->instanceId), list);
    EXPECT_EQ(Call<uint64_t>("NamedList_Forward", list), 0u);
    // A typed variable passes a null list as a NamedListObject pointer; a bare nullptr would have
    // a type of its own.
    NamedListObject* none = nullptr;
    EXPECT_NE(Raised("NamedList_Reset", none), "");
}

TEST_F(NamedListObjectCallsTest, EnabledKeywordsAreReplacedAndReadBack) {
    runtime->SetCollectBeforeEveryAllocation(true);
    ScriptObject* names = StringArray({"GAMMA", "NOPE", "ALPHA"});
    // BETA is enabled beforehand so that the call has something to remove. If names were merely
    // added to the set, index 1 would still be on afterwards.
    KeywordStateSet_Assign(&list->enabledKeywords, 1, true);
    Call<void>("NamedList_SetEnabledKeywordNames", list, names);
    // NOPE is not one of the list's keywords; it is passed over and the names on either side of it
    // still take effect.
    EXPECT_TRUE(KeywordStateSet_Test(&list->enabledKeywords, 0));
    EXPECT_FALSE(KeywordStateSet_Test(&list->enabledKeywords, 1));
    EXPECT_TRUE(KeywordStateSet_Test(&list->enabledKeywords, 2));

    ScriptObject* onNames = nullptr;
    ScriptSlot_Store(&onNames, Call<ScriptObject*>("NamedList_GetEnabledKeywordNames", list));
    ASSERT_NE(onNames, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(onNames), 2);
    // Names come back in index order, not in the order they were set: GAMMA went in first, yet
    // ALPHA is read first.
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(onNames, 0)), "ALPHA");
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(onNames, 1)), "GAMMA");

    ScriptObject* keywords = nullptr;
    ScriptSlot_Store(&keywords, Call<ScriptObject*>("NamedList_GetEnabledKeywords", list));
    ASSERT_NE(keywords, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(keywords), 2);
    const auto* records = reinterpret_cast<const KeywordValue*>(ScriptArray_Data(keywords));
    EXPECT_EQ(records[0].space, &list->keywords);
    // Position in the array and keyword index differ: the second enabled keyword is GAMMA, whose
    // index is 2 because BETA is off.
    EXPECT_EQ(records[1].index, 2u);
    EXPECT_EQ(StandInRuntime::StringUtf8(records[1].name), "GAMMA");

    // Every element is checked before the set changes.
    ScriptObject* values = nullptr;
    ScriptSlot_Store(&values, runtime->NewArray(runtime->FindClass("Orrery", "Orrery", "ShaderKeyword"), 2));
    auto* elements = reinterpret_cast<KeywordValue*>(ScriptArray_Data(values));
    // Space and index are enough to identify a keyword here, so the name stays null. The second
    // element has no space and makes the whole call fail.
    elements[0] = KeywordValue{&list->keywords, nullptr, 1};
    elements[1] = KeywordValue{nullptr, nullptr, 0};
    EXPECT_NE(Raised("NamedList_SetEnabledKeywords", list, values), "");
    // ALPHA and GAMMA were on before the refused call. Clearing the set first, or applying element
    // 0 at once, would show up here or in the next successful call's starting state.
    EXPECT_TRUE(KeywordStateSet_Test(&list->enabledKeywords, 0));
    // Both elements now name index 1. The duplicate is accepted and leaves BETA as the one enabled
    // keyword.
    elements[1] = KeywordValue{&list->keywords, nullptr, 1};
    Call<void>("NamedList_SetEnabledKeywords", list, values);
    EXPECT_FALSE(KeywordStateSet_Test(&list->enabledKeywords, 0));
    EXPECT_TRUE(KeywordStateSet_Test(&list->enabledKeywords, 1));
    EXPECT_FALSE(KeywordStateSet_Test(&list->enabledKeywords, 2));
}

TEST_F(NamedListObjectCallsTest, EntriesAreCheckedCountedResizedAndReset) {
    Add(u"near", u"0.3");
    Add(u"far", u"1000");
    EXPECT_EQ(Call<uint64_t>("NamedList_Forward", list), 2u);
    // The entries form a ring through head: head.next is the first one added and head.prev the
    // last.
    EXPECT_EQ(ShortString_CStr(list->head.next->name), std::string("near"));
    EXPECT_EQ(ShortString_CStr(list->head.prev->value), std::string("1000"));

    LogCapture log;
    EXPECT_TRUE(Holds(u"far"));
    EXPECT_TRUE(Call<bool>("NamedList_ValidateB", list));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(Holds(u"middle"));  // logged, not raised
    // Adding does not refuse a name already present. The second "near" is what makes the check of
    // the whole list fail, and that failure logs the second message after the one for "middle".
    Add(u"near", u"0.5");
    EXPECT_FALSE(Call<bool>("NamedList_ValidateB", list));
    EXPECT_EQ(log.Count(), 2u);

    Call<void>("NamedList_RefreshCount", list);
    EXPECT_EQ(list->cachedCount, 3u);
    EXPECT_EQ(list->countValid, 1);
    Add(u"mid", u"");
    EXPECT_EQ(list->countValid, 0);  // an added entry makes the cache stale

    // The list is near, far, near, mid at this point; shrinking it to two drops entries that
    // include the last one added.
    Call<void>("NamedList_Resize", list, uint64_t{2});
    EXPECT_EQ(Call<uint64_t>("NamedList_Forward", list), 2u);
    EXPECT_FALSE(Holds(u"mid"));
    Call<void>("NamedList_Resize", list, uint64_t{4});
    EXPECT_EQ(Call<uint64_t>("NamedList_Forward", list), 4u);
    // Growing from two to four adds entries with an empty name, so a lookup of the empty text now
    // succeeds.
    EXPECT_TRUE(Holds(u""));

    // Refreshing first gives Reset a valid cached count of 4 to clear; otherwise the two cache
    // checks below could pass without it.
    Call<void>("NamedList_RefreshCount", list);
    Call<void>("NamedList_Reset", list);
    // An empty list is a head linked to itself in both directions, not one with null links.
    EXPECT_EQ(list->head.next, &list->head);
    EXPECT_EQ(list->head.prev, &list->head);
    EXPECT_EQ(list->cachedCount, 0u);
    EXPECT_EQ(list->countValid, 0);
    EXPECT_EQ(Call<uint64_t>("NamedList_Forward", list), 0u);
}

}  // namespace
}  // namespace orrery
