/*
 * Tests the caster gathering and the cascade, spot and cube-face matrices built for a shadow map.
 * The draw tests call ShadowCasters_AddItemDraws directly with a fake pass lookup. GatherFixture
 * owns a light, a camera and a context that refers to them; its tests add casters or receivers,
 * then run either the gathering alone or ShadowMap_GatherAndFit and read the results from the
 * context. Expected numbers follow from simple boxes, so they can be checked by hand.
 */
#include "render/shadows/shadow_caster_gather.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/culling/shadow_caster_culling.h"
#include "render/shadows/shadow_map_prepare.h"

namespace orrery {
namespace {

// Shaders are only compared by address here.
int g_shaderStorage[3];
// These pointers are mere tokens taken from an int array; dereferencing one as a Shader would be
// invalid, so code under these tests may only pass them on or compare them.
const Shader* const kCasting = reinterpret_cast<const Shader*>(&g_shaderStorage[0]);
const Shader* const kNotCasting = reinterpret_cast<const Shader*>(&g_shaderStorage[1]);
const Shader* const kReplacement = reinterpret_cast<const Shader*>(&g_shaderStorage[2]);

// kCasting has its caster pass at index 4; with a replacement asked for,
// every shader is replaced by one whose pass is 2.
int32_t FindPass(const Shader** shader, void* user) {
    if (user != nullptr) {
        *shader = kReplacement;
        return 2;
    }
    // A negative result makes the gatherer skip the slot.
    return *shader == kCasting ? 4 : -1;
}

TEST(ShadowCasterDrawsTest, OneDrawPerCastingSlotAndARangeOnlyWhenSomethingDraws) {
    const int entries[3] = {};
    const ShadowCasterMaterial materials[4] = {
        {&entries[0], kCasting}, {&entries[1], nullptr}, {&entries[2], kNotCasting}, {&entries[0], kCasting}};
    LabeledArray<ShadowDrawRange> ranges;
    LabeledArray<ShadowCasterDraw> draws;
    const ShadowPassLookup lookup{FindPass, nullptr};

    // The two slots start at materials[1]: one has no shader and the other a shader without a
    // caster pass, so each is skipped for a different reason.
    ShadowCasterItem silent{{}, 0, &materials[1], 2};
    EXPECT_FALSE(ShadowCasters_AddItemDraws(&ranges, &draws, silent, 0, lookup));
    EXPECT_TRUE(ranges.empty());
    EXPECT_TRUE(draws.empty());

    // The item's sub-mesh count stays 0, so slots are not clamped: slots 0 and 3 draw sub-meshes
    // 10 + 0 and 10 + 3, while slots 1 and 2 add nothing.
    ShadowCasterItem item{{}, 10, materials, 4};
    ASSERT_TRUE(ShadowCasters_AddItemDraws(&ranges, &draws, item, 7, lookup));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].subMesh, 10);
    EXPECT_EQ(draws[1].subMesh, 13);
    EXPECT_EQ(draws[0].passIndex, 4);
    EXPECT_EQ(draws[0].materialEntry, &entries[0]);
    EXPECT_EQ(draws[0].sortWord >> 24, 255u);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].itemIndex, 7u);
    EXPECT_EQ(ranges[0].firstDraw, 0u);
    EXPECT_EQ(ranges[0].endDraw, 2u);

    int replace = 1;
    // The address of replace only serves as a non-null user pointer, which makes the lookup
    // replace shaders. Draws are appended after the two already there, so the new range is [2, 3).
    ASSERT_TRUE(ShadowCasters_AddItemDraws(&ranges, &draws, silent, 8, {FindPass, &replace}));
    EXPECT_EQ(draws[2].shader, kReplacement);
    EXPECT_EQ(draws[2].passIndex, 2);
    EXPECT_EQ(ranges[1].firstDraw, 2u);
    EXPECT_EQ(ranges[1].endDraw, 3u);  // the slot without a shader still draws nothing
    LabeledArray_FreeAndReset(ranges);
    LabeledArray_FreeAndReset(draws);
}

// A directional light's context with casters at x = 0 (inside the camera's
// frustum, here the slab 0 <= x <= 10) and x = 50 (outside).
struct GatherFixture : ::testing::Test {
    // The context is built from pointers to the light and the camera. Members are destroyed in
    // reverse order, so declaring these first keeps them alive until the context is gone.
    std::unique_ptr<LightSettings> light = std::make_unique<LightSettings>();
    ShadowCameraData camera{};
    const ShadowCasterMaterial material{nullptr, kCasting};
    std::unique_ptr<ShadowMapContext> context;

    void SetUp() override {
        light->header.count = 1;
        light->type = 1;
        // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, which makes both matrices the
        // identity.
        for (int i = 0; i < 16; i += 5) light->localToWorld[i] = light->worldToLocal[i] = 1.0f;
        // A point is inside where normal dot point plus distance is not negative: x >= 0 for this
        // plane and 10 - x >= 0 for the next.
        camera.frustumPlanes[0] = {1.0f, 0.0f, 0.0f, 0.0f};
        camera.frustumPlanes[1] = {-1.0f, 0.0f, 0.0f, 10.0f};
        // A zero normal with distance 1 gives 1 for each point, so these four planes reject
        // nothing.
        for (int p = 2; p < 6; ++p) camera.frustumPlanes[p] = {0.0f, 0.0f, 0.0f, 1.0f};
        camera.passLookup = {FindPass, nullptr};
        context =
            std::make_unique<ShadowMapContext>(kShadowMapContextLabel, light.get(), MinMaxBox{}, &camera);
        context->lightType = 1;
    }
    void AddCaster(float x) {
        LabeledArray_PushBack(context->casterItems,
                              ShadowCasterItem{{{x, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, 0, &material, 1});
        // The gatherer reads no further than itemCount, so it has to follow the list's size.
        context->itemCount = static_cast<int32_t>(context->casterItems.size());
    }
    bool Gather(MinMaxBox* receivers) {
        LabeledArray<CenterExtentBox> boxes;
        const bool grown = ShadowMap_GatherSharedCasters(context.get(), receivers, &boxes);
        // Each caster added by the fixture has one slot that draws, so none may be missing from
        // the boxes.
        EXPECT_EQ(boxes.size(), context->casterItems.size());
        LabeledArray_FreeAndReset(boxes);
        return grown;
    }
};

TEST_F(GatherFixture, CastersInsideTheFrustumAloneGrowTheReceiverBounds) {
    AddCaster(0.0f);
    AddCaster(50.0f);
    MinMaxBox receivers = Bounds_Empty();
    EXPECT_TRUE(Gather(&receivers));
    // The box at x = 0 spans -1 to 1 and straddles the plane x = 0, which counts as inside, and it
    // is merged whole, not cut at the plane. The box at 50 spans 49 to 51 and adds nothing.
    EXPECT_EQ(receivers.min.x, -1.0f);
    EXPECT_EQ(receivers.max.x, 1.0f);
    // The frustum decides only about the bounds: the caster outside it still gets its range and is
    // drawn.
    EXPECT_EQ(context->sharedRanges.size(), 2u);
}

TEST_F(GatherFixture, CastersAllOutsideTheFrustumStillGiveReceiverBounds) {
    AddCaster(50.0f);
    AddCaster(-30.0f);
    MinMaxBox receivers = Bounds_Empty();
    EXPECT_FALSE(Gather(&receivers));
    // The boxes span 49 to 51 and -31 to -29, so their union runs from -31 to 51.
    EXPECT_EQ(receivers.min.x, -31.0f);
    EXPECT_EQ(receivers.max.x, 51.0f);
}

// Neither receivers nor casters are added, so there is nothing to fit a cascade to.
TEST_F(GatherFixture, WithoutReceiverBoundsEveryCascadeIsOffWithTheDefaultMatrices) {
    context->configuredCascades = 2;
    context->width = 1024;
    context->height = 512;
    context->splitFactors[1] = 0.3f;
    context->splitFactors[2] = 1.0f;
    ShadowMap_GatherAndFit(context.get());
    // Two cascades in a 1024 by 512 map lie side by side, each in a 512-wide tile.
    EXPECT_EQ(context->grid.columns, 2);
    EXPECT_EQ(context->grid.rows, 1);
    EXPECT_EQ(context->grid.tileWidth, 512);
    EXPECT_EQ(context->cascadeCount, 2);
    // A cascade reset on its own supplies the expected matrix, so the test does not repeat its
    // values.
    ShadowCascade unfitted;
    ShadowCascade_SetUnfitted(&unfitted);
    for (int32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(context->cascades[c].enabled, 0) << c;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(context->cascades[c].projection[i], unfitted.projection[i]) << c;
        EXPECT_EQ(context->worldToShadow[c][0], 0.0f) << c;  // still cleared
    }
    EXPECT_TRUE(context->sharedSplitBytes.empty());
}

TEST_F(GatherFixture, FittedCascadesLandInTheirOwnTilesOfTheAtlas) {
    // Camera at the origin looking down -z (60 degrees, near 1, far 100); the
    // light shines straight down.
    const glm::mat4 inverse = glm::inverse(glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f));
    // The 64 bytes are sixteen floats, in the column-major order of GLM.
    std::memcpy(context->camera.inverseViewProjection.m, glm::value_ptr(inverse), 64);
    context->camera.nearClip = 1.0f;
    context->camera.farClip = 100.0f;
    context->firstSplit = 1.0f;
    context->lastSplit = 50.0f;
    const float factors[5] = {0.0f, 0.3f, 1.0f, 1.0f, 1.0f};
    std::memcpy(context->splitFactors, factors, sizeof(factors));
    const float axes[3][3] = {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}};  // right, up, shining
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) light->localToWorld[4 * c + r] = axes[c][r];
    // The ground reaches from z = -59 to z = -1, in front of the camera and across both splits. It
    // is a receiver only; no casters are added.
    const CenterExtentBox ground[1] = {{{0.0f, 0.0f, -30.0f}, {20.0f, 1.0f, 29.0f}}};
    const int32_t receivers[1] = {0};
    context->receivers = receivers;
    context->receiverCount = 1;
    context->itemSource = {ground, 1};
    context->configuredCascades = 2;
    context->width = 1024;
    context->height = 512;
    ShadowMap_GatherAndFit(context.get());

    ASSERT_EQ(context->cascadeCount, 2);
    for (int32_t c = 0; c < 2; ++c) {
        ASSERT_EQ(context->cascades[c].enabled, 1) << c;
        const float* centre = context->cascadeSpheres[c];
        const float* m = context->worldToShadow[c];
        float texture[4] = {};
        // The sphere's centre, with w = 1, times a column-major matrix: the element in row r and
        // column c is m[4 * c + r].
        for (int r = 0; r < 4; ++r)
            texture[r] = m[r] * centre[0] + m[4 + r] * centre[1] + m[8 + r] * centre[2] + m[12 + r];
        // Each cascade owns half of the atlas width, so the centres land at 0.25 and 0.75 across.
        // There is one row of tiles, so both sit at 0.5 in height.
        EXPECT_NEAR(texture[0] / texture[3], 0.25f + 0.5f * static_cast<float>(c), 0.01f) << c;
        EXPECT_NEAR(texture[1] / texture[3], 0.5f, 0.01f) << c;
    }
}

TEST_F(GatherFixture, ReceiversOutsideTheItemSourceAreSkippedAndSplitBytesStartAtOne) {
    const CenterExtentBox items[1] = {{{2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}};
    // The source holds one item, so index 5 lies outside it and must not be read.
    const int32_t receivers[2] = {0, 5};
    context->receivers = receivers;
    context->receiverCount = 2;
    context->itemSource = {items, 1};
    AddCaster(0.0f);
    // SetUp made both the light and the context directional, so both types are changed here.
    context->lightType = 0;
    light->type = 0;
    light->range = 10.0f;
    light->spotCotangent = 1.0f;
    ShadowMap_GatherAndFit(context.get());
    ASSERT_EQ(context->sharedSplitBytes.size(), 1u);
    EXPECT_EQ(context->sharedSplitBytes[0], 1u);
    // One perspective view: the light's -z axis, through the texture bias.
    EXPECT_EQ(context->singleView[10], -1.0f);
    EXPECT_EQ(context->singleProjection[11], -1.0f);
    // The cotangent of 1 gives a projection scale of 1, which the bias from [-1, 1] to [0, 1]
    // halves to 0.5.
    EXPECT_EQ(context->worldToShadow[0][0], 0.5f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(ShadowCubeFaceTest, EachFaceLooksAlongItsAxisFromTheLight) {
    const float position[3] = {1.0f, 2.0f, 3.0f};
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t face = 0; face < 6; ++face) {
        float view[16];
        ShadowCubeFace_View(face, position, view);
        // A point one unit from the light along the face's axis must come out one unit ahead in
        // eye space, at (0, 0, -1), as the view looks down its own -z.
        const float world[4] = {position[0] + axes[face][0], position[1] + axes[face][1],
                                position[2] + axes[face][2], 1.0f};
        float eye[4] = {};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) eye[r] += view[4 * c + r] * world[c];
        EXPECT_NEAR(eye[0], 0.0f, 1e-6f) << face;
        EXPECT_NEAR(eye[1], 0.0f, 1e-6f) << face;
        EXPECT_NEAR(eye[2], -1.0f, 1e-6f) << face;
        EXPECT_EQ(eye[3], 1.0f) << face;
    }
}

}  // namespace
}  // namespace orrery
