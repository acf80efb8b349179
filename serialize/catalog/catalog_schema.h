// Schema trees of the catalog's stored records: the nodes each record adds
// under the node its caller opened, with the names and types that the
// checked reader looks them up by.
#pragma once

#include "serialize/catalog/catalog_pass_entry.h"
#include "serialize/catalog/render_state_desc.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/catalog/vertex_layout_desc.h"

namespace orrery {

namespace catalog_type {
inline constexpr const char* kFixedArray = "fixed_array";
inline constexpr const char* kVertexChannel = "VertexChannelDesc";
inline constexpr const char* kAttachment = "AttachmentDesc";
inline constexpr const char* kSubpass = "SubpassDesc";
inline constexpr const char* kIndexList = "IndexList8";
inline constexpr const char* kBlendTarget = "BlendTargetDesc";
inline constexpr const char* kGroup = "group";
inline constexpr const char* kStateKey = "PipelineStateKey";
inline constexpr const char* kKeySet = "PipelineStateKeySet";
inline constexpr const char* kMap = "map";
inline constexpr const char* kPair = "pair";
inline constexpr const char* kHash128 = "Hash128";
inline constexpr const char* kRenderStateDesc = "RenderStateDesc";
inline constexpr const char* kPassEntry = "CatalogPassEntry";
inline constexpr const char* kLayoutDesc = "VertexLayoutDesc";
inline constexpr const char* kRenderPassDesc = "RenderPassDesc";
}  // namespace catalog_type

// A string field: field node (flags 0), its character array (flags 1), alignment mark.
void CatalogStringField(SchemaTreeWriter* writer, const char* fieldName);
// A stored map: field node, array node, size child and one data pair of
// `first` (the 128-bit key when wideKey, else a 64-bit key) and `second`
// (the value's record built by describeValue); array size -1.
void CatalogMapField(SchemaTreeWriter* writer, const char* fieldName, const void* map, bool wideKey,
                     const char* valueType, void (*describeValue)(SchemaTreeWriter* writer));

void VertexLayoutDesc_SchemaTransfer(const VertexLayoutDesc* desc, SchemaTreeWriter* writer);
void IndexList8_SchemaTransfer(const IndexList8* list, SchemaTreeWriter* writer, const char* fieldName);
void RenderPassDesc_SchemaTransfer(const RenderPassDesc* desc, SchemaTreeWriter* writer);
void RenderStateDesc_SchemaTransfer(const RenderStateDesc* desc, SchemaTreeWriter* writer);
void PipelineStateKey_SchemaTransfer(const PipelineStateKey* key, SchemaTreeWriter* writer);
// The set of state keys of a pass entry, as a counted field "stateKeys".
void StateKeySet_SchemaNodes(SchemaTreeWriter* writer, const PipelineStateKeySet* set);
void CatalogPassEntry_SchemaTransfer(const CatalogPassEntry* entry, SchemaTreeWriter* writer);

}  // namespace orrery
