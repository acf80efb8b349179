/*
 * Answers script queries about a property sheet asset: the dimension and value of a property, the
 * names of its events and systems, and whether a system is present. Property queries go through
 * FindEntry, and the two name lists share FillNames, which rewrites a managed list in place.
 */
#include "bindings/components/property_asset_bindings.h"

#include <cstring>

#include "components/properties/property_sheet_asset.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// A linear search in which the first entry wins if an id occurs twice. The result points into the
// asset's own array and is valid only as long as that array is not changed.
const AssetPropertyEntry* FindEntry(const PropertySheetAsset* asset, int32_t id) {
    for (const AssetPropertyEntry& entry : asset->propertyIndex)
        if (entry.id == id) return &entry;
    return nullptr;
}

// The list's items become the names in record order: the runtime's empty
// string for an empty name. A null list raises before anything changes.
template <class Record>
void FillNames(ScriptObject* list, const LabeledArray<Record>& records) {
    static const ScriptArgDescriptor kList = {"names", nullptr, nullptr, nullptr};
    ScriptObject* held = ManagedList_HoldOrRaise(list, &kList);
    // Checked before the count is narrowed to 32 bits and before the list is resized.
    if (records.count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Name list", static_cast<int64_t>(records.count), INT32_MAX);
    const auto n = static_cast<uint32_t>(records.count);
    ManagedListItems* items = ManagedList_Items(held);
    // After this the list has exactly n items, so old ones beyond n are gone and an asset without
    // records empties the list.
    ManagedArray_Resize(items, ScriptBuiltinClasses->stringClass, n);
    for (uint32_t i = 0; i < n; ++i) {
        const char* text = NameId_GetText(&records.data[i].nameId);
        ScriptObject* name = nullptr;
        if (text[0] == '\0') {
            ScriptSlot_Store(&name, ScriptRuntimeApi_EmptyString(ScriptRuntimeApi_CurrentContext()));
        } else {
            ScriptSlot_Store(&name, ScriptRuntimeApi_NewStringUtf8(ScriptRuntimeApi_CurrentContext(), text,
                                                                    static_cast<int32_t>(std::strlen(text))));
            // Text that cannot be converted gives no string; an empty one takes its place so that
            // the item is not null.
            if (name == nullptr) ScriptSlot_Store(&name, ScriptRuntimeApi_NewStringCStr(""));
        }
        ScriptSlot_Store(ScriptArray_ReferenceSlot(items->items, i), name);
    }
    // Raises the list's version by hand, as the managed list's own methods do on a change, so that
    // an enumeration in progress can notice that the items were replaced.
    ++*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(held) + kManagedListVersionOffset);
}

}  // namespace

namespace script {

int32_t PropertySheetAsset_GetDimension(PropertySheetAsset* asset, int32_t id) {
    const AssetPropertyEntry* entry = FindEntry(asset, id);
    // The entry's index is checked at both ends: with 3 value records 0 to 2 pass, while -1 and 3
    // answer -1, the same as an unknown id.
    if (entry == nullptr || entry->valueRecordIndex < 0 ||
        static_cast<uint64_t>(entry->valueRecordIndex) >= asset->valueRecords.count)
        return -1;
    const AssetValueRecord& record = asset->valueRecords.data[entry->valueRecordIndex];
    return PropertyKind_ToDimension(AssetValueRecord_GetKind(record.typeCode, record.data));
}

uint32_t PropertySheetAsset_GetEntryValue(PropertySheetAsset* asset, int32_t id) {
    const AssetPropertyEntry* entry = FindEntry(asset, id);
    // An unknown id answers with all bits set, since 0 could be a real value.
    return entry != nullptr ? entry->entryValue : 0xFFFFFFFFu;
}

void PropertySheetAsset_ListEventNames(PropertySheetAsset* asset, ScriptObject* list) { FillNames(list, asset->events); }
void PropertySheetAsset_ListSystemNames(PropertySheetAsset* asset, ScriptObject* list) { FillNames(list, asset->systems); }

// Compares name ids and never the texts, so the caller needs the id of the name first.
bool PropertySheetAsset_HasSystem(PropertySheetAsset* asset, int32_t nameId) {
    for (const AssetSystemRecord& system : asset->systems)
        if (system.nameId == nameId) return true;
    return false;
}

}  // namespace script

namespace {

// Scripts are offered the functions listed here; a new one needs its own row.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PropertySheetAsset_GetDimension),    ORRERY_SCRIPT_ENTRY(PropertySheetAsset_GetEntryValue),
    ORRERY_SCRIPT_ENTRY(PropertySheetAsset_ListEventNames),  ORRERY_SCRIPT_ENTRY(PropertySheetAsset_ListSystemNames),
    ORRERY_SCRIPT_ENTRY(PropertySheetAsset_HasSystem),
};

}  // namespace

// Hands out the table that the function below registers.
BindingTable PropertyAssetBindings_Bindings() { return kBindings; }
void PropertyAssetBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
