/*
 * Turns a render pass description into the records a graphics device begins a pass from, and
 * undoes that at the end. RenderPass_Begin first ends whatever is open, then runs the attachment
 * stage, which resolves or creates surfaces, and after it the subpass stage, which reads those
 * surfaces. The state lives in the RenderPassSetupDesc: transient textures and the retained depth
 * surface stay there until RenderPass_End, or the next begin, drops them. When a stage fails,
 * RenderPass_Begin releases what the stages had gathered and returns false.
 */
#include "gfx/targets/render_pass_setup.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfx_report.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "image/texture_format_table.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Equals the length of the colour and input arrays in RenderPassSubpass. The conversion loops
// index those arrays up to a count checked against this value, so the two have to change together.
constexpr int32_t kMaxSubpassAttachments = 8;
constexpr uint32_t kScaledSizeFlags = kSurfaceFlagSizeScaled | kSurfaceFlagSurfaceSized;

void PassError(const std::string& pass, int32_t index, const std::string& what) {
    Gfx_Report(kLogKindError, 0,
               "Render pass '" + pass + "', attachment " + std::to_string(index) + ": " + what);
}
void PassWarning(const std::string& pass, int32_t index, const std::string& what) {
    Gfx_Report(kLogKindWarning, 0,
               "Render pass '" + pass + "', attachment " + std::to_string(index) + ": " + what);
}

std::string FormatText(int32_t format) { return "format " + std::to_string(format); }

bool IsDepthFormat(int32_t format) {
    return (TextureFormatTable_Entry(uint32_t(format)).flags & (kFormatFlagDepth | kFormatFlagStencil)) != 0;
}

// Finds the render texture behind an identifier; the surface, current and other kinds have none
// and give null. The result is borrowed. An instance gets its surfaces created here if it has
// none, while a named temporary is returned as it is, so its surfaces must exist already.
RenderTargetTexture* TextureOf(RenderPassContext* context, const RenderTargetIdentifier& id) {
    if (id.kind == kTargetIdNamedTemporary) {
        if (context == nullptr) return nullptr;
        for (const RenderPassContext::Temporary& t : context->temporaries)
            if (t.nameId == id.nameId) return t.texture;
        return nullptr;
    }
    if (id.kind == kTargetIdInstance) {
        if (id.instanceId == 0) {
            Gfx_Report(kLogKindError, 0, "A render target identifier names instance id 0");
            return nullptr;
        }
        // The identifier stores the id unsigned while the lookup takes a signed one; the cast
        // restores the sign, so 0xFFFFFFFE looks up -2.
        const int32_t instanceId = int32_t(id.instanceId);
        auto* texture = dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&instanceId));
        if (texture != nullptr && !texture->HasSurfaces()) RenderTargetTexture_CreateSurfaces(texture);
        return texture;
    }
    return nullptr;
}

// Marks an unused attachment slot. The name and instance ids are not compared, since a kind of 0
// leaves them without effect. An action of -1 counts as set, so an attachment whose actions are
// missing is still processed.
bool IsAllZero(const RenderPassAttachment& a) {
    return a.loadAction == 0 && a.storeAction == 0 && a.format == 0 && a.target.kind == 0 &&
           a.target.surface == nullptr && a.resolveTarget.kind == 0 && a.packedActions[0] == 0 &&
           a.packedActions[1] == 0 && a.packedActions[2] == 0;
}

}  // namespace

// Resolves an identifier to a borrowed device surface, or null. The depth flag picks the depth or
// colour half of a texture or of the built-in pair, but has no effect on a surface given directly.
DeviceSurfaceRecord* RenderTargetIdentifier_GetSurface(RenderPassContext* context,
                                                       const RenderTargetIdentifier& id, bool depth,
                                                       bool resolved) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    switch (id.kind) {
        case kTargetIdNamedTemporary:
        case kTargetIdInstance: {
            RenderTargetTexture* texture = TextureOf(context, id);
            if (texture == nullptr) return nullptr;
            if (resolved && texture->IsMultisampled())
                return depth ? RenderSurface_DeviceRecord(texture->depthResolveSurface.get())
                             : RenderSurface_DeviceRecord(texture->colorResolveSurface.get());
            return depth ? RenderSurface_DeviceRecord(texture->depthSurface.get())
                         : RenderSurface_DeviceRecord(texture->colorSurface.get());
        }
        case kTargetIdSurface:
            return id.surface;
        case kTargetIdCurrent:
        case kTargetIdOther:
            if (device == nullptr) return nullptr;
            return depth ? device->GetDefaultDepthSurface() : device->GetDefaultColorSurface();
        default:
            Gfx_Report(kLogKindError, 0, "Invalid render target identifier kind " + std::to_string(id.kind));
            return nullptr;
    }
}

DeviceSurfaceRecord* RenderTargetIdentifier_GetColorSurfaceOfDepthOnly(RenderPassContext* context,
                                                                       const RenderTargetIdentifier& id) {
    if (id.kind == kTargetIdCurrent || id.kind == kTargetIdOther) {
        GraphicsDevice* device = GetCurrentGraphicsDevice();
        return device != nullptr ? device->GetDefaultColorSurface() : nullptr;
    }
    RenderTargetTexture* texture = TextureOf(context, id);
    return texture != nullptr && texture->IsDepthOnly()
               ? RenderSurface_DeviceRecord(texture->colorSurface.get())
               : nullptr;
}

RenderSurface* RenderTargetIdentifier_GetRetainedSurface(RenderPassContext* context,
                                                         const RenderTargetIdentifier& id) {
    if (id.kind != kTargetIdNamedTemporary && id.kind != kTargetIdInstance) return nullptr;
    RenderTargetTexture* texture = TextureOf(context, id);
    return texture != nullptr ? texture->GetRetainedSurface() : nullptr;
}

bool RenderPassAttachment_Validate(const RenderPassAttachment& a, const std::string& pass, int32_t index,
                                   bool isDepth, bool isSpecial) {
    // A blank slot passes in any role, ahead of the checks below, which it could fail: a blank
    // special attachment has no target, for instance.
    if (IsAllZero(a)) return true;
    // Format 0 skips this test. The comparison refuses both mismatches: a colour format in the
    // depth role and a depth format in any other.
    if (a.format != 0 && isDepth != IsDepthFormat(a.format)) {
        PassError(pass, index,
                  FormatText(a.format) + (isDepth ? " is not a depth format"
                                                  : " is a depth format, which only the "
                                                    "depth attachment may use"));
        return false;
    }
    if (isSpecial) {
        const uint32_t special = GetGraphicsDeviceCapabilities().specialAttachmentFormat;
        if (uint32_t(a.format) != special || a.loadAction != 0 || a.target.kind == kTargetIdNone ||
            a.resolveTarget.kind != kTargetIdNone) {
            PassError(pass, index,
                      FormatText(a.format) + " does not fit the special attachment (format " +
                          std::to_string(special) + ", load action 0, a target and no resolve target)");
            return false;
        }
    }
    return true;
}

// Takes a texture from the temporary pool, sized and sampled like the pass, for an attachment
// without a target. The caller owes it back to the pool; when the result is null, the texture has
// already been returned.
RenderTargetTexture* RenderPass_CreateTransientTexture(const RenderPassSetupDesc& pass,
                                                       const RenderPassAttachment& attachment, bool isDepth) {
    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    desc.width = std::max(pass.width, 1);
    desc.height = std::max(pass.height, 1);
    desc.sampleCount = std::max(pass.sampleCount, 1);
    desc.mipCount = 1;
    desc.flags = 0;
    if (desc.sampleCount > 1) desc.flags |= isDepth ? 0x20u : 0x80u;
    // A depth format goes into the depth field even when the caller did not pass the depth role;
    // through RenderPass_ConfigureAttachments that mix is refused earlier.
    if (isDepth || IsDepthFormat(attachment.format)) {
        desc.colorFormat = 0;
        desc.depthFormat = attachment.format;
    } else {
        desc.colorFormat = attachment.format;
        desc.depthFormat = 0;
    }
    RenderTargetTexture* texture = TemporaryTargetPool_Get(desc);
    if (!RenderTargetTexture_CreateSurfaces(texture)) {
        TemporaryTargetPool_Release(texture);
        return nullptr;
    }
    return texture;
}

// Builds one device record per attachment, at the same index, so that subpass indices apply to
// both lists. It may rewrite actions in the pass itself. On false the records are partly filled
// and transients may have been taken; RenderPass_Begin then cleans up through RenderPass_End.
bool RenderPass_ConfigureAttachments(RenderPassSetupDesc* pass, RenderPassContext* context) {
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    pass->deviceAttachments.assign(pass->attachments.size(), DeviceAttachmentRecord{});
    pass->depthOnlyColor = nullptr;
    pass->depthRetained.Reset();
    for (size_t i = 0; i < pass->attachments.size(); ++i) {
        RenderPassAttachment& a = pass->attachments[i];
        const int32_t index = int32_t(i);
        const bool isDepth = index == pass->depthIndex;
        const bool isSpecial = index == pass->specialIndex;
        if (!RenderPassAttachment_Validate(a, pass->name, index, isDepth, isSpecial)) return false;
        if (IsAllZero(a)) continue;
        DeviceAttachmentRecord& record = pass->deviceAttachments[i];
        // The masks keep the low four bits of each value so that neighbours cannot overlap: packed
        // actions 1, 2 and 3 give 0x32100000.
        record.flags = uint32_t(a.packedActions[0] & 0xF) << 20 | uint32_t(a.packedActions[1] & 0xF) << 24 |
                       uint32_t(a.packedActions[2] & 0xF) << 28;
        DeviceSurfaceRecord* surface = nullptr;
        if (a.target.kind != kTargetIdNone) {
            surface = RenderTargetIdentifier_GetSurface(context, a.target, isDepth, false);
            if (isDepth) {
                pass->depthOnlyColor = RenderTargetIdentifier_GetColorSurfaceOfDepthOnly(context, a.target);
                // Holding a reference lets the texture drop its retained surface while the pass is
                // open without the surface going away.
                pass->depthRetained =
                    SurfaceRef(RenderTargetIdentifier_GetRetainedSurface(context, a.target));
            }
            if (surface != nullptr) {
                const int32_t wanted = isSpecial ? 1 : pass->sampleCount;
                if (surface->sampleCount != wanted) {
                    PassError(pass->name, index,
                              "the target has " + std::to_string(surface->sampleCount) +
                                  " samples, the pass " + std::to_string(wanted));
                    return false;
                }
            }
        } else if (caps.memorylessAttachments != 0 && a.resolveTarget.kind != kTargetIdNone &&
                   a.storeAction == 0) {
            if (isDepth) {
                PassError(pass->name, index, "a depth attachment cannot resolve without a target");
                return false;
            }
            // Nothing is stored and the device supports memoryless attachments, so the resolve
            // target's own surface goes into the record and no transient texture is taken.
            surface = RenderTargetIdentifier_GetSurface(context, a.resolveTarget, false, false);
        } else {
            // The defaults are written back into the pass, so beginning it again does not repeat
            // the warnings.
            if (a.loadAction < 0) {
                a.loadAction = kLoadActionDontCare;
                PassWarning(pass->name, index, "no load action given; its contents are not loaded");
            }
            if (a.storeAction < 0) {
                a.storeAction = kStoreActionDontCare;
                PassWarning(pass->name, index, "no store action given; its contents are not stored");
            } else if (a.storeAction == kStoreActionStoreAndResolve) {
                // A transient texture returns to the pool when the pass ends, so stored contents
                // would have no owner; the resolve half is kept.
                a.storeAction = kStoreActionResolve;
                PassWarning(pass->name, index, "a transient attachment can only resolve, not store");
            }
            if (RenderTargetTexture* transient = RenderPass_CreateTransientTexture(*pass, a, isDepth)) {
                // Recorded before the surface is checked, so a failure further down still returns
                // the texture to the pool through RenderPass_End.
                pass->transients.push_back(transient);
                surface = isDepth ? RenderSurface_DeviceRecord(transient->depthSurface.get())
                                  : RenderSurface_DeviceRecord(transient->colorSurface.get());
            }
        }
        if (surface == nullptr) {
            PassError(pass->name, index,
                      "no surface for " + FormatText(a.format) + " with " +
                          std::to_string(pass->sampleCount) + " samples");
            return false;
        }
        record.surface = surface;
        record.loadAction = a.loadAction;
        record.storeAction = a.storeAction;
    }
    return true;
}

// Checks and converts the subpasses into device records, stopping at the first offender. Runs
// after the attachment stage, because the multi-sample check reads the surfaces recorded there.
bool RenderPass_ConfigureSubpasses(RenderPassSetupDesc* pass) {
    const int32_t attachments = int32_t(pass->attachments.size());
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    const bool needsBoundMultisample = caps.separateMultisampleResolve != 0 && caps.subpassResolve == 0;
    pass->deviceSubpasses.assign(pass->subpasses.size(), DeviceSubpassRecord{});
    auto refuse = [&](size_t subpass, const std::string& what) {
        Gfx_Report(kLogKindError, 0,
                   "Render pass '" + pass->name + "', subpass " + std::to_string(subpass) + ": " + what +
                       " (the pass has " + std::to_string(attachments) + " attachments)");
        return false;
    };
    for (size_t s = 0; s < pass->subpasses.size(); ++s) {
        const RenderPassSubpass& source = pass->subpasses[s];
        // Counts beyond the eight slots would read past the source arrays.
        if (source.colorCount < 0 || source.colorCount > kMaxSubpassAttachments)
            return refuse(s, "colour count " + std::to_string(source.colorCount) + " is not between 0 and 8");
        if (source.inputCount < 0 || source.inputCount > kMaxSubpassAttachments)
            return refuse(s, "input count " + std::to_string(source.inputCount) + " is not between 0 and 8");
        DeviceSubpassRecord& out = pass->deviceSubpasses[s];
        // Drops bit 0 and moves bits 1 to 5 down by one: 0x3F becomes 0x1F and 0x2 becomes 0x1.
        out.flags = uint8_t((uint32_t(source.flags) >> 1) & 0x1F);
        out.colorCount = uint8_t(source.colorCount);
        out.inputCount = uint8_t(source.inputCount);
        for (int32_t c = 0; c < source.colorCount; ++c) {
            if (source.colors[c] < 0 || source.colors[c] >= attachments)
                return refuse(
                    s, "colour index " + std::to_string(source.colors[c]) + " is outside the attachments");
            const size_t index = size_t(source.colors[c]);
            // The records may be fewer than the attachments when this stage is called on its own;
            // a surface not yet known skips the multi-sample check.
            const DeviceSurfaceRecord* surface =
                index < pass->deviceAttachments.size() ? pass->deviceAttachments[index].surface : nullptr;
            if (needsBoundMultisample && surface != nullptr && surface->sampleCount > 1 &&
                (surface->flags & kSurfaceFlagNoResolve) == 0)
                return refuse(s, "colour index " + std::to_string(source.colors[c]) +
                                     " is multi-sampled but not bound multi-sampled");
            out.colors[c] = source.colors[c];
        }
        for (int32_t c = 0; c < source.inputCount; ++c) {
            if (source.inputs[c] < 0 || source.inputs[c] >= attachments)
                return refuse(
                    s, "input index " + std::to_string(source.inputs[c]) + " is outside the attachments");
            out.inputs[c] = source.inputs[c];
        }
    }
    return true;
}

bool RenderPass_Begin(RenderPassSetupDesc* pass, RenderPassContext* context) {
    // An unfinished earlier pass is closed first; otherwise the attachment stage would add
    // transients to a list still holding the old ones.
    RenderPass_End(pass, nullptr);
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return false;
    if (!RenderPass_ConfigureAttachments(pass, context) || !RenderPass_ConfigureSubpasses(pass)) {
        RenderPass_End(pass, context);
        return false;
    }
    DeviceRenderPassDesc desc;
    desc.width = pass->width;
    desc.height = pass->height;
    desc.attachments = pass->deviceAttachments.data();
    desc.attachmentCount = int32_t(pass->deviceAttachments.size());
    desc.subpasses = pass->deviceSubpasses.data();
    desc.subpassCount = int32_t(pass->deviceSubpasses.size());
    device->BeginRenderPass(desc);
    const DeviceSurfaceRecord* first =
        pass->deviceAttachments.empty() ? nullptr : pass->deviceAttachments[0].surface;
    // The first attachment alone decides the viewport. Its size is worked out for the mip level
    // currently bound, so a size-scaled 256 by 128 surface at mip 2 without a scaler gives 64 by
    // 32. Other surfaces leave the viewport untouched here.
    if (first != nullptr && (first->flags & kScaledSizeFlags) != 0) {
        int32_t width = 0, height = 0;
        DeviceSurface_PixelSize(*first, GfxDevice_GetCurrentMip(device), &width, &height);
        device->SetViewport({0, 0, width, height});
    }
    return device->IsRenderPassActive();
}

// Can be called with nothing open, as RenderPass_Begin does: the lists are then empty. It ends
// whichever pass the device has open, without matching it to this description. Textures go back
// after the device has ended the pass, because the pool may hand them out again.
void RenderPass_End(RenderPassSetupDesc* pass, RenderPassContext* /*context*/) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device != nullptr && device->IsRenderPassActive()) device->EndRenderPass();
    for (RenderTargetTexture* texture : pass->transients) TemporaryTargetPool_Release(texture);
    pass->transients.clear();
    pass->depthOnlyColor = nullptr;
    pass->depthRetained.Reset();
}

}  // namespace orrery
