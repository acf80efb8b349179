// Scripts read and replace a grid data object's instance prototypes,
// scatter prototypes and layer descriptions as whole managed arrays of
// managed objects. The getters build new arrays from copies of the native
// lists; the setters convert every element into a record that starts from
// its defaults, raise a rejected element after freeing what they built, and
// hand the new list to the object's part. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "components/grid/grid_data.h"
#include "scripting/binding_table.h"
#include "scripting/script_errors.h"

namespace orrery {

// The managed classes, all in image "Orrery", namespace "Orrery".
inline constexpr const char kGridRecordImage[] = "Orrery";
inline constexpr const char kGridRecordNamespace[] = "Orrery";
inline constexpr const char kInstancePrototypeClassName[] = "GridInstancePrototype";
inline constexpr const char kScatterPrototypeClassName[] = "GridScatterPrototype";
inline constexpr const char kLayerDescClassName[] = "GridLayerDesc";

// Fields of the managed objects, from byte 16 of the object.
struct ScriptInstancePrototype {
    ScriptObject* prototype;
    float floatParameter;
    int32_t intParameter;
};
static_assert(sizeof(ScriptInstancePrototype) == 16);
struct ScriptLayerDesc {
    ScriptObject* objectA;
    ScriptObject* objectB;
    float tiling[4];
    uint32_t values[4];
    float floatValue;
};
static_assert(offsetof(ScriptLayerDesc, tiling) == 16 && offsetof(ScriptLayerDesc, floatValue) == 48);
// The 108-byte value a scatter prototype object holds; colours come before vector C.
struct ScriptScatterPrototype {
    ScriptObject* objectA;
    ScriptObject* objectB;
    float colourA[4];
    float colourB[4];
    float vectorC[4];
    int32_t n1;
    float f1, f2, f3;
    int32_t n2, n3, n4, n5;
    float f4, f5, f6;
};
static_assert(offsetof(ScriptScatterPrototype, colourA) == 16 && offsetof(ScriptScatterPrototype, vectorC) == 48);
static_assert(offsetof(ScriptScatterPrototype, n2) == 80 && offsetof(ScriptScatterPrototype, f6) == 104);
inline constexpr size_t kScriptScatterPrototypeSize = 108;

ScriptScatterPrototype* ScriptScatterPrototype_Copy(ScriptScatterPrototype* destination,
                                                    const ScriptScatterPrototype* source);
void InstancePrototype_FromScript(InstancePrototype* destination, ScriptObject* const* slot, ScriptError* error);
void ScatterPrototype_FromScript(ScatterPrototype* destination, ScriptObject* const* slot, ScriptError* error);
ScriptObject** InstancePrototypeArray_ToScript(ScriptObject** result, const LabeledArray<InstancePrototype>* records);
ScriptObject** LayerDescArray_ToScript(ScriptObject** result, const LabeledArray<LayerDesc>* records);
void ScatterPrototype_ToScript(ScriptObject** destination, const ScatterPrototype* record);

BindingTable GridRecordListBindings_Bindings();
void GridRecordListBindings_RegisterBindings();

}  // namespace orrery
