#include "bindings/components/property_row_bindings.h"

#include <cstring>
#include <span>

#include "components/properties/property_lookup.h"
#include "components/properties/property_row_record.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

// The row's words of a property of the accepted kind, or null.
template <class Accept>
uint32_t* RowWords(const CompactPropertyRow* row, int32_t id, uint32_t count) {
    if (row->table == nullptr) return nullptr;
    const int32_t slot = CompactPropertyTable_FindSlotWith<Accept>(row->table, &id);
    return slot < 0 ? nullptr : CompactPropertyRow_Words(row, static_cast<uint32_t>(slot), count);
}

template <class Accept>
bool RowHas(const CompactPropertyRow* row, int32_t id) {
    return row->table != nullptr && CompactPropertyTable_FindSlotWith<Accept>(row->table, &id) >= 0;
}

template <class Accept>
void RowSet(CompactPropertyRow* row, int32_t id, const void* value, uint32_t count) {
    uint32_t* words = RowWords<Accept>(row, id, count);
    if (words != nullptr) std::memcpy(words, value, count * sizeof(uint32_t));
}

template <class Accept, class T>
T RowGet(const CompactPropertyRow* row, int32_t id, T fallback) {
    const uint32_t* words = RowWords<Accept>(row, id, 1);
    if (words == nullptr) return fallback;
    T value;
    std::memcpy(&value, words, sizeof value);
    return value;
}

template <class Accept>
void RowGetFloats(const CompactPropertyRow* row, int32_t id, float* out, uint32_t count, const float* fallback) {
    const uint32_t* words = RowWords<Accept>(row, id, count);
    std::memcpy(out, words != nullptr ? static_cast<const void*>(words) : fallback, count * sizeof(float));
}

}  // namespace

namespace script {

bool CompactPropertyRow_HasBool(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<19>>(r, id); }
bool CompactPropertyRow_HasInt(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<5>>(r, id); }
bool CompactPropertyRow_HasIntB(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<6>>(r, id); }
bool CompactPropertyRow_HasFloat(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<1>>(r, id); }
bool CompactPropertyRow_HasVector2(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<2>>(r, id); }
bool CompactPropertyRow_HasVector3(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<3>>(r, id); }
bool CompactPropertyRow_HasVector4(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<4>>(r, id); }
bool CompactPropertyRow_HasMatrix(CompactPropertyRow* r, int32_t id) { return RowHas<KindIs<14>>(r, id); }

// Only the low byte is the flag; the word's other bytes keep their value.
void CompactPropertyRow_SetBool(CompactPropertyRow* row, int32_t id, uint8_t value) {
    uint32_t* word = RowWords<KindIs<19>>(row, id, 1);
    if (word != nullptr) *word = (*word & ~0xFFu) | (value != 0 ? 1u : 0u);
}
void CompactPropertyRow_SetInt(CompactPropertyRow* r, int32_t id, int32_t v) { RowSet<KindIs<5>>(r, id, &v, 1); }
void CompactPropertyRow_SetIntB(CompactPropertyRow* r, int32_t id, int32_t v) { RowSet<KindIs<6>>(r, id, &v, 1); }
void CompactPropertyRow_SetFloat(CompactPropertyRow* r, int32_t id, float v) { RowSet<KindIs<1>>(r, id, &v, 1); }
void CompactPropertyRow_SetVector2(CompactPropertyRow* r, int32_t id, const float* v) { RowSet<KindIs<2>>(r, id, v, 2); }
void CompactPropertyRow_SetVector3(CompactPropertyRow* r, int32_t id, const float* v) { RowSet<KindIs<3>>(r, id, v, 3); }
void CompactPropertyRow_SetVector4(CompactPropertyRow* r, int32_t id, const float* v) { RowSet<KindIs<4>>(r, id, v, 4); }
void CompactPropertyRow_SetMatrix(CompactPropertyRow* r, int32_t id, const float* m) { RowSet<KindIs<14>>(r, id, m, 16); }

bool CompactPropertyRow_GetBool(CompactPropertyRow* r, int32_t id) {
    return (RowGet<KindIs<19>, uint32_t>(r, id, 0u) & 0xFFu) != 0;
}
int32_t CompactPropertyRow_GetInt(CompactPropertyRow* r, int32_t id) { return RowGet<KindIs<5>, int32_t>(r, id, 0); }
int32_t CompactPropertyRow_GetIntB(CompactPropertyRow* r, int32_t id) { return RowGet<KindIs<6>, int32_t>(r, id, 0); }
float CompactPropertyRow_GetFloat(CompactPropertyRow* r, int32_t id) { return RowGet<KindIs<1>, float>(r, id, 0.0f); }
void CompactPropertyRow_GetVector2(CompactPropertyRow* r, int32_t id, float* out) { RowGetFloats<KindIs<2>>(r, id, out, 2, kSheetDefaultVector); }
void CompactPropertyRow_GetVector3(CompactPropertyRow* r, int32_t id, float* out) { RowGetFloats<KindIs<3>>(r, id, out, 3, kSheetDefaultVector); }
void CompactPropertyRow_GetVector4(CompactPropertyRow* r, int32_t id, float* out) { RowGetFloats<KindIs<4>>(r, id, out, 4, kSheetDefaultVector); }
void CompactPropertyRow_GetMatrix(CompactPropertyRow* r, int32_t id, float* out) { RowGetFloats<KindIs<14>>(r, id, out, 16, kSheetIdentityMatrix); }

void CompactPropertyRow_CopyFrom(CompactPropertyRow* destination, CompactPropertyRow* source) {
    ::orrery::CompactPropertyRow_CopyFrom(destination, source);
}
CompactPropertyRow* CompactPropertyRow_CreateEntry(CompactPropertyTable* table) {
    return CompactPropertyRow_Create(table, kCompactPropertyRowLabel);
}
void CompactPropertyRow_DestroyEntry(CompactPropertyRow* row) { CompactPropertyRow_Destroy(row, kCompactPropertyRowLabel); }

// The row's table is emptied first, so a refused load leaves it empty.
bool CompactPropertyRow_LoadBytes(CompactPropertyRow* row, ScriptObject* bytes) {
    static constexpr uint8_t kEmpty[1] = {0};
    if (row->table == nullptr) return false;
    CompactPropertyTable_Reset(row->table);
    const int32_t length = bytes != nullptr ? ScriptArray_RawLength(bytes) : 0;
    std::span<const uint8_t> source(kEmpty, 0);
    if (length > 0) {
        const uint64_t byteCount =
            static_cast<uint64_t>(length) * g_scriptRuntime.ScriptRuntime_ArrayElementSize(bytes);
        source = {reinterpret_cast<const uint8_t*>(ScriptArray_Data(bytes)), byteCount};
    }
    return CompactPropertyTable_LoadFromBytes(row->table, source, true, 0);
}
// The source is the wrapper of another compact table.
bool CompactPropertyRow_LoadFrom(CompactPropertyRow* row, ScriptObject* source) {
    if (row->table == nullptr) return false;
    CompactPropertyTable_Reset(row->table);
    return CompactPropertyTable_LoadFromObject(row->table, source != nullptr ? ManagedToNativeObject(source) : nullptr);
}

PropertyRowRecord* PropertyRowRecord_Create() { return ::orrery::PropertyRowRecord_Create(); }
void PropertyRowRecord_Destroy(PropertyRowRecord* record) { ::orrery::PropertyRowRecord_Destroy(record); }
bool PropertyRowRecord_GetFlag3(PropertyRowRecord* record) { return (record->flags & kRowRecordFlag3) != 0; }
int32_t PropertyRowRecord_GetMode(PropertyRowRecord* record) {
    return static_cast<int32_t>(record->flags & kRowRecordModeMask);
}
void PropertyRowRecord_SetMode(PropertyRowRecord* record, int32_t mode) { ::orrery::PropertyRowRecord_SetMode(record, mode); }
// Word 0 of the record's row.
float PropertyRowRecord_GetRowFloat(PropertyRowRecord* record) {
    const uint32_t* word = record->row != nullptr ? CompactPropertyRow_Words(record->row, 0, 1) : nullptr;
    float value = 0.0f;
    if (word != nullptr) std::memcpy(&value, word, sizeof value);
    return value;
}
void PropertyRowRecord_SetRowFloat(PropertyRowRecord* record, float value) {
    uint32_t* word = record->row != nullptr ? CompactPropertyRow_Words(record->row, 0, 1) : nullptr;
    if (word != nullptr) std::memcpy(word, &value, sizeof value);
}
float PropertyRowRecord_GetC(PropertyRowRecord* record) { return record->fieldC; }
void PropertyRowRecord_SetC(PropertyRowRecord* record, float value) { record->fieldC = value; }
float PropertyRowRecord_GetD(PropertyRowRecord* record) { return record->fieldD; }
void PropertyRowRecord_SetD(PropertyRowRecord* record, float value) { record->fieldD = value; }
float PropertyRowRecord_GetF(PropertyRowRecord* record) { return record->fieldF; }
void PropertyRowRecord_SetF(PropertyRowRecord* record, float value) { record->fieldF = value; }
float PropertyRowRecord_GetG(PropertyRowRecord* record) { return record->fieldG; }
void PropertyRowRecord_SetG(PropertyRowRecord* record, float value) { record->fieldG = value; }
void PropertyRowRecord_SetE(PropertyRowRecord* record, int32_t value) { record->fieldE = value; }
CompactPropertyRow* PropertyRowRecord_GetRow(PropertyRowRecord* record) { return record->row; }

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasBool),    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasInt),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasIntB),    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasFloat),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasVector2), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasVector3),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasVector4), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_HasMatrix),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetBool),    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetInt),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetIntB),    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetFloat),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetVector2), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetVector3),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetVector4), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_SetMatrix),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetBool),    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetInt),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetIntB),    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetFloat),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetVector2), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetVector3),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetVector4), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_GetMatrix),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_CopyFrom),   ORRERY_SCRIPT_ENTRY(CompactPropertyRow_CreateEntry),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_DestroyEntry), ORRERY_SCRIPT_ENTRY(CompactPropertyRow_LoadBytes),
    ORRERY_SCRIPT_ENTRY(CompactPropertyRow_LoadFrom),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_Create),      ORRERY_SCRIPT_ENTRY(PropertyRowRecord_Destroy),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetFlag3),    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetMode),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetMode),     ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetRowFloat),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetRowFloat), ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetC),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetC),        ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetD),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetD),        ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetF),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetF),        ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetG),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetG),        ORRERY_SCRIPT_ENTRY(PropertyRowRecord_SetE),
    ORRERY_SCRIPT_ENTRY(PropertyRowRecord_GetRow),
};

}  // namespace

BindingTable PropertyRowBindings_Bindings() { return kBindings; }
void PropertyRowBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
