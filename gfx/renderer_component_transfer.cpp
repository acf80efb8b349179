/*
 * Moves a renderer's stored fields through one template, so schema building, reading and writing
 * share a single field order. The entry points at the end each wrap a stream object in its back
 * end and run that template. Steps guarded by T::kReads run only when loading and rebuild what the
 * stream does not carry: the material reference slots, the watched transform index and the packed
 * sort key.
 */
#include "gfx/renderer_component_transfer.h"

#include "gfx/render_settings_asset.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

namespace {

constexpr uint32_t kBlockNodeFlags = 0x800001;

// The material slots' references follow the ids, always the same length.
void SyncMaterialRefs(RendererComponent& r) {
    // Surplus references are released before the resize puts their slots out of reach, and new
    // slots become null. With 3 references and 1 id, slots 1 and 2 are released.
    const uint64_t n = r.materialIds.size();
    for (uint64_t i = n; i < r.materialRefs.size(); ++i)
        if (r.materialRefs[i] != nullptr) RefCounted_Release(&r.materialRefs[i]->refHeader);
    const uint64_t old = r.materialRefs.size();
    LabeledArray_Resize(r.materialRefs, n);
    for (uint64_t i = old; i < n; ++i) r.materialRefs[i] = nullptr;
    // The limit is only ever lowered: 5 with 2 materials becomes 2, while 1 stays 1.
    if (r.subMeshLimit > n) r.subMeshLimit = uint16_t(n);
}

}  // namespace

template <class T>
void RendererComponent_Transfer(RendererComponent& r, T& t) {
    t.template With<OwnerRefCodec>("", r.owner);
    t.Bool(kEnabledFieldName, r.enabled, kEnabledNodeFlags);
    for (const RendererFlagGroup& group : kRendererFlagGroups) {
        // Starts as the current bits, so an absent field keeps them.
        uint8_t value = uint8_t((r.rendererFlags & group.mask) >> group.shift);
        t.Field(group.name, value);
        if constexpr (T::kReads) {
            // Without this mask a wide byte would spill into the next group: 5 in a two-bit group
            // at shift 6 would also set bit 8, but 5 & 3 leaves 1.
            value &= uint8_t(group.mask >> group.shift);
            r.rendererFlags = (r.rendererFlags & ~group.mask) | (uint32_t(value) << group.shift);
        }
    }
    t.Align();
    t.Field("probeAnchor", r.probeAnchorId);
    t.Align();
    t.Field("setting0", r.settings[0]);
    t.Field("setting1", r.settings[1]);
    t.Field("setting2", r.settings[2]);
    t.Field("lightmapIndex", r.lightmapIndex);
    t.Field("lightmapCompanion", r.lightmapCompanion);
    t.Field("blockA", r.blocks[0], kBlockNodeFlags);
    t.Field("blockB", r.blocks[1], kBlockNodeFlags);
    if (r.StoresMaterialList()) {
        t.template With<ObjectRefVectorCodec>("materials", r.materialIds);
        if constexpr (T::kReads) SyncMaterialRefs(r);
    }
    t.Field("storedValue0", r.storedValues[0]);
    t.Field("storedValue1", r.storedValues[1]);
    t.Align();
    t.template FieldOf<ValueKind::ObjectRef>("referenceBefore", r.referenceBeforeTransform);
    // The index travels as a signed reference through a local copy, so writing leaves the
    // component untouched and reading sets both indexes alike.
    int32_t transform = int32_t(r.transformIndex);
    t.template FieldOf<ValueKind::ObjectRef>("transform", transform);
    if constexpr (T::kReads) r.transformIndex = r.watchedTransformIndex = uint32_t(transform);
    t.template FieldOf<ValueKind::ObjectRef>("referenceAfter", r.referenceAfterTransform);
    t.Field("valueBeforeSort", r.valueBeforeSort);
    t.Field("sortValueHigh", r.sortValueHigh);
    t.Field("sortValueLow", r.sortValueLow);
    t.Align();
    // The packed key is not stored, so it is rebuilt here, once both sort values are in.
    if constexpr (T::kReads) RendererComponent_SetSortKey(&r, false);
}

// The template body is visible only in this source file, so a further back end needs its own line
// here to link.
template void RendererComponent_Transfer(RendererComponent&, SchemaTransfer&);
template void RendererComponent_Transfer(RendererComponent&, BinaryReadTransfer&);
template void RendererComponent_Transfer(RendererComponent&, BinaryWriteTransfer&);
template void RendererComponent_Transfer(RendererComponent&, CheckedReadTransfer&);
template void RendererComponent_Transfer(RendererComponent&, JsonWriteTransfer&);

void RendererComponent_SchemaTransfer(RendererComponent* r, SchemaTreeWriter* writer) {
    SchemaTransfer t{writer};
    RendererComponent_Transfer(*r, t);
}
void RendererComponent_BinaryReadTransfer(RendererComponent* r, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    RendererComponent_Transfer(*r, t);
}
void RendererComponent_BinaryWriteTransfer(RendererComponent* r, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    RendererComponent_Transfer(*r, t);
}
void RendererComponent_CheckedReadTransfer(RendererComponent* r, CheckedFieldReader* reader) {
    CheckedReadTransfer t{reader};
    RendererComponent_Transfer(*r, t);
}

}  // namespace orrery
