// The stored form of render textures: the descriptor's sizes and formats,
// eight flag bytes, the sampler block, dimension, volume depth and depth
// sampling mode. Reading picks the colour format's sRGB or linear variant
// for the project's colour space; fields not stored keep their defaults.
#pragma once

#include "gfx/render_target_texture.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

void RenderTargetTexture_SchemaTransfer(RenderTargetTexture* texture, SchemaTreeWriter* writer);
void RenderTargetTexture_BinaryWrite(RenderTargetTexture* texture, BinaryStreamWriter* writer);
void RenderTargetTexture_BinaryRead(RenderTargetTexture* texture, BinaryStreamReader* reader);
void RenderTargetTexture_CheckedRead(RenderTargetTexture* texture, CheckedFieldReader* reader);

// The colour format a loaded texture uses: 142 to 144 as stored, else the
// stored code's sRGB variant (linear colour space and the sRGB byte set) or
// its linear variant.
int32_t RenderTargetTexture_LoadedColorFormat(int32_t stored, bool srgb);

}  // namespace orrery
