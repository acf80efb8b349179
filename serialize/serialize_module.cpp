#include "serialize/serialize_module.h"

#include "objects/engine_forwarding.h"
#include "objects/shared_data_object.h"
#include "objects/entities/component.h"
#include "objects/entities/draw_order_group.h"
#include "objects/named_containers/named_container.h"
#include "serialize/classes/probe_set_asset.h"
#include "objects/identity/loader_queries.h"
#include "serialize/class_transfer_table.h"
#include "serialize/classes/data_object_transfers.h"
#include "serialize/classes/tag_layer_registry_transfer.h"
#include "serialize/engine_classes.h"
#include "serialize/classes/draw_order_group_transfer.h"
#include "serialize/loader.h"
#include "serialize/classes/named_container_transfer.h"
#include "serialize/object_cloning.h"
#include "serialize/script_attachment.h"

namespace orrery {

// The object model's classes above the entity: their transfers live here.
std::span<const EngineClass> Serialize_Classes() {
    static const EngineClass kClasses[] = {
        {Component_Class(), nullptr},
        {BaseComponent_Class(), nullptr},
        {PlainDataObject_Class(), nullptr},
        {SharedDataObject_Class(), ORRERY_ONE_TRANSFER_ENTRIES(SharedDataObject, SharedDataObject_Transfer)},
        {ProtectedFlagsObject_Class(), ORRERY_ONE_TRANSFER_ENTRIES(ProtectedFlagsObject, ProtectedFlagsObject_Transfer)},
        {DrawOrderGroup_Class(), &kCloneEntriesOf<DrawOrderGroup, DrawOrderGroup_BinaryWriteTransfer,
                                                   DrawOrderGroup_BinaryReadTransfer, DrawOrderGroup_RemapTransfer>},
        {NamedContainerBase_Class(), ORRERY_ONE_TRANSFER_ENTRIES(NamedContainerBase, NamedContainerBase_Transfer)},
        {NamedContainerClient_Class(), ORRERY_ONE_TRANSFER_ENTRIES(NamedContainerClient, NamedContainerClient_Transfer)},
        {ForwardedObject_Class(), nullptr},
        {NamedContainer_Class(), &kCloneEntriesOf<NamedContainer, NamedContainer_BinaryWriteTransfer,
                                                  NamedContainer_BinaryReadTransfer,
                                                  RemapTransfer_Run<NamedContainer, NamedContainer_Transfer>>},
        {ProbeSetAsset_Class(), &kCloneEntriesOf<ProbeSetAsset, ProbeSetAsset_BinaryWrite, ProbeSetAsset_BinaryRead,
                                                 ProbeSetAsset_RefreshBounds>},
    };
    return kClasses;
}

void Serialize_Install() {
    LoaderQueries_InstallHooks(*Loader_Queries());
    EngineClasses_Register(Serialize_Classes());
    // The registry's record is the class registry's own; its entries are these.
    ClassTransferTable_Register(TagLayerRegistry_Class(),
                                &kCloneEntriesOf<TagLayerRegistry, TagLayerRegistry_BinaryWriteTransfer,
                                                 TagLayerRegistry_BinaryReadTransfer, TagLayerRegistry_RemapTransfer>);
    ClassTransferTable_Install();
    ScriptAttachment_InstallHooks(ScriptAttachment_NoRuntimeOps());
    // No module keeps a scene's root transform yet; the scene module that
    // does will install this boundary in place of the serialize module.
    ObjectGraphScene_InstallHooks({});
    ObjectGraphAfterLoad_InstallHooks({});  // every class wakes with the components' activity update
}

void Serialize_Uninstall() {
    ObjectGraphAfterLoad_UninstallHooks();
    ObjectGraphScene_UninstallHooks();
    ScriptAttachment_UninstallHooks();
    CloneTransfer_UninstallHooks();
    ClassTransferTable_Unregister(TagLayerRegistry_Class());
    EngineClasses_Unregister(Serialize_Classes());
    LoaderQueries_UninstallHooks();
}

}  // namespace orrery
