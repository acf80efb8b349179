/*
 * Connects the cube texture code to the engine at start-up: it registers the cube texture class
 * for transfer and installs a set of callbacks for cube capture steps. The callbacks are thin
 * adapters that turn general texture pointers and level counts into what the cube functions take.
 * Install and uninstall work on the same class table, and the display service starts out empty.
 */
#include "render/textures/textures_module.h"
#include "render/textures/surface_size.h"

#include "gfx/render_target_texture.h"
#include "render/camera/render_pass_steps.h"
#include "render/textures/cube_mips.h"
#include "render/textures/cube_texture.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/engine_classes.h"

namespace orrery {

namespace {

// A probe capture's filter: levelCount levels from firstLevel, or all the
// rest for -1.
void FilterCaptureLevels(RenderTargetTexture* source, RenderTargetTexture* work, bool cube, uint32_t faceMask,
                         int32_t firstLevel, int32_t levelCount, bool finish) {
    // The filter takes an inclusive last level: firstLevel 2 with levelCount 3 gives 4. A negative
    // count gives the largest uint32_t, which stands for the rest of the chain.
    const uint32_t lastLevel = levelCount < 0 ? 0xFFFFFFFFu : uint32_t(firstLevel + levelCount - 1);
    CubeMips_FilterChain(source, work, cube ? 1 : 0, faceMask, firstLevel, lastLevel, finish);
}

// The copy is a blend of the source with itself at the given weight; only a
// render texture can be drawn into.
void BlitCapture(RenderTargetTexture* source, RenderTargetTexture* sourceAgain, int32_t weight,
                 TextureBase* destination) {
    // Any other destination, null included, is skipped without a report.
    if (auto* target = dynamic_cast<RenderTargetTexture*>(destination))
        CubeTexture_Blend(source, sourceAgain, float(weight), target);
}

// Null when the object is not a cube texture. The callbacks below cast with static_cast and check
// nothing, so they must be given a pointer that really is a CubeTexture.
TextureBase* AsCubeTexture(EngineObject* target) { return dynamic_cast<CubeTexture*>(target); }
bool CubePixelsReadable(TextureBase* cube, std::string* message) {
    return CubeTexture_RequirePixelAccess(static_cast<CubeTexture*>(cube), message) == CubePixelAccess::kOk;
}
int32_t ReadCubeFace(TextureBase* cube, int32_t face, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t destinationX, int32_t destinationY, bool fromBottom, int32_t mip) {
    return CubeTexture_ReadFaceFromTarget(static_cast<CubeTexture*>(cube), face, x, y, width, height,
                                          destinationX, destinationY, fromBottom, mip);
}
void ApplyCubePixels(TextureBase* cube, bool updateMips) {
    CubeTexture_ApplyPixels(static_cast<CubeTexture*>(cube), updateMips);
}
// The pixels stay: the texture was readable for the render and stays so.
bool UploadCube(TextureBase* cube) { return CubeTexture_Upload(static_cast<CubeTexture*>(cube), true); }

}  // namespace

std::span<const EngineClass> Textures_Classes() {
    // Static storage keeps the returned span valid after the call and gives the unregister step
    // the same entries that were registered.
    static const EngineClass kClasses[] = {
        {CubeTexture_Class(),
         ORRERY_STORED_CLASS_ENTRIES(CubeTexture, CubeTexture_Transfer)},
    };
    return kClasses;
}

bool Textures_Install() {
    EngineClasses_Register(Textures_Classes());
    // The initializer is positional: the order must match the members of the hooks struct.
    CubeTextureSteps_InstallHooks({&FilterCaptureLevels, &BlitCapture, &AsCubeTexture, &CubePixelsReadable,
                                   &ReadCubeFace, &ApplyCubePixels, &UploadCube});
    // With no callbacks set, Surface_SetQualityMode refuses every mode until a host installs its
    // own service.
    SurfaceDisplay_InstallHooks({});
    return true;
}

// The class entries, registered first, are removed last.
void Textures_Uninstall() {
    CubeTextureSteps_UninstallHooks();
    SurfaceDisplay_UninstallHooks();
    EngineClasses_Unregister(Textures_Classes());
}

}  // namespace orrery
