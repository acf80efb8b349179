// The multi-module component's whole-component operations as scripts call
// them on a started library: found by name, called with the native component
// and managed-side records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bindings/components/multi_module/component_operations_bindings.h"
#include "components/multi_module_component.h"
#include "components/multi_module_engine.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/nested_array_marshal.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Each test runs a started library with one entity carrying a MultiModuleComponent, calls
// operations by their full script name, then checks the native component's own blocks, the element
// store or the raised error class. Engine-side behaviour is replaced by hooks that record what
// reached them. The hooks capture nothing, so they report through these file-level variables or a
// test's statics, and g_seen has to point at the running test's list before any hook fires. The
// five-list fixture builds on the first one and adds managed lists. Tests that compare sync calls
// clear the list first, because the setup writes may have synced too.
std::vector<std::string>* g_seen = nullptr;
// Last mode word the hierarchy hook received; tests put -1 here beforehand so that a hook that
// never ran cannot pass for a match.
int32_t g_mode = -1;
// Answer of the clock hook. SetUp does not reset it, so a test that reads the clock assigns it
// first.
float g_clock = 0.0f;

// Returns a temporary string, so the c_str() taken from it lives only until the end of the full
// expression. That is long enough for the call it is passed to, but not for a stored pointer.
std::string Ops(const char* name) { return std::string("Orrery.MultiModuleComponent::") + name; }

// Builds a record that can be recognised by its tag, held both as a float in values[0] and as the
// integer. The rest bytes take only the low eight bits, so tag 258 fills them with 2; fields not
// set here stay zero.
ModuleElementRecord Element(int32_t tag) {
    ModuleElementRecord record{};
    record.values[0] = static_cast<float>(tag);
    record.integer = tag;
    std::memset(record.rest, tag & 0xFF, sizeof record.rest);
    return record;
}

class MultiModuleOperationsTest : public ScriptCallTest {
protected:
    // The base setup comes first because adding the component is itself a script call. The hooks
    // go in before that call, so anything it triggers already meets the test's versions.
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_seen = &seen;
        MultiModuleEngine& hooks = engine.Edit();
        // Collapses the argument to two names: 0 gives sync0 and every other value gives sync1.
        hooks.sync = [](MultiModuleComponent*, int32_t a) { g_seen->push_back(a == 0 ? "sync0" : "sync1"); };
        hooks.clock = [](MultiModuleComponent*) { return g_clock; };
        // Besides noting the mode, checks on each call that the scratch array arrives with room
        // for at least 32 entries.
        hooks.hierarchyOperation = [](MultiModuleComponent*, int32_t, TransformComponent*, float, bool, int32_t mode,
                                      LabeledArray<uint64_t>* scratch) {
            g_mode = mode;
            EXPECT_GE(scratch->Capacity(), 32u);
            return true;
        };
        // Shifts the running value by one decimal digit and adds module plus flag, so the result
        // shows which calls ran and in what order: 2 becomes 2 * 10 + 14 = 34 when the sum is 14.
        // Only values[0] is touched.
        hooks.evaluateFloats = [](MultiModuleComponent*, int32_t module, float* values, int32_t flag) {
            values[0] = values[0] * 10.0f + static_cast<float>(module + flag);
        };
        // The same trick with two digits: 2 passed through module 12 gives 2 * 100 + 12 = 212.
        hooks.evaluateInt = [](MultiModuleComponent*, int32_t module, int32_t* value) { *value = *value * 100 + module; };
        // The wrapper is what scripts hold; the native pointer taken from it is what the
        // operations receive as their first argument.
        ScriptSlot_Store(&wrapper, Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"lamp"),
                                                       Type("MultiModuleComponent")));
        component = static_cast<MultiModuleComponent*>(ManagedToNativeObject(wrapper));
    }
    // Clears change tracking, which one test switches on, and drops the globals and the slot while
    // the runtime is still up; the base teardown therefore has to stay last.
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        g_seen = nullptr;
        ScriptSlot_Store(&wrapper, nullptr);
        ScriptCallTest::TearDown();
    }
    // Writes count elements from start 0 through the native form, with the same number as array
    // length and as count. Element i then holds the integer i + 1, which the range tests rely on.
    void Fill(int32_t count) {
        std::vector<ModuleElementRecord> records;
        for (int32_t i = 0; i < count; ++i) records.push_back(Element(i + 1));
        Call<void>(Ops("WriteElementsNative").c_str(), component, records.data(), count, count, int32_t{0});
    }

    // Starts every test from a default-built hook table; tests change single hooks through Edit().
    ScopedHooks<MultiModuleEngine> engine{g_multiModuleEngine, MultiModuleEngine{}};
    // Names of the sync calls in the order they happened, filled through g_seen.
    std::vector<std::string> seen;
    ScriptObject* wrapper = nullptr;
    MultiModuleComponent* component = nullptr;
};

TEST_F(MultiModuleOperationsTest, PositionWrapsAroundAndAlwaysEnds) {
    // The first three fields are inputs; position and wraps are what the component has to hold
    // afterwards.
    struct Case {
        uint8_t wrap;
        float length;
        float t;
        float position;
        int32_t wraps;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // With wrapping on, whole lengths are taken off: 4.0 with length 1.5 leaves 1.0 after 2 wraps,
    // and a position equal to the length wraps to 0. With wrapping off, 5.0 is held at the length
    // 2.0. A zero, NaN or negative length, or a negative position, leaves the value as given with
    // no wraps.
    const Case cases[] = {
        {1, 1.5f, 4.0f, 1.0f, 2},    {1, 2.0f, 5.0f, 1.0f, 2},  {0, 2.0f, 5.0f, 2.0f, 0}, {0, 2.0f, 1.0f, 1.0f, 0},
        {1, 0.0f, 5.0f, 5.0f, 0},    {1, kNaN, 5.0f, 5.0f, 0},  {1, -1.0f, 5.0f, 5.0f, 0}, {1, 2.0f, -3.0f, -3.0f, 0},
        {1, 2.0f, 2.0f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        // Both settings are written straight into the block before the call, since the setter
        // works from them at the moment it runs.
        component->mainBlock->wrapAround = c.wrap;
        component->mainBlock->wrapLength = c.length;
        Call<void>(Ops("set_position").c_str(), component, c.t);
        EXPECT_EQ(component->runtimeState->position, c.position) << c.length << " " << c.t;
        EXPECT_EQ(component->runtimeState->wrapCount, c.wraps) << c.length << " " << c.t;
    }
    // A length too small to move a huge position ends the loop at once.
    component->mainBlock->wrapLength = 1e-6f;
    // Wrapping is still on from the last case. Neighbouring floats near 1e30 lie about 7.6e22
    // apart, so subtracting 1e-6 gives 1e30 again and a plain subtract-until-smaller loop would
    // never finish.
    Call<void>(Ops("set_position").c_str(), component, 1e30f);
    EXPECT_EQ(component->runtimeState->position, 1e30f);

    component->mainBlock->wrapLength = 1.5f;
    // 4.0 is stored as 1.0 with two wraps of 1.5, and get_position returns that wrapped 1.0 while
    // PositionQuery answers 10.0.
    Call<void>(Ops("set_position").c_str(), component, 4.0f);
    g_clock = 10.0f;
    component->runtimeState->startTime = 4.0f;
    EXPECT_EQ(Call<float>(Ops("PositionQuery").c_str(), component), 10.0f);
    EXPECT_EQ(Call<float>(Ops("get_position").c_str(), component), 1.0f);
}

TEST_F(MultiModuleOperationsTest, ReadElementsChecksTheStartAndClampsCounts) {
    Fill(10);
    std::vector<ModuleElementRecord> destination(20);
    // The descriptor carries the data pointer and the array length; the same type also describes
    // the input arrays of writes further down.
    BindingArrayOut out{destination.data(), 20, 0, 0};
    // The arguments are count, then start. Four elements from index 3 carry the integers 4 to 7,
    // and the slot after them keeps its zero.
    EXPECT_EQ(Call<int32_t>(Ops("ReadElements").c_str(), component, &out, int32_t{4}, int32_t{3}), 4);
    EXPECT_EQ(destination[0].integer, 4);
    EXPECT_EQ(destination[3].integer, 7);
    EXPECT_EQ(destination[4].integer, 0);

    std::vector<ModuleElementRecord> five(5);
    BindingArrayOut small{five.data(), 5, 0, 0};
    // A negative count asks for as many as fit: the array has room for 5, but from start 8 only 2
    // of the 10 elements remain.
    EXPECT_EQ(Call<int32_t>(Ops("ReadElements").c_str(), component, &small, int32_t{-1}, int32_t{8}), 2);
    EXPECT_EQ(five[1].integer, 10);

    // Zeroed again so that the check after the refused read can tell an untouched array from the
    // earlier copy.
    destination.assign(20, ModuleElementRecord{});
    // A read may not start at the element count itself, because there is nothing at index 10 of
    // 10; the message has to name the offending start.
    const std::string message = Raised(Ops("ReadElements").c_str(), component, &out, int32_t{4}, int32_t{10});
    EXPECT_NE(message.find("10"), std::string::npos) << message;
    EXPECT_EQ(RaisedClass<int32_t>(Ops("ReadElements").c_str(), component, &out, int32_t{4}, int32_t{10}),
              "System.ArgumentException");
    EXPECT_EQ(destination[0].integer, 0) << "nothing is copied";
    EXPECT_EQ(RaisedClass<int32_t>(Ops("ReadElements").c_str(), component, &out, int32_t{4}, int32_t{-1}),
              "System.ArgumentException");

    // Writes accept a start equal to the element count and refuse -1.
    ModuleElementRecord one = Element(42);
    BindingArrayOut in{&one, 1, 0, 0};
    // Count -1 writes the whole one-element array, and start 10 appends it, taking the count from
    // 10 to 11.
    Call<void>(Ops("WriteElements").c_str(), component, &in, int32_t{-1}, int32_t{10});
    EXPECT_EQ(Call<int32_t>(Ops("get_elementCount").c_str(), component), 11);
    EXPECT_EQ(RaisedClass(Ops("WriteElements").c_str(), component, &in, int32_t{1}, int32_t{-1}),
              "System.ArgumentException");
    // Start 12 with 11 elements would leave a gap at index 11, so it is refused.
    EXPECT_EQ(RaisedClass(Ops("WriteElements").c_str(), component, &in, int32_t{1}, int32_t{12}),
              "System.ArgumentException");
    // A null pointer with length 0 is a valid empty array: the count of 5 is clamped to 0 and
    // nothing is copied.
    BindingArrayOut none{nullptr, 0, 0, 0};
    EXPECT_EQ(Call<int32_t>(Ops("ReadElements").c_str(), component, &none, int32_t{5}, int32_t{0}), 0);
}

// Element ranges against a small model of the store: random counts, starts
// and array lengths through the managed and the native forms.
TEST_F(MultiModuleOperationsTest, ElementRangesFollowAModelOfTheStore) {
    // The fixed seed makes every run draw the same sequence, so the round number printed by a
    // failure can be reproduced.
    std::mt19937 random(19);
    // Holds only the integer tag of each element, which is enough to tell the elements apart.
    std::vector<int32_t> model;
    int32_t tag = 1;
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 7, counts from -3 to 8 and starts from -2 to 11, so negative,
        // oversized and out-of-range values all turn up. The casts come before the subtraction to
        // keep it signed.
        const int32_t length = static_cast<int32_t>(random() % 8);
        const int32_t n = static_cast<int32_t>(random() % 12) - 3;
        const int32_t start = static_cast<int32_t>(random() % 14) - 2;
        std::vector<ModuleElementRecord> buffer(static_cast<size_t>(length));
        if (random() % 2 == 0) {
            // Tags never repeat, so an element copied to the wrong index cannot match by chance.
            for (auto& record : buffer) record = Element(tag++);
            // A write may start at the end, which appends, but not beyond it.
            const bool refused = start < 0 || start > static_cast<int32_t>(model.size());
            BindingArrayOut in{buffer.data(), length, 0, 0};
            const bool managed = random() % 2 == 0;
            // Both forms have to obey the same rule; the native one takes pointer and length
            // separately instead of a descriptor. An empty class name means that nothing was
            // raised.
            std::string raised = managed ? RaisedClass(Ops("WriteElements").c_str(), component, &in, n, start)
                                         : RaisedClass(Ops("WriteElementsNative").c_str(), component, buffer.data(),
                                                       length, n, start);
            ASSERT_EQ(!raised.empty(), refused) << round;
            if (refused) continue;
            // With length 5, a count of -1 or 8 writes 5 elements and a count of 2 writes 2.
            const int32_t written = n < 0 || n > length ? length : n;
            // The store only grows: a write that ends inside it keeps the elements behind it, and
            // one that writes nothing at the end adds nothing.
            if (static_cast<size_t>(start + written) > model.size()) model.resize(static_cast<size_t>(start + written));
            for (int32_t i = 0; i < written; ++i) model[static_cast<size_t>(start + i)] = buffer[static_cast<size_t>(i)].integer;
        } else {
            const auto count = static_cast<int32_t>(model.size());
            // An empty store is the exception to the start check: it answers 0 for any start
            // instead of raising.
            const bool refused = count != 0 && (start < 0 || start >= count);
            BindingArrayOut out{buffer.data(), length, 0, 0};
            if (refused) {
                ASSERT_FALSE(RaisedClass<int32_t>(Ops("ReadElements").c_str(), component, &out, n, start).empty());
                continue;
            }
            int32_t expected = 0;
            if (count != 0) {
                // The result is the smallest of the wanted count, the elements left after start
                // and the array length. With 10 elements, start 8, count -1 and length 5 this goes
                // from 5 to 2.
                expected = n < 0 ? length : n;
                if (start + expected > count) expected = count - start;
                if (expected > length) expected = length;
            }
            const int32_t copied = random() % 2 == 0
                                       ? Call<int32_t>(Ops("ReadElements").c_str(), component, &out, n, start)
                                       : Call<int32_t>(Ops("ReadElementsNative").c_str(), component, buffer.data(),
                                                       length, n, start);
            ASSERT_EQ(copied, expected) << round;
            for (int32_t i = 0; i < copied; ++i)
                ASSERT_EQ(buffer[static_cast<size_t>(i)].integer, model[static_cast<size_t>(start + i)]) << round;
        }
        // Reached only after accepted calls. A refused write that changed the count all the same
        // would show up here in a later round.
        ASSERT_EQ(Call<int32_t>(Ops("get_elementCount").c_str(), component), static_cast<int32_t>(model.size()));
    }
}

TEST_F(MultiModuleOperationsTest, CustomDataChecksItsChannelThenItsLength) {
    Fill(3);
    // Scripts pass one row of four 32-bit words per element.
    uint32_t values[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    BindingArrayOut in{values, 2, 0, 0};
    // Fill has written elements, so whatever it recorded is dropped before the order of check and
    // sync is examined.
    seen.clear();
    EXPECT_EQ(RaisedClass(Ops("SetCustomData").c_str(), component, &in, int32_t{2}), "System.IndexOutOfRangeException");
    EXPECT_EQ(seen, std::vector<std::string>{}) << "the channel is checked before any sync";
    Call<void>(Ops("SetCustomData").c_str(), component, &in, int32_t{1});
    // The store keeps each of the four words in an array of its own, so row 1, word 2 (the 7)
    // lands in array 2 at index 1. The arrays are as long as the element count, 3, although only
    // two rows came in.
    EXPECT_EQ(component->elementStore->customData[1][2].data[1], 7u);
    EXPECT_EQ(component->elementStore->customData[1][0].count, 3u);
    uint32_t back[3][4] = {};
    BindingArrayOut out{back, 3, 0, 0};
    // Reading turns the columns back into rows; the third element, which got no row, reads as
    // zero.
    Call<void>(Ops("GetCustomData").c_str(), component, &out, int32_t{1});
    EXPECT_EQ(back[1][3], 8u);
    EXPECT_EQ(back[2][0], 0u);

    uint32_t many[4][4] = {};
    // Four rows for three elements are too many. Unlike the channel, this can only be judged once
    // the sync has run, so one sync1 is expected before the error.
    BindingArrayOut tooMany{many, 4, 0, 0};
    seen.clear();
    EXPECT_EQ(RaisedClass(Ops("SetCustomData").c_str(), component, &tooMany, int32_t{0}),
              "System.IndexOutOfRangeException");
    EXPECT_EQ(seen, std::vector<std::string>{"sync1"});
    EXPECT_EQ(RaisedClass(Ops("GetCustomData").c_str(), component, &out, int32_t{-1}),
              "System.IndexOutOfRangeException");
}

// Checks the snapshot by raw byte offset, because its layout is the contract with the managed
// side: moving a field in the struct has to fail here. The values chosen are exact in a float, so
// plain equality holds.
TEST_F(MultiModuleOperationsTest, SnapshotCopiesTheDerivedState) {
    component->runtimeState->position = 1.25f;
    component->runtimeState->positionTick = 77;
    component->settings->block20.derived = 2.5;
    component->settings->block02.derivedValues[5] = 0.125;
    component->settings->block19.derivedFloat = 3.0f;
    unsigned char bytes[352];
    // The fill pattern makes a field that the call skipped read as something other than the
    // expected value.
    std::memset(bytes, 0xCD, sizeof bytes);
    Call<void>(Ops("GetSnapshot").c_str(), component, reinterpret_cast<MultiModuleSnapshot*>(bytes));
    float f = 0;
    int32_t i = 0;
    std::memcpy(&f, bytes + 8, 4);
    EXPECT_EQ(f, 1.25f);
    std::memcpy(&i, bytes + 12, 4);
    EXPECT_EQ(i, 77);
    // Index 5 of an array of 4-byte floats that starts at byte 168, hence 20 bytes further on.
    std::memcpy(&f, bytes + 168 + 20, 4);
    EXPECT_EQ(f, 0.125f);
    std::memcpy(&f, bytes + 344, 4);
    EXPECT_EQ(f, 3.0f);
    // The last four bytes of the 352-byte record.
    std::memcpy(&f, bytes + 348, 4);
    EXPECT_EQ(f, 2.5f);
}

TEST_F(MultiModuleOperationsTest, HierarchyOperationsPassTheirModeWord) {
    struct Case {
        uint32_t second, third;
        int32_t mode;
    };
    // The mode is 4, plus 2 for the second flag and 1 for the third. Only the low byte of each
    // flag word counts: 0x100 is off and 0x101 is on, which gives 5.
    for (const Case& c : {Case{0, 0, 4}, Case{0, 1, 5}, Case{1, 0, 6}, Case{0x100, 0x101, 5}}) {
        g_mode = -1;
        Call<void>(Ops("HierarchyA").c_str(), component, 0.5f, uint32_t{1}, c.second, c.third);
        EXPECT_EQ(g_mode, c.mode) << c.second << "/" << c.third;
    }
    // This operation hands its own mode word through unchanged instead of composing one from
    // flags.
    Call<void>(Ops("HierarchyD").c_str(), component, uint32_t{1}, int32_t{9});
    EXPECT_EQ(g_mode, 9);
    EXPECT_TRUE(Call<bool>(Ops("HierarchyF").c_str(), component, uint32_t{0}));
    engine.Edit().hierarchyOperation = nullptr;
    // The component's own part finds itself under its entity's transform.
    EXPECT_TRUE(Call<bool>(Ops("HierarchyF").c_str(), component, uint32_t{0}));
}

TEST_F(MultiModuleOperationsTest, EvaluationsRunThroughTheEnabledModules) {
    // The record supplies 2 as its first float and as its integer, and 8 as its second float.
    ModuleElementRecord record = Element(2);
    record.values[1] = 8.0f;
    // With no module enabled the value comes back as it was; enabling block 14 then gives 2 * 10 +
    // 14 = 34.
    EXPECT_EQ(Call<float>(Ops("EvaluateFloat").c_str(), component, &record), 2.0f);
    component->settings->block14.enabled = 1;
    EXPECT_EQ(Call<float>(Ops("EvaluateFloat").c_str(), component, &record), 34.0f);
    // With a second module on, the hook runs twice, the second time on the result of the first: 2,
    // then 34, then 34 * 10 + 15 = 355.
    component->settings->block13.enabled = 1;
    float three[3] = {};
    Call<void>(Ops("EvaluateFloats").c_str(), component, &record, three);
    EXPECT_EQ(three[0], (2.0f * 10 + 14) * 10 + 15);
    EXPECT_EQ(three[1], three[0]) << "the second option byte 0 copies the first float";
    // With the option set, the second output comes from the record's own second float, 8, instead
    // of the first output.
    component->elementStore->optionB = 1;
    Call<void>(Ops("EvaluateFloats").c_str(), component, &record, three);
    EXPECT_EQ(three[1], 8.0f);
    component->settings->block12.enabled = 1;
    // The expected 212 starts from the record's integer 2, not from the 0 held here, so the output
    // is overwritten rather than read.
    int32_t integer = 0;
    Call<void>(Ops("EvaluateInt").c_str(), component, &record, &integer);
    EXPECT_EQ(integer, 212);
}

TEST_F(MultiModuleOperationsTest, ComponentValuesAndGlobals) {
    ChangeTrackingEnabled = 1;
    seen.clear();
    Call<void>(Ops("set_componentInt").c_str(), component, int32_t{0});
    EXPECT_EQ(seen, std::vector<std::string>{"sync0"}) << "unchanged and not set: nothing stored";
    // With the set mark on, writing the value already held still goes through, and it clears the
    // mark.
    component->mainBlock->componentIntSet = 1;
    Call<void>(Ops("set_componentInt").c_str(), component, int32_t{0});
    EXPECT_EQ(component->mainBlock->componentIntSet, 0);
    // A flag word counts by its low byte alone, so 0x200 reads back as 0.
    Call<void>(Ops("set_componentIntSet").c_str(), component, uint32_t{0x200});
    EXPECT_EQ(Call<uint8_t>(Ops("get_componentIntSet").c_str(), component), 0);

    // These operations take no component. Each half of the pair is clamped to 0 through 100, so -5
    // becomes 0 and 250 becomes 100; the integer extremes must not wrap around on the way.
    Call<void>(Ops("SetGlobalPair").c_str(), int32_t{-5}, int32_t{250});
    EXPECT_EQ(g_multiModuleGlobals.pair[0], 0);
    EXPECT_EQ(g_multiModuleGlobals.pair[1], 100);
    Call<void>(Ops("SetGlobalPair").c_str(), INT32_MIN, INT32_MAX);
    EXPECT_EQ(g_multiModuleGlobals.pair[1], 100);
    Call<void>(Ops("ResetGlobalValue").c_str());
    EXPECT_EQ(Call<uint8_t>(Ops("get_globalFlag").c_str()), 1);

    component->runtimeState->runFlag = 1;
    EXPECT_TRUE(Call<bool>(Ops("IsRunningClean").c_str(), component));
    // The restart mark alone makes the answer false although the run flag is still set.
    component->runtimeState->restart = 1;
    EXPECT_FALSE(Call<bool>(Ops("IsRunningClean").c_str(), component));
    EXPECT_FALSE(Call<bool>(Ops("CanRun").c_str(), component)) << "module 01 is off";
    component->settings->block01.enabled = 1;
    EXPECT_FALSE(Call<bool>(Ops("CanRun").c_str(), component)) << "the engine side answers: not playing";
    // CanRun needs module 01 enabled and the playing state; the restart mark, still 1 here, does
    // not stop it.
    component->runtimeState->state = kMultiModulePlaying;
    EXPECT_TRUE(Call<bool>(Ops("CanRun").c_str(), component));
    ModuleSubIndexRequest request{3, {}, -1};
    EXPECT_EQ(Call<int32_t>(Ops("PickSubIndex").c_str(), component, &request), 3);
}

TEST_F(MultiModuleOperationsTest, ValueRecordComesBackOnlyWhileValid) {
    // Raises the first byte on every call but reports the record as valid only when its last byte
    // is 0, so the test can see whether a change was copied back.
    engine.Edit().valueRecord = [](ModuleValueRecord256* record) {
        record->bytes[0] += 1;
        record->valid = record->bytes[255] == 0 ? 1 : 0;
    };
    uint8_t record[256] = {};
    Call<void>(Ops("ProcessValueRecord").c_str(), record);
    EXPECT_EQ(record[0], 1);
    record[255] = 1;  // the engine side clears the valid byte for this one
    // The hook has raised the first byte of what it was given, yet the caller's record still reads
    // 1: the work is done on a copy, which is dropped when it is not valid.
    Call<void>(Ops("ProcessValueRecord").c_str(), record);
    EXPECT_EQ(record[0], 1);
    Call<void>(Ops("ProcessValueRecord").c_str(), static_cast<uint8_t*>(nullptr));
}

// A script's five-list record: managed lists of 16-byte entries and of
// 32-bit integers, each list and its items rooted for the test.
class MultiModuleFiveListsTest : public MultiModuleOperationsTest {
protected:
    // Has to match the managed value type defined in SetUp: 16 bytes, aligned to 4.
    struct Entry {
        int32_t v[4];
    };
    void SetUp() override {
        MultiModuleOperationsTest::SetUp();
        // Uses the entry class when the runtime already knows it and defines it only otherwise, so
        // that both sides agree on one class.
        entryClass = runtime->FindClass(kNestedArrayClassImage, kNestedArrayClassNamespace, kRecord16ClassName);
        if (entryClass == nullptr)
            entryClass = runtime->DefineValueType(kNestedArrayClassImage, kNestedArrayClassNamespace,
                                                  kRecord16ClassName, 16, 4);
    }
    // List 0 takes the entries, lists 1 to 3 take wide multiplied by their own index, and list 4
    // takes values. A wide value of -3 thus becomes -3, -6 and -9, which shows when two lists are
    // swapped.
    ManagedFiveLists Record(const std::vector<Entry>& entries, const std::vector<int32_t>& wide,
                            const std::vector<int32_t>& values, int32_t a, int32_t b) {
        ManagedFiveLists record{};
        ScriptClass* ints = runtime->int32Class();
        record.lists[0] = List(entryClass, entries);
        for (int i = 1; i <= 3; ++i) {
            std::vector<int32_t> scaled;
            // The product is formed unsigned because INT32_MAX times 2 would overflow a signed
            // int, which is undefined; unsigned it wraps to -2.
            for (int32_t w : wide) scaled.push_back(static_cast<int32_t>(static_cast<uint32_t>(w) * static_cast<uint32_t>(i)));
            record.lists[i] = List(ints, scaled);
        }
        record.lists[4] = List(ints, values);
        record.valueA = a;
        record.valueB = b;
        return record;
    }
    const ModuleFiveLists& Store() const { return component->elementStore->fiveLists; }

    ScriptClass* entryClass = nullptr;
};

TEST_F(MultiModuleFiveListsTest, TheRecordGoesIntoTheStoreWithWideEntriesSignExtended) {
    ManagedFiveLists record = Record({{{1, 2, 3, 4}}, {{5, 6, 7, 8}}}, {-3, INT32_MAX, INT32_MIN}, {9}, -7, 11);
    seen.clear();
    Call<void>(Ops("SetFiveLists").c_str(), component, &record);
    EXPECT_EQ(seen, std::vector<std::string>{"sync1"});
    ASSERT_EQ(Store().entries.count, 2u);
    int32_t entry[4];
    std::memcpy(entry, Store().entries.data[1].bytes, sizeof entry);
    EXPECT_EQ(entry[2], 7);
    ASSERT_EQ(Store().wide[0].count, 3u);
    EXPECT_EQ(Store().wide[0].data[0], -3);
    EXPECT_EQ(Store().wide[0].data[1], INT32_MAX);
    // The store holds 64-bit values here, so a zero-extended copy would give 2147483648 instead of
    // -2147483648.
    EXPECT_EQ(Store().wide[0].data[2], int64_t{INT32_MIN});
    EXPECT_EQ(Store().wide[2].data[0], -9) << "list 3 holds its own values";
    EXPECT_EQ(Store().values.count, 1u);
    EXPECT_EQ(Store().valueA, -7);
    EXPECT_EQ(Store().valueB, 11);
    EXPECT_EQ(Store().wide[1].label, component->blockLabel) << "the store keeps its own storage";

    // A list whose size claims more than its items holds crosses its items.
    ManagedFiveLists shorter = Record({}, {1, 2}, {}, 0, 0);
    // The size is overstated on one list and negative on another. The first is cut to the two
    // items present and the second counts as empty; the record replaces the earlier one, so its
    // entries are gone too.
    ManagedList_Items(shorter.lists[1])->size = 1000;
    ManagedList_Items(shorter.lists[2])->size = -4;
    Call<void>(Ops("SetFiveLists").c_str(), component, &shorter);
    EXPECT_EQ(Store().wide[0].count, 2u);
    EXPECT_EQ(Store().wide[1].count, 0u);
    EXPECT_EQ(Store().entries.count, 0u);
}

TEST_F(MultiModuleFiveListsTest, TheGetterAnswersTheStoreOnlyWhileModule20IsEnabled) {
    ManagedFiveLists stored = Record({{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 9, 9, 9}}}, {-1, 2, -3}, {4, 5}, 6, 7);
    Call<void>(Ops("SetFiveLists").c_str(), component, &stored);

    // Filled with values that differ from the stored ones, so it is plain whether the getter wrote
    // anything.
    ManagedFiveLists asked = Record({}, {100}, {200, 201, 202}, 1, 2);
    seen.clear();
    Call<void>(Ops("GetFiveLists").c_str(), component, &asked);
    EXPECT_EQ(seen, std::vector<std::string>{}) << "module 20 off: no sync";
    EXPECT_EQ(Values<int32_t>(asked.lists[1]), std::vector<int32_t>{100});
    EXPECT_EQ(Values<int32_t>(asked.lists[4]), (std::vector<int32_t>{200, 201, 202}));
    EXPECT_EQ(asked.valueA, 1);

    component->settings->block20.enabled = 1;
    ScriptObject* roomy = asked.lists[4];
    // Gives list 4 eight slots for the two values to come, while list 1 keeps its single slot for
    // three. One call then covers both writing in place and growing.
    ScriptSlot_Store(&ManagedList_Items(roomy)->items, runtime->NewArray(runtime->int32Class(), 8));
    ScriptObject* roomyItems = ManagedList_Items(roomy)->items;
    Call<void>(Ops("GetFiveLists").c_str(), component, &asked);
    EXPECT_EQ(seen, std::vector<std::string>{"sync0"});
    ASSERT_EQ(Values<Entry>(asked.lists[0]).size(), 3u);
    EXPECT_EQ(Values<Entry>(asked.lists[0])[2].v[3], 9);
    EXPECT_EQ(Values<int32_t>(asked.lists[1]), (std::vector<int32_t>{-1, 2, -3})) << "short items grow";
    EXPECT_EQ(Values<int32_t>(asked.lists[3]), (std::vector<int32_t>{-3, 6, -9}));
    // The list's size drops from 3 to 2, so an old value does not trail behind the new ones.
    EXPECT_EQ(Values<int32_t>(asked.lists[4]), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(ManagedList_Items(roomy)->items, roomyItems) << "items with room are written in place";
    EXPECT_EQ(asked.valueA, 6);
    EXPECT_EQ(asked.valueB, 7);
    EXPECT_EQ(Store().entries.count, 3u) << "the store keeps its record";
}

TEST_F(MultiModuleFiveListsTest, ElementsWriteWithTheirRecordUnderTheWriteRules) {
    Fill(2);
    ManagedFiveLists record = Record({{{1, 1, 1, 1}}}, {5}, {6}, 8, 9);
    std::vector<ModuleElementRecord> three = {Element(30), Element(31), Element(32)};
    BindingArrayOut in{three.data(), 3, 0, 0};
    seen.clear();
    // Count -1 writes all three elements at the end, indexes 2 to 4, and the lists are stored
    // under the same single sync.
    Call<void>(Ops("WriteElementsWithLists").c_str(), component, &in, &record, int32_t{-1}, int32_t{2});
    EXPECT_EQ(seen, std::vector<std::string>{"sync1"});
    EXPECT_EQ(Call<int32_t>(Ops("get_elementCount").c_str(), component), 5);
    EXPECT_EQ(component->elementStore->elements.data[4].integer, 32);
    EXPECT_EQ(Store().valueB, 9);

    ManagedFiveLists other = Record({}, {}, {}, 3, 4);
    // The new record replaces the old one whole: its empty entry list leaves none behind, even
    // though only one element is written.
    Call<void>(Ops("WriteElementsWithListsNative").c_str(), component, three.data(), int32_t{3}, &other, int32_t{1},
               int32_t{0});
    EXPECT_EQ(component->elementStore->elements.data[0].integer, 30);
    EXPECT_EQ(component->elementStore->elements.data[1].integer, 2) << "count 1 writes one element";
    EXPECT_EQ(Store().entries.count, 0u);
    EXPECT_EQ(Store().valueA, 3);

    // The start is checked first, as for the plain write.
    for (int32_t start : {-1, 6}) {
        EXPECT_EQ(RaisedClass(Ops("WriteElementsWithLists").c_str(), component, &in, &record, int32_t{1}, start),
                  "System.ArgumentException");
        EXPECT_EQ(RaisedClass(Ops("WriteElementsWithListsNative").c_str(), component, three.data(), int32_t{3},
                              &record, int32_t{1}, start),
                  "System.ArgumentException");
    }
    // The refused calls carried a record with 8 in this field, so the 3 shows that no part of it
    // was stored.
    EXPECT_EQ(Store().valueA, 3);
}

// A record with a null list, or none at all, raises the argument error and
// leaves the store as it was, elements included.
TEST_F(MultiModuleFiveListsTest, ANullListRaisesAndChangesNothing) {
    Fill(1);
    ManagedFiveLists stored = Record({{{1, 2, 3, 4}}}, {7}, {8}, 1, 2);
    Call<void>(Ops("SetFiveLists").c_str(), component, &stored);
    // With the module off the getter would leave the lists alone anyway; enabling it gives the
    // null check something to prevent.
    component->settings->block20.enabled = 1;
    ModuleElementRecord element = Element(50);
    BindingArrayOut in{&element, 1, 0, 0};
    // The value -1 stands for no record at all, and 0 to 4 pick the list that is set to null.
    for (int missing = -1; missing < 5; ++missing) {
        ManagedFiveLists record = Record({}, {3}, {4}, 5, 6);
        ManagedFiveLists* argument = &record;
        if (missing >= 0) {
            ScriptSlot_Store(&record.lists[missing], nullptr);
        } else {
            argument = nullptr;
        }
        seen.clear();
        EXPECT_EQ(RaisedClass(Ops("SetFiveLists").c_str(), component, argument), "System.ArgumentException")
            << missing;
        EXPECT_EQ(RaisedClass(Ops("GetFiveLists").c_str(), component, argument), "System.ArgumentException")
            << missing;
        EXPECT_EQ(RaisedClass(Ops("WriteElementsWithLists").c_str(), component, &in, argument, int32_t{1},
                              int32_t{0}),
                  "System.ArgumentException")
            << missing;
        EXPECT_EQ(RaisedClass(Ops("WriteElementsWithListsNative").c_str(), component, &element, int32_t{1}, argument,
                              int32_t{1}, int32_t{0}),
                  "System.ArgumentException")
            << missing;
        EXPECT_EQ(seen, std::vector<std::string>{}) << "refused before any sync";
        if (missing >= 0) {
            // Looks at a list that is still there: list 1 with its 3, or list 2 with its 6 when
            // list 1 is the missing one.
            EXPECT_EQ(Values<int32_t>(record.lists[missing == 1 ? 2 : 1]), std::vector<int32_t>{3 * (missing == 1 ? 2 : 1)})
                << "nothing written back";
        }
        EXPECT_EQ(Store().wide[0].data[0], 7);
        EXPECT_EQ(Store().valueA, 1);
        EXPECT_EQ(component->elementStore->elements.data[0].integer, 1);
    }
}

TEST_F(MultiModuleOperationsTest, ForwardersReachTheirEngineOperations) {
    // Static, because the hooks capture nothing; assigned separately so that the test starts
    // afresh when it is repeated in one process.
    static int32_t s_opened;
    s_opened = -1;
    static int32_t s_command;
    s_command = 0;
    engine.Edit().storeOpened = [](MultiModuleComponent*, int32_t mode) { s_opened = mode; };
    Call<void>(Ops("OpenStore").c_str(), component, int32_t{7});
    EXPECT_EQ(s_opened, 7);

    g_clock = 3.5f;
    EXPECT_EQ(Call<float>(Ops("GetClock").c_str(), component), 3.5f);
    engine.Edit().clock = nullptr;
    component->runtimeState->time = 1.25f;
    EXPECT_EQ(Call<float>(Ops("GetClock").c_str(), component), 1.25f) << "without an engine clock: the running time";

    const uint8_t value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Call<void>(Ops("SetRecord16").c_str(), component, value);
    // The address returned is that of the component's own field, not of a copy, so it is good only
    // as long as the component lives.
    const auto* address = Call<const uint8_t*>(Ops("GetRecord16Address").c_str(), component);
    ASSERT_EQ(address, component->record16);
    EXPECT_EQ(std::memcmp(address, value, sizeof value), 0);

    // The checked command raises what its engine side leaves in the record.
    Call<void>(Ops("RunCheckedCommand").c_str(), component, int32_t{1});
    engine.Edit().checkedCommand = [](MultiModuleComponent*, int32_t command, ScriptError* error) {
        // Noted before the check, so a refused command is recorded as well.
        s_command = command;
        if (command < 0) Script_MakeArgumentError(error, "Command %d is refused", command);
    };
    Call<void>(Ops("RunCheckedCommand").c_str(), component, int32_t{4});
    EXPECT_EQ(s_command, 4);
    EXPECT_EQ(Raised(Ops("RunCheckedCommand").c_str(), component, int32_t{-2}), "Command -2 is refused");
    EXPECT_EQ(RaisedClass(Ops("RunCheckedCommand").c_str(), component, int32_t{-2}), "System.ArgumentException");
}

TEST_F(MultiModuleOperationsTest, NullComponentRaisesTheNullReferenceError) {
    // Walks the binding table itself, so an operation added there is covered without touching this
    // test. Entries whose first argument is not a pointer are passed over.
    for (const BindingEntry& entry : ComponentOperationsBindings_Table()) {
        if (entry.signature->argumentCount == 0 || entry.signature->kinds[0] != BindingArgKind::Pointer) continue;
        if (std::strstr(entry.name, "SetGlobalPair") != nullptr) continue;
        if (std::strstr(entry.name, "ProcessValueRecord") != nullptr) continue;  // takes no component
        // Every argument is zero, so the null component has to be noticed before any other
        // argument is used.
        std::vector<uint64_t> words(entry.signature->argumentCount, 0);
        // Room for any result of up to 16 bytes; an operation with a larger one would need a
        // bigger buffer here.
        alignas(16) unsigned char result[16] = {};
        ScriptObject* exception = runtime->CallByName(entry.name, words, result, entry.signature->resultSize).exception;
        // Ends the test when nothing was raised, because the next line reads through the
        // exception.
        ASSERT_NE(exception, nullptr) << entry.name;
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass), "System.ArgumentNullException") << entry.name;
    }
}

}  // namespace
}  // namespace orrery
