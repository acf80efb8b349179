/*
 * Copies native records to the script side: one record into a new object, or a list of them into a
 * single array whose elements are filled in place. Both paths find their class by name through one
 * helper, which treats a missing class as fatal. Each builds its result in a local slot and writes
 * the caller's slot last, once every field is filled in.
 */
#include "scripting/binding_records.h"

#include <cstring>

#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

ScriptClass* RecordClass(const char* name) {
    ScriptClass* klass =
        g_scriptRuntime.ScriptRuntime_ClassFromName(kBindingRecordsImage, kBindingRecordsNamespace, name);
    if (klass == nullptr) {
        ScriptError error{};
        Script_MakeExceptionFromMessage(&error, "The managed record class is missing from the script assembly.");
        FatalError(&error);
    }
    return klass;
}

// A raw byte copy, so the offset need not be aligned for T. Use it for plain values; the name, an
// object reference, goes through ScriptSlot_Store instead.
template <class T>
void StoreAt(ScriptObject* object, size_t offset, T value) {
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof value);
}

}  // namespace

void NamedValue_ToManaged(ScriptObject** outSlot, const NamedValueNative* record) {
    // The managed form first: the string is a managed object of its own and
    // must be rooted before the record object is allocated.
    ScriptObject* name = nullptr;
    ShortString_ToScriptString(&name, &record->name);
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object,
                     ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), RecordClass(kNamedValueClass)));
    ScriptSlot_Store(reinterpret_cast<char*>(object) + kNamedValueNameOffset, name);
    StoreAt(object, kNamedValueFirstOffset, record->first);
    StoreAt(object, kNamedValueSecondOffset, record->second);
    StoreAt(object, kNamedValueThirdOffset, record->third);
    StoreAt(object, kNamedValueFlagOffset, record->flag);
    ScriptSlot_Store(outSlot, object);
}

// The first two flags swap places: flags[1] gives bit 0 and flags[0] gives bit 1. Any nonzero
// value counts as set, so {1, 0, 5} packs to 2 | 4 = 6.
uint32_t FlagRecord_PackFlags(const FlagRecordNative& record) {
    return (record.flags[1] != 0 ? 1u : 0u) | (record.flags[0] != 0 ? 2u : 0u) | (record.flags[2] != 0 ? 4u : 0u);
}

ScriptObject** FlagRecordArray_ToManaged(ScriptObject** outSlot, const LabeledArray<FlagRecordNative>* records) {
    // Must precede the narrowing to uint32_t below: a count of 4294967297 would become 1 there,
    // while the loop would still run over the full count.
    if (records->count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Flag records", static_cast<int64_t>(records->count), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       RecordClass(kFlagRecordClass),
                                                       static_cast<uint32_t>(records->count)));
    auto* out = reinterpret_cast<FlagRecordManaged*>(ScriptArray_Data(array));
    for (uint64_t i = 0; i < records->count; ++i) {
        const FlagRecordNative& from = records->data[i];
        FlagRecordManaged to{};
        std::memcpy(to.values, from.values, sizeof to.values);
        to.kind = from.kind;
        to.flagWord = FlagRecord_PackFlags(from);
        std::memcpy(out + i, &to, sizeof to);
    }
    ScriptSlot_Store(outSlot, array);
    return outSlot;
}

}  // namespace orrery
