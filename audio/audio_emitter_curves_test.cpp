/*
 * Checks curve storing, copying and the number views on a live emitter and on a
 * SingleCurveComponent. Each test fills one scratch curve through Keys, stores it, and then looks
 * at the owner's keys, the notification count and the log. Together the counts tell a real store
 * from a skipped or refused one.
 */
#include "audio/audio_emitter_curves.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

// The scratch curve belongs to the fixture, which sets it up after the base fixture and frees its
// keys before the base is torn down.
class AudioEmitterCurvesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        emitter = Make<AudioEmitter>();
        FloatCurve_InitDefault(&curve);
    }
    void TearDown() override {
        FloatCurve_FreeKeys(&curve);
        AudioTest::TearDown();
    }
    void Keys(std::vector<std::pair<float, float>> keys) {
        // Dropping the count first makes each call replace the earlier keys; an empty list
        // therefore leaves a curve without keys.
        curve.keys.count = 0;
        for (auto [time, value] : keys) FloatCurve_AddKey(&curve, FloatCurveKey{time, value, 0, 0, 0, 0, 0});
    }
    static std::vector<float> Times(const FloatCurve& c) {
        std::vector<float> times;
        for (const FloatCurveKey& key : c.keys) times.push_back(key.time);
        return times;
    }
    AudioEmitter* emitter = nullptr;
    FloatCurve curve;
};

TEST_F(AudioEmitterCurvesTest, KindsSelectTheirCurveAndLongCurvesAreScaledIntoTheLimit) {
    const float t = kAudioCurveTimeLimit;
    // Ends exactly at the limit, so the times must come back unscaled.
    Keys({{0, 1}, {t, 0}});
    EXPECT_EQ(AudioEmitter_StoreCurve(emitter, 2, &curve), AudioError::kNone);
    EXPECT_EQ(Times(emitter->curveKind2), (std::vector<float>{0, t}));
    EXPECT_EQ(Notifications(), 1);
    // The last key lies at twice the limit, so the factor is 1/2 and the middle key moves from t
    // to t / 2.
    Keys({{0, 1}, {t, 0.5f}, {2 * t, 0}});
    AudioEmitter_StoreCurve(emitter, 0, &curve);
    EXPECT_EQ(Times(emitter->curveKind0), (std::vector<float>{0, t / 2, t}));
    // The kinds not written must stay empty, which shows that a kind reaches its own curve alone.
    EXPECT_TRUE(emitter->curveKind1.keys.empty());
    EXPECT_TRUE(emitter->curveKind3.keys.empty());
    EXPECT_EQ(Notifications(), 2);
}

TEST_F(AudioEmitterCurvesTest, EqualEmptyOrBadKindCurvesStoreNothing) {
    Keys({{0, 1}, {0.5f, 0}});
    AudioEmitter_StoreCurve(emitter, 1, &curve);
    AudioEmitter_StoreCurve(emitter, 1, &curve);  // equal
    EXPECT_EQ(Notifications(), 1);
    // 4 and -1 lie just outside the valid kinds on either side; each adds one log entry.
    AudioEmitter_StoreCurve(emitter, 4, &curve);
    AudioEmitter_StoreCurve(emitter, -1, &curve);
    EXPECT_EQ(log.Count(), 2u);
    Keys({});
    AudioEmitter_StoreCurve(emitter, 1, &curve);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(log.Entries()[2].instanceId, emitter->instanceId);
    // The refused empty curve must not wipe the two keys stored earlier.
    EXPECT_EQ(emitter->curveKind1.keys.count, 2u);
    EXPECT_EQ(Notifications(), 1);
    EXPECT_EQ(AudioEmitter_StoreCurve(emitter, 1, nullptr), AudioError::kNullArgument);
}

TEST_F(AudioEmitterCurvesTest, ACurveReadBackHasTheKeysAndDefaultSettings) {
    Keys({{0.25f, 3}, {0.75f, 4}});
    // Values unlike the defaults, so the mode checks below would fail if the copy took the
    // settings along with the keys.
    curve.modes[0] = 9;
    curve.modes[1] = 9;
    curve.modes[2] = 9;
    AudioEmitter_StoreCurve(emitter, 3, &curve);
    FloatCurve* copy = AudioEmitter_GetCurve(emitter, 3);
    ASSERT_NE(copy, nullptr);
    // Matches the 16-byte alignment that CopyOut asks for.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 16, 0u);
    EXPECT_EQ(copy->keys.label, 77);
    EXPECT_EQ(Times(*copy), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(copy->modes[0], 2u);
    EXPECT_EQ(copy->modes[1], 2u);
    EXPECT_EQ(copy->modes[2], 4u);
    EXPECT_EQ(copy->cache[0].first, 0u);
    FloatCurve_ReleaseCopy(copy);
    // A bad kind gives null and one log entry, and leaves nothing to release.
    EXPECT_EQ(AudioEmitter_GetCurve(emitter, 7), nullptr);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(AudioEmitterCurvesTest, NumberViewsClampAndScale) {
    AudioEmitter_SetCurveKind1Value(emitter, 7.0f);
    EXPECT_EQ(AudioEmitter_GetCurveKind1Value(emitter), kAudioCurveTimeLimit);
    AudioEmitter_SetCurveKind2Value(emitter, -1.0f);
    EXPECT_EQ(AudioEmitter_GetCurveKind2Value(emitter), 0.0f);
    AudioEmitter_SetCurveKind2Value(emitter, 99.0f);
    EXPECT_EQ(AudioEmitter_GetCurveKind2Value(emitter), kAudioCurveKind2Limit);
    AudioEmitter_SetCurveKind3Value(emitter, kAudioCurveKind3Scale);
    // Looks at the stored key directly, since the getter alone would hide the division by the
    // scale.
    EXPECT_EQ(emitter->curveKind3.keys[0].value, 1.0f);
    EXPECT_EQ(AudioEmitter_GetCurveKind3Value(emitter), kAudioCurveKind3Scale);
    // Four setter calls give four notifications; the reads between them add none.
    EXPECT_EQ(Notifications(), 4);
}

TEST_F(AudioEmitterCurvesTest, TheSingleCurveComponent) {
    SingleCurveComponent* single = Make<SingleCurveComponent>();
    EXPECT_EQ(SingleCurveComponent_StoreCurve(single, nullptr), AudioError::kNullArgument);
    EXPECT_TRUE(single->singleCurve.keys.empty());
    SingleCurveComponent_SetValue(single, 0.0f);
    EXPECT_EQ(single->singleCurve.keys[0].value, 0.5f);
    EXPECT_EQ(SingleCurveComponent_GetValue(single), 0.0f);
    // (50 + 1) / 2 = 25.5 is clamped to 1, which reads back as 1 * 2 - 1 = 1.
    SingleCurveComponent_SetValue(single, 50.0f);
    EXPECT_EQ(SingleCurveComponent_GetValue(single),
              kAudioCurveTimeLimit * kAudioSingleCurveScale + kAudioSingleCurveOffset);
    // Equal values with a last time of 3: the curve is scaled by 1/3 so that it ends at the limit,
    // and both keys are kept.
    Keys({{0, 0.25f}, {3, 0.25f}});
    SingleCurveComponent_StoreCurve(single, &curve);
    EXPECT_EQ(Times(single->singleCurve).back(), kAudioCurveTimeLimit);
    FloatCurve* copy = SingleCurveComponent_GetCurve(single);
    EXPECT_EQ(copy->keys.count, 2u);
    FloatCurve_ReleaseCopy(copy);
}

}  // namespace
}  // namespace orrery
