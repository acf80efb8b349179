// Pass data of a shader as the material draw paths query it, and the
// temporary draw sheet a material prepares for one draw.
#pragma once

#include <cstdint>

#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

// What a material prepares for one draw. (The named property values of a
// material live in PropertySheet; this is only the per-draw token.)
struct MaterialDrawSheet {
    const void* material;
    int32_t prepared;
};

// Pass state of pass `index`; passes past the data do not apply.
uint32_t MaterialPass_QueryState(const MaterialPassData* data, int32_t index);
// Temporary sheet for drawing with the material; release it after the draw.
MaterialDrawSheet* MaterialPass_PrepareSheet(const void* material);
void MaterialPass_ReleaseSheet(MaterialDrawSheet* sheet);
// Sheets prepared and not yet released (for leak checks).
int32_t MaterialPass_OpenSheets();

// --- Drawing with a shader's passes.

// A shader's name as the registry is asked: the characters and their count.
struct ShaderNameView {
    const char* text;
    size_t length;
};
// The registered shader of that name, or null.
Shader* ShaderRegistry_Find(ShaderNameView name);

// The properties a draw through the shader's passes fills before applying
// them; one per shader, kept until ShaderPassContexts_Clear. `kind` selects
// the context family (3: immediate-mode draws).
struct ShaderPassContext {
    explicit ShaderPassContext(uint16_t label) : sheet(label) {}
    PropertySheet sheet;
    int32_t shaderId = 0;  // a new shader at the address of a destroyed one starts empty
};
inline constexpr int32_t kShaderPassContextImmediate = 3;
ShaderPassContext* Shader_GetPassContext(Shader* shader, int32_t kind);
void ShaderPassContexts_Clear();

// Applies pass `pass` of the shader on the device: the pass's state word goes
// to *passState (kPassStateNotApplicable in the upper half: the pass cannot
// be drawn, as for a pass past the shader's passes), and the immediate-mode
// context's properties are handed to the device.
void ShaderPass_Apply(Shader* shader, uint32_t* passState, int32_t pass, GraphicsDevice* device);
inline bool PassState_IsDrawable(uint32_t state) {
    return (state & kPassStateNotApplicable) != kPassStateNotApplicable;
}

// What setting up a pass answers: the vertex channels its program reads,
// and kShaderPassSetupFailed in `status` when the pass cannot be drawn.
struct ShaderPassChannels {
    uint32_t channels;
    int32_t status;
};
inline constexpr int32_t kShaderPassSetupFailed = -1;
// Gets the device ready to draw pass `pass` of the shader's active
// sub-shader with the material: the pre-pass call, then the global property
// store's values. Fails, with no device call, for a missing shader, one that
// did not compile, a pass outside its passes or one whose state does not
// apply.
ShaderPassChannels ShaderPass_Setup(Material* material, PropertySheet* store, Shader* shader, int32_t pass,
                                    GraphicsDevice* device);
// The set-up of one face of a six-face draw: face n draws with pass n.
inline ShaderPassChannels ShaderPass_SetupFace(Material* material, PropertySheet* store, Shader* shader,
                                               int32_t face, GraphicsDevice* device) {
    return ShaderPass_Setup(material, store, shader, face, device);
}

}  // namespace orrery
