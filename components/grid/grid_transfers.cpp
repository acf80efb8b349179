#include "components/grid/grid_transfers.h"

#include "gfx/renderer_component_transfer.h"
#include "serialize/base_component_transfer.h"
#include "serialize/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer.h"

namespace orrery {
namespace {

template <class T>
void Ref_Field(T& t, const char* name, InstanceIdRef& ref) {
    t.template FieldOf<ValueKind::ObjectRef>(name, ref.instanceId);
}

}  // namespace

template <class T>
void CellLayout_Transfer(CellLayout& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("cellSize", c.cellSize);
    t.Field("cellGap", c.cellGap);
    t.Field("layoutMode", c.layoutMode);
    t.Field("vectorC", c.vectorC);
    t.Field("mode", c.mode);
    if constexpr (T::kReads) c.Apply();
}

template <class T>
void CellGridSettingsComponent_Transfer(CellGridSettingsComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("cellCounts", c.cellCounts);
    t.Field("scale", c.scale);
    FixedPlainArray_Field(t, "settings", c.settings);
}

template <class T>
void CellShapeComponent_Transfer(CellShapeComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("sides", c.sides);
    t.Field("roundness", c.roundness);
    t.Bool("flag", c.flag);
    t.Bool("extraContent", c.extraContent);
    t.Align();
    if constexpr (T::kReads) {
        ShapeRecord_Invalidate(&c.outline);
        ShapeRecord_Invalidate(&c.fill);
    }
}

template <class T>
void GridAreaComponent_Transfer(GridAreaComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    Ref_Field(t, "data", c.data);
    t.Field("settingA", c.settingA);
    t.Field("lowerLevel", c.lowerLevel);
    t.Field("upperLevel", c.upperLevel);
    t.Field("settingB", c.settingB);
    t.Field("settingE", c.settingE);
    t.Field("settingF", c.settingF);
    t.Field("settingG", c.settingG);
    t.Field("settingH", c.settingH);
    t.Field("settingD", c.settingD);
    t.Field("settingC", c.settingC);
    t.Field("integer1", c.integer1);
    t.Bool("flag1", c.flag1);
    t.Bool("flag2", c.flag2);
    t.Align();
    t.Field("queryLimit", c.queryLimit);
    t.Bool("flag3", c.flag3);
    t.Bool("broadcast", c.broadcast);
    t.Bool("flag4", c.flag4);
    t.Align();
    t.Field("integer2", c.integer2);
    t.Field("managerSetting", c.managerSetting);
    t.Field("integer3", c.integer3);
    t.Bool("ignoreProfile", c.ignoreProfile);
    t.Align();
    Ref_Field(t, "reference", c.reference);
    t.Field("vector1", c.vector1);
    t.Field("vector2", c.vector2);
    FixedPlainArray_Field(t, "indexPair", c.indexPair);
    t.Bool("flag5", c.flag5);
    t.Bool("managerFlag", c.managerFlag);
    t.Align();
    t.Field("spread", c.spread);
    FixedRecordArray_Field(t, "neighbours", "ref", c.neighbours,
                           [](InstanceIdRef& r, auto& e) { Ref_Field(e, "instance", r); });
    t.Bool("enabledView", c.enabledView);
    t.Align();
}

template <class T>
void GridScatterResource_Transfer(GridScatterResource& c, T& t) {
    t.Version(kGridFormVersion);
    t.Field("variantCount", c.variantCount);
    t.Field("variantLimit", c.variantLimit);
}

template <class T>
void LayerRangeRenderer_Transfer(LayerRangeRenderer& c, T& t) {
    // The renderer's own references are never remapped (see its transfer).
    if constexpr (T::kBackEnd != TransferBackEnd::Remap) RendererComponent_Transfer(c, t);
    t.Version(kGridFormVersion);
    Ref_Field(t, "source", c.source);
    t.Field("threshold", c.threshold);
    t.Bool("customRange", c.customRange);
    t.Align();
    t.Field("integerSetting", c.integerSetting);
    t.Field("mode", c.mode);
    t.Field("frontOrder", c.frontOrder);
    t.Field("frontLayerIndex", c.frontLayerIndex);
    t.Field("backOrder", c.backOrder);
    t.Field("backLayerIndex", c.backLayerIndex);
}

template <class T>
void PendingRequestComponent_Transfer(PendingRequestComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("requestValue", c.requestValue);
    t.Bool("requestFlag", c.requestFlag);
    t.Align();
    Ref_Field(t, "requestObject", c.requestObject);
}

template <class T>
void TintComponent_Transfer(TintComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("tint", c.tint);
}

template <class T>
void SurfaceLayer_Transfer(SurfaceLayer& c, T& t) {
    t.Version(kGridFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("objectA", c.objectAId);
    t.template FieldOf<ValueKind::ObjectRef>("objectB", c.objectBId);
    t.Field("v1", c.v1);
    t.Field("v2", c.v2);
    t.Field("c", c.c);
    t.Field("f", c.f);
    t.Field("d", c.d);
    t.Field("e", c.e);
    t.Field("g", c.g);
    t.Field("h", c.h);
    t.Field("i", c.i);
    t.Field("registryKind", c.registryKind);
}

template <class T>
void GridDataUserComponent_Transfer(GridDataUserComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("reference", c.referenceId);
    t.Field("setting", c.setting);
}

template <class T>
void RegisteredRefComponent_Transfer(RegisteredRefComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    Ref_Field(t, "object", c.object);
    t.Field("kind", c.kind);
}

ORRERY_INSTANTIATE_TRANSFER(CellLayout, CellLayout_Transfer);
ORRERY_INSTANTIATE_TRANSFER(CellGridSettingsComponent, CellGridSettingsComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(CellShapeComponent, CellShapeComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridAreaComponent, GridAreaComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridScatterResource, GridScatterResource_Transfer);
ORRERY_INSTANTIATE_TRANSFER(LayerRangeRenderer, LayerRangeRenderer_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PendingRequestComponent, PendingRequestComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(TintComponent, TintComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SurfaceLayer, SurfaceLayer_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridDataUserComponent, GridDataUserComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RegisteredRefComponent, RegisteredRefComponent_Transfer);

}  // namespace orrery
