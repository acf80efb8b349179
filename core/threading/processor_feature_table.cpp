/*
 * Builds the CPUID table once, in a function-local static, so concurrent first callers get one
 * finished table.
 */
#include "core/threading/processor_feature_table.h"

#include <cpuid.h>

namespace orrery {
namespace {

CpuidResult QueryLeaf(uint32_t leaf, uint32_t maxLeaf) {
    CpuidResult r{};
    // An unsupported leaf stays all zero, so its feature bits read as absent.
    if (leaf > maxLeaf) return r;
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

ProcessorFeatureTable BuildTable() {
    ProcessorFeatureTable t{};
    // Leaf 0 passes its own check and returns the highest basic leaf.
    t.leaf0 = QueryLeaf(0, 0);
    t.leaf1 = QueryLeaf(1, t.leaf0.eax);
    t.leaf7 = QueryLeaf(7, t.leaf0.eax);
    CpuidResult ext = QueryLeaf(0x80000000u, 0x80000000u);
    t.leaf80000001 = QueryLeaf(0x80000001u, ext.eax);
    return t;
}

}  // namespace

const ProcessorFeatureTable& ProcessorFeatureTable_Get() {
    static const ProcessorFeatureTable table = BuildTable();
    return table;
}

}  // namespace orrery
