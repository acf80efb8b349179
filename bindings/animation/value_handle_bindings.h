// Entry points of value handles (batched reads, writes and releases of
// bound values by kind) and of the binding manager (calls by name, flag
// records of two objects, a call with an object's id, an 8-byte array, a
// text), with the id field's object and whole point lists.
//
// The manager is the engine's, behind g_bindingManagerHooks;
// The animation binding folder's install puts the engine's own in place: it keeps an
// integer per name, answers one flag record per resolved object, keeps the
// last object id and argument it was called with, an 8-byte array and a
// text, all in g_bindingManager.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_records.h"
#include "scripting/binding_table.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct BindingManagerHooks {
    int32_t (*callByName)(const ShortString* name) = nullptr;
    int32_t (*callByNameInt)(const ShortString* name, int32_t value) = nullptr;
    void (*flagRecords)(EngineObject* a, EngineObject* b, int32_t form, LabeledArray<FlagRecordNative>* out) = nullptr;
    int32_t (*callWithObjectId)(int32_t instanceId, int32_t argument) = nullptr;
    void (*fillArray8)(LabeledArray<uint64_t>* out) = nullptr;
    const char* (*text)() = nullptr;
};
extern HookSlot<BindingManagerHooks> g_bindingManagerHooks;
void BindingManager_InstallHooks(const BindingManagerHooks& hooks);
void BindingManager_UninstallHooks();
BindingManagerHooks BindingManager_EngineHooks();

struct BindingManager {
    std::unordered_map<std::string, int32_t> values;
    int32_t lastObjectId = 0;
    int32_t lastArgument = 0;
    std::vector<uint64_t> array8;
    std::string text;
};
extern BindingManager g_bindingManager;

BindingTable ValueHandleBindings_Table();
void ValueHandleBindings_Register();

}  // namespace orrery
