// Script entry points on the CPU pixels of any texture: whole levels,
// regions, cube faces, volumes, raw bytes and single texels read into new
// managed arrays or written from the caller's spans, and the upload of the
// CPU copy to the device. Textures arrive as their native objects.
//
// Each entry point runs its own checks first, in a fixed order, then the
// engine's; the first failing ValidationKind (1 not readable, 2 a data size
// that does not match, 6 a bad mip, 8 a cube face above 5, 9 a bad element,
// 14 script-locked, 15 no result array) is raised as the argument error
// that names the texture and the operation, after the call's temporaries
// are gone. Script thread.
//
// Elements follow the generic layout: each element (a cube's face) holds a
// whole mip chain, one after another; array and cube-array textures keep
// their own entry points for their slices and faces.
//
// Where the services behind them take positions the callers do not
// explain, these forms hold: the raw data write's x is the first element of
// the caller's data that is copied and its y the element (cube face) the
// level belongs to; the texel reads take (x, y, level) and
// (level, element, u, v), wrap by the sampler's axis modes (1 clamps) and
// answer white where the texture has no such texel.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "image/pixel_codec.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The largest data a script may hand over or ask for at once.
inline constexpr int64_t kTextureDataMaxBytes = 0x7FFFFFFF;
// The memory label cube textures made by scripts carry.
inline constexpr uint16_t kCubeLikeTextureLabel = 58;

// Creation for a managed wrapper: the texture is registered and set up,
// then initialised; only an initialised texture is bound to `self` (true).
// A refused one is destroyed and false answered. The format goes through
// its linear variant first (a cube's faces store linear texels; the sRGB
// reading is the linear argument's business).
bool Texture_CreateCubeLike(ScriptObject* self, int32_t width, int32_t height, int32_t format, bool linear,
                            int32_t mipCount);
bool Texture_CreateImage(ScriptObject* self, int32_t width, int32_t height, int32_t format, bool mipChain,
                         bool linear);
// A volume of width × height × depth texels of the format, readable.
bool Texture_CreateImageB(ScriptObject* self, int32_t width, int32_t height, int32_t depth, int32_t format,
                          bool mipChain);
// As Texture_CreateImage, but a texture the arguments do not allow is
// destroyed and an argument error raised instead of answering false.
void Texture_CreateImageC(ScriptObject* self, int32_t width, int32_t height, int32_t format, bool mipChain,
                          bool linear);
// A texture that is not readable logs and answers false without a change.
// The format is taken as its linear variant; whether the asked one read as
// sRGB is kept with the texture.
bool Texture_Reinitialize(TextureBase* texture, int32_t width, int32_t height, int32_t format, bool mipChain);
// A new size in the texture's own format, keeping whether it has mips.
bool Texture_Resize(TextureBase* texture, int32_t width, int32_t height);
// Re-made from a script's format code (FormatCode_TranslateScriptCode: the
// table's own codes, the four crunched codes as the block layout their data
// decodes to), reading as sRGB where the texture does so now in a linear
// project (Texture_ModeGatedValue). False, nothing changed, where the
// texture's class or the sizes do not allow it.
bool Texture_ReinitializeMapped(TextureBase* texture, int32_t width, int32_t height, int32_t formatCode,
                                bool mipChain);

// Writes: a whole level from colours (four floats each); raw bytes of a
// level (the span counted in bytes); a region of a level's element; a cube
// face's level.
void Texture_SetPixelsSpan(TextureBase* texture, const ScriptArraySpan* colors, int32_t level);
void Texture_SetPixelDataChecked(TextureBase* texture, int32_t x, int32_t y, int32_t count, int32_t elementSize,
                                 const ScriptArraySpan* data, int32_t level);
void Texture_SetPixelsRegion(TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             const ScriptArraySpan* colors, int32_t level, int32_t element);
void Texture_SetPixelsFace(TextureBase* texture, const ScriptArraySpan* colors, int32_t face, int32_t level);
// The checked write with the data of a managed array (its own element size
// and length) or count raw bytes.
void Texture_SetPixelData(TextureBase* texture, ScriptObject* data, int32_t x, int32_t y, int32_t count,
                          int32_t level);
void Texture_SetPixelDataRaw(TextureBase* texture, const void* data, int32_t x, int32_t y, int32_t count,
                             int32_t level);

// The caller's bytes (the span counted in bytes) become the whole CPU copy
// and the texture takes the name they came under. False, the texture as it
// was (the refusal logged naming it), when the bytes are not exactly the
// copy's size or the texture keeps no CPU copy scripts may write.
bool Texture_SetDataWithName(TextureBase* texture, const ScriptStringView* name, const ScriptArraySpan* data);

// Reads the rectangle {x, y, width, height} (each truncated toward zero) of
// the colour target now bound into the first level at (x, y), converted to
// the texture's format and clipped to the target; rows count from the
// bottom where the device stores targets that way up, and the lower levels
// are rebuilt when asked. A destination outside the level or a target
// without readable bytes raises its kind (3, 1) naming the operation.
void Texture_ReadPixels(TextureBase* texture, const RectF* rect, int32_t x, int32_t y, bool updateLevels);

// Reads into new managed arrays. GetRawData answers null (logged) for a
// texture without a CPU copy that is not readable; GetPixelsRegion answers
// null, raising nothing, when width × height is not a 32-bit count.
ScriptObject* Texture_GetRawData(TextureBase* texture);
ScriptObject* Texture_GetPixelsRegion(TextureBase* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t level);
// Never smaller than one block of the format in each direction.
ScriptObject* Texture_GetPixels32(TextureBase* texture, int32_t level);
ScriptObject* Texture_GetPixelsFace(TextureBase* texture, int32_t face, int32_t level);
ScriptObject* Texture_GetPixelsVolume(TextureBase* texture, int32_t level);
void Texture_GetPixel(TextureBase* texture, int32_t x, int32_t y, int32_t level, ColorF* out);
void Texture_GetPixelFiltered(TextureBase* texture, int32_t level, int32_t element, float u, float v,
                              ColorF* out);
// One texel of an element's level, and the level sampled bilinearly at
// (u, v) of the first element.
void Texture_PixelRead2(TextureBase* texture, int32_t x, int32_t y, int32_t level, int32_t element, ColorF* out);
void Texture_PixelRead3(TextureBase* texture, float u, float v, int32_t level, ColorF* out);

// Uploads the CPU copy, rebuilding the lower levels when asked; with
// makeUnreadable the texture stops keeping its CPU copy (listeners hear of
// it). A script-locked texture logs and uploads nothing.
void Texture_Apply(TextureBase* texture, bool updateLevels, bool makeUnreadable);
// Loads an image file (PNG, JPEG and the like) from the bytes into the
// texture as 8-bit RGBA at the file's size; false, nothing changed, when the
// bytes are no image or the texture cannot be re-made.
bool Texture_LoadBytes(TextureBase* texture, const uint8_t* data, int32_t count);
bool Texture_LoadBytesSpan(TextureBase* texture, const ScriptArraySpan* data);

// Places rectangles of the given sizes (two floats each) on one square page
// of `size` with `padding` between them; the placements {x, y, width,
// height} (a size larger than the page shrunk to fit) go back through the
// out record. False, with an empty result, when they need more than one
// page or the size or padding is negative.
bool Texture_PackAtlas(const ScriptArraySpan* sizes, int32_t size, int32_t padding, ScriptArrayRecord* out);

// The same for the cube, volume and array classes' scripts: every class
// uploads through its own apply operations.
void Texture_ApplyB(TextureBase* texture, bool updateLevels, bool makeUnreadable);
void Texture_ApplyC(TextureBase* texture, bool updateLevels, bool makeUnreadable);
void Texture_ApplyD(TextureBase* texture, bool updateLevels, bool makeUnreadable);

// Room for n texels of the stored format in the texture's own pixel buffer
// (ElementAllocator_AllocN); null when it holds fewer or keeps none.
uint8_t* Texture_AllocElements(TextureBase* texture, int64_t n);

// The buffer bodies as scripts reach them; each failing kind is raised
// naming the texture and the operation. 1: a level of one element (a
// cube's face) in place in the CPU copy; 2, 3: its byte size and its
// offset in the copy; 4: the whole copy's size; 5, 6: the level written
// from (exactly its bytes) and read into (room for them) the caller's
// buffer; 7, 8: the same for the whole copy.
uint8_t* Texture_BufferOp1(TextureBase* texture, int32_t level, int32_t element);
int64_t Texture_BufferOp2(TextureBase* texture, int32_t level, int32_t element);
int64_t Texture_BufferOp3(TextureBase* texture, int32_t level, int32_t element);
int64_t Texture_BufferOp4(TextureBase* texture);
void Texture_BufferOp5(TextureBase* texture, const void* data, int64_t byteCount, int32_t level, int32_t element);
void Texture_BufferOp6(TextureBase* texture, void* out, int64_t capacity, int32_t level, int32_t element);
void Texture_BufferOp7(TextureBase* texture, const void* data, int64_t byteCount);
void Texture_BufferOp8(TextureBase* texture, void* out, int64_t capacity);

// The first level of the device copy replaced by the caller's bytes (the
// span counted in bytes), laid out as the texture describes itself: a 2-D
// texture (UploadRegion), a cube's six faces (B) and a volume's slices (C).
// The shared device record is held for the upload; the sampler is sent
// afterwards. Too few bytes, or no device texture yet, log an error naming
// the texture and upload nothing.
void Texture_UploadRegion(TextureBase* texture, const ScriptArraySpan* data);
void Texture_UploadRegionB(TextureBase* texture, const ScriptArraySpan* data);
void Texture_UploadRegionC(TextureBase* texture, const ScriptArraySpan* data);

// The level argument that names no level.
int32_t Texture_NoLevel();
// The first level's CPU pixels, null without a CPU copy.
uint8_t* Texture_DataPointer0(TextureBase* texture);
// The height of the texture's data in texels.
int32_t Texture_HeightField(TextureBase* texture);

BindingTable TextureDataBindings();

}  // namespace orrery
