#include "scripting/named_string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scripting/binding_table.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

struct Seen {
    std::string name;
    void* entry;
    bool boundBefore;  // already registered with the runtime when the hook ran
};
// A hook receives just a name and an entry, with no context argument, so it finds its record list
// here. The pointer must be set before registration runs.
std::vector<Seen>* g_seen = nullptr;

void RecordingHook(const char* name, void* entry) {
    g_seen->push_back({name, entry, StandInRuntime::Current()->FindInternalCall(name) != nullptr});
}

// Narrows each UTF-16 unit to one char, which is exact for the ASCII text used in these tests.
// With length 0 the data pointer is not read, so a default span gives an empty string.
std::string SpanText(const Utf16TextSpan& span) {
    std::string out;
    for (int32_t i = 0; i < span.length; ++i) out += static_cast<char>(span.data[i]);
    return out;
}

class NamedStringTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        table = NamedStringTable_Construct(90);
    }
    void TearDown() override {
        // The table is destroyed while the identity tables still exist. The result buffers are
        // separate blocks, released here under label 1.
        Object_Destroy(table);
        for (void* buffer : buffers) MemoryLabel_Release(buffer, 1, __FILE__, __LINE__);
        IdentityTables_Shutdown();
    }
    std::string Get(const char16_t* key, int32_t length) {
        Utf16TextSpan keySpan{key, length};
        Utf16TextSpan result{};
        NamedStringTable_GetValue(table, &keySpan, &result);
        // A nonempty result is a block the caller must release, so it is kept for TearDown. An
        // empty result is not collected.
        if (result.length != 0) buffers.push_back(const_cast<char16_t*>(result.data));
        return SpanText(result);
    }
    void Set(const char16_t* key, int32_t keyLength, const char16_t* value, int32_t valueLength) {
        Utf16TextSpan k{key, keyLength};
        Utf16TextSpan v{value, valueLength};
        NamedStringTable_SetValue(table, &k, &v);
    }
    StandInRuntime runtime;
    NamedStringTable* table = nullptr;
    std::vector<void*> buffers;
};

TEST_F(NamedStringTableTest, NewObjectState) {
    // 90 is 0x5A and fits the low 12 bits, so the expected word is 0xFFE0005A: bits 21 to 31 set,
    // bits 12 to 20 clear.
    EXPECT_EQ(table->headerWord, (90u & 0xfff) | 0xffe00000u);
    EXPECT_TRUE(NamedStringTable_GetFlag(table));
    EXPECT_TRUE(ShortString_IsEmpty(table->name));
    EXPECT_EQ(table->name.label, 75);
    EXPECT_EQ(table->locked.table.entries.label, 78);
    // Compares addresses, not text: a new table points at the shared constant itself.
    EXPECT_EQ(table->constantText, ConstEmptyText_Get());
    EXPECT_STREQ(ConstEmptyText_Get(), "");
}

TEST_F(NamedStringTableTest, ValuesFlagAndName) {
    Set(u"key", 3, u"first", 5);
    Set(u"key", 3, u"later", 5);
    Set(u"other", 5, u"x", 1);
    EXPECT_EQ(Get(u"key", 3), "later");
    EXPECT_EQ(Get(u"other", 5), "x");
    EXPECT_EQ(Get(u"missing", 7), "");
    Utf16TextSpan nullKey{nullptr, 0};
    Utf16TextSpan value{u"v", 1};
    NamedStringTable_SetValue(table, &nullKey, &value);  // a null key is the empty text
    EXPECT_EQ(Get(u"", 0), "v");
    // The three entries are "key", "other" and the empty key. Setting "key" again replaced its
    // value, and looking up "missing" added nothing.
    EXPECT_EQ(table->locked.table.entries.count, 3u);

    // Only the low byte counts: 256 is 0x100, whose low byte is 0, so the flag reads false. The 2
    // below reads true although its bit 0 is clear.
    NamedStringTable_SetFlag(table, 256);
    EXPECT_FALSE(NamedStringTable_GetFlag(table));
    NamedStringTable_SetFlag(table, 2);
    EXPECT_TRUE(NamedStringTable_GetFlag(table));

    Utf16TextSpan name{u"Table", 5};
    NamedStringTable_SetName(table, &name);
    Utf16TextSpan result{};
    ObjectName_ToTextSpan(table, &result);
    buffers.push_back(const_cast<char16_t*>(result.data));
    EXPECT_EQ(SpanText(result), "Table");
    EXPECT_THROW(NamedStringTable_SetFlag(nullptr, 1), ScriptUnwind);
}

TEST_F(NamedStringTableTest, HeaderTagKeepsEveryOtherBit) {
    // Bits 12 and 20 are the neighbours on either side of the tag, which fills bits 13 to 19.
    // Setting them first shows a write that clears one bit too many.
    const uint32_t before = table->headerWord | (1u << 12) | (1u << 20);
    table->headerWord = before;
    // 0x80 has no bit inside the seven-bit tag, so it is stored as tag 0, which the header already
    // held.
    EngineObject_SetHeaderTag(table, 0x80);
    EXPECT_EQ(table->headerWord, before);
    EngineObject_SetHeaderTag(table, 0x7F);
    EXPECT_EQ(table->headerWord, before | 0xFE000u);
    // Going from 0x7F down to 5 proves that the old tag bits are cleared; merely OR-ing the new
    // tag in would leave 0x7F.
    EngineObject_SetHeaderTag(table, 0x05);
    EXPECT_EQ((table->headerWord >> 13) & 0x7F, 5u);
    EXPECT_EQ(table->headerWord & ~0xFE000u, before);
}

TEST_F(NamedStringTableTest, RegistrationRunsEveryHookBeforeBinding) {
    std::vector<Seen> seen;
    g_seen = &seen;
    // The list of registered tables is the process's: a table an earlier run
    // registered is bound as soon as a runtime attaches, before any hook.
    const bool registeredBefore = BindingTable_FindRegistered(kNamedStringTableMethodNames[0]) != nullptr;
    BindingHookList_Clear();
    // The same hook is added twice on purpose: a repeated hook must be kept and called once per
    // entry.
    BindingHookList_Append(&RecordingHook);
    BindingHookList_Append(&RecordingHook);
    BindingRegistration_Init();
    // Emptied before g_seen goes null, since a later registration would otherwise call
    // RecordingHook with no list to write to.
    BindingHookList_Clear();
    g_seen = nullptr;
    ASSERT_EQ(seen.size(), 14u);
    for (int i = 0; i < kNamedStringTableEntryPointCount; ++i) {
        for (int hook = 0; hook < 2; ++hook) {
            // Both hooks run for one method before the next method starts, so method 3 owns
            // records 6 and 7.
            const Seen& s = seen[2 * i + hook];
            EXPECT_EQ(s.name, kNamedStringTableMethodNames[i]);
            if (!registeredBefore) {
                EXPECT_FALSE(s.boundBefore) << s.name;
            }
            EXPECT_EQ(runtime.FindInternalCall(kNamedStringTableMethodNames[i]), s.entry);
        }
    }

    // Creation from scripts: registered with a run-time id and bound to its wrapper.
    ScriptClass* klass =
        runtime.DefineClass("Orrery", "Orrery", "NamedStringTable", runtime.engineObjectClass());
    ScriptObject* managed = runtime.NewObject(klass);
    auto created = runtime.CallInternal<void>(kNamedStringTableMethodNames[0], managed);
    ASSERT_EQ(created.exception, nullptr);
    auto* native = static_cast<NamedStringTable*>(ManagedToNativeObject(managed));
    ASSERT_NE(native, nullptr);
    EXPECT_LT(native->instanceId, 0);
    EXPECT_EQ(Object_Label(native), kNamedStringTableScriptLabel);
    const int32_t id = native->instanceId;
    EXPECT_EQ(ResolveInstanceId(&id), native);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, native);
    EXPECT_EQ(wrapper, managed);
    auto refused =
        runtime.CallInternal<void>(kNamedStringTableMethodNames[0], static_cast<ScriptObject*>(nullptr));
    EXPECT_NE(refused.exception, nullptr);
    // This object came from the script call and is not the fixture's table, so TearDown would not
    // destroy it.
    Object_Destroy(native);
}

}  // namespace
}  // namespace orrery
