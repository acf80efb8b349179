// A texture operation's validation result as the script sees it.
#pragma once

#include <cstdint>

#include "gfx/textures/validation.h"
#include "objects/identity/engine_object.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

// A non-zero ValidationKind of a texture operation becomes the argument
// error naming the operation and the texture (never returns then).
inline void TextureScript_RaiseIfInvalid(int32_t kind, const EngineObject* texture, const char* operation) {
    ValidationError error;
    if (FormatValidationError(kind, texture, operation, &error) || !error.pending) return;
    Script_RaiseArgumentError("%s", error.message.c_str());
}

}  // namespace orrery
