// The Accessors classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "components/accessor_component_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(LevelMaskComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ColourComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(DirtyTrackedComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(VectorPairComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(FlagWordComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ReferencingComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RenderHandleComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(AppliedSettingsComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(TransformBackedComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RegisteredComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ForwardedFlagComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ReloadingReferenceComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RecordArrayComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ObjectRefComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ViewComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(Vector4Component, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using AccessorsForms = ::testing::Types<LevelMaskComponentRoundTrip, ColourComponentRoundTrip, DirtyTrackedComponentRoundTrip, VectorPairComponentRoundTrip, FlagWordComponentRoundTrip, ReferencingComponentRoundTrip, RenderHandleComponentRoundTrip, AppliedSettingsComponentRoundTrip, TransformBackedComponentRoundTrip, RegisteredComponentRoundTrip, ForwardedFlagComponentRoundTrip, ReloadingReferenceComponentRoundTrip, RecordArrayComponentRoundTrip, ObjectRefComponentRoundTrip, ViewComponentRoundTrip, Vector4ComponentRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Accessors, TransferRoundTrip, AccessorsForms);
}  // namespace orrery::testing
