// Drawing a texture into a screen rectangle through the passes of a shader:
// overlays, screen-space copies and script texture draws. The request is
// checked (a missing texture, a missing shader, a shader with errors and a
// pass index past the shader's passes are reported and not drawn), the
// shader's immediate-mode properties get the texture and the rectangle's
// shape, and the quad (or, with any border, the nine-slice grid) is written
// into the device's dynamic geometry and drawn once per selected pass.
//
// Render thread only.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "gfx/texture_base.h"
#include "serialize/properties/property_sheet.h"

namespace orrery {

// One vertex: position (z = 0), colour bytes R, G, B, A, texture coordinates.
struct TexturedRectVertex {
    float x, y, z;
    uint8_t colour[4];
    float u, v;
};
static_assert(sizeof(TexturedRectVertex) == 24);
inline constexpr uint32_t kTexturedRectTopology = 2;  // triangle list

// The three built-in shaders of this family, looked up by name while null;
// the first is the default of TexturedRectDraw.
inline constexpr int kBuiltinShaderSlotCount = 3;
extern Shader* BuiltinShaderSlot[kBuiltinShaderSlotCount];
inline constexpr const char* kBuiltinShaderSlotNames[kBuiltinShaderSlotCount] = {
    "Builtin/TexturedRect",
    "Builtin/TexturedRectAlpha",
    "Builtin/TexturedRectShapeMasked",
};

// Property ids the draw writes (main texture: kMainTexturePropertyId).
inline constexpr int32_t kRectShapePropertyId = 0x52454354;   // the rectangle
inline constexpr int32_t kRectCornerPropertyId = 0x434F524E;  // corner radii
inline constexpr int32_t kRectShapeVectorIds[4] = {0x53485030, 0x53485031, 0x53485032, 0x53485033};
inline constexpr int32_t kRectShapeVariantPropertyId = 0x53484156;  // the flag byte as a float
inline constexpr int32_t kSourceGammaPropertyId = 0x47414D4D;       // colour-space float of the source
inline constexpr float kRectCornerFraction = 0.5f;
inline constexpr float kRectDefaultShapeVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// The colour-space float: the texture's texels need decoding, or not.
inline constexpr float kSourceNeedsLinearisation = 1.0f;
inline constexpr float kSourceAsStored = 0.0f;
// Scale-offset of non-power-of-two textures sampled with the mode that needs
// it: (scale.x, scale.y, offset.x, offset.y).
extern float g_npotScaleOffsetPairs[2][2];
// Set when the project samples linear textures directly (no colour-space float).
extern uint8_t g_sourceTextureDirectLinear;

// The four border widths in pixels; any nonzero one makes a nine-slice.
struct RectBorders {
    int32_t left, right, top, bottom;
};

struct TexturedRectRequest {
    RectF screenRect;
    TextureBase* texture = nullptr;
    RectF sourceRect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised texture units
    RectBorders borders{0, 0, 0, 0};
    ColorRGBA32 colour{255, 255, 255, 255};
    const float* shapeVectors[4] = {nullptr, nullptr, nullptr, nullptr};
    uint8_t shapeFlag = 0;
    Shader* shader = nullptr;  // null: the first built-in slot
    int32_t passIndex = -1;    // -1: every pass
};

// Draws or reports; *lastPassState gets the last applied pass's state word
// (untouched when nothing is applied).
void TexturedRectDraw_Checked(const TexturedRectRequest& request, uint32_t* lastPassState);
// Source rectangle (0, 0, 1, 1), every pass, no shape vectors.
void TexturedRectDraw(const RectF& screenRect, TextureBase* texture, const RectBorders& borders,
                      Shader* shader, ColorRGBA32 colour = {255, 255, 255, 255});

// Writes the quad or nine-slice of the request into the device's dynamic
// geometry (*format: its vertex format); false, nothing written, when the
// device refuses.
bool TexturedRect_BuildGeometry(const TexturedRectRequest& request, GraphicsDevice* device, uint32_t* format);
void RectShape_SetProperties(PropertySheet* sheet, const RectF& screenRect,
                             const float* const shapeVectors[4], uint8_t flag);
void PropertySheet_BindSourceTexture(PropertySheet* sheet, TextureBase* texture);

// Snapping to whole pixels of the global screen through the device's current
// screen-space matrix; with a screen size not above 0 the input passes
// through (and is its own pixel form).
void PixelSnap_Point(float out[2], const float point[2], float pixel[2], GraphicsDevice* device);
void PixelSnap_Rect(RectF* out, const RectF& rect, RectF* pixelRect, GraphicsDevice* device);

}  // namespace orrery
