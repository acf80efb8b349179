// PipelineStateCatalog: the named engine object that records which pipeline
// state combinations the game's shader passes were drawn with. Each pass
// entry holds its set of state keys; a key names its vertex layout,
// render-pass and render-state descriptions by 64-bit keys into the three
// shared maps, so each description is stored once.
//
//   PipelineStateCatalog* c = PipelineStateCatalog_Create(label);
//   PipelineStateCatalog_AddState(c, passKey, layout, pass, state, values);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/lockfree/lock_free_queue.h"
#include "core/strings/ref_string.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "serialize/catalog/catalog_pass_entry.h"
#include "services/jobs/job_fence.h"

namespace orrery {

class GraphicsDevice;
struct RemapContext;
class Shader;

// Pending instance ids of the frame: {key, value} pairs whose values join
// the seen-id set on the next device frame.
using PendingIdMap = CatalogMap<uint32_t, uint32_t, 8, Jenkins32KeyHash, ValueKeyEqual>;

// Maps (hash of a shader's id text, shader stamp) to the live shader, or null.
using ShaderResolver = Shader* (*)(uint32_t idTextHash, uint64_t stamp);

class alignas(64) PipelineStateCatalog final : public EngineObject {
public:
    explicit PipelineStateCatalog(uint16_t label);
    ~PipelineStateCatalog() override;
    const ClassRecord* ClassDescriptor() const override;

    RefString name{nullptr};
    ShortString description;  // the settings profile's name when recording started
    CatalogPassMap passes;    // the variant table
    VertexLayoutMap vertexLayouts;
    RenderPassMap renderPasses;
    RenderStateMap renderStates;
    PassVariantCache variantCache;  // the switch-name cache; runtime only, like the fields below
    PendingIdMap pendingIds;
    U32Set seenIds;
    LabeledArray<JobFence> fenceRing;  // one fence per warm-up slot
    // Requests render code posts from any thread; the device frame drains them.
    LockFreeQueue* variantRequests;
    LockFreeQueue* usageRequests;
    ShaderResolver resolver = nullptr;
    uint64_t warmed = 0;
    uint64_t skipped = 0;
    int32_t settingA = 4;   // device kind
    int32_t settingB = 54;  // format
    int32_t settingC = 0;   // reserved
    int32_t ringSize = 0;
    int32_t ringIndex = 0;
    uint8_t recording = 0;
};
static_assert(sizeof(PipelineStateCatalog) <= 448);

inline constexpr size_t kPipelineStateCatalogSize = 448;
inline constexpr int kPipelineStateCatalogVersion = 2;

void PipelineStateCatalog_Construct(PipelineStateCatalog* catalog, uint16_t label);
// 448 bytes, alignment 64, under the label (allocation line 15).
ClassRecord* PipelineStateCatalog_Class();
PipelineStateCatalog* PipelineStateCatalog_Create(uint16_t label);
void PipelineStateCatalog_Destroy(PipelineStateCatalog* catalog);

// Per-draw values of a combination besides its three descriptions.
struct PipelineDrawValues {
    uint32_t kind;
    uint32_t enums[4];
    float floats[2];
    int32_t valueE;
    uint8_t flagC, flagA, flagB, flagD;
};

// False when the pass is unknown; otherwise stores the three descriptions
// under their hashes and find-or-inserts the combination's key into the
// pass's key set; answers whether the key was new.
bool PipelineStateCatalog_AddState(PipelineStateCatalog* catalog, const CatalogPassKey& pass,
                                   const VertexLayoutDesc& layout, const RenderPassDesc& renderPass,
                                   const RenderStateDesc& state, const PipelineDrawValues& values);

// The names the collection's operations go by: the catalog records the
// shader variants (pass entries under a variant key) and the pass-state
// usages each was drawn with.
using PassStateCollection = PipelineStateCatalog;
using PassVariantEntry = CatalogPassEntry;
using VariantKey = CatalogPassKey;
using PassStateUsage = PipelineStateKey;

inline void PassStateCollection_Construct(PassStateCollection* collection, uint16_t label) {
    PipelineStateCatalog_Construct(collection, label);
}
inline void PassStateCollection_Destroy(PassStateCollection* collection) {
    PipelineStateCatalog_Destroy(collection);
}
// What a script's new collection gets: allocated, constructed and registered
// as a new instance (Object_Destroy takes it down again).
PassStateCollection* PassStateCollection_CreateRegistered(uint16_t label);

// The variant's key over the shader's name, id and stamp, the two indices
// and the switch string, folded in that order from (0, 0). Stored
// collections carry these keys, so the order never changes.
VariantKey VariantKey_Compute(const Shader& shader, int32_t pass, int32_t subpass, const char* switches,
                              size_t switchLength);
// The shader's id as 32 lower-case hex digits, first byte first.
void ShaderId_ToText(const uint8_t (&id)[16], char (&out)[33]);
// Inserts a new variant entry for the shader under the key unless the key
// is present; answers whether it inserted.
bool PassStateCollection_AddVariant(PassStateCollection* collection, const VariantKey& key,
                                    const Shader& shader, int32_t pass, int32_t subpass, const char* switches,
                                    size_t switchLength);
inline bool PassStateCollection_AddUsage(PassStateCollection* collection, const VariantKey& key,
                                         const VertexLayoutDesc& layout, const RenderPassDesc& passLayout,
                                         const RenderStateDesc& state, const PipelineDrawValues& values) {
    return PipelineStateCatalog_AddState(collection, key, layout, passLayout, state, values);
}
uint64_t PassStateCollection_TotalUsages(const PassStateCollection* collection);
// Hands each variant's shader instance id to the remapper (stored back when
// the context writes back): the stored fields' one transfer, whose only
// references these are.
// The one transfer of the catalog; a copy's remap pass runs over it.
template <class T>
void PipelineStateCatalog_Transfer(PipelineStateCatalog& c, T& t);
// After loading: binds each variant to its live shader (the resolver, asked
// with the CRC-32 of the id text and the stamp, else the shader of that name)
// and moves variants stored with stamp 0 to the key of the live shader. A
// variant whose new key is taken keeps its old key.
void PassStateCollection_RekeyVariants(PassStateCollection* collection);

// --- recording ---------------------------------------------------------------------

// A variant and a usage as render code posts them; heap blocks under the
// collection's label, the link first, freed by the frame callback.
struct VariantRequest {
    VariantRequest* next;
    VariantKey key;
    Shader* shader;
    int32_t pass;
    int32_t subpass;
    ShortString switches;
};
struct UsageRequest {
    UsageRequest* next;
    VariantKey key;
    VertexLayoutDesc layout;
    RenderPassDesc passLayout;
    RenderStateDesc state;
    PipelineDrawValues values;
};

// The collection recording now, or null. Main thread.
PassStateCollection* PassStateCollection_RecordingTarget();
// Any thread, while the collection's queues live.
void PassStateCollection_PostVariant(PassStateCollection* collection, const VariantKey& key, Shader* shader,
                                     int32_t pass, int32_t subpass, const char* switches,
                                     size_t switchLength);
void PassStateCollection_PostUsage(PassStateCollection* collection, const VariantKey& key,
                                   const VertexLayoutDesc& layout, const RenderPassDesc& passLayout,
                                   const RenderStateDesc& state, const PipelineDrawValues& values);
// The device's frame callback: at phase 0 the recording target takes in its
// pending ids, then every posted variant and usage; other phases do nothing.
void PassStateCollection_OnDeviceFrame(void* context, int32_t phase);
// Stops the recording when the collection is the target, then frees both
// queues (requests still in them are freed too). Harmless twice.
void PassStateCollection_ReleaseQueues(PassStateCollection* collection);
// Becomes the recording target (device kind from the device, the profile's
// name, format 2, recording flag 1); the frame callback is added to the
// device the first time any collection records. False when already the target.
bool PassStateCollection_StartRecording(PassStateCollection* collection, GraphicsDevice* device,
                                        const char* profileName);
// Takes the frame callback off the device it was added to (module uninstall).
void PassStateCollection_StopFrameCallback();

}  // namespace orrery
