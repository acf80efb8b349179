// Project-wide render settings and the device-facing records the cameras
// read: the render settings record, the capability record of the graphics
// tier, the screen, the display table, the quality levels and the dynamic
// resolution scaler. Each holds the least its callers read; the graphics
// start-up and the player fill them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/strings/short_string.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The project's render settings. `mode` is read by the device table lookup.
struct RenderSettingsRecord {
    int32_t mode = 0;
    int32_t defaultGateFit = 2;      // gate fit of new cameras
    int32_t projectDefaultMode = 0;  // copied into every camera
    float projectDefaultVector[3] = {0.0f, 0.0f, 1.0f};
    int32_t defaultColorFormat = 8;    // texture format id of default colour targets
    uint8_t deviceProjectionFlag = 0;  // handed to the device-projection conversion
    uint8_t relativeCulling = 0;
    uint8_t relativeLightCulling = 0;
    uint8_t tierHdr[3] = {1, 1, 1};             // per graphics tier: HDR rendering allowed
    int32_t tierHdrMode[3] = {1, 1, 1};         // per graphics tier: 2 renders HDR in format 74
    float lightRecordValues[2] = {1.0f, 1.0f};  // copied into every light render record
    int32_t markerMaterialId = 0;               // material the marker overlay is drawn with
    int32_t colorSpace = 0;                     // 1: the project renders in linear space
    // Per graphics tier: screen-space shadows are drawn from the depth texture.
    uint8_t tierScreenShadows[3] = {1, 1, 1};
    int32_t screenShadowSetting = 1;  // 0: never make a depth texture for them
    // The shader of the depth-normals texture; mode 0: none.
    int32_t depthNormalsShaderId = 0;
    int32_t depthNormalsShaderMode = 0;
    uint32_t currentBlob = 0;          // device blob handle the settings apply, 0: none
    uint8_t applied = 0;               // the settings were applied and are still in force
    uint8_t pendingApply = 0;          // to be applied again
    uint8_t probeVolumes = 1;          // probe grid volumes are refreshed
    uint8_t probeVolumeSecondSet = 0;  // probe grid volumes keep their second texture set
    // The scene's ambient probe coefficients (nine per colour channel) and
    // the weight of the probe manager's extra coefficients.
    float ambientProbe[27] = {};
    float probeExtraWeight = 0.0f;
    // Scales how far inside an infinite far plane backgrounds are drawn
    // (depth precision of the project's targets).
    float infiniteFarEpsilonScale = 1.0f;
    // A project feature scripts test for (0: off); nothing in this build
    // turns it on but the project's settings.
    uint32_t scriptFeature = 0;
};

// The applied state is dropped and the settings are marked to be applied
// again; nothing without settings.
void GlobalRenderSettings_MarkPendingApply();
// What brings the render settings up to date (from their settings object)
// and what pushes them to the device: the lighting module's, over the
// current settings object.
struct RenderSettingsApplyHooks {
    void (*update)() = nullptr;
    void (*apply)(RenderSettingsRecord* settings) = nullptr;
};
extern HookSlot<RenderSettingsApplyHooks> g_renderSettingsApplyHooks;
void RenderSettingsApply_InstallHooks(const RenderSettingsApplyHooks& hooks);
void RenderSettingsApply_UninstallHooks();
void GlobalRenderSettings_Update();
// Settings marked pending are applied once: the mark is cleared and they
// count as applied. Nothing without settings or without the mark.
void GlobalRenderSettings_ApplyPending();

// May be null: the defaults of a fresh record apply.
extern RenderSettingsRecord* g_globalRenderSettings;
// The record in force: the global one, else a record of defaults.
const RenderSettingsRecord& RenderSettings_Current();

// Whether the active graphics tier's settings allow HDR rendering.
bool RenderSettings_TierAllowsHdr();

// Entries of the capability record's per-kind tables.
inline constexpr int32_t kCapabilityKindCount = 16;

// What the graphics tier can do.
struct CapabilityRecord {
    uint8_t supportsMultisampling = 1;
    uint8_t supportsDeferred = 1;
    uint8_t secondSinglePassMethod = 0;  // the second single-pass stereo method is usable
    uint8_t supportsDynamicResolution = 0;
    int32_t preferredSinglePassMethod = 1;
    int32_t defaultRenderingPath = 1;  // of the active tier
    int32_t graphicsTier = 0;
    uint8_t arrayTargets = 0;         // intermediate stereo targets can be 2D arrays
    uint8_t resolveToEyeTexture = 0;  // multisampled targets resolve into the eye texture
    uint8_t resolveToEyeArray = 0;    // the same for array eye textures
    uint64_t graphicsFeatures = 0;    // bit n: graphics feature n is available
    uint8_t forceColorClear = 0;      // background objects never replace the colour clear
    uint8_t screenTargetCheck = 1;    // a camera's target may be recognised as the screen
    int32_t depthFormat = 2;          // depth format of pooled depth textures
    uint8_t depthTextures = 1;        // depth textures can be rendered
    uint8_t screenShadows = 1;        // screen-space shadows are supported
    uint8_t deferredDepth = 1;        // the deferred path makes its own depth texture
    int32_t levelValue = 5;          // the tier's capability level; 4 and below light static items per object
    int32_t defaultColorFormat = 8;  // colour format of capture targets
    int32_t defaultHdrColorFormat = 48;  // the same when HDR is wanted
    uint32_t captureFlags = 0x40;        // bit 6: capture textures get mip levels
    uint8_t volumeTextures = 1;          // 3-D textures can be made
    // Per graphics format id: the usage bits the device offers for it; 0 for
    // formats it does not know.
    uint32_t formatCapabilities[152] = {};
    uint64_t maxBufferBytes = uint64_t{1} << 31;  // the largest buffer the device makes
    uint32_t requiredUsageFlags = 0;  // usage flags objects that take the engine's flags must carry
    uint8_t textureStreaming = 0;     // textures stream their mip levels
    uint8_t textureSwitchAllowed = 0;  // the tier honours the scripts' texture switch
    // Render textures are stored the same way up as the screen, so a
    // projection drawing into one needs no vertical flip.
    uint8_t textureTargetsUpright = 0;
    // What scripts read one value at a time, in the order the capability
    // queries know them. graphicsFeatures serves as the feature word and
    // formatCapabilities as the per-format usage words (bits 0x01 sampled,
    // 0x10 render target, 0x20 blended, 0x400 random write).
    uint8_t cap01 = 0;
    uint32_t cap02 = 0, cap03 = 0;
    uint64_t cap04 = 0;
    uint32_t cap05 = 0, cap06 = 0, cap07 = 0, cap08 = 0, cap09 = 0, cap10 = 0, cap11 = 0, cap12 = 0, cap13 = 0,
             cap14 = 0, cap15 = 0, cap16 = 0, cap17 = 0, cap18 = 0, cap19 = 0, cap20 = 0, cap21 = 0, cap22 = 0;
    uint8_t cap23 = 0, cap24 = 0, cap25 = 0, cap26 = 0, cap27 = 0, cap28 = 0, cap29 = 0, cap30 = 0;
    uint32_t cap31 = 0;
    uint32_t flagsB = 0;  // bit 4: the referenced object is in use; bits 1 and 2 below
    uint32_t kindValues[kCapabilityKindCount] = {};
    uint32_t defaultFormatB = 0;  // format id of format kind 9
    uint32_t defaultFormatA = 0;  // format id of format kind 7
    uint32_t cap32 = 0;
    uint8_t cap33 = 0, cap34 = 0, cap35 = 0, cap36 = 0;
    uint32_t cap37 = 0;
    uint8_t cap38 = 0;
    uint8_t cap39 = 0;  // the optional path exists on the device
    uint8_t cap40 = 0;  // ... and its second form
    uint8_t cap41 = 0, cap42 = 0, cap43 = 0, cap44 = 0, cap45 = 0, cap46 = 0, cap47 = 0;
    uint32_t kindBitsets[kCapabilityKindCount] = {};  // bit l - 1: kind supported at level l
    int32_t cap48 = 0;
    uint8_t cap49 = 0, cap50 = 0, cap51 = 0, cap52 = 0, cap53 = 0, cap54 = 0, cap55 = 0, cap56 = 0, cap57 = 0;
    uint32_t cap58 = 0, cap59 = 0, cap60 = 0, cap61 = 0, cap62 = 0;
    uint8_t cap63 = 0, cap64 = 0;
    uint32_t cap65 = 0;
    uint8_t cap66 = 0;
    // Per format id, what device kinds 2 and 18 answer for graphics formats
    // (A: kind 2, B: kind 18; 1: with the variant, 2: without).
    uint8_t formatTableA1[152] = {};
    uint8_t formatTableA2[152] = {};
    uint8_t formatTableB1[152] = {};
    uint8_t formatTableB2[152] = {};
    // The device's summary as the handle bindings read it: its level, nine
    // capability bytes, a size pair, a list of values and a count.
    int32_t summaryLevel = 0;
    uint8_t summaryBytes[9] = {};
    uint16_t summarySizeA = 0, summarySizeB = 0;
    int32_t summaryList[16] = {};
    uint32_t summaryListCount = 0;  // at most 16
    int32_t summaryCount = 0;
    // What the system information bindings read of the device.
    float infoFloat = 0.0f;
    uint32_t infoValue1 = 0, infoValue2 = 0;
    uint8_t infoByteA = 0, infoByteB = 0;
    // The device's descriptive texts: its name, its vendor and its driver's
    // version (empty until the device says).
    ShortString infoTexts[3];
    // The device's capability bits; with all of 0x211 the grid module's
    // script constant is 5, else 8.
    uint32_t capabilityWord = 0;
    uint8_t quantisedPairs = 1;  // the device takes the quantised pair (QuantisedPair_Set)
};
extern CapabilityRecord g_capabilityRecord;
// Whether the active tier offers the graphics feature (0..63; others: no).
bool GraphicsFeature_Query(int32_t feature);

// The main screen.
struct ScreenState {
    int32_t width = 1920;
    int32_t height = 1080;
    int32_t sampleCountOverride = 0;  // 0: none
    uint8_t stereo = 0;
    uint8_t intermediateRequired = 0;
};
extern ScreenState g_screenState;

// The attached displays: one 96-byte entry each, positions on the combined
// desktop with rows counted downward from each display's top edge.
inline constexpr int32_t kMaxDisplays = 8;
struct DisplayRecord {
    int32_t systemWidth;
    int32_t systemHeight;
    int32_t renderingWidth;
    int32_t renderingHeight;
    int32_t x;
    int32_t y;
    uint8_t active;
    uint8_t reserved[71];
};
static_assert(sizeof(DisplayRecord) == 96);
struct DisplayTable {
    DisplayRecord displays[kMaxDisplays] = {};
    int32_t count = 0;
    int32_t mainScreenDisplay = 0;  // the display the main screen occupies
};
extern DisplayTable g_displayTable;
struct DisplaySize {
    int32_t width;
    int32_t height;
};
// Rendering size of a display: the main screen's for the display the main
// screen occupies and for an index outside the table (indices come from
// scripts and loaded data), else the display's own.
DisplaySize DisplayTable_Size(int32_t display);

// A display refresh rate as a fraction.
struct DisplayRefreshRecord {
    uint32_t numerator;
    uint32_t denominator;
};
static_assert(sizeof(DisplayRefreshRecord) == 8);

// The main window's display settings: what the engine shows at and what a
// script asked for, which the engine applies at the end of the frame.
// Bits of the capability record's flagsB that the display state requests
// need: a request for flag A, and turning flag C on.
inline constexpr uint32_t kCapabilityRequestFlagAllowed = 1u << 1;
inline constexpr uint32_t kCapabilityFlagCAllowed = 1u << 2;

// One display's state as scripts read it; the display object holds the
// main display's. What the fields mean belongs to the platform layer that
// fills them.
struct DisplayStateRecord {
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t flagC = 0;
    int32_t valueC = 0;
    int32_t valueD = 0;
    float scale = 1.0f;
    int32_t valueE = -1;
    int32_t valueF = -1;
    int32_t valueG = -1;
    uint8_t changePending = 0;   // a request for flag A waits to be applied
    uint8_t requestedFlagA = 0;  // 0 or 1
};

// What supplies the record of display index -1 (a second display surface);
// null unless a platform layer installs one.
class DisplayRecordProvider {
public:
    virtual ~DisplayRecordProvider() = default;
    // The record, or null when it has none now.
    virtual DisplayStateRecord* GetRecord() = 0;
};
extern DisplayRecordProvider* g_displayRecordProvider;

inline constexpr int32_t kDisplayModeNone = -1;
inline constexpr int32_t kDisplayTimeoutNever = -1;
inline constexpr int32_t kDisplayTimeoutSystem = -2;
// The main display's placement on the combined desktop: its entry's
// position and rendering size.
struct DisplayPlacementRecord {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(DisplayPlacementRecord) == 16);
// What describes the main display: its name and the size the window shows.
// Scripts see the name as a managed string; the engine keeps the text.
struct DisplayInfoRecord {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
};

class DisplayObject {
public:
    virtual ~DisplayObject() = default;
    // What the window shows now.
    virtual int32_t Width() const { return g_screenState.width; }
    virtual int32_t Height() const { return g_screenState.height; }
    virtual int32_t CurrentMode() const { return reportedMode; }
    // The main display's placement: its table entry's position and rendering
    // size; zeros while the table names no main display.
    virtual DisplayPlacementRecord QueryRecord16() const;
    // The refresh rate the window shows at.
    virtual DisplayRefreshRecord QueryRecord8() const { return currentRefresh; }
    // The main display's name with the window's current size.
    virtual DisplayInfoRecord QueryInfo() const { return {name, Width(), Height()}; }
    // A settings object handed over by a script. Applying one needs a
    // platform window; without one there is nothing to apply it to, so the
    // engine's display keeps its settings (a platform layer overrides this).
    virtual void ApplyManaged(void* /*managedSettings*/) {}
    // A record as QueryInfo answers it: its size and the mode are requested
    // as a resolution request would (applied at the end of the frame); the
    // name belongs to the display and is kept.
    virtual void ApplyRecord(const DisplayInfoRecord& record, int32_t mode);

    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    int32_t requestedMode = kDisplayModeNone;
    DisplayRefreshRecord requestedRefresh{};
    uint32_t orientationMask = 0;
    int32_t settingE = 0;
    int32_t settingF = 0;
    int32_t rectangle[4] = {};
    int32_t renderingWidth = 1920;  // the main display's
    int32_t renderingHeight = 1080;
    int32_t overrideValue = 0;  // 0: none
    int32_t reportedMode = 1;
    int32_t timeout = kDisplayTimeoutSystem;
    DisplayStateRecord state;
    int32_t requestedFlagValue = 0;  // what a request for flag A asked for
    DisplayRefreshRecord currentRefresh{60, 1};
    std::string name;  // the main display's, empty while the platform names none
};
// The engine's display object (never null).
DisplayObject* DisplayObject_Get();

// The two-field records a display switch-on passes; the manager receives the
// address of each one's second field.
struct DisplaySwitchRecord {
    int32_t first;
    int32_t second;
};
// What turns attached displays on and runs the display code's two further
// operations; null unless a platform layer with several displays installs
// one. Install returns the previous manager.
class DisplayManager {
public:
    virtual ~DisplayManager() = default;
    virtual void Activate(int32_t display, int32_t* first, int32_t* second) = 0;
    virtual void OperationA() = 0;
    virtual void OperationB() = 0;
};
DisplayManager* DisplayManager_Get();
DisplayManager* DisplayManager_Install(DisplayManager* manager);
// The record of a display index: -1 the provider's (null without a provider
// or when it has none), any other index the display object's.
DisplayStateRecord* DisplayState_RecordFor(int32_t index);
// Whether scripts may name the display: -1, or an index of the display table
// (index 0 also while the table is empty: the main display).
bool DisplayState_CheckIndex(int32_t index);
// Flag B of a record that is not the provider's.
bool DisplayState_QueryFlagB(const DisplayStateRecord* record);
// Requests mode 3 (false) or the preferred mode of family A (true) unless
// the mode already is in the asked-for family; preferredMode is used when
// it is 0 or 1, else 1.
void DisplayObject_SetModeFamilyA(DisplayObject* display, bool on, int32_t preferredMode);
// The display holding the desktop point (x, y), rows counted upward from the
// main display's bottom edge, and the point relative to that display; 0 and
// (0, 0) when no active display holds it.
int32_t Displays_LocatePoint(const DisplayTable& table, int32_t x, int32_t y, int32_t* outX, int32_t* outY);

inline constexpr int32_t kMaxQualityLevels = 8;
struct QualityLevel {
    int32_t multisampleCount = 0;
    float shadowDistance = 150.0f;
    uint8_t depthTextureFeature = 1;  // the depth-texture feature bit may be set
    int32_t shadows = 1;              // 0: no shadows
    int32_t shadowRangeSphere = 1;    // shadow culling bounds its range by a sphere
    uint8_t realtimeProbes = 1;       // 0: realtime probe captures wait
};

// Overlay and screen-effect switches the render path reads.
struct OverlaySettings {
    uint8_t screenShadows = 1;  // screen-space shadows may be drawn
};
extern OverlaySettings g_overlaySettings;
struct QualityLevels {
    QualityLevel levels[kMaxQualityLevels] = {};
    int32_t count = 1;
    int32_t current = 0;
};
extern QualityLevels g_qualityLevels;
// The current level; level 0 when the index is out of range.
const QualityLevel& QualityLevels_Current();
// The name of the current settings profile ("" until one is set).
const char* SettingsProfile_CurrentName();
void SettingsProfile_SetCurrentName(const char* name);

// Dynamic resolution: sizes are scaled by the current factors.
struct ResolutionScaler {
    float widthFactor = 1.0f;
    float heightFactor = 1.0f;
    int32_t referenceWidth = 0;  // the size the factors were chosen for
    int32_t referenceHeight = 0;
};
extern ResolutionScaler g_resolutionScaler;
// size · factor rounded up; with `exact` set the product is rounded to nearest
// instead, so a reference-sized surface keeps matching its scaled copies.
int32_t ResolutionScaler_ScaleWidth(const ResolutionScaler& scaler, int32_t size, float factor, bool exact);
int32_t ResolutionScaler_ScaleHeight(const ResolutionScaler& scaler, int32_t size, float factor, bool exact);

// Back to defaults (tests and shutdown).
void RenderSettings_ResetAll();

}  // namespace orrery
