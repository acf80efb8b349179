// PassManager: the global manager of object passes. It keeps the objects
// registered with it, pass entries run in two kinds of pass, a current pass
// target with three attachment slots, a record per registered object (by
// instance id), a text and a few settings. Scripts reach it through static
// entry points; the pointer is null while no manager is registered.
// Main thread.
#pragma once

#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class PassManager;

// A handler of one kind of pass: (manager, resolved target or null).
using PassHandler = void (*)(PassManager* manager, void* target);
struct PassEntry {
    PassHandler kind1Handler;  // optional
    PassHandler kind2Handler;  // optional
};

struct PassSubEntry {
    uint32_t tag;
    uint32_t id;
};

// What a registered object's record reports.
struct PassObjectInfo {
    uint32_t instanceId;
    uint32_t padding;
    int32_t values[6];
    uint64_t wide[2];
};
static_assert(sizeof(PassObjectInfo) == 48 && offsetof(PassObjectInfo, values) == 8);

struct PassObjectRecord {
    PassObjectInfo info;
    LabeledArray<PassSubEntry*> subEntries;
};

// A target the manager knows, with how often passes prepared it and the
// target it last copied from.
struct PassTargetEntry {
    void* target;
    int32_t prepareCount;
    void* copiedFrom;
};

struct PassParameters {
    void* first;
    uint32_t pair[2];
    uint32_t single;
    PassTargetEntry* resolvedTarget;
    void* second;
};

// Runs the pass entries' handlers of one kind.
struct PassRunner {
    PassManager* manager;
    int32_t runs;
};

class PassManager : public EngineObject {
public:
    explicit PassManager(uint16_t label);
    ~PassManager() override;
    const ClassRecord* ClassDescriptor() const override;

    uint8_t enabled = 1;
    LabeledArray<EngineObject*> registered;
    PassRunner runner{this, 0};
    LabeledArray<PassEntry> entries;
    void* currentTarget = nullptr;
    uint32_t attachments[3] = {0, 0, 0};
    uint32_t targetParameters[2] = {0, 0};
    uint32_t targetValue = 0;
    int32_t designatedId = 0;
    ShortString text;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    int32_t d = 0;
    LabeledArray<PassTargetEntry> targets;
    DenseHashMapU32<PassObjectRecord*> objects;
    int32_t e = 0;
    PassParameters parameters{nullptr, {0, 0}, 0, nullptr, nullptr};
    uint32_t f = 0;
    uint32_t g = 0;
    uint8_t h = 0;

    // The manager's own state behind its operations.
    uint8_t active = 1;
    uint8_t engineSwitch = 0;
    int32_t applyCount = 0;
    int32_t beginCount = 0;
    int32_t lastBeginValue = 0;
};

ClassRecord* PassManager_Class();
extern PassManager* g_passManager;
// Registered and unregistered with the components module.
void PassManager_CreateGlobal();
void PassManager_DestroyGlobal();

void PassManager_ApplySettings(PassManager* manager);
void PassManager_SetSwitchEngine(PassManager* manager, bool on);
bool PassManager_IsActive();
void PassManager_BeginPass(PassManager* manager, int32_t value = 0);
// Calls the handler of the kind of every entry that has one, in order.
void PassManager_RunPass(PassRunner* runner, int32_t kind, PassTargetEntry* target);
// The entry of a known target; null for one the manager does not know.
PassTargetEntry* PassManager_FindTarget(LabeledArray<PassTargetEntry>* registry, const void* target);
// A target stands for itself.
void PassTarget_Resolve(void* target, void** resolved);
void PassTarget_Prepare(PassTargetEntry* entry);
void PassTarget_Copy(PassTargetEntry* destination, const PassTargetEntry* source);
void PassObjectRecord_GetInfo(const PassObjectRecord* record, PassObjectInfo* info);

}  // namespace orrery
