// The transfers of EnvironmentProbe (render/probes/environment_probe.h): the
// base component, then 23 fields in stored order, which differs from the
// order in memory. Checked data of class version 1 kept the intensity in
// linear space; it is converted to the sRGB-encoded space on read. Four
// stored names are the camera's own (clear flags, background colour, culling
// mask, HDR), so tools read both classes' settings alike.
#pragma once

#include "render/probes/environment_probe.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kCameraClearFlagsFieldName = "clearFlags";
inline constexpr const char* kCameraBackgroundColorFieldName = "backgroundColor";
inline constexpr const char* kCameraCullingMaskFieldName = "cullingMask";
inline constexpr const char* kCameraHdrFieldName = "allowHdr";

void EnvironmentProbe_TransferSchema(EnvironmentProbe* probe, SchemaTreeWriter* writer);
void EnvironmentProbe_TransferBinaryRead(EnvironmentProbe* probe, BinaryStreamReader* reader);
void EnvironmentProbe_TransferBinaryWrite(EnvironmentProbe* probe, BinaryStreamWriter* writer);
void EnvironmentProbe_TransferChecked(EnvironmentProbe* probe, CheckedFieldReader* reader);

// The class's root node around the field transfer.
void EnvironmentProbe_TransferSchemaRoot(EnvironmentProbe* probe, SchemaTreeWriter* writer);
void EnvironmentProbe_TransferCheckedRoot(EnvironmentProbe* probe, CheckedFieldReader* reader);
// Entries of the class transfer table.
void EnvironmentProbe_BinaryReadThunk(void* probe, BinaryStreamReader* reader);
void EnvironmentProbe_BinaryWriteThunk(void* probe, BinaryStreamWriter* writer);
// The owner, then customTexture, then bakedTexture.
// The one transfer; a copy's remap pass visits the custom, then the baked
// texture.
template <class T>
void EnvironmentProbe_Transfer(EnvironmentProbe& p, T& t);

}  // namespace orrery
