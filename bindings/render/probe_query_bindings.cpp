/*
 * Gives scripts a heap-allocated probe query that they create, sample and destroy through the
 * binding table. A query takes its ambient coefficients from the current render settings when it
 * is made, and a sample returns those when no probes can be blended. Single and batch sampling
 * share one routine, which finds the cell, blends coefficients and occlusion, and writes the cell
 * back into the caller's hint.
 */
#include "bindings/render/probe_query_bindings.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/probe_query.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// A script's query lives under its own label, apart from the engine's.
constexpr MemoryLabel kScriptProbeQueryLabel = 92;
constexpr int kProbeQueryCreateLine = 106;
// The blend mode of every script sample: the baked sets and the extra ones.
constexpr int32_t kScriptBlendMode = 4;

// Made on the current render settings' ambient set, attached to the current
// probe data; null when the allocation fails.
ProbeQuery* ProbeQuery_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(ProbeQuery), alignof(ProbeQuery), kScriptProbeQueryLabel,
                                        __FILE__, kProbeQueryCreateLine);
    if (memory == nullptr) return nullptr;
    auto* query = new (memory) ProbeQuery();
    ProbeQuery_SetupForScript(query);
    HeldObject_Enter(query);
    return query;
}

// Undoes ProbeQuery_Create in reverse order; the memory came from MemoryLabel_Allocate, so it goes
// back under the same label and not through delete.
void ProbeQuery_Destroy(ProbeQuery* query) {
    if (query == nullptr) return;
    HeldObject_Leave(query);
    query->~ProbeQuery();  // drops the probe-data reference
    MemoryLabel_Release(query, kScriptProbeQueryLabel, __FILE__, __LINE__);
}

void ProbeQuery_Sample(ProbeQuery* query, const float* position, int32_t* hint, float* coefficients,
                       float* blend) {
    if (query == nullptr) return;
    ProbeQuery_SampleOne(query, position, hint, coefficients, blend);
}

void ProbeQuery_SampleBatch(ProbeQuery* query, const float* positions, int32_t* hints, float* coefficients,
                            float* blends, int32_t count) {
    if (query == nullptr) return;
    // Each sample has its own hint and its own stride in the flat arrays: sample 2 reads positions
    // 6 to 8 and writes coefficients 54 to 80 and blends 8 to 11.
    for (int32_t i = 0; i < count; ++i)
        ProbeQuery_SampleOne(query, positions + 3 * i, hints + i, coefficients + kProbeCoefficientCount * i,
                  blends + 4 * i);
}

// In an ArrayCount the first number is the array argument and the second the count argument,
// numbered from 0, then the bytes per element; positions take 12 bytes a sample.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(ProbeQuery_Create),
    ORRERY_ENTRY_POINT_NULL_TARGET(ProbeQuery_Destroy),
    ORRERY_ENTRY_POINT_NULL_TARGET(ProbeQuery_Sample),
    ORRERY_ENTRY_POINT_WITH(ProbeQuery_SampleBatch, ArrayCount<1, 5, 3 * sizeof(float)>{}, ArrayCount<2, 5>{},
                            ArrayCount<3, 5, kProbeCoefficientCount * sizeof(float)>{},
                            ArrayCount<4, 5, 4 * sizeof(float)>{}),
};

}  // namespace

void ProbeQuery_SetupForScript(ProbeQuery* query) {
    // Stays all zero when there are no current settings.
    float ambient[kProbeCoefficientCount] = {};
    if (const GlobalRenderSettings* settings = g_currentGlobalRenderSettings)
        std::memcpy(ambient, settings->ambientCoefficients, sizeof(ambient));
    ProbeQuery_Setup(query, ambient, 0.0f);
}

void ProbeQuery_SampleOne(ProbeQuery* query, const float* position, int32_t* hint, float* coefficients,
                          float* blend) {
    ProbeCellWeights weights{};
    ProbeData_FindCell(query, position, hint, &weights);
    // Without probe data or the has-probes flag the query's own ambient set is the answer;
    // occlusion is blended in both cases.
    if (query->data != nullptr && (query->flags & kProbeQueryHasProbes) != 0)
        ProbeData_BlendCoefficients(query, &weights, kScriptBlendMode, coefficients);
    else
        std::memcpy(coefficients, query->ambient, sizeof(query->ambient));
    ProbeData_BlendOcclusion(blend, query, &weights);
    *hint = weights.index;
}

BindingTable ProbeQueryScript_Bindings() { return kBindings; }

void ProbeQueryScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
