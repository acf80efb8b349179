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

#include "core/memory/ref_counted.h"
#include "objects/entities/component.h"
#include "render/lighting/light_settings.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr int16_t kLightComponentVersion = 12;
inline constexpr int16_t kLightModeRecordVersion = 2;
inline constexpr int32_t kLightKindArea = 3;
inline constexpr const char* kLightComponentTypeName = "Light";

class LightComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit LightComponent(uint16_t label);
    ~LightComponent() override;

    // Activity changes: LightComponent_OnActivate; becoming active joins the
    // light registry, losing activity runs LightComponent_OnDeactivate.
    void OnActivation(int32_t mode) override;
    void Activate() override;
    void Deactivate() override;
    // A light made by a script starts from the reset settings: construction
    // leaves its range, intensity and type zero.
    void SetUp() override;

    void* listLink[2] = {nullptr, nullptr};  // {next, prev}: linked into the active-light set
    int32_t linkedObject = 0;                // instance id
    int32_t renderSlot = -1;                 // render-record table index, -1: none
    LightSettings* settings = nullptr;       // never null after construction
    uint32_t proxyHandle = 0;                // MarkerList entry id, 0: none
};
ClassRecord* LightComponent_Class();

LightComponent* LightComponent_Create(uint16_t label);
// Gives the component a block of its own when the block is shared. When no
// copy can be allocated the shared block stays (logged once) and the caller's
// write goes nowhere: false.
bool SharedSettings_MakeUnique(LightComponent* component);
// The render settings' shared byte to every live light: each light's block
// made unique, then the byte stored in its render record (a light without
// one has nothing to hand it to). The pass behind ClassInstances_ForEachApply.
void LightComponents_ApplySharedByte(uint8_t value);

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
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void LightComponent_JsonWrite(LightComponent& object, JsonWriteTransfer& t);
void LightComponent_CheckedRead(LightComponent* component, CheckedFieldReader* reader);
void LightComponent_RemapTransfer(LightComponent* component, RemapContext* context);

void LightShadowRecord_SchemaTransfer(ShadowSettings* record, SchemaTreeWriter* writer);
void LightShadowRecord_BinaryRead(ShadowSettings* record, BinaryStreamReader* reader);
void LightShadowRecord_BinaryWrite(ShadowSettings* record, BinaryStreamWriter* writer);
void LightShadowRecord_CheckedRead(ShadowSettings* record, CheckedFieldReader* reader);
void LightModeRecord_SchemaTransfer(SchemaTreeWriter* writer, LightOutputRecord* record);
void LightModeRecord_CheckedRead(LightOutputRecord* record, CheckedFieldReader* reader);

// Every component within a small epsilon.
bool Float4_ApproxEqual(const float* a, const float* b);

}  // namespace orrery
