#include "render/render_module.h"

#include <gtest/gtest.h>

#include "render/loop/draw_item_list.h"

namespace orrery {
namespace {

TEST(RenderModule, PendingRecordsOfADrawItemListRunAsDeferredCallbacksOnlyWhileInstalled) {
    static int ran = 0;
    ran = 0;
    void (*callback)(void*) = [](void* argument) { ran += *static_cast<int*>(argument); };
    int weight = 3;
    const PendingDrawRecord record{
        {reinterpret_cast<uint64_t>(callback), reinterpret_cast<uint64_t>(&weight)}};
    ASSERT_TRUE(Render_Install());
    DrawItemList list;
    DrawItemList_AddPending(&list, record);
    DrawItemList_AddPending(&list, record);
    DrawItemList_FlushPending(&list);
    EXPECT_EQ(ran, 6);
    EXPECT_EQ(list.pending.count, 0u);
    Render_Uninstall();
    DrawItemList_AddPending(&list, record);
    DrawItemList_FlushPending(&list);
    EXPECT_EQ(ran, 6) << "without the render module nothing consumes them";
    DrawItemList_Clear(&list, false);
}

}  // namespace
}  // namespace orrery
