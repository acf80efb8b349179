// Beginning and ending a render pass described by attachments and
// subpasses. Each attachment names its target by identifier; the set-up
// resolves identifiers to device surfaces (creating render texture surfaces
// on demand), checks each attachment against its role, makes transient
// render textures for attachments without a target, converts the subpasses
// into device records and asks the device to begin. Every failure is one
// report naming the pass and the attachment, and the pass does not begin.
// Render thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "gfx/device/render_surface.h"

namespace orrery {

class RenderTargetTexture;

// Identifier kinds.
inline constexpr int32_t kTargetIdNamedTemporary = -4;  // a named temporary of the pass context
inline constexpr int32_t kTargetIdSurface = -3;         // a surface given directly
inline constexpr int32_t kTargetIdInstance = -2;        // a render texture by instance id
inline constexpr int32_t kTargetIdCurrent = 2;          // the device's current target pair
inline constexpr int32_t kTargetIdOther = 3;            // the device's other built-in target
inline constexpr int32_t kTargetIdNone = 0;

struct RenderTargetIdentifier {
    int32_t kind = kTargetIdNone;
    int32_t nameId = 0;
    uint32_t instanceId = 0;
    DeviceSurfaceRecord* surface = nullptr;
};

// Actions below 0 are missing; the set-up chooses them for transients.
inline constexpr int32_t kActionMissing = -1;

struct RenderPassAttachment {
    int32_t loadAction = 0;
    int32_t storeAction = 0;
    int32_t format = 0;  // texture format code, 0: none
    RenderTargetIdentifier target;
    RenderTargetIdentifier resolveTarget;
    // Copied into the device record's flag word: 4 bits at 20, 4 at 24, 4 at 28.
    uint8_t packedActions[3] = {};
};

// A subpass as passes describe it.
struct RenderPassSubpass {
    int32_t colors[8];
    int32_t colorCount;
    int32_t inputs[8];
    int32_t inputCount;
    int32_t flags;  // bits 1..5 go to the device's bits 0..4
};
static_assert(sizeof(RenderPassSubpass) == 76);

struct RenderPassContext {
    struct Temporary {
        int32_t nameId;
        RenderTargetTexture* texture;
    };
    std::vector<Temporary> temporaries;
};

// A render pass as scripts set it up from attachments; the stored pass
// description of the pipeline-state catalog is RenderPassDesc.
struct RenderPassSetupDesc {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t sampleCount = 1;
    std::vector<RenderPassAttachment> attachments;
    std::vector<RenderPassSubpass> subpasses;
    int32_t depthIndex = -1;
    int32_t specialIndex = -1;
    // Of a depth attachment with a target: the colour surface of a
    // depth-only texture, and the texture's retained surface, kept alive
    // until the pass ends.
    DeviceSurfaceRecord* depthOnlyColor = nullptr;
    SurfaceRef depthRetained;
    // Transient render textures the set-up made; returned at the end.
    std::vector<RenderTargetTexture*> transients;
    // The records the device was given.
    std::vector<DeviceAttachmentRecord> deviceAttachments;
    std::vector<DeviceSubpassRecord> deviceSubpasses;
};

DeviceSurfaceRecord* RenderTargetIdentifier_GetSurface(RenderPassContext* context,
                                                       const RenderTargetIdentifier& id, bool depth,
                                                       bool resolved);
// The colour surface of a depth-only target, null otherwise.
DeviceSurfaceRecord* RenderTargetIdentifier_GetColorSurfaceOfDepthOnly(RenderPassContext* context,
                                                                       const RenderTargetIdentifier& id);
// The retained surface of the texture a named temporary or an instance id
// names (an instance's surfaces are created first); null for other kinds.
RenderSurface* RenderTargetIdentifier_GetRetainedSurface(RenderPassContext* context,
                                                         const RenderTargetIdentifier& id);
bool RenderPassAttachment_Validate(const RenderPassAttachment& attachment, const std::string& passName,
                                   int32_t index, bool isDepth, bool isSpecial);
RenderTargetTexture* RenderPass_CreateTransientTexture(const RenderPassSetupDesc& pass,
                                                       const RenderPassAttachment& attachment, bool isDepth);
bool RenderPass_ConfigureAttachments(RenderPassSetupDesc* pass, RenderPassContext* context);
// A colour index of a multi-sampled surface that is not bound multi-sampled
// is refused on devices that resolve such surfaces separately and cannot
// resolve in a subpass.
bool RenderPass_ConfigureSubpasses(RenderPassSetupDesc* pass);
bool RenderPass_Begin(RenderPassSetupDesc* pass, RenderPassContext* context);
// Ends the device's pass and returns every transient texture to the pool.
void RenderPass_End(RenderPassSetupDesc* pass, RenderPassContext* context);

}  // namespace orrery
