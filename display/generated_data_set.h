// Data sets the engine generates for scripts: three arrays of fixed-size
// records, counted only once the set is valid, and two extra floats.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/containers/labeled_array.h"

namespace orrery {

template <size_t N>
struct GeneratedRecord {
    alignas(4) uint8_t bytes[N];
};
using GeneratedRecordA = GeneratedRecord<108>;
using GeneratedRecordB = GeneratedRecord<12>;
using GeneratedRecordC = GeneratedRecord<16>;

inline constexpr uint16_t kGeneratedDataSetLabel = 12;
inline constexpr uint16_t kGeneratedRecordsLabel = 77;

struct alignas(16) GeneratedDataSet {
    LabeledArray<GeneratedRecordA> recordsA;
    LabeledArray<GeneratedRecordB> recordsB;
    LabeledArray<GeneratedRecordC> recordsC;
    uint8_t valid;
    float extraValue[2];
    int32_t extraInt;
};
static_assert(sizeof(GeneratedDataSet) == 112);
static_assert(offsetof(GeneratedDataSet, valid) == 96);
static_assert(offsetof(GeneratedDataSet, extraValue) == 100);

GeneratedDataSet* GeneratedDataSet_Create();
void GeneratedDataSet_Destroy(GeneratedDataSet* set);
// The counts of a valid set, 0 for each while it is not.
int32_t GeneratedDataSet_CountA(const GeneratedDataSet* set);
int32_t GeneratedDataSet_CountB(const GeneratedDataSet* set);
int32_t GeneratedDataSet_CountC(const GeneratedDataSet* set);
// Fills the set from a description "a b c [x y]": that many zeroed records
// of each kind and the two extra floats; anything else leaves it invalid.
bool GeneratedDataSet_FillFromText(GeneratedDataSet* set, std::string_view text);

}  // namespace orrery
