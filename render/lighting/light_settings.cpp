/*
 * Converts light settings into shader constants, keyword bits and export records. Vertex lights
 * take one of two paths: LightList_ApplyVertexLights4 packs up to four lights by world position
 * and then sets up the main light, while LightList_ApplyVertexLights8 scales up to eight shader
 * records for VertexLights8_Upload, which moves them into view space. Both read the list from
 * pixelCount on. Matrices are column-major, with a light's forward axis at element 8 and its
 * position at 12.
 */
#include "render/lighting/light_settings.h"

#include <cmath>
#include <cstring>
#include <string>

#include "math/projection_services.h"
#include "services/platform/crt_math.h"
#include "services/logging/format_string.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr int kUnknownTypeLine = 329;

bool IsConeType(int32_t type) { return type == 0 || type == 5 || type == 6; }

const float* Position(const LightSettings* l) { return l->localToWorld + 12; }
const float* Forward(const LightSettings* l) { return l->localToWorld + 8; }

void Set4(float out[4], float x, float y, float z, float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void Write(BuiltinValueContext* context, int slot, const float* v) {
    DrawBatchContext_SetVectorSlot(context, BuiltinVectorId(static_cast<uint32_t>(slot)), v);
}

// Uniform scale of x, y, z by s (w kept).
void Scale(float out[16], float sx, float sy, float sz) {
    std::memset(out, 0, 64);
    out[0] = sx;
    out[5] = sy;
    out[10] = sz;
    out[15] = 1.0f;
}

// V's upper 3x3 times v, and V times (v, 1).
void Rotate3(const float* m, const float* v, float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}
void Transform3(const float* m, const float* v, float out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
}

// A range of zero or below gives 0 instead of a division by zero; range 5 gives 0.04.
float InverseSquare(float range) { return range > 0.0f ? 1.0f / (range * range) : 0.0f; }

}  // namespace

const float kVertexLightDefaultPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};
const float kVertexLightUnusedPosition[4] = {0.0f, 0.0f, 1.0f, 0.0f};

void LightParams_ResetForNoLight(ShaderGlobals* globals) {
    *globals->keywords &= ~KeywordMask{kLightKeywordBits};
}

// Picks at most one keyword: bit 0 for cones, 1 or 2 for type 1, and 3 or 4 for type 2, the higher
// one with a linked texture. Other types leave bit at -1 and just get the light keywords cleared.
void Light_SetKeywordBits(const LightSettings* light, ShaderGlobals* globals) {
    LightParams_ResetForNoLight(globals);
    int bit = -1;
    if (IsConeType(light->type))
        bit = 0;
    else if (light->type == 1)
        bit = light->hasLinkedTexture ? 2 : 1;
    else if (light->type == 2)
        bit = light->hasLinkedTexture ? 4 : 3;
    if (bit >= 0) KeywordMask_Set(globals, bit, true);
}

// On false, out is not written, so LightList_ApplyVertexLights4 leaves the matrix slots as they
// were. That happens for unusable sizes, for type 1 without a linked texture and for types outside
// both branches.
bool Light_ComputeLightMatrix(const LightSettings* light, float out[16]) {
    float s[16], t[16];
    const float* w = light->worldToLocal;
    if (IsConeType(light->type) || light->type == 2) {
        if (!(light->range > 0.0f)) return false;
        // A point at distance range from the light ends up at distance kLightUnit from the origin.
        const float p = kLightUnit / light->range;
        Scale(s, p, p, p);
        Matrix4x4_Multiply(s, w, t);
        if (light->type == 2) {
            std::memcpy(out, t, 64);
            return true;
        }
        if (light->spotCotangent == 0.0f || !std::isfinite(light->spotCotangent)) return false;
        // Q: w takes z x K_cone / term, the translation is dropped.
        float q[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, kLightConeProjection / light->spotCotangent,
                       0, 0, 0, 0};
        Matrix4x4_Multiply(q, t, out);
        return true;
    }
    if (light->type == 1 && light->hasLinkedTexture) {
        const float width = light->shapeExtent[0], height = light->shapeExtent[1];
        if (width == 0.0f || height == 0.0f) return false;
        Scale(s, kLightUnit / width, kLightUnit / height, 0.0f);
        // Puts the light's own axis at 0.5, 0.5, so a point half the width to the side lands half
        // a kLightUnit from there. The zero z scale has already flattened depth.
        float ts[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};
        float st[16];
        Matrix4x4_Multiply(s, w, st);
        Matrix4x4_Multiply(ts, st, out);
        return true;
    }
    return false;
}

void Light_ApplyMainLightConstants(const LightSettings* light, float intensityScale,
                                   BuiltinValueContext* context, ShaderGlobals* /*globals*/,
                                   int32_t ownTexture, int32_t defaultConeTexture,
                                   int32_t defaultPointTexture) {
    const float* c = light->shaderRecord.colour;
    float v[4];
    Set4(v, c[0] * intensityScale, c[1] * intensityScale, c[2] * intensityScale, c[3] * intensityScale);
    Write(context, kSlotMainLightColor, v);
    // 0 stands for no texture, and the sheet is then left alone. The last branch takes all types
    // other than 1 and 2, not just cones.
    int32_t texture = 0;
    if (light->type == 1)
        texture = light->hasLinkedTexture ? ownTexture : 0;
    else if (light->type == 2)
        texture = light->hasLinkedTexture ? ownTexture : defaultPointTexture;
    else
        texture = light->hasLinkedTexture ? ownTexture : defaultConeTexture;
    if (texture == 0) return;
    PropertySheet_SetTexture(&context->sheet, static_cast<int32_t>(kLightTextureProperty),
                             static_cast<uint32_t>(texture), light->type == 2 ? kTextureDimensionCube : 2, 0);
}

void LightList_ApplyVertexLights4(const VertexLightListView* list, BuiltinValueContext* context,
                                  ShaderGlobals* globals, int32_t defaultConeTexture,
                                  int32_t defaultPointTexture) {
    const uint32_t b = list->vertexCount;
    // Each vector holds one coordinate of four lights, so light i fills lane i. Lanes without a
    // light keep a black colour, which cancels them.
    float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, att[4] = {1, 1, 1, 1};
    float colours[4][4] = {};
    for (uint32_t i = 0; i < b && i < 4; ++i) {
        const uint32_t entry = list->pixelCount + i;
        const LightSettings* l = list->lights[entry];
        float f = kLightUnit;
        // The first light is weighted by kLightUnit less firstFade. When that applies to a list of
        // one light, lastFade is not used.
        if (i == 0 && list->firstFade != kLightUnit)
            f = kLightUnit - list->firstFade;
        else if (i == b - 1)
            f = list->lastFade;
        f *= list->factors[entry];
        x[i] = Position(l)[0];
        y[i] = Position(l)[1];
        z[i] = Position(l)[2];
        att[i] = kLightAttenuation4 * InverseSquare(l->range);
        for (int k = 0; k < 4; ++k) colours[i][k] = l->shaderRecord.colour[k] * f;
    }
    if (b > 0) {
        Write(context, kSlotFourLightX, x);
        Write(context, kSlotFourLightX + 1, y);
        Write(context, kSlotFourLightX + 2, z);
        Write(context, kSlotFourLightX + 3, att);
        for (int i = 0; i < 4; ++i) Write(context, kSlotVertexLightColor + i, colours[i]);
        KeywordMask_Set(globals, kKeywordFourLights, true);
    } else {
        KeywordMask_Set(globals, kKeywordFourLights, false);
    }

    const float zero[4] = {0, 0, 0, 0};
    const LightSettings* main = list->mainLight;
    if (main == nullptr) {
        Write(context, kSlotMainLightDirection, zero);
        Write(context, kSlotMainLightColor, zero);
        return;
    }
    float v[4];
    Set4(v, -Forward(main)[0], -Forward(main)[1], -Forward(main)[2], 0.0f);
    Write(context, kSlotMainLightDirection, v);
    float m[16];
    if (Light_ComputeLightMatrix(main, m))
        for (int r = 0; r < 4; ++r) Write(context, kSlotMainLightMatrix + r, m + 4 * r);
    Light_SetKeywordBits(main, globals);
    Light_ApplyMainLightConstants(main, list->mainIntensity, context, globals, main->linkedTexture,
                                  defaultConeTexture, defaultPointTexture);
}

void LightList_ApplyVertexLights8(const VertexLightListView* list, BuiltinValueContext* context,
                                  ShaderGlobals* globals) {
    VertexLightInput inputs[8];
    for (VertexLightInput& in : inputs) {
        std::memset(&in, 0, sizeof(in));
        std::memcpy(in.vectorA, kVertexLightDefaultPosition, sizeof(in.vectorA));
        std::memcpy(in.vectorB, kVertexLightDefaultPosition, sizeof(in.vectorB));
        in.colour[3] = 1.0f;
        in.type = 1;
    }
    const uint32_t n = list->vertexCount < 8 ? list->vertexCount : 8;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t entry = list->pixelCount + i;
        const LightSettings* l = list->lights[entry];
        // Copied whole for its vectors and values; the colour is then scaled from the source
        // record and alpha set to 1. Without intensities the factor alone counts: 0.5 turns a red
        // of 0.8 into 0.4.
        inputs[i] = l->shaderRecord;
        const float scale =
            (list->intensities != nullptr ? list->intensities[entry] : 1.0f) * list->factors[entry];
        for (int k = 0; k < 3; ++k) inputs[i].colour[k] = l->shaderRecord.colour[k] * scale;
        inputs[i].colour[3] = 1.0f;
    }
    VertexLights8_Upload(n, inputs, context, globals);
}

void VertexLights8_Upload(uint32_t count, const VertexLightInput* inputs, BuiltinValueContext* context,
                          ShaderGlobals* globals) {
    const uint32_t n = count < 8 ? count : 8;
    const float* view = GlobalConstantBlock_Matrix(context->block, kMatrixSlotView);
    bool positional = false, cone = false;
    float v[4];
    for (uint32_t i = 0; i < n; ++i) {
        const VertexLightInput& in = inputs[i];
        // Directions are rotated without translation and negated to point towards the light;
        // positions take the full view transform.
        if (in.type == 1) {
            Rotate3(view, in.vectorA, v);
            Set4(v, -v[0], -v[1], -v[2], 0.0f);
        } else {
            Transform3(view, in.vectorA, v);
            v[3] = kLightUnit;
            positional = true;
        }
        Write(context, kSlotVertexLightPosition + static_cast<int>(i), v);
        Write(context, kSlotVertexLightColor + static_cast<int>(i), in.colour);
        const float range2 = in.values[0] * in.values[0];
        if (in.values[2] > 0.0f) {
            Rotate3(view, in.vectorB, v);
            Set4(v, -v[0], -v[1], -v[2], 0.0f);
            Write(context, kSlotVertexLightDirection + static_cast<int>(i), v);
            const float t = in.values[2] / kConeAngleDivisor * 2.0f * kConeAngleHalfTurn;
            const float outer = CrtCosf(t * kConeOuterFactor);
            const float inner = CrtCosf(t * kConeInnerFactor);
            const float d = inner - outer;
            // With c the cosine of the angle to the axis, (c - outer) times the second value runs
            // from 0 at the outer angle to kLightUnit at the inner one. Cosines 0.5 and 0.75 give
            // 4 x kLightUnit. Equal cosines take kLightUnit instead of dividing by zero.
            Set4(v, outer, d == 0.0f ? kLightUnit : kLightUnit / d, in.values[1], range2);
            Write(context, kSlotVertexLightCone + static_cast<int>(i), v);
            cone = true;
        } else {
            Set4(v, 0.0f, 0.0f, 1.0f, 0.0f);
            Write(context, kSlotVertexLightDirection + static_cast<int>(i), v);
            // -1 is the lowest possible cosine, so under the same formula no direction falls
            // outside the cone.
            Set4(v, -1.0f, kLightUnit, in.values[1], range2);
            Write(context, kSlotVertexLightCone + static_cast<int>(i), v);
        }
    }
    const float zero[4] = {0, 0, 0, 0};
    // Black keeps the unused slots from adding light; their direction and cone slots retain
    // earlier values.
    for (uint32_t i = n; i < 8; ++i) {
        Write(context, kSlotVertexLightPosition + static_cast<int>(i), kVertexLightUnusedPosition);
        Write(context, kSlotVertexLightColor + static_cast<int>(i), zero);
    }
    Set4(v, static_cast<float>(n), 0.0f, 1.0f, 0.0f);
    Write(context, kSlotVertexLightCount, v);
    // One keyword covers the whole set: a single cone outweighs any number of point lights, and
    // directional lights alone set none.
    LightParams_ResetForNoLight(globals);
    if (cone)
        KeywordMask_Set(globals, 0, true);
    else if (positional)
        KeywordMask_Set(globals, 3, true);
}

void Light_FillExportRecord(const LightSettings* light, LightExportRecord* out) {
    // Written before the check, so an unsupported type is still recorded while the other fields
    // stay as the caller left them.
    out->type = light->type;
    if (light->type < 0 || light->type > kLightTypeMax) {
        std::string message;
        FormatString(message, "Light type %d is not supported (light %d)", light->type,
                     static_cast<int>(light->ownerId));
        LogReport_Simple(message.c_str(), __FILE__, kUnknownTypeLine, static_cast<int32_t>(light->ownerId));
        return;
    }
    const float* p = Position(light);
    const float* f = Forward(light);
    out->cone = -1.0f;
    if (light->type == 1) {
        // Type 1 stores its forward axis in position, and w = 0 tells it from a real position with
        // w = 1.
        Set4(out->position, f[0], f[1], f[2], 0.0f);
        Set4(out->direction, 1.0f, 0.0f, 0.0f, 0.0f);
        out->attenuation = 0.0f;
    } else if (light->type == 2 || IsConeType(light->type)) {
        Set4(out->position, p[0], p[1], p[2], 1.0f);
        if (light->type == 2)
            Set4(out->direction, 1.0f, 0.0f, 0.0f, 0.0f);
        else
            Set4(out->direction, f[0], f[1], f[2], 0.0f);
        out->attenuation = kLightExportAttenuation * InverseSquare(light->range);
        if (light->type != 2) out->cone = light->spotAngle;
    }
    // Outside linear colour space the three channels are converted, while alpha is passed on
    // unchanged.
    const bool linear = GlobalColorSpace() == kColorSpaceLinear;
    for (int i = 0; i < 3; ++i)
        out->colour[i] = linear ? light->finalColour[i] : Srgb_FromLinear(light->finalColour[i]);
    out->colour[3] = light->finalColour[3];
    out->range = light->range;
}

// Tests the same two conditions on which Light_IsCullable rejects a light, so keep both in step.
bool Light_IsBakedOnly(const LightSettings* light) {
    if (light->type == 4) return true;
    return light->outputRecord.valid != 0 && light->outputRecord.mode == 2;
}

RectInt ViewportRect_ToPixels(const float rect[4], const RectInt& viewport, bool addOrigin) {
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    float x = rect[0] * w, y = rect[1] * h;
    if (addOrigin) {
        x += static_cast<float>(viewport.x);
        y += static_cast<float>(viewport.y);
    }
    auto round = [](float value) {
        float s = value + kPixelRound;
        // The cast cuts towards zero, which would move negative values up, so they are shifted
        // down first.
        if (s < 0.0f) s -= kPixelRoundNegative;
        return static_cast<int32_t>(s);
    };
    RectInt out;
    out.x = round(x);
    out.y = round(y);
    out.width = static_cast<int32_t>(x + rect[2] * w + kPixelRound) - out.x;
    out.height = static_cast<int32_t>(y + rect[3] * h + kPixelRound) - out.y;
    return out;
}

// Read while a record is initialised, so a change affects later records and not existing ones.
float g_defaultMatrixRecordScale = 1.0f;

void DefaultMatrixRecord_Init(DefaultMatrixRecord* record) {
    static constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
    static constexpr float kForward[3] = {0.0f, 0.0f, 1.0f};
    record->scale[0] = record->scale[1] = g_defaultMatrixRecordScale;
    record->one = 1.0f;
    std::memcpy(record->origin, kOrigin, sizeof(kOrigin));
    std::memcpy(record->forward, kForward, sizeof(kForward));
    for (int i = 0; i < 16; ++i) record->matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    record->flags[0] = record->flags[1] = 1;
}

}  // namespace orrery
