#include "render/loop/camera_group.h"

#include <cstring>

#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/loop/render_loop_context.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTempLabel = 1;

void InitGroup(CameraGroup* group) {
    std::memset(static_cast<void*>(group), 0, sizeof(CameraGroup));
    LabeledArray_Init(group->cameraIds, kCameraGroupLabel);
}

}  // namespace

void CameraTargetKey_Build(Camera* camera, CameraTargetKey* key) {
    std::memcpy(key->viewport, camera->normalizedViewport, sizeof(key->viewport));
    key->targetTexture = Camera_ResolveTargetTexture(camera);
    key->stereo = Camera_IsStereoEnabled(camera, false) ? 1 : 0;
    key->stereoMethod = Camera_GetStereoMethod(camera);
    key->customColorSurfaceCount = 0;
    for (int i = 0; i < kCameraMaxColorSurfaces; ++i) {
        key->colorSurfaces[i] = camera->colorSurfaces[i];
        if (key->colorSurfaces[i] != nullptr && !Camera_IsBackBufferSurface(key->colorSurfaces[i]))
            ++key->customColorSurfaceCount;
    }
    key->depthSurface = camera->depthSurface;
    key->targetDisplay = camera->targetDisplay;
}

bool CameraTargetKey_Equal(const CameraTargetKey& a, const CameraTargetKey& b) {
    if (a.targetDisplay != b.targetDisplay || a.stereo != b.stereo) return false;
    for (int i = 0; i < 4; ++i)
        if (!(a.viewport[i] == b.viewport[i])) return false;  // NaN never equal
    if (a.targetTexture != b.targetTexture || a.depthSurface != b.depthSurface) return false;
    for (int i = 0; i < 8; ++i)
        if (a.colorSurfaces[i] != b.colorSurfaces[i]) return false;
    return true;
}

void CameraGroups_Build(const LabeledArray<int32_t>& cameraIds, LabeledArray<CameraGroup>& groups) {
    CameraGroupArray_Resize(groups, 0);
    LabeledArray<Camera*> cameras;
    LabeledArray_Init(cameras, kTempLabel);
    LabeledArray_Reserve(cameras, cameraIds.count, true);
    for (int32_t id : cameraIds) {
        if (id == 0) continue;
        auto* camera = dynamic_cast<Camera*>(ResolveInstanceId(&id));
        if (camera == nullptr || !Component_IsActiveAndEnabled(camera)) continue;
        LabeledArray_PushBack(cameras, camera);
    }
    if (cameras.count == 0) {
        LabeledArray_FreeAndReset(cameras);
        return;
    }
    LabeledArray<CameraTargetKey> keys;
    LabeledArray_Init(keys, kTempLabel);
    CameraTargetKeyArray_Reserve(keys, cameras.count);
    LabeledArray<uint32_t> groupOf;
    LabeledArray_Init(groupOf, kTempLabel);
    LabeledArray_Reserve(groupOf, cameras.count, true);
    uint32_t groupCount = 0;
    for (uint64_t j = 0; j < cameras.count; ++j) {
        CameraTargetKey* key = LabeledArray_EmplaceBack(keys);
        CameraTargetKey_Build(cameras[j], key);
        if (j == 0 || !CameraTargetKey_Equal(*key, keys[j - 1])) ++groupCount;
        LabeledArray_PushBack(groupOf, groupCount - 1);
    }
    CameraGroupArray_Resize(groups, groupCount);
    const bool dynamicSupport = g_capabilityRecord.supportsDynamicResolution != 0;
    for (uint64_t j = 0; j < cameras.count; ++j) {
        Camera* camera = cameras[j];
        CameraGroup& group = groups[groupOf[j]];
        LabeledArray_PushBack(group.cameraIds, camera->instanceId);
        group.forceIntermediate |= Camera_NeedsIntermediate(camera);
        group.targetTextureNeedsCopy |= Camera_NeedsTargetCopy(camera);
        group.hdr |= camera->allowHdr != 0;
        group.msaa |= camera->allowMultisampling != 0;
        group.dynamicResolution |= camera->allowDynamicResolution != 0 && dynamicSupport;
        group.hasCommandBuffers |= Camera_HasCommandBuffers(camera);
        group.deferredPath |= Camera_ResolveMode(camera) == 3;
        group.key = keys[j];
    }
    const bool tierHdr = RenderSettings_TierAllowsHdr();
    const bool msaaPossible = g_capabilityRecord.supportsMultisampling && MsaaSampleCount() >= 2;
    for (CameraGroup& group : groups) {
        if (group.deferredPath || !msaaPossible) group.msaa = 0;
        group.hdr = group.hdr && tierHdr;
    }
    LabeledArray_FreeAndReset(cameras);
    LabeledArray_FreeAndReset(keys);
    LabeledArray_FreeAndReset(groupOf);
}

void CameraGroupArray_Reserve(LabeledArray<CameraGroup>& groups, uint64_t capacity) {
    if (capacity > groups.Capacity() || groups.IsBorrowed()) LabeledArray_Reserve(groups, capacity, true);
}

void CameraTargetKeyArray_Reserve(LabeledArray<CameraTargetKey>& keys, uint64_t capacity) {
    if (capacity > keys.Capacity() || keys.IsBorrowed()) LabeledArray_Reserve(keys, capacity, true);
}

void CameraGroupArray_Resize(LabeledArray<CameraGroup>& groups, uint64_t count) {
    for (uint64_t i = count; i < groups.count; ++i) LabeledArray_FreeAndReset(groups.data[i].cameraIds);
    if (count > groups.Capacity()) CameraGroupArray_Reserve(groups, count);
    for (uint64_t i = groups.count; i < count; ++i) InitGroup(&groups.data[i]);
    groups.count = count;
}

void CameraGroupArray_Free(LabeledArray<CameraGroup>& groups) {
    CameraGroupArray_Resize(groups, 0);
    LabeledArray_FreeAndReset(groups);
}

}  // namespace orrery
