// The process-wide settings of the external 3D simulation, the switch that
// turns collisions between two shapes off and on, the mode-pair asset and
// the record-gated refresh. Main thread.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/identity/engine_object.h"
#include "simulation/external_dispatch.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class SimShapeComponent;

class SimGlobalSettings : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimGlobalSettings(uint16_t label);
    ~SimGlobalSettings() override;

    uint32_t* layerMaskTable;  // 32 entries, one per layer
    int32_t defaultModePairId = 0;
    Vector3f accelerationVector{0.0f, -9.81f, 0.0f};
    Vector3f listenedVector{};
    float globalScalarA = 0, globalScalarB = 0, globalScalarC = 0, globalScalarD = 0;
    float sceneScalar = 0;
    float globalScalarE = 0, globalScalarF = 0;
    int32_t countA = 6;
    int32_t countB = 1;
    int32_t intSetting = 0;
    uint8_t sentFlag = 0;
    uint8_t queryIncludeDefault = 1;
    uint8_t queryExtraFlag = 0;
    uint8_t prepareQueries = 0;
    uint8_t notifiedFlagA = 0, plainFlag = 0, notifiedFlagB = 0;
};

ClassRecord* SimGlobalSettings_Class();

// May be null; only the mode-pair setters test it.
extern SimGlobalSettings* g_simGlobalSettings;
void SimGlobalSettings_Create();
void SimGlobalSettings_Destroy();

// The layer mask of a layer; layers outside 0..31 read 0xfffffffb.
uint32_t SimGlobalSettings_LayerMask(int32_t layer);

class SimModePairAsset : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimModePairAsset(uint16_t label) : EngineObject(label) {}
    uint64_t modePairHandle = 0;
    int32_t modeFirst = 0;
    int32_t modeSecond = 0;
};

ClassRecord* SimModePairAsset_Class();

inline constexpr DispatchCommandId kSimGlobalRefresh = 0x04000006;
inline constexpr DispatchCommandId kSimGlobalAskRefresh = 0x04000007;
inline constexpr DispatchCommandId kSimGlobalSentFlag = 0x0400000c;
inline constexpr DispatchCommandId kSimGlobalModePair = 0x0400000f;
inline constexpr DispatchCommandId kSimSceneScalar = 0x08000005;
inline constexpr DispatchCommandId kSimShapePairQuery = 0x10000012;
inline constexpr DispatchCommandId kSimShapePairIgnore = 0x10000013;

#pragma pack(push, 1)
struct PairQueryPayload {
    uint16_t slotA;
    uint16_t slotB;
    uint8_t answer;
};
struct PairIgnorePayload {
    uint64_t shapeA;
    uint64_t shapeB;
    uint16_t slotA;
    uint16_t slotB;
    uint8_t ignore;
};
struct ModePairPayload {
    int32_t modeFirst;
    int32_t modeSecond;
};
#pragma pack(pop)
static_assert(sizeof(PairQueryPayload) == 5);
static_assert(sizeof(PairIgnorePayload) == 21);

// Engine services of the settings; unset ones do nothing.
struct SimSettingsServices {
    void (*listenerChanged)(const Vector3f* field) = nullptr;  // the settings listener, when one exists
    void (*refresh)(SimGlobalSettings* settings) = nullptr;    // after the default mode pair changed
};
extern HookSlot<SimSettingsServices> g_simSettingsServices;
void SimSettingsServices_InstallHooks(const SimSettingsServices& hooks);
void SimSettingsServices_UninstallHooks();
// Re-applies the settings after the default mode pair changed; nothing unset.
void SimSettings_Refresh(SimGlobalSettings* settings);

// Setters of settings values that store and forward themselves (unset:
// store only).
struct SimSettingsServiceSetters {
    void (*setAcceleration)(SimGlobalSettings* settings, const Vector3f* value) = nullptr;
    void (*setScalar)(SimGlobalSettings* settings, float SimGlobalSettings::*field, float value) = nullptr;
    void (*setPairWithFlag)(SimGlobalSettings* settings, int32_t a, int32_t b, bool flag) = nullptr;
    void (*setPair)(SimGlobalSettings* settings, int32_t a, int32_t b) = nullptr;
};
extern HookSlot<SimSettingsServiceSetters> SimSettings_ServiceSetters;
void SimSettingsServiceSetters_InstallHooks(const SimSettingsServiceSetters& hooks);
void SimSettingsServiceSetters_UninstallHooks();

// Operations on a settings object named by its first word; unset ones do
// nothing.
struct SimSettingsObjectServices {
    void (*first)(SimGlobalSettings* settings, int32_t object) = nullptr;
    void (*second)(SimGlobalSettings* settings, int32_t object) = nullptr;
    void (*scaled)(SimGlobalSettings* settings, int32_t object, float value, float constant, uint16_t a,
                   uint16_t b) = nullptr;
};
extern HookSlot<SimSettingsObjectServices> SimSettings_ObjectServices;
void SimSettingsObjectServices_InstallHooks(const SimSettingsObjectServices& hooks);
void SimSettingsObjectServices_UninstallHooks();

// The static scene operations of the simulation side; unset ones do nothing.
struct SimSceneServices {
    void (*withSettings)(SimGlobalSettings* settings, int32_t a, int32_t b) = nullptr;
    void (*withScene)(const int32_t* scene, int32_t sceneId, bool flag, int32_t c) = nullptr;
    void (*byId)(int32_t sceneId) = nullptr;
    void (*byId64)(int64_t sceneId) = nullptr;
};
extern HookSlot<SimSceneServices> SimScene_Services;
void SimSceneServices_InstallHooks(const SimSceneServices& hooks);
void SimSceneServices_UninstallHooks();

// Static operations that only forward to the services above (and to the
// query preparation pair); the object and scene arguments are read for
// their first word.
void SimSettings_ForwardPairWithFlag(int32_t a, int32_t b, bool flag);
void SimSettings_ForwardPair(int32_t a, int32_t b);
void SimSettings_ForwardObjectFirst(const int32_t* object);
void SimSettings_ForwardObjectSecond(const int32_t* object);
void SimSettings_ForwardObjectScaled(const int32_t* object, float value, uint16_t a, uint16_t b);
void SimSettings_PrepareQueriesNow();
void SimSettings_FinishQueriesNow();
void SimScene_ForwardWithSettings(int32_t a, int32_t b);
void SimScene_ForwardWithScene(const int32_t* scene, bool flag, int32_t c);
void SimScene_ForwardById(const int32_t* scene);
void SimScene_ForwardById64(const int64_t* scene);
// The constant float that the scaled object operation passes.
inline constexpr float kSimObjectScaledConstant = 1.0f;

void SimSettings_SetAccelerationVector(const Vector3f* value);
void SimSettings_SetGlobalScalarA(float value);
void SimSettings_SetGlobalScalarB(float value);
void SimSettings_SetGlobalScalarD(float value);
void SimSettings_SetGlobalScalarE(float value);
void SimSettings_SetListenedVector(const Vector3f* value);
void SimSettings_SetGlobalScalarC(float value);
void SimSettings_SetSceneScalar(float value);
void SimSettings_SetGlobalScalarF(float value);
void SimSettings_SetCountA(int32_t value);
void SimSettings_SetCountB(int32_t value);
void SimSettings_SetIntSetting(int32_t value);
void SimSettings_SetSentFlag(uint8_t value);
void SimSettings_SetQueryIncludeDefault(uint8_t value);
void SimSettings_SetQueryExtraFlag(uint8_t value);
void SimSettings_SetPlainFlag(uint8_t value);
void SimSettings_SetPrepareQueries(uint8_t value);
void SimSettings_SetNotifiedFlagA(uint8_t value);
void SimSettings_SetNotifiedFlagB(uint8_t value);

// The override records: their storage and count.
struct SimSettingsRecordsView {
    const void* data;
    uint64_t count;
};
SimSettingsRecordsView SimSettings_RecordsView();

// When bit 2 of the active record's flags is set: ask, and refresh when asked to.
void SimSettings_RecordGatedRefresh();

// The collision switch. A null shape answers false / does nothing.
bool SimShapePair_IsIgnored(SimShapeComponent* a, SimShapeComponent* b);
void SimShapePair_SetIgnored(SimShapeComponent* a, SimShapeComponent* b, bool ignore);

void SimModePair_SetFirst(SimModePairAsset* asset, int32_t value);
void SimModePair_SetSecond(SimModePairAsset* asset, int32_t value);

}  // namespace orrery
