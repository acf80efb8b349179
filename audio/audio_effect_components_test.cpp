/*
 * Checks in what order the effect component setters store, send and notify. Component A is judged
 * by its counters, the stage's slots and the recorded back-end calls. Component B goes through a
 * subclass whose Apply notes what is already stored and notified in the middle of a setter.
 */
#include "audio/audio_effect_components.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

class AudioEffectComponentsTest : public AudioTest {};

TEST_F(AudioEffectComponentsTest, ComponentAPushesEveryParameterButComparesTheSelector) {
    auto* a = Make<AudioEffectComponentA>();
    BackendEffect* effect = nullptr;
    ASSERT_EQ(backend.System_CreateEffect(backend.System(), &effect), kAudioOk);
    backend.System()->effectParameterCount = 16;
    effect->parameters.assign(16, 0.0f);
    a->effect = effect;
    // Forgets the calls made by the setup, so what is counted below comes from the setters.
    backend.ClearCalls();
    AudioEffectComponentA_SetFloat(a, 1, 0.0f);  // equal: still pushed and notified
    AudioEffectComponentA_SetFloat(a, 16, 2.5f);
    AudioEffectComponentA_SetInt(a, 6, 4);
    EXPECT_EQ(a->paramA16, 2.5f);
    EXPECT_EQ(a->paramA6, 4);
    // Parameter numbers are one above the slots: 16 lands in slot 15 and 6 in slot 5.
    EXPECT_EQ(effect->parameters[15], 2.5f);
    EXPECT_EQ(effect->parameters[5], 4.0f);
    EXPECT_EQ(a->secondUpdates, 3);
    EXPECT_EQ(Notifications(), 3);
    AudioEffectComponentA_SetInt(a, 3, 0);  // the selector, equal: nothing at all
    EXPECT_EQ(Notifications(), 3);
    AudioEffectComponentA_SetSelector(a, 2);
    EXPECT_EQ(a->selectorA, 2);
    EXPECT_EQ(a->selectorUpdates, 1);
    EXPECT_EQ(a->secondUpdates, 3);
    EXPECT_EQ(Notifications(), 4);
    // The two floats and one integer make three sends; the selector change adds none.
    EXPECT_EQ(backend.CallsNamed("Effect_SetParameter").size(), 3u);
}

struct CountingB : AudioEffectComponentB {
    using AudioEffectComponentB::AudioEffectComponentB;
    void Apply() override {
        // The value is stored before the engine hears of it; nothing is notified yet.
        seen = paramB[0];
        // Read before the base Apply runs, so 0 here proves that the setter notifies afterwards.
        notifiedBefore = testing::AudioNotifications::count;
        AudioEffectComponentB::Apply();
    }
    float seen = -1.0f;
    int notifiedBefore = -1;
};

TEST_F(AudioEffectComponentsTest, ComponentBStoresAppliesThenNotifies) {
    auto* b = Make<CountingB>();
    AudioEffectComponentB_SetParam(b, 1, 0.75f);
    EXPECT_EQ(b->seen, 0.75f);
    EXPECT_EQ(b->notifiedBefore, 0);
    EXPECT_EQ(Notifications(), 1);
    AudioEffectComponentB_SetParam(b, 15, 3.0f);
    EXPECT_EQ(AudioEffectComponentB_GetParam(b, 15), 3.0f);
    struct Case {
        float value;
        float kept;
    } cases[] = {{2.9f, 2.0f}, {0.5f, 0.0f}, {-2.5f, 4294967294.0f}, {NAN, 0.0f}, {1e20f, 0.0f}};
    // For -2.5 the expected literal rounds to the same float as the stored result, so exact
    // comparison works. 1e20 does not fit in 64 bits and gives 0, as NAN does.
    for (const Case& c : cases) {
        AudioEffectComponentB_SetParamB1Rounded(b, c.value);
        EXPECT_EQ(b->paramB[0], c.kept) << c.value;
    }
    const int before = Notifications();
    AudioEffectComponentB_SetPreset(b, 2);
    EXPECT_EQ(b->presetB, 2);
    EXPECT_EQ(b->paramB[13], 0.5f);
    EXPECT_EQ(Notifications(), before);  // the preset never notifies
    // Two SetParam calls, five rounded ones and one preset make 8.
    EXPECT_EQ(b->applyCount, 8);
}

}  // namespace
}  // namespace orrery
