// LightComponent: a light whose settings live in a reference-counted,
// copy-on-write LightSettings that several components may share until
// one of them writes. Its four transfers and the factory.
//
//   LightComponent* light = LightComponent_Create(label);
//   SharedSettings_MakeUnique(light);      // before writing settings
//   light->settings->intensity = 2.0f;
//
// Both readers make the block private first; the writer and the schema leave
// it shared. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ref_counted.h"
#include "objects/component.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr int16_t kLightComponentVersion = 12;
inline constexpr int16_t kLightModeRecordVersion = 2;
inline constexpr int32_t kLightKindArea = 3;
inline constexpr const char* kLightComponentTypeName = "Light";
inline constexpr size_t kLightSettingsBlockSize = 624;

// Shadow parameters of a light, in memory order; the transfer stores the
// matrix before its flag.
inline constexpr int kShadowStrength = 0;
inline constexpr int kShadowBias = 1;
inline constexpr int kShadowNormalBias = 2;
inline constexpr int kShadowNearPlane = 3;
struct ShadowSettings {
    int32_t shadowType;
    int32_t resolution;
    int32_t customResolution;
    float shadowParam[4];  // strength, bias, normalBias, nearPlane
    uint8_t cullingEnabled;
    float cullingMatrix[16];  // by columns
};

// From it the active-light set derives the light's effective mode.
struct LightOutputRecord {
    int32_t first;
    int32_t second;
    int32_t mode;
    int32_t modeB;
    uint8_t valid;
};

// What the render passes fill from the block; the proxy entry and the render
// record read its colour.
struct LightShaderRecord {
    float vectorA[4];  // world position, w 1
    float vectorB[4];  // world direction (the z axis), w 1
    float colour[4];
    float values[3];  // effective range, cosine of the outer and inner half angles
    int32_t type;
    float reserved[2];
};
static_assert(sizeof(LightShaderRecord) == 72);

struct LightSettingsFields {
    RefCountedHeader header;  // memory label and reference count
    int32_t type;
    float colour[4];
    float intensity;
    float range;
    float spotAngle;  // degrees
    float innerSpotAngle;
    float shapeExtent[2];
    ShadowSettings shadow;
    int32_t linkedTexture;  // instance id
    uint8_t proxyEnabled;
    LightOutputRecord outputRecord;
    int32_t auxValue;
    uint32_t auxIndex;  // stored as a bit field; default all bits (-1)
    int32_t auxMode;
    int32_t updateMode;
    int32_t auxValue2;
    float areaSize[2];
    float extraFactor;
    float colourTemperature;
    uint8_t useColourTemperature;
    float outputValues[4];  // stored as four 32-bit words
    uint8_t outputValid;
    uint8_t outputFlagA;
    uint8_t outputFlagB;
    int32_t extraMode;
    float extraFactor2;
    uint8_t extraFlag;
};

// Derived and run-time state after the stored fields.
struct LightSettingsDerived {
    uint32_t ownerId;
    float spotCotangent;
    float spotSecant;
    uint8_t hasLinkedTexture;
    uint32_t linkedTextureInfo[4];  // first word 0: no texture
    uint8_t* extraData;             // owned 128 bytes, or null
    LightShaderRecord shaderRecord;
    float finalColour[4];
    float localToWorld[16];
    float worldToLocal[16];
};

// The block shared by copies of a light until one of them writes.
struct alignas(16) LightSettings : LightSettingsFields, LightSettingsDerived {
    uint8_t registryState[24];  // the light registry's projection state
    uint8_t
        reserved[kLightSettingsBlockSize - sizeof(LightSettingsFields) - sizeof(LightSettingsDerived) - 32];
};
static_assert(sizeof(LightSettings) == kLightSettingsBlockSize);
static_assert(offsetof(LightSettingsFields, header) == 0);

class LightComponent : public BaseComponent {
public:
    explicit LightComponent(uint16_t label);
    ~LightComponent() override;

    // Activity changes: LightComponent_OnActivate; losing activity runs
    // LightComponent_OnDeactivate.
    void OnActivation(int32_t mode) override;
    void Deactivate() override;

    void* listLink[2] = {nullptr, nullptr};  // {next, prev}: linked into the active-light set
    int32_t linkedObject = 0;                // instance id
    int32_t renderSlot = -1;                 // render-record table index, -1: none
    LightSettings* settings = nullptr;       // never null after construction
    uint32_t proxyHandle = 0;                // light proxy list id, 0: none
};

LightComponent* LightComponent_Create(uint16_t label);
// Gives the component a block of its own when the block is shared. When no
// copy can be allocated the shared block stays (logged once) and the caller's
// write goes nowhere: false.
bool SharedSettings_MakeUnique(LightComponent* component);

// Active state, owner id, the owner's matrices (unless flag bit 0), the full
// refresh, the linked texture's info, then the active-light set.
void LightComponent_OnActivate(LightComponent* component, int32_t flags);
// Matrices from the owner, the active-light set, proxy entry and render record.
void LightComponent_OnTransformChanged(LightComponent* component);
// Out of the active-light set; proxy entry and render slot freed.
void LightComponent_OnDeactivate(LightComponent* component);

void LightComponent_SchemaTransfer(LightComponent* component, SchemaTreeWriter* writer);
void LightComponent_BinaryRead(LightComponent* component, BinaryStreamReader* reader);
void LightComponent_BinaryWrite(LightComponent* component, BinaryStreamWriter* writer);
void LightComponent_CheckedRead(LightComponent* component, CheckedFieldReader* reader);

void LightShadowRecord_SchemaTransfer(ShadowSettings* record, SchemaTreeWriter* writer);
void LightShadowRecord_BinaryRead(ShadowSettings* record, BinaryStreamReader* reader);
void LightShadowRecord_BinaryWrite(ShadowSettings* record, BinaryStreamWriter* writer);
void LightShadowRecord_CheckedRead(ShadowSettings* record, CheckedFieldReader* reader);
void LightModeRecord_SchemaTransfer(SchemaTreeWriter* writer, LightOutputRecord* record);
void LightModeRecord_CheckedRead(LightOutputRecord* record, CheckedFieldReader* reader);

// Every component within a small epsilon.
bool Float4_ApproxEqual(const float* a, const float* b);

}  // namespace orrery
