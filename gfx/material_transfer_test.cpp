// The material's stored form over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps the shader, textures and definition.
#include "gfx/material_transfer.h"
#include "serialize/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(Material, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using MaterialForms = ::testing::Types<MaterialRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Materials, TransferRoundTrip, MaterialForms);
}  // namespace orrery::testing
