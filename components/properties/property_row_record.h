// PropertyRowRecord: a record that owns one compact property row with a
// mode, flags, scalar fields and two lists. Main thread.
#pragma once

#include <cstdint>

#include "components/properties/compact_property_table.h"
#include "core/containers/labeled_array.h"

namespace orrery {

inline constexpr uint32_t kRowRecordModeMask = 0x3;
inline constexpr uint32_t kRowRecordFlag3 = 0x8;

// Held by scripts from PropertyRowRecord_Create to PropertyRowRecord_Destroy.
inline constexpr HeldKind kPropertyRowRecordHeld{"property row record"};
struct PropertyRowRecord {
    static constexpr const HeldKind& kHeldByScripts = kPropertyRowRecordHeld;
    uint32_t flags;  // bits 0-1 the mode, bit 3 a flag
    int32_t index;
    float fieldC;
    float fieldD;
    uint32_t word;
    int32_t fieldE;
    float fieldF;  // back to 0 on every mode change
    float fieldG;
    CompactPropertyRow* row;
    LabeledArray<LabeledArray<uint32_t>> lists;
    LabeledArray<uint32_t> plain;
};

// Null when the record cannot be allocated (then no row is made either).
PropertyRowRecord* PropertyRowRecord_Create();
void PropertyRowRecord_Destroy(PropertyRowRecord* record);
// Keeps only the mode's two low bits; a different mode resets field F and
// lets the record react.
void PropertyRowRecord_SetMode(PropertyRowRecord* record, int32_t mode);
// What follows a mode change: the row's values were laid out for the old
// mode, so the record's row starts again from no values.
void PropertyRowRecord_OnModeChanged(PropertyRowRecord* record);

}  // namespace orrery
