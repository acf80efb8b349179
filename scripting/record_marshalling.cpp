#include "scripting/record_marshalling.h"

#include <cstring>

#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// A managed array of the native count (0 without data), the elements
// copied and any further managed elements zeroed, stored into the slot.
template <class T>
void ArrayToManaged(ScriptObject** slot, const LabeledArray<T>& native, const char* elementClass) {
    ScriptClass* klass = ManagedClass_Require(kRecordClassImage, kRecordClassNamespace, elementClass);
    const uint64_t count = native.data != nullptr ? native.count : 0;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(count)));
    const uint64_t length = array != nullptr ? static_cast<uint64_t>(ScriptArray_RawLength(array)) : 0;
    if (count != 0 || length != 0) {
        const uint64_t copied = count < length ? count : length;
        if (copied != 0) std::memcpy(ScriptArray_Data(array), native.data, copied * sizeof(T));
        if (length > copied) std::memset(ScriptArray_Data(array) + copied * sizeof(T), 0, (length - copied) * sizeof(T));
    }
    ScriptSlot_Store(slot, array);
}

}  // namespace

void TextStyleRecord_ToManaged(ManagedTextStyleRecord* out, const TextStyleRecord* record) {
    ScriptObject* text = nullptr;
    ShortString_ToScriptString(&text, &record->nameA);
    ScriptSlot_Store(&out->nameA, text);
    ShortString_ToScriptString(&text, &record->nameB);
    ScriptSlot_Store(&out->nameB, text);
    out->value = record->value;
    ShortString_ToScriptString(&text, &record->nameC);
    ScriptSlot_Store(&out->nameC, text);
}

void GlyphSourceRecord_FromManaged(GlyphSourceRecord* out, const ManagedGlyphSourceRecord* managed) {
    out->id = managed->id;
    ShortString_AssignFromScriptString(&out->nameA, &managed->nameA);
    ShortString_AssignFromScriptString(&out->nameB, &managed->nameB);
    for (int i = 0; i < kGlyphSourceMetricCount; ++i) out->metrics[i] = managed->metrics[i];
}

void PackedRunRecord_ToManaged(ManagedPackedRunRecord* out, const PackedRunRecord* record) {
    out->headA = record->headA;
    out->headB = record->headB;
    ArrayToManaged(&out->runs, record->runs, kPackedRunClassName);
}

ScriptObject** MappedTableRecord_FirstPartToManaged(ScriptObject** outSlot, const ShortString* part) {
    return ShortString_ToScriptString(outSlot, part);
}

ScriptObject** MappedTableRecord_SecondPartToManaged(ScriptObject** outSlot, const LabeledArray<ShortString>* part) {
    return StringArrayToManaged(outSlot, part);
}

void MappedTableRecord_ToManaged(ManagedMappedTableRecord* out, const MappedTableRecord* record) {
    ScriptObject* part = nullptr;
    MappedTableRecord_FirstPartToManaged(&part, &record->first);
    ScriptSlot_Store(&out->first, part);
    MappedTableRecord_SecondPartToManaged(&part, &record->second);
    ScriptSlot_Store(&out->second, part);
    ArrayToManaged(&out->entries, record->entries, kMappedEntryClassName);
}

ScriptObject** NativeRecord_ToManaged(ScriptObject** slot, const NativeDefaultRecord* record) {
    ScriptClass* klass = ManagedClass_Require(kRecordClassImage, "Orrery", kDefaultRecordClassName);
    ScriptSlot_Store(slot, nullptr);
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
    if (*slot == nullptr) return slot;
    const uint32_t size = ScriptRuntimeApi_ClassInstanceSize(klass);
    const size_t room = size > kScriptFirstFieldOffset ? size - kScriptFirstFieldOffset : 0;
    std::memcpy(ScriptObject_FirstField(*slot), record, room < sizeof(*record) ? room : sizeof(*record));
    return slot;
}

}  // namespace orrery
