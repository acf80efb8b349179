// The interface layer's event records, their queue and the active-id
// callbacks as scripts call them on a started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bindings/display/context_event_bindings.h"
#include "display/interface_layer/context_event.h"
#include "display/interface_layer/per_context_manager.h"
#include "library/script_call_test_support.h"
#include "scripting/script_callbacks.h"
#include "services/logging/log_report.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Records made through Event() are collected in a list and destroyed through the script entry
// point after the test. Anything in that list must not be freed by other code, or it would be
// destroyed twice.
class ContextEventCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        for (ContextEvent* event : made) Call<void>("ContextEvent_Destroy", event);
        // The current index is a global that a test changes, so it is put back here to keep it
        // from reaching the next test.
        CurrentContextIndex = -1;
        ScriptCallTest::TearDown();
    }
    ContextEvent* Event(int32_t slot) {
        ContextEvent* event = Call<ContextEvent*>("ContextEvent_Create", slot);
        made.push_back(event);
        return event;
    }
    // Stores a type and reads it back through GetType, which applies the manager's filter, so the
    // result can differ from what was stored.
    int64_t Type(ContextEvent* event, int32_t stored) {
        Call<void>("ContextEvent_SetType", event, stored);
        return Call<int64_t>("ContextEvent_GetType", event);
    }
    std::vector<ContextEvent*> made;
};

TEST_F(ContextEventCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : ContextEventBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(ContextEventCallsTest, NewRecordsCarryTheirDefaultsAndTheirSlot) {
    const int64_t before = AllocatorHub_LabelStats(kContextEventLabel).blocks;
    ContextEvent* event = Event(3);
    // Creating a record adds exactly one block under the record's label; the tests on ownership
    // rely on this to count records.
    EXPECT_EQ(AllocatorHub_LabelStats(kContextEventLabel).blocks, before + 1);
    EXPECT_EQ(event->type, 1003);
    EXPECT_EQ(event->valueF, 1.0f);
    EXPECT_EQ(event->slot, 3);
    EXPECT_EQ(event->text.label, kContextEventTextLabel);
    EXPECT_EQ(Call<int64_t>("ContextEvent_GetType", event), 1003);

    Call<void>("ContextEvent_SetValueK", event, 0x12345);  // low 16 bits
    EXPECT_EQ(Call<uint32_t>("ContextEvent_GetValueK", event), 0x2345u);
    Call<void>("ContextEvent_SetValueL", event, -1);
    // Only 16 set bits of -1 are kept and they read back zero-extended, giving 0xFFFF and not
    // 0xFFFFFFFF.
    EXPECT_EQ(Call<uint32_t>("ContextEvent_GetValueL", event), 0xFFFFu);
    Call<void>("ContextEvent_SetValueC", event, -2);  // sign-extended
    EXPECT_EQ(event->valueC, -2);
    Call<void>("ContextEvent_SetValueE", event, 17);
    EXPECT_EQ(Call<int32_t>("ContextEvent_GetValueE", event), 17);
    const Vector2f point{1.5f, -2.5f};
    Call<void>("ContextEvent_SetPointH", event, &point);
    Vector2f out{};
    Call<void>("ContextEvent_GetPointH", event, &out);
    EXPECT_EQ(out.y, -2.5f);
    // The last character takes two bytes in UTF-8, so 43 UTF-16 units become 44 bytes. That is too
    // long for inline storage, which gives the pointer comparisons below real heap storage to
    // compare.
    const std::u16string text = u"a text longer than thirty-one UTF-8 bytes \u00e9";
    const ScriptStringView view = View(text);
    Call<void>("ContextEvent_SetText", event, &view);
    ScriptStringView result{nullptr, 0};
    Call<void>("ContextEvent_GetText", event, &result);
    EXPECT_EQ(TakeText(&result), "a text longer than thirty-one UTF-8 bytes \xc3\xa9");

    // A clone copies everything, its text under the source's label.
    event->valueJ = 44;
    event->flag = 1;
    ContextEvent* clone = Call<ContextEvent*>("ContextEvent_Clone", event);
    // The clone does not come from Event(), so it has to be added to the list by hand to be
    // destroyed.
    made.push_back(clone);
    EXPECT_EQ(clone->slot, 3);
    EXPECT_EQ(clone->valueJ, 44);
    EXPECT_EQ(clone->flag, 1);
    EXPECT_EQ(clone->valueC, -2);
    EXPECT_TRUE(ShortString_Equals(clone->text, event->text));
    // Equal text at a different address: the clone has its own storage, so either record can be
    // destroyed without harming the other.
    EXPECT_NE(ShortString_CStr(clone->text), ShortString_CStr(event->text));

    // Assigning keeps the destination's label; self-assignment keeps the text.
    ContextEvent* other = Event(0);
    // The text is rebuilt under label 1 so that it differs from the source's label; otherwise the
    // check after the assignment could not tell a kept label from a copied one. Destroying it
    // first releases the old string.
    ShortString_Destroy(other->text);
    ShortString_InitWithLabel(other->text, 1);
    Call<ContextEvent*>("ContextEvent_Assign", other, event);
    EXPECT_EQ(other->text.label, 1);
    EXPECT_EQ(other->slot, 3);
    const char* storage = ShortString_CStr(event->text);
    Call<ContextEvent*>("ContextEvent_Assign", event, event);
    // The same address afterwards means that assigning a record to itself neither released nor
    // reallocated its text.
    EXPECT_EQ(ShortString_CStr(event->text), storage);

    ContextEvent target;
    Call<ContextEvent*>("ContextEvent_CopyConstruct", &target, event);
    EXPECT_EQ(target.valueK, 0x2345);
    EXPECT_TRUE(ShortString_Equals(target.text, event->text));
    // The target is a local that Create did not allocate, so it is not passed to Destroy; only the
    // text copied into it needs releasing.
    ShortString_Destroy(target.text);
    Call<void>("ContextEvent_Destroy", static_cast<ContextEvent*>(nullptr));
}

TEST_F(ContextEventCallsTest, TheTypeReadsThroughTheFilterOfTheRecordsOwnManager) {
    PerContextManager* manager = ContextManagerTable[2];
    ContextEvent* event = Event(2);
    CurrentContextIndex = 5;  // the record reaches slot 2 whatever is current
    manager->enabled = 0;
    // With the manager disabled, types 3, 1003 and -1 all read as 11, while 8 still reads as
    // itself.
    EXPECT_EQ(Type(event, 3), 11);
    EXPECT_EQ(Type(event, 8), 8);
    EXPECT_EQ(Type(event, 1003), 11);
    EXPECT_EQ(Type(event, -1), 11);
    Call<void>("ContextEvent_MarkUsed", event);
    // Marking the record used makes it read as 12, even though the manager is still disabled and
    // would have turned the stored -1 into 11.
    EXPECT_EQ(Call<int64_t>("ContextEvent_GetType", event), 12);

    manager->enabled = 1;
    manager->filterFlag = 0;
    struct Case {
        int32_t stored;
        int64_t read;
    };
    // Enabled but with the filter flag off, 9, 0 and 16 read as 11 while 17, 2, -1 and 1003 pass
    // through. Each case stores a new type first, so the used mark from above does not carry over.
    for (const Case& c : {Case{9, 11}, Case{17, 17}, Case{0, 11}, Case{16, 11}, Case{2, 2}, Case{-1, -1},
                          Case{1003, 1003}})
        EXPECT_EQ(Type(event, c.stored), c.read) << c.stored;
    manager->filterFlag = 1;
    // The same stored 9 that read as 11 with the flag off now comes through unchanged.
    EXPECT_EQ(Type(event, 9), 9);
}

TEST_F(ContextEventCallsTest, ASlotOutsideTheManagersRaisesTheIndexError) {
    ContextEvent* event = Event(0);
    // Valid slots are 0 to 7. Setting a bad slot is accepted; the error is raised only when a call
    // has to reach the manager.
    for (int32_t slot : {8, -1, 1000}) {
        Call<void>("ContextEvent_SetSlot", event, slot);
        EXPECT_EQ(RaisedClass<int64_t>("ContextEvent_GetType", event), "System.IndexOutOfRangeException") << slot;
        EXPECT_EQ(RaisedClass<int32_t>("ContextEvent_Handle", event, 1), "System.IndexOutOfRangeException");
        EXPECT_EQ(RaisedClass("ContextEvent_MakeCurrent", event), "System.IndexOutOfRangeException");
    }
    Call<void>("ContextEvent_SetSlot", event, 8);
    const std::string message = Raised("ContextEvent_GetType", event);
    EXPECT_NE(message.find("Index 8"), std::string::npos) << message;
    EXPECT_NE(message.find("highest valid index 7"), std::string::npos) << message;
    // Slot 7 is the last valid one, so the same call that raised for 8 now returns its argument.
    Call<void>("ContextEvent_SetSlot", event, 7);
    EXPECT_EQ(Call<int32_t>("ContextEvent_Handle", event, 1), 1);
}

TEST_F(ContextEventCallsTest, MakeCurrentFreesOnlyAnOwnedPreviousEvent) {
    PerContextManager* manager = ContextManagerTable[1];
    ContextEvent* first = Event(1);
    Call<void>("ContextEvent_MakeCurrent", first);
    EXPECT_EQ(manager->currentEvent, first);
    // Making a record current does not hand it over: the manager points to it, but the fixture
    // still destroys it.
    EXPECT_EQ(manager->ownsEvent, 0);
    manager->ownsEvent = 1;
    Call<void>("ContextEvent_MakeCurrent", first);  // already current: kept, still owned
    EXPECT_EQ(manager->ownsEvent, 1);

    // An owned event the manager holds goes when another becomes current.
    ContextEvent* owned = ContextEvent_Create(1);
    // The owned flag is still 1 from above, so swapping the pointer makes the manager the owner of
    // this record and leaves the first one to the fixture.
    manager->currentEvent = owned;
    const int64_t before = AllocatorHub_LabelStats(kContextEventLabel).blocks;
    ContextEvent* second = Event(1);
    Call<void>("ContextEvent_MakeCurrent", second);
    EXPECT_EQ(AllocatorHub_LabelStats(kContextEventLabel).blocks, before);  // one made, one freed
    EXPECT_EQ(manager->currentEvent, second);
    EXPECT_EQ(manager->ownsEvent, 0);
    // The fixture destroys the second record in TearDown, so the manager must not keep a pointer
    // to it.
    manager->currentEvent = nullptr;
}

TEST_F(ContextEventCallsTest, TheQueuePopsOldestFirstAndPeeksOnlyQueuedEntries) {
    // One record is pushed again and again with a new value each time. The entries keep the values
    // they were pushed with, so the queue holds copies and not pointers to this record.
    ContextEvent* event = Event(0);
    for (int32_t i = 0; i < 7; ++i) {
        Call<void>("ContextEvent_SetValueE", event, i);
        Call<void>("ContextEventQueue_Push", event);
    }
    ContextEvent* buffer = Event(0);
    // Six pops leave one entry, value 6, and move the head to 6, so that the pushes below run past
    // the end of the eight slots.
    for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(Call<uint8_t>("ContextEventQueue_Pop", buffer), 1);
    // Set after the first seven pushes, so only values 7 and 8 carry this text.
    const std::u16string text = u"queued text that lives on the heap, not inline";
    const ScriptStringView view = View(text);
    Call<void>("ContextEvent_SetText", event, &view);
    for (int32_t i = 7; i < 9; ++i) {
        Call<void>("ContextEvent_SetValueE", event, i);
        Call<void>("ContextEventQueue_Push", event);
    }
    ContextEventQueue* queue = g_contextEventQueue;
    // The index checks below depend on this exact layout: value 6 in slot 6, 7 in slot 7 and 8 in
    // slot 0. The asserts stop the test if it differs.
    ASSERT_EQ(queue->capacity, 8u);
    ASSERT_EQ(queue->head, 6u);
    ASSERT_EQ(Call<int32_t>("ContextEventQueue_Count"), 3);

    // Outside the queued entries the buffer is left alone (slot 5 was popped).
    buffer->valueE = -99;
    // Three entries are queued, so valid positions are 0 to 2, counted from the oldest and not
    // from slot 0.
    for (int32_t index : {3, -1, 100}) Call<void>("ContextEventQueue_Peek", index, buffer);
    EXPECT_EQ(buffer->valueE, -99);
    // Position 2 from head 6 is slot (6 + 2) % 8 = 0.
    Call<void>("ContextEventQueue_Peek", 2, buffer);
    EXPECT_EQ(buffer->valueE, 8);
    EXPECT_EQ(queue->entries[0]->valueE, 8);  // wrapped round to slot 0

    for (int32_t expected : {6, 7, 8}) {
        ASSERT_EQ(Call<uint8_t>("ContextEventQueue_Pop", buffer), 1);
        EXPECT_EQ(buffer->valueE, expected);
    }
    EXPECT_STREQ(ShortString_CStr(buffer->text), "queued text that lives on the heap, not inline");
    // Stepping on from 6 three times would leave the head at 1; it reads 0 because the queue
    // resets its head once it is empty.
    EXPECT_EQ(queue->head, 0u);
    EXPECT_EQ(queue->count, 0u);
    buffer->valueE = -5;
    // Popping an empty queue returns 0 and leaves the caller's buffer as it was.
    EXPECT_EQ(Call<uint8_t>("ContextEventQueue_Pop", buffer), 0);
    EXPECT_EQ(buffer->valueE, -5);

    // A full ring doubles and keeps the order; clear empties it.
    for (int32_t i = 0; i < 10; ++i) Call<void>("ContextEventQueue_Push", event);
    // The ring has 8 slots, so the ninth push forces the growth to 16 and the tenth fits.
    EXPECT_EQ(queue->capacity, 16u);
    EXPECT_EQ(Call<int32_t>("ContextEventQueue_Count"), 10);
    Call<void>("ContextEventQueue_Clear");
    EXPECT_EQ(Call<int32_t>("ContextEventQueue_Count"), 0);
}

// The callbacks are plain functions with no object to keep state in, so they report through these
// globals, which the test resets before use.
int g_activations = 0;
int g_deactivations = 0;
int32_t g_activeIdSeen = -1;
bool g_throw = false;
ScriptObject* Activated(ScriptObject*, void**) {
    ++g_activations;
    // Reads the active id while the callback runs, which lets the test tell whether the id changes
    // before or after it. The count and this read come ahead of the raise, so they are recorded
    // even when it throws.
    g_activeIdSeen = PerContextManager_Get()->idCounter->activeId;  // not set yet
    if (g_throw) {
        StandInRuntime* runtime = StandInRuntime::Current();
        runtime->Raise(runtime->NewException("System", "InvalidOperationException", "callback failed"));
    }
    return nullptr;
}
ScriptObject* Deactivated(ScriptObject*, void**) {
    ++g_deactivations;
    return nullptr;
}

TEST_F(ContextEventCallsTest, ActiveIdChangesAfterTheCallbackAndAThrownExceptionIsOnlyReported) {
    ScriptClass* klass = runtime->DefineClass("Orrery", "Orrery", "InterfaceCallbacks", runtime->objectClass());
    ScopedHooks<ScriptCallbacks> script(g_scriptCallbacks);
    ScriptCallbacks* callbacks = &script.Edit();
    callbacks->slots[kScriptCallbackContextActivated] = {runtime->AddMethod(klass, "Activated", &Activated), 0, 0, 5,
                                                         true};
    callbacks->slots[kScriptCallbackContextDeactivated] = {runtime->AddMethod(klass, "Deactivated", &Deactivated), 0,
                                                           0, 5, true};
    g_activations = g_deactivations = 0;
    g_throw = false;
    PerContextManager* manager = PerContextManager_Get();
    // Written directly, without a callback, so that the activation below has a known old id to
    // observe: the callback must see 3, and only afterwards is the id 9.
    manager->idCounter->activeId = 3;
    Call<void>("PerContextManager_SetActive", 9);
    EXPECT_EQ(g_activations, 1);
    EXPECT_EQ(g_activeIdSeen, 3);
    EXPECT_EQ(manager->idCounter->activeId, 9);
    Call<void>("PerContextManager_SetActive", 0);  // id 0 runs the deactivation callback
    EXPECT_EQ(g_deactivations, 1);
    // The id was already set to 0 by the call above, yet clearing runs the deactivation callback
    // again, so the count reaches 2 while activations stay at 1.
    Call<void>("PerContextManager_ClearActive");
    EXPECT_EQ(g_deactivations, 2);
    EXPECT_EQ(g_activations, 1);

    g_throw = true;
    LogCapture log;
    Call<void>("PerContextManager_SetActive", 4);  // raises nothing to the script
    // The id still changes to 4 although the callback threw; the exception ends up in the log with
    // its message.
    EXPECT_EQ(manager->idCounter->activeId, 4);
    EXPECT_TRUE(log.Contains("callback failed"));
    g_throw = false;
}

}  // namespace
}  // namespace orrery
