/*
 * Reads a device colour target back into memory and can write it, optionally enlarged, as a PNG
 * file. CaptureImage asks the device twice, first for the layout and then for the bytes, and
 * returns an image its caller must free. CaptureFile builds on it: it checks that the format suits
 * a PNG, repeats pixels to enlarge, writes the file and frees everything it was given. Failures in
 * CaptureImage come back as null, while CaptureFile reports them to the log and returns normally.
 */
#include "components/capture_components.h"

#include <cstring>
#include <string>

#include <stb_image_write.h>

#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "image/texture_format_table.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"

namespace orrery {

// No stored forms yet: copies start from their defaults.
ORRERY_ENGINE_CLASS(ObjectRefComponent, BaseComponent_Class(), 3685, kClassStored)
ORRERY_ENGINE_CLASS(ViewComponent, BaseComponent_Class(), 3686, kClassStored)
ORRERY_ENGINE_CLASS(Vector4Component, BaseComponent_Class(), 3687, kClassStored)

ClassIndexRange g_objectRefTargetClassRange = {0, 0};

namespace {

// 2 GiB, applied both to the captured bytes and to the enlarged pixels. A size of exactly this
// many bytes still passes.
constexpr uint64_t kCaptureByteLimit = uint64_t{1} << 31;

// The line is passed in so that the log names the place that failed and not this helper.
void LogCaptureFailure(const char* what, const ShortString* path, int32_t line) {
    const std::string message = std::string(what) + ": " + ShortString_CStr(*path);
    LogReport_Simple(message.c_str(), __FILE__, line);
}

// Pixels of 8-bit unsigned normalised channels stored in order (R, RG, RGB,
// RGBA), as a PNG holds them: the number of channels, else 0.
int32_t PngChannels(uint32_t format) {
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(format);
    const uint32_t channels = uint32_t{entry.colorComponentCount} + entry.alphaComponentCount;
    const uint32_t flags = kFormatFlagCompressed | kFormatFlagFloat | kFormatFlagSignedClass | kFormatFlagDepth |
                           kFormatFlagStencil;
    // Requiring as many bytes per pixel as channels leaves only one-byte channels: four 16-bit
    // channels take 8 bytes, not 4, and are refused.
    if (format >= kTextureFormatCount || (entry.flags & flags) != 0 || channels == 0 || channels > 4 ||
        TextureFormat_PixelBytes(format) != channels)
        return 0;
    // The channels must already lie in PNG order, because the pixels are copied without swapping.
    // A layout that starts with blue is refused here.
    for (uint32_t c = 0; c < channels; ++c)
        if (entry.channelSource[c] != c) return 0;
    return static_cast<int32_t>(channels);
}

}  // namespace

// On success the caller owns two allocations, the pixels and the record that points to them. Every
// failure returns null with nothing left allocated.
LabeledImage* CaptureImage(int32_t target, int32_t) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return nullptr;
    DeviceTargetBytes answer;
    // The sizes must be positive before they are cast to unsigned below, where a negative value
    // would turn into a huge one.
    if (!device->ReadTargetBytes(target, &answer) || answer.width <= 0 || answer.height <= 0 ||
        answer.rowPitch <= 0)
        return nullptr;
    // Widened to 64 bits before multiplying, so the product can't overflow: a pitch of 65536 and a
    // height of 65536 would not fit in 32 bits.
    const uint64_t size = uint64_t(answer.rowPitch) * uint64_t(answer.height);
    if (size > kCaptureByteLimit) return nullptr;
    answer.bytes = static_cast<uint8_t*>(MemoryLabel_Allocate(size, 16, kCapturePixelLabel, __FILE__, __LINE__));
    answer.capacity = size;
    // The target could have changed between the two questions: what is not
    // delivered stays zero rather than uninitialised.
    std::memset(answer.bytes, 0, size);
    const int32_t width = answer.width, height = answer.height, pitch = answer.rowPitch;
    // The buffer was sized from the first answer, so a target that changed its size or pitch since
    // then is dropped instead of being described with the wrong layout.
    if (!device->ReadTargetBytes(target, &answer) || answer.width != width || answer.height != height ||
        answer.rowPitch != pitch) {
        MemoryLabel_Release(answer.bytes, kCapturePixelLabel, __FILE__, __LINE__);
        return nullptr;
    }
    auto* image = static_cast<LabeledImage*>(
        MemoryLabel_Allocate(sizeof(LabeledImage), 8, kCaptureRecordLabel, __FILE__, __LINE__));
    // The format comes from the second answer, the one that delivered the bytes.
    image->desc = {answer.format, width, height, pitch, answer.bytes};
    image->pixelLabel = kCapturePixelLabel;
    return image;
}

void CaptureFile(const ShortString* path, int32_t factor, int32_t mode) {
    LabeledImage* image = CaptureImage(0, mode);
    if (image == nullptr) {
        LogCaptureFailure("There is no colour target to capture to the file", path, __LINE__);
        return;
    }
    const ImageDesc& desc = image->desc;
    const int32_t channels = PngChannels(desc.format);
    // A factor below 1 means no enlargement, which also keeps the divisions by scale below away
    // from zero.
    const uint64_t scale = factor < 1 ? 1 : uint64_t(factor);
    const uint64_t width = uint64_t(desc.width) * scale, height = uint64_t(desc.height) * scale;
    if (channels == 0) {
        LogCaptureFailure("The colour target's format cannot be written as an image file", path, __LINE__);
    } else if (width * height * uint64_t(channels) > kCaptureByteLimit || width > INT32_MAX || height > INT32_MAX) {
        LogCaptureFailure("The enlarged capture is too large to write", path, __LINE__);
    } else {
        // The output rows are packed without padding: 100 pixels at scale 2 with 4 channels give
        // 800 bytes.
        const uint64_t row = width * uint64_t(channels);
        auto* pixels = static_cast<uint8_t*>(
            MemoryLabel_Allocate(row * height, 16, kCapturePixelLabel, __FILE__, __LINE__));
        for (uint64_t y = 0; y < height; ++y) {
            // Dividing by scale repeats each source pixel: at scale 2, output rows 0 and 1 read
            // source row 0, and rows 2 and 3 read row 1. The step between source rows is rowPitch,
            // since the device may pad them.
            const uint8_t* source = desc.pixels + (y / scale) * uint64_t(desc.rowPitch);
            uint8_t* out = pixels + y * row;
            for (uint64_t x = 0; x < width; ++x)
                std::memcpy(out + x * uint64_t(channels), source + (x / scale) * uint64_t(channels),
                            size_t(channels));
        }
        // stb returns 0 on failure. That is only logged, so the enlarged pixels are still released
        // below.
        if (stbi_write_png(ShortString_CStr(*path), int(width), int(height), channels, pixels, int(row)) == 0)
            LogCaptureFailure("The capture could not be written", path, __LINE__);
        MemoryLabel_Release(pixels, kCapturePixelLabel, __FILE__, __LINE__);
    }
    // The pixels go first, because the record holds their pointer and label. This point is also
    // reached after a refused format or size, so the capture is freed on those paths too.
    ImagePixels_Free(image);
    MemoryLabel_Release(image, kCaptureRecordLabel, __FILE__, __LINE__);
}

}  // namespace orrery
