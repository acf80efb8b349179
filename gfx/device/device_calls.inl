// The graphics device's calls, one line each:
//   ORRERY_DEVICE_CALL(result, name, kind, order, (type, argument)...)
// Every place that lists the calls (the interface's virtuals, the recording
// device's overrides, the call records and the frame dump, the conformance
// suite's per-call handle checks) expands this file, so a call is added here
// and nowhere else. Kinds:
//   Plain      recorded as its arguments and doing nothing more: the record
//              (device_call::<name>, its fields the arguments) and the
//              recording override are generated;
//   Args       recorded as its arguments (a generated record) by an override
//              that does more and is written out as Record_<name>;
//   ArgsResult the same, the record ending with the call's `result`;
//   Own        recorded by a hand-written record (what it keeps is not its
//              arguments as given) and override;
//   Answer     an answer about the device, not recorded.
// An argument is (type, name); a pointer the call takes as null is marked
// (type, name, optional), and any other null pointer is refused as an
// invalid call before the call reads it.
// Order names the device states (a frame, a render pass, a dynamic-vertex
// lock, immediate mode) the call needs open or must not find open
// (device_order in device_call_list.h); a call out of order is an invalid
// call.
//
// No include guard: the includer defines ORRERY_DEVICE_CALL first.
// --- What the device is.
ORRERY_DEVICE_CALL(DeviceCapabilities, GetCapabilities, Answer, Any)
// GetCapabilities().capabilityBits without copying the whole record, for
// per-draw questions.
ORRERY_DEVICE_CALL(uint32_t, CapabilityBits, Answer, Any)
// The device's viewport rectangle for eye 0 or 1 (2 reads eye 0).
ORRERY_DEVICE_CALL(DeviceRect, GetEyeRect, Args, Any, (int32_t, eye))
// Whether the stereo set-up also passes a second 16-byte value to its sink.
ORRERY_DEVICE_CALL(bool, WantsSecondStereoValue, ArgsResult, Any)
// Whether a frame begun now can be rendered.
ORRERY_DEVICE_CALL(bool, IsReadyToRender, ArgsResult, Any)

// --- Frames. EndFrame makes the slots of resources destroyed in the frame
// reusable.
ORRERY_DEVICE_CALL(void, BeginFrame, Plain, BeginsFrame)
ORRERY_DEVICE_CALL(void, EndFrame, Args, EndsFrame)
// Returns when all submitted work is done; every fence has passed.
ORRERY_DEVICE_CALL(void, WaitIdle, Args, Any)
// Submits the work recorded so far without waiting for it, so that a
// long sequence (a probe capture) does not pile up in one submission.
ORRERY_DEVICE_CALL(void, FlushCommands, Plain, Any)
// Told when a frame was not drawn because the device was not ready.
ORRERY_DEVICE_CALL(void, HandleNotReady, Plain, Any)
// Ends the drawing of a frame outside the normal render loop (mode 0:
// plain); the frame is shown by PresentFrame.
ORRERY_DEVICE_CALL(void, CompleteDraw, Plain, Any, (int32_t, mode))
ORRERY_DEVICE_CALL(void, PresentFrame, Plain, Any)

// --- Shader constants and per-draw state.
// Projection adjustment the device applies to every projection, in place.
ORRERY_DEVICE_CALL(void, AdjustProjection, Own, Any, (float*, matrix16))
// Constant block of `size` bytes that shaders read under `id`.
ORRERY_DEVICE_CALL(void, RegisterConstantBlock, Plain, Any, (uint64_t, id), (uint32_t, size))
// Small constants of the stereo set-up (slot, bytes).
ORRERY_DEVICE_CALL(void, SetStereoConstant, Own, Any, (uint32_t, slot), (const void*, data, optional), (uint32_t, size))
ORRERY_DEVICE_CALL(void, RegisterStereoConstant, Plain, Any, (uint32_t, size))
ORRERY_DEVICE_CALL(void, SetStereoTarget, Plain, Any, (int32_t, target))
ORRERY_DEVICE_CALL(void, SetStateByte, Plain, Any, (uint8_t, value))
ORRERY_DEVICE_CALL(void, SetProjectionMatrix, Own, Any, (const float*, matrix16))
ORRERY_DEVICE_CALL(void, SetWorldMatrix, Own, Any, (const float*, matrix16), (uint8_t, matrixKind))
ORRERY_DEVICE_CALL(void, SetViewMatrix, Own, Any, (const float*, matrix16))
// Three matrices of the per-object constants, marked as custom.
ORRERY_DEVICE_CALL(void, SetCustomObjectMatrices, Own, Any, (const float*, matrices48))
// Writes `size` bytes into the constant block registered under `id`.
ORRERY_DEVICE_CALL(void, UpdateConstantBlock, Own, Any, (uint64_t, id), (const void*, data, optional), (uint32_t, size))
// The camera block of the built-in constants.
ORRERY_DEVICE_CALL(void, SetBuiltinCameraConstants, Own, Any, (const BuiltinCameraConstants&, constants))
// One matrix of an eye's stereo set (eye 0, 1, or 2 for both/mono; kind
// names the matrix: projection, view, inverses ...).
ORRERY_DEVICE_CALL(void, SetStereoMatrix, Own, Any, (int32_t, eye), (int32_t, kind), (const float*, matrix16, optional))
// Single-pass stereo method (0 off).
ORRERY_DEVICE_CALL(void, SetSinglePassStereo, Plain, Any, (int32_t, mode), (uint32_t, flags))
// Whether shaders write linear colour (the project works in linear space).
ORRERY_DEVICE_CALL(void, SetLinearOutput, Plain, Any, (bool, linear))
// The device's block of built-in shader values; it lives as long as the
// device, and the device uploads it when its dirty byte is set.
ORRERY_DEVICE_CALL(GlobalConstantBlock*, GetGlobalConstantBlock, Answer, Any)
// Applies the values recorded in a pass's property sheet before a draw.
ORRERY_DEVICE_CALL(void, ApplyPropertySheet, Own, Any, (const PropertySheet&, sheet))
// World transform of the next single draw and the item's transform byte.
ORRERY_DEVICE_CALL(void, SetItemTransform, Own, Any, (const float*, matrix16), (uint8_t, transformByte))
// Texture holding the per-instance data of instanced batches.
ORRERY_DEVICE_CALL(void, BindInstancingTexture, Plain, Any, (EngineTextureId, textureId))
// The material's own values for the next draw (before the pass's sheet).
ORRERY_DEVICE_CALL(void, SetMaterialPropertySheet, Own, Any, (const PropertySheet&, sheet))
// Switches on keyword `slot` (0..63) of the global keyword word for the
// next draw; false for a slot outside it.
ORRERY_DEVICE_CALL(bool, EnableGlobalKeyword, ArgsResult, Any, (int32_t, slot))
// Draws each item's mesh once per row; meshes[i] belongs to items[i].
// False, nothing drawn, for no items or more than 88, a row count of an
// item outside 1..93, rows that do not add up to the record's count, or a
// missing mesh.
ORRERY_DEVICE_CALL(bool, SubmitInstanced, Own, Draws, (const InstancedSubmissionRecord&, record), (const InstancedItemRows*, items, optional), (const SharedVertexData* const*, meshes, optional))

// --- Dynamic geometry: vertices and 16-bit indices written by the CPU for
// one draw. The vertex format names a declaration: its layout key, the
// mesh channels it carries and the channels filled with defaults (kind 2:
// dynamic); never 0.
ORRERY_DEVICE_CALL(uint32_t, GetVertexFormat, ArgsResult, Any, (uint32_t, layoutKey), (uint32_t, channelMask), (uint32_t, defaultedMask), (int32_t, kind))
// Room for the vertices (stride bytes each) and indices; false (nothing
// may be written, no end follows) when the device cannot take them.
ORRERY_DEVICE_CALL(bool, BeginDynamicGeometry, Own, Any, (uint32_t, format), (uint32_t, vertexCount), (uint32_t, vertexStride), (int32_t, kind), (uint32_t, indexCount), (void**, vertices), (uint16_t**, indices))
ORRERY_DEVICE_CALL(void, EndDynamicGeometry, Own, Any, (uint32_t, vertexCount), (uint32_t, indexCount))
ORRERY_DEVICE_CALL(void, DrawDynamicGeometry, Plain, Draws, (uint32_t, format))
// Draws ranges of the last ended dynamic geometry (first index as a byte
// offset into its indices, first vertex as a byte offset into its
// vertices); false, nothing drawn, without ranges or with a range past
// what the geometry holds.
ORRERY_DEVICE_CALL(bool, DrawDynamicRanges, Own, Draws, (uint32_t, format), (const DrawRange*, ranges, optional), (uint32_t, rangeCount))
// Immediate-mode vertices between begin (mode 2: a line strip) and end.
ORRERY_DEVICE_CALL(void, ImmediateBegin, Plain, BeginsImmediate, (int32_t, mode))
ORRERY_DEVICE_CALL(void, ImmediateVertex, Own, InImmediate, (float, x), (float, y), (float, z))
ORRERY_DEVICE_CALL(void, ImmediateEnd, Plain, EndsImmediate)
// Whether bounds {centre, half extents} of a light can cast shadows into
// the view being rendered (the back end's visibility answer).
ORRERY_DEVICE_CALL(bool, BoundsCanCast, Own, Any, (const float*, bounds))
// The colour and depth surfaces now bound (the display's when none is).
ORRERY_DEVICE_CALL(DeviceSurfaceRecord*, GetCurrentColorSurface, Answer, Any)
ORRERY_DEVICE_CALL(DeviceSurfaceRecord*, GetCurrentDepthSurface, Answer, Any)

// --- Textures.
ORRERY_DEVICE_CALL(TextureHandle, CreateTexture, Own, Any, (const DeviceTextureDesc&, desc))
// Whether CreateTexture would accept the description; when not, a reason
// is written to `message` (at most `size` bytes, terminated).
ORRERY_DEVICE_CALL(bool, ValidateTextureDesc, Own, Any, (const DeviceTextureDesc&, desc), (char*, message, optional), (uint32_t, size))
// Writes `size` bytes (rows of the box, slice after slice) into the box of
// mip level `mip`, clipped to that level's extent (each level halves the
// width and height, and a volume's depth, down to 1; a cube's faces and an
// array's slices stay); false for a stale handle, a level the texture does
// not have or too few bytes.
ORRERY_DEVICE_CALL(bool, UpdateTexture, Own, Any, (TextureHandle, texture), (int32_t, mip), (const DeviceBox&, box), (const void*, data, optional), (uint64_t, size))
ORRERY_DEVICE_CALL(bool, DestroyTexture, Args, Any, (TextureHandle, texture))
// Fills the texture's mip chain from its first level.
ORRERY_DEVICE_CALL(bool, GenerateMips, Args, Any, (TextureHandle, texture))
ORRERY_DEVICE_CALL(bool, SetTextureSamplerState, Args, Any, (TextureHandle, texture), (const DeviceSamplerDesc&, desc))
ORRERY_DEVICE_CALL(bool, BindTexture, Args, Any, (uint32_t, unit), (TextureHandle, texture), (SamplerHandle, sampler))

// --- Samplers.
ORRERY_DEVICE_CALL(SamplerHandle, CreateSampler, ArgsResult, Any, (const DeviceSamplerDesc&, desc))
ORRERY_DEVICE_CALL(bool, DestroySampler, Args, Any, (SamplerHandle, sampler))

// --- Buffers.
ORRERY_DEVICE_CALL(BufferHandle, CreateBuffer, ArgsResult, Any, (uint64_t, size), (uint32_t, usage))
// Writes bytes at `offset`; false (nothing written) when they leave the buffer.
ORRERY_DEVICE_CALL(bool, UpdateBuffer, Own, Any, (BufferHandle, buffer), (uint64_t, offset), (const void*, data, optional), (uint64_t, size))
ORRERY_DEVICE_CALL(bool, DestroyBuffer, Args, Any, (BufferHandle, buffer))
// The sub-update path: the upload's bytes at its offset; `bufferBytes` is the
// whole buffer's size. False (nothing written) when they leave the buffer.
ORRERY_DEVICE_CALL(bool, UploadBufferRange, Own, Any, (BufferHandle, buffer), (const DeviceBufferUpload&, upload), (uint32_t, mode), (uint32_t, flags), (uint64_t, bufferBytes), (uint32_t, options))
// The back end's own object of the buffer (null for a null or stale handle).
ORRERY_DEVICE_CALL(void*, GetBufferNativePointer, Args, Any, (BufferHandle, buffer))
ORRERY_DEVICE_CALL(void, SetBufferName, Own, Any, (BufferHandle, buffer), (const char*, name, optional))
// The hidden counter of append and counter buffers: its range, start and
// value, and a copy of it into another buffer at a byte offset.
ORRERY_DEVICE_CALL(void, SetBufferCounterRange, Args, Any, (BufferHandle, buffer), (int64_t, first), (int64_t, second))
ORRERY_DEVICE_CALL(void, SetBufferCounterStart, Args, Any, (BufferHandle, buffer), (int64_t, value))
ORRERY_DEVICE_CALL(void, SetBufferCounterValue, Args, Any, (BufferHandle, buffer), (uint32_t, value))
ORRERY_DEVICE_CALL(void, CopyBufferCounter, Args, Any, (BufferHandle, source), (BufferHandle, destination), (uint32_t, offset))
// A compute program's kernel (a dispatch program's entry, by its name id)
// run over x × y × z thread groups, or over the counts an argument buffer
// holds at a byte offset.
ORRERY_DEVICE_CALL(void, DispatchCompute, Plain, Any, (uint32_t, program), (int32_t, kernel), (uint32_t, x), (uint32_t, y), (uint32_t, z))
ORRERY_DEVICE_CALL(void, DispatchComputeIndirect, Args, Any, (uint32_t, program), (int32_t, kernel), (BufferHandle, arguments), (uint32_t, offset))

// --- Render surfaces (the colour targets of render textures). The device
// may grant another colour format than the one asked for.
ORRERY_DEVICE_CALL(RenderSurfaceHandle, CreateRenderSurface, Own, Any, (const RenderTextureDesc&, desc), (uint32_t*, grantedFormat, optional))
ORRERY_DEVICE_CALL(bool, DestroyRenderSurface, Args, Any, (RenderSurfaceHandle, surface))
// Binds the set-up's surfaces (null entries were replaced by the defaults
// when it was built); false when a surface's handle is stale.
ORRERY_DEVICE_CALL(bool, SetRenderTargets, Own, Any, (const RenderTargetSetup&, setup))
// The display's colour and depth surfaces; never null.
ORRERY_DEVICE_CALL(DeviceSurfaceRecord*, GetDefaultColorSurface, Answer, Any)
ORRERY_DEVICE_CALL(DeviceSurfaceRecord*, GetDefaultDepthSurface, Answer, Any)
// What the last SetRenderTargets bound (null past the colour count).
ORRERY_DEVICE_CALL(int32_t, GetColorTargetCount, Answer, Any)
ORRERY_DEVICE_CALL(const DeviceSurfaceRecord*, GetColorTarget, Answer, Any, (int32_t, index))
ORRERY_DEVICE_CALL(const DeviceSurfaceRecord*, GetDepthTarget, Answer, Any)
// Unordered-write targets: a texture or a buffer bound at an index for
// writes from any shader stage (a null handle unbinds the index), and every
// index unbound.
ORRERY_DEVICE_CALL(void, SetRandomWriteTexture, Args, Any, (int32_t, index), (TextureHandle, texture))
ORRERY_DEVICE_CALL(void, SetRandomWriteBuffer, Args, Any, (int32_t, index), (BufferHandle, buffer))
ORRERY_DEVICE_CALL(void, ClearRandomWriteTargets, Plain, Any)
ORRERY_DEVICE_CALL(void, SetViewport, Args, Any, (const DeviceViewport&, viewport))
ORRERY_DEVICE_CALL(void, SetEyeViewport, Plain, Any, (int32_t, eye), (const DeviceViewport&, viewport))
// Whether the bound target asks for its special orientation.
ORRERY_DEVICE_CALL(void, SetStereoAuxValue, Plain, Any, (bool, value))
// Reads the rectangle of the surface (clipped to it) back to the CPU;
// false for a stale handle or nothing inside.
ORRERY_DEVICE_CALL(bool, ReadSurfaceRegion, Own, Any, (const DeviceSurfaceRecord&, color), (const DeviceSurfaceRecord*, depth, optional), (int32_t, x), (int32_t, y), (int32_t, width), (int32_t, height))
// The bytes of colour target `index` of the last bind, for a capture: its
// size, format and row pitch into `out`, and its rows into out->bytes (at
// most out->capacity bytes) when that is set, so a caller asks once for the
// size and again with storage. False, with nothing copied, when the target
// keeps no bytes to hand over (the display, a block-coded target, an index
// past the bind).
ORRERY_DEVICE_CALL(bool, ReadTargetBytes, Own, Any, (int32_t, index), (DeviceTargetBytes*, out))
// Mask bit 0 colour, bit 1 depth, bit 2 stencil.
ORRERY_DEVICE_CALL(void, Clear, Own, Any, (uint32_t, mask), (const float*, color4, optional), (float, depth), (uint32_t, stencil))
// A view of the depth surface's stencil under the texture id; false when
// the format has no stencil view or the surface is stale.
ORRERY_DEVICE_CALL(bool, CreateStencilView, Own, Any, (EngineTextureId, textureId), (const DeviceSurfaceRecord&, depth), (int32_t, stencilFormat))
ORRERY_DEVICE_CALL(void, ReleaseStencilView, Own, Any, (EngineTextureId, textureId), (const DeviceSurfaceRecord&, depth))
// Drops the device's side of a script resource view (registry id); `keep`
// 1 leaves the viewed resource's own device copy alone.
ORRERY_DEVICE_CALL(void, ReleaseResourceView, Plain, Any, (uint32_t, viewId), (int32_t, keep))
// Resolves a multi-sampled colour surface into its single-sample one.
ORRERY_DEVICE_CALL(bool, ResolveColor, Own, Any, (const DeviceSurfaceRecord&, source), (const DeviceSurfaceRecord&, destination))
// Resolves depth into the destination; a null source: the multi-sampled
// surface the destination was made for.
ORRERY_DEVICE_CALL(bool, ResolveDepth, Own, Any, (const DeviceSurfaceRecord*, source, optional), (const DeviceSurfaceRecord&, destination))
// Per-surface options and operations render textures pass on for their
// surfaces; false for a stale handle. The rectangle operations take four
// values, the depth one a part (0 or 1) too.
ORRERY_DEVICE_CALL(bool, SetColorSurfaceOption, Own, Any, (const DeviceSurfaceRecord&, color), (bool, value))
ORRERY_DEVICE_CALL(bool, SetDepthSurfaceOption, Own, Any, (const DeviceSurfaceRecord&, depth), (bool, value))
ORRERY_DEVICE_CALL(bool, ColorSurfaceRectOp, Own, Any, (const DeviceSurfaceRecord&, color), (const int32_t*, values4))
ORRERY_DEVICE_CALL(bool, DepthSurfaceRectOp, Own, Any, (const DeviceSurfaceRecord&, depth), (int32_t, part), (const int32_t*, values4))
// 0 for a stale handle.
ORRERY_DEVICE_CALL(uint64_t, SurfaceRequest, Own, Any, (const DeviceSurfaceRecord&, surface))
// Labels the texture for debugging tools; false for a stale handle.
ORRERY_DEVICE_CALL(bool, SetTextureName, Own, Any, (TextureHandle, texture), (const char*, name, optional))
// A non-zero value naming the surface's device resource; 0 for the
// display's surfaces and stale ones.
ORRERY_DEVICE_CALL(uint64_t, QuerySurface, Own, Any, (const DeviceSurfaceRecord&, surface))
// The surface's contents for the render that drew it are complete: a back
// end that keeps surfaces on chip stores them now. False for a stale handle.
ORRERY_DEVICE_CALL(bool, FinishSurface, Own, Any, (const DeviceSurfaceRecord&, surface))
// Copies the six faces of the surface's mip into the engine's cube texture.
// The source is a device render surface or, for a surface that lives in a
// device texture (no render-surface handle), that texture.
ORRERY_DEVICE_CALL(bool, CopyCubeFaces, Own, Any, (const DeviceSurfaceRecord&, source), (int32_t, mip), (int32_t, size), (uint32_t, flags))
// Draws the scene into the bound target for one capture pass code.
ORRERY_DEVICE_CALL(void, RenderCapturePass, Plain, Any, (int32_t, passCode))

// --- Draws.
ORRERY_DEVICE_CALL(bool, Draw, Own, Draws, (const DeviceDrawDesc&, draw))
// Draws each range from the vertex buffer (stride bytes a vertex) and the
// index buffer (indexSize 2 or 4) in the vertex layout; `extra` is the
// caller's further block, passed on. False, nothing drawn, for a stale
// buffer, no ranges or another index size.
ORRERY_DEVICE_CALL(bool, DrawBuffers, Own, Draws, (const DeviceBufferBinding&, vertices), (uint32_t, stride), (const DeviceBufferBinding&, indices), (const void*, extra, optional), (uint32_t, indexSize), (const DrawRange*, ranges, optional), (uint32_t, rangeCount), (uint32_t, layout))
// The stream that supplies default values for vertex channels a mesh
// lacks (never 0).
ORRERY_DEVICE_CALL(uint64_t, GetDefaultStream, Args, Any)
// A buffer of `bytes` vertex bytes laid out as the description says (its
// first `bytes` of `data`, zeros without data), drawn together with the
// set's streams; null for a size of 0 or past the buffer limit.
ORRERY_DEVICE_CALL(BufferHandle, CreateVertexStreams, Own, Any, (const DeviceStreamSet&, streams), (const VertexStreamDesc&, desc), (const void*, data, optional), (uint64_t, bytes), (uint32_t, usage), (uint32_t, flags))
// Draws each range from the streams in the vertex layout. False, nothing
// drawn, without ranges, with no stream or more streams than the set holds.
ORRERY_DEVICE_CALL(bool, DrawStreams, Own, Draws, (const DeviceStreamSet&, streams), (const DrawRange*, ranges, optional), (uint32_t, rangeCount), (uint32_t, layout))
// One draw from the streams whose counts the device reads from the
// argument buffer at `offset`: 20 bytes for an indexed draw (the set's
// header names the index buffer), 16 otherwise. False, nothing drawn,
// for a stale buffer, a block past its end or a set without streams.
ORRERY_DEVICE_CALL(bool, DrawStreamsIndirect, Own, Draws, (const DeviceStreamSet&, streams), (BufferHandle, arguments), (uint64_t, offset), (bool, indexed), (uint32_t, layout))
// Marks the point in the command stream for debugging tools.
ORRERY_DEVICE_CALL(void, AnnotateEvent, Plain, Any, (uint32_t, eventId))
// Applies a state object the device made (blend, depth, stencil, raster);
// mode 1, or 129 for the second table of the sub-mesh draws, 0 for the
// first pass's stencil state.
ORRERY_DEVICE_CALL(void, ApplyStateObject, Args, Any, (StateObjectHandle, stateObject), (int32_t, mode))
// Applies pass `pass` of the engine's shader through the 32-bit pass-state
// word the engine keeps for it, before a quad drawn with that pass.
ORRERY_DEVICE_CALL(void, ApplyPassState, Plain, Any, (uint32_t, passState), (int32_t, pass))
// A stencil state object from the 12 stencil bytes of a render state
// (enable, read mask, write mask, reference, then front and back
// {function, pass, fail, depth-fail}); the same bytes give the same
// object, never a null one.
ORRERY_DEVICE_CALL(StateObjectHandle, CreateStencilState, Own, Any, (const uint8_t*, bytes))
// The per-draw data the next draws read.
ORRERY_DEVICE_CALL(void, SetDrawRecordData, Own, Any, (const void*, data))

// --- Copies, clipped to both resources' extents; false when nothing of
// the region lies inside or a handle is stale.
ORRERY_DEVICE_CALL(bool, CopyTexture, Own, Any, (TextureHandle, source), (const DeviceBox&, box), (TextureHandle, destination), (int32_t, x), (int32_t, y), (int32_t, z))
// The box of mip `sourceMip` of element (slice, face) `sourceElement`
// into mip `destinationMip` of element `destinationElement` at (x, y, z);
// box z and z address the depth of volume textures. Clipped as above.
ORRERY_DEVICE_CALL(bool, CopyTextureLevel, Own, Any, (TextureHandle, source), (int32_t, sourceElement), (int32_t, sourceMip), (const DeviceBox&, box), (TextureHandle, destination), (int32_t, destinationElement), (int32_t, destinationMip), (int32_t, x), (int32_t, y), (int32_t, z))
ORRERY_DEVICE_CALL(bool, CopyBuffer, Args, Any, (BufferHandle, source), (uint64_t, sourceOffset), (BufferHandle, destination), (uint64_t, destinationOffset), (uint64_t, size))
// Rows of the box, tightly packed, written at `offset` of the buffer.
ORRERY_DEVICE_CALL(bool, CopyTextureToBuffer, Args, Any, (TextureHandle, source), (const DeviceBox&, box), (BufferHandle, destination), (uint64_t, offset))

// --- Readbacks: copies back to CPU memory of at most `size` bytes.
// Only bytes the resource holds are delivered; a region outside it
// delivers nothing of the outside.
ORRERY_DEVICE_CALL(ReadbackDeviceHandle, CreateReadback, ArgsResult, Any, (uint64_t, size))
ORRERY_DEVICE_CALL(bool, ReadbackBuffer, Own, Any, (ReadbackDeviceHandle, request), (BufferHandle, buffer), (uint64_t, offset), (uint64_t, count), (void*, destination))
ORRERY_DEVICE_CALL(bool, ReadbackTexture, Own, Any, (ReadbackDeviceHandle, request), (TextureHandle, texture), (const ReadbackRegion&, region), (void*, destination))
// Delivers the copy when it is done (wait: finish it now).
ORRERY_DEVICE_CALL(void, PollReadback, Own, Any, (ReadbackDeviceHandle, request), (bool, wait))
ORRERY_DEVICE_CALL(int32_t, GetReadbackStatus, Answer, Any, (ReadbackDeviceHandle, request))
ORRERY_DEVICE_CALL(bool, ReleaseReadback, Args, Any, (ReadbackDeviceHandle, request))

// --- Fences: a fence passes when the work submitted before it is done,
// and never before a fence inserted earlier.
ORRERY_DEVICE_CALL(FenceHandle, InsertFence, ArgsResult, Any)
ORRERY_DEVICE_CALL(bool, IsFencePassed, ArgsResult, Any, (FenceHandle, fence))
ORRERY_DEVICE_CALL(bool, WaitForFence, Args, Any, (FenceHandle, fence))
ORRERY_DEVICE_CALL(bool, DestroyFence, Args, Any, (FenceHandle, fence))

// --- State that full-screen passes and clears change and restore. The
// getters answer what the device holds now.
ORRERY_DEVICE_CALL(bool, GetStateToggle, Answer, Any)
ORRERY_DEVICE_CALL(void, SetStateToggle, Args, Any, (bool, value))
// Stereo mode: 0 none, 1 one eye after the other, 2 and 3 both eyes in
// one pass; the stereo kind is the device's kind of stereo output.
ORRERY_DEVICE_CALL(int32_t, GetStereoMode, Answer, Any)
ORRERY_DEVICE_CALL(int32_t, GetStereoKind, Answer, Any)
// The engine keeps the target mode and the auxiliary value it set
// (device_use_state.h): the device is told, not asked.
ORRERY_DEVICE_CALL(void, SetStereoTargetMode, Plain, Any, (int32_t, mode))
ORRERY_DEVICE_CALL(void, BeginStereoPass, Plain, Any)
ORRERY_DEVICE_CALL(void, EndStereoPass, Plain, Any)
// Eye code 1 (left) or 2 (right); the engine keeps the eye it set
// (device_use_state.h).
ORRERY_DEVICE_CALL(void, SetStereoEye, Plain, Any, (int32_t, eye))
// Eye 0 or 1; kind 0 projection, 1 view, 4 other; reading kind 3 gives
// the eye's combined matrix, projection x view.
ORRERY_DEVICE_CALL(void, SetEyeMatrix, Own, Any, (int32_t, eye), (int32_t, kind), (const float*, matrix16))
ORRERY_DEVICE_CALL(void, GetEyeMatrix, Answer, Any, (int32_t, eye), (int32_t, kind), (float*, out16))
ORRERY_DEVICE_CALL(void, GetWorldMatrix, Answer, Any, (float*, out16))
ORRERY_DEVICE_CALL(void, GetViewMatrix, Answer, Any, (float*, out16))
ORRERY_DEVICE_CALL(void, GetProjectionMatrix, Answer, Any, (float*, out16))
ORRERY_DEVICE_CALL(DeviceViewport, GetViewport, Answer, Any)
// Enables scissoring to the rectangle.
ORRERY_DEVICE_CALL(void, SetScissorRect, Args, Any, (const DeviceViewport&, rect))
ORRERY_DEVICE_CALL(void, DisableScissor, Args, Any)
ORRERY_DEVICE_CALL(bool, IsScissorEnabled, Answer, Any)
ORRERY_DEVICE_CALL(DeviceViewport, GetScissorRect, Answer, Any)
ORRERY_DEVICE_CALL(bool, NeedsTargetRebind, Answer, Any)
// Clears the whole bound target (slice -1: every slice) / a count of
// surfaces or one face at a slice. Flags bit 0 colour, 1 depth, 2 stencil.
ORRERY_DEVICE_CALL(void, ClearAll, Own, Any, (uint32_t, flags), (const float*, color4, optional), (float, depth), (uint32_t, stencil), (int32_t, slice))
ORRERY_DEVICE_CALL(void, ClearSlice, Own, Any, (uint32_t, flags), (const float*, color4, optional), (int32_t, count), (int32_t, slice), (float, depth), (uint32_t, stencil))
// Called once before each shader pass is applied.
ORRERY_DEVICE_CALL(void, BeforePassSetup, Plain, Any)
// Uploads a property sheet of `count` properties before a draw.
ORRERY_DEVICE_CALL(void, SetShaderProperties, Own, Any, (const void*, sheet), (uint32_t, count))
// Immediate mode: a primitive (2: quads) drawn with a program; texture
// coordinates and colour apply to the vertices that follow.
ORRERY_DEVICE_CALL(void, ImmBegin, Plain, BeginsImmediate, (int32_t, primitive), (uint32_t, programKey))
ORRERY_DEVICE_CALL(void, ImmColor4, Own, InImmediate, (float, r), (float, g), (float, b), (float, a))
ORRERY_DEVICE_CALL(void, ImmTexCoord3, Own, InImmediate, (int32_t, unit), (float, u), (float, v), (float, w))
ORRERY_DEVICE_CALL(void, ImmVertex3, Own, InImmediate, (float, x), (float, y), (float, z))
ORRERY_DEVICE_CALL(bool, ImmEnd, Args, EndsImmediate)
// The back end's own immediate-mode operation on three 64-bit values and a
// 32-bit one, passed through as scripts give them.
ORRERY_DEVICE_CALL(void, ImmOperation4, Plain, Any, (uint64_t, a), (uint64_t, b), (uint64_t, c), (int32_t, d))
// Procedural draws: vertices made by the program that the draw-context word
// names, from a vertex count, an index buffer (0: none) or draw arguments
// read from a buffer at a byte offset.
ORRERY_DEVICE_CALL(void, DrawProcedural, Plain, Draws, (uint32_t, context), (int32_t, topology), (int32_t, vertexCount), (int32_t, instanceCount))
ORRERY_DEVICE_CALL(void, DrawProceduralIndexed, Plain, Draws, (uint32_t, context), (int32_t, topology), (BufferHandle, indices), (int32_t, indexCount), (int32_t, instanceCount), (int32_t, baseVertex))
ORRERY_DEVICE_CALL(void, DrawProceduralIndirect, Plain, Draws, (int32_t, topology), (BufferHandle, arguments), (uint32_t, offset))
ORRERY_DEVICE_CALL(void, DrawProceduralIndirectOnContext, Plain, Draws, (uint32_t, context), (int32_t, topology), (BufferHandle, indices), (BufferHandle, arguments), (uint32_t, offset))
// The quantised pair: applied to one of the device's items (second value
// first), and each change handed over as its ring entry {first, second,
// profile value}.
ORRERY_DEVICE_CALL(void, ApplyPair, Plain, Any, (uint32_t, item), (float, second), (float, first))
ORRERY_DEVICE_CALL(void, RecordPair, Plain, Any, (const void*, entry))
// The dynamic vertex buffer: space for `count` vertices of `stride`
// bytes (null when refused), given back with the count written, drawn
// as one quad with a program.
ORRERY_DEVICE_CALL(void*, LockDynamicVertices, Own, Locks, (uint32_t, stride), (uint32_t, count))
ORRERY_DEVICE_CALL(void, UnlockDynamicVertices, Own, Unlocks, (uint32_t, written))
ORRERY_DEVICE_CALL(void, DrawDynamicQuad, Plain, Draws, (uint32_t, programKey))
// The device's record of built-in texture `index` (0..23): texture id and
// dimension (0, 0: none).
ORRERY_DEVICE_CALL(void, SetBuiltinTexture, Args, Any, (int32_t, index), (EngineTextureId, textureId), (int32_t, dimension))

// --- Render passes: true when the pass began; one pass at a time.
ORRERY_DEVICE_CALL(bool, BeginRenderPass, Own, BeginsPass, (const DeviceRenderPassDesc&, pass))
ORRERY_DEVICE_CALL(void, EndRenderPass, Plain, EndsPass)
ORRERY_DEVICE_CALL(bool, IsRenderPassActive, Answer, Any)
// --- Deferred work: the payload (at most kDeviceCallbackPayloadMax
// bytes) is copied at once; the callback runs after everything enqueued
// before it and before WaitIdle returns. False (nothing runs) for a null
// callback or a payload too large.
ORRERY_DEVICE_CALL(bool, EnqueueCallback, Own, Any, (DeviceDeferredCallback, callback, optional), (const void*, payload, optional), (uint32_t, size))
// --- Frame callbacks: each runs at every frame phase, in the order added.
// False for a null callback, a (callback, context) pair already added, or
// kDeviceFrameCallbackMax callbacks already there; removal answers whether
// the pair was there.
ORRERY_DEVICE_CALL(bool, AddFrameCallback, Own, Any, (DeviceFrameCallback, callback, optional), (void*, context, optional))
ORRERY_DEVICE_CALL(bool, RemoveFrameCallback, Own, Any, (DeviceFrameCallback, callback, optional), (void*, context, optional))
// --- Pipeline warm-up. A vertex input object for the channel words
// that the mask keeps, and a state object from the bytes of one part of a
// render-state block (a null one for a null part). Pipeline creation runs
// as a device job after the dependency; the answer is the job's fence.
ORRERY_DEVICE_CALL(VertexInputHandle, CreateVertexInput, Own, Any, (const PipelineChannelWords&, channels), (uint32_t, mask))
ORRERY_DEVICE_CALL(StateObjectHandle, CreateStateObject, Own, Any, (DeviceStateKind, kind), (const void*, bytes, optional), (uint32_t, size))
ORRERY_DEVICE_CALL(JobFence, CreatePipelineState, Own, Any, (const DevicePipelineRequest&, request), (JobFence, dependency))
// A transient vertex buffer of count × stride bytes valid until the next
// commit; null when it cannot be had.
ORRERY_DEVICE_CALL(void*, BeginTransientVertices, Args, Any, (uint32_t, stride), (uint32_t, count))
ORRERY_DEVICE_CALL(void, CommitTransientVertices, Own, Any)
// Resolves a multi-sampled surface into its single-sample form (flags 0
// or 4).
ORRERY_DEVICE_CALL(void, ResolveSurface, Own, Any, (const DeviceSurfaceRecord&, surface), (uint32_t, flags))

// --- Draw state that shadow maps and parallel passes set and restore.
// Constant and slope-scaled depth bias of the draws that follow.
ORRERY_DEVICE_CALL(void, SetDepthBias, Args, Any, (float, constant), (float, slopeScaled))
// -1: each draw's own culling; 0: culling off.
ORRERY_DEVICE_CALL(void, SetCullOverride, Args, Any, (int32_t, mode))
// The device's level (-1 to 10), as scripts set it.
ORRERY_DEVICE_CALL(void, SetLevel, Plain, Any, (int32_t, level))
// The second of the device's two integer settings scripts set.
ORRERY_DEVICE_CALL(void, SetSecondIntSetting, Plain, Any, (int32_t, value))
// Stereo view mode 0..3 the draws are made in (0: one view).
ORRERY_DEVICE_CALL(int32_t, GetViewMode, Answer, Any)
ORRERY_DEVICE_CALL(void, SetViewMode, Args, Any, (int32_t, mode))
// Draws go into the faces of a cube.
ORRERY_DEVICE_CALL(uint8_t, GetCubeFlag, Answer, Any)
ORRERY_DEVICE_CALL(void, SetCubeFlag, Args, Any, (uint8_t, value))
ORRERY_DEVICE_CALL(uint8_t, GetDrawFlag, Answer, Any)
ORRERY_DEVICE_CALL(void, SetDrawFlag, Args, Any, (uint8_t, value))
// How many draws the caller is about to issue.
ORRERY_DEVICE_CALL(void, AnnounceDraws, Plain, Any, (uint32_t, count))
// Whether batches hand the device per-draw data.
ORRERY_DEVICE_CALL(bool, UsesPerDrawData, Answer, Any)
// --- Parallel render jobs. The number of jobs `itemCount` pieces of
// work (draws, records, nodes) are best split into, at least 1; sizing
// is the caller's hint passed on (0: none).
ORRERY_DEVICE_CALL(int32_t, GetJobCount, ArgsResult, Any, (uint32_t, itemCount), (uint32_t, sizing))
// The fewest items a job is given.
ORRERY_DEVICE_CALL(uint32_t, GetJobMinimumItems, Answer, Any)
// Runs callback(job, userData) once per job record after the dependency
// (null or empty: none) has completed, each record's deviceContext
// filled first; returns when every job has run. The records stay the
// caller's.
ORRERY_DEVICE_CALL(void, RunRenderJobs, Own, Any, (int32_t, jobCount), (RenderJobCallback, callback, optional), (RenderJobRecord* const*, jobs, optional), (void*, userData, optional), (const JobFence*, dependency, optional))
// --- Direct device access for scripts.
// A buffer of `size` bytes described with its element stride, its kind (1 or
// 2) and three further descriptor values; it starts zeroed.
ORRERY_DEVICE_CALL(BufferHandle, CreateDescribedBuffer, ArgsResult, Any, (uint64_t, size), (uint32_t, stride), (uint32_t, kind), (uint32_t, alignment), (uint32_t, reservedA), (uint32_t, reservedB))
// The buffer's first `size` bytes from data, or the whole buffer zeroed when
// data is null.
ORRERY_DEVICE_CALL(bool, SetBufferData, Own, Any, (BufferHandle, buffer), (const void*, data, optional), (uint64_t, size))
// Each region's bytes go to base + its offset; with mode 0 the regions are
// only checked. False, nothing written, when one leaves the buffer.
ORRERY_DEVICE_CALL(bool, UpdateBufferRegions, Own, Any, (BufferHandle, buffer), (const DeviceBufferRegion*, regions, optional), (int32_t, count), (int64_t, base), (int64_t, reserved), (int32_t, mode))
// The layout id of a vertex channel table (equal tables share one id).
ORRERY_DEVICE_CALL(uint32_t, GetVertexLayout, Own, Any, (const VertexChannelTable&, table))
// An operation on an object the back end knows by its address; the
// recording device answers the address.
ORRERY_DEVICE_CALL(uint64_t, ObjectOperation, Args, Any, (uint64_t, object))
// The object's state; answers the state it had.
ORRERY_DEVICE_CALL(int32_t, SetObjectState, Args, Any, (uint64_t, object), (int32_t, state))
// Hands a property sheet's values to the device; false for none.
ORRERY_DEVICE_CALL(bool, SubmitPropertySheet, Own, Any, (const PropertySheet*, sheet, optional))
// A GPU sample of a trace marker (its address) opens (mode 0: plain) and
// closes around the work submitted between the two calls.
ORRERY_DEVICE_CALL(void, BeginGpuSample, Plain, Any, (uint64_t, marker), (int32_t, mode))
ORRERY_DEVICE_CALL(void, EndGpuSample, Plain, Any, (uint64_t, marker))
// Re-reads the device's settings after an outside change.
ORRERY_DEVICE_CALL(void, Refresh, Plain, Any)
// Runs a slot record (its address, slot index and value) in the given mode.
ORRERY_DEVICE_CALL(void, ExecuteSlotRecord, Plain, Any, (uint64_t, record), (int32_t, index), (int32_t, value), (int32_t, mode))
// The first of the two integer settings (SetSecondIntSetting sets the
// other); the setter answers the value it replaced.
ORRERY_DEVICE_CALL(int32_t, GetIntSetting, Answer, Any)
ORRERY_DEVICE_CALL(int32_t, SetIntSetting, Args, Any, (int32_t, value))
// Which back end the device is.
ORRERY_DEVICE_CALL(int32_t, GetBackendKind, Answer, Any)
// Queues callback(eventId, data) for the device's render path. With
// dataSize 0 the callback gets the address itself, which stays the caller's
// and must outlive the frame; with a positive dataSize (at most
// kDeviceCallbackPayloadMax) the device copies that many bytes at once and
// the callback gets its copy, so the caller's record may go away. A negative
// or too large size, or null data with a size, queues nothing.
ORRERY_DEVICE_CALL(void, QueueRenderCallback, Own, Any, (RenderEventCallback, callback), (int32_t, eventId), (void*, data, optional), (int32_t, dataSize))
