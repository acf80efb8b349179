/*
 * Stores, loads, describes and remaps a camera through one field list, Camera_Transfer, which the
 * entry points below run with different back ends. The back end passed as T decides whether a call
 * writes a value, reads it, or adds a schema node. The schema and checked forms wrap the list in a
 * class root or a named field, while the binary forms are bare bytes whose meaning rests on the
 * order of the calls.
 */
#include "render/camera/camera_transfer.h"

#include "render/transfers/light_value_transfers.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {
namespace {

// The clear mode: a 4-byte value under a type name of its own.
struct ClearFlagsCodec {
    static void Schema(SchemaTreeWriter* w, const int32_t& v, const char* name, uint32_t flags) {
        Stream_BeginNode(w, name, kCameraClearFlagsTypeName, &v, flags);
        // The size goes on the node just opened, so it has to be set before the node is ended.
        SchemaTreeWriter_Current(w).byteSize = 4;
        Stream_EndNode(w);
    }
    // Looks the field up under the same type name that Schema gives its node, so the two must
    // change together.
    static void Checked(CheckedFieldReader* r, int32_t* v, const char* name) {
        value_transfer_detail::ReadNamed(r, v, name, kCameraClearFlagsTypeName, 0,
                                         CheckedFieldReader_ReadDirect4);
    }
    static void Read(BinaryStreamReader* r, int32_t* v) { BinaryStreamReader_Read(r, v); }
    static void Write(BinaryStreamWriter* w, const int32_t& v) { BinaryStreamWriter_Write(w, v); }
};

using RefCodec = ValueKindCodec<ValueKind::ObjectRef>;
constexpr uint32_t kSetting = kCameraSettingNodeFlag;

}  // namespace

// The order of the calls is the binary layout: moving, adding or resizing a field shifts the
// fields after it. Offsets below count from the end of the base component's 16 bytes.
template <class T>
void Camera_Transfer(Camera& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kCameraVersion);
    t.template With<ClearFlagsCodec>("clearFlags", c.clearFlags);
    t.template With<ColorCodec>("backgroundColor", c.backgroundColor);
    t.Field("projectionMode", c.projectionMode);
    // The physical lens and sensor block.
    t.Field("gateFit", c.gateFit);
    t.Align();
    t.Field("sensitivity", c.sensitivity);
    t.Field("exposureTime", c.exposureTime);
    t.Field("fNumber", c.fNumber);
    t.Field("focusDistance", c.focusDistance);
    t.Field("focalLength", c.focalLength, kSetting);
    t.Field("bladeCount", c.bladeCount);
    t.Field("fNumberRange", c.fNumberRange);
    // This array is stored as two separately named floats, unlike fNumberRange, sensorSize and
    // lensShift, which are one field each.
    t.Field("lensFactorX", c.lensFactors[0]);
    t.Field("lensFactorY", c.lensFactors[1]);
    t.Field("sensorSize", c.sensorSize);
    t.Field("lensShift", c.lensShift);
    t.template FieldOf<ValueKind::Struct4x4V2>("normalizedViewport", c.normalizedViewport);
    t.Field("nearClip", c.nearClip);
    t.Field("farClip", c.farClip);
    t.Field("fieldOfView", c.fieldOfView, kSetting);
    t.Bool("orthographic", c.orthographic);
    // The flag is a single byte at offset 112, so without this step orthographicSize would start
    // at 113 instead of 116.
    t.Align();
    t.Field("orthographicSize", c.orthographicSize);
    // The aspect is not stored: it follows the target unless a script fixes it.
    t.Field("orderValue", c.orderValue);
    t.template With<MaskStruct>("cullingMask", c.cullingMask);
    t.Field("renderingPath", c.renderingPath, kSetting);
    // Stores the texture's id, not the targetTexture pointer. The reference fills 12 bytes, from
    // 132 up to 144.
    t.template With<RefCodec>("targetTexture", c.targetTextureId);
    t.Field("targetDisplay", c.targetDisplay, kSetting);
    t.Field("stereoEyeMask", c.stereoEyeMask);
    t.Bool("allowHdr", c.allowHdr);
    t.Bool("allowMultisampling", c.allowMultisampling);
    t.Bool("allowDynamicResolution", c.allowDynamicResolution, kSetting);
    t.Bool("forceIntermediateTarget", c.forceIntermediateTarget);
    t.Bool("sphericalLayerCulling", c.sphericalLayerCulling);
    // The five flags end at offset 157; rounding up puts viewScalar at 160.
    t.Align();
    t.Field("viewScalar", c.viewScalar);
    t.Field("auxiliaryScalar", c.auxiliaryScalar);
}

// The template's body is visible only in this source file, so the back ends have to be
// instantiated here for other callers to link.
ORRERY_INSTANTIATE_TRANSFER(Camera, Camera_Transfer);

void Camera_TransferSchema(Camera* camera, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kCameraTypeName, camera, [&] {
        SchemaTransfer t{writer};
        Camera_Transfer(*camera, t);
    });
}

void Camera_TransferCheckedRead(Camera* camera, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kCameraTypeName, camera, [&] {
        CheckedReadTransfer t{reader};
        Camera_Transfer(*camera, t);
    });
}

void Camera_TransferBinaryRead(Camera* camera, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    Camera_Transfer(*camera, t);
}

void Camera_TransferBinaryWrite(Camera* camera, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    Camera_Transfer(*camera, t);
}

void Camera_TransferRemap(Camera* camera, RemapContext* context) {
    RemapTransfer_Run<Camera, Camera_Transfer>(camera, context);
}

void Camera_TransferNamedSchema(Camera* camera, SchemaTreeWriter* writer, const char* name) {
    Stream_BeginNode(writer, name, kCameraTypeName, camera, 0);
    SchemaTransfer t{writer};
    Camera_Transfer(*camera, t);
    Stream_EndNode(writer);
}

void Camera_TransferNamedCheckedRead(Camera* camera, CheckedFieldReader* reader, const char* name) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(reader, name, kCameraTypeName, &conversion, 1);
    // Status 0 leaves the camera as it was and skips the alignment too.
    if (status == 0) return;
    if (status > 0) {
        CheckedReadTransfer t{reader};
        Camera_Transfer(*camera, t);
    } else if (conversion != nullptr) {
        // A negative status reads no fields directly. Either a conversion fills the camera or,
        // when there is none, it keeps its values; the alignment below runs in both cases.
        conversion(camera, reader);
    }
    Stream_AlignAfterField(reader);
}

void Camera_TransferNamedBinaryRead(Camera* camera, BinaryStreamReader* reader) {
    // Binary data carries no field names, so a named camera has the same bytes as a root one.
    Camera_TransferBinaryRead(camera, reader);
}

void Camera_TransferNamedBinaryWrite(Camera* camera, BinaryStreamWriter* writer) {
    Camera_TransferBinaryWrite(camera, writer);
}

}  // namespace orrery
