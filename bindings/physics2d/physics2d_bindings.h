// The physics2d binding folder (2D physics: components, queries, handles, settings and worlds): its tables, registered in
// one order, and its hooks into the engine.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"

namespace orrery {

BindingFolder Physics2DBindings_Folder();

namespace script {
// The settings object's two solver counts as scripts set them.
void StaticSettings_SetCountSettingA(int32_t count);
void StaticSettings_SetCountSettingB(int32_t count);
}  // namespace script

}  // namespace orrery
