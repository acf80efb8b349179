// Components that mirror one numbered element of an object living in the
// external simulation. Properties travel as commands of family 0x20 through
// ExternalDispatchFn, addressed by the owner's simulation handle with the
// input {Y, X}; a few setters follow with the owner's refresh command. An
// element that is not ready (no index, no owner, an owner without words or
// handle) answers 0 or false and sends nothing. Script thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The component of an object the external simulation holds: the words
// that address it there, its handle in the simulation and whether setters
// refresh it. Its values are the simulation's; these are run-time copies.
class ExternalSimObject : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ExternalSimObject(uint16_t label) : Component(label) {}

    uint64_t wordX = 0;
    uint64_t wordY = 0;
    int32_t simulationHandle = -1;  // -1: none
    uint8_t noRefresh = 0;
};
ClassRecord* ExternalSimObject_Class();

// One numbered element of an external simulation object. ownerObject is the
// simulated object the element belongs to, set with
// ExternalSimElement_SetOwnerObject by whoever attaches the element to it;
// it is not the entity the component hangs off.
class ExternalSimElement : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ExternalSimElement(uint16_t label) : Component(label) {}
    ~ExternalSimElement() override;

    ExternalSimObject* ownerObject = nullptr;
    uint8_t recordA[20] = {};
    uint8_t recordB[20] = {};
    float vector[3] = {};
    float scalar = 0.0f;
    float cachedRecordValue = 0.0f;
    int32_t elementIndex = -1;  // -1: not attached
};
ClassRecord* ExternalSimElement_Class();

// Attaches the element to the simulated object (null: to none). An owner
// object that is destroyed first is let go of, so the element, no longer
// ready, never reads it.
void ExternalSimElement_SetOwnerObject(ExternalSimElement* element, ExternalSimObject* ownerObject);

inline constexpr uint32_t kSimElementSetRecordFlag = 0x20000011;
inline constexpr uint32_t kSimElementGetState = 0x20000013;
inline constexpr uint32_t kSimElementConfigure = 0x20000019;
inline constexpr uint32_t kSimElementSetFlag = 0x2000001C;
inline constexpr uint32_t kSimElementGetFlag = 0x2000001D;
inline constexpr uint32_t kSimElementSetRecordValue = 0x2000001E;
inline constexpr uint32_t kSimElementGetRecordValue = 0x2000001F;
inline constexpr uint32_t kSimElementSetScaledD = 0x20000023;
inline constexpr uint32_t kSimElementGetScaledD = 0x20000024;
inline constexpr uint32_t kSimElementSetValueA = 0x20000025;
inline constexpr uint32_t kSimElementGetValueA = 0x20000026;
inline constexpr uint32_t kSimElementSetValueB = 0x20000027;
inline constexpr uint32_t kSimElementGetValueB = 0x20000028;
inline constexpr uint32_t kSimElementSetScaledC = 0x20000029;
inline constexpr uint32_t kSimElementGetScaledC = 0x2000002A;
inline constexpr uint32_t kSimObjectRefresh = 0x0C00002D;

#pragma pack(push, 4)
struct ElementScalarRecord {
    int32_t elementIndex;
    float value;
};
struct ElementFlagRecord {
    uint8_t value;
};
struct ElementRecordValue {
    uint8_t leading[16];
    float value;
    int32_t elementIndex;
};
struct ElementTripleRecord {
    float a;
    int32_t b;
    int32_t c;
};
#pragma pack(pop)
struct ElementStateRecord {
    int32_t elementIndex;
    uint8_t reserved[4];
    uint8_t groups[48];
    float values[3];
    uint8_t more[12];
    void* object;
};
static_assert(sizeof(ElementRecordValue) == 24);
static_assert(offsetof(ElementStateRecord, object) == 80);

// The conversion constants: clamp bounds, the magnitude that counts as zero
// and the factors between script units and the simulation's.
inline constexpr float kSimElementLow = 0.0f;
inline constexpr float kSimElementHigh = 100.0f;
inline constexpr float kSimElementZero = 1e-6f;
inline constexpr float kSimElementK1 = 0.5f;
inline constexpr float kSimElementK2 = 0.5f;
inline constexpr float kSimElementK3 = 2.0f;
inline constexpr float kSimElementK4 = 1.0f;
inline constexpr int kSimElementConfigureLine = 1139;

bool ExternalSimElement_IsReady(const ExternalSimElement* element);

void ExternalSimElement_GetVector(ExternalSimElement* element, float* out);
float ExternalSimElement_GetScalar(ExternalSimElement* element);
void ExternalSimElement_GetRecordA(ExternalSimElement* element, void* out);
void ExternalSimElement_GetRecordB(ExternalSimElement* element, void* out);

bool ExternalSimElement_GetFlag(ExternalSimElement* element);
void ExternalSimElement_SetFlag(ExternalSimElement* element, bool value);
float ExternalSimElement_GetValueA(ExternalSimElement* element);
float ExternalSimElement_GetValueB(ExternalSimElement* element);
void ExternalSimElement_SetValueA(ExternalSimElement* element, float value);
void ExternalSimElement_SetValueB(ExternalSimElement* element, float value);
float ExternalSimElement_GetScaledC(ExternalSimElement* element);
void ExternalSimElement_SetScaledC(ExternalSimElement* element, float value);
float ExternalSimElement_GetScaledD(ExternalSimElement* element);
float ExternalSimElement_GetScaledB(ExternalSimElement* element);
void ExternalSimElement_SetScaledD(ExternalSimElement* element, float value);
float ExternalSimElement_GetRecordValue(ExternalSimElement* element);
void ExternalSimElement_SetRecordValue(ExternalSimElement* element, float value);
// Sends only when a, b and c are all positive; otherwise a ready element
// logs and sends nothing.
void ExternalSimElement_Configure(ExternalSimElement* element, float a, int32_t b, int32_t c);
bool ExternalSimElement_HasStateObject(ExternalSimElement* element);
// Clears the cached record value, turns the record flag on and tells the
// simulation's service; an element that is not ready is left alone.
void ExternalSimElement_Reset(ExternalSimElement* element);
// The simulation's state of the element: true, with the record filled, when
// the simulation names an object for it; false (the record untouched) when
// it names none or the element is not ready.
bool ExternalSimElement_QueryState(ExternalSimElement* element, ElementStateRecord* record);

// The external simulation's service object; unset, a reset tells nobody.
struct ExternalSimServiceHooks {
    void (*onElementReset)(ExternalSimObject* owner) = nullptr;
};
extern HookSlot<ExternalSimServiceHooks> ExternalSimService;
void ExternalSimServiceHooks_InstallHooks(const ExternalSimServiceHooks& hooks);
void ExternalSimServiceHooks_UninstallHooks();
void ExternalSimService_OnElementReset(ExternalSimObject* owner);

// A settings record of the external simulation; the profiles have the flag
// word at the same place.
struct ExternalSimSettingsRecord {
    uint32_t flags;
    uint8_t rest[308];
};
static_assert(sizeof(ExternalSimSettingsRecord) == 312);
struct ExternalSimSettings {
    ExternalSimSettingsRecord base;
    LabeledArray<ExternalSimSettingsRecord> profiles;
    int32_t currentProfile;  // -1: the base record
};
ExternalSimSettings* ExternalSimSettings_Get();
// Bit 5 of the active record's flags: the current profile's, or the base
// record's when there is none or the index lies beyond the profiles.
bool ExternalSimSettings_GetActiveFlag5();

}  // namespace orrery
