/*
 * Turns a settings object into the flat record scripts read, supplies the built-in definitions for
 * worlds, bodies, shapes, chains and joints, and manages the PhysicsSettings2D that holds the
 * world registry and entry table. Records are filled through CopyFrom in a zeroed local and then
 * assigned whole to the caller's. Without a settings object, a freshly constructed one provides
 * the values. The definition getters return references to constants that live until the program
 * ends, so a caller copies one before changing it.
 */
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
    // The two counts are copied bit for bit, so a negative count would keep its pattern in the
    // unsigned word.
    std::memcpy(&out->words[0], &s.countSettingA, sizeof(uint32_t));
    std::memcpy(&out->words[1], &s.countSettingB, sizeof(uint32_t));
    out->words[2] = s.wordSetting;
    // The array fixes the order in the record: floatSetting1 lands in the first of moreWords and
    // floatSetting12 in the twelfth. Reordering it would shift values under readers without any
    // compile error.
    const float floats[12] = {s.floatSetting1, s.floatSetting2, s.floatSetting3,  s.floatSetting4,
                              s.floatSetting5, s.floatSetting6, s.floatSetting7,  s.floatSetting8,
                              s.floatSetting9, s.floatSetting10, s.floatSetting11, s.floatSetting12};
    std::memcpy(out->moreWords, floats, sizeof(floats));
    // The unexposed flag travels too, as the fifth byte after the four numbered ones.
    const uint8_t flags[5] = {s.flagSetting1, s.flagSetting2, s.flagSetting3, s.flagSetting4, s.unexposed};
    std::memcpy(out->bytes, flags, sizeof(flags));
}

}  // namespace

ORRERY_HOOK_SLOT(PhysicsSettingsSource2DHooks, PhysicsService2D_GetSettingsObject, PhysicsSettingsSource2D,
                 ORRERY_HOOK_FIELD(PhysicsSettingsSource2DHooks, settingsObject))

StaticSettingsObject* PhysicsService2D_GlobalSettingsObject() { return g_staticSettingsObject; }

// The defaults are read from a newly constructed object, so they follow its constructor and need
// no second list here.
void PhysicsSettings2D_MakeDefaults(PhysicsSettingsRecord2D* out) {
    const StaticSettingsObject defaults(1);
    // Value-initialised so that whatever CopyFrom does not write reaches the caller as zero and
    // not as stack leftovers.
    PhysicsSettingsRecord2D record{};
    CopyFrom(defaults, &record);
    *out = record;
}

void PhysicsSettings2D_FromObject(const StaticSettingsObject* settings, PhysicsSettingsRecord2D* out) {
    if (settings == nullptr) {
        PhysicsSettings2D_MakeDefaults(out);
        return;
    }
    PhysicsSettingsRecord2D record{};
    CopyFrom(*settings, &record);
    *out = record;
}

// The object is fetched in either case but used only when fromService is set and the pointer is
// not null; otherwise the caller gets the defaults, with no sign of which source was taken.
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

// The built-in definitions name only the fields that are not zero.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

const WorldDefinitionTable2D& WorldDefinitionTable2D_Default() {
    static constexpr WorldDefinitionTable2D kDefinition{};
    return kDefinition;
}

const WorldDefinition2D& WorldDefinition2D_Default() {
    // Built on the first call and not at compile time, because the table is copied from the result
    // of a function that is not constexpr.
    static const WorldDefinition2D kDefinition{.gravity = {0.0f, -9.81f},
                                               .velocityIterations = 8,
                                               .positionIterations = 3,
                                               .allowSleep = 1,
                                               .continuous = 1,
                                               .warmStarting = 1,
                                               .table = WorldDefinitionTable2D_Default()};
    return kDefinition;
}

const BodyDefinition2D& BodyDefinition2D_Default() {
    // The rotation has to be named: left at zero, the pair would have no length and so give no
    // direction.
    static constexpr BodyDefinition2D kDefinition{.rotation = {1.0f, 0.0f},
                                                  .gravityScale = 1.0f,
                                                  .sleepThreshold = 0.05f,
                                                  .enableSleep = 1,
                                                  .awake = 1,
                                                  .enabled = 1};
    return kDefinition;
}

const ShapeDefinition2D& ShapeDefinition2D_Default() {
    // With category 0x0001 and mask 0xFFFF, two default shapes match each other, since 0x0001 &
    // 0xFFFF is not zero.
    static constexpr ShapeDefinition2D kDefinition{.friction = 0.6f,
                                                   .restitutionThreshold = 1.0f,
                                                   .density = 1.0f,
                                                   .categoryBits = 0x0001,
                                                   .maskBits = 0xFFFF};
    return kDefinition;
}

const ChainDefinition2D& ChainDefinition2D_Default() {
    // The same values as the shape defaults, without a density. Designators must follow the order
    // of declaration, which is why restitutionThreshold comes last here.
    static constexpr ChainDefinition2D kDefinition{
        .friction = 0.6f, .categoryBits = 0x0001, .maskBits = 0xFFFF, .restitutionThreshold = 1.0f};
    return kDefinition;
}

const DistanceJointDefinition2D& DistanceJointDefinition2D_Default() {
    // The maximum must stay at or above the length: 1 against 100000 leaves the joint room to
    // stretch.
    static constexpr DistanceJointDefinition2D kDefinition{.length = 1.0f, .maxLength = 1.0e5f};
    return kDefinition;
}

const MotorJointDefinition2D& MotorJointDefinition2D_Default() {
    static constexpr MotorJointDefinition2D kDefinition{
        .maxForce = 1.0f, .maxTorque = 1.0f, .correctionFactor = 0.3f};
    return kDefinition;
}

const RevoluteJointDefinition2D& RevoluteJointDefinition2D_Default() {
    static constexpr RevoluteJointDefinition2D kDefinition{};
    return kDefinition;
}

const PrismaticJointDefinition2D& PrismaticJointDefinition2D_Default() {
    // The axis needs a direction, which a zero vector lacks; here it is the x axis in body A's
    // frame, while the wheel joint's default takes y.
    static constexpr PrismaticJointDefinition2D kDefinition{.localAxisA = {1.0f, 0.0f}};
    return kDefinition;
}

const MouseJointDefinition2D& MouseJointDefinition2D_Default() {
    static constexpr MouseJointDefinition2D kDefinition{
        .hertz = 5.0f, .dampingRatio = 0.7f, .maxForce = 1000.0f};
    return kDefinition;
}

const WheelJointDefinition2D& WheelJointDefinition2D_Default() {
    static constexpr WheelJointDefinition2D kDefinition{
        .localAxisA = {0.0f, 1.0f}, .hertz = 1.0f, .dampingRatio = 0.7f, .enableSpring = 1};
    return kDefinition;
}

#pragma GCC diagnostic pop

// Copies the plain fields in front of the table as bytes and leaves the table to its own copy
// function. The split relies on the table being the last member, as a field declared after it
// would not be carried over. The two definitions must not overlap.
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

// The result owns both the registry and the entry table, and is to be released with
// PhysicsSettings2D_Destroy; a plain delete would not go through the entry table's own destroy
// function.
PhysicsSettings2D* PhysicsSettings2D_Create() {
    auto* settings = new PhysicsSettings2D();
    settings->registry = new PhysicsWorldRegistry();
    settings->entryTable = PhysicsEntryTable2D_Create();
    return settings;
}

// Accepts null. The settings object is deleted last because both owned pointers are read from it.
void PhysicsSettings2D_Destroy(PhysicsSettings2D* settings) {
    if (settings == nullptr) return;
    delete settings->registry;
    PhysicsEntryTable2D_Destroy(settings->entryTable);
    delete settings;
}

// Gives null while there is no hub, so callers check the result before using it.
PhysicsSettings2D* PhysicsHub2D_GetSettings() {
    PhysicsHub2D* hub = PhysicsWorldManager2D_Get();
    return hub != nullptr ? hub->GetSettings() : nullptr;
}

}  // namespace orrery
