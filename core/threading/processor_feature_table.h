#pragma once

#include <cstdint>

namespace orrery {

// Results of CPUID leaves 0, 1, 7 and 0x80000001, each as {EAX, EBX, ECX, EDX}.
struct CpuidResult {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};

struct ProcessorFeatureTable {
    CpuidResult leaf0;
    CpuidResult leaf1;
    CpuidResult leaf7;
    CpuidResult leaf80000001;
};

static_assert(sizeof(CpuidResult) == 16);
static_assert(sizeof(ProcessorFeatureTable) == 64);

// Filled once, on first use, and constant afterwards.
const ProcessorFeatureTable& ProcessorFeatureTable_Get();

// MONITORX/MWAITX: ECX bit 29 of leaf 0x80000001.
inline bool ProcessorFeatures_HasMonitorX(const ProcessorFeatureTable& table) {
    return (table.leaf80000001.ecx >> 29) & 1u;
}

}  // namespace orrery
