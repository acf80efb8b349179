/*
 * Describes three settings blocks to scripts as one array of rows, each joining a property to
 * shared getter and setter shapes and, where needed, to limits. The one shape defined here stores
 * an object reference as a bare id, for property04 of block 19. Integer rows may give both limits
 * or only the lower one: property11 of block 18 is held to 1..4, so 0 becomes 1 and 9 becomes 4,
 * while property12 of block 19 is given just a lower limit of 0.
 */
#include "bindings/components/multi_module/module_blocks_18_to_20_bindings.h"

namespace orrery {
namespace {

// The object's instance id (0 for null) into the id field, without
// resolving it and without a cache to clear: a destroyed object's id may be
// stored.
template <class Field>
void ModuleSet_ObjRefPlain(ModuleAccessor* accessor, ScriptObject* object) {
    // The id is worked out before the plain setter is called, so storing null writes 0. The type
    // is spelled out as int32_t to keep the id signed. A reader of this field has to allow for an
    // id whose object is gone.
    ModuleSet_Plain<Field, int32_t>(accessor, ManagedWrapper_ToInstanceId(object));
}

// Block by block, each in binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(18),
    ORRERY_MODULE_FLAG(18, property02),
    ORRERY_MODULE_VALUE_ROWS(18, property03, property04, kModule18Pair),
    ORRERY_MODULE_VALUE_ROWS(18, property05, property06, kModule18Pair),
    ORRERY_MODULE_VALUE_ROWS(18, property07, property08, kModule18Pair),
    ORRERY_MODULE_ROW(18, property09, ModuleGet_Float, ModuleSet_FloatClamp, kModule18Limit1,
                      kModule18Limit2),
    ORRERY_MODULE_ROW(18, property10, ModuleGet_EnumBool, ModuleSet_Bool),
    ORRERY_MODULE_ROW(18, property11, ModuleGet_Int, ModuleSet_IntClamp, 1, 4),
    ORRERY_MODULE_ROW(18, property12, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModule18Limit3),
    ORRERY_MODULE_ROW(18, property13, ModuleGet_Float, ModuleSet_FloatClamp, kModule18Limit3,
                      kModule18Limit4),
    ORRERY_MODULE_ROW(18, property14, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_VALUE_ROWS(18, property15, property16, kModule18Pair),
    ORRERY_MODULE_FLAG(18, property17),
    ORRERY_MODULE_VALUE_ROWS(18, property18, property19, kModule18Pair),
    ORRERY_MODULE_VALUE_ROWS(18, property20, property21, kModule18Pair),
    ORRERY_MODULE_VALUE_ROWS(18, property22, property23, kModule18Pair),
    ORRERY_MODULE_ROW(18, property24, ModuleGet_Mv, ModuleSet_Mv),
    ORRERY_MODULE_ROW(18, property25, ModuleGet_Mv, ModuleSet_Mv),
    ORRERY_MODULE_ROW(18, property26, ModuleGet_Mv, ModuleSet_Mv),

    ORRERY_MODULE_ENABLED(19),
    ORRERY_MODULE_ROW(19, property02, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModule18Limit3),
    ORRERY_MODULE_FLAG(19, property03),
    ORRERY_MODULE_ROW(19, property04, ModuleGet_ObjRef, ModuleSet_ObjRefPlain),
    ORRERY_MODULE_FLAG(19, property05),
    ORRERY_MODULE_FLAG(19, property06),
    ORRERY_MODULE_FLAG(19, property07),
    ORRERY_MODULE_VALUE_ROWS(19, property08, property09, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_VALUE_ROWS(19, property10, property11, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_ROW(19, property12, ModuleGet_Int, ModuleSet_IntClamp, 0),

    ORRERY_MODULE_ENABLED(20),
    ORRERY_MODULE_ROW(20, property02, ModuleGet_Int, ModuleSet_IntClamp, 0, 1),
    ORRERY_MODULE_ROW(20, property03, ModuleGet_Float, ModuleSet_FloatClamp, 0.0f, kModule18Limit3),
    ORRERY_MODULE_VALUE_ROWS(20, property04, property05, kModule20Pair),
    ORRERY_MODULE_ROW(20, property06, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_ROW(20, property07, ModuleGet_Int, ModuleSet_IntClamp, 0, 4),
    ORRERY_MODULE_ROW(20, property08, ModuleGet_Vec2, ModuleSet_Vec2),
    ORRERY_MODULE_FLAG(20, property09),
    ORRERY_MODULE_FLAG(20, property10),
    ORRERY_MODULE_FLAG(20, property11),
    ORRERY_MODULE_FLAG(20, property12),
    ORRERY_MODULE_FLAG(20, property13),
    ORRERY_MODULE_ROW(20, property14, ModuleGet_MvQuad, ModuleSet_MvQuad),
    ORRERY_MODULE_VALUE_ROWS(20, property15, property16, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_ROW(20, property17, ModuleGet_MvQuad, ModuleSet_MvQuad),
    ORRERY_MODULE_FLAG(20, property18),
    ORRERY_MODULE_ROW(20, property19, ModuleGet_Int, ModuleSet_IntClamp, 1),
    ORRERY_MODULE_ROW(20, property20, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_FLAG(20, property21),
    ORRERY_MODULE_FLAG(20, property22),
};

}  // namespace

// kModule18Limit3 ties four rows together: it is the upper limit of property12 and the lower limit
// of property13 in block 18, so those two ranges meet without overlapping, and it is also the
// upper limit of property02 in block 19 and property03 in block 20. Property10 of block 18 reads
// through the enum-bool getter but writes through the plain bool setter, so its two shapes are not
// a matching pair.
BindingTable Modules18To20Bindings_Table() { return kBindings; }
// Registers the three blocks together, from the same array that the table function returns.
void Modules18To20Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
