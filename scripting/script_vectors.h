// Vectors as scripts pass them: three lanes, where the engine keeps four.
#pragma once

#include <cstdint>

namespace orrery {

struct ScriptFloat3 {
    float x, y, z;
};
struct ScriptInt3 {
    int32_t x, y, z;
};
struct ScriptBounds6 {
    float values[6];
};

}  // namespace orrery
