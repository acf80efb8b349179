// The external simulation element entry points as scripts call them on a
// started library, against the recording stand-in simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bindings/simulation/external_sim_element_bindings.h"
#include "objects/entities/component.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/hook_registry.h"
#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/external_sim_element.h"

namespace orrery {
namespace {

class ExternalSimElementCallsTest : public ScriptCallTest {
protected:
    // Made once the library has installed its own, which it answers in place of.
    void SetUp() override {
        ScriptCallTest::SetUp();
        standIn = std::make_unique<ExternalSimStandIn>();
        // The numbers differ so that each can be recognised in a recorded call: 9 as the scene, 7
        // as the further address word or the refresh target, and 0x7FFFFFF0 as the target.
        owner = NewObject(7, 9, 0x7FFFFFF0);
        element = NewElement(owner, 3);
        element->vector[0] = 1;
        element->vector[1] = 2;
        element->vector[2] = 3;
        element->scalar = 4.5f;
    }
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        standIn.reset();
        ScriptCallTest::TearDown();
    }
    ExternalSimObject* NewObject(uint64_t x, uint64_t y, int32_t handle) {
        auto* object = NewEngineObject<ExternalSimObject>(made, 1);
        object->wordX = x;
        object->wordY = y;
        object->simulationHandle = handle;
        return object;
    }
    ExternalSimElement* NewElement(ExternalSimObject* ownerObject, int32_t index) {
        auto* result = NewEngineObject<ExternalSimElement>(made, 1);
        // Goes through the setter instead of writing ownerObject, so that the owner's later
        // destruction clears the element's pointer. A null owner is allowed and gives an element
        // that is not ready.
        ExternalSimElement_SetOwnerObject(result, ownerObject);
        result->elementIndex = index;
        return result;
    }
    // The script's component of the class, added to a new entity and held
    // for the test, and its native component.
    template <class T>
    ScriptObject* AddToNewEntity(const char* type, T** native) {
        // Both wrappers are held for the rest of the test. The native component does not go into
        // made, because its entity has it; the caller must check the pointer, which is null when
        // the component is not a T.
        ScriptObject* entity = Hold(NewEntity(u"simulated"));
        ScriptObject* added = Hold(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(type)));
        *native = dynamic_cast<T*>(ManagedToNativeObject(added));
        return added;
    }
    std::unique_ptr<ExternalSimStandIn> standIn;
    std::vector<EngineObject*> made;  // destroyed at tear-down
    ExternalSimObject* owner = nullptr;
    ExternalSimElement* element = nullptr;
    // The script's 72-byte state record.
    struct ScriptState {
        uint8_t groups[48];
        float values[3];
        // Padding: 48 bytes of groups and 12 of values end at offset 60, and these four bring the
        // object pointer to 64, the 8-byte boundary it needs. With its 8 bytes the record is 72
        // long.
        uint8_t unused[4];
        ScriptObject* object;
    };
    static_assert(sizeof(ScriptState) == 72);
};

TEST_F(ExternalSimElementCallsTest, ResetClearsTheCachedValueTurnsTheFlagOnAndTellsTheService) {
    // Static so that the lambda below can reach it without a capture, which a plain function
    // pointer could not carry.
    static ExternalSimObject* t_resetOwner = nullptr;
    ScopedHooks<ExternalSimServiceHooks> service(ExternalSimService);
    service.Edit().onElementReset = [](ExternalSimObject* owner) { t_resetOwner = owner; };
    // Starts at a non-zero value, or the check for 0 after the reset would pass without any
    // clearing.
    element->cachedRecordValue = 8.0f;
    Call<void>("ExternalSimElement_Reset", element);
    EXPECT_EQ(element->cachedRecordValue, 0.0f);
    // One call only: unlike a value setter, a reset does not refresh the owner.
    ASSERT_EQ(standIn->Calls().size(), 1u);
    EXPECT_EQ(standIn->Calls()[0].command, 0x20000011u);
    EXPECT_EQ(standIn->Calls()[0].PayloadAs<ElementFlagRecord>().value, 1);
    EXPECT_EQ(t_resetOwner, owner);
}

// The stand-in keeps the last calls only: a long run of calls, as the
// shipped library's recorder sees, holds it at its bound.
TEST_F(ExternalSimElementCallsTest, TheRecorderKeepsTheLastCallsOnly) {
    // Each set sends its value and then refreshes the owner: two calls.
    for (size_t i = 0; i < kExternalSimRecordedCalls; ++i)
        Call<void>("ExternalSimElement_SetValueA", element, static_cast<float>(i));
    ASSERT_EQ(standIn->Calls().size(), kExternalSimRecordedCalls);
    // With N the bound, N sets make 2N calls and the last N are kept, which is the last N / 2
    // sets. For N = 8 these would be the sets of 4 to 7: the first kept value is N / 2 and the
    // last N - 1.
    const std::vector<ExternalSimCall> sets = standIn->CallsOf(0x20000025u);
    ASSERT_EQ(sets.size(), kExternalSimRecordedCalls / 2);
    EXPECT_EQ(sets.front().PayloadAs<ElementScalarRecord>().value, static_cast<float>(kExternalSimRecordedCalls / 2));
    EXPECT_EQ(sets.back().PayloadAs<ElementScalarRecord>().value, static_cast<float>(kExternalSimRecordedCalls - 1));
}

// The state the simulation answers, with the object it names handed to the
// script as that object's one wrapper; without an object the record keeps
// its values and its own object comes back.
TEST_F(ExternalSimElementCallsTest, StateComesBackWithTheWrapperOfItsObject) {
    // A wrapper of a different object, so the test can tell a record that kept its object from one
    // that was given the simulation's.
    ScriptObject* ownWrapper = NewWrappedObject(made, 1);
    // Built and registered by hand without a wrapper, so that the first GetState that names it has
    // to produce one. Being in made, it is destroyed at tear-down.
    auto* simObject = new (MemoryLabel_Allocate(sizeof(EngineObject), alignof(EngineObject), 1, __FILE__,
                                                __LINE__)) EngineObject(1);
    Object_RegisterNewInstance(simObject);
    made.push_back(simObject);

    static EngineObject* t_answer = nullptr;
    static int32_t t_askedIndex;
    // Assigned here and not in the declaration, because a static is initialised once per process
    // and would keep the old index if the test ran again.
    t_askedIndex = 0;
    // The payload goes both ways: it arrives with the element's index and is overwritten with the
    // answer.
    standIn->SetHandler(0x20000013u, [](uint64_t, const SimAddress*, void* payload) {
        auto* state = static_cast<ElementStateRecord*>(payload);
        t_askedIndex = state->elementIndex;
        // Writes 1 to 48, so no byte is zero and a copy that is shifted or cut short shows up in
        // the checks.
        for (size_t i = 0; i < sizeof state->groups; ++i) state->groups[i] = static_cast<uint8_t>(i + 1);
        state->values[0] = 1.5f;
        state->values[1] = -2.5f;
        state->values[2] = 3.25f;
        state->object = t_answer;
    });

    ScriptState state{};
    state.values[1] = 9.0f;
    state.object = ownWrapper;
    t_answer = nullptr;
    // The handler fills the groups and values this time too, but names no object. The script's
    // record must then stay whole: groups[0] remains 0 instead of becoming 1, and values[1]
    // remains 9 instead of -2.5.
    EXPECT_FALSE(Call<bool>("ExternalSimElement_GetState", element, &state));
    EXPECT_EQ(t_askedIndex, 3);
    EXPECT_EQ(state.groups[0], 0);
    EXPECT_EQ(state.values[1], 9.0f);
    EXPECT_EQ(state.object, ownWrapper);

    t_answer = simObject;
    EXPECT_TRUE(Call<bool>("ExternalSimElement_GetState", element, &state));
    for (size_t i = 0; i < sizeof state.groups; ++i) EXPECT_EQ(state.groups[i], i + 1) << i;
    EXPECT_EQ(state.values[0], 1.5f);
    EXPECT_EQ(state.values[1], -2.5f);
    EXPECT_EQ(state.values[2], 3.25f);
    ASSERT_NE(state.object, nullptr);
    EXPECT_NE(state.object, ownWrapper);
    EXPECT_EQ(ManagedToNativeObject(state.object), simObject);
    ScriptObject* first = runtime->Keep(state.object);
    // Cleared so that the second call has to supply the wrapper again; left as it was, the old
    // pointer would satisfy the comparison.
    state.object = nullptr;
    EXPECT_TRUE(Call<bool>("ExternalSimElement_GetState", element, &state));
    EXPECT_EQ(state.object, first) << "one wrapper per object";

    // A record whose object is null gets null back when nothing is named.
    t_answer = nullptr;
    state.object = nullptr;
    EXPECT_FALSE(Call<bool>("ExternalSimElement_GetState", element, &state));
    EXPECT_EQ(state.object, nullptr);
}

TEST_F(ExternalSimElementCallsTest, EveryEntryPointIsFoundByName) {
    // Walks the binding table itself, so an entry added there is checked without a change here.
    for (const BindingEntry& entry : ExternalSimElementBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(ExternalSimElementCallsTest, SetterSendsThenRefreshesTheOwner) {
    Call<void>("ExternalSimElement_SetValueA", element, 2.5f);
    ASSERT_EQ(standIn->Calls().size(), 2u);
    const ExternalSimCall& set = standIn->Calls()[0];
    EXPECT_EQ(set.command, 0x20000025u);
    // The two calls address different things. The set goes to the owner's handle, with wordY as
    // the scene and wordX as the further word; the refresh goes to wordX itself in the same scene,
    // with no further word.
    EXPECT_EQ(set.target, 0x7FFFFFF0u);
    EXPECT_EQ(set.address.scene, 9u);
    EXPECT_EQ(set.address.further, 7u);
    EXPECT_EQ(set.PayloadAs<ElementScalarRecord>().elementIndex, 3);
    EXPECT_EQ(set.PayloadAs<ElementScalarRecord>().value, 2.5f);
    const ExternalSimCall& refresh = standIn->Calls()[1];
    EXPECT_EQ(refresh.command, 0x0C00002Du);
    EXPECT_EQ(refresh.target, 7u);
    EXPECT_EQ(refresh.address.scene, 9u);
    EXPECT_EQ(refresh.address.further, 0u);

    // A negative handle is widened without its sign.
    owner->simulationHandle = -2;
    // Turns the refresh off, so the setter below sends one call instead of two.
    owner->noRefresh = 1;
    standIn->ClearCalls();
    Call<void>("ExternalSimElement_SetValueB", element, 1.0f);
    ASSERT_EQ(standIn->Calls().size(), 1u);
    // The handle -2 has the 32-bit pattern 0xFFFFFFFE, and the target keeps just that. Extending
    // the sign to 64 bits would give 0xFFFFFFFFFFFFFFFE, a different target.
    EXPECT_EQ(standIn->Calls()[0].target, 0xFFFFFFFEu);
}

TEST_F(ExternalSimElementCallsTest, ElementsThatAreNotReadySendNothing) {
    struct Case {
        const char* name;
        int32_t index;
        bool owned;
        uint64_t x;
        uint64_t y;
        int32_t handle;
    };
    // Each row breaks one condition and leaves the others met, so a readiness check that was
    // dropped fails under its own name. The last row uses -1, the handle that stands for none; -2
    // is still sent, as the setter test shows.
    const Case cases[] = {
        {"no index", -1, true, 7, 9, 1},   {"no owner", 3, false, 7, 9, 1}, {"no X", 3, true, 0, 9, 1},
        {"no Y", 3, true, 7, 0, 1},        {"no handle", 3, true, 7, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExternalSimElement* idle = NewElement(c.owned ? NewObject(c.x, c.y, c.handle) : nullptr, c.index);
        LogCapture log;
        EXPECT_EQ(Call<float>("ExternalSimElement_GetValueA", idle), 0.0f);
        EXPECT_FALSE(Call<bool>("ExternalSimElement_GetFlag", idle));
        Call<void>("ExternalSimElement_SetScaledC", idle, 5.0f);
        // The middle argument 0 is reported as an error on a ready element. Here the log must stay
        // empty, so readiness has to be tested before the arguments.
        Call<void>("ExternalSimElement_Configure", idle, 1.0f, int32_t{0}, int32_t{5});
        // A reset of an element that is not ready must leave the cached value alone as well, not
        // just hold back the call.
        idle->cachedRecordValue = 2.0f;
        Call<void>("ExternalSimElement_Reset", idle);
        EXPECT_EQ(idle->cachedRecordValue, 2.0f);
        ScriptState state{};
        state.values[0] = 6.0f;
        EXPECT_FALSE(Call<bool>("ExternalSimElement_GetState", idle, &state));
        EXPECT_EQ(state.values[0], 6.0f);
        EXPECT_TRUE(standIn->Calls().empty());
        EXPECT_EQ(log.Count(), 0u);
    }
    EXPECT_EQ(Call<float>("ExternalSimElement_GetScalar", element), 4.5f);
}

TEST_F(ExternalSimElementCallsTest, ScaledValuesAreClampedAndConverted) {
    owner->noRefresh = 1;
    struct Case {
        float given;
        float sent;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A finite value is clamped to the range from low to high, divided by high and multiplied by 2
    // * K2: 1000 becomes high and sends 2 * K2, and -3 becomes low. NaN and the infinities send 0,
    // so they must be caught before the clamp, which would turn +infinity into high. The tiny 1e-9
    // sends 0 too.
    const Case cases[] = {
        {50.0f, 50.0f / kSimElementHigh * 2 * kSimElementK2},
        {-3.0f, kSimElementLow / kSimElementHigh * 2 * kSimElementK2},
        {1000.0f, 2 * kSimElementK2},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {inf, 0.0f},
        {-inf, 0.0f},
        {1e-9f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // Drops the previous case's call, so that the count of one and the first entry belong to
        // this case.
        standIn->ClearCalls();
        Call<void>("ExternalSimElement_SetScaledC", element, c.given);
        ASSERT_EQ(standIn->Calls().size(), 1u);
        EXPECT_EQ(standIn->Calls()[0].command, 0x20000029u);
        EXPECT_FLOAT_EQ(standIn->Calls()[0].PayloadAs<ElementScalarRecord>().value, c.sent);
    }
    standIn->SetAnswer(0x2000002A, ElementScalarRecord{3, 0.25f});
    // The getters convert the other way, each with its own factors: C multiplies the answer by K1
    // / K2 and then by high, while B uses K3 and K4 and no bound of the range.
    EXPECT_FLOAT_EQ(Call<float>("ExternalSimElement_GetScaledC", element),
                    0.25f * kSimElementK1 / kSimElementK2 * kSimElementHigh);
    standIn->SetAnswer(0x20000024, ElementScalarRecord{3, 0.5f});
    EXPECT_FLOAT_EQ(Call<float>("ExternalSimElement_GetScaledB", element), 0.5f / kSimElementK3 * kSimElementK4);
}

TEST_F(ExternalSimElementCallsTest, RecordValueConfigureAndSettings) {
    Call<void>("ExternalSimElement_SetRecordValue", element, 6.5f);
    // The order is part of the contract: the flag is turned off first and the value goes last. No
    // refresh follows, although this owner allows one.
    ASSERT_EQ(standIn->Calls().size(), 3u);
    EXPECT_EQ(standIn->Calls()[0].command, 0x20000011u);
    EXPECT_EQ(standIn->Calls()[0].PayloadAs<ElementFlagRecord>().value, 0);
    EXPECT_EQ(standIn->Calls()[1].command, 0x2000001Fu);
    EXPECT_EQ(standIn->Calls()[2].command, 0x2000001Eu);
    EXPECT_EQ(standIn->Calls()[2].PayloadAs<ElementRecordValue>().value, 6.5f);
    EXPECT_EQ(standIn->Calls()[2].PayloadAs<ElementRecordValue>().elementIndex, 3);
    // The counterpart of Reset, which turns the flag on and sets this cached value back to 0.
    EXPECT_EQ(element->cachedRecordValue, 6.5f);

    standIn->ClearCalls();
    {
        LogCapture log;
        // A middle argument of 0 is refused with one report and no call; the same call with 2 goes
        // through below.
        Call<void>("ExternalSimElement_Configure", element, 1.0f, int32_t{0}, int32_t{5});
        ASSERT_EQ(log.Count(), 1u);
        // Pins the line number the report carries, so a change to it fails here even when the
        // message stays the same.
        EXPECT_EQ(log.Entries()[0].line, 1139);
        EXPECT_EQ(log.Entries()[0].instanceId, element->instanceId);
    }
    EXPECT_TRUE(standIn->Calls().empty());
    Call<void>("ExternalSimElement_Configure", element, 1.0f, int32_t{2}, int32_t{5});
    ASSERT_EQ(standIn->Calls().size(), 1u);
    EXPECT_EQ(standIn->Calls()[0].PayloadAs<ElementTripleRecord>().c, 5);

    // With no answer set, the state comes back without an object, and that is what false means
    // here.
    EXPECT_FALSE(Call<bool>("ExternalSimElement_HasStateObject", element));
    ElementStateRecord state{};
    // The owner serves only as an object that is not null; which object is named does not matter
    // to this entry point.
    state.object = owner;
    standIn->SetAnswer(0x20000013, state);
    EXPECT_TRUE(Call<bool>("ExternalSimElement_HasStateObject", element));

    ExternalSimSettings* settings = ExternalSimSettings_Get();
    // Bit 5, or 0x20, of the base record, which applies while no profile is selected.
    settings->base.flags = 1u << 5;
    EXPECT_TRUE(Call<bool>("ExternalSimSettings_GetActiveFlag5"));
    // The new profile has no flags set, so selecting it must turn the answer to false while the
    // base record still has the bit. That shows the profile replaces the base and is not combined
    // with it.
    LabeledArray_PushBack(settings->profiles, ExternalSimSettingsRecord{});
    settings->currentProfile = 0;
    EXPECT_FALSE(Call<bool>("ExternalSimSettings_GetActiveFlag5"));
    settings->currentProfile = 4;  // beyond the profiles: the base record
    EXPECT_TRUE(Call<bool>("ExternalSimSettings_GetActiveFlag5"));
    // The settings object is shared and not rebuilt by this test, so its selection, flags and
    // profile count are put back by hand.
    settings->currentProfile = -1;
    settings->base.flags = 0;
    settings->profiles.count = 0;
}

// Scripts find both classes under their own names and add them to an
// entity; an element just added belongs to no simulated object yet, so it
// answers 0 and sends nothing.
TEST_F(ExternalSimElementCallsTest, ScriptsFindBothClassesAndAddThemToAnEntity) {
    ScriptObject* entity = Hold(NewEntity(u"simulated"));
    for (const char* name : {"ExternalSimObject", "ExternalSimElement"}) {
        SCOPED_TRACE(name);
        ScriptObject* type = Type(name);
        ASSERT_NE(type, nullptr);
        ScriptObject* added = Call<ScriptObject*>("GameEntity_AddComponent", entity, type);
        ASSERT_NE(added, nullptr);
        // The managed class carries the namespace, while the native class descriptor checked below
        // has the bare name.
        EXPECT_EQ(StandInRuntime::ClassName(added->klass), std::string("Orrery.") + name);
        auto* native = dynamic_cast<Component*>(ManagedToNativeObject(added));
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(native->ClassDescriptor()->name, std::string(name));
        EXPECT_EQ(Call<ScriptObject*>("Component_GetOwner", added), entity);
        // Looking the component up again must give the very wrapper that adding it returned, not a
        // second one.
        EXPECT_EQ(Call<ScriptObject*>("GameEntity_GetComponent", entity, type), added);
    }
    ScriptObject* added = Call<ScriptObject*>("GameEntity_GetComponent", entity, Type("ExternalSimElement"));
    EXPECT_EQ(Call<float>("ExternalSimElement_GetValueA", added), 0.0f);
    Call<void>("ExternalSimElement_SetValueA", added, 1.0f);
    // The entity has an ExternalSimObject too, yet nothing is sent: sharing an entity does not
    // make that object the element's owner.
    EXPECT_TRUE(standIn->Calls().empty());
}

// The target is the script's element: a null one, or one whose element was
// destroyed, is a null reference before anything is read or sent.
TEST_F(ExternalSimElementCallsTest, ANullOrDestroyedElementIsANullReference) {
    ExternalSimElement* native = nullptr;
    ScriptObject* destroyed = AddToNewEntity("ExternalSimElement", &native);
    ASSERT_NE(native, nullptr);
    // With an owner and an index the element would be ready, so the exceptions below can only come
    // from its destruction.
    ExternalSimElement_SetOwnerObject(native, owner);
    native->elementIndex = 1;
    Call<void>("Object_DestroyImmediate", destroyed);
    // The wrapper outlives its native object and from then on resolves to null. Without this the
    // loop would test a live element.
    ASSERT_EQ(ManagedToNativeObject(destroyed), nullptr);
    ScriptState state{};
    for (ScriptObject* target : {static_cast<ScriptObject*>(nullptr), destroyed}) {
        SCOPED_TRACE(target == nullptr ? "null" : "destroyed");
        EXPECT_EQ(RaisedClass<float>("ExternalSimElement_GetValueA", target), "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("ExternalSimElement_SetValueA", target, 1.0f), "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("ExternalSimElement_Reset", target), "System.NullReferenceException");
        EXPECT_EQ(RaisedClass<bool>("ExternalSimElement_GetState", target, &state),
                  "System.NullReferenceException");
        // Reading the scalar sends nothing to the simulation, but its target is checked all the
        // same.
        EXPECT_EQ(RaisedClass<float>("ExternalSimElement_GetScalar", target), "System.NullReferenceException");
    }
    EXPECT_TRUE(standIn->Calls().empty());
}

// A simulated object destroyed before its elements leaves them without an
// owner: they answer as elements that are not ready and never read it.
TEST_F(ExternalSimElementCallsTest, AnElementLetsGoOfAnOwnerObjectThatIsDestroyed) {
    ExternalSimObject* native = nullptr;
    ScriptObject* object = AddToNewEntity("ExternalSimObject", &native);
    ASSERT_NE(native, nullptr);
    native->wordX = 7;
    native->wordY = 9;
    native->simulationHandle = 1;
    ExternalSimElement_SetOwnerObject(element, native);
    // A second element on the same owner, so that letting go has to reach all of its elements and
    // not just one.
    ExternalSimElement* second = NewElement(native, 4);
    // Confirms that the element could send before the destruction; otherwise the silence
    // afterwards would prove nothing.
    EXPECT_TRUE(ExternalSimElement_IsReady(element));
    Call<void>("Object_DestroyImmediate", object);
    for (ExternalSimElement* left : {element, second}) {
        EXPECT_EQ(left->ownerObject, nullptr);
        EXPECT_EQ(Call<float>("ExternalSimElement_GetValueA", left), 0.0f);
        Call<void>("ExternalSimElement_Reset", left);
    }
    EXPECT_TRUE(standIn->Calls().empty());
    // An owner object that was never registered lets go the same way.
    auto* unlisted = new (MemoryLabel_Allocate(sizeof(ExternalSimObject), alignof(ExternalSimObject), 1, __FILE__,
                                               __LINE__)) ExternalSimObject(1);
    // This object skipped Object_RegisterNewInstance, so the pointer must be cleared by the
    // destruction itself and not by a lookup among registered objects. It is destroyed right here
    // and therefore stays out of made.
    ExternalSimElement_SetOwnerObject(second, unlisted);
    Object_Destroy(unlisted);
    EXPECT_EQ(second->ownerObject, nullptr);

    // Attached again, it answers through its new owner object.
    ExternalSimElement_SetOwnerObject(element, owner);
    Call<void>("ExternalSimElement_SetFlag", element, true);
    ASSERT_EQ(standIn->Calls().size(), 1u);
    // The target is the fixture owner's handle. The destroyed object had handle 1, so a leftover
    // link to it would show as a target of 1.
    EXPECT_EQ(standIn->Calls()[0].target, 0x7FFFFFF0u);
}

}  // namespace
}  // namespace orrery
