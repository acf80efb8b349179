#include "gfx/device/render_texture.h"

#include <cstring>

namespace orrery {

void GraphicsDevice::BeginFrame() { frameActive = 1; }
void GraphicsDevice::EndFrame() { frameActive = 0; }
bool GraphicsDevice::IsReadyToRender() { return readyToRender != 0; }
void GraphicsDevice::SetStateByte(uint8_t value) { stateByte = value; }
void GraphicsDevice::SetProjectionMatrix(const float* matrix) { std::memcpy(projectionMatrix, matrix, 64); }

RenderTexture* GraphicsDevice::CreateRenderTexture(const RenderTextureDesc& desc) {
  auto* texture = new RenderTexture;
  texture->desc = desc;
  texture->format = desc.colorFormat;
  return texture;
}

void GraphicsDevice::ReleaseRenderTexture(RenderTexture* texture) {
  if (boundTarget == texture) boundTarget = nullptr;
  delete texture;
}

void GraphicsDevice::BindRenderTarget(RenderTexture* texture, int32_t mip, int32_t face) {
  boundTarget = texture;
  boundMip = mip;
  boundFace = face;
}

void GraphicsDevice::Clear(uint32_t, const float*, float, uint32_t) {}

void GraphicsDevice::CopyCubeFaces(RenderTexture*, int32_t, CubeTexture* destination, int32_t size, uint32_t) {
  if (destination == nullptr) return;
  destination->faceSize = size;
  ++destination->copies;
}

void GraphicsDevice::RenderCapturePass(int32_t) {}

RenderTexture* TempRenderTexture_Get(const RenderTextureDesc& desc) {
  GraphicsDevice* device = GetGraphicsDevice();
  return device != nullptr ? device->CreateRenderTexture(desc) : nullptr;
}

void TempRenderTexture_Release(RenderTexture* texture) {
  GraphicsDevice* device = GetGraphicsDevice();
  if (device != nullptr && texture != nullptr) device->ReleaseRenderTexture(texture);
}

bool BindRenderTargetsChecked(const RenderTargetSetup& setup) {
  if (setup.texture != nullptr) {
    const RenderTextureDesc& d = setup.texture->desc;
    if (setup.face < 0 || setup.face >= d.faceCount || setup.mip < 0) return false;
  }
  BindRenderTargets(setup);
  return true;
}

void BindRenderTargets(const RenderTargetSetup& setup) {
  if (GraphicsDevice* device = GetGraphicsDevice())
    device->BindRenderTarget(setup.texture, setup.mip, setup.face);
}

void CubeFaces_CopyToTexture(RenderTexture* source, int32_t mip, CubeTexture* destination, int32_t size,
                             uint32_t flags) {
  if (GraphicsDevice* device = GetGraphicsDevice()) device->CopyCubeFaces(source, mip, destination, size, flags);
}

}  // namespace orrery
