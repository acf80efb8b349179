// The occlusion service: answers which renderers may shadow the visible
// receivers of a light, and which spheres of a sphere group are hidden. The
// engine reaches it through one interface object in a hook slot, which the
// render module installs with the stand-in below; the stand-in
// knows nothing of occlusion and answers conservatively (every renderer of a
// range is a candidate, every sphere stays as the plane test would leave it
// visible). Queries are made on the scheduling thread; QueryCasters and
// TestSpheres are called from many workers at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "services/hooks/hook_registry.h"
#include "services/jobs/job_system.h"  // JobRange

namespace orrery {

struct OcclusionService {
    // Slot order matters to callers that hold the table: create, query, set receivers.
    uint64_t (*createQuery)(OcclusionService* service);
    // Writes the candidates of `range` at rangeOutput[0..) and returns their number.
    int32_t (*queryCasters)(OcclusionService* service, const void* job, const JobRange& range,
                            uint32_t rangeIndex, int32_t* rangeOutput);
    void (*setReceivers)(OcclusionService* service, uint64_t query, void* occlusionData, const void* scene,
                         const float lightDirection[3], const float* cornerPoints, uint64_t boxCount);
    uint64_t (*beginSphereQuery)(OcclusionService* service, void* occlusionData);
    // Decides `bit` of states[first..end) for the spheres {x, y, z, radius}.
    void (*testSpheres)(OcclusionService* service, const float* spheres, uint64_t query, uint32_t first,
                        uint32_t end, uint8_t* states, uint8_t bit, uint8_t flag);
    int32_t extraGroupCount;  // groups the service adds to a camera's culling
};

struct OcclusionServiceHooks {
    OcclusionService* service;
};
extern HookSlot<OcclusionServiceHooks> g_occlusionServiceHooks;
void OcclusionService_InstallHooks(const OcclusionServiceHooks& hooks);
void OcclusionService_UninstallHooks();

// The installed service, or null.
OcclusionService* OcclusionService_Get();

uint64_t OcclusionService_CreateQuery();
int32_t OcclusionService_QueryCasters(const void* job, const JobRange& range, uint32_t rangeIndex,
                                      int32_t* rangeOutput);
void OcclusionService_SetReceivers(uint64_t query, void* occlusionData, const void* scene,
                                   const float lightDirection[3], const float* cornerPoints,
                                   uint64_t boxCount);
uint64_t OcclusionService_BeginSphereQuery(void* occlusionData);
void OcclusionService_TestSpheres(const float* spheres, uint64_t query, uint32_t first, uint32_t end,
                                  uint8_t* states, uint8_t bit, uint8_t flag);

// The stand-in: counts its calls so callers' tests can see what reached it.
struct OcclusionStandIn {
    OcclusionService service;
    std::atomic<uint64_t> nextQuery{1};
    std::atomic<uint64_t> receiverBoxes{0};  // boxes of the last SetReceivers
    std::atomic<uint32_t> setReceiversCalls{0};
    std::atomic<uint32_t> queryCalls{0};
};
OcclusionStandIn* OcclusionStandIn_Get();

// The stand-in's side of a camera's culling: it keeps no occlusion data, so
// a frame it fills reports none (everything stays a candidate) and there is
// no per-camera light data to prepare for it.
struct CameraCullRequest;
struct CullingFrame;
struct CullingParameters;
struct RenderFrameScratch;
void OcclusionStandIn_FillCullingFrame(const CameraCullRequest& request, CullingFrame* frame);
void OcclusionStandIn_PrepareLightData(RenderFrameScratch* scratch, const CullingParameters& parameters);

}  // namespace orrery
