// Filtering a camera's cube render texture into a mip chain and blending two
// cubes into a third, by drawing full-face quads with three built-in
// materials. The filter works level by level through a scratch cube of the
// same size: odd levels are rendered into the scratch cube, even ones into
// the source, each from the level above in the other cube; a finishing call
// copies and resamples both chains so that each cube holds all of them.
// Render thread; the materials are found once, on first use.
//
//   CubeMips_FilterChain(source, scratch, 1, 0x3F, 1, 1, false);        // level 1
//   CubeMips_FilterChain(source, scratch, 1, 0x3F, 2, 0xFFFFFFFF, true);  // the rest
//   CubeTexture_Blend(a, b, 0.5f, target);
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/passes/render_utils.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

class GraphicsDevice;
class Material;
class RenderTargetTexture;

// Names of the built-in shaders (the copy and filter materials are found
// together).
inline constexpr const char* kCubeCopyShaderName = "Hidden/CubeCopy";
inline constexpr const char* kCubeFilterShaderName = "Hidden/CubeBlur";
inline constexpr const char* kCubeBlendShaderName = "Hidden/CubeBlend";

// Property ids the cube shaders read.
inline constexpr int32_t kCubePropSource = 0x43420001;       // the texture filtered or copied from
inline constexpr int32_t kCubePropSourceLevel = 0x43420002;  // the level read, as a float
inline constexpr int32_t kCubePropTexelSize = 0x43420003;
inline constexpr int32_t kCubePropFilterA = 0x43420004;
inline constexpr int32_t kCubePropFilterB = 0x43420005;
inline constexpr int32_t kCubePropFaceValue = 0x43420006;  // the running value of the face drawn
inline constexpr int32_t kCubePropBlendA = 0x43420011;
inline constexpr int32_t kCubePropBlendB = 0x43420012;
inline constexpr int32_t kCubePropBlendFactor = 0x43420013;

// Constants of the filter.
inline constexpr float kCubeTexelNumerator = 1.0f;  // texel size numerator, level offset, blend maximum
inline constexpr float kCubeOrthoNear = -1.0f;
inline constexpr float kCubeOrthoFar = 100.0f;
inline constexpr float kCubeFaceValueStart = 0.0f;
inline constexpr float kCubeFaceValueStep = 1.0f;
inline constexpr float kCubeTexelSizeFactor = 2.0f;  // texel size per level
inline constexpr float kCubeResampleScale = 1.0f;    // the exponent curve r = (scale x level)^power
inline constexpr float kCubeResamplePower = -1.0f;
inline constexpr float kCubeResampleFirstLower = 256.0f;
inline constexpr float kCubeFilterSecond = 0.5f;

// What CubeMips_FilterFace reads of the filter's position.
struct CubeFaceStep {
    int32_t* level;
    int32_t* face;
    DrawKey* key;
    float* texelSize;
};

// -1 for a null cube or a shader missing from the registry (reported); 1
// when the chain was finished; otherwise 1 when the 1 x 1 level was among
// the levels copied back, else 0. `lastLevel` compares unsigned: all bits
// set is no limit.
int32_t CubeMips_FilterChain(RenderTargetTexture* source, RenderTargetTexture* scratch, uint8_t option,
                             uint32_t faceMask, int32_t firstLevel, uint32_t lastLevel, bool finish);
// Renders one face of one level of the target from the level above in the
// source (bound and described; the caller draws).
void CubeMips_FilterFace(const CubeFaceStep& step, RenderTargetTexture* target, RenderTargetTexture* source);
// The source level (k + fraction) the finishing resample reads for level L
// of a cube of `size` texels.
float CubeMips_ResampleLevel(int32_t level, int32_t size);

// False only when the blend shader is not in the registry; the factor is
// clamped to [0, kCubeTexelNumerator].
bool CubeTexture_Blend(RenderTargetTexture* a, RenderTargetTexture* b, float factor,
                       RenderTargetTexture* target);
// Draws every face of the target's level 0 (and, when it has a mip chain
// and renders its own mips, every further level) with the blend material.
bool CubeTexture_DrawAllFaces(RenderTargetTexture* target);

// The material of the registry's shader of that name (made on first use);
// null, with a report naming the shader, when there is none.
Material* ShaderRegistry_FindLogged(const char* name);
// Forgets the three materials (they are looked up again on next use).
void CubeMips_ResetMaterials();

}  // namespace orrery
