// Running a recorded command list on the graphics device: the renderer does
// this when a camera reaches an event the list is attached to. The whole
// list is checked before anything runs, so a forged or corrupted list runs
// no command at all rather than the part before the fault.
//
//   CommandStreamExecution run = CommandStream_Execute(list, GetGraphicsDevice());
//   run.executed;   // records that reached the device or changed state
//
// What reaches the device, by the recording operation that made the record:
//   37 pixel rectangle A        SetViewport {x, y, width, height}
//   38 pixel rectangle B        SetScissorRect; 39 (marker B) DisableScissor
//   16 buffer data              UpdateBuffer at the destination offset
//   17 buffer word              SetBufferCounterValue
//   31 buffer pair and offset   CopyBufferCounter (source, destination, offset)
//   18 dispatch                 the compute program's dispatch, direct or from
//                               its argument buffer (a kernel outside the
//                               program's table dispatches nothing)
//   27 named dispatch           DispatchCompute / DispatchComputeIndirect with
//                               the name's property id as the kernel
//   3, 4 draw counts            the matrix as world matrix, then a procedural
//                               draw: {topology, vertex count, instance count}
//                               (code 4: index buffer, index count, instance
//                               count, base vertex); the material's id is the
//                               draw's context
//   1 draw with a matrix        the material's pass (index B) set up
//                               (ApplyPassState) and its values
//                               (SetMaterialPropertySheet), the matrix as
//                               world matrix, then sub-mesh index A of the
//                               mesh from its own device buffers
//                               (DrawStreams); a pass the shader does not
//                               draw draws nothing
//   5, 6 indirect draws         the matrix, then the procedural indirect draw
//                               from the argument buffer (6: with its index
//                               buffer and the material's context)
//   33 render-target set-up     SetRenderTargets with the colour and depth
//                               targets, mip, face and slice and the four
//                               actions as recorded, then the target's
//                               viewport (as every bind sets it)
//   32 target binding           the same for one target: its colour and
//                               depth surfaces at the record's mip, face and
//                               slice with its four actions
//   34 slot target              SetRandomWriteTexture at the slot
// A target is a render texture (kind 20; its surfaces are made on first
// bind), the display for kinds 2 and 3 or a texture id of 0; a record naming
// anything else is skipped.
//
// What changes engine state that later work reads, with no device call of
// its own:
//   60 global keyword           the engine's switch of that id on or off
//                               (id -1, a name never created: nothing)
//   62, 63 object keyword       the local switch of a material, compute or
//                               dispatch program (an index outside its
//                               space: nothing)
//   11 object parameter         the compute program's parameter of that id
//   25 object parameter B       the dispatch program's parameter of that id
//   48, 49, 50 id values        the global shader float, vector or matrix of
//                               that id, through the globals the caller hands
//                               in (none: skipped)
// Every other record is state the replaying side keeps no use for yet
// (the object draws 8 and 9, whose drawn object and parameter nothing names;
// the texture copies 40 and 41, whose words nothing names; the raw values 10
// and 93; markers): it is
// counted as walked and does nothing. A buffer named by a record that no live
// buffer object holds any more, or an object id that no longer resolves (or
// names an object of another class), skips that record.
//
// Main thread (the render thread), inside the device's frame for the draws.
#pragma once

#include <cstdint>

#include "gfx/commands/command_stream_replay.h"

namespace orrery {

class GraphicsDevice;
struct CommandStream;

// The engine's global shader values, which live above the graphics layer:
// the renderer hands its own setters in.
struct CommandReplayGlobals {
    void (*setFloat)(int32_t id, float value) = nullptr;
    void (*setVector)(int32_t id, const float* value4) = nullptr;
    void (*setMatrix)(int32_t id, const float* value16) = nullptr;
};

struct CommandStreamExecution {
    ReplayResult walk;  // the check of the whole list
    uint32_t executed;  // records that made device calls or changed engine state
};

// A null list or device, or a list that fails the check, runs nothing; a
// failed check is logged once per call with the list's name.
CommandStreamExecution CommandStream_Execute(const CommandStream* list, GraphicsDevice* device,
                                             const CommandReplayGlobals* globals = nullptr);

}  // namespace orrery
