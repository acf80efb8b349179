// Test fixtures of the text module: the font the tests open (DejaVu Sans
// from fonts-dejavu-core) and a font object over its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "text/face_service.h"

namespace orrery {

inline constexpr char kTestFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<uint8_t> ReadTestFont() {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(kTestFontPath, "rb");
    if (file == nullptr) return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

// A font object holding a copy of the test font's bytes; every face is unloaded after.
class TextFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = ReadTestFont();
        if (bytes.empty()) GTEST_SKIP() << kTestFontPath << " is not installed (fonts-dejavu-core)";
        FontObject_AssignBytes(&font, bytes.data(), bytes.size());
        font.instanceId = -42;
    }
    void TearDown() override { FaceService_Shutdown(); }
    std::vector<uint8_t> bytes;
    FontObject font{1};
};

}  // namespace orrery
