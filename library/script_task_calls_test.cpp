// Script tasks as scripts start and stop them on a started library: a task
// is a managed enumerator stepped once at its start and then once a frame,
// waiting on waits and on other tasks, answered as a managed task object,
// refused on a component without an active entity, and stopped by record,
// managed task, name or all at once; and the script component that scripts
// add to an entity for them, with its invokes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_component.h"
#include "scripting/script_tasks.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// What each test enumerator yields, step by step, and how far it got.
struct Script {
    // Handed out in order, one per successful MoveNext. A null entry makes the task wait for the
    // next frame; a managed wait or task makes it wait on that object.
    std::vector<ScriptObject*> yields;
    // Counts the MoveNext calls that answered true, so the current yield is yields[steps - 1]. The
    // last call, which answers false, leaves it unchanged.
    size_t steps = 0;
};
// Keyed by the enumerator's address, so an enumerator has to stay alive for as long as its entry
// is used; NewEnumerator keeps each one for that reason.
std::map<ScriptObject*, Script> g_scripts;
ScriptClass* g_enumeratorClass = nullptr;
ScriptClass* g_flagClass = nullptr;
// MoveNext, Current and RunMethod are plain functions that get no fixture, so they reach the
// runtime, the classes and the scripts through these globals, which SetUp fills anew for each
// test.
StandInRuntime* g_runtime = nullptr;
std::vector<ScriptObject*> g_pendingYields;  // what the next enumerator a method makes yields

ScriptObject* Boxed(bool value) {
    // The flag travels as one byte in the first field of a fresh object, which is why the Flag
    // class needs a byte field of its own before this runs.
    ScriptObject* box = g_runtime->NewObject(g_flagClass);
    *static_cast<uint8_t*>(ScriptObject_FirstField(box)) = value ? 1 : 0;
    return box;
}

ScriptObject* MoveNext(ScriptObject* self, void**) {
    Script& script = g_scripts[self];
    // With two yields the calls go true (steps 1), true (steps 2), false (steps still 2). With no
    // yields the first call is already false.
    const bool more = script.steps < script.yields.size();
    if (more) ++script.steps;
    return Boxed(more);
}

ScriptObject* Current(ScriptObject* self, void**) {
    const Script& script = g_scripts[self];
    // Before the first MoveNext there is no current value, and steps - 1 would wrap around, so
    // null is answered.
    return script.steps != 0 ? script.yields[script.steps - 1] : nullptr;
}

ScriptObject* NewEnumerator(std::vector<ScriptObject*> yields) {
    // The runtime collects before each allocation during these tests, and a key in g_scripts does
    // not hold the object, so the enumerator is kept explicitly.
    ScriptObject* enumerator = g_runtime->Keep(g_runtime->NewObject(g_enumeratorClass));
    g_scripts[enumerator].yields = std::move(yields);
    return enumerator;
}

// The components' managed method that starts a task by name.
ScriptObject* RunMethod(ScriptObject*, void**) { return NewEnumerator(g_pendingYields); }

class ScriptTaskCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // With a collection ahead of each allocation, a managed object that nothing roots can be
        // gone after the next one. That makes a lost reference show up here, and it is why the
        // tests pass their tasks through Keep.
        runtime->SetCollectBeforeEveryAllocation(true);
        g_runtime = runtime;
        // These globals outlast a test, so yields and step counts of an earlier one are dropped
        // first.
        g_scripts.clear();
        g_pendingYields.clear();
        // What MoveNext answers: an object whose first field is the flag byte.
        g_flagClass = runtime->FindClass("Test", "Test", "Flag");
        // The runtime may still hold the class from an earlier test, so it is defined only when
        // the lookup finds nothing. The same goes for the classes below.
        if (g_flagClass == nullptr) {
            g_flagClass = runtime->DefineClass("Test", "Test", "Flag", runtime->objectClass());
            runtime->AddField(g_flagClass, "value", runtime->byteClass());
        }
        g_enumeratorClass = runtime->FindClass("Test", "Test", "Steps");
        if (g_enumeratorClass == nullptr) {
            g_enumeratorClass = runtime->DefineClass("Test", "Test", "Steps", runtime->objectClass());
            runtime->AddMethod(g_enumeratorClass, "MoveNext", &MoveNext);
            runtime->AddMethod(g_enumeratorClass, "get_Current", &Current);
        }
        // The task and wait classes carry a native pointer as their first field.
        if (runtime->FindClass("Orrery", "Orrery", kScriptTaskClassName) == nullptr) {
            // Eight bytes aligned to eight, the room for one native pointer on a 64-bit platform.
            // Record reads the task's pointer from this first field, and the wait test writes its
            // request there.
            ScriptClass* pointer = runtime->DefineValueType("Test", "Test", "NativePointer", 8, 8);
            runtime->AddField(runtime->DefineClass("Orrery", "Orrery", kScriptTaskClassName, runtime->objectClass()),
                              "native", pointer);
            runtime->AddField(runtime->DefineClass("Orrery", "Orrery", kScriptWaitClassName, runtime->objectClass()),
                              "native", pointer);
        }
        waitClass = runtime->FindClass("Orrery", "Orrery", kScriptWaitClassName);
        // The member's address is registered before the entity exists, so the object is covered
        // from the moment it is stored, and the allocations that follow in this set-up cannot lose
        // it.
        runtime->AddRoot(&entity);
        entity = NewEntity(u"runner");
        // Virtual, so the derived fixture can put a script component here. It reads the entity,
        // which therefore has to be made first.
        component = MakeSelf();
        ASSERT_NE(component, nullptr);
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, component);
        // Starting by name looks the method up on the component's managed class, so Run is added
        // to the class of whichever component MakeSelf gave. A class that already has it from an
        // earlier test is left as it is.
        if (runtime->FindMethod(wrapper->klass, "Run") == nullptr) runtime->AddMethod(wrapper->klass, "Run", &RunMethod);
    }
    void TearDown() override {
        // The root is the address of a fixture member, so it must be withdrawn before the fixture
        // is destroyed.
        runtime->RemoveRoot(&entity);
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    // The component the tasks run on: any component will do.
    virtual Component* MakeSelf() {
        return Entity_Transform(static_cast<GameEntity*>(ManagedToNativeObject(entity)));
    }
    // Answers the managed task, or null when the start was refused or the enumerator ended in its
    // first step.
    ScriptObject* Start(std::vector<ScriptObject*> yields) {
        return Call<ScriptObject*>("ScriptComponent_StartTask", static_cast<EngineObject*>(component),
                                   NewEnumerator(std::move(yields)));
    }
    ScriptObject* StartByName(std::vector<ScriptObject*> yields) {
        // The entry point receives a name and no enumerator, so the yields are parked here for
        // RunMethod, which copies them into a new enumerator when the component calls it.
        g_pendingYields = std::move(yields);
        const std::u16string name(u"Run");
        const ScriptStringView view = View(name);
        return Call<ScriptObject*>("ScriptComponent_StartTaskByName", static_cast<EngineObject*>(component), &view,
                                   static_cast<ScriptObject*>(nullptr));
    }
    // The field becomes null once the task has ended or was stopped, and the tests use that as the
    // sign that it is over.
    static ScriptTask* Record(ScriptObject* managedTask) {
        return *static_cast<ScriptTask**>(ScriptObject_FirstField(managedTask));
    }
    size_t Running() const { return ScriptTasks_Running(component->instanceId).size(); }
    // Goes from the managed task to its record, from the record's handle to the enumerator, and
    // from there to its script. It dereferences the record, so it may be asked only of a task that
    // is still running.
    static size_t Steps(ScriptObject* managedTask) {
        return g_scripts[g_runtime->HandleTarget(Record(managedTask)->enumerator)].steps;
    }

    ScriptObject* entity = nullptr;
    Component* component = nullptr;
    ScriptClass* waitClass = nullptr;
};

TEST_F(ScriptTaskCallsTest, ATaskStepsAtItsStartThenOnceAFrameUntilItEnds) {
    ScriptObject* task = runtime->Keep(Start({nullptr, nullptr}));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(task->klass), "Orrery.ScriptTask");
    ScriptTask* record = Record(task);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ownerId, component->instanceId);
    // The first step runs inside the start call itself, so the count is 1 before any frame has
    // passed.
    EXPECT_EQ(Steps(task), 1u);
    EXPECT_EQ(Running(), 1u);

    table->runFrame(0.1);
    EXPECT_EQ(Steps(task), 2u);
    table->runFrame(0.1);  // MoveNext answers false: the task ends
    EXPECT_EQ(Running(), 0u);
    // Ending the task also clears the pointer in the managed object, so a script that still holds
    // the object does not reach the old record.
    EXPECT_EQ(Record(task), nullptr);

    // An enumerator that ends at once answers no task.
    EXPECT_EQ(Start({}), nullptr);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(ScriptTaskCallsTest, AComponentWithoutAnActiveEntityStartsNothing) {
    // The flag is written straight into the native entity, without going through the script call
    // that deactivates one.
    GameEntity_StoreActiveFlag(static_cast<GameEntity*>(ManagedToNativeObject(entity)), false);
    // Opened just before the start, so the single entry counted below is the refusal itself.
    LogCapture log;
    EXPECT_EQ(Start({nullptr}), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 800);
    // The message names the entity, not the component.
    EXPECT_TRUE(log.Contains("runner"));
    EXPECT_EQ(Running(), 0u);
    // Not a component at all.
    EXPECT_EQ(Call<ScriptObject*>("ScriptComponent_StartTask", ManagedToNativeObject(entity),
                                  NewEnumerator({nullptr})),
              nullptr);
}

TEST_F(ScriptTaskCallsTest, TasksWaitOnWaitsAndOnOtherTasks) {
    ScriptObject* wait = runtime->Keep(runtime->NewObject(waitClass));
    // One second, which is four frames of 0.25. The managed wait carries the request in its first
    // field, where the task looks for it when the wait is yielded.
    WaitRequest* request = Call<WaitRequest*>("WaitRequest_ForSeconds", 1.0f);
    *static_cast<WaitRequest**>(ScriptObject_FirstField(wait)) = request;
    // The enumerator is kept in a variable of its own because its step count is still read after
    // the task has ended, when Steps could no longer get to it through the record.
    ScriptObject* steps = NewEnumerator({wait, nullptr});
    ScriptObject* waiting =
        runtime->Keep(Call<ScriptObject*>("ScriptComponent_StartTask", static_cast<EngineObject*>(component), steps));
    ScriptObject* inner = runtime->Keep(Start({nullptr, nullptr, nullptr}));
    // The outer task yields the inner one in its first step, so it is already waiting when the
    // start call returns.
    ScriptObject* outer = runtime->Keep(Start({inner, nullptr}));
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(outer, nullptr);
    // The wait is a link from record to record, with a flag beside it that is cleared when the
    // inner task ends.
    EXPECT_EQ(Record(outer)->awaited, Record(inner));
    EXPECT_EQ(Record(outer)->waiting, 1);

    table->runFrame(0.25);  // the wait is not done; inner steps
    EXPECT_EQ(g_scripts[steps].steps, 1u);
    EXPECT_EQ(Steps(inner), 2u);
    EXPECT_EQ(Steps(outer), 1u);
    table->runFrame(0.25);
    EXPECT_EQ(Steps(inner), 3u);
    // Inner had three yields and used the last one a frame ago, so MoveNext now answers false.
    // Outer's flag drops in this same frame, but its step count moves only in the next.
    table->runFrame(0.25);  // inner ends; outer goes on at the next frame
    EXPECT_EQ(Record(inner), nullptr);
    EXPECT_EQ(Record(outer)->waiting, 0);
    table->runFrame(0.25);
    EXPECT_EQ(Steps(outer), 2u);
    EXPECT_EQ(g_scripts[steps].steps, 1u);  // still waiting after 0.75 s
    // At most four more frames, so a task that never resumes fails the checks below and does not
    // hang the test. The resumed task takes its second step, yields null, and ends a frame later.
    for (int i = 0; i < 4 && Record(waiting) != nullptr; ++i) table->runFrame(0.25);
    EXPECT_EQ(g_scripts[steps].steps, 2u);  // resumed once the wait was done, then ended
    EXPECT_EQ(Record(waiting), nullptr);
    // Released after the waiting task has ended, because until then its managed wait still points
    // at the request.
    WaitRequest_Release(request);
}

TEST_F(ScriptTaskCallsTest, StoppingByNameTakesOnlyTheFirstTaskOfThatName) {
    // Both tasks come from the same method, so they share the name Run and differ only in the
    // order of their starts.
    ScriptObject* first = runtime->Keep(StartByName({nullptr, nullptr, nullptr}));
    ScriptObject* second = runtime->Keep(StartByName({nullptr, nullptr, nullptr}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::u16string name(u"Run"), other(u"Walk");
    ScriptStringView view = View(other);
    // No task is called Walk, so both go on running.
    Call<void>("ScriptComponent_StopTaskByName", static_cast<EngineObject*>(component), &view);
    EXPECT_EQ(Running(), 2u);
    view = View(name);
    Call<void>("ScriptComponent_StopTaskByName", static_cast<EngineObject*>(component), &view);
    EXPECT_EQ(Running(), 1u);
    // The task started first is the one that goes; one call stops one task, even though the name
    // fits two.
    EXPECT_EQ(Record(first), nullptr);
    ASSERT_NE(Record(second), nullptr);
    table->runFrame(0.1);  // the other keeps running
    EXPECT_EQ(Steps(second), 2u);
}

TEST_F(ScriptTaskCallsTest, StopByRecordManagedTaskAndAll) {
    ScriptObject* a = runtime->Keep(Start({nullptr, nullptr}));
    ScriptObject* b = runtime->Keep(Start({nullptr, nullptr}));
    ScriptObject* c = runtime->Keep(Start({nullptr, nullptr}));
    // Saved now because Record(a) answers null after the stop, and the second call below needs the
    // old pointer value.
    ScriptTask* recordA = Record(a);
    Call<void>("ScriptComponent_StopTask", static_cast<EngineObject*>(component), recordA);
    EXPECT_EQ(Record(a), nullptr);
    // A record that is no longer one of the component's tasks is left alone.
    Call<void>("ScriptComponent_StopTask", static_cast<EngineObject*>(component), recordA);
    // An entity is passed where a component is expected, so the call does nothing although the
    // record is a running one. Tasks b and c are the two still counted.
    Call<void>("ScriptComponent_StopTask", ManagedToNativeObject(entity), Record(b));
    EXPECT_EQ(Running(), 2u);
    Call<void>("ScriptComponent_StopTaskManaged", static_cast<EngineObject*>(component), b);
    EXPECT_EQ(Record(b), nullptr);
    EXPECT_EQ(Running(), 1u);
    Call<void>("ScriptComponent_StopAllTasks", static_cast<EngineObject*>(component));
    // The managed object of a task stopped together with the others is cleared too, just as with a
    // single stop.
    EXPECT_EQ(Record(c), nullptr);
    EXPECT_EQ(Running(), 0u);
    table->runFrame(0.1);  // nothing left to resume
}

// The component scripts add to an entity for their behaviour.
class ScriptComponentCallsTest : public ScriptTaskCallsTest {
protected:
    // Called from the base SetUp, so the inherited helpers such as Start and Running work on a
    // script component here without further changes.
    Component* MakeSelf() override { return AddComponent<ScriptComponent>(entity, "ScriptComponent"); }
    void TearDown() override {
        // Destroyed before the base TearDown, while the library the objects belong to is still up.
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptTaskCallsTest::TearDown();
    }
    std::vector<EngineObject*> made;
};

// Global because the invoked method is a lambda without captures, passed as a plain function
// pointer.
std::vector<ScriptObject*> g_fired;  // the targets of the invoked method, in order

TEST_F(ScriptComponentCallsTest, AScriptAddsOneToAnEntityThatOwnsIt) {
    ScriptObject* type = Type("ScriptComponent");
    ASSERT_NE(type, nullptr);
    ScriptObject* self = Wrap(component);
    EXPECT_EQ(StandInRuntime::ClassName(self->klass), "Orrery.ScriptComponent");
    EXPECT_EQ(component->ClassDescriptor()->name, std::string("ScriptComponent"));
    EXPECT_EQ(Call<ScriptObject*>("Component_GetOwner", self), entity);
    // The entity already had its transform, so the added component comes second, at index 1.
    EXPECT_EQ(Call<int32_t>("Component_IndexInOwner", self), 1);
    EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", entity, type), self);
    // Copied with its entity, as a component holding no settings.
    ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
    ScriptObject* copied = Call<ScriptObject*>("GameEntity_GetComponent", copy, type);
    ASSERT_NE(copied, nullptr);
    // The copy has a component of its own, whose owner is the copied entity and not the original.
    EXPECT_NE(copied, self);
    EXPECT_EQ(Call<ScriptObject*>("Component_GetOwner", copied), copy);
}

TEST_F(ScriptComponentCallsTest, TasksStartOnlyWhileItsEntityIsActive) {
    ScriptObject* task = runtime->Keep(Start({nullptr, nullptr}));
    ScriptObject* named = runtime->Keep(StartByName({nullptr, nullptr}));
    ASSERT_NE(task, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(Record(task)->ownerId, component->instanceId);
    EXPECT_EQ(Running(), 2u);
    table->runFrame(0.1);
    EXPECT_EQ(Steps(task), 2u);
    EXPECT_EQ(Steps(named), 2u);
    // Stopped while the entity is still active, so the refusals below start from a component with
    // no tasks.
    Call<void>("ScriptComponent_StopAllTasks", static_cast<EngineObject*>(component));
    EXPECT_EQ(Running(), 0u);

    // A script component that was never added to an entity. It goes into the made list, so
    // TearDown destroys it.
    auto* detached = NewEngineObject<ScriptComponent>(made, 58);
    struct Case {
        const char* what;
        ScriptComponent* self;
        // The name the refusal should quote: the entity's name if there is an entity, otherwise
        // the component's class name.
        const char* name;
    };
    Call<void>("GameEntity_SetActive", entity, false);
    for (const Case& c : {Case{"inactive entity", static_cast<ScriptComponent*>(component), "runner"},
                          Case{"no entity", detached, "ScriptComponent"}}) {
        SCOPED_TRACE(c.what);
        // Taken before the start and compared after it, to show that a refused start leaves no
        // entry behind in the timed queue.
        const size_t queued = TimedQueue_Global()->entries.count;
        LogCapture log;
        EXPECT_EQ(Call<ScriptObject*>("ScriptComponent_StartTask", static_cast<EngineObject*>(c.self),
                                      NewEnumerator({nullptr})),
                  nullptr);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 800);
        EXPECT_EQ(log.Entries()[0].instanceId, c.self->instanceId);
        EXPECT_TRUE(log.Contains(std::string("'") + c.name + "'"));
        EXPECT_TRUE(ScriptTasks_Running(c.self->instanceId).empty());
        EXPECT_EQ(TimedQueue_Global()->entries.count, queued);
    }
}

TEST_F(ScriptComponentCallsTest, ItsDelayedInvokesCallItsOwnMethods) {
    ScriptObject* self = Wrap(component);
    g_fired.clear();
    // Added to the managed class, which both script components share, so one definition serves
    // self and the second component alike.
    if (runtime->FindMethod(self->klass, "Fire") == nullptr)
        runtime->AddMethod(self->klass, "Fire", [](ScriptObject* target, void**) -> ScriptObject* {
            g_fired.push_back(target);
            return nullptr;
        });
    ScriptObject* other = Hold(NewEntity(u"other"));
    auto* second = AddComponent<ScriptComponent>(other, "ScriptComponent");
    ASSERT_NE(second, nullptr);
    const std::u16string fire(u"Fire");
    const ScriptStringView view = View(fire);
    // The same method name is queued on two components. An invoke belongs to its component, so the
    // cancel below, given the second one, must leave the first one's pending.
    for (ScriptComponent* c : {static_cast<ScriptComponent*>(component), second})
        Call<void>("ScriptComponent_InvokeDelayed", static_cast<EngineObject*>(c), &view, 0.5f, 0.0f);
    EXPECT_TRUE(Call<bool>("ScriptComponent_IsInvokePending", static_cast<EngineObject*>(component), &view));
    Call<void>("ScriptComponent_CancelInvoke", static_cast<EngineObject*>(second), &view);
    EXPECT_FALSE(Call<bool>("ScriptComponent_IsAnyInvokePending", static_cast<EngineObject*>(second)));
    EXPECT_TRUE(Call<bool>("ScriptComponent_IsAnyInvokePending", static_cast<EngineObject*>(component)));

    // One frame of a full second passes the 0.5 s delay. The list then holds self exactly once:
    // the first invoke fired a single time, and the cancelled one did not fire.
    table->runFrame(1.0);
    EXPECT_EQ(g_fired, std::vector<ScriptObject*>{self});
    // Having fired, the invoke is no longer pending; it does not repeat.
    EXPECT_FALSE(Call<bool>("ScriptComponent_IsInvokePending", static_cast<EngineObject*>(component), &view));
}

}  // namespace
}  // namespace orrery
