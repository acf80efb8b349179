// The named record registry: a refreshable list of records keyed by 64-bit
// ids, and a switch object holding one boolean state. Created on first use;
// used on the calling thread without a lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

struct NamedRecord {
    char text[64];  // UTF-8, normally ended by a zero byte within the 64
    uint32_t idLow;
    uint32_t idHigh;
    uint32_t words[20];
    uint8_t flag;
    uint8_t reserved[3];
};
static_assert(alignof(NamedRecord) == 4);
static_assert(offsetof(NamedRecord, idLow) == 64);
static_assert(offsetof(NamedRecord, words) == 72);
static_assert(offsetof(NamedRecord, flag) == 152);

inline uint64_t NamedRecord_Id(const NamedRecord& record) {
    return (static_cast<uint64_t>(record.idHigh) << 32) | record.idLow;
}
// Bytes up to the first zero, at most the 64 the text has.
size_t NamedRecord_TextLength(const NamedRecord& record);

// What the script list receives for one record.
struct NamedRecordSummary {
    uint32_t idHigh;
    uint32_t words[20];
    uint32_t flag;
    uint64_t id;
};
static_assert(sizeof(NamedRecordSummary) == 96);
static_assert(offsetof(NamedRecordSummary, flag) == 84);
static_assert(offsetof(NamedRecordSummary, id) == 88);
void NamedRecord_Summarise(const NamedRecord& record, NamedRecordSummary* out);

class NamedRecordSwitch {
public:
    virtual ~NamedRecordSwitch() = default;
    virtual bool Query() = 0;
    virtual void Set(bool state) = 0;
};

struct NamedRecordRegistry {
    NamedRecordSwitch* switchObject;
    LabeledArray<NamedRecord> records;
    // Brings the records up to date; none keeps them as they are.
    void (*source)(LabeledArray<NamedRecord>* records);
};

NamedRecordRegistry* NamedRecordRegistry_Get();
void NamedRecordRegistry_Refresh(NamedRecordRegistry* registry);
// The first record with the id (both halves compared), or null.
const NamedRecord* NamedRecordRegistry_FindById(NamedRecordRegistry* registry, uint64_t id);
// Words 0..2 (triple) or 0..3 (quad) of record `index` in the area, zeros
// for an index without a record; returns the area.
const void* NamedRecordRegistry_QueryTriple(NamedRecordRegistry* registry, void* area, int32_t index);
const void* NamedRecordRegistry_QueryQuad(NamedRecordRegistry* registry, void* area, int32_t index);

}  // namespace orrery
