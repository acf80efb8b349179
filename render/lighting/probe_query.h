// ProbeQuery: one consumer's view of the shared probe data: the scene's
// ambient coefficients, a counted reference to the current ProbeData block
// (objects/scenes/probe_contribution_store.h) and pointers into it. A query finds
// the probe-mesh cell that holds a position and blends the cell's corner
// probes into one coefficient set (27 floats, channel-major) and one
// four-channel occlusion vector. Missing data never fails: answers fall back
// to the ambient coefficients, zero or the default occlusion.
//
//   ProbeQuery q;
//   ProbeQuery_Setup(&q, ambient27, weight);     // attaches to the current block
//   ProbeCellWeights w;
//   ProbeData_FindCell(&q, position, &hint, &w);
//   ProbeData_BlendCoefficients(&q, &w, 4, out27);
//
// Indices read from the stored mesh (cells, corners, light keys) are
// checked against the arrays they index. The reference count is atomic, so
// queries on worker threads may attach and release; the arrays are never
// written after publication.
#pragma once

#include <cstdint>

#include "objects/identity/held_objects.h"
#include "objects/scenes/probe_contribution_store.h"
#include "serialize/classes/probe_mesh.h"

namespace orrery {

inline constexpr int kProbeCoefficientCount = 27;
inline constexpr uint8_t kProbeQueryHasProbes = 1u << 0;
inline constexpr uint8_t kProbeQueryHasCells = 1u << 1;
inline constexpr float kProbeOcclusionDefault = 1.0f;  // untouched channel, unmatched light
inline constexpr MemoryLabel kProbeQueryLabel = 12;

// Extra coefficient sets the probe manager adds to the baked ones (one per
// probe), and the bounds check of the probe settings (1: positions outside
// the mesh bounds find no cell).
struct ProbeManagerSettings {
    const LabeledArray<CoefficientSet>* extra = nullptr;
    int32_t boundsCheck = 0;
};
ProbeManagerSettings& ProbeManagerSettings_Get();

struct ProbeCellWeights {
    float weights[4];
    int32_t index;  // cell, or the single probe when not valid; -1: none
    uint8_t valid;
};

// Scripts hold the queries they make by address: one destroyed, or an
// address the engine never handed out, is refused before an entry point
// reads it. The engine's own queries (on the stack, in passes) are never
// entered: no script is given their address.
inline constexpr HeldKind kProbeQueryHeld{"probe query"};

class ProbeQuery {
public:
    static constexpr const HeldKind& kHeldByScripts = kProbeQueryHeld;
    ProbeQuery() = default;
    ProbeQuery(const ProbeQuery&) = delete;
    ProbeQuery& operator=(const ProbeQuery&) = delete;
    virtual ~ProbeQuery();

    float ambient[kProbeCoefficientCount] = {};
    float packed[7][4] = {};
    float extraWeight = 0.0f;
    ProbeData* data = nullptr;  // referenced
    const ProbeData* mesh = nullptr;
    const LabeledArray<CoefficientSet>* base = nullptr;
    const LabeledArray<PointRecord>* occlusion = nullptr;
    const LabeledArray<CoefficientSet>* extra = nullptr;
    uint8_t flags = 0;
};

void ProbeQuery_Setup(ProbeQuery* query, const float ambient[kProbeCoefficientCount], float extraWeight);
// Attaches to the global holder's current block when it has probes (one
// reference taken), else detaches.
void ProbeData_AttachSharedQuery(ProbeQuery* query);
void ProbeQuery_Detach(ProbeQuery* query);
// Detaches; with bit 0 of flags also frees the query, which was then
// allocated under kProbeQueryLabel. A null query is ignored.
void ProbeQuery_Destroy(ProbeQuery* query, uint32_t flags);
// Copies the other's coefficients and flags and takes a reference of its own.
void ProbeQuery_Copy(ProbeQuery* query, const ProbeQuery* other);

bool ProbeData_FindCell(const ProbeQuery* query, const float position[3], int32_t* cellHint,
                        ProbeCellWeights* weights);
// Modes: 2 base, 3 extra x weight, 4 both; true when something was written.
bool ProbeData_GetProbeCoefficients(const ProbeQuery* query, int32_t probe, int32_t mode,
                                    float out[kProbeCoefficientCount]);
void ProbeData_BlendCoefficients(const ProbeQuery* query, const ProbeCellWeights* weights, int32_t mode,
                                 float out[kProbeCoefficientCount]);
void ProbeData_BlendOcclusion(float out[4], const ProbeQuery* query, const ProbeCellWeights* weights);
float ProbeData_GetLightOcclusion(const ProbeQuery* query, const ProbeCellWeights* weights, int32_t lightKey);

// destination += source x scale; the 27 coefficients packed into the seven
// vectors of the ambient slots.
void Coefficients_AddScaled(float* destination, const float* source, float scale);
void Coefficients_PackVectors(const float coefficients[kProbeCoefficientCount], float out[7][4]);
// Adds a light from the direction: each channel's nine terms += colour x basis.
void Coefficients_AddDirectional(float* coefficients, const float direction[3], const float colour[4]);

}  // namespace orrery
