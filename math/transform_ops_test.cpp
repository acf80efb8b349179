#include "math/transform_ops.h"

#include <gtest/gtest.h>

#include "services/jobs/job_fence.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

// A parent at (1, 0, 0) scaled by 2 and its child at local (0, 2, 0); each
// bound to a component.
struct TwoNodes : ::testing::Test {
    TransformTree* tree = TransformTree_Create(2, kLabel);
    TransformComponent parent{kLabel};
    TransformComponent child{kLabel};

    void SetUp() override {
        // Parent index, subtree size (the node itself included) and depth-first link describe the
        // same shape and must agree.
        tree->parentIndices[1] = 0;
        tree->subtreeSizes[0] = 2;
        tree->nextInOrder[0] = 1;
        tree->localTransforms[0].position = {1, 0, 0, 0};
        tree->localTransforms[0].scale = {2, 2, 2, 0};
        tree->localTransforms[1].position = {0, 2, 0, 0};
        TransformComponent_BindNode(&parent, {tree, 0});
        TransformComponent_BindNode(&child, {tree, 1});
    }
    void TearDown() override {
        // Both components let go of their nodes before the tree is freed.
        TransformComponent_BindNode(&child, {});
        TransformComponent_BindNode(&parent, {});
        TransformTree_Destroy(tree);
    }
};

TEST_F(TwoNodes, WorldPositionGoesThroughTheParentAndSettlesTheTreeFirst) {
    // Static, because a lambda without captures is needed to convert to the plain function
    // pointer.
    static int completed;
    completed = 0;
    JobScheduler* scheduler = JobScheduler_Global();
    const JobScheduler saved = *scheduler;
    scheduler->complete = [](JobScheduler*, JobFence, int32_t) { ++completed; };
    int job = 0;
    tree->pendingFence = {&job, 7, 0};
    float p[3];
    EXPECT_EQ(Transform_GetWorldPosition(&child, p), p);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tree->pendingFence.job, nullptr);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    // Parent y 0 plus scale 2 times local y 2.
    EXPECT_FLOAT_EQ(p[1], 4.0f);
    EXPECT_FLOAT_EQ(p[2], 0.0f);

    // The read cleared the first fence, so the write needs a new one to settle.
    tree->pendingFence = {&job, 8, 0};
    const float target[3] = {5.0f, 6.0f, 7.0f};
    EXPECT_TRUE(Transform_SetWorldPosition(&child, target));
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(Transform_SetWorldPosition(&child, target));  // already there
    // World x 5 back into parent space: (5 - 1) / 2.
    EXPECT_FLOAT_EQ(tree->localTransforms[1].position.x, 2.0f);
    Transform_GetWorldPosition(&child, p);
    EXPECT_FLOAT_EQ(p[1], 6.0f);
    *scheduler = saved;
}

TEST(TransformWorldPosition, NullAndUnboundTransformsAreTheOrigin) {
    TransformComponent unbound(kLabel);
    for (TransformComponent* t : {static_cast<TransformComponent*>(nullptr), &unbound}) {
        // Nines show that the zeros are really written.
        float p[3] = {9, 9, 9};
        Transform_GetWorldPosition(t, p);
        EXPECT_EQ(p[0], 0.0f);
        EXPECT_EQ(p[1], 0.0f);
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_FALSE(Transform_SetWorldPosition(t, p));
    }
}

}  // namespace
}  // namespace orrery
