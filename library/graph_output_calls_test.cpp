// Graph outputs as scripts drive them on a started library: output handle
// checks, the target and user objects, the source node with its rules,
// notifications marking the graph pending once, and receivers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "animation/playback_graph.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

using namespace playback;

class GraphOutputCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        runtime->SetCollectBeforeEveryAllocation(true);
        system = PlaybackSystem_Get();
        graph = PlaybackGraph_Create(system);
        output = GraphOutput_Create(graph);
        GraphOutput_GetHandle(output, &o);
        for (ScriptObject** slot : {&first, &second}) {
            runtime->AddRoot(slot);
            *slot = NewEntity(slot == &first ? u"first" : u"second");
        }
    }
    void TearDown() override {
        for (ScriptObject** slot : {&first, &second}) runtime->RemoveRoot(slot);
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    // The receivers a script reads back, as their objects.
    std::vector<ScriptObject*> Receivers() {
        ScriptObject* array = Call<ScriptObject*>("GraphOutput_GetReceivers", &o);
        std::vector<ScriptObject*> out;
        if (array == nullptr) return out;
        const uint32_t n = *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(array) + 24);
        auto* items = reinterpret_cast<ScriptObject**>(ScriptArray_Data(array));
        out.assign(items, items + n);
        return out;
    }

    PlaybackSystem* system = nullptr;
    PlaybackGraph* graph = nullptr;
    GraphOutput* output = nullptr;
    NodeHandle o{};
    ScriptObject* first = nullptr;
    ScriptObject* second = nullptr;
};

TEST_F(GraphOutputCallsTest, OutputHandlesAreCheckedAgainstTheNullOutputHandle) {
    const NodeHandle null = kNullNodeHandle;
    NodeHandle graphHandle{};
    PlaybackGraph_GetHandle(graph, &graphHandle);
    EXPECT_TRUE(Call<bool>("GraphOutputHandle_IsNull", &null));
    EXPECT_FALSE(Call<bool>("GraphOutputHandle_IsNull", &o));
    EXPECT_EQ(RaisedClass<float>("GraphOutput_GetWeight", &null), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass<float>("GraphOutput_GetWeight", &graphHandle), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<uint32_t>("GraphOutput_GetPort", &graphHandle), "System.ArgumentException");
    NodeHandle out{reinterpret_cast<HandleEntry*>(0x10), 1};
    EXPECT_EQ(RaisedClass("GraphOutput_GetSourceNode", &null, &out), "System.NullReferenceException");
    EXPECT_EQ(out.entry, nullptr);

    Call<void>("GraphOutput_SetWeight", &o, 0.5f);
    EXPECT_EQ(Call<float>("GraphOutput_GetWeight", &o), 0.5f);
    output->port = 4;
    EXPECT_EQ(Call<uint32_t>("GraphOutput_GetPort", &o), 4u);
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("GraphOutput_GetTypeName", &o)), "GraphOutput");
}

TEST_F(GraphOutputCallsTest, TheSourceNodeIsSetByHandleAndHiddenWhenProtectedOrGone) {
    PlaybackNode* node = PlaybackNode_Create(graph, 0);
    const NodeHandle n = HandleNode_Ensure(node);
    NodeHandle out{};
    Call<void>("GraphOutput_SetSourceNode", &o, &n);
    Call<void>("GraphOutput_GetSourceNode", &o, &out);
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Node), node);

    node->flags |= kNodeProtected;
    Call<void>("GraphOutput_GetSourceNode", &o, &out);
    EXPECT_EQ(out.entry, nullptr);
    node->flags = 0;

    const NodeHandle null = kNullNodeHandle;
    Call<void>("GraphOutput_SetSourceNode", &o, &null);
    EXPECT_EQ(output->source.entry, nullptr);

    Call<void>("GraphOutput_SetSourceNode", &o, &n);
    PlaybackNode_Destroy(node);
    Call<void>("GraphOutput_GetSourceNode", &o, &out);
    EXPECT_EQ(out.entry, nullptr);
    EXPECT_EQ(RaisedClass("GraphOutput_SetSourceNode", &o, &n), "System.ArgumentException");
}

TEST_F(GraphOutputCallsTest, TargetAndUserObjects) {
    EngineObject* target = ManagedToNativeObject(first);
    Call<void>("GraphOutput_SetTarget", &o, target);
    EXPECT_EQ(output->targetId, target->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("GraphOutput_GetTarget", &o), first);
    Call<void>("GraphOutput_SetTarget", &o, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("GraphOutput_GetTarget", &o), nullptr);

    // A user object that wraps an engine object answers that object's wrapper.
    Call<void>("GraphOutput_SetUserObject", &o, second);
    runtime->Collect();
    EXPECT_EQ(Call<ScriptObject*>("GraphOutput_GetUserObject", &o), second);
    // A managed object of another kind answers null, its first field unread.
    ScriptObject* text = runtime->NewString(u"plain");
    runtime->AddRoot(&text);
    Call<void>("GraphOutput_SetUserObject", &o, text);
    EXPECT_EQ(Call<ScriptObject*>("GraphOutput_GetUserObject", &o), nullptr);
    runtime->RemoveRoot(&text);
    Call<void>("GraphOutput_SetUserObject", &o, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(output->userRef, 0u);
}

TEST_F(GraphOutputCallsTest, NotificationsMarkTheGraphPendingOnce) {
    const NodeHandle n = HandleNode_Ensure(PlaybackNode_Create(graph, 0));
    const size_t before = system->pending.size();
    Call<void>("GraphOutput_PushNotification", &o, &n, first, second);
    Call<void>("GraphOutput_PushNotification", &o, &n, first, static_cast<ScriptObject*>(nullptr));
    ASSERT_EQ(output->notifications.size(), 2u);
    EXPECT_EQ(output->notifications[0].nodeEntry, n.entry);
    EXPECT_EQ(output->notifications[0].nodeVersion, static_cast<uint32_t>(n.version));
    runtime->Collect();
    EXPECT_EQ(PlaybackRef_Resolve(output->notifications[0].objectB), second);
    EXPECT_EQ(output->notifications[1].objectB, 0u);
    ASSERT_EQ(system->pending.size(), before + 1);
    EXPECT_EQ(HandleNode_Target(system->pending.back(), PlaybackObjectKind::Graph), graph);
    EXPECT_NE(graph->flags2 & kGraphNotificationPending, 0);
}

TEST_F(GraphOutputCallsTest, ReceiversAreRemovedInOrderAndUnknownOnesChangeNothing) {
    EXPECT_TRUE(Receivers().empty());
    for (ScriptObject* receiver : {first, second, first}) Call<void>("GraphOutput_AddReceiver", &o, receiver);
    runtime->Collect();
    EXPECT_EQ(Receivers(), (std::vector<ScriptObject*>{first, second, first}));

    Call<void>("GraphOutput_RemoveReceiver", &o, first);
    EXPECT_EQ(Receivers(), (std::vector<ScriptObject*>{second, first}));
    ScriptObject* stranger = NewEntity(u"stranger");
    runtime->AddRoot(&stranger);
    Call<void>("GraphOutput_RemoveReceiver", &o, stranger);
    EXPECT_EQ(Receivers(), (std::vector<ScriptObject*>{second, first}));
    runtime->RemoveRoot(&stranger);
}

}  // namespace
}  // namespace orrery
