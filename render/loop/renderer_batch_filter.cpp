#include "render/loop/renderer_batch_filter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "gfx/device/material.h"
#include "objects/game_entity.h"
#include "objects/instance_id_map.h"
#include "objects/renderer_component.h"
#include "render/renderer_draw_items.h"
#include "services/job_system.h"
#include "services/log_report.h"
#include "services/property_names.h"
#include "services/renderer_record_table.h"

namespace orrery {

namespace {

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
    TagValueSet() : buckets_(512, Bucket{kEmpty, 0}) {}
    void Insert(int32_t value) {
        if ((count_ + 1) * 3 > buckets_.size() * 2) Grow();
        Place(buckets_, static_cast<uint32_t>(value));
    }
    bool Contains(int32_t value) const {
        const uint32_t h = Hash(static_cast<uint32_t>(value));
        const size_t mask = buckets_.size() - 1;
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
    static uint32_t Hash(uint32_t v) { return JenkinsHash(v) & ~3u; }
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
        count_ = 0;
        for (const Bucket& b : old)
            if (b.hash != kEmpty) Place(buckets_, b.value);
    }
    std::vector<Bucket> buckets_;
    size_t count_ = 0;
};

bool KeywordEnabled(const Shader& shader, const Material& material, const ShortString& keyword) {
    const char* text = ShortString_CStr(keyword);
    for (const auto& [name, index] : shader.keywords) {
        if (name != text) continue;
        if (index == 0xFFFF || index >= shader.keywordCount) return false;
        const size_t word = index / 64;
        return word < material.enabledKeywords.size() &&
               ((material.enabledKeywords[word] >> (index % 64)) & 1u) != 0;
    }
    return false;
}

}  // namespace

uint32_t Material_EvaluateRules(const LabeledArray<MaterialRule>& rules, const Material* material) {
    if (rules.count == 0 || material == nullptr) return 0;
    const auto* shader = dynamic_cast<const Shader*>(InstanceIdMap_Lookup(&material->shaderId));
    if (shader == nullptr) return 0;
    const int32_t queue = material->sortValue >= 0 ? material->sortValue : shader->sortValue;
    uint32_t result = 0;
    for (const MaterialRule& rule : rules) {
        if (rule.tagKey > 0) {
            TagValueSet values;
            for (const auto& tags : shader->passTags) {
                int32_t value = 0;
                for (const auto& [key, v] : tags)
                    if (key == rule.tagKey) value = v;
                values.Insert(value);
            }
            if (!values.Contains(rule.tagValue)) continue;
        }
        if (ShortString_Size(rule.keyword) != 0 && !KeywordEnabled(*shader, *material, rule.keyword))
            continue;
        if (queue < rule.queueMin || queue > rule.queueMax) continue;
        result = rule.operation == 1 ? result | rule.bits : result & rule.bits;
    }
    return result;
}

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
        out->words[0] = out->words[1] = ~uint64_t{0};
        return out;
    }
    for (uint64_t j = 0; j < n; ++j)
        if (excluded.count(r->materialIds.data[j]) == 0) out->words[j / 64] |= uint64_t{1} << (j % 64);
    return out;
}

BatchVetoTypes batchVetoTypes{};

uint32_t Material_GetBatchFlags(const Material* material) {
    if (material == nullptr) return 8;
    static const int32_t passTag = PropertyId_FromName(kBatchPassTagName);
    const auto* shader = dynamic_cast<const Shader*>(InstanceIdMap_Lookup(&material->shaderId));
    const int32_t queue = material->sortValue >= 0 ? material->sortValue
                          : shader != nullptr      ? shader->sortValue
                                                   : 0;
    uint32_t flags = queue > 2500 ? 1u : 0u;
    if (std::find(material->disabledPassTags.begin(), material->disabledPassTags.end(), passTag) ==
        material->disabledPassTags.end())
        flags |= 2;
    if (shader == nullptr) return flags;
    for (uint32_t passFlags : shader->passFlags)
        if ((passFlags & 0x30000u) != 0) {
            flags |= 4;
            break;
        }
    for (const auto& [name, index] : shader->keywords)
        if (name == kBatchKeywordName && index != 0xFFFF && index < shader->keywordCount) flags |= 8;
    return flags;
}

bool KeywordOwner_AnyUserEnabled(const Material* material) {
    if (material == nullptr) return false;
    const auto* shader = dynamic_cast<const Shader*>(InstanceIdMap_Lookup(&material->shaderId));
    if (shader == nullptr) return false;
    const uint32_t bit = shader->markedKeyword;
    if (bit == 0xFFFF || bit >= static_cast<uint32_t>(shader->keywordCount)) return false;
    return bit / 64 < material->enabledKeywords.size() &&
           ((material->enabledKeywords[bit / 64] >> (bit % 64)) & 1u);
}

bool Entity_HasNoVetoComponent(const Component* component) {
    const GameEntity* owner = component != nullptr ? component->owner : nullptr;
    if (owner == nullptr || owner->components.count < 4) return true;
    for (uint64_t i = 1; i < owner->components.count; ++i) {
        const ComponentEntry& entry = owner->components.data[i];
        if (!ClassIndexRange_Contains(batchVetoTypes.watched, entry.classIndex)) continue;
        for (const BatchVetoType& type : batchVetoTypes.types) {
            if (ClassIndexRange_Contains(type.direct, entry.classIndex)) return false;
            if ((type.flags & 1u) != 0 && type.test != nullptr && type.test(entry.component)) return false;
        }
    }
    return true;
}

bool Renderer_IsBatchEligible(const RendererComponent* r) {
    if (r == nullptr || r->owner == nullptr || !GameEntity_IsActiveCached(r->owner) ||
        !Component_IsSwitchedOn(r))
        return false;
    if ((r->rendererFlags & (1u << 30)) == 0 || (r->rendererFlags2 & 1u) != 0) return false;
    if (((r->rendererFlags >> 15) & 7u) == 2) return false;
    return Entity_HasNoVetoComponent(r);
}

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
    uint32_t count;
    std::atomic<uint32_t> cursor{0};
    std::atomic<uint32_t> packed{0};
    bool Claim(uint32_t* start) {
        *start = cursor.fetch_add(kBlock, std::memory_order_relaxed);
        return *start < count;
    }
    // Asks keep(item, index) of every item of each claimed block and places
    // the kept ones of a block into out, lowest first, at slots taken from
    // the packing cursor.
    template <typename T, typename Keep>
    void FilterBlocks(T* const* items, T** out, Keep keep) {
        for (uint32_t start; Claim(&start);) {
            uint64_t kept = 0;
            for (uint32_t i = start; i < std::min(start + kBlock, count); ++i)
                if (keep(items[i], i)) kept |= uint64_t{1} << (i - start);
            uint32_t at =
                packed.fetch_add(static_cast<uint32_t>(std::popcount(kept)), std::memory_order_relaxed);
            for (; kept != 0; kept &= kept - 1) out[at++] = items[start + std::countr_zero(kept)];
        }
    }
};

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

struct SelectData {
    BlockWork work;
    RendererComponent* const* resolved;
    const int32_t* ids;
    RendererComponent** kept;
    std::mutex materialsLock;
    std::unordered_set<int32_t> materials;
    std::shared_mutex rejectedLock;
    std::vector<int32_t>* rejected;
    // Material pass.
    const int32_t* materialIds;
    const LabeledArray<MaterialRule>* rules;
    std::mutex bitsLock;
    std::vector<std::pair<int32_t, uint32_t>> bits;
    std::vector<int32_t> excludedList;
    // Selection pass.
    std::unordered_set<int32_t> excluded;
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
        if (Renderer_IsBatchEligible(r)) {
            for (uint64_t j = 0; j < r->materialIds.count; ++j) materials.insert(r->materialIds.data[j]);
            return true;
        }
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
        if (f == 1 || !d->allowPartial) {
            RendererComponent_SetBatchSelection(r, 0);
            rejected.push_back(r->instanceId);
            return false;
        }
        const PartMask128 inverted{{~mask.words[0], ~mask.words[1]}};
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

void RendererBatch_Select(RendererBatchIds ids, std::vector<RendererComponent*>* renderers,
                          std::vector<int32_t>* rejected, std::unordered_map<int32_t, uint32_t>* materialBits,
                          const LabeledArray<MaterialRule>* rules, bool allowPartial) {
    renderers->clear();
    if (ids.ids == nullptr || ids.count == 0) return;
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
    kept.resize(d.work.packed.load());

    const std::vector<int32_t> materialIds(d.materials.begin(), d.materials.end());
    d.materialIds = materialIds.data();
    d.work.count = static_cast<uint32_t>(materialIds.size());
    d.work.cursor = 0;
    RunBlockJobs(&MaterialJob, &d, d.work.count);
    d.excluded.insert(d.excludedList.begin(), d.excludedList.end());
    for (const auto& [id, value] : d.bits) (*materialBits)[id] = value;

    d.resolved = kept.data();
    d.work.count = static_cast<uint32_t>(kept.size());
    d.work.cursor = 0;
    d.work.packed = 0;
    std::vector<RendererComponent*> selected(kept.size());
    d.kept = selected.data();
    RunBlockJobs(&SelectionJob, &d, d.work.count);
    selected.resize(d.work.packed.load());
    *renderers = std::move(selected);
}

}  // namespace orrery
