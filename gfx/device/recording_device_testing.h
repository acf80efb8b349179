// Test helpers over a recording device's records (tests only: uses gtest).
//
//   const auto& s = ExpectCall<device_call::SetTextureSamplerState>(device);
//   EXPECT_EQ(s.desc.filter, 2);
//   ExpectCallCount<device_call::Clear>(device, 6);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "gfx/device/recording_device.h"

namespace orrery {

// The nth record of kind R (0: the first); a test failure naming the kind
// and a default record when there are fewer.
template <class R>
R ExpectCall(const RecordingGraphicsDevice& device, size_t nth = 0) {
    const std::vector<R> calls = device.Calls<R>();
    if (nth >= calls.size()) {
        ADD_FAILURE() << "expected call " << R::kName << " #" << nth << ", recorded " << calls.size();
        return R{};
    }
    return calls[nth];
}

// The last record of kind R.
template <class R>
R ExpectLastCall(const RecordingGraphicsDevice& device) {
    const std::vector<R> calls = device.Calls<R>();
    if (calls.empty()) {
        ADD_FAILURE() << "expected call " << R::kName << ", none recorded";
        return R{};
    }
    return calls.back();
}

template <class R>
void ExpectCallCount(const RecordingGraphicsDevice& device, size_t count) {
    EXPECT_EQ(device.Calls<R>().size(), count) << R::kName;
}

// Changes some of what the device answers about itself:
//   EditCapabilities(device, [](DeviceCapabilities& c) { c.npotLevel = 1; });
template <class Edit>
void EditCapabilities(RecordingGraphicsDevice& device, Edit edit) {
    DeviceCapabilities capabilities = device.GetCapabilities();
    edit(capabilities);
    device.SetCapabilities(capabilities);
}

// The names of the records in order (of one frame when frame >= 0).
inline std::vector<std::string> CallNames(const RecordingGraphicsDevice& device, int64_t frame = -1) {
    std::vector<std::string> names;
    for (const DeviceRecordEntry& e : device.Records())
        if (frame < 0 || e.frame == uint64_t(frame))
            names.push_back(DeviceRecord_Name(e.call));
    return names;
}

}  // namespace orrery
