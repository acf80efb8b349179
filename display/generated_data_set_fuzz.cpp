// Description text through the generated data set's fill: "a b c [x y]",
// counts of zeroed records of each kind and two extra floats. Input: the
// text, split at the first byte 0x00 into two descriptions filled into the
// same set one after the other. A refused text leaves the set invalid with
// no counts; an accepted one holds exactly the counts it named.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "display/generated_data_set.h"

using namespace orrery;

namespace {

void FillAndCheck(GeneratedDataSet* set, std::string_view text) {
    const bool filled = GeneratedDataSet_FillFromText(set, text);
    if (!filled) {
        if (GeneratedDataSet_CountA(set) != 0 || GeneratedDataSet_CountB(set) != 0 || GeneratedDataSet_CountC(set) != 0)
            std::abort();
        return;
    }
    if (static_cast<uint64_t>(GeneratedDataSet_CountA(set)) != set->recordsA.count ||
        static_cast<uint64_t>(GeneratedDataSet_CountB(set)) != set->recordsB.count ||
        static_cast<uint64_t>(GeneratedDataSet_CountC(set)) != set->recordsC.count)
        std::abort();
    // Every record is zeroed, including those over a longer earlier fill.
    for (const GeneratedRecordA& record : set->recordsA)
        for (size_t i = 0; i < sizeof(record); ++i)
            if (reinterpret_cast<const uint8_t*>(&record)[i] != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t split = all.find('\0');
    GeneratedDataSet* set = GeneratedDataSet_Create();
    FillAndCheck(set, all.substr(0, split));
    if (split != std::string_view::npos) FillAndCheck(set, all.substr(split + 1));
    GeneratedDataSet_Destroy(set);
    return 0;
}
