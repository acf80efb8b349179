#include "render/shadows/shadow_map_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace orrery {
namespace {

TEST(RenderStateShadowBitsTest, ClearsBitsFiveToTenOnly) {
    uint64_t flags = ~0ull;
    RenderState_ClearShadowBits(&flags);
    EXPECT_EQ(flags, ~0x7E0ull);
}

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
    for (const auto& v : vectors)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(GlobalConstantBlock_Vector(block.get(), v.slot)[c], v.expected[c], 1e-4f) << v.slot;

    ShadowReceiver_SetCascadeConstants(block.get(), in.matrices, 2, in.splits, in.spheres, &flags);
    EXPECT_EQ(flags, 0u);
}

}  // namespace
}  // namespace orrery
