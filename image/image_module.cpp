#include "image/image_module.h"

namespace orrery {

// The image module fills no hook of a lower module yet: its conversions,
// format queries and outlines are called directly.
bool Image_Install() { return true; }
void Image_Uninstall() {}

}  // namespace orrery
