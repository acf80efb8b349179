/*
 * Connects script calls that carry a world handle's address to the 2D world operations, and
 * answers a few fixed library values. Most operations need no body here: WorldEntry and WorldOut
 * read the handle and forward the arguments, with the result returned or written to an out
 * address. The two option setters instead go through SetUnderWorldLock, which uses the shared
 * settings object for its registry and its locking switch, then validates the handle before
 * storing. Stepping passes through a limit on the iteration count. The table at the end ties
 * script-visible names to these functions, and PhysicsWorldBindings_RegisterBindings hands it
 * over.
 */
#include "bindings/physics2d/physics_world_bindings.h"

#include <cstring>

#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_ops.h"
#include "physics2d/physics_world_registry.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// The two option setters: the world's write lock (looked up without the
// registry lock) held while world locking is on, across the test and the
// store; released on every path.
template <class Store>
void SetUnderWorldLock(const uint32_t* handle, int32_t invalidLine, Store&& store) {
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    // With no settings object or no registry there is neither a lock to look up nor a record to
    // write, so the call ends without a log line. That differs from an invalid handle, which is
    // reported below.
    if (settings == nullptr || settings->registry == nullptr) return;
    // The switch is read once and kept. PhysicsSettings2D_SetWorldLocking may change it while this
    // call runs, and reading it again at the end could leave the lock held or release one that was
    // not taken.
    const bool locking = settings->worldLocking != 0;
    // The handle is read from the script's memory once, so the lock lookup, the validity test and
    // the store all concern the same world even if that memory changes meanwhile.
    const uint32_t key = *handle;
    RwLock64* lock = PhysicsWorldRegistry_GetWorldLock(PhysicsHub2D_GetSettings()->registry, &key);
    if (locking) RwLock64_WriteLock(lock);
    // Tested after the lock is taken, not before. Otherwise another holder of the lock could
    // invalidate the world between the test and the store.
    if (PhysicsIds_WorldKeyIsValid(key)) {
        store(key, settings->registry);
    } else {
        // Logged while the lock is still held if locking is on. The line number comes from the
        // caller, so the log tells the two setters apart: 0x6F6 for the record flag, 0x73A for the
        // library flag.
        Binding_LogError(__FILE__, invalidLine, kLogModePhysics, 0,
                         "The 2D physics world handle does not name a live world.");
    }
    // Uses the saved switch, so it pairs exactly with the write lock above. A store callback must
    // therefore not release the lock itself.
    if (locking) RwLock64_WriteUnlock(lock);
}

// A count of 0 or below takes the world's own counts.
bool StepWithCheckedCount(uint32_t world, float dt, int32_t iterations) {
    // The check precedes the step so that a refused count leaves the world untouched. Scripts
    // reach PhysicsWorld_Step through this wrapper, because the table binds that name to it.
    PhysicsScript_RequireSolverCount(iterations);
    return PhysicsWorld_Step(world, dt, iterations);
}

}  // namespace

void PhysicsScript_RequireSolverCount(int32_t count) {
    // The limit itself is allowed: 1000 passes and 1001 raises. Zero and negative counts pass as
    // well, since they have a meaning of their own for the step.
    if (count <= kPhysicsScriptMaxSolverCount) return;
    ScriptError error{};
    // The message spells the limit out as text. If the constant changes, the build stops here
    // until the message is changed with it.
    static_assert(kPhysicsScriptMaxSolverCount == 1000, "the message names the limit");
    Script_MakeOutOfRangeError(&error, "The solver iteration count %d is more than 1000", count);
    Script_RaiseIfPending(error);
}

// The answer describes the moment of the call, and no world lock is taken in this function. The
// option setters therefore test the key again for themselves instead of relying on an earlier call
// to this one.
bool PhysicsWorldHandle_IsValid(const uint32_t* world) { return PhysicsIds_WorldKeyIsValid(*world); }

void PhysicsWorld_SetRecordFlag(const uint32_t* world, uint8_t flag) {
    SetUnderWorldLock(world, 0x6F6, [flag](uint32_t key, PhysicsWorldRegistry* registry) {
        // The record is used without a null test, which rests on SetUnderWorldLock having just
        // accepted the key. Calling this store from elsewhere would need the same check first.
        PhysicsWorldRecord* record = PhysicsWorldRegistry_FindRecord(registry, &key);
        record->paused = flag != 0 ? 1 : 0;
        // The full key is kept beside the flag, so the record also tells which handle the flag was
        // set through.
        record->pausedKey = key;
    });
}

void PhysicsWorld_SetLibraryFlag(const uint32_t* world, uint8_t flag) {
    SetUnderWorldLock(world, 0x73A, [flag](uint32_t key, PhysicsWorldRegistry*) {
        // The step test runs inside the callback, after the handle was accepted and under the
        // write lock if locking is on. The registry argument is unused here, yet a missing
        // registry still ends the call early in SetUnderWorldLock.
        if (!PhysicsIds_WorldIsLocked(key)) PhysicsWorld_ApplyLibraryFlag(key, flag != 0);
    });
}

void PhysicsWorld_GetDefinition(const uint32_t* world, WorldDefinition2D* out) {
    // Working space for PhysicsWorld_ReadDefinition. The copy follows the pointer that function
    // returns, which may refer to this local, so the local has to outlive the copy.
    WorldDefinition2D area;
    WorldDefinition2D_Copy(out, PhysicsWorld_ReadDefinition(&area, *world));
}

// The first argument is ignored, and the table entry marks position 0 as one whose address may be
// null. The default is built in a local area first and then copied to the caller, as in
// PhysicsWorld_GetDefinition.
void WorldDefinitionTable_GetDefault(const void*, WorldDefinitionTable2D* out) {
    WorldDefinitionTable2D area;
    WorldDefinitionTable_Copy(out, WorldDefinitionTable_BuildDefault(&area));
}

void PhysicsEntry16_GetDefaults(const void*, PhysicsEntry16* out) {
    // Writes five consecutive entries, not one: at 16 bytes each the caller must provide 80 bytes.
    // Each entry becomes {0, 0, 1}.
    for (int i = 0; i < 5; ++i) out[i] = PhysicsEntry16_Default;
}

ScriptObject* PhysicsWorld_GetOwnerObject(const uint32_t* world) {
    // Reads the handle from its address, asks PhysicsWorld_GetOwner, and returns the result in
    // script object form.
    return ScriptObjectEntry<&PhysicsWorld_GetOwner, TargetWord>::Call(world);
}

void PhysicsWorld_CallWithObject(const uint32_t* world, const EngineObject* object) {
    // The counterpart of PhysicsWorld_GetOwnerObject: the object given here is passed to
    // PhysicsWorld_SetOwner for the same handle.
    ScriptEntry<&PhysicsWorld_SetOwner, TargetWord, ArgObject>::Call(world, object);
}

// Converts both strings, discards the texts and returns 0. What a script can notice is an error
// raised by one of the conversions.
int32_t StringPairStub(const ScriptStringView* first, const ScriptStringView* second) {
    ScriptStringArg a, b;
    // The const_cast is there because ScriptStringArg_Init takes a non-const view, while the entry
    // point promises its callers const ones.
    ScriptStringArg_Init(&a, const_cast<ScriptStringView*>(first));
    ScriptStringArg_Marshal(&a);
    // The first text is released even when the second one raises.
    struct Release {
        // Doubles as the on/off switch: while it is non-null the destructor releases the text it
        // points to, and null disarms it.
        ScriptStringArg* arg;
        ~Release() {
            if (arg != nullptr) ShortString_Destroy(arg->text);
        }
    } releaseFirst{&a};
    ScriptStringArg_Init(&b, const_cast<ScriptStringView*>(second));
    ScriptStringArg_Marshal(&b);
    // Disarms the guard before the explicit release. Left armed, it would destroy the first text a
    // second time when the function returns.
    releaseFirst.arg = nullptr;
    ShortString_Destroy(a.text);
    ShortString_Destroy(b.text);
    return 0;
}

int32_t PhysicsWorldRegistry_GetWorldCount() {
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    // The settings pointer is tested first because the registry is read through it.
    if (settings == nullptr || settings->registry == nullptr) return 0;
    return PhysicsWorldRegistry_CountWorlds(settings->registry);
}

namespace {

// The library's fixed values at the current length scale.
float PhysicsConstants_GetLinearSlop() { return PhysicsLengthScale2D * 0.005f; }
// Lengths here scale with the current length scale: at scale 1 this is 0.01, at scale 100 it is 1.
// The value is computed on each call, so a script that caches it misses a later change of scale.
float PhysicsConstants_GetPolygonRadius() { return PhysicsLengthScale2D * 0.01f; }
// Ten times the polygon radius: 0.1 at scale 1. If the radius factor above changes, the 0.01 here
// has to change with it to keep that ratio.
float PhysicsConstants_GetAabbExtension() { return PhysicsLengthScale2D * 0.01f * 10.0f; }
float PhysicsConstants_GetMaxTranslation() { return PhysicsLengthScale2D * 2.0f; }
// Two degrees in radians, about 0.0349. Angles do not depend on the unit of length, so the length
// scale is not applied.
float PhysicsConstants_GetAngularSlop() { return 2.0f / 180.0f * 3.14159265f; }
// The offset added before truncating a float to round it half up.
float PhysicsConstants_GetRoundingOffset() { return 0.5f; }
// A quarter turn, about 1.5708 radians, passed through AngularValue_Convert before it is returned.
// The result is therefore in that function's form, unlike the angular slop above, which is
// returned as plain radians.
float PhysicsConstants_GetMaxRotation() { return AngularValue_Convert(0.5f * 3.14159265f); }
int32_t PhysicsConstants_GetInteger1() { return 4256; }
int32_t PhysicsConstants_GetInteger2() { return 7; }

// The world's operations with the world handle read from the first address.
template <auto Operation, class... Forms>
inline constexpr auto& WorldEntry = ScriptEntry<Operation, TargetWord, Forms...>::Call;
// Like WorldEntry, but for operations whose result goes to an out address. Both are references to
// functions, so taking their address in the table gives the function pointer itself.
template <auto Operation, class... Forms>
inline constexpr auto& WorldOut = ScriptOutEntry<Operation, TargetWord, Forms...>::Call;

// Entries built from templates give their name as a string, since an instantiation has no plain
// identifier, so the name and the operation have to be kept in step by hand. The Forms after an
// operation describe its arguments following the world handle, in order. Operations without a
// world handle use the ScriptStatic forms, which have no TargetWord. The numbers after
// ORRERY_ENTRY_POINT_NULL_ADDRESS are argument positions counted from 0, so StringPairStub lists
// both of its strings.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(PhysicsWorld_Create),
    Binding("PhysicsWorld_GetGravity", &WorldOut<&PhysicsWorld_GetGravity>),
    Binding("PhysicsWorld_SetGravity", &WorldEntry<&PhysicsWorld_SetGravity, ArgSame>),
    Binding("PhysicsWorld_GetAllowSleep", &WorldEntry<&PhysicsWorld_GetAllowSleep>),
    Binding("PhysicsWorld_SetAllowSleep", &WorldEntry<&PhysicsWorld_SetAllowSleep, ArgFlag>),
    Binding("PhysicsWorld_GetContinuous", &WorldEntry<&PhysicsWorld_GetContinuous>),
    Binding("PhysicsWorld_SetContinuous", &WorldEntry<&PhysicsWorld_SetContinuous, ArgFlag>),
    Binding("PhysicsWorld_GetSubStepping", &WorldEntry<&PhysicsWorld_GetSubStepping>),
    Binding("PhysicsWorld_SetSubStepping", &WorldEntry<&PhysicsWorld_SetSubStepping, ArgFlag>),
    Binding("PhysicsWorld_GetJointCount", &WorldEntry<&PhysicsWorld_GetJointCount>),
    Binding("PhysicsWorld_GetContactCount", &WorldEntry<&PhysicsWorld_GetContactCount>),
    Binding("PhysicsWorld_GetAwakeBodyCount", &WorldEntry<&PhysicsWorld_GetAwakeBodyCount>),
    Binding("PhysicsWorld_ShiftOrigin", &WorldEntry<&PhysicsWorld_ShiftOrigin, ArgSame>),
    Binding("PhysicsWorld_Destroy", &WorldEntry<&PhysicsWorld_Destroy>),
    Binding("PhysicsWorld_Step", &WorldEntry<&StepWithCheckedCount, ArgSame, ArgSame>),
    Binding("PhysicsWorld_GetBodyCount", &WorldEntry<&PhysicsWorld_GetBodyCount>),
    Binding("PhysicsWorld_GetRecordFlag", &WorldEntry<&PhysicsWorld_GetRecordFlag>),
    Binding("PhysicsWorld_GetLibraryFlag", &WorldEntry<&PhysicsWorld_GetLibraryFlag>),
    Binding("PhysicsWorld_CountBodiesAtPoint", &WorldEntry<&PhysicsWorld_CountBodiesAtPoint, ArgLocalCopy>),
    Binding("PhysicsWorld_CountBodiesInCircle", &WorldEntry<&PhysicsWorld_CountBodiesInCircle, ArgLocalCopy>),
    Binding("PhysicsWorld_SetBodiesAwake", &WorldEntry<&PhysicsWorld_SetBodiesAwake, ArgSame, ArgFlag>),
    Binding("PhysicsWorld_SetBodiesVelocity",
            &WorldEntry<&PhysicsWorld_SetBodiesVelocity, ArgSame, ArgSame, ArgByValue>),
    Binding("PhysicsWorld_GetBounds", &WorldOut<&PhysicsWorld_GetBounds>),
    Binding("PhysicsWorld_GetCounts", &WorldOut<&PhysicsWorld_GetCounts>),
    Binding("PhysicsWorld_GetProfile", &WorldOut<&PhysicsWorld_GetProfile>),
    Binding("PhysicsWorld_GetBodyAt", &WorldOut<&PhysicsWorld_GetBodyAt, ArgSame>),
    Binding("PhysicsWorld_GetJointAt", &WorldOut<&PhysicsWorld_GetJointAt, ArgSame>),
    Binding("PhysicsWorld_FindBody", &WorldOut<&PhysicsWorld_FindBody, ArgFlag, ArgSame>),
    Binding("PhysicsWorld_GetBodyState", &WorldOut<&PhysicsWorld_GetBodyState, ArgSame>),
    Binding("PhysicsWorld_GetShapeDistance",
            &WorldOut<&PhysicsWorld_GetShapeDistance, ArgSame, ArgSame, ArgSame>),
    Binding("PhysicsWorld_GetChildDistance",
            &WorldOut<&PhysicsWorld_GetChildDistance, ArgSame, ArgSame, ArgSame, ArgSame>),
    Binding("PhysicsWorld_GetShapeDistanceMoved",
            &WorldOut<&PhysicsWorld_GetShapeDistanceMoved, ArgSame, ArgSame, ArgSame, ArgByValue>),
    Binding("PhysicsWorld_SweepShape",
            &WorldOut<&PhysicsWorld_SweepShape, ArgSame, ArgLocalCopy, ArgSame, ArgSame, ArgSame>),
    Binding("PhysicsWorld_SweepShapeFrom", &WorldOut<&PhysicsWorld_SweepShapeFrom, ArgSame, ArgLocalCopy,
                                                     ArgSame, ArgSame, ArgSame, ArgByValue>),
    Binding("PhysicsWorld_GetBodyCountInto",
            &ScriptStaticOutEntry<&PhysicsWorld_GetBodyCountInto, ArgSame>::Call),
    Binding("PhysicsWorld_GetWorldAt", &ScriptStaticOutEntry<&PhysicsWorld_GetWorldAt, ArgSame>::Call),
    Binding("PhysicsWorld_GetSettings", &WorldOut<&PhysicsWorld_GetSettings>),
    Binding("WorldSettings2D_GetDefault", &ScriptStaticOutEntry<&WorldSettings2D_GetDefault>::Call),
    Binding("PhysicsWorld_SetBodiesEnabled", &WorldEntry<&PhysicsWorld_SetBodiesEnabled, ArgFlag>),
    Binding("PhysicsWorld_SetBodiesSleepAllowed", &WorldEntry<&PhysicsWorld_SetBodiesSleepAllowed, ArgFlag>),
    Binding("PhysicsWorld_SetBodiesBullet", &WorldEntry<&PhysicsWorld_SetBodiesBullet, ArgFlag>),
    Binding("PhysicsWorld_SetBodiesFixedRotation",
            &WorldEntry<&PhysicsWorld_SetBodiesFixedRotation, ArgFlag>),
    Binding("PhysicsWorld_SetBodiesAwakeAll", &WorldEntry<&PhysicsWorld_SetBodiesAwakeAll, ArgFlag>),
    Binding("PhysicsWorld_SetShapesSensor", &WorldEntry<&PhysicsWorld_SetShapesSensor, ArgFlag>),
    Binding("PhysicsWorld_GetShapeCount", &WorldEntry<&PhysicsWorld_GetShapeCount>),
    Binding("PhysicsWorld_GetSleepingBodyCount", &WorldEntry<&PhysicsWorld_GetSleepingBodyCount>),
    Binding("PhysicsWorld_GetStaticBodyCount", &WorldEntry<&PhysicsWorld_GetStaticBodyCount>),
    Binding("PhysicsWorld_GetKinematicBodyCount", &WorldEntry<&PhysicsWorld_GetKinematicBodyCount>),
    Binding("PhysicsWorld_GetDynamicBodyCount", &WorldEntry<&PhysicsWorld_GetDynamicBodyCount>),
    Binding("PhysicsWorld_GetEnabledBodyCount", &WorldEntry<&PhysicsWorld_GetEnabledBodyCount>),
    Binding("PhysicsWorld_GetProxyCount", &WorldEntry<&PhysicsWorld_GetProxyCount>),
    Binding("PhysicsWorld_GetTreeHeight", &WorldEntry<&PhysicsWorld_GetTreeHeight>),
    Binding("PhysicsWorld_GetTreeBalance", &WorldEntry<&PhysicsWorld_GetTreeBalance>),
    Binding("PhysicsWorld_GetTreeQuality", &WorldEntry<&PhysicsWorld_GetTreeQuality>),
    Binding("PhysicsWorld_GetBulletBodyCount", &WorldEntry<&PhysicsWorld_GetBulletBodyCount>),
    Binding("PhysicsWorld_GetSensorShapeCount", &WorldEntry<&PhysicsWorld_GetSensorShapeCount>),
    Binding("PhysicsWorld_GetTouchingContactCount", &WorldEntry<&PhysicsWorld_GetTouchingContactCount>),
    Binding("PhysicsWorld_GetTotalMass", &WorldEntry<&PhysicsWorld_GetTotalMass>),
    Binding("PhysicsWorld_GetKineticEnergy", &WorldEntry<&PhysicsWorld_GetKineticEnergy>),
    Binding("PhysicsWorld_IsStepping", &WorldEntry<&PhysicsWorld_IsStepping>),
    Binding("PhysicsWorld_ClearForces", &WorldEntry<&PhysicsWorld_ClearForces>),
    Binding("PhysicsWorld_GetAutoClearForces", &WorldEntry<&PhysicsWorld_GetAutoClearForces>),
    Binding("PhysicsWorld_GetChainCount", &WorldEntry<&PhysicsWorld_GetChainCount>),
    Binding("PhysicsWorld_GetJointCountOfType", &WorldEntry<&PhysicsWorld_GetJointCountOfType, ArgSame>),
    Binding("PhysicsWorld_GetShapeCountOfType", &WorldEntry<&PhysicsWorld_GetShapeCountOfType, ArgSame>),
    Binding("PhysicsWorld_GetDisabledBodyCount", &WorldEntry<&PhysicsWorld_GetDisabledBodyCount>),
    Binding("PhysicsWorld_GetFixedRotationBodyCount", &WorldEntry<&PhysicsWorld_GetFixedRotationBodyCount>),
    Binding("PhysicsWorld_GetSleepAllowedBodyCount", &WorldEntry<&PhysicsWorld_GetSleepAllowedBodyCount>),
    Binding("PhysicsWorld_GetShapelessBodyCount", &WorldEntry<&PhysicsWorld_GetShapelessBodyCount>),
    Binding("PhysicsWorld_GetJointedBodyCount", &WorldEntry<&PhysicsWorld_GetJointedBodyCount>),
    Binding("PhysicsWorld_GetMaxLinearSpeed", &WorldEntry<&PhysicsWorld_GetMaxLinearSpeed>),
    Binding("PhysicsWorld_GetMaxAngularSpeed", &WorldEntry<&PhysicsWorld_GetMaxAngularSpeed>),
    Binding("PhysicsWorld_GetHeaviestBodyMass", &WorldEntry<&PhysicsWorld_GetHeaviestBodyMass>),
    Binding("PhysicsWorld_GetAngularMomentum", &WorldEntry<&PhysicsWorld_GetAngularMomentum>),
    Binding("PhysicsWorld_GetPotentialEnergy", &WorldEntry<&PhysicsWorld_GetPotentialEnergy>),
    Binding("PhysicsWorld_GetContactPointCount", &WorldEntry<&PhysicsWorld_GetContactPointCount>),
    Binding("PhysicsWorld_GetSensorContactCount", &WorldEntry<&PhysicsWorld_GetSensorContactCount>),
    Binding("PhysicsWorld_GetActiveContactCount", &WorldEntry<&PhysicsWorld_GetActiveContactCount>),
    Binding("PhysicsWorld_SetBodiesGravityScale", &WorldEntry<&PhysicsWorld_SetBodiesGravityScale, ArgSame>),
    Binding("PhysicsWorld_SetBodiesLinearDamping",
            &WorldEntry<&PhysicsWorld_SetBodiesLinearDamping, ArgSame>),
    Binding("PhysicsWorld_SetBodiesAngularDamping",
            &WorldEntry<&PhysicsWorld_SetBodiesAngularDamping, ArgSame>),
    Binding("PhysicsWorld_GetReport", &WorldOut<&PhysicsWorld_GetReport>),
    Binding("PhysicsWorld_GetMassCenter", &WorldOut<&PhysicsWorld_GetMassCenter>),
    Binding("PhysicsWorld_GetMomentum", &WorldOut<&PhysicsWorld_GetMomentum>),
    Binding("PhysicsWorld_GetBodyTypeCounts", &WorldOut<&PhysicsWorld_GetBodyTypeCounts>),
    Binding("PhysicsWorld_GetContactCounts", &WorldOut<&PhysicsWorld_GetContactCounts>),
    Binding("PhysicsWorld_GetTree", &WorldOut<&PhysicsWorld_GetTree>),
    Binding("PhysicsWorld_GetAwakeBounds", &WorldOut<&PhysicsWorld_GetAwakeBounds>),
    Binding("PhysicsWorld_GetEnergy", &WorldOut<&PhysicsWorld_GetEnergy>),
    Binding("PhysicsWorld_GetShapeAt", &WorldOut<&PhysicsWorld_GetShapeAt, ArgSame>),
    Binding("PhysicsWorld_GetChainAt", &WorldOut<&PhysicsWorld_GetChainAt, ArgSame>),
    Binding("PhysicsWorld_GetContactAt", &WorldOut<&PhysicsWorld_GetContactAt, ArgSame>),
    Binding("PhysicsWorld_GetContactDetail", &WorldOut<&PhysicsWorld_GetContactDetail, ArgSame>),
    Binding("PhysicsWorld_GetBodyDistance",
            &WorldOut<&PhysicsWorld_GetBodyDistance, ArgSame, ArgSame, ArgSame>),
    Binding("WorldReport2D_GetDefault", &ScriptStaticOutEntry<&WorldReport2D_GetDefault>::Call),
    Binding("PhysicsWorlds_CountBodiesInCircle",
            &ScriptStaticEntry<&PhysicsWorlds_CountBodiesInCircle, ArgLocalCopy>::Call),
    ORRERY_ENTRY_POINT(PhysicsWorldHandle_IsValid),
    ORRERY_ENTRY_POINT(PhysicsWorld_SetRecordFlag),
    ORRERY_ENTRY_POINT(PhysicsWorld_SetLibraryFlag),
    ORRERY_ENTRY_POINT(PhysicsWorld_GetDefinition),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(WorldDefinitionTable_GetDefault, 0),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(PhysicsEntry16_GetDefaults, 0),
    ORRERY_ENTRY_POINT(PhysicsWorld_GetOwnerObject),
    ORRERY_ENTRY_POINT(PhysicsWorld_CallWithObject),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(StringPairStub, 0, 1),
    ORRERY_ENTRY_POINT(PhysicsWorldRegistry_GetWorldCount),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetLinearSlop),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetPolygonRadius),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetAabbExtension),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetMaxTranslation),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetAngularSlop),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetRoundingOffset),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetMaxRotation),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetInteger1),
    ORRERY_ENTRY_POINT(PhysicsConstants_GetInteger2),
};

}  // namespace

// Gives access to the table without registering it.
BindingTable PhysicsWorldBindings_Bindings() { return kBindings; }

// Registers the same array that PhysicsWorldBindings_Bindings returns, so a new entry in kBindings
// shows up in both.
void PhysicsWorldBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
