/*
 * Describes eleven settings blocks to scripts purely as data: one array of rows, each joining a
 * property to a getter shape and a setter shape. Local macros cover the patterns that recur, and
 * they differ in order. A value group lists three values and then their three scalars, so in block
 * 06 property05 is the scalar of property02, while value rows put each scalar next to its value.
 * Blocks 13 to 16 share one layout, and 14 and 16 add a pair of floats after it.
 */
#include "bindings/components/multi_module/module_blocks_06_to_16_bindings.h"

namespace orrery {
namespace {

// Three module values, then their three scalars.
#define ORRERY_MODULE_VALUE_GROUP(block, a, b, c, scalarA, scalarB, scalarC)                      \
    ORRERY_MODULE_ROW(block, a, ModuleGet_Mv, ModuleSet_Mv),                                      \
        ORRERY_MODULE_ROW(block, b, ModuleGet_Mv, ModuleSet_Mv),                                  \
        ORRERY_MODULE_ROW(block, c, ModuleGet_Mv, ModuleSet_Mv),                                  \
        ORRERY_MODULE_SCALAR_ROW(block, scalarA, a), ORRERY_MODULE_SCALAR_ROW(block, scalarB, b), \
        ORRERY_MODULE_SCALAR_ROW(block, scalarC, c)

// Blocks 13 to 16: three values, each beside its scalar, then a flag.
#define ORRERY_MODULE_THREE_VALUES_AND_FLAG(block)                                         \
    ORRERY_MODULE_ENABLED(block), ORRERY_MODULE_VALUE_ROWS(block, property02, property03), \
        ORRERY_MODULE_VALUE_ROWS(block, property04, property05),                           \
        ORRERY_MODULE_VALUE_ROWS(block, property06, property07), ORRERY_MODULE_FLAG(block, property08)

// A pair of floats, each raised to at least 0.
#define ORRERY_MODULE_RAISED_PAIR(block, member) \
    ORRERY_MODULE_ROW(block, member, ModuleGet_Vec2, ModuleSet_Vec2Min)

// Block by block, each in binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(06),
    ORRERY_MODULE_VALUE_GROUP(06, property02, property03, property04, property05, property06, property07),
    ORRERY_MODULE_VALUE_GROUP(06, property08, property09, property10, property11, property12, property13),
    ORRERY_MODULE_VALUE_GROUP(06, property14, property15, property16, property17, property18, property19),
    ORRERY_MODULE_VALUE_ROWS(06, property20, property21),
    ORRERY_MODULE_VALUE_ROWS(06, property22, property23),
    ORRERY_MODULE_ROW(06, property24, ModuleGet_EnumBool, ModuleSet_EnumBool),

    ORRERY_MODULE_ENABLED(07),
    ORRERY_MODULE_VALUE_ROWS(07, property02, property03, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_VALUE_ROWS(07, property04, property05, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_VALUE_ROWS(07, property06, property07, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_VALUE_ROWS(07, property08, property09, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_ROW(07, property10, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModule07FloatUpper),
    ORRERY_MODULE_FLAG(07, property11),
    ORRERY_MODULE_ROW(07, property12, ModuleGet_EnumBool, ModuleSet_EnumBool),
    ORRERY_MODULE_VALUE_ROWS(07, property13, property14, kModule07Pair),
    ORRERY_MODULE_FLAG(07, property15),
    ORRERY_MODULE_FLAG(07, property16),

    ORRERY_MODULE_ENABLED(08),
    ORRERY_MODULE_ROW(08, property02, ModuleGet_Int, ModuleSet_IntClamp, 0, 1),
    ORRERY_MODULE_VALUE_ROWS(08, property03, property04, kModule08Pair),

    ORRERY_MODULE_ENABLED(09),
    ORRERY_MODULE_VALUE_ROWS(09, property02, property03, kModule08Pair),
    ORRERY_MODULE_RAISED_PAIR(09, property04),

    ORRERY_MODULE_ENABLED(10),
    ORRERY_MODULE_VALUE_GROUP(10, property02, property03, property04, property05, property06, property07),
    ORRERY_MODULE_ROW(10, property08, ModuleGet_EnumBool, ModuleSet_EnumBool),
    ORRERY_MODULE_FLAG(10, property09),

    ORRERY_MODULE_ENABLED(11),
    ORRERY_MODULE_ROW(11, property02, ModuleGet_MvQuad, ModuleSet_MvQuad),

    ORRERY_MODULE_ENABLED(12),
    ORRERY_MODULE_ROW(12, property02, ModuleGet_MvQuad, ModuleSet_MvQuad),
    ORRERY_MODULE_RAISED_PAIR(12, property03),

    ORRERY_MODULE_THREE_VALUES_AND_FLAG(13),
    ORRERY_MODULE_THREE_VALUES_AND_FLAG(14),
    ORRERY_MODULE_RAISED_PAIR(14, property09),
    ORRERY_MODULE_THREE_VALUES_AND_FLAG(15),
    ORRERY_MODULE_THREE_VALUES_AND_FLAG(16),
    ORRERY_MODULE_RAISED_PAIR(16, property09),
};

#undef ORRERY_MODULE_RAISED_PAIR
#undef ORRERY_MODULE_THREE_VALUES_AND_FLAG
#undef ORRERY_MODULE_VALUE_GROUP

}  // namespace

// Arguments after the two shapes are the setter's limits. Property10 of block 07 is held to 0..10,
// so 12 is stored as 10 and -1 as 0. Rows without a limit or a clamp function, such as the value
// groups of blocks 06 and 10, pass none. Block numbers are text to be pasted into names: 08 and 09
// would not even be valid integer constants, so they must not be used as numbers.
BindingTable Modules06To16Bindings_Table() { return kBindings; }
// One call registers all eleven blocks, since their rows share the array; a single block cannot be
// registered alone from here.
void Modules06To16Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
