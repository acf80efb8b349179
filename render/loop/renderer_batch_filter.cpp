#include "render/loop/renderer_batch_filter.h"

#include <cstring>
#include <string>
#include <vector>

#include "gfx/device/material.h"
#include "objects/instance_id_map.h"
#include "objects/renderer_component.h"
#include "services/log_report.h"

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

}  // namespace orrery
