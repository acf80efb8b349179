/*
 * Sends a filled cube texture through the shared round-trip suite, which gets its entry points and
 * helpers from one traits struct, and checks that the textures module adds and removes the class's
 * transfer entries.
 */
#include <gtest/gtest.h>

#include "render/textures/cube_texture.h"
#include "render/textures/textures_module.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

struct CubeTextureRoundTrip
    : testing::RoundTripTransfers<CubeTexture_TransferSchema, CubeTexture_TransferChecked,
                                  CubeTexture_TransferRead, CubeTexture_TransferWrite,
                                  &RemapTransfer_Run<CubeTexture, &CubeTexture_Transfer<RemapTransfer>>> {
    using Object = CubeTexture;
    static Object* Create() { return CubeTexture_Create(93); }
    static void Destroy(Object* t) { CubeTexture_Destroy(t); }
    // The three address modes differ, so fields read back in the wrong order would show up in the
    // comparison.
    static void Fill(Object& t) {
        t.width = t.height = 32;
        t.format = 8;
        t.mipCount = 6;
        t.keepReadable = 1;
        t.sampler.filterMode = 2;
        t.sampler.samplerLevel = 4;
        t.sampler.mipBias = 0.5f;
        t.sampler.addressModeU = 1, t.sampler.addressModeV = 2, t.sampler.addressModeW = 3;
        t.colorSpace = 1;
        // The references become 11, 13, 15, 17, 19 and 21. Nothing resizes the array here, so
        // CubeTexture_Create must already have made room for six.
        for (uint32_t i = 0; i < kCubeFaceCount; ++i) t.sources.data[i] = int32_t(11 + 2 * i);
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        testing::ExpectSameMembers(a, b, &Object::width, &Object::height, &Object::format, &Object::mipCount,
                                   &Object::keepReadable);
        EXPECT_EQ(a.sampler.filterMode, b.sampler.filterMode);
        EXPECT_EQ(a.sampler.samplerLevel, b.sampler.samplerLevel);
        EXPECT_EQ(a.sampler.mipBias, b.sampler.mipBias);
        EXPECT_EQ(a.sampler.addressModeU, b.sampler.addressModeU);
        EXPECT_EQ(a.sampler.addressModeV, b.sampler.addressModeV);
        EXPECT_EQ(a.sampler.addressModeW, b.sampler.addressModeW);
        EXPECT_EQ(a.colorSpace, b.colorSpace);
        // Stops here on a wrong count, since the loop below indexes six entries of b.
        ASSERT_EQ(b.sources.count, kCubeFaceCount);
        for (uint32_t i = 0; i < kCubeFaceCount; ++i) EXPECT_EQ(a.sources.data[i], b.sources.data[i]) << i;
    }
    static constexpr size_t kTrailingPadding = 0;
};

TEST(CubeTextureClassTransfer, TheModuleRegistersTheCubeEntries) {
    Textures_Install();
    const CloneTransferEntries* entries = ClassTransferTable_Find(CubeTexture_Class());
    ASSERT_NE(entries, nullptr);
    Textures_Uninstall();
    Textures_Uninstall();  // harmless twice
    EXPECT_EQ(ClassTransferTable_Find(CubeTexture_Class()), nullptr);
}

}  // namespace

namespace testing {
// The suite is type-parameterized, so its tests exist for the cube texture only through this line.
// The leading :: picks GoogleTest's namespace, because plain testing would mean orrery::testing
// here.
INSTANTIATE_TYPED_TEST_SUITE_P(CubeTexture, TransferRoundTrip, ::testing::Types<CubeTextureRoundTrip>);
}  // namespace testing
}  // namespace orrery
