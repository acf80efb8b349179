// Cameras registered by id on one entity, and a render-texture pool back end
// that records what it was asked for, for the render-loop tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/camera/camera_test_support.h"
#include "render/loop/render_loop_context.h"
#include "render/loop/render_texture_pool.h"

namespace orrery::testing {

// One entry per acquire call, kept in call order. A request by description fills desc and leaves
// the numbers zero; a request by size does the reverse, and bySize tells the two apart.
struct PoolRequest {
    RenderTargetTextureDesc desc;
    int32_t width, height, slices, depthValue, formatValue;
    uint32_t flags;
    bool bySize;
};

// Installs itself as the pool back end for as long as it lives. The back-end entries are plain
// function pointers without user data, so they find the object through the static instance, and
// only one RecordingPool may exist at a time.
class RecordingPool {
public:
    RecordingPool() {
        instance = this;
        previous_ = RenderTexturePool_SetBackend(&backend_);
    }
    ~RecordingPool() {
        // The old back end goes back in before instance is cleared, so no pool call can reach the
        // static functions while instance is null.
        RenderTexturePool_SetBackend(previous_);
        instance = nullptr;
    }
    std::vector<PoolRequest> requests;
    std::vector<RenderTargetTexture*> returned;
    // When set, both acquire paths return null, but the request is still recorded first.
    bool fail = false;

private:
    // Every texture stays owned here until the pool is destroyed. GiveBack only notes the pointer,
    // so no texture is handed out twice and the entries in returned stay valid.
    RenderTargetTexture* Next() {
        if (fail) return nullptr;
        textures_.push_back(std::make_unique<RenderTargetTexture>(kCameraTestLabel));
        return textures_.back().get();
    }
    static RenderTargetTexture* Acquire(const RenderTargetTextureDesc& desc) {
        instance->requests.push_back({desc, 0, 0, 0, 0, 0, 0, false});
        return instance->Next();
    }
    // The four trailing settings are dropped, so a test can't check them through requests.
    static RenderTargetTexture* AcquireBySize(int32_t w, int32_t h, int32_t slices, int32_t depth,
                                              int32_t format, uint32_t flags, int32_t, int32_t, int32_t,
                                              int32_t) {
        instance->requests.push_back({{}, w, h, slices, depth, format, flags, true});
        return instance->Next();
    }
    static void GiveBack(RenderTargetTexture* texture) { instance->returned.push_back(texture); }

    static inline RecordingPool* instance = nullptr;
    const RenderTexturePoolBackend backend_{Acquire, AcquireBySize, GiveBack};
    const RenderTexturePoolBackend* previous_ = nullptr;
    std::vector<std::unique_ptr<RenderTargetTexture>> textures_;
};

class RenderLoopFixture : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        camera->enabled = 1;
        camera->active = 1;
        RenderLoopCurrent = {0, nullptr, nullptr};
    }
    void TearDown() override {
        for (Camera* extra : extras_) {
            // Unregistering comes before destruction, so the id map is not left with a pointer to
            // a destroyed camera.
            Object_UnregisterInstance(extra);
            Camera_Destroy(extra);
        }
        for (auto& texture : textures_) Object_UnregisterInstance(texture.get());
        RenderLoopCurrent = {0, nullptr, nullptr};
        CameraFixture::TearDown();
    }
    // A further active camera on the fixture's entity.
    Camera* AddCamera() {
        Camera* extra = Camera_Create(kCameraTestLabel);
        Object_RegisterNewInstance(extra);
        extra->owner = entity.get();
        // The flags are set after the reset, so nothing it writes can override them.
        Camera_Reset(extra);
        extra->enabled = 1;
        extra->active = 1;
        extras_.push_back(extra);
        return extra;
    }
    RenderTargetTexture* AddTexture() {
        textures_.push_back(std::make_unique<RenderTargetTexture>(kCameraTestLabel));
        Object_RegisterNewInstance(textures_.back().get());
        return textures_.back().get();
    }

private:
    std::vector<Camera*> extras_;
    std::vector<std::unique_ptr<RenderTargetTexture>> textures_;
};

}  // namespace orrery::testing
