// The third texture class made by the layered textures' factory form: a
// device-backed texture with an optional CPU block and two size integers
// that start at 1. Main thread.
#pragma once

#include <cstdint>

#include "gfx/texture_base.h"

namespace orrery {

class TextureClassC : public TextureBase {
public:
    explicit TextureClassC(uint16_t label) : TextureBase(label) {}
    ~TextureClassC() override;
    const ClassRecord* ClassDescriptor() const override;

    uint8_t* CpuData() const override { return block; }
    uint64_t CpuDataSize() const override { return blockBytes; }

    uint8_t* block = nullptr;  // freed with the texture's label
    uint64_t blockBytes = 0;
    int32_t sizeA = 1;
    int32_t sizeB = 1;
};
ClassRecord* TextureClassC_Class();

// Allocates the texture under the label (alignment 8) with its defaults.
EngineObject* TextureClassC_Create(uint16_t label, int mode);

}  // namespace orrery
