// The RenderComponents classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "render/material_definition_transfer.h"
#include "render/overlay/render_component_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(MarkerComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SphereEntryComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CaptureSourceComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RenderPathSettings, kLabel);
ORRERY_PATTERN_ROUND_TRIP(MaterialDefinition, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using RenderComponentsForms = ::testing::Types<MarkerComponentRoundTrip, SphereEntryComponentRoundTrip, CaptureSourceComponentRoundTrip, RenderPathSettingsRoundTrip, MaterialDefinitionRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(RenderComponents, TransferRoundTrip, RenderComponentsForms);
}  // namespace orrery::testing
