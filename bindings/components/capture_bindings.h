// Scripts floor floats, set and compare a restricted object reference, fit
// a view to the screen, capture the current colour target to a file or a
// texture, build bit masks from enumeration indices and read
// and set a four-float component value.
#pragma once

#include <cstdint>

#include "components/capture_components.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

float FloorEntryPoint(float value);
void ObjectRefComponent_SetTarget(ObjectRefComponent* component, EngineObject* object);
bool ObjectRefComponent_IsTarget(ObjectRefComponent* component, EngineObject* object);
void ViewComponent_FitScreen(ViewComponent* component);
// A factor below 1 is logged and captures nothing.
void CaptureToFile(const ScriptStringView* path, int32_t factor, int32_t mode);
// Colour target `target` of the current bind as a new texture (its wrapper),
// uploaded raw in mode 4 and as pixels otherwise; null (logged) without one.
ScriptObject* CaptureToTexture(int32_t target, int32_t mode);
// Indices outside 0..31 answer false and 0.
bool MaskBit_TestExcept7(uint32_t mask, int32_t index);
bool MaskBit_TestExcept3And4(uint32_t mask, int32_t index);
uint32_t MaskBit_FromIndexExcept7(int32_t index);
uint32_t MaskBit_FromIndexExcept3And4(int32_t index);
void Vector4Component_Get(Vector4Component* component, float* out);
void Vector4Component_Set(Vector4Component* component, const float* value);

BindingTable CaptureBindings_Bindings();
void CaptureBindings_RegisterBindings();

}  // namespace orrery
