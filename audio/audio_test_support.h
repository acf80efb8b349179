// Fixture of the audio tests: identity tables up, the module installed with
// class indices given, an in-memory back end attached to the context, log
// reports captured and change notifications counted.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include <new>

#include "audio/audio_context.h"
#include "audio/audio_effect_components.h"
#include "audio/audio_emitter.h"
#include "audio/audio_emitter_curves.h"
#include "audio/audio_groups.h"
#include "audio/audio_masked_settings_component.h"
#include "audio/audio_module.h"
#include "audio/audio_range_component.h"
#include "audio/memory_audio_backend.h"
#include "audio/sound_asset.h"
#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery::testing {

// Static functions and data that serve as the change-tracking hooks: all objects share one flags
// word, and a dirty mark on any of them adds to one count. Statics outlive a test, so SetUp resets
// the count.
struct AudioNotifications {
    static inline int count = 0;
    static inline uint32_t flags = kChangeFlagTracked;
    static uint32_t* Flags(void*) { return &flags; }
    static void MarkDirty(void*, uint32_t) { ++count; }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        Audio_Install();
        uint32_t index = 300;
        for (const EngineClass& entry : Audio_Classes()) {
            // Indices follow the order of Audio_Classes: the first three records get 300, 301 and
            // 302.
            entry.record->classIndex = index++;
            entry.record->descendantCount = 1;
        }
        context = AudioContext_Get();
        ASSERT_TRUE(AudioContext_AttachBackend(context, &backend));
        // Drops whatever attaching recorded, so a test starts with an empty call list.
        backend.ClearCalls();
        AudioNotifications::count = 0;
        tracking_.emplace(g_changeTrackingHooks, ChangeTrackingHooks{&AudioNotifications::Flags,
                                                                     &AudioNotifications::MarkDirty, nullptr, nullptr,
                                                                     nullptr});
        ChangeTrackingEnabled = 1;
    }
    void TearDown() override {
        // Tracking ends before the objects are destroyed, and the objects go while the back end,
        // the module and the identity tables are still up.
        tracking_.reset();
        ChangeTrackingEnabled = 0;
        for (EngineObject* object : made_) Object_Destroy(object);
        AudioContext_AttachBackend(context, nullptr);
        Audio_Uninstall();
        IdentityTables_Shutdown();
    }

    // Optional, so the hooks can be put in during SetUp and released at a chosen point in
    // TearDown.
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking_;

    // A registered object of class T, destroyed by TearDown.
    template <typename T>
    T* Make() {
        // The alignment is never below 8: a type aligned to 4 asks for 8, one aligned to 16 keeps
        // 16.
        void* memory = MemoryLabel_Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8, 58, __FILE__, __LINE__);
        T* object = new (memory) T(58);
        const int notified = AudioNotifications::count;  // registering marks the object too
        Object_RegisterNewInstance(object);
        AudioNotifications::count = notified;
        made_.push_back(object);
        return object;
    }

    // A sound asset of channels × frames held by the back end at frequency.
    SoundAsset* MakeSound(int32_t channels, int32_t frames, int32_t frequency) {
        SoundAsset* asset = Make<SoundAsset>();
        SoundAsset_Initialise(asset, "tone", frames, static_cast<uint16_t>(channels), frequency, false);
        // Clears every recorded call, also those made before MakeSound, so make the sounds first
        // and then the calls to be inspected.
        backend.ClearCalls();
        return asset;
    }

    int Notifications() const { return AudioNotifications::count; }

    // The context is given this member's address, which is why TearDown detaches it before the
    // fixture goes away.
    MemoryAudioBackend backend;
    AudioContext* context = nullptr;
    LogCapture log;

private:
    std::vector<EngineObject*> made_;
};

}  // namespace orrery::testing
