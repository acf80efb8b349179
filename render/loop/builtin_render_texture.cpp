#include "render/loop/builtin_render_texture.h"

#include <cstdio>

#include "gfx/render_settings.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

bool SameTexture(const RenderTextureDesc& a, const RenderTextureDesc& b) {
    return a.width == b.width && a.height == b.height && a.colorFormat == b.colorFormat &&
           a.settingA == b.settingA && a.flags == b.flags;
}

}  // namespace

BuiltinRenderTextureRegistry* BuiltinRenderTextureRegistry_Global() {
    static BuiltinRenderTextureRegistry registry;
    return &registry;
}

RenderTexture* BuiltinRenderTexture_Get(BuiltinRenderTextureRegistry* registry, int32_t index, int32_t width,
                                        int32_t height, int32_t sampleCount, int32_t format, uint32_t flags) {
    if (registry == nullptr) return nullptr;
    if (index < 0 || index >= kBuiltinRenderTextureCount) {
        char text[128];
        std::snprintf(text, sizeof(text), "Built-in render texture %d is outside the table", index);
        LogReport_Simple(text, __FILE__, __LINE__);
        return nullptr;
    }
    RenderTextureDesc desc;
    desc.width = width == -1 ? g_screenState.width : width;
    desc.height = height == -1 ? g_screenState.height : height;
    desc.colorFormat = static_cast<uint32_t>(format);
    desc.depthBits = kBuiltinRenderTextureDepthBits;
    desc.mipCount = 1;
    desc.settingA = sampleCount;
    desc.flags = flags;
    RenderTexture*& slot = registry->textures[index];
    if (slot != nullptr && SameTexture(slot->desc, desc)) return slot;
    // A new screen size (or other request) replaces the kept texture.
    RenderTexture_Destroy(slot);
    slot = RenderTexture_Create(desc);
    return slot;
}

void BuiltinRenderTextureRegistry_ReleaseAll(BuiltinRenderTextureRegistry* registry) {
    if (registry == nullptr) return;
    for (RenderTexture*& texture : registry->textures) {
        RenderTexture_Destroy(texture);
        texture = nullptr;
    }
}

}  // namespace orrery
