// The TextureSettings classes' stored forms over the round-trip suite: every back
// end gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "gfx/textures/texture_settings_transfers.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(TextureBase, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GeneratedTexture, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ImageTexture, kLabel);
ORRERY_PATTERN_ROUND_TRIP(StreamTexture, kLabel);
ORRERY_PATTERN_ROUND_TRIP(TextureClassC, kLabel);
ORRERY_PATTERN_ROUND_TRIP(ResourceObject, kLabel);

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using TextureSettingsForms = ::testing::Types<TextureBaseRoundTrip, GeneratedTextureRoundTrip, ImageTextureRoundTrip, StreamTextureRoundTrip, TextureClassCRoundTrip, ResourceObjectRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(TextureSettings, TransferRoundTrip, TextureSettingsForms);
}  // namespace orrery::testing
