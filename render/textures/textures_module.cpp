#include "render/textures/textures_module.h"

#include "gfx/render_target_texture.h"
#include "render/camera/render_pass_steps.h"
#include "render/textures/cube_mips.h"
#include "render/textures/cube_texture.h"
#include "serialize/json/json_transfer.h"
#include "serialize/class_transfer_table.h"
#include "serialize/engine_classes.h"

namespace orrery {

namespace {

// A probe capture's filter: levelCount levels from firstLevel, or all the
// rest for -1.
void FilterCaptureLevels(RenderTargetTexture* source, RenderTargetTexture* work, bool cube, uint32_t faceMask,
                         int32_t firstLevel, int32_t levelCount, bool finish) {
    const uint32_t lastLevel = levelCount < 0 ? 0xFFFFFFFFu : uint32_t(firstLevel + levelCount - 1);
    CubeMips_FilterChain(source, work, cube ? 1 : 0, faceMask, firstLevel, lastLevel, finish);
}

// The copy is a blend of the source with itself at the given weight; only a
// render texture can be drawn into.
void BlitCapture(RenderTargetTexture* source, RenderTargetTexture* sourceAgain, int32_t weight,
                 TextureBase* destination) {
    if (auto* target = dynamic_cast<RenderTargetTexture*>(destination))
        CubeTexture_Blend(source, sourceAgain, float(weight), target);
}

}  // namespace

std::span<const EngineClass> Textures_Classes() {
    static const EngineClass kClasses[] = {
        {CubeTexture_Class(),
         ORRERY_STORED_CLASS_ENTRIES(CubeTexture, CubeTexture_Transfer)},
    };
    return kClasses;
}

bool Textures_Install() {
    EngineClasses_Register(Textures_Classes());
    CubeTextureSteps_InstallHooks({&FilterCaptureLevels, &BlitCapture});
    return true;
}

void Textures_Uninstall() {
    CubeTextureSteps_UninstallHooks();
    EngineClasses_Unregister(Textures_Classes());
}

}  // namespace orrery
