/*
 * Owns the one global settings object and offers free functions to change it, to ignore collisions
 * between pairs of shapes and to set the two modes of a mode pair asset. Setters differ in what
 * follows the store: some only write the field, some notify listeners, some also send a command
 * through ExternalDispatchFn, and some leave the work to a hook. SimGlobalSettings_Create has to
 * run before nearly all of them, because they use the global pointer unchecked. The Forward
 * functions near the end add the settings object or a constant where needed and pass their
 * arguments to a hook.
 */
#include "simulation/sim_global_settings.h"

#include <algorithm>

#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "simulation/sim_log.h"
#include "simulation/sim_module.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_vector_settings.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// Null before Create and after Destroy. G() dereferences it without a test.
SimGlobalSettings* g_simGlobalSettings = nullptr;
// Each slot holds a table of replaceable functions. Most are reached through Call, but
// setAcceleration and setScalar are compared with null first, because their callers have a
// fallback of their own.
ORRERY_HOOK_SLOT(SimSettingsServices, g_simSettingsServices, SimSettingsServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsServices, listenerChanged),
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsServices, refresh))
ORRERY_HOOK_SLOT(SimSettingsServiceSetters, SimSettings_ServiceSetters, SimSettingsServiceSetters,
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsServiceSetters, setAcceleration),
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsServiceSetters, setScalar),
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsServiceSetters, setPairWithFlag),
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsServiceSetters, setPair))
ORRERY_HOOK_SLOT(SimSettingsObjectServices, SimSettings_ObjectServices, SimSettingsObjectServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsObjectServices, first),
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsObjectServices, second),
                 ORRERY_STANDIN_HOOK_FIELD(SimSettingsObjectServices, scaled))
ORRERY_HOOK_SLOT(SimSceneServices, SimScene_Services, SimSceneServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimSceneServices, withSettings),
                 ORRERY_STANDIN_HOOK_FIELD(SimSceneServices, withScene),
                 ORRERY_STANDIN_HOOK_FIELD(SimSceneServices, byId),
                 ORRERY_STANDIN_HOOK_FIELD(SimSceneServices, byId64))

namespace {

// Passed as the line number in the log calls below, in place of the real one, so the reported
// position does not move when this file is edited.
constexpr int32_t kNoSimObjectLine = 512;
constexpr int32_t kDifferentScenesLine = 519;
constexpr int32_t kCountMin = 1;
constexpr int32_t kCountMax = 255;
// All bits set except bit 2. Answered for layer numbers outside the table.
constexpr uint32_t kLayerMaskOutside = 0xfffffffbu;

SimGlobalSettings& G() { return *g_simGlobalSettings; }
void Notify() { ChangeNotify_Fire(g_simGlobalSettings); }
// Reduces a flag to 0 or 1 before it is stored or compared. Without it, setting 2 over a stored 1
// would look like a change and notify.
uint8_t Bool(uint8_t v) { return v != 0 ? 1 : 0; }

// Stores before notifying, so listeners already read the new value. For floats, NaN is unequal to
// itself, so setting NaN notifies each time.
template <class T>
void SetNotified(T& field, T value) {
    if (field == value) return;
    field = value;
    Notify();
}

// Target 0 and a zero address mean the command concerns no particular object. The payload is also
// where an answer comes back, and it may be null for a command that carries nothing.
void SendGlobal(DispatchCommandId command, void* payload) {
    const SimAddress address{0, 0};
    ExternalDispatchFn->dispatch(0, &address, command, payload);
}

// Sends to the shape's own handle at its own address; the shape must not be null.
void SendShape(SimShapeComponent* shape, DispatchCommandId command, void* payload) {
    const SimAddress address = SimShape_Address(shape);
    ExternalDispatchFn->dispatch(shape->shapeHandle, &address, command, payload);
}

}  // namespace

// The table is owned by this object and freed in the destructor. It begins with all bits set for
// each of the 32 layers.
SimGlobalSettings::SimGlobalSettings(uint16_t label) : EngineObject(label), layerMaskTable(new uint32_t[32]) {
    std::fill(layerMaskTable, layerMaskTable + 32, 0xffffffffu);
}
SimGlobalSettings::~SimGlobalSettings() { delete[] layerMaskTable; }

// A second call keeps the existing object and its values.
void SimGlobalSettings_Create() {
    if (g_simGlobalSettings == nullptr) g_simGlobalSettings = new SimGlobalSettings(1);
}
void SimGlobalSettings_Destroy() {
    delete g_simGlobalSettings;
    // Cleared so that a later Create builds a new object and does not keep the freed one.
    g_simGlobalSettings = nullptr;
}

// Layers such as -1 or 32 are answered without touching the settings object, so only valid layers
// need it to exist.
uint32_t SimGlobalSettings_LayerMask(int32_t layer) {
    if (layer < 0 || layer > 31) return kLayerMaskOutside;
    return G().layerMaskTable[layer];
}

namespace {
// An installed hook takes over completely: it receives the field as a member pointer and must
// store the value itself. The fallback only stores, with no comparison and no notification.
void ServiceScalar(float SimGlobalSettings::*field, float v) {
    if (SimSettings_ServiceSetters->setScalar != nullptr) {
        SimSettings_ServiceSetters->setScalar(g_simGlobalSettings, field, v);
    } else {
        G().*field = v;
    }
}
}  // namespace

void SimSettings_SetAccelerationVector(const Vector3f* v) {
    if (SimSettings_ServiceSetters->setAcceleration != nullptr) {
        SimSettings_ServiceSetters->setAcceleration(g_simGlobalSettings, v);
    } else {
        G().accelerationVector = *v;
    }
}
void SimSettings_SetGlobalScalarA(float v) { ServiceScalar(&SimGlobalSettings::globalScalarA, v); }
void SimSettings_SetGlobalScalarB(float v) { ServiceScalar(&SimGlobalSettings::globalScalarB, v); }
void SimSettings_SetGlobalScalarD(float v) { ServiceScalar(&SimGlobalSettings::globalScalarD, v); }
void SimSettings_SetGlobalScalarE(float v) { ServiceScalar(&SimGlobalSettings::globalScalarE, v); }

// The view borrows the records' storage and copies nothing, so it must not be kept across changes
// to that array.
SimSettingsRecordsView SimSettings_RecordsView() {
    return {g_simSettingsRecords.overrides.data, g_simSettingsRecords.overrides.count};
}

void SimSettings_SetListenedVector(const Vector3f* v) {
    if (Vector3_Equal(G().listenedVector, *v)) return;
    G().listenedVector = *v;
    // The hook gets the address of the stored vector, not the caller's, so the store has to come
    // first. General listeners are told last.
    g_simSettingsServices.Call(&SimSettingsServices::listenerChanged, &G().listenedVector);
    Notify();
}
void SimSettings_SetGlobalScalarC(float v) { SetNotified(G().globalScalarC, v); }
// The new value also has to reach the existing scenes, so each one is sent its own command after
// the notification. An equal value returns early and sends nothing.
void SimSettings_SetSceneScalar(float v) {
    if (G().sceneScalar == v) return;
    G().sceneScalar = v;
    Notify();
    LabeledArray<SimSceneRecord*> scenes;
    LabeledArray_Init(scenes, 1);
    SimScene_CollectAll(&scenes);
    for (SimSceneRecord* scene : scenes) {
        // Built anew for each scene because the dispatch gets a writable pointer; anything written
        // into it for one scene cannot carry over to the next.
        ScalarPayload payload{v};
        const SimAddress address{0, 0};
        ExternalDispatchFn->dispatch(scene->handle, &address, kSimSceneScalar, &payload);
    }
    LabeledArray_Free(scenes);
}
void SimSettings_SetGlobalScalarF(float v) { G().globalScalarF = v; }
// Clamping comes before the comparison: 300 is stored as 255, and a second 300 then equals the
// stored value and does not notify. 0 becomes 1.
void SimSettings_SetCountA(int32_t v) { SetNotified(G().countA, std::clamp(v, kCountMin, kCountMax)); }
void SimSettings_SetCountB(int32_t v) { SetNotified(G().countB, std::clamp(v, kCountMin, kCountMax)); }
void SimSettings_SetIntSetting(int32_t v) { SetNotified(G().intSetting, v); }
// Sends on each call, even when the flag has not changed, and does not notify.
void SimSettings_SetSentFlag(uint8_t v) {
    G().sentFlag = Bool(v);
    BytePayload payload{G().sentFlag};
    SendGlobal(kSimGlobalSentFlag, &payload);
}
void SimSettings_SetQueryIncludeDefault(uint8_t v) { G().queryIncludeDefault = Bool(v); }
void SimSettings_SetQueryExtraFlag(uint8_t v) { G().queryExtraFlag = Bool(v); }
void SimSettings_SetPlainFlag(uint8_t v) { G().plainFlag = Bool(v); }
// Notifies even when the value stays the same, unlike the two notified flags below.
void SimSettings_SetPrepareQueries(uint8_t v) {
    G().prepareQueries = Bool(v);
    Notify();
}
void SimSettings_SetNotifiedFlagA(uint8_t v) { SetNotified(G().notifiedFlagA, Bool(v)); }
void SimSettings_SetNotifiedFlagB(uint8_t v) { SetNotified(G().notifiedFlagB, Bool(v)); }

// Needs two approvals: bit 0x4 of the active settings, then a non-zero answer from the simulation.
// The answer starts at 0, so if nothing is written into it no refresh follows.
void SimSettings_RecordGatedRefresh() {
    if ((SimSettings_Active().flags & 0x4u) == 0) return;
    BytePayload answer{0};
    SendGlobal(kSimGlobalAskRefresh, &answer);
    if (answer.value != 0) SendGlobal(kSimGlobalRefresh, nullptr);
}

// A slot of 0 on the first shape means it has no ignore entry yet, so the answer is false without
// asking the simulation.
bool SimShapePair_IsIgnored(SimShapeComponent* a, SimShapeComponent* b) {
    if (a == nullptr || b == nullptr || a->ignoreSlot == 0) return false;
    PairQueryPayload payload{a->ignoreSlot, b->ignoreSlot, 0};
    SendShape(a, kSimShapePairQuery, &payload);
    return payload.answer != 0;
}

// Does nothing if the pair is already in the wanted state or both arguments are the same shape.
// Both owners must have a simulated object, and both must be in the same scene, before anything is
// sent.
void SimShapePair_SetIgnored(SimShapeComponent* a, SimShapeComponent* b, bool ignore) {
    if (a == nullptr || b == nullptr) return;
    if (SimShapePair_IsIgnored(a, b) == ignore || a == b) return;
    const SimObjectRecord* objectA = SimOwner_GetSimObject(a);
    if (objectA == nullptr) {
        SimLog_ObjectError("The shape's owner has no simulated object", __FILE__, kNoSimObjectLine,
                         a->instanceId);
        return;
    }
    const SimObjectRecord* objectB = SimOwner_GetSimObject(b);
    if (objectB == nullptr) {
        SimLog_ObjectError("The shape's owner has no simulated object", __FILE__, kNoSimObjectLine,
                         b->instanceId);
        return;
    }
    if (SimScene_Find(objectA->sceneId) != SimScene_Find(objectB->sceneId)) {
        SimLog_ObjectError("Collisions can only be switched between shapes in the same scene", __FILE__,
                         kDifferentScenesLine, a->instanceId);
        return;
    }
    PairIgnorePayload payload{a->shapeHandle, b->shapeHandle, a->ignoreSlot, b->ignoreSlot,
                              ignore ? uint8_t{1} : uint8_t{0}};
    SendShape(a, kSimShapePairIgnore, &payload);
    // The slots travel both ways: they go out with their current values and are read back after
    // the dispatch. Without storing them, a shape whose slot was 0 would still be reported as not
    // ignored by SimShapePair_IsIgnored.
    if (ignore) {
        a->ignoreSlot = payload.slotA;
        b->ignoreSlot = payload.slotB;
    }
    // Both shapes are applied again only after their slots are up to date.
    a->Apply();
    b->Apply();
}

namespace {
// Stores and notifies first, then refreshes the global settings if this asset is the default pair,
// and last updates the simulation. The refresh therefore happens even for an asset without a
// handle.
void SetMode(SimModePairAsset* asset, int32_t SimModePairAsset::*field, int32_t value) {
    if (asset->*field == value) return;
    asset->*field = value;
    ChangeNotify_Fire(asset);
    // An asset can be changed while no settings object exists, so the pointer is tested here,
    // unlike in G().
    if (g_simGlobalSettings != nullptr && g_simGlobalSettings->defaultModePairId != 0) {
        // Resolving takes a pointer to the id, so a local copy is passed and the stored id stays
        // out of reach.
        int32_t id = g_simGlobalSettings->defaultModePairId;
        if (ResolveInstanceId(&id) == asset) {
            SimSettings_Refresh(g_simGlobalSettings);
        }
    }
    if (asset->modePairHandle == 0) return;
    // The command takes both modes together, so the unchanged one is sent along with the new one.
    ModePairPayload payload{asset->modeFirst, asset->modeSecond};
    const SimAddress address{0, 0};
    ExternalDispatchFn->dispatch(asset->modePairHandle, &address, kSimGlobalModePair, &payload);
}
}  // namespace

void SimModePair_SetFirst(SimModePairAsset* a, int32_t v) { SetMode(a, &SimModePairAsset::modeFirst, v); }
void SimModePair_SetSecond(SimModePairAsset* a, int32_t v) { SetMode(a, &SimModePairAsset::modeSecond, v); }

void SimSettings_Refresh(SimGlobalSettings* settings) {
    g_simSettingsServices.Call(&SimSettingsServices::refresh, settings);
}

void SimSettings_ForwardPairWithFlag(int32_t a, int32_t b, bool flag) {
    SimSettings_ServiceSetters.Call(&SimSettingsServiceSetters::setPairWithFlag, g_simGlobalSettings, a, b,
                                    flag);
}
void SimSettings_ForwardPair(int32_t a, int32_t b) {
    SimSettings_ServiceSetters.Call(&SimSettingsServiceSetters::setPair, g_simGlobalSettings, a, b);
}
// The object is given by a pointer to its id, and the id is read here, so the pointer must be
// valid even if the hook does nothing.
void SimSettings_ForwardObjectFirst(const int32_t* object) {
    SimSettings_ObjectServices.Call(&SimSettingsObjectServices::first, g_simGlobalSettings, *object);
}
void SimSettings_ForwardObjectSecond(const int32_t* object) {
    SimSettings_ObjectServices.Call(&SimSettingsObjectServices::second, g_simGlobalSettings, *object);
}
// Adds kSimObjectScaledConstant between the value and the two 16-bit arguments; callers cannot
// choose it.
void SimSettings_ForwardObjectScaled(const int32_t* object, float value, uint16_t a, uint16_t b) {
    SimSettings_ObjectServices.Call(&SimSettingsObjectServices::scaled, g_simGlobalSettings, *object, value,
                                    kSimObjectScaledConstant, a, b);
}
void SimSettings_PrepareQueriesNow() { SimQuery_Prepare.Call(&SimQueryHooks::prepare); }
void SimSettings_FinishQueriesNow() { SimQuery_Prepare.Call(&SimQueryHooks::finish); }
void SimScene_ForwardWithSettings(int32_t a, int32_t b) {
    SimScene_Services.Call(&SimSceneServices::withSettings, g_simGlobalSettings, a, b);
}
// Passes the scene both as the caller's pointer and as the value read from it, while the two ById
// functions below pass only the value.
void SimScene_ForwardWithScene(const int32_t* scene, bool flag, int32_t c) {
    SimScene_Services.Call(&SimSceneServices::withScene, scene, *scene, flag, c);
}
void SimScene_ForwardById(const int32_t* scene) { SimScene_Services.Call(&SimSceneServices::byId, *scene); }
void SimScene_ForwardById64(const int64_t* scene) {
    SimScene_Services.Call(&SimSceneServices::byId64, *scene);
}

ORRERY_ENGINE_CLASS(SimModePairAsset, ::orrery::RootClassDescriptor_Get(), 3504, kClassStored)
ORRERY_ENGINE_CLASS(SimGlobalSettings, ::orrery::RootClassDescriptor_Get(), 3506, kClassStored)

}  // namespace orrery
