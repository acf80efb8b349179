#pragma once
// Operations on image records beyond allocation: sub-rectangle views,
// clearing to a colour, copying at an offset, vertical flips, edge padding and
// row transfers to and from 8-bit colour. A null pointer or a zero size is an
// empty image: nothing happens. Conversions between formats that
// TextureFormat_AreConvertible rejects are skipped silently.
#include <cstdint>

#include "image/image_allocate.h"
#include "image/pixel_codec.h"

namespace orrery {

// Converts source into a new buffer of three 8-bit components (format 7),
// then replaces the image's buffer and description.
void Image_AssignConvertedRGB(OwnedImage* image, int32_t width, int32_t height, const ImageDesc& source);

// A view of the part of the image inside the rectangle, clamped to it.
ImageDesc* ImageDesc_SubRect(const ImageDesc& image, ImageDesc* out, int32_t x, int32_t y, int32_t width,
                             int32_t height);

void Image_BlitAt(const ImageDesc& destination, int32_t x, int32_t y, const ImageDesc& source);
// At (0, 0) only modes 0 to 2 act. useStorageCode describes the source with
// the storage code of its format first.
void Image_BlitAtWithMode(const ImageDesc& destination, int32_t x, int32_t y, const ImageDesc& source,
                          uint32_t mode, bool useStorageCode);

void Image_ClearToColor(const ImageDesc& image, const ColorF& color);
void Image_FlipVertical(const ImageDesc& image);
// Repeats the last used column rightwards, then the last used row downwards.
void Image_PadEdges(const ImageDesc& image, int32_t usedWidth, int32_t usedHeight);

void Image_WriteRowFromRGBA8(uint8_t* destination, uint32_t format, const Color8* source, int32_t count);
void Image_ReadRowsToRGBA8(const uint8_t* source, uint32_t format, Color8* destination, int32_t width,
                           int32_t height, int32_t destinationPitch);

// The constant colour of kind 1 to 9 (any other kind: one fallback). With
// convert set, kinds 1 and 7 pass their first channel through the sRGB
// decode, kinds 2, 5 and 9 through the sRGB encode.
ColorF* DefaultColorForKind(ColorF* out, int32_t kind, bool convert);

}  // namespace orrery
