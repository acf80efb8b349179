// The global table of light render records: one 64-byte record per light
// that the render passes draw. A light holds its slot index until it frees
// the record by clearing the in-use byte; a later allocation reuses records
// that are not in use.
//
//   int32_t slot = LightRenderTable_AllocSlot(LightRenderTable_Global(), 1);
//   LightRenderRecord* r = LightRenderTable_At(LightRenderTable_Global(), slot);
//   r->inUse = 1;
//
// Main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

inline constexpr int32_t kLightRenderRecordKind = 6;

struct LightRenderRecord {
    float colour[4];
    int32_t linkedObjectId;  // instance id of the linked object
    uint32_t layerMask;
    int32_t kind;
    float settingsValues[2];  // copied from the render settings
    uint8_t directional;
    uint8_t inUse;
    uint8_t appliedByte;  // the render settings' byte handed to every light
    uint8_t reserved0;
    const void* linkedComponent;  // the owner's transform component, or null
    uint32_t reserved1[4];
};
static_assert(sizeof(LightRenderRecord) == 64);

struct LightRenderTable {
    std::vector<LightRenderRecord> records;
};

LightRenderTable* LightRenderTable_Global();
// The first index of `count` consecutive records that are not in use (the
// table grows when there is no such run); -1 for a count below 1.
int32_t LightRenderTable_AllocSlot(LightRenderTable* table, int32_t count);
// The record of the slot, or null outside the table.
LightRenderRecord* LightRenderTable_At(LightRenderTable* table, int32_t slot);

inline void RenderRecord_ApplyByte(LightRenderRecord* record, uint8_t value) { record->appliedByte = value; }

}  // namespace orrery
