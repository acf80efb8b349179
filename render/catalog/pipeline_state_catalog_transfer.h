// Binary transfer of the pipeline state catalog's stored fields, in the
// order name, settingC, settingA, settingB, description, passes,
// vertexLayouts, renderPasses, renderStates. A map is stored as its live
// count and {key, value} in table order; a reader empties the map, reuses one
// scratch value and keeps the first occurrence of a key. Counts and lengths
// the data cannot hold fail the stream before anything is sized from them.
#pragma once

#include "core/strings/ref_string.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"

namespace orrery {

class PipelineStateCatalog;

void PipelineStateCatalog_BinaryRead(PipelineStateCatalog* catalog, BinaryStreamReader* reader);
void PipelineStateCatalog_BinaryWrite(const PipelineStateCatalog* catalog, BinaryStreamWriter* writer);
// Checked read of the fields inside the class node the caller opened.
void PipelineStateCatalog_CheckedReadFields(PipelineStateCatalog* catalog, struct CheckedFieldReader* reader);
// The fields' nodes under the class node the caller opened; sets its version to 2.
void PipelineStateCatalog_SchemaTransferFields(const PipelineStateCatalog* catalog,
                                               struct SchemaTreeWriter* writer);

// The interned name: 32-bit length, the characters, alignment.
void BinaryStreamWriter_WriteRefString(BinaryStreamWriter* writer, const RefString& string);
void BinaryStreamReader_ReadRefString(BinaryStreamReader* reader, RefString* string, uint16_t label);

}  // namespace orrery
