/*
 * Builds transfer requests with their handlers and, on demand, their result objects. A request
 * owns one handler, which holds copies of the texts it was given.
 * ScriptTransferRequest_ResolveResult goes by the state: in 0 and 1 it builds nothing, in 2 it
 * finishes the handler and moves on to 3, and in 3 it builds. The result pointer then stays in the
 * request, so later calls return the same pointer without looking at the state.
 */
#include "net/script_transfer_request.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// Initialises the target even for a null text, so the handler's strings can be read, assigned and
// destroyed whichever texts were given.
void CopyText(ShortString& target, const ShortString* text) {
    ShortString_InitWithLabel(target, kScriptTransferLabel);
    if (text != nullptr) ShortString_Assign(target, ShortString_CStr(*text), ShortString_Size(*text));
}

TransferRequestHandler* NewHandler(const ShortString* address, const ShortString* body) {
    void* memory = MemoryLabel_Allocate(sizeof(TransferRequestHandler), alignof(TransferRequestHandler),
                                        kScriptTransferLabel, __FILE__, __LINE__);
    auto* handler = new (memory) TransferRequestHandler();
    CopyText(handler->address, address);
    CopyText(handler->body, body);
    CopyText(handler->output, nullptr);
    return handler;
}

// Returns raw memory that ScriptTransferRequest_ConstructFull must fill before use. The line is a
// parameter so that each of the two New functions records its own.
ScriptTransferRequest* Allocate(int line) {
    return static_cast<ScriptTransferRequest*>(
        MemoryLabel_Allocate(sizeof(ScriptTransferRequest), 8, kScriptTransferLabel, __FILE__, line));
}

}  // namespace

TransferRequestHandler::~TransferRequestHandler() {
    ShortString_Destroy(output);
    ShortString_Destroy(body);
    ShortString_Destroy(address);
}

// The least transfer answers with what it was given to send.
void TransferRequestHandler::Finish() {
    // A request made without a second text has an empty body and so ends with an empty output.
    ShortString_Assign(output, ShortString_CStr(body), ShortString_Size(body));
    finished = 1;
}

void ScriptTransferRequest_ConstructFull(ScriptTransferRequest* request, MemoryLabel, const ShortString* text1,
                                         const ShortString* text2, int64_t value, int32_t number) {
    request->handler = NewHandler(text1, text2);
    request->result = nullptr;
    // No constructor ran on this memory, so the atomics are built in place.
    new (&request->state) std::atomic<int32_t>(0);
    new (&request->flags) std::atomic<uint32_t>(0);
    request->value = value;
    request->number = number;
}

void ScriptTransferRequest_Construct(ScriptTransferRequest* request, MemoryLabel label, const ShortString* text,
                                     int32_t number) {
    // With a value of 0 the result's value later comes from the number alone.
    ScriptTransferRequest_ConstructFull(request, label, text, nullptr, 0, number);
}

ScriptTransferRequest* ScriptTransferRequest_New(const ShortString* text, int32_t number) {
    ScriptTransferRequest* request = Allocate(kScriptTransferRequestAllocLine);
    ScriptTransferRequest_Construct(request, kScriptTransferLabel, text, number);
    HeldObject_Enter(request);
    return request;
}

ScriptTransferRequest* ScriptTransferRequest_NewFull(const ShortString* text1, const ShortString* text2,
                                                     int64_t value, int32_t number) {
    ScriptTransferRequest* request = Allocate(kScriptTransferRequestFullAllocLine);
    ScriptTransferRequest_ConstructFull(request, kScriptTransferLabel, text1, text2, value, number);
    HeldObject_Enter(request);
    return request;
}

void ScriptTransferRequest_Destroy(ScriptTransferRequest* request) {
    if (request == nullptr) return;
    HeldObject_Leave(request);
    if (TransferRequestHandler* handler = request->handler) {
        // The destructor is virtual, so a derived handler is taken down in full before its memory
        // is released.
        handler->~TransferRequestHandler();
        MemoryLabel_Release(handler, kScriptTransferLabel, __FILE__, __LINE__);
    }
    MemoryLabel_Release(request, kScriptTransferLabel, __FILE__, __LINE__);
}

void ScriptTransferRequest_BuildResult(ScriptTransferRequest* request) {
    if (request->result != nullptr) return;
    const ShortString& output = request->handler->output;
    // The sum is made in 64 bits: value 10 and number 5 give 15. An empty output still makes a
    // result here, unlike in ResultLoader_BuildResult.
    request->result = ResultObject_Create(ShortString_CStr(output), ShortString_Size(output),
                                          request->value + request->number, false, false);
}

ResultObject* ScriptTransferRequest_ResolveResult(ScriptTransferRequest* request) {
    if (request->result == nullptr) {
        if (request->state.load(std::memory_order_acquire) == 2) {
            request->handler->Finish();
            request->state.store(3, std::memory_order_release);
        }
        // Loads the state again, so a call that found 2 goes on to build in the same pass.
        if (request->state.load(std::memory_order_acquire) == 3) ScriptTransferRequest_BuildResult(request);
    }
    return request->result;
}

bool ScriptTransferRequest_TrySetOption(ScriptTransferRequest* request, bool value) {
    // Only bit 0 is kept in the expected word, so the exchange fails when another bit is set:
    // flags of 5 give an expected 1, which does not match. On success the other bits were all
    // clear, so writing a plain 0 or 1 loses none.
    uint32_t expected = request->flags.load(std::memory_order_relaxed) & kTransferRequestOptionBit;
    return request->flags.compare_exchange_strong(expected, value ? 1u : 0u, std::memory_order_acq_rel);
}

}  // namespace orrery
