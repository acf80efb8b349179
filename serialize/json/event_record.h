// EventRecord: a named set of typed parameters that a script fills one at a
// time and hands to the event service. The parameters go straight into the
// JSON object of the embedded writer; the record keeps only a running byte
// count of names and values. One record belongs to one script thread.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"
#include "serialize/json/json_value_writer.h"

namespace orrery {

inline constexpr MemoryLabel kEventRecordLabel = 155;
// Member labels: records made by scripts, and the service's transient ones.
inline constexpr MemoryLabel kEventRecordScriptMemberLabel = 155;
inline constexpr MemoryLabel kEventRecordTransientMemberLabel = kMemoryLabelTemp;

// Scripts hold the records they make by address: one destroyed, or an
// address the engine never handed out (the service's transient records are
// never given to a script), is refused before an entry point reads it.
inline constexpr HeldKind kEventRecordHeld{"event record"};

class EventRecord {
public:
    static constexpr const HeldKind& kHeldByScripts = kEventRecordHeld;
    EventRecord(const ShortString& recordName, MemoryLabel memberLabel);
    virtual ~EventRecord();
    EventRecord(const EventRecord&) = delete;
    EventRecord& operator=(const EventRecord&) = delete;

    ShortString name;
    MemoryLabel memberLabel;
    ValueWriter writer;
    ValueWriter* activeWriter;
    ShortString firstText;
    ShortString secondText;
    uint64_t byteCount = 0;
};

// Builds a record in the block (placement) and returns it.
EventRecord* EventRecord_Construct(void* block, const ShortString& name, MemoryLabel memberLabel);

}  // namespace orrery
