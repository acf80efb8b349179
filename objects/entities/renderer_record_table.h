// The table of renderer records: one record per registered renderer, looked
// up by index, with the renderer's 128-bit record mask kept beside it (one
// bit per material slot, stored at the width the renderer's material count
// needs: 8, 32 or 128 bits). Main thread; render-loop reads happen between
// main-thread writes.
#pragma once

#include <cstdint>

namespace orrery {

struct RendererRecord {
    uint32_t stateWord = 0;  // bits 30..31 the renderer's 2-bit mode, bit 28 the camera layer
    uint8_t flags = 0;       // bit 0 setting, bit 1 second mode 1, bit 2 per-renderer byte
    uint32_t value = 0;
    uint8_t live = 0;
};

struct RecordMask {
    uint8_t bytes[16];
};

// A free record's index; records are reused after release.
int32_t RendererRecordTable_Allocate();
void RendererRecordTable_Release(int32_t index);
// Null for an index that is not a live record.
RendererRecord* RendererRecordTable_Get(int32_t index);
void RendererRecordTable_Reset();
// The record's mask at the width for `slotCount` slots: bits past the width
// read as 0; a record that is not live answers all clear.
RecordMask RecordMaskStore_Get(int32_t index, int32_t slotCount);
void MaskStore_Set(int32_t index, int32_t slotCount, const RecordMask& mask);
// Times RecordMaskStore_Get was asked (what tests check).
uint64_t RecordMaskStore_ReadCount();

}  // namespace orrery
