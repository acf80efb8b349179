// The capture group's entry points as scripts call them on a started
// library: floor, the restricted object reference, the view fitted to the
// screen, captures of the bound colour target to files and textures, the
// bit masks and the four-float value.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bindings/components/capture_bindings.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/texture_service.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "gfx/texture_base.h"
#include "image/texture_format_table.h"
#include "objects/identity/object_lifetime.h"
#include "gfx/targets/screen_manager.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "serialize/cloning/object_cloning.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Starts each test with one entity, to which components are added through the same entry point
// scripts use.
class CaptureCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        entity = runtime->Keep(NewEntity(u"camera rig"));
    }
    template <class T>
    T* Add(const char* type) {
        // The type name selects the component that is created, while T only decides the cast. The
        // cast is unchecked, so the two must name the same class.
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(type)));
        return static_cast<T*>(ManagedToNativeObject(wrapper));
    }
    ScriptObject* entity = nullptr;
};

TEST_F(CaptureCallsTest, FloorRoundsDown) {
    // -2.5 tells rounding down from truncation: floor gives -3, cutting off the fraction gives -2.
    for (const float value : {2.5f, -2.5f, 3.0f, -0.0f})
        EXPECT_EQ(Call<float>("FloorEntryPoint", value), std::floor(value)) << value;
    // NaN compares unequal even to itself, so it needs isnan and cannot be a value in the loop
    // above.
    EXPECT_TRUE(std::isnan(Call<float>("FloorEntryPoint", std::numeric_limits<float>::quiet_NaN())));
}

TEST_F(CaptureCallsTest, TheReferenceTakesComponentsOnlyAndClearsForVanishedObjects) {
    auto* holder = Add<ObjectRefComponent>("ObjectRefComponent");
    auto* target = Add<Vector4Component>("Vector4Component");
    auto* other = Add<ViewComponent>("ViewComponent");
    auto* nativeEntity = static_cast<EngineObject*>(ManagedToNativeObject(entity));
    EXPECT_FALSE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(nullptr)))
        << "null is never the target, even with none stored";

    Call<void>("ObjectRefComponent_SetTarget", holder, static_cast<EngineObject*>(target));
    // The component stores the target's instance id and not a pointer, which is why later checks
    // read and write a plain number.
    EXPECT_EQ(holder->target, target->instanceId);
    EXPECT_TRUE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(target)));
    EXPECT_FALSE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(other)));
    // A refused object leaves the earlier target in place; it does not clear it. Only the null
    // passed afterwards resets the id to 0.
    Call<void>("ObjectRefComponent_SetTarget", holder, nativeEntity);
    EXPECT_EQ(holder->target, target->instanceId) << "an entity is outside the accepted classes";
    Call<void>("ObjectRefComponent_SetTarget", holder, static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(holder->target, 0);
    // Written directly into the field, because the setter takes an object and not an id. The
    // stored id no longer equals the target's, so the comparison must fail.
    holder->target = 0x7FFFFF00;
    EXPECT_FALSE(Call<bool>("ObjectRefComponent_IsTarget", holder, static_cast<EngineObject*>(target)));
}

TEST_F(CaptureCallsTest, TheViewFitsTheScreenAndANullViewIsLogged) {
    auto* view = Add<ViewComponent>("ViewComponent");
    ScreenManager* screens = ScreenManager_Get();
    // The next line writes to the first element, and front() on an empty vector is undefined.
    ASSERT_FALSE(screens->sizes.empty());
    screens->sizes.front() = {1280, 720};
    Call<void>("ViewComponent_FitScreen", view);
    EXPECT_EQ(view->view.rect[0], 0);
    EXPECT_EQ(view->view.rect[1], 0);
    EXPECT_EQ(view->view.rect[2], 1280);
    EXPECT_EQ(view->view.rect[3], 720);
    // The capture begins after the successful call, so the one entry expected below belongs to the
    // null view.
    LogCapture log;
    Call<void>("ViewComponent_FitScreen", static_cast<ViewComponent*>(nullptr));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 0x175);
    EXPECT_EQ(log.Entries()[0].kind, 1);
    // The size was written into the shared manager itself, so the manager is reset before the test
    // ends.
    ScreenManager_Reset();
}

TEST_F(CaptureCallsTest, MasksLeaveOutTheirExcludedIndicesAndOutOfRangeOnes) {
    struct Case {
        int32_t index;
        // Expected masks, 0 where the index is excluded or out of range. Index 6 gives 1 << 6 =
        // 0x40 from both functions; index 7 gives 0 from the first and 0x80 from the second.
        uint32_t except7, except3And4;
    };
    // Index 31 is the highest with a bit of its own. 32, -1 and INT32_MIN must give 0, since
    // shifting a 32-bit value by any of them is undefined.
    for (const Case& c : {Case{6, 0x40, 0x40}, Case{7, 0, 0x80}, Case{2, 4, 4}, Case{3, 8, 0}, Case{4, 0x10, 0},
                          Case{31, 0x80000000u, 0x80000000u}, Case{32, 0, 0}, Case{-1, 0, 0}, Case{INT32_MIN, 0, 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Call<uint32_t>("MaskBit_FromIndexExcept7", c.index), c.except7);
        EXPECT_EQ(Call<uint32_t>("MaskBit_FromIndexExcept3And4", c.index), c.except3And4);
        // Against a full mask the test is true exactly when the index has a bit, so an excluded
        // index fails even though its bit is set in the mask.
        EXPECT_EQ(Call<bool>("MaskBit_TestExcept7", 0xFFFFFFFFu, c.index), c.except7 != 0);
        EXPECT_EQ(Call<bool>("MaskBit_TestExcept3And4", 0xFFFFFFFFu, c.index), c.except3And4 != 0);
        EXPECT_FALSE(Call<bool>("MaskBit_TestExcept7", 0u, c.index));
    }
}

TEST_F(CaptureCallsTest, TheFourFloatValueNotifiesOnEverySet) {
    auto* component = Add<Vector4Component>("Vector4Component");
    // Created after the component, so that marks made while adding it are not counted.
    ScopedMarkCounter marks;
    const float value[4] = {1, -2, 3.5f, 0};
    for (int i = 0; i < 2; ++i) Call<void>("Vector4Component_Set", component, value);
    EXPECT_EQ(marks.Count(), 2) << "no comparison: the same value notifies again";
    float out[4] = {};
    Call<void>("Vector4Component_Get", component, out);
    EXPECT_EQ(out[2], 3.5f);
    EXPECT_EQ(out[1], -2.0f);
}

// A colour target of the library's device holding known bytes, bound for
// the test and unbound after it.
class CaptureTargetCallsTest : public CaptureCallsTest {
protected:
    void SetUp() override {
        CaptureCallsTest::SetUp();
        device = GetGraphicsDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        // The target is released before the base class tears down, while the device is still there
        // to take the calls.
        Unbind();
        CaptureCallsTest::TearDown();
    }
    // Points the device back at its default surfaces first and destroys the texture second, so
    // that a destroyed texture is never the bound target. Clearing the record makes a repeated
    // call skip the destruction, which matters because tests call this and TearDown calls it
    // again.
    void Unbind() {
        RenderTargetSetup display;
        display.colorCount = 1;
        display.colorSurfaces[0] = device->GetDefaultColorSurface();
        display.depthSurface = device->GetDefaultDepthSurface();
        device->SetRenderTargets(display);
        if (!color.nativeHandle.IsNull()) device->DestroyTexture(color.nativeHandle);
        color = {};
    }
    void Bind(int32_t width, int32_t height, uint32_t format) {
        DeviceTextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.format = format;
        color.nativeHandle = device->CreateTexture(desc);
        ASSERT_FALSE(color.nativeHandle.IsNull());
        // Rows are packed without padding: a 3 by 2 target with 4 bytes per pixel takes 24 bytes.
        bytes.resize(size_t(width) * size_t(height) * TextureFormat_PixelBytes(format));
        // The pattern starts 11, 48, 85, 122. As 37 is odd, no value repeats within 256 bytes, so
        // a shifted row or swapped channel shows up in the small targets used here.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
        ASSERT_TRUE(device->UpdateTexture(color.nativeHandle, 0, {0, 0, 0, width, height, 1}, bytes.data(),
                                          bytes.size()));
        RenderTargetSetup setup;
        setup.colorCount = 1;
        // The setup takes the address of the fixture's record, so color has to stay in place for
        // as long as it is bound.
        setup.colorSurfaces[0] = &color;
        setup.depthSurface = device->GetDefaultDepthSurface();
        ASSERT_TRUE(device->SetRenderTargets(setup));
    }
    std::string Path(const char* name) { return ::testing::TempDir() + name; }
    GraphicsDevice* device = nullptr;
    DeviceSurfaceRecord color{};
    std::vector<uint8_t> bytes;
};

TEST_F(CaptureTargetCallsTest, AFileHoldsTheTargetsBytesEnlargedByTheFactor) {
    Bind(3, 2, 8);  // RGBA8
    const std::string path = Path("capture_of_the_bound_colour_target.png");
    // Widens the path one char at a time, which gives correct UTF-16 only for ASCII paths.
    const std::u16string text(path.begin(), path.end());
    const ScriptStringView view = View(text);
    for (int32_t factor : {1, 2}) {
        // A file left by the previous factor or an earlier run would otherwise be read as if this
        // call had written it.
        std::remove(path.c_str());
        Call<void>("CaptureToFile", &view, factor, int32_t{0});
        int width = 0, height = 0, channels = 0;
        // Asking for 0 channels makes stb_image report the file's own count, so the check for 4
        // below is a check of the file and not of a conversion.
        stbi_uc* read = stbi_load(path.c_str(), &width, &height, &channels, 0);
        ASSERT_NE(read, nullptr) << factor;
        EXPECT_EQ(width, 3 * factor);
        EXPECT_EQ(height, 2 * factor);
        ASSERT_EQ(channels, 4);
        // Each source pixel becomes a square of factor by factor equal pixels, with rows in the
        // same order as the target's. At factor 2 the file is 6 by 4, and its pixel (5, 3) must
        // match source pixel (2, 1), whose bytes start at (1 * 3 + 2) * 4 = 20.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(read[(y * width + x) * 4 + c], bytes[((y / factor) * 3 + x / factor) * 4 + c])
                        << factor << " at " << x << "," << y;
        stbi_image_free(read);
    }

    // A factor below 1 is logged and writes nothing; the long (heap) path
    // text is released all the same.
    std::remove(path.c_str());
    {
        LogCapture log;
        Call<void>("CaptureToFile", &view, int32_t{0}, int32_t{0});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 0x14C);
        EXPECT_EQ(log.Entries()[0].kind, 1);
    }
    // The old file was removed before the call, so a failed open shows that nothing was created.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

TEST_F(CaptureTargetCallsTest, TargetsAFileCannotHoldAreLoggedAndWriteNothing) {
    const std::string path = Path("capture_refused.png");
    const std::u16string text(path.begin(), path.end());
    const ScriptStringView view = View(text);
    struct Case {
        uint32_t format;  // 0: the display bound
        const char* why;
    };
    for (const Case& c : {Case{0, "the display keeps no bytes"}, Case{21, "16-bit channels"},
                          Case{9, "signed channels"}}) {
        // Format 0 binds nothing and leaves the device's default surfaces as the target, which is
        // the display case.
        if (c.format != 0) Bind(2, 2, c.format);
        std::remove(path.c_str());
        LogCapture log;
        Call<void>("CaptureToFile", &view, int32_t{1}, int32_t{0});
        EXPECT_EQ(log.Count(), 1u) << c.why;
        EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr) << c.why;
        // Releases this round's texture before the next Bind overwrites its handle.
        Unbind();
    }
}

TEST_F(CaptureTargetCallsTest, ATextureTakesTheTargetsPixelsInEitherMode) {
    Bind(3, 2, 8);
    // Both modes are held to the same expectations, down to the bytes.
    for (int32_t mode : {0, 4}) {
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("CaptureToTexture", int32_t{0}, mode));
        ASSERT_NE(wrapper, nullptr) << mode;
        auto* texture = dynamic_cast<ImageTexture*>(ManagedToNativeObject(wrapper));
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->instanceId, 0);
        EXPECT_EQ(texture->width, 3);
        EXPECT_EQ(texture->height, 2);
        // The texture records the storage code of format 8, which is looked up and not assumed to
        // be the number 8.
        EXPECT_EQ(texture->format, int32_t(TextureFormat_StorageCode(8)));
        // This must stop the test on a mismatch, because the comparison below reads as many bytes
        // from the texture as the target holds.
        ASSERT_EQ(texture->pixels.count, bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), texture->pixels.data)) << mode;
        EXPECT_FALSE(texture->deviceTexture.IsNull()) << "applied to the device";
        Object_DestroyNow(texture);
    }
    LogCapture log;
    // Bind sets one colour surface, index 0, so index 1 has nothing to read. The call returns null
    // and logs once.
    EXPECT_EQ(Call<ScriptObject*>("CaptureToTexture", int32_t{1}, int32_t{0}), nullptr)
        << "no second colour target bound";
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 0x15F);
    EXPECT_EQ(log.Entries()[0].kind, 1);
}

// A captured texture has a texture id: a material given it by a script binds
// that id, and the id names the device texture that holds the capture.
TEST_F(CaptureTargetCallsTest, ACapturedTextureBindsToAMaterialByItsId) {
    Bind(3, 2, 8);
    ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("CaptureToTexture", int32_t{0}, int32_t{0}));
    ASSERT_NE(wrapper, nullptr);
    auto* texture = dynamic_cast<ImageTexture*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->textureHandle, 0u);
    // The shader is a stack object registered by hand. It must stay registered while the material
    // made from it exists, and at the end it is unregistered, not destroyed.
    Shader shader(kCloneObjectLabel);
    Object_RegisterNewInstance(&shader);
    Material* material = Material_CreateFromShader(&shader);
    ASSERT_NE(material, nullptr);
    ScriptObject* materialWrapper = nullptr;
    NativeToManagedObject(&materialWrapper, material);
    Call<void>("Material_SetTextureHandle", runtime->Keep(materialWrapper), int32_t{9}, wrapper);
    PropertyValuesView view{};
    // Looks up the same property id, 9, that the script call wrote, and reads the value from the
    // material's own sheet.
    PropertySheet_FindValues(material->properties.sheet, &view, 9, kPropertyKindTexture);
    ASSERT_NE(view.data, nullptr);
    // Copied into a local so that the id can still be looked up after the texture is destroyed.
    const uint32_t bound = static_cast<const PropertyTextureValue*>(view.data)->handle;
    EXPECT_EQ(bound, texture->textureHandle);
    const TextureHandle native = GfxTextureService_Find(bound);
    EXPECT_EQ(native, texture->deviceTexture);
    auto* recording = dynamic_cast<RecordingGraphicsDevice*>(device);
    ASSERT_NE(recording, nullptr);
    // Follows the chain to its end: the id in the material leads to a device texture, and that
    // texture holds the target's bytes.
    const std::vector<uint8_t>* held = recording->TextureBytes(native);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, bytes);
    Object_DestroyNow(texture);
    EXPECT_TRUE(GfxTextureService_Find(bound).IsNull()) << "the id leaves with the texture";
    // The material goes before the shader it was created from.
    Object_Destroy(material);
    Object_UnregisterInstance(&shader);
}

// Answers one image of a format the device itself would refuse to create.
class FixedImageDevice : public RecordingGraphicsDevice {
public:
    // Ignores the index and reports a 2 by 2 image. A null buffer gets only the size, format and
    // pitch; otherwise at most capacity bytes are filled, up to the full 2 rows of 8 bytes, 16 in
    // all.
    bool ReadTargetBytes(int32_t, DeviceTargetBytes* out) override {
        out->width = 2;
        out->height = 2;
        out->format = format;
        out->rowPitch = 8;
        if (out->bytes != nullptr) std::memset(out->bytes, 0x5A, out->capacity < 16 ? out->capacity : 16);
        return true;
    }
    uint32_t format = 200;
};

TEST_F(CaptureCallsTest, AFormatPastTheTableTakesTheFirstDescriptorsFormat) {
    FixedImageDevice fixed;
    // Replaces the device after the library has started. The old one is put back before the
    // function returns, since the replacement lives on this stack.
    GraphicsDevice* previous = SetGraphicsDevice(&fixed);
    ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>("CaptureToTexture", int32_t{0}, int32_t{0}));
    ASSERT_NE(wrapper, nullptr);
    auto* texture = dynamic_cast<ImageTexture*>(ManagedToNativeObject(wrapper));
    ASSERT_NE(texture, nullptr);
    // Descriptor 0 is the empty entry: its format has no texels, so the
    // texture gets no storage and the upload writes nothing.
    ASSERT_EQ(TextureFormat_PixelBytes(TextureFormatTable[0].storageFormat), 0u);
    EXPECT_EQ(texture->pixels.count, 0u);
    // The device reported a width of 2, but without storage the texture keeps 0.
    EXPECT_EQ(texture->width, 0);
    // Destroyed while the replacement device is still installed, the one the texture was made
    // under.
    Object_DestroyNow(texture);
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
