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

int64_t PropertySheet_FindSlot(const PropertySheet* sheet, const PropertySlotKey& key, int kind) {
    if (sheet == nullptr || kind != kPropertySlotKindGlobalTexture) return -1;
    return SortedIndexRange_Find(sheet, key.propertyId, kPropertyKindTexture);
}

void GlobalProperties_SetTextureAt(ShaderGlobals* globals, int64_t, const PropertySlotKey& key,
                                   uint32_t texture, int32_t) {
    // The sheet keeps one texture entry per id: setting by id reaches the
    // slot that was found, or adds it.
    PropertySheet_SetTexture(globals->properties, key.propertyId, texture, 2, 0);
}

}  // namespace orrery
