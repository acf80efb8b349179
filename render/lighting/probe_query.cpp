/*
 * Ties a query to the current shared probe block and answers lighting lookups from it. Setup
 * stores and packs the ambient set, then attaches, which takes a counted reference and caches
 * pointers into the block that hold good only as long as that reference. FindCell turns a position
 * into a cell index with corner weights, and the blend functions combine the records of those
 * corners. When a lookup is marked not valid its index names a single probe instead, and -1 leads
 * to the ambient set or the default occlusion.
 */
#include "render/lighting/probe_query.h"

#include <cmath>
#include <cstring>

#include "math/box_utils.h"
#include "math/coefficient_basis.h"
#include "math/probe_mesh_locate.h"
#include "objects/scenes/probe_data_build.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr int kNonFiniteBoundsLine = 429;
constexpr float kPackedC6Scale = 3.0f;

bool BoundsFinite(const ProbeBounds& b) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(b.center[i]) || !std::isfinite(b.extent[i])) return false;
    return true;
}

bool Outside(const ProbeBounds& b, const float p[3]) {
    CenterExtentBox box;
    std::memcpy(box.center, b.center, sizeof(box.center));
    std::memcpy(box.extent, b.extent, sizeof(box.extent));
    return CenterExtentBox_IsOutside(box, p);
}

// Leaves the weights array as it is, so readers must check valid and index before using it.
void Fail(ProbeCellWeights* w) {
    w->index = -1;
    w->valid = 0;
}

// Gives 0 for a detached query, so a range check against it also guards the mesh pointer that is
// read next.
uint64_t CellCount(const ProbeQuery* q) { return q->mesh != nullptr ? q->mesh->cells.count : 0; }

// The corners of a cell in range: 4, or 3 for an outer cell.
int Corners(const ProbeCell& cell) { return cell.vertex[3] < 0 ? 3 : 4; }

}  // namespace

// The two settings take effect at different times: extra is copied into a query when it attaches,
// while boundsCheck is read again by each cell search.
ProbeManagerSettings& ProbeManagerSettings_Get() {
    static ProbeManagerSettings settings;
    return settings;
}

ProbeQuery::~ProbeQuery() { ProbeQuery_Detach(this); }

void Coefficients_AddScaled(float* destination, const float* source, float scale) {
    for (int i = 0; i < kProbeCoefficientCount; ++i) destination[i] += source[i] * scale;
}

void Coefficients_AddDirectional(float* coefficients, const float direction[3], const float colour[4]) {
    float basis[kCoefficientBasisTerms];
    CoefficientBasis_Evaluate(direction, basis);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < kCoefficientBasisTerms; ++i)
            coefficients[kCoefficientBasisTerms * ch + i] += colour[ch] * basis[i];
}

// With coefficients 0 to 26 as input, red gives out[0] = {3, 1, 2, 0 - 6} and out[3] = {4, 5, 3 x
// 6, 7}. Green and blue fill the next rows in the same way, and the last term of each channel goes
// to out[6] = {8, 17, 26, 1}.
void Coefficients_PackVectors(const float c[kProbeCoefficientCount], float out[7][4]) {
    for (int ch = 0; ch < 3; ++ch) {
        const float* k = c + 9 * ch;
        const float first[4] = {k[3], k[1], k[2], k[0] - k[6]};
        const float second[4] = {k[4], k[5], kPackedC6Scale * k[6], k[7]};
        std::memcpy(out[ch], first, 16);
        std::memcpy(out[3 + ch], second, 16);
        out[6][ch] = k[8];
    }
    out[6][3] = 1.0f;
}

void ProbeQuery_Setup(ProbeQuery* query, const float ambient[kProbeCoefficientCount], float extraWeight) {
    std::memcpy(query->ambient, ambient, sizeof(query->ambient));
    Coefficients_PackVectors(query->ambient, query->packed);
    query->extraWeight = extraWeight;
    ProbeData_AttachSharedQuery(query);
}

void ProbeData_AttachSharedQuery(ProbeQuery* query) {
    ProbeDataHolder* holder = ProbeDataHolder_Global();
    ProbeData* block = holder != nullptr ? holder->data : nullptr;
    if (block == nullptr || block->positions.count == 0) {
        ProbeQuery_Detach(query);
        return;
    }
    // The new reference is taken before the old one is released, so attaching again to the same
    // block cannot drop its count to zero in between.
    ProbeData_AttachShared(block);
    ProbeData* previous = query->data;
    query->data = block;
    query->mesh = block;
    query->base = &block->coefficients;
    query->occlusion = &block->pointRecords;
    query->extra = ProbeManagerSettings_Get().extra;
    query->flags = kProbeQueryHasProbes | (block->cells.count != 0 ? kProbeQueryHasCells : 0);
    if (previous != nullptr) ProbeData_Release(previous);
}

// Clears the pointers into the block along with the reference that kept them good. The ambient
// set, its packed form and the extra weight stay, so a detached query still answers with ambient
// light.
void ProbeQuery_Detach(ProbeQuery* query) {
    query->flags &= static_cast<uint8_t>(~(kProbeQueryHasProbes | kProbeQueryHasCells));
    query->mesh = nullptr;
    query->base = nullptr;
    query->occlusion = nullptr;
    query->extra = nullptr;
    if (query->data != nullptr) ProbeData_Release(query->data);
    query->data = nullptr;
}

void ProbeQuery_Destroy(ProbeQuery* query, uint32_t flags) {
    if (query == nullptr) return;
    if ((flags & 1u) == 0) {
        ProbeQuery_Detach(query);
        return;
    }
    // The storage comes from the label allocator, so the destructor is run by hand and the memory
    // goes back under the same label.
    query->~ProbeQuery();  // detaches
    MemoryLabel_Release(query, kProbeQueryLabel, __FILE__, __LINE__);
}

// The block is not taken from the other query: this one attaches to whatever the global holder has
// now, and its flags end up describing that block.
void ProbeQuery_Copy(ProbeQuery* query, const ProbeQuery* other) {
    std::memcpy(query->ambient, other->ambient, sizeof(query->ambient));
    std::memcpy(query->packed, other->packed, sizeof(query->packed));
    query->extraWeight = other->extraWeight;
    query->flags = other->flags;
    ProbeQuery_Detach(query);
    ProbeData_AttachSharedQuery(query);
}

bool ProbeData_FindCell(const ProbeQuery* query, const float position[3], int32_t* cellHint,
                        ProbeCellWeights* weights) {
    if (CellCount(query) == 0) {
        Fail(weights);
        return false;
    }
    const ProbeData& d = *query->mesh;
    if (ProbeManagerSettings_Get().boundsCheck == 1) {
        if (!BoundsFinite(d.bounds)) {
            // Non-finite bounds cannot decide what lies outside, so the test is skipped with a log
            // entry and the search still runs.
            LogReport_Simple("Light probe mesh bounds are not finite", __FILE__, kNonFiniteBoundsLine);
        } else if (Outside(d.bounds, position)) {
            Fail(weights);
            return false;
        }
    }
    // The search reads the mesh members of the block; a view of them is all it
    // needs (nothing is copied or freed).
    ProbeMesh view;
    std::memcpy(static_cast<void*>(&view.cells), &d.cells, sizeof(view.cells));
    std::memcpy(static_cast<void*>(&view.hullVectors), &d.hullVectors, sizeof(view.hullVectors));
    view.bounds = d.bounds;
    std::memcpy(static_cast<void*>(&view.ranges), &d.ranges, sizeof(view.ranges));
    std::memcpy(static_cast<void*>(&view.positions), &d.positions, sizeof(view.positions));
    view.keys = d.keys;
    // The hint is only a starting cell, so one left from another mesh restarts at 0. The search
    // works on a local copy, and the caller's hint changes only on success.
    int32_t index = *cellHint;
    if (index < 0 || static_cast<uint64_t>(index) >= d.cells.count) index = 0;
    if (!TetraMesh_FindContainingCell(&view, position, &index, weights->weights)) {
        Fail(weights);
        return false;
    }
    *cellHint = index;
    weights->index = index;
    weights->valid = 1;
    return true;
}

bool ProbeData_GetProbeCoefficients(const ProbeQuery* query, int32_t probe, int32_t mode,
                                    float out[kProbeCoefficientCount]) {
    // An unknown mode leaves out untouched, whereas a known mode that finds nothing leaves it
    // zeroed.
    if (mode < 2 || mode > 4) return false;
    bool found = false;
    std::memset(out, 0, kProbeCoefficientCount * sizeof(float));
    if (mode != 3 && query->base != nullptr && probe >= 0 &&
        static_cast<uint64_t>(probe) < query->base->count) {
        std::memcpy(out, query->base->data[probe].values, kProbeCoefficientCount * sizeof(float));
        found = true;
    }
    if (mode != 2 && query->extra != nullptr && probe >= 0 &&
        static_cast<uint64_t>(probe) < query->extra->count) {
        // In mode 4 this adds to the base set: base 1, extra 10 and weight 0.5 give 6. The extra
        // array may be shorter than the base, and a probe beyond its end keeps the base alone.
        Coefficients_AddScaled(out, query->extra->data[probe].values, query->extraWeight);
        return true;
    }
    return found;
}

void ProbeData_BlendCoefficients(const ProbeQuery* query, const ProbeCellWeights* weights, int32_t mode,
                                 float out[kProbeCoefficientCount]) {
    if (!weights->valid) {
        // Here the index is a probe number, not a cell, and -1 fails the read and yields the
        // ambient set.
        if (!ProbeData_GetProbeCoefficients(query, weights->index, mode, out))
            std::memcpy(out, query->ambient, sizeof(query->ambient));
        return;
    }
    std::memset(out, 0, kProbeCoefficientCount * sizeof(float));
    if (weights->index < 0 || static_cast<uint64_t>(weights->index) >= CellCount(query)) return;
    const ProbeCell& cell = query->mesh->cells.data[weights->index];
    for (int k = 0; k < Corners(cell); ++k) {
        float set[kProbeCoefficientCount];
        // A corner without a set adds nothing and the other weights are not rescaled, so losing a
        // corner of weight 0.25 darkens the result.
        if (ProbeData_GetProbeCoefficients(query, cell.vertex[k], mode, set))
            Coefficients_AddScaled(out, set, weights->weights[k]);
    }
}

namespace {

// The corner probes and weights of a lookup; false when there are none.
int CornersOf(const ProbeQuery* q, const ProbeCellWeights* w, int32_t probes[4], float factors[4]) {
    if (!w->valid) {
        // The probe number may be -1 here and still counts as one corner; OcclusionOf turns it
        // away.
        probes[0] = w->index;
        factors[0] = 1.0f;
        return 1;
    }
    if (w->index < 0 || static_cast<uint64_t>(w->index) >= CellCount(q)) return 0;
    const ProbeCell& cell = q->mesh->cells.data[w->index];
    const int n = Corners(cell);
    for (int k = 0; k < n; ++k) {
        probes[k] = cell.vertex[k];
        factors[k] = w->weights[k];
    }
    return n;
}

// Callers must have checked that the occlusion array is not null.
const PointRecord* OcclusionOf(const ProbeQuery* q, int32_t probe) {
    if (probe < 0 || static_cast<uint64_t>(probe) >= q->occlusion->count) return nullptr;
    return &q->occlusion->data[probe];
}

}  // namespace

void ProbeData_BlendOcclusion(float out[4], const ProbeQuery* query, const ProbeCellWeights* weights) {
    for (int c = 0; c < 4; ++c) out[c] = kProbeOcclusionDefault;
    if (query->occlusion == nullptr || query->occlusion->count == 0) return;
    int32_t probes[4];
    float factors[4];
    const int n = CornersOf(query, weights, probes, factors);
    float acc[4] = {0, 0, 0, 0};
    bool touched[4] = {false, false, false, false};
    for (int k = 0; k < n; ++k) {
        const PointRecord* r = OcclusionOf(query, probes[k]);
        if (r == nullptr) continue;
        for (int e = 0; e < 4; ++e) {
            const uint8_t c = r->channel[e];
            // Entries are routed by channel, so corners that list the same channel at different
            // places still add up. Factors of 0.5 under weights 0.5, 0.25 and 0.25 give 0.5.
            if (c >= 4) continue;  // no channel
            acc[c] += factors[k] * r->factor[e];
            touched[c] = true;
        }
    }
    for (int c = 0; c < 4; ++c)
        if (touched[c]) out[c] = acc[c];
}

float ProbeData_GetLightOcclusion(const ProbeQuery* query, const ProbeCellWeights* weights,
                                  int32_t lightKey) {
    // A negative key has to stop here, because unused record entries can hold -1 and would match
    // it.
    if (lightKey < 0 || query->occlusion == nullptr || query->occlusion->count == 0 || weights->index < 0)
        return kProbeOcclusionDefault;
    int32_t probes[4];
    float factors[4];
    const int n = CornersOf(query, weights, probes, factors);
    if (n == 0) return kProbeOcclusionDefault;
    auto valueOf = [&](int32_t probe) {
        const PointRecord* r = OcclusionOf(query, probe);
        if (r != nullptr)
            for (int e = 0; e < 4; ++e)
                if (r->index[e] == lightKey) return r->factor[e];
        // Unlike the channel blend, a corner without this light counts as the default: one match
        // of 0.5 at weight 0.5 and two misses at 0.25 give 0.75.
        return kProbeOcclusionDefault;
    };
    if (!weights->valid) return valueOf(probes[0]);
    float sum = 0.0f;
    for (int k = 0; k < n; ++k) sum += valueOf(probes[k]) * factors[k];
    return sum;
}

}  // namespace orrery
