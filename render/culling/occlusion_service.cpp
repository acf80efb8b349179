#include "render/culling/occlusion_service.h"

#include "render/camera/camera_cull.h"

namespace orrery {
namespace {

OcclusionStandIn& StandIn() {
    static OcclusionStandIn standIn;
    return standIn;
}

OcclusionStandIn* Of(OcclusionService* service) { return reinterpret_cast<OcclusionStandIn*>(service); }

uint64_t StandInCreateQuery(OcclusionService* service) { return Of(service)->nextQuery.fetch_add(1); }

// Lists the whole range: start 8 and count 3 write 8, 9, 10 and return 3. The output needs room
// for range.count entries; a negative count writes nothing and returns 0.
int32_t StandInQueryCasters(OcclusionService* service, const void*, const JobRange& range, uint32_t,
                            int32_t* out) {
    Of(service)->queryCalls.fetch_add(1);
    for (int32_t k = 0; k < range.count; ++k) out[k] = static_cast<int32_t>(range.start) + k;
    return range.count < 0 ? 0 : range.count;
}

void StandInSetReceivers(OcclusionService* service, uint64_t, void*, const void*, const float*, const float*,
                         uint64_t boxCount) {
    Of(service)->receiverBoxes.store(boxCount);
    Of(service)->setReceiversCalls.fetch_add(1);
}

uint64_t StandInBeginSphereQuery(OcclusionService* service, void*) {
    return Of(service)->nextQuery.fetch_add(1);
}

// Nothing is known to hide anything: the bit is set.
void StandInTestSpheres(OcclusionService*, const float*, uint64_t, uint32_t first, uint32_t end,
                        uint8_t* states, uint8_t bit, uint8_t) {
    // The OR leaves the other bits of a state as they were.
    for (uint32_t i = first; i < end; ++i) states[i] |= bit;
}

}  // namespace

// Rewrites the table on every call but leaves the counters and the next query number running, so
// tests should compare differences. The write is not synchronized with workers reading the table.
OcclusionStandIn* OcclusionStandIn_Get() {
    OcclusionStandIn& s = StandIn();
    s.service = OcclusionService{StandInCreateQuery,      StandInQueryCasters, StandInSetReceivers,
                                 StandInBeginSphereQuery, StandInTestSpheres,  0};
    return &s;
}

void OcclusionStandIn_FillCullingFrame(const CameraCullRequest&, CullingFrame* frame) { frame->occlusionHandle = 0; }

// The stand-in's occlusion data holds no lights, so a camera has no light
// data of it to prepare.
void OcclusionStandIn_PrepareLightData(RenderFrameScratch*, const CullingParameters&) {}

ORRERY_HOOK_SLOT(OcclusionServiceHooks, g_occlusionServiceHooks, OcclusionService,
                 ORRERY_HOOK_FIELD(OcclusionServiceHooks, service))

OcclusionService* OcclusionService_Get() { return g_occlusionServiceHooks->service; }

uint64_t OcclusionService_CreateQuery() {
    OcclusionService* s = OcclusionService_Get();
    return s ? s->createQuery(s) : 0;
}

int32_t OcclusionService_QueryCasters(const void* job, const JobRange& range, uint32_t rangeIndex,
                                      int32_t* rangeOutput) {
    OcclusionService* s = OcclusionService_Get();
    return s ? s->queryCasters(s, job, range, rangeIndex, rangeOutput) : 0;
}

void OcclusionService_SetReceivers(uint64_t query, void* occlusionData, const void* scene,
                                   const float lightDirection[3], const float* cornerPoints,
                                   uint64_t boxCount) {
    OcclusionService* s = OcclusionService_Get();
    if (s) s->setReceivers(s, query, occlusionData, scene, lightDirection, cornerPoints, boxCount);
}

uint64_t OcclusionService_BeginSphereQuery(void* occlusionData) {
    OcclusionService* s = OcclusionService_Get();
    return s ? s->beginSphereQuery(s, occlusionData) : 0;
}

// Without a service the states keep their incoming bits, so the caller must have given them a
// usable value beforehand.
void OcclusionService_TestSpheres(const float* spheres, uint64_t query, uint32_t first, uint32_t end,
                                  uint8_t* states, uint8_t bit, uint8_t flag) {
    OcclusionService* s = OcclusionService_Get();
    if (s) s->testSpheres(s, spheres, query, first, end, states, bit, flag);
}

}  // namespace orrery
