// Texture pixel data as scripts call it on a started library: each check
// raises its kind's error naming the texture and the operation, in the
// order the calls make them; reads fill new managed arrays and never come
// back smaller than one block; writes land where they were asked to and
// refuse too little data; apply honours the CPU-access lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bindings/script2/texture_data_bindings.h"
#include "gfx/device/recording_device.h"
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

constexpr int32_t kRgba8 = 8;  // four bytes per texel, red first

// An image texture whose shape the test chooses: the element count, and a
// cube (six faces, each a whole chain) when asked.
class ShapedTexture : public ImageTexture {
public:
    ShapedTexture() : ImageTexture(58) {}
    int32_t TextureDimension() const override { return cube ? 4 : 2; }
    int32_t ElementCount() const override { return elements; }
    bool cube = false;
    int32_t elements = 1;
};

class TextureDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        DefineColorTypes();
        Shape(texture, 4, 4, kRgba8, 1, 1);
        texture.SetName("probe");
    }
    // width × height texels of the format over `levels` mips and `faces`
    // whole chains, zeroed, readable.
    static void Shape(ShapedTexture& t, int32_t width, int32_t height, int32_t format, int32_t levels,
                      int32_t faces) {
        t.width = width;
        t.height = height;
        t.format = format;
        t.mipCount = levels;
        t.readableFlag = 1;
        uint64_t chain = 0;
        for (int32_t level = 0; level < levels; ++level)
            chain += ComputeImageByteSize(std::max(width >> level, 1), std::max(height >> level, 1), format);
        LabeledArray_Resize(t.pixels, chain * uint64_t(faces));
        std::memset(t.pixels.data, 0, size_t(t.pixels.count));
    }
    // The error a kind gives for this texture and operation.
    std::string Expected(int32_t kind, const char* operation) {
        ValidationError error;
        FormatValidationError(kind, &texture, operation, &error);
        return error.message;
    }
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    TextureBase* Arg() { return &texture; }
    // An empty wrapper for a creation call, rooted for the test.
    ScriptObject* NewWrapper() { return runtime->Keep(runtime->NewObject(runtime->engineObjectClass())); }
    // A registered texture of the shape, bound to a new wrapper.
    ShapedTexture* NewBound(ScriptObject** wrapper) {
        auto* made_ = new (MemoryLabel_Allocate(sizeof(ShapedTexture), 8, 58, __FILE__, __LINE__)) ShapedTexture();
        Object_RegisterNewInstance(made_);
        made_->SetName("bound");
        Shape(*made_, 4, 4, kRgba8, 1, 1);
        *wrapper = NewWrapper();
        ScriptObject* bound = nullptr;
        NativeObject_BindWrapper(&bound, *wrapper, made_);
        made.push_back(made_);
        return made_;
    }

    ShapedTexture texture;
    std::vector<EngineObject*> made;
};

TEST_F(TextureDataCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : TextureDataBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(TextureDataCallsTest, ChecksRaiseTheFirstFailingKindNamingTheTextureAndOperation) {
    std::vector<ColorF> colors(16, ColorF{0.5f, 0.25f, 1.0f, 1.0f});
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
             return Raised("Texture_SetPixelDataChecked", Arg(), int32_t{0}, int32_t{0}, int32_t{0x40000000},
                           int32_t{2}, &raw, int32_t{0});
         },
         kValidationSourceTooSmall, "SetPixelData"},
        {"the level before the size", none,
         [&] {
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
        texture.readableFlag = 1;
        texture.textureFlags = 0;
        c.prepare(texture);
        const std::string raised = c.call();
        if (c.kind == 0) {
            EXPECT_EQ(raised, "");
            continue;
        }
        EXPECT_EQ(raised, Expected(c.kind, c.operation));
        EXPECT_NE(raised.find("probe"), std::string::npos);
        EXPECT_NE(raised.find(c.operation), std::string::npos);
    }
}

TEST_F(TextureDataCallsTest, CubeFacesAboveFiveRaiseTheirOwnKind) {
    texture.cube = true;
    Shape(texture, 2, 2, kRgba8, 1, 6);
    std::vector<ColorF> colors(4, ColorF{1.0f, 0.0f, 0.0f, 1.0f});
    const ScriptArraySpan four{colors.data(), 4};
    Call<void>("Texture_SetPixelsFace", Arg(), &four, int32_t{5}, int32_t{0});
    // Face 5 is the last 16 bytes; nothing else was written.
    EXPECT_EQ(texture.pixels.data[5 * 16], 255);
    EXPECT_EQ(texture.pixels.data[4 * 16], 0);
    EXPECT_EQ(Raised("Texture_SetPixelsFace", Arg(), &four, int32_t{6}, int32_t{0}),
              Expected(kValidationBadCubeFace, "SetPixels"));
    ScriptObject* face = nullptr;
    ScriptSlot_Store(&face, Call<ScriptObject*>("Texture_GetPixelsFace", Arg(), int32_t{5}, int32_t{0}));
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(face), 4);
    EXPECT_EQ(reinterpret_cast<ColorF*>(ScriptArray_Data(face))[3].r, 1.0f);
    EXPECT_EQ(Raised("Texture_GetPixelsFace", Arg(), int32_t{6}, int32_t{0}),
              Expected(kValidationBadCubeFace, "GetPixels"));
}

TEST_F(TextureDataCallsTest, WritesLandWhereAskedAndReadsComeBackInNewArrays) {
    runtime->SetCollectBeforeEveryAllocation(true);
    const std::vector<ColorF> red(4, ColorF{1.0f, 0.0f, 0.0f, 1.0f});
    const ScriptArraySpan two{const_cast<ColorF*>(red.data()), 4};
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
    EXPECT_EQ(reinterpret_cast<const Color8*>(ScriptArray_Data(all))[2 * 4 + 1].r, 255);

    ScriptObject* raw = nullptr;
    ScriptSlot_Store(&raw, Call<ScriptObject*>("Texture_GetRawData", Arg()));
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(raw), 64);
    EXPECT_EQ(std::memcmp(ScriptArray_Data(raw), texture.pixels.data, 64), 0);

    // A raw write copies from the x-th element of the data on.
    std::vector<uint8_t> bytes(68);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    const ScriptArraySpan data{bytes.data(), 68};
    Call<void>("Texture_SetPixelDataChecked", Arg(), int32_t{1}, int32_t{0}, int32_t{17}, int32_t{4}, &data,
               int32_t{0});
    EXPECT_EQ(texture.pixels.data[0], 4);
    EXPECT_EQ(texture.pixels.data[63], 67);

    ColorF texel{};
    Call<void>("Texture_GetPixel", Arg(), int32_t{0}, int32_t{0}, int32_t{0}, &texel);
    EXPECT_FLOAT_EQ(texel.r, 4 / 255.0f);
    Call<void>("Texture_GetPixel", Arg(), int32_t{0}, int32_t{0}, int32_t{4}, &texel);
    EXPECT_EQ(texel.r, 1.0f);  // no such level: white
    EXPECT_EQ(texel.a, 1.0f);
    Call<void>("Texture_GetPixelFiltered", Arg(), int32_t{0}, int32_t{3}, 0.5f, 0.5f, &texel);
    EXPECT_EQ(texel.g, 1.0f);  // no such element: white
}

TEST_F(TextureDataCallsTest, ReadsOfImpossibleSizesMakeNothing) {
    // w × h past 32 bits: null without an error; w = 0 skips that test.
    const auto result = runtime->CallInternal<ScriptObject*>("Texture_GetPixelsRegion", Arg(), int32_t{0},
                                                              int32_t{0}, int32_t{65536}, int32_t{65536}, int32_t{0});
    EXPECT_EQ(result.exception, nullptr);
    EXPECT_EQ(result.value, nullptr);
    const auto negative = runtime->CallInternal<ScriptObject*>("Texture_GetPixelsRegion", Arg(), int32_t{0},
                                                                int32_t{0}, int32_t{-4}, int32_t{4}, int32_t{0});
    EXPECT_EQ(negative.exception, nullptr);
    EXPECT_EQ(negative.value, nullptr);

    // No CPU copy and not readable: logged, null.
    ShapedTexture empty;
    LogCapture log;
    const auto rawResult = runtime->CallInternal<ScriptObject*>("Texture_GetRawData", static_cast<TextureBase*>(&empty));
    EXPECT_EQ(rawResult.exception, nullptr);
    EXPECT_EQ(rawResult.value, nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(TextureDataCallsTest, BlockCodedLevelsAreNeverReadSmallerThanOneBlock) {
    uint32_t format = 0;
    for (uint32_t code = 96; code <= 109 && format == 0; ++code) {
        const TextureFormatDescriptor& d = TextureFormatTable_Entry(code);
        if (d.blockWidth == 4 && d.blockHeight == 4) format = code;
    }
    ASSERT_NE(format, 0u);
    Shape(texture, 8, 8, int32_t(format), 3, 1);
    for (const auto& [level, length] : {std::pair{0, 64}, std::pair{1, 16}, std::pair{2, 16}}) {
        SCOPED_TRACE(level);
        ScriptObject* pixels = nullptr;
        ScriptSlot_Store(&pixels, Call<ScriptObject*>("Texture_GetPixels32", Arg(), int32_t(level)));
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(ScriptArray_RawLength(pixels), length);
    }
}

TEST_F(TextureDataCallsTest, ApplyDropsTheCpuCopyWhenAskedAndHonoursTheLock) {
    const int32_t before = texture.updateCount;
    Call<void>("Texture_Apply", Arg(), false, true);
    EXPECT_EQ(texture.readableFlag, 0);
    EXPECT_EQ(texture.applyPending, 1);
    EXPECT_EQ(texture.updateCount, before + 1);  // uploaded to the device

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

TEST_F(TextureDataCallsTest, EveryClassesApplyUploadsAndDropsTheCopyWhenAsked) {
    for (const char* entry : {"Texture_ApplyB", "Texture_ApplyC", "Texture_ApplyD"}) {
        SCOPED_TRACE(entry);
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
    for (const Case& c : {Case{67, 0, kValidationSourceTooSmall}, Case{-1, 0, kValidationSourceTooSmall},
                          Case{64, 0, kValidationSourceTooSmall}, Case{65, 3, kValidationBadMip}}) {
        SCOPED_TRACE(c.count);
        ScriptArray_Data(bytes)[1] = char(99);
        EXPECT_EQ(Raised("Texture_SetPixelData", Arg(), bytes, int32_t{1}, int32_t{0}, c.count, c.level),
                  Expected(c.kind, "SetPixelData"));
        EXPECT_EQ(texture.pixels.data[0], 11);
    }
    EXPECT_EQ(RaisedClass("Texture_SetPixelData", Arg(), static_cast<ScriptObject*>(nullptr), int32_t{0},
                          int32_t{0}, int32_t{64}, int32_t{0}),
              "System.ArgumentNullException");

    std::vector<uint8_t> raw(64, 0);
    const uint8_t first[8] = {200, 0, 0, 255, 0, 100, 0, 255};
    std::memcpy(raw.data(), first, 8);
    Call<void>("Texture_SetPixelDataRaw", Arg(), static_cast<const void*>(raw.data()), int32_t{0}, int32_t{0},
               int32_t{64}, int32_t{0});
    EXPECT_EQ(std::memcmp(texture.pixels.data, raw.data(), 64), 0);
    texture.readableFlag = 0;
    EXPECT_EQ(Raised("Texture_SetPixelDataRaw", Arg(), static_cast<const void*>(raw.data()), int32_t{0},
                     int32_t{0}, int32_t{64}, int32_t{0}),
              Expected(kValidationNoCpuData, "SetPixelData"));
    texture.readableFlag = 1;

    ColorF texel{};
    Call<void>("Texture_PixelRead2", Arg(), int32_t{1}, int32_t{0}, int32_t{0}, int32_t{0}, &texel);
    EXPECT_FLOAT_EQ(texel.g, 100 / 255.0f);
    Call<void>("Texture_PixelRead2", Arg(), int32_t{1}, int32_t{0}, int32_t{0}, int32_t{2}, &texel);
    EXPECT_EQ(texel.g, 1.0f);  // no such element: white
    Call<void>("Texture_PixelRead3", Arg(), 0.0f, 0.0f, int32_t{0}, &texel);
    EXPECT_FLOAT_EQ(texel.r, 200 / 255.0f);
}

TEST_F(TextureDataCallsTest, AtlasPlacementsComeBackThroughTheOutRecordOnlyWhenOnePageHoldsThem) {
    RectF storage[4] = {};
    auto Pack = [&](std::vector<PackRectSize> sizes, int32_t size, int32_t padding, ScriptArrayRecord* out) {
        const ScriptArraySpan span{sizes.data(), int32_t(sizes.size())};
        return Call<bool>("Texture_PackAtlas", &span, size, padding, out);
    };
    ScriptArrayRecord out{storage, 4, 0};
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
    const uint8_t expected[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(std::memcmp(texture.pixels.data, expected, sizeof(expected)), 0);

    // Not an image, nothing at all: false and the texture as it was.
    std::vector<uint8_t> noise(64, 0x5A);
    const ScriptArraySpan span{noise.data(), int32_t(noise.size())};
    EXPECT_FALSE(Call<bool>("Texture_LoadBytesSpan", Arg(), &span));
    EXPECT_FALSE(Call<bool>("Texture_LoadBytes", Arg(), static_cast<const uint8_t*>(nullptr), int32_t{16}));
    EXPECT_FALSE(Call<bool>("Texture_LoadBytes", Arg(), file.data(), int32_t{-1}));
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(std::memcmp(texture.pixels.data, expected, sizeof(expected)), 0);

    // A texture with a chain keeps one at the new size.
    Shape(texture, 8, 8, kRgba8, 4, 1);
    const ScriptArraySpan whole{const_cast<uint8_t*>(file.data()), int32_t(file.size())};
    ASSERT_TRUE(Call<bool>("Texture_LoadBytesSpan", Arg(), &whole));
    EXPECT_EQ(texture.mipCount, 2);
    EXPECT_EQ(std::memcmp(texture.pixels.data, expected, sizeof(expected)), 0);
}

TEST_F(TextureDataCallsTest, ApplyUploadsACubeThroughItsOwnClass) {
    ScriptObject* self = NewWrapper();
    ASSERT_TRUE(Call<bool>("Texture_CreateCubeLike", self, int32_t{8}, int32_t{8}, kRgba8, true, int32_t{1}));
    auto* cube = static_cast<CubeTexture*>(ManagedToNativeObject(self));
    made.push_back(cube);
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
    EXPECT_EQ(volume->pixels.count, uint64_t(4 * 2 * 3 * 4));
    for (int32_t depth : {0, -2}) {
        ScriptObject* self = NewWrapper();
        EXPECT_FALSE(Call<bool>("Texture_CreateImageB", self, int32_t{4}, int32_t{2}, depth, kRgba8, false));
        EXPECT_EQ(ManagedToNativeObject(self), nullptr) << depth;
    }

    ScriptObject* plainSelf = NewWrapper();
    Call<void>("Texture_CreateImageC", plainSelf, int32_t{8}, int32_t{8}, kRgba8, false, true);
    ASSERT_NE(ManagedToNativeObject(plainSelf), nullptr);
    made.push_back(ManagedToNativeObject(plainSelf));
    ScriptObject* refusedSelf = NewWrapper();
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
    EXPECT_EQ(texture.pixels.count, uint64_t(8 * 2 + 4 * 1 + 2 * 1 + 1 * 1) * 4);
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
    EXPECT_FALSE(Call<bool>("Texture_Reinitialize", Arg(), int32_t{65536}, int32_t{65536}, kRgba8, false));
    EXPECT_EQ(texture.width, 2);
}

TEST_F(TextureDataCallsTest, ElementCopiesCheckTheSourceFullyBeforeTheDestination) {
    ScriptObject* sourceWrapper = nullptr;
    ScriptObject* destinationWrapper = nullptr;
    ShapedTexture* source = NewBound(&sourceWrapper);
    ShapedTexture* destination = NewBound(&destinationWrapper);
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
    EXPECT_EQ(copy(0, 0, 0, 9), expected(kValidationBadElement, source));  // the destination's mip is bad too
    source->elements = 2;
    EXPECT_EQ(copy(0, 1, 0, 0), expected(kValidationBadMip, source));
    EXPECT_EQ(copy(2, 0, 0, 0), expected(kValidationBadElement, source));
    EXPECT_EQ(copy(-1, 0, 0, 0), expected(kValidationBadMip, source));
    EXPECT_EQ(copy(1, 0, 1, 0), expected(kValidationBadElement, destination));
    destination->cube = true;  // six faces count as elements
    LogCapture log;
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
        const bool fits = r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && int64_t(r.x) + r.w <= 4 &&
                          int64_t(r.y) + r.h <= 4;
        EXPECT_EQ(read.exception == nullptr && read.value != nullptr, fits);
        const auto write = runtime->CallInternal<void>("Texture_SetPixelsRegion", Arg(), r.x, r.y, r.w, r.h,
                                                       &sixteen, int32_t{0}, int32_t{0});
        EXPECT_EQ(write.exception == nullptr, fits);
        runtime->CallInternal<void>("TextureCopy_Region", sourceWrapper, int32_t{0}, int32_t{0}, r.x, r.y, r.w, r.h,
                                    destinationWrapper, int32_t{0}, int32_t{0}, r.x, r.y);
    }
    EXPECT_EQ(texture.pixels.data[63], 255);  // the last region reached the last texel
}

}  // namespace
}  // namespace orrery
