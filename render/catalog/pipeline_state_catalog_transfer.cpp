/*
 * Moves a pipeline state catalog between memory and its stored forms: binary read and write, a
 * checked read that finds fields by name, and a schema description. One field list,
 * PipelineStateCatalog_Transfer, runs over whichever back end it is given, and the functions at
 * the end each wrap a reader or writer in such a back end. The name and the four maps need
 * handling of their own, so the list passes them to codecs whose static methods hold one form per
 * back end. The codecs' binary forms carry no field names, so their reads and writes must agree on
 * order, width and alignment.
 */
#include "render/catalog/pipeline_state_catalog_transfer.h"

#include <cstring>
#include <string>

#include "render/catalog/pipeline_state_catalog.h"
#include "serialize/json/json_transfer.h"
#include "serialize/catalog/catalog_checked_read.h"
#include "serialize/catalog/catalog_pass_entry.h"
#include "serialize/catalog/catalog_schema.h"
#include "serialize/transfer/schema_tree.h"
#include "serialize/catalog/render_state_desc.h"
#include "serialize/transfer/transfer.h"
#include "serialize/catalog/vertex_layout_desc.h"

namespace orrery {
namespace {

// Least stored bytes of one {key, value} entry, to bound stored counts.
constexpr uint64_t kMinPassEntryBytes = 16 + 12 + 4 + 4 + 8 + 4 + 8 + 4;
// The leading 8 is the 64-bit key, so a layout entry takes at least 20 bytes and the two below at
// least 48. A minimum above the real smallest entry could make valid data look too short for its
// count.
constexpr uint64_t kMinLayoutEntryBytes = 8 + 12;
constexpr uint64_t kMinRenderPassEntryBytes = 8 + 40;
constexpr uint64_t kMinRenderStateEntryBytes = 8 + 40;

template <class Map>
void EmptyMap(Map* map) {
    map->Clear();
}

// Fills a map with 64-bit keys from binary data, reusing the caller's scratch value for each
// entry. The failure test follows the value read, so an entry cut short is not inserted: if the
// second of three entries fails, the map keeps the first and the loop ends. The map is emptied
// even when the count is zero or unusable.
template <class Map, class Value, class ReadValue>
void ReadPlainMap(BinaryStreamReader* reader, Map* map, uint64_t minimumBytes, Value& scratch,
                  ReadValue readValue) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, minimumBytes);
    EmptyMap(map);
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        uint64_t key = 0;
        BinaryStreamReader_Read(reader, &key);
        readValue(&scratch, reader);
        if (!BinaryStreamReader_Failed(reader)) map->FindOrInsert(key, scratch);
    }
}

// Does the work of ReadPlainMap for the pass map, whose key is two 64-bit halves, low first, and
// whose entries are released and inserted through functions of their own. The order low, high,
// entry mirrors PassMapCodec::Write.
void ReadPassMap(BinaryStreamReader* reader, CatalogPassMap* map) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kMinPassEntryBytes);
    CatalogPassEntryScratch holder;
    CatalogPassEntry& scratch = holder.entry;
    CatalogPassMap_DestroyEntries(map);
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        CatalogPassKey key{};
        BinaryStreamReader_Read(reader, &key.low);
        BinaryStreamReader_Read(reader, &key.high);
        CatalogPassEntry_BinaryRead(&scratch, reader);
        if (!BinaryStreamReader_Failed(reader)) CatalogPassMap_FindOrInsert(map, key, scratch);
    }
}

}  // namespace

// Stores a 32-bit length, the characters without their terminator, then alignment. A null pointer
// is stored like an empty string, as length 0. For "abc" that is the number 3, three bytes and the
// padding, if any. The length comes from strlen, so text ends at its first zero byte.
void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString& string) {
    const char* chars = string.chars != nullptr ? string.chars : "";
    const auto length = static_cast<int32_t>(std::strlen(chars));
    BinaryStreamWriter_Write(writer, length);
    if (length != 0) BinaryStreamWriter_WriteSlow(&writer->cache, chars, static_cast<uint64_t>(length));
    BinaryStreamWriter_Align(writer);
}

// Reverses BinaryStreamWriter_WriteRefString. The characters go to a local buffer first, and the
// target is assigned only once the read is known to have succeeded, so a failure leaves the old
// string in place. A stored length of 0 still assigns, which replaces the old text with an empty
// one.
void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* string, uint16_t label) {
    const int64_t length = BinaryStreamReader_ReadCount(reader, 1);
    if (length < 0) return;
    std::string text(static_cast<size_t>(length), '\0');
    if (length != 0) BinaryStreamReader_ReadBytes(&reader->cache, text.data(), length);
    BinaryStreamReader_Align(reader);
    if (BinaryStreamReader_Failed(reader)) return;
    RefString_Assign(string, text.data(), static_cast<int32_t>(length), label);
}

namespace {

// A stored map in checked data: the map is emptied, then every stored pair
// is read by name into one scratch key and value and inserted (the first
// occurrence of a key wins). A map missing from the data stays as it was; a
// stored element that is not a pair inserts nothing.
template <class Key, class Value, class Empty, class ReadKey, class ReadValue, class Insert>
void CheckedMapRead(CheckedFieldReader* reader, const char* fieldName, const char* valueType, Value* scratch,
                    Empty&& empty, ReadKey&& readKey, ReadValue&& readValue, Insert&& insert) {
    int32_t stored = 0;
    // Returning here, before the map is emptied, is what lets a missing field keep its contents.
    if (!Stream_BeginArrayField(reader, fieldName, catalog_type::kMap, &stored)) return;
    empty();
    Key key{};
    if (stored > 0) {
        // Opens the element once ahead of the loop, then puts the index back to 0 so that the loop
        // starts from the first element. This pass asks for no conversion and reads no data.
        const int32_t status =
            Stream_BeginNamedField(reader, kSchemaArrayDataName, catalog_type::kPair, nullptr, 1);
        reader->currentArrayPosition->index = 0;
        if (status != 0) Stream_AlignAfterField(reader);
        for (int32_t i = 0; i < stored && !BinaryStreamReader_Failed(reader); ++i) {
            ConversionRoutine conversion = nullptr;
            // The result steers everything below: above zero the stored type can be read directly,
            // below zero it differs and a conversion may exist, and zero means nothing was opened.
            // With three stored elements giving 1, 0, 1, the first and third are inserted.
            const int32_t pair =
                Stream_BeginNamedField(reader, kSchemaArrayDataName, catalog_type::kPair, &conversion, 1);
            if (pair > 0) {
                readKey(&key, reader);
                ConversionRoutine valueConversion = nullptr;
                const int32_t value =
                    Stream_BeginNamedField(reader, "second", valueType, &valueConversion, 1);
                if (value > 0)
                    readValue(scratch, reader);
                else if (value < 0 && valueConversion != nullptr)
                    valueConversion(scratch, reader);
                // Closes whatever was opened, even if its contents were skipped. Each nonzero
                // begin needs this call, and the value has to be closed before the pair around it.
                if (value != 0) Stream_AlignAfterField(reader);
            }
            if (pair != 0) Stream_AlignAfterField(reader);
            if (pair > 0) insert(key, *scratch);
        }
    }
    // Undoes Stream_BeginArrayField, so it also runs for an empty map; leaving early from the loop
    // by return would skip it.
    CheckedFieldReader_PopArrayPosition(reader);
    Stream_AlignAfterField(reader);
}

// Reads the 128-bit key of a pair, stored under "first" as a record with two halves. An absent
// field returns before the align call, since there is nothing to close.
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

// A 64-bit key is a plain value, so it needs no record or conversion handling here.
void ReadKey64(uint64_t* key, CheckedFieldReader* reader) {
    CheckedFieldReader_ReadValue(reader, "first", key);
}

}  // namespace

namespace {

// The interned name under the catalog's own label. The checked reader finds
// it as a compound string field.
struct CatalogName {
    // Refers to the catalog's own string, so a read through this short-lived wrapper changes the
    // catalog itself.
    RefString& name;
    // Handed to RefString_Assign with the text whenever a codec reads the name.
    uint16_t label;
};

// Carries the name through each back end. The binary forms share the length-prefixed string
// functions above, while the checked form has to open the field and handle a differing stored
// type.
struct CatalogNameCodec {
    static void Schema(SchemaTreeWriter* w, const CatalogName&, const char* field, uint32_t) {
        CatalogStringField(w, field);
    }
    static void Checked(CheckedFieldReader* r, CatalogName* v, const char* field) {
        ConversionRoutine conversion = nullptr;
        const int32_t status = Stream_BeginNamedField(r, field, schema_type::kString, &conversion, 1);
        if (status > 0) {
            // The text is read into a temporary string and then assigned to the name under the
            // catalog's label. The temporary must outlive the assign and be destroyed by hand on
            // this path.
            ShortString text;
            ShortString_InitWithLabel(text, kMemoryLabelTemp);
            CheckedFieldReader_ReadString(r, text);
            RefString_Assign(&v->name, ShortString_CStr(text), static_cast<int32_t>(ShortString_Size(text)),
                             v->label);
            ShortString_Destroy(text);
        } else if (status < 0 && conversion != nullptr) {
            conversion(&v->name, r);
        }
        if (status != 0) Stream_AlignAfterField(r);
    }
    static void Read(BinaryStreamReader* r, CatalogName* v) {
        BinaryStreamReader_ReadRefString(r, &v->name, v->label);
    }
    static void Write(BinaryStreamWriter* w, const CatalogName& v) {
        BinaryStreamWriter_WriteRefString(w, v.name);
    }
};

// The four maps: each stored as its live count and {key, value} pairs in
// table order, a reader emptying it first and keeping the first of equal
// keys. How each back end walks a map is its own; the catalog names them once.
struct PassMapCodec {
    using V = CatalogPassMap;
    // The callback describes a scratch entry instead of a stored one, so the schema comes out the
    // same for an empty map.
    static void Schema(SchemaTreeWriter* w, const V& map, const char* name, uint32_t) {
        CatalogMapField(w, name, &map, true, catalog_type::kPassEntry, [](SchemaTreeWriter* sw) {
            CatalogPassEntryScratch scratch;
            CatalogPassEntry_SchemaTransfer(&scratch.entry, sw);
        });
    }
    static void Checked(CheckedFieldReader* r, V* map, const char* name) {
        CatalogPassEntryScratch scratch;
        CheckedMapRead<CatalogPassKey>(
            r, name, catalog_type::kPassEntry, &scratch.entry, [&] { CatalogPassMap_DestroyEntries(map); },
            ReadWideKey, CatalogPassEntry_CheckedRead,
            [&](const CatalogPassKey& k, const CatalogPassEntry& v) {
                CatalogPassMap_FindOrInsert(map, k, v);
            });
    }
    static void Read(BinaryStreamReader* r, V* map) { ReadPassMap(r, map); }
    // Goes over the entries already in the map and passes on each value but not its key, so no
    // entry moves in the table.
    static void Remap(RemapContext* c, V* map) {
        for (CatalogPassMap::Bucket& b : *map) CatalogPassEntry_Remap(&b.value, c);
    }
    // The count goes first because the reader needs it to know when to stop; it must equal the
    // number of buckets the loop visits.
    static void Write(BinaryStreamWriter* w, const V& map) {
        BinaryStreamWriter_Write(w, static_cast<int32_t>(map.count));
        for (const CatalogPassMap::Bucket& b : map) {
            BinaryStreamWriter_Write(w, b.key.low);
            BinaryStreamWriter_Write(w, b.key.high);
            CatalogPassEntry_BinaryWrite(&b.value, w);
        }
    }
};

// A map of 64-bit keys whose values hold one description: `Desc` gives the
// description's four forms, `Slot` the map's value around it.
template <class Map, class Slot, class Desc>
struct DescMapCodec {
    using V = Map;
    // The value type named here is the same constant the checked reader asks for under "second",
    // so the two cannot drift apart.
    static void Schema(SchemaTreeWriter* w, const V& map, const char* name, uint32_t) {
        CatalogMapField(w, name, &map, false, Desc::kValueType, Desc::Describe);
    }
    static void Checked(CheckedFieldReader* r, V* map, const char* name) {
        // Starting from Desc::Scratch matters for descriptions whose defaults come from an init
        // function.
        Slot scratch = Desc::Scratch();
        CheckedMapRead<uint64_t>(
            r, name, Desc::kValueType, &scratch, [&] { map->Clear(); }, ReadKey64, Desc::Checked,
            [&](uint64_t k, const Slot& v) { map->FindOrInsert(k, v); });
    }
    static void Read(BinaryStreamReader* r, V* map) {
        Slot scratch = Desc::Scratch();
        ReadPlainMap(r, map, Desc::kMinimumEntryBytes, scratch, Desc::Read);
    }
    // Each entry is the key followed by the description, the order ReadPlainMap expects.
    static void Write(BinaryStreamWriter* w, const V& map) {
        BinaryStreamWriter_Write(w, static_cast<int32_t>(map.count));
        for (const typename Map::Bucket& b : map) {
            BinaryStreamWriter_Write(w, b.key);
            Desc::Write(&b.value, w);
        }
    }
};

// Adapts vertex layouts to DescMapCodec. The map value is a slot around the description, and the
// methods that take one unwrap it to reach desc.
struct LayoutDesc {
    static constexpr const char* kValueType = catalog_type::kLayoutDesc;
    static constexpr uint64_t kMinimumEntryBytes = kMinLayoutEntryBytes;
    static VertexLayoutSlot Scratch() { return VertexLayoutSlot{}; }
    static void Describe(SchemaTreeWriter* w) {
        static const VertexLayoutDesc scratch{};
        VertexLayoutDesc_SchemaTransfer(&scratch, w);
    }
    static void Checked(VertexLayoutSlot* v, CheckedFieldReader* r) {
        VertexLayoutDesc_CheckedRead(&v->desc, r);
    }
    static void Read(VertexLayoutSlot* v, BinaryStreamReader* r) { VertexLayoutDesc_BinaryRead(&v->desc, r); }
    static void Write(const VertexLayoutSlot* v, BinaryStreamWriter* w) {
        VertexLayoutDesc_BinaryWrite(&v->desc, w);
    }
};

// Adapts render passes. The map holds the description directly, so Slot is RenderPassDesc itself
// and nothing is unwrapped.
struct PassDesc {
    static constexpr const char* kValueType = catalog_type::kRenderPassDesc;
    static constexpr uint64_t kMinimumEntryBytes = kMinRenderPassEntryBytes;
    static RenderPassDesc Scratch() {
        RenderPassDesc pass;
        RenderPassDesc_Init(&pass);
        return pass;
    }
    static void Describe(SchemaTreeWriter* w) {
        static const RenderPassDesc scratch{};
        RenderPassDesc_SchemaTransfer(&scratch, w);
    }
    static void Checked(RenderPassDesc* v, CheckedFieldReader* r) { RenderPassDesc_CheckedRead(v, r); }
    static void Read(RenderPassDesc* v, BinaryStreamReader* r) { RenderPassDesc_BinaryRead(v, r); }
    static void Write(const RenderPassDesc* v, BinaryStreamWriter* w) { RenderPassDesc_BinaryWrite(v, w); }
};

// Render states sit in a "desc" record of their own in the schema.
struct StateDesc {
    static constexpr const char* kValueType = catalog_type::kGroup;
    static constexpr uint64_t kMinimumEntryBytes = kMinRenderStateEntryBytes;
    // The slot is zeroed by its braces first, then RenderStateBlock_Init sets up the description
    // within it.
    static RenderStateSlot Scratch() {
        RenderStateSlot state{};
        RenderStateBlock_Init(&state.desc);
        return state;
    }
    // The extra "desc" node explains the group value type above. Begin and end must stay paired,
    // or the fields that follow would land inside this node.
    static void Describe(SchemaTreeWriter* w) {
        static const RenderStateDesc scratch{};
        Stream_BeginNode(w, "desc", catalog_type::kRenderStateDesc, &scratch, 0);
        RenderStateDesc_SchemaTransfer(&scratch, w);
        Stream_EndNode(w);
    }
    // Opens the same "desc" record that Describe declares; its name and type must match there, or
    // the stored states would not be found by name.
    static void Checked(RenderStateSlot* v, CheckedFieldReader* r) {
        ConversionRoutine conversion = nullptr;
        const int32_t status =
            Stream_BeginNamedField(r, "desc", catalog_type::kRenderStateDesc, &conversion, 1);
        if (status > 0)
            RenderStateDesc_CheckedRead(&v->desc, r);
        else if (status < 0 && conversion != nullptr)
            conversion(&v->desc, r);
        if (status != 0) Stream_AlignAfterField(r);
    }
    // The "desc" record adds no bytes in binary form, so read and write go straight to the
    // description.
    static void Read(RenderStateSlot* v, BinaryStreamReader* r) { RenderStateDesc_BinaryRead(&v->desc, r); }
    static void Write(const RenderStateSlot* v, BinaryStreamWriter* w) {
        RenderStateDesc_BinaryWrite(&v->desc, w);
    }
};

}  // namespace

// The field list shared by reading, writing and schema. Its order is the binary order, with
// settingC ahead of settingA and settingB, so moving, adding or removing a line changes the layout
// for reader and writer together, and data stored earlier would no longer line up. The strings are
// the names the checked reader searches for, so renaming one cuts it off from stored data.
template <class T>
void PipelineStateCatalog_Transfer(PipelineStateCatalog& c, T& t) {
    CatalogName name{c.name, Object_Label(&c)};
    t.template With<CatalogNameCodec>("name", name);
    t.Version(kPipelineStateCatalogVersion);
    t.Field("settingC", c.settingC);
    t.Field("settingA", c.settingA);
    t.Field("settingB", c.settingB);
    t.Field("description", c.description);
    t.template With<PassMapCodec>("passes", c.passes);
    t.template With<DescMapCodec<VertexLayoutMap, VertexLayoutSlot, LayoutDesc>>("vertexLayouts",
                                                                                 c.vertexLayouts);
    t.template With<DescMapCodec<RenderPassMap, RenderPassDesc, PassDesc>>("renderPasses", c.renderPasses);
    t.template With<DescMapCodec<RenderStateMap, RenderStateSlot, StateDesc>>("renderStates", c.renderStates);
}


// The template body lives in this source file, so code elsewhere depends on the instantiations
// made here.
ORRERY_INSTANTIATE_TRANSFER(PipelineStateCatalog, PipelineStateCatalog_Transfer);

// Overwrites the catalog in place. A stream that fails partway can leave some fields new and some
// maps emptied or partly filled.
void PipelineStateCatalog_BinaryRead(PipelineStateCatalog* c, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    PipelineStateCatalog_Transfer(*c, t);
}
// The const_cast is there because the shared field list takes a mutable reference for the readers'
// sake; the codecs' Write methods take their values as const.
void PipelineStateCatalog_BinaryWrite(const PipelineStateCatalog* c, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    PipelineStateCatalog_Transfer(*const_cast<PipelineStateCatalog*>(c), t);
}
// Fields are looked up by name here, so a map the data lacks keeps its present contents, unlike in
// the binary read, which empties each map it reaches.
void PipelineStateCatalog_CheckedReadFields(PipelineStateCatalog* c, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    PipelineStateCatalog_Transfer(*c, t);
}
// Describes the catalog's shape; the map codecs describe scratch values, so the element layout
// does not depend on what the maps hold.
void PipelineStateCatalog_SchemaTransferFields(const PipelineStateCatalog* c, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    PipelineStateCatalog_Transfer(*const_cast<PipelineStateCatalog*>(c), t);
}

}  // namespace orrery
