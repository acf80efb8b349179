#include "components/colour_source_component.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy of the component starts from its defaults.
ORRERY_ENGINE_CLASS(ColourSourceComponent, Component_Class(), 3561, kClassStored)

ColourSourceComponent::ColourSourceComponent(uint16_t label) : Component(label) { LabeledArray_Init(floats, label); }

ColourSourceComponent::~ColourSourceComponent() { LabeledArray_FreeAndReset(floats); }

}  // namespace orrery
