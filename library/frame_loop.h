// One frame of the engine as the host drives it: the clocks and the frame
// counter advance, the scene's 2D space takes the fixed steps the frame's
// time covers, the update passes run, then the timed callbacks that are
// due, then the engine's update hook, then one device frame in which every
// enabled camera is drawn and the screen overlay goes over it. Main thread.
#pragma once

#include <cstdint>

namespace orrery {

// Returns the timed callbacks that were due (and ran, or were dropped with a
// target that is gone).
int32_t Library_RunFrame(double seconds);

// What the last Library_RunFrame drew.
struct LibraryFrameStats {
    int32_t camerasRendered = 0;
    int32_t drawCalls = 0;     // counted on the recording device; 0 on a host's device
    uint64_t deviceFrame = 0;  // the recording device's number of the frame
    uint64_t drawRecordBytes = 0;  // what the cameras' scene draws built for their renderers
};
const LibraryFrameStats& Library_LastFrameStats();

// Start-up step: the clocks start at 0 with frame 0; shutdown sets them back.
bool FrameClock_Start();
void FrameClock_Stop();

}  // namespace orrery
