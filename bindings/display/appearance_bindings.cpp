/*
 * Lets scripts create, edit and apply appearance records, treating a null record as a harmless
 * case: getters give zeros or null, setters do nothing and measurements come out as zero. Plain
 * fields share a few templates, one instance per table row, while states and boxes go through an
 * index check that runs before the null test. The content calls first convert the script's content
 * to a scratch slot, then test the record, and then call the engine function of the same name.
 * Both public functions at the end work from the one table.
 */
#include "bindings/display/appearance_bindings.h"

#include <cstdint>

#include "display/interface_layer/appearance_record.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

using R = AppearanceRecord;

// The descriptors carry the argument name that an index error reports to the script.
const ScriptArgDescriptor kStateArgument = {"state", nullptr, nullptr, nullptr};
const ScriptArgDescriptor kBoxArgument = {"box", nullptr, nullptr, nullptr};

// The fixed tables check their index as unsigned against the last index
// before anything is read or written.
template <int32_t Count>
void CheckIndex(int32_t index, const ScriptArgDescriptor* argument) {
    // A negative index becomes a huge unsigned number, so one comparison covers both ends. With a
    // Count of 4, index 3 passes, while 4 fails and -1 turns into 4294967295 and fails too.
    if (static_cast<uint32_t>(index) <= static_cast<uint32_t>(Count - 1)) return;
    ScriptError error{};
    Script_MakeIndexRangeError(&error, argument, index, Count - 1);
    // Callers index the array straight after this check, so they rely on FatalError not returning.
    FatalError(&error);
}

// A null source is not an error: the owner gets a newly created record instead of a copy. The
// orrery:: prefix picks the engine function over this wrapper of the same name, as it does
// throughout these wrappers.
AppearanceRecord* AppearanceRecord_CreateCopy(ScriptObject* owner, const AppearanceRecord* source) {
    if (source == nullptr) return orrery::AppearanceRecord_Create(owner);
    return orrery::AppearanceRecord_CreateCopy(owner, source);
}
// The cast keeps the bit pattern of the flags, so -1 arrives as all 32 bits set.
AppearanceRecord* AppearanceRecord_DestroyInPlace(AppearanceRecord* record, int32_t flags) {
    if (record == nullptr) return nullptr;
    return orrery::AppearanceRecord_DestroyInPlace(record, static_cast<uint32_t>(flags));
}

// Both paths write out, so the script gets empty text for a missing record rather than whatever
// its buffer held.
void AppearanceRecord_GetName(const R* record, ScriptStringView* out) {
    if (record == nullptr) {
        Utf16Buffer_FromUtf8(out, "", 0);
        return;
    }
    Utf16Buffer_FromUtf8(out, ShortString_CStr(record->name), ShortString_Size(record->name));
}
// The text argument is built before the record is tested, so it is processed even when there is no
// record to take it.
void AppearanceRecord_SetName(R* record, const ScriptStringView* value) {
    ScriptTextArg text(value);
    if (record != nullptr) ShortString_Assign(record->name, text.c_str(), text.size());
}

// Returns a pointer into the record, not a copy: writes through it change the record, and it must
// not be used after the record is destroyed. A bad index is reported even when the record is null.
AppearanceState* AppearanceRecord_GetState(R* record, int32_t index) {
    CheckIndex<kAppearanceStateCount>(index, &kStateArgument);
    return record != nullptr ? &record->states[index] : nullptr;
}
// Copies the whole state into the record, so later changes to the caller's state have no effect on
// it. The state pointer is read only when a record exists, and must then be valid.
void AppearanceRecord_SetState(R* record, int32_t index, const AppearanceState* state) {
    CheckIndex<kAppearanceStateCount>(index, &kStateArgument);
    if (record != nullptr) record->states[index] = *state;
}
AppearanceBox* AppearanceRecord_GetBox(R* record, int32_t index) {
    CheckIndex<kAppearanceBoxCount>(index, &kBoxArgument);
    return record != nullptr ? &record->boxes[index] : nullptr;
}
void AppearanceRecord_SetBox(R* record, int32_t index, const AppearanceBox* box) {
    CheckIndex<kAppearanceBoxCount>(index, &kBoxArgument);
    if (record != nullptr) record->boxes[index] = *box;
}

// The record stores an instance id, not a pointer, so the object is looked up again on each read.
// An id of 0 means no object and skips the lookup.
ScriptObject* AppearanceRecord_GetReferencedObject(const R* record) {
    if (record == nullptr || record->referencedObject == 0) return nullptr;
    return Script_ObjectFromId(record->referencedObject);
}
// A null object is stored as 0, which the getter above reads as no object.
void AppearanceRecord_SetReferencedObject(R* record, const EngineObject* object) {
    if (record != nullptr) record->referencedObject = object != nullptr ? object->instanceId : 0;
}

// A missing record reads as zeros and takes nothing.
template <class T, T R::*Field>
T Get(const R* record) {
    return record != nullptr ? record->*Field : T{};
}
// T and the member pointer are both fixed in the table row, so a row whose type differs from the
// field's fails to compile.
template <class T, T R::*Field>
void Set(R* record, T value) {
    if (record != nullptr) record->*Field = value;
}
// Folds any non-zero byte to 1, so 255 from a script is stored, and later read back, as 1.
template <uint8_t R::*Field>
void SetFlag(R* record, uint8_t value) {
    if (record != nullptr) record->*Field = value != 0 ? 1 : 0;
}
template <Vector2f R::*Field>
void SetPoint(R* record, const Vector2f* value) {
    if (record != nullptr) record->*Field = *value;
}
void AppearanceRecord_GetPointV(const R* record, Vector2f* out) {
    *out = record != nullptr ? record->pointV : Vector2f{0.0f, 0.0f};
}

// Content calls: the content converted into a scratch slot for the call,
// its reference held in a barriered local first.
ContentRecord* Convert(ScriptObject* content) {
    ScriptObject* local = nullptr;
    ScriptText_HoldReference(&local, content);
    // The slot comes from the ring and is not released here. Callers pass it on within the same
    // call and keep no pointer to it.
    return ContentScratchRing_Convert(local);
}

void AppearanceRecord_ApplyWithFlags(const R* record, const RectF* rect, ScriptObject* content, uint8_t d, uint8_t e,
                                     uint8_t f, uint8_t g) {
    // The conversion comes before the record test here and in the other content calls, so its
    // effects and any error it raises do not depend on the record.
    ContentRecord* slot = Convert(content);
    if (record == nullptr) return;
    orrery::AppearanceRecord_ApplyWithFlags(record, PerContextManager_Get(), rect, slot, d != 0, e != 0, f != 0,
                                            g != 0);
}
void AppearanceRecord_ApplyWithId(const R* record, const RectF* rect, ScriptObject* content, int32_t n, uint8_t e) {
    ContentRecord* slot = Convert(content);
    if (record == nullptr) return;
    orrery::AppearanceRecord_ApplyWithId(record, PerContextManager_Get(), rect, slot, n, e != 0);
}
void AppearanceRecord_ApplyAtPoint(const R* record, const RectF* rect, ScriptObject* content, const Vector2f* point,
                                   int32_t x) {
    // The slot is not passed on, because the engine call below takes no content; the conversion
    // runs only for its own effects.
    Convert(content);
    PerContextManager* manager = PerContextManager_Get();
    // This call also stops when the manager is not enabled, a test the other content calls here do
    // not make.
    if (record == nullptr || manager->enabled == 0) return;
    // The engine function takes two points and two numbers, and this entry gives it the same one
    // twice: point (3, 4) with x 5 is sent as (3, 4), (3, 4), 5, 5. ApplyWithRange is the entry
    // for two different ends.
    const Vector2f first = *point, second = *point;
    const RectF copy = *rect;
    orrery::AppearanceRecord_ApplyAtPoint(record, manager, &first, &second, x, x, &copy);
}
void AppearanceRecord_ApplyWithRange(const R* record, const RectF* rect, ScriptObject* content, uint8_t d, uint8_t e,
                                     uint8_t f, uint8_t g, uint8_t h, const Vector2f* i, const Vector2f* j, int32_t k,
                                     int32_t l) {
    ContentRecord* slot = Convert(content);
    if (record == nullptr) return;
    // The points are read only after the record test, so with a null record they are never
    // dereferenced.
    const Vector2f first = *i, second = *j;
    orrery::AppearanceRecord_ApplyWithRange(record, PerContextManager_Get(), rect, slot, d != 0, e != 0, f != 0,
                                            g != 0, h != 0, &first, &second, k, l);
}
void AppearanceRecord_SizeForContent(const R* record, ScriptObject* content, Vector2f* out) {
    ContentRecord* slot = Convert(content);
    // The plain form is the WithExtra form with an extra of (0, 0); both end in the same engine
    // function.
    const Vector2f zero{0.0f, 0.0f};
    Vector2f result{0.0f, 0.0f};
    if (record != nullptr) orrery::AppearanceRecord_SizeForContent(record, &result, slot, &zero);
    *out = result;
}
void AppearanceRecord_SizeForContentWithExtra(const R* record, ScriptObject* content, const Vector2f* extra,
                                              Vector2f* out) {
    ContentRecord* slot = Convert(content);
    // The engine fills a local that starts at zero and out is assigned afterwards, so a missing
    // record measures as (0, 0).
    Vector2f result{0.0f, 0.0f};
    if (record != nullptr) orrery::AppearanceRecord_SizeForContent(record, &result, slot, extra);
    *out = result;
}
// The content is measured against the given width; a missing record gives 0.
float AppearanceRecord_ExtentForContent(const R* record, ScriptObject* content, float width) {
    ContentRecord* slot = Convert(content);
    return record != nullptr ? orrery::AppearanceRecord_ExtentForContent(record, slot, width) : 0.0f;
}
// The two results travel in one vector, the first in x and the second in y: 12 and 80 come back as
// (12, 80).
void AppearanceRecord_MinMaxForContent(const R* record, ScriptObject* content, Vector2f* out) {
    ContentRecord* slot = Convert(content);
    float first = 0.0f, second = 0.0f;
    if (record != nullptr) orrery::AppearanceRecord_MinMaxForContent(record, slot, &first, &second);
    *out = {first, second};
}
void AppearanceRecord_PointForContent(const R* record, const RectF* rect, ScriptObject* content,
                                      const Vector2f* point, Vector2f* out) {
    ContentRecord* slot = Convert(content);
    Vector2f result{0.0f, 0.0f};
    if (record != nullptr) orrery::AppearanceRecord_PointForContent(record, &result, rect, slot, *point);
    *out = result;
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Template instances share one function name, so their rows spell out the script name by hand.
// Some fields, such as valueP and flagA, have a setter row and no getter row, so scripts cannot
// read them through this table.
const BindingEntry kBindings[] = {
    Binding("AppearanceRecord_Create", &ScriptForwarder<&orrery::AppearanceRecord_Create>::Call),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_CreateCopy),
    BindingWithNullTarget("AppearanceRecord_Destroy", &ScriptForwarder<&orrery::AppearanceRecord_Destroy>::Call),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_DestroyInPlace),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_GetName),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_SetName),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_GetState),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_SetState),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_GetBox),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_SetBox),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_GetReferencedObject),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_SetReferencedObject),
    Binding("AppearanceRecord_SetValueP", &Set<int32_t, &R::valueP>),
    Binding("AppearanceRecord_GetFlagQ", &Get<uint8_t, &R::flagQ>),
    Binding("AppearanceRecord_SetFlagQ", &SetFlag<&R::flagQ>),
    Binding("AppearanceRecord_GetFlagR", &Get<uint8_t, &R::flagR>),
    Binding("AppearanceRecord_SetFlagR", &SetFlag<&R::flagR>),
    Binding("AppearanceRecord_SetValueS", &Set<int32_t, &R::valueS>),
    Binding("AppearanceRecord_GetValueT", &Get<int32_t, &R::valueT>),
    Binding("AppearanceRecord_SetValueT", &Set<int32_t, &R::valueT>),
    Binding("AppearanceRecord_SetPointU", &SetPoint<&R::pointU>),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_GetPointV),
    Binding("AppearanceRecord_SetPointV", &SetPoint<&R::pointV>),
    Binding("AppearanceRecord_GetValueW", &Get<float, &R::valueW>),
    Binding("AppearanceRecord_SetValueW", &Set<float, &R::valueW>),
    Binding("AppearanceRecord_GetValueX", &Get<float, &R::valueX>),
    Binding("AppearanceRecord_SetValueX", &Set<float, &R::valueX>),
    Binding("AppearanceRecord_SetValueY", &Set<int32_t, &R::valueY>),
    Binding("AppearanceRecord_SetValueZ", &Set<int32_t, &R::valueZ>),
    Binding("AppearanceRecord_SetFlagA", &SetFlag<&R::flagA>),
    Binding("AppearanceRecord_GetFlagB", &Get<uint8_t, &R::flagB>),
    Binding("AppearanceRecord_SetFlagB", &SetFlag<&R::flagB>),
    Binding("AppearanceRecord_GetFlagC", &Get<uint8_t, &R::flagC>),
    Binding("AppearanceRecord_SetFlagC", &SetFlag<&R::flagC>),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_ApplyWithFlags),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_ApplyWithId),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_ApplyAtPoint),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_ApplyWithRange),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_SizeForContent),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_SizeForContentWithExtra),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_ExtentForContent),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_MinMaxForContent),
    ORRERY_SCRIPT_ENTRY(AppearanceRecord_PointForContent),
};

}  // namespace

// Gives out the same array that the register function uses, so a row added above reaches both.
BindingTable AppearanceBindings_Table() { return kBindings; }

void AppearanceBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
