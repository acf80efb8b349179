// Texture pixel data as scripts call it on a started library: each check
// raises its kind's error naming the texture and the operation, in the
// order the calls make them; reads fill new managed arrays and never come
// back smaller than one block; writes land where they were asked to and
// refuse too little data; apply honours the CPU-access lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bindings/gfx/render_texture_bindings.h"
#include "bindings/gfx/texture_data_bindings.h"
#include "core/graphics_settings.h"
#include "gfx/render_settings.h"
#include "gfx/render_target_texture.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/texture_service.h"
#include "gfx/texture_base.h"
#include "gfx/textures/validation.h"
#include "image/atlas/rect_pack.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "render/textures/cube_texture.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// With four bytes a texel, a 4 x 4 level is 64 bytes and one row 16. The span lengths and byte
// offsets in the tests below come from these two numbers, so they change together with this format
// or with the default shape set in SetUp.
constexpr int32_t kRgba8 = 8;  // four bytes per texel, red first

// An image texture whose shape the test chooses: the element count, and a
// cube (six faces, each a whole chain) when asked.
class ShapedTexture : public ImageTexture {
public:
    ShapedTexture() : ImageTexture(58) {}
    // Answered from the flag at the time of the call, so a test can turn an existing texture into
    // a cube by setting the flag. The flag allocates nothing: Shape has to be called with six
    // faces as well before a test may touch pixels of faces 1 to 5.
    int32_t TextureDimension() const override { return cube ? 4 : 2; }
    // Independent of the pixel storage. A test that raises the count to 2 still has the bytes of
    // one element, which is enough for the argument checks. With the cube flag set and a count of
    // 1, elements 0 to 5 pass the copy checks and 6 fails.
    int32_t ElementCount() const override { return elements; }
    bool cube = false;
    int32_t elements = 1;
};

// Holds one texture as a plain member for the calls that take a native pointer, and a list of
// engine-made objects for the calls that work through script wrappers. The member is reshaped in
// place by the tests. Whatever is created through an entry point or NewBound has to be added to
// the list, since TearDown destroys just what is listed there.
class TextureDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Defined before the first call because the pixel reads hand back managed arrays, whose
        // elements the tests view as Color8 or ColorF.
        DefineColorTypes();
        Shape(texture, 4, 4, kRgba8, 1, 1);
        // The checks test searches the error messages for this name, so it has to stay distinct
        // from the operation names and the fixed wording around them.
        texture.SetName("probe");
    }
    // width × height texels of the format over `levels` mips and `faces`
    // whole chains, zeroed, readable.
    static void Shape(ShapedTexture& t, int32_t width, int32_t height, int32_t format, int32_t levels,
                      int32_t faces) {
        // The fields are written directly instead of through the reinitialising entry points, so a
        // test can set up a shape without depending on the calls it is about to check. The cube
        // flag, the element count, the texture flags and the device texture are left as they are.
        t.width = width;
        t.height = height;
        t.format = format;
        t.mipCount = levels;
        t.readableFlag = 1;
        // Adds up the levels of one chain, with each side held at 1 once the shift would bring it
        // to 0. For 8 x 8 RGBA8 and four levels that is 256 + 64 + 16 + 4 = 340 bytes.
        uint64_t chain = 0;
        for (int32_t level = 0; level < levels; ++level)
            chain += ComputeImageByteSize(std::max(width >> level, 1), std::max(height >> level, 1), format);
        // Faces follow one another as whole chains, so a level of face f starts at f times the
        // chain size plus the sizes of the levels before it. The buffer and cube tests compute
        // their offsets from this layout.
        LabeledArray_Resize(t.pixels, chain * uint64_t(faces));
        // Tests read a zero as a byte nothing has written, so a reshape has to clear what an
        // earlier shape left behind.
        std::memset(t.pixels.data, 0, size_t(t.pixels.count));
    }
    // The error a kind gives for this texture and operation.
    std::string Expected(int32_t kind, const char* operation) {
        // Runs the formatter the checks are expected to use, so a comparison pins the kind, the
        // texture and the operation without spelling out the wording. It is tied to the member
        // texture; tests about other objects format their own message.
        ValidationError error;
        FormatValidationError(kind, &texture, operation, &error);
        return error.message;
    }
    // The listed objects go first, while the library that made them is still running; the base
    // class then shuts it down. The member texture is not in the list because it is part of the
    // fixture and ends with it.
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // Gives the pointer the static type TextureBase*, which the calls on other textures reach with
    // a static_cast, so the entry points see the same argument type whichever texture is passed.
    TextureBase* Arg() { return &texture; }
    // An empty wrapper for a creation call, rooted for the test.
    ScriptObject* NewWrapper() { return runtime->Keep(runtime->NewObject(runtime->engineObjectClass())); }
    // A registered texture of the shape, bound to a new wrapper.
    ShapedTexture* NewBound(ScriptObject** wrapper) {
        // Built inside a block from the engine's allocator because TearDown gives the object to
        // Object_Destroy and never to delete. The label is the one the constructor passes to its
        // base.
        auto* made_ = new (MemoryLabel_Allocate(sizeof(ShapedTexture), 8, 58, __FILE__, __LINE__)) ShapedTexture();
        Object_RegisterNewInstance(made_);
        made_->SetName("bound");
        Shape(*made_, 4, 4, kRgba8, 1, 1);
        *wrapper = NewWrapper();
        ScriptObject* bound = nullptr;
        // The local slot just receives the outcome of the binding. The wrapper itself stays alive
        // because NewWrapper rooted it, and the caller gets it back through the out parameter to
        // pass to the copy calls.
        NativeObject_BindWrapper(&bound, *wrapper, made_);
        made.push_back(made_);
        return made_;
    }

    // A 4 x 2 RGBA8 render texture made and filled through the entry points
    // and bound as the target: row 0 (top) holds reds 10..13, row 1 reds
    // 20..23. Null when a step failed.
    RenderTargetTexture* BindFilledTarget() {
        ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("RenderTexture_Create", wrapper);
        auto* target = dynamic_cast<RenderTargetTexture*>(ManagedToNativeObject(wrapper));
        if (target == nullptr) return nullptr;
        // Listed as soon as it exists, so that the early return below, taken when the surfaces
        // cannot be made, still leaves the target to TearDown.
        made.push_back(target);
        // Width, height and colour format are set before the surfaces are created, because the
        // surfaces are made from them. The upload needs the surfaces in turn, and binding comes
        // last.
        Call<void>("RenderTexture_SetWidth", target, int32_t{4});
        Call<void>("RenderTexture_SetHeight", target, int32_t{2});
        Call<void>("RenderTexture_SetColorFormat", target, kRgba8);
        if (!Call<bool>("RenderTexture_CreateSurfaces", target)) return nullptr;
        // 4 x 2 texels of four bytes make 32. All channels start at 255 and the loop then
        // overwrites the reds: row 1, x 2 writes byte (1 * 4 + 2) * 4 = 24 with 22. Each red names
        // its own row and column, so a flipped or shifted read shows at once.
        std::vector<uint8_t> rows(32, 255);
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t x = 0; x < 4; ++x) rows[size_t(row * 4 + x) * 4] = uint8_t((row + 1) * 10 + x);
        const ScriptArraySpan span{rows.data(), 32};
        Call<void>("RenderTexture_UploadRaw", target, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{2}, &span);
        // Texture_ReadPixels takes its source from the current target and has no argument for it,
        // so the binding is part of the setup and stays in force after this returns.
        Call<void>("RenderTexture_SetActive", target);
        return target;
    }

    ShapedTexture texture;
    std::vector<EngineObject*> made;
};

// Compares the function pointer and not just its presence, so two names swapped in the table fail
// as surely as one left out. The table is the one scripts resolve their calls through.
TEST_F(TextureDataCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : TextureDataBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

// A table of calls on one 4 x 4, single-level texture. Several rows break two rules at once, and
// the kind they expect fixes which check comes first: readability before the level, and the level
// before the size of the data.
TEST_F(TextureDataCallsTest, ChecksRaiseTheFirstFailingKindNamingTheTextureAndOperation) {
    std::vector<ColorF> colors(16, ColorF{0.5f, 0.25f, 1.0f, 1.0f});
    // Both spans point at the same sixteen colours and differ in the stated length alone. A call
    // that missed the shortfall would therefore fail the expectation without reading past the
    // vector.
    const ScriptArraySpan sixteen{colors.data(), 16}, fifteen{colors.data(), 15};
    std::vector<uint8_t> bytes(64, 7);
    const ScriptArraySpan raw{bytes.data(), 64}, rawShort{bytes.data(), 63};
    struct Case {
        const char* what;
        std::function<void(ShapedTexture&)> prepare;
        std::function<std::string()> call;
        int32_t kind;  // 0: nothing raised
        const char* operation;
    };
    const auto unreadable = [](ShapedTexture& t) { t.readableFlag = 0; };
    const auto locked = [](ShapedTexture& t) { t.textureFlags |= kTextureFlagNoCpuAccess; };
    const auto none = [](ShapedTexture&) {};
    const std::vector<Case> cases = {
        {"level past the count", none, [&] { return Raised("Texture_GetPixels32", Arg(), int32_t{1}); },
         kValidationBadMip, "GetPixels32"},
        {"not readable before the level", unreadable,
         [&] { return Raised("Texture_GetPixels32", Arg(), int32_t{1}); }, kValidationNoCpuData, "GetPixels32"},
        {"locked textures are refused by the service", locked,
         [&] { return Raised("Texture_GetPixels32", Arg(), int32_t{0}); }, kValidationNoCpuAccess, "GetPixels32"},
        {"a whole level", none, [&] { return Raised("Texture_SetPixelsSpan", Arg(), &sixteen, int32_t{0}); }, 0,
         ""},
        {"a negative level", none, [&] { return Raised("Texture_SetPixelsSpan", Arg(), &sixteen, int32_t{-1}); },
         kValidationBadMip, "SetPixels"},
        {"raw bytes of a level", none,
         [&] {
             // The region starts at 0, then come 16 elements of 4 bytes: 64 bytes, exactly the
             // level and exactly the span. The rows after this one change a single number of this
             // call at a time.
             return Raised("Texture_SetPixelDataChecked", Arg(), int32_t{0}, int32_t{0}, int32_t{16}, int32_t{4},
                           &raw, int32_t{0});
         },
         0, ""},
        {"a span below count × size", none,
         [&] {
             return Raised("Texture_SetPixelDataChecked", Arg(), int32_t{0}, int32_t{0}, int32_t{16}, int32_t{4},
                           &rawShort, int32_t{0});
         },
         kValidationSourceTooSmall, "SetPixelData"},
        {"a product past 0x7FFFFFFF", none,
         [&] {
             // 0x40000000 * 2 is 0x80000000, one more than a signed 32-bit value holds. Taken in
             // 32 bits it would turn negative and compare as smaller than the 64 bytes given, so
             // the product has to be judged at a wider width.
             return Raised("Texture_SetPixelDataChecked", Arg(), int32_t{0}, int32_t{0}, int32_t{0x40000000},
                           int32_t{2}, &raw, int32_t{0});
         },
         kValidationSourceTooSmall, "SetPixelData"},
        {"the level before the size", none,
         [&] {
             // The span is one byte short and level 3 does not exist. The level is the error
             // reported, which fixes the order of the two checks.
             return Raised("Texture_SetPixelDataChecked", Arg(), int32_t{0}, int32_t{0}, int32_t{16}, int32_t{4},
                           &rawShort, int32_t{3});
         },
         kValidationBadMip, "SetPixelData"},
        {"fewer colours than the region", none,
         [&] {
             return Raised("Texture_SetPixelsRegion", Arg(), int32_t{0}, int32_t{0}, int32_t{4}, int32_t{4},
                           &fifteen, int32_t{0}, int32_t{0});
         },
         kValidationSourceTooSmall, "SetPixels"},
        {"a region past the level", none,
         [&] {
             // 2 + 3 = 5 goes past the side of 4. The region needs 9 colours and 16 are given, so
             // the bounds are the one thing wrong here.
             return Raised("Texture_SetPixelsRegion", Arg(), int32_t{2}, int32_t{2}, int32_t{3}, int32_t{3},
                           &sixteen, int32_t{0}, int32_t{0});
         },
         kValidationOutOfBounds, "SetPixels"},
        {"an element past the count", none,
         [&] {
             return Raised("Texture_SetPixelsRegion", Arg(), int32_t{0}, int32_t{0}, int32_t{1}, int32_t{1},
                           &sixteen, int32_t{0}, int32_t{1});
         },
         kValidationBadElement, "SetPixels"},
        {"a region read past the level", none,
         [&] {
             return Raised("Texture_GetPixelsRegion", Arg(), int32_t{3}, int32_t{0}, int32_t{2}, int32_t{1},
                           int32_t{0});
         },
         kValidationOutOfBounds, "GetPixels"},
        {"a face of a plain texture is an element", none,
         [&] { return Raised("Texture_GetPixelsFace", Arg(), int32_t{1}, int32_t{0}); }, kValidationBadElement,
         "GetPixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one texture, so both flags are put back before each prepare step.
        // Without this the unreadable row would also decide the outcome of the rows after it.
        texture.readableFlag = 1;
        texture.textureFlags = 0;
        c.prepare(texture);
        const std::string raised = c.call();
        if (c.kind == 0) {
            EXPECT_EQ(raised, "");
            continue;
        }
        EXPECT_EQ(raised, Expected(c.kind, c.operation));
        // The comparison above would hold even if the formatter left the name out of both
        // messages. Searching for the name and the operation shows that the text really carries
        // them.
        EXPECT_NE(raised.find("probe"), std::string::npos);
        EXPECT_NE(raised.find(c.operation), std::string::npos);
    }
}

// On a cube, face 6 raises the cube-face kind for reads and writes alike, while the plain texture
// in the checks test gets the element kind for a face it lacks. Face 5 is the highest that works.
TEST_F(TextureDataCallsTest, CubeFacesAboveFiveRaiseTheirOwnKind) {
    texture.cube = true;
    Shape(texture, 2, 2, kRgba8, 1, 6);
    std::vector<ColorF> colors(4, ColorF{1.0f, 0.0f, 0.0f, 1.0f});
    const ScriptArraySpan four{colors.data(), 4};
    Call<void>("Texture_SetPixelsFace", Arg(), &four, int32_t{5}, int32_t{0});
    // Face 5 is the last 16 bytes; nothing else was written.
    EXPECT_EQ(texture.pixels.data[5 * 16], 255);
    // Byte 64 is the first of face 4, directly in front of the written one. A write that began a
    // face too early, or covered more than its own 16 bytes towards the front, would show here.
    EXPECT_EQ(texture.pixels.data[4 * 16], 0);
    EXPECT_EQ(Raised("Texture_SetPixelsFace", Arg(), &four, int32_t{6}, int32_t{0}),
              Expected(kValidationBadCubeFace, "SetPixels"));
    ScriptObject* face = nullptr;
    ScriptSlot_Store(&face, Call<ScriptObject*>("Texture_GetPixelsFace", Arg(), int32_t{5}, int32_t{0}));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(face), 4);
    // Index 3 is the last texel of the 2 x 2 face, so the read is checked at its far end as well
    // as for its length.
    EXPECT_EQ(reinterpret_cast<ColorF*>(ScriptArray_Data(face))[3].r, 1.0f);
    EXPECT_EQ(Raised("Texture_GetPixelsFace", Arg(), int32_t{6}, int32_t{0}),
              Expected(kValidationBadCubeFace, "GetPixels"));
}

TEST_F(TextureDataCallsTest, WritesLandWhereAskedAndReadsComeBackInNewArrays) {
    // Collecting before each managed allocation would expose a binding that holds a new array
    // through an unrooted pointer while it allocates again. The results below are also kept in
    // slots, since the later calls allocate too.
    runtime->SetCollectBeforeEveryAllocation(true);
    const std::vector<ColorF> red(4, ColorF{1.0f, 0.0f, 0.0f, 1.0f});
    const ScriptArraySpan two{const_cast<ColorF*>(red.data()), 4};
    // Four colours go to columns 1 and 2 of rows 2 and 3. The reads below look at row 2 over its
    // full width and expect 0, 1, 1, 0, which checks both edges of the region.
    Call<void>("Texture_SetPixelsRegion", Arg(), int32_t{1}, int32_t{2}, int32_t{2}, int32_t{2}, &two, int32_t{0},
               int32_t{0});
    ScriptObject* region = nullptr;
    ScriptSlot_Store(&region, Call<ScriptObject*>("Texture_GetPixelsRegion", Arg(), int32_t{0}, int32_t{2},
                                                  int32_t{4}, int32_t{1}, int32_t{0}));
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(region), 4);
    const ColorF* row = reinterpret_cast<const ColorF*>(ScriptArray_Data(region));
    EXPECT_EQ(row[0].r, 0.0f);
    EXPECT_EQ(row[1].r, 1.0f);
    EXPECT_EQ(row[2].r, 1.0f);
    EXPECT_EQ(row[3].r, 0.0f);

    ScriptObject* all = nullptr;
    ScriptSlot_Store(&all, Call<ScriptObject*>("Texture_GetPixels32", Arg(), int32_t{0}));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(all), 16);
    // The whole-level read is row by row: texel (1, 2) is at index 2 * 4 + 1 = 9.
    EXPECT_EQ(reinterpret_cast<const Color8*>(ScriptArray_Data(all))[2 * 4 + 1].r, 255);

    ScriptObject* raw = nullptr;
    ScriptSlot_Store(&raw, Call<ScriptObject*>("Texture_GetRawData", Arg()));
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(raw), 64);
    EXPECT_EQ(std::memcmp(ScriptArray_Data(raw), texture.pixels.data, 64), 0);

    // A raw write copies from the x-th element of the data on.
    std::vector<uint8_t> bytes(68);
    // Each byte holds its own index, so the values found in the texture tell directly which source
    // offset they came from.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    const ScriptArraySpan data{bytes.data(), 68};
    // 17 elements of 4 bytes cover all 68 bytes. Starting at element 1 skips the first 4, and the
    // 64 that remain fill the level exactly, so the first byte stored is 4 and the last is 67.
    Call<void>("Texture_SetPixelDataChecked", Arg(), int32_t{1}, int32_t{0}, int32_t{17}, int32_t{4}, &data,
               int32_t{0});
    EXPECT_EQ(texture.pixels.data[0], 4);
    EXPECT_EQ(texture.pixels.data[63], 67);

    ColorF texel{};
    Call<void>("Texture_GetPixel", Arg(), int32_t{0}, int32_t{0}, int32_t{0}, &texel);
    EXPECT_FLOAT_EQ(texel.r, 4 / 255.0f);
    // The record still holds the 4 / 255 of the read before. Finding 1 in it shows that a read of
    // a missing level writes its answer and does not leave the record alone; no error is raised
    // either.
    Call<void>("Texture_GetPixel", Arg(), int32_t{0}, int32_t{0}, int32_t{4}, &texel);
    EXPECT_EQ(texel.r, 1.0f);  // no such level: white
    EXPECT_EQ(texel.a, 1.0f);
    Call<void>("Texture_GetPixelFiltered", Arg(), int32_t{0}, int32_t{3}, 0.5f, 0.5f, &texel);
    EXPECT_EQ(texel.g, 1.0f);  // no such element: white
}

// Sizes that cannot be allocated give a null array and no exception, unlike the bounds errors of
// the checks test. Both parts of each call's result are looked at, since either alone would leave
// the other outcome open.
TEST_F(TextureDataCallsTest, ReadsOfImpossibleSizesMakeNothing) {
    // w × h past 32 bits: null without an error; w = 0 skips that test.
    const auto result = runtime->CallInternal<ScriptObject*>("Texture_GetPixelsRegion", Arg(), int32_t{0},
                                                              int32_t{0}, int32_t{65536}, int32_t{65536}, int32_t{0});
    // 65536 * 65536 is 2 to the power 32, which a 32-bit product would keep as 0. The size has to
    // be tested before it is used, or the call would go on with an empty array.
    EXPECT_EQ(result.exception, nullptr);
    EXPECT_EQ(result.value, nullptr);
    const auto negative = runtime->CallInternal<ScriptObject*>("Texture_GetPixelsRegion", Arg(), int32_t{0},
                                                                int32_t{0}, int32_t{-4}, int32_t{4}, int32_t{0});
    EXPECT_EQ(negative.exception, nullptr);
    EXPECT_EQ(negative.value, nullptr);

    // No CPU copy and not readable: logged, null.
    ShapedTexture empty;
    LogCapture log;
    // This texture was never shaped, so it has no pixel bytes. The raw read reports that through
    // the log and a null array, not through an exception.
    const auto rawResult = runtime->CallInternal<ScriptObject*>("Texture_GetRawData", static_cast<TextureBase*>(&empty));
    EXPECT_EQ(rawResult.exception, nullptr);
    EXPECT_EQ(rawResult.value, nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(TextureDataCallsTest, BlockCodedLevelsAreNeverReadSmallerThanOneBlock) {
    uint32_t format = 0;
    // Takes the first code in the range with 4 x 4 blocks from the format table itself, so the
    // test follows the table and does not name a code. A result of 0 means none was found, and the
    // assertion below then stops the test.
    for (uint32_t code = 96; code <= 109 && format == 0; ++code) {
        const TextureFormatDescriptor& d = TextureFormatTable_Entry(code);
        if (d.blockWidth == 4 && d.blockHeight == 4) format = code;
    }
    ASSERT_NE(format, 0u);
    Shape(texture, 8, 8, int32_t(format), 3, 1);
    // The three levels are 8 x 8, 4 x 4 and 2 x 2 texels. The last would be 4 colours by its size,
    // but a block cannot be decoded in part, so the read gives the 16 of a whole block.
    for (const auto& [level, length] : {std::pair{0, 64}, std::pair{1, 16}, std::pair{2, 16}}) {
        SCOPED_TRACE(level);
        ScriptObject* pixels = nullptr;
        ScriptSlot_Store(&pixels, Call<ScriptObject*>("Texture_GetPixels32", Arg(), int32_t(level)));
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(ScriptArray_RawLength(pixels), length);
    }
}

// The last argument asks for the CPU copy to be dropped. On an open texture it is, after one
// upload; on a locked one the same request is logged and changes neither the readable flag nor the
// update count.
TEST_F(TextureDataCallsTest, ApplyDropsTheCpuCopyWhenAskedAndHonoursTheLock) {
    const int32_t before = texture.updateCount;
    Call<void>("Texture_Apply", Arg(), false, true);
    EXPECT_EQ(texture.readableFlag, 0);
    EXPECT_EQ(texture.applyPending, 1);
    EXPECT_EQ(texture.updateCount, before + 1);  // uploaded to the device

    // The readable flag is raised again by hand because the first apply cleared it. Without that,
    // the check that the locked call leaves it at 1 could not tell a kept flag from a dropped one.
    texture.textureFlags |= kTextureFlagNoCpuAccess;
    texture.readableFlag = 1;
    LogCapture log;
    Call<void>("Texture_Apply", Arg(), true, true);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(texture.readableFlag, 1);
    EXPECT_EQ(texture.updateCount, before + 1);
    EXPECT_EQ(Call<int32_t>("Texture_NoLevel"), -1);
    EXPECT_EQ(Call<uint8_t*>("Texture_DataPointer0", Arg()), texture.pixels.data);
    EXPECT_EQ(Call<int32_t>("Texture_HeightField", Arg()), 4);
}

// The three further apply entries are held to the same rules as Texture_Apply, through the same
// plain image texture.
TEST_F(TextureDataCallsTest, EveryClassesApplyUploadsAndDropsTheCopyWhenAsked) {
    for (const char* entry : {"Texture_ApplyB", "Texture_ApplyC", "Texture_ApplyD"}) {
        SCOPED_TRACE(entry);
        // The previous round ends with the lock set, so both flags are put back first. The update
        // count is never reset, which is why each round takes its own starting value.
        texture.readableFlag = 1;
        texture.textureFlags = 0;
        const int32_t before = texture.updateCount;
        Call<void>(entry, Arg(), false, true);
        EXPECT_EQ(texture.readableFlag, 0);
        EXPECT_EQ(texture.updateCount, before + 1);
        texture.textureFlags = kTextureFlagNoCpuAccess;
        texture.readableFlag = 1;
        LogCapture log;
        Call<void>(entry, Arg(), true, true);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(texture.updateCount, before + 1);
    }
}

TEST_F(TextureDataCallsTest, ArrayAndRawWritesTakeTheCheckedPathAndReadBackPerElement) {
    runtime->SetCollectBeforeEveryAllocation(true);
    // A whole 4 x 4 level is 64 bytes; the data is read from element x on.
    ScriptObject* bytes = runtime->Keep(runtime->NewArray(runtime->byteClass(), 66));
    // Byte i holds 10 + i. With 65 bytes counted and a start at element 1, 64 remain: the first is
    // 11 and the last 10 + 65 - 1 = 74.
    for (int32_t i = 0; i < 66; ++i) ScriptArray_Data(bytes)[i] = char(10 + i);
    Call<void>("Texture_SetPixelData", Arg(), bytes, int32_t{1}, int32_t{0}, int32_t{65}, int32_t{0});
    EXPECT_EQ(texture.pixels.data[0], 11);
    EXPECT_EQ(texture.pixels.data[63], 74);

    // More than the array holds, a negative count, one that leaves less than
    // a level after x, a bad level: nothing written.
    struct Case {
        int32_t count, level;
        int32_t kind;
    };
    // The array has 66 bytes and the start is 1. A count of 67 exceeds the array, and 64 leaves 63
    // after the start, one less than the level. The count of 65 is the one that worked above, so
    // level 3 alone is at fault in the last case.
    for (const Case& c : {Case{67, 0, kValidationSourceTooSmall}, Case{-1, 0, kValidationSourceTooSmall},
                          Case{64, 0, kValidationSourceTooSmall}, Case{65, 3, kValidationBadMip}}) {
        SCOPED_TRACE(c.count);
        // Byte 1 is the source of the texture's first byte. Changing it to 99 makes a refused call
        // that still copied visible, since the texture would otherwise receive the 11 it already
        // holds.
        ScriptArray_Data(bytes)[1] = char(99);
        EXPECT_EQ(Raised("Texture_SetPixelData", Arg(), bytes, int32_t{1}, int32_t{0}, c.count, c.level),
                  Expected(c.kind, "SetPixelData"));
        EXPECT_EQ(texture.pixels.data[0], 11);
    }
    EXPECT_EQ(RaisedClass("Texture_SetPixelData", Arg(), static_cast<ScriptObject*>(nullptr), int32_t{0},
                          int32_t{0}, int32_t{64}, int32_t{0}),
              "System.NullReferenceException");

    std::vector<uint8_t> raw(64, 0);
    // Two texels with different channels set: red 200 at x 0 and green 100 at x 1. The
    // single-pixel reads at the end can thus tell both the texel and the channel they got.
    const uint8_t first[8] = {200, 0, 0, 255, 0, 100, 0, 255};
    std::memcpy(raw.data(), first, 8);
    Call<void>("Texture_SetPixelDataRaw", Arg(), static_cast<const void*>(raw.data()), int32_t{0}, int32_t{0},
               int32_t{64}, int32_t{0});
    EXPECT_EQ(std::memcmp(texture.pixels.data, raw.data(), 64), 0);
    texture.readableFlag = 0;
    EXPECT_EQ(Raised("Texture_SetPixelDataRaw", Arg(), static_cast<const void*>(raw.data()), int32_t{0},
                     int32_t{0}, int32_t{64}, int32_t{0}),
              Expected(kValidationNoCpuData, "SetPixelData"));
    // The pixel reads that follow need the texture readable again.
    texture.readableFlag = 1;

    ColorF texel{};
    Call<void>("Texture_PixelRead2", Arg(), int32_t{1}, int32_t{0}, int32_t{0}, int32_t{0}, &texel);
    EXPECT_FLOAT_EQ(texel.g, 100 / 255.0f);
    Call<void>("Texture_PixelRead2", Arg(), int32_t{1}, int32_t{0}, int32_t{0}, int32_t{2}, &texel);
    EXPECT_EQ(texel.g, 1.0f);  // no such element: white
    Call<void>("Texture_PixelRead3", Arg(), 0.0f, 0.0f, int32_t{0}, &texel);
    EXPECT_FLOAT_EQ(texel.r, 200 / 255.0f);
}

// The caller owns the output storage and passes its room in the record's length. On success the
// length becomes the number of placements, the data pointer stays the caller's and the status says
// copied; on refusal the length is 0 and the status says empty.
TEST_F(TextureDataCallsTest, AtlasPlacementsComeBackThroughTheOutRecordOnlyWhenOnePageHoldsThem) {
    RectF storage[4] = {};
    // The sizes are taken by value, so the vector the span points into lives until the call
    // returns, even when the caller writes the list in place.
    auto Pack = [&](std::vector<PackRectSize> sizes, int32_t size, int32_t padding, ScriptArrayRecord* out) {
        const ScriptArraySpan span{sizes.data(), int32_t(sizes.size())};
        return Call<bool>("Texture_PackAtlas", &span, size, padding, out);
    };
    ScriptArrayRecord out{storage, 4, 0};
    // The third rectangle is 128 wide on a page of 64, so it cannot be placed as given and has to
    // come back smaller. The first two fit as they are.
    ASSERT_TRUE(Pack({{10, 10}, {20, 5}, {128, 32}}, 64, 2, &out));
    ASSERT_EQ(out.length, 3);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(out.data, static_cast<void*>(storage));
    EXPECT_LE(storage[2].width, 64.0f);  // shrunk onto the page
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(storage[i].x, 0.0f);
        EXPECT_LE(storage[i].x + storage[i].width, 64.0f);
        EXPECT_LE(storage[i].y + storage[i].height, 64.0f);
        for (int j = 0; j < i; ++j) {
            // Two rectangles are apart when one ends at or before the start of the other along x
            // or along y. Touching edges count as apart. The inner loop stops at i, so each pair
            // is compared once.
            const bool apart = storage[i].x >= storage[j].x + storage[j].width ||
                               storage[j].x >= storage[i].x + storage[i].width ||
                               storage[i].y >= storage[j].y + storage[j].height ||
                               storage[j].y >= storage[i].y + storage[i].height;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }

    struct Case {
        std::vector<PackRectSize> sizes;
        int32_t size, padding;
    };
    // Two squares of 40 need 80 along one side and the page has 64. Each fits alone, but one page
    // cannot hold both, and that is refused. The other two cases are a negative page size and a
    // negative padding.
    for (const Case& c : {Case{{{40, 40}, {40, 40}}, 64, 0}, Case{{{4, 4}}, -8, 0}, Case{{{4, 4}}, 64, -1}}) {
        ScriptArrayRecord refused{storage, 4, 0};
        EXPECT_FALSE(Pack(c.sizes, c.size, c.padding, &refused)) << c.size << " " << c.padding;
        EXPECT_EQ(refused.length, 0);
        EXPECT_EQ(refused.status, kBindingArrayEmpty);
    }
}

// A 2 x 2 uncompressed 32-bit image file, rows stored top first: red, green
// over blue, half-transparent white.
std::vector<uint8_t> TwoByTwoImageFile() {
    return {0,   0, 2,   0,   0,   0, 0,   0,   0,   0, 0, 0,   2,   0,   2,   0,   32,  0x28,  // header
            0,   0, 255, 255, 0,   255, 0, 255,                                              // B G R A
            255, 0, 0,   255, 255, 255, 255, 128};
}

TEST_F(TextureDataCallsTest, LoadedImageFilesReplaceTheTexturesSizeFormatAndFirstLevel) {
    const std::vector<uint8_t> file = TwoByTwoImageFile();
    texture.format = 5;  // one byte a texel before the load
    ASSERT_TRUE(Call<bool>("Texture_LoadBytes", Arg(), file.data(), int32_t(file.size())));
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.format, kRgba8);
    // The file's pixels with the first and third byte of each texel exchanged: its first texel 0,
    // 0, 255, 255 is stored as 255, 0, 0, 255. The rows keep their order.
    const uint8_t expected[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(std::memcmp(texture.pixels.data, expected, sizeof(expected)), 0);

    // Not an image, nothing at all: false and the texture as it was.
    std::vector<uint8_t> noise(64, 0x5A);
    const ScriptArraySpan span{noise.data(), int32_t(noise.size())};
    EXPECT_FALSE(Call<bool>("Texture_LoadBytesSpan", Arg(), &span));
    EXPECT_FALSE(Call<bool>("Texture_LoadBytes", Arg(), static_cast<const uint8_t*>(nullptr), int32_t{16}));
    EXPECT_FALSE(Call<bool>("Texture_LoadBytes", Arg(), file.data(), int32_t{-1}));
    // A run-length file cut inside its packets, and one whose header alone
    // asks for 16384 x 16384 pixels: refused before anything is decoded.
    std::vector<uint8_t> runs = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28, 0x83, 1, 2, 3, 4};
    // The array is complete; passing one byte less than its size cuts the last packet short.
    EXPECT_FALSE(Call<bool>("Texture_LoadBytes", Arg(), runs.data(), int32_t(runs.size() - 1)));
    // The two sides are rewritten in the header, low byte first: 0 and 0x40 give 0x4000 = 16384
    // for each. The few packet bytes behind it stay the same, so the stated size far exceeds the
    // data.
    runs[12] = runs[14] = 0;
    runs[13] = runs[15] = 0x40;
    EXPECT_FALSE(Call<bool>("Texture_LoadBytes", Arg(), runs.data(), int32_t(runs.size())));
    // Checked once after the five refused loads, so a load that changed the size or the pixels
    // before it failed would be noticed.
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(std::memcmp(texture.pixels.data, expected, sizeof(expected)), 0);

    // A texture with a chain keeps one at the new size.
    Shape(texture, 8, 8, kRgba8, 4, 1);
    const ScriptArraySpan whole{const_cast<uint8_t*>(file.data()), int32_t(file.size())};
    ASSERT_TRUE(Call<bool>("Texture_LoadBytesSpan", Arg(), &whole));
    // The old chain had four levels for 8 x 8. At 2 x 2 a full chain has two, so the count is
    // worked out anew and not carried over.
    EXPECT_EQ(texture.mipCount, 2);
    EXPECT_EQ(std::memcmp(texture.pixels.data, expected, sizeof(expected)), 0);
}

// The generic apply entry is given the cube through its base pointer and still has to work on the
// cube's own state: its keep flag and its CPU data, which are not the fields an image texture
// uses.
TEST_F(TextureDataCallsTest, ApplyUploadsACubeThroughItsOwnClass) {
    ScriptObject* self = NewWrapper();
    ASSERT_TRUE(Call<bool>("Texture_CreateCubeLike", self, int32_t{8}, int32_t{8}, kRgba8, true, int32_t{1}));
    auto* cube = static_cast<CubeTexture*>(ManagedToNativeObject(self));
    made.push_back(cube);
    // Set by hand so that the cube starts out keeping its CPU data; the null pointer at the end is
    // then the work of the apply.
    cube->keepReadable = 1;
    ASSERT_NE(cube->CpuData(), nullptr);
    Call<void>("Texture_Apply", static_cast<TextureBase*>(cube), false, true);
    EXPECT_EQ(cube->keepReadable, 0);
    EXPECT_EQ(cube->applyPending, 1);
    EXPECT_EQ(cube->CpuData(), nullptr);  // uploaded, and no longer kept
}

TEST_F(TextureDataCallsTest, VolumesAreCreatedReadableAndTheRaisingFormRefusesWithAnError) {
    runtime->SetCollectBeforeEveryAllocation(true);
    ScriptObject* volumeSelf = NewWrapper();
    ASSERT_TRUE(Call<bool>("Texture_CreateImageB", volumeSelf, int32_t{4}, int32_t{2}, int32_t{3}, kRgba8, false));
    auto* volume = dynamic_cast<ImageTexture*>(ManagedToNativeObject(volumeSelf));
    ASSERT_NE(volume, nullptr);
    made.push_back(volume);
    EXPECT_EQ(volume->TextureDimension(), 3);
    EXPECT_EQ(volume->DataDepth(), 3);
    EXPECT_TRUE(volume->IsReadable());
    // A volume's slices count into the storage: 4 * 2 * 3 texels of 4 bytes are 96 bytes for its
    // single level.
    EXPECT_EQ(volume->pixels.count, uint64_t(4 * 2 * 3 * 4));
    for (int32_t depth : {0, -2}) {
        ScriptObject* self = NewWrapper();
        EXPECT_FALSE(Call<bool>("Texture_CreateImageB", self, int32_t{4}, int32_t{2}, depth, kRgba8, false));
        // A refused depth leaves the wrapper unbound, so a script object never points at a texture
        // that failed to initialise.
        EXPECT_EQ(ManagedToNativeObject(self), nullptr) << depth;
    }

    ScriptObject* plainSelf = NewWrapper();
    Call<void>("Texture_CreateImageC", plainSelf, int32_t{8}, int32_t{8}, kRgba8, false, true);
    ASSERT_NE(ManagedToNativeObject(plainSelf), nullptr);
    made.push_back(ManagedToNativeObject(plainSelf));
    ScriptObject* refusedSelf = NewWrapper();
    // This creation call returns nothing, so its refusal is an exception where the boolean forms
    // answer false. The wrapper has to stay unbound in both.
    EXPECT_EQ(RaisedClass("Texture_CreateImageC", refusedSelf, int32_t{0}, int32_t{8}, kRgba8, false, true),
              "System.ArgumentException");
    EXPECT_EQ(ManagedToNativeObject(refusedSelf), nullptr);
}

TEST_F(TextureDataCallsTest, CreationBindsOnlyAnInitialisedTexture) {
    runtime->SetCollectBeforeEveryAllocation(true);
    struct Case {
        const char* what;
        bool cube;
        int32_t width, height;
        bool created;
    };
    // Each kind has one shape that works and one that does not. A cube needs square faces, so 16 x
    // 8 fails there, while an oblong 8 x 4 is fine for a plain image; an image of width 0 is
    // refused.
    for (const Case& c : {Case{"a cube", true, 16, 16, true}, Case{"a cube of oblong faces", true, 16, 8, false},
                          Case{"an image", false, 8, 4, true}, Case{"an empty image", false, 0, 4, false}}) {
        SCOPED_TRACE(c.what);
        ScriptObject* self = NewWrapper();
        LogCapture log;  // a refused cube says why
        const bool created =
            c.cube ? Call<bool>("Texture_CreateCubeLike", self, c.width, c.height, kRgba8, true, int32_t{1})
                   : Call<bool>("Texture_CreateImage", self, c.width, c.height, kRgba8, true, false);
        EXPECT_EQ(created, c.created);
        EngineObject* native = ManagedToNativeObject(self);
        // The return value and the binding have to agree. A refused creation must not leave a
        // half-made native object behind the wrapper.
        EXPECT_EQ(native != nullptr, c.created);
        if (native == nullptr) continue;
        made.push_back(native);
        EXPECT_NE(native->instanceId, 0);
        auto* created_ = dynamic_cast<TextureBase*>(native);
        ASSERT_NE(created_, nullptr);
        EXPECT_EQ(created_->DataWidth(), c.width);
        if (c.cube) {
            EXPECT_NE(dynamic_cast<CubeTexture*>(native), nullptr);
            EXPECT_EQ(Object_Label(native), kCubeLikeTextureLabel);
        } else {
            EXPECT_EQ(created_->mipCount, 4);  // 8 × 4 down to 1 × 1
            EXPECT_TRUE(created_->IsReadable());
        }
    }
}

TEST_F(TextureDataCallsTest, ReinitialisingNeedsAReadableTextureAndKeepsTheFormatOnResize) {
    Shape(texture, 4, 4, kRgba8, 1, 1);
    EXPECT_TRUE(Call<bool>("Texture_Reinitialize", Arg(), int32_t{8}, int32_t{2}, kRgba8, true));
    EXPECT_EQ(texture.width, 8);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.mipCount, 4);
    // The chain runs 8 x 2, 4 x 1, 2 x 1, 1 x 1. The height stays at 1 once it gets there, which
    // gives 16 + 4 + 2 + 1 = 23 texels and 92 bytes.
    EXPECT_EQ(texture.pixels.count, uint64_t(8 * 2 + 4 * 1 + 2 * 1 + 1 * 1) * 4);
    // Resize takes neither a format nor a chain argument. It keeps the format and the fact that
    // there is a chain, and the new 2 x 2 size then has two levels.
    EXPECT_TRUE(Call<bool>("Texture_Resize", Arg(), int32_t{2}, int32_t{2}));
    EXPECT_EQ(texture.format, kRgba8);
    EXPECT_EQ(texture.mipCount, 2);

    texture.readableFlag = 0;
    LogCapture log;
    EXPECT_FALSE(Call<bool>("Texture_Reinitialize", Arg(), int32_t{16}, int32_t{16}, kRgba8, false));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(texture.width, 2);  // untouched
    texture.readableFlag = 1;
    EXPECT_FALSE(Call<bool>("Texture_Reinitialize", Arg(), int32_t{-1}, int32_t{4}, kRgba8, false));
    // 65536 * 65536 texels do not fit in 32 bits. The call has to refuse before it changes a
    // field, as the width check below confirms.
    EXPECT_FALSE(Call<bool>("Texture_Reinitialize", Arg(), int32_t{65536}, int32_t{65536}, kRgba8, false));
    EXPECT_EQ(texture.width, 2);
}

TEST_F(TextureDataCallsTest, ElementCopiesCheckTheSourceFullyBeforeTheDestination) {
    ScriptObject* sourceWrapper = nullptr;
    ScriptObject* destinationWrapper = nullptr;
    ShapedTexture* source = NewBound(&sourceWrapper);
    ShapedTexture* destination = NewBound(&destinationWrapper);
    // Goes through the wrappers, as a script does, and returns the text of the raised error, or an
    // empty string when the checks pass.
    const auto copy = [&](int32_t sourceElement, int32_t sourceMip, int32_t destinationElement,
                          int32_t destinationMip) {
        return Raised("TextureCopy_Element", sourceWrapper, sourceElement, sourceMip, destinationWrapper,
                      destinationElement, destinationMip);
    };
    const auto expected = [&](int32_t kind, const EngineObject* object) {
        ValidationError error;
        FormatValidationError(kind, object, "CopyTexture", &error);
        return error.message;
    };
    source->elements = 0;
    // Both ends are wrong here, with no source element at all and level 9 on the destination.
    // Getting the source's error fixes the order named in the test.
    EXPECT_EQ(copy(0, 0, 0, 9), expected(kValidationBadElement, source));  // the destination's mip is bad too
    source->elements = 2;
    EXPECT_EQ(copy(0, 1, 0, 0), expected(kValidationBadMip, source));
    EXPECT_EQ(copy(2, 0, 0, 0), expected(kValidationBadElement, source));
    // A negative element comes back as the level kind, while 2, just past the count, gives the
    // element kind. The difference is part of the behaviour held here.
    EXPECT_EQ(copy(-1, 0, 0, 0), expected(kValidationBadMip, source));
    EXPECT_EQ(copy(1, 0, 1, 0), expected(kValidationBadElement, destination));
    destination->cube = true;  // six faces count as elements
    LogCapture log;
    // Neither texture was ever applied, so there is nothing on the device to copy. Element 5
    // passes the script-side checks with no exception, and the refusal then comes from the copy
    // itself, through the log.
    EXPECT_EQ(copy(1, 0, 5, 0), "");  // past the checks: the engine copy reports its own refusal
    EXPECT_TRUE(log.Contains("no device texture"));
    EXPECT_EQ(copy(1, 0, 6, 0), expected(kValidationBadElement, destination));
}

TEST_F(TextureDataCallsTest, ApplyUploadsAnArrayTextureThroughItsOwnClass) {
    ScriptObject* self = NewWrapper();
    ASSERT_TRUE(Call<bool>("ArrayTexture_CreateScript", self, int32_t{4}, int32_t{4}, int32_t{2}, kRgba8, int32_t{0},
                           0u, int32_t{0}, uint8_t{0}));
    auto* array = dynamic_cast<TextureBase*>(ManagedToNativeObject(self));
    ASSERT_NE(array, nullptr);
    made.push_back(array);
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    // Taken after the creation, so device calls made while the array texture was being set up are
    // not counted as the work of the apply.
    const size_t before = device->Records().size();
    Call<void>("Texture_Apply", array, false, false);
    EXPECT_GT(device->Records().size(), before);  // uploaded again, as an array texture
}

TEST_F(TextureDataCallsTest, MalformedRegionsNeverReachOutsideEitherTexture) {
    ScriptObject* sourceWrapper = nullptr;
    ScriptObject* destinationWrapper = nullptr;
    NewBound(&sourceWrapper);
    NewBound(&destinationWrapper);
    std::vector<ColorF> colors(16, ColorF{1.0f, 1.0f, 1.0f, 1.0f});
    const ScriptArraySpan sixteen{colors.data(), 16};
    struct Region {
        int32_t x, y, w, h;
    };
    // Negative, overflowing and empty regions against 4 x 4 textures. Of all these only 2, 2, 2, 2
    // fits, and it has to stay last: the check after the loop looks for what it wrote.
    const std::vector<Region> regions = {
        {-1, 0, 1, 1},         {0, -1, 1, 1},         {0, 0, -1, 4},  {0, 0, 4, -1},           {-4, -4, -4, -4},
        {INT32_MAX, 0, 1, 1},  {0, INT32_MAX, 1, 1},  {3, 3, 2, 2},   {INT32_MIN, INT32_MIN, 2, 2},
        {0, 0, INT32_MAX, 2},  {0, 0, 2, INT32_MAX},  {1, 1, INT32_MAX, INT32_MAX},                {0, 0, 0, 0},
        {2, 2, 2, 2},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                     std::to_string(r.h));
        LogCapture log;  // the engine copy reports what it refuses
        const auto read = runtime->CallInternal<ScriptObject*>("Texture_GetPixelsRegion", Arg(), r.x, r.y, r.w, r.h,
                                                               int32_t{0});
        // The sums are made in 64 bits, since INT32_MAX plus 1 would overflow an int32_t here in
        // the test itself. A region with no width or height counts as not fitting.
        const bool fits = r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && int64_t(r.x) + r.w <= 4 &&
                          int64_t(r.y) + r.h <= 4;
        // A refused read may raise or may return null, depending on which size check catches it,
        // so both count as refusal. A refused write has to raise.
        EXPECT_EQ(read.exception == nullptr && read.value != nullptr, fits);
        const auto write = runtime->CallInternal<void>("Texture_SetPixelsRegion", Arg(), r.x, r.y, r.w, r.h,
                                                       &sixteen, int32_t{0}, int32_t{0});
        EXPECT_EQ(write.exception == nullptr, fits);
        // The result is not examined. The same numbers are used as source region and destination
        // origin, and the point is that the copy survives them without touching memory outside
        // either texture.
        runtime->CallInternal<void>("TextureCopy_Region", sourceWrapper, int32_t{0}, int32_t{0}, r.x, r.y, r.w, r.h,
                                    destinationWrapper, int32_t{0}, int32_t{0}, r.x, r.y);
    }
    EXPECT_EQ(texture.pixels.data[63], 255);  // the last region reached the last texel
}

TEST_F(TextureDataCallsTest, MappedFormatCodesReachTheTableAndCrunchedCodesTheirBlockLayout) {
    GraphicsSettingsObject linear;
    linear.colorSpace = kColorSpaceLinear;
    // The settings object lives on this function's stack, so the one installed before it is kept
    // here and put back at the end.
    GraphicsSettingsObject* saved = GlobalSettings_Install(&linear);
    struct Case {
        int32_t code;
        bool made;
        int32_t format;  // stored once made
    };
    // The third value is the code the texture stores afterwards: code 28 is stored as 97, while
    // the plain format is stored unchanged. The two refused codes have to leave the old format and
    // the 4 x 4 size in place.
    for (const Case& c : {Case{kRgba8, true, kRgba8}, Case{28, true, 97}, Case{29, true, 101}, Case{64, true, 118},
                          Case{65, true, 124}, Case{152, false, 0}, Case{-3, false, 0}}) {
        SCOPED_TRACE(c.code);
        Shape(texture, 4, 4, kRgba8, 1, 1);
        EXPECT_EQ(Call<bool>("Texture_ReinitializeMapped", Arg(), int32_t{8}, int32_t{8}, c.code, true), c.made);
        EXPECT_EQ(texture.format, c.made ? c.format : kRgba8);
        EXPECT_EQ(texture.width, c.made ? 8 : 4);
        if (c.made) {
            EXPECT_EQ(texture.mipCount, 4);
        }
    }
    // The sRGB reading carries over in a linear project only, through a mapped
    // reinitialisation and a resize alike.
    for (const char* call : {"Texture_ReinitializeMapped", "Texture_Resize"}) {
        SCOPED_TRACE(call);
        // The two calls take different arguments, so the choice is made here and the steps below
        // can be the same for both.
        const auto reinit = [&] {
            return std::string(call) == "Texture_Resize"
                       ? Call<bool>(call, Arg(), int32_t{4}, int32_t{4})
                       : Call<bool>(call, Arg(), int32_t{4}, int32_t{4}, kRgba8, false);
        };
        linear.colorSpace = kColorSpaceLinear;
        // Set just once. The linear pass has to leave it at 1, so the second pass starts from 1 as
        // well, and the 0 after it shows that the flag was cleared because the colour space had
        // changed.
        texture.srgbActive = 1;
        ASSERT_TRUE(reinit());
        EXPECT_EQ(texture.srgbActive, 1);
        linear.colorSpace = 0;
        ASSERT_TRUE(reinit());
        EXPECT_EQ(texture.srgbActive, 0);
    }
    GlobalSettings_Install(saved);
}

TEST_F(TextureDataCallsTest, NamedDataReplacesTheWholeCopyOnlyWhenItFitsExactly) {
    runtime->SetCollectBeforeEveryAllocation(true);
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + 1);
    const std::u16string name = u"splat";
    const ScriptStringView view = View(name);
    const ScriptArraySpan whole{bytes.data(), 64}, shorter{bytes.data(), 63};
    // The span has to match the 64 bytes of the copy. The name is taken over in the same call, and
    // the refusals below have to leave both the name and the pixels alone.
    ASSERT_TRUE(Call<bool>("Texture_SetDataWithName", Arg(), &view, &whole));
    EXPECT_EQ(std::memcmp(texture.pixels.data, bytes.data(), 64), 0);
    EXPECT_STREQ(texture.GetName(), "splat");

    const std::u16string other = u"other";
    const ScriptStringView otherView = View(other);
    // Cleared so that a refused call that copied anyway would show: the source's first byte is 1.
    std::memset(texture.pixels.data, 0, 64);
    for (const auto& [what, span, lock] : {std::tuple{"short", &shorter, false}, std::tuple{"locked", &whole, true}}) {
        SCOPED_TRACE(what);
        texture.textureFlags = lock ? kTextureFlagNoCpuAccess : 0;
        LogCapture log;
        EXPECT_FALSE(Call<bool>("Texture_SetDataWithName", Arg(), &otherView, span));
        EXPECT_EQ(log.Count(), 1u);
        // The log names the texture as the caller wanted to call it, while the texture itself goes
        // on being called splat.
        EXPECT_TRUE(log.Contains("other"));
        EXPECT_STREQ(texture.GetName(), "splat");
        EXPECT_EQ(texture.pixels.data[0], 0);
    }
}

TEST_F(TextureDataCallsTest, BufferBodiesReachOneLevelOfOneElementOrTheWholeCopy) {
    texture.cube = true;
    Shape(texture, 4, 4, kRgba8, 2, 6);  // each face: 64 bytes of level 0, 16 of level 1
    // One face is 64 + 16 = 80 bytes. Level 1 of face 2 therefore starts at 2 * 80 + 64 = 224, and
    // the whole copy of six faces is 480 bytes.
    const uint64_t chain = 80;
    EXPECT_EQ(Call<uint8_t*>("Texture_BufferOp1", Arg(), int32_t{1}, int32_t{2}), texture.pixels.data + 2 * chain + 64);
    EXPECT_EQ(Call<int64_t>("Texture_BufferOp2", Arg(), int32_t{0}, int32_t{5}), 64);
    EXPECT_EQ(Call<int64_t>("Texture_BufferOp2", Arg(), int32_t{1}, int32_t{5}), 16);
    EXPECT_EQ(Call<int64_t>("Texture_BufferOp3", Arg(), int32_t{1}, int32_t{5}), int64_t(5 * chain + 64));
    EXPECT_EQ(Call<int64_t>("Texture_BufferOp4", Arg()), int64_t(6 * chain));

    std::vector<uint8_t> level(16, 0xAB), read(16, 0);
    Call<void>("Texture_BufferOp5", Arg(), static_cast<const void*>(level.data()), int64_t{16}, int32_t{1},
               int32_t{3});
    EXPECT_EQ(texture.pixels.data[3 * chain + 64], 0xAB);
    // The write covers bytes 304 to 319. This is byte 303, the last of level 0 of the same face,
    // and the next line looks at byte 320, the first of face 4, so both neighbours are checked.
    EXPECT_EQ(texture.pixels.data[3 * chain + 63], 0);
    EXPECT_EQ(texture.pixels.data[4 * chain], 0);
    Call<void>("Texture_BufferOp6", Arg(), static_cast<void*>(read.data()), int64_t{16}, int32_t{1}, int32_t{3});
    EXPECT_EQ(read, level);

    // The receiving buffer is four bytes longer than the copy. Extra room is accepted, and those
    // bytes have to remain 0.
    std::vector<uint8_t> all(6 * chain, 7), back(6 * chain + 4, 0);
    Call<void>("Texture_BufferOp7", Arg(), static_cast<const void*>(all.data()), int64_t(all.size()));
    Call<void>("Texture_BufferOp8", Arg(), static_cast<void*>(back.data()), int64_t(back.size()));
    EXPECT_EQ(back[6 * chain - 1], 7);
    EXPECT_EQ(back[6 * chain], 0);  // nothing past the copy

    struct Case {
        const char* what;
        std::function<std::string()> call;
        int32_t kind;
        const char* operation;
    };
    const std::vector<Case> cases = {
        {"a level past the count", [&] { return Raised("Texture_BufferOp1", Arg(), int32_t{2}, int32_t{0}); },
         kValidationBadMip, "GetPixelData"},
        {"a face above 5", [&] { return Raised("Texture_BufferOp2", Arg(), int32_t{0}, int32_t{6}); },
         kValidationBadCubeFace, "GetPixelData"},
        {"a negative face", [&] { return Raised("Texture_BufferOp3", Arg(), int32_t{0}, int32_t{-1}); },
         kValidationBadElement, "GetPixelData"},
        {"fewer bytes than the level",
         [&] {
             return Raised("Texture_BufferOp5", Arg(), static_cast<const void*>(level.data()), int64_t{15},
                           int32_t{1}, int32_t{0});
         },
         kValidationSourceTooSmall, "SetPixelData"},
        {"more bytes than the level",
         [&] {
             // One byte too many is refused like one too few, with the same kind: a level write
             // wants exactly 16 bytes here. The bytes come from the long buffer, so 17 are really
             // there to be read.
             return Raised("Texture_BufferOp5", Arg(), static_cast<const void*>(all.data()), int64_t{17},
                           int32_t{1}, int32_t{0});
         },
         kValidationSourceTooSmall, "SetPixelData"},
        {"no room for the level",
         [&] {
             return Raised("Texture_BufferOp6", Arg(), static_cast<void*>(read.data()), int64_t{15}, int32_t{1},
                           int32_t{0});
         },
         kValidationOutOfBounds, "GetPixelData"},
        {"a copy of another size",
         [&] {
             return Raised("Texture_BufferOp7", Arg(), static_cast<const void*>(all.data()), int64_t{-1});
         },
         kValidationSourceTooSmall, "LoadRawTextureData"},
        {"no room for the copy",
         [&] { return Raised("Texture_BufferOp8", Arg(), static_cast<void*>(back.data()), int64_t(6 * chain - 1)); },
         kValidationOutOfBounds, "GetRawTextureData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), Expected(c.kind, c.operation));
    }
    // The lock comes before anything else.
    texture.textureFlags = kTextureFlagNoCpuAccess;
    EXPECT_EQ(Raised("Texture_BufferOp4", Arg()), Expected(kValidationNoCpuAccess, "GetRawTextureData"));
    // Level 9 and face 9 are both out of range as well, yet the lock is what gets reported.
    EXPECT_EQ(Raised("Texture_BufferOp1", Arg(), int32_t{9}, int32_t{9}),
              Expected(kValidationNoCpuAccess, "GetPixelData"));
    texture.textureFlags = 0;
    // With the lock gone and no pixels left, the room offered is ample, so the missing copy is the
    // one reason for the error.
    LabeledArray_Resize(texture.pixels, 0);
    EXPECT_EQ(Raised("Texture_BufferOp8", Arg(), static_cast<void*>(back.data()), int64_t(back.size())),
              Expected(kValidationNoCpuData, "GetRawTextureData"));
}

TEST_F(TextureDataCallsTest, ElementAllocationsComeFromThePixelBufferWhileTheyFit) {
    struct Case {
        int32_t format;
        int64_t n;
        bool given;
    };
    uint32_t blockFormat = 0;
    for (uint32_t code = 96; code <= 109 && blockFormat == 0; ++code)
        if (TextureFormatTable_Entry(code).blockWidth == 4) blockFormat = code;
    ASSERT_NE(blockFormat, 0u);
    // The 64-byte level holds 16 elements of four bytes, so 16 fit and 17 do not. Zero and
    // negative counts give null, and so does a block-coded format, even for a single element.
    for (const Case& c : {Case{kRgba8, 16, true}, Case{kRgba8, 1, true}, Case{kRgba8, 17, false},
                          Case{kRgba8, 0, false}, Case{kRgba8, -1, false}, Case{int32_t(blockFormat), 1, false}}) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.n));
        Shape(texture, 4, 4, c.format, 1, 1);
        // Shape has just run again, so the expected pointer is read after the call from the
        // current buffer. A granted request gets its very start, whether for one element or for
        // all sixteen.
        EXPECT_EQ(Call<uint8_t*>("Texture_AllocElements", Arg(), c.n), c.given ? texture.pixels.data : nullptr);
    }
    LabeledArray_Resize(texture.pixels, 0);
    EXPECT_EQ(Call<uint8_t*>("Texture_AllocElements", Arg(), int64_t{1}), nullptr);
}

TEST_F(TextureDataCallsTest, UploadsReplaceTheFirstDeviceLevelOfEachClass) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    std::vector<uint8_t> bytes(6 * 64);
    // The values differ from one face to the next: byte 64, the first of the second face, is 64 *
    // 7 = 448, kept as 192. Two neighbouring faces in the wrong order would not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    const ScriptArraySpan all{bytes.data(), int32_t(bytes.size())}, shorter{bytes.data(), 63};

    // No device texture yet: nothing to upload into.
    {
        LogCapture log;
        Call<void>("Texture_UploadRegion", Arg(), &all);
        EXPECT_EQ(log.Count(), 1u);
    }
    // Applying creates the device texture. The first upload above was logged and dropped for want
    // of one.
    Call<void>("Texture_Apply", Arg(), false, false);
    ASSERT_FALSE(texture.deviceTexture.IsNull());
    Call<void>("Texture_UploadRegion", Arg(), &all);
    const std::vector<uint8_t>* plain = device->TextureBytes(texture.deviceTexture);
    ASSERT_NE(plain, nullptr);
    // The span is six times as long as this texture needs. The upload takes the first 64 bytes and
    // the device texture keeps its size, while the 63-byte span is refused with the device bytes
    // unchanged.
    ASSERT_EQ(plain->size(), 64u);
    EXPECT_TRUE(std::equal(plain->begin(), plain->end(), bytes.begin()));
    {
        LogCapture log;
        std::vector<uint8_t> before = *plain;
        Call<void>("Texture_UploadRegion", Arg(), &shorter);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(*device->TextureBytes(texture.deviceTexture), before);
    }

    // A cube's six faces, face after face.
    ScriptObject* cubeSelf = NewWrapper();
    ASSERT_TRUE(Call<bool>("Texture_CreateCubeLike", cubeSelf, int32_t{4}, int32_t{4}, kRgba8, true, int32_t{1}));
    auto* cube = static_cast<CubeTexture*>(ManagedToNativeObject(cubeSelf));
    made.push_back(cube);
    cube->keepReadable = 1;
    Call<void>("Texture_Apply", static_cast<TextureBase*>(cube), false, false);
    ASSERT_NE(cube->DeviceRecord(), nullptr);
    // Read before the upload so that the count after it can be compared: a reference taken for the
    // upload and not given back would keep the device record alive for good.
    const uint32_t references = cube->DeviceRecord()->refHeader.count.load();
    Call<void>("Texture_UploadRegionB", static_cast<TextureBase*>(cube), &all);
    EXPECT_EQ(cube->DeviceRecord()->refHeader.count.load(), references);  // held only for the upload
    const auto uploads = device->Calls<device_call::UpdateTexture>();
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(uploads.back().texture, cube->DeviceRecord()->nativeTexture);
    // The faces go up in one update with a depth of 6, and its size is the full 384 bytes.
    EXPECT_EQ(uploads.back().box.depth, 6);
    EXPECT_EQ(uploads.back().size, bytes.size());
    const std::vector<uint8_t>* faces = device->TextureBytes(cube->DeviceRecord()->nativeTexture);
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(*faces, bytes);  // all six faces

    // A volume's slices.
    ScriptObject* volumeSelf = NewWrapper();
    ASSERT_TRUE(Call<bool>("Texture_CreateImageB", volumeSelf, int32_t{4}, int32_t{4}, int32_t{3}, kRgba8, false));
    auto* volume = dynamic_cast<ImageTexture*>(ManagedToNativeObject(volumeSelf));
    ASSERT_NE(volume, nullptr);
    made.push_back(volume);
    Call<void>("Texture_Apply", static_cast<TextureBase*>(volume), false, false);
    Call<void>("Texture_UploadRegionC", static_cast<TextureBase*>(volume), &all);
    const std::vector<uint8_t>* slices = device->TextureBytes(volume->deviceTexture);
    ASSERT_NE(slices, nullptr);
    // Three slices of 64 bytes, the first half of the 384 bytes offered.
    ASSERT_EQ(slices->size(), 3u * 64);
    EXPECT_TRUE(std::equal(slices->begin(), slices->end(), bytes.begin()));
}

// The global anisotropic mode reaches the samplers of live textures: off
// sends level 1 whatever the texture asks, per texture sends its own level
// within the limits, and forced on lifts a filtered texture that asked for
// none to the minimum. A mode change alone sends the sampler again.
TEST_F(TextureDataCallsTest, TheGlobalAnisotropicModeReachesLiveSamplers) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    ScriptObject* self = NewWrapper();
    Call<void>("Texture_CreateImageC", self, int32_t{8}, int32_t{8}, kRgba8, false, true);
    auto* texture = dynamic_cast<ImageTexture*>(ManagedToNativeObject(self));
    ASSERT_NE(texture, nullptr);
    made.push_back(texture);
    Call<void>("Texture_Apply", static_cast<TextureBase*>(texture), false, false);
    ASSERT_FALSE(texture->deviceTexture.IsNull());
    const int32_t savedMode = Call<int32_t>("TextureGlobalMode_Get");
    // Mode and limits are fixed before the loop, so the first case starts from a known state and
    // the maximum of 8 and minimum of 2 in the table hold.
    Call<void>("TextureGlobalMode_Set", int32_t{1});
    Call<void>("TextureGlobalMode_SetLimits", int32_t{2}, int32_t{8});
    struct Case {
        const char* name;
        int32_t level, mode, anisotropy;
    };
    // The second case keeps level 4 and changes just the mode, so its sampler can only come from
    // the mode change. Level 12 is cut to 8, and level 0 sends 1 under the per-texture mode but
    // the minimum of 2 when forced on.
    const Case cases[] = {
        {"per texture", 4, 1, 4},
        {"off, the level kept", 4, 0, 1},
        {"per texture again", 4, 1, 4},
        {"per texture, above the maximum", 12, 1, 8},
        {"per texture, a level of none", 0, 1, 1},
        {"forced on, a level of none", 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is set before the mode, and the last recorded sampler is then compared, so it
        // reflects both values of the case.
        Call<void>("Texture_SetModeB", static_cast<TextureBase*>(texture), c.level);
        Call<void>("TextureGlobalMode_Set", c.mode);
        const auto samplers = device->Calls<device_call::SetTextureSamplerState>();
        ASSERT_FALSE(samplers.empty());
        EXPECT_EQ(samplers.back().texture, texture->deviceTexture);
        EXPECT_EQ(samplers.back().desc.anisotropy, c.anisotropy);
    }
    Call<void>("TextureGlobalMode_SetLimits", int32_t{1}, int32_t{16});
    Call<void>("TextureGlobalMode_Set", savedMode);
}

// A 4 x 2 RGBA8 render texture made and filled through the entry points and
// bound as the target: row 0 (top) holds reds 10..13, row 1 reds 20..23.
TEST_F(TextureDataCallsTest, ReadPixelsCopiesTheBoundTargetIntoTheFirstLevel) {
    ASSERT_NE(BindFilledTarget(), nullptr);
    // The flag is part of a global record shared by the whole program. The test switches it from
    // case to case and puts this value back at the end.
    const uint8_t upright = g_capabilityRecord.textureTargetsUpright;
    const auto red = [&](int32_t x, int32_t y) { return texture.pixels.data[size_t(y * 4 + x) * 4]; };

    struct Case {
        const char* what;
        RectF rect;
        int32_t x, y;
        uint8_t upright;
        std::vector<std::pair<std::pair<int32_t, int32_t>, uint8_t>> expected;  // {x, y} -> red
    };
    // In the first case x 1.9 and width 2.5 become column 1 and two columns, hence reds 11 and 12.
    // With the flag at 0, row 0 of the rectangle is the bottom row. In the last, the column and
    // row cut off at -1 move the destination along by one, so red 10 lands at (1, 1) and (0, 0)
    // stays empty.
    const std::vector<Case> cases = {
        {"top row, upright", {1.9f, 0.0f, 2.5f, 1.0f}, 0, 3, 1, {{{0, 3}, 11}, {{1, 3}, 12}, {{2, 3}, 0}}},
        {"bottom row counted from the bottom", {0.0f, 0.0f, 2.0f, 1.0f}, 2, 0, 0, {{{2, 0}, 20}, {{3, 0}, 21}}},
        {"both rows from the bottom", {3.0f, 0.0f, 1.0f, 2.0f}, 0, 0, 0, {{{0, 0}, 23}, {{0, 1}, 13}}},
        {"clipped at the near sides", {-1.0f, -1.0f, 3.0f, 2.0f}, 0, 0, 1, {{{1, 1}, 10}, {{2, 1}, 11}, {{0, 0}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, because some expectations are zeros that show where nothing
        // was written.
        std::memset(texture.pixels.data, 0, size_t(texture.pixels.count));
        g_capabilityRecord.textureTargetsUpright = c.upright;
        Call<void>("Texture_ReadPixels", Arg(), &c.rect, c.x, c.y, false);
        for (const auto& [at, value] : c.expected)
            EXPECT_EQ(red(at.first, at.second), value) << at.first << "," << at.second;
    }
    g_capabilityRecord.textureTargetsUpright = 1;
    const RectF whole{0.0f, 0.0f, 4.0f, 2.0f};
    // The rectangle is 4 x 2 and starts at (1, 3) in a 4 x 4 level, so it would end at 5 in both
    // directions. The write is refused as a whole and not clipped, unlike the part of a rectangle
    // that lies outside the target.
    EXPECT_EQ(Raised("Texture_ReadPixels", Arg(), &whole, int32_t{1}, int32_t{3}, false),
              Expected(kValidationOutOfBounds, "ReadPixels"));
    // It begins at x 8 on a target 4 wide. Nothing remains after clipping, and that is reported as
    // missing data and not as a bounds error.
    const RectF outside{8.0f, 0.0f, 2.0f, 2.0f};
    EXPECT_EQ(Raised("Texture_ReadPixels", Arg(), &outside, int32_t{0}, int32_t{0}, false),
              Expected(kValidationNoCpuData, "ReadPixels"));

    // A chain is rebuilt from the new first level when asked.
    Shape(texture, 4, 4, kRgba8, 3, 1);
    // The last argument asks for the rebuild. Level 0 takes 64 bytes, so byte 64 is the first of
    // level 1, which was zero until this call.
    Call<void>("Texture_ReadPixels", Arg(), &whole, int32_t{0}, int32_t{0}, true);
    EXPECT_NE(texture.pixels.data[64], 0);  // level 1's first texel averages the rows read

    // The display keeps no bytes to read.
    Call<void>("RenderTexture_SetActive", static_cast<RenderTargetTexture*>(nullptr));
    EXPECT_EQ(Raised("Texture_ReadPixels", Arg(), &whole, int32_t{0}, int32_t{0}, false),
              Expected(kValidationNoCpuData, "ReadPixels"));
    g_capabilityRecord.textureTargetsUpright = upright;
}

TEST_F(TextureDataCallsTest, RegionCopiesRefuseFormatsOfDifferentBlockSizes) {
    ScriptObject* sourceWrapper = nullptr;
    ScriptObject* destinationWrapper = nullptr;
    ShapedTexture* source = NewBound(&sourceWrapper);
    ShapedTexture* destination = NewBound(&destinationWrapper);
    uint32_t narrow = 0;  // a plain format of fewer bytes a texel
    // The search starts at 1 because 0 stands for not found. It wants one byte for a single
    // uncompressed texel, against the four bytes of the source.
    for (uint32_t code = 1; code < kTextureFormatCount && narrow == 0; ++code) {
        const TextureFormatDescriptor& d = TextureFormatTable_Entry(code);
        if (d.blockWidth == 1 && d.blockHeight == 1 && d.blockBytes == 1 && (d.flags & kFormatFlagCompressed) == 0)
            narrow = code;
    }
    ASSERT_NE(narrow, 0u);
    // Reshaped after it was bound, so the wrapper leads to the same object with the new format.
    // The sizes still match, which leaves the formats as the one difference.
    Shape(*destination, 4, 4, int32_t(narrow), 1, 1);
    ValidationError error;
    FormatValidationError(kValidationUnsupportedFormat, source, "CopyTexture", &error);
    EXPECT_EQ(Raised("TextureCopy_Region", sourceWrapper, int32_t{0}, int32_t{0}, int32_t{0}, int32_t{0}, int32_t{2},
                     int32_t{2}, destinationWrapper, int32_t{0}, int32_t{0}, int32_t{0}, int32_t{0}),
              error.message);
    // The region checks come first.
    FormatValidationError(kValidationOutOfBounds, source, "CopyTexture", &error);
    // 3 + 2 = 5 passes the source's width and the formats still differ. The bounds error wins,
    // which fixes the order of the two checks.
    EXPECT_EQ(Raised("TextureCopy_Region", sourceWrapper, int32_t{0}, int32_t{0}, int32_t{3}, int32_t{0}, int32_t{2},
                     int32_t{2}, destinationWrapper, int32_t{0}, int32_t{0}, int32_t{0}, int32_t{0}),
              error.message);
}

TEST_F(TextureDataCallsTest, MalformedReadRectanglesNeverReachOutsideTheTargetOrTheLevel) {
    ASSERT_NE(BindFilledTarget(), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        RectF rect;
        int32_t x, y;
    };
    // Values that are not numbers, infinities, huge floats and destinations at the ends of the
    // integer range, where a plain conversion to int or a sum would overflow. The last entry is an
    // ordinary read and has to stay last, since the check after the loops depends on it.
    const std::vector<Case> cases = {
        {{nan, nan, nan, nan}, 0, 0},          {{inf, 0, 2, 2}, 0, 0},        {{-inf, -inf, inf, inf}, 0, 0},
        {{1e30f, 1e30f, 1e30f, 1e30f}, 0, 0},  {{-1e30f, -1e30f, 2e30f, 2e30f}, 0, 0},
        {{0, 0, -5, -5}, 0, 0},                {{3.99f, 1.99f, 100, 100}, 3, 3}, {{0, 0, 4, 2}, INT32_MAX, 0},
        {{-2, -2, 4, 4}, INT32_MAX - 1, INT32_MAX - 1}, {{0, 0, 4, 2}, INT32_MIN, INT32_MIN},
        {{0, 0, 4, 2}, 0, -1},                 {{0, 0, 1, 1}, 3, 3},
    };
    const uint64_t bytes = texture.pixels.count;
    const uint8_t saved = g_capabilityRecord.textureTargetsUpright;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " " + std::to_string(c.rect.width) +
                     "x" + std::to_string(c.rect.height) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // The order matters for the final check: the last pass runs with the flag at 1, so row 0
        // is the top row. With 0 last, the texel would be the bottom row's 20.
        for (const uint8_t upright : {uint8_t{0}, uint8_t{1}}) {
            g_capabilityRecord.textureTargetsUpright = upright;
            // Whether a case raises is left open. What must hold is that the call returns and the
            // pixel buffer keeps its size, with the chain rebuild asked for as well.
            runtime->CallInternal<void>("Texture_ReadPixels", Arg(), &c.rect, c.x, c.y, true);
            EXPECT_EQ(texture.pixels.count, bytes);
        }
    }
    g_capabilityRecord.textureTargetsUpright = saved;
    EXPECT_EQ(texture.pixels.data[(3 * 4 + 3) * 4], 10);  // the last case read the top-left texel
}

}  // namespace
}  // namespace orrery
