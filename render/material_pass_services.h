// Pass data of a shader as the material draw paths query it, and the
// temporary draw sheet a material prepares for one draw.
#pragma once

#include <cstdint>

#include "gfx/device/material.h"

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

}  // namespace orrery
