#include "bindings/objects/async_request_bindings.h"

#include "objects/async/async_operation.h"
#include "objects/async/object_request.h"
#include "objects/entities/component.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "services/logging/log_report.h"
#include "objects/engine_forwarding.h"
#include "objects/named_request.h"
#include "scripting/async_operation_errors.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_runtime_api.h"
#include "services/jobs/main_thread.h"

namespace orrery {

namespace {

// An owner word with bit 0 set is a runtime handle; other words are slots
// the engine does not own.
void FreeOwnerHandle(uintptr_t owner) {
    if ((owner & 1u) != 0) ScriptRuntimeApi_FreeHandle(owner);
}

}  // namespace

// --- Asynchronous requests -----------------------------------------------------

// The work is done and kept (the completion step may have run already), the
// owner did not cancel, and the work reported no failure.
bool AsyncRequest_IsCompletedOk(AsyncOperation* request) {
    const bool completed = request->state == AsyncState::Ready || request->state == AsyncState::Completed;
    return !AsyncOperation_IsCancelled(request) && completed && request->workerStatus == 0;
}

void AsyncRequest_Abort(AsyncOperation* request) { AsyncOperation_PollOnMainThread(request); }

void AsyncRequest_ReleaseBinding(AsyncOperation* request) {
    if (request == nullptr) return;
    if (request->managedOwner != 0) {
        FreeOwnerHandle(request->managedOwner);
        request->managedOwner = 0;
    }
    AsyncOperation_Release(request);
}

// A handle stored before is the caller's to free.
void AsyncRequest_SetManagedOwner(AsyncOperation* request, ScriptObject* owner) {
    if (request == nullptr) return;
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, owner);
    request->managedOwner = held != nullptr ? ScriptRuntimeApi_NewUnpinnedHandle(held) : 0;
}

// A request for an entity, or for a component's owner, with the entity's
// transform; anything else is reported and gets none.
AsyncOperation* AsyncRequest_CreateForObject(EngineObject* object, int32_t kind, const void* arguments,
                                             void* pointerA, void* pointerB) {
    GameEntity* entity = nullptr;
    if (object != nullptr && ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object)))
        entity = static_cast<GameEntity*>(object);
    else if (object != nullptr && ClassRecord_Contains(Component_Class(), Object_ClassIndex(object)))
        entity = static_cast<Component*>(object)->owner;
    if (entity == nullptr) {
        LogReport_OfKind(kObjectRequestNoEntityMessage, __FILE__, kObjectRequestNoEntityLine, kLogKindError,
                         object != nullptr ? object->instanceId : 0);
        return nullptr;
    }
    void* memory = MemoryLabel_Allocate(sizeof(AsyncOperation), alignof(AsyncOperation), kObjectRequestLabel,
                                        __FILE__, kObjectRequestAllocLine);
    return ObjectRequest_Construct(memory, kObjectRequestLabel, kind, object, entity, Entity_Transform(entity),
                                   arguments, pointerA, pointerB);
}

void AsyncRequest_Check(AsyncOperation* request) {
    ScriptError error{};
    AsyncOperation_GetError(request, &error);
    Script_RaiseIfPending(error);
}

// --- Shared handle holders -----------------------------------------------------

void SharedHandleHolder_SetHandle(SharedHandleHolder* holder, uintptr_t handle) {
    SharedHandleHolder_Lock(holder);
    if (holder->managedHandle != 0) ScriptRuntimeApi_FreeHandle(holder->managedHandle);
    holder->managedHandle = handle;
    SharedHandleHolder_Unlock(holder);
}

void SharedHandleHolder_Release(SharedHandleHolder* holder) {
    SharedHandleHolder_Lock(holder);
    if (holder->managedHandle != 0) ScriptRuntimeApi_FreeHandle(holder->managedHandle);
    holder->managedHandle = 0;
    SharedHandleHolder_Unlock(holder);
    SharedHandleHolder_DropReference(holder);
}

bool Engine_IsMainThread() { return MainThread_IsCurrent(); }

// --- Globals -------------------------------------------------------------------

uint32_t Engine_GetGlobalCounter() { return g_engineGlobalCounter != nullptr ? *g_engineGlobalCounter : 0; }
bool Engine_AlwaysTrue() { return true; }
int32_t Engine_ReturnEight() { return kEngineReturnEight; }
void Engine_SetGlobalFlag() { g_engineGlobalFlag = 1; }
float Engine_GetGlobalFloat() { return g_engineGlobalFloat; }
void Engine_SetGlobalFloat(float value) {
    if (value > 0.0f) g_engineGlobalFloat = value;
}

// --- Object operations by number -----------------------------------------------

#define ORRERY_FORWARDED_OPERATIONS(X) X(2) X(3) X(4) X(6) X(9) X(11)
#define ORRERY_DEFINE_FORWARDER(n)                                                 \
    void Object_VirtualOp##n(ForwardedObject* object, uint64_t a, uint64_t b) {   \
        object->Operation##n(a, b);                                                \
    }
ORRERY_FORWARDED_OPERATIONS(ORRERY_DEFINE_FORWARDER)
#undef ORRERY_DEFINE_FORWARDER

void Object_VirtualOp7Bool(ForwardedObject* object, bool on) { object->Operation7(on); }
bool Object_VirtualOp0Bool(ForwardedObject* object) { return object->Operation0(); }
intptr_t Object_VirtualOp21Get(ForwardedObject* object, intptr_t* out) { return *object->Operation21(out); }
intptr_t Object_VirtualOp22Get(ForwardedObject* object, intptr_t* out, int32_t index) {
    return *object->Operation22(out, index);
}

bool Object_IsLiveInScriptRange(const EngineObject* object) {
    return object->instanceId != 0 && Object_IsInScriptClassRange(object);
}

bool Record_GetByteFlag(const ByteFlagRecord* record) { return record->flag != 0; }
bool Component_GetFlagA(const ComponentFlagBytes* flags) { return flags->flagA != 0; }
void Component_SetFlagA(ComponentFlagBytes* flags, bool on) { flags->flagA = on ? 1 : 0; }
bool Component_GetFlagB(const ComponentFlagBytes* flags) { return flags->flagB != 0; }
bool Component_GetFlagC(const ComponentFlagBytes* flags) { return flags->flagC != 0; }
void Component_SetDirtyFlag(ComponentFlagBytes* flags) { flags->dirty = 1; }

// --- Forwarders ----------------------------------------------------------------

namespace {
void Select(int32_t variant, int32_t a, void* p, int32_t c, bool d) {
    ForwardedObject* object = EngineForward_Target();
    if (p != nullptr)
        EngineForward_Select(variant, object, a, p, d);
    else
        EngineForward_SelectSibling(variant, object, c);
}
}  // namespace

void Engine_SelectOperation1(int32_t a, void* p, int32_t c) { Select(1, a, p, c, false); }
void Engine_SelectOperation2(int32_t a, void* p, int32_t c) { Select(2, a, p, c, false); }
void Engine_SelectOperation3(int32_t a, void* p, int32_t c, bool d) { Select(3, a, p, c, d); }

void Engine_ForwardWithGlobal(void* p) { EngineForward_WithGlobal(EngineForward_GlobalObject(), p); }

void Engine_ForwardIds(const int32_t* first, uint64_t b, uint64_t c, uint64_t d, const int32_t* fifth) {
    EngineForward_Ids(*first, b, c, d, *fifth);
}

void Engine_ForwardManaged(ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, object);
    EngineForward_Managed(held);
}

void Engine_TailForwardA(uint64_t a, uint64_t b) { EngineForward_Plain(13, a, b); }
void Engine_TailForwardB(uint64_t a, uint64_t b) { EngineForward_Plain(14, a, b); }

BindingTable AsyncRequestBindings() {
#define ORRERY_FORWARDER_ENTRY(n) ORRERY_ENTRY_POINT(Object_VirtualOp##n),
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(AsyncRequest_IsCompletedOk),
        ORRERY_ENTRY_POINT(AsyncRequest_Abort),
        ORRERY_ENTRY_POINT_NULL_TARGET(AsyncRequest_ReleaseBinding),
        ORRERY_ENTRY_POINT_NULL_TARGET(AsyncRequest_SetManagedOwner),
        ORRERY_ENTRY_POINT_NULL_TARGET_AND_ADDRESS(AsyncRequest_CreateForObject, 2, 3, 4),
        ORRERY_ENTRY_POINT(AsyncRequest_Check),
        ORRERY_ENTRY_POINT(SharedHandleHolder_SetHandle),
        ORRERY_ENTRY_POINT(SharedHandleHolder_Release),
        ORRERY_ENTRY_POINT(Engine_IsMainThread),
        ORRERY_ENTRY_POINT(Engine_GetGlobalCounter),
        ORRERY_ENTRY_POINT(Engine_AlwaysTrue),
        ORRERY_ENTRY_POINT(Engine_ReturnEight),
        ORRERY_ENTRY_POINT(Engine_SetGlobalFlag),
        ORRERY_ENTRY_POINT(Engine_GetGlobalFloat),
        ORRERY_ENTRY_POINT(Engine_SetGlobalFloat),
        ORRERY_FORWARDED_OPERATIONS(ORRERY_FORWARDER_ENTRY) ORRERY_ENTRY_POINT(Object_VirtualOp7Bool),
        ORRERY_ENTRY_POINT(Object_VirtualOp0Bool),
        ORRERY_ENTRY_POINT(Object_VirtualOp21Get),
        ORRERY_ENTRY_POINT(Object_VirtualOp22Get),
        ORRERY_ENTRY_POINT(Object_IsLiveInScriptRange),
        ORRERY_ENTRY_POINT(Record_GetByteFlag),
        ORRERY_ENTRY_POINT(Component_GetFlagA),
        ORRERY_ENTRY_POINT(Component_SetFlagA),
        ORRERY_ENTRY_POINT(Component_GetFlagB),
        ORRERY_ENTRY_POINT(Component_GetFlagC),
        ORRERY_ENTRY_POINT(Component_SetDirtyFlag),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(Engine_SelectOperation1, 1),
        ORRERY_ENTRY_POINT(Engine_SelectOperation2),
        ORRERY_ENTRY_POINT(Engine_SelectOperation3),
        ORRERY_ENTRY_POINT(Engine_ForwardWithGlobal),
        ORRERY_ENTRY_POINT(Engine_ForwardIds),
        ORRERY_ENTRY_POINT(Engine_ForwardManaged),
        ORRERY_ENTRY_POINT(Engine_TailForwardA),
        ORRERY_ENTRY_POINT(Engine_TailForwardB),
    };
#undef ORRERY_FORWARDER_ENTRY
    return kTable;
}

}  // namespace orrery
