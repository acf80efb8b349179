#include "image/image_module.h"

#include "image/outline/alpha_outline.h"
#include "image/outline_generator.h"
#include "image/raw_image_texture.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

std::span<const EngineClass> Image_Classes() {
    static const EngineClass kClasses[] = {
        {RawImageTexture_Class(), ORRERY_STORED_CLASS_ENTRIES(RawImageTexture, RawImageTexture_Transfer)},
    };
    return kClasses;
}

// Sprites get traced outlines once the image module is up; without it the
// outline generator answers bounding rectangles.
bool Image_Install() {
    EngineClasses_Register(Image_Classes());
    OutlineTracer_InstallHooks({&AlphaOutline_TraceShape});
    return true;
}

void Image_Uninstall() {
    OutlineTracer_UninstallHooks();
    EngineClasses_Unregister(Image_Classes());
}

}  // namespace orrery
