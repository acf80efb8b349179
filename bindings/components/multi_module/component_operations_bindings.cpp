/*
 * Lets scripts query, drive and exchange data with a multi-module component. A call normally
 * passes Require, then a sync with mode 0 or 1, then a field read or one component function; some
 * accessors skip the sync. Script arrays are bound before use and must be finished, discarded or
 * released on each path, and five-list records travel through a scratch copy. FatalError does not
 * return, so whatever a function holds is given back before it raises. A few entry points touch
 * only g_multiModuleGlobals, shared by all components.
 */
#include "bindings/components/multi_module/component_operations_bindings.h"

#include <cstring>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/nested_array_marshal.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

const ScriptArgDescriptor kChannelArgument = {"channel", nullptr, nullptr, nullptr};
const ScriptArgDescriptor kCustomDataArgument = {"customData", nullptr, nullptr, nullptr};

// The hierarchy operations' scratch list: 64-bit entries, room for 32.
constexpr MemoryLabel kHierarchyScratchLabel = 156;
constexpr uint64_t kHierarchyScratchCapacity = 32;
constexpr float kPercentMax = 100.0f;

// Returns its argument so that a call can be wrapped in place. Callers dereference the result with
// no test of their own and rely on the check not coming back for a missing component.
MultiModuleComponent* Require(MultiModuleComponent* component) {
    Script_RequireObject(component, "self");
    return component;
}

// Reads the stored count as it stands, without a sync; a caller that needs a synced count must
// sync first.
int32_t ElementCount(const MultiModuleComponent* component) {
    return static_cast<int32_t>(component->elementStore->elements.count);
}

// A script's array as data and length, an absent one as empty.
void* DataOf(const BindingArrayOut* array) { return array != nullptr ? array->data : nullptr; }
int32_t LengthOf(const BindingArrayOut* array) { return array != nullptr ? array->length : 0; }

// Binds a managed array of 132-byte elements for in/out use.
void Bind(BindingArrayInOutGuard<Record132>* guard, BindingArrayOut* elements) {
    *guard = {};
    // The array's length is given twice, so the whole array is bound even when the caller will use
    // only part of it.
    BindingArray_BeginWrite(&guard->array, &guard->written, DataOf(elements), LengthOf(elements),
                            LengthOf(elements));
    guard->out = elements;
}
// Ends a binding on the normal path. With a script array recorded in the guard, the elements go
// back to it; an absent array has no destination, so only the binding's own storage is released.
void Finish(BindingArrayInOutGuard<Record132>* guard) {
    if (guard->out != nullptr) {
        BindingArrayInOut_Finish132(guard);
    } else {
        BindingArray_ReleaseWritten(guard->array, guard->written);
    }
}

// The count is a pointer because only the read forms report it; the write forms pass null and get
// the shorter message.
[[noreturn]] void RaiseStart(int32_t start, const int32_t* count) {
    ScriptError error{};
    if (count != nullptr) {
        Script_MakeArgumentError(&error, "Start %d is outside the %d live elements", start, *count);
    } else {
        Script_MakeArgumentError(&error, "Start %d is outside the live elements", start);
    }
    FatalError(&error);
}

// The write form's checks: the start within 0..count, n limited to the
// array's length; sync 1; then the write.
// With a five-list record, it goes into the store after the sync, before
// the elements.
void WriteElements(MultiModuleComponent* component, const ModuleElementRecord* data, int32_t length, int32_t n,
                   int32_t start, const ModuleFiveLists* lists = nullptr) {
    // The order matters: the sync precedes both writes, and the lists are stored before the
    // elements. A negative n means the whole array: with length 10, n of -1 or 12 becomes 10,
    // while 4 stays 4.
    MultiModuleComponent_Sync(component, 1);
    if (n < 0 || n > length) n = length;
    if (lists != nullptr) MultiModuleComponent_SetFiveLists(component, lists);
    MultiModuleComponent_WriteElements(component, data, n, start, 1);
}

// A start equal to the count is accepted, so a write can begin right after the last element: with
// 5 live elements, 0 to 5 pass and 6 is refused. ReadCount is stricter and refuses 5.
bool StartOutsideWrite(const MultiModuleComponent* component, int32_t start) {
    return start < 0 || start > ElementCount(component);
}

// The write forms' binding and start check: the script's array is bound
// (and written back before a raise); the native form's data counts as empty
// when null or of a negative length.
void BindForWrite(BindingArrayInOutGuard<Record132>* guard, BindingArrayOut* elements,
                  const MultiModuleComponent* component, int32_t start) {
    // Binding comes before the check, so a refused start has to discard the guard before raising.
    // On return the guard is open and the caller must finish or discard it.
    Bind(guard, elements);
    if (!StartOutsideWrite(component, start)) return;
    BindingArray_Discard132(guard);
    RaiseStart(start, nullptr);
}
int32_t CheckNativeWrite(const MultiModuleComponent* component, const ModuleElementRecord* data, int32_t length,
                         int32_t start) {
    // The raise comes before the data is looked at, so a bad start is reported even for null data.
    // The returned length is what later caps n, which keeps a null pointer from being read.
    if (StartOutsideWrite(component, start)) RaiseStart(start, nullptr);
    return data == nullptr || length < 0 ? 0 : length;
}

// The read form: the number of elements to copy, or −1 for a start outside
// the live elements (the caller raises with start and count).
int32_t ReadCount(MultiModuleComponent* component, int32_t length, int32_t n, int32_t start) {
    // An empty component answers 0 before the start is tested, so no start is refused then. With
    // 10 elements, start 7, n of -1 and a length of 20, n becomes 20, is cut to the 3 remaining
    // and fits the array. With a length of 2 the result is 2. The sum is widened to 64 bits
    // because start plus a large n could overflow.
    const int32_t count = ElementCount(component);
    if (count == 0) return 0;
    if (start < 0 || start >= count) return -1;
    if (n < 0) n = length;
    if (static_cast<int64_t>(start) + n > count) n = count - start;
    if (n > length) n = length;
    return n;
}

// The store is prepared if needed and opened with mode 2 before the copy. Callers come here only
// with a count above zero from ReadCount, which has already bounded n and start; nothing is
// checked again.
int32_t ReadElements(MultiModuleComponent* component, ModuleElementRecord* data, int32_t n, int32_t start) {
    if (component->elementStore->prepared == 0) MultiModuleComponent_PrepareStore(component);
    MultiModuleComponent_OpenStore(component, 2);
    MultiModuleComponent_ReadElements(component, data, n, start);
    return n;
}

// Channel first (before any sync), then, after sync 1, the data's length
// against the element count.
void CheckChannel(int32_t channel) {
    // The two accepted values index customData directly in CopyCustomData, so this test is what
    // keeps that lookup in bounds.
    if (channel == 0 || channel == 1) return;
    ScriptError error{};
    Script_MakeIndexRangeError(&error, &kChannelArgument, channel, 1);
    FatalError(&error);
}

// One element's custom data as the script sees it, four 32-bit words side by side. The store keeps
// the same words in four separate lists.
struct CustomValue {
    uint32_t v[4];
};
static_assert(sizeof(CustomValue) == 16);

// Custom data of a channel between the store's four component lists and the
// script's array (written back when kToScript): the channel first, then,
// after sync 1, the array's length against the element count.
template <bool kToScript>
void CopyCustomData(MultiModuleComponent* component, BindingArrayOut* values, int32_t channel) {
    // The template argument fixes the direction, so both entry points share the same checks and
    // loop. Missing values bind as an empty array and copy nothing.
    Require(component);
    CheckChannel(channel);
    BindingArray<CustomValue> binding{};
    BindingArray_Update(&binding, DataOf(values), LengthOf(values), LengthOf(values));
    MultiModuleComponent_Sync(component, 1);
    const int32_t count = ElementCount(component);
    const auto length = static_cast<int32_t>(binding.array.count);
    // A shorter array is allowed and touches only the first elements. With 5 live elements a
    // length of 5 passes, while 6 raises and reports 4 as the last index.
    if (length > count) {
        // The binding is released before the raise because the line at the end of the function is
        // not reached. Nothing has been copied yet, so the script's array needs no write-back.
        BindingArray_ReleaseWritten(binding.array, binding.written);
        ScriptError error{};
        Script_MakeIndexRangeError(&error, &kCustomDataArgument, length, static_cast<int64_t>(count) - 1);
        FatalError(&error);
    }
    // Runs after the checks and before the lists are indexed, since the loop relies on all four
    // having room for the elements.
    MultiModuleComponent_PrepareCustomData(component);
    auto& lists = component->elementStore->customData[channel];
    // The copy turns rows into columns: word 1 of element 2 is data[2].v[1] in the script's array
    // and lists[1].data[2] in the store.
    for (int32_t i = 0; i < length; ++i) {
        for (int k = 0; k < 4; ++k) {
            if constexpr (kToScript)
                binding.array.data[i].v[k] = lists[k].data[i];
            else
                lists[k].data[i] = binding.array.data[i].v[k];
        }
    }
    // Only the reading direction sends data back, and only to an array that exists; the release
    // below is needed in both directions.
    if (kToScript && values != nullptr) BindingArray_EndWrite(&binding.array, values, 0);
    BindingArray_ReleaseWritten(binding.array, binding.written);
}

// A component without an owner gives a null transform, which Hierarchy passes on unchanged.
TransformComponent* HierarchyOf(MultiModuleComponent* component) {
    if (component->owner == nullptr) return nullptr;
    return static_cast<TransformComponent*>(GameEntity_FindComponentInClassRange(component->owner, TransformClassRange));
}

// Common path of the six hierarchy entry points, told apart by the operation number. The scratch
// list belongs to this call and is freed by hand, so an early return added between the reserve and
// the free would leak it.
bool Hierarchy(MultiModuleComponent* component, int32_t operation, float value, bool flag, int32_t mode) {
    LabeledArray<uint64_t> scratch;
    LabeledArray_Init(scratch, kHierarchyScratchLabel);
    LabeledArray_Reserve(scratch, kHierarchyScratchCapacity, true);
    const bool result =
        MultiModuleComponent_HierarchyOperation(component, operation, HierarchyOf(component), value, flag, mode, &scratch);
    LabeledArray_Free(scratch);
    return result;
}

// Common path of the six command entry points: the component is checked, synced with mode 1 and
// then given the command. The parameters are only borrowed for the call.
void Command(MultiModuleComponent* component, int32_t command, int32_t value, const float* parameters,
             int32_t count) {
    MultiModuleComponent_Sync(Require(component), 1);
    MultiModuleComponent_Command(component, command, value, parameters, count);
}

// The scratch copy of a script's five-list record: label-1 lists, freed
// on every exit.
struct ScratchFiveLists {
    ScratchFiveLists() { ModuleFiveLists_Init(&lists, kBindingTempLabel); }
    ~ScratchFiveLists() { ModuleFiveLists_Free(&lists); }
    // Copying is forbidden because two copies would free the same lists.
    ScratchFiveLists(const ScratchFiveLists&) = delete;
    ScratchFiveLists& operator=(const ScratchFiveLists&) = delete;
    ModuleFiveLists lists;
};

// The script's record into the scratch copy. A missing record counts as a
// record of null lists. On a refusal cleanup runs first, then the raise
// (which does not return, so the scratch is freed here too).
template <class Cleanup>
void ConvertFiveLists(ScratchFiveLists* scratch, const ManagedFiveLists* lists, Cleanup cleanup) {
    // A shared zeroed record stands in for a missing one, so the conversion has a single path and
    // needs no null case.
    static const ManagedFiveLists kNone = {};
    ScriptError error{};
    if (RecordLists_FromManaged(&scratch->lists, lists != nullptr ? lists : &kNone, &error)) return;
    // The callback lets the caller give back what it holds, such as a bound element array; callers
    // holding nothing pass an empty one.
    cleanup();
    ModuleFiveLists_Free(&scratch->lists);
    FatalError(&error);
}

// The managed element classes of the five lists, in order.
void FiveListClasses(ScriptClass* (&classes)[5]) {
    // The first list holds records whose class is looked up by name, the other four hold 32-bit
    // integers. The order must match the lists in ModuleFiveLists, since the conversion back to
    // managed arrays is given the classes by position.
    classes[0] = NestedArray_FindClass(kRecord16ClassName);
    for (size_t i = 1; i < 5; ++i) classes[i] = ScriptBuiltinClasses->int32Class;
}

// Values outside 0 to 100 move to the nearer end: -5 gives 0, 150 gives 100, and 100 stays.
int32_t ClampPercent(int32_t value) { return value < 0 ? 0 : (value > kPercentMax ? static_cast<int32_t>(kPercentMax) : value); }

#define ORRERY_OPS(name) "Orrery.MultiModuleComponent::" name

// Script names are paired with functions here, so renaming a string breaks the script side while
// renaming a function does not. The number in NullAddress is the zero-based position of the lists,
// data or record pointer, with the component as 0 where there is one: WriteElementsWithLists has
// its lists at 2, the native form at 3. Moving a parameter means changing that number too.
const BindingEntry kBindings[] = {
    Binding(ORRERY_OPS("SetFiveLists"), &MultiModuleOps_SetFiveLists, NullAddress<1>{}),
    Binding(ORRERY_OPS("IsAvailable"), &MultiModuleOps_IsAvailable),
    Binding(ORRERY_OPS("CanRun"), &MultiModuleOps_CanRun),
    Binding(ORRERY_OPS("IsLive"), &MultiModuleOps_IsLive),
    Binding(ORRERY_OPS("IsStateTwo"), &MultiModuleOps_IsStateTwo),
    Binding(ORRERY_OPS("get_elementCount"), &MultiModuleOps_ElementCount),
    Binding(ORRERY_OPS("get_position"), &MultiModuleOps_GetPosition),
    Binding(ORRERY_OPS("set_position"), &MultiModuleOps_SetPosition),
    Binding(ORRERY_OPS("PositionQuery"), &MultiModuleOps_PositionQuery),
    Binding(ORRERY_OPS("get_componentInt"), &MultiModuleOps_GetComponentInt),
    Binding(ORRERY_OPS("set_componentInt"), &MultiModuleOps_SetComponentInt),
    Binding(ORRERY_OPS("get_componentIntSet"), &MultiModuleOps_GetComponentIntSet),
    Binding(ORRERY_OPS("set_componentIntSet"), &MultiModuleOps_SetComponentIntSet),
    Binding(ORRERY_OPS("IsRunningClean"), &MultiModuleOps_IsRunningClean),
    Binding(ORRERY_OPS("EvaluateFloat"), &MultiModuleOps_EvaluateFloat),
    Binding(ORRERY_OPS("EvaluateFloats"), &MultiModuleOps_EvaluateFloats),
    Binding(ORRERY_OPS("EvaluateInt"), &MultiModuleOps_EvaluateInt),
    Binding(ORRERY_OPS("PickSubIndex"), &MultiModuleOps_PickSubIndex),
    Binding(ORRERY_OPS("WriteElements"), &MultiModuleOps_WriteElements),
    Binding(ORRERY_OPS("WriteElementsNative"), &MultiModuleOps_WriteElementsNative, NullAddress<1>{}),
    Binding(ORRERY_OPS("ReadElements"), &MultiModuleOps_ReadElements),
    Binding(ORRERY_OPS("ReadElementsNative"), &MultiModuleOps_ReadElementsNative, NullAddress<1>{}),
    Binding(ORRERY_OPS("SetCustomData"), &MultiModuleOps_SetCustomData),
    Binding(ORRERY_OPS("GetCustomData"), &MultiModuleOps_GetCustomData),
    Binding(ORRERY_OPS("GetSnapshot"), &MultiModuleOps_GetSnapshot),
    Binding(ORRERY_OPS("GetClock"), &MultiModuleOps_GetClock),
    Binding(ORRERY_OPS("GetFiveLists"), &MultiModuleOps_GetFiveLists, NullAddress<1>{}),
    Binding(ORRERY_OPS("WriteElementsWithLists"), &MultiModuleOps_WriteElementsWithLists, NullAddress<2>{}),
    Binding(ORRERY_OPS("WriteElementsWithListsNative"), &MultiModuleOps_WriteElementsWithListsNative,
            NullAddress<3>{}),
    Binding(ORRERY_OPS("HierarchyA"), &MultiModuleOps_HierarchyA),
    Binding(ORRERY_OPS("HierarchyB"), &MultiModuleOps_HierarchyB),
    Binding(ORRERY_OPS("HierarchyC"), &MultiModuleOps_HierarchyC),
    Binding(ORRERY_OPS("HierarchyD"), &MultiModuleOps_HierarchyD),
    Binding(ORRERY_OPS("HierarchyE"), &MultiModuleOps_HierarchyE),
    Binding(ORRERY_OPS("HierarchyF"), &MultiModuleOps_HierarchyF),
    Binding(ORRERY_OPS("CommandA"), &MultiModuleOps_CommandA),
    Binding(ORRERY_OPS("CommandB"), &MultiModuleOps_CommandB),
    Binding(ORRERY_OPS("CommandC"), &MultiModuleOps_CommandC),
    Binding(ORRERY_OPS("CommandD"), &MultiModuleOps_CommandD),
    Binding(ORRERY_OPS("CommandE"), &MultiModuleOps_CommandE),
    Binding(ORRERY_OPS("CommandF"), &MultiModuleOps_CommandF),
    Binding(ORRERY_OPS("ResetGlobalValue"), &MultiModuleOps_ResetGlobalValue),
    Binding(ORRERY_OPS("SetGlobalPair"), &MultiModuleOps_SetGlobalPair),
    Binding(ORRERY_OPS("PrepareStore"), &MultiModuleOps_PrepareStore),
    Binding(ORRERY_OPS("OpenStore"), &MultiModuleOps_OpenStore),
    Binding(ORRERY_OPS("PrepareCustomData"), &MultiModuleOps_PrepareCustomData),
    Binding(ORRERY_OPS("get_optionA"), &MultiModuleOps_GetOptionA),
    Binding(ORRERY_OPS("get_optionB"), &MultiModuleOps_GetOptionB),
    Binding(ORRERY_OPS("GetRecord16Address"), &MultiModuleOps_GetRecord16Address),
    Binding(ORRERY_OPS("GetRecord16"), &MultiModuleOps_GetRecord16),
    Binding(ORRERY_OPS("SetRecord16"), &MultiModuleOps_SetRecord16),
    Binding(ORRERY_OPS("RunCheckedCommand"), &MultiModuleOps_RunCheckedCommand),
    Binding(ORRERY_OPS("ProcessValueRecord"), &MultiModuleOps_ProcessValueRecord, NullAddress<0>{}),
    Binding(ORRERY_OPS("get_globalFlag"), &MultiModuleOps_GetGlobalFlag),
};

#undef ORRERY_OPS

}  // namespace

void MultiModuleOps_SetFiveLists(MultiModuleComponent* component, ManagedFiveLists* lists) {
    Require(component);
    ScratchFiveLists scratch;
    // Conversion happens before the sync, so a refused record raises before the component has been
    // synced or changed.
    ConvertFiveLists(&scratch, lists, [] {});
    MultiModuleComponent_Sync(component, 1);
    MultiModuleComponent_SetFiveLists(component, &scratch.lists);
}

bool MultiModuleOps_IsAvailable(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(Require(component), 0);
    return MultiModuleComponent_IsAvailable(component);
}

bool MultiModuleOps_CanRun(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(Require(component), 0);
    // All three conditions must hold, and they are tested in this order: the availability function
    // is called only when the state is not marked unavailable and block01 is enabled.
    return component->runtimeState->unavailable == 0 && component->settings->block01.enabled != 0 &&
           MultiModuleComponent_IsAvailable(component);
}

bool MultiModuleOps_IsLive(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(Require(component), 0);
    return MultiModuleComponent_CheckLive(component);
}

bool MultiModuleOps_IsStateTwo(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(Require(component), 0);
    return component->runtimeState->state == 2;
}

int32_t MultiModuleOps_ElementCount(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(Require(component), 0);
    return ElementCount(component);
}

float MultiModuleOps_GetPosition(MultiModuleComponent* component) {
    MultiModuleComponent_Sync(Require(component), 0);
    return component->runtimeState->position;
}

void MultiModuleOps_SetPosition(MultiModuleComponent* component, float t) {
    // No sync is made at this level; the value goes to the component function unchecked.
    MultiModuleComponent_SetPosition(Require(component), t);
}

float MultiModuleOps_PositionQuery(MultiModuleComponent* component) {
    return MultiModuleComponent_PositionQuery(Require(component));
}

int32_t MultiModuleOps_GetComponentInt(MultiModuleComponent* component) {
    // Reads the stored value directly without a sync, unlike the matching setter.
    return Require(component)->mainBlock->componentInt;
}

void MultiModuleOps_SetComponentInt(MultiModuleComponent* component, int32_t value) {
    MultiModuleComponent_Sync(Require(component), 0);
    MultiModuleMainBlock* main = component->mainBlock;
    // An equal value is ignored only while componentIntSet is already 0. If 7 is stored with the
    // flag at 1, setting 7 again still clears the flag and notifies; a repeat of that call then
    // does nothing.
    if (value == main->componentInt && main->componentIntSet == 0) return;
    main->componentIntSet = 0;
    main->componentInt = value;
    MultiModuleComponent_Notify(component);
}

uint8_t MultiModuleOps_GetComponentIntSet(MultiModuleComponent* component) {
    return Require(component)->mainBlock->componentIntSet;
}

void MultiModuleOps_SetComponentIntSet(MultiModuleComponent* component, uint32_t value) {
    MultiModuleComponent_Sync(Require(component), 0);
    // The script's word is normalised before the comparison, so different nonzero words count as
    // the same true and do not cause a needless notification.
    const uint8_t flag = Script_NormaliseBool(value);
    if (flag == component->mainBlock->componentIntSet) return;
    component->mainBlock->componentIntSet = flag;
    MultiModuleComponent_Notify(component);
}

bool MultiModuleOps_IsRunningClean(MultiModuleComponent* component) {
    // Both fields are read without a sync, so this reports the state as last left: the run flag
    // set and no restart marked.
    const MultiModuleRuntimeState* state = Require(component)->runtimeState;
    return state->runFlag != 0 && state->restart == 0;
}

float MultiModuleOps_EvaluateFloat(MultiModuleComponent* component, const ModuleElementRecord* record) {
    Require(component);
    Script_RequireObject(record, "element");
    return MultiModuleComponent_EvaluateFloat(component, record);
}

void MultiModuleOps_EvaluateFloats(MultiModuleComponent* component, const ModuleElementRecord* record,
                                   float* result) {
    Require(component);
    Script_RequireObject(record, "element");
    // The component writes to a local array of three floats, so the evaluation has a valid target
    // even when the script gives no result pointer. In that case the values are dropped.
    float values[3] = {};
    MultiModuleComponent_EvaluateFloats(component, record, values);
    if (result != nullptr) std::memcpy(result, values, sizeof values);
}

void MultiModuleOps_EvaluateInt(MultiModuleComponent* component, const ModuleElementRecord* record,
                                int32_t* result) {
    Require(component);
    Script_RequireObject(record, "element");
    // The evaluation runs whether or not there is a place for its result.
    const int32_t value = MultiModuleComponent_EvaluateInt(component, record);
    if (result != nullptr) *result = value;
}

int32_t MultiModuleOps_PickSubIndex(MultiModuleComponent* component, const ModuleSubIndexRequest* request) {
    Require(component);
    Script_RequireObject(request, "request");
    return MultiModuleComponent_PickSubIndex(component, request);
}

void MultiModuleOps_WriteElements(MultiModuleComponent* component, BindingArrayOut* elements, int32_t n,
                                  int32_t start) {
    Require(component);
    BindingArrayInOutGuard<Record132> guard;
    // May raise for a bad start, in which case the array has already been given back. Past this
    // line the guard is open until Finish.
    BindForWrite(&guard, elements, component, start);
    // The bound 132-byte elements are read in place as ModuleElementRecord, so the two layouts
    // must stay identical.
    WriteElements(component, reinterpret_cast<const ModuleElementRecord*>(guard.array.data),
                  static_cast<int32_t>(guard.array.count), n, start);
    Finish(&guard);
}

void MultiModuleOps_WriteElementsNative(MultiModuleComponent* component, const ModuleElementRecord* data,
                                        int32_t length, int32_t n, int32_t start) {
    // The check is an argument and therefore completes, raise included, before WriteElements makes
    // its sync. No array is bound in this form, so there is nothing to finish.
    WriteElements(component, data, CheckNativeWrite(Require(component), data, length, start), n, start);
}

int32_t MultiModuleOps_ReadElements(MultiModuleComponent* component, BindingArrayOut* elements, int32_t n,
                                    int32_t start) {
    Require(component);
    BindingArrayInOutGuard<Record132> guard;
    Bind(&guard, elements);
    // The sync precedes ReadCount so that start and n are judged against the synced element count.
    MultiModuleComponent_Sync(component, 0);
    const int32_t count = ReadCount(component, static_cast<int32_t>(guard.array.count), n, start);
    if (count < 0) {
        // The guard is discarded first because the raise leaves this function for good. The
        // element count is fetched again only for the message.
        BindingArray_Discard132(&guard);
        const int32_t elementCount = ElementCount(component);
        RaiseStart(start, &elementCount);
    }
    // A count of 0 skips the store altogether, so an empty read neither prepares nor opens it. The
    // array is still finished below.
    const int32_t copied =
        count == 0 ? 0 : ReadElements(component, reinterpret_cast<ModuleElementRecord*>(guard.array.data), count, start);
    Finish(&guard);
    return copied;
}

int32_t MultiModuleOps_ReadElementsNative(MultiModuleComponent* component, ModuleElementRecord* data,
                                          int32_t length, int32_t n, int32_t start) {
    Require(component);
    // Null data or a negative length becomes length 0, and ReadCount then caps the result at 0, so
    // the pointer is not used. A start outside a non-empty component still raises.
    if (data == nullptr || length < 0) length = 0;
    MultiModuleComponent_Sync(component, 0);
    const int32_t count = ReadCount(component, length, n, start);
    if (count < 0) {
        const int32_t elementCount = ElementCount(component);
        RaiseStart(start, &elementCount);
    }
    return count == 0 ? 0 : ReadElements(component, data, count, start);
}

void MultiModuleOps_SetCustomData(MultiModuleComponent* component, BindingArrayOut* values, int32_t channel) {
    CopyCustomData<false>(component, values, channel);
}
void MultiModuleOps_GetCustomData(MultiModuleComponent* component, BindingArrayOut* values, int32_t channel) {
    CopyCustomData<true>(component, values, channel);
}

void MultiModuleOps_GetSnapshot(MultiModuleComponent* component, MultiModuleSnapshot* result) {
    MultiModuleComponent_Sync(Require(component), 0);
    // The snapshot is built in a zeroed local and handed over in one assignment, so the script's
    // record is not partly filled. Each copy takes its size from the snapshot field, which means
    // the source field must be at least as large.
    MultiModuleSnapshot snapshot{};
    const MultiModuleRuntimeState* state = component->runtimeState;
    const MultiModuleSettings* settings = component->settings;
    snapshot.time = state->time;
    snapshot.startTime = state->startTime;
    snapshot.position = state->position;
    snapshot.positionTick = state->positionTick;
    std::memcpy(snapshot.extra, state->extra, sizeof snapshot.extra);
    // The names differ here: the snapshot's state bytes come from extraBytes, not from the runtime
    // state's own state field.
    std::memcpy(snapshot.state, state->extraBytes, sizeof snapshot.state);
    std::memcpy(snapshot.mainDerived, settings->main.derived, sizeof snapshot.mainDerived);
    std::memcpy(snapshot.block02Derived, settings->block02.derived, sizeof snapshot.block02Derived);
    // These six values are converted to float one at a time, so a block copy like those around it
    // would not do.
    for (int i = 0; i < 6; ++i) snapshot.block02Values[i] = static_cast<float>(settings->block02.derivedValues[i]);
    snapshot.block02Int = settings->block02.derivedInt;
    std::memcpy(snapshot.block10Derived, settings->block10.derived, sizeof snapshot.block10Derived);
    std::memcpy(snapshot.block03Derived, settings->block03.derived, sizeof snapshot.block03Derived);
    snapshot.block18Derived = settings->block18.derived;
    std::memcpy(snapshot.block19Derived, settings->block19.derived, sizeof snapshot.block19Derived);
    snapshot.block19Float = settings->block19.derivedFloat;
    snapshot.block20Derived = static_cast<float>(settings->block20.derived);
    if (result != nullptr) *result = snapshot;
}

float MultiModuleOps_GetClock(MultiModuleComponent* component) {
    return MultiModuleComponent_Clock(Require(component));
}

void MultiModuleOps_GetFiveLists(MultiModuleComponent* component, ManagedFiveLists* lists) {
    Require(component);
    ScratchFiveLists scratch;
    // The script's own record is read first. If block20 is disabled the component is not asked,
    // and the same contents are converted back to the script.
    ConvertFiveLists(&scratch, lists, [] {});
    if (component->settings->block20.enabled != 0) {
        MultiModuleComponent_Sync(component, 0);
        MultiModuleComponent_GetFiveLists(component, &scratch.lists);
    }
    // The managed element classes are needed in both cases, since the conversion back runs whether
    // or not the component supplied the lists.
    ScriptClass* classes[5];
    FiveListClasses(classes);
    RecordLists_ToManaged(&scratch.lists, lists, classes);
}

void MultiModuleOps_WriteElementsWithLists(MultiModuleComponent* component, BindingArrayOut* elements,
                                           ManagedFiveLists* lists, int32_t n, int32_t start) {
    Require(component);
    BindingArrayInOutGuard<Record132> guard;
    // The start is checked before the lists are converted, so when both are wrong the start is the
    // one reported.
    BindForWrite(&guard, elements, component, start);
    ScratchFiveLists scratch;
    // If the lists are refused, the callback discards the element array bound above; without it
    // that binding would stay open after the raise.
    ConvertFiveLists(&scratch, lists, [&guard] { BindingArray_Discard132(&guard); });
    WriteElements(component, reinterpret_cast<const ModuleElementRecord*>(guard.array.data),
                  static_cast<int32_t>(guard.array.count), n, start, &scratch.lists);
    Finish(&guard);
}

void MultiModuleOps_WriteElementsWithListsNative(MultiModuleComponent* component, const ModuleElementRecord* data,
                                                 int32_t length, ManagedFiveLists* lists, int32_t n, int32_t start) {
    // The start check and the reduced length come first, before any scratch lists exist, so a
    // raise here has nothing to free.
    length = CheckNativeWrite(Require(component), data, length, start);
    ScratchFiveLists scratch;
    ConvertFiveLists(&scratch, lists, [] {});
    WriteElements(component, data, length, n, start, &scratch.lists);
}

// The mode word: 4, plus 2 for the second bool, plus 1 for the third.
void MultiModuleOps_HierarchyA(MultiModuleComponent* component, float value, uint32_t flag, uint32_t second,
                               uint32_t third) {
    // Neither bool gives 4, the third alone 5, the second alone 6 and both 7.
    const int32_t mode = 4 + 2 * Script_NormaliseBool(second) + Script_NormaliseBool(third);
    Hierarchy(Require(component), 0, value, Script_NormaliseBool(flag) != 0, mode);
}
void MultiModuleOps_HierarchyB(MultiModuleComponent* component, uint32_t flag) {
    // Operations 1 to 5 pass 0 as the float, which only operation 0 takes from the script.
    Hierarchy(Require(component), 1, 0.0f, Script_NormaliseBool(flag) != 0, 0);
}
void MultiModuleOps_HierarchyC(MultiModuleComponent* component, uint32_t flag) {
    Hierarchy(Require(component), 2, 0.0f, Script_NormaliseBool(flag) != 0, 0);
}
void MultiModuleOps_HierarchyD(MultiModuleComponent* component, uint32_t flag, int32_t value) {
    // The only operation whose mode comes straight from the script; it is passed on without a
    // range check.
    Hierarchy(Require(component), 3, 0.0f, Script_NormaliseBool(flag) != 0, value);
}
void MultiModuleOps_HierarchyE(MultiModuleComponent* component, uint32_t flag) {
    Hierarchy(Require(component), 4, 0.0f, Script_NormaliseBool(flag) != 0, 0);
}
bool MultiModuleOps_HierarchyF(MultiModuleComponent* component, uint32_t flag) {
    // The only hierarchy entry point that returns the operation's result; the others drop it.
    return Hierarchy(Require(component), 5, 0.0f, Script_NormaliseBool(flag) != 0, 0);
}

// Fixed parameter records are four floats; a null pointer passes none.
void MultiModuleOps_CommandA(MultiModuleComponent* component, int32_t value, const float* parameters) {
    // The caller must supply four readable floats whenever the pointer is not null, since no
    // length comes with it. The next three commands follow the same rule and differ only in their
    // number.
    Command(component, 36, value, parameters, parameters != nullptr ? 4 : 0);
}
void MultiModuleOps_CommandB(MultiModuleComponent* component, int32_t value, const float* parameters) {
    Command(component, 37, value, parameters, parameters != nullptr ? 4 : 0);
}
void MultiModuleOps_CommandC(MultiModuleComponent* component, int32_t value, const float* parameters) {
    Command(component, 38, value, parameters, parameters != nullptr ? 4 : 0);
}
void MultiModuleOps_CommandD(MultiModuleComponent* component, int32_t value, const float* parameters) {
    Command(component, 39, value, parameters, parameters != nullptr ? 4 : 0);
}
void MultiModuleOps_CommandE(MultiModuleComponent* component, int32_t value, BindingArrayOut* parameters) {
    // Checked here as well as in Command, so that a missing component is caught before the array
    // is bound.
    Require(component);
    BindingArray<float> binding{};
    BindingArray_Update(&binding, DataOf(parameters), LengthOf(parameters), LengthOf(parameters));
    Command(component, 40, value, binding.array.data, static_cast<int32_t>(binding.array.count));
    // The array is handed back after the command has used it, and the binding's storage is
    // released last because the parameters point into it.
    if (parameters != nullptr) BindingArray_EndWrite(&binding.array, parameters, 0);
    BindingArray_ReleaseWritten(binding.array, binding.written);
}
void MultiModuleOps_CommandF(MultiModuleComponent* component, int32_t value) {
    // Passes no parameters, so the command gets a null pointer with a count of 0.
    Command(component, 41, value, nullptr, 0);
}

void MultiModuleOps_ResetGlobalValue() {
    // Copies the default over the shared value, with the size taken from the destination, so the
    // default must be at least that long. The flag set next is what MultiModuleOps_GetGlobalFlag
    // reports.
    std::memcpy(g_multiModuleGlobals.value, kMultiModuleGlobalDefault, sizeof g_multiModuleGlobals.value);
    g_multiModuleGlobals.valueSet = 1;
}

void MultiModuleOps_SetGlobalPair(int32_t a, int32_t b) {
    // Each number is limited on its own; the two are not compared, so the first may be larger than
    // the second.
    g_multiModuleGlobals.pair[0] = ClampPercent(a);
    g_multiModuleGlobals.pair[1] = ClampPercent(b);
}

void MultiModuleOps_PrepareStore(MultiModuleComponent* component) {
    // The same guard as in ReadElements: a store already marked as prepared is left alone.
    if (Require(component)->elementStore->prepared == 0) MultiModuleComponent_PrepareStore(component);
}

void MultiModuleOps_OpenStore(MultiModuleComponent* component, int32_t mode) {
    // Passes the mode on as given and does not prepare the store first, unlike ReadElements.
    MultiModuleComponent_OpenStore(Require(component), mode);
}

uint8_t MultiModuleOps_GetOptionA(MultiModuleComponent* component) { return Require(component)->elementStore->optionA; }
uint8_t MultiModuleOps_GetOptionB(MultiModuleComponent* component) { return Require(component)->elementStore->optionB; }

const uint8_t* MultiModuleOps_GetRecord16Address(MultiModuleComponent* component) {
    // The address points into the component itself, so it must not be kept past the component's
    // life. MultiModuleOps_GetRecord16 gives a copy instead.
    return Require(component)->record16;
}

void MultiModuleOps_GetRecord16(MultiModuleComponent* component, uint8_t* result) {
    Require(component);
    if (result != nullptr) std::memcpy(result, component->record16, sizeof component->record16);
}

void MultiModuleOps_SetRecord16(MultiModuleComponent* component, const uint8_t* value) {
    Require(component);
    // A missing value counts as 16 zero bytes. The local copy also means the setter does not
    // receive the component's own storage when a script passes back the address from
    // MultiModuleOps_GetRecord16Address.
    uint8_t copy[16] = {};
    if (value != nullptr) std::memcpy(copy, value, sizeof copy);
    MultiModuleComponent_SetRecord16(component, copy);
}

void MultiModuleOps_RunCheckedCommand(MultiModuleComponent* component, int32_t value) {
    ScriptError error{};
    MultiModuleComponent_CheckedCommand(Require(component), value, &error);
    // The command reports failure through the error record, and either field being set is enough
    // to raise.
    if (error.exception != nullptr || error.detail != 0) {
        ScriptError raised = error;
        FatalError(&raised);
    }
}

uint8_t MultiModuleOps_GetGlobalFlag() { return g_multiModuleGlobals.valueSet; }

void MultiModuleOps_PrepareCustomData(MultiModuleComponent* component) {
    MultiModuleComponent_PrepareCustomData(Require(component));
}

void MultiModuleOps_ProcessValueRecord(uint8_t* record) {
    ModuleValueRecord256 scratch{};
    if (record != nullptr) std::memcpy(scratch.bytes, record, sizeof scratch.bytes);
    // Marked valid after the bytes are copied in and before processing, because the final test
    // depends on whether processing left the mark set.
    scratch.valid = 1;
    MultiModule_ProcessValueRecord(&scratch);
    // The script's record changes only if the result is still valid, so a rejected record keeps
    // its old bytes. With no record, processing runs on zeroed bytes and the result is dropped.
    if (record != nullptr && scratch.valid != 0) std::memcpy(record, scratch.bytes, sizeof scratch.bytes);
}

// The table and the registration below use the same array, so a new entry in kBindings reaches
// both.
BindingTable ComponentOperationsBindings_Table() { return kBindings; }
void ComponentOperationsBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
