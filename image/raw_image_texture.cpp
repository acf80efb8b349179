#include "image/raw_image_texture.h"

#include "serialize/class_transfer_entries.h"
#include "serialize/value_type_transfer.h"

namespace orrery {

const char* g_rawImageTextureTypeName = "RawImageTexture";

RawImageTexture::RawImageTexture(uint16_t label) : EngineObject(label) { LabeledArray_Init(pixels, label); }
RawImageTexture::~RawImageTexture() { LabeledArray_FreeAndReset(pixels); }

void RawImageTexture_SchemaBody(RawImageTexture* t, SchemaTreeWriter* w) {
    SchemaTree_ValueNode(w, "width", t->width, 0);
    SchemaTree_ValueNode(w, "height", t->height, 0);
    SchemaTree_ValueNode(w, "format", t->format, 0);
    SchemaTree_ValueNode(w, "flag", t->flagWord, 0);
    SchemaTree_Field(w, t->pixels, "pixels");
}

void RawImageTexture_CheckedBody(RawImageTexture* t, CheckedFieldReader* r) {
    CheckedFieldReader_ReadValue(r, "width", &t->width);
    CheckedFieldReader_ReadValue(r, "height", &t->height);
    CheckedFieldReader_ReadValue(r, "format", &t->format);
    CheckedFieldReader_ReadValue(r, "flag", &t->flagWord);
    CheckedFieldReader_Field(r, &t->pixels, "pixels");
}

void RawImageTexture_ReadBody(RawImageTexture* t, BinaryStreamReader* r) {
    BinaryStreamReader_Read(r, &t->width);
    BinaryStreamReader_Read(r, &t->height);
    BinaryStreamReader_Read(r, &t->format);
    int32_t flag = 0;
    BinaryStreamReader_Read(r, &flag);
    t->flagWord = flag > 0 ? 1 : 0;
    BinaryStreamReader_Field(r, &t->pixels);
}

void RawImageTexture_WriteBody(RawImageTexture* t, BinaryStreamWriter* w) {
    BinaryStreamWriter_Write(w, t->width);
    BinaryStreamWriter_Write(w, t->height);
    BinaryStreamWriter_Write(w, t->format);
    BinaryStreamWriter_Write(w, t->flagWord);
    BinaryStreamWriter_Field(w, t->pixels);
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

void RawImageTexture_RemapEntry(RawImageTexture* t, RemapContext* context) {
    context->touched = 0;
    t->flagWord = t->flagWord > 0 ? 1 : 0;
    context->touched = 0;
    // The texture holds no references of its own.
}

}  // namespace orrery
