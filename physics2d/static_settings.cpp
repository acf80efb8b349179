/*
 * Owns the single settings object of the 2D physics module and implements the free functions that
 * read and change it. A setter brings the value into range where the property has one, stores it,
 * fires the change notification and, for some properties, then hands the object to the simulation.
 * That last step goes through a hook slot, so this code makes no direct call into the simulation.
 * StaticSettings_Create has to run before the property functions, which dereference the global
 * object without a test. The world handle lookup at the end uses a hook slot of its own and does
 * not touch the settings.
 */
#include "physics2d/static_settings.h"

#include <algorithm>
#include <string>

#include "objects/identity/change_notification.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "objects/types/class_declaration.h"

namespace orrery {

StaticSettingsObject* g_staticSettingsObject = nullptr;
ORRERY_HOOK_SLOT(StaticSettingsServices, g_staticSettingsServices, StaticSettingsServices,
                 ORRERY_HOOK_FIELD(StaticSettingsServices, apply),
                 ORRERY_HOOK_FIELD(StaticSettingsServices, applyVector),
                 ORRERY_HOOK_FIELD(StaticSettingsServices, normalizeBlock),
                 ORRERY_HOOK_FIELD(StaticSettingsServices, layerPairSet),
                 ORRERY_HOOK_FIELD(StaticSettingsServices, layerPairOther))
ORRERY_HOOK_SLOT(ObjectRegistryWorldHooks, g_objectRegistryWorldHooks, ObjectRegistryWorld,
                 ORRERY_HOOK_FIELD(ObjectRegistryWorldHooks, worldHandleOfEntry))

namespace {

// Tied to the width of a matrix row: a row is a uint32_t with one bit per layer, so a higher count
// would also need a wider row type.
constexpr int32_t kLayerCount = 32;
// Logged as the line of the out-of-range report in place of __LINE__, so the reported position
// stays the same when code above it moves.
constexpr int32_t kLayerPairErrorLine = 412;

// One row of the table below: the member to set, its inclusive range and whether a change is also
// applied to the simulation. A row's index is the public property number less one, so the rows
// must keep their order.
struct FloatProperty {
    float StaticSettingsObject::*field;
    float lower;
    float upper;
    bool apply;
};
// floatSetting1 ... floatSetting12.
const FloatProperty kFloatProperties[] = {
    {&StaticSettingsObject::floatSetting1, 0.0f, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting2, 0.0f, SettingsLimitMid, false},
    {&StaticSettingsObject::floatSetting3, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting4, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting5, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting6, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting7, SettingsLimitLow, SettingsLimitMid, true},
    {&StaticSettingsObject::floatSetting8, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting9, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting10, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting11, SettingsLimitLow, SettingsLimitHigh, true},
    {&StaticSettingsObject::floatSetting12, SettingsLimitLow, SettingsLimitHigh, true},
};

StaticSettingsObject& S() { return *g_staticSettingsObject; }

// Store is done by the caller; this is the notification and the apply.
void Notify() { ChangeNotify_Fire(g_staticSettingsObject); }
// Listeners run first and the simulation second; both find the new value already stored.
void NotifyAndApply() {
    Notify();
    StaticSettings_Apply(g_staticSettingsObject);
}

// Any non-zero byte becomes 1, so a flag set with 7 reads back as 1.
uint8_t Bool(uint8_t value) { return value != 0 ? 1 : 0; }
int32_t AtLeastOne(int32_t value) { return std::max(value, 1); }

}  // namespace

// The object owns the matrix and frees it in its destructor. new[] leaves the rows uninitialised,
// so the fill is what gives a new object its state: all 32 bits set in each row, every layer
// colliding with every other and itself.
StaticSettingsObject::StaticSettingsObject(uint16_t label)
    : EngineObject(label), layerCollisionMatrix(new uint32_t[kLayerCount]) {
    std::fill(layerCollisionMatrix, layerCollisionMatrix + kLayerCount, 0xFFFFFFFFu);
}
StaticSettingsObject::~StaticSettingsObject() { delete[] layerCollisionMatrix; }

void StaticSettings_Apply(StaticSettingsObject* s) {
    g_staticSettingsServices.Call(&StaticSettingsServices::apply, s);
}
void StaticSettings_ApplyVector(StaticSettingsObject* s) {
    g_staticSettingsServices.Call(&StaticSettingsServices::applyVector, s);
}
void StaticSettings_NormalizeBlock(StaticSettingsBlock* block) {
    g_staticSettingsServices.Call(&StaticSettingsServices::normalizeBlock, block);
}

// An out-of-range layer gives an empty mask without a log entry, unlike
// StaticSettings_IsLayerPairIgnored, which reports it.
uint32_t StaticSettings_GetLayerMask(StaticSettingsObject* s, int32_t layer) {
    if (layer < 0 || layer >= kLayerCount) return 0;
    return s->layerCollisionMatrix[layer];
}

int32_t StaticSettings_GetCountSettingA() { return S().countSettingA; }
void StaticSettings_SetCountSettingA(int32_t v) {
    S().countSettingA = AtLeastOne(v);
    Notify();
}
int32_t StaticSettings_GetCountSettingB() { return S().countSettingB; }
void StaticSettings_SetCountSettingB(int32_t v) {
    S().countSettingB = AtLeastOne(v);
    Notify();
}
void StaticSettings_GetVectorSetting(StaticSettingsVector* out) { *out = S().vectorSetting; }
// Stores the vector unchecked and uses its own apply hook, so a change here does not trigger the
// general apply.
void StaticSettings_SetVectorSetting(const StaticSettingsVector* v) {
    S().vectorSetting = *v;
    Notify();
    StaticSettings_ApplyVector(g_staticSettingsObject);
}

// Makes a getter and a setter for one flag. The setter stores 0 or 1 and notifies, but does not
// apply. Name and field are separate arguments because they can differ, as FifthFlag and unexposed
// do.
#define ORRERY_FLAG_PROPERTY(Name, field)                    \
    uint8_t StaticSettings_Get##Name() { return S().field; } \
    void StaticSettings_Set##Name(uint8_t v) {               \
        S().field = Bool(v);                                 \
        Notify();                                            \
    }
ORRERY_FLAG_PROPERTY(FlagSetting1, flagSetting1)
ORRERY_FLAG_PROPERTY(FlagSetting2, flagSetting2)
ORRERY_FLAG_PROPERTY(FlagSetting3, flagSetting3)
ORRERY_FLAG_PROPERTY(FlagSetting4, flagSetting4)
ORRERY_FLAG_PROPERTY(FlagSetting5, flagSetting5)
ORRERY_FLAG_PROPERTY(FlagSetting6, flagSetting6)
ORRERY_FLAG_PROPERTY(FifthFlag, unexposed)
#undef ORRERY_FLAG_PROPERTY

int32_t StaticSettings_GetSimulationMode() { return S().simulationMode; }
// Any value is stored as given, so -4 reads back as -4.
void StaticSettings_SetSimulationMode(int32_t v) {
    S().simulationMode = v;
    Notify();
}
void StaticSettings_GetWordSetting(uint32_t* out) { *out = S().wordSetting; }
void StaticSettings_SetWordSetting(const uint32_t* v) {
    S().wordSetting = *v;
    Notify();
}
float StaticSettings_GetFloatSetting13() { return S().floatSetting13; }
void StaticSettings_SetFloatSetting13(float v) {
    S().floatSetting13 = StaticSettings_ClampFloat(v, SettingsLimitMid, SettingsLimitHigh);
    Notify();
}
int32_t StaticSettings_GetBoundedCount() { return S().boundedCount; }
void StaticSettings_SetBoundedCount(int32_t v) {
    // Keeps the count within both limits: 1 becomes 2 and 2000000 becomes 1000000.
    S().boundedCount = v < kBoundedCountMin ? kBoundedCountMin : std::min(v, kBoundedCountMax);
    Notify();
}
void StaticSettings_GetBlockSetting(StaticSettingsBlock* out) { *out = S().blockSetting; }
void StaticSettings_SetBlockSetting(const StaticSettingsBlock* v) {
    S().blockSetting = *v;
    // Works on the stored copy, so the caller's block stays as it was. It runs before the
    // notification and the apply, so neither sees the block in its raw form.
    StaticSettings_NormalizeBlock(&S().blockSetting);
    NotifyAndApply();
}

float StaticSettings_GetFloatSetting(int32_t number) {
    if (number < 1 || number > 12) return 0.0f;
    // The index and .field bind tighter than .*, so the table row is picked first and its member
    // pointer is then applied to the object.
    return S().*kFloatProperties[number - 1].field;
}
void StaticSettings_SetClampedFloat(int32_t number, float v) {
    if (number < 1 || number > 12) return;
    const FloatProperty& p = kFloatProperties[number - 1];
    // For number 3 and value 0 the lower limit 0.0001 is stored, then notified and applied. For
    // number 2 the value 5 becomes 1 and is only notified.
    S().*p.field = StaticSettings_ClampFloat(v, p.lower, p.upper);
    if (p.apply) {
        NotifyAndApply();
    } else {
        Notify();
    }
}

// A pair is ignored when its bit is clear. For (3, 5) that is bit 5 of row 3, while (5, 3) reads
// bit 3 of row 5, so the two answers agree only if whoever writes the matrix keeps both rows in
// step.
bool StaticSettings_IsLayerPairIgnored(int32_t first, int32_t second) {
    // Has to pass before the matrix is read: a bad first would index outside the 32 rows, and
    // shifting a 32-bit value by 32 or more, or by a negative count, is undefined.
    if (first >= 0 && first < kLayerCount && second >= 0 && second < kLayerCount) {
        return (S().layerCollisionMatrix[first] & (1u << second)) == 0;
    }
    std::string text;
    FormatString(text, "Layer numbers must be in the range 0 to %d", kLayerCount - 1);
    LogReport_Simple(text.c_str(), __FILE__, kLayerPairErrorLine, -1);
    // The same answer as for a pair that collides, so only the log tells the caller of the bad
    // number.
    return false;
}

void StaticSettings_LayerPairSet(StaticSettingsObject* settings, int32_t first, int32_t second, bool value) {
    g_staticSettingsServices.Call(&StaticSettingsServices::layerPairSet, settings, first, second, value);
}
void StaticSettings_LayerPairOther(StaticSettingsObject* settings, int32_t first, int32_t second) {
    g_staticSettingsServices.Call(&StaticSettingsServices::layerPairOther, settings, first, second);
}
void StaticSettings_SetLayerPair(int32_t first, int32_t second, bool value) {
    StaticSettings_LayerPairSet(g_staticSettingsObject, first, second, value);
}
void StaticSettings_ForwardLayerPair(int32_t first, int32_t second) {
    StaticSettings_LayerPairOther(g_staticSettingsObject, first, second);
}
uint32_t StaticSettings_GetLayerMaskOf(int32_t layer) {
    return StaticSettings_GetLayerMask(g_staticSettingsObject, layer);
}

void World2D_GetHandleOfEntry(const int32_t* id, int32_t* out) {
    int32_t handle = -1;
    // A lookup that fails may already have written to handle, so it is set back to -1 here.
    if (!g_objectRegistryWorldHooks.Call(&ObjectRegistryWorldHooks::worldHandleOfEntry, *id, &handle))
        handle = -1;
    *out = handle;
}

void StaticSettings_Create() {
    // A second call keeps the existing object with its current values instead of resetting it.
    if (g_staticSettingsObject == nullptr) g_staticSettingsObject = new StaticSettingsObject(1);
}
void StaticSettings_Destroy() {
    delete g_staticSettingsObject;
    // Clearing the pointer lets StaticSettings_Create build a fresh object later and makes a
    // repeated destroy a delete of null, which does nothing.
    g_staticSettingsObject = nullptr;
}

ORRERY_ENGINE_CLASS(StaticSettingsObject, ::orrery::RootClassDescriptor_Get(), 3507, kClassStored)

}  // namespace orrery
