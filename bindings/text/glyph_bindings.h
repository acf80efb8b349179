// Entry points that load glyphs of the current face, place them into atlas
// rectangles and render them into texture pixel data.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

BindingTable GlyphBindings_Table();
void GlyphBindings_Register();

}  // namespace orrery
