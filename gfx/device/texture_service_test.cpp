// A mip chain uploaded level after level: as many whole levels as the data
// holds, and data that ends inside a level is an error the caller sees.
#include "gfx/device/texture_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(DeviceTextureUploadLevels, WholeLevelsGoUpAndDataEndingInsideOneIsAnError) {
    RecordingGraphicsDevice device;
    DeviceTextureDesc d;
    d.width = d.height = 4;
    d.format = 8;  // four bytes a texel: levels of 64, 16 and 4 bytes
    d.mipCount = 3;
    const TextureHandle texture = device.CreateTexture(d);
    const std::vector<uint8_t> bytes(84, 7);
    struct Case {
        uint64_t size;
        int32_t levels;
        bool ok;
        const char* message;  // null: nothing logged
    };
    const Case cases[] = {
        {84, 3, true, nullptr},
        {80, 2, true, nullptr},  // a shorter chain, ending on a level's end
        {70, 1, false, "ends inside mip level 1: 6 of its 16 bytes"},
        {10, 0, false, "ends inside mip level 0: 10 of its 64 bytes"},
        {0, 0, true, nullptr},  // no data, no upload
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        LogCapture log;
        bool ok = true;
        EXPECT_EQ(DeviceTexture_UploadLevels(&device, texture, d, 3, 0, 1, bytes.data(), c.size, &ok), c.levels);
        EXPECT_EQ(ok, c.ok);
        ASSERT_EQ(log.Count(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr) {
            EXPECT_NE(log.Entries()[0].message.find(c.message), std::string::npos) << log.Entries()[0].message;
        }
    }
    device.DestroyTexture(texture);
}

}  // namespace
}  // namespace orrery
