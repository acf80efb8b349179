// The four transfers of CaptureProbe (components/capture_probe.h): the base
// component, then 23 fields in stored order, which differs from the order in
// memory. Checked data of class version 1 kept the intensity in linear space;
// it is converted to the sRGB-encoded space on read.
#pragma once

#include "components/capture_probe.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

void CaptureProbe_SchemaTransfer(CaptureProbe* probe, SchemaTreeWriter* writer);
void CaptureProbe_BinaryRead(CaptureProbe* probe, BinaryStreamReader* reader);
void CaptureProbe_BinaryWrite(CaptureProbe* probe, BinaryStreamWriter* writer);
void CaptureProbe_CheckedRead(CaptureProbe* probe, CheckedFieldReader* reader);

}  // namespace orrery
