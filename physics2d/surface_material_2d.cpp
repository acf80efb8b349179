/*
 * Creates surface materials, sets their fields and combines the values of two of them. Value
 * setters clamp, store and notify on every call, while mode setters notify only on a real change.
 * Combining maps both modes, takes the larger and clamps both values before it calls through a
 * hook slot, so the arithmetic can be swapped without touching the mode and clamp rules.
 */
#include "physics2d/surface_material_2d.h"

#include <algorithm>
#include <cmath>

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"
#include "objects/types/object_factory.h"
#include "physics2d/physics_units_2d.h"

namespace orrery {

ORRERY_HOOK_SLOT(SurfaceCombine2DHooks, SurfaceMaterial2D_CombineEngine, SurfaceCombine2D,
                 ORRERY_HOOK_FIELD(SurfaceCombine2DHooks, combine))

float SurfaceMaterial2D_Combine(float a, float b, int32_t mode) {
    // An unlisted mode falls to the default and averages, so 0.2 and 0.4 give 0.3. The square root
    // needs a product that is not negative, which the clamping in SurfaceMaterial2D_CombineValues
    // provides for values other than NaN.
    switch (static_cast<CombineMode2D>(mode)) {
        case CombineMode2D::GeometricMean:
            return std::sqrt(a * b);
        case CombineMode2D::Minimum:
            return std::min(a, b);
        case CombineMode2D::Multiply:
            return a * b;
        case CombineMode2D::Maximum:
            return std::max(a, b);
        case CombineMode2D::Average:
        default:
            return (a + b) * 0.5f;
    }
}

namespace {

void StoreMode(SurfaceMaterial2D* material, int32_t& field, int32_t mode) {
    if (field == mode) return;
    field = mode;
    ChangeNotify_Fire(material);
}

}  // namespace

SurfaceMaterial2D* SurfaceMaterial2D_CreateNamed(const char* name) {
    auto* material = static_cast<SurfaceMaterial2D*>(ObjectFactory_CreateByClass<SurfaceMaterial2D>(1));
    Object_RegisterNewInstance(material);
    EngineObject_SetUp(material);
    material->SetName(name);
    return material;
}

float SurfaceMaterial2D_ClampValue(float value) { return Physics2D_Clamp(value, 0.0f, kMaterialValueMax); }

void SurfaceMaterial2D_SetValueA(SurfaceMaterial2D* material, float value) {
    material->valueA = SurfaceMaterial2D_ClampValue(value);
    ChangeNotify_Fire(material);
}
void SurfaceMaterial2D_SetValueB(SurfaceMaterial2D* material, float value) {
    material->valueB = SurfaceMaterial2D_ClampValue(value);
    ChangeNotify_Fire(material);
}
void SurfaceMaterial2D_SetModeA(SurfaceMaterial2D* material, int32_t mode) {
    StoreMode(material, material->modeA, mode);
}
void SurfaceMaterial2D_SetModeB(SurfaceMaterial2D* material, int32_t mode) {
    StoreMode(material, material->modeB, mode);
}

int32_t CombineMode2D_Map(int32_t mode) { return mode >= 0 && mode <= 4 ? mode : 0; }

float SurfaceMaterial2D_CombineValues(float a, float b, int32_t modeA, int32_t modeB) {
    // Mapping has to come before the maximum, or an out-of-range mode would win: 7 and 2 become 0
    // and 2, so 2 is chosen.
    const int32_t mode = std::max(CombineMode2D_Map(modeA), CombineMode2D_Map(modeB));
    return SurfaceMaterial2D_CombineEngine->combine(SurfaceMaterial2D_ClampValue(a), SurfaceMaterial2D_ClampValue(b),
                                                    mode);
}

ORRERY_ENGINE_CLASS(SurfaceMaterial2D, ::orrery::RootClassDescriptor_Get(), 3200, kClassStored)

}  // namespace orrery
