/*
 * Writes a pipeline state catalog to a binary stream and reads it back. The stream carries no
 * field names, so the write and the read must keep the same order: name, settings, description,
 * then the four maps. A map is stored as a 32-bit count followed by its key and value pairs. On
 * reading, the old entries are dropped, and each pair goes through one reused scratch value before
 * it is inserted. If the stream fails part way, the pairs inserted before that stay in the
 * catalog.
 */
#include "serialize/pipeline_state_catalog_transfer.h"

#include <cstring>
#include <string>

#include "render/pipeline_state_catalog.h"
#include "serialize/catalog_pass_entry.h"
#include "serialize/render_state_desc.h"
#include "serialize/vertex_layout_desc.h"

namespace orrery {
namespace {

// Least stored bytes of one {key, value} entry, to bound stored counts.
constexpr uint64_t kMinPassEntryBytes = 16 + 12 + 4 + 4 + 8 + 4 + 8 + 4;
// The first 8 bytes are the key and the rest the least a value takes. At 20 bytes an entry, 100
// bytes hold at most 5 entries, so a larger count cannot be genuine.
constexpr uint64_t kMinLayoutEntryBytes = 8 + 12;
constexpr uint64_t kMinRenderPassEntryBytes = 8 + 40;
constexpr uint64_t kMinRenderStateEntryBytes = 8 + 40;

template <class Map>
void EmptyMap(Map* map) {
    map->Clear();
}

// The caller prepares scratch, and it is reused for all entries, so readValue has to set every
// stored field or data of the previous entry would carry over. The map is emptied even when the
// count is zero or negative.
template <class Map, class Value, class ReadValue>
void ReadPlainMap(BinaryStreamReader* reader, Map* map, uint64_t minimumBytes, Value& scratch, ReadValue readValue) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, minimumBytes);
    EmptyMap(map);
    // Testing for failure on each turn ends the loop at a cut-off stream instead of running
    // through the rest of a large count.
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        uint64_t key = 0;
        BinaryStreamReader_Read(reader, &key);
        readValue(&scratch, reader);
        // The stream can also fail inside an entry; a half-read pair must not reach the map.
        if (!BinaryStreamReader_Failed(reader)) map->FindOrInsert(key, scratch);
    }
}

// The same loop as ReadPlainMap, but the scratch entry needs explicit construction and
// destruction, and the key is two 64-bit halves, low half first as written.
void ReadPassMap(BinaryStreamReader* reader, CatalogPassMap* map) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kMinPassEntryBytes);
    CatalogPassEntry scratch;
    CatalogPassEntry_ConstructDefault(&scratch);
    CatalogPassMap_DestroyEntries(map);
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        CatalogPassKey key{};
        BinaryStreamReader_Read(reader, &key.low);
        BinaryStreamReader_Read(reader, &key.high);
        CatalogPassEntry_BinaryRead(&scratch, reader);
        if (!BinaryStreamReader_Failed(reader)) CatalogPassMap_FindOrInsert(map, key, scratch);
    }
    CatalogPassEntry_Destroy(&scratch);
}

}  // namespace

// Stores length, characters and padding. A null string is written like an empty one, and the text
// ends at its first zero byte.
void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString& string) {
    const char* chars = string.chars != nullptr ? string.chars : "";
    const auto length = static_cast<int32_t>(std::strlen(chars));
    BinaryStreamWriter_Write(writer, length);
    if (length != 0) BinaryStreamWriter_WriteSlow(&writer->cache, chars, static_cast<uint64_t>(length));
    // Runs for length 0 too, because the reader aligns in that case as well.
    BinaryStreamWriter_Align(writer);
}

// Reads into a temporary text first, so a stream that fails on the way leaves the old string in
// place.
void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* string, uint16_t label) {
    const int64_t length = BinaryStreamReader_ReadCount(reader, 1);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length), '\0');
    if (length != 0) BinaryStreamReader_ReadBytes(&reader->cache, text.data(), length);
    BinaryStreamReader_Align(reader);
    if (BinaryStreamReader_Failed(reader)) return;
    RefString_Assign(string, text.data(), static_cast<int32_t>(length), label);
}

void PipelineStateCatalog_BinaryWrite(const PipelineStateCatalog* catalog, BinaryStreamWriter* writer) {
    BinaryStreamWriter_WriteRefString(writer, catalog->name);
    BinaryStreamWriter_Write(writer, catalog->settingC);
    BinaryStreamWriter_Write(writer, catalog->settingA);
    BinaryStreamWriter_Write(writer, catalog->settingB);
    BinaryStreamWriter_WriteString(writer, catalog->description);

    BinaryStreamWriter_Write(writer, static_cast<int32_t>(catalog->passes.count));
    for (const CatalogPassMap::Bucket& b : catalog->passes) {
        BinaryStreamWriter_Write(writer, b.key.low);
        BinaryStreamWriter_Write(writer, b.key.high);
        CatalogPassEntry_BinaryWrite(&b.value, writer);
    }
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(catalog->vertexLayouts.count));
    // Only the desc of a slot is stored, here and for the render states.
    for (const VertexLayoutMap::Bucket& b : catalog->vertexLayouts) {
        BinaryStreamWriter_Write(writer, b.key);
        VertexLayoutDesc_BinaryWrite(&b.value.desc, writer);
    }
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(catalog->renderPasses.count));
    for (const RenderPassMap::Bucket& b : catalog->renderPasses) {
        BinaryStreamWriter_Write(writer, b.key);
        RenderPassDesc_BinaryWrite(&b.value, writer);
    }
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(catalog->renderStates.count));
    for (const RenderStateMap::Bucket& b : catalog->renderStates) {
        BinaryStreamWriter_Write(writer, b.key);
        RenderStateDesc_BinaryWrite(&b.value.desc, writer);
    }
}

void PipelineStateCatalog_BinaryRead(PipelineStateCatalog* catalog, BinaryStreamReader* reader) {
    BinaryStreamReader_ReadRefString(reader, &catalog->name, Object_Label(catalog));
    BinaryStreamReader_Read(reader, &catalog->settingC);
    // Seeded with the current value, so a read that stores nothing leaves the setting as it was.
    int32_t scratch = catalog->settingA;
    BinaryStreamReader_Read(reader, &scratch);
    catalog->settingA = scratch;
    scratch = catalog->settingB;
    BinaryStreamReader_Read(reader, &scratch);
    catalog->settingB = scratch;
    BinaryStreamReader_ReadString(reader, catalog->description);

    ReadPassMap(reader, &catalog->passes);
    // Only desc is read into it; anything else in the slot stays value-initialised.
    VertexLayoutSlot layout{};
    ReadPlainMap(reader, &catalog->vertexLayouts, kMinLayoutEntryBytes, layout,
                 [](VertexLayoutSlot* v, BinaryStreamReader* r) { VertexLayoutDesc_BinaryRead(&v->desc, r); });
    RenderPassDesc pass;
    RenderPassDesc_Init(&pass);
    ReadPlainMap(reader, &catalog->renderPasses, kMinRenderPassEntryBytes, pass,
                 [](RenderPassDesc* v, BinaryStreamReader* r) { RenderPassDesc_BinaryRead(v, r); });
    RenderStateSlot state{};
    RenderStateBlock_Init(&state.desc);
    ReadPlainMap(reader, &catalog->renderStates, kMinRenderStateEntryBytes, state,
                 [](RenderStateSlot* v, BinaryStreamReader* r) { RenderStateDesc_BinaryRead(&v->desc, r); });
}

}  // namespace orrery
