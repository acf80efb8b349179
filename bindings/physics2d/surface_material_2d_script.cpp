/*
 * Exposes the 2D surface material to scripts as a table of named entry points. Creation binds a
 * new native material to the managed object that asked for it; the setters and the combine
 * function pass their arguments straight to the engine functions of the same name. The table is
 * either handed out or registered whole.
 */
#include "bindings/physics2d/surface_material_2d_script.h"

#include <cstdint>

#include "physics2d/surface_material_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {
namespace entry {

// The managed self is held and checked before anything is made; the new
// material is named, registered and bound to it.
void SurfaceMaterial2D_Create(ScriptObject* managed, const ScriptStringView* name) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    ManagedObject_RequireWrapperToBind(self, "self");
    // Stays alive to the end of the function, so the character pointer is valid while the material
    // is created.
    ScriptTextArg text(name);
    SurfaceMaterial2D* material = SurfaceMaterial2D_CreateNamed(text.c_str());
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, material);
}
// The orrery:: qualifier is needed here and in the wrappers below: the unqualified name would find
// the wrapper itself and recurse.
void SurfaceMaterial2D_SetValueA(SurfaceMaterial2D* m, float value) {
    orrery::SurfaceMaterial2D_SetValueA(m, value);
}
void SurfaceMaterial2D_SetValueB(SurfaceMaterial2D* m, float value) {
    orrery::SurfaceMaterial2D_SetValueB(m, value);
}
void SurfaceMaterial2D_SetModeA(SurfaceMaterial2D* m, int32_t mode) {
    orrery::SurfaceMaterial2D_SetModeA(m, mode);
}
void SurfaceMaterial2D_SetModeB(SurfaceMaterial2D* m, int32_t mode) {
    orrery::SurfaceMaterial2D_SetModeB(m, mode);
}
float SurfaceMaterial2D_CombineValues(float a, float b, int32_t modeA, int32_t modeB) {
    return orrery::SurfaceMaterial2D_CombineValues(a, b, modeA, modeB);
}

}  // namespace entry

// The function's name is turned into the registered string, so renaming a wrapper also changes the
// name it is registered under.
#define ORRERY_LOCAL_ENTRY_POINT(function) ::orrery::Binding(#function, &entry::function)

const BindingEntry kBindings[] = {
    ORRERY_LOCAL_ENTRY_POINT(SurfaceMaterial2D_Create),
    ORRERY_LOCAL_ENTRY_POINT(SurfaceMaterial2D_SetValueA),
    ORRERY_LOCAL_ENTRY_POINT(SurfaceMaterial2D_SetValueB),
    ORRERY_LOCAL_ENTRY_POINT(SurfaceMaterial2D_SetModeA),
    ORRERY_LOCAL_ENTRY_POINT(SurfaceMaterial2D_SetModeB),
    ORRERY_LOCAL_ENTRY_POINT(SurfaceMaterial2D_CombineValues),
};

}  // namespace

BindingTable SurfaceMaterial2DScript_Bindings() { return kBindings; }

void SurfaceMaterial2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
