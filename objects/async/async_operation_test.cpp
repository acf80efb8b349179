#include "objects/async/async_operation.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_block.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/main_thread.h"
#include "services/jobs/main_thread_queue.h"

namespace orrery {
namespace {

class Produced : public EngineObject {
public:
    Produced() : EngineObject(300) {}
};
void* ProduceOne(void* user, uint32_t index) { return &static_cast<Produced*>(user)[index]; }

struct OwnerCalls {
    int completed = 0;
    uint64_t objects = 0;
    int released = 0;
};
OwnerCalls g_owner;

// The operation reaches its owner only through the hooks it is given.
TEST(g_asyncOperationOwner, CompletionAndReleaseGoThroughTheInstalledHooks) {
    MainThread_Record();
    CompletionRing_Create();
    g_owner = {};
    ScopedHooks<AsyncOperationOwnerHooks> owner(g_asyncOperationOwner,
                                                {[](uintptr_t owner) { return owner == 3; },
                                                 [](AsyncOperation* op) {
                                                     ++g_owner.completed;
                                                     g_owner.objects = op->worker->produced.count;
                                                 },
                                                 [](uintptr_t) { ++g_owner.released; }});
    Produced objects[2];
    AsyncOperation* op = AsyncOperation_Create(12, {ProduceOne, objects, 2});
    op->managedOwner = 1;
    AsyncOperation_Start(op);
    AsyncOperation_PollOnMainThread(op);
    EXPECT_EQ(op->state, AsyncState::Completed);
    EXPECT_EQ(g_owner.completed, 1);
    EXPECT_EQ(g_owner.objects, 2u);
    MainThreadQueue_RunFrame();

    AsyncOperation* cancelled = AsyncOperation_Create(12, {ProduceOne, objects, 2});
    cancelled->managedOwner = 3;  // an owner that says it was cancelled
    EXPECT_TRUE(AsyncOperation_IsCancelled(cancelled));
    AsyncOperation_Release(cancelled);
    AsyncOperation_Release(op);
    EXPECT_EQ(g_owner.released, 2);
    EXPECT_EQ(g_owner.completed, 1);
    CompletionRing_Destroy();
}

TEST(InstanceIdBlock, ReservesAllIdsInOneStep) {
    const int64_t before = InstanceIdCounter.load();
    InstanceIdBlock block;
    InstanceId_ReserveBlock(&block, 3, 7, 4);
    EXPECT_EQ(InstanceIdCounter.load(), before - 24);
    EXPECT_EQ(block.firstId, static_cast<int32_t>(before - 2));
    EXPECT_EQ(block.lastIndex, 11);
    EXPECT_EQ(block.objects.count, 3u);
    EXPECT_EQ(block.objects.label, kInstanceIdBlockLabel);
    InstanceIdBlock_Destroy(&block);
    InstanceId_ReserveBlock(&block, 0, 7, 4);
    EXPECT_EQ(InstanceIdCounter.load(), before - 26);
    InstanceIdBlock_Destroy(&block);
}

}  // namespace
}  // namespace orrery
