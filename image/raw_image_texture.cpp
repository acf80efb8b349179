/*
 * Carries a texture through schema writing, checked reading, binary reading and binary writing
 * with a single field list. Each Body function wraps its stream in the matching transfer object
 * and runs that list, so the order of the Field calls sets the stream layout and changes for
 * readers and writers together. The Entry functions reach the bodies through the class-level
 * wrapper, which takes them as template arguments. The pixel array is set up with the object's
 * label and freed in the destructor.
 */
#include "image/raw_image_texture.h"

#include "objects/types/class_declaration.h"
#include "serialize/transfer/class_transfer_entries.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

const char* g_rawImageTextureTypeName = "RawImageTexture";

ORRERY_ENGINE_CLASS(RawImageTexture, ::orrery::RootClassDescriptor_Get(), 3081, kClassStored)

RawImageTexture::RawImageTexture(uint16_t label) : EngineObject(label) { LabeledArray_Init(pixels, label); }
RawImageTexture::~RawImageTexture() { LabeledArray_FreeAndReset(pixels); }

namespace {

// A sign test, not a non-zero test: 5 gives 1, while 0 and -3 both give 0.
int32_t AsBoolean(int32_t flagWord) { return flagWord > 0 ? 1 : 0; }

}  // namespace

template <class T>
void RawImageTexture_Transfer(RawImageTexture& texture, T& t) {
    t.Field("width", texture.width);
    t.Field("height", texture.height);
    t.Field("format", texture.format);
    t.Field("flag", texture.flagWord);
    // Has to follow the field call, because a binary read fills the word there. The choice is made
    // at compile time: writing emits the word unchanged, and a checked read keeps a stored 5 as 5.
    if constexpr (T::kBackEnd == TransferBackEnd::BinaryRead || T::kBackEnd == TransferBackEnd::Remap)
        texture.flagWord = AsBoolean(texture.flagWord);
    t.Field("pixels", texture.pixels);
}

ORRERY_INSTANTIATE_TRANSFER(RawImageTexture, RawImageTexture_Transfer);

void RawImageTexture_SchemaBody(RawImageTexture* texture, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    RawImageTexture_Transfer(*texture, t);
}
void RawImageTexture_CheckedBody(RawImageTexture* texture, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    RawImageTexture_Transfer(*texture, t);
}
void RawImageTexture_ReadBody(RawImageTexture* texture, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    RawImageTexture_Transfer(*texture, t);
}
void RawImageTexture_WriteBody(RawImageTexture* texture, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    RawImageTexture_Transfer(*texture, t);
}

namespace {
using Entries =
    ClassTransferEntries<RawImageTexture, &g_rawImageTextureTypeName, RawImageTexture_SchemaBody,
                         RawImageTexture_CheckedBody, RawImageTexture_ReadBody, RawImageTexture_WriteBody>;
}  // namespace

void RawImageTexture_SchemaEntry(RawImageTexture* t, SchemaTreeWriter* w) { Entries::Schema(t, w); }
void RawImageTexture_CheckedEntry(RawImageTexture* t, CheckedFieldReader* r) { Entries::Checked(t, r); }
void RawImageTexture_BinaryReadEntry(RawImageTexture* t, BinaryStreamReader* r) { Entries::BinaryRead(t, r); }
void RawImageTexture_BinaryWriteEntry(RawImageTexture* t, BinaryStreamWriter* w) {
    Entries::BinaryWrite(t, w);
}

}  // namespace orrery
