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

// The source lines the object-level refusals are filed under (the named
// texture in brackets): a null source or destination; textures that drop
// different numbers of top mips, for whole copies and for one mip [source];
// different mip counts for element copies [source]; a negative region size
// or origin [source], or destination position [destination]; and holders
// whose mip counts differ for an element copy of every mip.
inline constexpr int32_t kTextureCopyNullSourceLine = 26;
inline constexpr int32_t kTextureCopyNullDestinationLine = 31;
inline constexpr int32_t kTextureCopyWholeDroppedMipsLine = 371;
inline constexpr int32_t kTextureCopyHolderMipCountsLine = 397;
inline constexpr int32_t kTextureCopyMipCountsLine = 420;
inline constexpr int32_t kTextureCopyElementDroppedMipsLine = 474;
inline constexpr int32_t kTextureCopyNegativeSizeLine = 624;
inline constexpr int32_t kTextureCopyNegativeOriginLine = 630;
inline constexpr int32_t kTextureCopyNegativeDestinationLine = 636;
inline constexpr int32_t kTextureTransferANullSourceLine = 864;
inline constexpr int32_t kTextureTransferANullDestinationLine = 869;
inline constexpr int32_t kTextureTransferBNullSourceLine = 880;
inline constexpr int32_t kTextureTransferBNullDestinationLine = 885;

// Engine level: null textures and bad arguments are errors (false). Each
// takes a reference on both device records for the device copy, and
// repeats a successful one on the CPU copies. An element copy goes through
// every mip the textures hold (a mip refused for its dropped mips is
// skipped, the others are copied).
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
// Transfers between textures: a null side is refused (logged), otherwise the
// holder-level transfer's answer. Only the device copy is made: no CPU copy
// follows.
bool Texture_TransferA(TextureBase* source, TextureBase* destination);
bool Texture_TransferB(TextureBase* source, TextureBase* destination);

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
// Every mip of one element: the indices checked at mip 0, the mip counts
// compared (logged), then mip by mip, stopping at the first refusal.
bool DeviceTexture_CopyElementAllMips(const DeviceTextureHolder* source, int32_t sourceElement,
                                      const DeviceTextureHolder* destination, int32_t destinationElement);
bool DeviceTexture_CopyRegion(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                              int32_t x, int32_t y, int32_t width, int32_t height,
                              const DeviceTextureHolder* destination, int32_t destinationElement,
                              int32_t destinationMip, int32_t destinationX, int32_t destinationY);
// The holder-level transfers. A: the whole texture, on the terms of
// Texture_CopyWholeIfCompatible. B: the base image only (mip 0 of element 0
// into mip 0 of element 0), so textures that differ in mip or element
// counts transfer their largest level.
bool TextureData_TransferA(const DeviceTextureHolder* source, const DeviceTextureHolder* destination);
bool TextureData_TransferB(const DeviceTextureHolder* source, const DeviceTextureHolder* destination);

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
