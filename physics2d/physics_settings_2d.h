// The 2D physics settings as one value record: copied from the settings
// object the physics service hands out, or the defaults.
//
//   PhysicsSettings2D settings;
//   PhysicsSettings2D_GetSettings(true, &settings);
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

class StaticSettingsObject;

// Three words (the two counts and the word setting), twelve words (the
// twelve float settings), five bytes (the run of flags, the trigger default
// first), three bytes of padding.
struct PhysicsSettings2D {
    uint32_t words[3];
    uint32_t moreWords[12];
    uint8_t bytes[5];
    uint8_t padding[3];
};
static_assert(sizeof(PhysicsSettings2D) == 68);
static_assert(offsetof(PhysicsSettings2D, moreWords) == 12);
static_assert(offsetof(PhysicsSettings2D, bytes) == 60);

// The settings object the service hands out (null when there is none).
// Replaceable so a test can count the calls or take the object away.
extern StaticSettingsObject* (*PhysicsService2D_GetSettingsObject)();
// The values of a settings object freshly made.
void PhysicsSettings2D_MakeDefaults(PhysicsSettings2D* out);
// Copies the record from the settings object when fromService is set and
// there is one, else writes the defaults; asks for the object either way.
void PhysicsSettings2D_GetSettings(bool fromService, PhysicsSettings2D* out);

}  // namespace orrery
