// ItemSourceComponent: a component that hands out items from a settings
// record and a list of source objects, and the item batches that run the
// same settings over spans of records and groups of values. The native
// records here are what the script's settings become; everything runs on
// the calling thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "objects/identity/instance_id_ref.h"

namespace orrery {

inline constexpr MemoryLabel kItemGroupValuesLabel = 77;
inline constexpr int32_t kItemSourceModeSettings = 2;

struct ItemSettings {
    uint8_t valueBlock[64];
    int32_t instanceId;  // of the referenced object, 0 for none
    int32_t word1;
    int32_t word2;
    float floats[4];
    uint8_t flags[5];  // each 0 or 1
};
static_assert(offsetof(ItemSettings, instanceId) == 64);
static_assert(offsetof(ItemSettings, flags) == 92);

struct ItemGroupRecord {
    int32_t a;
    int32_t b;
    int32_t c;
    LabeledArray<int32_t> values;
};
static_assert(sizeof(ItemGroupRecord) == 48);

// The records of the two spans a batch reads; what they hold is the batch's.
struct ItemRecord20 {
    int32_t words[5];
};
static_assert(sizeof(ItemRecord20) == 20);
struct ItemRecord40 {
    int32_t words[10];
};
static_assert(sizeof(ItemRecord40) == 40);

class ItemSourceComponent : public BaseComponent {
public:
    explicit ItemSourceComponent(uint16_t label);
    ~ItemSourceComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    LabeledArray<int32_t> ids;  // the source objects
    uint8_t value16[16] = {};
    int32_t sourceMode = 0;
    ItemSettings settings = {};
    int32_t objectId = 0;  // what the object hook was last given
};

ClassRecord* ItemSourceComponent_Class();

// The component's object hook: it takes the object the settings name.
void ItemSourceComponent_SetObject(ItemSourceComponent* component, const InstanceIdRef* object);
// The id list becomes [first, last).
void ItemSourceComponent_AssignIds(ItemSourceComponent* component, const int32_t* first, const int32_t* last);

// What a batch computes from its inputs: per group its three words and
// value count, then the record counts of both spans, then the ids of B and
// of C. The result list is appended to.
void ItemBatch_Collect(LabeledArray<int32_t>* result, const ItemSettings* settings,
                       const LabeledArray<ItemRecord40>* records40, const LabeledArray<ItemRecord20>* records20,
                       const LabeledArray<ItemGroupRecord>* groups, const LabeledArray<int32_t>* idsB,
                       const LabeledArray<int32_t>* idsC);

// The routines of arrays of ItemGroupRecord: the inner arrays go with
// their elements.
void ItemGroupArray_Destroy(LabeledArray<ItemGroupRecord>* array);
void ItemGroupArray_Clear(LabeledArray<ItemGroupRecord>* array);
LabeledArray<ItemGroupRecord>* ItemGroupArray_MoveAssign(LabeledArray<ItemGroupRecord>* destination,
                                                         LabeledArray<ItemGroupRecord>* source);

// A borrowed view (label 1) of count 20-byte (or 40-byte) records.
LabeledArray<ItemRecord20>* LabeledArray_InitView20(ItemRecord20* data, int32_t count,
                                                   LabeledArray<ItemRecord20>* array);
LabeledArray<ItemRecord40>* LabeledArray_InitView40(ItemRecord40* data, int32_t count,
                                                   LabeledArray<ItemRecord40>* array);

}  // namespace orrery
