// Managed wrappers of engine objects. A wrapper keeps the native object in
// its first field (offset 16); the object caches its wrapper's handle, so one
// object has one wrapper for its life.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Stores the object's wrapper (null for null) into the slot; returns the slot.
// The wrapper's class is the one registered for the object's ClassIndex, else
// the engine object base class.
ScriptObject** NativeToManagedObject(ScriptObject** slot, EngineObject* object);

// The same answer for callers that may race another thread's first wrapper
// of the object: the cached wrapper is looked up under the read side of the
// wrapper lock, and a missing one is made under its write side (taken only
// after the read side is released, and the cache looked at again there).
ScriptObject** NativeToManagedObject_Locked(ScriptObject** slot, EngineObject* object);

// Makes the managed object (being constructed) the wrapper of the native
// object: its first field holds the object, the object caches a handle of it.
// The slot receives the managed object; returns the slot.
ScriptObject** NativeObject_BindWrapper(ScriptObject** slot, ScriptObject* managed, EngineObject* native);

// The object a managed handle word designates: null, a runtime handle (bit
// 0 set) or the address of a slot holding the object.
ScriptObject* ManagedHandle_Target(ManagedHandle handle);

// Objects cross the bridge as instance ids: the wrapper of the object with
// this id (null for 0 or an id that no longer resolves), and the id of a
// wrapper's native object (0 for a null wrapper or native object, or an
// object that is no engine-object wrapper).
ScriptObject* InstanceId_ToManagedWrapper(int32_t id);
int32_t ManagedWrapper_ToInstanceId(ScriptObject* wrapper);

// Whether a live managed object's class derives from the runtime's
// engine-object wrapper base, remembered per class: the answer of a class
// never changes while its runtime is attached, so the runtime is asked only
// the first time (and when two classes share a slot of the memo). The memo
// is keyed by the class word at the start of the object's header, read in
// place, so a remembered answer takes no call into the runtime. Attaching a
// runtime, and taking one away, forgets every answer, since its classes may
// sit where another runtime's were.
inline constexpr size_t kWrapperClassMemoSlots = 64;
extern std::atomic<uintptr_t> g_wrapperClassMemo[kWrapperClassMemoSlots];
bool ManagedObject_AskIsOfWrapperClass(ScriptObject* object, ScriptClass* base);
// What the memo does not remember, asked of the runtime (and remembered).
// A runtime that names no wrapper base class gets the benefit of the doubt.
bool ManagedObject_AskIsEngineWrapper(ScriptObject* object);
void WrapperClassMemo_Forget();
inline uintptr_t ManagedObject_ClassWord(const ScriptObject* object) {
    uintptr_t word;
    std::memcpy(&word, object, sizeof word);
    return word;
}
inline std::atomic<uintptr_t>& WrapperClassMemo_Slot(uintptr_t classWord) {
    return g_wrapperClassMemo[(classWord >> 4) % kWrapperClassMemoSlots];
}

// Whether a managed object is an engine-object wrapper, whose first field is
// a native object: false for null, for a word that names no live managed
// object and for any other managed object (a string's first field is its
// text). Inline, and only the liveness probe and the memo's slot before the
// answer: every object a script passes is asked.
[[gnu::always_inline]] inline bool ManagedObject_IsEngineWrapper(ScriptObject* object) {
    // A word that names no live managed object has no class to ask about.
    if (object == nullptr || !ScriptRuntimeApi_IsLiveObject(object)) return false;
    // A memo slot holds a class word with its answer in bit 0; only nonzero
    // words with bit 0 clear (8-aligned classes) are remembered, so neither
    // an empty slot nor an odd word matches. Answers are stored only while
    // the runtime names a wrapper base and can compare classes, so a
    // remembered one needs neither looked at again.
    const uintptr_t key = ManagedObject_ClassWord(object);
    const uintptr_t remembered = WrapperClassMemo_Slot(key).load(std::memory_order_relaxed);
    if ((remembered & ~uintptr_t{1}) == key) [[likely]] {
        if (key != 0) [[likely]]
            return (remembered & 1) != 0;
    }
    return ManagedObject_AskIsEngineWrapper(object);
}

// Whether a managed object has at least `bytes` of fields from its first
// field on, so that a native pointer or id the engine keeps there can be
// read: false for null, a word that names no live managed object, a
// string, an array and an object of a class with fewer fields (a plain
// object has none).
bool ManagedObject_HasFirstField(ScriptObject* object, size_t bytes);
// The managed object a creating entry point binds a new native object to
// must be able to hold it: a null one raises the null-reference error for
// the argument, one that is no engine-object wrapper the argument error
// (neither returns). Checked before the native object is made.
void ManagedObject_RequireWrapperToBind(ScriptObject* managed, const char* argument);

// ManagedToNativeObject's answer for a reference field of a record a script
// built (null for a null field address): a word that names no live managed
// object reads as null.
EngineObject* ManagedRecordField_ToNativeObject(ScriptObject* const* field);

// The wrappers of the objects the two ids name (null for 0 or an id that
// no longer resolves) into the result pair through the barrier, the first
// id first.
void InstanceIdPair_ToManaged(ScriptObject** result, const int32_t* ids);

// The native object a wrapper stands for: null for null, for the wrapper of
// a destroyed object and for a managed object that is no engine-object
// wrapper (a script may pass any object; one with no field, a string or an
// array has no native pointer in its first field). Inline: every entry
// point given an object starts here.
[[gnu::always_inline]] inline EngineObject* ManagedToNativeObject(ScriptObject* wrapper) {
    return ManagedObject_IsEngineWrapper(wrapper) ? *static_cast<EngineObject**>(ScriptObject_FirstField(wrapper))
                                                  : nullptr;
}

}  // namespace orrery
