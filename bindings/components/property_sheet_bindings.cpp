/*
 * Publishes a property sheet component to scripts: typed values, curves, gradients, object
 * references and buffers, along with its event name, flags and system queries. A property id is
 * resolved to an index that is shared by the sheet's kinds, slots and overridden arrays, and the
 * slot at that index locates the value words in the sheet's value block. Property writes go
 * through SheetStore::Write or Override, which mark the property overridden, store the value and
 * then fire a change notification. Reads go through ReadWords, which turns a failed lookup into
 * null. Failures reported by engine operations become script errors in RaiseIfFailed.
 */
#include "bindings/components/property_sheet_bindings.h"

#include <cstring>
#include <string>

#include "bindings/components/typed_property_entries.h"
#include "components/properties/compact_property_table.h"
#include "components/properties/property_lookup.h"
#include "components/properties/property_sheet_asset.h"
#include "components/properties/property_sheet_operations.h"
#include "components/properties/usage_flag_object.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/texture_base.h"
#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// The index must come from a successful lookup, as nothing is checked here. It is the property's
// position in the sheet, while the slot is its place in the value block; the two need not be
// equal.
int32_t SlotOf(const PropertySheetComponent* sheet, int32_t index) { return sheet->slots.data[index]; }

// The value words of a found property, or null when its slot lies outside
// the storage.
const uint32_t* ReadWords(const PropertySheetComponent* sheet, int32_t index, int32_t count) {
    // The negative index is caught before SlotOf runs, since SlotOf would otherwise read in front
    // of the slots array. This lets callers pass a lookup result straight in.
    return index < 0 ? nullptr : PropertyValueBlock_Words(&sheet->values, SlotOf(sheet, index), count);
}

// A sheet's typed values: a lookup logs a missing id or a kind it does not
// take; a write marks the property overridden and notifies.
struct SheetStore {
    using Target = PropertySheetComponent;

    // Without the log of a lookup.
    template <class Accept>
    static bool Has(const PropertySheetComponent* sheet, int32_t id) {
        // Position and kind are tested separately, so a property that exists with another kind
        // gives false, just as a missing one does.
        const int32_t index = PropertySheet_PositionOf(sheet, id);
        return index >= 0 && Accept::Accepts(sheet->kinds.data[index]);
    }
    template <class Accept>
    static const uint32_t* Read(const PropertySheetComponent* sheet, int32_t id, uint32_t count) {
        return ReadWords(sheet, PropertySheet_FindIndexWith<Accept>(sheet, &id), static_cast<int32_t>(count));
    }
    template <class Accept>
    static void Write(PropertySheetComponent* sheet, int32_t id, const void* value, uint32_t count) {
        // Accept limits the kinds that may be written, so a value cannot land in the storage of a
        // property of another type.
        const int32_t index = PropertySheet_FindIndexWith<Accept>(sheet, &id);
        if (index < 0) return;
        uint32_t* words =
            PropertyValueBlock_Words(&sheet->values, SlotOf(sheet, index), static_cast<int32_t>(count));
        // Storage is checked before anything is changed: a property without room for count words
        // is neither marked overridden nor notified.
        if (words == nullptr) return;
        sheet->overridden.data[index] = 1;
        std::memcpy(words, value, static_cast<size_t>(count) * 4);
        // Fired last, so that whatever reacts to the change finds both the mark and the new value
        // in place.
        ChangeNotify_Fire(sheet);
    }
    // The managed flag arrives as a byte; any nonzero byte is stored as 1.
    static void SetFlag(PropertySheetComponent* sheet, int32_t id, uint8_t value) {
        // The whole word is replaced here, so a byte of 7 is stored as the word 1. The store of
        // compact rows differs: it keeps the upper bytes of the word.
        const uint32_t word = value != 0 ? 1u : 0u;
        Write<KindIs<19>>(sheet, id, &word, 1);
    }
};

// A found property marked overridden, its value stored by store(values,
// slot), the sheet notified; nothing for a missing one (index -1).
template <class StoreValue>
void Override(PropertySheetComponent* sheet, int32_t index, StoreValue store) {
    // Setters pass their lookup result in unchecked and rely on this test; without it a missing id
    // would write at position -1 of the overridden array.
    if (index < 0) return;
    sheet->overridden.data[index] = 1;
    // The callback runs before this function returns, which is why callers can capture their own
    // parameters by reference.
    store(&sheet->values, SlotOf(sheet, index));
    ChangeNotify_Fire(sheet);
}

// The block takes the address of the pointer. That address is valid even when the object is null,
// so assigning null is an ordinary write that marks and notifies like any other.
void SetObjectValue(PropertySheetComponent* sheet, int32_t index, EngineObject* object) {
    Override(sheet, index,
             [&](PropertyValueBlock* values, int32_t slot) { PropertyValueBlock_SetObject(values, slot, &object); });
}

template <class Accept>
ScriptObject* GetObjectValue(const PropertySheetComponent* sheet, int32_t id) {
    // For object kinds the slot's word is not the object but a reference that the value block
    // resolves. A missing id, a kind that is not accepted, and an entry without an object all give
    // the script null.
    const uint32_t* word = ReadWords(sheet, PropertySheet_FindIndexWith<Accept>(sheet, &id), 1);
    if (word == nullptr) return nullptr;
    EngineObject* object = PropertyValueBlock_ResolveEntry(&sheet->values, *word).object;
    if (object == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    // The call returns a pointer to the wrapper slot, which is dereferenced while the local
    // variable is still alive.
    return *NativeToManagedObject(&wrapper, object);
}

// The position in the array is the dimension's number: 2 gives 2D and 5 gives 2DArray, while -1 or
// 7 gives Unknown. A new dimension needs both a new entry and a larger bound.
const char* DimensionName(int32_t dimension) {
    static const char* const kNames[] = {"None", "Any", "2D", "3D", "Cube", "2DArray", "CubeArray"};
    return dimension >= 0 && dimension < 7 ? kNames[dimension] : "Unknown";
}

void LogDimensionMismatch(const PropertySheetComponent* sheet, const int32_t* id, int32_t kind, int32_t dimension) {
    std::string message;
    int32_t line = 197;
    // This kind takes two dimensions, so no single name from DimensionName would describe it and
    // the message spells out both.
    if (kind == SheetKind(SheetPropertyKind::Resource2DOrArray)) {
        FormatString(message, "Texture of dimension %s cannot be assigned to property '%s', which takes 2D or 2DArray",
                     DimensionName(dimension), NameId_GetText(id));
        line = 187;
    } else {
        FormatString(message, "Texture of dimension %s cannot be assigned to property '%s' of dimension %s",
                     DimensionName(dimension), NameId_GetText(id), DimensionName(PropertyKind_ToDimension(kind)));
    }
    LogRecord record;
    // The record only borrows the text, so message has to stay alive and unmodified until
    // LogReport has returned.
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindError;
    // Ties the log entry to the sheet whose property was being assigned.
    record.instanceId = sheet->instanceId;
    LogReport(record);
}

}  // namespace

namespace script {

int32_t PropertySheet_GetDimension(PropertySheetComponent* sheet, int32_t id) {
    // Uses the plain position lookup and gives -1 for an id the sheet does not have. For a
    // property that exists, the result is whatever its kind converts to.
    const int32_t index = PropertySheet_PositionOf(sheet, id);
    return index < 0 ? -1 : PropertyKind_ToDimension(sheet->kinds.data[index]);
}

// A curve or gradient is copied from or into the script's own record: a
// null one is the script's error, raised before the lookup logs or the
// property is marked.
void PropertySheet_SetCurve(PropertySheetComponent* sheet, int32_t id, const FloatCurve* curve) {
    Script_RequireObject(curve, "curve");
    Override(sheet, PropertySheet_FindIndexCurve(sheet, &id),
             [&](PropertyValueBlock* values, int32_t slot) { PropertyValueBlock_SetCurve(values, slot, curve); });
}
void PropertySheet_SetGradient(PropertySheetComponent* sheet, int32_t id, const ColorGradient* gradient) {
    Script_RequireObject(gradient, "gradient");
    Override(sheet, PropertySheet_FindIndexGradient(sheet, &id), [&](PropertyValueBlock* values, int32_t slot) {
        PropertyValueBlock_SetGradient(values, slot, gradient);
    });
}

void PropertySheet_SetObject(PropertySheetComponent* sheet, int32_t id, EngineObject* object) {
    // Takes properties of kind 21 only; textures and usage objects have setters of their own
    // because they occupy other kinds.
    const int32_t index = PropertySheet_FindIndexKind21(sheet, &id);
    if (index >= 0) SetObjectValue(sheet, index, object);
}

// A resource must report the dimension its property takes; null always fits.
void PropertySheet_SetResource(PropertySheetComponent* sheet, int32_t id, TextureBase* resource) {
    // The lookup is done here and not inside the Override call, because the property's kind is
    // needed to check the resource first.
    const int32_t index = PropertySheet_FindIndexKinds8To13(sheet, &id);
    if (index < 0) return;
    if (resource != nullptr) {
        const int32_t kind = sheet->kinds.data[index];
        const int32_t dimension = resource->TextureDimension();
        // The combined kind accepts dimension 2 or 5, so a 3D texture, dimension 3, is refused.
        // Every other kind accepts only the one dimension it converts to.
        const bool fits = kind == SheetKind(SheetPropertyKind::Resource2DOrArray) ? dimension == 2 || dimension == 5
                                                                                  : dimension == PropertyKind_ToDimension(kind);
        // A mismatch is logged, not raised as a script error. The old value, the override mark and
        // the notification state are left as they were.
        if (!fits) {
            LogDimensionMismatch(sheet, &id, kind, dimension);
            return;
        }
    }
    SetObjectValue(sheet, index, resource);
}

// Same path as the other reference setters, limited to kind 17. A null object is stored through
// the address of the local pointer, not treated as a missing argument.
void PropertySheet_SetUsageObject(PropertySheetComponent* sheet, int32_t id, UsageFlagObject* object) {
    Override(sheet, PropertySheet_FindIndexKind17(sheet, &id), [&](PropertyValueBlock* values, int32_t slot) {
        PropertyValueBlock_SetUsageObject(values, slot, &object);
    });
}

// Binds through the block's buffer function, not SetObject, because a buffer property is a binding
// record that PropertySheet_GetBuffer later reads back.
void PropertySheet_SetBuffer(PropertySheetComponent* sheet, int32_t id, GpuBufferObject* buffer) {
    Override(sheet, PropertySheet_FindIndexKind20(sheet, &id),
             [&](PropertyValueBlock* values, int32_t slot) { PropertyValueBlock_BindBuffer(values, slot, &buffer); });
}

// A missing curve or gradient leaves the script's record as it was.
void PropertySheet_GetCurve(PropertySheetComponent* sheet, int32_t id, FloatCurve* out) {
    Script_RequireObject(out, "curve");
    const uint32_t* word = ReadWords(sheet, PropertySheet_FindIndexCurve(sheet, &id), 1);
    // The word is an index into the curves table and is tested before use: with 2 curves, 0 and 1
    // are copied and 2 is ignored. The script receives a copy, so editing it does not change the
    // sheet.
    if (word != nullptr && *word < sheet->values.curves.count) FloatCurve_CopyAssign(out, sheet->values.curves.data[*word]);
}
void PropertySheet_GetGradient(PropertySheetComponent* sheet, int32_t id, ColorGradient* out) {
    Script_RequireObject(out, "gradient");
    // Works as the curve getter does, with the gradients table and its own count as the limit.
    const uint32_t* word = ReadWords(sheet, PropertySheet_FindIndexGradient(sheet, &id), 1);
    if (word != nullptr && *word < sheet->values.gradients.count)
        ColorGradient_CopyAssign(out, sheet->values.gradients.data[*word]);
}

// This getter and the next two differ only in the kinds they accept; asking for a property through
// the wrong one gives null.
ScriptObject* PropertySheet_GetResource(PropertySheetComponent* s, int32_t id) { return GetObjectValue<KindIsResource>(s, id); }
ScriptObject* PropertySheet_GetUsageObject(PropertySheetComponent* s, int32_t id) { return GetObjectValue<KindIs<17>>(s, id); }
ScriptObject* PropertySheet_GetObject(PropertySheetComponent* s, int32_t id) { return GetObjectValue<KindIs<21>>(s, id); }

// The bound buffer itself, not a wrapper.
uint64_t PropertySheet_GetBuffer(PropertySheetComponent* sheet, int32_t id) {
    // Three words are requested because a binding uses more than one: word 0 is the index into the
    // bindings table and word 2 must equal kBufferBindingPresent. If either test fails, or the
    // property is missing, the default buffer value is returned.
    const uint32_t* words = ReadWords(sheet, PropertySheet_FindIndexKind20(sheet, &id), 3);
    if (words == nullptr || words[2] != kBufferBindingPresent || words[0] >= sheet->values.bindings.count)
        return kSheetDefaultBuffer;
    // The pointer is handed over as a 64-bit integer, and nothing here extends the buffer's
    // lifetime.
    return reinterpret_cast<uint64_t>(sheet->values.bindings.data[words[0]].buffer);
}

// Back to the asset's value; a property never set stays as it is, unnotified.
void PropertySheet_ResetOverride(PropertySheetComponent* sheet, int32_t id) {
    const int32_t index = PropertySheet_PositionOf(sheet, id);
    if (index < 0 || sheet->overridden.data[index] == 0) return;
    // Cleared whether or not an asset is linked. Without one the current value stays in place, but
    // the property no longer counts as overridden and the notification still fires.
    sheet->overridden.data[index] = 0;
    PropertySheetAsset* asset = sheet->assetLink != nullptr ? sheet->assetLink->asset : nullptr;
    if (asset != nullptr) {
        // The defaults are unpacked into a temporary block first, so that only the one property is
        // copied and other overrides on the sheet survive.
        PropertyValueBlock defaults;
        PropertyValueBlock_InitTemporary(&defaults, kPropertyValueBlockTemporaryLabel, sheet);
        PropertySheetAsset_FillDefaults(&asset->storage, &defaults, &asset->valueRecords);
        // The same slot is used on both sides, so this depends on the asset's defaults having the
        // same slot layout as the sheet's values.
        PropertyValueBlock_CopyValue(&sheet->values, SlotOf(sheet, index), SlotOf(sheet, index),
                                     sheet->kinds.data[index], &defaults);
        // Must follow the copy, which reads from the block, and must run on every path that
        // initialized it.
        PropertyValueBlock_DestroyTemporary(&defaults);
    }
    ChangeNotify_Fire(sheet);
}

void PropertySheet_SendEvent(PropertySheetComponent* sheet, int32_t id, CompactPropertyRow* row) {
    ::orrery::PropertySheet_SendEvent(sheet, id, row);
}
int32_t PropertySheet_GetEventName(PropertySheetComponent* sheet) { return ::orrery::PropertySheet_GetEventName(sheet); }
// The flag records that an override exists, separately from the id, so an id of -1 is still stored
// as an override. The notification fires even when the id is unchanged.
void PropertySheet_SetEventName(PropertySheetComponent* sheet, int32_t id) {
    sheet->flags |= kSheetFlagEventNameOverride;
    sheet->eventNameOverride = id;
    ChangeNotify_Fire(sheet);
}
// A view without characters names no text: the id of no name.
void PropertySheet_SetEventNameText(PropertySheetComponent* sheet, const ScriptStringView* text) {
    int32_t id = -1;
    // The test is on the pointer, not the length: a view with characters but length 0 still goes
    // through the conversion.
    if (text->data != nullptr) {
        ShortString utf8;
        Utf16ToShortString(&utf8, text->data, text->length);
        NameId_FromText(&id, ShortString_CStr(utf8));
        // The string is released by hand, and only after the name lookup has finished with its
        // characters.
        ShortString_Destroy(utf8);
    } else {
        NameId_FromText(&id, nullptr);
    }
    // Goes through the setter that takes an id, so text and id assignments share the same flag and
    // notification.
    PropertySheet_SetEventName(sheet, id);
}
void PropertySheet_GetEventNameText(PropertySheetComponent* sheet, ScriptStringView* out) {
    const int32_t id = ::orrery::PropertySheet_GetEventName(sheet);
    const char* text = NameId_GetText(&id);
    // Starts as a null view, so an id without text overwrites the script's view with null and
    // length 0 instead of leaving old content there.
    ScriptStringView result{nullptr, 0};
    if (text != nullptr) Utf16Buffer_FromUtf8(&result, text, std::strlen(text));
    *out = result;
}
ScriptObject* PropertySheet_GetAsset(PropertySheetComponent* sheet) {
    // Both the link and the asset behind it may be absent; either case gives the script null.
    PropertySheetAsset* asset = sheet->assetLink != nullptr ? sheet->assetLink->asset : nullptr;
    if (asset == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    return *NativeToManagedObject(&wrapper, asset);
}

bool PropertySheet_GetFlag4(PropertySheetComponent* s) { return (s->flags & kSheetFlagB4) != 0; }
// Changes the one bit and leaves the rest of the flags word alone. Unlike the reseed setter below,
// it fires no notification.
void PropertySheet_SetFlag4(PropertySheetComponent* s, uint8_t on) {
    s->flags = on != 0 ? s->flags | kSheetFlagB4 : s->flags & ~kSheetFlagB4;
}
bool PropertySheet_GetReseedOnDefaultEvent(PropertySheetComponent* s) { return (s->flags & kSheetFlagReseed) != 0; }
void PropertySheet_SetReseedOnDefaultEvent(PropertySheetComponent* s, uint8_t on) {
    // Sets or clears only the reseed bit, then notifies even when the bit already had the
    // requested value.
    s->flags = on != 0 ? s->flags | kSheetFlagReseed : s->flags & ~kSheetFlagReseed;
    ChangeNotify_Fire(s);
}
// The bit tested is kSheetFlagReadOnly; there is no setter for it among these functions.
bool PropertySheet_GetFlag3(PropertySheetComponent* s) { return (s->flags & kSheetFlagReadOnly) != 0; }
// One-way: the bit is set here, and no function in this group clears it.
void PropertySheet_SetFlag5(PropertySheetComponent* s) { s->flags |= kSheetFlagB5; }
float PropertySheet_GetFieldA(PropertySheetComponent* s) { return s->fieldA; }
void PropertySheet_SetFieldA(PropertySheetComponent* s, float value) { s->fieldA = value; }
float PropertySheet_GetFieldB(PropertySheetComponent* s) { return s->fieldB; }
int32_t PropertySheet_GetFieldC(PropertySheetComponent* s) { return s->fieldC; }
// Stores and notifies, whereas the setter of fieldA stores alone.
void PropertySheet_SetFieldC(PropertySheetComponent* s, int32_t value) {
    s->fieldC = value;
    ChangeNotify_Fire(s);
}
uint32_t PropertySheet_GetSeed(PropertySheetComponent* s) { return s->seed; }

// Only systems whose descriptor has kind 1 are considered. Null entries and systems without a
// descriptor are skipped, so a sheet with no matching system gives false.
bool PropertySheet_AnySystemFlagClear(PropertySheetComponent* sheet) {
    for (const SheetSystem* system : sheet->systems)
        if (system != nullptr && system->descriptor != nullptr && system->descriptor->kind == 1 &&
            !system->GetStateFlag())
            return true;
    return false;
}

// The first system with the name: its value at the sheet's slot, when its
// table holds one.
void PropertySheet_GetSystemVector(PropertySheetComponent* sheet, int32_t nameId, float* out) {
    // The slot depends on the sheet, not on the system, so it is worked out once and used for
    // whichever system matches.
    const uint32_t slot = SheetSystem_SlotIndex(sheet->assetLink, &sheet->systemIndex);
    for (const SheetSystem* system : sheet->systems) {
        if (system == nullptr || system->descriptor == nullptr || system->descriptor->nameId != nameId) continue;
        const SheetSystemRuntimeState* state = system->state;
        // Vectors are packed as 3 floats per slot. Slot 2 occupies floats 6 to 8 and needs a count
        // of at least 9. The sum is done in 64 bits so that a very large slot cannot wrap round
        // and pass the test.
        if (state != nullptr && (static_cast<uint64_t>(slot) + 1) * 3 <= state->vectors.count) {
            std::memcpy(out, state->vectors.data + static_cast<uint64_t>(slot) * 3, 3 * sizeof(float));
            return;
        }
        // The first name match decides. If it holds no vector for this slot, the search stops and
        // the default is written, even when a later system has the same name.
        break;
    }
    std::memcpy(out, kSheetDefaultVector, 3 * sizeof(float));
}

uint32_t PropertySheet_SumSystemCounts(PropertySheetComponent* sheet) {
    const uint32_t slot = SheetSystem_SlotIndex(sheet->assetLink, &sheet->systemIndex);
    uint32_t sum = 0;
    for (const SheetSystem* system : sheet->systems) {
        if (system == nullptr || system->descriptor == nullptr || system->descriptor->kind != 1) continue;
        const SheetSystemRuntimeState* state = system->state;
        // A system with a state and a table contributes its count at the sheet's slot, or 0 when
        // the slot is past the end. Without either, it contributes its fallback count. A table
        // count of 5 and a fallback of 3 add up to 8.
        if (state != nullptr && state->tableField != -1)
            sum += slot < state->counts.count ? state->counts.data[slot] : 0u;
        else
            sum += system->fallbackCount;
    }
    return sum;
}

// The first two arguments play no part; the script always receives the same zero-length text.
void PropertySheet_GetEmptyText(void*, void*, ScriptStringView* out) { *out = {EmptyUtf16Text, 0}; }

namespace {
// The script error of a failed sheet operation; returns when none failed.
void RaiseIfFailed(const SheetOperationError& failed) {
    ScriptError error{};
    switch (failed.failure) {
        case SheetOperationFailure::None:
            return;
        case SheetOperationFailure::NullArgument:
            Script_MakeNullReferenceError(&error, "The value to apply is null.");
            break;
        case SheetOperationFailure::UnknownId:
            Script_MakeArgumentError(&error, "The property sheet has no property with id %d.", failed.id);
            break;
        case SheetOperationFailure::NotPlainValue:
            Script_MakeArgumentError(&error, "Property %d (kind %d) takes no plain value.", failed.id, failed.kind);
            break;
        case SheetOperationFailure::NoStorage:
            Script_MakeArgumentError(&error, "Property %d has no storage for its value.", failed.id);
            break;
    }
    FatalError(&error);
}
}  // namespace

// The one-call entry points: the engine operation does the work.
bool PropertySheet_Invoke(PropertySheetComponent* sheet) { return ::orrery::PropertySheet_Invoke(sheet); }
// Any nonzero byte is passed on as exactly 1.
void PropertySheet_SetEngineSwitch(PropertySheetComponent* sheet, uint8_t on) {
    ::orrery::PropertySheet_SetEngineSwitch(sheet, on != 0 ? 1 : 0);
}
// The phases run in this fixed order. The third receives the address of the sheet's own seed, so
// it works on the stored value and not on a copy.
void PropertySheet_Reinitialize(PropertySheetComponent* sheet) {
    PropertySheet_ReinitPhase1(sheet, true);
    PropertySheet_ReinitPhase2(sheet);
    PropertySheet_ReinitPhase3(sheet, &sheet->seed, true);
    PropertySheet_ReinitPhase4(sheet);
}
// The record reaches the script before its error does.
void PropertySheet_QueryRecord36(PropertySheetComponent* sheet, int32_t id, SheetPropertyRecord36* out) {
    // Checked first, because the result is copied through this pointer whether or not the query
    // reports a failure.
    Script_RequireObject(out, "result");
    SheetPropertyRecord36 area;
    SheetOperationError error;
    // The operation returns a pointer to the record to copy, so the copy uses that result instead
    // of assuming that area was filled.
    std::memcpy(out, ::orrery::PropertySheet_QueryRecord36(&area, sheet, id, &error), sizeof area);
    RaiseIfFailed(error);
}
// The argument is not checked here; a failure of kind NullArgument from the operation is what
// produces the null reference error.
void PropertySheet_ApplyWithError(PropertySheetComponent* sheet, int32_t id, const void* argument) {
    SheetOperationError error;
    ::orrery::PropertySheet_ApplyWithError(sheet, argument, &id, &error);
    RaiseIfFailed(error);
}
// This query has no error result, so a null output record is the only script error raised here.
void PropertySheet_QueryRecord24(PropertySheetComponent* sheet, int32_t stream, SheetStreamRecord24* out) {
    Script_RequireObject(out, "result");
    SheetStreamRecord24 area;
    std::memcpy(out, ::orrery::PropertySheet_QueryRecord24(&area, sheet, stream), sizeof area);
}

}  // namespace script

namespace {

// The typed macros cover the plain values. Curves, gradients, objects, buffers and resources need
// their Has entries listed one by one, because their getters and setters are separate functions.
const BindingEntry kBindings[] = {
    ORRERY_TYPED_PROPERTY_ENTRIES("PropertySheet_", Has, SheetStore),
    Binding("PropertySheet_HasCurve", &TypedPropertyHas<KindIs<15>>::Has<SheetStore>),
    Binding("PropertySheet_HasGradient", &TypedPropertyHas<KindIs<16>>::Has<SheetStore>),
    Binding("PropertySheet_HasUsageObject", &TypedPropertyHas<KindIs<17>>::Has<SheetStore>),
    Binding("PropertySheet_HasObject", &TypedPropertyHas<KindIs<21>>::Has<SheetStore>),
    Binding("PropertySheet_HasBuffer", &TypedPropertyHas<KindIs<20>>::Has<SheetStore>),
    Binding("PropertySheet_HasResource", &TypedPropertyHas<KindIsResource>::Has<SheetStore>),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetDimension),
    ORRERY_TYPED_PROPERTY_ENTRIES("PropertySheet_", Set, SheetStore),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetCurve),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetGradient),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetObject),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetResource),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetUsageObject),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetBuffer),
    ORRERY_TYPED_PROPERTY_ENTRIES("PropertySheet_", Get, SheetStore),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetCurve),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetGradient),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetResource),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetUsageObject),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetObject),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetBuffer),
    ORRERY_SCRIPT_ENTRY(PropertySheet_ResetOverride),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SendEvent),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetEventName),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetEventName),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetEventNameText),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetEventNameText),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetAsset),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetFlag4),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetFlag4),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetReseedOnDefaultEvent),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetReseedOnDefaultEvent),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetFlag3),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetFlag5),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetFieldA),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetFieldA),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetFieldB),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetFieldC),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetFieldC),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetSeed),
    ORRERY_SCRIPT_ENTRY(PropertySheet_AnySystemFlagClear),
    ORRERY_SCRIPT_ENTRY(PropertySheet_GetSystemVector),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SumSystemCounts),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PropertySheet_GetEmptyText, 1),
    ORRERY_SCRIPT_ENTRY(PropertySheet_Invoke),
    ORRERY_SCRIPT_ENTRY(PropertySheet_SetEngineSwitch),
    ORRERY_SCRIPT_ENTRY(PropertySheet_Reinitialize),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PropertySheet_QueryRecord36, 2),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PropertySheet_ApplyWithError, 2),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PropertySheet_QueryRecord24, 2),
};

}  // namespace

BindingTable PropertySheetBindings_Bindings() { return kBindings; }
void PropertySheetBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
