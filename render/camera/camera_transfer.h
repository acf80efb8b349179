// The camera's stored form: one transfer over the four back ends and the
// remap pass. Version 2; base component fields first, then the camera's 34
// fields (184 bytes in binary form, with padding to 4 after the block mode,
// the orthographic byte and the five flag bytes).
#pragma once

#include <cstdint>

#include "render/camera/camera.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr int16_t kCameraVersion = 2;
// Marks the stored fields that the editor-side settings key off.
inline constexpr uint32_t kCameraSettingNodeFlag = 0x800000;
inline constexpr const char* kCameraTypeName = "Camera";
inline constexpr const char* kCameraClearFlagsTypeName = "CameraClearFlags";

// The one transfer the forms below run; each back end is instantiated.
template <class T>
void Camera_Transfer(Camera& camera, T& transfer);

// Class root included in the schema and checked forms.
void Camera_TransferSchema(Camera* camera, SchemaTreeWriter* writer);
void Camera_TransferCheckedRead(Camera* camera, CheckedFieldReader* reader);
void Camera_TransferBinaryRead(Camera* camera, BinaryStreamReader* reader);
void Camera_TransferBinaryWrite(Camera* camera, BinaryStreamWriter* writer);
// The owner, then only targetTexture.
void Camera_TransferRemap(Camera* camera, RemapContext* context);

// A camera that is itself the value of a named field.
void Camera_TransferNamedSchema(Camera* camera, SchemaTreeWriter* writer, const char* name);
void Camera_TransferNamedCheckedRead(Camera* camera, CheckedFieldReader* reader, const char* name);
void Camera_TransferNamedBinaryRead(Camera* camera, BinaryStreamReader* reader);
void Camera_TransferNamedBinaryWrite(Camera* camera, BinaryStreamWriter* writer);

}  // namespace orrery
