// Texture copies: the device checks and their messages, dropped-mip shifting
// of regions, block alignment of compressed regions, and the CPU copies that
// follow a successful device copy.
#include "gfx/textures/texture_copy.h"

#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/textures/array_texture.h"
#include "gfx/textures/validation.h"
#include "image/image_size.h"
#include "objects/types/object_factory.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Installs a recording device for the length of each test, so device calls are captured and can be
// counted. Member order matters: `device` is constructed before the initialiser of `previous`
// passes its address on. Textures from Make belong to the fixture, and tests must not delete them.
struct CopyFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    std::vector<ArrayTexture*> made;

    // A readable, uploaded array texture.
    ArrayTexture* Make(int32_t size, int32_t slices, int32_t format, int32_t mipLimit = 0,
                       int32_t dropped = 0) {
        // The readable flag and the dropped count are set before Init and the upload, so both
        // already see them. The Init check is an EXPECT because gtest's ASSERT macros cannot be
        // used in a function that returns a value.
        auto* t = static_cast<ArrayTexture*>(ArrayTexture_Create(kTextureObjectLabel, 0));
        t->readable = 1;
        t->droppedMips = dropped;
        EXPECT_TRUE(ArrayTexture_Init(t, size, size, slices, format, 0, kLayeredFlagMipChain, mipLimit, 0));
        Texture_ApplyToDevice(t, 0);
        made.push_back(t);
        return t;
    }
    ~CopyFixture() override {
        // Textures go first, while the recording device is still installed; the earlier device is
        // put back only after the last one is deleted.
        for (ArrayTexture* t : made) Object_DeleteVirtual(t);
        SetGraphicsDevice(previous);
    }
};

using TextureCopyTest = CopyFixture;

// The same request ends up with two sets of coordinates: shifted ones for the device copy and the
// engine's own for the CPU copy.
TEST_F(TextureCopyTest, RegionShiftsByDroppedMipsOnTheDeviceAndCopiesTheCpuRect) {
    ArrayTexture* a = Make(64, 2, 8, 0, 2);
    ArrayTexture* b = Make(64, 2, 8, 0, 2);
    // Row 8 of 64 texels, plus 8 texels, at 4 bytes each, gives byte 2080 of the block.
    a->block[(8 * 64 + 8) * 4] = 0x42;  // slice 0, mip 0, texel (8, 8)
    ASSERT_TRUE(Texture_CopyRegion(a, 0, 0, 8, 8, 16, 16, b, 1, 0, 0, 0));
    const auto copy = ExpectLastCall<device_call::CopyTextureLevel>(device);
    // With two dropped mips the origin becomes 8 >> 2 = 2 and the size 16 >> 2 = 4.
    EXPECT_EQ(copy.box.x, 2);
    EXPECT_EQ(copy.box.y, 2);
    EXPECT_EQ(copy.box.width, 4);
    EXPECT_EQ(copy.box.height, 4);
    EXPECT_EQ(copy.sourceElement, 0);
    EXPECT_EQ(copy.destinationElement, 1);
    // The marked texel was the rectangle's corner at (8, 8), so unshifted CPU coordinates place it
    // in the first byte of the destination slice.
    EXPECT_EQ(b->block[b->sliceBytes], 0x42);  // slice 1 at (0, 0)
}

// Offsets must be multiples of 4, and a size that is not is accepted only where the rectangle ends
// at the mip's edge. Mip 1 of a 12-texel texture is 6 wide, so width 6 from x 0 passes. At mip 0,
// 4 + 8 = 12 just fits, while 4 + 9 = 13 runs past the edge.
TEST_F(TextureCopyTest, BlockCodedRegionsMustLieOnBlockBoundaries) {
    ArrayTexture* a = Make(12, 1, 96);
    ArrayTexture* b = Make(12, 1, 96);
    struct Case {
        int32_t mip, x, y, w, h;
        const char* refusal;  // null: accepted
    };
    for (const Case& c :
         {Case{0, 0, 6, 4, 4, "(0, 6, 4, 4)"}, Case{0, 2, 0, 4, 4, "(2, 0, 4, 4)"},
          Case{1, 0, 0, 6, 4, nullptr}, Case{0, 4, 4, 8, 8, nullptr}, Case{0, 4, 4, 9, 8, "leaves"}}) {
        SCOPED_TRACE(c.x * 10 + c.y);
        // A new capture for each case, so a refusal logged by one case is not searched for in
        // another.
        LogCapture log;
        EXPECT_EQ(Texture_CopyRegion(a, 0, c.mip, c.x, c.y, c.w, c.h, b, 0, c.mip, 0, 0),
                  c.refusal == nullptr);
        if (c.refusal != nullptr) {
            EXPECT_TRUE(log.Contains(c.refusal));
        }
    }
}

// One texture serves as both sides, which shows that only an identical element and mip is refused
// as a self copy; slice 0 to slice 1 at the same mip passes. A 16-texel texture has mips 0 to 4,
// so 5 is the first bad index. Mip 1 is 8 wide and mip 2 is 4, hence the size refusal.
TEST_F(TextureCopyTest, IndexChecksRefuseSelfCopiesAndOutOfRangeElementsAndMips) {
    ArrayTexture* a = Make(16, 2, 8);
    struct Case {
        int32_t se, sm, de, dm;
        const char* refusal;
    };
    for (const Case& c :
         {Case{0, 2, 0, 2, "same texture"}, Case{0, 2, 1, 2, nullptr}, Case{2, 0, 0, 0, "source element 2"},
          Case{0, 0, 0, 5, "destination mip 5"}, Case{0, 1, 1, 2, "mip sizes differ"}}) {
        SCOPED_TRACE(c.se * 1000 + c.sm * 100 + c.de * 10 + c.dm);
        LogCapture log;
        EXPECT_EQ(Texture_CopyElementMip(a, c.se, c.sm, a, c.de, c.dm), c.refusal == nullptr);
        if (c.refusal != nullptr) {
            EXPECT_TRUE(log.Contains(c.refusal));
        }
    }
}

TEST_F(TextureCopyTest, WholeCopiesNeedMatchingShapesAndDroppedMips) {
    // A 256-texel chain runs 256, 128, down to 1, which is nine mips; the other texture is limited
    // to eight.
    ArrayTexture* nine = Make(256, 1, 8);
    ArrayTexture* eight = Make(256, 1, 8, 8);
    LogCapture log;
    EXPECT_FALSE(Texture_CopyWhole(nine, eight));
    EXPECT_TRUE(log.Contains("mip counts differ (9 and 8)"));

    ArrayTexture* dropped = Make(256, 1, 8, 0, 1);
    EXPECT_FALSE(Texture_CopyWhole(nine, dropped));
    EXPECT_TRUE(log.Contains("(0 and 1)"));
    EXPECT_FALSE(Texture_CopyWhole(nullptr, nine));
    EXPECT_TRUE(log.Contains("source texture is null"));
    // All three refusals came before any device call, so the count is still zero.
    ExpectCallCount<device_call::CopyTexture>(device, 0);

    ArrayTexture* other = Make(256, 1, 8);
    nine->block[100] = 9;
    ASSERT_TRUE(Texture_CopyWhole(nine, other));
    ExpectCallCount<device_call::CopyTexture>(device, 1);
    // The byte was written only to the source's CPU block, so finding it here proves the CPU copy
    // followed the device copy.
    EXPECT_EQ(other->block[100], 9);
}

// The CPU copies answer their kind quietly (the callers warn) and write only
// when it is 0.
TEST_F(TextureCopyTest, CpuCopiesAnswerTheirKindsAndWriteOnlyOnSuccess) {
    ArrayTexture* a = Make(16, 2, 8);
    ArrayTexture* same = Make(16, 2, 8);
    ArrayTexture* smaller = Make(16, 1, 8);
    ArrayTexture* larger = Make(16, 3, 8);
    ArrayTexture* halfSize = Make(8, 2, 8);
    struct Case {
        ArrayTexture* destination;
        int32_t whole, mip;  // kinds of the whole copy and of slice 1 mip 0 into slice 0 mip 0
    };
    LogCapture log;
    // Whole copies compare total size, so one slice more or fewer changes the answer, while the
    // single-mip copy still works because mip 0 is 16x16 in each. For `halfSize` a 1024-byte
    // source mip meets a 256-byte one, and both copies are refused.
    for (const Case& c : {Case{a, kValidationOk, kValidationOk}, Case{same, kValidationOk, kValidationOk},
                          Case{larger, kValidationSourceTooSmall, kValidationOk},
                          Case{smaller, kValidationOutOfBounds, kValidationOk},
                          Case{halfSize, kValidationOutOfBounds, kValidationOutOfBounds}}) {
        SCOPED_TRACE(c.destination->totalBytes);
        // Set again on every pass, because the self case's mip copy below writes slice 1 over
        // slice 0 of `a`, this byte included.
        a->block[0] = 7;
        // Clearing is skipped for the self case, where it would wipe the 7 just written to the
        // same byte.
        if (c.destination != a) c.destination->block[0] = 0;
        EXPECT_EQ(TextureData_CopyWholeSameKind(a, c.destination), c.whole);
        EXPECT_EQ(c.destination->block[0], c.whole == kValidationOk ? 7 : 0);  // the self copy writes nothing
        EXPECT_EQ(TextureData_CopyElementMipRaw(a, 1, 0, c.destination, 0, 0), c.mip);
    }
    EXPECT_EQ(TextureData_CopyElementMipRaw(a, 5, 0, same, 0, 0), kValidationBadElement);
    EXPECT_EQ(TextureData_CopyElementMipRaw(halfSize, 0, 0, a, 0, 1), kValidationOk);  // 8x8 into mip 1
    const int32_t empty = CheckCopyRegionSizes(a, 0, 0, 0, 0, 0, 4, same, 0, 0, 0, 0);
    EXPECT_EQ(empty, kValidationEmptyRequest);
    // 12 + 8 = 20 passes the 16-texel width.
    EXPECT_EQ(CheckCopyRegionSizes(a, 0, 0, 12, 0, 8, 4, same, 0, 0, 0, 0), kValidationOutOfBounds);
    EXPECT_EQ(log.Count(), 0u);
}

// Slice counts may differ between the two sides, 2 and 3 here, since only one element of each
// takes part.
TEST_F(TextureCopyTest, ElementCopiesRunEveryDeviceMipAndCopyTheCpuSlice) {
    ArrayTexture* a = Make(8, 2, 8, 0, 1);
    ArrayTexture* b = Make(8, 3, 8, 0, 1);
    a->block[a->sliceBytes + 3] = 0x77;
    ASSERT_TRUE(Texture_CopyElementAllMips(a, 1, b, 2));
    ExpectCallCount<device_call::CopyTextureLevel>(device, 3);  // four mips, one dropped
    // Byte 3 of a slice lies in mip 0, the level the device lacks, so the CPU copy must cover
    // dropped mips too.
    EXPECT_EQ(b->block[2 * b->sliceBytes + 3], 0x77);
}

}  // namespace
}  // namespace orrery
