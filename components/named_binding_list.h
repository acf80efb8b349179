// Listing bindable properties by name: an entry is added once per owner and
// name from a given start of the list on, so a collector that runs again
// over the same owner adds nothing twice. Renderers list their own float
// properties and then those of their materials' shaders, under the
// material-binding prefix (gfx/passes/material_bindings.h) with one entry
// per component of a vector or colour property.
//
//   MaterialBindings_CollectForRenderer(renderer, list);
#pragma once

#include <cstdint>

#include "components/property_binding_table.h"

namespace orrery {

class Material;
class RendererComponent;

// The entry found or added; `kindFlags` of an added entry are the given ones
// (kPropertyKindOther for material properties).
PropertyRecord* NamedBindingList_AddUnique(PropertyRecordList& list, uint64_t start, const ClassRecord* owner,
                                           const char* name, uint32_t kindFlags);

// One entry per property of the table, under the component's class.
void FloatBindings_CollectForComponent(const EngineObject* component, const PropertyBindingTable16* table,
                                       PropertyRecordList& list, uint64_t start);
// One entry per bindable property of the material's shader, under `owner`:
// floats and texture scale-offsets by name, vectors once per component
// (x y z w), colours once per colour letter (r g b a).
void MaterialBindings_CollectForMaterial(const Material* material, const ClassRecord* owner,
                                         PropertyRecordList& list, uint64_t start);
// The renderer's own float properties, then those of every material slot
// whose material resolves, all under the renderer's class.
void MaterialBindings_CollectForRenderer(const RendererComponent* renderer, PropertyRecordList& list);

}  // namespace orrery
