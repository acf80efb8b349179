#include "render/state/shader_globals.h"

namespace orrery {

ShaderGlobals* ShaderGlobals_Get() {
    static KeywordMask keywords = 0;
    static ShaderGlobals globals{PropertySheet_Global(), &keywords};
    return &globals;
}

void GlobalProperties_SetFloat(ShaderGlobals* globals, int32_t propertyId, float value) {
    PropertySheet_SetFloat(globals->properties, propertyId, value, 0);
}

void GlobalProperties_SetVector(ShaderGlobals* globals, int32_t propertyId, const float* value4) {
    PropertySheet_SetVector(globals->properties, propertyId, value4, 0);
}

void GlobalProperties_BindTexture(ShaderGlobals* globals, int32_t propertyId, uint32_t texture,
                                  int32_t dimension) {
    PropertySheet_SetTexture(globals->properties, propertyId, texture, dimension, 0);
}

}  // namespace orrery
