/*
 * Passes the stored fields of six texture-side classes, one by one and by reference, to a transfer
 * object of type T, so one body serves every back end. The order of the calls is the order of the
 * stored form, which starts with the version number. Each run of flags is closed by an Align
 * before other data follows.
 */
#include "gfx/textures/texture_settings_transfers.h"

#include "gfx/textures/texture_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {

// A bare texture's only settings are its sampler block.
template <class T>
void TextureBase_Transfer(TextureBase& c, T& t) {
    t.Version(kTextureSettingsFormVersion);
    SamplerSettings6_Field(t, c.sampler);
}

// A built-in texture's texels are made again from its kind; what a script
// may change on it is its sampler block.
template <class T>
void GeneratedTexture_Transfer(GeneratedTexture& c, T& t) {
    // The base call already passes the version and the sampler block, so a second Version here
    // would add one to the form and break its match with a bare texture's.
    TextureBase_Transfer(c, t);
}

template <class T>
void ImageTexture_Transfer(ImageTexture& c, T& t) {
    t.Version(kTextureSettingsFormVersion);
    t.Field("width", c.width);
    t.Field("height", c.height);
    t.Field("depth", c.depth);
    t.Field("format", c.format);
    // Both flags share the one Align below; a flag added to this run belongs before it.
    t.Bool("isVolume", c.isVolume);
    t.Bool("storageFlag", c.storageFlag);
    t.Align();
    t.Field("creationFlags", c.creationFlags);
    SamplerSettings6_Field(t, c.sampler);
    t.Field("pixels", c.pixels);
    t.Bool("readable", c.readableFlag);
    t.Align();
}

template <class T>
void StreamTexture_Transfer(StreamTexture& c, T& t) {
    t.Version(kTextureSettingsFormVersion);
    t.Bool("flag", c.flag);
    t.Align();
    t.Field("requestedWidth", c.requestedWidth);
    t.Field("requestedHeight", c.requestedHeight);
    t.Field("requestedRate", c.requestedRate);
    t.Field("areaSize", c.areaSize);
    t.Field("sourceName", c.sourceName);
    // This Align follows a name instead of a flag, so the sampler block starts aligned whatever
    // the name took up.
    t.Align();
    SamplerSettings6_Field(t, c.sampler);
}

template <class T>
void TextureClassC_Transfer(TextureClassC& c, T& t) {
    t.Version(kTextureSettingsFormVersion);
    t.Field("sizeA", c.sizeA);
    t.Field("sizeB", c.sizeB);
    SamplerSettings6_Field(t, c.sampler);
}

template <class T>
void ResourceObject_Transfer(ResourceObject& c, T& t) {
    t.Version(kTextureSettingsFormVersion);
    t.Field("levelCount", c.levelCount);
    t.Bool("specialPath", c.specialPath);
    t.Align();
    t.Field("mode", c.mode);
    t.Bool("alternateFormat", c.alternateFormat);
    t.Bool("flag", c.flag);
    t.Align();
    t.Field("format", c.format);
    t.Field("widthLike", c.widthLike);
    t.Field("data", c.data);
    PlainArray_Field(t, "levelOffsets", c.levelOffsets);
}

// The bodies above are templates seen only in this file, so each class the header declares needs
// its instantiation here for other files to link against.
ORRERY_INSTANTIATE_TRANSFER(TextureBase, TextureBase_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GeneratedTexture, GeneratedTexture_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ImageTexture, ImageTexture_Transfer);
ORRERY_INSTANTIATE_TRANSFER(StreamTexture, StreamTexture_Transfer);
ORRERY_INSTANTIATE_TRANSFER(TextureClassC, TextureClassC_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ResourceObject, ResourceObject_Transfer);

}  // namespace orrery
