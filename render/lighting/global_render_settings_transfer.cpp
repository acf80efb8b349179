// The render settings' one transfer over the four back ends.
#include "render/transfers/light_value_transfers.h"
#include "render/lighting/global_render_settings.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

using RefCodec = ValueKindCodec<ValueKind::ObjectRef>;

// 32-bit integers whose older stored forms had other types: the checked
// reader converts them and notes it.
struct ConvertedInt32Codec {
    // The type of v picks the node's stored type, so the schema lists a plain int32 whatever older
    // data held.
    static void Schema(SchemaTreeWriter* w, const int32_t& v, const char* name, uint32_t flags) {
        SchemaTree_ValueNode(w, name, v, flags);
    }
    // A field stored as the float 7.0 arrives as 7 and raises the reader's converted count; a
    // field missing from the stored tree leaves *v as it was.
    static void Checked(CheckedFieldReader* r, int32_t* v, const char* name) {
        CheckedFieldReader_ReadInt32Converted(r, name, v);
    }
    // The raw paths move four bytes with no conversion, so the stream must already hold an int32.
    static void Read(BinaryStreamReader* r, int32_t* v) { BinaryStreamReader_Read(r, v); }
    static void Write(BinaryStreamWriter* w, const int32_t& v) { BinaryStreamWriter_Write(w, v); }
};

// False in the checked reader for data of another type version: then no field is read.
template <class T>
bool RenderSettings_Fields(GlobalRenderSettings& s, T& t) {
    // The version test comes before any field, so a mismatch leaves the whole object as the caller
    // had it.
    if (t.Version(kRenderSettingsVersion) != kRenderSettingsVersion) return false;
    t.Bool("fogEnabled", s.fogEnabled);
    // The bool takes one byte; three bytes of padding put the fog colour at offset 4. Field order
    // here is the binary layout, while the names are what the checked reader looks fields up by.
    t.Align();
    t.template With<ColorCodec>("fogColor", s.fogColour);
    t.template With<ConvertedInt32Codec>("fogMode", s.fogMode);
    t.Field("fogStart", s.fogStart);
    t.Field("fogEnd", s.fogEnd);
    t.Field("fogDensity", s.fogDensity);
    t.template With<ColorCodec>("skyColor", s.skyColour);
    t.template With<ColorCodec>("equatorColor", s.equatorColour);
    t.template With<ColorCodec>("groundColor", s.groundColour);
    t.Field("ambientIntensity", s.ambientIntensity);
    t.template With<ConvertedInt32Codec>("ambientMode", s.ambientMode);
    // The raw stream already stands at 92, a multiple of four, so this adds no bytes there.
    t.Align();
    t.template With<ColorCodec>("secondaryColor", s.secondaryColour);
    t.template With<RefCodec>("secondaryTexture", s.secondaryTexture);
    // The array is stored as three separately named floats, not as one array node.
    t.Field("sharedValue0", s.sharedValues[0]);
    t.Field("sharedValue1", s.sharedValues[1]);
    t.Field("sharedValue2", s.sharedValues[2]);
    t.template With<RefCodec>("builtinObject", s.builtinObject);
    t.template With<RefCodec>("environmentObject", s.environmentObject);
    t.Field("reflectionIntensity", s.reflectionIntensity);
    t.template With<ConvertedInt32Codec>("reflectionMode", s.reflectionMode);
    t.template With<ConvertedInt32Codec>("reflectionResolution", s.reflectionResolution);
    t.template With<ConvertedInt32Codec>("reflectionBounces", s.reflectionBounces);
    t.template With<RefCodec>("customReflection", s.customReflectionTexture);
    // Takes 27 floats, 108 bytes, at offsets 184 to 291 of the raw stream.
    t.template With<Coefficients27Codec>("environmentCoefficients", s.environmentCoefficients);
    t.template With<RefCodec>("generatedReflection", s.generatedReflectionTexture);
    t.template With<RefCodec>("sun", s.sunReference);
    t.template With<ColorCodec>("environmentColor", s.derivedEnvironmentColour);
    t.Bool("analyticGradient", s.analyticGradient);
    // Pads the final bool from 333 to 336 bytes; a raw read needs these bytes too and fails
    // without them.
    t.Align();
    return true;
}

}  // namespace

void RenderSettings_TransferSchema(GlobalRenderSettings* settings, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kRenderSettingsTypeName, settings, [&] {
        SchemaTransfer t{writer};
        RenderSettings_Fields(*settings, t);
    });
}

RenderSettingsReadStatus RenderSettings_TransferChecked(GlobalRenderSettings* settings,
                                                        CheckedFieldReader* reader) {
    // Starts true, so kWrongVersion comes only from RenderSettings_Fields returning false.
    bool versionMatches = true;
    CheckedFieldReader_ClassRoot(reader, kRenderSettingsTypeName, settings, [&] {
        CheckedReadTransfer t{reader};
        versionMatches = RenderSettings_Fields(*settings, t);
    });
    // Stream failure is tested first and therefore wins over a version mismatch.
    if (BinaryStreamReader_Failed(reader)) return RenderSettingsReadStatus::kFailed;
    return versionMatches ? RenderSettingsReadStatus::kOk : RenderSettingsReadStatus::kWrongVersion;
}

RenderSettingsReadStatus RenderSettings_TransferRead(GlobalRenderSettings* settings,
                                                     BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    // The result is dropped because the raw stream carries no version: its first byte is already
    // fogEnabled. The data must have the current layout.
    RenderSettings_Fields(*settings, t);
    return BinaryStreamReader_Failed(reader) ? RenderSettingsReadStatus::kFailed
                                             : RenderSettingsReadStatus::kOk;
}

void RenderSettings_TransferWrite(GlobalRenderSettings* settings, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    RenderSettings_Fields(*settings, t);
}

// Unlike the other entry points, this one gets a ready transfer from its caller and opens no class
// root.
void GlobalRenderSettings_JsonWrite(GlobalRenderSettings& object, JsonWriteTransfer& t) {
    RenderSettings_Fields(object, t);
}

}  // namespace orrery
