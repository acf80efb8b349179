// Text arguments and results of the event-service module's entry points.
// A view with null data, a negative length or no view at all is the empty
// text; the marshalled temporary (label 1) is released when it goes out of
// scope, so every return path frees it.
#pragma once

#include <cstdint>

#include "core/short_string.h"
#include "scripting/managed_strings.h"
#include "services/entry_points.h"

namespace orrery {

class ScriptTextArg {
public:
    explicit ScriptTextArg(const ScriptStringView* view);
    ~ScriptTextArg();
    ScriptTextArg(const ScriptTextArg&) = delete;
    ScriptTextArg& operator=(const ScriptTextArg&) = delete;

    ShortString& text() { return arg_.text; }
    ShortString* get() { return &arg_.text; }
    const char* c_str() const { return ShortString_CStr(arg_.text); }
    size_t size() const { return ShortString_Size(arg_.text); }

private:
    ScriptStringView view_;
    ScriptStringArg arg_;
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

}  // namespace orrery

namespace orrery {

// One line of a module's registration table: the name the runtime resolves.
struct EntryPointSpec {
    const char* name;
    void* function;
};
#define ORRERY_ENTRY_POINT(name) ::orrery::EntryPointSpec{#name, reinterpret_cast<void*>(&name)}

template <size_t N>
void EntryPointTable_Register(const EntryPointSpec (&table)[N]) {
    for (const EntryPointSpec& entry : table) EntryPoints_Register(entry.name, entry.function);
}

}  // namespace orrery

namespace orrery {

// Every registration table of the event-service module, in one start-up step.
void EventServiceModule_RegisterEntryPoints();

}  // namespace orrery
