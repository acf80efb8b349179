/*
 * Exercises colour conversion, chain walks, the early return for an equal value and the root-list
 * index. The fixture installs a root list around each test. Components are locals of the test
 * bodies, so their destructors unlist them before that list is freed.
 */
#include "display/chained_component.h"

#include <gtest/gtest.h>

#include "display/chain_root_list.h"

namespace orrery {
namespace {

class ChainedComponentTest : public ::testing::Test {
protected:
    void SetUp() override { ChainRootList_Install(); }
    void TearDown() override { ChainRootList_Uninstall(); }
};

TEST_F(ChainedComponentTest, AColourByteIsClampedScaledAndRounded) {
    ChainedComponent c(58);
    struct Case {
        float in;
        uint8_t stored;
    };
    // Two inputs straddle the first rounding step: 0.001 gives 0.255 + 0.5 = 0.755, stored as 0,
    // while 0.002 gives 0.51 + 0.5 = 1.01, stored as 1.
    for (const Case& k : {Case{-3.0f, 0}, Case{0.0f, 0}, Case{0.001f, 0}, Case{0.002f, 1}, Case{0.5f, 128},
                          Case{1.0f, 255}, Case{7.0f, 255}}) {
        const float rgba[4] = {k.in, 0, 0, 0};
        ChainedComponent_SetColor(&c, rgba);
        EXPECT_EQ(c.color[0], k.stored) << k.in;
    }
}

TEST_F(ChainedComponentTest, OwnOverridesAndAParentlessInstanceAnswerForThemselves) {
    ChainedComponent outer(58), inner(58);
    ChainedComponent_SetParentLink(&inner, &outer);
    outer.overrideValue = 3;
    inner.overrideValue = 8;
    // Without this flag inner would take outer's value and answer 3.
    inner.overrides = 1;
    EXPECT_EQ(ChainedComponent_GetOverrideValue(&inner), 8);
    EXPECT_EQ(ChainedComponent_GetOverrideValue(&outer), 3);
    EXPECT_EQ(ChainedComponent_GetOutermost(&outer), &outer);
    // A loop is refused.
    ChainedComponent_SetParentLink(&outer, &inner);
    EXPECT_EQ(outer.parentLink, nullptr);
}

TEST_F(ChainedComponentTest, ScaleValueReturnsAtOnceForAnEqualValue) {
    ChainedComponent c(58);
    // The initial scaleValue is 1, so this call must not count an update.
    ChainedComponent_SetScaleValue(&c, 1.0f);
    EXPECT_EQ(c.engineUpdates, 0);
    ChainedComponent_SetScaleValue(&c, 2.0f);
    EXPECT_EQ(c.engineUpdates, 1);
}

TEST_F(ChainedComponentTest, IndexInAnEmptyListIsItsCount) {
    ChainRootList_Uninstall();
    ChainRootList_Install();
    ChainedComponent nested(58), outer(58);
    ChainedComponent_SetParentLink(&nested, &outer);
    // Nesting already took nested off the list, so removing outer empties it and the count
    // returned for an unlisted component is 0.
    ChainRootList_Remove(ChainRootList_Get(), &outer);
    EXPECT_EQ(ChainedComponent_IndexInRootList(&nested), 0);
}

}  // namespace
}  // namespace orrery
