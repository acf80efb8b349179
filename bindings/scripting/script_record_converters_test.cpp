#include "bindings/scripting/script_record_converters.h"

#include <gtest/gtest.h>

#include <optional>
#include <cstring>
#include <vector>

#include "scripting/binding_array.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The width written is that of T, so a literal needs an explicit type: Put<uint32_t> writes four
// bytes.
template <class T>
void Put(uint8_t* base, size_t offset, T value) {
    std::memcpy(base + offset, &value, sizeof value);
}
template <class T>
T Get(const uint8_t* base, size_t offset) {
    T value;
    std::memcpy(&value, base + offset, sizeof value);
    return value;
}

// A bare engine object; the tests compare its address alone.
class ProbeObject : public EngineObject {
public:
    ProbeObject() : EngineObject(1) {}
};

class ConverterTest : public ::testing::Test {
protected:
    // Builds a wrapper by hand, storing the native pointer in its first field, and roots it so
    // that a collection during the test cannot take it.
    ScriptObject* Wrap(EngineObject* object) {
        ScriptObject* wrapper = runtime.NewObject(runtime.engineObjectClass());
        *static_cast<EngineObject**>(ScriptObject_FirstField(wrapper)) = object;
        roots.push_back(wrapper);
        // The runtime is given the address of the vector's element, not of the local.
        runtime.AddRoot(&roots.back());
        return wrapper;
    }
    // Registered root addresses point into this vector. Going past 16 elements would move them and
    // leave the runtime with dangling addresses, so a test needing more roots must raise this
    // number.
    void SetUp() override { roots.reserve(16); }
    void TearDown() override {
        // Roots are unregistered while the vector that holds them still exists.
        for (ScriptObject*& r : roots) runtime.RemoveRoot(&r);
    }
    StandInRuntime runtime;
    std::vector<ScriptObject*> roots;
};

TEST_F(ConverterTest, Struct120SwapsTheLastTwoWordsAndNormalisesBooleans) {
    alignas(8) uint8_t managed[120] = {};
    alignas(8) uint8_t native[120];
    // The fill makes an unwritten field visible: the null at 56 and the 0 at 96 can pass only if
    // the converter stored them.
    std::memset(native, 0xAA, sizeof native);
    ProbeObject a, b;
    Put<uint32_t>(managed, 0, 7);
    Put(managed, 40, Wrap(&a));
    Put(managed, 64, Wrap(&b));
    managed[76] = 255;
    managed[96] = 0;
    Put<uint32_t>(managed, 112, 1);
    Put<uint32_t>(managed, 116, 2);
    ScriptStruct120_ToNative(native, managed);
    EXPECT_EQ(Get<uint32_t>(native, 0), 7u);
    EXPECT_EQ(Get<EngineObject*>(native, 40), &a);
    EXPECT_EQ(Get<EngineObject*>(native, 56), nullptr);  // null reference
    EXPECT_EQ(Get<EngineObject*>(native, 64), &b);
    EXPECT_EQ(native[76], 1);
    EXPECT_EQ(native[96], 0);
    EXPECT_EQ(Get<uint32_t>(native, 112), 2u);
    EXPECT_EQ(Get<uint32_t>(native, 116), 1u);
}

TEST_F(ConverterTest, Struct136ShiftsFieldsAfterTheArray) {
    // The element type must match Record16 in size, 16 bytes, for the array to be read as records.
    ScriptClass* record16 = runtime.DefineValueType("Orrery", "Orrery", "Record16", 16, 4);
    alignas(8) uint8_t managed[112] = {};
    ProbeObject a;
    ScriptObject* array = runtime.NewArray(record16, 2);
    roots.push_back(array);
    runtime.AddRoot(&roots.back());
    std::memset(ScriptArray_Data(array), 0x5A, 32);
    Put(managed, 0, Wrap(&a));
    Put(managed, 8, array);
    Put<uint32_t>(managed, 16, 11);
    Put<uint32_t>(managed, 104, 99);
    managed[108] = 3;
    alignas(8) uint8_t native[136] = {};
    auto* list = reinterpret_cast<LabeledArray<Record16>*>(native + 8);
    // The converter expects a live array here. The label 44 lets the test see that assigning the
    // elements does not replace it.
    LabeledArray_Init(*list, 44);
    ScriptStruct136_ToNative(native, managed);
    EXPECT_EQ(Get<EngineObject*>(native, 0), &a);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->label, 44);
    EXPECT_FALSE(list->IsBorrowed());
    // The last byte of the second element shows that both elements were copied in full.
    EXPECT_EQ(list->data[1].bytes[15], 0x5A);
    // Fields behind the array moved by 24: 16 to 40, 104 to 128 and 108 to 132, where the 3 has
    // become 1.
    EXPECT_EQ(Get<uint32_t>(native, 40), 11u);
    EXPECT_EQ(Get<uint32_t>(native, 128), 99u);
    EXPECT_EQ(native[132], 1);
    // The block is raw bytes without a destructor, so the array is released by hand.
    LabeledArray_FreeAndReset(*list);
}

TEST_F(ConverterTest, Struct184And84) {
    ProbeObject a;
    alignas(8) uint8_t native[184] = {};
    Put<uint32_t>(native, 164, 5);
    native[160] = 9;
    Put<EngineObject*>(native, 168, &a);
    alignas(8) uint8_t managed[184] = {};
    ScriptStruct184_ToManaged(managed, native);
    EXPECT_EQ(managed[160], 1);
    EXPECT_EQ(Get<uint32_t>(managed, 164), 5u);
    ScriptObject* wrapper = Get<ScriptObject*>(managed, 168);
    EXPECT_EQ(ManagedToNativeObject(wrapper), &a);
    EXPECT_EQ(Get<ScriptObject*>(managed, 176), nullptr);
    a.managedHandle = 0;

    // The record is 84 bytes; the buffer is rounded up to a multiple of 8.
    alignas(8) uint8_t managed84[88] = {};
    Put(managed84, 32, Wrap(&a));
    managed84[41] = 7;
    Put<uint32_t>(managed84, 80, 42);
    alignas(8) uint8_t native84[88] = {};
    ScriptStruct84_ToNative(native84, managed84);
    EXPECT_EQ(Get<EngineObject*>(native84, 32), &a);
    EXPECT_EQ(native84[41], 1);
    EXPECT_EQ(Get<uint32_t>(native84, 80), 42u);
}

// The hook is a plain function pointer and cannot capture, so the test's list reaches it through
// this global.
std::vector<SelectionEntry>* g_entries = nullptr;
void ListEntries(LabeledArray<SelectionEntry>* out) {
    for (const SelectionEntry& e : *g_entries) LabeledArray_PushBack(*out, e);
}

// Mirrors what the step reads from an entry's object: one pointer, then the 32-bit id.
struct IdObject {
    void* first;
    int32_t id;
};

TEST(CyclingSelectionTest, StepsSkipEntriesWithTheCurrentKey) {
    IdObject objects[3] = {{nullptr, 10}, {nullptr, 11}, {nullptr, 12}};
    // The last two entries share key 2, so the index and id checks tell which of them was chosen.
    std::vector<SelectionEntry> entries = {{&objects[0], {1}}, {&objects[1], {2}}, {&objects[2], {2}}};
    g_entries = &entries;
    ScopedHooks<SelectionModuleOperations> module(g_selectionModule, {});
    // The other hooks stay null, which the BeginTrue call further down relies on.
    module.Edit().listEntries = &ListEntries;
    CyclingSelection selection{10, 0, {1}, 0, 0, 0};
    g_cyclingSelection = &selection;

    CyclingSelection_Step(-1);  // entry 0 wraps to the last entry
    EXPECT_EQ(selection.currentIndex, 2);
    EXPECT_EQ(selection.currentEntryId, 12u);
    CyclingSelection_Step(1);  // entry 0 has another key; wraps from the last entry
    EXPECT_EQ(selection.currentIndex, 0);
    CyclingSelection_Step(0);
    EXPECT_EQ(selection.currentIndex, 0);

    // Every entry carries the current key: one cycle, nothing changes.
    for (auto& e : entries) e.key = {7};
    selection.currentKey = {7};
    CyclingSelection_Step(3);
    EXPECT_EQ(selection.currentIndex, 0);
    // The same with a current index outside the list ends too.
    selection.currentIndex = 5;
    // From 5 the probes visit 0, 1 and 2; the third reaches the entry count and ends the step
    // without a change.
    CyclingSelection_Step(3);
    EXPECT_EQ(selection.currentIndex, 5);

    CyclingSelection_SetSetting(4);
    EXPECT_EQ(CyclingSelection_GetSetting(), 4u);
    CyclingSelection_SetFlagB();
    EXPECT_EQ(CyclingSelection_GetFlagB(), 1);
    // No begin hook is set, yet the flag must still be cleared.
    CyclingSelection_BeginTrue();
    EXPECT_EQ(CyclingSelection_GetFlagB(), 0);
    // Clears the pointer to a local and lets the last two calls take the null path.
    g_cyclingSelection = nullptr;
    EXPECT_EQ(CyclingSelection_GetSetting(), 0u);
    CyclingSelection_Step(1);
}

// One vector collects the calls: entries add their own value, the tree adds -1 and the selection
// -2, so its contents are the order.
std::vector<intptr_t>* g_shutdown = nullptr;
void ShutdownEntry(void* value) { g_shutdown->push_back(reinterpret_cast<intptr_t>(value)); }
void ShutdownTree(EntryTreeOwner*) { g_shutdown->push_back(-1); }
void ShutdownSelection(CyclingSelection*) { g_shutdown->push_back(-2); }

TEST(CyclingSelectionTest, ShutdownInKeyOrderThenTreeThenSelection) {
    std::vector<intptr_t> order;
    g_shutdown = &order;
    EntryTreeOwner owner;
    // Key 3 is inserted before key 1, so the expected 10, 30 proves key order and not insertion
    // order.
    owner.entries[{3}] = reinterpret_cast<void*>(30);
    owner.entries[{1}] = reinterpret_cast<void*>(10);
    CyclingSelection selection{};
    g_entryTreeOwner = &owner;
    g_cyclingSelection = &selection;
    // Held in an optional so that the hooks can be removed before the end of the test.
    std::optional<ScopedHooks<SelectionModuleOperations>> module;
    module.emplace(g_selectionModule, SelectionModuleOperations{nullptr, nullptr, nullptr, &ShutdownEntry,
                                                                &ShutdownTree, &ShutdownSelection});
    ModuleGlobals_Shutdown();
    EXPECT_EQ((std::vector<intptr_t>{10, 30, -1, -2}), order);
    g_entryTreeOwner = nullptr;
    g_cyclingSelection = nullptr;
    module.reset();

    LabeledArray<uint64_t> list;
    LabeledArray_Init(list, 1);
    // Three pushes leave room for a fourth, so the capacity differs from the count.
    for (uint64_t v = 1; v <= 3; ++v) RecordList64_Push(&list, v);
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.Capacity(), 4u);
    EXPECT_EQ(list[2], 3u);
    LabeledArray_FreeAndReset(list);
}

}  // namespace
}  // namespace orrery
