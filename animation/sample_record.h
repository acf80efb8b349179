// The fixed record scripts pass by reference to exercise struct
// marshalling: an integer list (label 77), three texts (label 75), four
// floats, two ids and seven bytes, with its constructor's defaults.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

inline constexpr MemoryLabel kSampleValuesLabel = 77;
inline constexpr MemoryLabel kSampleTextLabel = 75;

struct SampleRecord {
    LabeledArray<int32_t> values;
    ShortString textA;
    ShortString textB;
    ShortString textC;
    float floats[4];
    int32_t idA;
    int32_t idB;
    uint8_t bytes[7];
};

void SampleRecord_Init(SampleRecord* record);
void SampleRecord_Destroy(SampleRecord* record);
// The sample the engine fills in: values {1, 2, 3}, texts of 5, 5 and 4
// characters, floats {10, 20, 100, 200}, ids 4 and 5, bytes {1, 2, 1, 1, 1, 1, 1}.
void SampleRecord_FillSample(SampleRecord* record);
inline constexpr char kSampleTextA[] = "alpha";
inline constexpr char kSampleTextB[] = "bravo";
inline constexpr char kSampleTextC[] = "echo";

}  // namespace orrery
