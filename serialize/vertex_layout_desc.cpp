/*
 * Reads and writes vertex layouts and render-pass descriptions in binary form, field by field.
 * Each read function mirrors its write function, so order, counts and Align calls must change in
 * both together. Writers store the full fixed array lengths, while readers take the count from the
 * stream and leave elements that were not stored as they were. The last functions resize or fill
 * arrays of layouts.
 */
#include "serialize/vertex_layout_desc.h"

#include <cstring>

#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"

namespace orrery {

// Clears the padding bytes too. The read functions never store into them, so without this, equal
// descriptions could differ in bytes and hash differently.
void RenderPassDesc_Init(RenderPassDesc* desc) { std::memset(static_cast<void*>(desc), 0, sizeof *desc); }

// Reads a count and then that many raw elements. With capacity 8 and element size 1, a count of 3
// fills three elements and keeps the other five, while a count of 10 fills eight and skips two
// bytes.
void FixedArray_ReadPlain(BinaryStreamReader* reader, void* elements, uint64_t capacity, uint64_t elementSize) {
    int32_t stored = 0;
    BinaryStreamReader_Read(reader, &stored);
    // Must come before the cast, which would turn -1 into a huge unsigned count.
    if (stored < 0) {
        BinaryStreamReader_Fail(&reader->cache);
        return;
    }
    const uint64_t n = static_cast<uint64_t>(stored);
    const uint64_t take = n < capacity ? n : capacity;
    if (take != 0) BinaryStreamReader_ReadBytes(&reader->cache, elements, static_cast<int64_t>(take * elementSize));
    // Stored elements beyond the capacity are skipped, never written.
    uint64_t rest = (n - take) * elementSize;
    // Checked before the loop, so a huge count fails at once and does not run through the stream
    // in 64-byte steps.
    if (rest > BinaryStreamReader_Remaining(&reader->cache)) {
        BinaryStreamReader_Fail(&reader->cache);
        return;
    }
    uint8_t scratch[64];
    while (rest != 0) {
        // A rest of 100 bytes is skipped as 64 and then 36.
        const uint64_t chunk = rest < sizeof scratch ? rest : sizeof scratch;
        BinaryStreamReader_ReadBytes(&reader->cache, scratch, static_cast<int64_t>(chunk));
        rest -= chunk;
    }
}

void VertexChannel_BinaryRead(VertexChannelDesc* channel, BinaryStreamReader* reader) {
    BinaryStreamReader_Read(reader, &channel->stream);
    BinaryStreamReader_Read(reader, &channel->offset);
    BinaryStreamReader_Read(reader, &channel->format);
    // Starts from the current value, so a read that stores nothing leaves the field as it was.
    uint8_t dimension = channel->dimension;
    BinaryStreamReader_Read(reader, &dimension);
    channel->dimension = dimension;
}

void VertexChannel_BinaryWrite(const VertexChannelDesc* channel, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, channel->stream);
    BinaryStreamWriter_Write(writer, channel->offset);
    BinaryStreamWriter_Write(writer, channel->format);
    BinaryStreamWriter_Write(writer, channel->dimension);
}

void VertexLayoutDesc_BinaryRead(VertexLayoutDesc* desc, BinaryStreamReader* reader) {
    int32_t stored = 0;
    BinaryStreamReader_Read(reader, &stored);
    const uint64_t n = FixedArray_ReadCount(stored, kVertexChannelCount);
    for (uint64_t i = 0; i < n; ++i) VertexChannel_BinaryRead(&desc->channels[i], reader);
    // Padding follows each array, so a stored array of 3 stream bytes does not shift layoutValue.
    // The writer pads at the same two places.
    BinaryStreamReader_Align(reader);
    FixedArray_ReadPlain(reader, desc->streamBytes, kVertexStreamCount, 1);
    BinaryStreamReader_Align(reader);
    BinaryStreamReader_Read(reader, &desc->layoutValue);
}

void VertexLayoutDesc_BinaryWrite(const VertexLayoutDesc* desc, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(kVertexChannelCount));
    for (const VertexChannelDesc& channel : desc->channels) VertexChannel_BinaryWrite(&channel, writer);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(kVertexStreamCount));
    BinaryStreamWriter_WriteSlow(&writer->cache, desc->streamBytes, kVertexStreamCount);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_Write(writer, desc->layoutValue);
}

void IndexList8_BinaryRead(IndexList8* list, BinaryStreamReader* reader) {
    FixedArray_ReadPlain(reader, list->entries, 8, sizeof(int32_t));
    BinaryStreamReader_Align(reader);
    BinaryStreamReader_Read(reader, &list->used);
}

void IndexList8_BinaryWrite(const IndexList8* list, BinaryStreamWriter* writer) {
    // The count is the fixed length 8, not list->used, which follows as a value of its own; unused
    // entries are written too.
    BinaryStreamWriter_Write(writer, int32_t{8});
    BinaryStreamWriter_WriteSlow(&writer->cache, list->entries, sizeof list->entries);
    BinaryStreamWriter_Align(writer);
    BinaryStreamWriter_Write(writer, list->used);
}

namespace {

void AttachmentDesc_BinaryRead(AttachmentDesc* attachment, BinaryStreamReader* reader) {
    uint32_t format = attachment->format;
    BinaryStreamReader_Read(reader, &format);
    attachment->format = format;
    BinaryStreamReader_Read(reader, &attachment->flagA);
    BinaryStreamReader_Read(reader, &attachment->flagB);
    BinaryStreamReader_Read(reader, &attachment->byteA);
    BinaryStreamReader_Read(reader, &attachment->byteB);
    BinaryStreamReader_Read(reader, &attachment->byteC);
    // The record is 4 + 5 bytes, so it is padded before the next attachment's format.
    BinaryStreamReader_Align(reader);
}

// Needs no Align at the end, because the last thing read is a 4-byte value.
void SubpassDesc_BinaryRead(SubpassDesc* subpass, BinaryStreamReader* reader) {
    IndexList8_BinaryRead(&subpass->listA, reader);
    IndexList8_BinaryRead(&subpass->listB, reader);
    uint32_t value = subpass->subpassValue;
    BinaryStreamReader_Read(reader, &value);
    subpass->subpassValue = value;
}

void SubpassDesc_BinaryWrite(const SubpassDesc* subpass, BinaryStreamWriter* writer) {
    IndexList8_BinaryWrite(&subpass->listA, writer);
    IndexList8_BinaryWrite(&subpass->listB, writer);
    BinaryStreamWriter_Write(writer, subpass->subpassValue);
}

}  // namespace

// Taking the array by reference fixes its length at compile time, so a shorter array cannot be
// passed.
void AttachmentArray_BinaryRead(AttachmentDesc (&attachments)[kRenderPassAttachments], BinaryStreamReader* reader) {
    int32_t stored = 0;
    BinaryStreamReader_Read(reader, &stored);
    const uint64_t n = FixedArray_ReadCount(stored, kRenderPassAttachments);
    for (uint64_t i = 0; i < n; ++i) AttachmentDesc_BinaryRead(&attachments[i], reader);
}

void AttachmentDesc_BinaryWrite(const AttachmentDesc* attachment, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, attachment->format);
    BinaryStreamWriter_Write(writer, attachment->flagA);
    BinaryStreamWriter_Write(writer, attachment->flagB);
    BinaryStreamWriter_Write(writer, attachment->byteA);
    BinaryStreamWriter_Write(writer, attachment->byteB);
    BinaryStreamWriter_Write(writer, attachment->byteC);
    BinaryStreamWriter_Align(writer);
}

void RenderPassDesc_BinaryRead(RenderPassDesc* desc, BinaryStreamReader* reader) {
    AttachmentArray_BinaryRead(desc->attachments, reader);
    // The first pass value sits between the attachments and the subpasses; the other six come
    // after the subpasses.
    BinaryStreamReader_Read(reader, &desc->passValues[0]);
    int32_t stored = 0;
    BinaryStreamReader_Read(reader, &stored);
    const uint64_t n = FixedArray_ReadCount(stored, kRenderPassSubpasses);
    // Stops at the first failure, since going on would only repeat reads on a failed stream.
    for (uint64_t i = 0; i < n && !BinaryStreamReader_Failed(reader); ++i)
        SubpassDesc_BinaryRead(&desc->subpasses[i], reader);
    for (int i = 1; i < 7; ++i) BinaryStreamReader_Read(reader, &desc->passValues[i]);
    BinaryStreamReader_Read(reader, &desc->passFlag);
    BinaryStreamReader_Align(reader);
}

void RenderPassDesc_BinaryWrite(const RenderPassDesc* desc, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(kRenderPassAttachments));
    for (const AttachmentDesc& attachment : desc->attachments) AttachmentDesc_BinaryWrite(&attachment, writer);
    BinaryStreamWriter_Write(writer, desc->passValues[0]);
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(kRenderPassSubpasses));
    // All 16 subpasses are written, including those left zero, because the description holds no
    // count of used ones.
    for (const SubpassDesc& subpass : desc->subpasses) SubpassDesc_BinaryWrite(&subpass, writer);
    for (int i = 1; i < 7; ++i) BinaryStreamWriter_Write(writer, desc->passValues[i]);
    BinaryStreamWriter_Write(writer, desc->passFlag);
    BinaryStreamWriter_Align(writer);
}

void LabeledArray_Realloc68(LabeledArray<VertexLayoutDesc>& array, uint64_t capacity) {
    LabeledArray_SetCapacity(array, capacity);  // lines 163 (owned) and 156 (borrowed)
}

void LayoutArray_AssignRange(LabeledArray<VertexLayoutDesc>& array, const VertexLayoutDesc* first,
                             const VertexLayoutDesc* last) {
    LabeledArray_AssignRange(array, first, last);
}

void LayoutArray_GrowDouble(LabeledArray<VertexLayoutDesc>& array) {
    // The lowest bit of capacityWord is not part of the capacity, which sits in the bits above it.
    // Clearing that bit therefore gives twice the capacity: words 6 and 7 both mean 3 and grow to
    // 6. Words 0 and 1 mean an empty capacity, which doubling would leave at 0, so they grow to 1.
    LabeledArray_SetCapacity(array, array.capacityWord < 2 ? 1 : (array.capacityWord & ~uint64_t{1}));
}

}  // namespace orrery
