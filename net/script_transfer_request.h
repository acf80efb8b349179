// A transfer request a script creates: its handler carries the transfer and
// its output, the request moves through states 0 and 1 (running), 2
// (finished, result not built) and 3 (result being built), and builds its
// result object once from the handler's output.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/strings/short_string.h"
#include "net/result_loader.h"

namespace orrery {

inline constexpr int kScriptTransferRequestAllocLine = 20;
inline constexpr int kScriptTransferRequestFullAllocLine = 27;

// The request's transfer: told when the transfer has finished, it leaves the
// answer in output.
class TransferRequestHandler {
public:
    virtual ~TransferRequestHandler();
    virtual void Finish();

    ShortString address;
    ShortString body;
    ShortString output;
    uint8_t finished = 0;
};

// Scripts hold a request by address from its making to ScriptTransferRequest_Destroy.
inline constexpr HeldKind kScriptTransferRequestHeld{"script transfer request"};
struct ScriptTransferRequest {
    static constexpr const HeldKind& kHeldByScripts = kScriptTransferRequestHeld;
    TransferRequestHandler* handler;
    ResultObject* result;
    std::atomic<int32_t> state;
    std::atomic<uint32_t> flags;  // bit 0: the script's option; the engine sets the others
    int64_t value;
    int32_t number;
};
inline constexpr uint32_t kTransferRequestOptionBit = 1;

void ScriptTransferRequest_Construct(ScriptTransferRequest* request, MemoryLabel label, const ShortString* text,
                                     int32_t number);
void ScriptTransferRequest_ConstructFull(ScriptTransferRequest* request, MemoryLabel label,
                                         const ShortString* text1, const ShortString* text2, int64_t value,
                                         int32_t number);
// Allocated with label 99 at their interface lines and constructed.
ScriptTransferRequest* ScriptTransferRequest_New(const ShortString* text, int32_t number);
ScriptTransferRequest* ScriptTransferRequest_NewFull(const ShortString* text1, const ShortString* text2,
                                                     int64_t value, int32_t number);
// Frees the request and its handler; its result, an engine object, stays alive.
void ScriptTransferRequest_Destroy(ScriptTransferRequest* request);

// The result of a finished request, built once (state 2 finishes the handler
// first); null while the request runs.
ResultObject* ScriptTransferRequest_ResolveResult(ScriptTransferRequest* request);
// Builds the result from the handler's output when none exists yet.
void ScriptTransferRequest_BuildResult(ScriptTransferRequest* request);
// Sets bit 0 when no other bit is set; false (the word unchanged) otherwise.
bool ScriptTransferRequest_TrySetOption(ScriptTransferRequest* request, bool value);
inline bool ScriptTransferRequest_Finished(const ScriptTransferRequest* request) {
    const int32_t state = request->state.load(std::memory_order_acquire);
    return state != 0 && state != 1;
}

}  // namespace orrery
