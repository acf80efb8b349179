// Delayed invokes and waits as scripts schedule them on a started library:
// the entries they queue, the order they run in, cancelling by component
// and name, and the wait requests with their references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bindings/objects/timed_callback_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/scheduling/timed_callback_queue.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_methods.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

std::vector<std::string> g_invoked;

class TimedCallbackCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        runtime->SetCollectBeforeEveryAllocation(true);
        g_invoked.clear();
        for (ScriptObject** slot : {&first, &second}) {
            runtime->AddRoot(slot);
            *slot = NewEntity(slot == &first ? u"first" : u"second");
        }
        // The managed side's methods on the entities' class; each records its name.
        if (runtime->FindMethod(first->klass, "Fire") == nullptr) {
            runtime->AddMethod(first->klass, "Fire", [](ScriptObject*, void**) -> ScriptObject* {
                g_invoked.push_back("Fire");
                return nullptr;
            });
            runtime->AddMethod(first->klass, "Reload", [](ScriptObject*, void**) -> ScriptObject* {
                g_invoked.push_back("Reload");
                return nullptr;
            });
        }
        queue = TimedQueue_Global();
        ASSERT_NE(queue, nullptr);
        baseline = queue->entries.count;
    }
    void TearDown() override {
        for (ScriptObject** slot : {&first, &second}) runtime->RemoveRoot(slot);
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    EngineObject* Native(ScriptObject* wrapper) { return ManagedToNativeObject(wrapper); }
    void Invoke(ScriptObject* self, const char16_t* method, float delay, float rate) {
        const std::u16string text(method);
        const ScriptStringView view = View(text);
        Call<void>("ScriptComponent_InvokeDelayed", Native(self), &view, delay, rate);
    }
    bool Pending(ScriptObject* self, const char16_t* method) {
        const std::u16string text(method);
        const ScriptStringView view = View(text);
        return Call<bool>("ScriptComponent_IsInvokePending", Native(self), &view);
    }
    // The queue's entries in time order, past the ones start-up left.
    std::vector<TimedCallbackEntry> Entries() const {
        std::vector<TimedCallbackEntry> out;
        for (OrderedTreeLinks* n = OrderedTree_First(&queue->entries); n != queue->entries.head; n = OrderedTree_Next(n))
            out.push_back(TimedQueue_EntryOf(n));
        return out;
    }
    static void SetClock(RationalTime& clock, double seconds) {
        clock = {static_cast<int64_t>(seconds * kRationalTimeRate), kRationalTimeRate, 1};
    }

    ScriptObject* first = nullptr;
    ScriptObject* second = nullptr;
    TimedCallbackQueue* queue = nullptr;
    uint64_t baseline = 0;
};

TEST_F(TimedCallbackCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : TimedCallbackBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(TimedCallbackCallsTest, AnInvokeIsQueuedOnTheEarlierOfTheFirstTwoClocks) {
    TimeService* time = TimeService_Get();
    SetClock(time->clock1, 5.0);
    SetClock(time->clock2, 3.0);
    ASSERT_EQ(baseline, 0u);
    Invoke(first, u"Fire", 2.0f, 0.5f);
    std::vector<TimedCallbackEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const TimedCallbackEntry& e = entries[0];
    EXPECT_EQ(e.dueTime, 2.0 + 3.0);
    EXPECT_EQ(e.dueFrame, -1);
    uint32_t param;
    std::memcpy(&param, &e.interval, sizeof param);
    EXPECT_EQ(param, 0x3F000000u);
    EXPECT_EQ(e.repeat, 1);
    EXPECT_EQ(e.flags, 3);
    EXPECT_EQ(e.targetId, Native(first)->instanceId);
    EXPECT_STREQ(static_cast<const char*>(e.data), "Fire");
    EXPECT_EQ(e.callback, &ScriptInvoke_ByNameCallback);

    struct Case {
        float rate;
        uint8_t repeat;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{-0.0f, 0}, Case{std::nanf(""), 1}, Case{2.0f, 1}}) {
        Call<void>("ScriptComponent_CancelAllInvokes", Native(first));
        Invoke(first, u"Fire", 1.0f, c.rate);
        entries = Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].repeat, c.repeat) << c.rate;
    }
}

TEST_F(TimedCallbackCallsTest, DueInvokesRunTheirMethodsInTheOrderScheduled) {
    Invoke(first, u"Reload", 0.5f, 0.0f);
    Invoke(second, u"Fire", 0.5f, 0.0f);
    Invoke(first, u"Fire", 0.5f, 0.0f);
    Invoke(first, u"NoSuchMethod", 0.5f, 0.0f);  // runs, finds nothing to call
    EXPECT_EQ(table->runFrame(1.0), 4);
    EXPECT_EQ(g_invoked, (std::vector<std::string>{"Reload", "Fire", "Fire"}));
    EXPECT_EQ(queue->entries.count, 0u);
    EXPECT_FALSE(Call<bool>("ScriptComponent_IsAnyInvokePending", Native(first)));
}

TEST_F(TimedCallbackCallsTest, CancellingTakesOnlyThatComponentsInvokesOfThatName) {
    Invoke(first, u"Fire", 1.0f, 0.0f);
    Invoke(first, u"Fire", 2.0f, 1.0f);
    Invoke(first, u"Reload", 1.0f, 0.0f);
    Invoke(second, u"Fire", 1.0f, 0.0f);
    EXPECT_TRUE(Pending(first, u"Fire"));
    EXPECT_FALSE(Pending(first, u"fire"));

    const std::u16string fire(u"Fire");
    const ScriptStringView view = View(fire);
    Call<void>("ScriptComponent_CancelInvoke", Native(first), &view);
    EXPECT_FALSE(Pending(first, u"Fire"));
    EXPECT_TRUE(Pending(first, u"Reload"));
    EXPECT_TRUE(Pending(second, u"Fire"));
    EXPECT_EQ(queue->entries.count, 2u);

    // A null name matches nothing.
    const ScriptStringView* none = nullptr;
    Call<void>("ScriptComponent_CancelInvoke", Native(first), none);
    EXPECT_FALSE(Call<bool>("ScriptComponent_IsInvokePending", Native(first), none));
    EXPECT_TRUE(Call<bool>("ScriptComponent_IsAnyInvokePending", Native(first)));

    Call<void>("ScriptComponent_CancelAllInvokes", Native(first));
    EXPECT_FALSE(Call<bool>("ScriptComponent_IsAnyInvokePending", Native(first)));
    EXPECT_TRUE(Call<bool>("ScriptComponent_IsAnyInvokePending", Native(second)));

    // Without a component the owner is 0.
    EngineObject* nobody = nullptr;
    Call<void>("ScriptComponent_InvokeDelayed", nobody, &view, 1.0f, 0.0f);
    EXPECT_EQ(Entries().back().targetId, 0);
    EXPECT_TRUE(Call<bool>("ScriptComponent_IsAnyInvokePending", nobody));
}

TEST_F(TimedCallbackCallsTest, WaitsAreQueuedOnTheirClocksAndDoneWhenTheyRun) {
    TimeService* time = TimeService_Get();
    SetClock(time->clock1, 4.0);
    SetClock(time->clock2, 2.0);
    SetClock(time->clock3, 6.0);
    time->frameCounter = 10;
    struct Case {
        const char* entry;
        float seconds;  // for the timed wait
        double time;
        int64_t frame;
        int32_t kind;
    };
    const Case cases[] = {
        {"WaitRequest_ForNextFrame", 0, 2.0, 11, 0x8A},
        {"WaitRequest_ForSeconds", 0, 2.0, 11, 0x8A},
        {"WaitRequest_ForSeconds", 1.5f, 3.5, 11, 0x8A},
        {"WaitRequest_OnFirstClock", 0, 4.0, -1, 0x81},
        {"WaitRequest_OnThirdClock", 0, 6.0 - kThirdClockWaitOffset, -1, 0xA0},
    };
    std::vector<WaitRequest*> requests;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        WaitRequest* request = std::strcmp(c.entry, "WaitRequest_ForSeconds") == 0
                                   ? Call<WaitRequest*>(c.entry, c.seconds)
                                   : Call<WaitRequest*>(c.entry);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->refCount.load(), 2);  // the script's and the queue's
        EXPECT_EQ(request->done, 0);
        const std::vector<TimedCallbackEntry> entries = Entries();
        const auto e = std::find_if(entries.begin(), entries.end(),
                                    [&](const TimedCallbackEntry& x) { return x.data == request; });
        ASSERT_NE(e, entries.end());
        EXPECT_DOUBLE_EQ(e->dueTime, c.time);
        EXPECT_EQ(e->dueFrame, c.frame);
        EXPECT_EQ(e->flags, c.kind);
        EXPECT_EQ(e->targetId, 0);
        requests.push_back(request);
    }
    table->runFrame(2.0);
    for (WaitRequest* request : requests) {
        EXPECT_EQ(request->done, 1);
        EXPECT_EQ(request->refCount.load(), 1);  // the queue let go
        WaitRequest_Release(request);
    }
}

TEST_F(TimedCallbackCallsTest, FrameHooksAreQueuedOncePerRun) {
    Call<void>("TimedCallbacks_RegisterFrameHooks");
    Call<void>("TimedCallbacks_RegisterFrameHooks");
    std::vector<TimedCallbackEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    std::vector<int32_t> kinds{entries[0].flags, entries[1].flags};
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int32_t>{0x8A, 0x1A0}));
    for (const TimedCallbackEntry& e : entries) {
        EXPECT_EQ(e.repeat, 1);
        EXPECT_EQ(e.data, nullptr);
    }
    // They stay queued frame after frame.
    table->runFrame(0.5);
    table->runFrame(0.5);
    EXPECT_EQ(Entries().size(), 2u);
}

}  // namespace
}  // namespace orrery
