// Scripts read float values of objects by key text from the global float
// store: one lookup with the script's key, five with fixed keys, two of which
// answer integers.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The five fixed keys.
inline constexpr char kNamedFloatKeyA[] = "shadow.depth.offset";
inline constexpr char kNamedFloatKeyB[] = "material.emission.strength";
inline constexpr char kNamedFloatKeyIntA[] = "lod.level.current";
inline constexpr char kNamedFloatKeyIntB[] = "sort.order.offset";
inline constexpr char kNamedFloatKeyC[] = "fade.time.ease";

bool NamedFloat_TryGet(EngineObject* object, ScriptStringView* key, float* out);
bool NamedFloat_GetFixedA(EngineObject* object, float* out);
bool NamedFloat_GetFixedB(EngineObject* object, float* out);
bool NamedFloat_GetFixedIntA(EngineObject* object, int32_t* out);
bool NamedFloat_GetFixedIntB(EngineObject* object, int32_t* out);
bool NamedFloat_GetFixedC(EngineObject* object, float* out);

BindingTable NamedFloatBindings_Bindings();
void NamedFloatBindings_RegisterBindings();

}  // namespace orrery
