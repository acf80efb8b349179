// Array and cube-array texture entry points reached by name: creation binds
// only an initialised texture, each pixel and copy check raises its kind's
// error naming the operation and the texture, reads fill new managed arrays,
// and apply honours the CPU-access lock.
#include "bindings/gfx/layered_texture_bindings.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "image/pixel_codec.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

struct LayeredBindings : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    StandInRuntime runtime;
    ScriptClass* wrapperClass = nullptr;
    std::vector<EngineObject*> made;

    // The identity tables come first, so they exist before a test creates an object. The entry
    // points are registered from the real binding table, so a call by name also checks the table's
    // row. The two colour value types are defined with their size and alignment, 16 and 4 bytes
    // for Color, 4 and 1 for Color32, for the reads that build managed arrays.
    LayeredBindings() {
        IdentityTables_Init();
        for (const BindingEntry& e : LayeredTextureBindings())
            runtime.RegisterInternalCall(e.name, e.function);
        runtime.DefineValueType("Orrery", "Orrery", "Color", 16, 4);
        runtime.DefineValueType("Orrery", "Orrery", "Color32", 4, 1);
        wrapperClass = runtime.DefineClass("Orrery", "Orrery", "Texture", runtime.engineObjectClass());
    }
    // The order matters: objects are destroyed while the identity tables and the recording device
    // are still in place, and the earlier device is put back before the member it replaces goes
    // away.
    ~LayeredBindings() override {
        for (EngineObject* object : made) Object_Destroy(object);
        IdentityTables_Shutdown();
        SetGraphicsDevice(previous);
    }
    ScriptObject* NewWrapper() { return runtime.Keep(runtime.NewObject(wrapperClass)); }
    // A 4 x 4 array texture of two slices (or a cube array of two 4 x 4
    // cubes) in four-byte pixels, bound to a new wrapper.
    ScriptObject* MakeArray() {
        ScriptObject* w = NewWrapper();
        // Width 4, height 4, two slices, format 8, then zero for colour space, flags, mip limit
        // and extra flags. One slice is 16 pixels of four bytes, 64 bytes, which the data length
        // cases below rely on.
        auto r = runtime.CallInternal<bool>("ArrayTexture_CreateScript", w, 4, 4, 2, 8, 0, 0u, 0, uint8_t{0});
        // An EXPECT, since a GoogleTest ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(r.value);
        Track(w);
        return w;
    }
    ScriptObject* MakeCubeArray() {
        ScriptObject* w = NewWrapper();
        // Face size 4, two cubes and format 8, with the linear argument set to 1. That makes 2 x 6
        // = 12 faces of 64 bytes each.
        auto r = runtime.CallInternal<bool>("CubeArrayTexture_CreateScript", w, 4, 2, 8, 0u, 0, uint8_t{1});
        EXPECT_TRUE(r.value);
        Track(w);
        return w;
    }
    void Track(ScriptObject* wrapper) {
        // A wrapper with nothing bound is skipped, so the teardown list gets no null entry.
        if (EngineObject* native = ManagedToNativeObject(wrapper)) made.push_back(native);
    }
    static std::string Message(ScriptObject* exception) {
        return StandInRuntime::ExceptionMessage(exception);
    }
};

TEST_F(LayeredBindings, CreationBindsOnlyAnInitialisedTexture) {
    struct Case {
        const char* entry;
        int32_t count;  // slices or cubes
        bool created;
    };
    // Each kind is tried with a good count and with zero, the smallest count that must be refused.
    for (const Case& c :
         {Case{"ArrayTexture_CreateScript", 3, true}, Case{"ArrayTexture_CreateScript", 0, false},
          Case{"CubeArrayTexture_CreateScript", 2, true}, Case{"CubeArrayTexture_CreateScript", 0, false}}) {
        SCOPED_TRACE(std::string(c.entry) + std::to_string(c.count));
        ScriptObject* w = NewWrapper();
        // Made anew for each case, so the count checked below belongs to this refusal alone.
        LogCapture log;
        // The two entry points take different arguments: the array version has a height and a
        // colour space that the cube version lacks, so the call must be chosen by name.
        const bool array = std::string(c.entry) == "ArrayTexture_CreateScript";
        auto r = array ? runtime.CallInternal<bool>(c.entry, w, 4, 4, c.count, 8, 0, 0u, 0, uint8_t{0})
                       : runtime.CallInternal<bool>(c.entry, w, 4, c.count, 8, 0u, 0, uint8_t{0});
        // A refused creation is reported by the false result, not by a script exception.
        ASSERT_EQ(r.exception, nullptr);
        EXPECT_EQ(r.value, c.created);
        // Casting a null pointer gives null, so the refused cases pass through here without a
        // special branch.
        auto* texture = dynamic_cast<TextureBase*>(ManagedToNativeObject(w));
        EXPECT_EQ(texture != nullptr, c.created);
        if (texture == nullptr) {
            EXPECT_GT(log.Count(), 0u);  // the refusal was reported
            continue;
        }
        made.push_back(texture);
        EXPECT_NE(texture->instanceId, 0);
        // For a cube array the element count is the number of cubes, 2 here, and not its 12 faces.
        EXPECT_EQ(texture->ElementCount(), c.count);
    }
}

TEST_F(LayeredBindings, PixelWritesAndReadsRaiseTheFirstFailingKind) {
    ScriptObject* array = MakeArray();
    ScriptObject* cubes = MakeCubeArray();
    static_cast<ArrayTexture*>(ManagedToNativeObject(array))->readable = 1;  // reads need it
    // Sixteen colours fill one 4 x 4 mip exactly; three are too few. The four channels differ, so
    // a swapped channel would show in the read at the end.
    std::vector<Color8> sixteen(16, Color8{1, 2, 3, 4});
    std::vector<Color8> three(3, Color8{});
    const ScriptArraySpan full{sixteen.data(), 16}, shortSpan{three.data(), 3};
    const uint8_t bytes[64] = {};
    struct Case {
        std::function<ScriptObject*()> call;  // the exception, null when none
        const char* fragment;                 // null: no error
    };
    // A generic lambda, because the calls return results of different types that all carry an
    // exception.
    const auto ex = [](auto result) { return result.exception; };
    // The calls capture by reference and run later, in the loop. The first one writes slice 1, and
    // the read after the loop depends on it. Each failing case breaks one argument and keeps the
    // others valid, so the expected message can come from one check.
    const std::vector<Case> cases = {
        {[&] { return ex(runtime.CallInternal<void>("ArrayTexture_SetPixelsScript", array, &full, 1, 0)); },
         nullptr},
        {[&] {
             return ex(runtime.CallInternal<void>("ArrayTexture_SetPixelsScript", array, &shortSpan, 1, 0));
         },
         "SetPixels32: the data given"},
        {[&] { return ex(runtime.CallInternal<void>("ArrayTexture_SetPixelsScript", array, &full, 1, 5)); },
         "the mip level"},
        {[&] { return ex(runtime.CallInternal<void>("ArrayTexture_SetPixelsScript", array, &full, 2, 0)); },
         "the element (slice)"},
        {[&] {
             // Faces run from 0 to 5, so 6 is the first bad one; cube 1 and mip 0 are valid.
             return ex(runtime.CallInternal<void>("CubeArrayTexture_SetPixelsScript", cubes, &full, 6, 1, 0));
         },
         "the cube face"},
        {[&] {
             // 63 elements of one byte give 63 bytes, one short of the 64 that the slice needs.
             return ex(runtime.CallInternal<void>("ArrayTexture_SetPixelDataScript", array,
                                                  static_cast<const void*>(bytes), 1, 63, 0, 0));
         },
         "SetPixelData: the data given"},
        {[&] {
             // 16 elements of four bytes give exactly 64 bytes, so this raw write is accepted.
             return ex(runtime.CallInternal<void>("CubeArrayTexture_SetPixelDataScript", cubes,
                                                  static_cast<const void*>(bytes), 4, 16, 2, 1, 0));
         },
         nullptr},
        {[&] { return ex(runtime.CallInternal<void>("ArrayTexture_SetPixelsScript", cubes, &full, 0, 0)); },
         "is not a Texture2DArray"},
        {[&] {
             // Two cubes have the indexes 0 and 1, so cube 2 is the first one outside.
             return ex(
                 runtime.CallInternal<ScriptObject*>("CubeArrayTexture_GetPixelsScript", cubes, 0, 2, 0));
         },
         "outside the elements"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        ScriptObject* exception = cases[i].call();
        if (cases[i].fragment == nullptr) {
            // GoogleTest evaluates the streamed message when the check fails, so Message is not
            // called with a null exception in a passing case.
            EXPECT_EQ(exception, nullptr) << Message(exception);
        } else {
            ASSERT_NE(exception, nullptr);
            EXPECT_NE(Message(exception).find(cases[i].fragment), std::string::npos) << Message(exception);
        }
    }
    // The colours written to slice 1 come back as a new managed array.
    auto read = runtime.CallInternal<ScriptObject*>("ArrayTexture_GetPixels32Script", array, 1, 0);
    ASSERT_EQ(read.exception, nullptr) << Message(read.exception);
    ASSERT_NE(read.value, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(read.value), 16);
    // The last of the 16 pixels is read, which shows that the write and the read reached the end
    // of the slice.
    const Color8 c = StandInRuntime::Element<Color8>(read.value, 15);
    EXPECT_EQ((std::vector<uint8_t>{c.r, c.g, c.b, c.a}), (std::vector<uint8_t>{1, 2, 3, 4}));
    auto floats = runtime.CallInternal<ScriptObject*>("CubeArrayTexture_GetPixelsScript", cubes, 2, 1, 0);
    ASSERT_EQ(floats.exception, nullptr);
    // The length counts colours, not the four floats inside each.
    EXPECT_EQ(ScriptArray_RawLength(floats.value), 16);
}

TEST_F(LayeredBindings, ApplyUploadsDropsTheCopyWhenAskedAndRefusesALockedTexture) {
    ScriptObject* w = MakeArray();
    auto* texture = static_cast<ArrayTexture*>(ManagedToNativeObject(w));
    texture->readable = 1;
    // The texture is readable and locked together, so the refusal below can come from the lock
    // alone.
    texture->textureFlags |= kTextureFlagNoCpuAccess;
    LogCapture log;
    EXPECT_EQ(runtime.CallInternal<void>("ArrayTexture_ApplyScript", w, uint8_t{0}, uint8_t{1}).exception,
              nullptr);
    EXPECT_TRUE(log.Contains("does not allow CPU access"));
    // Creating the wrapper and the refused apply have both left the device without a texture.
    ExpectCallCount<device_call::CreateTexture>(device, 0);
    // The call asked to make the texture unreadable, but a refused apply must leave the CPU copy
    // in use.
    EXPECT_EQ(texture->readable, 1);
    texture->textureFlags &= ~kTextureFlagNoCpuAccess;
    runtime.CallInternal<void>("ArrayTexture_ApplyScript", w, uint8_t{0}, uint8_t{1});
    // The same call now goes through, and the single device texture is made at this first upload.
    ExpectCallCount<device_call::CreateTexture>(device, 1);
    EXPECT_EQ(texture->readable, 0);
    EXPECT_EQ(texture->block, nullptr);  // not readable any more: the copy went after the upload
}

// A cube array of two cubes sends its twelve faces, and the device keeps
// each cube's six faces in its layer: face f of cube k reads back as set.
TEST_F(LayeredBindings, ApplyUploadsEveryFaceOfEveryCube) {
    ScriptObject* w = MakeCubeArray();
    for (int32_t cube = 0; cube < 2; ++cube)
        for (int32_t face = 0; face < 6; ++face) {
            // Each face gets its own red value from 1 to 12: cube 0 face 0 gives 1, cube 1 face 5
            // gives 1 x 6 + 5 + 1 = 12. Starting at 1 keeps a face that was left at zero from
            // matching.
            std::vector<Color8> pixels(16, Color8{uint8_t(cube * 6 + face + 1), 0, 0, 255});
            ScriptArraySpan span{pixels.data(), int32_t(pixels.size())};
            ASSERT_EQ(runtime.CallInternal<void>("CubeArrayTexture_SetPixelsScript", w, &span, face, cube, 0)
                          .exception,
                      nullptr);
        }
    runtime.CallInternal<void>("CubeArrayTexture_ApplyScript", w, uint8_t{0}, uint8_t{0});
    const auto created = ExpectLastCall<device_call::CreateTexture>(device);
    // The description counts cubes, while the upload below is counted in faces.
    EXPECT_EQ(created.desc.slices, 2);
    const auto upload = ExpectLastCall<device_call::UpdateTexture>(device);
    EXPECT_EQ(TextureUploads(device).layerLevels, EveryLevelOfEveryLayer(12, 1));
    const std::vector<uint8_t>* bytes = device.TextureBytes(upload.texture);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->size(), 12u * 64u);
    // Images are 64 bytes apart and ordered by cube, then face, so image 7 is cube 1 face 1 and
    // starts with red 8.
    for (size_t image = 0; image < 12; ++image) EXPECT_EQ((*bytes)[image * 64], image + 1) << "face " << image;
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

TEST_F(LayeredBindings, CopyChecksRunInOrderBeforeTheEngineCopy) {
    ScriptObject* a = MakeArray();
    ScriptObject* b = MakeArray();
    auto* source = static_cast<ArrayTexture*>(ManagedToNativeObject(a));
    auto* destination = static_cast<ArrayTexture*>(ManagedToNativeObject(b));
    for (ArrayTexture* t : {source, destination}) {
        t->readable = 1;
        // Both textures are uploaded first, so the copies that pass the checks have device
        // textures to work on.
        ArrayTexture_Apply(t, false);
    }
    struct Case {
        std::function<ScriptObject*()> call;
        const char* fragment;  // null: copied on the device
    };
    const auto ex = [](auto result) { return result.exception; };
    const std::vector<Case> cases = {
        {[&] {
             // The lock is set for this one call and cleared before the lambda returns, so the
             // later cases see an unlocked source.
             source->textureFlags |= kTextureFlagNoCpuAccess;
             auto r = runtime.CallInternal<void>("TextureCopy_Whole", a, b);
             source->textureFlags &= ~kTextureFlagNoCpuAccess;
             return r.exception;
         },
         "forbids CPU access"},
        {[&] { return ex(runtime.CallInternal<void>("TextureCopy_Element", a, 0, 3, b, 1, 0)); },
         "the mip level"},
        {[&] {
             // The source region starts at 2 and is 4 wide, so it ends at 6, past the width of 4.
             return ex(runtime.CallInternal<void>("TextureCopy_Region", a, 0, 0, 2, 2, 4, 4, b, 1, 0, 0, 0));
         },
         "lies outside"},
        {[&] {
             // The source rectangle fits exactly, so the destination check is the one that raises:
             // 1 + 4 = 5 is past the width of 4.
             return ex(runtime.CallInternal<void>("TextureCopy_Region", a, 0, 0, 0, 0, 4, 4, b, 1, 0, 1, 0));
         },
         "no data or an empty region"},
        {[&] { return ex(runtime.CallInternal<void>("TextureCopy_Element", a, 0, 0, b, 1, 0)); }, nullptr},
        {[&] { return ex(runtime.CallInternal<void>("TextureCopy_Whole", a, b)); }, nullptr},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Drops the uploads made above and the copies of earlier cases, so the counts below belong
        // to this case.
        device.ClearRecords();
        ScriptObject* exception = cases[i].call();
        if (cases[i].fragment == nullptr) {
            EXPECT_EQ(exception, nullptr) << Message(exception);
            // The copy may reach the device as one whole-texture call or one level call. The sum
            // accepts either, but not both and not none.
            EXPECT_EQ(device.Calls<device_call::CopyTextureLevel>().size() +
                          device.Calls<device_call::CopyTexture>().size(),
                      1u);
        } else {
            ASSERT_NE(exception, nullptr);
            EXPECT_NE(Message(exception).find(cases[i].fragment), std::string::npos) << Message(exception);
            ExpectCallCount<device_call::CopyTextureLevel>(device, 0);
        }
    }
}

}  // namespace
}  // namespace orrery
