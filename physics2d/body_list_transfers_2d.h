// The stored forms of the 2D body-list components, the two-vector component,
// surface materials and the 2D physics settings object, the project's own:
// the base component (or the owner) first, the body list's shared fields,
// then each class's own settings in declaration order, version 1. The
// listed bodies are the physics world's and are found again when the copy
// wakes; they are not stored.
#pragma once

#include "physics2d/body_list_components_2d.h"
#include "physics2d/static_settings.h"
#include "physics2d/surface_material_2d.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kBodyListFormVersion2D = 1;

ORRERY_DECLARE_TRANSFER(BodyListComponent2D);
ORRERY_DECLARE_TRANSFER(BodyListComponentA2D);
ORRERY_DECLARE_TRANSFER(BodyListComponentB2D);
ORRERY_DECLARE_TRANSFER(BodyListComponentC2D);
ORRERY_DECLARE_TRANSFER(BodyListComponentD2D);
ORRERY_DECLARE_TRANSFER(BodyListComponentE2D);
ORRERY_DECLARE_TRANSFER(TwoVectorComponent2D);
ORRERY_DECLARE_TRANSFER(SurfaceMaterial2D);
ORRERY_DECLARE_TRANSFER(StaticSettingsObject);

}  // namespace orrery
