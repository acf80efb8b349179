// Entry points of the sample record (by reference, converted in and back),
// the interface provider registry, the module lock, counter and handler
// dispatch, the module clock and settings.
//
// What the engine does with a consumed record is behind g_sampleRecordHooks
// (the animation binding folder's install puts the engine's own in place: it keeps a copy
// of the first id it was given).
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct SampleRecord;

// The managed form of the record.
struct ManagedSampleRecord {
    ScriptObject* values;  // int[]
    ScriptObject* textA;
    ScriptObject* textB;
    ScriptObject* textC;
    float floats[4];
    int32_t idA;
    int32_t idB;
    uint8_t bytes[7];
};
static_assert(sizeof(ManagedSampleRecord) == 64);

struct SampleRecordHooks {
    void (*consume)(SampleRecord* record, ScriptError* error) = nullptr;
};
extern HookSlot<SampleRecordHooks> g_sampleRecordHooks;
void SampleRecord_InstallHooks(const SampleRecordHooks& hooks);
void SampleRecord_UninstallHooks();
SampleRecordHooks SampleRecord_EngineHooks();
extern int32_t g_lastConsumedId;

BindingTable SampleRecordBindings_Table();
void SampleRecordBindings_Register();

}  // namespace orrery
