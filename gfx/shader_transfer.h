// The stored form of a shader, the project's own, version 1: its techniques
// (level, field, annotations and each pass's annotations), default order and
// level, whether it runs, its property descriptions, entry texts, pass data,
// tags, flags, pass tags, keywords, pass flags, sub-pass counts, programs,
// declared properties, identity and error count, in declaration order. A
// program is stored by what selects it; whether it is compiled is of this
// run, so a read leaves every program to be compiled on first use. The
// active technique is chosen again after a read and the variant stamp
// moves on; the switch space is the shader's own identity and is not stored.
#pragma once

#include "gfx/shader_resource.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kShaderVersion = 1;

ORRERY_DECLARE_TRANSFER(Shader);

}  // namespace orrery
