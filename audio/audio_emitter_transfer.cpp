/*
 * Passes an emitter's stored fields to a transfer object through one template, so a single
 * sequence of calls serves both reading and writing. That sequence fixes the order in which fields
 * are visited, and moving a call changes it for every transfer type at once.
 */
#include "audio/audio_emitter_transfer.h"

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

template <class T>
void AudioEmitter_Transfer(AudioEmitter& e, T& t) {
    BaseComponent_Transfer(e, t);
    t.Version(kAudioEmitterVersion);
    t.template FieldOf<ValueKind::ObjectRef>("asset", e.assetId);
    t.template FieldOf<ValueKind::ObjectRef>("outputTarget", e.outputTargetId);
    AudioEmitterProperties& p = e.properties;
    t.Field("rankValue", p.rankValue);
    t.Field("levelA", p.levelA);
    t.Field("rangeLow", p.rangeLow);
    t.Field("rangeHigh", p.rangeHigh);
    t.Field("levelB", p.levelB);
    t.Field("valueC", p.valueC);
    t.Field("valueD", p.valueD);
    t.Field("modeValue", p.modeValue);
    t.Bool("flagA", p.flagA);
    t.Bool("flagB", p.flagB);
    t.Bool("effectFlag", p.effectFlag);
    t.Bool("flagC", p.flagC);
    t.Bool("flagD", p.flagD);
    t.Bool("flagE", p.flagE);
    t.Bool("flagF", p.flagF);
    t.Bool("flagG", p.flagG);
    t.Bool("flagH", e.flagH);
    t.Bool("flagI", e.flagI);
    t.Align();
    t.Field("intJ", e.intJ);
    FloatCurve_Field(t, "curveKind1", e.curveKind1);
    FloatCurve_Field(t, "curveKind2", e.curveKind2);
    FloatCurve_Field(t, "curveKind3", e.curveKind3);
    // Kind 0 comes after kinds 1 to 3; its place follows from this sequence, not from its number.
    FloatCurve_Field(t, "curveKind0", e.curveKind0);
    // Compiled in only for transfers that read, so writing an emitter out leaves its update flag
    // alone.
    if constexpr (T::kReads) e.needsUpdate = 1;
}

ORRERY_INSTANTIATE_TRANSFER(AudioEmitter, AudioEmitter_Transfer);

}  // namespace orrery
