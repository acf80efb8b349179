// Services a started library has without a host's help: the event service
// the event entry points reach and the readback list the frame polls.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device/gpu_buffer_block.h"
#include "gfx/device/recording_device.h"
#include "gfx/readback_request_list.h"
#include "library/script_call_test_support.h"
#include "library/startup.h"
#include "serialize/json/event_service.h"
#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {

using StartedLibraryServicesTest = ScriptCallTest;

// Requests reach the shipped service and come back with its answers: a
// named event is submitted, a name is known and enabled, activation takes,
// and a key without an entry is the service's "unavailable".
TEST_F(StartedLibraryServicesTest, EventEntryPointsAnswerWithTheShippedServicesResults) {
    ASSERT_NE(g_eventService->service, nullptr);
    EXPECT_TRUE(Call<bool>("EventService_Exists"));
    const std::u16string name = u"level_start", qualifier = u"q";
    const ScriptStringView nameView = View(name), qualifierView = View(qualifier);
    EXPECT_EQ(Call<int32_t>("EventService_SubmitNamed", &nameView), EventResult_Ok);
    EXPECT_EQ(Call<int32_t>("EventService_IsNameEnabled", &nameView), EventResult_Ok);
    EXPECT_EQ(Call<int32_t>("EventService_Activate"), EventResult_Ok);
    EXPECT_TRUE(Call<bool>("EventService_GetActivated"));
    EXPECT_EQ(Call<int32_t>("EventService_SetEntryInt", &nameView, 4, 1, &qualifierView), EventResult_Unavailable);
    const EventEntry& entry = EventService_AddEntry(*g_eventService->service, "level_start", 1, "q");
    EXPECT_EQ(Call<int32_t>("EventService_SetEntryInt", &nameView, 4, 1, &qualifierView), EventResult_Ok);
    EXPECT_EQ(entry.hasIntValue, 1);
    EXPECT_EQ(entry.intValue, 4);
}

// A host's service replaces the shipped one, and its answers are what
// scripts get; shutdown leaves no service behind.
TEST_F(StartedLibraryServicesTest, AHostsEventServiceAnswersInPlaceOfTheShippedOne) {
    class HostService final : public EventService {
    public:
        int32_t SubmitPrepared(EventRecord*, uint64_t, int32_t, bool, int64_t) override { return 7; }
    } hostService;
    ASSERT_EQ(HookRegistry_SetHostField("EventServiceHooks", "service", &hostService), HostHookResult::kSet);
    const std::u16string name = u"level_start";
    const ScriptStringView nameView = View(name);
    EXPECT_EQ(Call<int32_t>("EventService_SubmitNamed", &nameView), 7);
    table->shutdown();
    EXPECT_EQ(g_eventService->service, nullptr);
}

std::vector<std::string>* g_readbackCalls = nullptr;

class StartedLibraryReadbackTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = Library_RecordingDevice();
        ASSERT_NE(device, nullptr);
        buffer.handle = device->CreateBuffer(64, 0);
        buffer.elementCount = 16;
        buffer.stride = 4;
        g_readbackCalls = &calls;
    }
    void TearDown() override {
        ScriptCallTest::TearDown();
        g_readbackCalls = nullptr;
    }
    ReadbackHandle Request(int64_t user) {
        ReadbackHandle handle{};
        ReadbackRequest_CreateForBuffer(ReadbackRequestList_Get(), &handle, &buffer, buffer.ByteSize(), 16, 0, nullptr);
        EXPECT_NE(handle.node, nullptr);
        if (handle.node == nullptr) return handle;
        handle.node->onComplete = [](const ReadbackHandle*, int64_t word) {
            g_readbackCalls->push_back("complete " + std::to_string(word));
        };
        handle.node->onRelease = [](int64_t word) { g_readbackCalls->push_back("release " + std::to_string(word)); };
        handle.node->userWord = user;
        return handle;
    }
    static bool Empty(const ReadbackLinks& list) { return list.next == &list; }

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
    device->SetReadbacksFinished(true);
    table->runFrame(1.0 / 60.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete 3", "release 3"}));
    EXPECT_TRUE(ReadbackHandle_IsValid(handle)) << "readable until the next frame";
    table->runFrame(1.0 / 60.0);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(ReadbackHandle_IsValid(handle));
}

// Shutdown waits for a readback still in flight, completes it and recycles
// every node.
TEST_F(StartedLibraryReadbackTest, ShutdownFinishesAndRecyclesReadbacksInFlight) {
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

}  // namespace
}  // namespace orrery
