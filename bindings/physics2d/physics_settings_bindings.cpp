/*
 * Fills caller-supplied records with 2D physics defaults, reads single settings, switches world
 * locking, and binds the creation of bodies, joints, chains and shapes by name. A request for a
 * default definition goes through GetDefault, which picks a source record and hands it to CopyOut.
 * Getters of stored settings go through SettingOrZero, so a missing settings object yields zero.
 * The settings object is the shared state: functions that need it ask PhysicsHub2D_GetSettings
 * anew and keep no pointer between calls. kBindings lists the entry points, and
 * PhysicsSettingsBindings_RegisterBindings passes them to the binding system.
 */
#include "bindings/physics2d/physics_settings_bindings.h"

#include <cstring>

#include "physics2d/physics_body_ops.h"
#include "physics2d/physics_joint_ops.h"
#include "physics2d/physics_shape_ops.h"
#include "physics2d/physics_ids.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Copies a record byte for byte, padding included. The WorldDefinition2D overload below is an
// ordinary function, so overload resolution prefers it to this template for that type, and world
// definitions go through WorldDefinition2D_Copy instead. It must stay declared ahead of
// GetDefault, beside this one, so that both are visible there.
template <class Record>
void CopyOut(Record* out, const Record* source) {
    // The cast to void* marks the raw byte copy as deliberate, since compilers can warn about
    // memcpy onto a class type that is not trivial.
    std::memcpy(static_cast<void*>(out), source, sizeof(Record));
}
void CopyOut(WorldDefinition2D* out, const WorldDefinition2D* source) { WorldDefinition2D_Copy(out, source); }

// The settings object's record when asked for and present, else the
// engine's default in a local record.
template <class Record, Record PhysicsSettings2D::*Member, const Record& (*Default)()>
void GetDefault(uint8_t fromSettings, Record* out) {
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    // Both conditions are needed: a non-zero flag with no settings object still falls through to
    // the engine's default, so the caller gets a filled record on either path. Any non-zero byte
    // counts as set, not just 1.
    if (fromSettings != 0 && settings != nullptr) {
        CopyOut(out, &(settings->*Member));
        return;
    }
    // The default is first copied as raw bytes into a local, and CopyOut then writes from there.
    // For a world definition this means a plain memcpy followed by WorldDefinition2D_Copy; for the
    // other records both steps are byte copies.
    Record local;
    std::memcpy(static_cast<void*>(&local), &Default(), sizeof(Record));
    CopyOut(out, &local);
}

// Reads one field chosen at compile time by its member pointer. T{} is 0 for the integer types
// used here, so a caller cannot tell a stored 0 from an absent settings object.
template <class T, T PhysicsSettings2D::*Member>
T SettingOrZero() {
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    return settings != nullptr ? settings->*Member : T{};
}

}  // namespace

// The member pointer and the default function are both typed on the same Record, so pairing a
// field with another definition type's default does not compile. The wrappers below follow the
// same pattern.
void PhysicsSettings2D_GetDefaultWorldDefinition(uint8_t fromSettings, WorldDefinition2D* out) {
    GetDefault<WorldDefinition2D, &PhysicsSettings2D::worldDefinition, &WorldDefinition2D_Default>(fromSettings,
                                                                                                   out);
}
void PhysicsSettings2D_GetDefaultShapeDefinition(uint8_t fromSettings, ShapeDefinition2D* out) {
    GetDefault<ShapeDefinition2D, &PhysicsSettings2D::shapeDefinition, &ShapeDefinition2D_Default>(fromSettings,
                                                                                                   out);
}
void PhysicsSettings2D_GetDefaultChainDefinition(uint8_t fromSettings, ChainDefinition2D* out) {
    GetDefault<ChainDefinition2D, &PhysicsSettings2D::chainDefinition, &ChainDefinition2D_Default>(fromSettings,
                                                                                                   out);
}
// The numbered joint definitions map to joint kinds by this list: 1 distance, 2 motor, 3 revolute,
// 4 prismatic, 5 mouse, 6 wheel. The CreateJoint entries further down use the same numbers, so a
// default fetched under one number belongs with the creation entry of that number.
void PhysicsSettings2D_GetDefaultJointDefinition1(uint8_t fromSettings, DistanceJointDefinition2D* out) {
    GetDefault<DistanceJointDefinition2D, &PhysicsSettings2D::jointDefinition1,
               &DistanceJointDefinition2D_Default>(fromSettings, out);
}
void PhysicsSettings2D_GetDefaultJointDefinition2(uint8_t fromSettings, MotorJointDefinition2D* out) {
    GetDefault<MotorJointDefinition2D, &PhysicsSettings2D::jointDefinition2, &MotorJointDefinition2D_Default>(
        fromSettings, out);
}
void PhysicsSettings2D_GetDefaultJointDefinition3(uint8_t fromSettings, RevoluteJointDefinition2D* out) {
    GetDefault<RevoluteJointDefinition2D, &PhysicsSettings2D::jointDefinition3,
               &RevoluteJointDefinition2D_Default>(fromSettings, out);
}
void PhysicsSettings2D_GetDefaultJointDefinition4(uint8_t fromSettings, PrismaticJointDefinition2D* out) {
    GetDefault<PrismaticJointDefinition2D, &PhysicsSettings2D::jointDefinition4,
               &PrismaticJointDefinition2D_Default>(fromSettings, out);
}
void PhysicsSettings2D_GetDefaultJointDefinition5(uint8_t fromSettings, MouseJointDefinition2D* out) {
    GetDefault<MouseJointDefinition2D, &PhysicsSettings2D::jointDefinition5, &MouseJointDefinition2D_Default>(
        fromSettings, out);
}
void PhysicsSettings2D_GetDefaultJointDefinition6(uint8_t fromSettings, WheelJointDefinition2D* out) {
    GetDefault<WheelJointDefinition2D, &PhysicsSettings2D::jointDefinition6, &WheelJointDefinition2D_Default>(
        fromSettings, out);
}

// The eight values are matched to the record's fields by position, so reordering those fields
// would silently move 0.6, 1 and 4 elsewhere. The assignment replaces whatever the caller's record
// held.
void DefaultRecord32_Init(DefaultRecord32* out) { *out = DefaultRecord32{0.6f, 0.0f, 1, 4, 0, 0.0f, 0.0f, 0}; }

void ZeroRecord16_Get(ZeroRecord16* out) { *out = ZeroRecord16{}; }

void DefaultMaskRecord_Get(DefaultMaskRecord* out) {
    DefaultMaskRecord record{};
    // Sets all 64 bits. The copy below ends where the padding field starts, so the caller's bytes
    // from there on keep their old contents, and a field declared after the padding would not
    // reach the caller.
    record.mask = ~uint64_t{0};
    // The padding carries no value: only the fields are written.
    std::memcpy(out, &record, offsetof(DefaultMaskRecord, padding));
}

void PhysicsSettings2D_SetWorldLocking(uint8_t on) {
    // Without a settings object the call ends before the warning, so nothing is logged for a
    // change that cannot be stored.
    PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    if (settings == nullptr) return;
    // The warning depends on the argument alone, not on the previous state, so switching locking
    // off twice logs it twice.
    if (on == 0)
        Binding_LogError(__FILE__, 0x2FBE, kLogModeSettingsWarning, 0,
                         "2D physics world locking is off: scripts that change worlds from several threads must "
                         "now serialise those changes themselves.");
    // Stores exactly 0 or 1 whatever byte the script sent: 2 becomes 1. The world option setters
    // read this field to decide whether to take a world's write lock.
    settings->worldLocking = on != 0 ? 1 : 0;
}

bool PhysicsSettings2D_GetWorldLocking() { return SettingOrZero<uint8_t, &PhysicsSettings2D::worldLocking>() != 0; }
bool PhysicsSettings2D_GetFlagA() { return SettingOrZero<uint8_t, &PhysicsSettings2D::flagA>() != 0; }
bool PhysicsSettings2D_GetFlagB() { return SettingOrZero<uint8_t, &PhysicsSettings2D::flagB>() != 0; }
int32_t PhysicsSettings2D_GetSettingInt() { return SettingOrZero<int32_t, &PhysicsSettings2D::settingInt>(); }
int64_t PhysicsSettings2D_GetSetting64() { return SettingOrZero<int64_t, &PhysicsSettings2D::setting64>(); }
// The answer does not depend on the settings object, whose lookup result is discarded.
bool PhysicsSettings2D_GetFalse() {
    (void)PhysicsHub2D_GetSettings();
    return false;
}
// Reads the length scale directly, so it works without a settings object. The library constants
// exposed with the world bindings are multiplied by this same value.
float PhysicsLengthScale_Get() { return PhysicsLengthScale2D; }

int32_t PhysicsWorldHandle_Apply12(const uint32_t* world, const float* magnitude, const RadialImpulse2D* impulse) {
    // The impulse is copied before the settings check, so its address must be readable even when
    // the call goes on to return 0. The operation then works on this local copy, while the
    // magnitude is still passed by the caller's address.
    RadialImpulse2D copy;
    std::memcpy(&copy, impulse, sizeof copy);
    if (PhysicsHub2D_GetSettings() == nullptr) return 0;
    return PhysicsWorld_ApplyRadialImpulse(*world, magnitude, &copy);
}

namespace {

// Creation: the target's handle and the record addresses passed on; the
// new handle copied to the out address given last.
inline constexpr auto& PhysicsWorldHandle_CreateBody = ScriptOutEntry<&PhysicsBody_Create, TargetWord, ArgSame>::Call;
// A reference to the instantiated Call function gives it a plain name that can be listed in
// kBindings. TargetWord stands for the world handle and the single ArgSame for the definition's
// address.
inline constexpr auto& PhysicsWorldHandle_CreateJoint1 =
    ScriptOutEntry<&PhysicsJoint_CreateDistance, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsWorldHandle_CreateJoint2 =
    ScriptOutEntry<&PhysicsJoint_CreateMotor, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsWorldHandle_CreateJoint3 =
    ScriptOutEntry<&PhysicsJoint_CreateRevolute, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsWorldHandle_CreateJoint4 =
    ScriptOutEntry<&PhysicsJoint_CreatePrismatic, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsWorldHandle_CreateJoint5 =
    ScriptOutEntry<&PhysicsJoint_CreateMouse, TargetWord, ArgSame>::Call;
// Takes the same argument shape as CreateJoint5 but runs PhysicsJoint_CreateMouseOnWorld, so the
// two must not be swapped in the table.
inline constexpr auto& PhysicsWorldHandle_CreateJoint5OnWorld =
    ScriptOutEntry<&PhysicsJoint_CreateMouseOnWorld, TargetWord, ArgSame>::Call;
inline constexpr auto& PhysicsWorldHandle_CreateJoint6 =
    ScriptOutEntry<&PhysicsJoint_CreateWheel, TargetWord, ArgSame>::Call;
// Geometry first, then the definition.
inline constexpr auto& BodyHandle_CreateChain = ScriptOutEntry<&PhysicsChain_Create, TargetWord, ArgSame, ArgSame>::Call;
// From here the target handle names a body rather than a world. Both ArgSame arguments are
// addresses, so swapping geometry and definition would not be caught by these forms.
inline constexpr auto& BodyHandle_CreateCircleShape =
    ScriptOutEntry<&PhysicsShape_CreateCircle, TargetWord, ArgSame, ArgSame>::Call;
inline constexpr auto& BodyHandle_CreateCapsuleShape =
    ScriptOutEntry<&PhysicsShape_CreateCapsule, TargetWord, ArgSame, ArgSame>::Call;
inline constexpr auto& BodyHandle_CreatePolygonShape =
    ScriptOutEntry<&PhysicsShape_CreatePolygon, TargetWord, ArgSame, ArgSame>::Call;
inline constexpr auto& BodyHandle_CreateSegmentShape =
    ScriptOutEntry<&PhysicsShape_CreateSegment, TargetWord, ArgSame, ArgSame>::Call;
inline constexpr auto& BodyHandle_CreateChainSegmentShape =
    ScriptOutEntry<&PhysicsShape_CreateChainSegment, TargetWord, ArgSame, ArgSame>::Call;

// The three Copy functions are bound directly, without a wrapper in this namespace. A function
// left out of this list is not registered, even if it is declared in the header.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultWorldDefinition),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultShapeDefinition),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultChainDefinition),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultJointDefinition1),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultJointDefinition2),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultJointDefinition3),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultJointDefinition4),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultJointDefinition5),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetDefaultJointDefinition6),
    ORRERY_ENTRY_POINT(WorldDefinition2D_Copy),
    ORRERY_ENTRY_POINT(ShapeDefinition2D_Copy),
    ORRERY_ENTRY_POINT(ChainDefinition2D_Copy),
    ORRERY_ENTRY_POINT(DefaultRecord32_Init),
    ORRERY_ENTRY_POINT(ZeroRecord16_Get),
    ORRERY_ENTRY_POINT(DefaultMaskRecord_Get),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_SetWorldLocking),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetWorldLocking),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetFlagA),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetFlagB),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetSettingInt),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetSetting64),
    ORRERY_ENTRY_POINT(PhysicsSettings2D_GetFalse),
    ORRERY_ENTRY_POINT(PhysicsLengthScale_Get),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_Apply12),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateBody),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint1),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint2),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint3),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint4),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint5),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint5OnWorld),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_CreateJoint6),
    ORRERY_ENTRY_POINT(BodyHandle_CreateChain),
    ORRERY_ENTRY_POINT(BodyHandle_CreateCircleShape),
    ORRERY_ENTRY_POINT(BodyHandle_CreateCapsuleShape),
    ORRERY_ENTRY_POINT(BodyHandle_CreatePolygonShape),
    ORRERY_ENTRY_POINT(BodyHandle_CreateSegmentShape),
    ORRERY_ENTRY_POINT(BodyHandle_CreateChainSegmentShape),
};

}  // namespace

// Returns the same table that registration uses, without registering anything. The array has
// static storage, so it lasts as long as the program.
BindingTable PhysicsSettingsBindings_Bindings() { return kBindings; }

void PhysicsSettingsBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
