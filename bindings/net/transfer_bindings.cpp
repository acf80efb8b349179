#include "bindings/net/transfer_bindings.h"

#include "net/result_loader.h"
#include "net/script_transfer_request.h"
#include "net/scripted_handler.h"
#include "net/transfer_channel.h"
#include "net/transfer_hub.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

inline constexpr auto& TransferHub_Create = Forward<&orrery::TransferHub_Create>;
inline constexpr auto& TransferHub_Destroy = Forward<&orrery::TransferHub_Destroy>;
inline constexpr auto& TransferHub_Post = Forward<&orrery::TransferHub_Post>;
inline constexpr auto& TransferChannel_GetStatus = Forward<&orrery::TransferChannel_GetStatus>;
inline constexpr auto& TransferChannel_GetCounters = Forward<&orrery::TransferChannel_GetCounters>;
inline constexpr auto& TransferChannel_GetText = Forward<&orrery::TransferChannel_GetText>;
inline constexpr auto& TransferChannel_Receive = Forward<&orrery::TransferChannel_Receive>;
inline constexpr auto& TransferChannel_Send = Forward<&orrery::TransferChannel_Send>;
inline constexpr auto& TransferChannel_Close = Forward<&orrery::TransferChannel_Close>;
inline constexpr auto& TransferChannel_Destroy = Forward<&orrery::TransferChannel_Destroy>;

constexpr char kOptionInUseMessage[] =
    "The option of a transfer request cannot change while the transfer uses the request.";
constexpr char kSourceIncompleteMessage[] = "The result cannot be built before its data is complete.";
constexpr char kSourceBusyMessage[] = "The result cannot be built while its data is in use.";
constexpr char kHandlerIncompleteMessage[] = "The handler has not completed; its result is not available yet.";
constexpr char kContradictoryOptionsMessage[] =
    "The first and second result options contradict each other; set only one of them.";
constexpr int kFirstOptionWarningLine = 81;
constexpr int kSecondOptionWarningLine = 92;

// A string argument as UTF-8 for the call; its storage goes back on Release.
struct TextArgument {
    explicit TextArgument(ScriptStringView* view) {
        ScriptStringArg_Init(&arg, view);
        ScriptStringArg_Marshal(&arg);
    }
    ~TextArgument() { ShortString_Destroy(arg.text); }
    TextArgument(const TextArgument&) = delete;
    TextArgument& operator=(const TextArgument&) = delete;
    const ShortString* text() const { return &arg.text; }
    ScriptStringArg arg;
};

// The managed object under construction stands for the native object from
// now on: its first field holds it, and entry points receive it from there.
void ManagedBinding_Attach(void* native, ScriptObject* managed) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, managed);
    if (local != nullptr && ManagedObject_HasFirstField(local, sizeof(void*)))
        *static_cast<void**>(ScriptObject_FirstField(local)) = native;
}

ScriptObject* WrapperOf(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

void WarnContradictoryOptions(int line) {
    LogRecord record;
    record.message = kContradictoryOptionsMessage;
    record.file = __FILE__;
    record.line = line;
    record.kind = kLogKindValueWarning;
    LogReport(record);
}

ScriptTransferRequest* ScriptTransferRequest_NewWithText(ScriptObject* managed, ScriptStringView* text,
                                                         int32_t number) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    TextArgument argument(text);
    ScriptTransferRequest* request = ScriptTransferRequest_New(argument.text(), number);
    ManagedBinding_Attach(request, self);
    return request;
}

ScriptTransferRequest* ScriptTransferRequest_NewWithTexts(ScriptObject* managed, ScriptStringView* text1,
                                                          ScriptStringView* text2, int64_t value,
                                                          int32_t number) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    TextArgument first(text1);
    TextArgument second(text2);
    ScriptTransferRequest* request = ScriptTransferRequest_NewFull(first.text(), second.text(), value, number);
    ManagedBinding_Attach(request, self);
    return request;
}

ResultLoader* ResultLoader_New(ScriptObject* managed, ScriptStringView* text, int32_t option) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    TextArgument argument(text);
    ResultLoader* loader = orrery::ResultLoader_New(argument.text(), option);
    ManagedBinding_Attach(loader, self);
    return loader;
}

ScriptObject* ScriptTransferRequest_GetResult(ScriptTransferRequest* request) {
    return WrapperOf(ScriptTransferRequest_ResolveResult(request));
}

bool ScriptTransferRequest_GetOption(ScriptTransferRequest* request) {
    return (request->flags.load(std::memory_order_acquire) & kTransferRequestOptionBit) != 0;
}

void ScriptTransferRequest_SetOption(ScriptTransferRequest* request, bool value) {
    if (!ScriptTransferRequest_TrySetOption(request, value)) Script_RaiseException(kOptionInUseMessage);
}

bool ScriptTransferRequest_IsFinished(ScriptTransferRequest* request) {
    return ScriptTransferRequest_Finished(request);
}

ScriptObject* ResultLoader_GetResult(ResultLoader* loader) {
    if (loader->errorCode != 0) return nullptr;
    // A result the script has destroyed since is no result: the loader
    // builds a fresh one from its source.
    if (ResultObject* built = ResultObject_Find(loader->resultId)) return WrapperOf(built);
    if (loader->ready.load(std::memory_order_acquire) == 0) Script_RaiseException(kSourceIncompleteMessage);
    if (loader->busy.load(std::memory_order_acquire) != 0) Script_RaiseException(kSourceBusyMessage);
    ResultObject* result = ResultLoader_BuildResult(loader, &loader->source, loader->first != 0,
                                                    loader->second != 0, loader->option);
    if (result == nullptr) {
        loader->errorCode = kResultLoaderBuildFailed;
        return nullptr;
    }
    loader->resultId = result->instanceId;
    return WrapperOf(result);
}

bool ResultLoader_GetFirstOption(ResultLoader* loader) { return loader->first != 0; }
bool ResultLoader_GetSecondOption(ResultLoader* loader) { return loader->second != 0; }

void ResultLoader_SetFirstOption(ResultLoader* loader, bool value) {
    if (loader->second != 0) WarnContradictoryOptions(kFirstOptionWarningLine);
    loader->first = value ? 1 : 0;
}

void ResultLoader_SetSecondOption(ResultLoader* loader, bool value) {
    if (loader->first != 0) WarnContradictoryOptions(kSecondOptionWarningLine);
    loader->second = value ? 1 : 0;
}

ScriptObject* ResultLoader_CreateFromText(void* context, ScriptStringView* text, bool first, bool second,
                                          int32_t option) {
    TextArgument argument(text);
    return WrapperOf(ResultLoader_BuildResult(context, argument.text(), first, second, option));
}

ScriptedHandler* ScriptedHandler_New(ScriptObject* managed, const int64_t* value) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    ScriptedHandler* handler = ScriptedHandler_Create(*value);
    if (self != nullptr) {
        handler->managedHandle = ScriptRuntimeApi_NewHandle(self, 0);
        handler->Attach(self);
    }
    return handler;
}

ScriptObject* ScriptedHandler_GetResult(ScriptedHandler* handler) {
    if (!handler->IsComplete()) Script_RaiseException(kHandlerIncompleteMessage);
    return WrapperOf(ScriptedHandler_ResolveResult(handler));
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(TransferHub_Create),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(TransferHub_Destroy),
    ORRERY_SCRIPT_ENTRY(TransferHub_Post),
    ORRERY_SCRIPT_ENTRY(TransferChannel_GetStatus),
    ORRERY_SCRIPT_ENTRY(TransferChannel_GetCounters),
    ORRERY_SCRIPT_ENTRY(TransferChannel_GetText),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Receive),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Send),
    ORRERY_SCRIPT_ENTRY(TransferChannel_Close),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(TransferChannel_Destroy),
    ORRERY_SCRIPT_ENTRY(ScriptTransferRequest_NewWithText),
    ORRERY_SCRIPT_ENTRY(ScriptTransferRequest_NewWithTexts),
    ORRERY_SCRIPT_ENTRY(ResultLoader_New),
    ORRERY_SCRIPT_ENTRY(ScriptTransferRequest_GetResult),
    ORRERY_SCRIPT_ENTRY(ScriptTransferRequest_GetOption),
    ORRERY_SCRIPT_ENTRY(ScriptTransferRequest_SetOption),
    ORRERY_SCRIPT_ENTRY(ScriptTransferRequest_IsFinished),
    ORRERY_SCRIPT_ENTRY(ResultLoader_GetResult),
    ORRERY_SCRIPT_ENTRY(ResultLoader_GetFirstOption),
    ORRERY_SCRIPT_ENTRY(ResultLoader_GetSecondOption),
    ORRERY_SCRIPT_ENTRY(ResultLoader_SetFirstOption),
    ORRERY_SCRIPT_ENTRY(ResultLoader_SetSecondOption),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ResultLoader_CreateFromText, 0),
    ORRERY_SCRIPT_ENTRY(ScriptedHandler_New),
    ORRERY_SCRIPT_ENTRY(ScriptedHandler_GetResult),
};

}  // namespace

BindingTable TransferBindings_Table() { return kBindings; }

void TransferBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
