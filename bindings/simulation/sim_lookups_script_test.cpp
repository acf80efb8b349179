#include "bindings/simulation/sim_lookups_script.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/jobs/main_thread.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_source_shape.h"

namespace orrery {
namespace {

ScriptObject* g_received = nullptr;
int g_sends = 0;

TEST(SimLookupsScriptTest, MessagesCarryTheObjectToTheOwner) {
    StandInRuntime runtime;
    g_received = nullptr;
    g_sends = 0;
    // Handlers are kept per numbered class; outside a started library the
    // component class has no number of its own yet.
    const ClassRecord savedComponentClass = *Component_Class();
    Component_Class()->classIndex = 5;
    Component_Class()->descendantCount = 1;
    GameEntity entity(1);
    Component component(1);
    Component detached(1);
    GameEntity_AddComponent(&entity, &component);
    GameMessage_RegisterHandler(kSimMessageTwo, entity.components.data[0].classIndex,
                                [](Component*, const GameMessage&, const void* payload) {
                                    g_received = static_cast<const SimMessageRecord*>(payload)->object;
                                    ++g_sends;
                                });
    ScriptObject* object = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    SimMessage_SendTwo(&detached, object);  // no owner: nothing sent
    EXPECT_EQ(g_sends, 0);
    SimMessage_SendTwo(&component, object);
    SimMessage_SendOne(&component, object);  // no handler for message one
    EXPECT_EQ(g_sends, 1);
    EXPECT_EQ(g_received, object);
    SimMessage_SendTwo(nullptr, object);
    GameMessage_ClearHandlers();
    *Component_Class() = savedComponentClass;
    entity.components.count = 0;
    component.owner = nullptr;
}

TEST(SimLookupsScriptTest, LookupsAnswerNullOffTheMainThread) {
    StandInRuntime runtime;
    MainThread_Record();
    const int32_t zero = 0;
    EXPECT_EQ(SimLookup_WrapperOfId(&zero), nullptr);
    const int32_t unknown = -123456;
    EXPECT_EQ(SimLookup_WrapperOfId(&unknown), nullptr);
    ScriptObject* fromWorker = reinterpret_cast<ScriptObject*>(0x1);
    std::thread worker([&] { fromWorker = SimLookup_WrapperOfIdResolved(&unknown); });
    worker.join();
    EXPECT_EQ(fromWorker, nullptr);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(SimLookupsScriptTest, NamedOperationPassesTheObjectAndTheTextOrNull) {
    StandInRuntime runtime;
    ExternalSimStandIn sim;
    ScriptObject* object = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    SimService_NamedOperationScript(object, runtime.Keep(runtime.NewString(u"Ankle hinge \u00e9")));
    EXPECT_EQ(sim.LastNamedText(), "Ankle hinge \xc3\xa9");
    SimService_NamedOperationScript(object, nullptr);
    EXPECT_EQ(sim.LastNamedText(), "(null)");
    const auto calls = sim.ServiceCallsOf("lookup.namedOperation");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].words[0], ExternalSimStandIn::Word(object));
    EXPECT_EQ(calls[1].words[1], 0u);
}

TEST(SimLookupsScriptTest, ValueQueryCopiesTheServicesEightBytes) {
    ExternalSimStandIn sim;
    const int32_t id = -42;
    uint64_t out = 99;
    sim.SetServiceAnswer("lookup.valueQuery", uint64_t{0x1122334455667788});
    SimLookup_ValueQuery(&id, 1, 2, 3, 4, &out);
    EXPECT_EQ(out, 0x1122334455667788u);
    EXPECT_EQ(sim.ServiceCallsOf("lookup.valueQuery").at(0).words,
              (std::vector<uint64_t>{ExternalSimStandIn::Word(int32_t{-42}), 1, 2, 3, 4}));
}

TEST(SimLookupsScriptTest, ValueQueryWithoutItsServiceAnswersZero) {
    const int32_t id = 1;
    uint64_t out = 99;
    SimLookup_ValueQuery(&id, 1, 2, 3, 4, &out);
    EXPECT_EQ(out, 0u);
}

}  // namespace
}  // namespace orrery
