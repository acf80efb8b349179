// The camera's depth-texture mode.
#include <string>

#include "objects/game_entity.h"
#include "render/camera/camera.h"
#include "services/format_string.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr int32_t kDepthTextureBit = 1;
constexpr int32_t kMotionVectorsBit = 4;

}  // namespace

void Camera_SetDepthTextureMode(Camera* camera, int32_t mode) {
    if ((mode & kMotionVectorsBit) != 0 && (mode & kDepthTextureBit) == 0) {
        std::string text;
        FormatString(text, "Camera '%s' (%d) asks for motion vectors without a depth texture; depth is added",
                     camera->owner ? Object_GetName(camera->owner) : "", camera->instanceId);
        LogRecord record;
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.mode = 512;
        record.kind = kLogKindWarning;
        record.instanceId = camera->instanceId;
        LogReport(record);
        mode |= kDepthTextureBit;
    }
    camera->depthTextureMode = mode;
    if (cameraHooks.depthTextureModeChanged) cameraHooks.depthTextureModeChanged(camera);
}

}  // namespace orrery
