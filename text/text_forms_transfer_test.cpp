// The text classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "text/face_settings_transfer.h"
#include "text/font_object_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(FaceSettings, kLabel);
ORRERY_PATTERN_ROUND_TRIP(FontObject, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using TextForms = ::testing::Types<FaceSettingsRoundTrip, FontObjectRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Text, TransferRoundTrip, TextForms);
}  // namespace orrery::testing
