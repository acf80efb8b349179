/*
 * Lets scripts read typed values by id from a property value view, raising a script error when the
 * view has no value for the id. Scalars and objects look up their words through FindOrRaise,
 * vectors and matrices go through ReadFloats, which fills the output before raising, and curves
 * and gradients use TableWord to check an index before copying the record. Nothing here writes to
 * the view.
 */
#include "bindings/components/property_view_bindings.h"

#include <cstring>

#include "components/properties/property_value_view.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

constexpr const char kMissingValueMessage[] = "The property '%s' has no value in this view";

// Does not return, so a caller can use its pointer after the call without another test.
[[noreturn]] void RaiseMissing(int32_t id) {
    ScriptError error{};
    Script_MakeArgumentError(&error, kMissingValueMessage, NameId_GetText(&id));
    FatalError(&error);
}

// The result is never null. The count is the number of words the caller is going to read, so it
// has to match the type.
const uint32_t* FindOrRaise(const PropertyValueView* view, int32_t id, int32_t count) {
    const uint32_t* words = PropertyValueView_Find(view, id, count);
    if (words == nullptr) RaiseMissing(id);
    return words;
}

// Vectors and matrices hand the script their default before the error.
void ReadFloats(const PropertyValueView* view, int32_t id, float* out, int32_t count, const float* fallback) {
    const uint32_t* words = PropertyValueView_Find(view, id, count);
    // The output is written in both cases: a missing vector of 3 still gets 12 bytes of default
    // before the error. The fallback must therefore hold at least count floats.
    std::memcpy(out, words != nullptr ? static_cast<const void*>(words) : fallback, static_cast<size_t>(count) * 4);
    if (words == nullptr) RaiseMissing(id);
}

// The word of a curve or gradient property whose table record exists; null
// otherwise. The table is counted only once the lookup found the block live.
template <class Record>
const uint32_t* TableWord(const PropertyValueView* view, int32_t id,
                          LabeledArray<Record> PropertyValueBlock::*table) {
    const uint32_t* word = PropertyValueView_Find(view, id, 1);
    // The table is chosen by member pointer, so one check serves both record types. With 4
    // records, indices 0 to 3 pass and 4 gives null.
    return word != nullptr && *word < (view->values->*table).count ? word : nullptr;
}

// The message is passed as an argument to a fixed format, so a percent sign in it is not taken as
// a placeholder.
[[noreturn]] void RaiseNoRecord(const char* message) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "%s", message);
    FatalError(&error);
}

}  // namespace

namespace script {

// Only the low byte counts: a word of 0x100 reads as false and 0x101 as true.
bool PropertyValueView_GetBool(const PropertyValueView* view, int32_t id) { return (*FindOrRaise(view, id, 1) & 0xFFu) != 0; }
int32_t PropertyValueView_GetInt(const PropertyValueView* view, int32_t id) {
    return static_cast<int32_t>(*FindOrRaise(view, id, 1));
}
float PropertyValueView_GetFloat(const PropertyValueView* view, int32_t id) {
    float value;
    std::memcpy(&value, FindOrRaise(view, id, 1), sizeof value);
    return value;
}
// The three vector getters share one default array, which must hold at least the 4 floats that the
// largest of them copies.
void PropertyValueView_GetVector2(const PropertyValueView* v, int32_t id, float* out) { ReadFloats(v, id, out, 2, kSheetDefaultVector); }
void PropertyValueView_GetVector3(const PropertyValueView* v, int32_t id, float* out) { ReadFloats(v, id, out, 3, kSheetDefaultVector); }
void PropertyValueView_GetVector4(const PropertyValueView* v, int32_t id, float* out) { ReadFloats(v, id, out, 4, kSheetDefaultVector); }
void PropertyValueView_GetMatrix(const PropertyValueView* v, int32_t id, float* out) { ReadFloats(v, id, out, 16, kSheetIdentityMatrix); }

ScriptObject* PropertyValueView_GetObject(const PropertyValueView* view, int32_t id) {
    const uint32_t* word = FindOrRaise(view, id, 1);
    EngineObject* object = PropertyValueBlock_ResolveEntry(view->values, *word).object;
    // A property that is present but refers to no object gives null; only a missing property is an
    // error.
    if (object == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    return *NativeToManagedObject(&wrapper, object);
}

void PropertyValueView_GetCurve(const PropertyValueView* view, int32_t id, FloatCurve* out) {
    // The output is checked before the lookup, so a null one is reported even when the property is
    // missing as well.
    if (out == nullptr) RaiseNoRecord("A curve getter needs a curve to copy into");
    const uint32_t* word = TableWord(view, id, &PropertyValueBlock::curves);
    if (word == nullptr) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "The curve property %d has no value in this view", id);
        FatalError(&error);
    }
    // Reached only with a valid index, because FatalError does not return; the script receives a
    // copy of the view's curve.
    FloatCurve_CopyAssign(out, view->values->curves.data[*word]);
}

void PropertyValueView_GetGradient(const PropertyValueView* view, int32_t id, ColorGradient* out) {
    if (out == nullptr) RaiseNoRecord("A gradient getter needs a gradient to copy into");
    const uint32_t* word = TableWord(view, id, &PropertyValueBlock::gradients);
    // Covers both a failed lookup and an index past the end of the gradients table, so the script
    // sees the same error for either.
    if (word == nullptr) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "The gradient property '%s' has no value in this view", NameId_GetText(&id));
        FatalError(&error);
    }
    ColorGradient_CopyAssign(out, view->values->gradients.data[*word]);
}

}  // namespace script

namespace {

// Getters only, and no Has entry: a script learns that a value is missing from the error raised.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PropertyValueView_GetBool),    ORRERY_SCRIPT_ENTRY(PropertyValueView_GetInt),
    ORRERY_SCRIPT_ENTRY(PropertyValueView_GetFloat),   ORRERY_SCRIPT_ENTRY(PropertyValueView_GetVector2),
    ORRERY_SCRIPT_ENTRY(PropertyValueView_GetVector3), ORRERY_SCRIPT_ENTRY(PropertyValueView_GetVector4),
    ORRERY_SCRIPT_ENTRY(PropertyValueView_GetMatrix),  ORRERY_SCRIPT_ENTRY(PropertyValueView_GetObject),
    ORRERY_SCRIPT_ENTRY(PropertyValueView_GetCurve),   ORRERY_SCRIPT_ENTRY(PropertyValueView_GetGradient),
};

}  // namespace

BindingTable PropertyViewBindings_Bindings() { return kBindings; }
void PropertyViewBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
