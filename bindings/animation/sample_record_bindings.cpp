/*
 * Carries a sample record between a script's struct and its native form, and exposes the animation
 * module's state and settings. Each record entry point runs through ByReference: FromManaged
 * builds the native record, the body works on it, and ToManaged writes it back into the script's
 * struct. Consuming goes through g_sampleRecordHooks, and the engine's own hook leaves the
 * record's idA in g_lastConsumedId. The module setters write straight to the module's globals.
 */
#include "bindings/animation/sample_record_bindings.h"

#include <cstring>

#include "animation/module_globals.h"
#include "animation/sample_record.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "services/frame/time_service.h"

namespace orrery {

ORRERY_HOOK_SLOT(SampleRecordHooks, g_sampleRecordHooks, SampleRecord, ORRERY_HOOK_FIELD(SampleRecordHooks, consume))

int32_t g_lastConsumedId = 0;

namespace {

// Keeps the id and not the pointer, because ByReference destroys the record at the end of the
// call.
void EngineConsume(SampleRecord* record, ScriptError*) { g_lastConsumedId = record->idA; }

// The record from its managed struct: the list copied, the texts converted,
// the numbers as they are. Its references are the script's words: one that
// names no live managed object reads as none.
void FromManaged(SampleRecord* record, const ManagedSampleRecord* managed) {
    // Has to precede the pushes and text assignments below, which work on an initialised record.
    SampleRecord_Init(record);
    ScriptObject* values = nullptr;
    ManagedRecordField_Load(&values, &managed->values);
    const uint32_t length = ManagedArray_CheckedLength(values, sizeof(int32_t));
    for (uint32_t i = 0; i < length; ++i)
        LabeledArray_PushBack(record->values, reinterpret_cast<const int32_t*>(ScriptArray_Data(values))[i]);
    ShortString_AssignFromScriptString(&record->textA, &managed->textA);
    ShortString_AssignFromScriptString(&record->textB, &managed->textB);
    ShortString_AssignFromScriptString(&record->textC, &managed->textC);
    // The size comes from the native side here and from the managed side in ToManaged, so the two
    // floats arrays have to stay the same size; the same holds for bytes.
    std::memcpy(record->floats, managed->floats, sizeof record->floats);
    record->idA = managed->idA;
    record->idB = managed->idB;
    std::memcpy(record->bytes, managed->bytes, sizeof record->bytes);
}

void StoreText(ScriptObject** field, const ShortString& text) {
    ScriptObject* managed = nullptr;
    ShortString_ToScriptString(&managed, &text);
    ScriptSlot_Store(field, managed);
}

void ToManaged(ManagedSampleRecord* managed, const SampleRecord* record) {
    ScriptObject* values = nullptr;
    // Each write-back makes a new managed array, so a script that kept the old list does not see
    // the new values in it.
    ScriptSlot_Store(&values, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                        ScriptBuiltinClasses->int32Class,
                                                        static_cast<uint32_t>(record->values.count)));
    const uint32_t length = ManagedArray_CheckedLength(values, sizeof(int32_t));
    // An empty list may have no data, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (length != 0) std::memcpy(ScriptArray_Data(values), record->values.data, length * sizeof(int32_t));
    ScriptSlot_Store(&managed->values, values);
    StoreText(&managed->textA, record->textA);
    StoreText(&managed->textB, record->textB);
    StoreText(&managed->textC, record->textC);
    std::memcpy(managed->floats, record->floats, sizeof managed->floats);
    managed->idA = record->idA;
    managed->idB = record->idB;
    std::memcpy(managed->bytes, record->bytes, sizeof managed->bytes);
}

// The struct-by-reference shape around body(record); the record is
// destroyed before a pending error is raised.
template <class Body>
auto ByReference(ManagedSampleRecord* managed, Body&& body) {
    StructHolder<SampleRecord, ManagedSampleRecord> holder(managed, &FromManaged);
    // With no managed struct there is nothing to convert, so the record is initialised here; the
    // body and SampleRecord_Destroy both need an initialised one.
    if (managed == nullptr) SampleRecord_Init(&holder.native);
    ScriptError error{};
    auto result = body(&holder.native, &error);
    // Comes before the destroy because ToManaged reads the record. It also runs when the body
    // filled the error, so the script's struct is updated first and the error raised afterwards.
    holder.Finish(&ToManaged);
    SampleRecord_Destroy(&holder.native);
    Script_RaiseIfPending(error);
    return result;
}

}  // namespace

SampleRecordHooks SampleRecord_EngineHooks() { return {&EngineConsume}; }

namespace script {
namespace {

void SampleRecord_Consume(ManagedSampleRecord* managed) {
    ByReference(managed, [](SampleRecord* record, ScriptError* error) {
        // Called through the hook table, so whichever consume function is installed there runs and
        // receives the error to fill.
        g_sampleRecordHooks->consume(record, error);
        // ByReference keeps the body's result in a variable, which cannot be void, so a body with
        // nothing to answer returns 0.
        return 0;
    });
}
void SampleRecord_FillSample(ManagedSampleRecord* managed) {
    ByReference(managed, [](SampleRecord* record, ScriptError*) {
        orrery::SampleRecord_FillSample(record);
        return 0;
    });
}
bool InterfaceProviderRegistry_Register(ManagedSampleRecord* managed) {
    return ByReference(managed, [](SampleRecord* record, ScriptError*) {
        // The registry receives only idA, but the whole record is still converted in and written
        // back.
        return orrery::InterfaceProviderRegistry_Register(record->idA);
    });
}

double ModuleState_GetValue() { return g_moduleState.value; }
void ModuleState_SetOption(uint8_t value) { g_moduleState.option = value; }
float ModuleSettings_GetFloat() { return g_animationModuleSettings.floatValue; }
void ModuleSettings_SetFloat(float value) { g_animationModuleSettings.floatValue = value; }
bool ModuleSettings_GetBool() { return g_animationModuleSettings.boolValue; }
void ModuleSettings_SetBool(uint8_t value) {
    g_animationModuleSettings.boolValue = Script_BoolArgument(value);
}
bool ModuleSettings_GetUseUnit() { return g_animationModuleSettings.useUnit; }
void ModuleSettings_SetUseUnit(uint8_t value) {
    g_animationModuleSettings.useUnit = Script_BoolArgument(value);
}
// Answers what the engine function works out, while ModuleSettings_GetFloat answers the stored
// value.
float ModuleSettings_EffectiveFloat() { return AnimationModuleSettings_EffectiveFloat(); }
int32_t ModuleSettings_GetConstant() { return kModuleConstant; }

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SampleRecord_Consume),
    ORRERY_SCRIPT_ENTRY(SampleRecord_FillSample),
    ORRERY_SCRIPT_ENTRY(InterfaceProviderRegistry_Register),
    ORRERY_ENTRY_POINT(InterfaceProviderRegistry_Remove),
    ORRERY_ENTRY_POINT(InterfaceProviderRegistry_IsCurrent),
    ORRERY_ENTRY_POINT(InterfaceProviderRegistry_Compact),
    ORRERY_ENTRY_POINT(ModuleLock_Lock),
    ORRERY_ENTRY_POINT(ModuleLock_Unlock),
    ORRERY_ENTRY_POINT(ModuleState_NextCounter),
    ORRERY_ENTRY_POINT(ModuleState_Dispatch),
    ORRERY_ENTRY_POINT(Time_SecondsSinceStart),
    ORRERY_SCRIPT_ENTRY(ModuleState_GetValue),
    ORRERY_SCRIPT_ENTRY(ModuleState_SetOption),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_GetFloat),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_SetFloat),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_GetBool),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_SetBool),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_GetUseUnit),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_SetUseUnit),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_EffectiveFloat),
    ORRERY_SCRIPT_ENTRY(ModuleSettings_GetConstant),
};

}  // namespace

BindingTable SampleRecordBindings_Table() { return kBindings; }

void SampleRecordBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
