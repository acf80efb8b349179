// The two GPU program objects' stored forms over the round-trip suite:
// every back end gives the same object, the same bytes are written again,
// a cut stream fails cleanly and a copy remaps the bound textures.
#include "gfx/compute_program_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(ComputeProgram, kLabel);
ORRERY_PATTERN_ROUND_TRIP(DispatchProgram, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using ProgramForms = ::testing::Types<ComputeProgramRoundTrip, DispatchProgramRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Programs, TransferRoundTrip, ProgramForms);
}  // namespace orrery::testing
