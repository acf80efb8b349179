// LightComponent: a light whose settings live in a reference-counted,
// copy-on-write LightSettingsBlock that several components may share until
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

struct LightShadowRecord {
    int32_t shadowMode;
    int32_t shadowIntA;
    int32_t shadowIntB;
    float shadowParam[4];
    uint8_t matrixEnabled;   // stored after the matrix
    float shadowMatrix[16];  // by columns
};

struct LightModeRecord {
    int32_t first;
    int32_t second;
    int32_t modeA;
    int32_t modeB;
    uint8_t enabled;
};

struct LightSettingsFields {
    RefCountedHeader header;
    int32_t kind;
    float color[4];
    float intensity;
    float range;
    float angle;
    float innerAngle;
    float anglePair[2];
    LightShadowRecord shadow;
    int32_t texture;  // instance id
    uint8_t flagA;
    LightModeRecord mode;
    int32_t intA;
    uint32_t layerMask;
    uint32_t uintA;
    int32_t enumA;
    int32_t enumB;
    float areaSize[2];
    float floatA;
    float floatB;
    uint8_t flagB;
    float vectorA[4];
    uint8_t flagC;
    uint8_t flagD;
    uint8_t flagE;
    int32_t intB;
    float floatC;
    uint8_t flagF;
};

// The stored fields, then the render side's derived state.
struct alignas(16) LightSettingsBlock : LightSettingsFields {
    uint8_t derived[kLightSettingsBlockSize - ((sizeof(LightSettingsFields) + 15) / 16) * 16];
};
static_assert(sizeof(LightSettingsBlock) == kLightSettingsBlockSize);
static_assert(offsetof(LightSettingsFields, header) == 0);

// A block with one reference, its fields zero.
LightSettingsBlock* LightSettingsBlock_Create(uint16_t label);
LightSettingsBlock* LightSettingsBlock_Clone(const LightSettingsBlock* source, uint16_t label);
void LightSettingsBlock_Release(LightSettingsBlock* block);

class LightComponent : public BaseComponent {
public:
    explicit LightComponent(uint16_t label);
    ~LightComponent() override;

    void* registryLinks[2] = {nullptr, nullptr};
    int32_t componentRef = 0;  // instance id
    int32_t registryIndex = -1;
    LightSettingsBlock* settings = nullptr;
    uint64_t reserved = 0;
};

LightComponent* LightComponent_Create(uint16_t label);
// Gives the component a block of its own when the block is shared.
void SharedSettings_MakeUnique(LightComponent* component);

void LightComponent_SchemaTransfer(LightComponent* component, SchemaTreeWriter* writer);
void LightComponent_BinaryRead(LightComponent* component, BinaryStreamReader* reader);
void LightComponent_BinaryWrite(LightComponent* component, BinaryStreamWriter* writer);
void LightComponent_CheckedRead(LightComponent* component, CheckedFieldReader* reader);

void LightShadowRecord_SchemaTransfer(LightShadowRecord* record, SchemaTreeWriter* writer);
void LightShadowRecord_BinaryRead(LightShadowRecord* record, BinaryStreamReader* reader);
void LightShadowRecord_BinaryWrite(LightShadowRecord* record, BinaryStreamWriter* writer);
void LightShadowRecord_CheckedRead(LightShadowRecord* record, CheckedFieldReader* reader);
void LightModeRecord_SchemaTransfer(SchemaTreeWriter* writer, LightModeRecord* record);
void LightModeRecord_CheckedRead(LightModeRecord* record, CheckedFieldReader* reader);

// Every component within a small epsilon.
bool Float4_ApproxEqual(const float* a, const float* b);

}  // namespace orrery
