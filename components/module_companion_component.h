// ModuleCompanionComponent: the component that sits beside a
// MultiModuleComponent on one entity and tells it how to pick sub-indices
// (a weighting switch and four weights, one per object slot), with a few
// settings of its own and a list of references. The multi-module component
// finds it through the entity's component list (g_moduleCompanionClassRange).
// Runs on the thread that owns the entity.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int kCompanionSlotCount = 4;

// One entry of the reference list; the id names the object, 0 for none.
struct ModuleReferenceRecord {
    int32_t instanceId;
    int32_t reserved;
};
static_assert(sizeof(ModuleReferenceRecord) == 8);

// The embedded reference list: its count and its element read are virtual,
// so the list's owner decides how the references are kept.
class ModuleReferenceList {
public:
    virtual ~ModuleReferenceList();
    virtual int32_t Count() const;
    // A pointer to the record at index (result is scratch the read may use);
    // an index outside the list reads as an empty record.
    virtual const ModuleReferenceRecord* Read(ModuleReferenceRecord* result, int32_t index) const;

    LabeledArray<ModuleReferenceRecord> entries;
};

class ModuleCompanionComponent : public Component {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ModuleCompanionComponent(uint16_t label);

    // The list resized to count entries (new ones empty; a negative count
    // empties it), and one entry written (ignored outside the list).
    virtual void ResizeReferences(int32_t count);
    virtual void SetReference(const ModuleReferenceRecord* record, int32_t index);

    ModuleReferenceList references;
    uint16_t setting16 = 0;
    uint8_t weighted = 0;  // 0: sub-indices are drawn uniformly
    uint8_t byteSetting = 0;
    float floats[8] = {};
    int32_t intSetting = 0;
    float vectorA[3] = {};
    float vectorB[3] = {};
    uint8_t flags[5] = {};
    int32_t slotState = 0;  // reset with every write of the slots
    int32_t slots[kCompanionSlotCount] = {};  // instance ids, 0 for none
    float weights[kCompanionSlotCount] = {};
    int32_t objectId = 0;
    int32_t entryCount = 0;  // sub-indices: up to the last slot holding an object
};

ClassRecord* ModuleCompanionComponent_Class();
extern ClassIndexRange g_moduleCompanionClassRange;

// What goes with a change of the slots: before it, the host's (an editor's
// undo record); after it, the library's ModuleCompanion_RestartSiblings.
struct ModuleCompanionHooks {
    void (*beforeChange)();
    void (*slotsChanged)(ModuleCompanionComponent* component);
};
extern HookSlot<ModuleCompanionHooks> g_moduleCompanionHooks;
void ModuleCompanion_InstallHooks(const ModuleCompanionHooks& hooks);
void ModuleCompanion_UninstallHooks();

// Run immediately before the slots or the weights are replaced, and after
// the slots were: the component then counts its sub-indices again.
void ModuleCompanion_BeforeChange();
void ModuleCompanion_SlotsChanged(ModuleCompanionComponent* component);
// What follows a change of the slots: every multi-module component on the
// companion's entity raises its restart flag, since the objects it draws
// its elements with changed (a playing one starts over at its next
// synchronisation).
void ModuleCompanion_RestartSiblings(ModuleCompanionComponent* component);
// The number of sub-indices a pick draws from.
int32_t ModuleCompanion_EntryCount(const ModuleCompanionComponent* component);

// The change-notification sequence on the companion when tracking is on.
void ModuleCompanion_Notify(ModuleCompanionComponent* component);

}  // namespace orrery
