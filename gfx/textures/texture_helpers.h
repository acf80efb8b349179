// Small helpers of the texture and renderer code: the array texture's
// accessors, colour packing that honours the colour space, a name-marker
// test and flag words as text.
#pragma once

#include <cstdint>
#include <string>

#include "core/strings/short_string.h"
#include "gfx/textures/array_texture.h"
#include "image/pixel_codec.h"

namespace orrery {

// Array texture accessors. The slice pointer is null without a CPU copy.
uint8_t* ArrayTexture_GetSlicePointer(const ArrayTexture* texture, int32_t slice);
uint64_t ArrayTexture_GetDataSize(const ArrayTexture* texture);
// The alternate format of the format's table entry (entry 0 past 151).
uint32_t ArrayTexture_GetAlternateFormat(const ArrayTexture* texture);
// The stored format, in its sRGB variant when the texture's colour-space
// value asks for it.
uint32_t ArrayTexture_GetFormat(const ArrayTexture* texture);
inline int32_t ArrayTexture_GetDimension(const ArrayTexture*) { return 5; }
// Copies the name into `out`, which keeps its label.
void ArrayTexture_GetName(const ArrayTexture* texture, ShortString& out);
void ArrayTexture_SetName(ArrayTexture* texture, const char* text);
inline bool ArrayTexture_IsReadable(const ArrayTexture* texture) { return texture->readable != 0; }
inline uint8_t ArrayTexture_GetFlagA(const ArrayTexture* texture) { return texture->byteProperty; }
inline void ArrayTexture_SetFlagA(ArrayTexture* texture, uint8_t value) { texture->byteProperty = value; }
inline uint32_t ArrayTexture_GetValue(const ArrayTexture* texture) { return texture->intProperty; }

// Four bytes of a float colour, each channel clamped to [0, 1]; in linear
// colour space red, green and blue are converted from sRGB first (alpha
// never is).
Color8 Color_ToColor32(const ColorF& color);

// Whether the object's name holds the marker of 2D overlay objects.
inline constexpr const char kObjectNameMarker[] = "2DOverlay";
bool ObjectName_ContainsMarker(const EngineObject* namedObject);

// The names of the flags set in `flags` (bits 0 and 4 excluded) and of bits 0
// and 4 when they are clear, separated by ", ".
std::string Object_FlagsToText(uint32_t flags);

}  // namespace orrery
