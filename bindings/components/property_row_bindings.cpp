/*
 * Publishes compact property rows and row records to scripts as a table of named native entry
 * points. RowStore supplies the Has, Read, Write and SetFlag operations that the typed entries are
 * built on: an id is resolved to a slot through the row's table, and the slot to words in the row
 * itself. The functions in namespace script add copying, creation, loading and record access,
 * mostly by forwarding to engine functions. Rows without a table and records without a row are
 * accepted, and give an empty result or ignore the write.
 */
#include "bindings/components/property_row_bindings.h"

#include <cstring>
#include <span>

#include "bindings/components/typed_property_entries.h"
#include "components/properties/property_lookup.h"
#include "components/properties/property_row_record.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

// A compact row's typed values: the row's words at the slot its table gives
// the id. A row without a table has none.
struct RowStore {
    using Target = CompactPropertyRow;

    // Read passes a null result on and Write drops its value, so both depend on every failed step
    // ending in null here.
    template <class Accept>
    static uint32_t* Words(const CompactPropertyRow* row, int32_t id, uint32_t count) {
        if (row->table == nullptr) return nullptr;
        const int32_t slot = CompactPropertyTable_FindSlotWith<Accept>(row->table, &id);
        // The sign is tested before the cast, because a slot of -1 would turn into 4294967295 as
        // an unsigned number.
        return slot < 0 ? nullptr : CompactPropertyRow_Words(row, static_cast<uint32_t>(slot), count);
    }
    template <class Accept>
    static bool Has(const CompactPropertyRow* row, int32_t id) {
        // Only the table is asked. The row's own words are not looked at, so this says that the id
        // has a slot of an accepted kind, not what is stored there.
        return row->table != nullptr && CompactPropertyTable_FindSlotWith<Accept>(row->table, &id) >= 0;
    }
    template <class Accept>
    static const uint32_t* Read(const CompactPropertyRow* row, int32_t id, uint32_t count) {
        return Words<Accept>(row, id, count);
    }
    template <class Accept>
    static void Write(CompactPropertyRow* row, int32_t id, const void* value, uint32_t count) {
        uint32_t* words = Words<Accept>(row, id, count);
        // An id the table does not resolve is ignored without an error. The count is in 32-bit
        // words, so a value of 3 words copies 12 bytes from the caller.
        if (words != nullptr) std::memcpy(words, value, count * sizeof(uint32_t));
    }
    // Only the low byte is the flag; the word's other bytes keep their value.
    static void SetFlag(CompactPropertyRow* row, int32_t id, uint8_t value) {
        uint32_t* word = Words<KindIs<19>>(row, id, 1);
        // With a stored word of 0xAABBCC00 and a value of 7, the mask keeps 0xAABBCC00 and the
        // result is 0xAABBCC01.
        if (word != nullptr) *word = (*word & ~0xFFu) | (value != 0 ? 1u : 0u);
    }
};

}  // namespace

namespace script {

void CompactPropertyRow_CopyFrom(CompactPropertyRow* destination, CompactPropertyRow* source) {
    ::orrery::CompactPropertyRow_CopyFrom(destination, source);
}
// Create and destroy pass the same label, so a change to one has to be made to the other.
CompactPropertyRow* CompactPropertyRow_CreateEntry(CompactPropertyTable* table) {
    return CompactPropertyRow_Create(table, kCompactPropertyRowLabel);
}
void CompactPropertyRow_DestroyEntry(CompactPropertyRow* row) { CompactPropertyRow_Destroy(row, kCompactPropertyRowLabel); }

// The row's table is emptied first, so a refused load leaves it empty.
bool CompactPropertyRow_LoadBytes(CompactPropertyRow* row, ScriptObject* bytes) {
    // A null row is a script error, raised before the row is dereferenced; a row that merely has
    // no table returns false instead.
    if (row == nullptr) Script_RaiseNullObject("row");
    // Gives the empty span a real address, so a null or zero-length array reaches the loader as a
    // valid pointer with size 0.
    static constexpr uint8_t kEmpty[1] = {0};
    if (row->table == nullptr) return false;
    CompactPropertyTable_Reset(row->table);
    const int32_t length = bytes != nullptr ? ScriptArray_RawLength(bytes) : 0;
    std::span<const uint8_t> source(kEmpty, 0);
    if (length > 0) {
        // The array may hold elements wider than a byte: 10 elements of 4 bytes give 40. The
        // length is widened first so that the product is computed in 64 bits.
        const uint64_t byteCount =
            static_cast<uint64_t>(length) * g_scriptRuntime.ScriptRuntime_ArrayElementSize(bytes);
        source = {reinterpret_cast<const uint8_t*>(ScriptArray_Data(bytes)), byteCount};
    }
    return CompactPropertyTable_LoadFromBytes(row->table, source, true, 0);
}
// The source is the wrapper of another compact table.
bool CompactPropertyRow_LoadFrom(CompactPropertyRow* row, ScriptObject* source) {
    if (row == nullptr) Script_RaiseNullObject("row");
    if (row->table == nullptr) return false;
    CompactPropertyTable_Reset(row->table);
    // A null source does not return early: the loader receives null, and by then the table has
    // already been reset.
    return CompactPropertyTable_LoadFromObject(row->table, source != nullptr ? ManagedToNativeObject(source) : nullptr);
}

// The leading :: is required. Inside this namespace an unqualified call would find this very
// function and recurse without end.
PropertyRowRecord* PropertyRowRecord_Create() { return ::orrery::PropertyRowRecord_Create(); }
void PropertyRowRecord_Destroy(PropertyRowRecord* record) { ::orrery::PropertyRowRecord_Destroy(record); }
bool PropertyRowRecord_GetFlag3(PropertyRowRecord* record) { return (record->flags & kRowRecordFlag3) != 0; }
// The mode shares the flags word with flag 3, so the mask has to strip the other bits before the
// value goes to the script.
int32_t PropertyRowRecord_GetMode(PropertyRowRecord* record) {
    return static_cast<int32_t>(record->flags & kRowRecordModeMask);
}
void PropertyRowRecord_SetMode(PropertyRowRecord* record, int32_t mode) { ::orrery::PropertyRowRecord_SetMode(record, mode); }
// Word 0 of the record's row.
float PropertyRowRecord_GetRowFloat(PropertyRowRecord* record) {
    const uint32_t* word = record->row != nullptr ? CompactPropertyRow_Words(record->row, 0, 1) : nullptr;
    float value = 0.0f;
    // The bits are copied, not converted: a word of 0x3F800000 reads as 1.0. Without a row or a
    // word 0 the result stays 0.0.
    if (word != nullptr) std::memcpy(&value, word, sizeof value);
    return value;
}
void PropertyRowRecord_SetRowFloat(PropertyRowRecord* record, float value) {
    // Addresses word 0 directly, without looking up an id or a kind. When there is no row or no
    // such word the value is dropped.
    uint32_t* word = record->row != nullptr ? CompactPropertyRow_Words(record->row, 0, 1) : nullptr;
    if (word != nullptr) std::memcpy(word, &value, sizeof value);
}

}  // namespace script

namespace {

// The three typed groups share one prefix and one store, so a change to RowStore reaches all of
// them. Plain record fields are bound through member pointers without a function of their own;
// fieldE has only a setter here, and row only a getter.
const BindingEntry kBindings[] = {
    ORRERY_TYPED_PROPERTY_ENTRIES("CompactPropertyRow_", Has, RowStore),
    ORRERY_TYPED_PROPERTY_ENTRIES("CompactPropertyRow_", Set, RowStore),
    ORRERY_TYPED_PROPERTY_ENTRIES("CompactPropertyRow_", Get, RowStore),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_CopyFrom),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_CreateEntry),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(CompactPropertyRow_DestroyEntry),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_LoadBytes),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_LoadFrom),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_Create),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(PropertyRowRecord_Destroy),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetFlag3),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetMode),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetMode),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetRowFloat),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetRowFloat),
    Binding("PropertyRowRecord_GetC", &FieldGetter<&PropertyRowRecord::fieldC>),
    Binding("PropertyRowRecord_SetC", &FieldSetter<&PropertyRowRecord::fieldC>),
    Binding("PropertyRowRecord_GetD", &FieldGetter<&PropertyRowRecord::fieldD>),
    Binding("PropertyRowRecord_SetD", &FieldSetter<&PropertyRowRecord::fieldD>),
    Binding("PropertyRowRecord_GetF", &FieldGetter<&PropertyRowRecord::fieldF>),
    Binding("PropertyRowRecord_SetF", &FieldSetter<&PropertyRowRecord::fieldF>),
    Binding("PropertyRowRecord_GetG", &FieldGetter<&PropertyRowRecord::fieldG>),
    Binding("PropertyRowRecord_SetG", &FieldSetter<&PropertyRowRecord::fieldG>),
    Binding("PropertyRowRecord_SetE", &FieldSetter<&PropertyRowRecord::fieldE>),
    Binding("PropertyRowRecord_GetRow", &FieldGetter<&PropertyRowRecord::row>),
};

}  // namespace

BindingTable PropertyRowBindings_Bindings() { return kBindings; }
void PropertyRowBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
