/*
 * Runs the splash as a state machine over one shared record: not started, showing logos entry by
 * entry, fading out, finished. SplashSequence_Frame ticks it and draws while it runs, then
 * releases the images. The first drawn frame begins the sequence, which prepares zoom rates,
 * logos, materials and durations; after that SplashSequence_Advance moves on whenever the elapsed
 * time reaches the phase duration. Each phase therefore needs both its start time and its duration
 * set together. State changes go through SplashSequence_SetState, which tells the listeners; only
 * a reset bypasses it.
 */
#include "render/overlay/splash_sequence.h"

#include <algorithm>

#include "core/containers/callback_list.h"
#include "gfx/material.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "render/overlay/splash_settings.h"
#include "services/frame/time_service.h"

namespace orrery {

namespace {

SplashSequence g_sequence;

// Objects the player marked as kept (header bit 19) outlive the splash.
constexpr uint32_t kObjectKeptBit = 0x80000u;

void DestroyUnlessKept(EngineObject* object) {
    if (object != nullptr && (object->headerWord & kObjectKeptBit) == 0) Object_Destroy(object);
}

// Takes the id by value, so the lookup gets the address of a copy and not of the settings.
EngineObject* Resolve(int32_t id) { return ResolveInstanceId(&id); }

// The lower bound gives entries with a zero or negative duration some time on screen.
float EntryDuration(const SplashEntry& entry) { return std::max(entry.duration, kSplashMinimumDuration); }

// A missing shader is logged and replaced, so the splash goes on with a different look. The result
// can still be null, which the drawing code allows for.
Material* LoadMaterial(const char* shaderName) {
    Shader* shader = Shader_FindByName(shaderName, std::char_traits<char>::length(shaderName));
    if (shader == nullptr) {
        LogRecord record;
        record.message = "A built-in splash shader is missing; the default shader is used";
        record.file = __FILE__;
        record.line = __LINE__;
        LogReport(record);
        shader = DefaultObject_Get();
    }
    Material* material = Material_CreateFromShader(shader);
    if (material != nullptr) material->SetName(shaderName);
    return material;
}

}  // namespace

SplashSequence* SplashSequence_Get() { return &g_sequence; }
// Destroys the materials only; images are dropped without being destroyed, and listeners are not
// told of the return to the initial state.
void SplashSequence_Reset() {
    Object_Destroy(g_sequence.backgroundMaterial);
    Object_Destroy(g_sequence.logoMaterial);
    g_sequence = SplashSequence{};
}

double Splash_ProcessTime() { return Time_SecondsSinceStart(); }

// The state is stored before the listeners run, so one that reads it sees the new value. Setting
// the same state again calls nobody.
void SplashSequence_SetState(SplashState state) {
    const SplashState previous = g_sequence.state;
    g_sequence.state = state;
    if (previous == state) return;
    // Listeners take the state as one 32-bit argument.
    CallbackList_InvokeEach(
        &GlobalCallbacks_Get()->lists[kSplashStateListIndex], [&](const CallbackEntry& e) {
            // The flag selects the function's real signature: with user data it comes first and
            // the state second. Calling through the wrong type would be undefined.
            if (e.withUserData)
                reinterpret_cast<void (*)(void*, uint32_t)>(e.function)(e.userData,
                                                                        static_cast<uint32_t>(state));
            else
                reinterpret_cast<void (*)(uint32_t)>(e.function)(static_cast<uint32_t>(state));
        });
}

void SplashSequence_Begin(bool scriptDriven) {
    SplashSequence_SetState(SplashState::ShowingLogos);
    SplashSequence_Prepare();
    // Taken after the preparation, so that time spent loading shaders and logos does not shorten
    // the first logo.
    g_sequence.phaseStart = g_sequence.sequenceStart = Splash_ProcessTime();
    g_sequence.scriptDriven = scriptDriven ? 1 : 0;
}

void SplashSequence_StartFadeOut() {
    SplashSequence_SetState(SplashState::FadingOut);
    g_sequence.phaseDuration = kSplashFadeOutSeconds;
    g_sequence.phaseStart = Time_SecondsSinceStart();
}

void SplashSequence_Stop() {
    SplashSequence_SetState(SplashState::Finished);
    g_sequence.scriptDriven = 0;
}

// Does at most one transition per call, however late the call comes, so no entry is skipped after
// a long frame.
void SplashSequence_Advance(float elapsed) {
    SplashSequence& s = g_sequence;
    if (s.paused || s.state == SplashState::Finished) return;
    if (s.state == SplashState::NotStarted) {
        SplashSequence_Begin(false);
        return;
    }
    if (static_cast<double>(elapsed) < s.phaseDuration) return;
    if (s.state == SplashState::ShowingLogos) {
        // Written as index + 1 < size so that an empty list needs no special case: 1 < 0 is false
        // and the fade-out starts.
        if (s.entryIndex + 1 < g_splashSettings.logoEntries.size()) {
            ++s.entryIndex;
            // Selecting sets the new duration and the next line the new start; with the old start
            // the entry would be cut short.
            SplashSequence_SelectEntry(s.entryIndex);
            s.phaseStart = Time_SecondsSinceStart();
        } else {
            SplashSequence_StartFadeOut();
        }
        return;
    }
    if (s.state == SplashState::FadingOut) {
        SplashSequence_SetState(SplashState::Finished);
        s.scriptDriven = 0;
        s.phaseStart = Time_SecondsSinceStart();
    }
}

float SplashSequence_PhaseElapsed() {
    return static_cast<float>(Splash_ProcessTime() - g_sequence.phaseStart);
}

// Returns true once the splash is over. A sequence not yet started is not advanced here, so a
// disabled splash goes straight to finished without loading anything.
bool SplashSequence_Tick() {
    if (g_sequence.state == SplashState::Finished) return true;
    if (g_sequence.state != SplashState::NotStarted) SplashSequence_Advance(SplashSequence_PhaseElapsed());
    if (g_sequence.state == SplashState::NotStarted && !g_splashSettings.splashEnabled)
        SplashSequence_SetState(SplashState::Finished);
    return g_sequence.state == SplashState::Finished;
}

void SplashSequence_Prepare() {
    SplashSequence& s = g_sequence;
    const SplashSettings& settings = g_splashSettings;
    switch (settings.animationMode) {
        case 1:
            s.backgroundZoomRate = 0.2f;
            s.logoZoomRate = 0.6f;
            break;
        case 2:
            s.backgroundZoomRate = settings.customBackgroundZoom;
            s.logoZoomRate = settings.customLogoZoom;
            break;
        default:
            // Other modes stand still: a rate of 0 makes both zoom formulas come out constant.
            s.backgroundZoomRate = s.logoZoomRate = 0.0f;
            break;
    }
    s.requiredLogo = Resolve(settings.requiredLogoId);
    if (s.requiredLogo == nullptr && settings.requiredLogoShown) return;
    SplashSequence_LoadMaterials();
    float total = 0.0f;
    bool found = false;
    for (const SplashEntry& entry : settings.logoEntries) {
        // Adds the bounded durations, the same ones SplashSequence_SelectEntry uses, so the total
        // matches the time the entries take.
        total += EntryDuration(entry);
        if (settings.requiredLogoShown && entry.logoId != 0) {
            const EngineObject* logo = Resolve(entry.logoId);
            if (logo != nullptr && logo->instanceId == settings.requiredLogoId) found = true;
        }
    }
    s.totalDuration = std::max(kSplashMinimumDuration, total);
    // The small required logo is for lists that do not contain it as an entry of their own.
    s.showRequiredAlongside = settings.requiredLogoShown && !found ? 1 : 0;
    s.entryIndex = 0;
    // Fails only for an empty list. The required logo, if it is to be shown, then takes the centre
    // for a fixed time instead of standing alongside.
    const bool ok = SplashSequence_SelectEntry(0);
    if (!ok && settings.requiredLogoShown) {
        s.showRequiredAlongside = 0;
        s.phaseDuration = kSplashRequiredAloneSeconds;
        s.currentLogo = s.requiredLogo;
    }
}

// Materials already loaded are kept, so a second sequence reuses them until SplashSequence_Reset.
void SplashSequence_LoadMaterials() {
    if (g_sequence.backgroundMaterial == nullptr)
        g_sequence.backgroundMaterial = LoadMaterial(kSplashBackgroundShaderName);
    if (g_sequence.logoMaterial == nullptr) g_sequence.logoMaterial = LoadMaterial(kSplashLogoShaderName);
}

// An index past the end returns false with no current logo and leaves the phase duration as it
// was.
bool SplashSequence_SelectEntry(uint64_t index) {
    SplashSequence& s = g_sequence;
    s.currentLogo = nullptr;
    const auto& entries = g_splashSettings.logoEntries;
    if (index >= entries.size()) return false;
    const SplashEntry& entry = entries[index];
    EngineObject* logo = entry.logoId != 0 ? Resolve(entry.logoId) : nullptr;
    if (s.requiredLogo != nullptr && logo == s.requiredLogo)
        s.currentLogo = s.requiredLogo;
    else
        s.currentLogo = logo;  // a logo that resolves to nothing still takes its time
    s.phaseDuration = EntryDuration(entry);
    return true;
}

void SplashSequence_Frame() {
    SplashSequence& s = g_sequence;
    const bool done = SplashSequence_Tick();
    if (!done) {
        // The screen is not cleared during the fade-out, so the background, losing alpha, blends
        // over what is already there.
        SplashSequence_RenderFrame(s.state == SplashState::NotStarted ||
                                   s.state == SplashState::ShowingLogos);
        return;
    }
    // Pointers are nulled after the release because this branch runs again on each later call.
    DestroyUnlessKept(s.backgroundImage);
    s.backgroundImage = nullptr;
    DestroyUnlessKept(s.requiredLogo);
    s.requiredLogo = nullptr;
}

}  // namespace orrery
