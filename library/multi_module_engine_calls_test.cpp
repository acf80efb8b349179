// The multi-module component's engine side in a started library, no hook
// filled by hand: playback over the main clock (play, pause, stop, clear,
// simulate, the alive query) on a component and on its hierarchy, the emit
// commands within the element count, the modules' evaluations, the store's
// options, the object pairs and the seed of the simulation side, the running
// values the main module hands on, and the restart a companion's slot change
// raises.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "components/module_companion_component.h"
#include "components/multi_module_component.h"
#include "components/multi_module_engine.h"
#include "bindings/components/multi_module/module_binding_frame.h"
#include "library/script_call_test_support.h"
#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Entry points named through Ops take the component pointer itself, while those named through Main
// take the accessor struct. Mixing them up compiles, because the name is just a string.
std::string Ops(const char* name) { return std::string("Orrery.MultiModuleComponent::") + name; }
std::string Main(const char* name) { return std::string("Orrery.MultiModuleComponent.MainModule::") + name; }

class MultiModuleEngineCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        entity = Hold(NewEntity(u"emitter"));
        component = AddComponent<MultiModuleComponent>(entity, "MultiModuleComponent");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // component without checking it again.
        ASSERT_NE(component, nullptr);
        ScriptObject* wrapper = nullptr;
        // The wrapper is held for the length of the test because the accessor refers to it in
        // later calls.
        accessor.component = Hold(*NativeToManagedObject(&wrapper, component));
    }
    // The default flag of 0 asks about this component alone; 1 includes the components under it.
    bool Op(const char* name, uint32_t flag = 0) { return Call<bool>(Ops(name).c_str(), component, flag); }
    float Position() { return Call<float>(Ops("get_position").c_str(), component); }
    int32_t Count() { return Call<int32_t>(Ops("get_elementCount").c_str(), component); }
    // An ASSERT in a helper returns from the helper alone. After a failed frame the test body goes
    // on, and its later expectations fail as well.
    void Frame(double seconds) { ASSERT_EQ(table->runFrame(seconds), ORRERY_OK); }

    ScriptObject* entity = nullptr;
    MultiModuleComponent* component = nullptr;
    ModuleAccessor accessor{};
};

TEST_F(MultiModuleEngineCallsTest, APlayingComponentsPositionRunsWithTheMainClockAndEndsAtItsLength) {
    EXPECT_FALSE(Call<bool>(Ops("IsAvailable").c_str(), component)) << "stopped";
    Call<void>(Ops("HierarchyB").c_str(), component, uint32_t{0});  // play
    EXPECT_TRUE(Call<bool>(Ops("IsAvailable").c_str(), component));
    Frame(0.25);
    EXPECT_FLOAT_EQ(Call<float>(Ops("PositionQuery").c_str(), component), 0.25f);
    Frame(0.25);
    EXPECT_FLOAT_EQ(Position(), 0.5f);
    // The clock would stand at 0.5 + 1.0 = 1.5, but without wrapping the position is held at the
    // length, 1.0, and the component stops.
    Frame(1.0);  // past the wrap length of 1, not wrapping: it ends
    EXPECT_FLOAT_EQ(Position(), 1.0f);
    EXPECT_FALSE(Call<bool>(Ops("IsAvailable").c_str(), component));
    EXPECT_FALSE(Call<bool>(Ops("HierarchyF").c_str(), component, uint32_t{0})) << "stopped, no elements";

    // Wrapping, the position goes round and the wraps are counted.
    component->mainBlock->wrapAround = 1;
    // Playing after the end starts from 0 again. 2.5 seconds over a length of 1 are two wraps and
    // a rest of 0.5.
    Call<void>(Ops("HierarchyB").c_str(), component, uint32_t{0});
    Frame(2.5);
    EXPECT_FLOAT_EQ(Position(), 0.5f);
    EXPECT_EQ(component->runtimeState->wrapCount, 2);

    // Paused, the clock stands; playing again, it runs on.
    Call<void>(Ops("HierarchyC").c_str(), component, uint32_t{0});
    EXPECT_TRUE(Call<bool>(Ops("IsStateTwo").c_str(), component));
    Frame(0.25);
    // PositionQuery counts the finished wraps in, so it gives 2 + 0.5 = 2.5 where get_position
    // gives 0.5. The quarter second spent paused is not added.
    EXPECT_FLOAT_EQ(Call<float>(Ops("PositionQuery").c_str(), component), 2.5f);
    Call<void>(Ops("HierarchyB").c_str(), component, uint32_t{0});
    Frame(0.25);
    // The paused time is not made up on resuming: 0.5 + 0.25 is 0.75, where counting the pause
    // would give 1.0.
    EXPECT_FLOAT_EQ(Position(), 0.75f);

    // A raised restart flag starts a playing component over.
    component->runtimeState->restart = 1;
    // Reading the position synchronises the component, and that is what acts on the flag and
    // lowers it. The check of restart must therefore come after this line.
    EXPECT_FLOAT_EQ(Position(), 0.0f);
    EXPECT_EQ(component->runtimeState->restart, 0);
}

TEST_F(MultiModuleEngineCallsTest, SimulateStopClearAndTheAliveQuery) {
    // The length is raised so that the 3 simulated seconds stay inside it; with the length of 1
    // the position could not reach 3.
    component->mainBlock->wrapLength = 10.0f;
    Call<void>(Ops("HierarchyA").c_str(), component, 3.0f, uint32_t{0}, uint32_t{0}, uint32_t{0});
    EXPECT_FLOAT_EQ(Position(), 3.0f);
    EXPECT_TRUE(Call<bool>(Ops("IsStateTwo").c_str(), component)) << "a simulated component is paused";
    // The second flag asks for a restart. Without it the second would be added to the 3 already
    // simulated and give 4.0.
    Call<void>(Ops("HierarchyA").c_str(), component, 1.0f, uint32_t{0}, uint32_t{1}, uint32_t{0});
    EXPECT_FLOAT_EQ(Position(), 1.0f) << "restarted first";

    Call<void>(Ops("CommandF").c_str(), component, int32_t{3});
    EXPECT_EQ(Count(), 3);
    // This stop mode leaves the elements in place, which is why the alive query below still
    // answers true for a stopped component.
    Call<void>(Ops("HierarchyD").c_str(), component, uint32_t{0}, int32_t{kMultiModuleStopKeepElements});
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(Op("HierarchyF")) << "stopped, yet elements live";
    Call<void>(Ops("HierarchyE").c_str(), component, uint32_t{0});  // clear
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(Op("HierarchyF"));
    // New elements are emitted because the clear above left none, and a stop that clears needs
    // something to remove.
    Call<void>(Ops("CommandF").c_str(), component, int32_t{2});
    Call<void>(Ops("HierarchyD").c_str(), component, uint32_t{0}, int32_t{0});  // stop and clear
    EXPECT_EQ(Count(), 0);
}

TEST_F(MultiModuleEngineCallsTest, WithItsChildrenAnOperationReachesTheHierarchy) {
    ScriptObject* childEntity = Hold(NewEntity(u"child"));
    auto* child = AddComponent<MultiModuleComponent>(childEntity, "MultiModuleComponent");
    TransformComponent* parentTransform = GameEntity_TransformComponent(component->owner);
    TransformComponent* childTransform = GameEntity_TransformComponent(child->owner);
    ASSERT_NE(parentTransform, nullptr);
    ASSERT_NE(childTransform, nullptr);
    TransformComponent_SetParent(childTransform, parentTransform);

    // The component plays already when the second call asks for the children too. That call must
    // still reach the child and not end early at the parent.
    Call<void>(Ops("HierarchyB").c_str(), component, uint32_t{0});
    EXPECT_EQ(child->runtimeState->state, kMultiModuleStopped) << "without its children";
    Call<void>(Ops("HierarchyB").c_str(), component, uint32_t{1});
    EXPECT_EQ(child->runtimeState->state, kMultiModulePlaying);
    Call<void>(Ops("HierarchyD").c_str(), component, uint32_t{1}, int32_t{0});
    EXPECT_EQ(component->runtimeState->state, kMultiModuleStopped);
    EXPECT_EQ(child->runtimeState->state, kMultiModuleStopped);
    // The element is emitted on the child directly, so the parent has none of its own and the two
    // queries differ by the flag alone.
    Call<void>(Ops("CommandF").c_str(), child, int32_t{1});
    EXPECT_FALSE(Op("HierarchyF", 0));
    EXPECT_TRUE(Op("HierarchyF", 1)) << "a child's element is alive";

    // The hierarchy flag of the main module reaches the components under it.
    Call<void>(Main("set_hierarchyFlag").c_str(), &accessor, uint32_t{1});
    // The parent is the highest component of the chain, and setting its flag passes the value down
    // to the child.
    EXPECT_EQ(child->mainBlock->hierarchyFlag, 1);
}

TEST_F(MultiModuleEngineCallsTest, EmitCommandsStayWithinTheElementCount) {
    const float parameters[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    // The first three parameters become the element's sizes and the fourth its integer, so 4.0 is
    // found in values[2] and 5.0 as the integer 5.
    Call<void>(Ops("CommandA").c_str(), component, int32_t{2}, parameters);
    ASSERT_EQ(Count(), 2);
    // The reference points into the element store and is read before the next emit changes that
    // store.
    const ModuleElementRecord& emitted = component->elementStore->elements.data[1];
    EXPECT_EQ(emitted.values[2], 4.0f);
    EXPECT_EQ(emitted.integer, 5);
    Call<void>(Ops("CommandF").c_str(), component, int32_t{1});
    EXPECT_EQ(component->elementStore->elements.data[2].values[0], kMultiModuleDefaultSize);
    EXPECT_EQ(component->elementStore->elements.data[2].integer, kMultiModuleDefaultColour);
    component->settings->main.count = 4;
    // Three elements are held and the count is 4, so one of the five asked for is emitted and the
    // rest are dropped without an error.
    Call<void>(Ops("CommandF").c_str(), component, int32_t{5});
    EXPECT_EQ(Count(), 4);
    EXPECT_TRUE(Call<bool>(Ops("IsLive").c_str(), component));
    component->settings->main.count = 2;  // fewer than it holds: it cannot go on
    EXPECT_FALSE(Call<bool>(Ops("IsLive").c_str(), component));

    // The checked emit refuses what the plain one clamps, and emits nothing then.
    component->settings->main.count = 5;
    // Four elements are held under a count of 5, which leaves room for one. Both -1 and 2 are
    // refused with a message that names the number given, and the count stays at 4.
    EXPECT_EQ(Raised(Ops("RunCheckedCommand").c_str(), component, int32_t{-1}), "The emit count -1 is negative");
    EXPECT_EQ(Raised(Ops("RunCheckedCommand").c_str(), component, int32_t{2}),
              "The emit count 2 is more than the 1 elements the component can still take");
    EXPECT_EQ(RaisedClass(Ops("RunCheckedCommand").c_str(), component, int32_t{2}), "System.Exception");
    EXPECT_EQ(Count(), 4);
    // Zero is accepted and emits nothing; one fills the last free place.
    Call<void>(Ops("RunCheckedCommand").c_str(), component, int32_t{0});
    Call<void>(Ops("RunCheckedCommand").c_str(), component, int32_t{1});
    EXPECT_EQ(Count(), 5);
    // A count of 0 lifts the component's own bound, so 5 + 2 gives 7. The general limit still
    // holds, and the largest integer stops exactly there without overflowing the sum.
    component->settings->main.count = 0;  // no bound of its own
    Call<void>(Ops("RunCheckedCommand").c_str(), component, int32_t{2});
    EXPECT_EQ(Count(), 7);
    Call<void>(Ops("CommandF").c_str(), component, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(static_cast<uint64_t>(Count()), kMultiModuleElementLimit);
}

TEST_F(MultiModuleEngineCallsTest, TheModulesScaleSizeAndColourAndTheStoreTakesTheirAxes) {
    ModuleElementRecord record{};
    record.values[0] = 1.5f;
    record.values[1] = 2.0f;
    record.values[2] = 4.0f;
    // The literal is larger than the largest signed 32-bit value, so it is cast to keep the bit
    // pattern.
    record.integer = static_cast<int32_t>(0xFF8040C8u);
    MultiModuleSettings& settings = *component->settings;
    settings.block13.enabled = 1;
    settings.block13.property02.second = 2.0f;
    settings.block13.property04.second = 0.5f;
    settings.block13.property06.second = 3.0f;
    // The first size is scaled by property02: 1.5 * 2 = 3. The factors for the other axes have no
    // effect while a single axis is in use.
    EXPECT_EQ(Call<float>(Ops("EvaluateFloat").c_str(), component, &record), 3.0f);
    float sizes[3] = {};
    Call<void>(Ops("EvaluateFloats").c_str(), component, &record, sizes);
    EXPECT_EQ(sizes[1], 3.0f) << "one axis: every size is the first";

    settings.block13.property08 = 1;  // three axes
    // PrepareStore carries the axis choice over to the store, where it reads back as option B.
    Call<void>(Ops("PrepareStore").c_str(), component);
    EXPECT_EQ(Call<uint8_t>(Ops("get_optionB").c_str(), component), 1);
    Call<void>(Ops("EvaluateFloats").c_str(), component, &record, sizes);
    EXPECT_EQ(sizes[0], 3.0f);
    // With three axes each size has its own factor: 2 * 0.5 = 1 for the second and 4 * 3 = 12 for
    // the third.
    EXPECT_EQ(sizes[1], 1.0f);
    EXPECT_EQ(sizes[2], 12.0f);

    settings.block11.enabled = 1;
    settings.block11.property02.mode = 0;
    // In mode 0 the colour factor is quad B, applied from the lowest byte up. 0xC8 * 1 stays 0xC8,
    // 0x40 * 0.5 is 0x20, 0x80 * 0 is 0, and 0xFF * 2 is held at 0xFF instead of spilling over.
    settings.block11.property02.quadB = ModuleQuad{{1.0f, 0.5f, 0.0f, 2.0f}};
    int32_t colour = 0;
    Call<void>(Ops("EvaluateInt").c_str(), component, &record, &colour);
    EXPECT_EQ(static_cast<uint32_t>(colour), 0xFF0020C8u);
}

TEST_F(MultiModuleEngineCallsTest, TheSimulationSideKeepsObjectPairsAndASeed) {
    ScriptObject* a = Hold(NewEntity(u"a"));
    ScriptObject* b = Hold(NewEntity(u"b"));
    ScriptObject* c = Hold(NewEntity(u"c"));
    Call<void>("MultiModule_PairCallA", component, a, b);
    Call<void>("MultiModule_PairCallA", component, a, c);
    Call<void>("MultiModule_PairCallA", component, a, b);  // once only
    int32_t links = 0;
    ScriptObject* second =
        Call<ScriptObject*>("MultiModule_QueryObject", component, a, static_cast<ScriptObject*>(nullptr), 1, &links);
    EXPECT_EQ(links, 2);
    // Identity is compared by instance id and not by the address of the script object.
    EXPECT_EQ(ManagedWrapper_ToInstanceId(second), ManagedWrapper_ToInstanceId(c));
    Call<void>("MultiModule_PairCallB", component, a, b);
    Call<ScriptObject*>("MultiModule_QueryObject", component, a, static_cast<ScriptObject*>(nullptr), 0, &links);
    EXPECT_EQ(links, 1);

    // The call stores the new number and answers the one before: 0 at first, then 7 when 9 is
    // given.
    EXPECT_EQ(Call<int32_t>("MultiModule_Forward", component, 7), 0);
    EXPECT_EQ(Call<int32_t>("MultiModule_Forward", component, 9), 7);
    EXPECT_EQ(Call<int32_t>("MultiModule_ForwardRecordCount", component, 0), 0) << "no trigger entries";
    EXPECT_EQ(Call<int32_t>("MultiModule_GetRecordCapacity", component), kSimulationRecordCapacity);
}

TEST_F(MultiModuleEngineCallsTest, TheMainModuleHandsItsRunningValuesOn) {
    Call<void>(Main("set_mainValueScalar").c_str(), &accessor, 2.5f);
    EXPECT_EQ(component->runtimeState->extra[0], 2.5f);
    Call<void>(Main("set_floatSetting").c_str(), &accessor, 0.75f);
    EXPECT_EQ(component->runtimeState->extra[1], 0.75f);
    component->mainBlock->wrapLength = 10.0f;
    // The position is moved off 0 first; otherwise the restart on entering the mode could not be
    // told from no effect. The length of 10 keeps 4.0 in range.
    Call<void>(Ops("set_position").c_str(), component, 4.0f);
    Call<void>(Main("set_modeB").c_str(), &accessor, int32_t{kModeWithHook});
    EXPECT_EQ(Position(), 0.0f) << "entering mode 3 starts the position over";

    // A value record gives its non-finite floats back as 0.
    float record[64] = {};
    record[3] = std::numeric_limits<float>::quiet_NaN();
    record[4] = 8.0f;
    // The record is rewritten in place through a byte pointer, so the results are read from the
    // same array.
    Call<void>(Ops("ProcessValueRecord").c_str(), reinterpret_cast<uint8_t*>(record));
    EXPECT_EQ(record[3], 0.0f);
    EXPECT_EQ(record[4], 8.0f);
}

TEST_F(MultiModuleEngineCallsTest, AnAttachedComponentCatchesUpBeforeTheRecordIsWritten) {
    ScriptObject* otherEntity = Hold(NewEntity(u"other"));
    auto* other = AddComponent<MultiModuleComponent>(otherEntity, "MultiModuleComponent");
    other->mainBlock->wrapLength = 10.0f;
    Call<void>(Ops("HierarchyB").c_str(), other, uint32_t{0});
    Frame(0.5);
    component->attachedObject = other;
    const uint8_t value[16] = {1, 2, 3};
    Call<void>(Ops("SetRecord16").c_str(), component, value);
    // The field is read directly. Going through the position getter would synchronise the other
    // component and hide whether SetRecord16 had done so.
    EXPECT_FLOAT_EQ(other->runtimeState->position, 0.5f);
    EXPECT_EQ(component->record16[2], 3);
    // The link is cut before teardown, so the component does not keep a pointer to the other one
    // while the entities go away.
    component->attachedObject = nullptr;
}

TEST_F(MultiModuleEngineCallsTest, ACompanionsSlotChangeRestartsTheComponentsBesideIt) {
    // The companion sits on the same entity as the component, which is how its change finds the
    // component to restart.
    auto* companion = AddComponent<ModuleCompanionComponent>(entity, "ModuleCompanionComponent");
    ASSERT_NE(companion, nullptr);
    component->mainBlock->wrapLength = 10.0f;
    Call<void>(Ops("HierarchyB").c_str(), component, uint32_t{0});
    Frame(0.5);
    Call<void>("Orrery.ModuleCompanionComponent::set_slot1", companion, static_cast<ScriptObject*>(nullptr));
    // The flag is checked before the position is read, because that read carries out the restart
    // and lowers the flag again.
    EXPECT_EQ(component->runtimeState->restart, 1);
    EXPECT_FLOAT_EQ(Position(), 0.0f) << "it started over at its next synchronisation";
}

}  // namespace
}  // namespace orrery
