#include "bindings/script5/script5_bindings.h"

#include "bindings/script5/face_service_bindings.h"
#include "bindings/script5/glyph_bindings.h"

namespace orrery {

void BindingsScript5_RegisterBindings() {
    FaceServiceBindings_Register();
    GlyphBindings_Register();
}

}  // namespace orrery
