// Descriptor validation against the device, colour and depth format
// resolution and the sample count a texture gets, on the recording device.
#include "gfx/targets/render_target_validate.h"

#include <string>

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "objects/types/object_factory.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The resolve functions ask the current device for its capabilities, so the recording device is
// installed for the whole test. It is declared before previous because that initializer needs it,
// and the destructor puts the former device back.
struct ValidateFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    ~ValidateFixture() override { SetGraphicsDevice(previous); }

    // Reads the capabilities anew on each call, so edits a test made just before take effect. The
    // device descriptor is thrown away; a test that needs it calls the validator directly.
    bool Validate(RenderTargetTextureDesc* d, const RenderTargetTexture* texture = nullptr) {
        DeviceTextureDesc out;
        const DeviceCapabilities capabilities = device.GetCapabilities();
        return RenderTargetTextureDesc_Validate(d, capabilities, texture, &out);
    }
    // Takes one sample count away from a format and leaves its other bits, so it still renders.
    // count must be one of the table's counts, because the lookup result is dereferenced.
    void ClearSampleBit(int32_t format, int32_t count) {
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.formatCaps[format] &= ~SampleCountMaskTable_Find(count)->mask;
        });
    }
};

using RenderTargetValidateTest = ValidateFixture;

TEST_F(RenderTargetValidateTest, PowerOfTwoSizesHalveIntoTheMaximum) {
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.maxTextureSize = 2048; });
    RenderTargetTextureDesc d;
    d.width = 8192;
    d.height = 4096;
    EXPECT_TRUE(Validate(&d));
    // Two halvings bring 8192 x 4096 to 2048 x 1024; the height shrinks with the width even though
    // one halving would have been enough for it.
    EXPECT_EQ(d.width, 2048);
    EXPECT_EQ(d.height, 1024);

    // A limit of 2 is below the smallest size halving reaches. The sizes are set again because the
    // first call changed them.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.maxTextureSize = 2; });
    d.width = 8192;
    d.height = 4096;
    LogCapture log;
    EXPECT_FALSE(Validate(&d));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("2"));
    // The refusal comes before any halving, so the width is as it was set.
    EXPECT_EQ(d.width, 8192);

    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.maxTextureSize = 1024; });
    RenderTargetTextureDesc odd;
    // One side that is not a power of two is enough for refusal, although 2048 alone could be
    // halved.
    odd.width = 3000;
    odd.height = 2048;
    LogCapture oddLog;
    EXPECT_FALSE(Validate(&odd));
    EXPECT_TRUE(oddLog.Contains("3000") && oddLog.Contains("2048") && oddLog.Contains("1024"));

    RenderTargetTextureDesc volume;  // 3D is never size-checked here
    volume.dimension = 3;
    // A volume with a depth format is refused in a later check, so it is cleared to leave the
    // width of 3000 as the only point in question.
    volume.depthFormat = 0;
    volume.width = 3000;
    DeviceTextureDesc out;
    const DeviceCapabilities capabilities = device.GetCapabilities();
    EXPECT_TRUE(RenderTargetTextureDesc_Validate(&volume, capabilities, nullptr, &out));
    // For dimension 3 the depth comes from volumeDepth, which is 1 by default.
    EXPECT_EQ(out.depth, 1);
}

// Each case changes a default descriptor or the capabilities, and a refusal must log exactly one
// error, which shows that validation stops at the first failing check.
TEST_F(RenderTargetValidateTest, ChecksInOrderFirstFailureReportsOnce) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*edit)(RenderTargetTextureDesc&, DeviceCapabilities&);
        bool valid;
    };
    const Case cases[] = {
        {"defaults", [](RenderTargetTextureDesc&, DeviceCapabilities&) {}, true},
        {"no formats",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.colorFormat = d.depthFormat = 0; }, false},
        {"cube array 18",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.dimension = 6, d.volumeDepth = 18; }, true},
        {"cube array 20",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.dimension = 6, d.volumeDepth = 20; }, false},
        {"depth colour", [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.colorFormat = 2; }, false},
        {"colour not renderable",
         [](RenderTargetTextureDesc& d, DeviceCapabilities& c) { d.colorFormat = 5, c.formatCaps[5] = 0; },
         false},
        {"stencil without view",
         [](RenderTargetTextureDesc& d, DeviceCapabilities& c) {
             // The format is in the table but loses all its capabilities, so the stencil view
             // check is what refuses it.
             d.stencilFormat = 60, c.formatCaps[60] = 0;
         },
         false},
        {"depth-only random write",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) {
             d.colorFormat = 0, d.flags |= kRtFlagRandomWrite;
         },
         false},
        {"depth-only passes", [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.colorFormat = 0; },
         true},
        {"depth-only cube refused",
         [](RenderTargetTextureDesc& d, DeviceCapabilities& c) {
             // The same depth-only descriptor passes as a plain 2D texture in the case above; the
             // cube dimension and the missing capability make the difference.
             d.colorFormat = 0, d.dimension = 4, c.depthOnlyCubes = 0;
         },
         false},
        {"3D with depth", [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.dimension = 3; }, false},
        {"3D without capability",
         [](RenderTargetTextureDesc& d, DeviceCapabilities& c) {
             // Without a depth format, the missing capability is the only reason left to refuse
             // the volume.
             d.dimension = 3, d.depthFormat = 0, c.volumeRenderTargets = 0;
         },
         false},
        {"random write multi-sampled",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) {
             d.flags |= kRtFlagRandomWrite, d.sampleCount = 4;
         },
         false},
        {"depth sampling refused",
         [](RenderTargetTextureDesc& d, DeviceCapabilities& c) {
             // Mode 0 differs from kDepthSamplingNone and therefore needs the capability taken
             // away here.
             d.depthSamplingMode = 0, c.depthSamplingModes = 0;
         },
         false},
        {"bind multisampled, count 3",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) {
             // 3 has no table entry, and as it is at least 2 the refusal comes with an error.
             d.flags |= kRtFlagBindMultisampled, d.sampleCount = 3;
         },
         false},
        {"flag 14 with 4 samples",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) {
             d.flags |= kRtFlagBit14 | kRtFlagRandomWrite, d.sampleCount = 4, d.depthFormat = 0;
         },
         false},
        {"flag 14 satisfied",
         [](RenderTargetTextureDesc& d, DeviceCapabilities&) {
             // Every condition of the flag is met: one sample by default, no depth format, fewer
             // than 2 mips and no automatic mips.
             d.flags = (d.flags | kRtFlagBit14 | kRtFlagRandomWrite) & ~kRtFlagAutoMips, d.depthFormat = 0,
             d.mipCount = 1;
         },
         true},
        {"device refuses", [](RenderTargetTextureDesc& d, DeviceCapabilities&) { d.width = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new descriptor and new capabilities for each case keep one edit from reaching the
        // next.
        RenderTargetTextureDesc d = RenderTargetTextureDesc_Default();
        DeviceCapabilities capabilities{};
        c.edit(d, capabilities);
        // Has to come before Validate, which reads the capabilities back from the device.
        device.SetCapabilities(capabilities);
        LogCapture log;
        EXPECT_EQ(Validate(&d), c.valid);
        size_t errors = 0;
        // Only errors are counted, so a case may also log warnings.
        for (const auto& e : log.Entries()) errors += e.kind == kLogKindError;
        EXPECT_EQ(errors, c.valid ? 0u : 1u);
    }
}

TEST_F(RenderTargetValidateTest, ReportsCarryTheTexturesInstanceId) {
    auto* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    texture->instanceId = -12;
    // 7 leaves a remainder of 1 when divided by 6, so the cube array check fails.
    texture->desc.dimension = 6;
    texture->desc.volumeDepth = 7;
    LogCapture log;
    EXPECT_FALSE(Validate(&texture->desc, texture));
    // A single entry also shows that resolving the texture's formats logged nothing.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, -12);
    Object_DeleteVirtual(texture);
}

TEST_F(RenderTargetValidateTest, SampleCountFallsBackThroughTheMaskTable) {
    // Format 8 keeps its other counts, so the search can stop at 4.
    ClearSampleBit(8, 8);
    {
        LogCapture log;
        // 12 is rounded to 8 with a warning, and 8 is then lowered to 4 without a second one.
        EXPECT_EQ(RenderTargetSampleCount_Resolve(12, 8, 2, 2), 4);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
        // The message names the rounded count 8, not the final 4.
        EXPECT_TRUE(log.Contains("12") && log.Contains("8"));
    }
    EXPECT_EQ(RenderTargetSampleCount_Resolve(12, 8, 2, 4), 1);  // cubes are never multi-sampled
    EXPECT_EQ(RenderTargetSampleCount_Resolve(4, 8, 2, 3), 1);
    // Turns off multisampling for dimension 2 only; dimension 5 has its own capability and still
    // gets 4 below.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.multisample2D = 0; });
    EXPECT_EQ(RenderTargetSampleCount_Resolve(4, 8, 2, 2), 1);
    EXPECT_EQ(RenderTargetSampleCount_Resolve(4, 8, 2, 5), 4);
    struct Case {
        int32_t requested, expected;
        bool warns;
    };
    // 6 rounds down to 4, 0 and -3 rise to 1, and 64 drops to 32, each with a warning. 2 is
    // already a supported power and stays silent.
    for (const Case& c :
         {Case{6, 4, true}, Case{0, 1, true}, Case{64, 32, true}, Case{-3, 1, true}, Case{2, 2, false}}) {
        LogCapture log;
        // Dimension 5 is used because multisampling of dimension 2 was turned off above.
        EXPECT_EQ(RenderTargetSampleCount_Resolve(c.requested, 8, 2, 5), c.expected) << c.requested;
        EXPECT_EQ(log.Count(), c.warns ? 1u : 0u) << c.requested;
    }
}

TEST_F(RenderTargetValidateTest, DoublingSettingTriesTheNextCountFirst) {
    GraphicsSettingsObject settings;
    settings.formatMappingMode = 1;
    GraphicsSettingsObject* before = GlobalSettings_Get();
    GlobalSettings_Install(&settings);
    ClearSampleBit(8, 4);
    // 4 fails for format 8, so the search starts at 8 and succeeds at once. Depth format 0 passes
    // every count.
    EXPECT_EQ(RenderTargetSampleCount_Resolve(4, 8, 0, 2), 8);
    ClearSampleBit(8, 8);
    // With 8 gone as well, the search goes 8, 4, 2 and stops at 2.
    EXPECT_EQ(RenderTargetSampleCount_Resolve(4, 8, 0, 2), 2);
    // settings is a local, so the global pointer must not keep its address after the test.
    GlobalSettings_Install(before);
}

TEST_F(RenderTargetValidateTest, ColourFormatFallsBackUnlessFallbackIsOff) {
    auto* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
    texture->desc.colorFormat = 53;  // sRGB variant of 8
    // Without any capabilities 53 cannot render, which leaves its linear variant 8 as the next
    // candidate.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.formatCaps[53] = 0; });
    {
        LogCapture log;
        EXPECT_EQ(RenderTargetTexture_ResolveColorFormat(texture, false), 8);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
    }
    texture->desc.flags |= kRtFlagNoFormatFallback;
    {
        LogCapture log;
        // The requested format is kept although it does not render, and the message rises from
        // warning to error.
        EXPECT_EQ(RenderTargetTexture_ResolveColorFormat(texture, false), 53);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
    }
    // Now neither 53 nor 8 renders, so no candidate is left and the result is 0; the quiet
    // argument keeps the log empty.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.formatCaps[8] = 0; });
    texture->desc.flags &= ~kRtFlagNoFormatFallback;
    LogCapture log;
    EXPECT_EQ(RenderTargetTexture_ResolveColorFormat(texture, true), 0);
    EXPECT_EQ(log.Count(), 0u);
    // Depth: kept when renderable, else the device default.
    texture->desc.depthFormat = 1;
    EXPECT_EQ(RenderTargetTexture_ResolveDepthFormat(texture), 1);
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.formatCaps[1] = 0; });
    // Format 1 has lost its capabilities, so the device's default depth format 2 takes its place.
    EXPECT_EQ(RenderTargetTexture_ResolveDepthFormat(texture), 2);
    Object_DeleteVirtual(texture);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A descriptor that did not pass the setters (loaded, or given whole: a
// value a setter refuses stays as copied) must be stopped by the validator
// before the device sees it.
TEST_F(RenderTargetValidateTest, MalformedDescriptorsSetWholesaleCreateNothing) {
    struct Case {
        const char* name;
        void (*corrupt)(RenderTargetTextureDesc&);
    };
    const Case cases[] = {
        {"colour format past the table", [](RenderTargetTextureDesc& d) { d.colorFormat = 500; }},
        {"negative colour format", [](RenderTargetTextureDesc& d) { d.colorFormat = -1; }},
        {"depth format past the table", [](RenderTargetTextureDesc& d) { d.depthFormat = 152; }},
        {"negative depth format", [](RenderTargetTextureDesc& d) { d.depthFormat = -7; }},
        {"colour format as depth", [](RenderTargetTextureDesc& d) { d.depthFormat = 8; }},
        {"stencil format past the table", [](RenderTargetTextureDesc& d) { d.stencilFormat = 999; }},
        {"negative width", [](RenderTargetTextureDesc& d) { d.width = -4; }},
        {"dimension 9", [](RenderTargetTextureDesc& d) { d.dimension = 9; }},
        {"dimension 0", [](RenderTargetTextureDesc& d) { d.dimension = 0; }},
        {"negative volume depth",
         [](RenderTargetTextureDesc& d) {
             // With dimension 3 and no depth format, the negative volume depth is the only thing
             // wrong with the descriptor.
             d.dimension = 3;
             d.depthFormat = 0;
             d.volumeDepth = -6;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* texture = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        // Writes straight into the finished texture's descriptor, so the bad value stays for
        // surface creation to meet.
        c.corrupt(texture->desc);
        LogCapture log;
        EXPECT_FALSE(RenderTargetTexture_CreateSurfaces(texture));
        // At least one entry, not exactly one: a bad colour format can be reported while it is
        // resolved and again by the range check.
        EXPECT_GE(log.Count(), 1u);
        // The recorded calls show that no texture creation reached the device, not just that the
        // function answered false.
        EXPECT_TRUE(device.Calls<device_call::CreateTexture>().empty());
        EXPECT_FALSE(texture->HasSurfaces());
        Object_DeleteVirtual(texture);
    }
}

}  // namespace
}  // namespace orrery
