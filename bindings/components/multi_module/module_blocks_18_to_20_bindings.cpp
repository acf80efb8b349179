#include "bindings/components/multi_module/module_blocks_18_to_20_bindings.h"

namespace orrery {
namespace {

// The object's instance id (0 for null) into the id field, without
// resolving it and without a cache to clear: a destroyed object's id may be
// stored.
template <class Field>
void ModuleSet_ObjRefPlain(ModuleAccessor* accessor, ScriptObject* object) {
    ModuleSet_Plain<Field, int32_t>(accessor, ManagedWrapper_ToInstanceId(object));
}

ORRERY_MODULE_FIELD(Enabled18, ModuleBlock18, uint8_t, block18.enabled)
ORRERY_MODULE_FIELD(B18P02, ModuleBlock18, uint8_t, block18.property02)
ORRERY_MODULE_FIELD(B18P03, ModuleBlock18, ModuleValue32, block18.property03)
ORRERY_MODULE_FIELD(B18P03S, ModuleBlock18, float, block18.property03.second)
ORRERY_MODULE_FIELD(B18P05, ModuleBlock18, ModuleValue32, block18.property05)
ORRERY_MODULE_FIELD(B18P05S, ModuleBlock18, float, block18.property05.second)
ORRERY_MODULE_FIELD(B18P07, ModuleBlock18, ModuleValue32, block18.property07)
ORRERY_MODULE_FIELD(B18P07S, ModuleBlock18, float, block18.property07.second)
ORRERY_MODULE_FIELD(B18P09, ModuleBlock18, float, block18.property09)
ORRERY_MODULE_FIELD(B18P10, ModuleBlock18, uint8_t, block18.property10)
ORRERY_MODULE_FIELD(B18P11, ModuleBlock18, int32_t, block18.property11)
ORRERY_MODULE_FIELD(B18P12, ModuleBlock18, float, block18.property12)
ORRERY_MODULE_FIELD(B18P13, ModuleBlock18, float, block18.property13)
ORRERY_MODULE_FIELD(B18P14, ModuleBlock18, int32_t, block18.property14)
ORRERY_MODULE_FIELD(B18P15, ModuleBlock18, ModuleValue32, block18.property15)
ORRERY_MODULE_FIELD(B18P15S, ModuleBlock18, float, block18.property15.second)
ORRERY_MODULE_FIELD(B18P17, ModuleBlock18, uint8_t, block18.property17)
ORRERY_MODULE_FIELD(B18P18, ModuleBlock18, ModuleValue32, block18.property18)
ORRERY_MODULE_FIELD(B18P18S, ModuleBlock18, float, block18.property18.second)
ORRERY_MODULE_FIELD(B18P20, ModuleBlock18, ModuleValue32, block18.property20)
ORRERY_MODULE_FIELD(B18P20S, ModuleBlock18, float, block18.property20.second)
ORRERY_MODULE_FIELD(B18P22, ModuleBlock18, ModuleValue32, block18.property22)
ORRERY_MODULE_FIELD(B18P22S, ModuleBlock18, float, block18.property22.second)
ORRERY_MODULE_FIELD(B18P24, ModuleBlock18, ModuleValue32, block18.property24)
ORRERY_MODULE_FIELD(B18P25, ModuleBlock18, ModuleValue32, block18.property25)
ORRERY_MODULE_FIELD(B18P26, ModuleBlock18, ModuleValue32, block18.property26)
ORRERY_MODULE_FIELD(Enabled19, ModuleBlock19, uint8_t, block19.enabled)
ORRERY_MODULE_FIELD(B19P02, ModuleBlock19, float, block19.property02)
ORRERY_MODULE_FIELD(B19P03, ModuleBlock19, uint8_t, block19.property03)
ORRERY_MODULE_FIELD(B19P04, ModuleBlock19, int32_t, block19.property04)
ORRERY_MODULE_FIELD(B19P05, ModuleBlock19, uint8_t, block19.property05)
ORRERY_MODULE_FIELD(B19P06, ModuleBlock19, uint8_t, block19.property06)
ORRERY_MODULE_FIELD(B19P07, ModuleBlock19, uint8_t, block19.property07)
ORRERY_MODULE_FIELD(B19P08, ModuleBlock19, ModuleValue32, block19.property08)
ORRERY_MODULE_FIELD(B19P08S, ModuleBlock19, float, block19.property08.second)
ORRERY_MODULE_FIELD(B19P10, ModuleBlock19, ModuleValue32, block19.property10)
ORRERY_MODULE_FIELD(B19P10S, ModuleBlock19, float, block19.property10.second)
ORRERY_MODULE_FIELD(B19P12, ModuleBlock19, int32_t, block19.property12)
ORRERY_MODULE_FIELD(Enabled20, ModuleBlock20, uint8_t, block20.enabled)
ORRERY_MODULE_FIELD(B20P02, ModuleBlock20, int32_t, block20.property02)
ORRERY_MODULE_FIELD(B20P03, ModuleBlock20, float, block20.property03)
ORRERY_MODULE_FIELD(B20P04, ModuleBlock20, ModuleValue32, block20.property04)
ORRERY_MODULE_FIELD(B20P04S, ModuleBlock20, float, block20.property04.second)
ORRERY_MODULE_FIELD(B20P06, ModuleBlock20, float, block20.property06)
ORRERY_MODULE_FIELD(B20P07, ModuleBlock20, int32_t, block20.property07)
ORRERY_MODULE_FIELD(B20P08, ModuleBlock20, float, block20.property08[0])
ORRERY_MODULE_FIELD(B20P09, ModuleBlock20, uint8_t, block20.property09)
ORRERY_MODULE_FIELD(B20P10, ModuleBlock20, uint8_t, block20.property10)
ORRERY_MODULE_FIELD(B20P11, ModuleBlock20, uint8_t, block20.property11)
ORRERY_MODULE_FIELD(B20P12, ModuleBlock20, uint8_t, block20.property12)
ORRERY_MODULE_FIELD(B20P13, ModuleBlock20, uint8_t, block20.property13)
ORRERY_MODULE_FIELD(B20P14, ModuleBlock20, ModuleValueQuad, block20.property14)
ORRERY_MODULE_FIELD(B20P15, ModuleBlock20, ModuleValue32, block20.property15)
ORRERY_MODULE_FIELD(B20P15S, ModuleBlock20, float, block20.property15.second)
ORRERY_MODULE_FIELD(B20P17, ModuleBlock20, ModuleValueQuad, block20.property17)
ORRERY_MODULE_FIELD(B20P18, ModuleBlock20, uint8_t, block20.property18)
ORRERY_MODULE_FIELD(B20P19, ModuleBlock20, int32_t, block20.property19)
ORRERY_MODULE_FIELD(B20P20, ModuleBlock20, float, block20.property20)
ORRERY_MODULE_FIELD(B20P21, ModuleBlock20, uint8_t, block20.property21)
ORRERY_MODULE_FIELD(B20P22, ModuleBlock20, uint8_t, block20.property22)

#define ORRERY_MODULE_PREFIX(block) "Orrery.MultiModuleComponent.Module" block

// Block by block, each in binding order.
const BindingEntry kBindings[] = {
    // Block 18.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "enabled", &ModuleGet_Bool<Enabled18>,
                           &ModuleSet_Bool<Enabled18>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property02", &ModuleGet_Bool<B18P02>,
                           &ModuleSet_Bool<B18P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property03", &ModuleGet_Mv<B18P03>,
                           (&ModuleSet_MvClamp<B18P03, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property04", &ModuleGet_Float<B18P03S>,
                           (&ModuleSet_MvScalarClamp<B18P03, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property05", &ModuleGet_Mv<B18P05>,
                           (&ModuleSet_MvClamp<B18P05, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property06", &ModuleGet_Float<B18P05S>,
                           (&ModuleSet_MvScalarClamp<B18P05, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property07", &ModuleGet_Mv<B18P07>,
                           (&ModuleSet_MvClamp<B18P07, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property08", &ModuleGet_Float<B18P07S>,
                           (&ModuleSet_MvScalarClamp<B18P07, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property09", &ModuleGet_Float<B18P09>,
                           (&ModuleSet_FloatClamp<B18P09, kModule18Limit1, kModule18Limit2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property10", &ModuleGet_EnumBool<B18P10>,
                           &ModuleSet_Bool<B18P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property11", &ModuleGet_Int<B18P11>,
                           (&ModuleSet_IntClamp<B18P11, 1, 4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property12", &ModuleGet_Float<B18P12>,
                           (&ModuleSet_FloatClamp<B18P12, 0.0f, kModule18Limit3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property13", &ModuleGet_Float<B18P13>,
                           (&ModuleSet_FloatClamp<B18P13, kModule18Limit3, kModule18Limit4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property14", &ModuleGet_Int<B18P14>,
                           (&ModuleSet_IntClamp<B18P14, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property15", &ModuleGet_Mv<B18P15>,
                           (&ModuleSet_MvClamp<B18P15, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property16", &ModuleGet_Float<B18P15S>,
                           (&ModuleSet_MvScalarClamp<B18P15, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property17", &ModuleGet_Bool<B18P17>,
                           &ModuleSet_Bool<B18P17>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property18", &ModuleGet_Mv<B18P18>,
                           (&ModuleSet_MvClamp<B18P18, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property19", &ModuleGet_Float<B18P18S>,
                           (&ModuleSet_MvScalarClamp<B18P18, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property20", &ModuleGet_Mv<B18P20>,
                           (&ModuleSet_MvClamp<B18P20, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property21", &ModuleGet_Float<B18P20S>,
                           (&ModuleSet_MvScalarClamp<B18P20, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property22", &ModuleGet_Mv<B18P22>,
                           (&ModuleSet_MvClamp<B18P22, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property23", &ModuleGet_Float<B18P22S>,
                           (&ModuleSet_MvScalarClamp<B18P22, kModule18Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property24", &ModuleGet_Mv<B18P24>,
                           &ModuleSet_Mv<B18P24>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property25", &ModuleGet_Mv<B18P25>,
                           &ModuleSet_Mv<B18P25>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("18"), "property26", &ModuleGet_Mv<B18P26>,
                           &ModuleSet_Mv<B18P26>),
    // Block 19.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "enabled", &ModuleGet_Bool<Enabled19>,
                           &ModuleSet_Bool<Enabled19>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property02", &ModuleGet_Float<B19P02>,
                           (&ModuleSet_FloatClamp<B19P02, 0.0f, kModule18Limit3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property03", &ModuleGet_Bool<B19P03>,
                           &ModuleSet_Bool<B19P03>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property04", &ModuleGet_ObjRef<B19P04>,
                           &ModuleSet_ObjRefPlain<B19P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property05", &ModuleGet_Bool<B19P05>,
                           &ModuleSet_Bool<B19P05>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property06", &ModuleGet_Bool<B19P06>,
                           &ModuleSet_Bool<B19P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property07", &ModuleGet_Bool<B19P07>,
                           &ModuleSet_Bool<B19P07>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property08", &ModuleGet_Mv<B19P08>,
                           &ModuleSet_MvMin0<B19P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property09", &ModuleGet_Float<B19P08S>,
                           &ModuleSet_MvScalarMin0<B19P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property10", &ModuleGet_Mv<B19P10>,
                           &ModuleSet_MvMin0<B19P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property11", &ModuleGet_Float<B19P10S>,
                           &ModuleSet_MvScalarMin0<B19P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("19"), "property12", &ModuleGet_Int<B19P12>,
                           (&ModuleSet_IntClamp<B19P12, 0>)),
    // Block 20.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "enabled", &ModuleGet_Bool<Enabled20>,
                           &ModuleSet_Bool<Enabled20>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property02", &ModuleGet_Int<B20P02>,
                           (&ModuleSet_IntClamp<B20P02, 0, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property03", &ModuleGet_Float<B20P03>,
                           (&ModuleSet_FloatClamp<B20P03, 0.0f, kModule18Limit3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property04", &ModuleGet_Mv<B20P04>,
                           (&ModuleSet_MvClamp<B20P04, kModule20Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property05", &ModuleGet_Float<B20P04S>,
                           (&ModuleSet_MvScalarClamp<B20P04, kModule20Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property06", &ModuleGet_Float<B20P06>,
                           (&ModuleSet_FloatMin<B20P06, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property07", &ModuleGet_Int<B20P07>,
                           (&ModuleSet_IntClamp<B20P07, 0, 4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property08", &ModuleGet_Vec2<B20P08>,
                           &ModuleSet_Vec2<B20P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property09", &ModuleGet_Bool<B20P09>,
                           &ModuleSet_Bool<B20P09>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property10", &ModuleGet_Bool<B20P10>,
                           &ModuleSet_Bool<B20P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property11", &ModuleGet_Bool<B20P11>,
                           &ModuleSet_Bool<B20P11>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property12", &ModuleGet_Bool<B20P12>,
                           &ModuleSet_Bool<B20P12>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property13", &ModuleGet_Bool<B20P13>,
                           &ModuleSet_Bool<B20P13>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property14", &ModuleGet_MvQuad<B20P14>,
                           &ModuleSet_MvQuad<B20P14>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property15", &ModuleGet_Mv<B20P15>,
                           &ModuleSet_MvMin0<B20P15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property16", &ModuleGet_Float<B20P15S>,
                           &ModuleSet_MvScalarMin0<B20P15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property17", &ModuleGet_MvQuad<B20P17>,
                           &ModuleSet_MvQuad<B20P17>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property18", &ModuleGet_Bool<B20P18>,
                           &ModuleSet_Bool<B20P18>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property19", &ModuleGet_Int<B20P19>,
                           (&ModuleSet_IntClamp<B20P19, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property20", &ModuleGet_Float<B20P20>,
                           (&ModuleSet_FloatMin<B20P20, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property21", &ModuleGet_Bool<B20P21>,
                           &ModuleSet_Bool<B20P21>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("20"), "property22", &ModuleGet_Bool<B20P22>,
                           &ModuleSet_Bool<B20P22>),
};

#undef ORRERY_MODULE_PREFIX

}  // namespace

BindingTable Modules18To20Bindings_Table() { return kBindings; }
void Modules18To20Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
