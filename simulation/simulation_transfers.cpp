/*
 * Defines the stored form of each simulation class once, as a template that the transfer back ends
 * share. A function names its fields one after another and hands over the members themselves, so
 * one list serves reading and writing, and the order of the calls is the order of the data. Shapes
 * and joints begin with a shared helper that covers the base component, the version and the common
 * fields, then add their own. The macros at the end instantiate the templates for use elsewhere.
 * Moving, adding or dropping a field changes the form.
 */
#include "simulation/simulation_transfers.h"

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// Passed to FixedArray separately from the table, so it has to match the length of layerMaskTable.
constexpr size_t kSimLayerCount = 32;  // the layer mask table's entries, one per layer

// Stores the pair as a nested record, so both values sit under one field name. The limit joint
// stores two pairs this way and the six-axis joint three.
template <class T>
void Pair_Field(T& t, const char* name, SpringPair& p) {
    t.Struct(name, "SpringPair", p, [&] {
        t.Field("first", p.first);
        t.Field("second", p.second);
    });
}

template <class T>
void ParamBlock_Field(T& t, const char* name, ParamBlock& b) {
    t.Struct(name, "ParamBlock", b, [&] {
        t.Field("a", b.a);
        t.Field("b", b.b);
        t.Field("c", b.c);
        t.Field("d", b.d);
    });
}

// The common front of five forms: the plain shape, the mover, and the source, two-vector and
// scalar-vector shapes. It calls Version itself, so the derived functions don't. A field added
// here moves what follows in all five: a source shape, for example, is the base, version 1, these
// eight fields, then sourceFlag.
template <class T>
void SimShape_Transfer(SimShapeComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kSimulationFormVersion);
    // Stored as a reference and not as a plain number, so that a copy can have the id remapped.
    // The word template is required because the type of t is a template parameter.
    t.template FieldOf<ValueKind::ObjectRef>("referencedObject", c.referencedObjectId);
    t.Field("positiveScalar", c.positiveScalar);
    t.Bool("shapeFlagA", c.shapeFlagA);
    t.Field("shapeBits", c.shapeBits);
    t.Bool("shapeFlagC", c.shapeFlagC);
    // Follows the flags and precedes the wider fields. Reading and writing share this call, so
    // they stay in step over any padding.
    t.Align();
    t.Field("biasValue", c.biasValue);
    t.Field("maskC", c.maskC);
    t.Field("maskD", c.maskD);
}

// The common front of the plain, kind, range, limit and six-axis joints. No Align follows its four
// closing Bools, so a derived joint's first own field starts right behind baseJointFlag, and
// another Bool here would shift it.
template <class T>
void SimJoint_Transfer(SimJointComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kSimulationFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("linkedObjectA", c.linkedObjectIdA);
    t.template FieldOf<ValueKind::ObjectRef>("linkedObjectB", c.linkedObjectIdB);
    Vector3_Field(t, "referenceVector", c.referenceVector);
    Vector3_Field(t, "jointVectorA", c.jointVectorA);
    Vector3_Field(t, "jointVectorB", c.jointVectorB);
    Vector3_Field(t, "jointVectorC", c.jointVectorC);
    t.Field("pairScalarFirst", c.pairScalarFirst);
    t.Field("pairScalarSecond", c.pairScalarSecond);
    t.Field("indexedScalar0", c.indexedScalar0);
    t.Field("indexedScalar1", c.indexedScalar1);
    t.Bool("jointFlagBit4", c.jointFlagBit4);
    t.Bool("jointFlagBit1", c.jointFlagBit1);
    t.Bool("jointVectorBAuto", c.jointVectorBAuto);
    t.Bool("baseJointFlag", c.baseJointFlag);
}

}  // namespace

// A shape or joint added on its own keeps the fields every kind stores first.
template <class T>
void SimShapeComponent_Transfer(SimShapeComponent& c, T& t) {
    SimShape_Transfer(c, t);
}

// Carries the name given to the class table and the instantiation macro; the work stays in the
// file-local helper, which the derived joints call too.
template <class T>
void SimJointComponent_Transfer(SimJointComponent& c, T& t) {
    SimJoint_Transfer(c, t);
}

template <class T>
void SimBodyComponent_Transfer(SimBodyComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kSimulationFormVersion);
    Vector4_Field(t, "quadA", c.quadA);
    Vector4_Field(t, "quadB", c.quadB);
    Vector3_Field(t, "vectorA", c.vectorA);
    Vector3_Field(t, "vectorB", c.vectorB);
    Vector3_Field(t, "positiveVector", c.positiveVector);
    Vector3_Field(t, "pointVector", c.pointVector);
    t.Field("clampedScalar", c.clampedScalar);
    t.Field("bufferMode", c.bufferMode);
    t.Field("maskA", c.maskA);
    t.Field("maskB", c.maskB);
    t.Field("axisMode", c.axisMode);
    FixedPlainArray_Field(t, "axisSettings", c.axisSettings);
    // The lambda gets the transfer as r and uses it for the block's fields, where the Struct
    // lambdas in this file use the captured t. Taking it as auto& keeps the lambda free of the
    // back end's type.
    FixedRecordArray_Field(t, "axisBlocks", "AxisBlock", c.axisBlocks, [](AxisBlock& b, auto& r) {
        r.Field("lower", b.lower);
        r.Field("upper", b.upper);
        FixedPlainArray_Field(r, "settings", b.settings);
    });
    t.Field("pairFirst", c.pairFirst);
    t.Field("pairSecond", c.pairSecond);
    t.Field("linkObjectScalar", c.linkObjectScalar);
    t.Bool("refreshFlag", c.refreshFlag);
    t.Bool("sceneObjectFlag", c.sceneObjectFlag);
    t.Bool("ownFlag", c.ownFlag);
    t.Bool("positiveVectorAuto", c.positiveVectorAuto);
    t.Bool("pointVectorAuto", c.pointVectorAuto);
    t.Align();
}

template <class T>
void SimRigidComponent_Transfer(SimRigidComponent& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kSimulationFormVersion);
    // Second is stored ahead of First for the masks, while the unit pair goes First, then Second.
    // The form follows the calls, so tidying them by name would break stored data.
    t.Field("shapeMaskSecond", c.shapeMaskSecond);
    t.Field("shapeMaskFirst", c.shapeMaskFirst);
    Vector3_Field(t, "nonNegativeVector", c.nonNegativeVector);
    t.Field("limitedScalar", c.limitedScalar);
    t.Field("unitPairFirst", c.unitPairFirst);
    t.Field("unitPairSecond", c.unitPairSecond);
    t.Field("groupIndex", c.groupIndex);
    t.Field("flagWord", c.flagWord);
    t.Field("modeWord", c.modeWord);
    t.Field("modeByte", c.modeByte);
    t.Bool("moveFlag", c.moveFlag);
    t.Bool("autoFlagA", c.autoFlagA);
    t.Bool("autoFlagB", c.autoFlagB);
    t.Bool("signalFlag", c.signalFlag);
    t.Bool("directFlag", c.directFlag);
    t.Bool("shapesDisabled", c.shapesDisabled);
    t.Align();
}

// Works on the fields directly and not through the setters, so reading a stored component doesn't
// run their compare and notify step.
template <class T>
void SimVectorSettings_Transfer(SimVectorSettings& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kSimulationFormVersion);
    Vector3_Field(t, "vectorSettingA", c.vectorSettingA);
    Vector3_Field(t, "vectorSettingB", c.vectorSettingB);
    Vector3_Field(t, "vectorSettingC", c.vectorSettingC);
    Vector3_Field(t, "vectorSettingD", c.vectorSettingD);
}

template <class T>
void SimMoverComponent_Transfer(SimMoverComponent& c, T& t) {
    SimShape_Transfer(c, t);
    t.Field("nonNegativeScalar", c.nonNegativeScalar);
    t.Field("lowerBoundedScalar", c.lowerBoundedScalar);
    t.Field("slopeAngle", c.slopeAngle);
    t.Field("boundedScalar", c.boundedScalar);
    t.Field("upperScalar", c.upperScalar);
    t.Field("scalarG", c.scalarG);
    Vector3_Field(t, "offsetVector", c.offsetVector);
    t.Bool("passiveFlag", c.passiveFlag);
    t.Bool("commandFlag", c.commandFlag);
    t.Align();
}

template <class T>
void SimSourceShape_Transfer(SimSourceShape& c, T& t) {
    SimShape_Transfer(c, t);
    // This flag comes before the reference, so its Align sits in the middle of the list and not at
    // the end as in the mover.
    t.Bool("sourceFlag", c.sourceFlag);
    t.Align();
    t.template FieldOf<ValueKind::ObjectRef>("sourceObject", c.sourceObjectId);
    t.Field("sourceOptions", c.sourceOptions);
}

// With no Bool among its own fields this form calls no Align; the one in SimShape_Transfer has
// already closed the shared flags.
template <class T>
void SimTwoVectorShape_Transfer(SimTwoVectorShape& c, T& t) {
    SimShape_Transfer(c, t);
    Vector3_Field(t, "vectorFirst", c.vectorFirst);
    Vector3_Field(t, "vectorSecond", c.vectorSecond);
}

template <class T>
void SimScalarVectorShape_Transfer(SimScalarVectorShape& c, T& t) {
    SimShape_Transfer(c, t);
    t.Field("scalarFirst", c.scalarFirst);
    t.Field("scalarSecond", c.scalarSecond);
    t.Field("scalarThird", c.scalarThird);
    Vector3_Field(t, "vectorLast", c.vectorLast);
}

template <class T>
void SimKindJointComponent_Transfer(SimKindJointComponent& c, T& t) {
    SimJoint_Transfer(c, t);
    t.Struct("driveBlock", "DriveBlock", c.driveBlock, [&] {
        FixedPlainArray_Field(t, "values", c.driveBlock.values);
        FixedPlainArray_Field(t, "words", c.driveBlock.words);
    });
    Vector3_Field(t, "clampedVector", c.clampedVector);
    t.Struct("rangeRecord", "RangeRecord", c.rangeRecord, [&] {
        t.Field("first", c.rangeRecord.first);
        t.Field("second", c.rangeRecord.second);
        t.Field("third", c.rangeRecord.third);
    });
    t.Bool("blockFlag", c.blockFlag);
    t.Bool("simFlag16Off", c.simFlag16Off);
    t.Bool("kindFlagA", c.kindFlagA);
    t.Bool("kindFlagB", c.kindFlagB);
    t.Bool("kindFlagC", c.kindFlagC);
    t.Align();
    // Stored last, after the flags are aligned, so a reader has no kind to go by while it takes
    // the fields above: the list is the same whatever the kind.
    t.Field("jointKind", c.jointKind);
}

template <class T>
void SimRangeJointComponent_Transfer(SimRangeJointComponent& c, T& t) {
    SimJoint_Transfer(c, t);
    t.Field("rangeLow", c.rangeLow);
    t.Field("rangeHigh", c.rangeHigh);
    t.Field("pairLow", c.pairLow);
    t.Field("pairHigh", c.pairHigh);
    t.Field("rangeScalar", c.rangeScalar);
}

template <class T>
void SimLimitJointComponent_Transfer(SimLimitJointComponent& c, T& t) {
    SimJoint_Transfer(c, t);
    Vector3_Field(t, "frameVector", c.frameVector);
    Pair_Field(t, "limitSpringPair0", c.limitSpringPair0);
    Vector3_Field(t, "limitVectorA", c.limitVectorA);
    Vector3_Field(t, "limitVectorB", c.limitVectorB);
    Pair_Field(t, "limitSpringPair3", c.limitSpringPair3);
    Vector3_Field(t, "limitVectorC", c.limitVectorC);
    Vector3_Field(t, "limitVectorD", c.limitVectorD);
    t.Bool("jointFlag", c.jointFlag);
    t.Align();
    t.Field("limitScalar", c.limitScalar);
    t.Field("limitAngle", c.limitAngle);
}

// The digits in the names don't give the order: the pairs run 7, 0, 3 and the blocks 4, 5, 6, 3,
// 0, 8. Sorting them would let a reader that goes by position put values in the wrong members
// unnoticed, since the pairs share one layout and the blocks another.
template <class T>
void SimSixAxisJointComponent_Transfer(SimSixAxisJointComponent& c, T& t) {
    SimJoint_Transfer(c, t);
    Pair_Field(t, "limitSpringPair7", c.limitSpringPair7);
    Vector3_Field(t, "sharedLimitVector", c.sharedLimitVector);
    Pair_Field(t, "limitSpringPair0", c.limitSpringPair0);
    Vector3_Field(t, "lowLimitVector0", c.lowLimitVector0);
    Vector3_Field(t, "highLimitVector0", c.highLimitVector0);
    Pair_Field(t, "limitSpringPair3", c.limitSpringPair3);
    Vector3_Field(t, "limitVector1", c.limitVector1);
    Vector3_Field(t, "limitVector2", c.limitVector2);
    ParamBlock_Field(t, "paramBlock4", c.paramBlock4);
    ParamBlock_Field(t, "paramBlock5", c.paramBlock5);
    ParamBlock_Field(t, "paramBlock6", c.paramBlock6);
    ParamBlock_Field(t, "paramBlock3", c.paramBlock3);
    ParamBlock_Field(t, "paramBlock0", c.paramBlock0);
    ParamBlock_Field(t, "paramBlock8", c.paramBlock8);
    Vector3_Field(t, "goalVectorA", c.goalVectorA);
    Vector4_Field(t, "goalRotation", c.goalRotation);
    Vector3_Field(t, "goalVectorB", c.goalVectorB);
    Vector3_Field(t, "goalVectorC", c.goalVectorC);
    Vector3_Field(t, "frameVector", c.frameVector);
    FixedPlainArray_Field(t, "axisModes", c.axisModes);
    t.Field("flagMode", c.flagMode);
    t.Field("limitScalar", c.limitScalar);
    t.Field("limitAngle", c.limitAngle);
    t.Field("paramMode", c.paramMode);
    t.Bool("applyFlag", c.applyFlag);
    t.Align();
}

// An asset and not a component: the list starts at Version, with no base component fields.
template <class T>
void SimModePairAsset_Transfer(SimModePairAsset& a, T& t) {
    t.Version(kSimulationFormVersion);
    t.Field("modeFirst", a.modeFirst);
    t.Field("modeSecond", a.modeSecond);
}

template <class T>
void SimGlobalSettings_Transfer(SimGlobalSettings& s, T& t) {
    t.Version(kSimulationFormVersion);
    // The whole table goes under one name as 32 uint32_t masks, 128 bytes in memory, with a single
    // codec describing each element.
    t.FixedArray("layerMasks", "vector", s.layerMaskTable, kSimLayerCount,
                 CodecElement<ValueKindCodec<ValueKind::Plain>, uint32_t>{4}, false);
    t.template FieldOf<ValueKind::ObjectRef>("defaultModePair", s.defaultModePairId);
    Vector3_Field(t, "accelerationVector", s.accelerationVector);
    t.Field("globalScalarA", s.globalScalarA);
    t.Field("globalScalarB", s.globalScalarB);
    t.Field("globalScalarC", s.globalScalarC);
    t.Field("globalScalarD", s.globalScalarD);
    t.Field("sceneScalar", s.sceneScalar);
    t.Field("globalScalarE", s.globalScalarE);
    t.Field("globalScalarF", s.globalScalarF);
    t.Field("countA", s.countA);
    t.Field("countB", s.countB);
    t.Field("intSetting", s.intSetting);
    t.Bool("queryIncludeDefault", s.queryIncludeDefault);
    t.Bool("queryExtraFlag", s.queryExtraFlag);
    t.Bool("prepareQueries", s.prepareQueries);
    t.Bool("notifiedFlagA", s.notifiedFlagA);
    t.Bool("plainFlag", s.plainFlag);
    t.Bool("notifiedFlagB", s.notifiedFlagB);
    t.Align();
}

// The bodies above are templates in a source file, so other files can link only to the
// instantiations made here. A new stored class needs its function, a line here, a declaration in
// the header and a row in Simulation_Classes.
ORRERY_INSTANTIATE_TRANSFER(SimShapeComponent, SimShapeComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimJointComponent, SimJointComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimBodyComponent, SimBodyComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimRigidComponent, SimRigidComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimVectorSettings, SimVectorSettings_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimMoverComponent, SimMoverComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimSourceShape, SimSourceShape_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimTwoVectorShape, SimTwoVectorShape_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimScalarVectorShape, SimScalarVectorShape_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimKindJointComponent, SimKindJointComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimRangeJointComponent, SimRangeJointComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimLimitJointComponent, SimLimitJointComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimSixAxisJointComponent, SimSixAxisJointComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimModePairAsset, SimModePairAsset_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SimGlobalSettings, SimGlobalSettings_Transfer);

}  // namespace orrery
