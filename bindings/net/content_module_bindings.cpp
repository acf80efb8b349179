#include "bindings/net/content_module_bindings.h"

#include <cstdint>

#include "scripting/entry_point_shapes.h"
#include "net/content_blob.h"
#include "net/content_provider.h"
#include "net/managed_object_holder.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

inline constexpr auto& ContentBlob_Write = Forward<&orrery::ContentBlob_Write>;
inline constexpr auto& ContentBlob_Read = Forward<&orrery::ContentBlob_Read>;

// Native code takes the holder over; it is released on the native side.
ManagedObjectHolder* ManagedObjectHolder_Create(ScriptObject* object) {
    return orrery::ManagedObjectHolder_Create(object);
}
ManagedObjectHolderLarge* ManagedObjectHolderLarge_Create(ScriptObject* object) {
    return orrery::ManagedObjectHolderLarge_Create<ManagedObjectHolderLarge>(object);
}
ContentHolder* ContentHolder_Create(ScriptObject* object) { return orrery::ContentHolder_Create(object); }
ContentHolder* ContentHolder_CreateWithArray(ScriptObject* object, ScriptObject* array) {
    return orrery::ContentHolder_CreateWithArray(object, array);
}

inline constexpr auto& ContentProvider_IsAvailable = Forward<&orrery::ContentProvider_IsAvailable>;
inline constexpr auto& ContentProvider_IsIdle = Forward<&orrery::ContentProvider_IsIdle>;
inline constexpr auto& ContentProvider_CurrentValue = Forward<&orrery::ContentProvider_CurrentValue>;
inline constexpr auto& ContentProvider_Notify = Forward<&orrery::ContentProvider_Notify>;

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ContentBlob_Write, 1),
    ORRERY_SCRIPT_ENTRY(ContentBlob_Read),
    ORRERY_SCRIPT_ENTRY(ManagedObjectHolder_Create),
    ORRERY_SCRIPT_ENTRY(ManagedObjectHolderLarge_Create),
    ORRERY_SCRIPT_ENTRY(ContentHolder_Create),
    ORRERY_SCRIPT_ENTRY(ContentHolder_CreateWithArray),
    ORRERY_SCRIPT_ENTRY(ContentProvider_IsAvailable),
    ORRERY_SCRIPT_ENTRY(ContentProvider_IsIdle),
    ORRERY_SCRIPT_ENTRY(ContentProvider_CurrentValue),
    ORRERY_SCRIPT_ENTRY(ContentProvider_Notify),
};

}  // namespace

BindingTable ContentModuleBindings_Table() { return kBindings; }

void ContentModuleBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
