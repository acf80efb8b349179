#include "physics2d/physics_settings_2d.h"

#include <cstring>

#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_registry.h"
#include "physics2d/static_settings.h"

namespace orrery {
namespace {

// The object keeps its three integer words, its twelve floats and its run
// of flags in that order; the record takes them field by field.
void CopyFrom(const StaticSettingsObject& s, PhysicsSettingsRecord2D* out) {
    std::memcpy(&out->words[0], &s.countSettingA, sizeof(uint32_t));
    std::memcpy(&out->words[1], &s.countSettingB, sizeof(uint32_t));
    out->words[2] = s.wordSetting;
    const float floats[12] = {s.floatSetting1, s.floatSetting2, s.floatSetting3,  s.floatSetting4,
                              s.floatSetting5, s.floatSetting6, s.floatSetting7,  s.floatSetting8,
                              s.floatSetting9, s.floatSetting10, s.floatSetting11, s.floatSetting12};
    std::memcpy(out->moreWords, floats, sizeof(floats));
    const uint8_t flags[5] = {s.flagSetting1, s.flagSetting2, s.flagSetting3, s.flagSetting4, s.unexposed};
    std::memcpy(out->bytes, flags, sizeof(flags));
}

}  // namespace

ORRERY_HOOK_SLOT(PhysicsSettingsSource2DHooks, PhysicsService2D_GetSettingsObject, PhysicsSettingsSource2D,
                 ORRERY_HOOK_FIELD(PhysicsSettingsSource2DHooks, settingsObject))

StaticSettingsObject* PhysicsService2D_GlobalSettingsObject() { return g_staticSettingsObject; }

void PhysicsSettings2D_MakeDefaults(PhysicsSettingsRecord2D* out) {
    const StaticSettingsObject defaults(1);
    PhysicsSettingsRecord2D record{};
    CopyFrom(defaults, &record);
    *out = record;
}

void PhysicsSettings2D_GetSettings(bool fromService, PhysicsSettingsRecord2D* out) {
    const StaticSettingsObject* settings = PhysicsService2D_GetSettingsObject->settingsObject();
    PhysicsSettingsRecord2D record{};
    if (fromService && settings != nullptr) {
        CopyFrom(*settings, &record);
    } else {
        PhysicsSettings2D_MakeDefaults(&record);
    }
    *out = record;
}

}  // namespace orrery

namespace orrery {

PhysicsSettings2D* PhysicsSettings2D_Create() {
    auto* settings = new PhysicsSettings2D();
    settings->registry = new PhysicsWorldRegistry();
    return settings;
}

void PhysicsSettings2D_Destroy(PhysicsSettings2D* settings) {
    if (settings == nullptr) return;
    delete settings->registry;
    delete settings;
}

PhysicsSettings2D* PhysicsHub2D_GetSettings() {
    PhysicsHub2D* hub = PhysicsWorldManager2D_Get();
    return hub != nullptr ? hub->GetSettings() : nullptr;
}

}  // namespace orrery
