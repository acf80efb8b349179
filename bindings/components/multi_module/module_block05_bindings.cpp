#include "bindings/components/multi_module/module_block05_bindings.h"

namespace orrery {
namespace {

ORRERY_MODULE_FIELD(Enabled, ModuleBlock05, uint8_t, block05.enabled)
ORRERY_MODULE_FIELD(P02, ModuleBlock05, int32_t, block05.property02)
ORRERY_MODULE_FIELD(P03, ModuleBlock05, int32_t, block05.property03)
ORRERY_MODULE_FIELD(P04, ModuleBlock05, float, block05.property04)
ORRERY_MODULE_FIELD(P05, ModuleBlock05, int32_t, block05.property05)
ORRERY_MODULE_FIELD(P06, ModuleBlock05, int32_t, block05.property06)
ORRERY_MODULE_FIELD(P07, ModuleBlock05, int32_t, block05.property07)
ORRERY_MODULE_FIELD(P08, ModuleBlock05, int32_t, block05.property08)
ORRERY_MODULE_FIELD(P09, ModuleBlock05, ModuleValue32, block05.property09)
ORRERY_MODULE_FIELD(P10, ModuleBlock05, float, block05.property09.second)
ORRERY_MODULE_FIELD(P11, ModuleBlock05, ModuleValue32, block05.property11)
ORRERY_MODULE_FIELD(P12, ModuleBlock05, float, block05.property11.second)
ORRERY_MODULE_FIELD(P13, ModuleBlock05, float, block05.property13)
ORRERY_MODULE_FIELD(P14, ModuleBlock05, int32_t, block05.property14)
ORRERY_MODULE_FIELD(P15, ModuleBlock05, int32_t, block05.property15)
ORRERY_MODULE_FIELD(P17, ModuleBlock05, float, block05.property17[0])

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

void Module05_RemoveAt(ModuleAccessor* accessor, int32_t index) {
    ModuleFrame_SetChecked(
        accessor, &ModuleFrame_NoCheck, [index](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
            ModuleFrame_CheckListIndex(guard, Objects(c).count, index);
            ModuleObjectIdList_RemoveAt(MultiModuleComponent_OpenSettingsForWrite<ModuleBlock05>(c)->objects,
                                        index);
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

#define ORRERY_MODULE05 "Orrery.MultiModuleComponent.Module05"

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "enabled", &ModuleGet_Bool<Enabled>, &ModuleSet_Bool<Enabled>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property02", &ModuleGet_Int<P02>,
                           (&ModuleSet_IntClamp<P02, 0, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property03", &ModuleGet_Int<P03>,
                           (&ModuleSet_IntClamp<P03, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property04", &ModuleGet_Float<P04>,
                           (&ModuleSet_FloatClamp<P04, kModule05FloatLower, kModule05FloatUpper>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property05", &ModuleGet_Int<P05>,
                           (&ModuleSet_IntClamp<P05, 1, 511>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property06", &ModuleGet_Int<P06>,
                           (&ModuleSet_IntClamp<P06, 1, 511>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property07", &ModuleGet_Int<P07>,
                           (&ModuleSet_IntClamp<P07, 0, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property08", (&ModuleGet_Int<P08, kModule05Property08Default>),
                           (&ModuleSet_IntClamp<P08, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property09", &ModuleGet_Mv<P09>,
                           (&ModuleSet_MvClamp<P09, kModule05Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property10", &ModuleGet_Float<P10>,
                           (&ModuleSet_MvScalarClamp<P09, kModule05Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property11", &ModuleGet_Mv<P11>,
                           (&ModuleSet_MvClamp<P11, kModule05Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property12", &ModuleGet_Float<P12>,
                           (&ModuleSet_MvScalarClamp<P11, kModule05Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property13", &ModuleGet_FloatToInt<P13>,
                           (&ModuleSet_IntToFloatClamp<P13, kModule05FloatLower, kModule05FloatUpper>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property14", &ModuleGet_Int<P14>, &ModuleSet_Int<P14>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property15", &ModuleGet_Int<P15>, &ModuleSet_Int<P15>),
    Binding(ORRERY_MODULE05 "::get_objectCount", &Module05_Count),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE05, "property17", &ModuleGet_Vec2<P17>, &ModuleSet_Vec2Min<P17>),
    Binding(ORRERY_MODULE05 "::AddObject", &Module05_Add),
    Binding(ORRERY_MODULE05 "::RemoveObjectAt", &Module05_RemoveAt),
    Binding(ORRERY_MODULE05 "::SetObjectAt", &Module05_SetAt),
    Binding(ORRERY_MODULE05 "::GetObjectAt", &Module05_GetAt),
};

#undef ORRERY_MODULE05

}  // namespace

BindingTable Module05Bindings_Table() { return kBindings; }
void Module05Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
