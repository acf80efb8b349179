// The sprite accessor entry points: rectangles, pivot, borders, flags and
// referenced textures, derived rectangles and bounds, and the mesh copied
// into new managed arrays. Every entry point receives the native sprite
// first.
#pragma once

#include <cstdint>

#include "components/sprite.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Copies min(array length, secondary-texture count) entries into the managed
// array of {name, texture} pairs (an empty name as the runtime's empty
// string, an unresolved texture as null); answers the count written.
int32_t Sprite_CopySecondaryTexturesToScript(const Sprite* sprite, ScriptObject* pairs);

BindingTable SpriteAccess_Bindings();
void SpriteAccess_RegisterBindings();

}  // namespace orrery
