#include "image/image_module.h"

#include "image/outline/alpha_outline.h"
#include "image/outline_generator.h"
#include "image/raw_image_texture.h"
#include "serialize/class_transfer_table.h"

namespace orrery {

// Sprites get traced outlines once the image module is up; without it the
// outline generator answers bounding rectangles.
std::span<const EngineClass> Image_Classes() {
    static const EngineClass kClasses[] = {
        {RawImageTexture_Class(), &kCloneEntriesOf<RawImageTexture, RawImageTexture_BinaryWriteEntry, RawImageTexture_BinaryReadEntry, RawImageTexture_RemapEntry>},
    };
    return kClasses;
}

bool Image_Install() {
    EngineClasses_Register(Image_Classes());
    OutlineGenerator_SetTracer(&AlphaOutline_TraceShape);
    return true;
}

void Image_Uninstall() {
    OutlineGenerator_SetTracer(nullptr);
    EngineClasses_Unregister(Image_Classes());
}

}  // namespace orrery
