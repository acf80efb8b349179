#include "bindings/components/multi_module/module_block02_bindings.h"

namespace orrery {
namespace {

// An object reference and the cache word of its group.
template <auto kMember, uint64_t ModuleBlock02::*kCache>
struct GroupReference : ModuleField<kMember> {
    static uint64_t* Cache(MultiModuleComponent* c) { return &(c->settings->block02.*kCache); }
};
#define ORRERY_MODULE02_REFERENCE(member, cache)                                            \
    ORRERY_MODULE_PROPERTY(                                                                 \
        ORRERY_MODULE_BLOCK_PREFIX(02), #member,                                            \
        (&ModuleGet_ObjRef<GroupReference<&ModuleBlock02::member, &ModuleBlock02::cache>>), \
        (&ModuleSet_ObjRef<GroupReference<&ModuleBlock02::member, &ModuleBlock02::cache>>))

// A float within 0..H1, the block's most common limits.
#define ORRERY_MODULE02_FLOAT_H1(member) \
    ORRERY_MODULE_ROW(02, member, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModuleLimitH1)

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(02),
    ORRERY_MODULE_ROW(02, property02, ModuleGet_Int, ModuleSet_IntClamp, 0, 20),
    ORRERY_MODULE02_FLOAT_H1(property03),
    ORRERY_MODULE02_FLOAT_H1(property04),
    ORRERY_MODULE_ROW(02, property05, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_FLAG(02, property06),
    ORRERY_MODULE_ROW(02, property07, ModuleGet_Float, ModuleSet_FloatClamp, kModuleLimitL1, kModuleLimitH4),
    ORRERY_MODULE_ROW(02, property08, ModuleGet_Int, ModuleSet_IntClamp, 0, 3),
    ORRERY_MODULE02_FLOAT_H1(property09),
    ORRERY_MODULE_VALUE_ROWS(02, property10, property11),
    ORRERY_MODULE02_FLOAT_H1(property12),
    ORRERY_MODULE_ROW(02, property13, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModuleLimitH2),
    ORRERY_MODULE_ROW(02, property14, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_ROW(02, property15, ModuleGet_Vec3, ModuleSet_Vec3Clamp),
    ORRERY_MODULE_ROW(02, property16, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE02_REFERENCE(property17, cacheA),
    ORRERY_MODULE02_REFERENCE(property18, cacheA),
    ORRERY_MODULE02_REFERENCE(property19, cacheA),
    ORRERY_MODULE02_REFERENCE(property20, cacheB),
    ORRERY_MODULE02_REFERENCE(property21, cacheB),
    ORRERY_MODULE_FLAG(02, property22),
    ORRERY_MODULE_ROW(02, property23, ModuleGet_Int, ModuleSet_IntClamp, 0),
    ORRERY_MODULE_FLAG(02, property24),
    ORRERY_MODULE_ROW(02, property25, ModuleGet_Float, ModuleSet_Float),
    ORRERY_MODULE_ROW(02, property26, ModuleGet_Int, ModuleSet_IntClamp, 0, 3),
    ORRERY_MODULE02_FLOAT_H1(property27),
    ORRERY_MODULE_VALUE_ROWS(02, property28, property29),
    ORRERY_MODULE_ROW(02, property30, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModuleLimitH3),
    ORRERY_MODULE_ROW(02, property31, ModuleGet_Int, ModuleSet_IntClamp, 0, 3),
    ORRERY_MODULE02_FLOAT_H1(property32),
    ORRERY_MODULE_VALUE_ROWS(02, property33, property34),
    ORRERY_MODULE_ROW(02, property35, ModuleGet_Float, ModuleSet_FloatClamp, kModuleLimitL1, kModuleLimitH4),
    ORRERY_MODULE_ROW(02, property36, ModuleGet_Vec3, ModuleSet_Vec3),
    ORRERY_MODULE_ROW(02, property37, ModuleGet_Vec3, ModuleSet_Vec3),
    ORRERY_MODULE_ROW(02, property38, ModuleGet_Vec3, ModuleSet_Vec3),
    ORRERY_MODULE02_REFERENCE(property39, cacheC),
    ORRERY_MODULE_PROPERTY(
        ORRERY_MODULE_BLOCK_PREFIX(02), "property40",
        (&ModuleGet_Int<ModuleField<&ModuleBlock02::property40>, kModule02Property40Default>),
        (&ModuleSet_IntClamp<ModuleField<&ModuleBlock02::property40>, 0, 3>)),
    ORRERY_MODULE02_FLOAT_H1(property41),
    ORRERY_MODULE_FLAG(02, property42),
    ORRERY_MODULE_FLAG(02, property43),
    ORRERY_MODULE_FLAG(02, property44),
    ORRERY_MODULE_ROW(02, property45, ModuleGet_Int, ModuleSet_IntClamp, 0, 7),
};

#undef ORRERY_MODULE02_FLOAT_H1
#undef ORRERY_MODULE02_REFERENCE

}  // namespace

BindingTable Module02Bindings_Table() { return kBindings; }
void Module02Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
