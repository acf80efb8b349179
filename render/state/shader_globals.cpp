#include "render/state/shader_globals.h"

namespace orrery {

ShaderGlobals* ShaderGlobals_Get() {
    static KeywordMask keywords = 0;
    static ShaderGlobals globals{PropertySheet_Global(), &keywords};
    return &globals;
}

}  // namespace orrery
