// Test helpers over a recording device's records (tests only: uses gtest).
//
//   const auto& s = ExpectCall<device_call::SetTextureSamplerState>(device);
//   EXPECT_EQ(s.desc.filter, 2);
//   ExpectCallCount<device_call::Clear>(device, 6);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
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

// The texture uploads recorded, as {layer (box.z), mip level} in order with
// the bytes they sent in all; each layer's levels are expected one after
// another, level 0 first.
struct TextureUploadsSeen {
    std::vector<std::pair<int32_t, int32_t>> layerLevels;
    uint64_t bytes = 0;
};
inline TextureUploadsSeen TextureUploads(const RecordingGraphicsDevice& device) {
    TextureUploadsSeen seen;
    for (const auto& u : device.Calls<device_call::UpdateTexture>()) {
        seen.layerLevels.emplace_back(u.box.z, u.mip);
        seen.bytes += u.size;
    }
    return seen;
}
// Every level of every layer, layer after layer: what an upload of `layers`
// layers of `levels` levels each sends.
inline std::vector<std::pair<int32_t, int32_t>> EveryLevelOfEveryLayer(int32_t layers, int32_t levels) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t l = 0; l < layers; ++l)
        for (int32_t m = 0; m < levels; ++m) out.emplace_back(l, m);
    return out;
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
