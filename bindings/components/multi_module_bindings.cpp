/*
 * Carries script calls to the routines of g_multiModuleEngine and to the component's byte lists,
 * quad values and simulation. Engine routines may be absent, so calls go through Call or a null
 * test and the result then falls back to 0. Objects cross as instance ids, often in local
 * variables that the engine can overwrite and that are then turned back into objects. Array
 * functions follow one sequence: open a native copy under a guard, let the engine or a loop work
 * on it, then finish the guard to return the data.
 */
#include <cstring>

#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "bindings/components/multi_module_bindings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Logged by MultiModule_SetRecordsFromList when a list position falls outside the list, which
// includes negative positions and a list index that does not exist.
constexpr char kStartOutOfRangeText[] = "Record start is beyond the simulation's list.";

// The component is checked before its simulation pointer is read, and the simulation is checked in
// turn, so callers can use the result without a test of their own.
MultiModuleSimulation* Simulation(const MultiModuleComponent* component) {
    Script_RequireObject(component, "self");
    Script_RequireObject(component->simulation, "simulation");
    return component->simulation;
}

// Runs ahead of writes to the byte lists and quad values. Where the engine has no prepare routine
// installed, the call does nothing.
void Prepare(MultiModuleComponent* component) {
    g_multiModuleEngine.Call(&MultiModuleEngine::prepare, component);
}

// The count depends on whether a zero comes before the terminator. {3, 0, terminator} counts 2,
// the terminator's index, while {3, 5, terminator} counts 3, one more. Without a terminator the
// whole capacity counts.
int32_t CountList(const uint8_t* list) {
    bool zeroSeen = false;
    for (int32_t i = 0; i < kByteListCapacity; ++i) {
        if (list[i] == kByteListTerminator) return i + (zeroSeen ? 0 : 1);
        if (list[i] == 0) zeroSeen = true;
    }
    return kByteListCapacity;
}

void SetList(MultiModuleComponent* component, uint8_t* list, BindingArrayOut* values) {
    Script_RequireObject(component, "self");
    BindingArrayInOutGuard<int32_t> guard{};
    BindingArray_BeginWrite(&guard.array, &guard.written, values->data, values->length, values->length);
    guard.out = values;
    Prepare(component);
    const int32_t count = static_cast<int32_t>(guard.array.count);
    int32_t n = count < kByteListCapacity ? count : kByteListCapacity;
    bool zeroSeen = false;
    for (int32_t i = 0; i < n; ++i) {
        // Only the low byte of each value is kept, so 300 is stored as 44. A value whose low byte
        // equals kByteListTerminator ends the list at that point for CountList.
        list[i] = static_cast<uint8_t>(guard.array[i]);
        if (list[i] == 0) zeroSeen = true;
    }
    // An empty array still stores one element, a 0, and the terminator then goes to index 1. Such
    // a list counts as 1 when read back.
    if (n == 0) list[n++] = zeroSeen ? 1 : 0;
    if (count <= kByteListCapacity) list[n] = kByteListTerminator;
    // The changed flag is added to the other bits of flagsWord and markWord is cleared before the
    // notification, so listeners find both up to date. This happens on each call, even when the
    // new bytes equal the old ones.
    component->flagsWord |= kByteListChangedFlag;
    component->markWord = 0;
    ChangeNotify_Fire(component);
    BindingArray_Finish(&guard);
}

// Bytes are widened to 32-bit elements in a temporary list, which is freed only after
// BindingArray_EndWrite has used it to fill the script's array.
void GetList(const MultiModuleComponent* component, const uint8_t* list, BindingArrayOut* values) {
    const int32_t count = CountList(list);
    LabeledArray<int32_t> native;
    LabeledArray_Init(native, kBindingTempLabel);
    LabeledArray_Resize(native, static_cast<uint64_t>(count));
    for (int32_t i = 0; i < count; ++i) native[i] = list[i];
    (void)component;
    BindingArray_EndWrite(&native, values, 0);
    LabeledArray_Free(native);
}

// The engine filled min(reported, capacity) records; the array takes the
// reported count with the rest zeroed.
template <class T>
void TakeCount(LabeledArray<T>* array, int32_t capacity, int32_t reported) {
    // A negative report is treated as 0 records. With a capacity of 8, a report of 3 gives 3
    // written of 3, and a report of 12 gives 8 written of 12, leaving four zeroed records at the
    // end.
    if (reported < 0) reported = 0;
    const int32_t written = reported < capacity ? reported : capacity;
    BindingArray_TakeReportedCount(array, static_cast<uint64_t>(written), static_cast<uint64_t>(reported));
}

template <class T>
void ReserveExactly(LabeledArray<T>* array, int32_t capacity) {
    // The sign is tested first because a negative capacity cast to uint64_t would become a huge
    // number and pass the second test. An array that is already large enough is left alone.
    if (capacity > 0 && static_cast<uint64_t>(capacity) > array->Capacity())
        LabeledArray_Reserve(*array, capacity, true);
}

using PairQuery = int32_t (*)(MultiModuleComponent*, int32_t*, int32_t*, int32_t*, int32_t);

// The query gets the addresses of the three ids and may replace them, and the pair is built from
// the array afterwards, starting at ids[0]. With no query installed the ids are still those of the
// arguments and the answer is 0. Either output pointer may be null.
void QueryPair(PairQuery query, MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
               ScriptObject* c, int32_t v, int32_t* result, ManagedObjectPair* pair) {
    Script_RequireObject(component, "self");
    int32_t ids[3] = {ManagedWrapper_ToInstanceId(a), ManagedWrapper_ToInstanceId(b),
                      ManagedWrapper_ToInstanceId(c)};
    const int32_t answer = query != nullptr ? query(component, &ids[0], &ids[1], &ids[2], v) : 0;
    if (result != nullptr) *result = answer;
    if (pair != nullptr) InstanceIdPair_ToManaged(&pair->first, ids);
}

}  // namespace

// The component is not checked here, unlike in most functions below; a null one reaches the engine
// as it is.
int32_t MultiModule_Forward(MultiModuleComponent* component, int32_t value) {
    return g_multiModuleEngine.Call(&MultiModuleEngine::forward, component, value);
}

// Uses the same engine routine that MultiModule_GetRecords132 asks for its capacity, so for a
// given selector both work from the same source.
int32_t MultiModule_ForwardRecordCount(MultiModuleComponent* component, int32_t selector) {
    return g_multiModuleEngine.Call(&MultiModuleEngine::recordCount132, component, selector);
}

// The engine receives pointers to local copies of the ids. Anything it writes there is dropped on
// return, in contrast to the query functions, which convert the ids back.
void MultiModule_PairCallA(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b) {
    Script_RequireObject(component, "self");
    int32_t ids[2] = {ManagedWrapper_ToInstanceId(a), ManagedWrapper_ToInstanceId(b)};
    g_multiModuleEngine.Call(&MultiModuleEngine::pairCallA, component, &ids[0], &ids[1]);
}

void MultiModule_PairCallB(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b) {
    Script_RequireObject(component, "self");
    int32_t ids[2] = {ManagedWrapper_ToInstanceId(a), ManagedWrapper_ToInstanceId(b)};
    g_multiModuleEngine.Call(&MultiModuleEngine::pairCallB, component, &ids[0], &ids[1]);
}

// Only the id of a is read back after the query. If no query is installed that id is unchanged, so
// the object returned is the one a's own id resolves to, and the result is 0.
ScriptObject* MultiModule_QueryObject(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
                                      int32_t v, int32_t* result) {
    Script_RequireObject(component, "self");
    int32_t idA = ManagedWrapper_ToInstanceId(a);
    int32_t idB = ManagedWrapper_ToInstanceId(b);
    const int32_t answer = g_multiModuleEngine->query != nullptr
                               ? g_multiModuleEngine->query(component, &idA, nullptr, &idB, v)
                               : 0;
    if (result != nullptr) *result = answer;
    return InstanceId_ToManagedWrapper(idA);
}

void MultiModule_QueryObjectPairA(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
                                  ScriptObject* c, int32_t v, int32_t* result, ManagedObjectPair* pair) {
    QueryPair(g_multiModuleEngine->queryPairA, component, a, b, c, v, result, pair);
}

void MultiModule_QueryObjectPairB(MultiModuleComponent* component, ScriptObject* a, ScriptObject* b,
                                  ScriptObject* c, int32_t v, int32_t* result, ManagedObjectPair* pair) {
    QueryPair(g_multiModuleEngine->queryPairB, component, a, b, c, v, result, pair);
}

// All four values are written each time, with zeros after the first n. An array of three with n =
// -1 stores its three values and sets quadValues[3] to 0; n = 9 with six values stores the first
// four.
void MultiModule_SetQuadValues(MultiModuleComponent* component, const ScriptArraySpan* values, int32_t n) {
    Script_RequireObject(component, "self");
    LabeledArray<int32_t> view;
    LabeledArray_InitView(values, &view);
    Prepare(component);
    const auto count = static_cast<int32_t>(view.count);
    if (n < 0 || n > count) n = count;
    if (n > 4) n = 4;
    for (int32_t i = 0; i < 4; ++i) component->quadValues[i] = i < n ? view[i] : 0;
}

int32_t ByteList_CountA(const MultiModuleComponent* component) {
    Script_RequireObject(component, "self");
    return CountList(component->byteListA);
}
int32_t ByteList_CountB(const MultiModuleComponent* component) {
    Script_RequireObject(component, "self");
    return CountList(component->byteListB);
}
// SetList makes the null check, but its list argument is worked out before that call. The
// conditional avoids taking a member address from a null component on the way there.
void ByteList_SetA(MultiModuleComponent* component, BindingArrayOut* values) {
    SetList(component, component ? component->byteListA : nullptr, values);
}
void ByteList_SetB(MultiModuleComponent* component, BindingArrayOut* values) {
    SetList(component, component ? component->byteListB : nullptr, values);
}
void ByteList_GetA(const MultiModuleComponent* component, BindingArrayOut* values) {
    Script_RequireObject(component, "self");
    GetList(component, component->byteListA, values);
}
void ByteList_GetB(const MultiModuleComponent* component, BindingArrayOut* values) {
    Script_RequireObject(component, "self");
    GetList(component, component->byteListB, values);
}

int32_t MultiModule_GetRecordCapacity(const MultiModuleComponent* component) {
    return Simulation(component)->recordCapacity;
}

// The whole script array is handed over for the engine to read and write, and its length is the
// limit. The guard is finished even when the routine is absent, so the array is still released and
// 0 is returned.
int32_t MultiModule_ExchangeRecords40(MultiModuleComponent* component, ScriptObject* object,
                                      BindingArrayOut* records) {
    Script_RequireObject(component, "self");
    BindingArrayInOutGuard<Record40> guard{};
    BindingArray_BeginWrite(&guard.array, &guard.written, records->data, records->length, records->length);
    guard.out = records;
    int32_t result = 0;
    if (g_multiModuleEngine->exchangeRecords40 != nullptr) {
        result =
            g_multiModuleEngine->exchangeRecords40(component, ManagedWrapper_ToInstanceId(object),
                                                  guard.array.data, static_cast<int32_t>(guard.array.count));
    }
    BindingArray_Finish(&guard);
    return result;
}

void MultiModule_GetRecords40(MultiModuleComponent* component, ScriptObject* object,
                              ScriptListRecord* records) {
    // Read before the guard is opened, so a null component or simulation raises while no array is
    // held.
    const int32_t capacity = Simulation(component)->recordCapacity;
    BindingArrayOutGuard<Record40> guard{records, {}, 0};
    BindingArray_BeginWrite40(&guard, records->data, records->length, records->length);
    records->status = 1;
    ReserveExactly(&guard.array, capacity);
    int32_t reported = 0;
    if (g_multiModuleEngine->exchangeRecords40 != nullptr) {
        // The limit passed is the reserved capacity, not the array's current count. TakeCount sets
        // the count afterwards from what the engine reports.
        reported = g_multiModuleEngine->exchangeRecords40(component, ManagedWrapper_ToInstanceId(object),
                                                         guard.array.data, capacity);
    }
    TakeCount(&guard.array, capacity, reported);
    BindingArray_FinishB(&guard);
}

// The engine is first asked how many records the selector has, room for that many is reserved, and
// then the fill runs with the same number as its limit. The null last argument means no side lists
// are wanted.
void MultiModule_GetRecords132(MultiModuleComponent* component, int32_t selector, ScriptListRecord* records) {
    Script_RequireObject(component, "self");
    BindingArrayOutGuard<Record132> guard{records, {}, 0};
    BindingArray_BeginWrite132(&guard, records->data, records->length, records->length);
    records->status = 1;
    const int32_t capacity = g_multiModuleEngine->recordCount132 != nullptr
                                 ? g_multiModuleEngine->recordCount132(component, selector)
                                 : 0;
    ReserveExactly(&guard.array, capacity);
    int32_t reported = 0;
    if (g_multiModuleEngine->fillRecords132 != nullptr) {
        reported =
            g_multiModuleEngine->fillRecords132(component, selector, guard.array.data, capacity, nullptr);
    }
    TakeCount(&guard.array, capacity, reported);
    BindingArray_FinishB(&guard);
}

void MultiModule_GetRecords132WithLists(MultiModuleComponent* component, int32_t selector,
                                        ScriptListRecord* records, ScriptObject* lists) {
    Script_RequireObject(component, "self");
    Script_RequireObject(lists, "lists");
    BindingArrayOutGuard<Record132> guard{records, {}, 0};
    BindingArray_BeginWrite132(&guard, records->data, records->length, records->length);
    records->status = 1;
    auto** fields = static_cast<ScriptObject**>(ScriptObject_FirstField(lists));
    // The three reference fields are laid out one after another from the first field: the object
    // array at 0, then the two value lists at 1 and 2. The guard keeps the field pointer so that
    // finishing can reach them again.
    IdAndValueArraysGuard listGuard{fields, {}, {}, {}, false};
    LabeledArray_Init(listGuard.ids, kBindingTempLabel);
    LabeledArray_Init(listGuard.valuesA, kBindingTempLabel);
    LabeledArray_Init(listGuard.valuesB, kBindingTempLabel);
    ScriptError error{};
    ManagedObjectArray_ToInstanceIds(&listGuard.ids, &fields[0], &error);
    listGuard.engaged = true;
    // A conversion error is held back until both guards have been finished, then raised; raising
    // first would leave the native arrays and the script's lists without their closing step. The
    // value lists are not bound yet at this point.
    if (ScriptError_IsPending(error)) {
        IdAndValueArraysOut_Finish(&listGuard);
        BindingArray_Finish132(&guard);
        FatalError(&error);
    }
    ManagedArray_BindNative(&listGuard.valuesA, &fields[1]);
    ManagedArray_BindNative(&listGuard.valuesB, &fields[2]);
    const int32_t capacity = g_multiModuleEngine->recordCount132 != nullptr
                                 ? g_multiModuleEngine->recordCount132(component, selector)
                                 : 0;
    ReserveExactly(&guard.array, capacity);
    int32_t reported = 0;
    if (g_multiModuleEngine->fillRecords132 != nullptr) {
        // Here the list guard itself is the last argument, giving the engine the three side lists
        // to work with alongside the records.
        reported =
            g_multiModuleEngine->fillRecords132(component, selector, guard.array.data, capacity, &listGuard);
    }
    TakeCount(&guard.array, capacity, reported);
    IdAndValueArraysOut_Finish(&listGuard);
    BindingArray_Finish132(&guard);
}

void MultiModule_SetRecordsFromList(MultiModuleComponent* component, int32_t listIndex,
                                    BindingArrayOut* records, int32_t start, int32_t count) {
    MultiModuleSimulation* simulation = Simulation(component);
    BindingArrayInOutGuard<Record132> guard{};
    BindingArray_BeginWrite(&guard.array, &guard.written, records->data, records->length, records->length);
    guard.out = records;
    const auto bound = static_cast<int32_t>(guard.array.count);
    // The count is held between 0 and the array's length: -1 gives 0, and 10 with an array of four
    // gives 4. With 0 the loop does not run, so even an invalid start is not logged.
    const int32_t n = count < 0 ? 0 : (count < bound ? count : bound);
    if (!simulation->prepared && g_multiModuleEngine->prepareState != nullptr)
        g_multiModuleEngine->prepareState(simulation);
    // The mode stays at 2 after the call, while applyFlag is saved here, held at 0 during the loop
    // and put back at the end.
    simulation->mode = 2;
    const uint8_t savedFlag = simulation->applyFlag;
    simulation->applyFlag = 0;
    const LabeledArray<SimulationListEntry>* list =
        listIndex >= 0 && static_cast<uint64_t>(listIndex) < simulation->lists.count
            ? &simulation->lists[listIndex]
            : nullptr;
    const uint64_t listCount = list != nullptr ? list->count : 0;
    for (int32_t i = 0; i < n; ++i) {
        // The position is computed in 64 bits, so a start of 2147483647 with i = 1 does not
        // overflow and is simply out of range.
        const int64_t at = static_cast<int64_t>(start) + i;
        // A missing list has a count of 0, so the first pass ends here and the null list pointer
        // is not read. Records applied in earlier passes stay applied: start 3 in a list of five
        // applies two, then logs once and stops.
        if (at < 0 || static_cast<uint64_t>(at) >= listCount) {
            LogRecord record;
            record.message = kStartOutOfRangeText;
            record.line = 3066;
            record.instanceId = -1;
            record.kind = 1;
            LogReport(record);
            break;
        }
        if (g_multiModuleEngine->applyRecord != nullptr) {
            g_multiModuleEngine->applyRecord(component, list->data[at].id, &guard.array[i]);
        }
    }
    // The out-of-range case leaves the loop with break rather than return, so the flag is restored
    // and the array released on that path too.
    simulation->applyFlag = savedFlag;
    if (records->status != 0) BindingArray_EndWrite(&guard.array, records, 0);
    BindingArray_ReleaseWritten(guard.array, guard.written);
}

}  // namespace orrery
