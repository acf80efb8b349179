/*
 * Lets scripts configure, start, query and release a transfer request, and create the handlers
 * that carry its data. Most setters first test the request's state and answer a status code, while
 * the start, the limit and the handler creators raise a script exception instead. Handlers are
 * shared by reference count: the request takes a reference on the one it is given and drops it
 * when another replaces it. Starting builds an operation that the caller and the request both
 * hold. Text arrives as script string views, is converted to native strings and goes back through
 * an out view.
 */
#include "bindings/serialize/transfer_request_entries.h"

#include <cstring>
#include <new>
#include <optional>

#include "core/memory/memory_label.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Inclusive: 128 is accepted and 129 raises.
constexpr int32_t kLimitMaximum = 128;
// These four go to the allocator beside __FILE__ as the line argument. They are constants, so they
// do not follow when code in this file moves.
constexpr int kOperationAllocLine = 299;
constexpr int kRequestFreeLine = 490;
constexpr int kDataHandlerAllocLine = 127;
constexpr int kFileHandlerAllocLine = 9;

// Gate shared by the setters and Begin. This code only reads the state, so the move out of state 1
// happens elsewhere.
bool Configurable(const TransferRequest* request) { return request->state == 1; }

// Swaps a counted handler in one of the request's slots. The release function is a parameter
// because each handler type has its own. The request adds its own reference, so the caller still
// has to give up the one it holds: a handler that arrives with a count of 1 leaves with 2.
template <class Handler, class Release>
void Replace(Handler*& slot, Handler* handler, Release release) {
    // Setting the same handler again must not change its count. Without this test the release
    // could destroy the very handler about to be stored.
    if (slot == handler) return;
    if (slot != nullptr) release(slot);
    slot = handler;
    // Relaxed order is enough for an increment, since the caller's own reference keeps the handler
    // alive meanwhile.
    if (handler != nullptr) handler->refCount.fetch_add(1, std::memory_order_relaxed);
}

// States 3, 4 and 5 count as answered whatever the receiver says. In other states, such as 2 while
// running, the answer can be read early once a receiver has set its ready flag.
bool AnswerAvailable(const TransferRequest* request) {
    return request->state == 3 || request->state == 4 || request->state == 5 ||
           (request->receiver != nullptr && request->receiver->ready != 0);
}

// Turns a plain message into a script exception and hands it to FatalError, which does not come
// back. Code after a call to this is therefore never reached, and whatever needs destroying has to
// be destroyed before it.
[[noreturn]] void Raise(const char* message) {
    ScriptObject* slot = nullptr;
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, message);
    ScriptSlot_Store(&slot, error.exception);
    FatalError(&error);
}

// Destroys the request and returns its block under the label it was allocated with. Release calls
// this once the count has run out and Shutdown has finished.
void FreeRequest(TransferRequest* request) {
    // Copied out first, because the label lives inside the object that the next line destroys.
    const MemoryLabel label = request->refHeader.label;
    request->~TransferRequest();
    LabelledAllocator* hub = LabelledAllocator_Instance();
    // CrtFree is the fallback for a block that FreeLabeled did not take, and is tried only while
    // the allocator reports ready.
    if (!FreeLabeled(hub, request, label, __FILE__, kRequestFreeLine) && LabelledAllocator_Ready(hub))
        CrtFree(request);
}

}  // namespace

// Clears the custom text along with setting the code, so a verb from an earlier SetCustomMethod
// does not linger beside the new code.
int32_t TransferRequest_SetMethodCode(TransferRequest* request, int32_t code) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    ShortString_Clear(request->customMethod);
    request->methodCode = code;
    return TransferResult_Ok;
}

int32_t TransferRequest_SetCustomMethod(TransferRequest* request, const ScriptStringView* text) {
    ScriptTextArg value(text);
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    ShortString_CopyFrom(request->customMethod, value.text());
    // Code 4 goes with the text in customMethod; SetMethodCode undoes both together.
    request->methodCode = 4;
    return TransferResult_Ok;
}

// Only converts the text; the state check and the copy are left to the native variant.
int32_t TransferRequest_SetAddress(TransferRequest* request, const ScriptStringView* text) {
    ScriptTextArg value(text);
    return TransferRequest_SetAddressNative(request, value.get());
}

int32_t TransferRequest_SetAddressNative(TransferRequest* request, const ShortString* text) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    // The caller may pass the request's own address string. Copying it onto itself is skipped and
    // the call still answers Ok.
    if (text != &request->address) ShortString_CopyFrom(request->address, *text);
    return TransferResult_Ok;
}

int32_t TransferRequest_SetHeader(TransferRequest* request, const ScriptStringView* name,
                                  const ScriptStringView* value) {
    ScriptTextArg n(name), v(value);
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    // The table's own status is passed on, so a result other than Ok here need not mean that the
    // request was already sent.
    return HeaderTable_Set(&request->headers, n.get(), v.get());
}

// A null handler is allowed and empties the slot, dropping the reference the request held. The
// same goes for the other two handler setters.
int32_t TransferRequest_SetReceiver(TransferRequest* request, ReceiverHandler* handler) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    Replace(request->receiver, handler, &ReceiverHandler_Release);
    return TransferResult_Ok;
}

int32_t TransferRequest_SetSender(TransferRequest* request, DataHandler* handler) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    Replace(request->sender, handler, &DataHandler_Release);
    return TransferResult_Ok;
}

int32_t TransferRequest_SetThirdHandler(TransferRequest* request, ThirdHandler* handler) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    Replace(request->thirdHandler, handler, &ThirdHandler_Release);
    return TransferResult_Ok;
}

int32_t TransferRequest_SetValue64(TransferRequest* request, int32_t value) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    request->value64 = value;
    return TransferResult_Ok;
}

int32_t TransferRequest_SetFlagA(TransferRequest* request, uint8_t value) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    // Stored as 0 or 1, so a script value of 7 reads back as true.
    request->flagA = value != 0;
    return TransferResult_Ok;
}

int32_t TransferRequest_SetFlagC(TransferRequest* request, uint8_t value) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    request->flagC = value != 0;
    return TransferResult_Ok;
}

int32_t TransferRequest_SetWord(TransferRequest* request, uint32_t value) {
    if (!Configurable(request)) return TransferResult_NotConfigurable;
    request->word = value;
    return TransferResult_Ok;
}

// Unlike flags A and C, this one can be changed in any state and reports no status.
void TransferRequest_SetFlagB(TransferRequest* request, uint8_t value) { request->flagB = value != 0; }
bool TransferRequest_GetFlagA(const TransferRequest* request) { return request->flagA != 0; }
bool TransferRequest_GetFlagB(const TransferRequest* request) { return request->flagB != 0; }
bool TransferRequest_GetFlagC(const TransferRequest* request) { return request->flagC != 0; }
uint32_t TransferRequest_GetWord(const TransferRequest* request) { return request->word; }
bool TransferRequest_IsConfigurable(const TransferRequest* request) { return request->state == 1; }
bool TransferRequest_IsRunning(const TransferRequest* request) { return request->state == 2; }

// Maps the state to the result scripts see: 3 gives 1, 4 gives 2, 5 gives 3, and the rest,
// including configurable and running, give 0. State 3 gives 4 instead when a receiver is set and
// its progress state is above 1, so a finished transfer can still report a problem on the
// receiving side.
int32_t TransferRequest_GetResult(const TransferRequest* request) {
    switch (request->state) {
        case 3:
            return request->receiver != nullptr && request->receiver->ProgressState() > 1 ? 4 : 1;
        case 4:
            return 2;
        case 5:
            return 3;
        default:
            return 0;
    }
}

int64_t TransferRequest_GetLastEntryCode(const TransferRequest* request) {
    // The index below is count - 1, which would wrap around on an empty list.
    if (request->entries.empty()) return 0;
    return request->entries[request->entries.count - 1]->Code();
}

int64_t TransferRequest_ForwardCall(TransferRequest* request) { return request->Forward(); }

void TransferRequest_GetCustomMethod(const TransferRequest* request, ScriptStringView* out) {
    ScriptText_SetResult(out, request->customMethod);
}

// Looks in the headers set on the request itself, in any state. A name that is not there gives a
// null text.
void TransferRequest_GetHeader(const TransferRequest* request, const ScriptStringView* name,
                               ScriptStringView* out) {
    ScriptTextArg n(name);
    const HeaderEntry* entry = HeaderList_Find(request->headers.list, n.get());
    ScriptText_SetResult(out, entry != nullptr ? ShortString_CStr(entry->value) : nullptr);
}

void TransferRequest_GetAnswerHeader(const TransferRequest* request, const ScriptStringView* name,
                                     ScriptStringView* out) {
    ScriptTextArg n(name);
    const HeaderEntry* entry = nullptr;
    // Only the last entry is searched, so headers of earlier entries are not seen. Both an answer
    // that is not available yet and a header that is missing end as a null text.
    if (AnswerAvailable(request) && !request->entries.empty())
        entry = HeaderList_Find(request->entries[request->entries.count - 1]->headers, n.get());
    ScriptText_SetResult(out, entry != nullptr ? ShortString_CStr(entry->value) : nullptr);
}

// Returns an empty script array, not null, while there is no answer to read. The names are
// gathered in a temporary native array that must stay alive until the managed array has been built
// from it.
ScriptObject* TransferRequest_GetAnswerHeaderNames(const TransferRequest* request) {
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kMemoryLabelTemp);
    if (AnswerAvailable(request) && !request->entries.empty())
        ShortStringArray_AppendNames(request->entries[request->entries.count - 1]->headers, names);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    OwningArray_Destroy(names);
    return result;
}

void TransferResult_GetText(int32_t code, ScriptStringView* out) {
    ScriptText_SetResult(out, TransferResult_Text(code));
}
void TransferResult_GetTextB(int32_t code, ScriptStringView* out) {
    ScriptText_SetResult(out, TransferResult_TextB(code));
}

void TransferRequest_Release(TransferRequest* request) {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    // The acquire-release order makes writes by other holders visible before the request is torn
    // down.
    if (request->refHeader.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // Shutdown is virtual and has to run while the object is still whole; from the base destructor
    // a derived override would no longer be called.
    request->Shutdown();
    FreeRequest(request);
}

// Creates the operation, links it with the request and calls Start. On success the caller owns one
// reference to the result. On failure it gets either null or an exception, depending on the
// status. The request must be configurable, otherwise this raises before allocating anything.
TransferOperation* TransferRequest_Begin(TransferRequest* request) {
    if (!Configurable(request))
        Raise("The request has already been sent; create a new request to send again.");
    auto* operation = static_cast<TransferOperation*>(
        MemoryLabel_Allocate(sizeof(TransferOperation), 8, kTransferLabel, __FILE__, kOperationAllocLine));
    // The fields not set below start as zero. The header is constructed after this, or its count
    // of 1 would be wiped.
    std::memset(static_cast<void*>(operation), 0, sizeof *operation);
    new (&operation->refHeader) RefCountedHeader{kTransferLabel, 1};
    operation->owner = request;
    HeldObject_Enter(operation);
    // The operation points back at its owner, so it holds a reference that keeps the request
    // alive.
    request->refHeader.count.fetch_add(1, std::memory_order_relaxed);
    request->operation = operation;
    // The count is now 2, one for the caller and one for request->operation. Both are in place
    // before Start runs.
    operation->refHeader.count.fetch_add(1, std::memory_order_relaxed);
    const int32_t status = request->Start();
    if (status == TransferResult_Ok || status == TransferResult_StartedPending) return operation;
    // Drops the caller's reference only. The request still points at the operation, whose count is
    // back to 1.
    TransferOperation_Release(operation);
    // This status gives the script a null operation and no exception; other failures raise with
    // the text of their code.
    if (status == TransferResult_SilentFailure) return nullptr;
    ShortString message;
    const char* text = TransferResult_Text(status);
    ShortString_Format(message, "The request could not be started: %s",
                       text != nullptr ? text : "unknown error");
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, ShortString_CStr(message));
    // Destroyed once the exception has been built and before FatalError, which does not return.
    ShortString_Destroy(message);
    ScriptObject* slot = nullptr;
    ScriptSlot_Store(&slot, error.exception);
    FatalError(&error);
}

// Raises instead of answering a status. The checks run in order: state, upper bound, floor.
void TransferRequest_SetLimit(TransferRequest* request, int32_t limit) {
    if (!Configurable(request)) Raise("The limit cannot be changed once the request has been sent.");
    if (limit > kLimitMaximum) {
        Script_RaiseArgumentError("Limit must not exceed %d", kLimitMaximum);
    }
    // As an unsigned number a negative limit is huge (-5 becomes 4294967291), so it passes the
    // floor. With a floor of 10, a limit of 9 is refused.
    if (static_cast<uint32_t>(limit) < request->limitFloor)
        Raise(TransferResult_Text(TransferResult_BelowFloor));
    // Negative values are all stored as -1, so readers have one value to test for.
    request->limit = limit < 0 ? -1 : limit;
}

// Fills a new handler with the given bytes and ties it to its script wrapper, if there is one. The
// result is given up through DataHandler_Dispose.
DataHandler* DataHandler_CreateFromBytes(ScriptObject* wrapper, const uint8_t* bytes, int32_t length) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, wrapper);
    // Null bytes are fine with a length of 0, which makes an empty handler; null with a length of
    // 4, or a length of -1, raises. Checked before the allocation, so nothing has to be undone.
    if (length < 0 || (bytes == nullptr && length != 0)) {
        Script_RaiseArgumentError("Data of %d bytes cannot be read", length);
    }
    void* block =
        MemoryLabel_Allocate(sizeof(DataHandler), 8, kTransferLabel, __FILE__, kDataHandlerAllocLine);
    auto* handler = new (block) DataHandler(kTransferLabel);
    if (length > 0) LabeledArray_AssignRange(handler->bytes, bytes, bytes + length);
    if (slot != nullptr) {
        // The handle is made before Attach, and Dispose undoes the two in reverse.
        handler->managedHandle = ScriptRuntimeApi_NewHandle(slot, 0);
        handler->Attach(slot);
    }
    return handler;
}

// Opens the file at once and returns a handler only if that worked; otherwise the handler is
// released and an exception names the path.
FileHandler* FileHandler_Create(ScriptObject* wrapper, const ScriptStringView* path) {
    ScriptObject* slot;
    ScriptText_HoldReference(&slot, wrapper);
    // pathText points into this object, which therefore has to live until the error message at the
    // end has been made. It stays empty when the script passed no text.
    std::optional<ScriptTextArg> text;
    if (ScriptText_HasData(path)) text.emplace(path);
    const char* pathText = text ? text->c_str() : nullptr;
    void* block =
        MemoryLabel_Allocate(kFileHandlerBlockSize, 8, kTransferLabel, __FILE__, kFileHandlerAllocLine);
    auto* handler = new (block) FileHandler();
    FilePath_Parse(handler, pathText);
    // A path that is not accepted skips the open, so opened is not set and the call ends in the
    // same error as a failed open.
    if (FileSystem_AcceptPath(handler->path)) {
        ShortString_CopyFrom(handler->fileRecord, handler->path);
        handler->position = 0;
        handler->openRequested = 1;
        handler->opened = FileObject_Open(handler) ? 1 : 0;
    }
    if (handler->opened != 0) {
        // A handle, so the collector keeps the wrapper while the handler lives.
        if (slot != nullptr) handler->managedHandle = ScriptRuntimeApi_NewHandle(slot, 0);
        return handler;
    }
    // Released before raising, since control does not return from the raise. No handle exists at
    // this point, so Dispose is not needed.
    DataHandler_Release(handler);
    Script_RaiseArgumentError("Cannot open file '%s'", pathText != nullptr ? pathText : "");
}

void DataHandler_GetText(const DataHandler* handler, ScriptStringView* out) {
    ScriptText_SetResult(out, handler->text);
}

void DataHandler_SetText(DataHandler* handler, const ScriptStringView* text) {
    ScriptTextArg value(text);
    ShortString_CopyFrom(handler->text, value.text());
}

// Ends the script side's hold on a handler, for byte and file handlers alike. The handler itself
// lives on if a request still has a reference to it.
void DataHandler_Dispose(DataHandler* handler) {
    if (handler->managedHandle != 0) {
        // Detach comes while the handle is still valid. The field is then zeroed so that later
        // code does not use a freed handle.
        handler->Detach();
        ScriptRuntimeApi_FreeHandle(handler->managedHandle);
        handler->managedHandle = 0;
    }
    DataHandler_Release(handler);
}

// Appends to what names already holds, keeping the list's order.
void ShortStringArray_AppendNames(const LabeledArray<HeaderEntry>& list, LabeledArray<ShortString>& names) {
    for (const HeaderEntry& entry : list) ShortStringArray_Append(names, entry.name);
}

// Ties the entry points to the names scripts call them by; a new entry point cannot be called by
// name until it has a line here. SetAddressNative and AppendNames are not listed. The table is
// static, so its entries outlive the call.
BindingTable TransferRequestEntries_Bindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(TransferRequest_SetMethodCode),
        ORRERY_ENTRY_POINT(TransferRequest_SetCustomMethod),
        ORRERY_ENTRY_POINT(TransferRequest_SetAddress),
        ORRERY_ENTRY_POINT(TransferRequest_SetHeader),
        ORRERY_ENTRY_POINT(TransferRequest_SetReceiver),
        ORRERY_ENTRY_POINT(TransferRequest_SetSender),
        ORRERY_ENTRY_POINT(TransferRequest_SetThirdHandler),
        ORRERY_ENTRY_POINT(TransferRequest_SetValue64),
        ORRERY_ENTRY_POINT(TransferRequest_SetFlagA),
        ORRERY_ENTRY_POINT(TransferRequest_SetFlagC),
        ORRERY_ENTRY_POINT(TransferRequest_SetWord),
        ORRERY_ENTRY_POINT(TransferRequest_SetFlagB),
        ORRERY_ENTRY_POINT(TransferRequest_GetFlagA),
        ORRERY_ENTRY_POINT(TransferRequest_GetFlagB),
        ORRERY_ENTRY_POINT(TransferRequest_GetFlagC),
        ORRERY_ENTRY_POINT(TransferRequest_GetWord),
        ORRERY_ENTRY_POINT(TransferRequest_IsConfigurable),
        ORRERY_ENTRY_POINT(TransferRequest_IsRunning),
        ORRERY_ENTRY_POINT(TransferRequest_GetResult),
        ORRERY_ENTRY_POINT(TransferRequest_GetLastEntryCode),
        ORRERY_ENTRY_POINT(TransferRequest_ForwardCall),
        ORRERY_ENTRY_POINT(TransferRequest_GetCustomMethod),
        ORRERY_ENTRY_POINT(TransferRequest_GetHeader),
        ORRERY_ENTRY_POINT(TransferRequest_GetAnswerHeader),
        ORRERY_ENTRY_POINT(TransferRequest_GetAnswerHeaderNames),
        ORRERY_ENTRY_POINT(TransferResult_GetText),
        ORRERY_ENTRY_POINT(TransferResult_GetTextB),
        ORRERY_ENTRY_POINT(TransferRequest_Release),
        ORRERY_ENTRY_POINT(TransferRequest_Begin),
        ORRERY_ENTRY_POINT(TransferRequest_SetLimit),
        ORRERY_ENTRY_POINT_WITH(DataHandler_CreateFromBytes, NullAddress<1>{}, ArrayCount<1, 2>{}),
        ORRERY_ENTRY_POINT(FileHandler_Create),
        ORRERY_ENTRY_POINT(DataHandler_GetText),
        ORRERY_ENTRY_POINT(DataHandler_SetText),
        ORRERY_ENTRY_POINT(DataHandler_Dispose),
    };
    return kTable;
}

}  // namespace orrery
