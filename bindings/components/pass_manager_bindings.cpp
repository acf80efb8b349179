/*
 * Lets scripts read and change the manager in g_passManager, run its passes and attach objects to
 * its current target. The script functions test the global for null themselves, while RecordOf,
 * PassesCanRun and HasHandler rely on their callers having done so. Object info takes one route: a
 * record is looked up by instance id, a zeroed native info is filled from it, and ToManaged
 * replaces the id with a wrapper. Pass inputs travel through the manager's parameters, which are
 * set before a run and reset after it.
 */
#include "bindings/components/pass_manager_bindings.h"

#include <cstring>
#include <string>

#include "components/properties/pass_manager.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Records are keyed by the instance id taken as unsigned. A null object is looked up under key 0,
// and a key without a bucket gives null.
PassObjectRecord* RecordOf(const EngineObject* object) {
    const uint32_t key = object != nullptr ? static_cast<uint32_t>(object->instanceId) : 0u;
    const auto& map = g_passManager->objects;
    auto* bucket = map.Find(key);
    return bucket != map.End() ? bucket->value : nullptr;
}

// The script's form of an info record: the object's wrapper first.
void ToManaged(const PassObjectInfo& info, PassObjectInfoManaged* out) {
    const int32_t id = static_cast<int32_t>(info.instanceId);
    // Id 0 and an id that does not resolve both end as a null reference; the numbers below are
    // copied in either case.
    EngineObject* object = id != 0 ? ResolveInstanceId(&id) : nullptr;
    ScriptObject* wrapper = nullptr;
    if (object != nullptr) NativeToManagedObject(&wrapper, object);
    // The reference goes through the slot store because it is a managed pointer; the remaining
    // fields are plain numbers and can be copied as bytes.
    ScriptSlot_Store(&out->object, wrapper);
    std::memcpy(out->values, info.values, sizeof out->values);
    std::memcpy(out->wide, info.wide, sizeof out->wide);
}

// The field is written first because PassManager_ApplySettings receives the manager and not the
// value. The notification comes last, when the setting has been applied. Both steps run even if
// the value is unchanged.
void SetAndApply(float PassManager::*field, float value) {
    if (g_passManager == nullptr) return;
    g_passManager->*field = value;
    PassManager_ApplySettings(g_passManager);
    ChangeNotify_Fire(g_passManager);
}
// Used for settings that only need a change notification, without PassManager_ApplySettings.
template <class T>
void SetAndNotify(T PassManager::*field, T value) {
    if (g_passManager == nullptr) return;
    g_passManager->*field = value;
    ChangeNotify_Fire(g_passManager);
}
// Without a manager this gives T{}, which is 0 for the float and integer fields read through it.
template <class T>
T Get(T PassManager::*field) {
    return g_passManager != nullptr ? g_passManager->*field : T{};
}

// A manager that is enabled but has no registered objects runs no pass.
bool PassesCanRun(const PassManager* manager) {
    return PassManager_IsActive() && manager->enabled != 0 && manager->registered.count != 0;
}
// One entry with a handler is enough. A kind other than 1 is looked up as kind 2.
bool HasHandler(const PassManager* manager, int kind) {
    for (const PassEntry& entry : manager->entries)
        if ((kind == 1 ? entry.kind1Handler : entry.kind2Handler) != nullptr) return true;
    return false;
}

}  // namespace

// The converter of the info list: a bucket's {id, record} entry.
void PassObjectInfo_Convert(const void* entry, ManagedListElement48* element) {
    PassObjectRecord* record = nullptr;
    // The record pointer lies 8 bytes into the bucket, after the 32-bit id and its padding. A null
    // record still produces an element, with a null object and zeros.
    std::memcpy(&record, static_cast<const char*>(entry) + 8, sizeof record);
    PassObjectInfo info{};
    if (record != nullptr) PassObjectRecord_GetInfo(record, &info);
    ToManaged(info, reinterpret_cast<PassObjectInfoManaged*>(element));
}

// Raises when the runtime does not know the class, before a list could grow.
ScriptClass* PassObjectInfo_ManagedClass() { return ManagedClass_Require("Orrery", "Orrery", "PassObjectInfo"); }

namespace script {

ScriptObject* PassManager_GetRegisteredObjects() {
    const uint64_t n = g_passManager != nullptr ? g_passManager->registered.count : 0;
    // The array's class is that of the objects' class index (engine objects
    // when the table has none).
    ScriptClass* elementClass = nullptr;
    // The first object alone decides the element class, so the lookup needs at least one. Without
    // a manager n is 0, and the global is not read again below.
    if (n != 0) elementClass = ManagedClassCache_ByClassIndex(Object_ClassIndex(g_passManager->registered.data[0]));
    if (elementClass == nullptr) elementClass = ScriptBuiltinClasses->engineObjectClass;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass,
                                                       static_cast<uint32_t>(n)));
    for (uint64_t i = 0; i < n; ++i) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, g_passManager->registered.data[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
    return array;
}

ScriptObject* PassManager_GetDesignatedObject() {
    // Id 0 means that no object is designated; an id that no longer resolves also answers null.
    if (g_passManager == nullptr || g_passManager->designatedId == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(&g_passManager->designatedId);
    if (object == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    return *NativeToManagedObject(&wrapper, object);
}

float PassManager_GetFloatA() { return Get(&PassManager::a); }
void PassManager_SetFloatA(float value) { SetAndApply(&PassManager::a, value); }
float PassManager_GetFloatB() { return Get(&PassManager::b); }
void PassManager_SetFloatB(float value) { SetAndApply(&PassManager::b, value); }
float PassManager_GetFloatC() { return Get(&PassManager::c); }
void PassManager_SetFloatC(float value) { SetAndNotify(&PassManager::c, value); }
int32_t PassManager_GetIntegerD() { return Get(&PassManager::d); }
void PassManager_SetIntegerD(int32_t value) { SetAndNotify(&PassManager::d, value); }
int32_t PassManager_GetIntegerE() { return Get(&PassManager::e); }
void PassManager_SetIntegerE(int32_t value) { SetAndNotify(&PassManager::e, value); }
void PassManager_SetSwitch(uint8_t on) {
    if (g_passManager != nullptr) PassManager_SetSwitchEngine(g_passManager, on != 0);
}

void PassManager_GetText(ScriptStringView* out) {
    ScriptStringView result{nullptr, 0};
    if (g_passManager != nullptr) {
        // The conversion reads from a temporary copy, which must live until Utf16Buffer_FromUtf8
        // has returned and is destroyed right after.
        ShortString copy;
        ShortString_InitWithLabel(copy, g_passManager->text.label);
        ShortString_Assign(copy, ShortString_CStr(g_passManager->text), ShortString_Size(g_passManager->text));
        Utf16Buffer_FromUtf8(&result, ShortString_CStr(copy), ShortString_Size(copy));
        ShortString_Destroy(copy);
    } else {
        // Gives a valid pointer with length 0 instead of a null one.
        result = {EmptyUtf16Text, 0};
    }
    *out = result;
}

void PassManager_GetObjectInfo(EngineObject* object, PassObjectInfoManaged* out) {
    // Zeroed first, so out is written in full even without a manager or a record: a null object
    // and zeros.
    PassObjectInfo info{};
    const PassObjectRecord* record = g_passManager != nullptr ? RecordOf(object) : nullptr;
    if (record != nullptr) PassObjectRecord_GetInfo(record, &info);
    ToManaged(info, out);
}

void PassManager_ListObjectInfo(ScriptObject* list) {
    static const ScriptArgDescriptor kList = {"list", nullptr, nullptr, nullptr};
    ManagedList_HoldOrRaise(list, &kList);  // before the element class is looked up
    if (g_passManager == nullptr) {
        // An empty map takes the same route as the real one, so the list is still assigned and the
        // class lookup can still raise.
        const DenseHashMapU32<PassObjectRecord*> none;
        ManagedList_AssignFromHashMap48(list, PassObjectInfo_ManagedClass(), &none, &PassObjectInfo_Convert);
        return;
    }
    ManagedList_AssignFromHashMap48(list, PassObjectInfo_ManagedClass(), &g_passManager->objects,
                                    &PassObjectInfo_Convert);
}

void PassManager_GetSubEntryIds(EngineObject* object, uint32_t index, uint64_t* out) {
    const PassObjectRecord* record = g_passManager != nullptr ? RecordOf(object) : nullptr;
    // The order matters: the count is read only once a record is known, and the slot only once
    // index is in range. Each failed test answers 0.
    if (record == nullptr || index >= record->subEntries.count || record->subEntries.data[index] == nullptr) {
        *out = 0;
        return;
    }
    const PassSubEntry* sub = record->subEntries.data[index];
    // Packs two 32-bit values into the 64-bit result, tag in the first four bytes and id in the
    // next four. On a little-endian machine tag 2 and id 5 read as 0x0000000500000002.
    const uint32_t pair[2] = {sub->tag, sub->id};
    std::memcpy(out, pair, sizeof pair);
}

void PassManager_RunKind1Pass(void* first) {
    PassManager* manager = g_passManager;
    if (manager == nullptr || !PassesCanRun(manager) || !HasHandler(manager, 1)) return;
    PassManager_BeginPass(manager);
    // PassManager_RunPass is not given this pointer as an argument, so it has to be in the
    // parameters before the call.
    manager->parameters.first = first;
    PassManager_RunPass(&manager->runner, 1, nullptr);
    // Leaves fixed values behind and drops the caller's pointer, so the manager does not hold it
    // after the call.
    manager->parameters.pair[0] = 1;
    manager->parameters.pair[1] = 1;
    manager->parameters.single = 0;
    manager->parameters.first = nullptr;
}

void PassManager_RunKind2Pass(void* first, void* second, int32_t value, void* target, void* source) {
    PassManager* manager = g_passManager;
    if (manager == nullptr) return;
    // PassTarget_Resolve may replace target, so the caller's own value is kept for the comparison
    // with source.
    void* const given = target;
    if (target != nullptr) PassTarget_Resolve(target, &target);
    // The copy comes before the test whether a pass can run, so the target receives the source's
    // content even when no pass follows. It is skipped if source is the target the caller gave, or
    // if either one has no entry.
    if (source != nullptr && source != given) {
        PassTargetEntry* from = PassManager_FindTarget(&manager->targets, source);
        PassTargetEntry* to = PassManager_FindTarget(&manager->targets, target);
        if (from != nullptr && to != nullptr) {
            PassTarget_Prepare(from);
            PassTarget_Prepare(to);
            PassTarget_Copy(to, from);
        }
    }
    if (!PassesCanRun(manager) || !HasHandler(manager, 2)) return;
    PassManager_BeginPass(manager, value);
    manager->parameters.first = first;
    manager->parameters.second = second;
    // A null or unknown target leaves resolved null, and the pass still runs with that null.
    PassTargetEntry* resolved = target != nullptr ? PassManager_FindTarget(&manager->targets, target) : nullptr;
    if (resolved != nullptr) PassTarget_Prepare(resolved);
    manager->parameters.resolvedTarget = resolved;
    PassManager_RunPass(&manager->runner, 2, resolved);
    // The three pointers belong to this call only and are cleared so that none of them stays in
    // the manager.
    manager->parameters.first = nullptr;
    manager->parameters.second = nullptr;
    manager->parameters.resolvedTarget = nullptr;
}

uint32_t PassManager_GetTargetValue(void* target) {
    // A target other than the current one answers 0, just as a missing manager does.
    return g_passManager != nullptr && target == g_passManager->currentTarget ? g_passManager->targetValue : 0u;
}

// One attachment slot per mask bit 1, 2 or 4; any other mask is reported.
void PassManager_AttachToTarget(void* target, uint32_t mask, EngineObject* object, uint64_t, uint64_t, uint32_t p,
                                uint32_t q) {
    PassManager* manager = g_passManager;
    if (manager == nullptr || target != manager->currentTarget) return;
    // Masks 1, 2 and 4 select slots 0, 1 and 2. A combination such as 3 gives -1 and leaves the
    // attachments unchanged.
    const int slot = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : -1;
    if (slot >= 0) {
        // The slot keeps the instance id and not a pointer; a null object sets it to 0.
        manager->attachments[slot] = object != nullptr ? static_cast<uint32_t>(object->instanceId) : 0u;
    } else {
        std::string message;
        FormatString(message, "Attachment mask %u names no single attachment (1, 2 or 4)", mask);
        LogRecord record;
        // The record borrows the message's characters, so message has to outlive the LogReport
        // call.
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = 1828;
        record.kind = kLogKindError;
        LogReport(record);
    }
    // Reached after a reported mask as well: the two parameters are stored whenever the target is
    // the current one.
    manager->targetParameters[0] = p;
    manager->targetParameters[1] = q;
}

void PassManager_SetBooleanH(uint8_t on) {
    // Any nonzero byte is stored as 1. Unlike the numeric setters, this one sends no change
    // notification.
    if (g_passManager != nullptr) g_passManager->h = on != 0 ? 1 : 0;
}
void PassManager_LatchValue() {
    // Takes the value f has now; later changes to f reach g only through another call.
    if (g_passManager != nullptr) g_passManager->g = g_passManager->f;
}

}  // namespace script

namespace {

// Lists the functions offered to scripts. The two NULL_TARGET rows are the ones that pass their
// object to RecordOf, which accepts null.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(PassManager_GetRegisteredObjects),
    ORRERY_SCRIPT_ENTRY(PassManager_GetDesignatedObject),
    ORRERY_SCRIPT_ENTRY(PassManager_GetFloatA),
    ORRERY_SCRIPT_ENTRY(PassManager_SetFloatA),
    ORRERY_SCRIPT_ENTRY(PassManager_GetFloatB),
    ORRERY_SCRIPT_ENTRY(PassManager_SetFloatB),
    ORRERY_SCRIPT_ENTRY(PassManager_GetFloatC),
    ORRERY_SCRIPT_ENTRY(PassManager_SetFloatC),
    ORRERY_SCRIPT_ENTRY(PassManager_GetIntegerD),
    ORRERY_SCRIPT_ENTRY(PassManager_SetIntegerD),
    ORRERY_SCRIPT_ENTRY(PassManager_GetIntegerE),
    ORRERY_SCRIPT_ENTRY(PassManager_SetIntegerE),
    ORRERY_SCRIPT_ENTRY(PassManager_SetSwitch),
    ORRERY_SCRIPT_ENTRY(PassManager_GetText),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(PassManager_GetObjectInfo),
    ORRERY_SCRIPT_ENTRY(PassManager_ListObjectInfo),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(PassManager_GetSubEntryIds),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PassManager_RunKind1Pass, 0),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(PassManager_RunKind2Pass, 0, 1),
    ORRERY_SCRIPT_ENTRY(PassManager_GetTargetValue),
    ORRERY_SCRIPT_ENTRY(PassManager_AttachToTarget),
    ORRERY_SCRIPT_ENTRY(PassManager_SetBooleanH),
    ORRERY_SCRIPT_ENTRY(PassManager_LatchValue),
};

}  // namespace

// Returns the same static table that registration uses, so the two cannot differ.
BindingTable PassManagerBindings_Bindings() { return kBindings; }
void PassManagerBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
