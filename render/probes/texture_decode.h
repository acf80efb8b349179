// The four-float decode vector that travels with a reflection texture's
// handle: shaders multiply and raise the sampled value with it to undo the
// texture's stored encoding, scaled by an intensity and corrected for the
// project's colour space.
#pragma once

namespace orrery {

class TextureBase;

// Range multiplier of the range-multiplied encodings, and the fixed pair of
// decode mode 4.
inline constexpr float kTextureDecodeRange = 5.0f;
inline constexpr float kTextureDecodeFixedScale = 0.5f;
inline constexpr float kTextureDecodeFixedBias = 0.5f;
// The exponent the sRGB curve applies above 1.
inline constexpr float kTextureDecodeGamma = 2.4f;

// out = (x, y, z, w) for the texture's decode mode; (1, 1, 0, 0) for a null
// texture or a mode outside 0..9. Returns out.
float* Texture_ComputeDecodeValues(float out[4], const TextureBase* texture, float intensity);

}  // namespace orrery
