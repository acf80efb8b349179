#include "bindings/components/multi_module/module_block02_bindings.h"

namespace orrery {
namespace {

// A reference field and the cache word of its group.
#define ORRERY_MODULE02_REFERENCE(Name, member, cache)                                          \
    struct Name {                                                                               \
        using Block = ModuleBlock02;                                                            \
        static int32_t* In(MultiModuleComponent* c) { return &c->settings->block02.member; }    \
        static uint64_t* Cache(MultiModuleComponent* c) { return &c->settings->block02.cache; } \
    };

ORRERY_MODULE_FIELD(Enabled, ModuleBlock02, uint8_t, block02.enabled)
ORRERY_MODULE_FIELD(P02, ModuleBlock02, int32_t, block02.property02)
ORRERY_MODULE_FIELD(P03, ModuleBlock02, float, block02.property03)
ORRERY_MODULE_FIELD(P04, ModuleBlock02, float, block02.property04)
ORRERY_MODULE_FIELD(P05, ModuleBlock02, float, block02.property05)
ORRERY_MODULE_FIELD(P06, ModuleBlock02, uint8_t, block02.property06)
ORRERY_MODULE_FIELD(P07, ModuleBlock02, float, block02.property07)
ORRERY_MODULE_FIELD(P08, ModuleBlock02, int32_t, block02.property08)
ORRERY_MODULE_FIELD(P09, ModuleBlock02, float, block02.property09)
ORRERY_MODULE_FIELD(P10, ModuleBlock02, ModuleValue32, block02.property10)
ORRERY_MODULE_FIELD(P11, ModuleBlock02, float, block02.property10.second)
ORRERY_MODULE_FIELD(P12, ModuleBlock02, float, block02.property12)
ORRERY_MODULE_FIELD(P13, ModuleBlock02, float, block02.property13)
ORRERY_MODULE_FIELD(P14, ModuleBlock02, float, block02.property14)
ORRERY_MODULE_FIELD(P15, ModuleBlock02, float, block02.property15[0])
ORRERY_MODULE_FIELD(P16, ModuleBlock02, int32_t, block02.property16)
ORRERY_MODULE02_REFERENCE(P17, property17, cacheA)
ORRERY_MODULE02_REFERENCE(P18, property18, cacheA)
ORRERY_MODULE02_REFERENCE(P19, property19, cacheA)
ORRERY_MODULE02_REFERENCE(P20, property20, cacheB)
ORRERY_MODULE02_REFERENCE(P21, property21, cacheB)
ORRERY_MODULE_FIELD(P22, ModuleBlock02, uint8_t, block02.property22)
ORRERY_MODULE_FIELD(P23, ModuleBlock02, int32_t, block02.property23)
ORRERY_MODULE_FIELD(P24, ModuleBlock02, uint8_t, block02.property24)
ORRERY_MODULE_FIELD(P25, ModuleBlock02, float, block02.property25)
ORRERY_MODULE_FIELD(P26, ModuleBlock02, int32_t, block02.property26)
ORRERY_MODULE_FIELD(P27, ModuleBlock02, float, block02.property27)
ORRERY_MODULE_FIELD(P28, ModuleBlock02, ModuleValue32, block02.property28)
ORRERY_MODULE_FIELD(P29, ModuleBlock02, float, block02.property28.second)
ORRERY_MODULE_FIELD(P30, ModuleBlock02, float, block02.property30)
ORRERY_MODULE_FIELD(P31, ModuleBlock02, int32_t, block02.property31)
ORRERY_MODULE_FIELD(P32, ModuleBlock02, float, block02.property32)
ORRERY_MODULE_FIELD(P33, ModuleBlock02, ModuleValue32, block02.property33)
ORRERY_MODULE_FIELD(P34, ModuleBlock02, float, block02.property33.second)
ORRERY_MODULE_FIELD(P35, ModuleBlock02, float, block02.property35)
ORRERY_MODULE_FIELD(P36, ModuleBlock02, float, block02.property36[0])
ORRERY_MODULE_FIELD(P37, ModuleBlock02, float, block02.property37[0])
ORRERY_MODULE_FIELD(P38, ModuleBlock02, float, block02.property38[0])
ORRERY_MODULE02_REFERENCE(P39, property39, cacheC)
ORRERY_MODULE_FIELD(P40, ModuleBlock02, int32_t, block02.property40)
ORRERY_MODULE_FIELD(P41, ModuleBlock02, float, block02.property41)
ORRERY_MODULE_FIELD(P42, ModuleBlock02, uint8_t, block02.property42)
ORRERY_MODULE_FIELD(P43, ModuleBlock02, uint8_t, block02.property43)
ORRERY_MODULE_FIELD(P44, ModuleBlock02, uint8_t, block02.property44)
ORRERY_MODULE_FIELD(P45, ModuleBlock02, int32_t, block02.property45)

#undef ORRERY_MODULE02_REFERENCE

#define ORRERY_MODULE02_PREFIX "Orrery.MultiModuleComponent.Module02"

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "enabled", &ModuleGet_Bool<Enabled>,
                           &ModuleSet_Bool<Enabled>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property02", &ModuleGet_Int<P02>,
                           (&ModuleSet_IntClamp<P02, 0, 20>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property03", &ModuleGet_Float<P03>,
                           (&ModuleSet_FloatClamp<P03, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property04", &ModuleGet_Float<P04>,
                           (&ModuleSet_FloatClamp<P04, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property05", &ModuleGet_Float<P05>,
                           (&ModuleSet_FloatMin<P05, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property06", &ModuleGet_Bool<P06>, &ModuleSet_Bool<P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property07", &ModuleGet_Float<P07>,
                           (&ModuleSet_FloatClamp<P07, kModuleLimitL1, kModuleLimitH4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property08", &ModuleGet_Int<P08>,
                           (&ModuleSet_IntClamp<P08, 0, 3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property09", &ModuleGet_Float<P09>,
                           (&ModuleSet_FloatClamp<P09, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property10", &ModuleGet_Mv<P10>, &ModuleSet_Mv<P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property11", &ModuleGet_Float<P11>,
                           &ModuleSet_MvScalar<P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property12", &ModuleGet_Float<P12>,
                           (&ModuleSet_FloatClamp<P12, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property13", &ModuleGet_Float<P13>,
                           (&ModuleSet_FloatClamp<P13, 0.0f, kModuleLimitH2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property14", &ModuleGet_Float<P14>,
                           (&ModuleSet_FloatMin<P14, 0.0f>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property15", &ModuleGet_Vec3<P15>,
                           &ModuleSet_Vec3Clamp<P15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property16", &ModuleGet_Int<P16>,
                           (&ModuleSet_IntClamp<P16, 0, 2>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property17", &ModuleGet_ObjRef<P17>,
                           &ModuleSet_ObjRef<P17>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property18", &ModuleGet_ObjRef<P18>,
                           &ModuleSet_ObjRef<P18>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property19", &ModuleGet_ObjRef<P19>,
                           &ModuleSet_ObjRef<P19>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property20", &ModuleGet_ObjRef<P20>,
                           &ModuleSet_ObjRef<P20>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property21", &ModuleGet_ObjRef<P21>,
                           &ModuleSet_ObjRef<P21>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property22", &ModuleGet_Bool<P22>, &ModuleSet_Bool<P22>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property23", &ModuleGet_Int<P23>,
                           (&ModuleSet_IntClamp<P23, 0>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property24", &ModuleGet_Bool<P24>, &ModuleSet_Bool<P24>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property25", &ModuleGet_Float<P25>,
                           &ModuleSet_Float<P25>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property26", &ModuleGet_Int<P26>,
                           (&ModuleSet_IntClamp<P26, 0, 3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property27", &ModuleGet_Float<P27>,
                           (&ModuleSet_FloatClamp<P27, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property28", &ModuleGet_Mv<P28>, &ModuleSet_Mv<P28>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property29", &ModuleGet_Float<P29>,
                           &ModuleSet_MvScalar<P28>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property30", &ModuleGet_Float<P30>,
                           (&ModuleSet_FloatClamp<P30, 0.0f, kModuleLimitH3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property31", &ModuleGet_Int<P31>,
                           (&ModuleSet_IntClamp<P31, 0, 3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property32", &ModuleGet_Float<P32>,
                           (&ModuleSet_FloatClamp<P32, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property33", &ModuleGet_Mv<P33>, &ModuleSet_Mv<P33>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property34", &ModuleGet_Float<P34>,
                           &ModuleSet_MvScalar<P33>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property35", &ModuleGet_Float<P35>,
                           (&ModuleSet_FloatClamp<P35, kModuleLimitL1, kModuleLimitH4>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property36", &ModuleGet_Vec3<P36>, &ModuleSet_Vec3<P36>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property37", &ModuleGet_Vec3<P37>, &ModuleSet_Vec3<P37>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property38", &ModuleGet_Vec3<P38>, &ModuleSet_Vec3<P38>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property39", &ModuleGet_ObjRef<P39>,
                           &ModuleSet_ObjRef<P39>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property40",
                           (&ModuleGet_Int<P40, kModule02Property40Default>),
                           (&ModuleSet_IntClamp<P40, 0, 3>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property41", &ModuleGet_Float<P41>,
                           (&ModuleSet_FloatClamp<P41, 0.0f, kModuleLimitH1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property42", &ModuleGet_Bool<P42>, &ModuleSet_Bool<P42>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property43", &ModuleGet_Bool<P43>, &ModuleSet_Bool<P43>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property44", &ModuleGet_Bool<P44>, &ModuleSet_Bool<P44>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE02_PREFIX, "property45", &ModuleGet_Int<P45>,
                           (&ModuleSet_IntClamp<P45, 0, 7>)),
};

#undef ORRERY_MODULE02_PREFIX

}  // namespace

BindingTable Module02Bindings_Table() { return kBindings; }
void Module02Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
