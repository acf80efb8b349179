/*
 * Links engine objects and their managed wrappers in both directions: the wrapper's first field
 * points at the native object, and the object's managedHandle leads back to the wrapper. Wrappers
 * are either made on demand or bound while a script constructs one. Since a script may pass any
 * object, class checks come before a first field is treated as a native pointer, and their answers
 * are remembered in a small lock-free table. Instance ids are converted through the same two
 * directions.
 */
#include "scripting/native_object_wrapper.h"

#include "core/threading/rw_lock.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

namespace {
constexpr char kScriptNotAWrapperMessage[] = "The object passed as '%s' cannot stand for an engine object";
}  // namespace

ScriptObject** NativeToManagedObject(ScriptObject** slot, EngineObject* object) {
    ScriptSlot_Store(slot, nullptr);
    if (object == nullptr) return slot;
    ScriptObject* wrapper = nullptr;
    if (object->managedHandle != 0) {
        ScriptSlot_Store(&wrapper, ScriptRuntimeApi_HandleTarget(object->managedHandle));
    }
    // Reached with no handle yet, or with a handle whose target is gone; either way a new wrapper
    // is made.
    if (wrapper == nullptr) {
        const uint32_t classIndex = Object_ClassIndex(object);
        ScriptClass* klass =
            classIndex < kScriptClassIndexCount ? ScriptBuiltinClasses->byClassIndex[classIndex] : nullptr;
        // A class index outside the table and one with no registered class both end up with the
        // base class.
        if (klass == nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
        ScriptSlot_Store(&wrapper, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
        *static_cast<EngineObject**>(ScriptObject_FirstField(wrapper)) = object;
        // The old handle is freed before its only record here is overwritten; otherwise it would
        // leak.
        if (object->managedHandle != 0) ScriptRuntimeApi_FreeHandle(object->managedHandle);
        object->managedHandle = ScriptRuntimeApi_NewHandle(wrapper, 0);
    }
    ScriptSlot_Store(slot, wrapper);
    return slot;
}

namespace {
RwLock64 g_wrapperLock{};
}  // namespace

ScriptObject** NativeToManagedObject_Locked(ScriptObject** slot, EngineObject* object) {
    ScriptSlot_Store(slot, nullptr);
    if (object == nullptr) return slot;
    ScriptObject* wrapper = nullptr;
    RwLock64_ReadLock(&g_wrapperLock);
    if (object->managedHandle != 0) ScriptSlot_Store(&wrapper, ScriptRuntimeApi_HandleTarget(object->managedHandle));
    RwLock64_ReadUnlock(&g_wrapperLock);
    if (wrapper != nullptr) {
        ScriptSlot_Store(slot, wrapper);
        return slot;
    }
    // Another thread may have made the wrapper between the two locks. The call below reads
    // managedHandle again, without which two threads could each create a wrapper and the second
    // would free the first one's handle.
    RwLock64_WriteLock(&g_wrapperLock);
    NativeToManagedObject(slot, object);
    RwLock64_WriteUnlock(&g_wrapperLock);
    return slot;
}

ScriptObject** NativeObject_BindWrapper(ScriptObject** slot, ScriptObject* managed, EngineObject* native) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, managed);
    // If either side is null nothing is bound, yet the slot still receives the managed object.
    if (local != nullptr && native != nullptr) {
        // Does not return on failure, so the write below cannot land in an object without room for
        // the pointer.
        ManagedObject_RequireWrapperToBind(local, "self");
        *static_cast<EngineObject**>(ScriptObject_FirstField(local)) = native;
        if (native->managedHandle != 0) ScriptRuntimeApi_FreeHandle(native->managedHandle);
        native->managedHandle = ScriptRuntimeApi_NewHandle(local, 0);
    }
    ScriptSlot_Store(slot, local);
    return slot;
}

// An even word claims to point at a slot; only the runtime knows which
// slots it keeps, so a stale or foreign word reads as no target rather than
// as memory.
ScriptObject* ManagedHandle_Target(ManagedHandle handle) {
    if (handle == 0 || g_scriptRuntime.ScriptRuntime_HandleTarget == nullptr) return nullptr;
    return ScriptRuntimeApi_HandleTarget(handle);
}

ScriptObject* InstanceId_ToManagedWrapper(int32_t id) {
    if (id == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(&id);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

// Each slot packs a class word and its answer into one atomic word, so relaxed order is enough: a
// reader never sees a key with another class's answer. Class word 0x1230 with answer yes is kept
// as 0x1231 in slot 0x123 % 64 = 35. A class landing on the same slot replaces it.
std::atomic<uintptr_t> g_wrapperClassMemo[kWrapperClassMemoSlots]{};

// The memo key holds the object's class but not base, so every caller must pass the same base
// while a runtime is attached.
bool ManagedObject_AskIsOfWrapperClass(ScriptObject* object, ScriptClass* base) {
    const bool answer = g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(ScriptRuntimeApi_ObjectClass(object), base);
    const uintptr_t key = ManagedObject_ClassWord(object);
    if (key != 0 && (key & 1) == 0)
        WrapperClassMemo_Slot(key).store(key | uintptr_t{answer}, std::memory_order_relaxed);
    return answer;
}

bool ManagedObject_AskIsEngineWrapper(ScriptObject* object) {
    ScriptClass* base = ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->engineObjectClass : nullptr;
    // This default is not stored, so the question is put to the runtime once it can answer.
    if (base == nullptr || g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf == nullptr) return true;
    return ManagedObject_AskIsOfWrapperClass(object, base);
}

void WrapperClassMemo_Forget() {
    for (std::atomic<uintptr_t>& slot : g_wrapperClassMemo) slot.store(0, std::memory_order_relaxed);
}

bool ManagedObject_HasFirstField(ScriptObject* object, size_t bytes) {
    // A word that names no live managed object has no class to ask about.
    if (object == nullptr || !ScriptRuntimeApi_IsLiveObject(object)) return false;
    ScriptClass* klass = ScriptRuntimeApi_ObjectClass(object);
    if (klass == nullptr) return false;
    if (ScriptBuiltinClasses != nullptr && klass == ScriptBuiltinClasses->stringClass) return false;
    if (g_scriptRuntime.ScriptRuntime_ArrayElementClass != nullptr &&
        g_scriptRuntime.ScriptRuntime_ArrayElementClass(object) != nullptr)
        return false;
    if (g_scriptRuntime.ScriptRuntime_ClassInstanceSize == nullptr) return true;
    // The instance size includes the object header. With the first field at offset 16, an 8-byte
    // pointer needs a size of at least 24.
    return ScriptRuntimeApi_ClassInstanceSize(klass) >= kScriptFirstFieldOffset + bytes;
}

void ManagedObject_RequireWrapperToBind(ScriptObject* managed, const char* argument) {
    Script_RequireObject(managed, argument);
    // Both tests are needed: the wrapper test answers true when the runtime names no base class,
    // and the size test then still refuses strings, arrays and objects without fields.
    if (!ManagedObject_IsEngineWrapper(managed) || !ManagedObject_HasFirstField(managed, sizeof(EngineObject*)))
        [[unlikely]]
        Script_RaiseArgumentError(kScriptNotAWrapperMessage, argument);
}

EngineObject* ManagedRecordField_ToNativeObject(ScriptObject* const* field) {
    ScriptObject* wrapper = nullptr;
    ManagedRecordField_Load(&wrapper, field);
    return ManagedToNativeObject(wrapper);
}

int32_t ManagedWrapper_ToInstanceId(ScriptObject* wrapper) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, wrapper);
    const EngineObject* native = ManagedToNativeObject(local);
    return native != nullptr ? native->instanceId : 0;
}

void InstanceIdPair_ToManaged(ScriptObject** result, const int32_t* ids) {
    for (int i = 0; i < 2; ++i) {
        ScriptObject* local = nullptr;
        // An id that gives no wrapper stores null, so the result element never keeps an earlier
        // value.
        ScriptSlot_Store(&local, InstanceId_ToManagedWrapper(ids[i]));
        ScriptSlot_Store(&result[i], local);
    }
}

}  // namespace orrery
