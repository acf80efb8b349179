// The frame records and the settings switch beside the camera draw set-up,
// called by name on a started library: the newest completed records copied
// newest first from the ring, nothing while the service is invalid or too
// few records exist, and the service's operations reached.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/passes/device_adjustment.h"
#include "gfx/passes/quantised_pair.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"

namespace orrery {
namespace {

class CountingService final : public FrameRecordService {
public:
    void OperationA(int32_t frames) override { requested.push_back(frames); }
    void OperationB() override { ++b; }
    void OperationC() override { ++c; }
    void OperationD() override { ++d; }
    std::vector<int32_t> requested;
    int32_t b = 0, c = 0, d = 0;
};

class CameraDrawCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        ASSERT_NE(g_deviceAdjustment, nullptr) << "start-up makes the object";
        saved = g_deviceAdjustment->frameRecords;
        g_deviceAdjustment->frameRecords = &service;
        // Record r carries r in its first byte.
        for (int32_t r = 0; r < kFrameRecordRingSize; ++r) service.ring[r].bytes[0] = static_cast<uint8_t>(r);
    }
    void TearDown() override {
        g_deviceAdjustment->frameRecords = saved;
        ScriptCallTest::TearDown();
    }
    // The first bytes of what a copy of `count` wrote, and its answer.
    std::vector<int32_t> Copy(int32_t count, int32_t* answered) {
        std::vector<DeviceFrameRecord> out(40, DeviceFrameRecord{{0xEE}});
        DeviceFrameRecord* records = out.data();
        *answered = Call<int32_t>("FrameRecords_Copy", count, &records);
        std::vector<int32_t> firsts;
        for (const DeviceFrameRecord& r : out)
            if (r.bytes[0] != 0xEE) firsts.push_back(r.bytes[0]);
        return firsts;
    }
    CountingService service;
    FrameRecordService* saved = nullptr;
};

TEST_F(CameraDrawCallsTest, FrameRecordsAreCopiedNewestFirst) {
    struct Case {
        uint8_t valid;
        uint32_t running;
        int32_t count;
        std::vector<int32_t> firsts;
    };
    const Case cases[] = {
        {1, 10, 100, {6, 5, 4, 3, 2, 1}},
        {1, 10, 2, {6, 5}},
        {1, 4, 100, {}},
        {1, 3, 100, {}},
        {0, 10, 100, {}},
        {1, 10, -5, {}},
        // Past the ring's end the positions wrap; never more than 32.
        {1, 40, 100, {4,  3,  2,  1,  0,  31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21,
                      20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5}},
        {1, 0xFFFFFFFFu, 3, {27, 26, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        service.valid = c.valid;
        service.runningCount = c.running;
        int32_t answered = -1;
        EXPECT_EQ(Copy(c.count, &answered), c.firsts);
        EXPECT_EQ(answered, static_cast<int32_t>(c.firsts.size()));
    }
    service.valid = 1;
    service.runningCount = 10;
    EXPECT_EQ(Call<int32_t>("FrameRecords_Copy", 5, static_cast<DeviceFrameRecord* const*>(nullptr)), 0);
}

TEST_F(CameraDrawCallsTest, TheServiceOperationsAndTheSwitchAreReached) {
    Call<void>("FrameRecords_InvokeA");
    Call<void>("FrameRecords_InvokeB");
    Call<void>("FrameRecords_InvokeC");
    Call<void>("FrameRecords_InvokeD");
    Call<void>("FrameRecords_InvokeD");
    EXPECT_EQ(service.requested, std::vector<int32_t>{32});
    EXPECT_EQ(service.b, 1);
    EXPECT_EQ(service.c, 1);
    EXPECT_EQ(service.d, 2);

    GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    ASSERT_NE(settings, nullptr);
    settings->switchE = 5;
    EXPECT_TRUE(Call<bool>("GlobalSettings_GetSwitchE"));
    settings->switchE = 0;
    EXPECT_FALSE(Call<bool>("GlobalSettings_GetSwitchE"));
    settings->switchE = 1;
    GlobalSettingsRecord_Install(nullptr);
    EXPECT_FALSE(Call<bool>("GlobalSettings_GetSwitchE"));
    GlobalSettingsRecord_Install(settings);
    settings->switchE = 0;
}

// The pair keeps its values quantised; a change is applied to the device's
// items and recorded in the ring, one that quantises to the stored values is
// not.
TEST_F(CameraDrawCallsTest, TheQuantisedPairRecordsEachChangeOnce) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    QuantisedPair* pair = QuantisedPair_Get();
    pair->deviceItems = {7, 8};
    Call<void>("QuantisedPair_Set", 0.0f, 0.0f);  // from whatever an earlier start-up left
    const size_t recorded = device->Calls<device_call::RecordPair>().size();
    const size_t applied = device->Calls<device_call::ApplyPair>().size();
    const int32_t index = pair->ringIndex;

    Call<void>("QuantisedPair_Set", 0.5f, 0.3f);
    EXPECT_EQ(Call<float>("QuantisedPair_GetFirst"), 0.5f);
    EXPECT_FLOAT_EQ(Call<float>("QuantisedPair_GetSecond"), std::nearbyint(0.3f * 256) / 256);
    const auto applies = device->Calls<device_call::ApplyPair>();
    ASSERT_EQ(applies.size() - applied, 2u);
    EXPECT_EQ(applies.back().item, 8u);
    EXPECT_EQ(applies.back().second, 0.3f) << "the values as given, second first";
    EXPECT_EQ(applies.back().first, 0.5f);
    ASSERT_EQ(device->Calls<device_call::RecordPair>().size() - recorded, 1u);
    const QuantisedPairEntry& entry = pair->ring[index];
    EXPECT_EQ(device->Calls<device_call::RecordPair>().back().entry, &entry);
    EXPECT_EQ(entry.first, 0.5f);
    EXPECT_EQ(pair->ringIndex, (index + 1) % kQuantisedPairRingSize);

    // Within half a step of the stored values: nothing.
    Call<void>("QuantisedPair_Set", 0.5f + 0.001f, 0.3f);
    EXPECT_EQ(device->Calls<device_call::RecordPair>().size() - recorded, 1u);
    // Values beyond the quantised range, or not numbers, quantise to 0.
    EXPECT_EQ(QuantisedPair_Quantise(pair, std::nanf("")), 0);
    EXPECT_EQ(QuantisedPair_Quantise(pair, 1e30f), 0);
    // A device without the feature takes nothing.
    g_capabilityRecord.quantisedPairs = 0;
    Call<void>("QuantisedPair_Set", 2.0f, 2.0f);
    g_capabilityRecord.quantisedPairs = 1;
    EXPECT_EQ(Call<float>("QuantisedPair_GetFirst"), 0.5f);
    // Round the ring: the index stays below 32.
    for (int i = 0; i < 40; ++i) Call<void>("QuantisedPair_Set", float(i), 0.0f);
    EXPECT_LT(pair->ringIndex, kQuantisedPairRingSize);
    pair->deviceItems.clear();
}

}  // namespace
}  // namespace orrery
