// The emitter's four curves (kinds 0..3) and the one curve of
// SingleCurveComponent, exchanged with scripts as whole copies; three of the
// emitter's kinds and the single curve also read and write as a plain
// number standing for a constant curve. A stored curve never ends after
// kAudioCurveTimeLimit: a longer one is scaled to end there.
#pragma once

#include <cstdint>

#include "audio/audio_context.h"
#include "audio/audio_emitter.h"
#include "objects/entities/component.h"
#include "objects/entities/shared_block.h"
#include "objects/float_curve.h"

namespace orrery {

inline constexpr float kAudioCurveTimeLimit = 1.0f;      // T
inline constexpr float kAudioCurveKind2Limit = 5.0f;
inline constexpr float kAudioCurveKind3Scale = 360.0f;   // S
inline constexpr float kAudioSingleCurveScale = 2.0f;    // A
inline constexpr float kAudioSingleCurveOffset = -1.0f;  // B
// Last key time taken for a curve without keys.
inline constexpr float kAudioCurveEmptyTime = 0.0f;
// The curves handed out by the getters.
inline constexpr size_t kAudioCurveObjectSize = 104;
// Copies handed out go back through the scripts' curve release
// (FloatCurve_Delete), so they take the label it frees with.
inline constexpr MemoryLabel kAudioCurveLabel = kFloatCurveLabel;
// Name of the curve argument in the error a null curve raises.
inline constexpr const char kAudioCurveParameterName[] = "curve";

class SingleCurveComponent : public BaseComponent {
public:
    explicit SingleCurveComponent(uint16_t label);
    ~SingleCurveComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    FloatCurve singleCurve;
};
ClassRecord* SingleCurveComponent_Class();

// Null curve: kNullArgument (nothing stored). No keys or a kind outside
// 0..3: a kind-1 log entry, nothing stored. An equal curve: nothing.
// Otherwise copy, scale into T, notify.
AudioError AudioEmitter_StoreCurve(AudioEmitter* emitter, int32_t kind, const FloatCurve* curve);
AudioError SingleCurveComponent_StoreCurve(SingleCurveComponent* component, const FloatCurve* curve);
// A new curve (the caller owns it: FloatCurve_ReleaseCopy) with the stored
// keys and default settings; null with a log entry for a bad kind.
FloatCurve* AudioEmitter_GetCurve(const AudioEmitter* emitter, int32_t kind);
FloatCurve* SingleCurveComponent_GetCurve(const SingleCurveComponent* component);
void FloatCurve_ReleaseCopy(FloatCurve* curve);

float AudioEmitter_GetCurveKind1Value(const AudioEmitter* emitter);
void AudioEmitter_SetCurveKind1Value(AudioEmitter* emitter, float value);
float AudioEmitter_GetCurveKind2Value(const AudioEmitter* emitter);
void AudioEmitter_SetCurveKind2Value(AudioEmitter* emitter, float value);
float AudioEmitter_GetCurveKind3Value(const AudioEmitter* emitter);
void AudioEmitter_SetCurveKind3Value(AudioEmitter* emitter, float value);
float SingleCurveComponent_GetValue(const SingleCurveComponent* component);
void SingleCurveComponent_SetValue(SingleCurveComponent* component, float value);

}  // namespace orrery
