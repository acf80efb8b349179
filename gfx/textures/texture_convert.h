// Converting copies: the source is drawn with the built-in copy material
// into a temporary render texture of the destination's format, which is
// then copied into the destination on the device. Only the device copy
// changes: a destination that keeps CPU pixel data is refused, since its
// CPU copy could not follow. Render thread.
#pragma once

#include <cstdint>

namespace orrery {

class RenderTargetTexture;
class TextureBase;

// Draws the source element (a cube source into a cube or cube-array
// destination: all six faces) into a pooled temporary of the destination's
// format and mip count. Null, with an error, when the indices do not fit at
// mip 0 or the destination format cannot be rendered to. The caller hands
// the temporary back with TemporaryTargetPool_Release.
RenderTargetTexture* CopyTextureChecked(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                                        int32_t destinationElement);
// Whether a converting copy may run at all (each refusal one error).
bool ConvertCopy_Check(TextureBase* source, TextureBase* destination);
bool Texture_ConvertWhole(TextureBase* source, TextureBase* destination);
bool Texture_ConvertElement(TextureBase* source, int32_t sourceElement, TextureBase* destination,
                            int32_t destinationElement);

}  // namespace orrery
