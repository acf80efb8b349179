/*
 * Answers pass-state queries from a bounded table and hands out heap-allocated per-draw tokens.
 * One atomic counter ties the token calls together: preparing adds one and releasing a non-null
 * sheet subtracts one, so zero means no sheet is outstanding.
 */
#include "render/material_pass_services.h"

#include <atomic>

namespace orrery {
namespace {
std::atomic<int32_t> g_openSheets{0};
}  // namespace

uint32_t MaterialPass_QueryState(const MaterialPassData* data, int32_t index) {
    if (!data || index < 0 || index >= data->count || index >= kMaterialPassLimit)
        return kPassStateNotApplicable;
    return data->states[index];
}

MaterialDrawSheet* MaterialPass_PrepareSheet(const void* material) {
    g_openSheets.fetch_add(1, std::memory_order_relaxed);
    return new MaterialDrawSheet{material, 1};
}

void MaterialPass_ReleaseSheet(MaterialDrawSheet* sheet) {
    if (!sheet) return;
    g_openSheets.fetch_sub(1, std::memory_order_relaxed);
    delete sheet;
}

int32_t MaterialPass_OpenSheets() { return g_openSheets.load(std::memory_order_relaxed); }

}  // namespace orrery
