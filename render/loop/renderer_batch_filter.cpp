/*
 * Narrows a list of renderer ids to those that can be drawn in a batch, then packs them into flat
 * arrays for a script method. Selection runs three job passes over one shared record: eligibility
 * of the renderers, rules on the materials they use, then the parts left per renderer. Each pass
 * needs the finished result of the one before, so the calling thread waits between them. Gathering
 * then fills per-renderer arrays beside two jobs that number the distinct geometries and
 * materials, and the per-geometry records are built once those indices exist.
 */
#include "render/loop/renderer_batch_filter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "gfx/material.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/entities/renderer_component.h"
#include "render/loop/renderer_draw_items.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"
#include "objects/entities/renderer_record_table.h"

namespace orrery {

namespace {

// Spreads nearby tag values over the whole 32-bit range. The sums and shifts rely on unsigned
// wrap-around, so the type must stay unsigned.
uint32_t JenkinsHash(uint32_t a) {
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

// The tag values of one rule: 8-byte buckets {hash with the low 2 bits
// cleared, value}, grown at 2/3 load, at least 504 buckets' worth of room.
class TagValueSet {
public:
    // The table size must be a power of two because slots are picked with size - 1 as a mask; 512
    // is one, and doubling keeps it so.
    TagValueSet() : buckets_(512, Bucket{kEmpty, 0}) {}
    void Insert(int32_t value) {
        // Growing ahead of the insert keeps at least a third of the buckets empty, which is what
        // ends a probe for an absent value. With 512 buckets the 341st value still fits (1023
        // against 1024) and the 342nd doubles the table first (1026 against 1024).
        if ((count_ + 1) * 3 > buckets_.size() * 2) Grow();
        Place(buckets_, static_cast<uint32_t>(value));
    }
    // Follows the same probe path as Place, so the first empty bucket proves that the value was
    // not inserted.
    bool Contains(int32_t value) const {
        const uint32_t h = Hash(static_cast<uint32_t>(value));
        const size_t mask = buckets_.size() - 1;
        // The step grows by one each time, giving offsets 0, 1, 3, 6, 10 from the home slot. In a
        // power-of-two table this sequence reaches every bucket before it repeats.
        for (size_t i = h & mask, step = 1;; i = (i + step++) & mask) {
            if (buckets_[i].hash == kEmpty) return false;
            if (buckets_[i].hash == h && buckets_[i].value == static_cast<uint32_t>(value)) return true;
        }
    }

private:
    struct Bucket {
        uint32_t hash;
        uint32_t value;
    };
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    // Clearing the low two bits means that no real hash can equal kEmpty, whose bits are all set.
    // Without this a stored value could pass for an empty bucket.
    static uint32_t Hash(uint32_t v) { return JenkinsHash(v) & ~3u; }
    // Returns false and leaves the count alone when the value is already there, so duplicates take
    // no extra bucket.
    bool Place(std::vector<Bucket>& table, uint32_t value) {
        const uint32_t h = Hash(value);
        const size_t mask = table.size() - 1;
        for (size_t i = h & mask, step = 1;; i = (i + step++) & mask) {
            if (table[i].hash == kEmpty) {
                table[i] = {h, value};
                ++count_;
                return true;
            }
            if (table[i].hash == h && table[i].value == value) return false;
        }
    }
    void Grow() {
        std::vector<Bucket> old(buckets_.size() * 2, Bucket{kEmpty, 0});
        old.swap(buckets_);
        // Place counts each value again as it moves over, so the count has to restart from zero.
        // The values are hashed anew because their slots depend on the new mask.
        count_ = 0;
        for (const Bucket& b : old)
            if (b.hash != kEmpty) Place(buckets_, b.value);
    }
    std::vector<Bucket> buckets_;
    size_t count_ = 0;
};

// Tells whether the material has switched on the named keyword of its shader. An unknown name, an
// index of 0xFFFF or an index past the shader's keyword count all read as off.
bool KeywordEnabled(const Shader& shader, const Material& material, const ShortString& keyword) {
    const char* text = ShortString_CStr(keyword);
    for (const auto& [name, index] : shader.keywords) {
        if (name != text) continue;
        if (index == 0xFFFF || index >= shader.keywordCount) return false;
        // Enabled keywords are packed 64 to a word: index 70 is bit 6 of word 1. A material whose
        // array is too short for that word counts as not having the keyword on.
        const size_t word = index / 64;
        return word < material.enabledKeywords.size() &&
               ((material.enabledKeywords[word] >> (index % 64)) & 1u) != 0;
    }
    return false;
}

}  // namespace

// Folds the matching rules, in list order, into one set of bits. A result of 0 makes the material
// pass exclude the material, so a missing shader or an empty list, which also give 0, must be told
// apart by the caller; MaterialJob skips the call when there are no rules.
uint32_t Material_EvaluateRules(const LabeledArray<MaterialRule>& rules, const Material* material) {
    if (rules.count == 0 || material == nullptr) return 0;
    const auto* shader = dynamic_cast<const Shader*>(InstanceIdMap_Lookup(&material->shaderId));
    if (shader == nullptr) return 0;
    // A sort value below zero means the material sets none of its own, so the shader's default
    // order is used.
    const int32_t queue = material->sortValue >= 0 ? material->sortValue : ShaderResource_DefaultOrder(shader);
    uint32_t result = 0;
    for (const MaterialRule& rule : rules) {
        if (rule.tagKey > 0) {
            // The tag condition holds if at least one shader pass carries the wanted value; the
            // passes need not agree.
            TagValueSet values;
            for (const auto& tags : shader->passTags) {
                // A pass without the tag contributes 0, so a rule asking for value 0 matches a
                // shader in which some pass lacks the tag. If a pass lists the key twice, the last
                // value counts.
                int32_t value = 0;
                for (const auto& [key, v] : tags)
                    if (key == rule.tagKey) value = v;
                values.Insert(value);
            }
            if (!values.Contains(rule.tagValue)) continue;
        }
        if (ShortString_Size(rule.keyword) != 0 && !KeywordEnabled(*shader, *material, rule.keyword))
            continue;
        // Both ends of the queue range are inclusive.
        if (queue < rule.queueMin || queue > rule.queueMax) continue;
        // Operation 1 adds bits and any other operation keeps only the bits it names, so order
        // matters. Adding 3, adding 4 and then keeping 6 gives 3, 7, 6; keeping 6 first would act
        // on 0 and the end result would be 7.
        result = rule.operation == 1 ? result | rule.bits : result & rule.bits;
    }
    return result;
}

// Sets bit j when the material of part j is not excluded. Past the part limit it logs a warning
// and leaves the mask zero; MaskClass does not read the mask for such a renderer and treats it as
// fully selected.
PartMask128* Renderer_MaterialPassMask(PartMask128* out, const RendererComponent* r,
                                       const std::unordered_set<int32_t>& excluded) {
    const uint64_t n = r->materialIds.count;
    out->words[0] = out->words[1] = 0;
    if (n > kRendererBatchMaxParts) {
        const std::string message = std::string("Renderer '") + Object_GetName(r) + "' has " +
                                    std::to_string(n) + " parts; a batch takes at most " +
                                    std::to_string(kRendererBatchMaxParts);
        LogRecord record;
        record.message = message.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.kind = kLogKindWarning;
        LogReport(record);
        return out;
    }
    if (excluded.empty()) {
        // This also sets bits past the last part, so readers must look at the first n bits alone.
        out->words[0] = out->words[1] = ~uint64_t{0};
        return out;
    }
    for (uint64_t j = 0; j < n; ++j)
        if (excluded.count(r->materialIds.data[j]) == 0) out->words[j / 64] |= uint64_t{1} << (j % 64);
    return out;
}

BatchVetoTypes g_batchVetoTypes{};

// Packs four facts: 1 for a queue above 2500, 2 when the batch pass tag is not disabled, 4 when a
// shader pass has one of the 0x30000 bits, 8 when the shader declares the batch keyword. A queue
// of 3000 with the tag left enabled gives at least 3. A null material gives 8 alone.
uint32_t Material_GetBatchFlags(const Material* material) {
    if (material == nullptr) return 8;
    // Looked up once, on the first call with a non-null material, and kept for later calls.
    static const int32_t passTag = PropertyId_FromName(kBatchPassTagName);
    const auto* shader = dynamic_cast<const Shader*>(InstanceIdMap_Lookup(&material->shaderId));
    const int32_t queue = material->sortValue >= 0 ? material->sortValue
                          : shader != nullptr      ? ShaderResource_DefaultOrder(shader)
                                                   : 0;
    uint32_t flags = queue > 2500 ? 1u : 0u;
    if (std::find(material->disabledPassTags.begin(), material->disabledPassTags.end(), passTag) ==
        material->disabledPassTags.end())
        flags |= 2;
    // Flags 4 and 8 are read from the shader, so without one the answer stops at the queue and tag
    // bits.
    if (shader == nullptr) return flags;
    for (uint32_t passFlags : shader->passFlags)
        if ((passFlags & 0x30000u) != 0) {
            flags |= 4;
            break;
        }
    // Asks whether the shader has the keyword at all, not whether this material enables it.
    for (const auto& [name, index] : shader->keywords)
        if (name == kBatchKeywordName && index != 0xFFFF && index < shader->keywordCount) flags |= 8;
    return flags;
}

// Tests one keyword, the one the shader marks, in the material's enabled bits. A material that
// fails this, also for want of a shader or a marked keyword, is excluded from batches by
// MaterialJob before any rule is tried.
bool KeywordOwner_AnyUserEnabled(const Material* material) {
    if (material == nullptr) return false;
    const auto* shader = dynamic_cast<const Shader*>(InstanceIdMap_Lookup(&material->shaderId));
    if (shader == nullptr) return false;
    const uint32_t bit = shader->markedKeyword;
    if (bit == 0xFFFF || bit >= static_cast<uint32_t>(shader->keywordCount)) return false;
    return bit / 64 < material->enabledKeywords.size() &&
           ((material->enabledKeywords[bit / 64] >> (bit % 64)) & 1u);
}

// Looks through the owner's components for a type that keeps the renderer out of batches. A
// missing owner, or one with fewer than four component entries, passes without a scan, and the
// scan itself starts at entry 1.
bool Entity_HasNoVetoComponent(const Component* component) {
    const GameEntity* owner = component != nullptr ? component->owner : nullptr;
    if (owner == nullptr || owner->components.count < 4) return true;
    for (uint64_t i = 1; i < owner->components.count; ++i) {
        const ComponentEntry& entry = owner->components.data[i];
        // The watched range is a cheap first filter. A veto type whose classes lie outside it is
        // never reached, so the range has to cover all the types in the table.
        if (!ClassIndexRange_Contains(g_batchVetoTypes.watched, entry.classIndex)) continue;
        for (const BatchVetoType& type : g_batchVetoTypes.types) {
            if (ClassIndexRange_Contains(type.direct, entry.classIndex)) return false;
            // Types with flag bit 0 veto by asking the component itself, so the same class may
            // block one renderer and not another.
            if ((type.flags & 1u) != 0 && type.test != nullptr && type.test(entry.component)) return false;
        }
    }
    return true;
}

// Checks the renderer alone, before materials are looked at. It accepts null and answers false,
// which lets EligibilityJob pass ids that did not resolve.
bool Renderer_IsBatchEligible(const RendererComponent* r) {
    if (r == nullptr || r->owner == nullptr || !GameEntity_IsActiveCached(r->owner) ||
        !Component_IsSwitchedOn(r))
        return false;
    // The object it draws (its geometry key in a batch) must be live.
    if (r->referenceBeforeTransform == 0 || InstanceIdMap_Lookup(&r->referenceBeforeTransform) == nullptr)
        return false;
    // Bit 30 of the first flag word must be set and bit 0 of the second clear. The next test reads
    // the three-bit field at bits 15 to 17 and turns away the value 2.
    if ((r->rendererFlags & (1u << 30)) == 0 || (r->rendererFlags2 & 1u) != 0) return false;
    if (((r->rendererFlags >> 15) & 7u) == 2) return false;
    return Entity_HasNoVetoComponent(r);
}

// Callers pass 0 for no parts, 1 for all parts and 2 for the parts given by the stored mask;
// anything larger is treated as 2.
void RendererComponent_SetBatchSelection(RendererComponent* r, uint32_t selection) {
    // The record keeps "all parts" as mode 0 and "no parts" as mode 1.
    static constexpr uint32_t kModeOf[3] = {1, 0, 2};
    RendererComponent_SetFlags2Mode(r, kModeOf[std::min(selection, 2u)]);
}

namespace {

constexpr uint32_t kBlock = 64;

// Work over blocks of 64 items claimed from a shared cursor by as many jobs
// as there are workers plus one, never more than there are blocks.
struct BlockWork {
    // A plain integer that the jobs read without a lock, so it may change only between passes,
    // while no job is running.
    uint32_t count;
    std::atomic<uint32_t> cursor{0};
    std::atomic<uint32_t> packed{0};
    // Each fetch_add hands out a different block, so no two jobs see the same item. The cursor
    // runs past count as jobs find nothing left, which is why it must be set back to 0 before
    // another pass.
    bool Claim(uint32_t* start) {
        *start = cursor.fetch_add(kBlock, std::memory_order_relaxed);
        return *start < count;
    }
    // Asks keep(item, index) of every item of each claimed block and places
    // the kept ones of a block into out, lowest first, at slots taken from
    // the packing cursor.
    template <typename T, typename Keep>
    void FilterBlocks(T* const* items, T** out, Keep keep) {
        // Order is kept within a block but not between blocks, since slots go to whichever block
        // finishes first. The output array needs room for count entries and must not be the input,
        // or a job could overwrite items another has yet to read.
        for (uint32_t start; Claim(&start);) {
            uint64_t kept = 0;
            for (uint32_t i = start; i < std::min(start + kBlock, count); ++i)
                if (keep(items[i], i)) kept |= uint64_t{1} << (i - start);
            // Reserves a run of slots in one step. If items 64, 66 and 67 of a block starting at
            // 64 are kept, the mask is binary 1101, three slots are taken and the loop fills them
            // from the lowest bit up.
            uint32_t at =
                packed.fetch_add(static_cast<uint32_t>(std::popcount(kept)), std::memory_order_relaxed);
            for (; kept != 0; kept &= kept - 1) out[at++] = items[start + std::countr_zero(kept)];
        }
    }
};

// Returns once the jobs are done, so callers can keep the shared record on their stack. With 130
// items and 8 workers it starts 3 jobs, one per block; no items start none, and a single job runs
// directly on the calling thread.
void RunBlockJobs(JobItemFunction job, void* data, uint32_t count) {
    JobSystem* system = JobSystem_Global();
    const uint32_t jobs = std::min(JobSystem_WorkerCount(system) + 1, (count + kBlock - 1) / kBlock);
    if (jobs == 0) return;
    if (jobs == 1) {
        job(data, 0);
        return;
    }
    JobSystem_ScheduleParallel(system, job, data, jobs, nullptr);
    JobSystem_WaitIdle(system);
}

// State shared by the jobs of all three passes. Jobs collect into local containers and merge them
// under a lock once at their end, so the locks are not taken per item.
struct SelectData {
    BlockWork work;
    // Lines up with ids during the first pass. For the selection pass it points at the packed
    // survivors, whose positions no longer match ids, so that pass takes the id from the renderer.
    RendererComponent* const* resolved;
    const int32_t* ids;
    RendererComponent** kept;
    std::mutex materialsLock;
    std::unordered_set<int32_t> materials;
    std::shared_mutex rejectedLock;
    std::vector<int32_t>* rejected;
    // Material pass.
    const int32_t* materialIds;
    // Null when rules are switched off; the marked keyword test still applies then.
    const LabeledArray<MaterialRule>* rules;
    std::mutex bitsLock;
    std::vector<std::pair<int32_t, uint32_t>> bits;
    std::vector<int32_t> excludedList;
    // Selection pass.
    std::unordered_set<int32_t> excluded;
    // When false, a renderer with a mix of selected and excluded parts is rejected whole.
    bool allowPartial;

    void Reject(const std::vector<int32_t>& ids) {
        if (ids.empty()) return;
        std::unique_lock lock(rejectedLock);
        rejected->insert(rejected->end(), ids.begin(), ids.end());
    }
};

void EligibilityJob(void* record, uint32_t) {
    auto* d = static_cast<SelectData*>(record);
    std::unordered_set<int32_t> materials;
    std::vector<int32_t> rejected;
    d->work.FilterBlocks(d->resolved, d->kept, [&](RendererComponent* r, uint32_t i) {
        // Materials are collected from eligible renderers alone, so the next pass does not
        // evaluate materials that nothing in the batch uses.
        if (Renderer_IsBatchEligible(r)) {
            for (uint64_t j = 0; j < r->materialIds.count; ++j) materials.insert(r->materialIds.data[j]);
            return true;
        }
        // A rejected renderer is reset to no parts, so a selection from an earlier call does not
        // linger. An id that resolved to no renderer is reported as it was given.
        if (r != nullptr) RendererComponent_SetBatchSelection(r, 0);
        rejected.push_back(r != nullptr ? r->instanceId : d->ids[i]);
        return false;
    });
    {
        std::lock_guard lock(d->materialsLock);
        d->materials.insert(materials.begin(), materials.end());
    }
    d->Reject(rejected);
}

// Sorts materials into three outcomes: excluded with bits 0, passed with rule bits, or passed with
// no entry in bits. The last happens when there are no rules or the id does not resolve to a
// material, and later code takes a missing entry as selected.
void MaterialJob(void* record, uint32_t) {
    auto* d = static_cast<SelectData*>(record);
    const bool withRules = d->rules != nullptr && d->rules->count > 0;
    std::vector<std::pair<int32_t, uint32_t>> bits;
    std::vector<int32_t> excluded;
    for (uint32_t start; d->work.Claim(&start);) {
        for (uint32_t i = start; i < std::min(start + kBlock, d->work.count); ++i) {
            const int32_t id = d->materialIds[i];
            const auto* material = dynamic_cast<const Material*>(InstanceIdMap_Lookup(&id));
            if (material == nullptr) continue;
            if (!KeywordOwner_AnyUserEnabled(material)) {
                bits.emplace_back(id, 0);
                excluded.push_back(id);
                continue;
            }
            if (!withRules) continue;
            const uint32_t value = Material_EvaluateRules(*d->rules, material);
            bits.emplace_back(id, value);
            if (value == 0) excluded.push_back(id);
        }
    }
    std::lock_guard lock(d->bitsLock);
    d->bits.insert(d->bits.end(), bits.begin(), bits.end());
    d->excludedList.insert(d->excludedList.end(), excluded.begin(), excluded.end());
}

// 0 all parts set (or more than 128 parts), 1 none set, 2 mixed.
uint32_t MaskClass(const PartMask128& mask, uint64_t parts) {
    if (parts > kRendererBatchMaxParts) return 0;
    uint64_t set = 0;
    for (uint64_t j = 0; j < parts; ++j) set += (mask.words[j / 64] >> (j % 64)) & 1u;
    return set == parts ? 0 : set == 0 ? 1 : 2;
}

void SelectionJob(void* record, uint32_t) {
    auto* d = static_cast<SelectData*>(record);
    std::vector<int32_t> rejected;
    d->work.FilterBlocks(d->resolved, d->kept, [&](RendererComponent* r, uint32_t) {
        PartMask128 mask{};
        Renderer_MaterialPassMask(&mask, r, d->excluded);
        const uint64_t parts = r->materialIds.count;
        const uint32_t f = MaskClass(mask, parts);
        if (f == 0) {
            RendererComponent_SetBatchSelection(r, 1);
            return true;
        }
        // Here f is 1 or 2: nothing selected is always rejected, a mix only when partial selection
        // is not allowed.
        if (f == 1 || !d->allowPartial) {
            RendererComponent_SetBatchSelection(r, 0);
            rejected.push_back(r->instanceId);
            return false;
        }
        // The stored mask marks the parts to leave out. For three parts with selection 101 the
        // inverted low bits are 010, which is mixed again, so the renderer gets selection 2. Bits
        // above the part count come out set, and the count stored beside the mask bounds them.
        const PartMask128 inverted{{~mask.words[0], ~mask.words[1]}};
        // An index of -1 means there is no record to hold a mask.
        if (r->recordIndex != -1) {
            RecordMask stored{};
            std::memcpy(stored.bytes, inverted.words, sizeof stored.bytes);
            MaskStore_Set(r->recordIndex, static_cast<int32_t>(parts), stored);
        }
        const uint32_t g = MaskClass(inverted, parts);
        RendererComponent_SetBatchSelection(r, g == 0 ? 1 : g == 1 ? 0 : 2);
        return true;
    });
    d->Reject(rejected);
}

}  // namespace

// Fills renderers with the survivors in no fixed order and sets the batch selection of each
// renderer it resolves. The renderers list is cleared first, while rejected is appended to and
// materialBits is updated by key, so callers wanting just this call's results must pass those two
// empty.
void RendererBatch_Select(RendererBatchIds ids, std::vector<RendererComponent*>* renderers,
                          std::vector<int32_t>* rejected, std::unordered_map<int32_t, uint32_t>* materialBits,
                          const LabeledArray<MaterialRule>* rules, bool allowPartial) {
    renderers->clear();
    if (ids.ids == nullptr || ids.count == 0) return;
    // Ids that are unknown or belong to another type become null here and are rejected by the
    // eligibility pass.
    std::vector<RendererComponent*> resolved(ids.count);
    for (uint32_t i = 0; i < ids.count; ++i)
        resolved[i] = dynamic_cast<RendererComponent*>(InstanceIdMap_Lookup(&ids.ids[i]));

    SelectData d;
    d.resolved = resolved.data();
    d.ids = ids.ids;
    d.rejected = rejected;
    d.rules = rules;
    d.allowPartial = allowPartial;
    std::vector<RendererComponent*> kept(ids.count);
    d.kept = kept.data();
    d.work.count = ids.count;
    RunBlockJobs(&EligibilityJob, &d, d.work.count);
    // The array was sized for the case where all are kept; packed now holds how many slots were
    // really filled.
    kept.resize(d.work.packed.load());

    // Jobs claim blocks by index, which a set does not offer, so the distinct materials are copied
    // to a vector.
    const std::vector<int32_t> materialIds(d.materials.begin(), d.materials.end());
    d.materialIds = materialIds.data();
    d.work.count = static_cast<uint32_t>(materialIds.size());
    // The material pass does not pack anything, so the cursor is the one counter to reset here;
    // the packing cursor is reset before the selection pass.
    d.work.cursor = 0;
    RunBlockJobs(&MaterialJob, &d, d.work.count);
    // Built on the calling thread between passes, so the selection jobs can read the set without a
    // lock.
    d.excluded.insert(d.excludedList.begin(), d.excludedList.end());
    for (const auto& [id, value] : d.bits) (*materialBits)[id] = value;

    d.resolved = kept.data();
    d.work.count = static_cast<uint32_t>(kept.size());
    d.work.cursor = 0;
    d.work.packed = 0;
    // A separate output array is needed because the jobs still read from kept while they write.
    std::vector<RendererComponent*> selected(kept.size());
    d.kept = selected.data();
    RunBlockJobs(&SelectionJob, &d, d.work.count);
    selected.resize(d.work.packed.load());
    *renderers = std::move(selected);
}

void RendererFilterSettings_Init(RendererFilterSettings* settings, uint16_t label) {
    settings->allowPartial = 0;
    settings->useRules = 0;
    LabeledArray_Init(settings->rules, label);
}

// Each rule owns its keyword string, which is released here. The array's storage stays for reuse
// and is freed by RendererFilterSettings_Destroy, which calls this first while the rules can still
// be reached.
void RendererFilterSettings_ClearRules(RendererFilterSettings* settings) {
    for (MaterialRule& rule : settings->rules) ShortString_Destroy(rule.keyword);
    settings->rules.count = 0;
}

void RendererFilterSettings_Destroy(RendererFilterSettings* settings) {
    RendererFilterSettings_ClearRules(settings);
    LabeledArray_FreeAndReset(settings->rules);
}

ORRERY_HOOK_SLOT(RendererBatchScriptHooks, g_rendererBatchScriptHooks, RendererBatchScript,
                 ORRERY_HOOK_FIELD(RendererBatchScriptHooks, writeObjectList))

namespace {

// Null until RendererBatch_SetMethod is called. Until then a filter call still selects renderers
// and changes their selection state but invokes no method.
ScriptMethod* g_batchMethod = nullptr;

}  // namespace

void RendererBatch_SetMethod(ScriptMethod* method) { g_batchMethod = method; }

// Borrowed pointers shared by all gather jobs. The jobs read the inputs and write the output at
// the indices of their own range, so no lock is needed.
struct RendererBatchGather {
    RendererComponent* const* renderers;
    const std::unordered_map<int32_t, uint32_t>* materialBits;
    const uint32_t* firstParts;
    const JobRange* ranges;
    RendererBatchExport* out;
};

namespace {

// Selected parts: those whose material was not excluded (listed with no
// bits); a renderer past the part limit takes every part.
PartMask128 SelectedParts(const RendererComponent* r, const std::unordered_map<int32_t, uint32_t>& bits) {
    const uint64_t n = r->materialIds.count;
    PartMask128 mask{};
    if (n > kRendererBatchMaxParts) return {{~uint64_t{0}, ~uint64_t{0}}};
    for (uint64_t j = 0; j < n; ++j) {
        const auto found = bits.find(r->materialIds.data[j]);
        // A missing entry and an entry of 0 mean opposite things: missing is a material that
        // passed without rule bits, 0 is one that was excluded.
        if (found == bits.end() || found->second != 0) mask.words[j / 64] |= uint64_t{1} << (j % 64);
    }
    return mask;
}

bool PartSelected(const PartMask128& mask, uint64_t j) {
    // Parts from 128 on have no bit and count as selected, matching the full mask given to a
    // renderer past the limit; the test also keeps the index inside the two words.
    return j >= 128 || ((mask.words[j / 64] >> (j % 64)) & 1u) != 0;
}

}  // namespace

// Writes one row per renderer in its range. It leaves keyIndices[i].geometry alone, because the
// job that numbers the geometries may still be running.
void RendererBatch_GatherJob(void* record, uint32_t job) {
    auto* d = static_cast<RendererBatchGather*>(record);
    RendererBatchExport& out = *d->out;
    const JobRange& range = d->ranges[job];
    for (uint32_t i = range.start; i < range.start + static_cast<uint32_t>(range.count); ++i) {
        const RendererComponent* r = d->renderers[i];
        out.instanceIds[i] = r->instanceId;
        out.partMasks[i] = SelectedParts(r, *d->materialBits);
        // The exported count is 16 bits wide, so larger counts are held at 65535 instead of
        // wrapping.
        out.partCounts[i] = static_cast<uint16_t>(std::min<uint64_t>(r->materialIds.count, 0xFFFF));
        out.keyIndices[i].firstPart = d->firstParts[i];
        // The bounds, layer and matrix arrays are either all present or all null, so this one test
        // covers the four.
        if (out.worldBounds == nullptr) continue;
        std::memcpy(&out.worldBounds[i], r->bounds[0], sizeof(CenterExtentBox));
        out.layers[i] = r->layerWord;
        const TransformComponent* t = r->owner != nullptr ? GameEntity_TransformComponent(r->owner) : nullptr;
        if (t != nullptr && t->transform.tree != nullptr) {
            TransformTree_WorldMatrix(t->transform, &out.localToWorld[i]);
            TransformTree_WorldToLocalMatrix(t->transform, &out.worldToLocal[i]);
        } else {
            // A renderer with no transform, or one that is in no tree, is placed at the origin
            // with identity matrices both ways.
            std::memcpy(out.localToWorld[i].m, kIdentityMatrix16, sizeof kIdentityMatrix16);
            std::memcpy(out.worldToLocal[i].m, kIdentityMatrix16, sizeof kIdentityMatrix16);
        }
    }
}

namespace {

// The arrays behind an export block; freed when the call ends.
struct BatchArrays {
    std::vector<int32_t> instanceIds;
    std::vector<PartMask128> partMasks;
    std::vector<uint16_t> partCounts;
    std::vector<RendererBatchKeyIndices> keyIndices;
    std::vector<CenterExtentBox> worldBounds;
    std::vector<uint32_t> layers;
    std::vector<Matrix4x4f> localToWorld, worldToLocal;
    std::vector<uint32_t> partMaterialIndices;
    std::vector<RendererBatchKeyEntry> keyEntries;
    std::vector<uint16_t> keyPartCounts;
    std::vector<uint32_t> keyFirstRecords;
    std::vector<RendererBatchPartRecord> partRecords;
    std::vector<RendererBatchMaterialEntry> materialEntries;
};

// Gives 0 for an id without an entry as well as for an excluded one, so exported rule bits of 0 do
// not by themselves show that a material was left out.
uint32_t RuleBits(const std::unordered_map<int32_t, uint32_t>& bits, int32_t id) {
    const auto found = bits.find(id);
    return found != bits.end() ? found->second : 0;
}

uint32_t BatchFlagsOf(int32_t id) {
    return Material_GetBatchFlags(dynamic_cast<const Material*>(InstanceIdMap_Lookup(&id)));
}

// Per unique geometry key: its entry, part count and part records, the
// parts described by the key's first renderer, each part's box around the
// renderers that select it.
void RendererBatch_KeyData(BatchArrays* a, const std::vector<RendererComponent*>& renderers,
                           const LabeledArray<uint32_t>& keys, const std::vector<uint32_t>& geometryIndices,
                           const std::unordered_map<int32_t, uint32_t>& bits) {
    const size_t keyCount = keys.count;
    a->keyEntries.assign(keyCount, RendererBatchKeyEntry{0, 0, 0});
    a->keyPartCounts.assign(keyCount, 0);
    a->keyFirstRecords.assign(keyCount, 0);
    for (size_t k = 0; k < keyCount; ++k) a->keyEntries[k].key = static_cast<int32_t>(keys.data[k]);
    std::vector<bool> seen(keyCount, false);
    // The key jobs ran beside the gather job; their indices are read here.
    for (uint32_t i = 0; i < renderers.size(); ++i) {
        // The dense index doubles as the position in the key arrays, so it must be below keyCount.
        const uint32_t k = geometryIndices[i];
        a->keyIndices[i].geometry = k;
        RendererBatchKeyEntry& entry = a->keyEntries[k];
        if (!seen[k]) {
            seen[k] = true;
            entry.firstRenderer = i;
            // The first renderer seen with a geometry fixes how many part records that geometry
            // gets.
            a->keyPartCounts[k] = a->partCounts[i];
        }
        ++entry.rendererCount;
    }
    // Running sum that lays the records of all keys end to end: part counts 2, 3 and 1 give first
    // records 0, 2 and 5 and a total of 6.
    uint32_t total = 0;
    for (size_t k = 0; k < keyCount; ++k) {
        a->keyFirstRecords[k] = total;
        total += a->keyPartCounts[k];
    }
    a->partRecords.resize(total);
    for (size_t k = 0; k < keyCount; ++k) {
        const RendererComponent* first = renderers[a->keyEntries[k].firstRenderer];
        for (uint32_t j = 0; j < a->keyPartCounts[k]; ++j) {
            RendererBatchPartRecord& part = a->partRecords[a->keyFirstRecords[k] + j];
            part = {};
            part.materialId = j < first->materialIds.count ? first->materialIds.data[j] : 0;
            part.partIndex = j;
            part.batchFlags = BatchFlagsOf(part.materialId);
            part.ruleBits = RuleBits(bits, part.materialId);
            // Starts from the invalid box so that the first renderer added sets the bounds. A part
            // that no renderer selects keeps this box and a selectedCount of 0.
            std::memcpy(&part.bounds.min, kInvalidBoxMin, sizeof part.bounds.min);
            std::memcpy(&part.bounds.max, kInvalidBoxMax, sizeof part.bounds.max);
        }
    }
    for (uint32_t i = 0; i < renderers.size(); ++i) {
        const uint32_t k = geometryIndices[i];
        // Renderers sharing a geometry may differ in part count; parts beyond the records of the
        // key are not counted.
        const uint32_t parts = std::min<uint32_t>(a->partCounts[i], a->keyPartCounts[k]);
        const RendererComponent* r = renderers[i];
        const float* c = r->bounds[0];
        // Bounds are stored as centre and half size, so centre 5 with extent 2 spans 3 to 7.
        // Adding the two opposite corners is enough to enclose the box.
        const float lo[3] = {c[0] - c[3], c[1] - c[4], c[2] - c[5]};
        const float hi[3] = {c[0] + c[3], c[1] + c[4], c[2] + c[5]};
        for (uint32_t j = 0; j < parts; ++j) {
            if (!PartSelected(a->partMasks[i], j)) continue;
            RendererBatchPartRecord& part = a->partRecords[a->keyFirstRecords[k] + j];
            ++part.selectedCount;
            Aabb_Encapsulate(&part.bounds, lo);
            Aabb_Encapsulate(&part.bounds, hi);
        }
    }
}

// Entry k describes the material that partMaterialIndices refers to as k, so the order of the key
// list must be kept.
void RendererBatch_MaterialData(BatchArrays* a, const LabeledArray<uint32_t>& keys,
                                const std::unordered_map<int32_t, uint32_t>& bits) {
    a->materialEntries.resize(keys.count);
    for (size_t k = 0; k < keys.count; ++k) {
        const auto id = static_cast<int32_t>(keys.data[k]);
        a->materialEntries[k] = {id, RuleBits(bits, id), BatchFlagsOf(id)};
    }
}

void RunGather(RendererBatchGather* gather, JobRange* ranges, uint32_t n, DenseKeyIndexJob* geometry,
               DenseKeyIndexJob* materials) {
    // One range per started 256 renderers, at least 1 and at most kMaxJobRanges, the size of the
    // caller's array: 600 renderers ask for 3.
    const uint32_t wanted = std::min<uint32_t>(kMaxJobRanges, std::max(1u, (n + 255) / 256));
    const uint32_t rangeCount = JobRanges_SplitEven(ranges, n, wanted);
    JobSystem* system = JobSystem_Global();
    if (JobSystem_WorkerCount(system) == 0) {
        // With no workers the same three pieces of work run one after another on the calling
        // thread.
        for (uint32_t j = 0; j < rangeCount; ++j) RendererBatch_GatherJob(gather, j);
        DenseKeyIndex_Build(geometry);
        DenseKeyIndex_Build(materials);
        return;
    }
    // The two index jobs and the gather jobs write to separate arrays and can run side by side.
    // The wait at the end is needed before anyone reads the key lists or the indices.
    JobSystem_Schedule(
        system, [](void* job) { DenseKeyIndex_Build(static_cast<DenseKeyIndexJob*>(job)); }, geometry);
    JobSystem_Schedule(
        system, [](void* job) { DenseKeyIndex_Build(static_cast<DenseKeyIndexJob*>(job)); }, materials);
    JobSystem_ScheduleParallel(system, &RendererBatch_GatherJob, gather, rangeCount, nullptr);
    JobSystem_WaitIdle(system);
}

}  // namespace

// Entry point: selects, gathers, then hands the export block to the script method. No receiver or
// a zero count returns quietly, before any renderer is touched.
void RendererBatch_Filter(const RendererFilterSettings* settings, RendererBatchIds ids,
                          ScriptObject* receiver, ScriptObject* materialList, ScriptObject* secondList,
                          ScriptObject* extra, bool withoutMaterialData) {
    if (receiver == nullptr || ids.count == 0) return;
    if (ids.ids == nullptr) {
        LogReport_Simple("Renderer batch filter: no id list was given for a non-zero count", __FILE__,
                         __LINE__);
        return;
    }
    const bool useRules = settings != nullptr && settings->useRules != 0;
    const bool allowPartial = settings != nullptr && settings->allowPartial != 0;
    std::vector<RendererComponent*> renderers;
    std::vector<int32_t> rejected;
    std::unordered_map<int32_t, uint32_t> materialBits;
    RendererBatch_Select(ids, &renderers, &rejected, &materialBits, useRules ? &settings->rules : nullptr,
                         allowPartial);

    // May be 0 when everything was rejected. The gather is skipped then, but the method is still
    // invoked so that it receives the rejected ids.
    const auto n = static_cast<uint32_t>(renderers.size());
    BatchArrays a;
    a.instanceIds.resize(n);
    a.partMasks.resize(n);
    a.partCounts.resize(n);
    a.keyIndices.resize(n);
    if (!withoutMaterialData) {
        a.worldBounds.resize(n);
        a.layers.resize(n);
        a.localToWorld.resize(n);
        a.worldToLocal.resize(n);
    }
    // Key objects: each renderer's geometry reference, and each part's
    // material slot in renderer order.
    std::vector<const void*> geometryKeys(n), materialKeys;
    std::vector<uint32_t> firstParts(n);
    for (uint32_t i = 0; i < n; ++i) {
        // The keys are addresses inside the renderers, not copies, so the renderers and their
        // material arrays must stay put until the index jobs have finished.
        geometryKeys[i] = &renderers[i]->referenceBeforeTransform;
        // Material slots of all renderers lie end to end, so part j of renderer i is at
        // firstParts[i] + j. Renderers with 4, 1 and 2 materials start at 0, 4 and 5.
        firstParts[i] = static_cast<uint32_t>(materialKeys.size());
        for (uint64_t j = 0; j < renderers[i]->materialIds.count; ++j)
            materialKeys.push_back(&renderers[i]->materialIds.data[j]);
    }
    std::vector<uint32_t> geometryIndices(n);
    a.partMaterialIndices.resize(materialKeys.size());
    // Filled on worker jobs, so not in a thread's temporary region (label 1);
    // freed on every way out, a raise from the managed side unwinds.
    struct KeyLists {
        LabeledArray<uint32_t> geometry{}, materials{};
        KeyLists() {
            LabeledArray_Init(geometry, kJobDataLabel);
            LabeledArray_Init(materials, kJobDataLabel);
        }
        ~KeyLists() {
            LabeledArray_FreeAndReset(geometry);
            LabeledArray_FreeAndReset(materials);
        }
    } lists;
    LabeledArray<uint32_t>& geometryList = lists.geometry;
    LabeledArray<uint32_t>& materialList32 = lists.materials;
    DenseKeyIndexJob geometryJob{geometryKeys.data(), n, 0, geometryIndices.data(), &geometryList};
    DenseKeyIndexJob materialJob{materialKeys.data(), static_cast<uint32_t>(materialKeys.size()), 0,
                                 a.partMaterialIndices.data(), &materialList32};

    // The block points into local arrays and into rejected, so its pointers are valid only while
    // the method runs.
    RendererBatchExport block{};
    block.instanceIds = a.instanceIds.data();
    block.partMasks = a.partMasks.data();
    block.partCounts = a.partCounts.data();
    block.keyIndices = a.keyIndices.data();
    block.worldBounds = withoutMaterialData ? nullptr : a.worldBounds.data();
    block.layers = withoutMaterialData ? nullptr : a.layers.data();
    block.localToWorld = withoutMaterialData ? nullptr : a.localToWorld.data();
    block.worldToLocal = withoutMaterialData ? nullptr : a.worldToLocal.data();
    block.rendererCount = n;
    if (n > 0) {
        JobRange ranges[kMaxJobRanges];
        RendererBatchGather gather{renderers.data(), &materialBits, firstParts.data(), ranges, &block};
        RunGather(&gather, ranges, n, &geometryJob, &materialJob);
        RendererBatch_KeyData(&a, renderers, geometryList, geometryIndices, materialBits);
    }
    if (!withoutMaterialData) {
        // Waits for the finished material list, since the number of entries is the number of
        // distinct materials found by the index job.
        RendererBatch_MaterialData(&a, materialList32, materialBits);
        if (g_rendererBatchScriptHooks->writeObjectList != nullptr) {
            g_rendererBatchScriptHooks->writeObjectList(materialList,
                                                        reinterpret_cast<const int32_t*>(materialList32.data),
                                                        static_cast<uint32_t>(materialList32.count));
            g_rendererBatchScriptHooks->writeObjectList(secondList,
                                                        reinterpret_cast<const int32_t*>(geometryList.data),
                                                        static_cast<uint32_t>(geometryList.count));
        }
    }
    block.rejectedIds = rejected.data();
    block.rejectedCount = static_cast<uint32_t>(rejected.size());
    block.partMaterialIndices = a.partMaterialIndices.data();
    block.partCount = static_cast<uint32_t>(a.partMaterialIndices.size());
    // The key and part record arrays get their size in RendererBatch_KeyData, so their addresses
    // are taken after it; earlier pointers would not survive the resizing.
    block.keyEntries = a.keyEntries.data();
    block.keyPartCounts = a.keyPartCounts.data();
    block.keyFirstRecords = a.keyFirstRecords.data();
    block.keyCount = static_cast<uint32_t>(a.keyEntries.size());
    block.partRecords = a.partRecords.data();
    block.partRecordCount = static_cast<uint32_t>(a.partRecords.size());
    block.materialEntries = withoutMaterialData ? nullptr : a.materialEntries.data();
    block.materialCount = static_cast<uint32_t>(a.materialEntries.size());
    if (g_batchMethod == nullptr) return;
    void* arguments[5] = {&receiver, &block, &materialList, &secondList, &extra};
    ScriptObject* exception = nullptr;
    // An exception from the method is caught in a local and raised on the script side after the
    // invoke has returned.
    ScriptRuntimeApi_Invoke(g_batchMethod, nullptr, arguments, &exception);
    if (exception != nullptr && g_scriptRuntime.ScriptRuntime_RaiseException != nullptr)
        g_scriptRuntime.ScriptRuntime_RaiseException(exception);
}

}  // namespace orrery
