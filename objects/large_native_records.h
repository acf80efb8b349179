// Two large native objects scripts reach through thin accessors, and the
// small globals beside them:
//   ListRecord         two counted lists, each of 32-bit values with a
//                      paired list of objects;
//   CommandController  an engine object that takes numbered property
//                      commands (code, value, flag) and answers queries into
//                      a caller's work area. This engine keeps what each
//                      command and query received, in order, which is what
//                      its users and tests see of it;
//   g_objectListHead   the head of the engine's intrusive list of objects
//                      waiting for the main thread;
//   g_optionalHook     a routine a host may install, called when set.
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr HeldKind kListRecordHeld{"list record"};

// Held by scripts from its making to its end: a script may keep the address
// after the record is gone, or pass one no record has, and its lists are
// read only through a live one.
struct ListRecord {
    static constexpr const HeldKind& kHeldByScripts = kListRecordHeld;
    ListRecord() { HeldObject_Enter(this); }
    ~ListRecord() { HeldObject_Leave(this); }
    ListRecord(const ListRecord&) = delete;
    ListRecord& operator=(const ListRecord&) = delete;

    int32_t countA = 0;
    const uint32_t* valuesA = nullptr;
    EngineObject* const* objectsA = nullptr;
    int32_t countB = 0;
    const uint32_t* valuesB = nullptr;
    EngineObject* const* objectsB = nullptr;
};

// Property command codes scripts send.
inline constexpr int32_t kControllerCommandRefresh = 6;
inline constexpr int32_t kControllerCommandSet = 9;
inline constexpr int32_t kControllerCommandReset = 10;  // clears pendingByte first
inline constexpr int32_t kControllerValueCodes[] = {5, 11, 12, 13, 14, 17};
inline constexpr size_t kControllerWorkAreaSize = 368;

struct ControllerCommand {
    int32_t code;
    int64_t value;  // the value the pointer named (4 bytes, sign-extended), 0 for none
    int32_t flag;
};

class CommandController : public EngineObject {
public:
    explicit CommandController(uint16_t label) : EngineObject(label) {}

    uint8_t pendingByte = 1;
    std::vector<ControllerCommand> sent;
    // Forwarded operations, as (operation, value, flag) in the same list's form.
    std::vector<ControllerCommand> forwarded;
    int32_t queries = 0;
};

void CommandController_Send(CommandController* controller, int32_t code, const int32_t* value, int32_t flag);
void CommandController_Forward(CommandController* controller, int32_t operation, int32_t value, uint8_t flag);
// The two calls of a query: the first fills the work area with the kind's
// answer, the second completes it in place (this engine stamps the kind and
// the number of queries so far into its first 8 bytes).
void CommandController_QueryBegin(CommandController* controller, int32_t kind, uint8_t* work, size_t size);
void CommandController_QueryEnd(CommandController* controller, int32_t kind, uint8_t* work, size_t size);

// A node of an intrusive list; an empty list's head links to itself.
struct ObjectListLink {
    ObjectListLink* next;
    ObjectListLink* previous;
};
extern ObjectListLink g_objectListHead;
void ObjectList_Append(ObjectListLink* link);
void ObjectList_Remove(ObjectListLink* link);

// What OptionalHook_Call runs. The routine is a host's: no module of the
// library has one, so the objects module installs the boundary empty and the
// call does nothing.
struct OptionalHooks {
    void (*routine)();
};
extern HookSlot<OptionalHooks> g_optionalHook;
void OptionalHook_InstallHooks(const OptionalHooks& hooks);
void OptionalHook_UninstallHooks();

// The engine side of the managed-object forwarder: the instance id of the
// object it was last handed and the value.
struct ManagedArgTarget {
    int32_t instanceId = 0;
    int32_t value = 0;
    int32_t calls = 0;
};
extern ManagedArgTarget g_managedArgTarget;
void ManagedArgTarget_Receive(EngineObject* object, int32_t value);

}  // namespace orrery
