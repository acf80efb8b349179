#include "bindings/components/multi_module/module_block04b_bindings.h"

#include "bindings/components/multi_module/module_block02_bindings.h"

namespace orrery {
namespace {

ModuleObjectRecordList& Records(MultiModuleComponent* c) { return c->settings->block04B.records; }

int32_t HoldA(int32_t value) { return ModuleInt_Clamp(value, 0, kModuleRecordALimit); }
int32_t KeepB(int32_t value) { return value; }
float HoldC(float value) { return ModuleFloat_Clamp(value, 0.0f, kModuleLimitH1); }

// The index against the live count.
uint64_t CheckedIndex(ScriptSelfRefGuard* guard, MultiModuleComponent* c, int32_t index) {
    return ModuleFrame_CheckListIndex(guard, ModuleObjectRecordList_LiveCount(Records(c)), index);
}

int32_t Module04B_Count(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, 0, [](MultiModuleComponent* c) {
        return static_cast<int32_t>(ModuleObjectRecordList_LiveCount(Records(c)));
    });
}

void Module04B_Add(ModuleAccessor* accessor, ScriptObject* object, int32_t a, int32_t b, float c) {
    int32_t id = 0;
    ModuleFrame_SetChecked(
        accessor, [&](ScriptSelfRefGuard* guard) { id = ModuleFrame_ResolvedObjectId(guard, object); },
        [&](MultiModuleComponent* component, ScriptSelfRefGuard*) {
            ModuleObjectRecordList& records =
                MultiModuleComponent_OpenSettingsForWrite<ModuleBlock04B>(component)->records;
            ModuleObjectRecordList_DropStale(records);
            const ModuleObjectRecord record{id, HoldA(a), b, HoldC(c)};
            LabeledArray_PushBack16(&records, &record);
        });
}

void Module04B_RemoveAt(ModuleAccessor* accessor, int32_t index) {
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [index](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               const uint64_t at = CheckedIndex(guard, c, index);
                               ModuleObjectRecordList_RemoveAt(
                                   MultiModuleComponent_OpenSettingsForWrite<ModuleBlock04B>(c)->records, at);
                           });
}

void Module04B_Remove(ModuleAccessor* accessor, ScriptObject* object) {
    int32_t id = 0;
    ModuleFrame_SetChecked(
        accessor, [&](ScriptSelfRefGuard* guard) { id = ModuleFrame_ResolvedObjectId(guard, object); },
        [&](MultiModuleComponent* c, ScriptSelfRefGuard*) {
            ModuleObjectRecordList_RemoveObject(
                MultiModuleComponent_OpenSettingsForWrite<ModuleBlock04B>(c)->records, id);
        });
}

// The object is stored as its id without resolving it (0 for null).
void Module04B_SetObjectAt(ModuleAccessor* accessor, int32_t index, ScriptObject* object) {
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    ModuleFrame_SetChecked(
        accessor, &ModuleFrame_NoCheck, [index, id](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
            const uint64_t at = CheckedIndex(guard, c, index);
            MultiModuleComponent_OpenSettingsForWrite<ModuleBlock04B>(c)->records.data[at].objectId = id;
        });
}

template <auto kMember, class T, T (*kHold)(T)>
void Module04B_SetAt(ModuleAccessor* accessor, int32_t index, T value) {
    ModuleFrame_SetChecked(
        accessor, &ModuleFrame_NoCheck, [index, value](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
            const uint64_t at = CheckedIndex(guard, c, index);
            MultiModuleComponent_OpenSettingsForWrite<ModuleBlock04B>(c)->records.data[at].*kMember =
                kHold(value);
        });
}

// The getters read in the setter frame: a null component raises.
template <auto kMember, class T>
T Module04B_GetAt(ModuleAccessor* accessor, int32_t index) {
    T read{};
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [&](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               read = Records(c).data[CheckedIndex(guard, c, index)].*kMember;
                           });
    return read;
}

ScriptObject* Module04B_GetObjectAt(ModuleAccessor* accessor, int32_t index) {
    ScriptObject* held = nullptr;
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [&](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               const int32_t id = Records(c).data[CheckedIndex(guard, c, index)].objectId;
                               ScriptSlot_Store(&held, InstanceId_ToManagedWrapper(id));
                           });
    return held;
}

#define ORRERY_MODULE04B(name) ORRERY_MODULE_BLOCK_PREFIX(04B) "::" name

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(04B),
    Binding(ORRERY_MODULE04B("GetRecordCount"), &Module04B_Count),
    Binding(ORRERY_MODULE04B("AddRecord"), &Module04B_Add),
    Binding(ORRERY_MODULE04B("RemoveRecordAt"), &Module04B_RemoveAt),
    Binding(ORRERY_MODULE04B("RemoveRecordsOf"), &Module04B_Remove),
    Binding(ORRERY_MODULE04B("SetObjectAt"), &Module04B_SetObjectAt),
    Binding(ORRERY_MODULE04B("SetIntegerAAt"), &Module04B_SetAt<&ModuleObjectRecord::a, int32_t, &HoldA>),
    Binding(ORRERY_MODULE04B("SetIntegerBAt"), &Module04B_SetAt<&ModuleObjectRecord::b, int32_t, &KeepB>),
    Binding(ORRERY_MODULE04B("SetFloatCAt"), &Module04B_SetAt<&ModuleObjectRecord::c, float, &HoldC>),
    Binding(ORRERY_MODULE04B("GetObjectAt"), &Module04B_GetObjectAt),
    Binding(ORRERY_MODULE04B("GetIntegerAAt"), &Module04B_GetAt<&ModuleObjectRecord::a, int32_t>),
    Binding(ORRERY_MODULE04B("GetIntegerBAt"), &Module04B_GetAt<&ModuleObjectRecord::b, int32_t>),
    Binding(ORRERY_MODULE04B("GetFloatCAt"), &Module04B_GetAt<&ModuleObjectRecord::c, float>),
};

#undef ORRERY_MODULE04B

}  // namespace

BindingTable Module04BBindings_Table() { return kBindings; }
void Module04BBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
