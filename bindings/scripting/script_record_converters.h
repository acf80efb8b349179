// Records passed by value across the managed boundary, converted field by
// field between their managed and native layouts; the static accessors of
// the selection module whose current selection scripts step through; and the
// append of a record's 64-bit list. Booleans cross as 0 or 1; a managed
// reference becomes the wrapper's native object (null for null), read into a
// barrier-written local first unless the layout marks it direct.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "core/containers/labeled_array.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ScriptObject;

inline constexpr size_t kScriptStruct184Size = 184;
inline constexpr size_t kScriptStruct120Size = 120;
inline constexpr size_t kScriptStruct84Size = 84;
inline constexpr size_t kScriptStruct136NativeSize = 136;
inline constexpr size_t kScriptStruct136ManagedSize = 112;
// Fields after the array sit this much further on the native side.
inline constexpr size_t kScriptStruct136Shift = 24;

// Records are raw byte blocks of the sizes above (alignment 8).
void ScriptStruct184_ToManaged(void* managed, const void* native);
void ScriptStruct120_ToNative(void* native, const void* managed);
void ScriptStruct84_ToNative(void* native, const void* managed);
// native: 136 bytes, its LabeledArray of 16-byte records at 8 (label kept).
void ScriptStruct136_ToNative(void* native, const void* managed);

// ---- Selection module ------------------------------------------------------------

using SelectionKey = std::array<uint8_t, 16>;

struct CyclingSelection {
    uint32_t currentEntryId;
    uint32_t setting;
    SelectionKey currentKey;
    uint8_t flagA;
    uint8_t flagB;
    int32_t currentIndex;
};
static_assert(offsetof(CyclingSelection, currentKey) == 8);
static_assert(offsetof(CyclingSelection, flagA) == 24);
static_assert(offsetof(CyclingSelection, currentIndex) == 28);

struct SelectionEntry {
    void* object;  // its instance id is the 32-bit value after its first word
    SelectionKey key;
};
static_assert(sizeof(SelectionEntry) == 24);

struct EntryTreeOwner {
    std::map<SelectionKey, void*> entries;  // in key order
};

// The module's globals, null while it does not run.
extern CyclingSelection* g_cyclingSelection;
extern EntryTreeOwner* g_entryTreeOwner;
extern int32_t g_globalCounter;

// The module's own operations (engine side), the host's: the selection
// module is not part of the library, so its globals stay null here.
struct SelectionModuleOperations {
    void (*begin)(CyclingSelection* selection, bool option);
    void (*forward)(CyclingSelection* selection, uint32_t value);
    // Fills the (empty, label 1) list with the entries in cycling order.
    void (*listEntries)(LabeledArray<SelectionEntry>* out);
    void (*shutdownEntry)(void* value);
    void (*shutdownTree)(EntryTreeOwner* owner);
    void (*shutdownSelection)(CyclingSelection* selection);
};
extern HookSlot<SelectionModuleOperations> g_selectionModule;
void SelectionModule_InstallHooks(const SelectionModuleOperations& hooks);
void SelectionModule_UninstallHooks();

void ModuleGlobals_Shutdown();
void CyclingSelection_BeginTrue();
void CyclingSelection_BeginFalse();
void CyclingSelection_SetFlagB();
// Moves the selection by a entries whose key differs from the current one;
// at most one full cycle of probes is made per step.
void CyclingSelection_Step(int32_t a);
void CyclingSelection_Forward(uint32_t value);
uint8_t CyclingSelection_GetFlagA();
uint8_t CyclingSelection_GetFlagB();
uint32_t CyclingSelection_GetSetting();
void CyclingSelection_SetSetting(uint32_t value);
int32_t GlobalCounter_Get();

void RecordList64_Push(LabeledArray<uint64_t>* list, uint64_t value);

}  // namespace orrery
