#include "bindings/components/multi_module/module_block05_bindings.h"

namespace orrery {
namespace {

ModuleObjectIdList& Objects(MultiModuleComponent* c) { return c->settings->block05.objects; }

// The integer as the nearest float, then clamped as a float.
template <class Field, float kLower, float kUpper>
void ModuleSet_IntToFloatClamp(ModuleAccessor* accessor, int32_t value) {
    ModuleSet_FloatClamp<Field, kLower, kUpper>(accessor, static_cast<float>(value));
}

int32_t Module05_Count(ModuleAccessor* accessor) {
    return ModuleFrame_Get(accessor, 0,
                           [](MultiModuleComponent* c) { return static_cast<int32_t>(Objects(c).count); });
}

void Module05_Add(ModuleAccessor* accessor, ScriptObject* object) {
    int32_t id = 0;
    ModuleFrame_SetChecked(
        accessor, [&](ScriptSelfRefGuard* guard) { id = ModuleFrame_ResolvedObjectId(guard, object); },
        [&](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
            ModuleObjectIdList& list = MultiModuleComponent_OpenSettingsForWrite<ModuleBlock05>(c)->objects;
            if (list.count == 1 && list.data[0] == 0) list.count = 0;
            if (!ModuleObjectIdList_Add(list, static_cast<uint32_t>(id)))
                ModuleFrame_RaiseListFull(guard, static_cast<int64_t>(list.count));
        });
}

// The object is stored as its id without resolving it (0 for null).
void Module05_SetAt(ModuleAccessor* accessor, int32_t index, ScriptObject* object) {
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    ModuleFrame_SetChecked(
        accessor, &ModuleFrame_NoCheck, [index, id](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
            const uint64_t at = ModuleFrame_CheckListIndex(guard, Objects(c).count, index);
            MultiModuleComponent_OpenSettingsForWrite<ModuleBlock05>(c)->objects.data[at] = id;
        });
}

// Reads in the setter frame: a null component raises.
ScriptObject* Module05_GetAt(ModuleAccessor* accessor, int32_t index) {
    ScriptObject* held = nullptr;
    ModuleFrame_SetChecked(
        accessor, &ModuleFrame_NoCheck, [&](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
            const uint64_t at = ModuleFrame_CheckListIndex(guard, Objects(c).count, index);
            ScriptSlot_Store(&held, InstanceId_ToManagedWrapper(static_cast<int32_t>(Objects(c).data[at])));
        });
    return held;
}

#define ORRERY_MODULE05 ORRERY_MODULE_BLOCK_PREFIX(05)

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(05),
    ORRERY_MODULE_ROW(05, property02, ModuleGet_Int, ModuleSet_IntClamp, 0, 1),
    ORRERY_MODULE_ROW(05, property03, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_ROW(05, property04, ModuleGet_Float, ModuleSet_FloatClamp, kModule05FloatLower,
                      kModule05FloatUpper),
    ORRERY_MODULE_ROW(05, property05, ModuleGet_Int, ModuleSet_IntClamp, 1, 511),
    ORRERY_MODULE_ROW(05, property06, ModuleGet_Int, ModuleSet_IntClamp, 1, 511),
    ORRERY_MODULE_ROW(05, property07, ModuleGet_Int, ModuleSet_IntClamp, 0, 1),
    ORRERY_MODULE_PROPERTY(
        ORRERY_MODULE05, "property08",
        (&ModuleGet_Int<ModuleField<&ModuleBlock05::property08>, kModule05Property08Default>),
        (&ModuleSet_IntClamp<ModuleField<&ModuleBlock05::property08>, 0, 2>)),
    ORRERY_MODULE_VALUE_ROWS(05, property09, property10, kModule05Pair),
    ORRERY_MODULE_VALUE_ROWS(05, property11, property12, kModule05Pair),
    ORRERY_MODULE_ROW(05, property13, ModuleGet_FloatToInt, ModuleSet_IntToFloatClamp, kModule05FloatLower,
                      kModule05FloatUpper),
    ORRERY_MODULE_ROW(05, property14, ModuleGet_Int, ModuleSet_Int),
    ORRERY_MODULE_ROW(05, property15, ModuleGet_Int, ModuleSet_Int),
    Binding(ORRERY_MODULE05 "::get_objectCount", &Module05_Count),
    ORRERY_MODULE_ROW(05, property17, ModuleGet_Vec2, ModuleSet_Vec2Min),
    Binding(ORRERY_MODULE05 "::AddObject", &Module05_Add),
    Binding(ORRERY_MODULE05 "::RemoveObjectAt",
            &ModuleCheckedList_RemoveAt<ModuleField<&ModuleBlock05::objects>>),
    Binding(ORRERY_MODULE05 "::SetObjectAt", &Module05_SetAt),
    Binding(ORRERY_MODULE05 "::GetObjectAt", &Module05_GetAt),
};

#undef ORRERY_MODULE05

}  // namespace

BindingTable Module05Bindings_Table() { return kBindings; }
void Module05Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
