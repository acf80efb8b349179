/*
 * Checks the shadow helpers with small inputs whose results can be worked out by hand. The split
 * and resolution tests feed both ordinary values and ones outside the accepted range. The
 * constants test writes into a freshly initialised block, then reads the slots back by number, so
 * moving a slot means changing the numbers here as well.
 */
#include "render/shadows/shadow_map_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace orrery {
namespace {

TEST(RenderStateShadowBitsTest, ClearsBitsFiveToTenOnly) {
    uint64_t flags = ~0ull;
    RenderState_ClearShadowBits(&flags);
    EXPECT_EQ(flags, ~0x7E0ull);
}

TEST(ShadowSplitFactorsTest, RisingFactorsFromZeroToOneAndTheRestFilled) {
    // Counts 0 and 7 lie outside 1 to 4 and must behave as a single cascade, hence the separate
    // used count.
    for (const int32_t count : {1, 2, 3, 4, 0, 7}) {
        float f[kShadowMaxCascades + 1];
        ShadowMap_SplitFactors(0.3f, 150.0f, count, f);
        const int32_t used = count >= 1 && count <= 4 ? count : 1;
        EXPECT_EQ(f[0], 0.0f);
        for (int32_t i = 1; i <= used; ++i) EXPECT_GT(f[i], f[i - 1]) << count << " at " << i;
        for (int32_t i = used; i <= kShadowMaxCascades; ++i) EXPECT_EQ(f[i], 1.0f) << count << " at " << i;
        // Nearer cascades are finer than an even split.
        if (used > 1) {
            EXPECT_LT(f[1], 1.0f / static_cast<float>(used));
        }
    }
    float f[kShadowMaxCascades + 1];
    ShadowMap_SplitFactors(5.0f, 5.0f, 4, f);  // no range: even, never NaN
    for (int i = 0; i <= kShadowMaxCascades; ++i) EXPECT_FALSE(std::isnan(f[i]));
}

// Custom 1500 is nearer to 1024 than to 2048, and tier 9 is clamped to 3. The point light with
// extent 5000 stops at 1024, half the local cap of 2048.
TEST(ShadowResolutionTest, CustomTierAndExtentRules) {
    const struct {
        int32_t type;
        float extent[2];
        int32_t tier, custom, size;
    } cases[] = {
        {0, {300, 100}, 3, 0, 256},       {0, {300, 900}, 3, 0, 1024}, {0, {5000, 0}, 3, 0, 2048},
        {2, {5000, 0}, 3, 0, 1024},       {0, {3, 2}, 3, 0, 16},       {0, {-1, -1}, 1, 0, 16},
        {1, {0, 0}, 2, 0, 2048},          {1, {0, 0}, 9, 0, 4096},     {0, {100, 100}, 3, 1500, 1024},
        {0, {100, 100}, 3, 100000, 8192}, {0, {NAN, NAN}, 3, 0, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadowMap_Resolution(c.type, c.extent, c.tier, c.custom), c.size)
            << c.type << " " << c.extent[0] << " tier " << c.tier << " custom " << c.custom;
}

// Elements differ between matrices, 100 * k + i, so a swapped cascade or column shows up. Element
// 3 stays nonzero, 103 in cascade 1, which would spoil the scale if the length took in the fourth
// component.
struct CascadeInputs {
    float matrices[4][16] = {};
    float splits[5] = {1, 2, 3, 4, 5};
    float spheres[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    CascadeInputs() {
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 16; ++i) matrices[k][i] = static_cast<float>(100 * k + i);
            // First columns of lengths 2, 4, 8 and 1 (x, y, z = 0, 0, l).
            matrices[k][0] = matrices[k][1] = 0.0f;
        }
        matrices[0][2] = 2.0f;
        matrices[1][2] = 4.0f;
        matrices[2][2] = 8.0f;
        matrices[3][2] = 1.0f;
    }
};

TEST(ShadowReceiverConstantsTest, WritesCascadeSlotsAndTheSingleCascadeBit) {
    auto block = std::make_unique<GlobalConstantBlock>();
    GlobalConstantBlock_Init(block.get());
    const CascadeInputs in;
    uint64_t flags = 0;
    ShadowReceiver_SetCascadeConstants(block.get(), in.matrices, 1, in.splits, in.spheres, &flags);
    EXPECT_EQ(block->dirty, 1);
    EXPECT_EQ(flags, kRenderStateSingleCascade);
    for (int k = 1; k < 4; ++k)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(GlobalConstantBlock_Vector(block.get(), 153 + 4 * (k - 1) + i / 4)[i % 4],
                      in.matrices[k][i])
                << k << "/" << i;
    const struct {
        int slot;
        float expected[4];
    } vectors[] = {
        {54, {1, 2, 3, 4}},     {55, {2, 3, 4, 5}},   {56, {1, 2, 3, 4}},
        {59, {13, 14, 15, 16}}, {60, {4, 8, 12, 16}}, {61, {1, 0.5f, 0.25f, 2}},
    };
    // A tolerance is needed because of the epsilon in the divisor: 2 / (4 + 0.00001) falls just
    // short of 0.5.
    for (const auto& v : vectors)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(GlobalConstantBlock_Vector(block.get(), v.slot)[c], v.expected[c], 1e-4f) << v.slot;

    // The flags still carry the bit from the first call, so this shows that two cascades clear it.
    ShadowReceiver_SetCascadeConstants(block.get(), in.matrices, 2, in.splits, in.spheres, &flags);
    EXPECT_EQ(flags, 0u);
}

}  // namespace
}  // namespace orrery
