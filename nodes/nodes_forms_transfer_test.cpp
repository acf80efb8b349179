// The nodes classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "nodes/node_tree_extension_transfer.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(NodeTreeExtension, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using NodesForms = ::testing::Types<NodeTreeExtensionRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Nodes, TransferRoundTrip, NodesForms);
}  // namespace orrery::testing
