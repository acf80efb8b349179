// The image buffer set entry points as scripts call them on a started
// library: made, resized (every block set up again, out of the global block
// list and dirty), refused sizes, destroyed.
#include <gtest/gtest.h>

#include "bindings/components/image_buffer_set_bindings.h"
#include "image/image_size.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class ImageBufferSetCallsTest : public ScriptCallTest {};

TEST_F(ImageBufferSetCallsTest, ResizeSetsUpEveryBlockOutsideTheGlobalList) {
    auto* set = Call<ImageBufferSet*>("ImageBufferSet_Create");
    ASSERT_NE(set, nullptr);
    const uint64_t bytes = TextureFormat_ImageByteSize(64, 32, kImageBufferSetFormat);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Call<void>("ImageBufferSet_Resize", set, uint32_t{64}, uint32_t{32});
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(set->blocks[k].capacity, bytes);
            EXPECT_EQ(set->blocks[k].next, nullptr);
            EXPECT_EQ(set->blocks[k].previousNext, nullptr);
            EXPECT_EQ(set->dirty[k], 1);
        }
        // A block made now heads the list: what it follows is none of the set's.
        GpuBufferBlock probe;
        GpuBufferBlock_Construct(&probe);
        GpuBufferBlock_Init(&probe, 16, 1, nullptr);
        for (const GpuBufferBlock& block : set->blocks) EXPECT_NE(probe.next, &block);
        GpuBufferBlock_Release(&probe);
        EXPECT_EQ(Call<uint32_t>("ImageBufferSet_TakeDirty", set), 0xFu);
        EXPECT_EQ(Call<uint32_t>("ImageBufferSet_TakeDirty", set), 0u);
    }

    LogCapture log;
    Call<void>("ImageBufferSet_Resize", set, uint32_t{0x10000}, uint32_t{0x10000});
    EXPECT_EQ(log.Count(), 1u) << "an image past 32 bits is refused";
    EXPECT_EQ(set->blocks[0].capacity, bytes);
    EXPECT_EQ(set->dirty[0], 0);
    Call<void>("ImageBufferSet_Destroy", set);
    Call<void>("ImageBufferSet_Destroy", static_cast<ImageBufferSet*>(nullptr));
}

}  // namespace
}  // namespace orrery
