// What the diagnostics entry points call: the log mode of a script log
// type, the report of a managed exception with its context object, the
// engine's pending error, the engine's named records, keyed object lookups,
// description records and the interface objects scripts hold.
//
// Script thread only.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "services/hooks/hook_registry.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Log mode by script log type (0 error, 1 assert, 2 warning, any other a
// plain log); the second value belongs to the engine and leaves the mode as
// it is.
uint32_t ScriptLog_ModeForType(int32_t type, int32_t value);
// Logs the error record's exception (by its class) for the object
// with that instance id (0 for none); mode is added to the record's mode,
// flag is its enabled byte. Nothing for a record without an exception.
void ScriptLog_ReportException(const ScriptError& error, int32_t instanceId, int32_t mode, int32_t flag);

// The error the engine has pending for scripts (null: none), and its builder:
// the record stays empty without a message.
extern const char* g_scriptEngineError;
ScriptError* Script_MakeEngineError(ScriptError* out, const char* message);

// The engine's named records, and the flag that says new ones are waiting.
struct ScriptNamedRecord {
    void* pointer;
    int32_t value;
    ShortString name;
};
extern uint8_t g_namedRecordsPending;
void NamedRecords_Add(void* pointer, int32_t value, const char* name);
void NamedRecords_Clear();
// Copies of the records in the order added (names under out's label).
void NamedRecords_Collect(LabeledArray<ScriptNamedRecord>* out);

// An engine record objects are looked up in by 32-bit key. Scripts hold it
// by address, so it is entered as held for its life.
inline constexpr HeldKind kObjectLookupRecordHeld{"object lookup record"};
struct ObjectLookupRecord {
    static constexpr const HeldKind& kHeldByScripts = kObjectLookupRecordHeld;
    ObjectLookupRecord() { HeldObject_Enter(this); }
    ObjectLookupRecord(const ObjectLookupRecord&) = delete;
    ObjectLookupRecord& operator=(const ObjectLookupRecord&) = delete;
    ~ObjectLookupRecord() { HeldObject_Leave(this); }
    DenseHashMapU32<EngineObject*> objects{kMemoryLabelTemp};
};
EngineObject* Lookup_FindByKey(const ObjectLookupRecord* record, uint32_t key);

// Three texts (null allowed) and a value the engine describes something by.
// The texts are read to their terminating zero, so only a record the engine
// made is read: it is entered while it lives, and a script's own record (or
// one that is gone) is the null-reference error before a text is touched. A
// null record answers the empty text and 0.
inline constexpr HeldKind kNativeDescriptionRecordHeld{"description record", true};
struct NativeDescriptionRecord {
    static constexpr const HeldKind& kHeldByScripts = kNativeDescriptionRecordHeld;
    NativeDescriptionRecord(const char* first, const char* second, const char* third, int32_t value)
        : texts{first, second, third}, value(value) {
        HeldObject_Enter(this);
    }
    NativeDescriptionRecord(const NativeDescriptionRecord& other)
        : NativeDescriptionRecord(other.texts[0], other.texts[1], other.texts[2], other.value) {}
    NativeDescriptionRecord& operator=(const NativeDescriptionRecord&) = default;
    ~NativeDescriptionRecord() { HeldObject_Leave(this); }
    const char* texts[3];
    int32_t value;
};
static_assert(sizeof(NativeDescriptionRecord) == 32);

// An engine interface object: six queries answering 64-bit values through a
// result slot, and an operation on a managed object that reports failure
// through the error record.
inline constexpr HeldKind kScriptInterfaceObjectHeld{"interface object"};
class ScriptInterfaceObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kScriptInterfaceObjectHeld;
    ScriptInterfaceObject() { HeldObject_Enter(this); }
    ScriptInterfaceObject(const ScriptInterfaceObject&) { HeldObject_Enter(this); }
    ScriptInterfaceObject& operator=(const ScriptInterfaceObject&) { return *this; }
    virtual ~ScriptInterfaceObject() { HeldObject_Leave(this); }
    virtual void QueryA(int64_t* result) = 0;
    virtual void QueryB(int64_t* result) = 0;
    virtual void QueryC(int64_t* result) = 0;
    virtual void QueryD(int64_t* result) = 0;
    virtual void QueryE(int64_t* result) = 0;
    virtual void QueryF(int64_t* result) = 0;
    virtual void InvokeWithObject(ScriptObject* object, uint8_t flag, ScriptError* error) = 0;
};

// The engine routine the runtime forwarder calls. It is a host's (no module
// of the library has one), so the scripting module installs the boundary
// empty and the forwarder does nothing.
struct ScriptRuntimeForwardHooks {
    void (*forward)();
};
extern HookSlot<ScriptRuntimeForwardHooks> g_scriptRuntimeForward;
void ScriptRuntimeForward_InstallHooks(const ScriptRuntimeForwardHooks& hooks);
void ScriptRuntimeForward_UninstallHooks();

}  // namespace orrery
