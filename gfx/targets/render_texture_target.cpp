/*
 * Lets a render texture serve as the object a bind asks for its surfaces, and binds single cube
 * faces. The adapter holds a pointer to its texture and looks up size and surfaces at each call,
 * so it stays valid when the surfaces are destroyed and made again. A texture can carry one
 * adapter made on demand, while the face bind builds a short-lived one on the stack.
 */
#include "gfx/targets/render_texture_target.h"

#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "services/logging/log_report.h"

namespace orrery {

RenderTargetObject* RenderTargetTexture_GetTargetPart(RenderTargetTexture* texture) {
    if (texture == nullptr) return nullptr;
    if (texture->targetPart == nullptr) {
        // The object is built in place in a block from the label allocator, so it must be ended by
        // a destructor call and MemoryLabel_Release, not by delete.
        void* block = MemoryLabel_Allocate(sizeof(RenderTextureTarget), alignof(RenderTextureTarget), Object_Label(texture),
                                           __FILE__, __LINE__);
        texture->targetPart = new (block) RenderTextureTarget(texture);
    }
    return texture->targetPart;
}

void RenderTargetTexture_ReleaseTargetPart(RenderTargetTexture* texture) {
    RenderTargetObject* part = texture->targetPart;
    if (part == nullptr) return;
    // Cleared first, so a later ask makes a new part instead of returning the released one. The
    // texture must still be alive here, because its label is needed for the release.
    texture->targetPart = nullptr;
    part->~RenderTargetObject();
    MemoryLabel_Release(part, Object_Label(texture), __FILE__, __LINE__);
}

int32_t RenderTextureTarget::GetWidth() { return RenderTargetTexture_GetWidth(texture_); }

int32_t RenderTextureTarget::GetHeight() { return RenderTargetTexture_GetHeight(texture_); }

bool RenderTextureTarget::ensureCreated() { return RenderTargetTexture_CreateSurfaces(texture_); }

void RenderTextureTarget::fillRenderTargetSetup(RenderTargetSetup* setup, int32_t mipLevel, int32_t cubeFace,
                                                int32_t depthSlice, uint32_t flags) {
    DeviceSurfaceRecord* color = RenderSurface_DeviceRecord(texture_->colorSurface.get());
    // A depth-only texture passes a count of 0 even if it has a colour record.
    const int32_t colorCount = texture_->IsDepthOnly() || color == nullptr ? 0 : 1;
    BindRenderTargetsFull(setup, colorCount, &color, RenderSurface_DeviceRecord(texture_->depthSurface.get()),
                          mipLevel, cubeFace, depthSlice, flags);
}

void RenderTargetSurfaces_BindFace(RenderTargetTexture* target, int32_t level, int32_t face, int32_t slice,
                                   uint32_t flags) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    RenderTargetSetup setup;
    RenderSurface* color = target != nullptr ? target->colorSurface.get() : nullptr;
    if (target != nullptr && RenderSurface_IsCreated(color)) {
        RenderTextureTarget bound(target);
        bound.fillRenderTargetSetup(&setup, level, face, slice, flags);
        BindRenderTargets(setup, &bound, flags);
        return;
    }
    // A null target gets here without a colour and is not reported; the current surfaces are then
    // bound again with the given level, face and slice.
    if (color != nullptr) {
        LogRecord record;
        const std::string message = "Cube render texture '" + std::string(target->GetName()) +
                                    "' is drawn into before its surfaces were created";
        // The record holds a bare pointer into message, so the string must outlive the LogReport
        // call.
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.mode = kLogKindValueWarning;
        record.instanceId = target->instanceId;
        LogReport(record);
    }
    DeviceSurfaceRecord* current = device->GetCurrentColorSurface();
    BindRenderTargetsFull(&setup, 1, &current, device->GetCurrentDepthSurface(), level, face, slice, flags);
    BindRenderTargets(setup, nullptr, flags);
}

bool RenderTargetTexture_PrepareFaceRender(RenderTargetTexture* texture, uint32_t faceMask, bool create) {
    if (texture == nullptr || faceMask == 0) return false;
    // Creation is tried just when surfaces are missing and create is set. The mask is tested for
    // zero alone, so one face or six give the same result.
    return texture->HasSurfaces() || (create && RenderTargetTexture_CreateSurfaces(texture));
}

}  // namespace orrery
