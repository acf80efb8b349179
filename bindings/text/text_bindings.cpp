/*
 * Gathers the registration of the text binding tables into one function and hands it out as the
 * callback of the "text" folder.
 */
#include "bindings/text/text_bindings.h"

#include "bindings/text/face_service_bindings.h"
#include "bindings/text/font_settings_bindings.h"
#include "bindings/text/glyph_bindings.h"
#include "bindings/text/layout_table_bindings.h"

namespace orrery {
namespace {

void RegisterTextTables() {
    FaceServiceBindings_Register();
    GlyphBindings_Register();
    LayoutTableBindings_Register();
    FontSettingsBindings_Register();
}

}  // namespace

// Building the folder registers nothing; that happens when its callback runs.
BindingFolder TextBindings_Folder() { return {"text", &RegisterTextTables, nullptr, nullptr}; }

}  // namespace orrery
