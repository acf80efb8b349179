// Checked reads of the catalog's stored records: every field looked up by
// name in the stored schema tree, in the order of the binary form. Fixed-
// capacity arrays read min(stored count, capacity) elements (a negative count
// reads the capacity) and never write past the embedded array.
#pragma once

#include "serialize/catalog/catalog_pass_entry.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/catalog/render_state_desc.h"
#include "serialize/catalog/vertex_layout_desc.h"

namespace orrery {

// One vertex channel: the element reader of the fixed-size fast path, and
// the one for channels looked up by name.
void VertexChannel_CheckedRead(VertexChannelDesc* channel, CheckedFieldReader* reader);
void VertexChannel_CheckedReadNamed(VertexChannelDesc* channel, CheckedFieldReader* reader);
void VertexLayoutDesc_CheckedRead(VertexLayoutDesc* desc, CheckedFieldReader* reader);
void RenderPassDesc_CheckedRead(RenderPassDesc* desc, CheckedFieldReader* reader);
void RenderStateDesc_CheckedRead(RenderStateDesc* desc, CheckedFieldReader* reader);
void PipelineStateKey_CheckedRead(PipelineStateKey* key, CheckedFieldReader* reader);
void StateKeySet_CheckedRead(CheckedFieldReader* reader, PipelineStateKeySet* set);
void CatalogPassEntry_CheckedRead(CatalogPassEntry* entry, CheckedFieldReader* reader);

}  // namespace orrery
