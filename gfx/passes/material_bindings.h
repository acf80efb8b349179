// Material properties of renderers as bindable floats. A binding name is
// the fixed prefix, a property name and, for one component of a vector or
// colour property, a dot and one letter; its packed id keeps the property id
// in bits 0..27, and either bit 31 (a plain float) or the component in bits
// 28..29 with bit 30 for a colour letter. Values live in the renderer's own
// property block, made private to it before a write. Main thread.
//
//   uint32_t id;
//   if (MaterialBindingId_Parse("material._Color.a", &id)) MaterialBinding_SetFloat(id, renderer, 0.5f);
#pragma once

#include <cstdint>

#include "objects/entities/renderer_component.h"

namespace orrery {

inline constexpr char kMaterialBindingPrefix[] = "material.";  // 9 characters
inline constexpr uint32_t kMaterialBindingPlainFloat = 0x80000000u;
inline constexpr uint32_t kMaterialBindingColor = 0x40000000u;
inline constexpr uint32_t kMaterialBindingPropertyMask = 0x0FFFFFFFu;

// False (nothing written) for a name without the prefix, a component part
// that is not one letter, or a letter that names no component.
bool MaterialBindingId_Parse(const char* binding, uint32_t* outId);
inline int32_t MaterialBindingId_Component(uint32_t id) { return int32_t((id >> 28) & 3); }
// The id with its property part derived again from the property's name.
uint32_t MaterialBindingId_GetName(uint32_t id);
// The integer between the first '[' and the first ']' of the name when the
// text before the '[' is `pattern`; -1 otherwise (a bracket missing, other
// text, or no plain decimal number inside).
int32_t BindingName_FindBracketIndex(const char* name, const char* pattern);
void MaterialBinding_SetFloat(uint32_t id, RendererComponent* renderer, float value);
// 0 when the renderer's block holds no value for the binding.
float MaterialBinding_GetFloat(uint32_t id, const RendererComponent* renderer);

}  // namespace orrery
