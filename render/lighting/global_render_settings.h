// GlobalRenderSettings: a scene's ambient lighting, fog, environment
// reflection and sun. While it is the current settings object it pushes its
// derived terms (linear colours, the ambient coefficient set, the linear-fog
// terms) into the device's constant block and the named global properties,
// sets the fog keyword bits and tells the managed side of its reflection
// texture. Other render code reads its computed ambient coefficients.
//
// Coefficient sets are 27 floats, channel-major: the constant terms of red,
// green and blue at 0, 9 and 18. Colours are stored gamma-encoded.
//
// Main thread only; the block writes are unsynchronised.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"
#include "render/state/builtin_property_id.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

struct GlobalConstantBlock;

inline constexpr int kRenderSettingsCoefficientCount = 27;
inline constexpr uint16_t kGlobalRenderSettingsLabel = 2;

// Ambient modes.
inline constexpr int32_t kAmbientModeEnvironment = 0;
inline constexpr int32_t kAmbientModeGradient = 1;
inline constexpr int32_t kAmbientModeNone = 2;
inline constexpr int32_t kAmbientModeFlat = 3;
inline constexpr int32_t kAmbientModeCoefficients = 4;

// Fog modes; keyword bit 16 + mode is set for the active one.
inline constexpr int32_t kFogModeLinear = 1;
inline constexpr int32_t kFogModeExponential = 2;
inline constexpr int32_t kFogModeExponentialSquared = 3;
inline constexpr int kFogKeywordBase = 16;

// Constant-block slots written by the settings.
inline constexpr int kSlotAmbientSky = 33;
inline constexpr int kSlotSecondaryColour = 63;
inline constexpr int kSlotFogStart = 85;
inline constexpr int kSlotFogEnd = 86;
inline constexpr int kSlotFogDensity = 87;
inline constexpr int kSlotFogColour = 88;
inline constexpr int kSlotFogParams = 89;
inline constexpr int kSlotAmbientSkyColour = 96;
inline constexpr int kSlotAmbientEquatorColour = 97;
inline constexpr int kSlotAmbientGroundColour = 98;
inline constexpr int kSlotEnvironmentColour = 99;

// Fog terms: D1 and D2 scale the density for the exponential forms (base 2),
// r = kFogLinearNumerator / (end - start) only when |end - start| exceeds
// kFogRangeEpsilon; without fog start and end read as the two defaults.
inline constexpr float kFogDensityScale1 = 1.44269504f;  // 1 / ln 2
inline constexpr float kFogDensityScale2 = 1.20112240f;  // 1 / sqrt(ln 2)
inline constexpr float kFogLinearNumerator = 1.0f;
inline constexpr float kFogRangeEpsilon = 1.0e-4f;
inline constexpr float kFogOffStart = 0.0f;
inline constexpr float kFogOffEnd = 100000.0f;
// Coefficient sets that differ by no more than this are the same set.
inline constexpr float kCoefficientEpsilon = 1.0e-6f;
// Slot 33 is the linear sky colour times this.
inline constexpr float kAmbientSkyScale = 1.0f;
// Weights of the projected gradient faces: float and 8-bit channels.
inline constexpr float kGradientFaceWeightFloat = 0.282095f;
inline constexpr float kGradientFaceWeightBytes = 0.282095f / 255.0f;
// Sun score: (green W1 + red W2 + blue W3) x intensity, x W4 when shadowed.
inline constexpr float kSunWeightGreen = 0.587f;
inline constexpr float kSunWeightRed = 0.299f;
inline constexpr float kSunWeightBlue = 0.114f;
inline constexpr float kSunShadowedFactor = 16.0f;
inline constexpr float kSunStartScore = -1.0f;
// Name of the built-in object the settings keep an id of (at most 9 characters).
inline constexpr const char kRenderSettingsBuiltinName[] = "SkyboxMat";
static_assert(sizeof(kRenderSettingsBuiltinName) - 1 <= 9);

class DisplayObject;

class GlobalRenderSettings : public EngineObject {
public:
    explicit GlobalRenderSettings(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    // Set-up with a mode is a change with that flag: mode 0 applies the
    // settings when they are current.
    void SetUpWithMode(int32_t mode) override;

    float skyColour[4];
    float equatorColour[4];
    float groundColour[4];
    float environmentCoefficients[kRenderSettingsCoefficientCount];
    float ambientIntensity;
    int32_t ambientMode;
    float secondaryColour[4];
    float ambientCoefficients[kRenderSettingsCoefficientCount];  // computed
    uint8_t analyticGradient;
    uint8_t reserved;
    float sharedValues[3];  // read by other render code
    uint8_t fogEnabled;
    int32_t fogMode;
    float fogColour[4];
    float fogStart;
    float fogEnd;
    float fogDensity;
    int32_t builtinObject;  // instance ids from here on
    int32_t secondaryTexture;
    int32_t environmentObject;
    float reflectionIntensity;
    int32_t reflectionMode;  // 0 generated, other values custom
    int32_t reflectionResolution;
    int32_t reflectionBounces;
    int32_t customReflectionTexture;
    int32_t generatedReflectionTexture;
    int32_t sunReference;
    float derivedEnvironmentColour[4];  // computed
};

// The settings object that applies itself; null: none.
extern GlobalRenderSettings* g_currentGlobalRenderSettings;

// The reflection every renderer without a probe of its own uses.
struct DefaultReflectionRecord {
    int32_t textureId;
    float intensity;
};
extern DefaultReflectionRecord g_defaultReflection;

// Named global properties the settings bind and set (ids registered on first use).
struct RenderSettingsPropertyIds {
    int32_t textures[3];  // the first to the first default texture, the others to the second
    int32_t fadeFloat;
    int32_t constantVectors[2];
    int32_t clearedVectors[3];
    int32_t secondaryTexture;
};
const RenderSettingsPropertyIds& RenderSettingsPropertyIds_Get();
inline constexpr float kRenderSettingsOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr float kRenderSettingsUnitW[4] = {0.0f, 0.0f, 0.0f, 1.0f};

GlobalRenderSettings* GlobalRenderSettings_Create(uint16_t label);
// Writes the defaults; the built-in object is looked up by its name. The
// environment object, the generated reflection texture and the sun are left.
void GlobalRenderSettings_Reset(GlobalRenderSettings* settings);
// Only for the current settings object; otherwise nothing happens.
void GlobalRenderSettings_ApplyAll(GlobalRenderSettings* settings);
// ApplyAll when flag is 0 and the settings are current.
void GlobalRenderSettings_OnChanged(GlobalRenderSettings* settings, int32_t flag);
// The settings object's two set-up steps: the preparing one (nothing to
// prepare for these settings) and the one with a mode.
void GlobalRenderSettings_PrepareOperation(GlobalRenderSettings* settings);
void GlobalRenderSettings_OperationWithMode(GlobalRenderSettings* settings, int32_t mode);
// ApplyAll on the current settings (the scene's registered callback).
void GlobalRenderSettings_ApplyCurrent();
// Stores the set only when a coefficient differs from the stored one by more
// than kCoefficientEpsilon, then recomputes the derived colour and the ambient
// set. True when something changed.
bool GlobalRenderSettings_SetEnvironmentCoefficients(
    GlobalRenderSettings* settings, const float coefficients[kRenderSettingsCoefficientCount]);
void GlobalRenderSettings_ComputeAmbient(GlobalRenderSettings* settings);
void GlobalRenderSettings_ComputeDerivedColour(GlobalRenderSettings* settings);
void GlobalRenderSettings_ApplyFog(GlobalRenderSettings* settings);
void GlobalRenderSettings_ApplyAmbientColours(GlobalRenderSettings* settings);
void GlobalRenderSettings_ApplyReflection(GlobalRenderSettings* settings);
// The sun reference when it resolves; otherwise the best-scoring directional
// light that is not baked only and whose layer is in the mask; null: none.
ClassRecord* GlobalRenderSettings_Class();

EngineObject* GlobalRenderSettings_FindSunLight(GlobalRenderSettings* settings, uint32_t layerMask);

// The scene mask of the lights a primary-light search considers.
inline constexpr uint64_t kPrimaryLightSceneMask = 0xE000000000000000ull;
// The primary light: the chosen one when it resolves, else the best-scoring
// candidate of FindSunLight. Lights carry layers, not scene masks, here, so
// every layer is searched.
EngineObject* GlobalRenderSettings_FindPrimaryLight(GlobalRenderSettings* settings, uint64_t sceneMask);
// The apply steps of the script setters: the environment's ambient set
// recomputed, a script's coefficient set stored where it differs (then the
// average colour and the ambient set), the average colour recomputed.
void GlobalRenderSettings_RecomputeEnvironment(GlobalRenderSettings* settings);
void GlobalRenderSettings_StoreCoefficients(GlobalRenderSettings* settings,
                                            const float coefficients[kRenderSettingsCoefficientCount]);
void GlobalRenderSettings_UpdateAverageColor(GlobalRenderSettings* settings);
// The render-side value a display hands over (one per engine, 0 until set):
// render state reads it where it follows the display, whatever settings
// object is current. Main thread.
void GlobalRenderSettings_SetDisplayValue(DisplayObject* display, int32_t value);
int32_t GlobalRenderSettings_DisplayValue();

// The engine's settings object, made current by the lighting module's
// install step when no other settings object is; destroying it again, or
// when none was made, does nothing.
void GlobalRenderSettings_CreateGlobal();
void GlobalRenderSettings_DestroyGlobal();

// --- Stored form: type version 10, 28 fields, 336 bytes in binary form
// (references as file id and path id; padding to 4 after the two byte
// fields). The computed ambient set and the reserved byte are not stored.
inline constexpr int16_t kRenderSettingsVersion = 10;
inline constexpr const char* kRenderSettingsTypeName = "RenderSettings";

enum class RenderSettingsReadStatus : int32_t {
    kOk = 0,
    kFailed = 1,        // truncated or malformed: what was read before stays
    kWrongVersion = 2,  // checked data of another type version: nothing read
};

// Class root included in the schema and checked forms.
void RenderSettings_TransferSchema(GlobalRenderSettings* settings, SchemaTreeWriter* writer);
RenderSettingsReadStatus RenderSettings_TransferChecked(GlobalRenderSettings* settings,
                                                        CheckedFieldReader* reader);
RenderSettingsReadStatus RenderSettings_TransferRead(GlobalRenderSettings* settings,
                                                     BinaryStreamReader* reader);
void RenderSettings_TransferWrite(GlobalRenderSettings* settings, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void GlobalRenderSettings_JsonWrite(GlobalRenderSettings& object, JsonWriteTransfer& t);

// The current settings' ambient as the seven packed vectors draws read
// (ambient source kind 5), refreshed whenever the current settings compute
// their ambient.
extern float g_environmentAmbient[kAmbientVectorCount][4];

}  // namespace orrery
