// The binary and remap entries of the serialize module's stored classes,
// named once: the serialize module registers them with its classes, and the
// JSON back end (above this module) adds each class's JSON entry over the
// same one transfer, leaving these, and so the stored bytes, as they are.
#pragma once

#include "serialize/transfer/class_transfer_table.h"
#include "serialize/classes/data_object_transfers.h"
#include "serialize/classes/draw_order_group_transfer.h"
#include "serialize/classes/named_container_transfer.h"
#include "serialize/classes/probe_set_asset.h"
#include "serialize/classes/tag_layer_registry_transfer.h"

namespace orrery {

inline constexpr const CloneTransferEntries* kSharedDataObjectEntries =
    ORRERY_ONE_TRANSFER_ENTRIES(SharedDataObject, SharedDataObject_Transfer);
inline constexpr const CloneTransferEntries* kProtectedFlagsObjectEntries =
    ORRERY_ONE_TRANSFER_ENTRIES(ProtectedFlagsObject, ProtectedFlagsObject_Transfer);
inline constexpr const CloneTransferEntries* kDrawOrderGroupEntries =
    &kCloneEntriesOf<DrawOrderGroup, DrawOrderGroup_BinaryWriteTransfer, DrawOrderGroup_BinaryReadTransfer,
                     DrawOrderGroup_RemapTransfer>;
inline constexpr const CloneTransferEntries* kNamedContainerBaseEntries =
    ORRERY_ONE_TRANSFER_ENTRIES(NamedContainerBase, NamedContainerBase_Transfer);
inline constexpr const CloneTransferEntries* kNamedContainerClientEntries =
    ORRERY_ONE_TRANSFER_ENTRIES(NamedContainerClient, NamedContainerClient_Transfer);
inline constexpr const CloneTransferEntries* kNamedContainerEntries =
    &kCloneEntriesOf<NamedContainer, NamedContainer_BinaryWriteTransfer, NamedContainer_BinaryReadTransfer,
                     RemapTransfer_Run<NamedContainer, NamedContainer_Transfer>>;
// Every transfer of the asset ends by raising the probe-change list.
inline constexpr const CloneTransferEntries* kProbeSetAssetEntries =
    &kCloneEntriesOf<ProbeSetAsset, ProbeSetAsset_BinaryWrite, ProbeSetAsset_BinaryRead,
                     ProbeSetAsset_RefreshBounds>;
inline constexpr const CloneTransferEntries* kTagLayerRegistryEntries =
    &kCloneEntriesOf<TagLayerRegistry, TagLayerRegistry_BinaryWriteTransfer,
                     TagLayerRegistry_BinaryReadTransfer, TagLayerRegistry_RemapTransfer>;

}  // namespace orrery
