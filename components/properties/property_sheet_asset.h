// PropertySheetAsset: what a property sheet component instantiates: its
// default event name, its named events, its exposed properties with their
// default value records, its named systems, and the shared object entries
// its sheets' object properties refer to until a sheet sets its own.
// Main thread.
#pragma once

#include <cstdint>

#include "components/properties/property_sheet_component.h"
#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct AssetEventRecord {
    int32_t nameId;
    int32_t attributeCount;
};

struct AssetPropertyEntry {
    int32_t id;
    int32_t valueRecordIndex;
    uint32_t entryValue;
};

// A default value: its type code (the property kind), the value slot it
// fills in a sheet's block, and its data: the value's words; for curves and
// gradients the index of the asset's record, for object kinds the index of
// the shared object entry.
struct AssetValueRecord {
    uint32_t typeCode;
    int32_t slot;
    uint32_t data[16];
};

struct AssetSystemRecord {
    uint64_t descriptor;
    uint64_t state;
    int32_t nameId;
};

// The asset's value storage the default records refer to.
struct AssetValueStorage {
    LabeledArray<FloatCurve> curves;
    LabeledArray<ColorGradient> gradients;
};

// What a system of the asset is: its kind (1 counts towards the sheet's
// queries) and its name.
struct SheetSystemDescriptor {
    int32_t kind;
    int32_t nameId;
};

// Per-sheet values of a system, indexed by the sheet's system slot; the
// tables are in use unless tableField is -1.
struct SheetSystemRuntimeState {
    LabeledArray<float> vectors;  // three floats per slot
    LabeledArray<uint32_t> counts;
    int32_t tableField = -1;
};

class SheetSystem {
public:
    virtual ~SheetSystem() = default;
    // Whether the system is in its settled state.
    virtual bool GetStateFlag() const { return stateFlag != 0; }

    PropertySheetComponent* owner = nullptr;
    const SheetSystemDescriptor* descriptor = nullptr;
    SheetSystemRuntimeState* state = nullptr;
    uint32_t fallbackCount = 0;
    uint8_t stateFlag = 1;
};

// The sheet's slot in its systems' runtime tables: its system index.
uint32_t SheetSystem_SlotIndex(const PropertySheetAssetLink* link, const int32_t* systemIndex);

class PropertySheetAsset : public EngineObject {
public:
    explicit PropertySheetAsset(uint16_t label);
    ~PropertySheetAsset() override;
    const ClassRecord* ClassDescriptor() const override;

    int32_t defaultEventNameId = -1;
    LabeledArray<AssetEventRecord> events;
    LabeledArray<AssetPropertyEntry> propertyIndex;
    LabeledArray<AssetValueRecord> valueRecords;
    LabeledArray<AssetSystemRecord> systems;
    AssetValueStorage storage;
    LabeledArray<ObjectEntry> sharedEntries;
    // The link every sheet of the asset holds.
    PropertySheetAssetLink link;
};

ClassRecord* PropertySheetAsset_Class();
// A registered asset with nothing in it.
PropertySheetAsset* PropertySheetAsset_New();

// The kind of a default value record.
int32_t AssetValueRecord_GetKind(uint32_t typeCode, const uint32_t* data);
// Writes every default value the records give into the block (a temporary
// block with a sheet's layout); values whose slot or index lies outside the
// block or the storage are skipped.
void PropertySheetAsset_FillDefaults(const AssetValueStorage* storage, PropertyValueBlock* block,
                                     const LabeledArray<AssetValueRecord>* records);

}  // namespace orrery
