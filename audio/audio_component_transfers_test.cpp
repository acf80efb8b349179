// The audio classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "audio/audio_component_transfers.h"
#include "audio/audio_emitter_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(AudioEmitter, kLabel);
ORRERY_PATTERN_ROUND_TRIP(AudioEffectComponentA, kLabel);
ORRERY_PATTERN_ROUND_TRIP(AudioEffectComponentB, kLabel);
ORRERY_PATTERN_ROUND_TRIP(AudioRangeComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(AudioMaskedSettingsComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SingleCurveComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(AudioGroup, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SoundAsset, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using AudioForms = ::testing::Types<AudioEmitterRoundTrip, AudioEffectComponentARoundTrip,
                                    AudioEffectComponentBRoundTrip, AudioRangeComponentRoundTrip,
                                    AudioMaskedSettingsComponentRoundTrip, SingleCurveComponentRoundTrip,
                                    AudioGroupRoundTrip, SoundAssetRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Audio, TransferRoundTrip, AudioForms);
}  // namespace orrery::testing
