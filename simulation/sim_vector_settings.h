// A component with four vector settings that stays on the engine side: the
// setters notify when a value changes, and store it either way.
#pragma once

#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"

namespace orrery {

class SimVectorSettings : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimVectorSettings(uint16_t label) : BaseComponent(label) {}

    Vector3f vectorSettingA{};
    Vector3f vectorSettingB{};
    Vector3f vectorSettingC{};
    Vector3f vectorSettingD{};
};
ClassRecord* SimVectorSettings_Class();

Vector3f SimVectorSettings_GetA(const SimVectorSettings* settings);
Vector3f SimVectorSettings_GetB(const SimVectorSettings* settings);
Vector3f SimVectorSettings_GetC(const SimVectorSettings* settings);
Vector3f SimVectorSettings_GetD(const SimVectorSettings* settings);
void SimVectorSettings_SetA(SimVectorSettings* settings, const Vector3f* value);
void SimVectorSettings_SetB(SimVectorSettings* settings, const Vector3f* value);
void SimVectorSettings_SetC(SimVectorSettings* settings, const Vector3f* value);
void SimVectorSettings_SetD(SimVectorSettings* settings, const Vector3f* value);

// Exact per-lane comparison (NaN differs from everything, -0 equals +0).
inline bool Vector3_Equal(const Vector3f& a, const Vector3f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace orrery
