#include "physics2d/physics_settings_2d.h"

#include <cstring>

#include "physics2d/physics_entry_table_2d.h"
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

const WorldDefinitionTable2D& WorldDefinitionTable2D_Default() {
    static const WorldDefinitionTable2D table = [] {
        WorldDefinitionTable2D t{};
        return t;
    }();
    return table;
}

const WorldDefinition2D& WorldDefinition2D_Default() {
    static const WorldDefinition2D definition = [] {
        WorldDefinition2D d{};
        d.gravity[0] = 0.0f;
        d.gravity[1] = -9.81f;
        d.velocityIterations = 8;
        d.positionIterations = 3;
        d.allowSleep = 1;
        d.continuous = 1;
        d.warmStarting = 1;
        d.table = WorldDefinitionTable2D_Default();
        return d;
    }();
    return definition;
}

const BodyDefinition2D& BodyDefinition2D_Default() {
    static const BodyDefinition2D definition = [] {
        BodyDefinition2D d{};
        d.rotation[0] = 1.0f;
        d.gravityScale = 1.0f;
        d.sleepThreshold = 0.05f;
        d.enableSleep = 1;
        d.awake = 1;
        d.enabled = 1;
        return d;
    }();
    return definition;
}

const ShapeDefinition2D& ShapeDefinition2D_Default() {
    static const ShapeDefinition2D definition = [] {
        ShapeDefinition2D d{};
        d.friction = 0.6f;
        d.restitutionThreshold = 1.0f;
        d.density = 1.0f;
        d.categoryBits = 0x0001;
        d.maskBits = 0xFFFF;
        return d;
    }();
    return definition;
}

const ChainDefinition2D& ChainDefinition2D_Default() {
    static const ChainDefinition2D definition = [] {
        ChainDefinition2D d{};
        d.friction = 0.6f;
        d.restitutionThreshold = 1.0f;
        d.categoryBits = 0x0001;
        d.maskBits = 0xFFFF;
        return d;
    }();
    return definition;
}

const DistanceJointDefinition2D& DistanceJointDefinition2D_Default() {
    static const DistanceJointDefinition2D definition = [] {
        DistanceJointDefinition2D d{};
        d.length = 1.0f;
        d.maxLength = 1.0e5f;
        return d;
    }();
    return definition;
}

const MotorJointDefinition2D& MotorJointDefinition2D_Default() {
    static const MotorJointDefinition2D definition = [] {
        MotorJointDefinition2D d{};
        d.maxForce = 1.0f;
        d.maxTorque = 1.0f;
        d.correctionFactor = 0.3f;
        return d;
    }();
    return definition;
}

const RevoluteJointDefinition2D& RevoluteJointDefinition2D_Default() {
    static const RevoluteJointDefinition2D definition{};
    return definition;
}

const PrismaticJointDefinition2D& PrismaticJointDefinition2D_Default() {
    static const PrismaticJointDefinition2D definition = [] {
        PrismaticJointDefinition2D d{};
        d.localAxisA[0] = 1.0f;
        return d;
    }();
    return definition;
}

const MouseJointDefinition2D& MouseJointDefinition2D_Default() {
    static const MouseJointDefinition2D definition = [] {
        MouseJointDefinition2D d{};
        d.hertz = 5.0f;
        d.dampingRatio = 0.7f;
        d.maxForce = 1000.0f;
        return d;
    }();
    return definition;
}

const WheelJointDefinition2D& WheelJointDefinition2D_Default() {
    static const WheelJointDefinition2D definition = [] {
        WheelJointDefinition2D d{};
        d.localAxisA[1] = 1.0f;
        d.hertz = 1.0f;
        d.dampingRatio = 0.7f;
        d.enableSpring = 1;
        return d;
    }();
    return definition;
}

WorldDefinition2D* WorldDefinition2D_Copy(WorldDefinition2D* destination, const WorldDefinition2D* source) {
    std::memcpy(static_cast<void*>(destination), source, offsetof(WorldDefinition2D, table));
    WorldDefinitionTable_Copy(&destination->table, &source->table);
    return destination;
}

WorldDefinitionTable2D* WorldDefinitionTable_Copy(WorldDefinitionTable2D* destination,
                                                  const WorldDefinitionTable2D* source) {
    QuadRecordBlock45_Copy(destination->records, source->records);
    return destination;
}

PhysicsSettings2D* PhysicsSettings2D_Create() {
    auto* settings = new PhysicsSettings2D();
    settings->registry = new PhysicsWorldRegistry();
    settings->entryTable = PhysicsEntryTable2D_Create();
    return settings;
}

void PhysicsSettings2D_Destroy(PhysicsSettings2D* settings) {
    if (settings == nullptr) return;
    delete settings->registry;
    PhysicsEntryTable2D_Destroy(settings->entryTable);
    delete settings;
}

PhysicsSettings2D* PhysicsHub2D_GetSettings() {
    PhysicsHub2D* hub = PhysicsWorldManager2D_Get();
    return hub != nullptr ? hub->GetSettings() : nullptr;
}

}  // namespace orrery
