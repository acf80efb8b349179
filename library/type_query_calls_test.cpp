// Type queries, name services, the named table, the script thread value,
// named registry entries, the script log record and the default record, as
// scripts call them on a started library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "library/script_call_test_support.h"
#include "objects/id_registries.h"
#include "objects/name_service.h"
#include "scripting/record_marshalling.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class TypeQueryCallsTest : public ScriptCallTest {
protected:
    std::string TextOf(ScriptStringView* view) { return TakeText(view); }
};

TEST_F(TypeQueryCallsTest, TypeQueriesAnswerFromTheRuntimesClass) {
    ScriptClass* value = runtime->DefineValueType("Orrery", "Orrery", "Sample12", 12, 4);
    ScriptClass* reference = runtime->DefineClass("Orrery", "Orrery", "SampleObject", runtime->objectClass());
    runtime->AddField(reference, "count", runtime->int32Class());
    runtime->AddField(reference, "label", runtime->stringClass());
    struct Case {
        ScriptClass* klass;
        int32_t size;
        bool test;
        int32_t kind;
        int32_t describe;
    };
    const uint32_t referenceSize = ScriptRuntimeApi_ClassInstanceSize(reference);
    ASSERT_GT(referenceSize, 16u);
    const Case cases[] = {
        {value, 12, true, 1, 12},
        {reference, static_cast<int32_t>(referenceSize) - 16, false, 0, 8},
        {runtime->stringClass(), static_cast<int32_t>(ScriptRuntimeApi_ClassInstanceSize(runtime->stringClass())) - 16,
         false, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klass->name);
        ScriptObject* type = runtime->Keep(runtime->ReflectionObject(c.klass));
        EXPECT_EQ(Call<int32_t>("ManagedClass_GetValueSize", type), c.size);
        EXPECT_EQ(Call<bool>("ManagedClass_Test", type), c.test);
        EXPECT_EQ(Call<int32_t>("ManagedClass_GetKind", type), c.kind);
        EXPECT_EQ(Call<bool>("ManagedClass_IsZeroKind", type), c.kind == 0);
        EXPECT_EQ(Call<int32_t>("ManagedClass_Describe", type), c.describe);
    }
    // A null type object is no class: the runtime's header alone, no value type.
    ScriptObject* none = nullptr;
    EXPECT_EQ(Call<int32_t>("ManagedClass_GetValueSize", none), 0);
    EXPECT_FALSE(Call<bool>("ManagedClass_Test", none));
    EXPECT_TRUE(Call<bool>("ManagedClass_IsZeroKind", none));
}

TEST_F(TypeQueryCallsTest, ScriptWriteLogsBothTextsWithTheTypeAndFixedWords) {
    const std::u16string message = u"hello", detail = u"at line 3";
    const ScriptStringView m = View(message), d = View(detail);
    const ScriptStringView empty{nullptr, 0};
    struct Case {
        const ScriptStringView* message;
        const ScriptStringView* detail;
        int32_t type;
        const char* text;
        const char* context;
    };
    const Case cases[] = {{&m, &d, 3, "hello", "at line 3"}, {&empty, &empty, 7, "", ""}};
    for (const Case& c : cases) {
        LogCapture log;
        Call<void>("ScriptLog_Write", c.message, c.detail, c.type);
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, c.text);
        EXPECT_EQ(entry.kind, c.type);
        EXPECT_EQ(entry.mode, 0x40100u);
        EXPECT_EQ(entry.instanceId, -1);
    }
}

// An item that answers with its own text and values and counts its closes.
class TestItem : public NameServiceItem {
public:
    bool Query(void*, ShortString* text, uint64_t* first, uint64_t* second) override {
        ShortString_Assign(*text, "answer \xe2\x82\xac", 10);
        *first = 11;
        *second = 0xFFFFFFFF00000022;
        return true;
    }
    void Close(void*) override { ++closes; }
    int closes = 0;
};

TEST_F(TypeQueryCallsTest, NamesResolveThroughAliasesAndOpenedItemsAnswerQueries) {
    NameService* service = NameService_Get();
    ASSERT_NE(service, nullptr);
    NameService_AddAlias(service, "short", "full/name");
    NameService_AddAlias(service, "loop", "loop");  // a cycle still ends
    TestItem item;
    NameService_Register(service, "full/name", &item);

    const std::u16string shortName = u"short", plain = u"plain", loop = u"loop";
    for (const auto& [name, expected] : {std::pair{&shortName, "full/name"}, std::pair{&plain, "plain"},
                                         std::pair{&loop, "loop"}}) {
        const ScriptStringView view = View(*name);
        ScriptStringView out{};
        Call<void>("NameService_Resolve", &view, &out);
        EXPECT_EQ(TextOf(&out), expected);
    }

    ScriptStringView ref = View(shortName);
    uint64_t first = 1, second = 1;
    EXPECT_TRUE(Call<bool>("NameService_Query", &ref, &first, &second));
    EXPECT_EQ(first, 11u);
    EXPECT_EQ(second, 0xFFFFFFFF00000022u);
    EXPECT_EQ(TextOf(&ref), "answer \xe2\x82\xac");
    EXPECT_EQ(item.closes, 1);

    ScriptStringView missing = View(plain);
    first = second = 5;
    EXPECT_FALSE(Call<bool>("NameService_Query", &missing, &first, &second));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(TextOf(&missing), "");
    EXPECT_EQ(item.closes, 1);
    NameService_Register(service, "full/name", nullptr);
}

class TestTableObject : public NamedTableObject {
public:
    void Apply(uint64_t a, uint64_t b) override {
        first = a;
        second = b;
        readersInside = g_namedTableReaders.load();
    }
    uint64_t first = 0, second = 0;
    int64_t readersInside = 0;
};

TEST_F(TypeQueryCallsTest, TheNamedTableIsReadUnderItsReaderCount) {
    NamedTable* table = NamedTable_Global();
    ASSERT_NE(table, nullptr);
    NamedTableEntry* entry = Call<NamedTableEntry*>("NamedTable_Register", uint32_t{77}, "colour", "blue");
    ASSERT_NE(entry, nullptr);
    Call<NamedTableEntry*>("NamedTable_Register", uint32_t{78}, "size", static_cast<const char*>(nullptr));
    TestTableObject object;
    NamedTable_SetObject(table, 77, &object);

    EXPECT_EQ(Call<NamedTableEntry*>("KeyedTable_Find", uint32_t{77}), entry);
    const int64_t before = g_namedTableReaders.load();
    EXPECT_EQ(Call<NamedTableEntry*>("KeyedTable_Find", uint32_t{5}), nullptr);
    EXPECT_EQ(g_namedTableReaders.load(), before) << "an absent key leaves the count as it was";

    const std::u16string colour = u"colour", size = u"size", nothing = u"nothing";
    for (const auto& [name, expected] :
         {std::pair{&colour, "blue"}, std::pair{&size, ""}, std::pair{&nothing, ""}}) {
        const ScriptStringView view = View(*name);
        ScriptStringView out{};
        Call<void>("NamedTable_LookupText", uint64_t{0}, &view, &out);
        EXPECT_EQ(TextOf(&out), expected);
    }

    const ScriptStringView view = View(colour);
    ScriptObject* reference = nullptr;
    Call<void>("NamedTable_ApplyNamed", reference, &view, uint64_t{3}, uint64_t{4});
    EXPECT_EQ(object.first, 3u);
    EXPECT_EQ(object.second, 4u);
    EXPECT_EQ(object.readersInside, before + 1);
    EXPECT_EQ(table->useCount.load(), 1u);
    EXPECT_EQ(g_namedTableReaders.load(), before);
    const ScriptStringView other = View(nothing);
    Call<void>("NamedTable_ApplyNamed", reference, &other, uint64_t{9}, uint64_t{9});
    EXPECT_EQ(object.first, 3u);
    EXPECT_EQ(table->useCount.load(), 2u);

    ScriptStringView out{};
    Call<void>("NamedTable_GetEmptyText", &view, reference, &out);
    EXPECT_EQ(TextOf(&out), "");
    Call<void>("NamedTable_TextFromRuntime", uint64_t{0}, &out);
    EXPECT_EQ(TextOf(&out), "");
    EXPECT_FALSE(Call<bool>("NamedTable_GetFlag"));
    table->flag = 1;
    EXPECT_TRUE(Call<bool>("NamedTable_GetFlag"));
}

TEST_F(TypeQueryCallsTest, TheThreadValueBelongsToTheThreadThatSetIt) {
    Call<void>("ThreadValue_Set", int32_t{-42});
    EXPECT_EQ(ScriptThreadValue_Get(), -42);
    int32_t seen = 1;
    std::thread other([&] { seen = ScriptThreadValue_Get(); });
    other.join();
    EXPECT_EQ(seen, 0);
}

TEST_F(TypeQueryCallsTest, NamedEntriesAreAddedUnderARegisteredId) {
    EntryRegistry_Add(EntryRegistry_Get(), 40, "parent", "", kRegistryEntryLoaded);
    const std::u16string first = u"child", second = u"second";
    const ScriptStringView a = View(first), b = View(second);
    uint64_t parent = 40, child = 0;
    Call<void>("EntryRegistry_AddNamed", &parent, &a, &b, &child);
    EXPECT_EQ(child, 41u);
    const RegistryEntry* entry = EntryRegistry_Find(EntryRegistry_Get(), child);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(ShortString_CStr(entry->name), "child");
    EXPECT_STREQ(ShortString_CStr(entry->secondName), "second");
    uint64_t unknown = 3, none = 9;
    Call<void>("EntryRegistry_AddNamed", &unknown, &a, &b, &none);
    EXPECT_EQ(none, 0u);
}

TEST_F(TypeQueryCallsTest, TheDefaultRecordBecomesAZeroedManagedObject) {
    EXPECT_NE(RaisedClass<ScriptObject*>("DefaultRecord_ToManaged"), "") << "no class of that name yet";
    ScriptClass* klass = runtime->DefineClass("Orrery", "Orrery", kDefaultRecordClassName, runtime->objectClass());
    for (int i = 0; i < 12; ++i) runtime->AddField(klass, "value" + std::to_string(i), runtime->int64Class());
    runtime->AddField(klass, "pointer", runtime->intPtrClass());
    ASSERT_EQ(ScriptRuntimeApi_ClassInstanceSize(klass), 16 + sizeof(NativeDefaultRecord));
    for (const char* name : {"DefaultRecord_ToManaged", "DefaultRecord_ToManagedB"}) {
        SCOPED_TRACE(name);
        ScriptObject* record = runtime->Keep(Call<ScriptObject*>(name));
        ASSERT_NE(record, nullptr);
        const unsigned char* bytes = static_cast<const unsigned char*>(ScriptObject_FirstField(record));
        unsigned char zero[sizeof(NativeDefaultRecord)] = {};
        EXPECT_EQ(std::memcmp(bytes, zero, sizeof zero), 0);
    }
}

}  // namespace
}  // namespace orrery
