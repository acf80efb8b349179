#include "bindings/components/multi_module/module_blocks_06_to_16_bindings.h"

namespace orrery {
namespace {

ORRERY_MODULE_FIELD(Enabled06, ModuleBlock06, uint8_t, block06.enabled)
ORRERY_MODULE_FIELD(B06P02, ModuleBlock06, ModuleValue32, block06.property02)
ORRERY_MODULE_FIELD(B06P03, ModuleBlock06, ModuleValue32, block06.property03)
ORRERY_MODULE_FIELD(B06P04, ModuleBlock06, ModuleValue32, block06.property04)
ORRERY_MODULE_FIELD(B06P02S, ModuleBlock06, float, block06.property02.second)
ORRERY_MODULE_FIELD(B06P03S, ModuleBlock06, float, block06.property03.second)
ORRERY_MODULE_FIELD(B06P04S, ModuleBlock06, float, block06.property04.second)
ORRERY_MODULE_FIELD(B06P08, ModuleBlock06, ModuleValue32, block06.property08)
ORRERY_MODULE_FIELD(B06P09, ModuleBlock06, ModuleValue32, block06.property09)
ORRERY_MODULE_FIELD(B06P10, ModuleBlock06, ModuleValue32, block06.property10)
ORRERY_MODULE_FIELD(B06P08S, ModuleBlock06, float, block06.property08.second)
ORRERY_MODULE_FIELD(B06P09S, ModuleBlock06, float, block06.property09.second)
ORRERY_MODULE_FIELD(B06P10S, ModuleBlock06, float, block06.property10.second)
ORRERY_MODULE_FIELD(B06P14, ModuleBlock06, ModuleValue32, block06.property14)
ORRERY_MODULE_FIELD(B06P15, ModuleBlock06, ModuleValue32, block06.property15)
ORRERY_MODULE_FIELD(B06P16, ModuleBlock06, ModuleValue32, block06.property16)
ORRERY_MODULE_FIELD(B06P14S, ModuleBlock06, float, block06.property14.second)
ORRERY_MODULE_FIELD(B06P15S, ModuleBlock06, float, block06.property15.second)
ORRERY_MODULE_FIELD(B06P16S, ModuleBlock06, float, block06.property16.second)
ORRERY_MODULE_FIELD(B06P20, ModuleBlock06, ModuleValue32, block06.property20)
ORRERY_MODULE_FIELD(B06P20S, ModuleBlock06, float, block06.property20.second)
ORRERY_MODULE_FIELD(B06P22, ModuleBlock06, ModuleValue32, block06.property22)
ORRERY_MODULE_FIELD(B06P22S, ModuleBlock06, float, block06.property22.second)
ORRERY_MODULE_FIELD(B06P24, ModuleBlock06, uint8_t, block06.property24)
ORRERY_MODULE_FIELD(Enabled07, ModuleBlock07, uint8_t, block07.enabled)
ORRERY_MODULE_FIELD(B07P02, ModuleBlock07, ModuleValue32, block07.property02)
ORRERY_MODULE_FIELD(B07P02S, ModuleBlock07, float, block07.property02.second)
ORRERY_MODULE_FIELD(B07P04, ModuleBlock07, ModuleValue32, block07.property04)
ORRERY_MODULE_FIELD(B07P04S, ModuleBlock07, float, block07.property04.second)
ORRERY_MODULE_FIELD(B07P06, ModuleBlock07, ModuleValue32, block07.property06)
ORRERY_MODULE_FIELD(B07P06S, ModuleBlock07, float, block07.property06.second)
ORRERY_MODULE_FIELD(B07P08, ModuleBlock07, ModuleValue32, block07.property08)
ORRERY_MODULE_FIELD(B07P08S, ModuleBlock07, float, block07.property08.second)
ORRERY_MODULE_FIELD(B07P10, ModuleBlock07, float, block07.property10)
ORRERY_MODULE_FIELD(B07P11, ModuleBlock07, uint8_t, block07.property11)
ORRERY_MODULE_FIELD(B07P12, ModuleBlock07, uint8_t, block07.property12)
ORRERY_MODULE_FIELD(B07P13, ModuleBlock07, ModuleValue32, block07.property13)
ORRERY_MODULE_FIELD(B07P13S, ModuleBlock07, float, block07.property13.second)
ORRERY_MODULE_FIELD(B07P15, ModuleBlock07, uint8_t, block07.property15)
ORRERY_MODULE_FIELD(B07P16, ModuleBlock07, uint8_t, block07.property16)
ORRERY_MODULE_FIELD(Enabled08, ModuleBlock08, uint8_t, block08.enabled)
ORRERY_MODULE_FIELD(B08P02, ModuleBlock08, int32_t, block08.property02)
ORRERY_MODULE_FIELD(B08P03, ModuleBlock08, ModuleValue32, block08.property03)
ORRERY_MODULE_FIELD(B08P03S, ModuleBlock08, float, block08.property03.second)
ORRERY_MODULE_FIELD(Enabled09, ModuleBlock09, uint8_t, block09.enabled)
ORRERY_MODULE_FIELD(B09P02, ModuleBlock09, ModuleValue32, block09.property02)
ORRERY_MODULE_FIELD(B09P02S, ModuleBlock09, float, block09.property02.second)
ORRERY_MODULE_FIELD(B09P04, ModuleBlock09, float, block09.property04[0])
ORRERY_MODULE_FIELD(Enabled10, ModuleBlock10, uint8_t, block10.enabled)
ORRERY_MODULE_FIELD(B10P02, ModuleBlock10, ModuleValue32, block10.property02)
ORRERY_MODULE_FIELD(B10P03, ModuleBlock10, ModuleValue32, block10.property03)
ORRERY_MODULE_FIELD(B10P04, ModuleBlock10, ModuleValue32, block10.property04)
ORRERY_MODULE_FIELD(B10P02S, ModuleBlock10, float, block10.property02.second)
ORRERY_MODULE_FIELD(B10P03S, ModuleBlock10, float, block10.property03.second)
ORRERY_MODULE_FIELD(B10P04S, ModuleBlock10, float, block10.property04.second)
ORRERY_MODULE_FIELD(B10P08, ModuleBlock10, uint8_t, block10.property08)
ORRERY_MODULE_FIELD(B10P09, ModuleBlock10, uint8_t, block10.property09)
ORRERY_MODULE_FIELD(Enabled11, ModuleBlock11, uint8_t, block11.enabled)
ORRERY_MODULE_FIELD(B11P02, ModuleBlock11, ModuleValueQuad, block11.property02)
ORRERY_MODULE_FIELD(Enabled12, ModuleBlock12, uint8_t, block12.enabled)
ORRERY_MODULE_FIELD(B12P02, ModuleBlock12, ModuleValueQuad, block12.property02)
ORRERY_MODULE_FIELD(B12P03, ModuleBlock12, float, block12.property03[0])
ORRERY_MODULE_FIELD(Enabled13, ModuleBlock13, uint8_t, block13.enabled)
ORRERY_MODULE_FIELD(B13P02, ModuleBlock13, ModuleValue32, block13.property02)
ORRERY_MODULE_FIELD(B13P02S, ModuleBlock13, float, block13.property02.second)
ORRERY_MODULE_FIELD(B13P04, ModuleBlock13, ModuleValue32, block13.property04)
ORRERY_MODULE_FIELD(B13P04S, ModuleBlock13, float, block13.property04.second)
ORRERY_MODULE_FIELD(B13P06, ModuleBlock13, ModuleValue32, block13.property06)
ORRERY_MODULE_FIELD(B13P06S, ModuleBlock13, float, block13.property06.second)
ORRERY_MODULE_FIELD(B13P08, ModuleBlock13, uint8_t, block13.property08)
ORRERY_MODULE_FIELD(Enabled14, ModuleBlock14, uint8_t, block14.enabled)
ORRERY_MODULE_FIELD(B14P02, ModuleBlock14, ModuleValue32, block14.property02)
ORRERY_MODULE_FIELD(B14P02S, ModuleBlock14, float, block14.property02.second)
ORRERY_MODULE_FIELD(B14P04, ModuleBlock14, ModuleValue32, block14.property04)
ORRERY_MODULE_FIELD(B14P04S, ModuleBlock14, float, block14.property04.second)
ORRERY_MODULE_FIELD(B14P06, ModuleBlock14, ModuleValue32, block14.property06)
ORRERY_MODULE_FIELD(B14P06S, ModuleBlock14, float, block14.property06.second)
ORRERY_MODULE_FIELD(B14P08, ModuleBlock14, uint8_t, block14.property08)
ORRERY_MODULE_FIELD(B14P09, ModuleBlock14, float, block14.property09[0])
ORRERY_MODULE_FIELD(Enabled15, ModuleBlock15, uint8_t, block15.enabled)
ORRERY_MODULE_FIELD(B15P02, ModuleBlock15, ModuleValue32, block15.property02)
ORRERY_MODULE_FIELD(B15P02S, ModuleBlock15, float, block15.property02.second)
ORRERY_MODULE_FIELD(B15P04, ModuleBlock15, ModuleValue32, block15.property04)
ORRERY_MODULE_FIELD(B15P04S, ModuleBlock15, float, block15.property04.second)
ORRERY_MODULE_FIELD(B15P06, ModuleBlock15, ModuleValue32, block15.property06)
ORRERY_MODULE_FIELD(B15P06S, ModuleBlock15, float, block15.property06.second)
ORRERY_MODULE_FIELD(B15P08, ModuleBlock15, uint8_t, block15.property08)
ORRERY_MODULE_FIELD(Enabled16, ModuleBlock16, uint8_t, block16.enabled)
ORRERY_MODULE_FIELD(B16P02, ModuleBlock16, ModuleValue32, block16.property02)
ORRERY_MODULE_FIELD(B16P02S, ModuleBlock16, float, block16.property02.second)
ORRERY_MODULE_FIELD(B16P04, ModuleBlock16, ModuleValue32, block16.property04)
ORRERY_MODULE_FIELD(B16P04S, ModuleBlock16, float, block16.property04.second)
ORRERY_MODULE_FIELD(B16P06, ModuleBlock16, ModuleValue32, block16.property06)
ORRERY_MODULE_FIELD(B16P06S, ModuleBlock16, float, block16.property06.second)
ORRERY_MODULE_FIELD(B16P08, ModuleBlock16, uint8_t, block16.property08)
ORRERY_MODULE_FIELD(B16P09, ModuleBlock16, float, block16.property09[0])

#define ORRERY_MODULE_PREFIX(block) "Orrery.MultiModuleComponent.Module" block

// Block by block, each in binding order.
const BindingEntry kBindings[] = {
    // Block 06.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "enabled", &ModuleGet_Bool<Enabled06>,
                           &ModuleSet_Bool<Enabled06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property02", &ModuleGet_Mv<B06P02>,
                           &ModuleSet_Mv<B06P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property03", &ModuleGet_Mv<B06P03>,
                           &ModuleSet_Mv<B06P03>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property04", &ModuleGet_Mv<B06P04>,
                           &ModuleSet_Mv<B06P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property05", &ModuleGet_Float<B06P02S>,
                           &ModuleSet_MvScalar<B06P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property06", &ModuleGet_Float<B06P03S>,
                           &ModuleSet_MvScalar<B06P03>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property07", &ModuleGet_Float<B06P04S>,
                           &ModuleSet_MvScalar<B06P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property08", &ModuleGet_Mv<B06P08>,
                           &ModuleSet_Mv<B06P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property09", &ModuleGet_Mv<B06P09>,
                           &ModuleSet_Mv<B06P09>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property10", &ModuleGet_Mv<B06P10>,
                           &ModuleSet_Mv<B06P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property11", &ModuleGet_Float<B06P08S>,
                           &ModuleSet_MvScalar<B06P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property12", &ModuleGet_Float<B06P09S>,
                           &ModuleSet_MvScalar<B06P09>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property13", &ModuleGet_Float<B06P10S>,
                           &ModuleSet_MvScalar<B06P10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property14", &ModuleGet_Mv<B06P14>,
                           &ModuleSet_Mv<B06P14>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property15", &ModuleGet_Mv<B06P15>,
                           &ModuleSet_Mv<B06P15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property16", &ModuleGet_Mv<B06P16>,
                           &ModuleSet_Mv<B06P16>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property17", &ModuleGet_Float<B06P14S>,
                           &ModuleSet_MvScalar<B06P14>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property18", &ModuleGet_Float<B06P15S>,
                           &ModuleSet_MvScalar<B06P15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property19", &ModuleGet_Float<B06P16S>,
                           &ModuleSet_MvScalar<B06P16>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property20", &ModuleGet_Mv<B06P20>,
                           &ModuleSet_Mv<B06P20>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property21", &ModuleGet_Float<B06P20S>,
                           &ModuleSet_MvScalar<B06P20>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property22", &ModuleGet_Mv<B06P22>,
                           &ModuleSet_Mv<B06P22>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property23", &ModuleGet_Float<B06P22S>,
                           &ModuleSet_MvScalar<B06P22>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("06"), "property24", &ModuleGet_EnumBool<B06P24>,
                           &ModuleSet_EnumBool<B06P24>),
    // Block 07.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "enabled", &ModuleGet_Bool<Enabled07>,
                           &ModuleSet_Bool<Enabled07>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property02", &ModuleGet_Mv<B07P02>,
                           &ModuleSet_MvMin0<B07P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property03", &ModuleGet_Float<B07P02S>,
                           &ModuleSet_MvScalarMin0<B07P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property04", &ModuleGet_Mv<B07P04>,
                           &ModuleSet_MvMin0<B07P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property05", &ModuleGet_Float<B07P04S>,
                           &ModuleSet_MvScalarMin0<B07P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property06", &ModuleGet_Mv<B07P06>,
                           &ModuleSet_MvMin0<B07P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property07", &ModuleGet_Float<B07P06S>,
                           &ModuleSet_MvScalarMin0<B07P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property08", &ModuleGet_Mv<B07P08>,
                           &ModuleSet_MvMin0<B07P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property09", &ModuleGet_Float<B07P08S>,
                           &ModuleSet_MvScalarMin0<B07P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property10", &ModuleGet_Float<B07P10>,
                           (&ModuleSet_FloatClamp<B07P10, 0.0f, kModule07FloatUpper>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property11", &ModuleGet_Bool<B07P11>,
                           &ModuleSet_Bool<B07P11>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property12", &ModuleGet_EnumBool<B07P12>,
                           &ModuleSet_EnumBool<B07P12>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property13", &ModuleGet_Mv<B07P13>,
                           (&ModuleSet_MvClamp<B07P13, kModule07Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property14", &ModuleGet_Float<B07P13S>,
                           (&ModuleSet_MvScalarClamp<B07P13, kModule07Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property15", &ModuleGet_Bool<B07P15>,
                           &ModuleSet_Bool<B07P15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("07"), "property16", &ModuleGet_Bool<B07P16>,
                           &ModuleSet_Bool<B07P16>),
    // Block 08.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("08"), "enabled", &ModuleGet_Bool<Enabled08>,
                           &ModuleSet_Bool<Enabled08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("08"), "property02", &ModuleGet_Int<B08P02>,
                           (&ModuleSet_IntClamp<B08P02, 0, 1>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("08"), "property03", &ModuleGet_Mv<B08P03>,
                           (&ModuleSet_MvClamp<B08P03, kModule08Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("08"), "property04", &ModuleGet_Float<B08P03S>,
                           (&ModuleSet_MvScalarClamp<B08P03, kModule08Pair>)),
    // Block 09.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("09"), "enabled", &ModuleGet_Bool<Enabled09>,
                           &ModuleSet_Bool<Enabled09>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("09"), "property02", &ModuleGet_Mv<B09P02>,
                           (&ModuleSet_MvClamp<B09P02, kModule08Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("09"), "property03", &ModuleGet_Float<B09P02S>,
                           (&ModuleSet_MvScalarClamp<B09P02, kModule08Pair>)),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("09"), "property04", &ModuleGet_Vec2<B09P04>,
                           &ModuleSet_Vec2Min<B09P04>),
    // Block 10.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "enabled", &ModuleGet_Bool<Enabled10>,
                           &ModuleSet_Bool<Enabled10>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property02", &ModuleGet_Mv<B10P02>,
                           &ModuleSet_Mv<B10P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property03", &ModuleGet_Mv<B10P03>,
                           &ModuleSet_Mv<B10P03>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property04", &ModuleGet_Mv<B10P04>,
                           &ModuleSet_Mv<B10P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property05", &ModuleGet_Float<B10P02S>,
                           &ModuleSet_MvScalar<B10P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property06", &ModuleGet_Float<B10P03S>,
                           &ModuleSet_MvScalar<B10P03>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property07", &ModuleGet_Float<B10P04S>,
                           &ModuleSet_MvScalar<B10P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property08", &ModuleGet_EnumBool<B10P08>,
                           &ModuleSet_EnumBool<B10P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("10"), "property09", &ModuleGet_Bool<B10P09>,
                           &ModuleSet_Bool<B10P09>),
    // Block 11.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("11"), "enabled", &ModuleGet_Bool<Enabled11>,
                           &ModuleSet_Bool<Enabled11>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("11"), "property02", &ModuleGet_MvQuad<B11P02>,
                           &ModuleSet_MvQuad<B11P02>),
    // Block 12.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("12"), "enabled", &ModuleGet_Bool<Enabled12>,
                           &ModuleSet_Bool<Enabled12>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("12"), "property02", &ModuleGet_MvQuad<B12P02>,
                           &ModuleSet_MvQuad<B12P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("12"), "property03", &ModuleGet_Vec2<B12P03>,
                           &ModuleSet_Vec2Min<B12P03>),
    // Block 13.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "enabled", &ModuleGet_Bool<Enabled13>,
                           &ModuleSet_Bool<Enabled13>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property02", &ModuleGet_Mv<B13P02>,
                           &ModuleSet_Mv<B13P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property03", &ModuleGet_Float<B13P02S>,
                           &ModuleSet_MvScalar<B13P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property04", &ModuleGet_Mv<B13P04>,
                           &ModuleSet_Mv<B13P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property05", &ModuleGet_Float<B13P04S>,
                           &ModuleSet_MvScalar<B13P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property06", &ModuleGet_Mv<B13P06>,
                           &ModuleSet_Mv<B13P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property07", &ModuleGet_Float<B13P06S>,
                           &ModuleSet_MvScalar<B13P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("13"), "property08", &ModuleGet_Bool<B13P08>,
                           &ModuleSet_Bool<B13P08>),
    // Block 14.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "enabled", &ModuleGet_Bool<Enabled14>,
                           &ModuleSet_Bool<Enabled14>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property02", &ModuleGet_Mv<B14P02>,
                           &ModuleSet_Mv<B14P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property03", &ModuleGet_Float<B14P02S>,
                           &ModuleSet_MvScalar<B14P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property04", &ModuleGet_Mv<B14P04>,
                           &ModuleSet_Mv<B14P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property05", &ModuleGet_Float<B14P04S>,
                           &ModuleSet_MvScalar<B14P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property06", &ModuleGet_Mv<B14P06>,
                           &ModuleSet_Mv<B14P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property07", &ModuleGet_Float<B14P06S>,
                           &ModuleSet_MvScalar<B14P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property08", &ModuleGet_Bool<B14P08>,
                           &ModuleSet_Bool<B14P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("14"), "property09", &ModuleGet_Vec2<B14P09>,
                           &ModuleSet_Vec2Min<B14P09>),
    // Block 15.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "enabled", &ModuleGet_Bool<Enabled15>,
                           &ModuleSet_Bool<Enabled15>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property02", &ModuleGet_Mv<B15P02>,
                           &ModuleSet_Mv<B15P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property03", &ModuleGet_Float<B15P02S>,
                           &ModuleSet_MvScalar<B15P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property04", &ModuleGet_Mv<B15P04>,
                           &ModuleSet_Mv<B15P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property05", &ModuleGet_Float<B15P04S>,
                           &ModuleSet_MvScalar<B15P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property06", &ModuleGet_Mv<B15P06>,
                           &ModuleSet_Mv<B15P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property07", &ModuleGet_Float<B15P06S>,
                           &ModuleSet_MvScalar<B15P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("15"), "property08", &ModuleGet_Bool<B15P08>,
                           &ModuleSet_Bool<B15P08>),
    // Block 16.
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "enabled", &ModuleGet_Bool<Enabled16>,
                           &ModuleSet_Bool<Enabled16>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property02", &ModuleGet_Mv<B16P02>,
                           &ModuleSet_Mv<B16P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property03", &ModuleGet_Float<B16P02S>,
                           &ModuleSet_MvScalar<B16P02>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property04", &ModuleGet_Mv<B16P04>,
                           &ModuleSet_Mv<B16P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property05", &ModuleGet_Float<B16P04S>,
                           &ModuleSet_MvScalar<B16P04>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property06", &ModuleGet_Mv<B16P06>,
                           &ModuleSet_Mv<B16P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property07", &ModuleGet_Float<B16P06S>,
                           &ModuleSet_MvScalar<B16P06>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property08", &ModuleGet_Bool<B16P08>,
                           &ModuleSet_Bool<B16P08>),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE_PREFIX("16"), "property09", &ModuleGet_Vec2<B16P09>,
                           &ModuleSet_Vec2Min<B16P09>),
};

#undef ORRERY_MODULE_PREFIX

}  // namespace

BindingTable Modules06To16Bindings_Table() { return kBindings; }
void Modules06To16Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
