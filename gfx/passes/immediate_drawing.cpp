/*
 * Forwards script-issued draws to the current graphics device, which is looked up anew on every
 * call and never stored. The capability check is separate: the draw routines do not run it, so a
 * caller has to do so first. They do not read the shared context word either; it takes effect only
 * when a caller passes it as the context argument.
 */
#include "gfx/passes/immediate_drawing.h"

#include <string>

#include "gfx/device/graphics_device.h"
#include "gfx/gfx_report.h"
#include "services/logging/log_report.h"

namespace orrery {

uint32_t g_drawContextWord = 0;

namespace {
constexpr uint32_t kFeatureScriptBuffers = 1u << 0;
}  // namespace

// Reports on every failing call, not just the first. A null message becomes an empty prefix.
bool Device_CheckCapability(const char* message) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device != nullptr && (device->GetCapabilities().featureBits & kFeatureScriptBuffers) != 0) return true;
    Gfx_Report(kLogKindError, 0,
               std::string(message != nullptr ? message : "") + ": the graphics device cannot draw from script buffers");
    return false;
}

void DeviceDraw_Procedural(uint32_t context, int32_t topology, int32_t vertexCount, int32_t instanceCount) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->DrawProcedural(context, topology, vertexCount, instanceCount);
}

void DeviceDraw_Indexed(uint32_t context, int32_t topology, BufferHandle indices, int32_t indexCount,
                        int32_t instanceCount, int32_t baseVertex) {
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->DrawProceduralIndexed(context, topology, indices, indexCount, instanceCount, baseVertex);
}

// Takes no context word, unlike the other three routines.
void DeviceDraw_Indirect(int32_t topology, BufferHandle arguments, uint32_t offset) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->DrawProceduralIndirect(topology, arguments, offset);
}

void DeviceDraw_IndirectOnContext(uint32_t context, int32_t topology, BufferHandle indices, BufferHandle arguments,
                                  uint32_t offset) {
    if (GraphicsDevice* device = GetGraphicsDevice())
        device->DrawProceduralIndirectOnContext(context, topology, indices, arguments, offset);
}

}  // namespace orrery
