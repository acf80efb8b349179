// A handler that keeps a garbage-collector handle to its managed
// counterpart and hands its pending result over to scripts once; afterwards
// it answers with the object of the remembered instance id, rebuilding it
// when that object has been destroyed.
#pragma once

#include <cstdint>

#include "net/result_loader.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/transfer_request.h"

namespace orrery {

inline constexpr int kScriptedHandlerAllocLine = 24;

// A data handler of the transfer requests: its managed handle keeps the
// counterpart, its text and bytes are the handler's data, and its word is
// the value it was created with. Attach (the managed-attach operation) is
// the base one, which does nothing.
inline constexpr HeldKind kScriptedHandlerHeld{"scripted handler", false, &kDataHandlerHeld};

class ScriptedHandler : public DataHandler {
public:
    static constexpr const HeldKind& kHeldByScripts = kScriptedHandlerHeld;
    explicit ScriptedHandler(int64_t creationValue);
    ~ScriptedHandler() override;
    // Whether the handler's work is done and its result may be asked for.
    virtual bool IsComplete();

    ResultObject* pending = nullptr;
    int32_t resultId = 0;
    int32_t resultState = 0;
};

// Allocated with label 99 at its interface line; released with
// DataHandler_Release, which frees it (and its handle) with the last count.
ScriptedHandler* ScriptedHandler_Create(int64_t value);

using ResultFactoryFn = ResultObject* (*)(ScriptedHandler* handler);
// A fresh, not yet registered result from the handler's text and value.
ResultObject* ResultObject_Factory(ScriptedHandler* handler);
ResultObject* ScriptedHandler_RebuildResult(ScriptedHandler* handler, ResultFactoryFn factory);
// The engine's side of a hand-over: the pending result is already known by
// its id; a rebuilt one is registered and so gets its id here.
void ResultObject_Publish(int32_t instanceId);
void ResultObject_PublishRebuilt(ResultObject* result);

// The hand-over of steps 2 to 4: the result to return (null for none).
// The caller has checked completion.
ResultObject* ScriptedHandler_ResolveResult(ScriptedHandler* handler);

}  // namespace orrery
