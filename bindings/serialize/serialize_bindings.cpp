#include "bindings/serialize/serialize_bindings.h"

#include "bindings/serialize/event_service_module.h"
#include "bindings/serialize/json_text_bindings.h"
#include "bindings/serialize/script_object_json.h"
#include "serialize/json/object_json_transfer.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // object JSON text
    ORRERY_ENTRY_POINT(ScriptObject_ToJsonText),
};

void RegisterSerializeTables() {
    BindingTable_Register(kBindings);
    EventServiceModule_RegisterEntryPoints();
    JsonTextBindings_Register();
}

void InstallSerialize() {
    // The JSON bodies ScriptObject_ToJsonText writes the object model's classes with.
    JsonTransfer_Register<GameEntity, GameEntity_JsonTransfer>(GameEntity_Class());
    JsonTransfer_Register<DrawOrderGroup, DrawOrderGroup_JsonTransfer>(DrawOrderGroup_Class());
}

void UninstallSerialize() {
    JsonTransfer_RegisterFn(DrawOrderGroup_Class(), nullptr);
    JsonTransfer_RegisterFn(GameEntity_Class(), nullptr);
}

}  // namespace

BindingFolder SerializeBindings_Folder() { return {"serialize", &RegisterSerializeTables, &InstallSerialize, &UninstallSerialize}; }

}  // namespace orrery
