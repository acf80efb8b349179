// Writes the properties of a textured object into a property sheet: the
// texture's handle, its texel-size vector and whether the object's alpha
// comes from a separate texture. Main thread.
//
//   TextureProperties_WriteToSheet(&source, sheet);
#pragma once

#include <cstdint>

#include "serialize/properties/property_sheet.h"

namespace orrery {

// The object whose texture is written.
struct TexturePropertySource {
    int32_t texture;     // instance id of the texture, 0: none
    int32_t alphaSplit;  // non-zero when alpha comes from a separate texture
};

inline constexpr const char kTexturePropertyName[] = "_MainTex";
inline constexpr const char kTexturePropertyTexelSizeName[] = "_MainTex_TexelSize";
inline constexpr const char kTexturePropertyAlphaSplitName[] = "_AlphaSplitEnabled";
// Written when there is no texture.
inline constexpr float kTexturePropertyNoTextureVector[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float kTexturePropertyAlphaSplitOn = 1.0f;
// Descriptor bit 48 (bit 0 of byte 6): the vector holds an sRGB colour.
inline constexpr uint64_t kPropertyDescriptorSrgb = 1ull << 48;

// The texture's handle goes under the texture name, (texel size x, texel size
// y, width, height) under the texel-size name (sRGB-decoded first when the
// entry is marked sRGB and the project renders in linear space), the
// alpha-split flag as a float; then the sheet is committed.
void TextureProperties_WriteToSheet(const TexturePropertySource* source, PropertySheet* sheet);

}  // namespace orrery
