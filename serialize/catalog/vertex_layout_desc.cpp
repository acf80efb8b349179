/*
 * Moves fixed-size vertex layout and render pass records to and from their stored forms and
 * describes them for a schema tree. Each record has one field list, a template over a transfer
 * object. The exported functions wrap a reader or writer in the matching transfer and run that
 * list, so the order of calls in a list is the stored order in every direction. Small helpers at
 * the end resize and fill arrays of layouts.
 */
#include "serialize/catalog/vertex_layout_desc.h"

#include <cstring>

#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/catalog/catalog_checked_read.h"
#include "serialize/catalog/catalog_schema.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

// Zeroes the padding members too. The records are hashed over all their bytes and no field list
// names the padding, so stale bytes there would set equal descriptions apart.
void RenderPassDesc_Init(RenderPassDesc* desc) { std::memset(static_cast<void*>(desc), 0, sizeof *desc); }

// Consumes the whole stored array, whatever its count, so the next field starts in the right
// place. With a count of 10, capacity 8 and one-byte elements, 8 bytes land in the array and rest
// is 2. After a short count the remaining elements keep their old contents.
void FixedArray_ReadPlain(BinaryStreamReader* reader, void* elements, uint64_t capacity,
                          uint64_t elementSize) {
    int32_t stored = 0;
    BinaryStreamReader_Read(reader, &stored);
    // Must come before the cast: -1 as unsigned would be a huge count, filling the array and
    // leaving an enormous rest.
    if (stored < 0) {
        BinaryStreamReader_Fail(&reader->cache);
        return;
    }
    const uint64_t n = static_cast<uint64_t>(stored);
    const uint64_t take = n < capacity ? n : capacity;
    if (take != 0)
        BinaryStreamReader_ReadBytes(&reader->cache, elements, static_cast<int64_t>(take * elementSize));
    // Stored elements beyond the capacity are skipped, never written.
    uint64_t rest = (n - take) * elementSize;
    // Fails a count that exceeds the data before the loop starts, so a corrupt count cannot drive
    // millions of 64-byte steps. The leading elements have already been read by then.
    if (rest > BinaryStreamReader_Remaining(&reader->cache)) {
        BinaryStreamReader_Fail(&reader->cache);
        return;
    }
    uint8_t scratch[64];
    while (rest != 0) {
        const uint64_t chunk = rest < sizeof scratch ? rest : sizeof scratch;
        BinaryStreamReader_ReadBytes(&reader->cache, scratch, static_cast<int64_t>(chunk));
        rest -= chunk;
    }
}

namespace {

template <class T>
void VertexChannel_Transfer(VertexChannelDesc& c, T& t) {
    t.Field("stream", c.stream, 1);
    t.Field("offset", c.offset, 1);
    t.Field("format", c.format, 1);
    t.Field("dimension", c.dimension, 1);
}

// On the fast path of the checked reader each element's fields are still
// found by name, since a stored channel of the same size may order or type
// them differently.
const auto kChannelElement = MakeRecordElement<VertexChannelDesc>(
    catalog_type::kVertexChannel, 4, [](VertexChannelDesc& c, auto& t) { VertexChannel_Transfer(c, t); });
const CodecElement<ValueKindCodec<ValueKind::Plain>, uint8_t> kByteElement{1};
const CodecElement<ValueKindCodec<ValueKind::Plain>, int32_t> kInt32Element{4};

// Binary size is 4 + 56 for channels, 4 + 8 for stream bytes and 4 for the value, 76 in all. At
// full capacity both arrays end on a multiple of four; Align matters for other stored counts, as
// when 10 stream bytes need 2 of padding.
template <class T>
void VertexLayoutDesc_Transfer(VertexLayoutDesc& d, T& t) {
    t.FixedArray("channels", catalog_type::kFixedArray, d.channels, kVertexLayoutChannelCount,
                 kChannelElement, true);
    t.Align();
    t.FixedArray("streamBytes", catalog_type::kFixedArray, d.streamBytes, kVertexLayoutStreamCount,
                 kByteElement, true);
    t.Align();
    t.Field("layoutValue", d.layoutValue);
}

template <class T>
void IndexList8_Transfer(IndexList8& list, T& t) {
    t.FixedArray("entries", catalog_type::kFixedArray, list.entries, 8, kInt32Element, true);
    t.Align();
    t.Field("used", list.used);
}

template <class T>
void IndexList8_Field(IndexList8& list, T& t, const char* name) {
    t.Struct(name, catalog_type::kIndexList, list, [&] { IndexList8_Transfer(list, t); });
}

// The format takes 4 bytes and the flags and bytes 5, so Align pads 9 to 12 inside each element
// and the array needs no alignment of its own.
const auto kAttachmentElement =
    MakeRecordElement<AttachmentDesc>(catalog_type::kAttachment, 12, [](AttachmentDesc& a, auto& t) {
        t.template With<EnumAsInt32Codec>("format", a.format);
        t.Bool("flagA", a.flagA);
        t.Bool("flagB", a.flagB);
        t.Field("byteA", a.byteA);
        t.Field("byteB", a.byteB);
        t.Field("byteC", a.byteC);
        t.Align();
    });

const auto kSubpassElement =
    MakeRecordElement<SubpassDesc>(catalog_type::kSubpass, 76, [](SubpassDesc& s, auto& t) {
        IndexList8_Field(s.listA, t, "listA");
        IndexList8_Field(s.listB, t, "listB");
        t.template With<EnumAsInt32Codec>("subpassValue", s.subpassValue);
    });

constexpr const char* kPassValueNames[7] = {"passValueA", "passValueB", "passValueC", "passValueD",
                                            "passValueE", "passValueF", "passValueG"};

// The seven passValues are contiguous in memory, but the first is stored between the two arrays
// and the other six after the subpasses. Moving a call shifts all later bytes. A stored subpass
// takes 84 bytes, two lists of 4 + 32 + 4 and one value, because each list carries its count.
template <class T>
void RenderPassDesc_Transfer(RenderPassDesc& d, T& t) {
    t.FixedArray("attachments", catalog_type::kFixedArray, d.attachments, kRenderPassAttachments,
                 kAttachmentElement, false);
    t.Field(kPassValueNames[0], d.passValues[0]);
    t.FixedArray("subpasses", catalog_type::kFixedArray, d.subpasses, kRenderPassSubpasses, kSubpassElement,
                 false);
    for (int i = 1; i < 7; ++i) t.Field(kPassValueNames[i], d.passValues[i]);
    t.Bool("passFlag", d.passFlag);
    t.Align();
}

}  // namespace

void VertexChannel_BinaryRead(VertexChannelDesc* c, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    VertexChannel_Transfer(*c, t);
}
// The shared field list takes a mutable record, so writers cast const away; this relies on write
// and schema transfers leaving the fields unchanged.
void VertexChannel_BinaryWrite(const VertexChannelDesc* c, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    VertexChannel_Transfer(*const_cast<VertexChannelDesc*>(c), t);
}
void VertexChannel_CheckedReadNamed(VertexChannelDesc* c, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    VertexChannel_Transfer(*c, t);
}
void VertexChannel_CheckedRead(VertexChannelDesc* c, CheckedFieldReader* r) {
    VertexChannel_CheckedReadNamed(c, r);
}

void VertexLayoutDesc_SchemaTransfer(const VertexLayoutDesc* d, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    VertexLayoutDesc_Transfer(*const_cast<VertexLayoutDesc*>(d), t);
}
void VertexLayoutDesc_CheckedRead(VertexLayoutDesc* d, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    VertexLayoutDesc_Transfer(*d, t);
}
// A stored channel count below 14 leaves the remaining channels as they were, so start from a
// known record if the result will be compared or hashed.
void VertexLayoutDesc_BinaryRead(VertexLayoutDesc* d, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    VertexLayoutDesc_Transfer(*d, t);
}
void VertexLayoutDesc_BinaryWrite(const VertexLayoutDesc* d, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    VertexLayoutDesc_Transfer(*const_cast<VertexLayoutDesc*>(d), t);
}

void IndexList8_SchemaTransfer(const IndexList8* list, SchemaTreeWriter* w, const char* name) {
    SchemaTransfer t{w};
    IndexList8_Field(*const_cast<IndexList8*>(list), t, name);
}
void IndexList8_BinaryRead(IndexList8* list, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    IndexList8_Transfer(*list, t);
}
void IndexList8_BinaryWrite(const IndexList8* list, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    IndexList8_Transfer(*const_cast<IndexList8*>(list), t);
}

void AttachmentArray_BinaryRead(AttachmentDesc (&attachments)[kRenderPassAttachments],
                                BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    t.FixedArray("attachments", catalog_type::kFixedArray, attachments, kRenderPassAttachments,
                 kAttachmentElement, false);
}
void AttachmentDesc_BinaryWrite(const AttachmentDesc* a, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    kAttachmentElement.Field(t, *const_cast<AttachmentDesc*>(a));
}

void RenderPassDesc_SchemaTransfer(const RenderPassDesc* d, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    RenderPassDesc_Transfer(*const_cast<RenderPassDesc*>(d), t);
}
void RenderPassDesc_CheckedRead(RenderPassDesc* d, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    RenderPassDesc_Transfer(*d, t);
}
void RenderPassDesc_BinaryRead(RenderPassDesc* d, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    RenderPassDesc_Transfer(*d, t);
}
void RenderPassDesc_BinaryWrite(const RenderPassDesc* d, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    RenderPassDesc_Transfer(*const_cast<RenderPassDesc*>(d), t);
}

void LabeledArray_Realloc68(LabeledArray<VertexLayoutDesc>& array, uint64_t capacity) {
    LabeledArray_SetCapacity(array, capacity);  // lines 163 (owned) and 156 (borrowed)
}

void LayoutArray_AssignRange(LabeledArray<VertexLayoutDesc>& array, const VertexLayoutDesc* first,
                             const VertexLayoutDesc* last) {
    LabeledArray_AssignRange(array, first, last);
}

// capacityWord is twice the element capacity, with the low bit kept apart from the number. Masking
// that bit gives the doubled capacity directly: a word of 4 means 2 elements and requests 4. Below
// 2 there is no capacity to double, so 1 is requested.
void LayoutArray_GrowDouble(LabeledArray<VertexLayoutDesc>& array) {
    LabeledArray_SetCapacity(array, array.capacityWord < 2 ? 1 : (array.capacityWord & ~uint64_t{1}));
}

}  // namespace orrery
