/*
 * Describes the stored form of a property sheet and of its asset once, as templates whose effect
 * depends on the back end T. The order of the field calls is the stored order, so moving, adding
 * or removing one changes the form. Arrays of curves, gradients and object entries go through
 * SetUpElements, which prepares elements before a read fills them. After a component is read, its
 * table is cut to whole properties and then its buffer properties are unbound, in that order.
 */
#include "components/properties/property_sheet_transfers.h"

#include <algorithm>

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

void NoRelease(ColorGradient*) {}
void ClearEntry(ObjectEntry* entry) { *entry = {nullptr, 0}; }
void NoRelease(ObjectEntry*) {}

// A table whose elements are set up when a read adds them and let go when
// a shorter stored count drops them.
template <class E, void (*Init)(E*), void (*Release)(E*)>
struct SetUpElements {
    LabeledArray<E>& array;
    size_t Count() const { return array.count; }
    // Dropped elements are released while the old count still covers them, and capacity is raised
    // before new slots are set up. Going from 2 to 4 elements initialises slots 2 and 3 and leaves
    // 0 and 1 alone; going from 4 to 1 releases slots 1, 2 and 3.
    void Resize(size_t n) {
        for (uint64_t i = n; i < array.count; ++i) Release(&array.data[i]);
        if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
        for (uint64_t i = array.count; i < n; ++i) Init(array.data + i);
        array.count = n;
    }
    E& At(size_t i) { return array.data[i]; }
    E* Data() { return array.data; }
};

template <class T>
void Curves_Field(T& t, LabeledArray<FloatCurve>& curves) {
    using Elements = SetUpElements<FloatCurve, &FloatCurve_InitDefault, &FloatCurve_FreeKeys>;
    t.Array("curves", "vector", Elements{curves},
            MakeRecordElement<FloatCurve>("CurveEntry", 16,
                                          [](FloatCurve& curve, auto& r) { FloatCurve_Field(r, "curve", curve); }));
}

template <class T>
void Gradients_Field(T& t, LabeledArray<ColorGradient>& gradients) {
    using Elements = SetUpElements<ColorGradient, &ColorGradient_Init, &NoRelease>;
    t.Array("gradients", "vector", Elements{gradients},
            MakeRecordElement<ColorGradient>("GradientEntry", 4, [](ColorGradient& gradient, auto& r) {
                ColorGradient_Field(r, "gradient", gradient);
            }));
}

template <class T>
void ObjectEntries_Field(T& t, const char* name, LabeledArray<ObjectEntry>& entries) {
    using Elements = SetUpElements<ObjectEntry, &ClearEntry, &NoRelease>;
    t.Array(name, "vector", Elements{entries},
            MakeRecordElement<ObjectEntry>("ObjectEntry", kStoredReferenceMinimumBytes + 8,
                                           [](ObjectEntry& e, auto& r) {
                                               PointerRef_Field(r, "object", e.object);
                                               r.Field("extra", e.extra);
                                           }));
}

// A stored table whose arrays disagree in length keeps the properties all
// four arrays hold, so that no reader indexes past one of them.
void KeepWholeProperties(PropertySheetComponent& c) {
    // A negative propertyCount is raised to 0 before the cast, because -1 as an unsigned 64-bit
    // value would be huge and drop out of the minimum. With 3 ids, 2 of each other array and a
    // propertyCount of 3, whole is 2.
    const uint64_t whole = std::min({c.ids.count, c.kinds.count, c.slots.count, c.overridden.count,
                                     static_cast<uint64_t>(std::max(c.propertyCount, 0))});
    // The new count is no larger than any of the old ones, so this can only hide trailing elements
    // and cannot expose unset ones.
    c.ids.count = c.kinds.count = c.slots.count = c.overridden.count = whole;
    c.propertyCount = static_cast<int32_t>(whole);
}

// Buffers are bound again by their users: the words of a buffer property
// say it has none.
void UnbindBuffers(PropertySheetComponent& c) {
    c.values.bindings.count = 0;
    for (uint64_t i = 0; i < c.ids.count; ++i) {
        if (c.kinds.data[i] != SheetKind(SheetPropertyKind::Buffer)) continue;
        // The lookup gives null when the three words lie outside the block, which a stored slot
        // may cause; such a property is skipped.
        if (uint32_t* words = PropertyValueBlock_Words(&c.values, c.slots.data[i], 3))
            words[0] = words[1] = words[2] = 0;
    }
}

}  // namespace

template <class T>
void PropertySheetAsset_Transfer(PropertySheetAsset& c, T& t) {
    t.Version(kPropertySheetFormVersion);
    t.Field("defaultEventNameId", c.defaultEventNameId);
    RecordArray_Field(t, "events", "AssetEvent", c.events, [](AssetEventRecord& e, auto& r) {
        r.Field("nameId", e.nameId);
        r.Field("attributeCount", e.attributeCount);
    });
    RecordArray_Field(t, "propertyIndex", "AssetPropertyEntry", c.propertyIndex, [](AssetPropertyEntry& e, auto& r) {
        r.Field("id", e.id);
        r.Field("valueRecordIndex", e.valueRecordIndex);
        r.Field("entryValue", e.entryValue);
    });
    RecordArray_Field(t, "valueRecords", "AssetValueRecord", c.valueRecords, [](AssetValueRecord& e, auto& r) {
        r.Field("typeCode", e.typeCode);
        r.Field("slot", e.slot);
        FixedPlainArray_Field(r, "data", e.data);
    }, 12);
    RecordArray_Field(t, "systems", "AssetSystem", c.systems, [](AssetSystemRecord& e, auto& r) {
        r.Field("descriptor", e.descriptor);
        r.Field("state", e.state);
        r.Field("nameId", e.nameId);
    }, 20);
    Curves_Field(t, c.storage.curves);
    Gradients_Field(t, c.storage.gradients);
    ObjectEntries_Field(t, "sharedEntries", c.sharedEntries);
}

template <class T>
void PropertySheetComponent_Transfer(PropertySheetComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kPropertySheetFormVersion);
    PlainArray_Field(t, "ids", c.ids);
    PlainArray_Field(t, "kinds", c.kinds);
    PlainArray_Field(t, "slots", c.slots);
    PlainArray_Field(t, "overridden", c.overridden);
    t.Align();
    t.Field("propertyCount", c.propertyCount);
    PlainArray_Field(t, "words", c.values.words);
    Curves_Field(t, c.values.curves);
    Gradients_Field(t, c.values.gradients);
    ObjectEntries_Field(t, "objectEntries", c.values.objectEntries);
    // The sheet holds a link inside the asset, but what is stored is a reference to the asset
    // object itself, so a local pointer stands between the two. Without a link the reference is
    // null.
    EngineObject* asset = c.assetLink != nullptr ? c.assetLink->asset : nullptr;
    PointerRef_Field(t, "asset", asset);
    if constexpr (T::kReads || T::kBackEnd == TransferBackEnd::Remap) {
        // A null reference, or one to an object of another class, gives null here, and the sheet
        // then has no asset link.
        auto* linked = dynamic_cast<PropertySheetAsset*>(asset);
        c.assetLink = linked != nullptr ? &linked->link : nullptr;
    }
    t.Field("eventNameOverride", c.eventNameOverride);
    t.Field("fieldA", c.fieldA);
    t.Field("fieldB", c.fieldB);
    t.Field("fieldC", c.fieldC);
    t.Field("seed", c.seed);
    t.Field("flags", c.flags);
    t.Bool("engineSwitch", c.engineSwitch);
    t.Align();
    // Both steps need the whole sheet, so they follow the last field: the trim uses propertyCount
    // and the four arrays, and the unbinding uses the trimmed counts and the words.
    if constexpr (T::kReads) {
        KeepWholeProperties(c);
        UnbindBuffers(c);
    }
}

ORRERY_INSTANTIATE_TRANSFER(PropertySheetAsset, PropertySheetAsset_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PropertySheetComponent, PropertySheetComponent_Transfer);

}  // namespace orrery
