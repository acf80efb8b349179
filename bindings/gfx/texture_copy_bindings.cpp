/*
 * Wraps the engine's texture copies in functions with fixed signatures that the script binding
 * table can name. The first group takes texture objects and forwards to the object-level copies;
 * the second takes device records and forwards straight to the device service. Nothing is checked
 * or changed here: arguments pass through in the same order, and a copy that reports success hands
 * its bool back to the script. The table at the end ties both groups together, and it is what gets
 * registered.
 */
#include "bindings/gfx/texture_copy_bindings.h"

#include <cstdint>

#include "gfx/device/texture_service.h"
#include "gfx/texture_base.h"
#include "gfx/textures/texture_copy.h"

namespace orrery {
namespace script {

// Object-level copies: every refusal is logged (never raised), the device
// copy comes first and the CPU copies follow only when it succeeded.
void Texture_CopyWhole(TextureBase* source, TextureBase* destination) {
    ::orrery::Texture_CopyWhole(source, destination);
}
// Copies one element with its whole mip chain, so no mip argument is taken; Texture_CopyElementMip
// is the variant that picks a single mip on each side.
void Texture_CopyElement(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                         int32_t destinationElement) {
    // This target has a name of its own, so it needs no qualifier. The wrappers that share their
    // target's name call it through ::orrery, because a plain call would find the wrapper itself.
    Texture_CopyElementAllMips(source, sourceElement, destination, destinationElement);
}
void Texture_CopyElementMip(TextureBase* source, int32_t sourceElement, int32_t sourceMip, TextureBase* destination,
                            int32_t destinationElement, int32_t destinationMip) {
    ::orrery::Texture_CopyElementMip(source, sourceElement, sourceMip, destination, destinationElement,
                                     destinationMip);
}
// The source rectangle's width and height serve for the destination too, which gives just a
// corner; the copy therefore has no way to scale.
void Texture_CopyRegion(TextureBase* source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y,
                        int32_t width, int32_t height, TextureBase* destination, int32_t destinationElement,
                        int32_t destinationMip, int32_t destinationX, int32_t destinationY) {
    ::orrery::Texture_CopyRegion(source, sourceElement, sourceMip, x, y, width, height, destination,
                                 destinationElement, destinationMip, destinationX, destinationY);
}
// Unlike the object-level copies above, the two transfers return their result, so a script can
// react to a refusal.
bool Texture_TransferA(TextureBase* source, TextureBase* destination) {
    return ::orrery::Texture_TransferA(source, destination);
}
bool Texture_TransferB(TextureBase* source, TextureBase* destination) {
    return ::orrery::Texture_TransferB(source, destination);
}

// Copies between device records, as the engine makes them.
void TextureData_CopyElementAllMips(const DeviceTextureHolder* source, int32_t sourceElement,
                                    const DeviceTextureHolder* destination, int32_t destinationElement) {
    // The one device-record copy here that gives the script no result.
    DeviceTexture_CopyElementAllMips(source, sourceElement, destination, destinationElement);
}
// The compatibility test is part of the called function, so false can mean that the two records do
// not match.
bool TextureData_CopyWholeForward(const DeviceTextureHolder* source, const DeviceTextureHolder* destination) {
    return Texture_CopyWholeIfCompatible(source, destination);
}
bool TextureData_CopyElementMipForward(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                                       const DeviceTextureHolder* destination, int32_t destinationElement,
                                       int32_t destinationMip) {
    return DeviceTexture_CopyElementMip(source, sourceElement, sourceMip, destination, destinationElement,
                                        destinationMip);
}
bool TextureData_CopyRegionForward(const DeviceTextureHolder* source, int32_t sourceElement, int32_t sourceMip,
                                   int32_t x, int32_t y, int32_t width, int32_t height,
                                   const DeviceTextureHolder* destination, int32_t destinationElement,
                                   int32_t destinationMip, int32_t destinationX, int32_t destinationY) {
    return DeviceTexture_CopyRegion(source, sourceElement, sourceMip, x, y, width, height, destination,
                                    destinationElement, destinationMip, destinationX, destinationY);
}
bool TextureData_TransferAForward(const DeviceTextureHolder* source, const DeviceTextureHolder* destination) {
    return TextureData_TransferA(source, destination);
}
bool TextureData_TransferBForward(const DeviceTextureHolder* source, const DeviceTextureHolder* destination) {
    return TextureData_TransferB(source, destination);
}

}  // namespace script

namespace {

// Entries that take TextureBase pointers use the NULL_TARGET form, and those that take device
// records use the plain one. A new entry should follow the same split.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Texture_CopyWhole),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Texture_CopyElement),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Texture_CopyElementMip),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Texture_CopyRegion),
    ORRERY_SCRIPT_ENTRY(TextureData_CopyElementAllMips),
    ORRERY_SCRIPT_ENTRY(TextureData_CopyWholeForward),
    ORRERY_SCRIPT_ENTRY(TextureData_CopyElementMipForward),
    ORRERY_SCRIPT_ENTRY(TextureData_CopyRegionForward),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Texture_TransferA),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Texture_TransferB),
    ORRERY_SCRIPT_ENTRY(TextureData_TransferAForward),
    ORRERY_SCRIPT_ENTRY(TextureData_TransferBForward),
};

}  // namespace

BindingTable TextureCopy_Bindings() { return kBindings; }

// Registers the same array that TextureCopy_Bindings returns, so both views of the bindings stay
// in step.
void TextureCopy_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
