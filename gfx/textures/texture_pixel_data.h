// Reading and writing a texture's CPU pixels for scripts: raw bytes into a
// mip level (of a slice, a cube face or a face of one cube), colours into a
// mip, and a mip read out as colours. Each operation runs its checks in a
// fixed order and answers the first failing ValidationKind; the bool forms
// pass it through FormatValidationError into `error`. Every successful write
// raises the texture's content version by one. Main thread.
#pragma once

#include <cstdint>

#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/validation.h"
#include "image/pixel_codec.h"

namespace orrery {

class TextureBase;

// Where mip `mip` of one slice or face lies in a texture's CPU copy, and its
// byte size: the generic layout (2D, volume and cube textures: each level
// holds its depth's worth of images) and the one of the layered classes.
struct MipSpan {
    uint64_t offset = 0;
    uint64_t size = 0;
};
MipSpan Texture_MipSpan(const TextureBase* texture, int32_t mip);
MipSpan LayeredTexture_MipSpan(int32_t width, int32_t height, uint32_t format, int32_t mip);
// Bytes of a whole mip chain of one face or slice in the generic layout.
uint64_t Texture_ChainBytes(const TextureBase* texture);

// Raw writes. `count` elements of `elementSize` bytes from `source`, of
// which the ones from `start` on are copied (exactly the mip's byte size).
bool Texture_SetRawMipData(TextureBase* texture, const void* source, int32_t mip, int32_t elementSize,
                           int64_t count, int64_t start, ValidationError* error);
bool CubeTexture_SetRawFaceData(TextureBase* texture, const void* source, int32_t mip, int32_t face,
                                int32_t elementSize, int64_t count, int64_t start, ValidationError* error);
bool CubeArrayTexture_SetRawFaceData(CubeArrayTexture* texture, const void* source, int32_t mip, int32_t face,
                                     int32_t cubeIndex, int32_t elementSize, int64_t count, int64_t start,
                                     ValidationError* error);
int32_t ArrayTexture_SetRawSliceData(ArrayTexture* texture, const void* source, int32_t mip, int32_t slice,
                                     int32_t elementSize, int64_t count, int64_t start);

// Colour writes of one whole mip of one slice (or face of a cube).
int32_t ArrayTexture_SetPixels(ArrayTexture* texture, int64_t colorCount, const Color8* colors, int32_t slice,
                               int32_t mip);
int32_t CubeArrayTexture_SetPixels(CubeArrayTexture* texture, int64_t colorCount, const Color8* colors,
                                   int32_t face, int32_t cubeIndex, int32_t mip);
bool Texture_SetPixelsF(TextureBase* texture, const ColorF* colors, int64_t count, int32_t mip,
                        ValidationError* error);

// Reads create their result first through `makeArray` (null: kind 15), then
// check; on any failure the result is dropped (the caller's) and null
// answered.
template <class Color>
struct ColorArrayMaker {
    Color* (*make)(void* user, uint64_t count) = nullptr;
    void* user = nullptr;
};
Color8* Texture_GetPixels8(const TextureBase* texture, int32_t mip, ColorArrayMaker<Color8> maker,
                           ValidationError* error);
ColorF* ArrayTexture_GetPixelsF(const ArrayTexture* texture, int32_t slice, int32_t mip,
                                ColorArrayMaker<ColorF> maker, ValidationError* error);
Color8* ArrayTexture_GetPixels8(const ArrayTexture* texture, int32_t slice, int32_t mip,
                                ColorArrayMaker<Color8> maker, ValidationError* error);
ColorF* CubeArrayTexture_GetPixelsF(const CubeArrayTexture* texture, int32_t face, int32_t cubeIndex,
                                    int32_t mip, ColorArrayMaker<ColorF> maker, ValidationError* error);
Color8* CubeArrayTexture_GetPixels8(const CubeArrayTexture* texture, int32_t face, int32_t cubeIndex,
                                    int32_t mip, ColorArrayMaker<Color8> maker, ValidationError* error);

// Region services of the generic layout, each answering its
// ValidationKind and never reading or writing outside the CPU copy. An
// element is a cube face (0..5, kind 8 above) of a cube texture and an
// element of the others (kind 9 outside their count); each element holds
// a whole mip chain, one after another. Checks, in order: CPU access (14),
// CPU data (1), the mip (6), the element, the region (2..5 as the image
// layer answers them). Writes raise the content version.
int32_t Texture_ReadRegionF(const TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                            int32_t mip, ColorF* out, int32_t element);
int32_t Texture_WriteRegionF(TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             int64_t colorCount, const ColorF* colors, int32_t mip, int32_t element);
// A mip as `count` Color8 pixels of max(size >> mip, block) in each
// direction: block-coded levels smaller than their block are read at their
// own size and padded with zeros; count must hold them (kind 2).
int32_t Texture_ReadLevel8(const TextureBase* texture, int32_t mip, Color8* out, int64_t count);
// Every depth slice of a volume mip as w × h × d colours; count must hold
// them (kind 2).
int32_t Texture_ReadVolumeF(const TextureBase* texture, int32_t mip, ColorF* out, int64_t count);
// One texel (wrapped by the sampler's axis modes) or a bilinear sample at
// texture coordinates; white when the texture has no such level or
// element, or no CPU pixels.
ColorF Texture_ReadPixel(const TextureBase* texture, int32_t x, int32_t y, int32_t mip, int32_t element);
ColorF Texture_SamplePixel(const TextureBase* texture, float u, float v, int32_t mip, int32_t element);

// The level's bytes in the generic layout: where they start in the CPU
// copy and how many there are. Checks as the region services (14, 1, 6,
// then the element: 8 for a cube face above 5, 9 otherwise).
int32_t Texture_LocateLevelBytes(const TextureBase* texture, int32_t mip, int32_t element, uint64_t* offset,
                                 uint64_t* size);

// The buffer bodies: a level of one element (or the whole CPU copy) as
// plain bytes for the caller's own buffer. The pointer form answers null
// on a failing kind; a write needs exactly the level's bytes (2 when the
// caller's count differs), a read room for them (3 when it has less); the
// whole-copy forms the same against the copy's size. Writes raise the
// content version.
// The whole copy's checks: CPU access (14), then a CPU copy at all (1).
int32_t TextureBuffer_CheckWhole(const TextureBase* texture);
uint8_t* TextureBuffer_LevelPointer(TextureBase* texture, int32_t mip, int32_t element, int32_t* kind);
int32_t TextureBuffer_WriteLevel(TextureBase* texture, const void* data, int64_t byteCount, int32_t mip,
                                 int32_t element);
int32_t TextureBuffer_ReadLevel(const TextureBase* texture, void* out, int64_t capacity, int32_t mip,
                                int32_t element);
int32_t TextureBuffer_WriteAll(TextureBase* texture, const void* data, int64_t byteCount);
int32_t TextureBuffer_ReadAll(const TextureBase* texture, void* out, int64_t capacity);

// Reads the rectangle (x, y, width, height) of the colour target now bound
// (the device's first colour target) into mip `mip` of the texture's element
// `element` (a cube's face) at (destinationX, destinationY), converted to the texture's
// format. The rectangle is clipped to the target first; rows are counted
// from the target's top, or from its bottom when `fromBottom` (targets
// stored the other way up). With `updateLevels` the lower mips are rebuilt
// from the first afterwards (plain formats only). Kinds: the region
// service's for the destination, 1 when the target keeps no readable bytes
// (the display, a block-coded target) or nothing of the rectangle lies in
// it.
int32_t Texture_ReadTargetPixels(TextureBase* texture, int32_t mip, int32_t x, int32_t y, int32_t width,
                                 int32_t height, int32_t destinationX, int32_t destinationY, bool fromBottom,
                                 bool updateLevels, int32_t element = 0);

// The shared checks.
int32_t ArrayTexture_CheckAccess(const ArrayTexture* texture, int64_t count, const void* data, int32_t slice,
                                 int32_t mip);
int32_t CubeArrayTexture_CheckAccess(const CubeArrayTexture* texture, int64_t count, const void* data,
                                     int32_t face, int32_t cubeIndex, int32_t mip);
// Warn (naming the texture) and answer false without a usable CPU block.
bool ArrayTexture_CheckData(const ArrayTexture* texture);
bool CubeArrayTexture_CheckData(const CubeArrayTexture* texture);

}  // namespace orrery
