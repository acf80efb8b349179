#include "bindings/components/multi_module/module_blocks_03_04_bindings.h"

#include "bindings/components/multi_module/module_block02_bindings.h"

namespace orrery {
namespace {

// ---- The 4-byte value struct ------------------------------------------------------

// The field into the result buffer; 0 for a null component.
template <class Field>
void ModuleGet_IntOut(ModuleAccessor* accessor, ModuleInt32Value* result) {
    const int32_t value = ModuleGet_Int<Field>(accessor);
    if (result != nullptr) result->value = value;
}

template <class Field>
void ModuleSet_IntValue(ModuleAccessor* accessor, ModuleInt32Value value) {
    ModuleSet_Int<Field>(accessor, value.value);
}

// ---- The lenient list shapes --------------------------------------------------------
// List::Block is the block; List::In(c) its ModuleObjectIdList.

template <class List>
void ModuleList_Add(ModuleAccessor* accessor, ScriptObject* object) {
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [id](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               if (!MultiModuleComponent_AppendValue<typename List::Block>(c, id))
                                   ModuleFrame_RaiseListFull(guard, static_cast<int64_t>(List::In(c)->count));
                           });
}

// The block is opened before the index is tested; an index outside the list
// stops there, without an error or the live check.
template <class List>
void ModuleList_RemoveAt(ModuleAccessor* accessor, int32_t index) {
    ModuleFrame_Set(accessor, [index](MultiModuleComponent* c) {
        ModuleField_Open<List>(c);
        if (ModuleObjectIdList_RemoveAt(*List::In(c), index)) MultiModuleComponent_RunLiveCheck(c);
    });
}

template <class List>
void ModuleList_Remove(ModuleAccessor* accessor, ScriptObject* object) {
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    ModuleFrame_Set(accessor, [id](MultiModuleComponent* c) {
        MultiModuleComponent_RemoveValue<typename List::Block>(c, id);
    });
}

template <class List>
void ModuleList_SetAt(ModuleAccessor* accessor, int32_t index, ScriptObject* object) {
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [index, id](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               ModuleField_Open<List>(c);
                               if (!ModuleObjectIdList_SetAtPadded(*List::In(c), index, id))
                                   ModuleFrame_RaiseListFull(guard, index);
                               MultiModuleComponent_RunLiveCheck(c);
                           });
}

// Reads in the setter frame: a null component raises; nothing is
// synchronised, written or notified.
template <class List>
ScriptObject* ModuleList_GetAt(ModuleAccessor* accessor, int32_t index) {
    ScriptObject* held = nullptr;
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        const int32_t id = static_cast<int32_t>(ModuleObjectIdList_IdAt(*List::In(c), index));
        ScriptSlot_Store(&held, InstanceId_ToManagedWrapper(id));
    });
    return held;
}

template <class List>
int32_t ModuleList_Count(ModuleAccessor* accessor) {
    int32_t count = 0;
    ModuleFrame_Set(accessor,
                    [&](MultiModuleComponent* c) { count = static_cast<int32_t>(List::In(c)->count); });
    return count;
}

#define ORRERY_MODULE_LIST_OPERATIONS(prefix, List)                     \
    Binding(prefix "::AddObject", &ModuleList_Add<List>),               \
        Binding(prefix "::RemoveObjectAt", &ModuleList_RemoveAt<List>), \
        Binding(prefix "::RemoveObject", &ModuleList_Remove<List>),     \
        Binding(prefix "::SetObjectAt", &ModuleList_SetAt<List>),       \
        Binding(prefix "::GetObjectAt", &ModuleList_GetAt<List>),       \
        Binding(prefix "::GetObjectCount", &ModuleList_Count<List>)

// ---- Block 03 --------------------------------------------------------------------------

ORRERY_MODULE_FIELD(Enabled03, ModuleBlock03, uint8_t, block03.enabled)
ORRERY_MODULE_FIELD(B03P02, ModuleBlock03, int32_t, block03.property02)
ORRERY_MODULE_FIELD(B03P03, ModuleBlock03, int32_t, block03.property03)
ORRERY_MODULE_FIELD(B03P04, ModuleBlock03, ModuleValue32, block03.property04)
ORRERY_MODULE_FIELD(B03P05, ModuleBlock03, float, block03.property04.second)
ORRERY_MODULE_FIELD(B03P06, ModuleBlock03, ModuleValue32, block03.property06)
ORRERY_MODULE_FIELD(B03P07, ModuleBlock03, float, block03.property06.second)
ORRERY_MODULE_FIELD(B03P08, ModuleBlock03, ModuleValue32, block03.property08)
ORRERY_MODULE_FIELD(B03P09, ModuleBlock03, float, block03.property08.second)
ORRERY_MODULE_FIELD(B03P10, ModuleBlock03, float, block03.property10)
ORRERY_MODULE_FIELD(B03P11, ModuleBlock03, float, block03.property11)
ORRERY_MODULE_FIELD(B03P12, ModuleBlock03, int32_t, block03.property12)
ORRERY_MODULE_FIELD(B03P13, ModuleBlock03, uint8_t, block03.property13)
ORRERY_MODULE_FIELD(B03P14, ModuleBlock03, int32_t, block03.property14)
ORRERY_MODULE_FIELD(B03P15, ModuleBlock03, int32_t, block03.property15)
ORRERY_MODULE_FIELD(B03P16, ModuleBlock03, float, block03.property16)
ORRERY_MODULE_FIELD(B03P17, ModuleBlock03, float, block03.property17)
ORRERY_MODULE_FIELD(B03P18, ModuleBlock03, uint8_t, block03.property18)
ORRERY_MODULE_FIELD(B03P19, ModuleBlock03, float, block03.property19)
ORRERY_MODULE_FIELD(B03P20, ModuleBlock03, uint8_t, block03.property20)
ORRERY_MODULE_FIELD(B03P21, ModuleBlock03, uint8_t, block03.property21)
ORRERY_MODULE_FIELD(B03P22, ModuleBlock03, uint8_t, block03.property22)
ORRERY_MODULE_FIELD(B03P29, ModuleBlock03, uint8_t, block03.property29)
ORRERY_MODULE_FIELD(List03, ModuleBlock03, ModuleObjectIdList, block03.values)

#define ORRERY_MODULE03 "Orrery.MultiModuleComponent.Module03"

// In binding order: the list operations between properties 22 and 29.
const BindingEntry kBindings03[] = {
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "enabled", &ModuleGet_Bool<Enabled03>,
                           &ModuleSet_Bool<Enabled03>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property02", &ModuleGet_Int<B03P02>,
                           (&ModuleSet_IntClamp<B03P02, 0, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property03", &ModuleGet_Int<B03P03>,
                           (&ModuleSet_IntClamp<B03P03, 0, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property04", &ModuleGet_Mv<B03P04>,
                           (&ModuleSet_MvClamp<B03P04, kModule03PairH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property05", &ModuleGet_Float<B03P05>,
                           (&ModuleSet_MvScalarClamp<B03P04, kModule03PairH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property06", &ModuleGet_Mv<B03P06>,
                           (&ModuleSet_MvClamp<B03P06, kModule03PairH5>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property07", &ModuleGet_Float<B03P07>,
                           (&ModuleSet_MvScalarClamp<B03P06, kModule03PairH5>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property08", &ModuleGet_Mv<B03P08>,
                           (&ModuleSet_MvClamp<B03P08, kModule03PairH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property09", &ModuleGet_Float<B03P09>,
                           (&ModuleSet_MvScalarClamp<B03P08, kModule03PairH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property10", &ModuleGet_Float<B03P10>,
                           (&ModuleSet_FloatMin<B03P10, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property11", &ModuleGet_Float<B03P11>,
                           (&ModuleSet_FloatMin<B03P11, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property12", &ModuleGet_IntOut<B03P12>,
                           &ModuleSet_IntValue<B03P12>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property13", &ModuleGet_Bool<B03P13>, &ModuleSet_Bool<B03P13>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property14", &ModuleGet_Int<B03P14>,
                           (&ModuleSet_IntClamp<B03P14, 0>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property15", &ModuleGet_Int<B03P15>,
                           (&ModuleSet_IntClamp<B03P15, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property16", &ModuleGet_Float<B03P16>,
                           (&ModuleSet_FloatClamp<B03P16, kModuleLimitL1, kModuleLimitH4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property17", &ModuleGet_Float<B03P17>,
                           (&ModuleSet_FloatClamp<B03P17, kModuleLimitL1, kModuleLimitH4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property18", &ModuleGet_Bool<B03P18>, &ModuleSet_Bool<B03P18>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property19", &ModuleGet_Float<B03P19>,
                           (&ModuleSet_FloatMin<B03P19, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property20", &ModuleGet_Bool<B03P20>, &ModuleSet_Bool<B03P20>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property21", &ModuleGet_Bool<B03P21>, &ModuleSet_Bool<B03P21>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property22", &ModuleGet_Bool<B03P22>, &ModuleSet_Bool<B03P22>),
    ORRERY_MODULE_LIST_OPERATIONS(ORRERY_MODULE03, List03),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE03, "property29", &ModuleGet_Bool<B03P29>, &ModuleSet_Bool<B03P29>),
};

#undef ORRERY_MODULE03

// ---- Block 04 --------------------------------------------------------------------------

ORRERY_MODULE_FIELD(Enabled04, ModuleBlock04, uint8_t, block04.enabled)
ORRERY_MODULE_FIELD(B04P02, ModuleBlock04, int32_t, block04.property02)
ORRERY_MODULE_FIELD(B04P03, ModuleBlock04, int32_t, block04.property03)
ORRERY_MODULE_FIELD(B04P04, ModuleBlock04, int32_t, block04.property04)
ORRERY_MODULE_FIELD(B04P05, ModuleBlock04, int32_t, block04.property05)
ORRERY_MODULE_FIELD(B04P06, ModuleBlock04, int32_t, block04.property06)
ORRERY_MODULE_FIELD(B04P07, ModuleBlock04, float, block04.property07)
ORRERY_MODULE_FIELD(List04, ModuleBlock04, ModuleObjectIdList, block04.values)

#define ORRERY_MODULE04 "Orrery.MultiModuleComponent.Module04"

const BindingEntry kBindings04[] = {
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "enabled", &ModuleGet_Bool<Enabled04>,
                           &ModuleSet_Bool<Enabled04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "property02", &ModuleGet_Int<B04P02>,
                           (&ModuleSet_IntClamp<B04P02, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "property03", &ModuleGet_Int<B04P03>,
                           (&ModuleSet_IntClamp<B04P03, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "property04", &ModuleGet_Int<B04P04>,
                           (&ModuleSet_IntClamp<B04P04, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "property05", &ModuleGet_Int<B04P05>,
                           (&ModuleSet_IntClamp<B04P05, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "property06", &ModuleGet_Int<B04P06>,
                           (&ModuleSet_IntClamp<B04P06, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE04, "property07", &ModuleGet_Float<B04P07>,
                           (&ModuleSet_FloatClamp<B04P07, kModuleLimitL1, kModuleLimitH4>)),
    ORRERY_MODULE_LIST_OPERATIONS(ORRERY_MODULE04, List04),
};

#undef ORRERY_MODULE04
#undef ORRERY_MODULE_LIST_OPERATIONS

}  // namespace

BindingTable Module03Bindings_Table() { return kBindings03; }
BindingTable Module04Bindings_Table() { return kBindings04; }
void Modules03To04Bindings_Register() {
    BindingTable_Register(kBindings03);
    BindingTable_Register(kBindings04);
}

}  // namespace orrery
