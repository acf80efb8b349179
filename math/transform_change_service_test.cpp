#include "math/transform_change_service.h"

#include <gtest/gtest.h>

#include <vector>

#include "math/transform_test_support.h"
#include "services/jobs/job_fence.h"

namespace orrery {
namespace {

using testing::SingleNodeTree;

std::vector<TransformTree*> Queued(const TransformChangeService* service) {
    return {service->queued.data, service->queued.data + service->queued.count};
}

// A tree is queued once however often its changes are reported, until a
// schedule has taken every change it held or the service is reset; then it
// is queued again by its next change.
TEST(TransformChangeQueue, ATreeIsQueuedOnceUntilItsChangesAreTaken) {
    TransformChangeService* service = TransformChangeService_Get();
    TransformChangeService_Reset(service);
    SingleNodeTree a, b, c;
    a.changed = a.tree.changedSummary = 1;
    b.changed = b.tree.changedSummary = 2;
    for (SingleNodeTree* tree : {&a, &b, &a, &c, &b, &c}) TransformHierarchy_QueueChanged(service, &tree->tree);
    EXPECT_EQ(Queued(service), (std::vector<TransformTree*>{&a.tree, &b.tree, &c.tree}));
    EXPECT_EQ(service->pendingHierarchies, 3u);

    // Bit 0 taken: a and c hold nothing more and leave; b keeps bit 1.
    TransformJobRequest request{1, [](void*, ChangedTransformEntry*, uint64_t) {}, [](void*) {}, nullptr, 0, "test",
                                {}};
    JobFence batch{};
    TransformChangeJobs_Schedule(service, &request, 1, 1, &batch);
    JobFence_Complete(JobScheduler_Global(), batch, 1);
    EXPECT_EQ(a.changed, 0u);
    EXPECT_EQ(Queued(service), (std::vector<TransformTree*>{&b.tree}));
    for (SingleNodeTree* tree : {&c, &b, &a, &c}) TransformHierarchy_QueueChanged(service, &tree->tree);
    EXPECT_EQ(Queued(service), (std::vector<TransformTree*>{&b.tree, &c.tree, &a.tree}));

    TransformChangeService_Reset(service);
    EXPECT_TRUE(Queued(service).empty());
    TransformHierarchy_QueueChanged(service, &b.tree);
    TransformHierarchy_QueueChanged(service, &b.tree);
    EXPECT_EQ(Queued(service), (std::vector<TransformTree*>{&b.tree}));
    TransformChangeService_Reset(service);
}

}  // namespace
}  // namespace orrery
