/*
 * Lets scripts create, feed and watch ring-buffered sample providers, which they name by a number,
 * and carries provider events back into managed code. Script calls run through the table to the
 * engine. Events run the other way: the installed hooks take the handler's runtime handle, find
 * the object behind it and invoke a method on it by name. That handle is made and freed by
 * SampleProvider_SetHandler, which destruction also uses, so a provider does not leave its handler
 * held.
 */
#include "bindings/audio/sample_provider_bindings.h"

#include <cstdint>

#include "audio/sample_provider.h"
#include "bindings/audio/audio_script_support.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_exception_report.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace script {
namespace {

// A ring the allocator refuses is the script's out-of-memory error; no
// channels or no frames make no provider, as before.
uint32_t SampleProvider_Create(uint16_t channels, uint32_t sampleRate, uint32_t capacityFrames) {
    const uint32_t id = orrery::SampleProvider_Create(channels, sampleRate, capacityFrames);
    // An id of 0 covers two cases that are told apart by the arguments: 0 channels with 512 frames
    // returns 0 quietly, while 2 channels with 512 frames and an id of 0 raises the out-of-memory
    // error. The sample rate plays no part in the test.
    if (id == 0 && channels != 0 && capacityFrames != 0) {
        ScriptError error{};
        // The cast gives %u the unsigned argument it expects; a uint16_t passed through variadic
        // arguments would be promoted to int.
        Script_MakeOutOfMemoryError(&error, "a sample provider of %u frames of %u channels", capacityFrames,
                                    static_cast<uint32_t>(channels));
        FatalError(&error);
    }
    return id;
}
inline constexpr auto& SampleProvider_Exists = Forward<&orrery::SampleProvider_Exists>;
inline constexpr auto& SampleProvider_GetFormat = Forward<&orrery::SampleProvider_GetFormat>;
inline constexpr auto& SampleProvider_GetCapacityFrames = Forward<&orrery::SampleProvider_GetCapacityFrames>;
inline constexpr auto& SampleProvider_GetAvailableFrames = Forward<&orrery::SampleProvider_GetAvailableFrames>;
inline constexpr auto& SampleProvider_GetFreeFrames = Forward<&orrery::SampleProvider_GetFreeFrames>;
// The handler is held through a runtime handle of its own: replacing it
// frees the old handle first, so a handler set twice is not kept alive.
ScriptObject* SampleProvider_GetHandler(uint32_t id) {
    const uintptr_t handle = orrery::SampleProvider_GetHandlerWord(id);
    // A word of 0 means that no handler is set, so the runtime is not asked and the script gets
    // null.
    return handle != 0 ? ScriptRuntimeApi_HandleTarget(handle) : nullptr;
}
void SampleProvider_SetHandler(uint32_t id, ScriptObject* handler) {
    // Leaves before a handle is made for an unknown id, since no provider would hold that handle
    // and nothing would free it later.
    if (!orrery::SampleProvider_Exists(id)) return;
    const uintptr_t old = orrery::SampleProvider_GetHandlerWord(id);
    // The word is cleared before the handle is freed, so the provider does not hold the word of a
    // freed handle in between.
    orrery::SampleProvider_SetHandlerWord(id, 0);
    if (old != 0) ScriptRuntimeApi_FreeHandle(old);
    // A null handler stops with the word at 0, which is how a handler is removed. Setting the same
    // object again still frees the old handle and makes a new one.
    if (handler != nullptr) orrery::SampleProvider_SetHandlerWord(id, ScriptRuntimeApi_NewHandle(handler, 0));
}
// A provider destroyed with its handler set lets the handler go with it.
void SampleProvider_Destroy(uint32_t id) {
    // Has to run while the provider still exists: afterwards the existence test in
    // SampleProvider_SetHandler would return early and the handle would stay allocated, keeping
    // the handler alive.
    SampleProvider_SetHandler(id, nullptr);
    orrery::SampleProvider_Destroy(id);
}
inline constexpr auto& SampleProvider_GetThresholdFrames = Forward<&orrery::SampleProvider_GetThresholdFrames>;
inline constexpr auto& SampleProvider_SetThresholdFrames = Forward<&orrery::SampleProvider_SetThresholdFrames>;
inline constexpr auto& SampleProvider_GetManagedEventsEnabled =
    Forward<&orrery::SampleProvider_GetManagedEventsEnabled>;
void SampleProvider_SetManagedEventsEnabled(uint32_t id, uint8_t enabled) {
    orrery::SampleProvider_SetManagedEventsEnabled(id, Script_BoolArgument(enabled));
}
inline constexpr auto& SampleProvider_GetModeFlag = Forward<&orrery::SampleProvider_GetModeFlag>;
void SampleProvider_SetModeFlag(uint32_t id, uint8_t value) {
    orrery::SampleProvider_SetModeFlag(id, Script_BoolArgument(value));
}
inline constexpr auto& SampleProvider_SetThresholdCallback = Forward<&orrery::SampleProvider_SetThresholdCallback>;
inline constexpr auto& SampleProvider_ClearThresholdCallback =
    Forward<&orrery::SampleProvider_ClearThresholdCallback>;
inline constexpr auto& SampleProvider_SetOverflowCallback = Forward<&orrery::SampleProvider_SetOverflowCallback>;
inline constexpr auto& SampleProvider_ClearOverflowCallback = Forward<&orrery::SampleProvider_ClearOverflowCallback>;
float SampleProvider_GetValue(uint32_t id) {
    AudioError error = AudioError::kNone;
    const float value = orrery::SampleProvider_GetValue(id, &error);
    // The engine reports failure through error and not through the value, so the check comes
    // before the return and a failed read is not taken for a reading.
    AudioScript_RaiseIfError(error, "id");
    return value;
}
inline constexpr auto& SampleProvider_PushSamples = Forward<&orrery::SampleProvider_PushSamples>;
inline constexpr auto& SampleProvider_GetConsumeCallback = Forward<&orrery::SampleProvider_GetConsumeCallback>;

}  // namespace
}  // namespace script

namespace {

// The numbers after a NULL_ADDRESS entry are argument positions counted from 0. With the id at 0,
// the 1 and 2 of the callback setters are the callback and its user data, the two that may be
// null.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SampleProvider_Create),
    ORRERY_SCRIPT_ENTRY(SampleProvider_Destroy),
    ORRERY_SCRIPT_ENTRY(SampleProvider_Exists),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetFormat),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetHandler),
    ORRERY_SCRIPT_ENTRY(SampleProvider_SetHandler),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetCapacityFrames),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetAvailableFrames),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetFreeFrames),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetThresholdFrames),
    ORRERY_SCRIPT_ENTRY(SampleProvider_SetThresholdFrames),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetManagedEventsEnabled),
    ORRERY_SCRIPT_ENTRY(SampleProvider_SetManagedEventsEnabled),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetModeFlag),
    ORRERY_SCRIPT_ENTRY(SampleProvider_SetModeFlag),
    // A null callback is one not set, and the user data is the script's own, null or not.
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(SampleProvider_SetThresholdCallback, 1, 2),
    ORRERY_SCRIPT_ENTRY(SampleProvider_ClearThresholdCallback),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(SampleProvider_SetOverflowCallback, 1, 2),
    ORRERY_SCRIPT_ENTRY(SampleProvider_ClearOverflowCallback),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetValue),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(SampleProvider_PushSamples, 1),
    ORRERY_SCRIPT_ENTRY(SampleProvider_GetConsumeCallback),
};

// A provider's events reach its managed handler as calls of the handler's
// own methods (id, frames); a handler without the method hears nothing of
// that event, and what it raises is reported, never passed on to the pusher.
void CallHandler(const char* method, uintptr_t handle, uint32_t id, int32_t frames) {
    ScriptObject* handler = nullptr;
    // The handle may no longer lead to an object, in which case the event is dropped.
    ScriptSlot_Store(&handler, ScriptRuntimeApi_HandleTarget(handle));
    if (handler == nullptr) return;
    // Looked up by name on the handler's own class at each event, so handlers need no common base
    // class.
    ScriptMethod* found = ScriptRuntimeApi_ClassFindMethod(ScriptRuntimeApi_ObjectClass(handler), method);
    if (found == nullptr) return;
    // The runtime is given the addresses of the values, here the function's own parameters, which
    // stay alive until the call returns.
    void* arguments[2] = {&id, &frames};
    ScriptObject* exception = nullptr;
    // An exception thrown by the handler is collected in the local variable, so control comes back
    // here.
    ScriptRuntimeApi_Invoke(found, handler, arguments, &exception);
    if (exception != nullptr) ManagedException_Report(exception, method, 0, 1);
}
// Adds the method name to the engine's event; the other arguments pass through as they came.
void ThresholdEvent(uintptr_t handle, uint32_t id, int32_t frames) {
    CallHandler(kSampleThresholdMethod, handle, id, frames);
}
void OverflowEvent(uintptr_t handle, uint32_t id, int32_t frames) {
    CallHandler(kSampleOverflowMethod, handle, id, frames);
}

}  // namespace

// The order in the braces matters: threshold first, overflow second. Both functions have the same
// signature, so a swap would not be caught by their types and would send each event to the other's
// method.
void SampleProviderBindings_Install() { SampleProvider_SetManagedHooks({&ThresholdEvent, &OverflowEvent}); }

// Replaces the installed pair with an empty record.
void SampleProviderBindings_Uninstall() { SampleProvider_SetManagedHooks({}); }

BindingTable SampleProviderBindings_Table() { return kBindings; }

// Covers the calls made by scripts only; events reach managed handlers once
// SampleProviderBindings_Install has set the hooks.
void SampleProviderBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
