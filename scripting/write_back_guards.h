// Write-back guards of binding entry points. An entry point that receives a
// managed value by reference (a value type holding its engine object, a
// record of lists) builds a guard on entry, does the normal write-back inline
// on success and calls the guard's finish routine on the error path just
// before FatalError, so a raised error never leaves a pending write-back or a
// leaked native block. Every managed store goes into a local slot first, then
// into its destination, both through GcWriteBarrier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// ---- Self-reference guard ----------------------------------------------------

// A by-reference value type whose first field is the engine object's wrapper.
struct ScriptSelfRefGuard {
    ScriptObject** slot;
    EngineObject* native;
    bool active;
};

// Reads the slot's wrapper through the barrier and takes its native object:
// null for a null wrapper, a word that names no live managed object, and a
// managed object that is no engine-object wrapper. The guard is active
// afterwards.
void ScriptSelfRef_Begin(ScriptSelfRefGuard* guard, ScriptObject** slot);
// When the slot is set and the guard active: stores the native object's
// wrapper (null for null) into a local, then into the slot.
void ScriptSelfRef_WriteBack(ScriptSelfRefGuard* guard);

// ---- List-record guards -----------------------------------------------------------

// Three native lists read from a managed record's first three reference
// fields: instance ids of an object list and two 4-byte value lists.
struct IdAndValueArraysGuard {
    ScriptObject** destination;  // the managed record's first reference field
    LabeledArray<int32_t> ids;
    LabeledArray<int32_t> valuesA;
    LabeledArray<int32_t> valuesB;
    bool engaged;
};
// When destination and engaged are set: wrappers of the ids into the first
// field, new 4-byte arrays of the two value lists into the second and third.
// The three lists are freed in any case, last first.
void IdAndValueArraysOut_Finish(IdAndValueArraysGuard* guard);

// The record of five lists as the managed runtime lays it out: five list
// references, then two 32-bit values.
struct ManagedFiveLists {
    ScriptObject* lists[5];
    int32_t valueA;
    int32_t valueB;
};
static_assert(sizeof(ManagedFiveLists) == 48 && offsetof(ManagedFiveLists, valueA) == 40 &&
              offsetof(ManagedFiveLists, valueB) == 44);

// Five native 4-byte lists and two values written into a managed record of
// five list references followed by the two values. A native record of five
// lists names them, in order, through Lists().
struct FiveArraysRecord {
    LabeledArray<int32_t> lists[5];
    int32_t valueA;
    int32_t valueB;

    auto Lists() { return std::tie(lists[0], lists[1], lists[2], lists[3], lists[4]); }
    auto Lists() const { return std::tie(lists[0], lists[1], lists[2], lists[3], lists[4]); }
};
struct FiveArraysGuard {
    ScriptObject* destination;  // managed record: five list references at 0..32, two i32 at 40, 44
    FiveArraysRecord record;
    bool engaged;
};

namespace five_lists_detail {
// A managed list holds 32-bit script values where the native list keeps
// 64-bit entries; every other element crosses as it is.
template <class Native>
using ManagedElement = std::conditional_t<sizeof(Native) == 8, int32_t, Native>;

// One native list into a managed list (size, version and items as
// ManagedList_PrepareForNative leaves them). A null list is skipped: a
// write-back never raises.
template <class Native>
void ToManaged(const LabeledArray<Native>& source, ScriptObject* list, ScriptClass* elementClass) {
    if (list == nullptr) return;
    using Managed = ManagedElement<Native>;
    const uint64_t n = source.data != nullptr ? source.count : 0;
    auto* items = static_cast<Managed*>(ManagedList_PrepareForNative(n, list, elementClass));
    if (n == 0) return;
    if constexpr (std::is_same_v<Managed, Native>) {
        std::memcpy(static_cast<void*>(items), source.data, n * sizeof(Native));
    } else {
        for (uint64_t i = 0; i < n; ++i) items[i] = static_cast<Managed>(source.data[i]);
    }
}

// One managed list's elements (its size, never past its items) into the
// native list, 32-bit values sign-extended into 64-bit entries.
template <class Native>
void FromManaged(LabeledArray<Native>& target, ScriptObject* list) {
    using Managed = ManagedElement<Native>;
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, ManagedList_Items(list)->items);
    const uint32_t length = ManagedArray_CheckedLength(items, sizeof(Managed));
    const int32_t size = ManagedList_Items(list)->size;
    const uint32_t n = size < 0 ? 0 : (static_cast<uint32_t>(size) < length ? static_cast<uint32_t>(size) : length);
    LabeledArray_Resize(target, n, true);
    const auto* data = n != 0 ? reinterpret_cast<const Managed*>(ScriptArray_Data(items)) : nullptr;
    for (uint32_t i = 0; i < n; ++i) target.data[i] = static_cast<Native>(data[i]);
}
}  // namespace five_lists_detail

// Each native list into the managed list of the same place (elementClasses
// names the managed element class of each), then the two values.
template <class Record>
void RecordLists_ToManaged(const Record* native, ManagedFiveLists* destination, ScriptClass* const* elementClasses) {
    ScriptObject* lists[5] = {};
    for (size_t i = 0; i < 5; ++i) ScriptSlot_Store(&lists[i], destination->lists[i]);
    std::apply(
        [&](const auto&... source) {
            size_t i = 0;
            ((five_lists_detail::ToManaged(source, lists[i], elementClasses[i]), ++i), ...);
        },
        native->Lists());
    destination->valueA = static_cast<int32_t>(native->valueA);
    destination->valueB = static_cast<int32_t>(native->valueB);
}
// The 4-byte form into a boxed record, every list of the one class.
void RecordLists_ToManaged(const FiveArraysRecord* native, ScriptObject* destination,
                           ScriptClass* elementClass);

// The managed record into the native one (its lists keep their labels; the
// values sign-extended). All five lists must be present: a null one leaves
// the argument error in *error, converts nothing and answers false.
template <class Record>
bool RecordLists_FromManaged(Record* native, const ManagedFiveLists* source, ScriptError* error) {
    ScriptObject* lists[5] = {};
    for (size_t i = 0; i < 5; ++i) {
        ScriptSlot_Store(&lists[i], source->lists[i]);
        if (lists[i] == nullptr) {
            Script_MakeArgumentError(error, "List %zu of the five-list record is null", i);
            return false;
        }
    }
    std::apply(
        [&](auto&... target) {
            size_t i = 0;
            ((five_lists_detail::FromManaged(target, lists[i]), ++i), ...);
        },
        native->Lists());
    native->valueA = source->valueA;
    native->valueB = source->valueB;
    return true;
}

void FiveArraysOut_Finish(FiveArraysGuard* guard);

}  // namespace orrery
