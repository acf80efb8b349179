/*
 * Collects the shader variants in use and the pipeline states each is drawn with, storing shared
 * descriptions once under their content hash. Post calls only queue requests on a collection; the
 * device's end-of-frame callback drains them into whichever collection is recording at that
 * moment. Recording has to be started before that callback has a target, and destroying a
 * collection withdraws it and discards what is still queued. Rekeying later ties stored variants
 * back to live shaders and moves entries saved without a stamp to their proper keys.
 */
#include "render/catalog/pipeline_state_catalog.h"

#include <cstring>
#include <vector>
#include <new>

#include "core/hashing/crc32.h"
#include "core/memory/memory_label.h"
#include "gfx/device/graphics_device.h"
#include "gfx/material.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "services/hashing/content_hash.h"

namespace orrery {

namespace {

// The queue is released later with the owning object's label, so it has to be allocated with that
// same label.
LockFreeQueue* NewQueue(uint16_t label) {
    auto* queue = static_cast<LockFreeQueue*>(
        MemoryLabel_Allocate(sizeof(LockFreeQueue), alignof(LockFreeQueue), label, __FILE__, __LINE__));
    LockFreeQueue_Init(queue);
    return queue;
}

// Main thread: the collection recording now, and the device its frame
// callback was added to.
PassStateCollection* g_recordingTarget = nullptr;
// Null until a callback has been added successfully. One registration serves every later
// collection, because the callback looks up the recording target each time it runs.
GraphicsDevice* g_callbackDevice = nullptr;

void FreeVariantRequest(VariantRequest* request, uint16_t label) {
    ShortString_Destroy(request->switches);
    MemoryLabel_Release(request, label, __FILE__, __LINE__);
}

// Empties both queues and frees each request. With apply false nothing is recorded, which is how a
// collection being torn down gets rid of pending work. Queues already released are skipped.
void DrainQueues(PassStateCollection* c, bool apply) {
    const uint16_t label = Object_Label(c);
    if (c->variantRequests != nullptr) {
        while (auto* r = static_cast<VariantRequest*>(LockFreeQueue_Pop(c->variantRequests))) {
            // A request without a shader cannot be recorded, but it still falls through to be
            // freed.
            if (apply && r->shader != nullptr) {
                const char* switches = ShortString_CStr(r->switches);
                PassStateCollection_AddVariant(c, r->key, *r->shader, r->pass, r->subpass, switches,
                                               std::strlen(switches));
            }
            FreeVariantRequest(r, label);
        }
    }
    if (c->usageRequests != nullptr) {
        // Variants are handled first, so a variant and its usage queued in the same frame are
        // applied in that order. A usage request owns no string, so releasing its block is enough.
        while (auto* r = static_cast<UsageRequest*>(LockFreeQueue_Pop(c->usageRequests))) {
            if (apply) PassStateCollection_AddUsage(c, r->key, r->layout, r->passLayout, r->state, r->values);
            MemoryLabel_Release(r, label, __FILE__, __LINE__);
        }
    }
}

}  // namespace

ORRERY_ENGINE_CLASS(PipelineStateCatalog, ::orrery::RootClassDescriptor_Get(), 3038, kClassStored)

PipelineStateCatalog::PipelineStateCatalog(uint16_t label)
    : EngineObject(label),
      passes(label),
      vertexLayouts(label),
      renderPasses(label),
      renderStates(label),
      variantCache(label),
      pendingIds(label),
      seenIds(label) {
    ShortString_InitWithLabel(description, label);
    LabeledArray_Init(fenceRing, label);
    // The ring gets one fence per warm-up slot the current device reports. With zero slots it
    // stays empty.
    ringSize = GetGraphicsDeviceCapabilities().warmUpSlotCount;
    if (ringSize > 0) {
        LabeledArray_Resize(fenceRing, static_cast<uint64_t>(ringSize));
        for (JobFence& fence : fenceRing) fence = JobFence{};
    }
    variantRequests = NewQueue(label);
    usageRequests = NewQueue(label);
}

PipelineStateCatalog::~PipelineStateCatalog() {
    // Comes first, while the maps are still intact: it also clears the recording target, so the
    // frame callback cannot reach an object that is half destroyed.
    PassStateCollection_ReleaseQueues(this);
    LabeledArray_FreeAndReset(fenceRing);
    PassVariantCache_DestroyEntries(&variantCache);
    CatalogPassMap_DestroyEntries(&passes);
    ShortString_Destroy(description);
    RefString_Release(&name);
}

void PipelineStateCatalog_Construct(PipelineStateCatalog* catalog, uint16_t label) {
    new (catalog) PipelineStateCatalog(label);
}

// Allocates and constructs without registering an instance; PassStateCollection_CreateRegistered
// adds that step.
PipelineStateCatalog* PipelineStateCatalog_Create(uint16_t label) {
    auto* catalog = static_cast<PipelineStateCatalog*>(
        MemoryLabel_Allocate(kPipelineStateCatalogSize, 64, label, __FILE__, 15));
    PipelineStateCatalog_Construct(catalog, label);
    return catalog;
}

void PipelineStateCatalog_Destroy(PipelineStateCatalog* catalog) {
    // The label is stored in the object, so it is read before the destructor runs and then used to
    // release the memory.
    const uint16_t label = Object_Label(catalog);
    catalog->~PipelineStateCatalog();
    MemoryLabel_Release(catalog, label, __FILE__, __LINE__);
}

PassStateCollection* PassStateCollection_CreateRegistered(uint16_t label) {
    PassStateCollection* collection = PipelineStateCatalog_Create(label);
    Object_RegisterNewInstance(collection);
    return collection;
}

// Returns true only when the pass gains a state it did not have. An unknown pass and a repeated
// state both give false, and the unknown pass is turned away before any table is touched. Two
// draws sharing a layout and render pass but differing in render state leave one layout, one
// render pass, two render states and two keys in the pass.
bool PipelineStateCatalog_AddState(PipelineStateCatalog* catalog, const CatalogPassKey& pass,
                                   const VertexLayoutDesc& layout, const RenderPassDesc& renderPass,
                                   const RenderStateDesc& state, const PipelineDrawValues& values) {
    CatalogPassMap::Bucket* entry = CatalogPassMap_Find(&catalog->passes, pass);
    if (entry == catalog->passes.End()) return false;
    // The hashes cover the raw bytes of each description, any padding included, so callers should
    // fill the structures the same way each time for equal settings to share an entry.
    const uint64_t layoutKey = ContentHash64(&layout, sizeof layout);
    const uint64_t passKey = ContentHash64(&renderPass, sizeof renderPass);
    const uint64_t stateKey = ContentHash64(&state, sizeof state);
    if (catalog->vertexLayouts.Find(layoutKey) == catalog->vertexLayouts.End())
        catalog->vertexLayouts.FindOrInsert(layoutKey, VertexLayoutSlot{layout, 0});
    if (catalog->renderPasses.Find(passKey) == catalog->renderPasses.End())
        catalog->renderPasses.FindOrInsert(passKey, renderPass);
    if (catalog->renderStates.Find(stateKey) == catalog->renderStates.End())
        catalog->renderStates.FindOrInsert(stateKey, RenderStateSlot{state, 0});
    PipelineStateKey key;
    // Clears padding as well as fields, so keys built from equal values do not differ in leftover
    // bytes.
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    key.layoutKey = layoutKey;
    key.renderPassKey = passKey;
    key.stateKey = stateKey;
    key.kind = values.kind;
    key.enumA = values.enums[0];
    key.enumB = values.enums[1];
    key.enumC = values.enums[2];
    key.enumD = values.enums[3];
    key.floatA = values.floats[0];
    key.floatB = values.floats[1];
    key.valueE = values.valueE;
    key.flagC = values.flagC;
    key.flagA = values.flagA;
    key.flagB = values.flagB;
    key.flagD = values.flagD;
    // The entry pointer is still good here, because the inserts above went into other tables and
    // not into the pass map.
    return DenseHashSet64_FindOrInsert(&entry->value.stateKeys, key).inserted;
}

void ShaderId_ToText(const uint8_t (&id)[16], char (&out)[33]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Writes the high half of each byte first, so 0xA3 becomes "a3". Sixteen bytes fill 32
    // characters and the terminator takes the 33rd.
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kDigits[id[i] >> 4];
        out[2 * i + 1] = kDigits[id[i] & 0xF];
    }
    out[32] = '\0';
}

// Feeds every input through one running 128-bit state, so the order of the updates is part of the
// key. Reordering, adding or dropping one changes all keys, and previously stored entries would no
// longer be found. The stamp is included, which is why an entry saved without one needs a new key
// later.
VariantKey VariantKey_Compute(const Shader& shader, int32_t pass, int32_t subpass, const char* switches,
                              size_t switchLength) {
    uint64_t w0 = 0, w1 = 0;
    const char* name = shader.GetName();
    Hash128_Update(name, std::strlen(name), &w0, &w1);
    Hash128_Update(shader.id, sizeof shader.id, &w0, &w1);
    Hash128_Update(&shader.stamp, sizeof shader.stamp, &w0, &w1);
    Hash128_Update(&pass, sizeof pass, &w0, &w1);
    Hash128_Update(&subpass, sizeof subpass, &w0, &w1);
    Hash128_Update(switches, switchLength, &w0, &w1);
    return VariantKey{w0, w1};
}

bool PassStateCollection_AddVariant(PassStateCollection* collection, const VariantKey& key,
                                    const Shader& shader, int32_t pass, int32_t subpass, const char* switches,
                                    size_t switchLength) {
    // The first entry under a key wins; a repeat leaves it and its recorded states untouched.
    if (CatalogPassMap_Find(&collection->passes, key) != collection->passes.End()) return false;
    CatalogPassEntryScratch scratch;
    CatalogPassEntry& entry = scratch.entry;
    const char* name = shader.GetName();
    ShortString_Assign(entry.textA, name, std::strlen(name));
    char idText[33];
    ShaderId_ToText(shader.id, idText);
    ShortString_Assign(entry.textB, idText, 32);
    entry.value64 = static_cast<int64_t>(shader.stamp);
    ShortString_Assign(entry.textC, switches, switchLength);
    // Stored as an id rather than a pointer, so a shader that has since gone away can be detected
    // when the id is resolved.
    entry.source = shader.instanceId;
    entry.indexA = pass;
    entry.indexB = subpass;
    return CatalogPassMap_InsertMove(&collection->passes, key, &entry).inserted;
}

// Counts per pass, so a state used by two passes counts twice: passes with 3 and 2 states give 5.
uint64_t PassStateCollection_TotalUsages(const PassStateCollection* collection) {
    uint64_t total = 0;
    for (const auto& bucket : collection->passes) total += bucket.value.stateKeys.count;
    return total;
}

PassStateCollection* PassStateCollection_RecordingTarget() { return g_recordingTarget; }

// The switch text is copied into the request, so the caller's buffer may go once this returns. The
// shader is kept as a pointer and read when the queue is drained, so it has to live until then.
// The collection must still have its queues.
void PassStateCollection_PostVariant(PassStateCollection* c, const VariantKey& key, Shader* shader,
                                     int32_t pass, int32_t subpass, const char* switches,
                                     size_t switchLength) {
    const uint16_t label = Object_Label(c);
    void* block =
        MemoryLabel_Allocate(sizeof(VariantRequest), alignof(VariantRequest), label, __FILE__, __LINE__);
    auto* r = new (block) VariantRequest{nullptr, key, shader, pass, subpass, {}};
    ShortString_InitWithLabel(r->switches, label);
    ShortString_Assign(r->switches, switches, switchLength);
    LockFreeQueue_Push(c->variantRequests, r);
}

void PassStateCollection_PostUsage(PassStateCollection* c, const VariantKey& key,
                                   const VertexLayoutDesc& layout, const RenderPassDesc& passLayout,
                                   const RenderStateDesc& state, const PipelineDrawValues& values) {
    void* block = MemoryLabel_Allocate(sizeof(UsageRequest), alignof(UsageRequest), Object_Label(c), __FILE__,
                                       __LINE__);
    auto* r = new (block) UsageRequest{nullptr, key, layout, passLayout, state, values};
    LockFreeQueue_Push(c->usageRequests, r);
}

// Requests posted to a collection that is not the recording target stay in its queues until it
// becomes the target again or is destroyed.
void PassStateCollection_OnDeviceFrame(void*, int32_t phase) {
    if (phase != kDeviceFramePhaseEnd) return;
    PassStateCollection* c = g_recordingTarget;
    if (c == nullptr) return;
    if (c->pendingIds.count != 0) {
        // Ids gathered since the last frame end are merged into the seen set, where repeats have
        // no effect, and the pending set starts empty again.
        for (const auto& bucket : c->pendingIds) c->seenIds.FindOrInsert(bucket.value);
        CatalogSet_Clear(&c->pendingIds);
    }
    DrainQueues(c, true);
}

void PassStateCollection_ReleaseQueues(PassStateCollection* c) {
    if (g_recordingTarget == c) g_recordingTarget = nullptr;
    DrainQueues(c, false);
    for (LockFreeQueue** queue : {&c->variantRequests, &c->usageRequests}) {
        if (*queue == nullptr) continue;
        // Setting the pointers to null makes a second call harmless and makes StartRecording
        // refuse this collection from then on.
        MemoryLabel_Release(*queue, Object_Label(c), __FILE__, __LINE__);
        *queue = nullptr;
    }
}

// Refuses a collection that is already recording or whose queues are gone. Otherwise it takes over
// from any current target.
bool PassStateCollection_StartRecording(PassStateCollection* c, GraphicsDevice* device,
                                        const char* profileName) {
    if (g_recordingTarget == c || c->variantRequests == nullptr) return false;
    c->settingA = device != nullptr ? device->GetCapabilities().deviceKind : 0;
    ShortString_Assign(c->description, profileName, std::strlen(profileName));
    c->settingB = 2;
    c->recording = 1;
    g_recordingTarget = c;
    // Registers only when no callback is in place. If the device declines, the pointer stays null
    // and the next start tries again.
    if (g_callbackDevice == nullptr && device != nullptr &&
        device->AddFrameCallback(&PassStateCollection_OnDeviceFrame, nullptr))
        g_callbackDevice = device;
    return true;
}

void PassStateCollection_StopFrameCallback() {
    // Function and user pointer match those given to AddFrameCallback, which is what identifies
    // the registration.
    if (g_callbackDevice != nullptr)
        g_callbackDevice->RemoveFrameCallback(&PassStateCollection_OnDeviceFrame, nullptr);
    g_callbackDevice = nullptr;
    g_recordingTarget = nullptr;
}

namespace {

// Gives null for id 0, for an id that resolves to nothing, and for one that belongs to an object
// other than a shader.
Shader* LiveShader(int32_t instanceId) {
    if (instanceId == 0) return nullptr;
    return dynamic_cast<Shader*>(ResolveInstanceId(&instanceId));
}

}  // namespace

// Works in two passes over the entries: the first finds a live shader for each, the second moves
// those stored with stamp 0. The keys to move are collected first because inserting while
// iterating could shift the buckets under the loop.
void PassStateCollection_RekeyVariants(PassStateCollection* c) {
    std::vector<VariantKey> unstamped;
    for (auto& bucket : c->passes) {
        PassVariantEntry& e = bucket.value;
        if (c->resolver != nullptr) {
            const char* idText = ShortString_CStr(e.textB);
            Shader* resolved =
                c->resolver(Crc32_Hash(idText, std::strlen(idText)), static_cast<uint64_t>(e.value64));
            e.source = resolved != nullptr ? resolved->instanceId : 0;
        }
        // The name is the fallback, used when there is no resolver or when its answer does not
        // lead to a live shader.
        if (LiveShader(e.source) == nullptr) {
            const char* name = ShortString_CStr(e.textA);
            Shader* byName = Shader_FindByName(name, std::strlen(name));
            e.source = byName != nullptr ? byName->instanceId : 0;
        }
        if (e.value64 == 0 && LiveShader(e.source) != nullptr) unstamped.push_back(bucket.key);
    }
    for (const VariantKey& old : unstamped) {
        CatalogPassMap::Bucket* bucket = CatalogPassMap_Find(&c->passes, old);
        if (bucket == c->passes.End()) continue;
        const Shader* shader = LiveShader(bucket->value.source);
        // A default entry holds no storage, so the copy is built over it.
        CatalogPassEntryScratch holder;
        CatalogPassEntry& copy = holder.entry;
        CatalogPassEntry_CopyConstruct(&copy, bucket->value);
        copy.value64 = static_cast<int64_t>(shader->stamp);
        const char* switches = ShortString_CStr(copy.textC);
        // For an entry saved with stamp 0 whose shader now has stamp 42, the key is computed with
        // 42, and the copy's stored stamp is set to match.
        const VariantKey key =
            VariantKey_Compute(*shader, copy.indexA, copy.indexB, switches, std::strlen(switches));
        // If the new key is already taken, the old entry stays where it is. That includes a shader
        // whose own stamp is 0, when the key can come out unchanged.
        if (!CatalogPassMap_InsertMove(&c->passes, key, &copy).inserted) continue;
        // The insert may have moved the buckets: find the old entry again.
        bucket = CatalogPassMap_Find(&c->passes, old);
        CatalogPassEntry_Destroy(&bucket->value);
        c->passes.EraseBucket(bucket);
    }
}

}  // namespace orrery
