/*
 * Gives scripts access to one settings block that holds a value and an object filter, through
 * small functions and a table that binds names to them. Each function enters a module frame, which
 * hands the component to a lambda. Inside it, Ids reaches the id list without opening the block,
 * while OpenIds opens the block for writing first. Adding, removing by object and replacing all go
 * through WithResolvedObject, so they work from an id that has already resolved.
 */
#include "bindings/components/multi_module/module_block17_bindings.h"

namespace orrery {
namespace {

ModuleObjectIdList& Ids(MultiModuleComponent* c) { return c->settings->block17.filterIds; }
// A write takes the list from this result, because Ids alone opens nothing.
ModuleObjectIdList& OpenIds(MultiModuleComponent* c) {
    return MultiModuleComponent_OpenSettingsForWrite<ModuleBlock17>(c)->filterIds;
}

// The mask is any 32-bit value.
void Module17_SetLayerMask(ModuleAccessor* accessor, int32_t value) {
    // The cast keeps the bits, so -1 from a script is stored as 0xFFFFFFFF, every layer set.
    ModuleSet_Plain<ModuleField<&ModuleBlock17::layerMask>, uint32_t>(accessor, static_cast<uint32_t>(value));
}

int32_t Module17_Count(ModuleAccessor* accessor) {
    int32_t count = 0;
    // The setter frame's lambda returns nothing, so the count leaves through the captured local.
    ModuleFrame_Set(accessor, [&](MultiModuleComponent* c) { count = static_cast<int32_t>(Ids(c).count); });
    return count;
}

uint8_t Module17_Accepts(ModuleAccessor* accessor, ScriptObject* object) {
    // The object is only turned into its id here, not resolved; null is tested as id 0.
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    return ModuleFrame_Get(accessor, uint8_t{0}, [id](MultiModuleComponent* c) {
        const ModuleBlock17& block = c->settings->block17;
        return static_cast<uint8_t>(
            ModuleObjectFilter_Accepts(block.filterMode, block.layerMask, block.filterIds, id) ? 1 : 0);
    });
}

// The component first, then the object (which must resolve).
template <class Body>
void WithResolvedObject(ModuleAccessor* accessor, ScriptObject* object, Body body) {
    // The frame's check slot stays empty because an index, where there is one, is tested in the
    // body. The id is an argument to body, so the object is resolved before body can open the
    // block.
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [&](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               body(c, guard, ModuleFrame_ResolvedObjectId(guard, object));
                           });
}

void Module17_Add(ModuleAccessor* accessor, ScriptObject* object) {
    WithResolvedObject(accessor, object, [](MultiModuleComponent* c, ScriptSelfRefGuard* guard, int32_t id) {
        ModuleObjectIdList& list = OpenIds(c);
        if (!ModuleObjectIdList_Add(list, static_cast<uint32_t>(id)))
            ModuleFrame_RaiseListFull(guard, static_cast<int64_t>(list.count));
    });
}

void Module17_Remove(ModuleAccessor* accessor, ScriptObject* object) {
    WithResolvedObject(accessor, object, [](MultiModuleComponent* c, ScriptSelfRefGuard*, int32_t id) {
        // The result is not looked at: an id that is not in the list raises nothing here, though
        // the block has been opened by then. An object that no longer resolves never gets this
        // far, so its entry has to go by index or by clearing.
        ModuleObjectIdList_Remove(OpenIds(c), static_cast<uint32_t>(id));
    });
}

// Synchronises and notifies in place of an opening; the storage stays.
void Module17_Clear(ModuleAccessor* accessor) {
    ModuleFrame_Set(accessor, [](MultiModuleComponent* c) {
        MultiModuleComponent_Sync(c, ModuleBlock17::kSyncArgument);
        MultiModuleComponent_Notify(c);
        ModuleObjectIdList_Clear(Ids(c));
    });
}

// The component, then the object, then the index.
void Module17_SetAt(ModuleAccessor* accessor, int32_t index, ScriptObject* object) {
    WithResolvedObject(accessor, object,
                       [index](MultiModuleComponent* c, ScriptSelfRefGuard* guard, int32_t id) {
                           // The check comes before the opening and guards the direct array access
                           // below. With three ids held, 0 to 2 are valid.
                           const uint64_t at = ModuleFrame_CheckListIndex(guard, Ids(c).count, index);
                           OpenIds(c).data[at] = static_cast<uint32_t>(id);
                       });
}

// Opens the block although it only reads.
ScriptObject* Module17_GetAt(ModuleAccessor* accessor, int32_t index) {
    ScriptObject* held = nullptr;
    ModuleFrame_SetChecked(accessor, &ModuleFrame_NoCheck,
                           [&](MultiModuleComponent* c, ScriptSelfRefGuard* guard) {
                               const uint64_t at = ModuleFrame_CheckListIndex(guard, Ids(c).count, index);
                               const uint32_t id = OpenIds(c).data[at];
                               // Ids are stored unsigned and cast back here, so a negative id
                               // survives: -5 is held as 0xFFFFFFFB and returns as -5.
                               ScriptSlot_Store(&held, InstanceId_ToManagedWrapper(static_cast<int32_t>(id)));
                           });
    return held;
}

// Has to expand to a string literal, since the rows append the method name by literal
// concatenation.
#define ORRERY_MODULE17 ORRERY_MODULE_BLOCK_PREFIX(17)

// In binding order.
const BindingEntry kBindings[] = {
    ORRERY_MODULE_ENABLED(17),
    ORRERY_MODULE_SCALAR_ROW(17, valueScalar, property03, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_FIELD_PROPERTY(ORRERY_MODULE17, "value", ModuleField<&ModuleBlock17::property03>,
                                 ModuleGet_Mv, ModuleSet_Mv, &ModuleValue_RaiseToZero),
    ORRERY_MODULE_ROW(17, filterMode, ModuleGet_Int, ModuleSet_IntClamp, 0, 2),
    ORRERY_MODULE_PROPERTY(ORRERY_MODULE17, "layerMask",
                           &ModuleGet_Int<ModuleField<&ModuleBlock17::layerMask>>, &Module17_SetLayerMask),
    Binding(ORRERY_MODULE17 "::GetObjectCount", &Module17_Count),
    Binding(ORRERY_MODULE17 "::Accepts", &Module17_Accepts),
    Binding(ORRERY_MODULE17 "::AddObject", &Module17_Add),
    Binding(ORRERY_MODULE17 "::RemoveObjectAt",
            &ModuleCheckedList_RemoveAt<ModuleField<&ModuleBlock17::filterIds>>),
    Binding(ORRERY_MODULE17 "::RemoveObject", &Module17_Remove),
    Binding(ORRERY_MODULE17 "::ClearObjects", &Module17_Clear),
    Binding(ORRERY_MODULE17 "::SetObjectAt", &Module17_SetAt),
    Binding(ORRERY_MODULE17 "::GetObjectAt", &Module17_GetAt),
};

#undef ORRERY_MODULE17

}  // namespace

// The table and the registration use the same array, so a new row reaches both.
BindingTable Module17Bindings_Table() { return kBindings; }
void Module17Bindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
