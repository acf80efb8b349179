// The draw-order groups' transform-change handlers, over real transform
// components bound to a one-node transform tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "math/draw_order_group_handlers.h"
#include "math/transform_change_handlers.h"
#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/draw_order_group_registry.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/tag_layer_registry.h"
#include "math/math_module.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 302;

class DrawOrderHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class records and the change masks are process-wide, so copies are kept here and put
        // back in TearDown; otherwise the hand-set indices would leak into other tests.
        savedGroup_ = *DrawOrderGroup_Class();
        savedTransform_ = *TransformComponent_Class();
        savedMasks_ = g_transformChangeMasks;
        DrawOrderGroup_Class()->classIndex = 6;
        DrawOrderGroup_Class()->descendantCount = 1;
        TransformComponent_Class()->classIndex = 5;
        TransformComponent_Class()->descendantCount = 1;
        Math_Install();
        // The test's literal masks 0x1, 0x2 and 0x3 need bits handed out from 0, so the service
        // starts empty.
        TransformChangeService_Reset(TransformChangeService_Get());
        TagListTable_Create();
        DrawOrderGroupRegistry_Create();
        entity_ = std::make_unique<GameEntity>(kLabel);
        transform_ = std::make_unique<TransformComponent>(kLabel);
        TransformComponent_BindNode(transform_.get(), TransformHandle{&node_.tree, 0});
        GameEntity_AddComponent(entity_.get(), transform_.get());
        group_ = std::make_unique<DrawOrderGroup>(kLabel);
    }
    void TearDown() override {
        // When the test body runs to its end it has already unregistered, so this is a second
        // call. It matters when the ASSERT leaves the body early.
        DrawOrderGroup_UnregisterChangeHandlers();
        // The group may still be linked in the registry's dirty list, so it goes before the
        // registry is destroyed.
        group_.reset();
        entity_.reset();
        transform_.reset();
        DrawOrderGroupRegistry_Destroy();
        TagListTable_Destroy();
        TransformChangeService_Reset(TransformChangeService_Get());
        g_transformChangeMasks = savedMasks_;
        Math_Uninstall();
        *DrawOrderGroup_Class() = savedGroup_;
        *TransformComponent_Class() = savedTransform_;
    }
    // Clears the flag and the list link together, so that a later Queued() can come only from the
    // dispatch under test.
    void Settle() {
        group_->dirty = 0;
        DrawOrderDirtyList_Unlink(&group_->dirtyLink);
    }
    // Looks at the last link of the list alone, which is enough while the fixture has a single
    // group.
    bool Queued() const { return g_drawOrderGroupRegistry->dirtyList.prev == &group_->dirtyLink; }

    testing::SingleNodeTree node_;
    std::unique_ptr<GameEntity> entity_;
    std::unique_ptr<TransformComponent> transform_;
    std::unique_ptr<DrawOrderGroup> group_;
    ClassRecord savedGroup_{};
    ClassRecord savedTransform_{};
    TransformChangeMasks savedMasks_{};
};

TEST_F(DrawOrderHandlersTest, MovesAndReparentingReachTheGroupThroughItsInterestBits) {
    DrawOrderGroup_RegisterChangeHandlers();
    TransformChangeService* service = TransformChangeService_Get();
    // The refresh handler (position changes) registers first, then the dirty one.
    EXPECT_EQ(service->allocationMask, 0x3u);
    EXPECT_NE(std::string(ShortString_CStr(service->bitNames[0])),
              std::string(ShortString_CStr(service->bitNames[1])));
    // Of the two bits, a move raises bit 0, the refresh handler's; bit 1 must stay out of the
    // position mask.
    EXPECT_EQ(g_transformChangeMasks.worldPositionBits & 0x3u, 0x1u);

    GameEntity_AddComponent(entity_.get(), group_.get());  // enabled: takes a slot and sets its bits
    ASSERT_NE(group_->slot, kDrawOrderNoSlot);
    EXPECT_EQ(node_.interest & 0x3u, 0x3u);  // both bits set on the group's transform

    Settle();
    // Drives one move by hand: write the position, queue the tree, then dispatch to the handlers.
    TransformTree_SetLocalPosition(transform_->transform, Float4{1, 2, 3, 0}, 0);
    TransformHierarchy_QueueChanged(service, &node_.tree);
    TransformChange_DispatchHandlers(service);
    EXPECT_TRUE(Queued());  // refreshed: a live group queues itself
    EXPECT_EQ(node_.changed & 0x1u, 0u);

    Settle();
    TransformChange_DispatchHandlers(service);  // nothing changed since
    EXPECT_FALSE(Queued());

    // Calls the hierarchy's callback directly, so no real re-parenting is needed. Bit 1 alone may
    // be pending afterwards.
    g_entityHierarchy->notifyParentChanged(entity_.get(), nullptr, nullptr);
    EXPECT_EQ(node_.changed & 0x3u, 0x2u);
    TransformChange_DispatchHandlers(service);
    EXPECT_TRUE(Queued());

    // Disabling withdraws the group's interest while both handlers are still registered;
    // unregistering then frees the service's bits and clears the mask.
    DrawOrderGroup_OnDisable(group_.get());
    EXPECT_EQ(node_.interest & 0x3u, 0u);
    DrawOrderGroup_UnregisterChangeHandlers();
    EXPECT_EQ(service->allocationMask, 0u);
    EXPECT_EQ(g_transformChangeMasks.worldPositionBits & 0x3u, 0u);
}

}  // namespace
}  // namespace orrery
