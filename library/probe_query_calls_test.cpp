// The probe query entry points as scripts call them on a started library
// that holds no baked probes: every sample answers the default set the query
// was made with.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "library/script_call_test_support.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/probe_query.h"

namespace orrery {
namespace {

class ProbeQueryCallsTest : public ScriptCallTest {};

TEST_F(ProbeQueryCallsTest, WithoutProbeDataSamplesAnswerTheDefaultSet) {
    GlobalRenderSettings* settings = g_currentGlobalRenderSettings;
    ASSERT_NE(settings, nullptr);
    for (int i = 0; i < kProbeCoefficientCount; ++i)
        settings->ambientCoefficients[i] = 0.01f * static_cast<float>(i);
    ProbeQuery* query = Call<ProbeQuery*>("ProbeQuery_Create");
    ASSERT_NE(query, nullptr);

    const float position[3] = {1.0f, 2.0f, 3.0f};
    int32_t hint = 5;
    float coefficients[kProbeCoefficientCount] = {};
    float blend[4] = {};
    Call<void>("ProbeQuery_Sample", query, position, &hint, coefficients, blend);
    EXPECT_EQ(std::memcmp(coefficients, settings->ambientCoefficients, sizeof coefficients), 0);
    EXPECT_EQ(hint, -1);  // no cell holds the position

    const float positions[6] = {0, 0, 0, 4, 5, 6};
    int32_t hints[2] = {7, 7};
    float batch[2 * kProbeCoefficientCount] = {};
    float blends[8] = {};
    Call<void>("ProbeQuery_SampleBatch", query, positions, hints, batch, blends, int32_t{2});
    EXPECT_EQ(batch[kProbeCoefficientCount + 26], settings->ambientCoefficients[26]);
    EXPECT_EQ(hints[1], -1);

    // A batch of none and a null query write nothing.
    hints[0] = 9;
    batch[0] = -1.0f;
    Call<void>("ProbeQuery_SampleBatch", query, positions, hints, batch, blends, int32_t{0});
    Call<void>("ProbeQuery_Sample", static_cast<ProbeQuery*>(nullptr), position, hints, batch, blends);
    EXPECT_EQ(hints[0], 9);
    EXPECT_EQ(batch[0], -1.0f);

    Call<void>("ProbeQuery_Destroy", query);
    Call<void>("ProbeQuery_Destroy", static_cast<ProbeQuery*>(nullptr));
}

}  // namespace
}  // namespace orrery
