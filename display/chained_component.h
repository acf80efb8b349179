// A component whose instances nest in a chain through parentLink: settings
// a script stores with change notification, and display settings that a
// nested instance takes from the outermost instance unless it overrides
// them. The outermost instances of presentation mode 0 are kept in the
// module's ChainRootList, sorted by their ordering value.
//
// Main thread only, like every component.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "objects/entities/component.h"

namespace orrery {

inline constexpr float ColorHigh = 1.0f;
inline constexpr float ColorScale = 255.0f;
inline constexpr float ColorRound = 0.5f;
inline constexpr float MinScale = 0.01f;
inline constexpr float FloatFDefault = 100.0f;

class ChainedComponent : public BaseComponent {
public:
    explicit ChainedComponent(uint16_t label);
    ~ChainedComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    float scaleValue = 1.0f;
    ShortString text;
    int32_t referencedObjectId = 0;
    float floatA = 0.0f;
    int16_t shortA = 0;
    int16_t shortB = 0;
    float floatB = 0.0f;
    float floatC = 0.0f;
    float floatD = 0.0f;
    int32_t intA = 0;
    int32_t intB = 0;
    uint8_t color[4] = {255, 255, 255, 255};
    uint8_t flagA = 0;
    ChainedComponent* parentLink = nullptr;
    int32_t presentMode = 0;
    uint32_t chainValue = 0;
    float rootFloatA = 1.0f;
    float rootFloatB = 0.0f;
    float rootFloatC = 0.0f;
    uint8_t snapPixels = 0;
    uint8_t snapOverrides = 0;
    float floatE = 0.0f;
    int32_t layerId = 0;
    int16_t overrideValue = 0;
    int8_t displayIndex = 0;
    uint8_t overrides = 0;
    float floatF = 0.0f;
    uint8_t flagB = 0;
    int32_t intD = 0;
    int32_t intC = 0;
    int16_t shortC = 0;
    uint16_t dirtyFlags = 0;

    // Engine side: how often the engine update and the scale update ran,
    // and whether the layout was marked for re-layout.
    int32_t engineUpdates = 0;
    int32_t scaleUpdates = 0;
    int32_t relayouts = 0;
    // Engine side: where the instance's pixel grid starts, in its local space.
    float pixelOrigin[2] = {0.0f, 0.0f};
};
ClassRecord* ChainedComponent_Class();

inline constexpr uint16_t kDirtyFlagsLayout = 6;   // bits 1 and 2
inline constexpr uint16_t kDirtyFlagsElement = 4;  // bit 2

// The engine update a changed setting triggers.
void ChainedComponent_EngineUpdate(ChainedComponent* component);

// ---- Plain settings ----------------------------------------------------------

// Stored and updated only when different; notified in every case.
template <class T>
void ChainedComponent_SetField(ChainedComponent* component, T ChainedComponent::*field, T value);
void ChainedComponent_SetText(ChainedComponent* component, const ShortString& text);
void ChainedComponent_SetReferencedObject(ChainedComponent* component, const EngineObject* object);
void ChainedComponent_SetFloatA(ChainedComponent* component, float value);
void ChainedComponent_SetColor(ChainedComponent* component, const float rgba[4]);
void ChainedComponent_GetColor(const ChainedComponent* component, float rgba[4]);
// Returns at once for an equal value; else stores, notifies, updates.
void ChainedComponent_SetScaleValue(ChainedComponent* component, float value);
// The referenced object; when it resolves to nothing, the module's own
// object (ModuleObject_GetDefault: made once, null while the built-in
// shader it is made of is missing).
EngineObject* ChainedComponent_GetReferencedObject(const ChainedComponent* component);

// ---- Chain ------------------------------------------------------------------

ChainedComponent* ChainedComponent_GetOutermost(ChainedComponent* component);
const ChainedComponent* ChainedComponent_GetOutermost(const ChainedComponent* component);
// The first instance toward the outermost that sets overrides (or the
// outermost), and its overrideValue.
int16_t ChainedComponent_GetOverrideValue(const ChainedComponent* component);
// Nests the instance under parent (null: outermost); the root list follows.
void ChainedComponent_SetParentLink(ChainedComponent* component, ChainedComponent* parent);
void ChainedComponent_SetPresentMode(ChainedComponent* component, int32_t mode);

// ---- Display settings --------------------------------------------------------

bool ChainedComponent_IsOutermost(const ChainedComponent* component);
// Nested: the outermost's; mode 1 without a resolvable camera counts as 0.
int32_t ChainedComponent_GetPresentMode(const ChainedComponent* component);
bool ChainedComponent_GetSnapPixels(const ChainedComponent* component);
int32_t ChainedComponent_GetEffectiveOverrideValue(const ChainedComponent* component);
int32_t ChainedComponent_GetLayerId(const ChainedComponent* component);
int32_t ChainedComponent_GetDisplayIndex(const ChainedComponent* component);
float ChainedComponent_GetFloatF(const ChainedComponent* component);
EngineObject* ChainedComponent_GetCamera(const ChainedComponent* component);

void ChainedComponent_SetScale(ChainedComponent* component, float value);
void ChainedComponent_SetSnapOverrides(ChainedComponent* component, bool value);
void ChainedComponent_SetSnapPixels(ChainedComponent* component, bool value);
void ChainedComponent_SetFloatE(ChainedComponent* component, float value);
void ChainedComponent_SetOverrides(ChainedComponent* component, bool value);
void ChainedComponent_SetOverrideValueDisplay(ChainedComponent* component, int16_t value);
void ChainedComponent_SetDisplayIndex(ChainedComponent* component, int8_t value);
void ChainedComponent_SetFlagB(ChainedComponent* component, bool value);
void ChainedComponent_SetIntC(ChainedComponent* component, int32_t value);
void ChainedComponent_SetIntD(ChainedComponent* component, int32_t value);
void ChainedComponent_SetLayerId(ChainedComponent* component, int32_t id);
void ChainedComponent_SetFloatF(ChainedComponent* component, float value);
void ChainedComponent_SetCamera(ChainedComponent* component, int32_t instanceId);

// The module switch one static entry point sets.
void ChainedComponent_SetFeatureSwitch(bool on);
bool ChainedComponent_FeatureSwitch();

}  // namespace orrery
