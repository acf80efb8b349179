/*
 * Checks the swizzle against literal results, then that Unswizzle reverses it, and last that it
 * works in place.
 */
#include "math/rotation_order.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(RotationOrder, SwizzlesAsTabledAndOthersActAsZero) {
    const float in[3] = {1.0f, 2.0f, 3.0f};
    struct Case {
        int32_t order;
        float out[3];
    };
    // 6 and -1 lie just outside the table on either side and must give the result of order 0.
    for (const Case& c : {Case{0, {1, 2, 3}}, Case{1, {1, 3, 2}}, Case{2, {2, 1, 3}}, Case{3, {2, 3, 1}},
                          Case{4, {3, 1, 2}}, Case{5, {3, 2, 1}}, Case{6, {1, 2, 3}}, Case{-1, {1, 2, 3}}}) {
        float out[3];
        RotationOrder_Swizzle(c.order, in, out);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.out[i]) << c.order << " " << i;
    }
}

TEST(RotationOrder, UnswizzleUndoesEveryOrder) {
    const float in[3] = {1.0f, 2.0f, 3.0f};
    for (int32_t order = 0; order < 6; ++order) {
        float there[3], back[3];
        RotationOrder_Swizzle(order, in, there);
        RotationOrder_Unswizzle(order, there, back);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], in[i]) << order;
    }
}

// In place, as callers use it.
TEST(RotationOrder, InAndOutMayBeOneVector) {
    // Order 3 gives (2, 3, 1). Writing component by component would overwrite v[0] with 2 before
    // it is read for v[2], which the last check would catch.
    float v[3] = {1.0f, 2.0f, 3.0f};
    RotationOrder_Swizzle(3, v, v);
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[2], 1.0f);
}

}  // namespace
}  // namespace orrery
