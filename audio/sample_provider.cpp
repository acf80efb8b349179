/*
 * Implements a ring of float samples per provider, with a global map from ids to providers. Calls
 * by id take a counted reference under the registry's read lock and work on the provider after the
 * lock is let go, so removing an id does not free a provider still in use. Positions count samples
 * since creation and do not wrap at the ring's end; the place in the ring is the position modulo
 * the capacity. A push copies what fits, then reports the threshold and any overflow from the
 * pushing thread.
 */
#include "audio/sample_provider.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "services/memory/lazy_global.h"

namespace orrery {

RwLock64 g_providerRegistryLock{};

namespace {

void* g_providerRegistry = nullptr;

// Frames the threshold report gives up for the pusher's own latency.
constexpr uint64_t kThresholdLatencyFrames = 64;

void FreeProvider(SampleProvider* provider) {
    // The buffer is null when creation was refused for lack of memory. The provider was built by
    // placement new, so its destructor is called by hand before its memory goes back.
    if (provider->bufferData != nullptr)
        MemoryLabel_Release(provider->bufferData, kSampleProviderLabel, __FILE__, __LINE__);
    provider->~SampleProvider();
    MemoryLabel_Release(provider, kSampleProviderLabel, __FILE__, __LINE__);
}

// Samples that can be written without overtaking the reader: with capacity 8, read 10 and write
// 14, four are held and 10 + 8 - 14 = 4 are free.
uint64_t FreeSamples(const SampleProvider* p, uint64_t read, uint64_t write) { return read + p->capacity - write; }

}  // namespace

ProviderRegistry* ProviderRegistry_Get() {
    return static_cast<ProviderRegistry*>(LazyGlobal_Create(&g_providerRegistry, sizeof(ProviderRegistry),
                                                            [](void* p) { new (p) ProviderRegistry(); }));
}

void ProviderRegistry_Clear() {
    // Keeps shutdown from creating a registry just to empty it.
    if (g_providerRegistry == nullptr) return;
    ProviderRegistry* registry = ProviderRegistry_Get();
    std::map<uint32_t, SampleProvider*> taken;
    RwLock64_WriteLock(&g_providerRegistryLock);
    // The map is emptied under the lock but the releases run after it, so no provider is freed
    // while the lock is held. A provider that a running call still references lives until that
    // call ends.
    taken.swap(registry->providers);
    RwLock64_WriteUnlock(&g_providerRegistryLock);
    for (auto& [id, provider] : taken) SampleProvider_Release(provider);
}

ORRERY_HOOK_SLOT(SampleProviderManagedHooks, g_providerManagedHooks, SampleProviderManaged,
                 ORRERY_HOOK_FIELD(SampleProviderManagedHooks, thresholdEvent),
                 ORRERY_HOOK_FIELD(SampleProviderManagedHooks, overflowEvent))

uint32_t SampleProvider_Create(uint16_t channels, uint32_t sampleRate, uint32_t capacityFrames) {
    // Ids start at 1, which leaves 0 free to mean refusal.
    if (channels == 0 || capacityFrames == 0) return 0;
    void* memory = MemoryLabel_Allocate(sizeof(SampleProvider), alignof(SampleProvider), kSampleProviderLabel,
                                        __FILE__, __LINE__);
    auto* provider = new (memory) SampleProvider();
    provider->channels = channels;
    provider->sampleRate = sampleRate;
    // Capacity is in samples, 4096 stereo frames making 8192, and is widened to 64 bits before the
    // multiplication so that it cannot overflow. Being a whole number of frames, it never splits a
    // frame at the wrap.
    provider->capacity = uint64_t{capacityFrames} * channels;
    // The capacity is the script's: a ring the allocator refuses is no provider.
    provider->bufferData = static_cast<float*>(MemoryLabel_TryAllocate(
        MemoryLabel_ArrayBytes(provider->capacity, sizeof(float)), 16, kSampleProviderLabel, __FILE__, __LINE__));
    if (provider->bufferData == nullptr) {
        // Freed directly instead of released: the provider is not registered yet, so nobody else
        // can hold a reference.
        FreeProvider(provider);
        return 0;
    }
    ProviderRegistry* registry = ProviderRegistry_Get();
    RwLock64_WriteLock(&g_providerRegistryLock);
    // The id is drawn and entered under one write lock, so two creations cannot share it. The
    // provider is complete by now, because other threads can find it as soon as the lock is
    // released.
    provider->id = registry->nextId++;
    registry->providers[provider->id] = provider;
    RwLock64_WriteUnlock(&g_providerRegistryLock);
    return provider->id;
}

void SampleProvider_Destroy(uint32_t id) {
    ProviderRegistry* registry = ProviderRegistry_Get();
    SampleProvider* provider = nullptr;
    RwLock64_WriteLock(&g_providerRegistryLock);
    if (auto it = registry->providers.find(id); it != registry->providers.end()) {
        provider = it->second;
        registry->providers.erase(it);
    }
    RwLock64_WriteUnlock(&g_providerRegistryLock);
    // Only the registry's own reference is dropped, and outside the lock. An unknown or already
    // removed id does nothing.
    if (provider != nullptr) SampleProvider_Release(provider);
}

SampleProviderRef::SampleProviderRef(uint32_t id) : provider_(nullptr) {
    ProviderRegistry* registry = ProviderRegistry_Get();
    RwLock64_ReadLock(&g_providerRegistryLock);
    if (auto it = registry->providers.find(id); it != registry->providers.end() && it->second != nullptr) {
        provider_ = it->second;
        // Relaxed order is enough here: while the read lock is held, no removal can take the entry
        // out, so the registry's reference keeps the count at 1 or more.
        provider_->refCount.fetch_add(1, std::memory_order_relaxed);
    }
    RwLock64_ReadUnlock(&g_providerRegistryLock);
}

SampleProviderRef::~SampleProviderRef() {
    if (provider_ != nullptr) SampleProvider_Release(provider_);
}

void SampleProvider_Release(SampleProvider* provider) {
    // Acquire-release order makes the writes of the other holders visible to whichever thread
    // drops the last reference and frees the provider.
    if (provider->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeProvider(provider);
}

namespace {

// The provider's answer, or fallback for an unknown id.
template <typename T, typename Read>
T Query(uint32_t id, T fallback, Read read) {
    // The reference lives until the answer has been computed, so read must return a value and not
    // a pointer into the provider.
    SampleProviderRef p(id);
    return p ? read(*p.get()) : fallback;
}

template <typename Write>
void Update(uint32_t id, Write write) {
    if (SampleProviderRef p(id); p) write(*p.get());
}

// Frames of a sample count; 0 without channels.
int32_t Frames(const SampleProvider& p, uint64_t samples) {
    // Whole frames only: 7 samples in 2 channels count as 3.
    return p.channels == 0 ? 0 : static_cast<int32_t>(samples / p.channels);
}

}  // namespace

bool SampleProvider_Exists(uint32_t id) { return static_cast<bool>(SampleProviderRef(id)); }

void SampleProvider_GetFormat(uint32_t id, uint16_t* channels, uint32_t* rate) {
    SampleProviderRef p(id);
    *channels = p ? p->channels : 0;
    *rate = p ? p->sampleRate : 0;
}

uintptr_t SampleProvider_GetHandlerWord(uint32_t id) {
    return Query(id, uintptr_t{0}, [](const SampleProvider& p) { return p.managedHandler; });
}

void SampleProvider_SetHandlerWord(uint32_t id, uintptr_t handler) {
    Update(id, [&](SampleProvider& p) { p.managedHandler = handler; });
}

int32_t SampleProvider_GetCapacityFrames(uint32_t id) {
    return Query(id, 0, [](const SampleProvider& p) { return Frames(p, p.capacity); });
}

// Observers of both positions read the one that can only make the answer
// smaller first, so a push or a consume in between never turns the
// difference negative; it is capped at the ring's size.
int32_t SampleProvider_GetAvailableFrames(uint32_t id) {
    return Query(id, 0, [](const SampleProvider& p) {
        const uint64_t read = p.readPosition.load(std::memory_order_acquire);
        const uint64_t write = p.writePosition.load(std::memory_order_acquire);
        // If the pusher and consumer both move on between the two loads, the difference can pass
        // the ring's size: read 10 and then write 20 give 10 in a ring of 8, which is capped to 8.
        const int64_t frames = Frames(p, std::min(write - read, p.capacity));
        // The reserve is held back from the reported count: 100 frames with a reserve of 30 give
        // 70, and with a reserve of 120 give 0. SampleProvider_Consume does not apply it.
        return p.reserveFrames > frames ? 0 : static_cast<int32_t>(frames - p.reserveFrames);
    });
}

int32_t SampleProvider_GetFreeFrames(uint32_t id) {
    return Query(id, 0, [](const SampleProvider& p) {
        // Loaded in the opposite order to SampleProvider_GetAvailableFrames. The reader may pass
        // this older write position, which gives more than the capacity and is capped too.
        const uint64_t write = p.writePosition.load(std::memory_order_acquire);
        const uint64_t read = p.readPosition.load(std::memory_order_acquire);
        return Frames(p, std::min(FreeSamples(&p, read, write), p.capacity));
    });
}

int32_t SampleProvider_GetThresholdFrames(uint32_t id) {
    return Query(id, 0, [](const SampleProvider& p) { return p.thresholdFrames; });
}

void SampleProvider_SetThresholdFrames(uint32_t id, int32_t frames) {
    Update(id, [&](SampleProvider& p) { p.thresholdFrames = frames; });
}

bool SampleProvider_GetManagedEventsEnabled(uint32_t id) {
    return Query(id, false, [](const SampleProvider& p) { return p.managedEventsEnabled != 0; });
}

void SampleProvider_SetManagedEventsEnabled(uint32_t id, bool enabled) {
    Update(id, [&](SampleProvider& p) { p.managedEventsEnabled = enabled ? 1 : 0; });
}

bool SampleProvider_GetModeFlag(uint32_t id) {
    return Query(id, false, [](const SampleProvider& p) { return p.modeFlag != 0; });
}

void SampleProvider_SetModeFlag(uint32_t id, bool value) {
    Update(id, [&](SampleProvider& p) {
        const uint8_t flag = value ? 1 : 0;
        // Stays set once the flag has changed, even if the flag is later set back.
        // SampleProvider_PushSamples then reports free space without the latency deduction.
        if (p.modeFlag != flag) p.modeChanged = 1;
        p.modeFlag = flag;
    });
}

void SampleProvider_SetThresholdCallback(uint32_t id, SampleProviderCallback callback, void* userData) {
    Update(id, [&](SampleProvider& p) {
        p.thresholdCallback = callback;
        p.thresholdUserData = userData;
    });
}

void SampleProvider_ClearThresholdCallback(uint32_t id) { SampleProvider_SetThresholdCallback(id, nullptr, nullptr); }

void SampleProvider_SetOverflowCallback(uint32_t id, SampleProviderCallback callback, void* userData) {
    Update(id, [&](SampleProvider& p) {
        p.overflowCallback = callback;
        p.overflowUserData = userData;
    });
}

void SampleProvider_ClearOverflowCallback(uint32_t id) { SampleProvider_SetOverflowCallback(id, nullptr, nullptr); }

float SampleProvider_GetValue(uint32_t id, AudioError* error) {
    SampleProviderRef p(id);
    if (!p) {
        *error = AudioError::kArgument;
        return 0.0f;
    }
    return p->providerValue;
}

int32_t SampleProvider_PushSamples(uint32_t id, const float* samples, int32_t frames) {
    SampleProviderRef ref(id);
    SampleProvider* p = ref.get();
    if (p == nullptr || samples == nullptr || frames <= 0 || p->channels == 0 || p->capacity == 0) return 0;
    const uint64_t channels = p->channels;
    const uint64_t total = static_cast<uint64_t>(frames) * channels;

    // Acquire pairs with the consumer's release, so the freed samples have been copied out before
    // they are overwritten. The pusher's own position can be loaded relaxed because only this side
    // moves it.
    const uint64_t read = p->readPosition.load(std::memory_order_acquire);
    uint64_t write = p->writePosition.load(std::memory_order_relaxed);
    const uint64_t freeBefore = FreeSamples(p, read, write);
    // Room is counted once from the snapshot. Space the consumer frees during the loop is not
    // used, so a push can drop frames while some is opening up.
    uint64_t room = freeBefore;
    uint64_t copied = 0;
    while (copied < total) {
        const uint64_t at = write % p->capacity;
        // A push across the ring's end takes two passes: with capacity 8, write 6 and 4 samples to
        // store, 2 go to index 6 and 2 to index 0. A chunk of 0 means the room is used up.
        const uint64_t chunk = std::min({p->capacity - at, room, total - copied});
        if (chunk == 0) break;
        std::memcpy(p->bufferData + at, samples + copied, chunk * sizeof(float));
        // The position moves only after the copy, so a consumer that sees it also sees the
        // samples. fetch_add answers the old value, hence the added chunk.
        write = p->writePosition.fetch_add(chunk, std::memory_order_release) + chunk;
        room -= chunk;
        copied += chunk;
    }

    const int64_t threshold = p->thresholdFrames;
    const int64_t freeFramesBefore = static_cast<int64_t>(freeBefore / channels);
    const int64_t freeFramesAfter =
        static_cast<int64_t>(FreeSamples(p, p->readPosition.load(std::memory_order_acquire), write) / channels);
    // Reports a crossing, not a state. With threshold 100, a push taking free space from 150 to 90
    // reports, and the next from 90 to 50 does not. Raising the threshold to 200 lets the next
    // push report again, since the last one notified was 100.
    if ((freeFramesBefore > threshold || p->lastNotifiedThreshold < threshold) && freeFramesAfter <= threshold) {
        p->lastNotifiedThreshold = p->thresholdFrames;
        uint64_t count = static_cast<uint64_t>(freeFramesAfter);
        // 90 free frames are reported as 26, and 64 or fewer as 0, unless the mode flag has ever
        // changed.
        if (p->modeChanged == 0) count = count > kThresholdLatencyFrames ? count - kThresholdLatencyFrames : 0;
        const int32_t reported = static_cast<int32_t>(count);
        // Callbacks run on the pushing thread with a reference held but not the registry lock, so
        // they may look up or even destroy this id; the provider stays alive until the push
        // returns.
        if (p->thresholdCallback != nullptr) p->thresholdCallback(p->thresholdUserData, id, reported);
        if (p->managedEventsEnabled != 0 && p->managedHandler != 0)
            g_providerManagedHooks.Call(&SampleProviderManagedHooks::thresholdEvent, p->managedHandler, id, reported);
    }

    if (copied < total) {
        // What did not fit is lost, not queued: 10 frames pushed into room for 6 report 4 dropped
        // and answer 6. The managed overflow event needs only a handler, while the threshold event
        // also needs managedEventsEnabled.
        const int32_t dropped = static_cast<int32_t>((total - copied) / channels);
        if (p->overflowCallback != nullptr) p->overflowCallback(p->overflowUserData, id, dropped);
        if (p->managedHandler != 0)
            g_providerManagedHooks.Call(&SampleProviderManagedHooks::overflowEvent, p->managedHandler, id, dropped);
    }
    return static_cast<int32_t>(copied / channels);
}

int32_t SampleProvider_Consume(uint32_t id, float* out, int32_t frames) {
    SampleProviderRef ref(id);
    SampleProvider* p = ref.get();
    if (p == nullptr || out == nullptr || frames <= 0 || p->channels == 0) return 0;
    const uint64_t channels = p->channels;
    const uint64_t write = p->writePosition.load(std::memory_order_acquire);
    uint64_t read = p->readPosition.load(std::memory_order_relaxed);
    // Takes the smaller of the request and what is held, rounded down to whole frames so that
    // channels stay aligned: 7 stereo samples yield 6.
    const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(frames) * channels, (write - read) / channels * channels);
    uint64_t taken = 0;
    while (taken < wanted) {
        const uint64_t at = read % p->capacity;
        const uint64_t chunk = std::min(p->capacity - at, wanted - taken);
        std::memcpy(out + taken, p->bufferData + at, chunk * sizeof(float));
        // Released only after the copy out, since the pusher may overwrite these samples as soon
        // as it sees the new position.
        read = p->readPosition.fetch_add(chunk, std::memory_order_release) + chunk;
        taken += chunk;
    }
    return static_cast<int32_t>(taken / channels);
}

SampleProviderConsumeFn SampleProvider_GetConsumeCallback() { return &SampleProvider_Consume; }

}  // namespace orrery
