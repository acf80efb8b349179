// What immediate-mode and procedural draws issued by scripts share: the
// draw-context word every such draw hands the device (it names the program
// the device draws the primitives with; 0 is the device's default), the
// capability check in front of procedural draws and the draw routines.
// Main thread.
//
//   if (Device_CheckCapability("Graphics.DrawProcedural"))
//       DeviceDraw_Procedural(g_drawContextWord, topology, vertexCount, instanceCount);
#pragma once

#include <cstdint>

#include "gfx/device/device_handles.h"

namespace orrery {

extern uint32_t g_drawContextWord;

// Procedural draws read script buffers: a device without buffers of usage
// modes 2 and above (feature bit 0) cannot draw them. False after reporting
// the message (an error) when the device lacks it or there is no device.
bool Device_CheckCapability(const char* message);

// The draw routines: each is the device's call with the arguments as given;
// nothing without a device.
void DeviceDraw_Procedural(uint32_t context, int32_t topology, int32_t vertexCount, int32_t instanceCount);
void DeviceDraw_Indexed(uint32_t context, int32_t topology, BufferHandle indices, int32_t indexCount,
                        int32_t instanceCount, int32_t baseVertex);
void DeviceDraw_Indirect(int32_t topology, BufferHandle arguments, uint32_t offset);
void DeviceDraw_IndirectOnContext(uint32_t context, int32_t topology, BufferHandle indices, BufferHandle arguments,
                                  uint32_t offset);

}  // namespace orrery
