// The 2D physics module's global settings: tuning values of the simulation
// and the 32 x 32 layer collision matrix. Setters validate, store, run the
// change notification and, for half of the properties, hand the new state to
// the simulation through the apply operations. No setter compares with the
// old value. Script thread only.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct StaticSettingsVector {
    float x, y;
};
struct StaticSettingsBlock {
    uint32_t words[16];
};
static_assert(sizeof(StaticSettingsBlock) == 64);

class StaticSettingsObject : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit StaticSettingsObject(uint16_t label);
    ~StaticSettingsObject() override;

    StaticSettingsVector vectorSetting{0.0f, -9.81f};
    int32_t countSettingA = 8;
    int32_t countSettingB = 3;
    uint32_t wordSetting = 0;
    float floatSetting1 = 1.0f;
    float floatSetting2 = 0.1f;
    float floatSetting3 = 0.01f;
    float floatSetting4 = 0.005f;
    float floatSetting5 = 2.0f;
    float floatSetting6 = 0.05f;
    float floatSetting7 = 0.2f;
    float floatSetting8 = 8.0f;
    float floatSetting9 = 0.5f;
    float floatSetting10 = 0.01f;
    float floatSetting11 = 2.0f;
    float floatSetting12 = 0.5f;
    uint8_t flagSetting1 = 1;  // the trigger default: queries without a filter include triggers
    uint8_t flagSetting2 = 1;
    uint8_t flagSetting3 = 1;
    uint8_t flagSetting4 = 0;
    uint8_t unexposed = 0;  // the fifth of the run of flags
    uint8_t flagSetting5 = 0;
    uint8_t flagSetting6 = 1;
    int32_t simulationMode = 0;  // kSimulationModeManual: scripts step the scene's space by hand
    int32_t boundedCount = 64;
    float floatSetting13 = 0.1f;
    StaticSettingsBlock blockSetting{};
    uint32_t* layerCollisionMatrix;  // 32 rows; bit j of row i: layers i and j collide
};

// The simulation mode in which the engine leaves the scene's space to be
// stepped by hand; in every other mode the frame loop steps it.
inline constexpr int32_t kSimulationModeManual = 2;

// The one settings object; entry points dereference it without a test.
ClassRecord* StaticSettingsObject_Class();

extern StaticSettingsObject* g_staticSettingsObject;

// Whether queries without a filter of their own count trigger shapes.
inline uint8_t StaticSettings_TriggerDefault(const StaticSettingsObject* settings) {
    return settings->flagSetting1;
}

inline constexpr float SettingsLimitLow = 0.0001f;
inline constexpr float SettingsLimitMid = 1.0f;
inline constexpr float SettingsLimitHigh = 1000000.0f;
inline constexpr int32_t kBoundedCountMin = 2;
inline constexpr int32_t kBoundedCountMax = 1000000;

// The simulation side of the settings; each is given the object (or the
// block) and its result is not used. The physics module installs its own
// (settings_services_2d.h): the worlds take the settings and the gravity,
// the block is the job options, the second pair operation ignores the pair.
struct StaticSettingsServices {
    void (*apply)(StaticSettingsObject* settings) = nullptr;
    void (*applyVector)(StaticSettingsObject* settings) = nullptr;
    void (*normalizeBlock)(StaticSettingsBlock* block) = nullptr;
    void (*layerPairSet)(StaticSettingsObject* settings, int32_t a, int32_t b, bool value) = nullptr;
    void (*layerPairOther)(StaticSettingsObject* settings, int32_t a, int32_t b) = nullptr;
};
extern HookSlot<StaticSettingsServices> g_staticSettingsServices;
void StaticSettingsServices_InstallHooks(const StaticSettingsServices& hooks);
void StaticSettingsServices_UninstallHooks();

void StaticSettings_Apply(StaticSettingsObject* settings);
void StaticSettings_ApplyVector(StaticSettingsObject* settings);
void StaticSettings_NormalizeBlock(StaticSettingsBlock* block);
// The layer-pair operations of the settings object; nothing unset.
void StaticSettings_LayerPairSet(StaticSettingsObject* settings, int32_t first, int32_t second, bool value);
void StaticSettings_LayerPairOther(StaticSettingsObject* settings, int32_t first, int32_t second);
// The layers that collide with the layer (0 outside 0..31).
uint32_t StaticSettings_GetLayerMask(StaticSettingsObject* settings, int32_t layer);

// The float clamp of the setters: the lower test first, then a minimum with
// the value as second operand, so a NaN comes out unchanged.
inline float StaticSettings_ClampFloat(float value, float lower, float upper) {
    if (value < lower) return lower;
    return upper < value ? upper : value;
}

// Properties, in the order of their entry points.
int32_t StaticSettings_GetCountSettingA();
void StaticSettings_SetCountSettingA(int32_t value);
int32_t StaticSettings_GetCountSettingB();
void StaticSettings_SetCountSettingB(int32_t value);
void StaticSettings_GetVectorSetting(StaticSettingsVector* out);
void StaticSettings_SetVectorSetting(const StaticSettingsVector* value);
uint8_t StaticSettings_GetFlagSetting1();
void StaticSettings_SetFlagSetting1(uint8_t value);
uint8_t StaticSettings_GetFlagSetting2();
void StaticSettings_SetFlagSetting2(uint8_t value);
uint8_t StaticSettings_GetFlagSetting3();
void StaticSettings_SetFlagSetting3(uint8_t value);
uint8_t StaticSettings_GetFlagSetting4();
void StaticSettings_SetFlagSetting4(uint8_t value);
int32_t StaticSettings_GetSimulationMode();
void StaticSettings_SetSimulationMode(int32_t value);
void StaticSettings_GetWordSetting(uint32_t* out);
void StaticSettings_SetWordSetting(const uint32_t* value);
// The fifth of the run of flags that starts with the trigger default.
uint8_t StaticSettings_GetFifthFlag();
void StaticSettings_SetFifthFlag(uint8_t value);
uint8_t StaticSettings_GetFlagSetting5();
void StaticSettings_SetFlagSetting5(uint8_t value);
uint8_t StaticSettings_GetFlagSetting6();
void StaticSettings_SetFlagSetting6(uint8_t value);
float StaticSettings_GetFloatSetting13();
void StaticSettings_SetFloatSetting13(float value);
int32_t StaticSettings_GetBoundedCount();
void StaticSettings_SetBoundedCount(int32_t value);
void StaticSettings_GetBlockSetting(StaticSettingsBlock* out);
void StaticSettings_SetBlockSetting(const StaticSettingsBlock* value);
// floatSetting1 ... floatSetting12 by number (1-based); other numbers read 0
// and change nothing.
float StaticSettings_GetFloatSetting(int32_t number);
void StaticSettings_SetClampedFloat(int32_t number, float value);

// Layers outside 0..31 are logged and answered false.
bool StaticSettings_IsLayerPairIgnored(int32_t first, int32_t second);
void StaticSettings_SetLayerPair(int32_t first, int32_t second, bool value);
void StaticSettings_ForwardLayerPair(int32_t first, int32_t second);
uint32_t StaticSettings_GetLayerMaskOf(int32_t layer);

// The 2D world handle of a registry entry, -1 when the id has no entry.
void World2D_GetHandleOfEntry(const int32_t* id, int32_t* out);
// The object registry's lookup by id: the entry's 2D world handle, or false
// when the id has no entry. The physics module installs the lookup through
// the instance-id map and the world manager's entities
// (World2D_HandleOfObject).
struct ObjectRegistryWorldHooks {
    bool (*worldHandleOfEntry)(int32_t id, int32_t* handle);
};
extern HookSlot<ObjectRegistryWorldHooks> g_objectRegistryWorldHooks;
void ObjectRegistryWorld_InstallHooks(const ObjectRegistryWorldHooks& hooks);
void ObjectRegistryWorld_UninstallHooks();

// Creates the settings object (every layer colliding with every layer) and
// frees it.
void StaticSettings_Create();
void StaticSettings_Destroy();

}  // namespace orrery
