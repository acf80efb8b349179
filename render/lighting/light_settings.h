// LightSettings: the settings block a light component shares with its
// copies (reference counted, copy on write; the component and its setters
// live in components/) and the record every render-side light routine reads.
// Stored fields first, then the derived and run-time state the render side
// keeps current. Light-type codes are those of render/light_type.h; the
// area-like lights have no light matrix (4 is always baked only).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "core/memory/ref_counted.h"
#include "render/light_type.h"
#include "render/state/builtin_value_writers.h"

namespace orrery {

inline constexpr size_t kLightSettingsBlockSize = 624;

// Shadow parameters of a light, in memory order; the transfer stores the
// matrix before its flag.
inline constexpr int kShadowStrength = 0;
inline constexpr int kShadowBias = 1;
inline constexpr int kShadowNormalBias = 2;
inline constexpr int kShadowNearPlane = 3;
struct ShadowSettings {
    int32_t shadowType;
    int32_t resolution;
    int32_t customResolution;
    float shadowParam[4];  // strength, bias, normalBias, nearPlane
    uint8_t cullingEnabled;
    float cullingMatrix[16];  // by columns
};

// From it the active-light set derives the light's effective mode.
struct LightOutputRecord {
    int32_t first;
    int32_t second;
    int32_t mode;
    int32_t modeB;
    uint8_t valid;
};

// One light as per-vertex lighting reads it (64 bytes): world position (for
// a directional light the direction that is negated at upload), forward
// direction, colour, {range, quadratic attenuation term, cone angle}, kind
// (the light type; 1 directional, else positional). The block keeps one
// current; the proxy entry and the render record read its colour.
struct VertexLightInput {
    float vectorA[4];
    float vectorB[4];
    float colour[4];
    float values[3];
    int32_t type;
};

struct LightSettingsFields {
    RefCountedHeader header;  // memory label and reference count
    int32_t type;
    float colour[4];
    float intensity;
    float range;
    float spotAngle;  // degrees
    float innerSpotAngle;
    float shapeExtent[2];
    ShadowSettings shadow;
    int32_t linkedTexture;  // instance id
    uint8_t proxyEnabled;
    LightOutputRecord outputRecord;
    int32_t auxValue;
    uint32_t auxIndex;  // stored as a bit field; default all bits (-1)
    int32_t auxMode;
    int32_t updateMode;
    int32_t auxValue2;
    float areaSize[2];
    float extraFactor;
    float colourTemperature;
    uint8_t useColourTemperature;
    float outputValues[4];  // stored as four 32-bit words
    uint8_t outputValid;
    uint8_t outputFlagA;
    uint8_t outputFlagB;
    int32_t extraMode;
    float extraFactor2;
    uint8_t extraFlag;
};

// Derived and run-time state after the stored fields.
struct LightSettingsDerived {
    uint32_t ownerId;
    float spotCotangent;
    float spotSecant;
    uint8_t hasLinkedTexture;
    uint32_t linkedTextureInfo[4];  // first word 0: no texture
    uint8_t* extraData;             // owned 128 bytes, or null
    VertexLightInput shaderRecord;  // kept current by the component
    float finalColour[4];
    float localToWorld[16];
    float worldToLocal[16];
};

// Command lists attached to the light, per event slot: slot n runs at the
// light's event n (the shadow-map render's 0 before the first split, 4 and
// 5 around each split, 1 after the last). Each entry holds a reference on
// its list and the word it was attached with. Edited through
// components/light_settings.
inline constexpr int32_t kLightSlotCount = 6;
struct CommandStream;
struct LightSlotItem {
    CommandStream* item;
    uint32_t count;
};
struct LightSlotItemLists {
    LabeledArray<LightSlotItem> slots[kLightSlotCount];
};
static_assert(sizeof(LabeledArray<LightSlotItem>) == 32);
inline bool LightSlot_IsValid(int32_t slot) { return slot >= 0 && slot < kLightSlotCount; }

// The block shared by copies of a light until one of them writes.
struct alignas(16) LightSettings : LightSettingsFields, LightSettingsDerived {
    uint8_t registryState[24];  // the light registry's projection state
    uint32_t cullingMask;       // bit n: the light reaches layer n
    uint32_t renderingLayers;
    LightSlotItemLists* slotItems;  // owned, null until the first item
    uint8_t reserved[kLightSettingsBlockSize - sizeof(LightSettingsFields) - sizeof(LightSettingsDerived) - 48];
};
static_assert(sizeof(LightSettings) == kLightSettingsBlockSize);
static_assert(offsetof(LightSettingsFields, header) == 0);

// --- Shader input of lights. Constants of the light maths: U is the unit
// (the w of positions and the numerator of every reciprocal), K_cone the
// perspective factor of cone matrices, K_att and A the attenuation
// numerators, K_a..K_d turn a cone angle in degrees into the outer and inner
// half-angle cosines, R and R2 round pixel rectangles.
inline constexpr float kLightUnit = 1.0f;
inline constexpr float kLightConeProjection = 1.0f;
inline constexpr float kLightAttenuation4 = 25.0f;
inline constexpr float kLightExportAttenuation = 25.0f;
inline constexpr float kConeAngleDivisor = 360.0f;              // K_a
inline constexpr float kConeAngleHalfTurn = 3.14159265358979f;  // K_b
inline constexpr float kConeOuterFactor = 0.5f;                 // K_c
inline constexpr float kConeInnerFactor = 0.25f;                // K_d
inline constexpr float kPixelRound = 0.5f;                      // R
inline constexpr float kPixelRoundNegative = 1.0f;              // R2

inline constexpr uint32_t kLightKeywordBits = 0x1Fu;  // bits 0-4 of the keyword mask
// Vector slots of the light constants.
inline constexpr int kSlotVertexLightColor = 0;       // 0..7 (0..3 in the four-light form)
inline constexpr int kSlotVertexLightPosition = 8;    // 8..15
inline constexpr int kSlotVertexLightDirection = 16;  // 16..23
inline constexpr int kSlotVertexLightCone = 24;       // 24..31
inline constexpr int kSlotVertexLightCount = 32;
inline constexpr int kSlotMainLightDirection = 34;
inline constexpr int kSlotMainLightColor = 35;
inline constexpr int kSlotFourLightX = 81;        // 81 x, 82 y, 83 z, 84 attenuation
inline constexpr int kSlotMainLightMatrix = 185;  // 185..188, in the matrix area
inline constexpr int kKeywordFourLights = 21;
// Matrix slot of the current view matrix the per-vertex lights are taken into.
inline constexpr int kMatrixSlotView = 1;
// The built-in texture property the main light's texture is recorded under.
inline constexpr BuiltinPropertyId kLightTextureProperty = BuiltinTextureId(26);

// Exported for consumers outside the render loop (64 bytes).
struct LightExportRecord {
    float position[4];   // type 1: forward with w 0; else position with w 1
    float direction[4];  // cone types: forward with w 0; types 1, 2: {1, 0, 0, 0}
    float colour[4];     // gamma space unless the project is linear
    float range;
    float attenuation;
    float cone;  // cone angle of cone types, -1 for the others
    int32_t type;
};
static_assert(sizeof(LightExportRecord) == 64);
static_assert(offsetof(LightExportRecord, range) == 48 && offsetof(LightExportRecord, type) == 60);

// Clears keyword bits 0-4, then sets the light type's bit.
void Light_SetKeywordBits(const LightSettings* light, ShaderGlobals* globals);
// No light applies (a background draw): no light-type keyword stays on.
void LightParams_ResetForNoLight(ShaderGlobals* globals);
// Writes the light matrix by type; nothing for a directional light without
// a projected texture, nor for types 3, 4, 7. False when nothing is written
// (also for a range or cone term that would make a reciprocal infinite).
bool Light_ComputeLightMatrix(const LightSettings* light, float out[16]);
// Slot 35 and the main light's texture.
void Light_ApplyMainLightConstants(const LightSettings* light, float intensityScale,
                                   BuiltinValueContext* context, ShaderGlobals* globals, int32_t ownTexture,
                                   int32_t defaultConeTexture, int32_t defaultPointTexture);

// The per-object lights the vertex-light constants read: A pixel lights,
// then B vertex lights, each with a fade factor; the fades of the first and
// last vertex light; the main light and its intensity scale.
struct VertexLightListView {
    const LightSettings* const* lights;
    const float* factors;
    const float* intensities;  // per entry; null reads 1
    uint32_t pixelCount;
    uint32_t vertexCount;
    float firstFade;
    float lastFade;
    const LightSettings* mainLight;
    float mainIntensity;
};
void LightList_ApplyVertexLights4(const VertexLightListView* list, BuiltinValueContext* context,
                                  ShaderGlobals* globals, int32_t defaultConeTexture,
                                  int32_t defaultPointTexture);
void LightList_ApplyVertexLights8(const VertexLightListView* list, BuiltinValueContext* context,
                                  ShaderGlobals* globals);
void VertexLights8_Upload(uint32_t count, const VertexLightInput* inputs, BuiltinValueContext* context,
                          ShaderGlobals* globals);
extern const float kVertexLightDefaultPosition[4];
extern const float kVertexLightUnusedPosition[4];

// A type above 7 is reported with the owner id and only the type written.
void Light_FillExportRecord(const LightSettings* light, LightExportRecord* out);
bool Light_IsBakedOnly(const LightSettings* light);
RectInt ViewportRect_ToPixels(const float rect[4], const RectInt& viewport, bool addOrigin);

// A record of constant defaults: two copies of the global default scale, 1.0,
// two constant vectors (an origin and a forward axis), an identity matrix and
// two flags set to 1.
struct DefaultMatrixRecord {
    float scale[2];
    float one;
    float origin[3];
    float forward[3];
    float matrix[16];
    uint8_t flags[2];
};
static_assert(offsetof(DefaultMatrixRecord, origin) == 12);
static_assert(offsetof(DefaultMatrixRecord, matrix) == 36);
static_assert(offsetof(DefaultMatrixRecord, flags) == 100);
extern float g_defaultMatrixRecordScale;
void DefaultMatrixRecord_Init(DefaultMatrixRecord* record);

}  // namespace orrery
