// The start-up splash: a sequence of logos over a background, shown before
// the first scene renders, driven frame by frame by the player's frame hook
// or by scripts. Four states; every change goes through SetState, which
// tells the splash-state callback list. Drawing lives in splash_draw.cpp.
// Main thread; one global record without a lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

class EngineObject;
class Material;

enum class SplashState : int32_t {
    NotStarted = 0,
    ShowingLogos = 1,
    FadingOut = 2,
    Finished = 3,
};

inline constexpr size_t kSplashStateListIndex = 47;
inline constexpr float kSplashMinimumDuration = 0.0f;
inline constexpr double kSplashRequiredAloneSeconds = 2.0;
inline constexpr double kSplashFadeOutSeconds = 0.5;
inline constexpr const char* kSplashBackgroundShaderName = "Hidden/Splash Background";
inline constexpr const char* kSplashLogoShaderName = "Hidden/Splash Logo";

struct SplashSequence {
    float backgroundZoomRate = 0.0f;
    float logoZoomRate = 0.0f;
    SplashState state = SplashState::NotStarted;
    float totalDuration = 0.0f;
    double sequenceStart = 0.0;
    double phaseStart = 0.0;
    double phaseDuration = 0.0;
    EngineObject* backgroundImage = nullptr;
    EngineObject* requiredLogo = nullptr;
    EngineObject* currentLogo = nullptr;
    Material* backgroundMaterial = nullptr;
    Material* logoMaterial = nullptr;
    uint64_t entryIndex = 0;
    uint8_t scriptDriven = 0;
    uint8_t paused = 0;
    uint8_t showRequiredAlongside = 0;
};

SplashSequence* SplashSequence_Get();
// Back to a fresh record (tests and shutdown): the two materials are
// destroyed, the logo and image objects are not touched.
void SplashSequence_Reset();

void SplashSequence_SetState(SplashState state);
void SplashSequence_Begin(bool scriptDriven);
void SplashSequence_StartFadeOut();
void SplashSequence_Advance(float elapsed);
// True when the sequence is finished.
bool SplashSequence_Tick();
float SplashSequence_PhaseElapsed();
void SplashSequence_Prepare();
void SplashSequence_LoadMaterials();
bool SplashSequence_SelectEntry(uint64_t index);
void SplashSequence_Frame();
// A script stop: Finished, not script driven.
void SplashSequence_Stop();

// Seconds since start-up, the splash's clock.
double Splash_ProcessTime();

// Drawing (splash_draw.cpp): true when a frame was drawn.
bool SplashSequence_RenderFrame(bool clearBackground);

}  // namespace orrery
