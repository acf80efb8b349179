/*
 * Stores and loads a pipeline state catalog in two ways. The binary write and read carry no field
 * names or version, so they depend on visiting the same fields in the same order. The schema
 * routine describes that order by name and type, and the checked read uses such names to load data
 * whose layout may differ. In all four routines the name, three settings and description come
 * before the passes, vertex layouts, render passes and render states, so a new field has to be
 * added to each of them at the same place.
 */
#include "render/pipeline_state_catalog_transfer.h"

#include <cstring>
#include <string>

#include "render/pipeline_state_catalog.h"
#include "serialize/catalog_checked_read.h"
#include "serialize/catalog_pass_entry.h"
#include "serialize/catalog_schema.h"
#include "serialize/schema_tree.h"
#include "serialize/render_state_desc.h"
#include "serialize/vertex_layout_desc.h"

namespace orrery {
namespace {

// Least stored bytes of one {key, value} entry, to bound stored counts.
constexpr uint64_t kMinPassEntryBytes = 16 + 12 + 4 + 4 + 8 + 4 + 8 + 4;
// The first term is the 64-bit map key, the second the least size of a value, giving 20 bytes here
// and 48 for each of the next two. These have to stay at or below the true least size, as a larger
// figure would make the bound reject valid counts.
constexpr uint64_t kMinLayoutEntryBytes = 8 + 12;
constexpr uint64_t kMinRenderPassEntryBytes = 8 + 40;
constexpr uint64_t kMinRenderStateEntryBytes = 8 + 40;

template <class Map>
void EmptyMap(Map* map) {
    map->Clear();
}

// Reads the count, empties the map and then inserts pair by pair through one reused scratch value.
// The map is emptied even if the count could not be read, so old entries never mix with loaded
// ones. The caller prepares the scratch, because value types differ in how they get their starting
// state.
template <class Map, class Value, class ReadValue>
void ReadPlainMap(BinaryStreamReader* reader, Map* map, uint64_t minimumBytes, Value& scratch, ReadValue readValue) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, minimumBytes);
    EmptyMap(map);
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        uint64_t key = 0;
        BinaryStreamReader_Read(reader, &key);
        readValue(&scratch, reader);
        // Checked again after the value, so a pair cut off halfway is not inserted; pairs read
        // before it stay in the map.
        if (!BinaryStreamReader_Failed(reader)) map->FindOrInsert(key, scratch);
    }
}

// Does the work of ReadPlainMap for pass entries, which have a 128-bit key and need explicit
// construction and destruction. The same scratch entry is overwritten for each pair and destroyed
// at the end, so the insert has to leave the map with a copy of its own.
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
    // Reached on failure too, since a failed reader ends the loop instead of returning from the
    // function.
    CatalogPassEntry_Destroy(&scratch);
}

}  // namespace

// Writes a 32-bit length, the characters without a terminator, then alignment. A null string is
// written as an empty one, so the two cannot be told apart after loading. For example, "abc" gives
// the length 3 and three bytes before the alignment.
void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString& string) {
    const char* chars = string.chars != nullptr ? string.chars : "";
    const auto length = static_cast<int32_t>(std::strlen(chars));
    BinaryStreamWriter_Write(writer, length);
    if (length != 0) BinaryStreamWriter_WriteSlow(&writer->cache, chars, static_cast<uint64_t>(length));
    BinaryStreamWriter_Align(writer);
}

// Reads the text into a temporary first and assigns it last, so the target keeps its old value
// when the length is refused or the bytes run out. The label is the one under which the new text
// is held.
void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* string, uint16_t label) {
    // A least size of one byte per character bounds the length before the buffer below is
    // allocated from it.
    const int64_t length = BinaryStreamReader_ReadCount(reader, 1);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length), '\0');
    if (length != 0) BinaryStreamReader_ReadBytes(&reader->cache, text.data(), length);
    // Runs for a length of 0 as well, matching the writer, which aligns after an empty string too.
    BinaryStreamReader_Align(reader);
    if (BinaryStreamReader_Failed(reader)) return;
    RefString_Assign(string, text.data(), static_cast<int32_t>(length), label);
}

// Writes fields in the order that PipelineStateCatalog_BinaryRead expects, with settingC ahead of
// settingA and settingB. Each map is its count followed by that many key and value pairs in the
// map's own iteration order, so equal catalogs need not give equal bytes.
void PipelineStateCatalog_BinaryWrite(const PipelineStateCatalog* catalog, BinaryStreamWriter* writer) {
    BinaryStreamWriter_WriteRefString(writer, catalog->name);
    BinaryStreamWriter_Write(writer, catalog->settingC);
    BinaryStreamWriter_Write(writer, catalog->settingA);
    BinaryStreamWriter_Write(writer, catalog->settingB);
    BinaryStreamWriter_WriteString(writer, catalog->description);

    BinaryStreamWriter_Write(writer, static_cast<int32_t>(catalog->passes.count));
    for (const CatalogPassMap::Bucket& b : catalog->passes) {
        // The low half goes first; ReadPassMap takes the halves in the same order.
        BinaryStreamWriter_Write(writer, b.key.low);
        BinaryStreamWriter_Write(writer, b.key.high);
        CatalogPassEntry_BinaryWrite(&b.value, writer);
    }
    BinaryStreamWriter_Write(writer, static_cast<int32_t>(catalog->vertexLayouts.count));
    for (const VertexLayoutMap::Bucket& b : catalog->vertexLayouts) {
        BinaryStreamWriter_Write(writer, b.key);
        // Writes the description inside the slot and not the slot itself, so anything else a slot
        // holds is not stored.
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

// Replaces the stored parts of the catalog in place. There is no early return on failure: the
// later map reads still empty their maps and then stop before the first pair, so a failed read can
// leave a catalog that is partly filled.
void PipelineStateCatalog_BinaryRead(PipelineStateCatalog* catalog, BinaryStreamReader* reader) {
    BinaryStreamReader_ReadRefString(reader, &catalog->name, Object_Label(catalog));
    BinaryStreamReader_Read(reader, &catalog->settingC);
    // Starts from the present value, so a read that delivers nothing writes the old setting back.
    int32_t scratch = catalog->settingA;
    BinaryStreamReader_Read(reader, &scratch);
    catalog->settingA = scratch;
    scratch = catalog->settingB;
    BinaryStreamReader_Read(reader, &scratch);
    catalog->settingB = scratch;
    BinaryStreamReader_ReadString(reader, catalog->description);

    ReadPassMap(reader, &catalog->passes);
    VertexLayoutSlot layout{};
    ReadPlainMap(reader, &catalog->vertexLayouts, kMinLayoutEntryBytes, layout,
                 [](VertexLayoutSlot* v, BinaryStreamReader* r) { VertexLayoutDesc_BinaryRead(&v->desc, r); });
    RenderPassDesc pass;
    // Gives the scratch its default state before the first pair is read into it; the render state
    // scratch below is prepared for the same reason.
    RenderPassDesc_Init(&pass);
    ReadPlainMap(reader, &catalog->renderPasses, kMinRenderPassEntryBytes, pass,
                 [](RenderPassDesc* v, BinaryStreamReader* r) { RenderPassDesc_BinaryRead(v, r); });
    RenderStateSlot state{};
    RenderStateBlock_Init(&state.desc);
    ReadPlainMap(reader, &catalog->renderStates, kMinRenderStateEntryBytes, state,
                 [](RenderStateSlot* v, BinaryStreamReader* r) { RenderStateDesc_BinaryRead(&v->desc, r); });
}

// Describes the layout under the names that PipelineStateCatalog_CheckedReadFields looks up. The
// names and their order have to match there, and the version is set at the same point, between the
// name and settingC.
void PipelineStateCatalog_SchemaTransferFields(const PipelineStateCatalog* catalog, SchemaTreeWriter* writer) {
    CatalogStringField(writer, "name");
    SchemaTreeWriter_Current(writer).version = kPipelineStateCatalogVersion;
    SchemaTree_ValueNode(writer, "settingC", catalog->settingC);
    const int32_t settingA = catalog->settingA;
    SchemaTree_ValueNode(writer, "settingA", settingA);
    const int32_t settingB = catalog->settingB;
    SchemaTree_ValueNode(writer, "settingB", settingB);
    CatalogStringField(writer, "description");
    // The element type is described from a default entry made for the purpose, not from one in the
    // map, so an empty map gets a full description as well. This entry is constructed and
    // destroyed by hand, while the simpler descriptions below use a constant that is built once.
    CatalogMapField(writer, "passes", &catalog->passes, true, catalog_type::kPassEntry, [](SchemaTreeWriter* w) {
        CatalogPassEntry scratch;
        CatalogPassEntry_ConstructDefault(&scratch);
        CatalogPassEntry_SchemaTransfer(&scratch, w);
        CatalogPassEntry_Destroy(&scratch);
    });
    CatalogMapField(writer, "vertexLayouts", &catalog->vertexLayouts, false, catalog_type::kLayoutDesc,
                    [](SchemaTreeWriter* w) {
                        static const VertexLayoutDesc scratch{};
                        VertexLayoutDesc_SchemaTransfer(&scratch, w);
                    });
    CatalogMapField(writer, "renderPasses", &catalog->renderPasses, false, catalog_type::kRenderPassDesc,
                    [](SchemaTreeWriter* w) {
                        static const RenderPassDesc scratch{};
                        RenderPassDesc_SchemaTransfer(&scratch, w);
                    });
    CatalogMapField(writer, "renderStates", &catalog->renderStates, false, catalog_type::kGroup,
                    [](SchemaTreeWriter* w) {
                        static const RenderStateDesc scratch{};
                        // The stored value of this map is a group with the description nested
                        // under "desc", unlike the layout map, whose values are described
                        // directly. The checked read has to open the same inner field.
                        Stream_BeginNode(w, "desc", catalog_type::kRenderStateDesc, &scratch, 0);
                        RenderStateDesc_SchemaTransfer(&scratch, w);
                        Stream_EndNode(w);
                    });
}

namespace {

// A stored map in checked data: the map is emptied, then every stored pair
// is read by name into one scratch key and value and inserted (the first
// occurrence of a key wins). A map missing from the data stays as it was.
template <class Key, class Value, class Empty, class ReadKey, class ReadValue, class Insert>
void CheckedMapRead(CheckedFieldReader* reader, const char* fieldName, const char* valueType, Value* scratch,
                    Empty&& empty, ReadKey&& readKey, ReadValue&& readValue, Insert&& insert) {
    int32_t stored = 0;
    if (!Stream_BeginArrayField(reader, fieldName, catalog_type::kMap, &stored)) return;
    empty();
    Key key{};
    if (stored > 0) {
        const int32_t status = Stream_BeginNamedField(reader, kSchemaArrayDataName, catalog_type::kPair, nullptr, 1);
        // Puts the position back on the first element, so the loop starts with pair 0 whatever
        // opening the array data above did to it.
        reader->currentArrayPosition->index = 0;
        if (status != 0) Stream_AlignAfterField(reader);
        for (int32_t i = 0; i < stored && !BinaryStreamReader_Failed(reader); ++i) {
            ConversionRoutine conversion = nullptr;
            const int32_t pair = Stream_BeginNamedField(reader, kSchemaArrayDataName, catalog_type::kPair, &conversion, 1);
            if (pair > 0) {
                readKey(&key, reader);
                ConversionRoutine valueConversion = nullptr;
                // A positive status means the stored value can be read field by field, a negative
                // one that it needs the conversion routine, if there is one, and zero that it is
                // absent. An absent value opened nothing, so it is not followed by an alignment.
                const int32_t value = Stream_BeginNamedField(reader, "second", valueType, &valueConversion, 1);
                if (value > 0) readValue(scratch, reader);
                else if (value < 0 && valueConversion != nullptr) valueConversion(scratch, reader);
                if (value != 0) Stream_AlignAfterField(reader);
            }
            if (pair != 0) Stream_AlignAfterField(reader);
            insert(key, *scratch);
        }
    }
    // Balances the successful Stream_BeginArrayField above. The early return for a missing map
    // skips this, as no array was entered there.
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}

// Reads the "first" half of a pair as a 128-bit key from its "low" and "high" parts, or through a
// conversion when the stored type differs. If the field is absent the key keeps the value it had
// on entry.
void ReadWideKey(CatalogPassKey* key, CheckedFieldReader* reader) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, "first", catalog_type::kHash128, &conversion, 1);
    if (status == 0) return;
    if (status > 0) {
        CheckedFieldReader_ReadValue(reader, "low", &key->low);
        CheckedFieldReader_ReadValue(reader, "high", &key->high);
    } else if (conversion != nullptr) {
        conversion(key, reader);
    }
    Stream_AlignAfterField(reader);
}

void ReadKey64(uint64_t* key, CheckedFieldReader* reader) { CheckedFieldReader_ReadValue(reader, "first", key); }

}  // namespace

// Loads the catalog by field name from data that may have been stored with another layout. The
// maps go through CheckedMapRead, which is given the routines to empty the map, read a key, read a
// value and insert; a map that is absent leaves the catalog's entries alone, unlike in the binary
// read.
void PipelineStateCatalog_CheckedReadFields(PipelineStateCatalog* catalog, CheckedFieldReader* reader) {
    {
        ConversionRoutine conversion = nullptr;
        const int32_t status = Stream_BeginNamedField(reader, "name", schema_type::kString, &conversion, 1);
        if (status > 0) {
            // The checked reader fills a ShortString, while the name is a RefString, so the text
            // passes through a temporary. The name is assigned under the catalog's own label, and
            // the temporary is destroyed after that, since the assignment reads its characters.
            ShortString text;
            ShortString_InitWithLabel(text, kMemoryLabelTemp);
            CheckedFieldReader_ReadString(reader, text);
            RefString_Assign(&catalog->name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)),
                             Object_Label(catalog));
            ShortString_Destroy(text);
        } else if (status < 0 && conversion != nullptr) {
            conversion(&catalog->name, reader);
        }
        if (status != 0) Stream_AlignAfterField(reader);
    }
    // Uses the constant that the schema writes as its version, so raising it moves both sides
    // together.
    reader->cursor.expectedVersion = kPipelineStateCatalogVersion;
    CheckedFieldReader_ReadValue(reader, "settingC", &catalog->settingC);
    CheckedFieldReader_ReadValue(reader, "settingA", &catalog->settingA);
    int32_t settingB = catalog->settingB;
    CheckedFieldReader_ReadValue(reader, "settingB", &settingB);
    catalog->settingB = settingB;
    CheckedFieldReader_ReadStringField(reader, "description", catalog->description);

    CatalogPassEntry passScratch;
    CatalogPassEntry_ConstructDefault(&passScratch);
    // Empties this map through CatalogPassMap_DestroyEntries, as the binary read does, where the
    // other three maps use Clear.
    CheckedMapRead<CatalogPassKey>(
        reader, "passes", catalog_type::kPassEntry, &passScratch, [&] { CatalogPassMap_DestroyEntries(&catalog->passes); },
        ReadWideKey, CatalogPassEntry_CheckedRead,
        [&](const CatalogPassKey& k, const CatalogPassEntry& v) { CatalogPassMap_FindOrInsert(&catalog->passes, k, v); });
    // Has to wait until the whole map is read, because the lambdas above reuse this one entry for
    // each pair.
    CatalogPassEntry_Destroy(&passScratch);

    VertexLayoutSlot layout{};
    CheckedMapRead<uint64_t>(
        reader, "vertexLayouts", catalog_type::kLayoutDesc, &layout, [&] { catalog->vertexLayouts.Clear(); }, ReadKey64,
        [](VertexLayoutSlot* v, CheckedFieldReader* r) { VertexLayoutDesc_CheckedRead(&v->desc, r); },
        [&](uint64_t k, const VertexLayoutSlot& v) { catalog->vertexLayouts.FindOrInsert(k, v); });
    RenderPassDesc pass;
    RenderPassDesc_Init(&pass);
    CheckedMapRead<uint64_t>(
        reader, "renderPasses", catalog_type::kRenderPassDesc, &pass, [&] { catalog->renderPasses.Clear(); }, ReadKey64,
        RenderPassDesc_CheckedRead, [&](uint64_t k, const RenderPassDesc& v) { catalog->renderPasses.FindOrInsert(k, v); });
    RenderStateSlot state{};
    RenderStateBlock_Init(&state.desc);
    CheckedMapRead<uint64_t>(
        reader, "renderStates", catalog_type::kGroup, &state, [&] { catalog->renderStates.Clear(); }, ReadKey64,
        [](RenderStateSlot* v, CheckedFieldReader* r) {
            ConversionRoutine conversion = nullptr;
            // Opens the inner "desc" field that the schema nests in each value, with the same
            // three outcomes as in CheckedMapRead: read it, convert it, or leave the scratch
            // unchanged if it is absent.
            const int32_t status = Stream_BeginNamedField(r, "desc", catalog_type::kRenderStateDesc, &conversion, 1);
            if (status > 0) RenderStateDesc_CheckedRead(&v->desc, r);
            else if (status < 0 && conversion != nullptr) conversion(&v->desc, r);
            if (status != 0) Stream_AlignAfterField(r);
        },
        [&](uint64_t k, const RenderStateSlot& v) { catalog->renderStates.FindOrInsert(k, v); });
}

}  // namespace orrery
