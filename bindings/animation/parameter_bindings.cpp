#include "bindings/animation/parameter_bindings.h"

#include "animation/named_parameters.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// A managed bool arrives as a byte; any nonzero byte is true.
void Parameter_SetBool(ParameterComponent* component, const ParameterName* name, uint8_t value) {
    orrery::Parameter_SetBool(component, name, Script_BoolArgument(value));
}

}  // namespace
}  // namespace script

namespace {

// The name goes on as the runtime passed it: the wrappers make it an id.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Parameter_SetFloat),
    ORRERY_ENTRY_POINT(Parameter_SetFloatDamped),
    ORRERY_ENTRY_POINT(Parameter_SetInteger),
    ORRERY_SCRIPT_ENTRY(Parameter_SetBool),
    ORRERY_ENTRY_POINT(Parameter_SetTrigger),
    ORRERY_ENTRY_POINT(Parameter_ResetTrigger),
    ORRERY_ENTRY_POINT(Parameter_GetFloat),
    ORRERY_ENTRY_POINT(Parameter_GetInteger),
    ORRERY_ENTRY_POINT(Parameter_GetBool),
    ORRERY_ENTRY_POINT(Parameter_Query),
};

}  // namespace

BindingTable ParameterBindings_Table() { return kBindings; }

void ParameterBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
