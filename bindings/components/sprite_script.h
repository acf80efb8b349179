// Sprites that scripts create: the entry behind the script constructor.
#pragma once

#include "components/sprite.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr const char kSpriteEmptyReferenceNameMessage[] =
    "Named object references must have a non-empty name";
// The entry behind the script constructor: creates a sprite for scripts and
// initialises it from the arguments and the optional managed array of
// {name, object} pairs (null objects become reference 0). A pair with an
// empty or null name stores an argument error into error and gives a null
// result; the sprite made for the call is destroyed again. Otherwise the
// slot receives the sprite's managed wrapper. Returns the slot.
ScriptObject** Sprite_CreateFromScriptArguments(ScriptObject** result, const SpriteScriptArguments* arguments,
                                                ScriptObject* namedPairs, ScriptError* error);

}  // namespace orrery
