// The ComponentSettings classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "components/component_settings_transfers.h"
#include "components/strip_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(MediaClip, kLabel);
ORRERY_PATTERN_ROUND_TRIP(MediaPlaybackComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ModuleCompanionComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ColourSourceComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ItemSourceComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(EmbeddedInterfaceComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(EmbeddedInterfaceHost, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RectLayoutComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(WeightedRenderer, kLabel);
ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(RingStrip, kLabel);
ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(PointStrip, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using ComponentSettingsForms = ::testing::Types<MediaClipRoundTrip, MediaPlaybackComponentRoundTrip, ModuleCompanionComponentRoundTrip, ColourSourceComponentRoundTrip, ItemSourceComponentRoundTrip, EmbeddedInterfaceComponentRoundTrip, EmbeddedInterfaceHostRoundTrip, RectLayoutComponentRoundTrip, WeightedRendererRoundTrip, RingStripRoundTrip, PointStripRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(ComponentSettings, TransferRoundTrip, ComponentSettingsForms);
}  // namespace orrery::testing
