/*
 * Reads and writes the four vectors of a settings component, with one helper behind all four
 * setters so that they share a single compare, notify and store rule.
 */
#include "simulation/sim_vector_settings.h"

#include "objects/types/class_declaration.h"

#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

void Set(SimVectorSettings* settings, Vector3f SimVectorSettings::*field, const Vector3f* value) {
    // The notification goes out before the store, while the field still holds the old value. The
    // store is unconditional because equal doesn't mean identical: -0 over +0 fires nothing yet
    // changes the stored sign, and a NaN fires each time it is set.
    if (!Vector3_Equal(settings->*field, *value)) ChangeNotify_Fire(settings);
    settings->*field = *value;
}

}  // namespace

Vector3f SimVectorSettings_GetA(const SimVectorSettings* settings) { return settings->vectorSettingA; }
Vector3f SimVectorSettings_GetB(const SimVectorSettings* settings) { return settings->vectorSettingB; }
Vector3f SimVectorSettings_GetC(const SimVectorSettings* settings) { return settings->vectorSettingC; }
Vector3f SimVectorSettings_GetD(const SimVectorSettings* settings) { return settings->vectorSettingD; }
void SimVectorSettings_SetA(SimVectorSettings* s, const Vector3f* v) {
    Set(s, &SimVectorSettings::vectorSettingA, v);
}
void SimVectorSettings_SetB(SimVectorSettings* s, const Vector3f* v) {
    Set(s, &SimVectorSettings::vectorSettingB, v);
}
void SimVectorSettings_SetC(SimVectorSettings* s, const Vector3f* v) {
    Set(s, &SimVectorSettings::vectorSettingC, v);
}
void SimVectorSettings_SetD(SimVectorSettings* s, const Vector3f* v) {
    Set(s, &SimVectorSettings::vectorSettingD, v);
}

ORRERY_ENGINE_CLASS(SimVectorSettings, BaseComponent_Class(), 3044, kClassStored)

}  // namespace orrery
