/*
 * Exercises the shared helpers behind the script bindings through their results, the log reports
 * they make and the state they leave behind. The fixture captures every report made while a test
 * runs, so a test can tell a helper that refuses with a message from one that refuses silently.
 * Tests that find objects by instance id bring the identity tables up first, register their
 * objects, and unregister them before shutting the tables down.
 */
#include "scripting/binding_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lockfree/lock_free_stack.h"
#include "core/memory/memory_label.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class BindingSupportTest : public ::testing::Test {
protected:
    // The handler goes in from the constructor's body, once messages exists, and comes out in the
    // destructor's body, before messages is destroyed, so Capture never pushes into a dead vector.
    BindingSupportTest() { previous = LogReport_SetHandler(&Capture, this); }
    ~BindingSupportTest() override { LogReport_SetHandler(previous.handler, previous.user); }
    // Static because the log takes a plain function; the fixture comes back through the user
    // pointer given at installation.
    static void Capture(const LogRecord& record, void* user) {
        static_cast<BindingSupportTest*>(user)->messages.push_back(record.message);
    }
    StandInRuntime runtime;
    LogHandlerSlot previous;
    std::vector<std::string> messages;
};

TEST_F(BindingSupportTest, StringsBecomeManagedStrings) {
    ShortString empty;
    ScriptObject* slot = nullptr;
    ShortString_ToManagedString(empty, &slot);
    EXPECT_EQ(slot, runtime.EmptyString());
    ShortString text;
    // The length counts bytes, not characters: the second character takes two bytes in UTF-8,
    // hence 3.
    ShortString_Assign(text, "h\xC3\xA9", 3);
    ShortString_ToManagedString(text, &slot);
    EXPECT_EQ(StandInRuntime::StringUtf8(slot), "h\xC3\xA9");
    ShortString_Assign(text, "\xFF\xFE", 2);  // refused by the runtime
    ShortString_ToManagedString(text, &slot);
    // Refused text still yields a string object, an empty one, so the caller never gets null.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(slot), "");
    ShortString_Destroy(text);

    const char* names[] = {"a", "", "ccc"};
    CStringArray native{names, 3};
    ScriptObject* array = nullptr;
    CStringArray_ToManaged(&array, &native);
    ASSERT_EQ(ScriptArray_RawLength(array), 3);
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(array, 1), runtime.EmptyString());

    // Never past the managed array's own length.
    ScriptObject* small = runtime.Keep(runtime.NewArray(runtime.stringClass(), 2));
    CStringArray32 three{names, 3};
    // The result is the native count, 3, although the managed array has room for only 2.
    EXPECT_EQ(CStringArray_FillManaged(small, 0, &three, 0), 3);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(small, 0)), "a");
    CStringArray32 none{names, 0};
    EXPECT_EQ(CStringArray_FillManaged(small, 0, &none, 0), 0);
}

TEST_F(BindingSupportTest, NameRegistryRegistersOnce) {
    // The registry is the process's: each run needs a name no earlier one made.
    static int run;
    // With the test repeated in one process the names run on as ...-0, ...-1, so the first lookup
    // still misses.
    const std::string name = "binding-support-name-" + std::to_string(run++);
    EXPECT_EQ(NameRegistry_FindId(name.c_str()), kNameRegistryMissing);
    NameRegistry_Register(name.c_str());
    const uint32_t id = NameRegistry_FindId(name.c_str());
    EXPECT_NE(id, kNameRegistryMissing);
    NameRegistry_Register(name.c_str());
    EXPECT_EQ(NameRegistry_FindId(name.c_str()), id);
    // A count left above zero would mean a lookup had not given up its place as a reader.
    EXPECT_EQ(NameRegistry_ReaderCount(), 0);
}

TEST_F(BindingSupportTest, ChecksReportWithoutFailing) {
    // Each null argument gets its own report, so two nulls make two messages and a result of 0.
    EXPECT_EQ(CheckArgumentPair(nullptr, nullptr), 0);
    EXPECT_EQ(messages.size(), 2u);
    int a = 0;
    EXPECT_EQ(CheckArgumentPair(&a, &a), 1);
    EXPECT_EQ(messages.size(), 2u);
    // The record carries 5: checking it against 5 is silent, against 6 it adds one report
    // containing the record's name.
    NamedValueRecord record{5, {}};
    ShortString_Assign(record.name, "target", 6);
    CheckObjectArgument(5, &record);
    EXPECT_EQ(messages.size(), 2u);
    CheckObjectArgument(6, &record);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].find("target"), std::string::npos);
}

TEST_F(BindingSupportTest, VertexLayoutOffsetsPerStream) {
    // Channels 0, 1 and 4 share stream 0. The first two take 12 bytes each, giving offsets 0, 12
    // and 24; channel 3 lies between them in the list but adds nothing, being in stream 1.
    const VertexChannelDescription items[] = {{0, 0, 3, 0}, {1, 0, 3, 0}, {3, 2, 4, 1}, {4, 0, 2, 0}};
    const VertexChannelList list{items, 4};
    const VertexLayout* layout = VertexLayout_FromChannelList(&list);
    EXPECT_EQ(layout->key.slots[0].offset, 0);
    EXPECT_EQ(layout->key.slots[1].offset, 12);
    EXPECT_EQ(layout->key.slots[4].offset, 24);
    EXPECT_EQ(layout->key.slots[3].stream, 1);
    EXPECT_EQ(layout->key.slots[3].offset, 0);  // another stream starts at 0
    EXPECT_EQ(layout->key.slots[3].dimension, 0x44);
    EXPECT_EQ(layout->key.slots[2].stream, 0);               // unused slot stays zero
    EXPECT_EQ(VertexLayout_FromChannelList(&list), layout);  // shared by the cache
}

TEST_F(BindingSupportTest, BitsetMembersInAscendingOrder) {
    ShortString names[3];
    ShortString_Assign(names[0], "Default", 7);
    ShortString_Assign(names[2], "Water", 5);
    NamedBitsetOwner owner{names, 3, {}, {}};
    owner.first.bitCount = 3;
    // Bits 0 and 2 are set, so the list has two entries and its second one carries index 2: a
    // position in the list is not the bit's index.
    owner.first.inlineWords[0] = 0b101;
    LabeledArray<NamedEntry> members;
    NamedBitset_ListMembersB(&members, &owner);
    ASSERT_EQ(members.count, 2u);
    EXPECT_STREQ(ShortString_CStr(members[1].name), "Water");
    EXPECT_EQ(members[1].index, 2u);
    EXPECT_EQ(members[0].owner, &owner);
    OwningArray_Destroy(members);
    // The second set has a width but no bits set, which must give an empty list even though the
    // first set has members.
    owner.second.bitCount = 3;
    NamedBitset_ListMembersC(&members, &owner);
    EXPECT_EQ(members.count, 0u);
    EXPECT_EQ(members.data, nullptr);  // nothing allocated
    for (ShortString& s : names) ShortString_Destroy(s);
}

TEST_F(BindingSupportTest, BitsetMembersOfAnObjectFoundById) {
    IdentityTables_Init();
    ShortString names[130];
    ShortString_Assign(names[1], "UI", 2);
    ShortString_Assign(names[129], "Last", 4);
    // Bit 1 of word 0 is index 1, and bit 1 of word 2 is 2 * 64 + 1 = 129, the last of the 130
    // bits.
    uint64_t words[3] = {0b10, 0, 0b10};
    NamedBitsetObject object(kMemoryLabelTemp);
    NamedBitsetObject_AssignNames(&object, names, 130);
    NamedBitsetObject_AssignBits(&object, false, words, 130);  // past the inline words
    // The listing below gets only an instance id, so the object has to be registered before it can
    // be found.
    Object_RegisterNewInstance(&object);
    LabeledArray<NamedEntry> members;
    NamedBitset_ListMembers(&members, &object.instanceId);
    ASSERT_EQ(members.count, 2u);
    EXPECT_EQ(members[0].owner, &object);
    EXPECT_STREQ(ShortString_CStr(members[0].name), "UI");
    EXPECT_EQ(members[1].index, 129u);
    EXPECT_STREQ(ShortString_CStr(members[1].name), "Last");
    OwningArray_Destroy(members);
    // An id that names no object gives an empty list rather than a failure.
    const int32_t unknown = -999998;
    NamedBitset_ListMembers(&members, &unknown);
    EXPECT_EQ(members.count, 0u);
    Object_UnregisterInstance(&object);
    for (ShortString& s : names) ShortString_Destroy(s);
    IdentityTables_Shutdown();
}

// Stands in for a real target: it logs what the selection asks of it and refuses at a different
// stage for index 1 than for index 2.
class RecordingTarget : public ControllerTarget {
public:
    using ControllerTarget::ControllerTarget;
    bool AcceptEntryIndex(int32_t index) override {
        accepted.push_back(index);
        return index != 1;
    }
    uint32_t StartEntry(uint64_t firstWord, int32_t layerIndex, int32_t index) override {
        started.push_back({firstWord, layerIndex, index});
        // Index 2 passes AcceptEntryIndex but gets a start value the selection must treat as
        // failure; the other value counts as started.
        return index == 2 ? 0xFFFF0000u : 0x00010007u;
    }
    struct Start {
        uint64_t firstWord;
        int32_t layer;
        int32_t index;
        bool operator==(const Start&) const = default;
    };
    std::vector<int32_t> accepted;
    std::vector<Start> started;
};

TEST_F(BindingSupportTest, ControllerSelectionChecksTheCurrentLayer) {
    IdentityTables_Init();
    const ControllerLayerEntry none[] = {{0}};
    const ControllerLayerEntry entries[] = {{0xA0}, {0xA1}, {0xA2}};
    // The layers differ in length and content, so using layer 0 by mistake would reject index 2
    // and could not produce the 0xA2 and 0xA0 words checked below.
    const ControllerLayer layers[] = {{none, 1}, {entries, 3}};
    RecordingTarget target(kMemoryLabelTemp);
    target.layers = layers;
    target.layerCount = 2;
    target.currentLayer = 1;
    Object_RegisterNewInstance(&target);
    ControllerTargetRecord component{target.instanceId, {}};
    ShortString_Assign(component.name, "Walker", 6);
    // The selection is global, so it is cleared to keep an earlier test's result from satisfying
    // the checks at the end.
    g_controllerSelection = {};

    struct Case {
        int32_t index;
        bool result;
        size_t messages;
    };
    // Message counts are running totals. Indices -1 and 3 each add a report; 1 is refused by the
    // target and 2 fails to start, both silently; 0 succeeds.
    const Case cases[] = {{-1, false, 1}, {3, false, 2}, {1, false, 2}, {2, false, 2}, {0, true, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerLayer_SelectEntry(&component, c.index), c.result) << c.index;
        EXPECT_EQ(messages.size(), c.messages) << c.index;
    }
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("-1"), std::string::npos);
    EXPECT_NE(messages[1].find("Walker"), std::string::npos);
    EXPECT_NE(messages[1].find("3 entries"), std::string::npos);
    EXPECT_EQ(target.accepted, (std::vector<int32_t>{1, 2, 0}));  // out-of-range indices never reach it
    EXPECT_EQ(target.started, (std::vector<RecordingTarget::Start>{{0xA2, 1, 2}, {0xA0, 1, 0}}));
    EXPECT_EQ(g_controllerSelection.targetInstanceId, target.instanceId);
    EXPECT_TRUE(g_controllerSelection.active);
    EXPECT_EQ(g_controllerSelection.startedValue, 0x00010007u);

    Object_UnregisterInstance(&target);
    EXPECT_FALSE(ControllerLayer_SelectEntry(&component, 0));  // the target is gone
    ShortString_Destroy(component.name);
    IdentityTables_Shutdown();
}

TEST_F(BindingSupportTest, PooledResourceGoesBackOnTheLastRelease) {
    // Static so that the hook, a lambda without captures that can serve as a plain function
    // pointer, can still write to it.
    static uint64_t released;
    released = 0;
    ScopedHooks<DeviceResourceHooks> host(g_deviceResourceHooks,
                                          {[](uint64_t handle, uint64_t, uint64_t) { released = handle; }});
    // Two uses, pool 3. The first release leaves one use and touches nothing; the second hands
    // 0xABC to the device hook, zeroes the handle and pools the resource.
    PooledDeviceResource resource{nullptr, 2, 3, 0xABC};
    PooledDeviceResource_Release(&resource, 1, 2);
    EXPECT_EQ(released, 0u);
    PooledDeviceResource_Release(&resource, 1, 2);
    EXPECT_EQ(released, 0xABCu);
    EXPECT_EQ(resource.deviceHandle, 0u);
    // Popping also takes the resource out again, so the pool does not keep the address of a local
    // variable.
    EXPECT_EQ(LockFreeStack_Pop(DeviceResourcePool_Get(3)), &resource);
}

}  // namespace
}  // namespace orrery
