/*
 * Makes the external simulation element's functions callable from scripts. Nearly all entries go
 * through Forward to the function of the same name in the orrery namespace.
 * ExternalSimElement_GetState has a body of its own, because it must copy between two record
 * layouts and turn an engine object into its managed wrapper. One constant table lists the entries
 * and serves both the function that returns it and the one that registers it.
 */
#include "bindings/simulation/external_sim_element_bindings.h"

#include <cstddef>
#include <cstring>

#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "simulation/external_sim_element.h"

namespace orrery {
namespace script {
namespace {

// Each of these names refers to a Forward instance for the orrery function of the same name, which
// lets the table below use the plain names. The orrery:: qualifier is required: inside its own
// initializer, the unqualified name would mean the reference being declared.
inline constexpr auto& ExternalSimElement_GetVector = Forward<&orrery::ExternalSimElement_GetVector>;
inline constexpr auto& ExternalSimElement_GetScalar = Forward<&orrery::ExternalSimElement_GetScalar>;
inline constexpr auto& ExternalSimElement_GetRecordA = Forward<&orrery::ExternalSimElement_GetRecordA>;
inline constexpr auto& ExternalSimElement_GetRecordB = Forward<&orrery::ExternalSimElement_GetRecordB>;
inline constexpr auto& ExternalSimElement_GetFlag = Forward<&orrery::ExternalSimElement_GetFlag>;
inline constexpr auto& ExternalSimElement_SetFlag = Forward<&orrery::ExternalSimElement_SetFlag>;
inline constexpr auto& ExternalSimElement_GetValueA = Forward<&orrery::ExternalSimElement_GetValueA>;
inline constexpr auto& ExternalSimElement_GetValueB = Forward<&orrery::ExternalSimElement_GetValueB>;
inline constexpr auto& ExternalSimElement_SetValueA = Forward<&orrery::ExternalSimElement_SetValueA>;
inline constexpr auto& ExternalSimElement_SetValueB = Forward<&orrery::ExternalSimElement_SetValueB>;
inline constexpr auto& ExternalSimElement_GetScaledC = Forward<&orrery::ExternalSimElement_GetScaledC>;
inline constexpr auto& ExternalSimElement_SetScaledC = Forward<&orrery::ExternalSimElement_SetScaledC>;
inline constexpr auto& ExternalSimElement_GetScaledD = Forward<&orrery::ExternalSimElement_GetScaledD>;
inline constexpr auto& ExternalSimElement_GetScaledB = Forward<&orrery::ExternalSimElement_GetScaledB>;
inline constexpr auto& ExternalSimElement_SetScaledD = Forward<&orrery::ExternalSimElement_SetScaledD>;
inline constexpr auto& ExternalSimElement_GetRecordValue = Forward<&orrery::ExternalSimElement_GetRecordValue>;
inline constexpr auto& ExternalSimElement_SetRecordValue = Forward<&orrery::ExternalSimElement_SetRecordValue>;
inline constexpr auto& ExternalSimElement_Configure = Forward<&orrery::ExternalSimElement_Configure>;
inline constexpr auto& ExternalSimElement_HasStateObject = Forward<&orrery::ExternalSimElement_HasStateObject>;
inline constexpr auto& ExternalSimElement_Reset = Forward<&orrery::ExternalSimElement_Reset>;

// The script's state record: the simulation's four groups and three floats
// at fixed offsets, and the state's object as a managed reference.
struct ScriptElementState {
    // Kept as raw bytes, since GetState copies the groups whole and does not look inside them.
    uint8_t groups[48];
    float values[3];
    // Fills bytes 60 to 63: 48 for the groups and 12 for the floats end at 60, and the pointer
    // after them needs an 8-byte boundary, which is 64.
    uint8_t unused[4];
    ScriptObject* object;
};
// The script fills and reads this record by offset, so a changed field has to stop the build and
// not shift the data silently. The size of 72 assumes 8-byte pointers: 64 + 8.
static_assert(sizeof(ScriptElementState) == 72);
static_assert(offsetof(ScriptElementState, values) == 48);
static_assert(offsetof(ScriptElementState, object) == 64);

// The record keeps its values when the simulation names no object, and its
// object field is written back either way: with the wrapper of the state's
// object, or of the record's own object.
bool ExternalSimElement_GetState(orrery::ExternalSimElement* element, ScriptElementState* record) {
    // Has to come before the first read of record->object, and relies on the raise not returning.
    if (record == nullptr) Script_RaiseNullObject("state");
    ScriptObject* own = nullptr;
    ScriptSlot_Store(&own, record->object);
    // The record's own object is resolved before the query, so it is ready as the fallback if the
    // simulation finds nothing.
    EngineObject* object = ManagedToNativeObject(own);
    ElementStateRecord state{};
    const bool found = orrery::ExternalSimElement_QueryState(element, &state);
    if (found) {
        // The sizes come from the script's record, so the simulation's groups and values must hold
        // at least 48 and 12 bytes.
        std::memcpy(record->groups, state.groups, sizeof record->groups);
        std::memcpy(record->values, state.values, sizeof record->values);
        // Replaces the fallback even when the state's object is null; the record then does not
        // keep its former object.
        object = static_cast<EngineObject*>(state.object);
    }
    NativeToManagedObject_Locked(&record->object, object);
    // The script learns from this result, not from the object field, whether the groups and values
    // were refreshed.
    return found;
}

inline constexpr auto& ExternalSimSettings_GetActiveFlag5 = Forward<&orrery::ExternalSimSettings_GetActiveFlag5>;

}  // namespace
}  // namespace script

namespace {

// The array has static storage, so a table that refers to it stays valid for the whole run. A name
// forwarded above is not offered to scripts through this table until it has a line here.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetVector),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetScalar),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetRecordA),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetRecordB),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetFlag),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_SetFlag),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetValueA),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetValueB),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_SetValueA),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_SetValueB),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetScaledC),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_SetScaledC),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetScaledD),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetScaledB),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_SetScaledD),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetRecordValue),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_SetRecordValue),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_Configure),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_HasStateObject),
    ORRERY_SCRIPT_ENTRY(ExternalSimSettings_GetActiveFlag5),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_Reset),
    ORRERY_SCRIPT_ENTRY(ExternalSimElement_GetState),
};

}  // namespace

// Returns the same array that the registration below uses, so the two cannot list different
// entries.
BindingTable ExternalSimElementBindings_Table() { return kBindings; }

void ExternalSimElementBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
