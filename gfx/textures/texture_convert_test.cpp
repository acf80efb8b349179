// Converting copies: the draw into a temporary of the destination's format,
// its mips, the device copy out of it, the temporary's return to the pool,
// and the refusals that stop a conversion before anything is drawn.
#include "gfx/textures/texture_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/device/texture_service.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/pass_test_support.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/texture_base.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A texture with a device record and, when asked, CPU pixels.
class FakeTexture final : public TextureBase {
public:
    // Width and height stay at 16 throughout. Dimensions 5 and 6 get two slices, and for a cube
    // array that means twelve elements, so element 7 in the element test is in range. The mip
    // count goes into both the object and its record.
    FakeTexture(GraphicsDevice& device, int32_t dimension, uint32_t format, int32_t mips) : TextureBase(1) {
        record = DeviceTextureHolder_New(0);
        DeviceTextureDesc& d = record->createdDesc;
        d.width = d.height = 16;
        d.format = format;
        d.dimension = dimension;
        d.mipCount = mips;
        d.slices = dimension == 6 || dimension == 5 ? 2 : 1;
        mipCount = mips;
        record->nativeTexture = device.CreateTexture(d);
    }
    ~FakeTexture() override { DeviceTextureHolder_Release(record); }
    int32_t TextureDimension() const override { return record->createdDesc.dimension; }
    DeviceTextureHolder* DeviceRecord() const override { return record; }
    // An empty vector reads as no CPU data, so a test turns a texture into one that keeps pixels
    // simply by resizing the vector.
    uint8_t* CpuData() const override {
        return pixels.empty() ? nullptr : const_cast<uint8_t*>(pixels.data());
    }
    uint64_t CpuDataSize() const override { return pixels.size(); }

    DeviceTextureHolder* record;
    std::vector<uint8_t> pixels;
};

// Registers one single-pass shader for each name in the prepared variant table, so that a draw can
// look its shader up by name. The table is reset before and after each test, so that entries made
// for one test's shaders do not reach the next.
struct ConvertFixture : PassFixture {
    std::vector<std::unique_ptr<Shader>> shaders;
    ConvertFixture() {
        PreparedVariantTable_Reset();
        for (const char* name : kPreparedVariantShaderNames) {
            shaders.push_back(std::make_unique<Shader>(1));
            Shader* s = shaders.back().get();
            s->name = name;
            Shader_SetPasses(s, 1);
            Object_RegisterNewInstance(s);
            Shader_Register(s);
        }
    }
    ~ConvertFixture() override {
        // The destructor body runs before the vector is destroyed, so the shaders are still alive
        // while they are taken out of both registries.
        for (auto& s : shaders) {
            Shader_Unregister(s.get());
            if (s->instanceId != 0) Object_UnregisterInstance(s.get());
        }
        PreparedVariantTable_Reset();
        TemporaryTargetPool_Clear();
    }
    // Every temporary taken was given back.
    void ExpectPoolBalanced() {
        const TemporaryTargetPoolStats stats = TemporaryTargetPool_Stats();
        // The two counters are compared with each other and not with a fixed number, so the check
        // also holds inside loops and for refusals that take no temporary.
        EXPECT_EQ(stats.takes, stats.returns);
    }
};

using TextureConvertTest = ConvertFixture;

// The source has one mip and the destination three, so the smaller mips cannot come from the
// source. One GenerateMips call on the way to a single whole-texture copy accounts for them.
TEST_F(TextureConvertTest, WholeConversionDrawsIntoTheDestinationFormatAndCopiesWithMips) {
    FakeTexture source(device, 2, 8, 1), destination(device, 2, 20, 3);
    ASSERT_TRUE(Texture_ConvertWhole(&source, &destination));
    EXPECT_FALSE(device.Calls<device_call::DrawDynamicQuad>().empty());
    ExpectCallCount<device_call::GenerateMips>(device, 1);
    const auto copy = ExpectLastCall<device_call::CopyTexture>(device);
    EXPECT_EQ(copy.destination, destination.record->nativeTexture);
    EXPECT_NE(copy.source, source.record->nativeTexture);  // out of the temporary
    EXPECT_EQ(copy.box.width, 16);
    ExpectPoolBalanced();
}

TEST_F(TextureConvertTest, ElementConversionCopiesEachMipIntoTheElement) {
    struct Case {
        const char* name;
        int32_t sourceDimension, sourceElement, destinationDimension, destinationElement, mips;
        int32_t temporaryElement;  // read from the temporary
        size_t generatedMips;
    };
    // A 2D source is read back from element 0 of the temporary. A cube source is drawn with all
    // its faces, so the element read is the source face: 2 in the second case, 1 in the third.
    // Destination element 7 of the cube array is face 1 of its second cube (6 + 1). Mips are
    // generated only in the case with more than one.
    for (const Case& c : {Case{"2D into a cube face", 2, 0, 4, 3, 1, 0, 0},
                          Case{"cube face into a cube face", 4, 2, 4, 5, 2, 2, 1},
                          Case{"cube face into a cube array", 4, 1, 6, 7, 1, 1, 0}}) {
        device.ClearRecords();
        FakeTexture source(device, c.sourceDimension, 8, 1),
            destination(device, c.destinationDimension, 20, c.mips);
        ASSERT_TRUE(Texture_ConvertElement(&source, c.sourceElement, &destination, c.destinationElement))
            << c.name;
        EXPECT_EQ(device.Calls<device_call::GenerateMips>().size(), c.generatedMips) << c.name;
        const auto copies = device.Calls<device_call::CopyTextureLevel>();
        ASSERT_EQ(copies.size(), size_t(c.mips)) << c.name;
        for (int32_t m = 0; m < c.mips; ++m) {
            EXPECT_EQ(copies[m].sourceElement, c.temporaryElement) << c.name;
            EXPECT_EQ(copies[m].sourceMip, m) << c.name;
            EXPECT_EQ(copies[m].destinationElement, c.destinationElement) << c.name;
            EXPECT_EQ(copies[m].destinationMip, m) << c.name;
            EXPECT_EQ(copies[m].destination, destination.record->nativeTexture) << c.name;
        }
        ExpectPoolBalanced();
    }
}

TEST_F(TextureConvertTest, RefusalsLogOneErrorAndCopyNothing) {
    struct Case {
        const char* name;
        int32_t sourceDimension, destinationDimension;
        bool cpuPixels, noConversion, notRenderable;
        const char* text;
    };
    // The expected text tells the refusals apart. Both array sources also differ in dimension from
    // their 2D destination, yet the message about the array kind is the one looked for.
    for (const Case& c : {Case{"no device support", 2, 2, false, true, false, "cannot convert"},
                          Case{"destination keeps CPU pixels", 2, 2, true, false, false, "CPU pixel data"},
                          Case{"2D array source", 5, 2, false, false, false, "2D array"},
                          Case{"cube array source", 6, 2, false, false, false, "cube array"},
                          Case{"dimensions differ", 2, 4, false, false, false, "dimensions differ"},
                          Case{"format not renderable", 2, 2, false, false, true, "rendered to"}}) {
        device.ClearRecords();
        // Both capabilities are written for each case, so an edit made for one case cannot leak
        // into the next. Index 20 is the destination's format.
        EditCapabilities(device, [&](DeviceCapabilities& caps) {
            caps.conversionBits = c.noConversion ? 0 : 0x10;
            caps.formatCaps[20] = c.notRenderable ? 0 : 0xFFFFFFFFu;
        });
        FakeTexture source(device, c.sourceDimension, 8, 1),
            destination(device, c.destinationDimension, 20, 1);
        if (c.cpuPixels) destination.pixels.resize(1024);
        LogCapture log;
        EXPECT_FALSE(Texture_ConvertWhole(&source, &destination)) << c.name;
        EXPECT_TRUE(log.Contains(c.text)) << c.name;
        EXPECT_TRUE(device.Calls<device_call::CopyTexture>().empty()) << c.name;
        EXPECT_TRUE(device.Calls<device_call::DrawDynamicQuad>().empty()) << c.name;
        ExpectPoolBalanced();
    }
}

}  // namespace
}  // namespace orrery
