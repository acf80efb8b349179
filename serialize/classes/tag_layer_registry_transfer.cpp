/*
 * Reads, writes and describes the registry of tags, layers, order layers and bit names. Writing
 * goes through the shared TagLayerRegistry_Transfer, while the binary read is spelled out here
 * because it resets the registry, filters layers and restores default entries. The schema is also
 * listed by hand, so a change to the stored fields or their order must be made in all three
 * places.
 */
#include "serialize/classes/tag_layer_registry_transfer.h"

#include <cstring>

namespace orrery {
namespace {

// A stored string takes at least its 4-byte length.
constexpr uint64_t kMinStoredStringBytes = 4;

// Reads a stored list of strings and hands each to `use` in order. A count
// that the data cannot hold fails the stream and reads nothing.
template <class Use>
void ReadStringList(BinaryStreamReader* reader, Use&& use) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kMinStoredStringBytes);
    // One string is reused for every entry, so the callback must copy a name it wants to keep.
    ShortString name;
    for (int64_t i = 0; i < count && !BinaryStreamReader_Failed(reader); ++i) {
        BinaryStreamReader_ReadString(reader, name);
        // Checked again after the read so that a name cut short by a failure is not handed on.
        if (!BinaryStreamReader_Failed(reader))
            use(static_cast<int32_t>(i), static_cast<int32_t>(count), name);
    }
    ShortString_Destroy(name);
    BinaryStreamReader_Align(reader);
}

void ReadOrderLayers(TagLayerRegistry* r, BinaryStreamReader* reader) {
    // An entry takes at least 8 bytes, a 4-byte length and a 4-byte id, so 40 remaining bytes can
    // hold at most five entries.
    const int64_t count = BinaryStreamReader_ReadCount(reader, kMinStoredStringBytes + 4);
    if (count < 0) return;  // the default entry stays
    LabeledArray<OrderLayer>& list = r->orderLayers;
    OwningArray_Clear(list);
    LabeledArray_SetCapacity(list, static_cast<uint64_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        OrderLayer* layer = LabeledArray_EmplaceBack(list);
        ShortString_InitWithLabel(layer->name, kMemoryLabelString);
        // Starts at 1 because 0 is the id by which the default order layer is found later.
        layer->id = 1;
        // The flag is not stored: the loop below reads a name and an id per entry, so each loaded
        // layer starts with it false.
        layer->flag = false;
    }
    for (OrderLayer& layer : list) {
        BinaryStreamReader_ReadString(reader, layer.name);
        BinaryStreamReader_Read(reader, &layer.id);
    }
    BinaryStreamReader_Align(reader);
}

void ReadBitNames(TagLayerRegistry* r, BinaryStreamReader* reader) {
    const int64_t count = BinaryStreamReader_ReadCount(reader, kMinStoredStringBytes);
    LabeledArray<ShortString>& names = r->bitNames;
    // With no stored names, those already in the registry stay.
    if (count > 0) {
        OwningArray_Clear(names);
        if (static_cast<uint64_t>(count) > names.Capacity())
            LabeledArray_Reserve(names, static_cast<uint64_t>(count), true);
        for (int64_t i = 0; i < count; ++i) {
            ShortString* name = LabeledArray_EmplaceBack(names);
            ShortString_InitWithLabel(*name, names.label);
            BinaryStreamReader_ReadString(reader, *name);
        }
        BinaryStreamReader_Align(reader);
    }
    // The assignment below needs a first entry, so an empty list gets one.
    if (names.count == 0) {
        ShortString* name = LabeledArray_EmplaceBack(names);
        ShortString_InitWithLabel(*name, names.label);
    }
    // The first name is fixed by the program and replaces whatever was stored: a list of "A", "B"
    // ends as the default name, "B".
    ShortString_Assign(names[0], kTagLayerDefaultName, std::strlen(kTagLayerDefaultName));
}

void DescribeStringList(SchemaTreeWriter* writer, const char* fieldName) {
    SchemaTree_ArrayField(writer, fieldName, schema_type::kVector, nullptr, [](SchemaTreeWriter* w) {
        static const char kScratch = 0;
        Stream_BeginNode(w, kSchemaArrayDataName, schema_type::kString, nullptr, 0);
        SchemaTree_StringNodes(w, &kScratch, 0);
        Stream_MarkAligned(w);
        Stream_EndNode(w);
    });
}

}  // namespace

void TagLayerRegistry_BinaryReadTransfer(TagLayerRegistry* r, BinaryStreamReader* reader) {
    // Resetting first means that whatever the stream does not supply keeps its default and nothing
    // from earlier content remains.
    TagLayerRegistry_Reset(r);
    ReadStringList(reader, [&](int32_t i, int32_t, const ShortString& name) {
        // A tag's id comes from its position in the list, so stored order matters: the third name
        // gets kFirstStoredTagId + 2.
        TagLayerRegistry_RegisterTag(r, kFirstStoredTagId + i, name);
    });
    // Only layers 3 and 6..31 take stored names; the others are the program's.
    ReadStringList(reader, [&](int32_t i, int32_t, const ShortString& name) {
        if (i == 3 || (i >= 6 && i < 32)) TagLayerRegistry_SetLayerName(r, i, name);
    });
    ReadOrderLayers(r, reader);
    // Must come before the search below, which looks for the layer with id 0.
    TagLayerRegistry_EnsureDefaultOrderLayer(r);
    // Index 0 is the fallback. With ids 5, 0, 7 the search gives 1, and among several zeros the
    // first wins.
    r->defaultOrderLayerIndex = 0;
    for (uint64_t i = 0; i < r->orderLayers.count; ++i) {
        if (r->orderLayers[i].id == 0) {
            r->defaultOrderLayerIndex = static_cast<int32_t>(i);
            break;
        }
    }
    ReadBitNames(r, reader);
}

void TagLayerRegistry_BinaryWriteTransfer(TagLayerRegistry* r, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    TagLayerRegistry_Transfer(*r, t);
}

void TagLayerRegistry_SchemaTreeFields(TagLayerRegistry* /*registry*/, SchemaTreeWriter* writer) {
    // The version goes on the node that is open now, so the caller must have begun the class node,
    // as TagLayerRegistry_SchemaTreeTransfer does.
    SchemaTreeWriter_Current(writer).version = kTagLayerRegistryVersion;
    DescribeStringList(writer, "tags");
    DescribeStringList(writer, "layers");
    // The nodes follow what ReadOrderLayers consumes per entry: the name, then the id.
    SchemaTree_ArrayField(writer, "orderLayers", schema_type::kVector, nullptr, [](SchemaTreeWriter* w) {
        Stream_BeginNode(w, kSchemaArrayDataName, "OrderLayer", nullptr, 0);
        SchemaTree_StringField(w, "name");
        SchemaTree_ValueNode<int32_t>(w, "id", 0);
        Stream_EndNode(w);
    });
    DescribeStringList(writer, "bitNames");
}

void TagLayerRegistry_SchemaTreeTransfer(TagLayerRegistry* registry, SchemaTreeWriter* writer) {
    Stream_BeginNode(writer, "Base", kTagLayerRegistryTypeName, registry, 0);
    TagLayerRegistry_SchemaTreeFields(registry, writer);
    Stream_EndNode(writer);
}

void TagLayerRegistry_RemapTransfer(TagLayerRegistry* /*registry*/, RemapContext* context) {
    // No references: the per-field flag is only cleared after the array fields.
    context->touched = 0;
}

}  // namespace orrery
