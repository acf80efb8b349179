/*
 * Sets up an asset's empty arrays and the link its sheets hold, and cuts that link in the sheets
 * before the asset's arrays are freed. Default values are kept as records; filling walks them in
 * order and writes each into the caller's block as plain words, as a curve or gradient from the
 * storage, or as a reference to an object entry.
 */
#include "components/properties/property_sheet_asset.h"

#include <new>

#include "core/memory/memory_label.h"
#include "components/properties/property_sheet_component.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"

namespace orrery {

ORRERY_ENGINE_CLASS(PropertySheetAsset, RootClassDescriptor_Get(), 3661, kClassStored)

PropertySheetAsset::PropertySheetAsset(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(events, kPropertySheetLabel);
    LabeledArray_Init(propertyIndex, kPropertySheetLabel);
    LabeledArray_Init(valueRecords, kPropertySheetLabel);
    LabeledArray_Init(systems, kPropertySheetLabel);
    LabeledArray_Init(storage.curves, kPropertySheetLabel);
    LabeledArray_Init(storage.gradients, kPropertySheetLabel);
    LabeledArray_Init(sharedEntries, kPropertySheetLabel);
    // The link points into this very object, so the asset must stay at one address while a sheet
    // holds it.
    link = {this, &sharedEntries};
}

PropertySheetAsset::~PropertySheetAsset() {
    // Sheets hold the asset's link, which goes with it: each sheet still on
    // it is left without an asset, as one that never had one.
    LabeledArray<EngineObject*> sheets;
    LabeledArray_Init(sheets, kMemoryLabelTemp);
    ClassInstances_CollectAll(PropertySheetComponent_Class(), sheets);
    for (EngineObject* object : sheets) {
        auto* sheet = static_cast<PropertySheetComponent*>(object);  // collected by its class
        // Sheets of other assets are collected too; comparing link addresses leaves theirs alone.
        if (sheet->assetLink == &link) sheet->assetLink = nullptr;
    }
    LabeledArray_FreeAndReset(sheets);
    // Keys are freed while the array still holds the curves that lead to them.
    for (FloatCurve& curve : storage.curves) FloatCurve_FreeKeys(&curve);
    LabeledArray_FreeAndReset(events);
    LabeledArray_FreeAndReset(propertyIndex);
    LabeledArray_FreeAndReset(valueRecords);
    LabeledArray_FreeAndReset(systems);
    LabeledArray_FreeAndReset(storage.curves);
    LabeledArray_FreeAndReset(storage.gradients);
    LabeledArray_FreeAndReset(sharedEntries);
}

PropertySheetAsset* PropertySheetAsset_New() {
    void* memory = MemoryLabel_Allocate(sizeof(PropertySheetAsset), alignof(PropertySheetAsset), kPropertySheetLabel,
                                        __FILE__, __LINE__);
    auto* asset = new (memory) PropertySheetAsset(kPropertySheetLabel);
    Object_SetTypeIndexFromClass(asset);
    Object_RegisterNewInstance(asset);
    return asset;
}

// The data plays no part: type code 15 is kind 15.
int32_t AssetValueRecord_GetKind(uint32_t typeCode, const uint32_t*) { return static_cast<int32_t>(typeCode); }

void PropertySheetAsset_FillDefaults(const AssetValueStorage* storage, PropertyValueBlock* block,
                                     const LabeledArray<AssetValueRecord>* records) {
    for (const AssetValueRecord& record : *records) {
        const int32_t kind = AssetValueRecord_GetKind(record.typeCode, record.data);
        const int32_t count = SheetPropertyKind_WordCount(kind);
        uint32_t* words = PropertyValueBlock_Words(block, record.slot, count);
        // A kind without words, or a slot that yields none, skips just this record.
        if (count == 0 || words == nullptr) continue;
        if (kind == 15) {
            // With two curves stored, index 1 is used and index 2 leaves the slot as it was.
            if (record.data[0] < storage->curves.count)
                PropertyValueBlock_SetCurve(block, record.slot, &storage->curves.data[record.data[0]]);
        } else if (kind == 16) {
            if (record.data[0] < storage->gradients.count)
                PropertyValueBlock_SetGradient(block, record.slot, &storage->gradients.data[record.data[0]]);
        } else if ((kind >= 8 && kind <= 13) || kind == 17 || kind == 21) {
            words[0] = ObjectEntryRef_Make(true, record.data[0]);
        } else if (kind != 20) {
            // The words are copied bit for bit, whatever type they hold; kind 20 never gets here,
            // so nothing is written for it.
            for (int32_t i = 0; i < count; ++i) words[i] = record.data[i];
        }
    }
}

uint32_t SheetSystem_SlotIndex(const PropertySheetAssetLink*, const int32_t* systemIndex) {
    // The link plays no part, and a negative index wraps: -1 becomes 4294967295.
    return static_cast<uint32_t>(*systemIndex);
}

}  // namespace orrery
