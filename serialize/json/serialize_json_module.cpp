/*
 * Switches the registered transfer entries of a fixed set of classes between a version with JSON
 * and one without. A single constant table holds both versions for each class, so install and
 * uninstall cannot disagree about which classes they cover.
 */
#include "serialize/json/serialize_json_module.h"

#include <span>

#include "objects/entities/tag_layer_registry.h"
#include "serialize/classes/serialize_class_entries.h"
#include "serialize/json/event_service.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// The class record is reached through a function called at registration, so the table itself can
// be a compile-time constant.
struct JsonEntries {
    ClassRecord* (*record)();
    const CloneTransferEntries* binary;    // the serialize module's entries
    const CloneTransferEntries* withJson;  // the same with the JSON entry
};

// Pastes the class name into its record function: DrawOrderGroup gives &DrawOrderGroup_Class, and
// its transfer template is instantiated for JsonWriteTransfer.
#define ORRERY_WITH_JSON(Type, Binary, Transfer) \
    { &Type##_Class, Binary, &kWithJsonEntryOf<Binary, Type, &Transfer<JsonWriteTransfer>> }

constexpr JsonEntries kEntries[] = {
    ORRERY_WITH_JSON(SharedDataObject, kSharedDataObjectEntries, SharedDataObject_Transfer),
    ORRERY_WITH_JSON(ProtectedFlagsObject, kProtectedFlagsObjectEntries, ProtectedFlagsObject_Transfer),
    ORRERY_WITH_JSON(DrawOrderGroup, kDrawOrderGroupEntries, DrawOrderGroup_Transfer),
    ORRERY_WITH_JSON(NamedContainerBase, kNamedContainerBaseEntries, NamedContainerBase_Transfer),
    ORRERY_WITH_JSON(NamedContainerClient, kNamedContainerClientEntries, NamedContainerClient_Transfer),
    ORRERY_WITH_JSON(NamedContainer, kNamedContainerEntries, NamedContainer_Transfer),
    ORRERY_WITH_JSON(ProbeSetAsset, kProbeSetAssetEntries, ProbeSetAsset_Transfer),
    ORRERY_WITH_JSON(TagLayerRegistry, kTagLayerRegistryEntries, TagLayerRegistry_Transfer),
};

#undef ORRERY_WITH_JSON

}  // namespace

void SerializeJson_Install() {
    for (const JsonEntries& entries : kEntries)
        ClassTransferTable_Register(entries.record(), entries.withJson);
    EventService_InstallStandIn();
}

void SerializeJson_Uninstall() {
    EventService_UninstallStandIn();
    for (const JsonEntries& entries : kEntries) ClassTransferTable_Register(entries.record(), entries.binary);
}

}  // namespace orrery
