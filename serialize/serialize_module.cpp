#include "serialize/serialize_module.h"

#include "objects/engine_forwarding.h"
#include "objects/shared_data_object.h"
#include "objects/entities/component.h"
#include "objects/entities/draw_order_group.h"
#include "objects/named_containers/named_container.h"
#include "objects/identity/loader_queries.h"
#include "serialize/transfer/class_transfer_table.h"
#include "objects/scenes/probe_data_loading.h"
#include "serialize/classes/probe_set_asset.h"
#include "serialize/classes/serialize_class_entries.h"
#include "serialize/engine_classes.h"
#include "serialize/loader.h"
#include "serialize/cloning/object_cloning.h"
#include "serialize/cloning/script_attachment.h"

namespace orrery {

// The object model's classes above the entity: their transfers live here.
std::span<const EngineClass> Serialize_Classes() {
    static const EngineClass kClasses[] = {
        {Component_Class(), nullptr},
        {BaseComponent_Class(), nullptr},
        {PlainDataObject_Class(), nullptr},
        {SharedDataObject_Class(), kSharedDataObjectEntries},
        {ProtectedFlagsObject_Class(), kProtectedFlagsObjectEntries},
        {DrawOrderGroup_Class(), kDrawOrderGroupEntries},
        {NamedContainerBase_Class(), kNamedContainerBaseEntries},
        {NamedContainerClient_Class(), kNamedContainerClientEntries},
        {ForwardedObject_Class(), nullptr},
        {NamedContainer_Class(), kNamedContainerEntries},
        {ProbeSetAsset_Class(), kProbeSetAssetEntries},
    };
    return kClasses;
}

void Serialize_Install() {
    LoaderQueries_InstallHooks(*Loader_Queries());
    EngineClasses_Register(Serialize_Classes());
    // The registry's record is the class registry's own; its entries are these.
    ClassTransferTable_Register(TagLayerRegistry_Class(), kTagLayerRegistryEntries);
    ClassTransferTable_Install();
    ScriptAttachment_InstallHooks(ScriptAttachment_NoRuntimeOps());
    // No module keeps a scene's root transform yet; the scene module that
    // does will install this boundary in place of the serialize module.
    ObjectGraphScene_InstallHooks({});
    ObjectGraphAfterLoad_InstallHooks({});  // every class wakes with the components' activity update
    // A scene's probe data object is a probe set asset: loading the scene
    // merges the asset's probes into the global holder.
    ProbeContribution_InstallHooks({&ProbeSetAsset_ContributionOf});
}

void Serialize_Uninstall() {
    ProbeContribution_UninstallHooks();
    ObjectGraphAfterLoad_UninstallHooks();
    ObjectGraphScene_UninstallHooks();
    ScriptAttachment_UninstallHooks();
    CloneTransfer_UninstallHooks();
    ClassTransferTable_Unregister(TagLayerRegistry_Class());
    EngineClasses_Unregister(Serialize_Classes());
    LoaderQueries_UninstallHooks();
}

}  // namespace orrery
