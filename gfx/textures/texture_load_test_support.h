// A loadable texture whose load record a test or fuzz target fills by hand:
// its size, format, data kind, levels, images and slices as a stored texture
// would give them. Test-only.
#pragma once

#include <cstdint>

#include "gfx/textures/texture_load.h"

namespace orrery {

class FakeLoadTexture : public LoadableTexture {
public:
    const char* LoadName() const override { return "Bricks"; }
    int32_t LoadWidth() const override { return width; }
    int32_t LoadHeight() const override { return height; }
    uint8_t LoadObjectByte() const override { return 0; }
    uint8_t LoadFlagByte() const override { return 0; }
    int32_t LoadDimension() const override { return dimension; }
    void FillLoadRecord(TextureLoadRecord* r, uint32_t) override {
        ShortString_Assign(r->path, "data/bricks.res", 15);
        r->dataSize = dataSize;
        r->width = static_cast<uint32_t>(width);
        r->height = static_cast<uint32_t>(height);
        r->format = format;
        r->dataKind = dataKind;
        r->textureId = deviceTextureId;
        TextureLoadRecord_SetMipCount(r, mipCount);
        r->flagsB |= extraFlagsB;
        r->imageCount = imageCount;
        r->depthOrSlices = depthOrSlices;
        r->cubeArraySlices = cubeArraySlices;
    }
    ~FakeLoadTexture() override { DeviceTextureHolder_Release(holder); }

    int32_t width = 4, height = 4, dimension = 2, format = 8;
    uint64_t dataSize = 64;
    uint32_t dataKind = 0, mipCount = 1, extraFlagsB = 0, imageCount = 1;
    uint32_t depthOrSlices = 0, cubeArraySlices = 0;
};

}  // namespace orrery
