// SurfaceMaterial2D: a named engine object holding two surface values, each
// with a combine mode. Two values combine under the higher-ranked of their
// modes (the modes are 0 to 4, ranked by value; any other integer counts as
// 0). Value A is the friction and value B the bounciness the world gives the
// library shapes of the colliders that use the material.
//
//   SurfaceMaterial2D* m = SurfaceMaterial2D_CreateNamed("ice");
//   SurfaceMaterial2D_SetValueA(m, 0.05f);
//   float f = SurfaceMaterial2D_CombineValues(a, b, modeA, modeB);
//
// Script thread only.
#pragma once

#include <cstdint>
#include <string>

#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// Upper bound of a surface value.
inline constexpr float kMaterialValueMax = 1.0e6f;

enum class CombineMode2D : int32_t { Average = 0, GeometricMean = 1, Minimum = 2, Multiply = 3, Maximum = 4 };

class SurfaceMaterial2D : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SurfaceMaterial2D(uint16_t label) : EngineObject(label) {}
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* text) override { name = text != nullptr ? text : ""; }

    float valueA = 0.4f;  // [0, kMaterialValueMax]
    float valueB = 0.0f;  // same bounds
    int32_t modeA = 0;    // stored as given
    int32_t modeB = 0;
    std::string name;
};
ClassRecord* SurfaceMaterial2D_Class();

// A new material with an instance id, set up and named (null: empty name).
SurfaceMaterial2D* SurfaceMaterial2D_CreateNamed(const char* name);

// Clamp into [0, kMaterialValueMax] (NaN passes), store, notify.
void SurfaceMaterial2D_SetValueA(SurfaceMaterial2D* material, float value);
void SurfaceMaterial2D_SetValueB(SurfaceMaterial2D* material, float value);
// An equal mode changes nothing; otherwise store, notify.
void SurfaceMaterial2D_SetModeA(SurfaceMaterial2D* material, int32_t mode);
void SurfaceMaterial2D_SetModeB(SurfaceMaterial2D* material, int32_t mode);

// Modes 0 to 4 as they are, any other as 0.
int32_t CombineMode2D_Map(int32_t mode);
// The value [0, kMaterialValueMax] keeps; NaN passes unchanged.
float SurfaceMaterial2D_ClampValue(float value);
// Combines two clamped values under the chosen mode (0 to 4). The module's
// install step sets SurfaceMaterial2D_Combine; a test swaps it to see what it
// is handed.
struct SurfaceCombine2DHooks {
    float (*combine)(float a, float b, int32_t mode) = nullptr;
};
extern HookSlot<SurfaceCombine2DHooks> SurfaceMaterial2D_CombineEngine;
void SurfaceCombine2D_InstallHooks(const SurfaceCombine2DHooks& hooks);
void SurfaceCombine2D_UninstallHooks();
float SurfaceMaterial2D_Combine(float a, float b, int32_t mode);
// The higher-ranked of the two mapped modes, both values clamped, then the
// combine operation.
float SurfaceMaterial2D_CombineValues(float a, float b, int32_t modeA, int32_t modeB);

}  // namespace orrery
