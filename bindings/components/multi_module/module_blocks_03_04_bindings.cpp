/*
 * Binds two blocks' properties and object lists to scripts, using one set of list templates for
 * both. Each template takes a field type that names its block and finds its list, and the list
 * macro instantiates the six operations for a given block. Operations that take an object convert
 * it to an instance id before entering the frame and never resolve it. Those that can run out of
 * room use the checked frame, because only its body receives the guard needed to raise the error.
 */
#include "bindings/components/multi_module/module_blocks_03_04_bindings.h"

#include "bindings/components/multi_module/module_block02_bindings.h"

namespace orrery {
namespace {

// ---- The 4-byte value struct ------------------------------------------------------

// The field into the result buffer; 0 for a null component.
template <class Field>
void ModuleGet_IntOut(ModuleAccessor* accessor, ModuleInt32Value* result) {
    // Read before the result pointer is tested, so the getter runs even when there is nowhere to
    // put the value.
    const int32_t value = ModuleGet_Int<Field>(accessor);
    if (result != nullptr) result->value = value;
}

template <class Field>
void ModuleSet_IntValue(ModuleAccessor* accessor, ModuleInt32Value value) {
    // Unwraps the struct and passes no limits, unlike the clamped integer rows.
    ModuleSet_Int<Field>(accessor, value.value);
}

// ---- The lenient list shapes --------------------------------------------------------
// List::Block is the block; List::In(c) its ModuleObjectIdList.

template <class List>
void ModuleList_Add(ModuleAccessor* accessor, ScriptObject* object) {
    // Null gives id 0, and nothing in this function turns it away.
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    // NoCheck leaves the check slot empty; this frame is used for the guard it passes to the body.
    // A false result from the append is reported as a full list, with the current count.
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
        // The list is fetched again after the opening, so the removal acts on the settings as the
        // opening left them.
        ModuleField_Open<List>(c);
        if (ModuleObjectIdList_RemoveAt(*List::In(c), index)) MultiModuleComponent_RunLiveCheck(c);
    });
}

template <class List>
void ModuleList_Remove(ModuleAccessor* accessor, ScriptObject* object) {
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    // Leaves the whole write to the shared helper: this function neither opens the block nor runs
    // the live check itself, and it ignores whether the id was found.
    ModuleFrame_Set(accessor, [id](MultiModuleComponent* c) {
        MultiModuleComponent_RemoveValue<typename List::Block>(c, id);
    });
}

template <class List>
void ModuleList_SetAt(ModuleAccessor* accessor, int32_t index, ScriptObject* object) {
    const uint32_t id = static_cast<uint32_t>(ManagedWrapper_ToInstanceId(object));
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [index, id](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               // Opening comes before the store because the store may also
                               // lengthen the list. With two ids held, setting index 5 pads
                               // positions 2 to 4, writes position 5 and leaves six entries.
                               ModuleField_Open<List>(c);
                               if (!ModuleObjectIdList_SetAtPadded(*List::In(c), index, id))
                                   ModuleFrame_RaiseListFull(guard, index);
                               // Runs after the store, so it sees the new id and any padding.
                               MultiModuleComponent_RunLiveCheck(c);
                           });
}

// Reads in the setter frame: a null component raises; nothing is
// synchronised, written or notified.
template <class List>
ScriptObject* ModuleList_GetAt(ModuleAccessor* accessor, int32_t index) {
    ScriptObject* held = nullptr;
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) {
        // No bounds test is needed here, since the lookup accepts an index outside the list. The
        // cast restores the signed form of the id.
        const int32_t id = static_cast<int32_t>(ModuleObjectIdList_IdAt(*List::In(c), index));
        ScriptSlot_Store(&held, InstanceId_ToManagedWrapper(id));
    });
    // Stays null unless the body has stored a wrapper.
    return held;
}

template <class List>
int32_t ModuleList_Count(ModuleAccessor* accessor) {
    int32_t count = 0;
    // The count is read in place, without opening the block, and leaves through the captured
    // local.
    ModuleFrame_Set(accessor,
                    [&](MultiModuleComponent* c) { count = static_cast<int32_t>(List::In(c)->count); });
    return count;
}

// The object list of block `block`, its member `values`.
#define ORRERY_MODULE_LIST_OPERATIONS(block)                                      \
    ORRERY_MODULE_LIST_OPERATION(block, AddObject, ModuleList_Add),               \
        ORRERY_MODULE_LIST_OPERATION(block, RemoveObjectAt, ModuleList_RemoveAt), \
        ORRERY_MODULE_LIST_OPERATION(block, RemoveObject, ModuleList_Remove),     \
        ORRERY_MODULE_LIST_OPERATION(block, SetObjectAt, ModuleList_SetAt),       \
        ORRERY_MODULE_LIST_OPERATION(block, GetObjectAt, ModuleList_GetAt),       \
        ORRERY_MODULE_LIST_OPERATION(block, GetObjectCount, ModuleList_Count)
// The block number alone picks the name prefix, the block type and the field, so a block can use
// this only if its list member is called values. For 03 and AddObject the function is
// ModuleList_Add<ModuleField<&ModuleBlock03::values>>. The number is pasted as text, so its
// leading zero has to stay. Being defined after the macro that uses it does no harm, as macros
// expand where they are used.
#define ORRERY_MODULE_LIST_OPERATION(block, name, Shape) \
    Binding(ORRERY_MODULE_BLOCK_PREFIX(block) "::" #name, &Shape<ModuleField<&ModuleBlock##block::values>>)

// One place for the limits that blocks 03 and 04 share: a change here moves properties 16 and 17
// of block 03 and property 07 of block 04.
#define ORRERY_MODULE_HELD_FLOAT(block, member) \
    ORRERY_MODULE_ROW(block, member, ModuleGet_Float, ModuleSet_FloatClamp, kModuleLimitL1, kModuleLimitH4)

// In binding order: the list operations between properties 22 and 29.
const BindingEntry kBindings03[] = {
    ORRERY_MODULE_ENABLED(03),
    ORRERY_MODULE_ROW(03, property02, ModuleGet_Int, ModuleSet_IntClamp, 0, 1),
    ORRERY_MODULE_ROW(03, property03, ModuleGet_Int, ModuleSet_IntClamp, 0, 1),
    ORRERY_MODULE_VALUE_ROWS(03, property04, property05, kModule03PairH1),
    ORRERY_MODULE_VALUE_ROWS(03, property06, property07, kModule03PairH5),
    ORRERY_MODULE_VALUE_ROWS(03, property08, property09, kModule03PairH1),
    ORRERY_MODULE_ROW(03, property10, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_ROW(03, property11, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_ROW(03, property12, ModuleGet_IntOut, ModuleSet_IntValue),
    ORRERY_MODULE_FLAG(03, property13),
    ORRERY_MODULE_ROW(03, property14, ModuleGet_Int, ModuleSet_IntClamp, 0),
    ORRERY_MODULE_ROW(03, property15, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_HELD_FLOAT(03, property16),
    ORRERY_MODULE_HELD_FLOAT(03, property17),
    ORRERY_MODULE_FLAG(03, property18),
    ORRERY_MODULE_ROW(03, property19, ModuleGet_Float, ModuleSet_FloatMin, 0.0f),
    ORRERY_MODULE_FLAG(03, property20),
    ORRERY_MODULE_FLAG(03, property21),
    ORRERY_MODULE_FLAG(03, property22),
    ORRERY_MODULE_LIST_OPERATIONS(03),
    ORRERY_MODULE_FLAG(03, property29),
};

// Five selections within 0..2, then a float.
const BindingEntry kBindings04[] = {
    ORRERY_MODULE_ENABLED(04),
    ORRERY_MODULE_ROW(04, property02, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_ROW(04, property03, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_ROW(04, property04, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_ROW(04, property05, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_ROW(04, property06, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_HELD_FLOAT(04, property07),
    ORRERY_MODULE_LIST_OPERATIONS(04),
};

#undef ORRERY_MODULE_HELD_FLOAT
#undef ORRERY_MODULE_LIST_OPERATION
#undef ORRERY_MODULE_LIST_OPERATIONS

}  // namespace

// Each block keeps its own table, unlike the single registration below, which registers block 03
// first and then block 04.
BindingTable Module03Bindings_Table() { return kBindings03; }
BindingTable Module04Bindings_Table() { return kBindings04; }
void Modules03To04Bindings_Register() {
    BindingTable_Register(kBindings03);
    BindingTable_Register(kBindings04);
}

}  // namespace orrery
