// Native records of the text and font bindings and their managed struct
// forms: every managed reference is stored through the write barrier, and a
// null managed string leaves the native string it would fill unchanged.
// Plain functions the bindings call, not entry points.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "scripting/binding_array.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

struct TextStyleRecord {
    ShortString nameA;
    ShortString nameB;
    int32_t value;
    ShortString nameC;
};
struct ManagedTextStyleRecord {
    ScriptObject* nameA;
    ScriptObject* nameB;
    int32_t value;
    ScriptObject* nameC;
};
static_assert(sizeof(ManagedTextStyleRecord) == 32);
static_assert(offsetof(ManagedTextStyleRecord, nameC) == 24);

inline constexpr int kGlyphSourceMetricCount = 18;
struct GlyphSourceRecord {
    int32_t id;
    ShortString nameA;
    ShortString nameB;
    uint32_t metrics[kGlyphSourceMetricCount];
};
struct ManagedGlyphSourceRecord {
    int32_t id;
    ScriptObject* nameA;
    ScriptObject* nameB;
    uint32_t metrics[kGlyphSourceMetricCount];
};
static_assert(sizeof(ManagedGlyphSourceRecord) == 96);
static_assert(offsetof(ManagedGlyphSourceRecord, metrics) == 24);

using Record12 = OpaqueRecord<12>;

struct PackedRunRecord {
    uint32_t headA;
    uint32_t headB;
    LabeledArray<Record16> runs;
};
struct ManagedPackedRunRecord {
    uint32_t headA;
    uint32_t headB;
    ScriptObject* runs;
};
static_assert(sizeof(ManagedPackedRunRecord) == 16);

// The first part is a text, the second a list of texts.
struct MappedTableRecord {
    ShortString first;
    LabeledArray<ShortString> second;
    LabeledArray<Record12> entries;
};
struct ManagedMappedTableRecord {
    ScriptObject* first;
    ScriptObject* second;
    ScriptObject* entries;
};
static_assert(sizeof(ManagedMappedTableRecord) == 24);

// The managed element classes of the record arrays.
inline constexpr const char kRecordClassImage[] = "Orrery";
inline constexpr const char kRecordClassNamespace[] = "Orrery.Text";
inline constexpr const char kPackedRunClassName[] = "PackedRun";
inline constexpr const char kMappedEntryClassName[] = "MappedEntry";

void TextStyleRecord_ToManaged(ManagedTextStyleRecord* out, const TextStyleRecord* record);
void GlyphSourceRecord_FromManaged(GlyphSourceRecord* out, const ManagedGlyphSourceRecord* managed);
void PackedRunRecord_ToManaged(ManagedPackedRunRecord* out, const PackedRunRecord* record);
void MappedTableRecord_ToManaged(ManagedMappedTableRecord* out, const MappedTableRecord* record);
// The two record parts of a mapped table.
ScriptObject** MappedTableRecord_FirstPartToManaged(ScriptObject** outSlot, const ShortString* part);
ScriptObject** MappedTableRecord_SecondPartToManaged(ScriptObject** outSlot, const LabeledArray<ShortString>* part);

// The engine's default record: 96 bytes of plain values and one pointer
// field, copied as they are into a new managed object of the class named
// kDefaultRecordClassName (as many bytes as the class's fields hold).
struct NativeDefaultRecord {
    uint8_t values[96];
    void* pointer;
};
static_assert(sizeof(NativeDefaultRecord) == 104);
inline constexpr const char kDefaultRecordClassName[] = "DefaultRecord";
// Stores the new object in the slot and returns the slot; a class the
// runtime does not know raises an argument error.
ScriptObject** NativeRecord_ToManaged(ScriptObject** slot, const NativeDefaultRecord* record);

}  // namespace orrery
