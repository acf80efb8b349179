// Services a started library has without a host's help: the event service
// the event entry points reach, the readback list the frame polls, and the
// boundaries that are a host's alone, each run with nothing handed in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bindings/objects/platform_service_bindings.h"
#include "display/interface_layer/per_context_manager.h"
#include "gfx/device/gpu_buffer_block.h"
#include "gfx/device/recording_device.h"
#include "gfx/readback_request_list.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "objects/global_settings_record.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_callbacks.h"
#include "serialize/cloning/object_cloning.h"
#include "scripting/runtime/script_runtime.h"
#include "serialize/json/event_service.h"
#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {

using StartedLibraryServicesTest = ScriptCallTest;

// Requests reach the shipped service and come back with its answers: a
// named event is submitted, a name is known and enabled, activation takes,
// and a key without an entry is the service's "unavailable".
TEST_F(StartedLibraryServicesTest, EventEntryPointsAnswerWithTheShippedServicesResults) {
    // The shipped service must already be in place after start-up. This is an ASSERT because the
    // test later dereferences the pointer to add an entry.
    ASSERT_NE(g_eventService->service, nullptr);
    EXPECT_TRUE(Call<bool>("EventService_Exists"));
    const std::u16string name = u"level_start", qualifier = u"q";
    const ScriptStringView nameView = View(name), qualifierView = View(qualifier);
    EXPECT_EQ(Call<int32_t>("EventService_SubmitNamed", &nameView), EventResult_Ok);
    EXPECT_EQ(Call<int32_t>("EventService_IsNameEnabled", &nameView), EventResult_Ok);
    EXPECT_EQ(Call<int32_t>("EventService_Activate"), EventResult_Ok);
    EXPECT_TRUE(Call<bool>("EventService_GetActivated"));
    // No entry exists yet under this name, number and qualifier. The identical call is repeated
    // once the entry has been added, so the change from unavailable to ok comes from the entry
    // alone.
    EXPECT_EQ(Call<int32_t>("EventService_SetEntryInt", &nameView, 4, 1, &qualifierView), EventResult_Unavailable);
    // The key has to match the scripts' arguments part by part: "level_start", 1 and "q". The 4 in
    // the calls is not part of it but the value to store. The entry is kept by reference, so the
    // checks below read what the second call wrote into it.
    const EventEntry& entry = EventService_AddEntry(*g_eventService->service, "level_start", 1, "q");
    EXPECT_EQ(Call<int32_t>("EventService_SetEntryInt", &nameView, 4, 1, &qualifierView), EventResult_Ok);
    EXPECT_EQ(entry.hasIntValue, 1);
    EXPECT_EQ(entry.intValue, 4);
}

// A host's service replaces the shipped one, and its answers are what
// scripts get; shutdown leaves no service behind.
TEST_F(StartedLibraryServicesTest, AHostsEventServiceAnswersInPlaceOfTheShippedOne) {
    // Only the submit step is overridden, and it returns 7 whatever it is given, so a 7 coming out
    // of the script call shows that the request ended in this object.
    class HostService final : public EventService {
    public:
        int32_t SubmitPrepared(EventRecord*, uint64_t, int32_t, bool, int64_t) override { return 7; }
    } hostService;
    // This is the same call the host hooks step makes for each configured hook, used here on a
    // library that is already running. If it were refused, the call below would test the wrong
    // service, hence the ASSERT.
    ASSERT_EQ(HookRegistry_SetHostField("EventServiceHooks", "service", &hostService), HostHookResult::kSet);
    const std::u16string name = u"level_start";
    const ScriptStringView nameView = View(name);
    EXPECT_EQ(Call<int32_t>("EventService_SubmitNamed", &nameView), 7);
    // Shutdown is called inside the test body, while hostService is still alive on the stack, so
    // that the cleared slot can be checked.
    table->shutdown();
    EXPECT_EQ(g_eventService->service, nullptr);
}

// The completion callbacks capture nothing, so they reach the running test's call log through this
// pointer. It is set only between SetUp and TearDown.
std::vector<std::string>* g_readbackCalls = nullptr;

// Fixture that issues readbacks on the in-memory device and logs their callbacks in order, as text
// such as "complete 3".
class StartedLibraryReadbackTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The graphics device start-up step creates this device, so the base set-up has to come
        // first. The result is null when a host's own device is active.
        device = Library_RecordingDevice();
        ASSERT_NE(device, nullptr);
        // The sizes agree: 16 elements of 4 bytes fill the 64 bytes created here.
        buffer.handle = device->CreateBuffer(64, 0);
        buffer.elementCount = 16;
        buffer.stride = 4;
        g_readbackCalls = &calls;
    }
    void TearDown() override {
        // The base goes first, with the log pointer still set: stopping the graphics device
        // finishes readbacks in flight, and their callbacks write through that pointer.
        ScriptCallTest::TearDown();
        g_readbackCalls = nullptr;
    }
    ReadbackHandle Request(int64_t user) {
        ReadbackHandle handle{};
        ReadbackRequest_CreateForBuffer(ReadbackRequestList_Get(), &handle, &buffer, buffer.ByteSize(), 16, 0, nullptr);
        EXPECT_NE(handle.node, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and the null node is skipped here.
        if (handle.node == nullptr) return handle;
        handle.node->onComplete = [](const ReadbackHandle*, int64_t word) {
            g_readbackCalls->push_back("complete " + std::to_string(word));
        };
        handle.node->onRelease = [](int64_t word) { g_readbackCalls->push_back("release " + std::to_string(word)); };
        // Both callbacks receive this word, which is how a log line is traced back to its request.
        handle.node->userWord = user;
        return handle;
    }
    // The list is circular with the head as its own sentinel, so an empty one points back to
    // itself.
    static bool Empty(const ReadbackLinks& list) { return list.next == &list; }

    // Owned by the start-up code, which deletes it at shutdown; it must not be used after that.
    RecordingGraphicsDevice* device = nullptr;
    GpuBuffer buffer;
    std::vector<std::string> calls;
};

// The frame polls the device: a finished readback completes once in the
// frame after it finished, and the frame after that recycles it.
TEST_F(StartedLibraryReadbackTest, TheFramePollsReadbacksAndRecyclesThemAFrameLater) {
    const ReadbackHandle handle = Request(3);
    table->runFrame(1.0 / 60.0);
    EXPECT_TRUE(calls.empty()) << "the copy is still in flight";
    EXPECT_TRUE(ReadbackHandle_IsValid(handle));
    // The device reports completion only from here on, so the next frame's poll is the first that
    // can see it.
    device->SetReadbacksFinished(true);
    table->runFrame(1.0 / 60.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete 3", "release 3"}));
    EXPECT_TRUE(ReadbackHandle_IsValid(handle)) << "readable until the next frame";
    table->runFrame(1.0 / 60.0);
    // Still two entries: recycling the node invalidates the handle without running either callback
    // again.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(ReadbackHandle_IsValid(handle));
}

// Shutdown waits for a readback still in flight, completes it and recycles
// every node.
TEST_F(StartedLibraryReadbackTest, ShutdownFinishesAndRecyclesReadbacksInFlight) {
    // The device is never told that its readbacks are finished in this test, so the completion has
    // to come from the shutdown path, which drains the request list before the device is deleted.
    const ReadbackHandle pending = Request(5);
    table->runFrame(1.0 / 60.0);
    ASSERT_TRUE(calls.empty());
    table->shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"complete 5", "release 5"}));
    EXPECT_FALSE(ReadbackHandle_IsValid(pending));
    const ReadbackRequestList* list = ReadbackRequestList_Get();
    EXPECT_TRUE(Empty(list->pending));
    EXPECT_TRUE(Empty(list->done));
}

// The boundaries a host fills, run with nothing handed in: each path takes
// its neutral course and the library goes on.
using StartedLibraryHostFieldsTest = ScriptCallTest;

TEST_F(StartedLibraryHostFieldsTest, GlobalSettingsWithoutTheHostsServicesOnlyChangeTheFlag) {
    ASSERT_TRUE(g_globalSettingsServices.Installed());
    EXPECT_EQ(g_globalSettingsServices->captureShutdown, nullptr);
    EXPECT_EQ(g_globalSettingsServices->apply, nullptr);
    // Raising and then lowering the flag runs the setter in both directions while captureShutdown
    // is null.
    Call<void>("Orrery.GlobalSettings::set_captureEnabled", 1u);
    Call<void>("Orrery.GlobalSettings::set_captureEnabled", 0u);
    EXPECT_EQ(Call<uint8_t>("Orrery.GlobalSettings::get_captureEnabled"), 0);
    const std::u16string text = u"quality=2";
    ScriptStringView view = View(text);
    // Nothing is checked afterwards; the test passes if the call returns with no apply routine
    // set.
    Call<void>("Orrery.GlobalSettings::Apply", &view);
}

TEST_F(StartedLibraryHostFieldsTest, AContextChangesWithoutTheScriptSidesCallbacks) {
    ASSERT_TRUE(g_scriptCallbacks.Installed());
    // The table is installed but each slot is empty, so the context changes below have no script
    // method to call.
    for (const ScriptHandlerHolder& holder : g_scriptCallbacks->slots) EXPECT_EQ(holder.method, nullptr);
    Call<void>("PerContextManager_SetActive", 6);
    EXPECT_EQ(PerContextManager_Get()->idCounter->activeId, 6);
    Call<void>("PerContextManager_SetActive", 0);
    EXPECT_EQ(PerContextManager_Get()->idCounter->activeId, 0);
}

TEST_F(StartedLibraryHostFieldsTest, AShaderRunsAndNamesNothingWithoutTheHostsRoutines) {
    ASSERT_TRUE(g_shaderResourceRoutines.Installed());
    auto* native = static_cast<Shader*>(Shader_Class()->factory(kCloneObjectLabel, 0));
    ASSERT_NE(native, nullptr);
    // An instance made straight from the class factory is registered by hand before it is wrapped
    // for the script call.
    Object_RegisterNewInstance(native);
    ScriptObject* shader = Wrap(native);
    const std::u16string name = u"_Glow";
    const ScriptStringView view = View(name);
    Call<void>("ShaderResource_RunNamedOperation", &view);
    EXPECT_EQ(Call<ScriptObject*>("ShaderResource_FindNamedObject", shader, &view), nullptr);
    Object_Destroy(native);
}

TEST_F(StartedLibraryHostFieldsTest, PlatformListsAreEmptyAndRecordPairsUnavailableWithoutTheHosts) {
    ASSERT_TRUE(g_platformLists.Installed());
    ASSERT_TRUE(g_recordPairOperations.Installed());
    uint64_t managed[4] = {};
    for (int list = 0; list < 3; ++list) {
        // A fresh record each round, so a status left by one list cannot satisfy the check for the
        // next.
        BindingArrayOut record{managed, 4, 0, 0};
        if (list == 0) DeviceList_ToManaged(&record);
        if (list == 1) FrameList_ToManaged(&record);
        if (list == 2) IntList_ToManaged(1, 2, &record);
        EXPECT_EQ(record.status, kBindingArrayEmpty) << list;
    }
    for (auto convert : {&RecordPair_Convert, &RecordPair_ConvertB}) {
        try {
            convert(nullptr, nullptr, 1);
            // Reached only if the conversion returns normally; the expected course is a script
            // exception, which arrives here as a C++ throw.
            ADD_FAILURE() << "no host's conversion, yet the call answered";
        } catch (const ScriptUnwind& unwind) {
            EXPECT_EQ(StandInRuntime::ExceptionMessage(unwind.exception), "The operation is not available.");
        }
    }
}

}  // namespace
}  // namespace orrery
