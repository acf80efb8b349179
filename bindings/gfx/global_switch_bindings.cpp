/*
 * Gives scripts two ways to the engine's global switches: by name, converted from script text for
 * each call, or by a handle holding a registry index. Both routes act on the same registry, so a
 * switch enabled by name tests as enabled through its handle. The two list functions collect
 * indices into a local array and write them to the script's output.
 */
#include "bindings/gfx/global_switch_bindings.h"

#include "gfx/switch_registry.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Static entry points over the engine's registry; no script error is raised.
// Names are converted for the call only: an unknown name is registered by
// enabling it and by nothing else.

SwitchName NameOf(const ScriptTextArg& text) { return {text.c_str(), text.size()}; }

void GlobalSwitch_EnableByName(const ScriptStringView* name) {
    // NameOf builds only a pointer and a length over this text, so the text object must stay alive
    // until the registry call returns. Passing a temporary into a stored SwitchName would leave it
    // dangling.
    ScriptTextArg text(name);
    GlobalSwitch_EnableNamed(SwitchRegistry_Global(), NameOf(text));
}

void GlobalSwitch_DisableByName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    GlobalSwitch_DisableNamed(SwitchRegistry_Global(), NameOf(text));
}

bool GlobalSwitch_IsEnabledByName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    return GlobalSwitch_IsEnabledNamed(SwitchRegistry_Global(), NameOf(text));
}

// Uses the index directly, with no name conversion or lookup. The handle is dereferenced here, so
// it must not be null.
void GlobalSwitch_Enable(const SwitchHandle* handle) { GlobalSwitchSet_Enable(SwitchRegistry_Global(), handle->index); }

void GlobalSwitch_Disable(const SwitchHandle* handle) {
    GlobalSwitchSet_Disable(SwitchRegistry_Global(), handle->index);
}

void GlobalSwitch_SetEnabled(const SwitchHandle* handle, uint8_t enabled) {
    // Any nonzero byte from the script means enabled, so 2 behaves like 1.
    GlobalSwitchSet_SetEnabled(SwitchRegistry_Global(), handle->index, enabled != 0);
}

bool GlobalSwitch_IsEnabled(const SwitchHandle* handle) {
    return GlobalSwitchSet_IsEnabled(SwitchRegistry_Global(), handle->index);
}

void GlobalSwitch_GetListA(ScriptOutArray* out) {
    // The array lives only for this call and gives the collector somewhere to put the indices; the
    // write-back must happen before it goes out of scope.
    LabeledArray<int32_t> indices;
    OutArrayWriteBack(GlobalSwitch_CollectA(&indices), out);
}

void GlobalSwitch_GetListB(ScriptOutArray* out) {
    LabeledArray<int32_t> indices;
    OutArrayWriteBack(GlobalSwitch_CollectB(&indices), out);
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(GlobalSwitch_EnableByName),
    ORRERY_ENTRY_POINT(GlobalSwitch_DisableByName),
    ORRERY_ENTRY_POINT(GlobalSwitch_IsEnabledByName),
    ORRERY_ENTRY_POINT(GlobalSwitch_Enable),
    ORRERY_ENTRY_POINT(GlobalSwitch_Disable),
    ORRERY_ENTRY_POINT(GlobalSwitch_SetEnabled),
    ORRERY_ENTRY_POINT(GlobalSwitch_IsEnabled),
    ORRERY_ENTRY_POINT(GlobalSwitch_GetListA),
    ORRERY_ENTRY_POINT(GlobalSwitch_GetListB),
};

}  // namespace

// Hands out the same array that the register function below uses.
BindingTable GlobalSwitch_Bindings() { return kBindings; }

void GlobalSwitch_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
