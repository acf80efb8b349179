// Script entry points of render textures and of the render texture a
// material keeps updated: creation for a managed wrapper, the descriptor
// (editable only while no surfaces exist; afterwards a change is refused
// with an error naming the texture), the surfaces, the active target, and
// the updated texture's own settings. Textures arrive as their native
// objects. Script thread.
//
// The updated texture's settings as scripts number them: reference 1 its
// material, 2 the material it is initialised from, 3 the texture it is
// initialised from (instance ids, 0 for none); the dirty marker is the
// snapshot of the initialising material's version, whose clearing makes the
// next update take a new one; the 16-byte value is the initialisation
// colour; values 1 to 6 are the initialisation source, the update mode,
// the initialisation mode, the shader pass, the zone space (with the zones
// marked for regeneration) and the reserved value; bytes 1 and 2 double
// buffering and zone wrapping; the float the update period; the records
// its update zones; the attached object its second buffer. Descriptor value
// A is the volume depth, value B the usage mode.
#pragma once

#include <cstdint>

#include "gfx/render_target_texture.h"
#include "gfx/targets/updatable_render_target.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Creation: the texture is made, registered, marked as made by a script
// (descriptor flag 0x20), set up and bound to `self`.
void RenderTexture_Create(ScriptObject* self);
void RenderTexture_CreateDerived(ScriptObject* self);

int32_t RenderTexture_GetWidthField(RenderTargetTexture* texture);
int32_t RenderTexture_GetHeightField(RenderTargetTexture* texture);
// Width and height each have at most one bit set (0 counts).
bool RenderTexture_IsPowerOfTwo(RenderTargetTexture* texture);
bool RenderTexture_GetFlagBit0(RenderTargetTexture* texture);
bool RenderTexture_GetFlagBit1(RenderTargetTexture* texture);
bool RenderTexture_GetFlagBit4(RenderTargetTexture* texture);
bool RenderTexture_GetFlagBit11(RenderTargetTexture* texture);
bool RenderTexture_GetFlagBit14(RenderTargetTexture* texture);
// Flag bit 2 (sRGB reading) of the depth format's descriptor.
bool RenderTexture_DepthFormatHasFlag2(RenderTargetTexture* texture);
// Flag bit 9 (stencil) of the texture's resolved depth format, or of the
// device's default depth format for null.
bool RenderTexture_FormatSupportsFlag9(RenderTargetTexture* texture);
int32_t RenderTexture_GetValueA(RenderTargetTexture* texture);
int32_t RenderTexture_GetValueB(RenderTargetTexture* texture);
void RenderTexture_GetDescriptor(RenderTargetTexture* texture, RenderTargetTextureDesc* out);
// Rows of the caller's pixels (the span counted in bytes) into the
// rectangle of the colour surface's first level. The converting form takes
// pixels of `format` and converts them to the surface's format when the two
// differ (copied as they are when they match); it logs an error naming the
// texture and uploads nothing before the surfaces exist, for a surface
// format that holds no plain texels (block-coded, depth), a rectangle that
// leaves the surface, fewer bytes than the rectangle holds, or pixels the
// converter cannot turn into the surface's format. The raw form
// hands the bytes to the upload service as the surface's own, which
// refuses (logged the same way) what does not fit.
void RenderTexture_UploadConverted(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t format, const ScriptArraySpan* pixels);
void RenderTexture_UploadRaw(RenderTargetTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                             const ScriptArraySpan* pixels);

// The whole descriptor. Its single settings (RenderTexture_SetWidth and the
// others, value A among them) are rows of the table over the engine's
// setters; each, as this, refuses a change once surfaces exist.
void RenderTexture_SetDescriptor(RenderTargetTexture* texture, const RenderTargetTextureDesc* desc);

bool RenderTexture_CreateSurfaces(RenderTargetTexture* texture);
bool RenderTexture_IsCreated(RenderTargetTexture* texture);
// Takes the surfaces down when there are any.
void RenderTexture_Release(RenderTargetTexture* texture);
// The owner of the device's current colour (else depth) target; null when
// that is no engine object.
ScriptObject* RenderTexture_GetActive();
// Binds the texture (mip 0, no face), or the device's own surfaces for null.
void RenderTexture_SetActive(RenderTargetTexture* texture);

// The render texture's own operations: send the sampler, ready for
// rendering, the resolved colour format, the main format, the volume depth,
// multi-sampled, scaled by dynamic resolution.
void RenderTexture_VirtualOp1(RenderTargetTexture* texture);
bool RenderTexture_VirtualOp2(RenderTargetTexture* texture);
int32_t RenderTexture_VirtualOp3(RenderTargetTexture* texture);
int32_t RenderTexture_VirtualOp4(RenderTargetTexture* texture);
int32_t RenderTexture_VirtualOp5(RenderTargetTexture* texture);
bool RenderTexture_VirtualOp6(RenderTargetTexture* texture);
bool RenderTexture_VirtualOp7(RenderTargetTexture* texture);
// Whether the shared device texture record is claimed by a texture or in
// use elsewhere; false without one.
bool RenderTexture_HolderKindIs3Or4(RenderTargetTexture* texture);
// Create the surfaces, then send the sampler (A) or fill the mip chain (B).
bool RenderTexture_CreateAndOpA(RenderTargetTexture* texture);
bool RenderTexture_CreateAndOpB(RenderTargetTexture* texture);
// Renders the source into the texture with the pass (-1: a plain copy),
// its surfaces made first.
void RenderTexture_Blit(RenderTargetTexture* texture, TextureBase* source, int32_t pass);
// Joins the live render textures as one a script made. (OpC and OpD,
// sanitising the descriptor and resetting it to its defaults, and Resolve
// are rows of the table over the engine operations.)
void RenderTexture_OpE(RenderTargetTexture* texture);
// The vertical texel size of a screen-sized target: 1 / the screen height,
// negative where targets are stored the other way up from the screen.
void RenderTexture_UpdateFloatFromDevice(RenderTargetTexture* texture);
// The target texture of the render loop's current context; null without a
// context or target. Setting needs a current context and a texture whose
// surfaces exist (or null); otherwise it logs and changes nothing.
ScriptObject* RenderTexture_GetGlobalContextTexture();
void RenderTexture_SetGlobalContextTexture(RenderTargetTexture* texture);
// Gives the depth surface's device texture back when the texture has depth.
void RenderTexture_ReleaseDepth(RenderTargetTexture* texture);
// Texel size and mip count from the descriptor, then the sampler sent.
void RenderTexture_PropertyToDevice(RenderTargetTexture* texture);

ScriptObject* DerivedRT_GetReference1(UpdatableRenderTargetTexture* texture);
ScriptObject* DerivedRT_GetReference2(UpdatableRenderTargetTexture* texture);
ScriptObject* DerivedRT_GetReference3(UpdatableRenderTargetTexture* texture);
// A change runs the profiled update.
void DerivedRT_SetReference1(UpdatableRenderTargetTexture* texture, ScriptObject* object);
// A change clears reference 3 and the dirty marker, resets the colour,
// re-registers the texture with the engine's lists, then runs the
// profiled update.
void DerivedRT_SetReference2(UpdatableRenderTargetTexture* texture, ScriptObject* object);
// A change clears the dirty marker.
void DerivedRT_SetReference3(UpdatableRenderTargetTexture* texture, ScriptObject* object);
void DerivedRT_SetValue1(UpdatableRenderTargetTexture* texture, int32_t value);
// A change regenerates the zones and notifies.
void DerivedRT_SetValue5(UpdatableRenderTargetTexture* texture, int32_t value);
void DerivedRT_SetByte1(UpdatableRenderTargetTexture* texture, bool value);
void DerivedRT_SetByte2(UpdatableRenderTargetTexture* texture, bool value);
// Stores max(value, 0); NaN stores 0.
void DerivedRT_SetFloat(UpdatableRenderTargetTexture* texture, float value);
void DerivedRT_GetVector(UpdatableRenderTargetTexture* texture, float* out);
// The update zones as a new managed array of 36-byte records, and their
// replacement by the caller's (the zones are generated anew).
ScriptObject* DerivedRT_GetRecordArray(UpdatableRenderTargetTexture* texture);
void DerivedRT_SetRecordArray(UpdatableRenderTargetTexture* texture, const ScriptArraySpan* records);
ScriptObject* DerivedRT_GetAttachedObject(UpdatableRenderTargetTexture* texture);
// The class's own operations (DerivedRT_Op1 to Op4: join the initialise and
// update lists as its modes say, sanitise, regenerate the zones, match the
// second buffer), the getters of values 1 to 6, bytes 1 and 2 and the float,
// and the setters of values 2 to 4 (a change runs the profiled update) are
// rows of the table.
// Frees the second buffer the texture made for itself (it never borrows
// one); the next update makes it again while double buffering is on.
void DerivedRT_FreeBuffer(UpdatableRenderTargetTexture* texture);

BindingTable RenderTextureBindings();

}  // namespace orrery
