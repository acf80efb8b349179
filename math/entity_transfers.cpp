/*
 * Reads and writes the stored state of entities and transforms through one template per type, so
 * both directions share one field order. T::kReads selects the extra work after a read: the entity
 * repairs what depends on its fields, and the transform passes its values on to its tree node. The
 * macros at the end instantiate the templates.
 */
#include "math/entity_transfers.h"

#include "math/transform_ops.h"
#include "math/transform_tree.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/string_field_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

template <class T>
void GameEntity_Transfer(GameEntity& e, T& t) {
    t.Version(kGameEntityVersion);
    t.template With<RefStringFieldCodec>("name", e.ownedName);
    t.Field("layer", e.layer);
    t.Field("tag", e.tag);
    t.Bool("isActive", e.activeSelf);
    t.Align();
    if constexpr (T::kReads) {
        // The name points into ownedName's buffer, so it is set again after a read may have
        // replaced that buffer; a null buffer gives an empty string.
        e.name = e.ownedName.chars != nullptr ? e.ownedName.chars : "";
        // Stored data may name any layer; the layer masks index by it.
        if (static_cast<uint32_t>(e.layer) > 31) e.layer = 0;
        GameEntity_StoreActiveFlag(&e, e.activeSelf != 0);
        GameEntity_UpdateTagList(&e);
    }
}

template <class T>
void TransformComponent_Transfer(TransformComponent& c, T& t) {
    t.template With<OwnerRefCodec>("", c.owner);
    t.Version(kTransformComponentVersion);
    // The values live in the transform's tree node, not in the component.
    LocalTransform local{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}};
    // Pending work on the tree is completed before its node is read or written.
    if (c.transform.tree != nullptr) {
        TransformTree_CompletePendingFence(c.transform.tree);
        if constexpr (!T::kReads) local = c.transform.tree->localTransforms[c.transform.index];
    }
    // Position and scale are stored as three floats; the fourth is dropped here and set to 0 on
    // reading.
    float position[3] = {local.position.x, local.position.y, local.position.z};
    float rotation[4] = {local.rotation.x, local.rotation.y, local.rotation.z, local.rotation.w};
    float scale[3] = {local.scale.x, local.scale.y, local.scale.z};
    t.Field("localPosition", position);
    t.Field("localRotation", rotation);
    t.Field("localScale", scale);
    if constexpr (T::kReads) {
        // Returns after the fields are consumed, so an unbound transform still advances the stream
        // fully.
        if (c.transform.tree == nullptr) return;
        const TransformAccess& access = TransformComponent_Access(&c);
        TransformOps_SetLocalPosition(&access, Float4{position[0], position[1], position[2], 0.0f});
        TransformOps_SetLocalRotation(&access, Float4{rotation[0], rotation[1], rotation[2], rotation[3]});
        TransformOps_SetLocalScale(&access, Float4{scale[0], scale[1], scale[2], 0.0f});
    }
}

ORRERY_INSTANTIATE_TRANSFER(GameEntity, GameEntity_Transfer);
ORRERY_INSTANTIATE_TRANSFER(TransformComponent, TransformComponent_Transfer);

}  // namespace orrery
