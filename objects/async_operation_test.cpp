#include "objects/async_operation.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/memory_label.h"
#include "objects/engine_object.h"
#include "objects/instance_id_block.h"
#include "services/job_queue.h"
#include "services/main_thread.h"
#include "services/main_thread_queue.h"

namespace orrery {
namespace {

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
