/*
 * Keeps one global pass manager and runs its registered handlers over a target.
 * PassManager_CreateGlobal must come before anything that uses the global pointer, though
 * PassManager_IsActive also answers before creation and after destruction. Several of the other
 * functions only record that they were called, in counters and last values.
 */
#include "components/properties/pass_manager.h"

#include <new>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(PassManager, RootClassDescriptor_Get(), 3664, kClassStored)

PassManager* g_passManager = nullptr;

namespace {
constexpr MemoryLabel kPassManagerLabel = 9;
}

PassManager::PassManager(uint16_t label) : EngineObject(label), objects(kPassManagerLabel) {
    LabeledArray_Init(registered, kPassManagerLabel);
    LabeledArray_Init(entries, kPassManagerLabel);
    LabeledArray_Init(targets, kPassManagerLabel);
    ShortString_InitWithLabel(text, kPassManagerLabel);
}

PassManager::~PassManager() {
    ShortString_Destroy(text);
    LabeledArray_FreeAndReset(targets);
    LabeledArray_FreeAndReset(entries);
    LabeledArray_FreeAndReset(registered);
}

// A second call keeps the existing manager, and a call after PassManager_DestroyGlobal makes a new
// one.
void PassManager_CreateGlobal() {
    if (g_passManager != nullptr) return;
    void* memory = MemoryLabel_Allocate(sizeof(PassManager), alignof(PassManager), kPassManagerLabel, __FILE__, __LINE__);
    g_passManager = new (memory) PassManager(kPassManagerLabel);
    Object_SetTypeIndexFromClass(g_passManager);
    Object_RegisterNewInstance(g_passManager);
}

void PassManager_DestroyGlobal() {
    PassManager* manager = g_passManager;
    g_passManager = nullptr;  // cleared first: nothing reaches a manager on its way out
    if (manager != nullptr) Object_Destroy(manager);
}

void PassManager_ApplySettings(PassManager* manager) { ++manager->applyCount; }
void PassManager_SetSwitchEngine(PassManager* manager, bool on) { manager->engineSwitch = on ? 1 : 0; }
bool PassManager_IsActive() { return g_passManager != nullptr && g_passManager->active != 0; }

void PassManager_BeginPass(PassManager* manager, int32_t value) {
    ++manager->beginCount;
    manager->lastBeginValue = value;
}

void PassManager_RunPass(PassRunner* runner, int32_t kind, PassTargetEntry* target) {
    ++runner->runs;
    for (const PassEntry& entry : runner->manager->entries) {
        // Kind 1 picks the first handler and any other value the second; an entry without the
        // chosen handler is skipped. The loop walks the manager's own array, so a handler must not
        // add or remove entries.
        PassHandler handler = kind == 1 ? entry.kind1Handler : entry.kind2Handler;
        if (handler != nullptr) handler(runner->manager, target);
    }
}

// Returns the first match as a pointer into the registry's storage, which can go stale once the
// registry grows.
PassTargetEntry* PassManager_FindTarget(LabeledArray<PassTargetEntry>* registry, const void* target) {
    for (PassTargetEntry& entry : *registry)
        if (entry.target == target) return &entry;
    return nullptr;
}

void PassTarget_Resolve(void* target, void** resolved) { *resolved = target; }
void PassTarget_Prepare(PassTargetEntry* entry) { ++entry->prepareCount; }
// Notes only where the copy came from; the destination's own target and prepareCount stay as they
// are.
void PassTarget_Copy(PassTargetEntry* destination, const PassTargetEntry* source) {
    destination->copiedFrom = source->target;
}

void PassObjectRecord_GetInfo(const PassObjectRecord* record, PassObjectInfo* info) { *info = record->info; }

}  // namespace orrery
