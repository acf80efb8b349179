/*
 * Lists the stored fields of three small classes for the transfer back ends, in the order they
 * appear in the stream. The pass manager also applies its settings once a read has filled them in.
 */
#include "components/properties/property_table_transfers.h"

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

template <class T>
void CompactPropertyTable_Transfer(CompactPropertyTable& c, T& t) {
    t.Version(kPropertyTableFormVersion);
    t.Field("sizeA", c.sizeA);
    t.Field("sizeB", c.sizeB);
    PlainArray_Field(t, "words", c.words);
    RecordArray_Field(t, "entries", "CompactEntry", c.entries, [](CompactPropertyEntry& e, auto& r) {
        r.Field("id", e.id);
        r.Field("slotAndKind", e.slotAndKind);
    });
}

template <class T>
void UsageFlagObject_Transfer(UsageFlagObject& c, T& t) {
    t.Version(kPropertyTableFormVersion);
    t.Bool("takeEngineFlags", c.takeEngineFlags);
    t.Align();
    // The object's own record is stored, not the one shared points to, so flags held in another
    // record are not written here.
    t.Field("usageFlags", c.ownData.usageFlags);
}

ORRERY_INSTANTIATE_TRANSFER(CompactPropertyTable, CompactPropertyTable_Transfer);
ORRERY_INSTANTIATE_TRANSFER(UsageFlagObject, UsageFlagObject_Transfer);

// Reading applies the settings last, after every field is in, so they do not take effect from a
// half-filled object.
template <class T>
void PassManager_Transfer(PassManager& c, T& t) {
    t.Version(kPropertyTableFormVersion);
    t.Field("a", c.a);
    t.Field("b", c.b);
    t.Field("c", c.c);
    t.Field("d", c.d);
    t.Field("e", c.e);
    t.Bool("h", c.h);
    t.Bool("engineSwitch", c.engineSwitch);
    t.Align();
    // Floats A and B are applied when set; a read sets them too.
    if constexpr (T::kReads) PassManager_ApplySettings(&c);
}

ORRERY_INSTANTIATE_TRANSFER(PassManager, PassManager_Transfer);

}  // namespace orrery
