// The companion of the multi-module component as scripts reach it on a
// started library (accessors found by name, called with the native
// component and managed arrays), and the sub-index pick the multi-module
// component makes from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bindings/components/multi_module/module_companion_bindings.h"
#include "components/module_companion_component.h"
#include "components/multi_module_pick.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// The hook lambdas capture nothing, so they reach the running test's call list through this
// pointer. It is null outside a test, and Note then records nothing.
std::vector<std::string>* g_calls = nullptr;
// The flag word whose address the tracking hook hands out. It has static storage because the hook
// returns a pointer to it, and SetUp resets it for each test.
uint32_t g_flags = 0;
void Note(const char* what) {
    if (g_calls != nullptr) g_calls->push_back(what);
}

std::string Companion(const char* name) { return std::string("Orrery.ModuleCompanionComponent::") + name; }

// Gives each test an entity carrying a companion, with both hook tables replaced by recorders that
// append to one list. The order of entries in that list is therefore the order in which a setter
// called out.
class ModuleCompanionCallsTest : public ScriptCallTest {
protected:
    // The base set-up comes first because creating the entity and component needs the started
    // library. The recorders are in place before the component exists, so anything it reports
    // while being added lands in the list too, which is why CallsOf clears the list before each
    // call.
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_calls = &calls;
        g_flags = kChangeFlagTracked;
        tracking.Edit() = {[](void*) {
                               Note("flags");
                               return &g_flags;
                           },
                           [](void*, uint32_t) { Note("dirty"); }, [](void*, uint32_t) { Note("dispatch"); },
                           nullptr, nullptr};
        // The "changed" recorder also checks that slotState is already 0 when it runs, so a slot
        // setter must reset that field before it makes this call.
        companionHooks.Edit() = {[] { Note("before"); }, [](ModuleCompanionComponent* c) {
                                     Note("changed");
                                     EXPECT_EQ(c->slotState, 0);
                                 }};
        ScriptSlot_Store(&entity, NewEntity(u"lamp"));
        ScriptSlot_Store(&wrapper, Add(entity, "ModuleCompanionComponent"));
        companion = static_cast<ModuleCompanionComponent*>(ManagedToNativeObject(wrapper));
    }
    // Tracking is a global switch that a test may leave on, so it is turned off here. The list
    // pointer is dropped before the objects are released, so hooks that run during the rest of the
    // teardown record nothing.
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        g_calls = nullptr;
        ScriptSlot_Store(&wrapper, nullptr);
        ScriptSlot_Store(&entity, nullptr);
        ScriptCallTest::TearDown();
    }

    ScriptObject* Add(ScriptObject* owner, const char* type) {
        return Call<ScriptObject*>("GameEntity_AddComponent", owner, Type(type));
    }
    ScriptObject* Live(const char16_t* name) { return Hold(NewEntity(name)); }
    // A managed object array of the elements.
    ScriptObject* Array(const std::vector<ScriptObject*>& elements) {
        // The array is held before its elements are stored, and each element goes in through
        // ScriptSlot_Store rather than by a plain assignment. Null elements are allowed.
        ScriptObject* array =
            Hold(runtime->NewArray(runtime->engineObjectClass(), static_cast<uint32_t>(elements.size())));
        for (size_t i = 0; i < elements.size(); ++i) ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), elements[i]);
        return array;
    }
    static ScriptObject* At(ScriptObject* array, size_t i) { return *ScriptArray_ReferenceSlot(array, i); }
    static int32_t Id(ScriptObject* object) { return ManagedWrapper_ToInstanceId(object); }
    // Makes one call on the companion and answers the hook calls it caused. Clearing first means
    // that calls from earlier steps or from set-up never count.
    template <class... Args>
    std::vector<std::string> CallsOf(const char* name, Args... arguments) {
        calls.clear();
        Call<void>(Companion(name).c_str(), companion, arguments...);
        return calls;
    }

    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
    ScopedHooks<ModuleCompanionHooks> companionHooks{g_moduleCompanionHooks, ModuleCompanionHooks{}};
    std::vector<std::string> calls;
    ScriptObject* entity = nullptr;
    ScriptObject* wrapper = nullptr;
    ModuleCompanionComponent* companion = nullptr;
};

using Calls = std::vector<std::string>;
// What a tracked change looks like: the flag word is read first, then the object is marked dirty,
// then the change is dispatched. An empty list means the setter saw no difference.
const Calls kNotified = {"flags", "dirty", "dispatch"};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ModuleCompanionCallsTest, SettersCompareThenStoreAndNotify) {
    ChangeTrackingEnabled = 1;
    // The argument 0x100 has a low byte of 0, which equals the stored 0, so nothing is stored or
    // notified.
    EXPECT_EQ(CallsOf("set_flag3", uint32_t{0x100}), Calls{}) << "only the low byte counts";
    EXPECT_EQ(companion->flags[2], 0);
    companion->floats[3] = 0.25f;
    EXPECT_EQ(CallsOf("set_float4", 0.5f), kNotified);
    EXPECT_EQ(Call<float>(Companion("get_float4").c_str(), companion), 0.5f);
    EXPECT_EQ(CallsOf("set_float4", 0.5f), Calls{});

    companion->setting16 = 5;
    // The whole 32-bit argument, 65541, is compared with the stored 5 and differs, so the setter
    // notifies. The store then keeps the low 16 bits, which are 5 again, so a notification does
    // not imply that the stored value moved.
    EXPECT_EQ(CallsOf("set_setting16", uint32_t{65536 + 5}), kNotified) << "compared zero-extended";
    EXPECT_EQ(Call<uint32_t>(Companion("get_setting16").c_str(), companion), 5u);
    companion->byteSetting = 5;
    // The same rule for a byte: 0x105 is 261 and differs from 5, yet the byte stored is 5. The
    // flag setters differ in this, as they reduce the argument to true or false before comparing.
    EXPECT_EQ(CallsOf("set_byteSetting", uint32_t{0x105}), kNotified);
    EXPECT_EQ(companion->byteSetting, 5);
    companion->flags[1] = 1;
    EXPECT_EQ(CallsOf("set_flag2", uint32_t{2}), Calls{}) << "both normalise to true";
    EXPECT_EQ(CallsOf("set_flag2", uint32_t{0}), kNotified);
    EXPECT_EQ(Call<uint8_t>(Companion("get_flag2").c_str(), companion), 0);

    companion->floats[0] = kNaN;
    EXPECT_EQ(CallsOf("set_float1", kNaN), kNotified) << "a NaN is always a change";
    const float vector[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(CallsOf("set_vectorB", vector), kNotified);
    EXPECT_EQ(CallsOf("set_vectorB", vector), Calls{});
    // Only the third component differs from the stored vector, so a change in the last one alone
    // must be enough to notify.
    const float moved[3] = {1.0f, 2.0f, 4.0f};
    EXPECT_EQ(CallsOf("set_vectorB", moved), kNotified);
    float back[3] = {};
    Call<void>(Companion("get_vectorB").c_str(), companion, back);
    EXPECT_EQ(back[2], 4.0f);

    EXPECT_EQ(CallsOf("set_weighted", uint32_t{1}), kNotified);
    EXPECT_EQ(companion->weighted, 1);
    EXPECT_EQ(CallsOf("set_intSetting", int32_t{0}), Calls{});
    EXPECT_EQ(CallsOf("set_intSetting", INT32_MIN), kNotified);

    // Without tracking the value is stored and no notification operation runs.
    ChangeTrackingEnabled = 0;
    // Put back to 0.25 so that 0.5 is a real change. The empty call list then comes from tracking
    // being off and not from equal values.
    companion->floats[3] = 0.25f;
    EXPECT_EQ(CallsOf("set_float4", 0.5f), Calls{});
    EXPECT_EQ(companion->floats[3], 0.5f);
}

TEST_F(ModuleCompanionCallsTest, ReferenceElementOneGrowsTheListAndReadsBackWhileItLives) {
    ScriptObject* target = Live(u"target");
    // The getter must compare the index with the list's length: with one element, and that one
    // live, asking for element 1 gives null.
    companion->ResizeReferences(1);
    companion->references.entries.data[0].instanceId = Id(target);
    EXPECT_EQ(Call<ScriptObject*>(Companion("get_reference1").c_str(), companion), nullptr)
        << "a one-element list has no element 1";
    // Starting from an empty list, writing element 1 has to grow it to two. Element 0, which
    // nobody set, must read as id 0.
    companion->ResizeReferences(0);
    Call<void>(Companion("set_reference1").c_str(), companion, target);
    EXPECT_EQ(companion->references.Count(), 2);
    EXPECT_EQ(companion->references.entries.data[0].instanceId, 0);
    EXPECT_EQ(Call<ScriptObject*>(Companion("get_reference1").c_str(), companion), target);
    companion->references.entries.data[1].instanceId = 0x7FFFFF00;  // never registered
    EXPECT_EQ(Call<ScriptObject*>(Companion("get_reference1").c_str(), companion), nullptr);

    Call<void>(Companion("set_furtherObject").c_str(), companion, target);
    EXPECT_EQ(companion->objectId, Id(target));
    // Passing null clears the reference, which is stored as id 0.
    Call<void>(Companion("set_furtherObject").c_str(), companion, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(companion->objectId, 0);
}

TEST_F(ModuleCompanionCallsTest, SlotWritesAreBracketedByTheChangeCalls) {
    ScriptObject* target = Live(u"target");
    // A nonzero start value gives the check inside the "changed" hook something to detect: it
    // passes only if the setter has reset slotState.
    companion->slotState = 7;
    EXPECT_EQ(CallsOf("set_slot1", target), (Calls{"before", "changed"}));
    EXPECT_EQ(companion->slots[0], Id(target));
    EXPECT_EQ(Call<ScriptObject*>(Companion("get_slot1").c_str(), companion), target);
    EXPECT_EQ(ModuleCompanion_EntryCount(companion), 1);

    ScriptObject* five[5] = {Live(u"a"), Live(u"b"), Live(u"c"), Live(u"d"), Live(u"e")};
    ScriptObject* array = Array({five[0], five[1], five[2], five[3], five[4]});
    companion->slotState = 7;
    // A count of 10 exceeds the five elements, so the whole array is taken, and the four slots
    // then cap it: a to d are stored and e is dropped.
    EXPECT_EQ(CallsOf("SetSlotObjects", array, int32_t{10}), (Calls{"before", "changed"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(companion->slots[i], Id(five[i])) << i;
    EXPECT_EQ(ModuleCompanion_EntryCount(companion), 4);

    struct Case {
        int32_t n;
        int stored;
    };
    ScriptObject* three = Array({five[0], five[1], five[2]});
    // A negative count, or one beyond the length, means the whole array. Slots past the stored
    // part are zeroed: after the first case fills three, the count of 2 must clear the third, and
    // 0 must clear them all.
    for (const Case& c : {Case{-1, 3}, Case{2, 2}, Case{0, 0}, Case{INT32_MAX, 3}, Case{INT32_MIN, 3}}) {
        Call<void>(Companion("SetSlotObjects").c_str(), companion, three, c.n);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(companion->slots[i], i < c.stored ? Id(five[i]) : 0) << c.n << "/" << i;
    }
}

TEST_F(ModuleCompanionCallsTest, SlotObjectsFillTheArrayFromTheLiveSlots) {
    ScriptObject* x = Live(u"x");
    ScriptObject* y = Live(u"y");
    ScriptObject* z = Live(u"z");
    ScriptObject* w = Live(u"w");
    companion->slots[0] = Id(x);
    companion->slots[1] = 0;
    companion->slots[2] = Id(y);
    companion->slots[3] = Id(z);
    ScriptObject* four = Array({nullptr, nullptr, nullptr, w});
    // The live slots are packed to the front: slot 1 is empty, so y from slot 2 lands in position
    // 1 and z in position 2. The answer is the number written.
    EXPECT_EQ(Call<int32_t>(Companion("GetSlotObjects").c_str(), companion, four), 3);
    EXPECT_EQ(At(four, 0), x);
    EXPECT_EQ(At(four, 1), y);
    EXPECT_EQ(At(four, 2), z);
    EXPECT_EQ(At(four, 3), w) << "the position after the count keeps the converted input";

    companion->slots[1] = Id(w);
    ScriptObject* two = Array({nullptr, nullptr});
    // The slots now hold x, w, y, z, and the two-element array limits the result to the first two.
    EXPECT_EQ(Call<int32_t>(Companion("GetSlotObjects").c_str(), companion, two), 2);
    EXPECT_EQ(At(two, 1), w);
    companion->slots[0] = 0x7FFFFF00;  // an id that no longer resolves is skipped
    EXPECT_EQ(Call<int32_t>(Companion("GetSlotObjects").c_str(), companion, two), 2);
    // With the first id dead, the walk goes on to fill both positions with w and y. A dead slot
    // uses up no room in the array.
    EXPECT_EQ(At(two, 0), w);
    EXPECT_EQ(Call<int32_t>(Companion("GetSlotObjects").c_str(), companion, Array({})), 0);
    EXPECT_EQ(Call<int32_t>(Companion("GetSlotObjects").c_str(), companion, static_cast<ScriptObject*>(nullptr)), 0);
}

TEST_F(ModuleCompanionCallsTest, RejectedElementRaisesBeforeAnythingIsWritten) {
    ScriptObject* x = Live(u"x");
    companion->slots[0] = Id(x);
    ScriptObject* text = Hold(runtime->NewString(u"not an object"));
    ScriptObject* array = Array({x, nullptr});
    // Element 0 is acceptable and element 1 is a string, so the failure comes only after one
    // element has converted.
    ScriptSlot_Store(ScriptArray_ReferenceSlot(array, 1), text);
    calls.clear();
    EXPECT_EQ(RaisedClass(Companion("SetSlotObjects").c_str(), companion, array, int32_t{2}), "System.ArgumentException");
    // The getter raises as well, because it converts the incoming elements although it only fills
    // the array. Neither call reaches the "before" hook or alters the array.
    EXPECT_EQ(RaisedClass<int32_t>(Companion("GetSlotObjects").c_str(), companion, array), "System.ArgumentException");
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(companion->slots[0], Id(x));
    EXPECT_EQ(At(array, 0), x);
    EXPECT_EQ(At(array, 1), text);
}

// Slot reads and writes against a model of the four slots: random array
// lengths, counts and dead ids.
TEST_F(ModuleCompanionCallsTest, SlotAccessorsFollowAModelOfTheFourSlots) {
    // The pool is held for the whole test. Each round also holds two arrays, and ends by dropping
    // held objects until only as many as the pool remain.
    std::vector<ScriptObject*> pool;
    for (int i = 0; i < 6; ++i) pool.push_back(Live(u"pooled"));
    // The fixed seed makes each run take the same sequence, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(60);
    for (int round = 0; round < 200; ++round) {
        const auto length = static_cast<size_t>(random() % 7);
        std::vector<ScriptObject*> elements(length);
        for (ScriptObject*& e : elements) e = random() % 4 == 0 ? nullptr : pool[random() % pool.size()];
        // Counts run from -3 to 8 against lengths of 0 to 6, so negative, short, exact and
        // excessive counts all occur.
        const int32_t n = static_cast<int32_t>(random() % 12) - 3;
        Call<void>(Companion("SetSlotObjects").c_str(), companion, Array(elements), n);
        int32_t model[4] = {};
        // The model of the setter: length 5 with count -2 takes 5, capped to 4, while count 3
        // takes 3. Slots not taken stay 0.
        int32_t take = n < 0 || n > static_cast<int32_t>(length) ? static_cast<int32_t>(length) : n;
        take = take < 4 ? take : 4;
        for (int32_t i = 0; i < take; ++i) model[i] = elements[i] != nullptr ? Id(elements[i]) : 0;
        for (int i = 0; i < 4; ++i) ASSERT_EQ(companion->slots[i], model[i]) << round;
        if (random() % 3 == 0) {
            companion->slots[random() % 4] = 0x7FFFFF00;  // dead
            std::memcpy(model, companion->slots, sizeof model);
        }

        const auto outLength = static_cast<size_t>(random() % 6);
        // Prefilled with a known object, so positions beyond the returned count can be checked as
        // untouched.
        ScriptObject* out = Array(std::vector<ScriptObject*>(outLength, pool[0]));
        std::vector<ScriptObject*> expected;
        // The model of the getter: walk the slots in order, skip zero and dead ids, and stop once
        // the array is full. An object stored in two slots is expected twice.
        for (int32_t id : model) {
            if (expected.size() == outLength) break;
            for (ScriptObject* p : pool)
                if (id != 0 && Id(p) == id) {
                    expected.push_back(p);
                    break;
                }
        }
        const int32_t count = Call<int32_t>(Companion("GetSlotObjects").c_str(), companion, out);
        ASSERT_EQ(count, static_cast<int32_t>(expected.size())) << round;
        for (size_t i = 0; i < outLength; ++i) ASSERT_EQ(At(out, i), i < expected.size() ? expected[i] : pool[0]) << round;
        while (held.size() > pool.size()) Drop();
    }
}

TEST_F(ModuleCompanionCallsTest, WeightsCopyAtMostFour) {
    const float weights[4] = {0.5f, 1.0f, 2.0f, kNaN};
    std::memcpy(companion->weights, weights, sizeof weights);
    // Two places more than there are weights. The 9s show that the copy stops after the fourth,
    // and the NaN weight shows that values pass through unaltered.
    float six[6] = {9, 9, 9, 9, 9, 9};
    BindingArrayOut out{six, 6, 0, 0};
    EXPECT_EQ(Call<int32_t>(Companion("GetWeights").c_str(), companion, &out), 4);
    EXPECT_EQ(six[2], 2.0f);
    EXPECT_TRUE(std::isnan(six[3]));
    EXPECT_EQ(six[4], 9.0f);
    BindingArrayOut empty{nullptr, 0, 0, 0};
    EXPECT_EQ(Call<int32_t>(Companion("GetWeights").c_str(), companion, &empty), 0);
    // The status started at 0, so the call itself set it. A missing destination is reported here
    // as well as by the count of 0.
    EXPECT_EQ(empty.status, 4);
}

TEST_F(ModuleCompanionCallsTest, NullComponentRaisesTheNullReferenceError) {
    // Goes through the whole binding table, so an entry point added later is covered too. Each
    // argument word is zero, making the component null, and the null-reference error must be the
    // one raised even where other arguments are null as well.
    for (const BindingEntry& entry : ModuleCompanionBindings_Table()) {
        std::vector<uint64_t> words(entry.signature->argumentCount, 0);
        alignas(16) unsigned char result[16] = {};
        ScriptObject* exception = runtime->CallByName(entry.name, words, result, entry.signature->resultSize).exception;
        ASSERT_NE(exception, nullptr) << entry.name;
        EXPECT_EQ(StandInRuntime::ClassName(exception->klass), "System.NullReferenceException") << entry.name;
    }
}

// The pick on a started library: the companion is found through the
// entity's component list by its class family.
TEST_F(ModuleCompanionCallsTest, PickUsesTheCompanionsCountAndWeights) {
    ScriptObject* multi = nullptr;
    ScriptSlot_Store(&multi, Add(entity, "MultiModuleComponent"));
    auto* component = static_cast<MultiModuleComponent*>(ManagedToNativeObject(multi));
    ScriptObject* lone = nullptr;
    ScriptSlot_Store(&lone, Add(NewEntity(u"alone"), "MultiModuleComponent"));
    auto* alone = static_cast<MultiModuleComponent*>(ManagedToNativeObject(lone));

    // An index of -1 draws from the seed. Any other index is clamped to the valid range, so with
    // three entries 7 gives 2 and -5 gives 0.
    auto pick = [](MultiModuleComponent* c, uint32_t seed, int32_t index) {
        const ModuleSubIndexRequest request{seed, {}, index};
        return MultiModuleComponent_PickSubIndex(c, &request);
    };
    companion->entryCount = 3;
    EXPECT_EQ(pick(component, 0, 2), 2);
    EXPECT_EQ(pick(component, 0, 7), 2);
    EXPECT_EQ(pick(component, 0, -5), 0) << "only -1 asks for a draw";
    EXPECT_EQ(pick(component, 2, -1), 2) << "a uniform draw over 3";
    EXPECT_EQ(pick(alone, 0, -1), 1) << "no companion: a uniform draw over 4";
    EXPECT_EQ(pick(alone, 0, 7), 3);

    companion->weighted = 1;
    // Only the fourth weight is nonzero, so a weighted draw must answer 3 whatever the seed.
    const float lastOnly[4] = {0.0f, 0.0f, 0.0f, 5.0f};
    std::memcpy(companion->weights, lastOnly, sizeof lastOnly);
    companion->entryCount = 4;
    for (uint32_t seed : {0u, 9u, 0xFFFFFFFFu}) EXPECT_EQ(pick(component, seed, -1), 3);
    // With nine entries but four weights, the answer must still be 3, so entries 4 to 8 have no
    // chance in a weighted draw.
    companion->entryCount = 9;  // wider than the four stored weights
    for (uint32_t seed : {0u, 9u, 0xFFFFFFFFu}) EXPECT_EQ(pick(component, seed, -1), 3);
    const float none[4] = {};
    std::memcpy(companion->weights, none, sizeof none);
    // With a total of zero there is nothing to weigh by, so the expected value is the unweighted
    // draw over all nine entries for the same seed.
    EXPECT_EQ(pick(component, 3, -1), static_cast<int32_t>(WeightedRandomIndex(3, 9, nullptr, 0.0f)))
        << "a zero total draws uniformly";
    // With no entries, both a draw and an explicit index answer 0.
    companion->entryCount = 0;
    EXPECT_EQ(pick(component, 3, -1), 0) << "no sub-index to draw from";
    EXPECT_EQ(pick(component, 3, 2), 0);
    // TearDown clears only the fixture's own slots, so these two locals are cleared before they go
    // out of scope.
    ScriptSlot_Store(&lone, nullptr);
    ScriptSlot_Store(&multi, nullptr);
}

}  // namespace
}  // namespace orrery
