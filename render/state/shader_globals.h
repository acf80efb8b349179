// The global shader state the render code writes besides the constant
// block: the named global properties and the word of shader keyword bits.
// Render thread only.
#pragma once

#include <cstdint>

#include "serialize/property_sheet.h"

namespace orrery {

using KeywordMask = uint64_t;

struct ShaderGlobals {
    PropertySheet* properties;  // the named global properties
    KeywordMask* keywords;
};

// The engine's one instance (properties: the global sheet).
ShaderGlobals* ShaderGlobals_Get();

inline void KeywordMask_Set(ShaderGlobals* globals, int bit, bool on) {
    const KeywordMask m = KeywordMask{1} << bit;
    *globals->keywords = on ? (*globals->keywords | m) : (*globals->keywords & ~m);
}
inline bool KeywordMask_Test(const ShaderGlobals* globals, int bit) {
    return ((*globals->keywords >> bit) & 1u) != 0;
}

}  // namespace orrery
