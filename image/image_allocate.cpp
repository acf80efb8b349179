#include "image/image_allocate.h"

#include <limits>

#include "image/image_services.h"
#include "image/texture_format_table.h"

namespace orrery {

namespace {
// Far above any texture, far below what a size computation could wrap to.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 40;
}

bool Image_Allocate(ImageRecord* image, int32_t width, int32_t height, uint32_t formatCode) {
  const TextureFormatDescriptor& entry = TextureFormatTable_Entry(formatCode);
  image->desc.format = entry.imageFormat;
  image->desc.width = width;
  image->desc.height = height;
  image->desc.rowPitch = 0;
  image->desc.pixels = nullptr;
  if (width < 0 || height < 0) return false;
  const uint64_t pitch =
      entry.unitPixels != 0 ? static_cast<uint64_t>(width) * entry.unitBytes / entry.unitPixels : 0;
  const uint64_t bytes = pitch * static_cast<uint64_t>(height);
  if (pitch > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) || bytes > kMaxImageBytes) return false;
  image->desc.rowPitch = static_cast<int32_t>(pitch);
  image->desc.pixels =
      static_cast<uint8_t*>(ImageBlock_Allocate(bytes != 0 ? bytes : 16, image->label, __FILE__, __LINE__));
  return image->desc.pixels != nullptr;
}

void Image_FreePixels(ImageRecord* image) {
  ImageBlock_Free(image->desc.pixels, image->label, __FILE__, __LINE__);
  image->desc.pixels = nullptr;
}

}  // namespace orrery
