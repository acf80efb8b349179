// Copies between textures: whole textures, every mip of one element (slice
// or cube face), one mip of one element, and a rectangle of one mip. Each
// runs on the device first, through the textures' device records, with its
// checks logged as errors; when the device copy succeeds it is repeated on
// the CPU copies where both sides keep one, whose problems are only logged
// as warnings (the device copy stands). Main thread.
#pragma once

#include <cstdint>

namespace orrery {

class TextureBase;
class DeviceTextureHolder;

// Engine level: null textures and bad arguments are errors (false).
bool Texture_CopyWhole(TextureBase* source, TextureBase* destination);
bool Texture_CopyElementAllMips(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                                int32_t destinationElement);
bool Texture_CopyElementMip(TextureBase* source, int32_t sourceElement, int32_t sourceMip,
                            TextureBase* destination, int32_t destinationElement, int32_t destinationMip);
// Coordinates and sizes are in the engine's mips; each side's device copy
// lacks its dropped top mips, so they are shifted right by that count.
bool Texture_CopyRegion(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y,
                        int32_t width, int32_t height, TextureBase* destination, int32_t destinationElement,
                        int32_t destinationMip, int32_t destinationX, int32_t destinationY);

// Device level: each failure logs one error naming its values.
bool DeviceTexture_CheckCopySupported(const DeviceTextureHolder* source,
                                      const DeviceTextureHolder* destination);
bool DeviceTexture_CheckSampleCounts(const DeviceTextureHolder* source,
                                     const DeviceTextureHolder* destination);
bool DeviceTexture_CheckCopyIndices(const DeviceTextureHolder* source, int32_t sourceElement,
                                    int32_t sourceMip, const DeviceTextureHolder* destination,
                                    int32_t destinationElement, int32_t destinationMip);
bool DeviceTexture_CheckMipSizes(const DeviceTextureHolder* source, int32_t sourceMip,
                                 const DeviceTextureHolder* destination, int32_t destinationMip);
bool Texture_CopyWholeIfCompatible(const DeviceTextureHolder* source, const DeviceTextureHolder* destination);
bool DeviceTexture_CopyElementMip(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                                  const DeviceTextureHolder* destination, int32_t destinationElement,
                                  int32_t destinationMip);
bool DeviceTexture_CopyRegion(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                              int32_t x, int32_t y, int32_t width, int32_t height,
                              const DeviceTextureHolder* destination, int32_t destinationElement,
                              int32_t destinationMip, int32_t destinationX, int32_t destinationY);

// CPU side: a ValidationKind, logged as a warning naming the texture when
// not 0.
int32_t TextureData_CopyWhole(TextureBase* source, TextureBase* destination);
int32_t TextureData_CopyElementMip(TextureBase* source, int32_t sourceElement, int32_t sourceMip,
                                   TextureBase* destination, int32_t destinationElement,
                                   int32_t destinationMip);
int32_t TextureData_CopyRegion(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x,
                               int32_t y, int32_t width, int32_t height, TextureBase* destination,
                               int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                               int32_t destinationY);

// The copies behind them, for textures that both keep CPU pixels; each
// answers the ValidationKind and logs nothing. Whole: same texture 0,
// different dimensions 7, a larger destination 2, a smaller one 3, else all
// bytes. One mip of one element: the same subresource 0, a bad element 9,
// a smaller source mip 2, a larger one 3, else the bytes of the mip. A
// rectangle: empty 4, a bad element 9, outside either mip 3, a block-coded
// side that would need converting 5, else the rows (converted between
// plain formats).
int32_t TextureData_CopyWholeSameKind(TextureBase* source, TextureBase* destination);
int32_t TextureData_CopyElementMipRaw(TextureBase* source, int32_t sourceElement, int32_t sourceMip,
                                      TextureBase* destination, int32_t destinationElement,
                                      int32_t destinationMip);
int32_t CheckCopyRegionSizes(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x,
                             int32_t y, int32_t width, int32_t height, TextureBase* destination,
                             int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                             int32_t destinationY);

}  // namespace orrery
