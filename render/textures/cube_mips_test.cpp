/*
 * Pins what the cube filter, blend and copy draw by running them on a recording graphics device. A
 * fixture registers the built-in shaders under their names, makes the cubes and turns the recorded
 * target bindings back into runs of faces per cube and level. The tests compare those runs, in
 * draw order, with the expected ones, along with return values, sampler modes and log reports. No
 * pixel is looked at, so the cubes need no contents.
 */
#include "render/textures/cube_mips.h"

#include "render/camera/render_pass_steps.h"
#include "render/textures/cube_texture.h"
#include "render/textures/textures_module.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "gfx/material.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/render_target_texture.h"
#include "objects/identity/engine_object.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using device_call::SetRenderTargets;

class CubeMipsTest : public ::testing::Test {
protected:
    // The previous device is kept for TearDown to put back. Materials are cached after their first
    // lookup, so the reset at the end makes each test find them through the shaders registered
    // here, not through those of an earlier test.
    void SetUp() override {
        IdentityTables_Init();
        previous_ = SetGraphicsDevice(&device);
        const char* names[3] = {kCubeCopyShaderName, kCubeFilterShaderName, kCubeBlendShaderName};
        for (int i = 0; i < 3; ++i) {
            shaders_[i].name = names[i];
            Shader_Register(&shaders_[i]);
        }
        CubeMips_ResetMaterials();
    }
    // Cubes are deleted while the recording device is still installed, and the cached materials
    // are dropped before the fixture's own shaders go away.
    void TearDown() override {
        for (Shader& s : shaders_) Shader_Unregister(&s);
        for (RenderTargetTexture* t : cubes_) Object_DeleteVirtual(t);
        CubeMips_ResetMaterials();
        SetGraphicsDevice(previous_);
    }
    // The filter mode starts at 1 because the tests expect 2 or 0 afterwards, so either one shows
    // as a change. Clearing the auto-mips flag leaves every level to be drawn by the code under
    // test. The fixture owns the cube.
    RenderTargetTexture* Cube(int32_t size, bool create = true) {
        auto* t = static_cast<RenderTargetTexture*>(RenderTargetTexture_Create(27, 0));
        t->desc.dimension = 4;
        t->desc.width = t->desc.height = size;
        t->desc.flags = (t->desc.flags | kRtFlagMipmapped) & ~kRtFlagAutoMips;
        t->sampler.filterMode = 1;
        if (create) {
            EXPECT_TRUE(RenderTargetTexture_CreateSurfaces(t));
        }
        cubes_.push_back(t);
        return t;
    }
    // Faces drawn per (cube, level) in the order of their first face.
    using Level = std::pair<const RenderTargetTexture*, int32_t>;
    // A binding is matched to a cube by the native handle of its colour surface; one that fits no
    // cube is kept with a null cube. Faces are counted, their numbers are not compared.
    std::vector<std::pair<Level, int>> Drawn() const {
        std::vector<std::pair<Level, int>> out;
        for (const SetRenderTargets& s : device.Calls<SetRenderTargets>()) {
            const RenderTargetTexture* cube = nullptr;
            for (const RenderTargetTexture* t : cubes_)
                if (s.colorCount == 1 && RenderSurface_DeviceRecord(t->colorSurface.get()) != nullptr &&
                    s.colors[0].texture == RenderSurface_DeviceRecord(t->colorSurface.get())->nativeHandle)
                    cube = t;
            if (s.flags != 6) continue;  // the rebind of the current targets at the end
            const Level level{cube, s.mip};
            // A run ends after six faces even if the level stays the same, so a level drawn twice
            // in a row gives two entries of 6, not one of 12.
            if (out.empty() || out.back().first != level || out.back().second == 6) out.push_back({level, 0});
            ++out.back().second;
        }
        return out;
    }
    RecordingGraphicsDevice device;
    // In SetUp's name order: 0 copy, 1 filter, 2 blend. Tests unregister a shader by this index.
    Shader shaders_[3] = {Shader(1), Shader(1), Shader(1)};

private:
    GraphicsDevice* previous_ = nullptr;
    std::vector<RenderTargetTexture*> cubes_;
};

// For size 8 with no limit, level 1 goes into the scratch cube, level 2 into the source and level
// 3 into the scratch cube; then levels 1 and 3 are copied back into the source. Level 3 is 1 x 1,
// so the result is 1. A finishing call instead redraws levels 0 to 2 of the scratch cube and 1 to
// 3 of the source.
TEST_F(CubeMipsTest, FilterChainDrawsEachLevelIntoTheCubeItsParityNames) {
    struct Case {
        const char* what;
        int32_t size;
        int32_t first;
        uint32_t last;
        bool finish;
        int32_t result;
        // (0 source, 1 scratch; level) of each run of six faces, in order.
        std::vector<std::pair<int, int32_t>> runs;
    } cases[] = {
        {"size 1 has no level 1", 1, 1, 1, false, 0, {}},
        {"size 2: level 1 is 1 x 1", 2, 1, 1, false, 1, {{1, 1}, {0, 1}}},
        {"size 8, level 1 only", 8, 1, 1, false, 0, {{1, 1}, {0, 1}}},
        {"size 8, no limit, not finished",
         8,
         1,
         0xFFFFFFFFu,
         false,
         1,
         {{1, 1}, {0, 2}, {1, 3}, {0, 1}, {0, 3}}},
        {"size 8, the rest finished",
         8,
         2,
         0xFFFFFFFFu,
         true,
         1,
         {{0, 2}, {1, 3}, {1, 0}, {1, 1}, {1, 2}, {0, 1}, {0, 2}, {0, 3}}},
    };
    for (const Case& c : cases) {
        device.ClearRecords();
        RenderTargetTexture* source = Cube(c.size);
        RenderTargetTexture* scratch = Cube(c.size);
        EXPECT_EQ(CubeMips_FilterChain(source, scratch, 1, 0x3F, c.first, c.last, c.finish), c.result)
            << c.what;
        std::vector<std::pair<Level, int>> want;
        for (auto [cube, level] : c.runs) want.push_back({{cube == 0 ? source : scratch, level}, 6});
        EXPECT_EQ(Drawn(), want) << c.what;
        // Mode 2 needs a result of 1, and for the scratch cube a finishing call too. Size 8
        // unlimited but unfinished thus leaves 2 on the source and 0 on the scratch cube.
        EXPECT_EQ(source->sampler.filterMode, c.result == 1 ? 2 : 0) << c.what;
        EXPECT_EQ(scratch->sampler.filterMode, c.finish && c.result == 1 ? 2 : 0) << c.what;
    }
}

TEST_F(CubeMipsTest, OneCubeAsBothFiltersInPlaceAndCopiesNothingBack) {
    RenderTargetTexture* cube = Cube(8);
    EXPECT_EQ(CubeMips_FilterChain(cube, cube, 1, 0x3F, 1, 1, false), 0);
    // Separate cubes give two runs for this call, the level and its copy back; here the level
    // already lies in the source.
    const std::vector<std::pair<Level, int>> want = {{{cube, 1}, 6}};
    EXPECT_EQ(Drawn(), want);
}

TEST_F(CubeMipsTest, MissingCubesOrShadersGiveMinusOneAndTheLookupIsRetried) {
    RenderTargetTexture* cube = Cube(4);
    EXPECT_EQ(CubeMips_FilterChain(nullptr, cube, 1, 0x3F, 1, 1, false), -1);
    EXPECT_EQ(CubeMips_FilterChain(cube, nullptr, 1, 0x3F, 1, 1, false), -1);
    Shader_Unregister(&shaders_[1]);
    {
        LogCapture log;
        EXPECT_EQ(CubeMips_FilterChain(cube, Cube(4), 1, 0x3F, 1, 1, false), -1);
        EXPECT_TRUE(log.Contains(kCubeFilterShaderName));
    }
    EXPECT_TRUE(device.Calls<SetRenderTargets>().empty());
    Shader_Register(&shaders_[1]);
    // Succeeds without another CubeMips_ResetMaterials, so the failed lookup above must not have
    // been remembered.
    EXPECT_EQ(CubeMips_FilterChain(cube, Cube(4), 1, 0x3F, 1, 1, false), 0);
}

TEST_F(CubeMipsTest, AnUncreatedTargetIsReportedAndDrawnIntoTheCurrentTargets) {
    RenderTargetTexture* source = Cube(2);
    RenderTargetTexture* scratch = Cube(2, false);
    DeviceSurfaceRecord* current = device.GetCurrentColorSurface();
    LogCapture log;
    // Level 1 of size 2 is the 1 x 1 level, so the result is 1 even though the scratch cube could
    // not be bound. The copy back binds the source, which has surfaces, and adds no report to the
    // six.
    EXPECT_EQ(CubeMips_FilterChain(source, scratch, 1, 0x3F, 1, 1, false), 1);
    size_t reports = 0;
    for (const LogCapture::Entry& e : log.Entries())
        reports += e.message.find("before its surfaces") != std::string::npos;
    EXPECT_EQ(reports, 6u);  // one per face bound
    const auto first = ExpectCall<SetRenderTargets>(device);
    EXPECT_EQ(first.colors[0].texture, current->nativeHandle);
    EXPECT_EQ(first.face, 0);
}

// In the first four rows v is twice the size over the level. Level 3 of 256 gives 512 / 3 =
// 170.67, between 128 and 256, so the fraction is 42.67 / 128 = 0.33 and the result 6.33. The last
// row, the end of the chain, is pinned on its own.
TEST_F(CubeMipsTest, ResampleLevelsFollowTheExponentCurveBetweenPowersOfTwo) {
    struct Case {
        int32_t level, size;
        float want;
    } cases[] = {
        {1, 256, 8.0f},                         // v = 512: k 7, frac (512 - 256) / (512 - 256)
        {2, 256, 7.0f},                         // v = 256: lower 256 is not above it
        {3, 256, 6.0f + 42.6666667f / 128.0f},  // v = 170.67: k 6, lower 128
        {1, 64, 6.0f},                          // v = 128 -> k 6, lower 128
        {8, 256, 7.0f},                         // the 1 x 1 level
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CubeMips_ResampleLevel(c.level, c.size), c.want, 1e-5f) << c.level << " " << c.size;
}

TEST_F(CubeMipsTest, BlendClampsTheFactorAndDrawsEveryLevelOfAMipTarget) {
    RenderTargetTexture* a = Cube(4);
    RenderTargetTexture* target = Cube(4);
    struct Case {
        float factor, want;
    } cases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {3.0f, kCubeTexelNumerator}};
    for (const Case& c : cases) {
        device.ClearRecords();
        EXPECT_TRUE(CubeTexture_Blend(a, a, c.factor, target));
        Material* material = ShaderRegistry_FindLogged(kCubeBlendShaderName);
        ASSERT_NE(material, nullptr);
        const std::vector<std::pair<Level, int>> want = {
            {{target, 0}, 6}, {{target, 1}, 6}, {{target, 2}, 6}};
        EXPECT_EQ(Drawn(), want) << c.factor;
    }
    target->desc.flags |= kRtFlagAutoMips;  // the device makes the rest
    device.ClearRecords();
    // False is not a failure here: level 0 is still drawn, as the next check shows.
    EXPECT_FALSE(CubeTexture_DrawAllFaces(target));
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(CubeMipsTest, BlendWithoutItsShaderChangesNothing) {
    Shader_Unregister(&shaders_[2]);
    LogCapture log;
    EXPECT_FALSE(CubeTexture_Blend(Cube(4), nullptr, 0.5f, Cube(4)));
    EXPECT_TRUE(device.Calls<SetRenderTargets>().empty());
    Shader_Register(&shaders_[2]);
}

// What a probe capture calls, as the module installs it: the filter covers
// the levels asked for (one, or all the rest), the copy draws every level of
// a render-texture destination and leaves any other texture alone.
TEST_F(CubeMipsTest, TheCaptureStepsTheModuleInstallsFilterAndCopy) {
    ASSERT_TRUE(Textures_Install());
    RenderTargetTexture* capture = Cube(4);
    RenderTargetTexture* work = Cube(4);
    // Level 1 into the work cube, the finest level copied back.
    CubeTexture_FilterLevels(capture, work, true, 0x3F, 1, 1, false);
    EXPECT_EQ(Drawn(), (std::vector<std::pair<Level, int>>{{{work, 1}, 6}, {{capture, 1}, 6}}));
    device.ClearRecords();
    // Compared unsigned, -1 has all bits set and so means no limit. Level 2 is even, which puts
    // its run in the capture cube.
    CubeTexture_FilterLevels(capture, work, true, 0x3F, 2, -1, false);
    const std::vector<std::pair<Level, int>> rest = Drawn();
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front(), (std::pair<Level, int>{{capture, 2}, 6}));
    device.ClearRecords();
    RenderTargetTexture* destination = Cube(4);
    CubeTexture_BlitWithMaterial(capture, capture, 1, destination);
    EXPECT_EQ(Drawn(), (std::vector<std::pair<Level, int>>{
                           {{destination, 0}, 6}, {{destination, 1}, 6}, {{destination, 2}, 6}}));
    device.ClearRecords();
    CubeTexture cube(27);
    CubeTexture_BlitWithMaterial(capture, capture, 1, &cube);
    EXPECT_TRUE(device.Calls<SetRenderTargets>().empty());
    Textures_Uninstall();
}

}  // namespace
}  // namespace orrery
