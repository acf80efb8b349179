// The built-in copy materials: lazy creation by shader name, the selection
// rule with its parameters, copies and rectangle draws on the recording
// device, and the checked material acquisition.
#include "gfx/passes/blit_variants.h"

#include <gtest/gtest.h>

#include <memory>

#include "gfx/material.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/render_target_texture.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

struct VariantFixture : PassFixture {
    std::vector<std::unique_ptr<Shader>> shaders;
    VariantFixture() {
        PreparedVariantTable_Reset();
        // Added in table order, so shaders[i] is the shader of variant i. The tests below rely on
        // that for index 0.
        for (const char* name : kPreparedVariantShaderNames) AddShader(name, 1);
    }
    ~VariantFixture() override {
        for (auto& s : shaders) {
            Shader_Unregister(s.get());
            if (s->instanceId != 0) Object_UnregisterInstance(s.get());
        }
        // The shader objects still exist here, as members are destroyed after the destructor body,
        // so the materials go before the shaders they were made from.
        PreparedVariantTable_Reset();
    }
    // The name and passes are set before the shader is registered, so the registry never sees it
    // half filled. The fixture keeps ownership of the returned pointer.
    Shader* AddShader(const char* name, int32_t passes) {
        shaders.push_back(std::make_unique<Shader>(1));
        Shader* s = shaders.back().get();
        s->name = name;
        Shader_SetPasses(s, passes);
        Object_RegisterNewInstance(s);
        Shader_Register(s);
        return s;
    }
};

using PreparedVariantTest = VariantFixture;

// Runs the selection over a table of cases that covers variants 0, 1, 2, 8, 9 and 10, including
// cases where two conditions hold and the order of the tests decides.
TEST_F(PreparedVariantTest, SelectionFollowsSourceTargetAndOutputSurface) {
    FakePassTarget array;
    array.dimension = 5;
    FakePassTarget display;
    display.surface.isDisplaySurface = 1;
    FakePassTarget plain;
    const OutputSurfaceDescriptor on{1};
    const OutputSurfaceParams params{&on, 1, 7, 2.5f, 9};
    OutputSurfaceParams_Attach(&display.surface, &params);
    OutputSurfaceParams_Attach(&plain.surface, &params);  // not offered: neither display nor bit 9

    struct Case {
        const char* name;
        bool srgb;
        int32_t sourceDimension, slice;
        RenderTargetObject* target;
        int32_t targetSlices;
        int32_t variant;
        float sliceParam;  // -1: not set
    };
    // In the second case a 2D source meets an array target with 1 slice, which gives variant 8
    // with slice 3. The third case has 0 slices, so the target does not count as an array and the
    // plain copy is left.
    for (const Case& c : {Case{"sRGB source", true, 5, 3, &array, 1, 2, -1},
                          Case{"2D into an array slice", false, 2, 3, &array, 1, 8, 3},
                          Case{"2D into a 2D array without slices", false, 2, 3, &array, 0, 0, -1},
                          Case{"display output", false, 2, -1, &display, 1, 9, -1},
                          Case{"display output from a slice", false, 5, 4, &display, 1, 10, 4},
                          Case{"output parameters not offered", false, 2, -1, &plain, 1, 0, -1},
                          Case{"array slice source", false, 5, 2, &plain, 1, 1, 2},
                          Case{"plain copy", false, 2, -1, nullptr, 0, 0, -1}}) {
        // Fresh materials for each case, so a parameter found below was written by this selection
        // and not by an earlier one.
        PreparedVariantTable_Reset();
        uint32_t flags = 0;
        int32_t variant = -1;
        Material* m = PreparedVariant_Select(c.srgb, c.sourceDimension, 8, c.slice, c.target, c.targetSlices,
                                             &flags, &variant);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(variant, c.variant) << c.name;
        EXPECT_EQ(m, PreparedVariant_Get(c.variant)) << c.name;
        // The fallback of -1 shows through when the parameter was never written, which is how the
        // table expresses "not set".
        EXPECT_EQ(Material_GetFloat(m, kVariantSliceParamId, -1.0f), c.sliceParam) << c.name;
        if (c.variant == 9 || c.variant == 10) {
            const float expected[4] = {2.5f, 7.0f, 0.0f, 9.0f};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Material_GetFloat(m, kVariantOutputParamA[i], -1), expected[i]);
        }
    }
    // The attached parameters and the surfaces are locals, so their entries must leave the global
    // map before the test returns.
    OutputSurfaceParams_Attach(&display.surface, nullptr);
    OutputSurfaceParams_Attach(&plain.surface, nullptr);
}

// Unregistering the shader makes the lookup fail once. Success after registering it again proves
// that the failure was not cached, and the second call must return the same material.
TEST_F(PreparedVariantTest, MissingShaderIsAnErrorAndRetriedLater) {
    Shader* copy = shaders[0].get();
    Shader_Unregister(copy);
    {
        LogCapture log;
        EXPECT_EQ(PreparedVariant_Get(0), nullptr);
        EXPECT_TRUE(log.Contains("Hidden/BlitCopy"));
    }
    Shader_Register(copy);
    Material* m = PreparedVariant_Get(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Material_Shader(m), copy);
    EXPECT_EQ(PreparedVariant_Get(0), m);
    // Covers both neighbours of the valid range, -1 and 15, and a far value; each must report
    // exactly one error.
    for (int32_t bad : {-1, kPreparedVariantCount, 1000}) {
        LogCapture log;
        EXPECT_EQ(PreparedVariant_Get(bad), nullptr);
        EXPECT_EQ(log.Count(), 1u) << bad;
    }
}

TEST_F(PreparedVariantTest, BlitDrawsEveryPassOfTheVariantOrOnlySetsTheViewport) {
    // The table is still empty at this point, so the material is created from the shader with its
    // two passes.
    Shader_SetPasses(shaders[0].get(), 2);
    shaders[0]->usesMainTexture = 1;
    RenderTargetTexture source(1);
    RenderTargetTexture_SetWidth(&source, 8);
    RenderTargetTexture_SetHeight(&source, 8);
    ASSERT_TRUE(RenderTargetTexture_CreateSurfaces(&source));
    FakePassTarget target;
    PassDrawContext context;
    TextureBlit_Draw(&context, &source, &target, -1);
    // One quad for each of the two passes.
    ExpectCallCount<device_call::DrawDynamicQuad>(device, 2);
    EXPECT_GE(ExpectCall<device_call::SetShaderProperties>(device).count,
              3u);  // the main texture and companions

    device.ClearRecords();
    TextureBlit_Draw(&context, nullptr, &target, -1);
    // Without a source the device records nothing; the viewport change is seen on the target
    // instead.
    EXPECT_TRUE(device.Records().empty());
    EXPECT_EQ(target.viewports.size(), 1u);
}

// The target is not a display surface, so no output parameters are found and the groups receive
// their defaults.
TEST_F(PreparedVariantTest, RectangleDrawSetsTheValueAndOutputDefaults) {
    FakePassTarget target;
    PassDrawContext context;
    const float src[4] = {0, 0, 0.5f, 0.5f}, dst[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    struct Case {
        int32_t index;
        bool takesValue, groupA, groupB;
    };
    // One index for each combination that matters: value only, nothing, group A only, everything,
    // group B only.
    for (const Case& c :
         {Case{1, true, false, false}, Case{3, false, false, false}, Case{9, false, true, false},
          Case{12, true, true, true}, Case{13, false, false, true}}) {
        device.ClearRecords();
        PreparedVariant_DrawRect(c.index, &context, nullptr, &target, src, dst, nullptr, 0.75f);
        Material* m = PreparedVariant_Get(c.index);
        EXPECT_EQ(Material_GetFloat(m, kVariantSliceParamId, -1) == 0.75f, c.takesValue) << c.index;
        // Slot 0 of group A and slot 3 of group B both default to 80, while a group that was not
        // written reads back as -1.
        EXPECT_EQ(Material_GetFloat(m, kVariantOutputParamA[0], -1) == kVariantOutputDefault, c.groupA)
            << c.index;
        EXPECT_EQ(Material_GetFloat(m, kVariantOutputParamB[3], -1) == kVariantOutputDefault, c.groupB)
            << c.index;
        const auto vertices = device.Calls<device_call::ImmVertex3>();
        ASSERT_EQ(vertices.size(), 4u);
        // Vertex 2 is the corner opposite the origin: x is 0.25 + 0.5 = 0.75, and its v is 0 + 0.5
        // = 0.5, which also shows that a null source is not flipped here.
        EXPECT_FLOAT_EQ(vertices[2].position[0], 0.75f);
        EXPECT_FLOAT_EQ(ExpectCall<device_call::ImmTexCoord3>(device, 2).coord[1], 0.5f);
    }
}

TEST_F(PreparedVariantTest, AcquireCheckedNeedsEnoughPasses) {
    Shader* three = AddShader("Custom/Three", 3);
    Shader* other = AddShader("Custom/Other", 3);
    Material* slot = nullptr;
    {
        LogCapture log;
        // Three passes against four required: the call fails, the log entry carries the shader's
        // id, and the slot stays empty.
        EXPECT_EQ(ResourceById_AcquireChecked(&three->instanceId, &slot, 4), nullptr);
        EXPECT_TRUE(log.Contains("4"));
        EXPECT_EQ(log.Entries()[0].instanceId, three->instanceId);
    }
    EXPECT_EQ(slot, nullptr);
    Material* created = ResourceById_AcquireChecked(&three->instanceId, &slot, 3);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(slot, created);
    // The other shader goes into the material already in the slot, so the pointer is the same and
    // only its shader id changes.
    EXPECT_EQ(ResourceById_AcquireChecked(&other->instanceId, &slot, 1), created);
    EXPECT_EQ(created->shaderId, other->instanceId);
    const int32_t unknown = 123456;
    // An id that resolves to no object gives null even though the slot holds a material.
    EXPECT_EQ(ResourceById_AcquireChecked(&unknown, &slot, 1), nullptr);
    Object_Destroy(created);  // the slot's owner frees what the slot holds
}

}  // namespace
}  // namespace orrery
