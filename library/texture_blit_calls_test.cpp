// Texture blits as scripts call them on a started library: copies over the
// slices source and target share, the default slices, the null source and
// the self-copy, and material blits with their slice and main texture.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/material.h"
#include "gfx/passes/blit_routines.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_texture_target.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

using device_call::DrawDynamicQuad;
using device_call::SetRenderTargets;

class TextureBlitCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        PreparedVariantTable_Reset();
        for (const char* name : kPreparedVariantShaderNames) {
            shaders.push_back(std::make_unique<Shader>(1));
            Shader* s = shaders.back().get();
            s->name = name;
            Shader_SetPasses(s, 1);
            Object_RegisterNewInstance(s);
            Shader_Register(s);
        }
        device->BeginFrame();
    }
    void TearDown() override {
        device->EndFrame();
        for (RenderTargetTexture* t : textures) Object_DestroyNow(t);
        for (auto& s : shaders) {
            Shader_Unregister(s.get());
            Object_UnregisterInstance(s.get());
        }
        PreparedVariantTable_Reset();
        EXPECT_EQ(device->InvalidCallCount(), 0u);
        ScriptCallTest::TearDown();
    }
    // A render texture; dimension 5 with `slices` slices is an array.
    RenderTargetTexture* NewTexture(int32_t dimension = 2, int32_t slices = 1) {
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.width = 16;
        t->desc.height = 16;
        t->desc.dimension = dimension;
        t->desc.volumeDepth = slices;
        Object_RegisterNewInstance(t);
        EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        textures.push_back(t);
        return t;
    }
    size_t Blits() const { return device->Calls<DrawDynamicQuad>().size(); }
    // The slices of the binds since `from`.
    std::vector<int32_t> BoundSlices(size_t from) const {
        std::vector<int32_t> slices;
        const auto binds = device->Calls<SetRenderTargets>();
        for (size_t i = from; i < binds.size(); ++i) slices.push_back(binds[i].slice);
        return slices;
    }
    size_t Binds() const { return device->Calls<SetRenderTargets>().size(); }

    RecordingGraphicsDevice* device = nullptr;
    std::vector<std::unique_ptr<Shader>> shaders;
    std::vector<RenderTargetTexture*> textures;
};

TEST_F(TextureBlitCallsTest, ACopyGoesOverTheSlicesBothHold) {
    RenderTargetTexture* six = NewTexture(5, 6);
    RenderTargetTexture* four = NewTexture(5, 4);
    const size_t binds = Binds();
    Call<void>("Blit_CopyToTexture", static_cast<TextureBase*>(six), four);
    EXPECT_EQ(Blits(), 4u);
    EXPECT_EQ(BoundSlices(binds), (std::vector<int32_t>{0, 1, 2, 3}));

    // The second set takes the part itself; a fake part answers its slices.
    FakePassTarget two;
    two.slices = 2;
    two.dimension = 5;
    const size_t before = Blits();
    Call<void>("Blit_CopyToTarget", static_cast<TextureBase*>(six), static_cast<RenderTargetObject*>(&two));
    EXPECT_EQ(Blits() - before, 2u);

    // Never onto itself, whichever set names the destination.
    const size_t self = Blits();
    Call<void>("Blit_CopyToTexture", static_cast<TextureBase*>(four), four);
    Call<void>("Blit_CopySliceToTexture", static_cast<TextureBase*>(four), four, 1, 2);
    Call<void>("Blit_CopyToTarget", static_cast<TextureBase*>(four), RenderTargetTexture_GetTargetPart(four));
    RenderTextureTarget apart(four);
    Call<void>("Blit_CopySliceToTarget", static_cast<TextureBase*>(four), static_cast<RenderTargetObject*>(&apart),
               0, 0);
    EXPECT_EQ(Blits(), self);
}

// When no slice is counted on both sides the copy draws once: slice -1 (every
// slice) from an array source, else 0. Without a destination that is the
// current target; a target answering no slices shows the slice it binds.
TEST_F(TextureBlitCallsTest, DefaultSlicesAndTheNullEnds) {
    FakePassTarget noSlices;
    noSlices.slices = 0;
    noSlices.dimension = 5;
    struct Case {
        int32_t dimension, slices, boundSlice;
    };
    for (const Case& c : {Case{2, 1, 0}, Case{5, 3, -1}}) {
        SCOPED_TRACE(c.dimension);
        RenderTargetTexture* source = NewTexture(c.dimension, c.slices);
        size_t blits = Blits();
        Call<void>("Blit_CopyToTexture", static_cast<TextureBase*>(source), static_cast<RenderTargetTexture*>(nullptr));
        EXPECT_EQ(Blits() - blits, 1u);
        blits = Blits();
        const size_t binds = Binds();
        Call<void>("Blit_CopyToTarget", static_cast<TextureBase*>(source), static_cast<RenderTargetObject*>(&noSlices));
        EXPECT_EQ(Blits() - blits, 1u);
        ASSERT_GT(Binds(), binds);
        EXPECT_EQ(BoundSlices(binds).back(), c.boundSlice);
    }
    // A null source activates the destination with a viewport and draws nothing.
    FakePassTarget target;
    const size_t blits = Blits(), binds = Binds();
    Call<void>("Blit_CopyToTarget", static_cast<TextureBase*>(nullptr), static_cast<RenderTargetObject*>(&target));
    EXPECT_EQ(Blits(), blits);
    EXPECT_EQ(Binds(), binds + 1);
    ASSERT_EQ(target.viewports.size(), 1u);
    EXPECT_EQ(target.viewports[0], (DeviceViewport{0, 0, 64, 32}));
    Call<void>("Blit_CopyToTarget", static_cast<TextureBase*>(nullptr), static_cast<RenderTargetObject*>(nullptr));
    EXPECT_EQ(Binds(), binds + 1) << "both null: nothing";

    // The scaled copy reaches the same steps with the caller's vectors.
    RenderTargetTexture* source = NewTexture();
    const float scale[2] = {0.5f, 0.5f}, offset[2] = {0.25f, 0};
    Call<void>("Blit_CopyScaledSliceToTarget", static_cast<TextureBase*>(source),
               static_cast<RenderTargetObject*>(&target), scale, offset, 0, 0);
    EXPECT_EQ(Blits(), blits + 1);
}

// A material blit without a slice takes -1 for an array source and 0
// otherwise; the material's main texture is the source only for the draw.
TEST_F(TextureBlitCallsTest, MaterialBlitsUseTheDefaultSliceAndLendTheMainTexture) {
    Material* material = Material_CreateFromShader(shaders[0].get());
    RenderTargetTexture* plain = NewTexture();
    RenderTargetTexture* array = NewTexture(5, 3);
    FakePassTarget target;  // an array target shows the slice it binds
    target.dimension = 5;
    target.slices = 3;
    struct Case {
        TextureBase* source;
        int32_t boundSlice;
    };
    for (const Case& c : {Case{plain, 0}, Case{array, -1}, Case{nullptr, 0}}) {
        const size_t binds = Binds(), blits = Blits();
        Call<void>("Blit_MaterialToTarget", c.source, static_cast<RenderTargetObject*>(&target), material, 0,
                   uint8_t{1});
        EXPECT_EQ(Blits() - blits, 1u);
        ASSERT_GT(Binds(), binds);
        EXPECT_EQ(BoundSlices(binds).back(), c.boundSlice);
        EXPECT_EQ(Material_GetTextureId(material, kMainTexturePropertyId), 0);
    }
    size_t binds = Binds();
    Call<void>("Blit_MaterialToTextureSlice", static_cast<TextureBase*>(plain), array, material, 0, uint8_t{1}, 2);
    ASSERT_GT(Binds(), binds);
    EXPECT_EQ(BoundSlices(binds).back(), 2);
    // Without the script's boolean a bound target is not bound again.
    binds = Binds();
    Call<void>("Blit_MaterialToTextureSlice", static_cast<TextureBase*>(plain), array, material, 0, uint8_t{0}, 2);
    EXPECT_EQ(Binds(), binds);

    // Texel offsets: the script's list is read, never kept; an empty one, or
    // one without storage, still draws one quad.
    const float offsets[4] = {1, 0, -1, 0};
    ScriptArrayRecord list{const_cast<float*>(offsets), 2, 0};
    ScriptArrayRecord empty{const_cast<float*>(offsets), 0, 0};
    const size_t immediate = device->Calls<device_call::ImmBegin>().size();
    Call<void>("Blit_MultiOffsetToTarget", static_cast<TextureBase*>(plain), static_cast<RenderTargetObject*>(&target),
               material, &list);
    Call<void>("Blit_MultiOffsetToTextureSlice", static_cast<TextureBase*>(plain), array, material, &empty, 1);
    ScriptArrayRecord unstored{nullptr, 5, 0};
    Call<void>("Blit_MultiOffsetToTarget", static_cast<TextureBase*>(plain), static_cast<RenderTargetObject*>(&target),
               material, &unstored);
    EXPECT_EQ(device->Calls<device_call::ImmBegin>().size() - immediate, 3u);
    Object_Destroy(material);
}

}  // namespace
}  // namespace orrery
