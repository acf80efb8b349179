// The material's stored form over the round-trip suite: every back end
// gives the same object, the same bytes are written again, a cut stream
// fails cleanly and a copy remaps the shader, textures and definition.
#include "gfx/material_transfer.h"

#include <cstring>

#include "serialize/properties/property_sheet.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

ORRERY_PATTERN_ROUND_TRIP(Material, kLabel);

// The sheet's values come back by name and kind; a texture value holds a
// device handle of this run and is not stored.
TEST(MaterialFormTest, SheetValuesComeBackAndTextureHandlesStayBehind) {
    Material* source = MaterialRoundTrip::Create();
    const float vector[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    Material_SetFloat(source, 5, 1.5f);
    Material_SetVector(source, 6, vector);
    Material_SetTextureHandle(source, 7, 99);
    Material* read = testing::ReadBackThroughBinary<MaterialRoundTrip>(source);
    EXPECT_EQ(Material_GetFloat(read, 5), 1.5f);
    PropertyValuesView values{};
    PropertySheet_FindValues(read->properties.sheet, &values, 6, kPropertyKindVector);
    ASSERT_EQ(values.count, 1u);
    EXPECT_EQ(std::memcmp(values.data, vector, sizeof vector), 0);
    PropertySheet_FindValues(read->properties.sheet, &values, 7, kPropertyKindTexture);
    EXPECT_EQ(values.data, nullptr);
    EXPECT_NE(read->properties.sheet, source->properties.sheet);
    MaterialRoundTrip::Destroy(read);
    MaterialRoundTrip::Destroy(source);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using MaterialForms = ::testing::Types<MaterialRoundTrip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Materials, TransferRoundTrip, MaterialForms);
}  // namespace orrery::testing
