// Sample providers: script code pushes interleaved float samples into a
// provider's ring, the audio side consumes them, and the provider reports
// through callbacks when free space reaches a threshold or when a push did
// not fit. Providers are reference counted and found by id in the global
// ProviderRegistry.
//
// Threads: scripts push on their thread while the audio side consumes on its
// own. Each side writes only its own 64-bit position (writePosition for the
// pusher, readPosition for the consumer); the other side's is read as a
// snapshot, so a concurrent consumer can only make more room. Lookups hold
// the registry's read side and a reference for the whole call.
//
//   uint32_t id = SampleProvider_Create(2, 48000, 4096);
//   SampleProvider_PushSamples(id, samples, frames);
//   SampleProvider_Consume(id, out, frames);   // the audio side
//   SampleProvider_Destroy(id);
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "audio/audio_context.h"
#include "core/memory/memory_label.h"
#include "core/threading/rw_lock.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

using SampleProviderCallback = void (*)(void* userData, uint32_t id, int32_t frames);

struct SampleProvider {
    std::atomic<int32_t> refCount{1};
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uintptr_t managedHandler = 0;  // the script's handler: a runtime handle, 0 for none
    int32_t thresholdFrames = 0;
    int32_t lastNotifiedThreshold = 0;
    uint8_t managedEventsEnabled = 0;
    SampleProviderCallback thresholdCallback = nullptr;
    void* thresholdUserData = nullptr;
    SampleProviderCallback overflowCallback = nullptr;
    void* overflowUserData = nullptr;
    int32_t reserveFrames = 0;
    std::atomic<uint64_t> readPosition{0};
    std::atomic<uint64_t> writePosition{0};
    float* bufferData = nullptr;
    uint64_t capacity = 0;
    uint8_t modeFlag = 0;
    uint8_t modeChanged = 0;
    float providerValue = 0.0f;

    uint32_t id = 0;  // engine side
};

struct ProviderRegistry {
    std::map<uint32_t, SampleProvider*> providers;
    uint32_t nextId = 1;
};
// Readers of the registry hold its read side, creation and removal the write
// side (a global: the lock's own alignment is more than the lazily created
// registry gets).
extern RwLock64 g_providerRegistryLock;
inline constexpr MemoryLabel kSampleProviderLabel = 126;

// The lazily created registry.
ProviderRegistry* ProviderRegistry_Get();
// Destroys every provider left (module shutdown).
void ProviderRegistry_Clear();

// How the managed handler hears of events; installed by the audio bindings
// (before start-up and after shutdown only the native callbacks run).
struct SampleProviderManagedHooks {
    void (*thresholdEvent)(uintptr_t handler, uint32_t id, int32_t frames) = nullptr;
    void (*overflowEvent)(uintptr_t handler, uint32_t id, int32_t frames) = nullptr;
};
extern HookSlot<SampleProviderManagedHooks> g_providerManagedHooks;
void SampleProviderManaged_InstallHooks(const SampleProviderManagedHooks& hooks);
void SampleProviderManaged_UninstallHooks();

// A provider of capacityFrames frames; answers its id (0 when refused: no
// channels, no frames, or a ring the allocator refuses).
uint32_t SampleProvider_Create(uint16_t channels, uint32_t sampleRate, uint32_t capacityFrames);
// Takes the id out of the registry and drops the registry's reference.
void SampleProvider_Destroy(uint32_t id);

// A provider held for the length of a call: null when the id is unknown.
class SampleProviderRef {
public:
    explicit SampleProviderRef(uint32_t id);
    ~SampleProviderRef();
    SampleProviderRef(const SampleProviderRef&) = delete;
    SampleProviderRef& operator=(const SampleProviderRef&) = delete;
    SampleProvider* get() const { return provider_; }
    SampleProvider* operator->() const { return provider_; }
    explicit operator bool() const { return provider_ != nullptr; }

private:
    SampleProvider* provider_;
};
// Drops one reference; the last frees the provider.
void SampleProvider_Release(SampleProvider* provider);

bool SampleProvider_Exists(uint32_t id);
void SampleProvider_GetFormat(uint32_t id, uint16_t* channels, uint32_t* rate);
uintptr_t SampleProvider_GetHandlerWord(uint32_t id);
void SampleProvider_SetHandlerWord(uint32_t id, uintptr_t handler);
int32_t SampleProvider_GetCapacityFrames(uint32_t id);
int32_t SampleProvider_GetAvailableFrames(uint32_t id);
int32_t SampleProvider_GetFreeFrames(uint32_t id);
int32_t SampleProvider_GetThresholdFrames(uint32_t id);
void SampleProvider_SetThresholdFrames(uint32_t id, int32_t frames);
bool SampleProvider_GetManagedEventsEnabled(uint32_t id);
void SampleProvider_SetManagedEventsEnabled(uint32_t id, bool enabled);
bool SampleProvider_GetModeFlag(uint32_t id);
// A different value also sets modeChanged.
void SampleProvider_SetModeFlag(uint32_t id, bool value);
void SampleProvider_SetThresholdCallback(uint32_t id, SampleProviderCallback callback, void* userData);
void SampleProvider_ClearThresholdCallback(uint32_t id);
void SampleProvider_SetOverflowCallback(uint32_t id, SampleProviderCallback callback, void* userData);
void SampleProvider_ClearOverflowCallback(uint32_t id);
// kArgument for an unknown id.
float SampleProvider_GetValue(uint32_t id, AudioError* error);
// Frames pushed; 0 for an unknown id, a null pointer or frames <= 0.
int32_t SampleProvider_PushSamples(uint32_t id, const float* samples, int32_t frames);
// The consume routine of the audio side: up to frames frames into out;
// answers the frames taken.
int32_t SampleProvider_Consume(uint32_t id, float* out, int32_t frames);
using SampleProviderConsumeFn = int32_t (*)(uint32_t id, float* out, int32_t frames);
SampleProviderConsumeFn SampleProvider_GetConsumeCallback();

}  // namespace orrery
