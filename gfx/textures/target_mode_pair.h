// A texture reference checked against the texture dimension its user
// requires: {texture id, dimension, required dimension (1: any), value,
// flag}. Storing a texture of another dimension is reported and stored all
// the same.
#pragma once

#include <cstdint>

namespace orrery {

struct TargetModePair {
    uint32_t textureId = 0;
    uint32_t dimension = 0;
    uint32_t requiredDimension = 1;
    uint32_t value = 0;
    uint32_t flag = 0xFFFFFFFFu;
};

// The record back to its reset state (no texture, any dimension).
void TargetModePair_Reset(TargetModePair* record);
// Stores {id, dimension}; with an id set and a required dimension other than
// 1 and the given one, logs an error naming both dimensions and `name`;
// then stores the value and whether flag is 1.
void TargetModePair_SetChecked(TargetModePair* record, uint32_t textureId, uint32_t dimension, uint32_t value,
                               int32_t flag, const char* name);
// "None", "Any", "2D", "3D", "Cube", "2DArray", "CubeArray"; "?" past them.
const char* TextureDimension_Name(uint32_t dimension);

}  // namespace orrery
