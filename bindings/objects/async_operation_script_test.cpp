#include "bindings/objects/async_operation_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "bindings/objects/objects_bindings.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/main_thread.h"
#include "services/jobs/main_thread_queue.h"

namespace orrery {
namespace {

constexpr uint16_t kOperationLabel = 12;

class Produced : public EngineObject {
public:
    Produced() : EngineObject(300) {}
};

struct Work {
    std::vector<Produced*> objects;
};
void* ProduceOne(void* user, uint32_t index) { return static_cast<Work*>(user)->objects[index]; }

std::vector<ScriptObject*>* g_received;
int g_completions = 0;

ScriptObject* OwnerComplete(ScriptObject*, void** arguments) {
    ++g_completions;
    ScriptObject* array = *static_cast<ScriptObject**>(arguments[0]);
    const uint32_t n = StandInRuntime::ArrayCapacity(array);
    for (uint32_t i = 0; i < n; ++i) g_received->push_back(StandInRuntime::Element<ScriptObject*>(array, i));
    return nullptr;
}

class AsyncOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread_Record();
        g_received = &received;
        g_completions = 0;
        ownerClass = runtime.DefineClass("Engine", "Orrery", "AsyncOwner", runtime.objectClass());
        g_asyncOperationManaged = {nullptr, runtime.AddMethod(ownerClass, "Complete", OwnerComplete),
                                   runtime.engineObjectClass()};
        for (int i = 0; i < 3; ++i) work.objects.push_back(new Produced);
        ObjectsBindings_Folder().install();
        CompletionRing_Create();
    }
    void TearDown() override {
        CompletionRing_Destroy();
        for (Produced* p : work.objects) delete p;
        g_asyncOperationManaged = {nullptr, nullptr, nullptr};
        ObjectsBindings_Folder().uninstall();
    }

    AsyncOperation* NewOperation(bool withOwner) {
        AsyncOperation* op = AsyncOperation_Create(kOperationLabel, {ProduceOne, &work, 3});
        if (withOwner) op->managedOwner = runtime.NewHandle(runtime.NewObject(ownerClass));
        return op;
    }
    // Runs the work to its end: the job marks the operation ready.
    void Finish(AsyncOperation* op) {
        AsyncOperation_Start(op);
        JobFence_Wait(JobSystem_Global(), op->fence, 1);
        op->fence = {};
    }
    uint32_t Count(AsyncOperation* op) { return op->refHeader.count.load(); }

    StandInRuntime runtime;
    ScriptClass* ownerClass = nullptr;
    Work work;
    std::vector<ScriptObject*> received;
};

TEST_F(AsyncOperationTest, ReadyOperationCompletesAtTheDrainAndHandsOverItsObjectsInOrder) {
    AsyncOperation* op = NewOperation(true);
    EXPECT_EQ(Count(op), 1u);
    EXPECT_EQ(op->state, AsyncState::Running);
    EXPECT_EQ(op->allowActivation, 1);
    Finish(op);
    EXPECT_EQ(Count(op), 2u);
    EXPECT_EQ(op->state, AsyncState::Ready);
    EXPECT_FLOAT_EQ(AsyncOperation_GetProgress(op), 1.0f);

    MainThreadQueue_RunFrame();  // the posted push, then the drain
    EXPECT_EQ(op->state, AsyncState::Completed);
    EXPECT_EQ(Count(op), 1u);
    ASSERT_EQ(received.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        void* native = nullptr;
        std::memcpy(&native, reinterpret_cast<char*>(received[i]) + kScriptFirstFieldOffset, sizeof native);
        EXPECT_EQ(native, work.objects[i]) << i;
    }
    EXPECT_TRUE(AsyncOperation_IsFinished(op));
    EXPECT_FALSE(AsyncOperation_RequestCancel(op));
    AsyncOperation_Release(op);
}

TEST_F(AsyncOperationTest, CancelledOperationEndsInStateFourWithoutResults) {
    AsyncOperation* op = NewOperation(true);
    op->completionHook = op;
    Finish(op);
    EXPECT_TRUE(AsyncOperation_RequestCancel(op));
    ScriptError error{};
    EXPECT_NE(AsyncOperation_GetError(op, &error)->exception, nullptr);
    MainThreadQueue_RunFrame();
    EXPECT_EQ(op->state, AsyncState::Cancelled);
    EXPECT_EQ(g_completions, 0);
    EXPECT_EQ(Count(op), 1u);
    AsyncOperation_Release(op);
}

TEST_F(AsyncOperationTest, DisallowedActivationWaitsUntilAllowed) {
    AsyncOperation* op = NewOperation(true);
    AsyncOperation_SetAllowActivation(op, false);
    Finish(op);
    MainThreadQueue_RunFrame();
    MainThreadQueue_RunFrame();
    EXPECT_EQ(op->state, AsyncState::Ready);
    EXPECT_EQ(Count(op), 1u);  // the queue's reference is gone, the operation waits
    AsyncOperation_SetAllowActivation(op, true);
    EXPECT_EQ(op->state, AsyncState::Completed);
    EXPECT_EQ(g_completions, 1);
    AsyncOperation_Release(op);
}

TEST_F(AsyncOperationTest, ExhaustedBudgetLeavesTheQueueIntact) {
    AsyncOperation* op = NewOperation(false);
    Finish(op);
    MainThreadQueue_RunPending();
    g_completionRing->budget = -1.0f;
    CompletionRing_Drain();
    EXPECT_EQ(op->state, AsyncState::Ready);
    EXPECT_EQ(Count(op), 2u);
    g_completionRing->budget = kCompletionRingBudget;
    CompletionRing_Drain();
    EXPECT_EQ(op->state, AsyncState::Completed);
    EXPECT_EQ(Count(op), 1u);
    AsyncOperation_Release(op);
}

TEST_F(AsyncOperationTest, PollOnMainThreadCompletesAReadyOperation) {
    AsyncOperation* op = NewOperation(false);
    AsyncOperation_Start(op);
    AsyncOperation_PollOnMainThread(op);  // waits for the work, then updates
    EXPECT_EQ(op->state, AsyncState::Completed);
    EXPECT_EQ(op->fence.job, nullptr);
    MainThreadQueue_RunFrame();  // the queued reference is dropped
    EXPECT_EQ(Count(op), 1u);
    AsyncOperation_Release(op);
}

TEST_F(AsyncOperationTest, LastReleaseDestroysAndFreesUnderTheLabel) {
    const MemoryLabelStats before = AllocatorHub_LabelStats(kOperationLabel);
    AsyncOperation* op = NewOperation(false);
    EXPECT_EQ(AllocatorHub_LabelStats(kOperationLabel).blocks,
              before.blocks + 2);  // operation and worker record
    AsyncOperation_Release(op);
    EXPECT_EQ(AllocatorHub_LabelStats(kOperationLabel).blocks, before.blocks);
}

}  // namespace
}  // namespace orrery
