// The shader's stored form over the round-trip suite: every back end gives
// the same object, the same bytes are written again and a cut stream fails
// cleanly.
#include "gfx/shader_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(Shader, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using ShaderForms = ::testing::Types<ShaderRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Shaders, TransferRoundTrip, ShaderForms);
}  // namespace orrery::testing
