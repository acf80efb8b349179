#include "image/image_module.h"

#include "image/outline/alpha_outline.h"
#include "image/outline_generator.h"

namespace orrery {

// Sprites get traced outlines once the image module is up; without it the
// outline generator answers bounding rectangles.
bool Image_Install() {
    OutlineGenerator_SetTracer(&AlphaOutline_TraceShape);
    return true;
}

void Image_Uninstall() { OutlineGenerator_SetTracer(nullptr); }

}  // namespace orrery
