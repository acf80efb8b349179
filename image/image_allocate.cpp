/*
 * Keeps an OwnedImage's size, format, pitch and pixel buffer in step. Image_Allocate and
 * Image_Reshape take the pitch from StoredPitch and the memory from Image_AllocPixels, and write
 * the record before asking for memory, so after a failure it describes the requested image with
 * null pixels. Allocation and freeing both pass the image's label, so it must not change while a
 * buffer is held.
 */
#include "image/image_allocate.h"

#include <limits>

#include "image/image_services.h"
#include "image/image_size.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {

// The pitch an image record stores: never negative, and 0 when it would not
// fit the 32-bit field (such an image gets no pixels).
int32_t StoredPitch(int32_t width, uint32_t formatCode) {
    const int64_t pitch = ImageRowPitch(width, formatCode);
    // Checked in 64 bits before narrowing: a row of 2^31 bytes would turn negative in the cast.
    if (pitch < 0 || pitch > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(pitch);
}

// Far above any texture, far below what a size computation could wrap to.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 40;

}  // namespace

uint8_t* Image_AllocPixels(uint16_t label, int32_t rows, int32_t pitch) {
    if (rows < 0 || pitch < 0) return nullptr;
    // Both factors are below 2^31, so the product stays below 2^62 and cannot wrap before the
    // limit is tested.
    const uint64_t bytes = static_cast<uint64_t>(rows) * static_cast<uint64_t>(pitch);
    if (bytes > kMaxImageBytes) return nullptr;
    // A zero-byte request still gets a real block, so null means failure.
    return static_cast<uint8_t*>(ImageBlock_Allocate(bytes != 0 ? bytes : 16, label, __FILE__, __LINE__));
}

bool Image_Allocate(OwnedImage* image, int32_t width, int32_t height, uint32_t formatCode) {
    const uint32_t storage = TextureFormat_StorageCode(formatCode);
    image->desc.format = storage;
    image->desc.width = width;
    image->desc.height = height;
    image->desc.rowPitch = StoredPitch(width, storage);
    image->desc.pixels = nullptr;
    if (!ImageSizeIsValid(width, height, storage) || image->desc.rowPitch == 0) return false;
    image->desc.pixels = Image_AllocPixels(image->label, height, image->desc.rowPitch);
    return image->desc.pixels != nullptr;
}

void Image_FreePixels(OwnedImage* image) {
    if (image->desc.pixels != nullptr) ImageBlock_Free(image->desc.pixels, image->label, __FILE__, __LINE__);
    image->desc.pixels = nullptr;
}

void Image_Reshape(OwnedImage* image, int32_t width, int32_t height, uint32_t formatCode, bool shrink) {
    const int32_t pitch = StoredPitch(width, formatCode);
    // Taken before the record is overwritten below, since the old pitch and height are the only
    // record of the buffer's size.
    const int64_t oldBytes = static_cast<int64_t>(image->desc.rowPitch) * image->desc.height;
    const int64_t newBytes = static_cast<int64_t>(pitch) * height;
    // Going from 40000 to 20000 bytes keeps the buffer without shrink and replaces it with shrink;
    // equal sizes keep it either way.
    const bool keep = image->desc.format != 0 && formatCode != 0 && image->desc.pixels != nullptr &&
                      oldBytes >= newBytes && !(oldBytes > newBytes && shrink);
    const uint32_t storage = TextureFormat_StorageCode(formatCode);
    image->desc.width = width;
    image->desc.height = height;
    image->desc.format = storage;
    image->desc.rowPitch = pitch;
    if (keep) return;
    Image_FreePixels(image);
    if (storage != 0 && ImageSizeIsValid(width, height, storage) && pitch != 0)
        image->desc.pixels = Image_AllocPixels(image->label, height, pitch);
}

}  // namespace orrery
