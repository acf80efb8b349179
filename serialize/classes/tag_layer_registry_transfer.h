// Transfers of the tag and layer registry: the binary read (which resets
// first) and the write of the same layout, the schema tree and the remap
// pass (no references).
#pragma once

#include <iterator>

#include "objects/entities/tag_layer_registry.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr const char* kTagLayerRegistryTypeName = "TagLayerRegistry";
inline constexpr int16_t kTagLayerRegistryVersion = 3;

namespace tag_layer_registry_transfer_detail {

// The tags loaded or added after the default ones, in id order, as the
// stored list holds them.
struct StoredTags {
    explicit StoredTags(const TagLayerRegistry& r) {
        LabeledArray_Init(names, kMemoryLabelString);
        if (r.tagNameById == nullptr) return;
        for (auto it = r.tagNameById->lower_bound(static_cast<uint32_t>(kFirstStoredTagId));
             it != r.tagNameById->end(); ++it) {
            ShortString* name = LabeledArray_EmplaceBack(names);
            ShortString_InitWithLabel(*name, kMemoryLabelString);
            ShortString_Assign(*name, it->second.data(), it->second.size());
        }
    }
    ~StoredTags() { OwningArray_Reset(names); }
    StoredTags(const StoredTags&) = delete;
    StoredTags& operator=(const StoredTags&) = delete;
    LabeledArray<ShortString> names;
};

struct LayerNameElements {
    ShortString (&names)[32];
    size_t Count() const { return std::size(names); }
    ShortString& At(size_t i) { return names[i]; }
};

// A stored string takes at least its 4-byte length.
inline const CodecElement<StringFieldCodec, ShortString> kNameElement{4};
inline const auto kOrderLayerElement =
    MakeRecordElement<OrderLayer>("OrderLayer", 8, [](OrderLayer& layer, auto& t) {
        t.template With<StringFieldCodec>("name", layer.name);
        t.Field("id", layer.id);
    });

}  // namespace tag_layer_registry_transfer_detail

// The stored lists in the order the binary read takes them: the tags, the 32
// layer names, the order layers (name, id) and the bit names, each padded to
// 4. The read applies the registry's rules as it goes (which layers take
// stored names, the default order layer, the first bit name), so it is a
// routine of its own over the same layout; this transfer runs the writing
// back ends.
template <class T>
void TagLayerRegistry_Transfer(TagLayerRegistry& r, T& t) {
    static_assert(!T::kReads, "the registry's reads are TagLayerRegistry_BinaryReadTransfer");
    using namespace tag_layer_registry_transfer_detail;
    StoredTags tags(r);
    t.Array("tags", schema_type::kVector, LabeledArrayElements<ShortString>{tags.names}, kNameElement);
    t.Array("layers", schema_type::kVector, LayerNameElements{r.layerNames}, kNameElement);
    t.Array("orderLayers", schema_type::kVector, LabeledArrayElements<OrderLayer>{r.orderLayers},
            kOrderLayerElement);
    t.Array("bitNames", schema_type::kVector, LabeledArrayElements<ShortString>{r.bitNames}, kNameElement);
}

void TagLayerRegistry_BinaryReadTransfer(TagLayerRegistry* registry, BinaryStreamReader* reader);
void TagLayerRegistry_BinaryWriteTransfer(TagLayerRegistry* registry, BinaryStreamWriter* writer);
void TagLayerRegistry_SchemaTreeTransfer(TagLayerRegistry* registry, SchemaTreeWriter* writer);
void TagLayerRegistry_SchemaTreeFields(TagLayerRegistry* registry, SchemaTreeWriter* writer);
void TagLayerRegistry_RemapTransfer(TagLayerRegistry* registry, RemapContext* context);

}  // namespace orrery
