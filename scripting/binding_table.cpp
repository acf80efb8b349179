/*
 * Passes each registered binding table to the hooks and, when a runtime is attached, to that
 * runtime. Tables are also remembered in order, so BindingTable_AttachRuntime can bind the earlier
 * ones later without running the hooks again. The name index points into the tables' own entries
 * and text, which must therefore stay alive until BindingTable_ForgetRegistered. Nothing here
 * locks.
 */
#include "scripting/binding_table.h"

#include <string_view>
#include <unordered_map>

#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

constexpr MemoryLabel kBindingHookListLabel = 77;

// Kept for the runtime that attaches after start-up; the tables themselves
// are constant data of their modules.
LabeledArray<BindingTable> g_registeredTables;

bool RuntimeAttached() { return g_scriptRuntime.ScriptRuntime_RegisterInternalCall != nullptr; }

void BindWithRuntime(BindingTable table) {
    for (const BindingEntry& entry : table) ScriptRuntimeApi_RegisterInternalCall(entry.name, entry.function);
}

// Every script call is found by name, among thousands of lines: an index of
// the registered lines, the last table's line winning as with the runtime.
// The names are the tables' constant text.
std::unordered_map<std::string_view, const BindingEntry*>& RegisteredByName() {
    // Never deleted, so lookups made while the process exits still find a live map.
    static auto* index = new std::unordered_map<std::string_view, const BindingEntry*>();
    return *index;
}

void Remember(BindingTable table) {
    for (uint64_t i = 0; i < g_registeredTables.count; ++i) {
        // Tables are told apart by address, not content: an equal copy elsewhere counts as new.
        if (g_registeredTables.data[i].data() == table.data()) return;
    }
    if (g_registeredTables.data == nullptr) g_registeredTables.label = kBindingHookListLabel;
    LabeledArray_PushBack(g_registeredTables, table);
    for (const BindingEntry& entry : table) RegisteredByName()[entry.name] = &entry;
}

}  // namespace

LabeledArray<BindingHook> BindingHookList;

void BindingHookList_Append(BindingHook hook) {
    if (BindingHookList.data == nullptr) BindingHookList.label = kBindingHookListLabel;
    LabeledArray_PushBack(BindingHookList, hook);
}

void BindingHookList_Run(const char* name, void* function) {
    // Indexing afresh on each pass lets a hook append another, even if the list's storage moves.
    for (uint64_t i = 0; i < BindingHookList.count; ++i) BindingHookList.data[i](name, function);
}

void BindingHookList_Clear() { LabeledArray_FreeAndReset(BindingHookList); }

void BindingTable_Register(BindingTable table) {
    // Remembered before the hooks run, so a hook can already find the table's lines by name.
    Remember(table);
    const bool attached = RuntimeAttached();
    for (const BindingEntry& entry : table) {
        BindingHookList_Run(entry.name, entry.function);
        if (attached) ScriptRuntimeApi_RegisterInternalCall(entry.name, entry.function);
    }
}

void BindingTable_AttachRuntime() {
    // Done before the check, so the memo is dropped even when no runtime is attached.
    WrapperClassMemo_Forget();
    if (!RuntimeAttached()) return;
    for (uint64_t i = 0; i < g_registeredTables.count; ++i) BindWithRuntime(g_registeredTables.data[i]);
}

size_t BindingTable_RegisteredCount() { return g_registeredTables.count; }

BindingTable BindingTable_RegisteredAt(size_t index) {
    return index < g_registeredTables.count ? g_registeredTables.data[index] : BindingTable{};
}

const BindingEntry* BindingTable_FindRegistered(const char* name) {
    // The map's key is a string_view, which must not be built from null.
    if (name == nullptr) return nullptr;
    const auto& index = RegisteredByName();
    const auto found = index.find(name);
    return found != index.end() ? found->second : nullptr;
}

void BindingTable_ForgetRegistered() {
    LabeledArray_FreeAndReset(g_registeredTables);
    RegisteredByName().clear();
}

}  // namespace orrery
