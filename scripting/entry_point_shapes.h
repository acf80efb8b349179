// The shapes every binding entry point is written in, so that each binding
// is one line over a shape:
//   forwarder           the engine call with the arguments unchanged;
//   string argument     ScriptTextArg converts the managed string for the call
//                       and frees the temporary on every return path;
//   error-pair call     Script_CallWithErrorPair zeroes a ScriptError, lets the
//                       body fill it, and raises it after the body's own
//                       temporaries are gone;
//   struct by reference StructHolder converts in, calls, converts back;
//   constructor         Script_ConstructForWrapper;
//   object reference    Script_ObjectFromId / Script_IdOfWrapper;
//   property setter     Script_StoreTracked.
// All of them run on the calling script's thread.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/short_string.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A managed string argument as UTF-8 for one call. A view with null data, a
// negative length or no view at all is the empty text; the temporary (label
// 1) is released when it goes out of scope.
class ScriptTextArg {
public:
    explicit ScriptTextArg(const ScriptStringView* view);
    ~ScriptTextArg();
    ScriptTextArg(const ScriptTextArg&) = delete;
    ScriptTextArg& operator=(const ScriptTextArg&) = delete;

    ShortString& text() { return text_; }
    ShortString* get() { return &text_; }
    const char* c_str() const { return ShortString_CStr(text_); }
    size_t size() const { return ShortString_Size(text_); }

private:
    ShortString text_;
};

// True when the view carries text characters (a non-null data pointer).
inline bool ScriptText_HasData(const ScriptStringView* view) { return view != nullptr && view->data != nullptr; }

// {null, 0} for null text; otherwise the UTF-16 copy of the zero-terminated text.
void ScriptText_SetResult(ScriptStringView* out, const char* text);
void ScriptText_SetResult(ScriptStringView* out, const ShortString& text);

// A managed reference held in a barriered local slot for the call.
inline ScriptObject* ScriptText_HoldReference(ScriptObject** slot, ScriptObject* value) {
    *slot = nullptr;
    ScriptSlot_Store(slot, value);
    return *slot;
}

// Raises the error when either word is set; returns otherwise.
inline void Script_RaiseIfPending(const ScriptError& error) {
    if (ScriptError_IsPending(error)) FatalError(&error);
}

// The error-pair shape: body(ScriptError*) runs with a zeroed pair and owns
// its temporaries, so they are destroyed before the pair is raised.
template <class Body>
auto Script_CallWithErrorPair(Body&& body) {
    ScriptError error{};
    if constexpr (std::is_void_v<std::invoke_result_t<Body, ScriptError*>>) {
        std::forward<Body>(body)(&error);
        Script_RaiseIfPending(error);
    } else {
        auto result = std::forward<Body>(body)(&error);
        Script_RaiseIfPending(error);
        return result;
    }
}

// The forwarder shape: an entry point that is its engine call.
template <auto Function>
struct ScriptForwarder;
template <class R, class... Args, R (*Function)(Args...)>
struct ScriptForwarder<Function> {
    static R Call(Args... arguments) { return Function(arguments...); }
};

// The property-setter shape for bools: stored as 0 or 1.
inline uint8_t Script_NormaliseBool(uint32_t value) { return (value & 0xFF) != 0 ? 1 : 0; }

}  // namespace orrery
