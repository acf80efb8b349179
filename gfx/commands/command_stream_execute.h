// Running a recorded command list on the graphics device: the renderer does
// this when a camera reaches an event the list is attached to. The whole
// list is checked before anything runs, so a forged or corrupted list runs
// no command at all rather than the part before the fault.
//
//   CommandStreamExecution run = CommandStream_Execute(list, GetGraphicsDevice());
//   run.executed;   // records that reached the device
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
//   5, 6 indirect draws         the matrix, then the procedural indirect draw
//                               from the argument buffer (6: with its index
//                               buffer and the material's context)
// Every other record is state the replaying side keeps no use for yet
// (draws of renderer objects, target bindings, parameters, markers): it is
// counted as walked and does nothing. A buffer named by a record that no live
// buffer object holds any more, or an object id that no longer resolves,
// skips that record.
//
// Main thread (the render thread), inside the device's frame for the draws.
#pragma once

#include <cstdint>

#include "gfx/commands/command_stream_replay.h"

namespace orrery {

class GraphicsDevice;
struct CommandStream;

struct CommandStreamExecution {
    ReplayResult walk;  // the check of the whole list
    uint32_t executed;  // records that made device calls
};

// A null list or device, or a list that fails the check, runs nothing; a
// failed check is logged once per call with the list's name.
CommandStreamExecution CommandStream_Execute(const CommandStream* list, GraphicsDevice* device);

}  // namespace orrery
