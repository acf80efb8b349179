/*
 * Makes scripted handlers and hands their results over to scripts. The first
 * ScriptedHandler_ResolveResult gives out the pending object and remembers its id. Later calls
 * look that id up and, when it no longer resolves, rebuild the result from the handler's text and
 * word. A resultState of 2 marks the hand-over as done.
 */
#include "net/scripted_handler.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {

ScriptedHandler::ScriptedHandler(int64_t creationValue) : DataHandler(kScriptTransferLabel) {
    // The cast keeps the bit pattern and ResultObject_Factory casts back, so -1 comes out as -1.
    word = static_cast<uint64_t>(creationValue);
    // Live as a data handler since the base was built; from here as this kind too.
    HeldObject_Enter(this);
}

ScriptedHandler::~ScriptedHandler() {
    HeldObject_Leave(this);
    if (managedHandle != 0) ScriptRuntimeApi_FreeHandle(managedHandle);
}

// Done once it holds a result to hand over or has handed one over.
bool ScriptedHandler::IsComplete() { return pending != nullptr || resultState == 2; }

ScriptedHandler* ScriptedHandler_Create(int64_t value) {
    void* memory = MemoryLabel_Allocate(sizeof(ScriptedHandler), 8, kScriptTransferLabel, __FILE__,
                                        kScriptedHandlerAllocLine);
    return new (memory) ScriptedHandler(value);
}

ResultObject* ResultObject_Factory(ScriptedHandler* handler) {
    void* memory = MemoryLabel_Allocate(sizeof(ResultObject), alignof(ResultObject), kScriptTransferLabel,
                                        __FILE__, __LINE__);
    // Left unregistered here; ResultObject_PublishRebuilt does that once the fields are filled.
    auto* result = new (memory) ResultObject(kScriptTransferLabel);
    ShortString_Assign(result->text, ShortString_CStr(handler->text), ShortString_Size(handler->text));
    result->value = static_cast<int64_t>(handler->word);
    return result;
}

ResultObject* ScriptedHandler_RebuildResult(ScriptedHandler* handler, ResultFactoryFn factory) {
    return factory(handler);
}

void ResultObject_Publish(int32_t) {}

void ResultObject_PublishRebuilt(ResultObject* result) { Object_RegisterNewInstance(result); }

ResultObject* ScriptedHandler_ResolveResult(ScriptedHandler* handler) {
    if (handler->resultState != 2) {
        // Set before pending is looked at, so a first call with nothing pending uses up the
        // hand-over too: resultId stays 0 and later calls return null.
        handler->resultState = 2;
        ResultObject* pending = handler->pending;
        if (pending == nullptr) return nullptr;
        handler->resultId = pending->instanceId;
        ResultObject_Publish(handler->resultId);
        handler->pending = nullptr;
        return pending;
    }
    if (handler->resultId == 0) return nullptr;
    if (ResultObject* alive = ResultObject_Find(handler->resultId)) return alive;
    ResultObject* rebuilt = ScriptedHandler_RebuildResult(handler, &ResultObject_Factory);
    if (rebuilt == nullptr) return nullptr;
    // Registration gives the object its id, so it must come before the id is read. The new id
    // replaces the dead one, and the next call finds this object.
    ResultObject_PublishRebuilt(rebuilt);
    handler->resultId = rebuilt->instanceId;
    return rebuilt;
}

}  // namespace orrery
