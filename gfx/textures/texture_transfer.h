// The stored forms of array and cube-array textures and of the six-value
// sampler block, over the four serialization back ends. Reads refuse stored
// pixel data that the stream cannot hold or that is too short for the stored
// layout: the stream fails and the texture is left without CPU data.
#pragma once

#include <cstdint>

#include "gfx/textures/array_texture.h"
#include "gfx/textures/cube_array_texture.h"
#include "gfx/textures/sampler_state.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr int16_t kCubeArrayTextureVersion = 3;
inline constexpr int32_t kCubeArrayFormatUpgradeVersion = 2;
inline constexpr int32_t kCubeArrayFormatLegacyVersion = 3;
inline constexpr const char* kSamplerSettingsTypeName = "GLTextureSettings";

// The six values in stored order, and the block as one named field.
template <class T>
void SamplerSettings6_Transfer(SamplerSettings6& s, T& t) {
    t.Field("m_FilterMode", s.filterMode);
    t.Field("m_Aniso", s.samplerLevel);
    t.Field("m_MipBias", s.mipBias);
    t.Field("m_WrapU", s.addressModeU);
    t.Field("m_WrapV", s.addressModeV);
    t.Field("m_WrapW", s.addressModeW);
}
template <class T>
void SamplerSettings6_Field(T& t, SamplerSettings6& s) {
    t.Struct("m_TextureSettings", kSamplerSettingsTypeName, s, [&] { SamplerSettings6_Transfer(s, t); });
}

void SamplerSettings6_BinaryRead(SamplerSettings6* settings, BinaryStreamReader* reader);
void SamplerSettings6_BinaryWrite(SamplerSettings6* settings, BinaryStreamWriter* writer);
void SamplerSettings6_TransferChecked(SamplerSettings6* settings, CheckedFieldReader* reader);
void SamplerSettings6_TransferSchema(SamplerSettings6* settings, SchemaTreeWriter* writer);

// Frees the old block (and the device texture made from it), sizes the new
// one of `bytes` unless it is empty external data, and derives the element
// byte size from the stored data size.
void ArrayTexture_PrepareBlock(ArrayTexture* texture, uint64_t bytes, uint32_t dataSize, bool external);
void CubeArrayTexture_PrepareBlock(CubeArrayTexture* texture, uint64_t bytes, uint32_t dataSize,
                                   bool external);

void ArrayTexture_TransferRead(ArrayTexture* texture, BinaryStreamReader* reader);
void ArrayTexture_TransferWrite(ArrayTexture* texture, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void ArrayTexture_JsonWrite(ArrayTexture& object, JsonWriteTransfer& t);
void ArrayTexture_TransferChecked(ArrayTexture* texture, CheckedFieldReader* reader);
void ArrayTexture_TransferSchema(ArrayTexture* texture, SchemaTreeWriter* writer);

void CubeArrayTexture_TransferRead(CubeArrayTexture* texture, BinaryStreamReader* reader);
void CubeArrayTexture_TransferWrite(CubeArrayTexture* texture, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void CubeArrayTexture_JsonWrite(CubeArrayTexture& object, JsonWriteTransfer& t);
void CubeArrayTexture_TransferChecked(CubeArrayTexture* texture, CheckedFieldReader* reader);
void CubeArrayTexture_TransferSchema(CubeArrayTexture* texture, SchemaTreeWriter* writer);

// Describes the flag (normalised to 0 or 1 in the object afterwards) and the
// format code of a stored format field.
void StoredFormatField_TransferSchema(int32_t* flag, int32_t* format, SchemaTreeWriter* writer);

}  // namespace orrery
