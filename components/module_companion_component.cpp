#include "components/module_companion_component.h"

#include <cstring>

#include "components/multi_module_component.h"
#include "objects/entities/game_entity.h"
#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy of the component starts from its defaults.
ORRERY_ENGINE_CLASS(ModuleCompanionComponent, Component_Class(), 3511, kClassStored)

ORRERY_HOOK_SLOT(ModuleCompanionHooks, g_moduleCompanionHooks, ModuleCompanion,
                 ORRERY_HOST_HOOK_FIELD(ModuleCompanionHooks, beforeChange,
                                        "an editor told just before a companion's object slots or weights are "
                                        "replaced (to record the change it may undo); without it nothing is "
                                        "recorded and the change goes ahead"),
                 ORRERY_HOOK_FIELD(ModuleCompanionHooks, slotsChanged))

ClassIndexRange g_moduleCompanionClassRange = {0, 0};

ModuleReferenceList::~ModuleReferenceList() { LabeledArray_FreeAndReset(entries); }

int32_t ModuleReferenceList::Count() const { return static_cast<int32_t>(entries.count); }

const ModuleReferenceRecord* ModuleReferenceList::Read(ModuleReferenceRecord* result, int32_t index) const {
    *result = {};
    if (index >= 0 && static_cast<uint64_t>(index) < entries.count) *result = entries.data[index];
    return result;
}

ModuleCompanionComponent::ModuleCompanionComponent(uint16_t label) : Component(label) {
    LabeledArray_Init(references.entries, label);
}

void ModuleCompanionComponent::ResizeReferences(int32_t count) {
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    const uint64_t old = references.entries.count;
    if (n > references.entries.Capacity()) LabeledArray_SetCapacity(references.entries, n);
    if (n > old) std::memset(references.entries.data + old, 0, (n - old) * sizeof(ModuleReferenceRecord));
    references.entries.count = n;
}

void ModuleCompanionComponent::SetReference(const ModuleReferenceRecord* record, int32_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= references.entries.count) return;
    references.entries.data[index] = *record;
}

void ModuleCompanion_BeforeChange() { g_moduleCompanionHooks.Call(&ModuleCompanionHooks::beforeChange); }

void ModuleCompanion_SlotsChanged(ModuleCompanionComponent* component) {
    int32_t count = 0;
    for (int32_t i = 0; i < kCompanionSlotCount; ++i)
        if (component->slots[i] != 0) count = i + 1;
    component->entryCount = count;
    g_moduleCompanionHooks.Call(&ModuleCompanionHooks::slotsChanged, component);
}

void ModuleCompanion_RestartSiblings(ModuleCompanionComponent* component) {
    if (component->owner == nullptr) return;
    for (const ComponentEntry& entry : component->owner->components) {
        if (entry.component == nullptr || !ClassIndexRange_Contains(g_multiModuleClassRange, entry.classIndex))
            continue;
        static_cast<MultiModuleComponent*>(entry.component)->runtimeState->restart = 1;
    }
}

int32_t ModuleCompanion_EntryCount(const ModuleCompanionComponent* component) { return component->entryCount; }

void ModuleCompanion_Notify(ModuleCompanionComponent* component) { ChangeNotify_Fire(component); }

}  // namespace orrery
