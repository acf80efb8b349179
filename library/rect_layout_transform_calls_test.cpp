// The rectangle-layout component as scripts read and write it through a
// started library: which reads bring the layout up to date first, the
// rectangle's recompute when it is dirty, the setters' answers and the
// option flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "components/rect_layout.h"
#include "components/rect_layout_service.h"
#include "library/script_call_test_support.h"
#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {

struct LayoutCalls {
    int updates = 0;
    int nestingAtUpdate = -1;
    int marks = 0;
    bool lastNotify = true;
    bool lastPropagate = true;
};
LayoutCalls g_layoutCalls;

class RectLayoutTransformCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        g_layoutCalls = {};
        hooks.emplace(g_rectLayoutServiceHooks, RectLayoutServiceHooks{
                                                     [](RectLayoutComponent*, bool) {
                                                         ++g_layoutCalls.updates;
                                                         g_layoutCalls.nestingAtUpdate = g_rectLayoutNesting;
                                                     },
                                                     [](RectLayoutComponent* c, bool notify, bool propagate) {
                                                         ++g_layoutCalls.marks;
                                                         g_layoutCalls.lastNotify = notify;
                                                         g_layoutCalls.lastPropagate = propagate;
                                                         c->rectDirty = 0;
                                                     }});
    }
    void TearDown() override {
        hooks.reset();
        ScriptCallTest::TearDown();
    }
    std::optional<ScopedHooks<RectLayoutServiceHooks>> hooks;
    RectLayoutComponent component{90};
};

TEST_F(RectLayoutTransformCallsTest, TheRectangleAndLayoutCAreBroughtUpToDateBeforeTheyAreRead) {
    component.rect[2] = 40.0f;
    float rect[4] = {};
    Call<void>("RectLayout_GetRect", &component, rect);
    EXPECT_EQ(rect[2], 40.0f);
    EXPECT_EQ(g_layoutCalls.updates, 1);
    EXPECT_EQ(g_layoutCalls.nestingAtUpdate, 1);
    EXPECT_EQ(g_layoutCalls.marks, 0);  // clean: nothing to recompute
    component.rectDirty = 1;
    Call<void>("RectLayout_GetRect", &component, rect);
    EXPECT_EQ(g_layoutCalls.marks, 1);
    EXPECT_FALSE(g_layoutCalls.lastNotify);
    EXPECT_FALSE(g_layoutCalls.lastPropagate);
    EXPECT_EQ(g_rectLayoutNesting, 0);

    const int updates = g_layoutCalls.updates;
    component.pairs[0] = {1, 2};
    component.pairs[2] = {5, 6};
    component.pairs[4] = {9, 10};
    float pair[2] = {};
    for (const char* stored : {"RectLayout_GetLayoutA", "RectLayout_GetLayoutB", "RectLayout_GetLayoutD", "RectLayout_GetLayoutE"})
        Call<void>(stored, &component, pair);
    EXPECT_EQ(pair[1], 10.0f);  // E, read as stored
    EXPECT_EQ(g_layoutCalls.updates, updates);
    Call<void>("RectLayout_GetLayoutC", &component, pair);
    EXPECT_EQ(pair[0], 5.0f);
    EXPECT_EQ(g_layoutCalls.updates, updates + 1);
}

TEST_F(RectLayoutTransformCallsTest, SettersAnswerWhetherTheLayoutChanged) {
    const char* setters[] = {"RectLayout_SetLayoutA", "RectLayout_SetLayoutB", "RectLayout_SetLayoutC",
                             "RectLayout_SetLayoutD", "RectLayout_SetLayoutE"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(setters[i]);
        const float value[2] = {static_cast<float>(i) + 0.5f, -1.0f};
        const int marks = g_layoutCalls.marks;
        EXPECT_TRUE(Call<bool>(setters[i], &component, value));
        EXPECT_EQ(component.pairs[i].x, value[0]);
        EXPECT_EQ(g_layoutCalls.marks, marks + 1);
        EXPECT_TRUE(g_layoutCalls.lastNotify);
        EXPECT_FALSE(Call<bool>(setters[i], &component, value));  // equal: no change, no recompute
        EXPECT_EQ(g_layoutCalls.marks, marks + 1);
    }
    EXPECT_EQ(g_rectLayoutNesting, 0);

    for (const auto& [value, stored] : std::vector<std::pair<int32_t, uint8_t>>{{2, 1}, {0, 0}, {-1, 1}, {1, 1}}) {
        Call<void>("RectLayout_SetOptionFlag", &component, value);
        EXPECT_EQ(component.optionFlag, stored) << value;
        EXPECT_EQ(Call<bool>("RectLayout_GetOptionFlag", &component), stored != 0);
    }
}

// The library's layout system, no hook filled by hand: the rectangle follows
// the size and pivot pairs (a layout here has no parent rectangle, so the
// anchors span nothing), and a layout read from its stored form is
// recomputed before its rectangle is read.
using RectLayoutSystemCallsTest = ScriptCallTest;

TEST_F(RectLayoutSystemCallsTest, TheRectangleFollowsTheSizeAndThePivot) {
    RectLayoutComponent layout{90};
    const float size[2] = {100.0f, 50.0f};
    const float pivot[2] = {0.5f, 0.25f};
    const float anchor[2] = {0.2f, 0.8f};
    EXPECT_TRUE(Call<bool>("RectLayout_SetLayoutD", &layout, size));
    EXPECT_TRUE(Call<bool>("RectLayout_SetLayoutE", &layout, pivot));
    EXPECT_TRUE(Call<bool>("RectLayout_SetLayoutB", &layout, anchor));
    float rect[4] = {};
    Call<void>("RectLayout_GetRect", &layout, rect);
    EXPECT_EQ(rect[0], -50.0f);
    EXPECT_EQ(rect[1], -12.5f);
    EXPECT_EQ(rect[2], 100.0f);
    EXPECT_EQ(rect[3], 50.0f);

    // As after a load: the pairs changed behind the rectangle's back.
    layout.pairs[3] = {10.0f, 20.0f};
    layout.rectDirty = 1;
    Call<void>("RectLayout_GetRect", &layout, rect);
    EXPECT_EQ(rect[0], -5.0f);
    EXPECT_EQ(rect[3], 20.0f);
    EXPECT_EQ(layout.rectDirty, 0);
}

}  // namespace
}  // namespace orrery
