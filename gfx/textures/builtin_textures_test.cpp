// The built-in textures: their contents, the dither patterns, the
// attenuation format choice, the per-dimension defaults and the device
// records, and the half values checked against the processor's conversion.
#include "gfx/textures/builtin_textures.h"

#include <gtest/gtest.h>
#include <immintrin.h>

#include <cstring>
#include <string>

#include "core/numeric/half_float.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/device/texture_service.h"
#include "gfx/gfx_module.h"
#include "image/texture_format_table.h"
#include "objects/identity/instance_id_map.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Members are built in declaration order, so the recording device exists before the initializer of
// previous makes it current, and the identity tables are set up last, before a test body creates
// objects. The destructor body runs while the device is still alive and current, so the reset can
// give device textures back before the earlier device is reinstated.
struct BuiltinFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    BuiltinFixture() { IdentityTables_Init(); }
    ~BuiltinFixture() override {
        BuiltinTextures_Reset();
        SetGraphicsDevice(previous);
    }
    // Takes the full built-in id and subtracts the base to get the record index: 0xC0000015 reads
    // record 0x15, that is 21. A result of 0 means that no texture stands behind the record.
    uint32_t RecordId(uint32_t propertyId) const {
        return device.BuiltinTexture(int32_t(propertyId - kBuiltinTexturePropertyBase)).textureId;
    }
};

using BuiltinTexturesTest = BuiltinFixture;

TEST_F(BuiltinTexturesTest, ContentsOfTheGeneratedTextures) {
    BuiltinTextures_CreateAll();
    const BuiltinTextureSet& s = BuiltinTextures_Get();
    // The ramp stores its column number in all four bytes, so x = 200 reads 200 four times. Row 1
    // is sampled because the value must not depend on y.
    const uint8_t* ramp = s.ramp->Texel(200, 1);
    EXPECT_EQ(std::vector<uint8_t>(ramp, ramp + 4), (std::vector<uint8_t>{200, 200, 200, 200}));
    EXPECT_EQ(s.ramp->wrap[2], 1);
    const uint8_t* normal = s.flatNormal->Texel(3, 3);
    // A normal is stored as bytes, with about 127 for a zero component and 255 for one, so this
    // texel points straight along z.
    EXPECT_EQ(std::vector<uint8_t>(normal, normal + 4), (std::vector<uint8_t>{127, 127, 255, 255}));
    EXPECT_EQ(s.red->appliedWith, 1);
    EXPECT_EQ(s.white->appliedWith, 2);
    EXPECT_EQ(s.defaultCube->layers, 6);
    // Layer 5 is the last of the six faces, which shows that the fill reaches the end of the cube.
    EXPECT_EQ(*s.defaultCube->Texel(0, 0, 5), 0x80);

    // The whole texel vector is compared, so size and packing count too: 16 texels of one byte.
    // Each multiple of 16 from 0 to 240 occurs exactly once.
    const std::vector<uint8_t> dither(s.dither->pixels.begin(), s.dither->pixels.end());
    EXPECT_EQ(dither,
              (std::vector<uint8_t>{0, 192, 48, 240, 128, 64, 176, 112, 32, 224, 16, 208, 160, 96, 144, 80}));
    // Set texels per level: 0 … 7, then 9 … 16; level 4 is exactly D = 0 … 3.
    for (int32_t level = 0; level < 16; ++level) {
        int32_t set = 0;
        for (int32_t i = 0; i < 16; ++i) {
            // The 4x4 patterns are stacked vertically, one block of four rows per level; i & 3 is
            // the column and i >> 2 the row in the block. Level 4 with i = 6 reads x = 2, y = 17.
            const uint8_t v = *s.ditherLevels->Texel(i & 3, level * 4 + (i >> 2));
            EXPECT_TRUE(v == 0 || v == 255);
            set += v == 255;
            if (level == 4) {
                EXPECT_EQ(v == 255, kDitherMatrix[i] < 4) << i;
            }
        }
        // A count of 8 is skipped: level 7 sets 7 texels, level 8 sets 9 and level 15 sets all 16.
        EXPECT_EQ(set, level <= 7 ? level : level + 1) << level;
    }
    ASSERT_NE(s.ditherVolume, nullptr);
    // A slice of the volume repeats one block of the stacked texture: slice 9, row 2 matches row 9
    // * 4 + 2 = 38.
    EXPECT_EQ(*s.ditherVolume->Texel(1, 2, 9), *s.ditherLevels->Texel(1, 9 * 4 + 2));
}

TEST_F(BuiltinTexturesTest, SolidColorCubeHoldsTheColourOnEveryFaceInTheProjectsFormat) {
    GraphicsSettingsObject* previousSettings = GlobalSettings_Get();
    GraphicsSettingsObject settings;
    for (const auto& [colorSpace, settingFormat] : {std::pair{0, 8u}, std::pair{kColorSpaceLinear, 4u}}) {
        SCOPED_TRACE(colorSpace);
        // The colour space is what selects the format, so it is set before the cube is created: 0
        // leads to entry 8 and linear to entry 4 of the format table.
        settings.colorSpace = colorSpace;
        GlobalSettings_Install(&settings);
        GeneratedTexture* cube = CreateSolidColorCube("Solid", 7, Color8{10, 20, 30, 40});
        ASSERT_NE(cube, nullptr);
        // ResolveInstanceId takes a pointer, so it gets a local copy of the id. Getting the same
        // object back shows that the cube was registered.
        int32_t id = cube->instanceId;
        EXPECT_EQ(ResolveInstanceId(&id), cube);
        EXPECT_EQ(cube->TextureDimension(), 4);
        EXPECT_EQ(cube->state, 4);
        EXPECT_EQ(cube->objectFlags, 0x3Du);
        EXPECT_EQ(cube->format, TextureFormatTable_Entry(settingFormat).alternateFormat);
        EXPECT_STREQ(cube->GetName(), "Solid");
        ASSERT_EQ(cube->layers, 6);
        // Four bytes are read from each face below, so a narrower texel has to stop the test here.
        ASSERT_GE(cube->texelStride, 4);
        for (int32_t face = 0; face < 6; ++face) {
            const uint8_t* texel = cube->Texel(0, 0, face);
            EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{10, 20, 30, 40})) << face;
        }
        // The built-in set has no slot for this cube, so each pass destroys the one it made.
        Object_Destroy(cube);
    }
    GlobalSettings_Install(previousSettings);
}

TEST_F(BuiltinTexturesTest, DeviceRecordsAndDimensionDefaults) {
    BuiltinTextures_CreateAll();
    const BuiltinTextureSet& s = BuiltinTextures_Get();
    const auto noise = device.BuiltinTexture(0x15);
    EXPECT_EQ(noise.textureId, uint32_t(s.noise->instanceId));
    EXPECT_EQ(noise.dimension, 2);
    EXPECT_NE(noise.textureId, 0u);
    // Registration makes one call per record, and no more, for a single creation.
    ExpectCallCount<device_call::SetBuiltinTexture>(device, 24);
    struct Case {
        uint32_t id;
        const GeneratedTexture* texture;
    };
    // Records 0x0A and 0x17 both name the clear cube, so a texture may stand behind more than one
    // built-in id.
    for (const Case& c :
         {Case{0xC0000000, s.white}, Case{0xC0000009, s.flatNormal}, Case{0xC000000A, s.clearCube},
          Case{0xC0000013, s.ditherVolume}, Case{0xC0000014, s.ditherLevels}, Case{0xC0000016, s.curveLookup},
          Case{0xC0000017, s.clearCube}})
        EXPECT_EQ(RecordId(c.id), uint32_t(c.texture->instanceId)) << std::hex << c.id;
    EXPECT_EQ(device.BuiltinTexture(0x0A).dimension, 4);
    EXPECT_EQ(DimensionDefaultTable[2].textureId, uint32_t(s.defaultFlat->instanceId));
    EXPECT_EQ(DimensionDefaultTable[4].textureId, uint32_t(s.defaultCube->instanceId));
    EXPECT_EQ(DimensionDefaultTable[1].textureId, 0u);  // filled only after the table
    EXPECT_EQ(DimensionDefaultTable[5].dimension, 5u);
    // Two slots hold the same object here, so code that walks the slots must not count on each one
    // owning a separate texture.
    EXPECT_EQ(s.anyDimensionDefault, s.defaultFlat);
    EXPECT_EQ(s.arrayDefaultRecord.dimension, 5u);
}

// What a pass binds by a built-in id is a device texture holding the
// texture's texels, in every dimension; a reset takes them out of the
// registry and the device's stop gives them back.
TEST_F(BuiltinTexturesTest, EveryBuiltinTextureIsOnTheDeviceWithItsTexels) {
    DeviceCapabilities caps = device.GetCapabilities();
    caps.volumeTextures = caps.textureArrays = caps.cubeArrays = 1;
    // Creation reads the capabilities to decide which textures to make, so they are set first.
    // With all three on, no record is left at id 0.
    device.SetCapabilities(caps);
    BuiltinTextures_CreateAll();
    const BuiltinTextureSet& s = BuiltinTextures_Get();
    for (int32_t k = 0; k < kBuiltinTextureRecordCount; ++k) {
        const uint32_t id = device.BuiltinTexture(k).textureId;
        SCOPED_TRACE("built-in " + std::to_string(k));
        ASSERT_NE(id, 0u);
        // Follows the path a binding takes: built-in id to instance id, instance id to device
        // handle through the registry, handle to the uploaded bytes.
        const std::vector<uint8_t>* bytes = device.TextureBytes(GfxTextureService_Find(id));
        ASSERT_NE(bytes, nullptr);
        EXPECT_FALSE(bytes->empty());
    }
    struct Case {
        const char* name;
        const GeneratedTexture* texture;
    };
    for (const Case& c : {Case{"ramp", s.ramp}, Case{"noise", s.noise}, Case{"cube", s.defaultCube},
                          Case{"volume", s.ditherVolume}, Case{"array", s.defaultArray},
                          Case{"cube array", s.defaultCubeArray}, Case{"one byte a texel", s.dither}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.texture, nullptr);
        const TextureHandle handle = GfxTextureService_Find(uint32_t(c.texture->instanceId));
        const std::vector<uint8_t>* bytes = device.TextureBytes(handle);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(*bytes, c.texture->pixels);
    }
    const uint32_t rampId = uint32_t(s.ramp->instanceId);
    // The handle is fetched before the release, because the registry can no longer supply it
    // afterwards. It then serves to show that the device dropped the texture as well as the
    // registry entry.
    const TextureHandle ramp = GfxTextureService_Find(rampId);
    BuiltinTextures_ReleaseDeviceTextures(&device);
    EXPECT_EQ(device.TextureBytes(ramp), nullptr);
    EXPECT_TRUE(GfxTextureService_Find(rampId).IsNull());
}

TEST_F(BuiltinTexturesTest, MissingCapabilitiesLeaveTheirTexturesOut) {
    EditCapabilities(device, [&](DeviceCapabilities& caps) {
        caps.volumeTextures = 0;
        caps.textureArrays = 0;
        caps.cubeArrays = 0;
        caps.sixteenBitFormats = 0;
    });
    BuiltinTextures_CreateAll();
    const BuiltinTextureSet& s = BuiltinTextures_Get();
    EXPECT_EQ(s.ditherVolume, nullptr);
    EXPECT_EQ(s.defaultVolume, nullptr);
    EXPECT_EQ(s.defaultCubeArray, nullptr);
    // A record whose texture was not made reads 0 for both id and dimension, rather than keeping
    // the dimension it would have had.
    EXPECT_EQ(device.BuiltinTexture(0x13).textureId, 0u);
    EXPECT_EQ(device.BuiltinTexture(0x13).dimension, 0);
    EXPECT_EQ(DimensionDefaultTable[3].textureId, 0u);
    // Without sixteen-bit formats both lookup textures fall back to format 5.
    EXPECT_EQ(s.curveLookup->format, 5u);
    EXPECT_EQ(s.attenuation->format, 5u);
}

TEST_F(BuiltinTexturesTest, CreatingTwiceResetsFirst) {
    BuiltinTextures_CreateAll();
    // Kept only to compare addresses; the second creation resets the set, so this object must not
    // be read after it.
    const GeneratedTexture* firstRamp = BuiltinTextures_Get().ramp;
    BuiltinTextures_CreateAll();
    const BuiltinTextureSet& s = BuiltinTextures_Get();
    EXPECT_NE(s.ramp, firstRamp);
    EXPECT_EQ(RecordId(0xC0000007), uint32_t(s.ramp->instanceId));
    BuiltinTextures_Reset();
    EXPECT_EQ(BuiltinTextures_Get().ramp, nullptr);
    EXPECT_EQ(BuiltinTextures_Get().created, 0);
    EXPECT_EQ(DimensionDefaultTable[2].textureId, 0u);
    // A reset does not leave the rows all zero: the required dimension returns to 1 and the flag
    // to all ones.
    EXPECT_EQ(DimensionDefaultTable[2].requiredDimension, 1u);
    EXPECT_EQ(DimensionDefaultTable[2].flag, 0xFFFFFFFFu);
}

// The graphics module's install is what makes a device set-up create the
// built-in textures; without it (or after its uninstall) nothing is created.
TEST_F(BuiltinTexturesTest, SettingUpADeviceCreatesThemOnceTheModuleIsInstalled) {
    GraphicsDevice_Setup(&device);
    EXPECT_EQ(BuiltinTextures_Get().created, 0);
    EXPECT_EQ(RecordId(0xC0000015), 0u);

    ASSERT_TRUE(Gfx_Install());
    // A device of the calling thread's own does not take the registration.
    RecordingGraphicsDevice threadDevice;
    // The thread's own device is in place during set-up, so registration has to go to the device
    // being set up and not to whichever is current for the thread.
    GraphicsDevice* previousThread = SetThreadGraphicsDevice(&threadDevice);
    GraphicsDevice_Setup(&device);
    // Taken off before the checks, so that GetGraphicsDevice below answers with the shared device
    // again.
    SetThreadGraphicsDevice(previousThread);
    const BuiltinTextureSet& s = BuiltinTextures_Get();
    ASSERT_EQ(s.created, 1);
    ASSERT_NE(s.noise, nullptr);
    EXPECT_EQ(RecordId(0xC0000015), uint32_t(s.noise->instanceId));
    EXPECT_EQ(threadDevice.BuiltinTexture(0x15).textureId, 0u);
    EXPECT_EQ(GetGraphicsDevice(), &device);

    Gfx_Uninstall();
    EXPECT_EQ(BuiltinTextures_Get().created, 0);
    // Uninstalling has to do two things: drop the textures that exist and stop later set-ups from
    // making new ones. This second set-up covers the latter.
    GraphicsDevice_Setup(&device);
    EXPECT_EQ(BuiltinTextures_Get().created, 0);
}

TEST_F(BuiltinTexturesTest, AttenuationFormatFollowsThePreferredFormat) {
    struct Case {
        uint32_t preferred;
        uint8_t sixteenBit;
        uint32_t format;
        int32_t stride;
        bool warns;
    };
    // Preference 0 lets the capability choose: 21 with sixteen-bit formats, 5 without. Formats 5,
    // 54, 21, 48 and 45 are taken as given, the last three even when that capability is off.
    // Format 7 is not accepted and becomes 54 with a warning.
    for (const Case& c : {Case{0, 1, 21, 2, false}, Case{0, 0, 5, 1, false}, Case{5, 1, 5, 1, false},
                          Case{54, 1, 54, 1, false}, Case{21, 0, 21, 2, false}, Case{48, 0, 48, 8, false},
                          Case{45, 0, 45, 2, false}, Case{7, 1, 54, 1, true}}) {
        DeviceCapabilities caps;
        caps.preferredAttenuationFormat = c.preferred;
        caps.sixteenBitFormats = c.sixteenBit;
        // A fresh capture for each case, opened before the call, keeps one case's warning out of
        // the next.
        LogCapture log;
        const GeneratedTexture* t = CreateAttenuationTexture(caps);
        EXPECT_EQ(t->format, c.format) << c.preferred;
        // The case's stride is the rounding step, not the expected stride. Integer division rounds
        // the pixel size down to a multiple of it: 3 bytes with step 2 would give 2.
        EXPECT_EQ(t->texelStride, int32_t(TextureFormat_PixelBytes(c.format)) / c.stride * c.stride)
            << c.preferred;
        EXPECT_EQ(t->width, 1024);
        // The warning must quote the refused format number; in the other cases no captured text
        // may contain that digit.
        EXPECT_EQ(log.Contains("7"), c.warns) << c.preferred;
        if (c.warns) {
            EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
        }
    }
}

TEST(BuiltinCurves, FalloffFallsFromOneToZero) {
    EXPECT_FLOAT_EQ(Falloff_Evaluate(0, 1024), 1.0f);
    EXPECT_EQ(Falloff_Evaluate(1023, 1024), 0.0f);
    // Starts above the curve's maximum of 1 so that the first sample passes the falling check.
    float last = 2.0f;
    for (int32_t x = 0; x < 1024; ++x) {
        const float f = Falloff_Evaluate(x, 1024);
        EXPECT_LE(f, last) << x;
        EXPECT_GE(f, 0.0f) << x;
        last = f;
    }
    // First, middle and last row of 64: sharpness changes with y, but both ends of the curve must
    // stay put. The far end only has to come within 0.01 of zero.
    for (int32_t y : {0, 32, 63}) {
        EXPECT_NEAR(Curve_Evaluate(0, y, 256, 64), 1.0f, 1e-5f) << y;
        EXPECT_LE(Curve_Evaluate(255, y, 256, 64), 0.01f) << y;
    }
}

// The attribute enables F16C for this function alone, so the rest builds for the baseline
// processor. Call it only after the run-time check for the feature.
__attribute__((target("f16c"))) uint16_t ProcessorHalf(float value) {
    return uint16_t(_cvtss_sh(value, _MM_FROUND_TO_NEAREST_INT));
}

// The attenuation halves of formats 45 and 48 against the processor's
// IEEE 754 binary16 conversion, over every input the generators use.
TEST(BuiltinCurves, HalvesMatchTheProcessorsConversion) {
    if (!__builtin_cpu_supports("f16c")) GTEST_SKIP() << "no F16C";
    // This test has no fixture, so it prepares the identity tables itself before creating
    // textures.
    IdentityTables_Init();
    for (uint32_t format : {45u, 48u}) {
        DeviceCapabilities caps;
        caps.preferredAttenuationFormat = format;
        const GeneratedTexture* t = CreateAttenuationTexture(caps);
        for (int32_t x = 0; x < t->width; ++x) {
            uint16_t half = 0;
            // Steps by the texel stride and copies two bytes, since the pixels are a plain byte
            // vector. For format 48 this compares the first of the four halves; the check after
            // the loop covers the others at one texel.
            std::memcpy(&half, &t->pixels[size_t(x) * size_t(t->texelStride)], 2);
            EXPECT_EQ(half, ProcessorHalf(Falloff_Evaluate(x, t->width)))
                << "format " << format << " x " << x;
        }
        if (format == 48) {
            uint16_t lanes[4];
            std::memcpy(lanes, t->Texel(17, 0), 8);
            EXPECT_TRUE(lanes[0] == lanes[1] && lanes[1] == lanes[2] && lanes[2] == lanes[3]);
        }
    }
}

}  // namespace
}  // namespace orrery
