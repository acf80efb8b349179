// Pass data of a shader as the material draw paths query it, and the
// temporary property sheet a material prepares for one draw.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int kMaterialPassLimit = 8;
// A pass state with this in its upper 16 bits does not apply.
inline constexpr uint32_t kPassStateNotApplicable = 0xFFFF0000u;

struct MaterialPassData {
  uint32_t states[kMaterialPassLimit];
  int32_t count;
};

struct PropertySheet {
  const void* material;
  int32_t prepared;
};

// Pass state of pass `index`; passes past the data do not apply.
uint32_t MaterialPass_QueryState(const MaterialPassData* data, int32_t index);
// Temporary sheet for drawing with the material; release it after the draw.
PropertySheet* MaterialPass_PrepareSheet(const void* material);
void MaterialPass_ReleaseSheet(PropertySheet* sheet);
// Sheets prepared and not yet released (for leak checks).
int32_t MaterialPass_OpenSheets();

}  // namespace orrery
