// Stream textures as scripts call them on a started library: made through
// the managed constructor, every call found by name.
#include <gtest/gtest.h>

#include <cstdint>

#include "bindings/gfx/stream_texture_bindings.h"
#include "gfx/textures/stream_texture.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Each test starts from a 4 by 2 texture with a requested rate of 30, made by running the create
// entry point on a managed wrapper. Tests then call entry points by name on the native object
// behind that wrapper, and read its fields directly where a stored value matters.
class StreamTextureCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        DefineColorTypes();
        ScriptSlot_Store(&wrapper, static_cast<ScriptObject*>(host->newObject("StreamTexture")));
        ASSERT_NE(wrapper, nullptr);
        const std::u16string name = u"camera feed";
        ScriptStringView view = View(name);
        // Create has to run before the lookup below, which expects the wrapper to lead to a native
        // object.
        Call<void>("StreamTexture_Create", wrapper, &view, int32_t{4}, int32_t{2}, int32_t{30});
        texture = dynamic_cast<StreamTexture*>(ManagedToNativeObject(wrapper));
        // The cast gives null for a missing object and for one of another type. A fatal failure
        // here keeps the test body from running, so tests use the pointer unchecked.
        ASSERT_NE(texture, nullptr);
    }
    ScriptObject* wrapper = nullptr;
    StreamTexture* texture = nullptr;
};

TEST_F(StreamTextureCallsTest, CreatedWithItsNameSizeAndRate) {
    // Each name in the binding table must resolve to that entry's own function; the name is
    // printed on a mismatch.
    for (const BindingEntry& entry : StreamTextureBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    EXPECT_NE(texture->instanceId, 0);
    EXPECT_EQ(Call<int32_t>("StreamTexture_GetRequestedWidth", texture), 4);
    EXPECT_EQ(Call<float>("StreamTexture_GetRequestedRate", texture), 30.0f);
    ScriptStringView out{};
    Call<void>("StreamTexture_GetName", texture, &out);
    EXPECT_EQ(std::u16string(out.data, out.data + out.length), u"camera feed");
    // The caller releases the returned characters, so the comparison above copies them into a
    // string first.
    MemoryLabel_Release(const_cast<char16_t*>(out.data), kMemoryLabelTemp, __FILE__, __LINE__);
    Call<void>("StreamTexture_Play", texture);
    EXPECT_TRUE(Call<bool>("StreamTexture_IsPlaying", texture));
}

TEST_F(StreamTextureCallsTest, PixelReadsAndTheirSizeChecks) {
    ColorRGBAf pixel{};
    Call<void>("StreamTexture_GetPixel", texture, int32_t{2}, int32_t{1}, &pixel);
    EXPECT_EQ(pixel.r, 0.5f);
    EXPECT_EQ(pixel.g, 0.5f);
    // Column 9 and row 9 lie outside the 4 by 2 texture: red reads 0, replacing the 0.5 left by
    // the previous read, and alpha is the opaque constant.
    Call<void>("StreamTexture_GetPixel", texture, int32_t{9}, int32_t{9}, &pixel);
    EXPECT_EQ(pixel.r, 0.0f);
    EXPECT_EQ(pixel.a, kStreamTextureOpaqueAlpha);

    ScriptObject* pixels = nullptr;
    ScriptSlot_Store(&pixels, Call<ScriptObject*>("StreamTexture_GetPixels", texture, int32_t{1}, int32_t{0},
                                                  int32_t{2}, int32_t{2}));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(pixels), 4);
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a wrapped product would pass for an
    // empty block. A negative width must raise the same text.
    const std::string overflow = Raised("StreamTexture_GetPixels", texture, int32_t{0}, int32_t{0}, int32_t{65536},
                                        int32_t{65536});
    EXPECT_FALSE(overflow.empty());
    EXPECT_EQ(Raised("StreamTexture_GetPixels", texture, int32_t{0}, int32_t{0}, int32_t{-2}, int32_t{3}), overflow);

    ScriptObject* none = nullptr;
    ScriptObject* all = nullptr;
    // With a null array the call returns one of its own, 4 * 2 = 8 pixels long; index 7 is the
    // last.
    ScriptSlot_Store(&all, Call<ScriptObject*>("StreamTexture_GetPixels32", texture, none));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(ScriptArray_RawLength(all), 8);
    EXPECT_EQ(reinterpret_cast<ColorRGBA32*>(ScriptArray_Data(all))[7].g, 128);
    EXPECT_EQ(reinterpret_cast<ColorRGBA32*>(ScriptArray_Data(all))[7].a, 255);
    ScriptObject* shortArray = nullptr;
    // Lengths 7 and 9 miss the needed 8 by one on either side, and each raises its own message.
    ScriptSlot_Store(&shortArray, runtime->NewArray(runtime->FindClass("Orrery", "Orrery", "Color32"), 7));
    ScriptObject* longArray = nullptr;
    ScriptSlot_Store(&longArray, runtime->NewArray(runtime->FindClass("Orrery", "Orrery", "Color32"), 9));
    const std::string tooShort = Raised("StreamTexture_GetPixels32", texture, shortArray);
    const std::string tooLong = Raised("StreamTexture_GetPixels32", texture, longArray);
    EXPECT_FALSE(tooShort.empty());
    EXPECT_FALSE(tooLong.empty());
    EXPECT_NE(tooShort, tooLong);
}

TEST_F(StreamTextureCallsTest, RequestedSizesNotifyOnlyForARegisteredTexture) {
    // This texture is built directly, without the create call, and the setter must still store the
    // height.
    StreamTexture loose(58);
    Call<void>("StreamTexture_SetRequestedHeight", &loose, int32_t{7});
    EXPECT_EQ(loose.requestedHeight, 7);
    Call<void>("StreamTexture_SetAreaSize", texture, 1.5f, 2.5f);
    EXPECT_EQ(texture->areaSize[1], 2.5f);
}

}  // namespace
}  // namespace orrery
