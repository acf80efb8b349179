// Script entry points of the array and cube-array textures: creation for a
// managed wrapper, raw and colour pixel writes, colour reads into new managed
// arrays, applying the CPU copy, and the copies between textures. A failing
// check raises an argument error that names the operation and the texture;
// the texture arguments are managed wrappers (null, stale or of another class
// raise too). Script thread.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Creation: true with the texture bound to `self`; false (nothing bound, the
// texture destroyed, the refusal logged) when initialisation is refused.
bool ArrayTexture_CreateScript(ScriptObject* self, int32_t width, int32_t height, int32_t sliceCount,
                               int32_t format, int32_t colorSpace, uint32_t flags, int32_t mipLimit,
                               uint8_t extraFlags);
bool CubeArrayTexture_CreateScript(ScriptObject* self, int32_t faceSize, int32_t cubeCount, int32_t format,
                                   uint32_t flags, int32_t mipLimit, uint8_t linear);

// Colour writes of a whole mip (Color32 elements) and raw byte writes.
void ArrayTexture_SetPixelsScript(ScriptObject* texture, const ScriptArraySpan* colors, int32_t slice,
                                  int32_t mip);
void CubeArrayTexture_SetPixelsScript(ScriptObject* texture, const ScriptArraySpan* colors, int32_t face,
                                      int32_t cubeIndex, int32_t mip);
void ArrayTexture_SetPixelDataScript(ScriptObject* texture, const void* data, int32_t elementSize,
                                     int32_t count, int32_t slice, int32_t mip);
void CubeArrayTexture_SetPixelDataScript(ScriptObject* texture, const void* data, int32_t elementSize,
                                         int32_t count, int32_t face, int32_t cubeIndex, int32_t mip);

// Colour reads: a new managed array of Color (four floats) or Color32.
ScriptObject* ArrayTexture_GetPixelsScript(ScriptObject* texture, int32_t slice, int32_t mip);
ScriptObject* ArrayTexture_GetPixels32Script(ScriptObject* texture, int32_t slice, int32_t mip);
ScriptObject* CubeArrayTexture_GetPixelsScript(ScriptObject* texture, int32_t face, int32_t cubeIndex,
                                               int32_t mip);
ScriptObject* CubeArrayTexture_GetPixels32Script(ScriptObject* texture, int32_t face, int32_t cubeIndex,
                                                 int32_t mip);

// Uploads the CPU copy (regenerating mips when asked); with makeUnreadable
// the texture drops its CPU copy after the upload. A texture that forbids
// CPU access logs an error and uploads nothing.
void ArrayTexture_ApplyScript(ScriptObject* texture, uint8_t updateMips, uint8_t makeUnreadable);
void CubeArrayTexture_ApplyScript(ScriptObject* texture, uint8_t updateMips, uint8_t makeUnreadable);

// Copies between textures of any class: the script-side checks first (in
// order; a failure raises), then the engine copy, which logs its own
// refusals. A region copy checks the source's rectangle (3), the
// destination's (4), then that the two formats store blocks of one size
// (5, naming the source): blocks are copied as they are stored.
void TextureCopy_Whole(ScriptObject* source, ScriptObject* destination);
void TextureCopy_Element(ScriptObject* source, int32_t sourceElement, int32_t sourceMip,
                         ScriptObject* destination, int32_t destinationElement, int32_t destinationMip);
void TextureCopy_Region(ScriptObject* source, int32_t sourceElement, int32_t sourceMip, int32_t x, int32_t y,
                        int32_t width, int32_t height, ScriptObject* destination, int32_t destinationElement,
                        int32_t destinationMip, int32_t destinationX, int32_t destinationY);

BindingTable LayeredTextureBindings();

}  // namespace orrery
