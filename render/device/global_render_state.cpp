/*
 * Keeps one state object, built on the first GlobalRenderState_Get call, and changes it without
 * locks. Feature calls act on whichever 64-bit word featureBits points to, while textures and
 * matrices sit in maps keyed by property id.
 */
#include "render/device/global_render_state.h"

#include <algorithm>

namespace orrery {

GlobalRenderState* GlobalRenderState_Get() {
    static GlobalRenderState state;
    return &state;
}

void GlobalRenderState_Reset(GlobalRenderState* state) {
    state->featureWord = 0;
    // Points back at the state's own word; a word that a render had substituted keeps its bits.
    state->featureBits = &state->featureWord;
    state->replacementShaderActive = 0;
    state->executingCommandBuffers = 0;
    state->globalTextures.clear();
    state->globalMatrices.clear();
}

bool GlobalRenderState_HasFeature(const GlobalRenderState* state, int bit) {
    // The range check keeps the shift below 64; bits outside it read as off, and the setter
    // ignores them.
    return bit >= 0 && bit < 64 && ((*state->featureBits >> bit) & 1u) != 0;
}

void GlobalRenderState_SetFeature(GlobalRenderState* state, int bit, bool on) {
    if (bit < 0 || bit >= 64) return;
    const uint64_t mask = uint64_t{1} << bit;
    *state->featureBits = on ? (*state->featureBits | mask) : (*state->featureBits & ~mask);
}

void RenderState_SetGlobalTexture(GlobalRenderState* state, int32_t propertyId, const void* texture) {
    state->globalTextures[propertyId] = texture;
}

const void* RenderState_GetGlobalTexture(const GlobalRenderState* state, int32_t propertyId) {
    const auto it = state->globalTextures.find(propertyId);
    // Null answers both an id that was never set and one stored as null.
    return it != state->globalTextures.end() ? it->second : nullptr;
}

void RenderState_SetGlobalMatrix(GlobalRenderState* state, int32_t propertyId, const float* matrix16) {
    // Creates the slot on first use; the sixteen floats are copied, whereas a texture is kept as a
    // bare pointer.
    std::array<float, 16>& slot = state->globalMatrices[propertyId];
    std::copy(matrix16, matrix16 + 16, slot.begin());
}

}  // namespace orrery
