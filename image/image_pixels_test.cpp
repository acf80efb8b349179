/*
 * Takes one record through a free with null pixels, with a real block, and again after the pointer
 * was cleared.
 */
#include "image/image_pixels.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(ImagePixelsTest, FreesThePixelsUnderTheRecordsLabelOnce) {
    LabeledImage image{{8, 4, 4, 16, nullptr}, 33};
    ImagePixels_Free(&image);  // nothing to free
    // Allocated under 33, the label the record carries and frees with.
    image.desc.pixels = static_cast<uint8_t*>(MemoryLabel_Allocate(64, 16, 33, __FILE__, __LINE__));
    ImagePixels_Free(&image);
    EXPECT_EQ(image.desc.pixels, nullptr);
    ImagePixels_Free(&image);
}

}  // namespace
}  // namespace orrery
