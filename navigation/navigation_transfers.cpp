/*
 * Describes the stored form of the navigation classes as templates over a transfer type, so that
 * one list of fields serves both reading and writing. The components pass through their base
 * first, then state the form version, then their own fields. The order of the calls is the order
 * of the stored fields, so adding, moving or removing one changes the form. The bodies live here
 * and the header only declares them, which is why the explicit instantiations at the end are
 * needed for other sources to link.
 */
#include "navigation/navigation_transfers.h"

#include "navigation/nav_agent_types.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// Shared by the data asset and by the agent types of the settings, so a change here alters both
// stored forms. It states no version of its own and relies on the one its callers have written.
template <class T>
void BuildSettings_Transfer(NavBuildSettings& s, T& t) {
    t.Field("agentTypeId", s.agentTypeId);
    t.Field("agentRadius", s.agentRadius);
    t.Field("agentHeight", s.agentHeight);
    t.Field("maxSlope", s.maxSlope);
    t.Field("stepHeight", s.stepHeight);
    t.Field("word5", s.word5);
    t.Field("word6", s.word6);
    t.Field("word7", s.word7);
    t.Field("flag8", s.flag8);
    t.Field("word9", s.word9);
    t.Field("flag10", s.flag10);
    t.Field("count11", s.count11);
    t.Field("further", s.further);
}

}  // namespace

template <class T>
void NavAgentComponent_Transfer(NavAgentComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kNavigationFormVersion);
    t.Field("agentTypeId", c.agentTypeId);
    t.Field("scalarA", c.scalarA);
    t.Field("scalarB", c.scalarB);
    t.Field("surfaceOffset", c.surfaceOffset);
    t.Field("scalarC", c.scalarC);
    t.Field("scalarD", c.scalarD);
    t.Field("scalarE", c.scalarE);
    t.Field("scalarF", c.scalarF);
    t.Field("intA", c.intA);
    t.Field("intB", c.intB);
    t.Field("intC", c.intC);
    t.Bool("boolA", c.boolA);
    t.Bool("boolB", c.boolB);
    t.Bool("boolC", c.boolC);
    t.Field("agentFlags", c.agentFlags);
}

template <class T>
void NavLinkComponent_Transfer(NavLinkComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kNavigationFormVersion);
    // Transferred as an object reference and not as a plain number, so that a copy can remap the
    // id to the copied object.
    t.template FieldOf<ValueKind::ObjectRef>("startObject", c.startObjectId);
    t.template FieldOf<ValueKind::ObjectRef>("endObject", c.endObjectId);
    t.Field("linkScalar", c.linkScalar);
    t.Field("linkSetting", c.linkSetting);
    t.Bool("autoRefresh", c.autoRefresh);
    t.Bool("linkFlag", c.linkFlag);
    t.Bool("activated", c.activated);
    t.Align();
}

// Symmetric except for the last step, which runs only for a reading transfer: it adds the dirty
// bit and keeps the other flags. Writing leaves the object's flags unchanged.
template <class T>
void NavObstacleComponent_Transfer(NavObstacleComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kNavigationFormVersion);
    t.Field("shape", c.shape);
    Vector3_Field(t, "center", c.center);
    Vector3_Field(t, "extents", c.extents);
    t.Bool("obstacleFlagA", c.obstacleFlagA);
    t.Bool("obstacleFlagB", c.obstacleFlagB);
    t.Align();
    t.Field("obstacleScalarA", c.obstacleScalarA);
    t.Field("obstacleScalarB", c.obstacleScalarB);
    Vector3_Field(t, "motionVector", c.motionVector);
    // The copy's carve is made from its settings when it wakes.
    if constexpr (T::kReads) c.obstacleFlags |= kObstacleDirtyBit;
}

template <class T>
void NavDataAsset_Transfer(NavDataAsset& a, T& t) {
    t.Version(kNavigationFormVersion);
    // The callback transfers the nested fields through the same t, so they land inside the struct
    // that is being named here.
    t.Struct("buildSettings", "NavBuildSettings", a.buildSettings, [&] { BuildSettings_Transfer(a.buildSettings, t); });
    FixedPlainArray_Field(t, "sourceBounds", a.sourceBounds);
    t.Field("rotation", a.rotation);
    Vector3_Field(t, "position", a.position);
    t.Field("creationValue", a.creationValue);
}

template <class T>
void NavigationSettings_Transfer(NavigationSettings& s, T& t) {
    t.Version(kNavigationFormVersion);
    // The number of areas is fixed by the type, while the agent types below vary in number. The
    // callbacks take their transfer as auto&, so they also accept a record transfer of another
    // type than T.
    FixedRecordArray_Field(t, "areas", "NavArea", s.areas, [](NavAreaEntry& e, auto& r) {
        r.Field("name", e.name);
        r.Field("cost", e.cost);
    });
    RecordArray_Field(t, "agentTypes", "NavBuildSettings", s.agentTypes,
                      [](NavBuildSettings& b, auto& r) { BuildSettings_Transfer(b, r); });
    t.Array("agentTypeNames", "vector", LabeledArrayElements<ShortString>{s.agentTypeNames},
            CodecElement<StringFieldCodec, ShortString>{4});
}

ORRERY_INSTANTIATE_TRANSFER(NavAgentComponent, NavAgentComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(NavLinkComponent, NavLinkComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(NavObstacleComponent, NavObstacleComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(NavDataAsset, NavDataAsset_Transfer);
ORRERY_INSTANTIATE_TRANSFER(NavigationSettings, NavigationSettings_Transfer);

}  // namespace orrery
