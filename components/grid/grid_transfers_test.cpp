// The Grid classes' stored forms over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps exactly the stored references.
#include "components/grid/grid_transfers.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(CellLayout, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CellGridSettingsComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CellShapeComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridAreaComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridScatterResource, kLabel);
ORRERY_PATTERN_ROUND_TRIP_WITHOUT_REMAP(LayerRangeRenderer, kLabel);
ORRERY_PATTERN_ROUND_TRIP(PendingRequestComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(TintComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(SurfaceLayer, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridDataUserComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(RegisteredRefComponent, kLabel);
ORRERY_PATTERN_ROUND_TRIP(GridData, kLabel);
ORRERY_PATTERN_ROUND_TRIP(CellGridComponent, kLabel);

using testing::ReaderFixture;

// A stored grid data object read into a new one: the height grid and its
// mask are kept when they fit the resolution and made flat otherwise, and a
// patch count that would ask for gigabytes of patches reads as none.
TEST(GridDataTransfer, AReadKeepsWhatFitsAndRemakesWhatDoesNot) {
    using Placed = testing::RoundTripPlacedObject<GridData, kLabel>;
    const struct Case {
        const char* what;
        int32_t resolution;  // stored beside 9 samples
        int32_t patchCount;
        int32_t expectedResolution;
        int32_t expectedPatchCount;
    } kCases[] = {
        {"fitting", 3, 4, 3, 4},
        {"too few samples", 5, 4, kGridDataDefaultResolution, 4},
        {"negative resolution", -3, 4, kGridDataDefaultResolution, 4},
        {"huge patch count", 3, 46340, 3, 0},
        {"negative patch count", 3, -2, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        GridData* source = Placed::Create();
        GridHeights_Operation2(&source->heights, 3);
        for (uint64_t i = 0; i < source->heights.samples.count; ++i) source->heights.samples.data[i] = 0.5f * i;
        source->heights.resolution = c.resolution;
        source->scatter.patchCount = c.patchCount;
        ReaderFixture r(GridDataRoundTrip::Bytes(*source));
        GridData* read = Placed::Create();
        BinaryReadTransfer t{&r.reader};
        GridData_Transfer(*read, t);
        ASSERT_FALSE(BinaryStreamReader_Failed(&r.reader));
        EXPECT_EQ(read->heights.resolution, c.expectedResolution);
        const uint64_t side = static_cast<uint64_t>(read->heights.resolution);
        EXPECT_EQ(read->heights.samples.count, side * side);
        if (c.expectedResolution == 3) {
            EXPECT_EQ(read->heights.samples.data[8], 4.0f);
        }
        EXPECT_EQ(read->scatter.patchCount, c.expectedPatchCount);
        EXPECT_EQ(read->scatter.patches.count, static_cast<uint64_t>(c.expectedPatchCount) * c.expectedPatchCount);
        Placed::Destroy(source);
        Placed::Destroy(read);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using GridForms = ::testing::Types<CellLayoutRoundTrip, CellGridSettingsComponentRoundTrip, CellShapeComponentRoundTrip, GridAreaComponentRoundTrip, GridScatterResourceRoundTrip, LayerRangeRendererRoundTrip, PendingRequestComponentRoundTrip, TintComponentRoundTrip, SurfaceLayerRoundTrip, GridDataUserComponentRoundTrip, RegisteredRefComponentRoundTrip, GridDataRoundTrip, CellGridComponentRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Grid, TransferRoundTrip, GridForms);
}  // namespace orrery::testing
