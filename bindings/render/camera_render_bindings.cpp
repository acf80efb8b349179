#include "bindings/render/camera_render_bindings.h"

#include <cstdint>

#include "gfx/shader_resource.h"
#include "scripting/command_buffer_wrappers.h"
#include "core/strings/short_string.h"
#include "gfx/commands/command_stream.h"
#include "gfx/render_settings.h"
#include "render/camera/camera.h"
#include "render/camera/camera_events.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_target_ops.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

// The source lines the two refusals are filed under.
constexpr int32_t kNullTargetLine = 5455;
constexpr int32_t kNullSourceCameraLine = 5541;
constexpr uint16_t kStateEntriesLabel = 77;
// Command lists attached without a kind run as kind 3.
constexpr uint32_t kDefaultSubmissionKind = 3;
// The render with an override shader: per-frame flags.
constexpr uint32_t kOverrideRenderFlags = kRenderFlagPerFrame;

// A command list's submission kind is its execution-flags word, as for the
// lists attached to lights.
void Attach(Camera* c, int32_t event, CommandStream* buffer, uint32_t kind) {
    if (buffer == nullptr) return;
    buffer->executionFlags = kind;
    CameraEvents_Add(&c->commandBufferLists, event, buffer, kCameraEventAppend);
}

}  // namespace

// Renders on demand.
bool Camera_RenderIntoTarget(Camera* c, EngineObject* target, int32_t selector) {
    if (target == nullptr) {
        LogReport_Simple("A camera cannot render into a null target texture", __FILE__, kNullTargetLine);
        return false;
    }
    return ::orrery::Camera_RenderToTexture(c, target, static_cast<uint32_t>(selector), nullptr, 0, 1, 2);
}
void Camera_RenderImmediately(Camera* c) { ::orrery::Camera_RenderNow(c); }
bool Camera_RenderModeA(Camera* c, EngineObject* target, uint32_t faceMask, int32_t faceRenderMode) {
    return ::orrery::Camera_RenderWithModeA(c, target, faceMask, faceRenderMode);
}
void Camera_RenderModeB(Camera* c, int32_t context) { ::orrery::Camera_RenderWithModeB(c, context); }
void Camera_RenderModeC(Camera* c, ScriptObject* object) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    ::orrery::Camera_RenderWithModeC(c, held);
}
// The render settings are brought up to date (and a pending apply run)
// before, and brought up to date again after.
void Camera_RenderWithOverride(Camera* c, Shader* replacement, const ScriptStringView* tag) {
    StringArgCall text(tag);
    GlobalRenderSettings_Update();
    GlobalRenderSettings_ApplyPending();
    ::orrery::Camera_RenderWithMode(c, kOverrideRenderFlags, replacement, text.text(), 0);
    GlobalRenderSettings_Update();
}
void Camera_SubmitRenderRequest(Camera* c, uint8_t flag, CameraRenderRequest* request) {
    if (request != nullptr && c->cullingVariant) request->flags |= kRenderRequestCullingVariant;
    ::orrery::Camera_Submit(c, Script_NormaliseBool(flag) != 0, request);
}

// Settings and state.
void Camera_CopySettingsFrom(Camera* c, const Camera* other) {
    if (other == nullptr) {
        LogReport_Simple("A camera cannot copy the settings of a null camera", __FILE__, kNullSourceCameraLine);
        return;
    }
    ::orrery::Camera_CopySettings(c, other);
}
ScriptObject* Camera_DescribeState(Camera* c) {
    LabeledArray<ShortString> entries;
    LabeledArray_Init(entries, kStateEntriesLabel);
    ::orrery::Camera_ListStateEntries(c, &entries);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &entries);
    for (ShortString& entry : entries) ShortString_Destroy(entry);
    LabeledArray_FreeAndReset(entries);
    return result;
}

// Command lists per render event.
int32_t Camera_CountAttachedCommandBuffers(const Camera* c) {
    uint32_t total = 0;
    for (const CameraEventList& list : c->commandBufferLists) total += static_cast<uint32_t>(list.count);
    return static_cast<int32_t>(total);
}
void Camera_AttachCommandBuffer(Camera* c, int32_t event, CommandStream* buffer) {
    Attach(c, event, buffer, kDefaultSubmissionKind);
}
void Camera_AttachCommandBufferWithKind(Camera* c, int32_t event, CommandStream* buffer, int32_t kind) {
    Attach(c, event, buffer, static_cast<uint32_t>(kind));
}
void Camera_CommandListOpA(Camera* c, int32_t event, CommandStream* buffer) {
    CameraEvents_OpA(&c->commandBufferLists, event, buffer);
}
void Camera_CommandListOpB(Camera* c, int32_t event) { CameraEvents_OpB(&c->commandBufferLists, event); }
void Camera_CommandListOpC(Camera* c) { CameraEvents_OpC(&c->commandBufferLists); }
// An event outside the camera's lists answers an empty array.
ScriptObject* Camera_ListEventCommandBuffers(Camera* c, int32_t event) {
    const CameraEventList* list = CameraEvents_List(&c->commandBufferLists, event);
    const size_t count = list != nullptr ? list->count : 0;
    return CommandBufferWrappers_ToManaged(count, [list](size_t i) { return list->data[i]; });
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Camera_RenderIntoTarget),
    ORRERY_SCRIPT_ENTRY(Camera_RenderImmediately),
    ORRERY_SCRIPT_ENTRY(Camera_RenderModeA),
    ORRERY_SCRIPT_ENTRY(Camera_RenderWithOverride),
    ORRERY_SCRIPT_ENTRY(Camera_RenderModeB),
    ORRERY_SCRIPT_ENTRY(Camera_RenderModeC),
    ORRERY_SCRIPT_ENTRY(Camera_CopySettingsFrom),
    ORRERY_SCRIPT_ENTRY(Camera_DescribeState),
    ORRERY_SCRIPT_ENTRY(Camera_CountAttachedCommandBuffers),
    ORRERY_SCRIPT_ENTRY(Camera_CommandListOpA),
    ORRERY_SCRIPT_ENTRY(Camera_CommandListOpB),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(Camera_AttachCommandBuffer, 2),
    ORRERY_SCRIPT_ENTRY(Camera_AttachCommandBufferWithKind),
    ORRERY_SCRIPT_ENTRY(Camera_CommandListOpC),
    ORRERY_SCRIPT_ENTRY(Camera_ListEventCommandBuffers),
    ORRERY_SCRIPT_ENTRY(Camera_SubmitRenderRequest),
};

}  // namespace

BindingTable CameraRender_Bindings() { return kBindings; }

void CameraRender_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
