/*
 * Answers questions about single variants of a pass-state collection and edits them, turning a
 * shader, two indices and a switch text into a hash key that finds the variant's bucket. A bucket
 * holds a set of usages, and a usage only names its vertex layout, pass layout and render state by
 * key, so describing one means looking up three more tables of the collection. Describing and
 * adding a pass state are mirror images that share the same byte offsets and value order, so a
 * change to one needs the same change in the other. Bucket pointers hold only until the next
 * insertion. Output arrays belong to the caller and are reused between calls, which is why their
 * elements are freed, reset or initialised by hand.
 */
#include "render/state/pass_state_queries.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>
#include <string>

#include "gfx/material.h"
#include "gfx/shader_system.h"
#include "objects/identity/instance_id_map.h"
#include "render/state/vertex_layout_build.h"
#include "services/platform/asset_service.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Folds both failures, a null shader and a key that is not in the table, into a null result, so
// callers need one test and never see the table's end marker.
CatalogPassMap::Bucket* FindVariant(PassStateCollection* c, const VariantAddress& v) {
    if (v.shader == nullptr) return nullptr;
    const VariantKey key =
        VariantKey_Compute(*v.shader, v.indices.pass, v.indices.subpass, v.switches, v.switchLength);
    CatalogPassMap::Bucket* bucket = CatalogPassMap_Find(&c->passes, key);
    return bucket == c->passes.End() ? nullptr : bucket;
}

// Dereferences the shader, so callers must have ruled out null first, unlike with FindVariant.
VariantKey KeyOf(const VariantAddress& v) {
    return VariantKey_Compute(*v.shader, v.indices.pass, v.indices.subpass, v.switches, v.switchLength);
}

bool AddVariantAt(PassStateCollection* c, const VariantAddress& v, const VariantKey& key) {
    return PassStateCollection_AddVariant(c, key, *v.shader, v.indices.pass, v.indices.subpass, v.switches,
                                          v.switchLength);
}

// Id 0 stands for no object. The dynamic cast also gives null when the id now belongs to an object
// that is not a shader, so callers handle both like a missing shader.
Shader* LiveShader(int32_t instanceId) {
    if (instanceId == 0) return nullptr;
    return dynamic_cast<Shader*>(ResolveInstanceId(&instanceId));
}

void AssignText(ShortString* out, const std::string& text) {
    ShortString_Assign(*out, text.data(), text.size());
}

// The file and line recorded are those of this helper, so the message text has to tell the cases
// apart.
void Report(const char* message, int32_t instanceId) {
    LogReport_Simple(message, __FILE__, __LINE__, instanceId);
}

}  // namespace

// Gathers the indices in a set before making the text, so the order of the records and repeated
// entries do not change the result. An index of 0x10005 sets switch 5.
ShortString* SwitchString_FromList(ShortString* out, const Shader* shader,
                                   std::span<const NamedVariantRecord> switches) {
    if (shader == nullptr) {
        ShortString_Assign(*out, "", 0);
        return out;
    }
    SwitchBits bits(ShaderSystem_SwitchSpace(*shader));
    for (const NamedVariantRecord& entry : switches) bits.Set(static_cast<uint16_t>(entry.index));
    AssignText(out, ShaderSystem_SwitchText(*shader, bits));
    return out;
}

ShortString* SwitchString_FromMaterial(ShortString* out, const Material* material) {
    const Shader* shader = material != nullptr ? Material_Shader(material) : nullptr;
    if (shader == nullptr) {
        ShortString_Assign(*out, "", 0);
        return out;
    }
    SwitchBits bits(ShaderSystem_SwitchSpace(*shader));
    // The set is a union: a switch is on when the global state or the material enables it, and
    // nothing here turns one off again. Global switches are matched by name, since their state is
    // not tied to this shader's indices.
    for (const auto& [name, index] : shader->keywords)
        if (ShaderSystem_IsGlobalSwitchOn(name)) bits.Set(index);
    // The material's switches are packed 64 to a word, so bit 3 of word 1 is switch 1 * 64 + 3 =
    // 67.
    for (size_t word = 0; word < material->enabledKeywords.size(); ++word)
        for (uint32_t bit = 0; bit < 64; ++bit)
            if ((material->enabledKeywords[word] >> bit & 1u) != 0)
                bits.Set(static_cast<uint32_t>(word * 64 + bit));
    AssignText(out, ShaderSystem_SwitchText(*shader, bits));
    return out;
}

bool PassStateCollection_HasVariant(PassStateCollection* c, const VariantAddress& v) {
    return FindVariant(c, v) != nullptr;
}

// A result of 0 means either no such variant or one without usages; PassStateCollection_HasVariant
// tells them apart.
uint64_t PassStateCollection_UsageCount(PassStateCollection* c, const VariantAddress& v) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    return bucket != nullptr ? bucket->value.stateKeys.count : 0;
}

bool PassStateCollection_RemoveVariant(PassStateCollection* c, const VariantAddress& v) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    if (bucket == nullptr) return false;
    // The entry has to be destroyed while its bucket is still occupied; after the erase the
    // pointer must not be used.
    CatalogPassEntry_Destroy(&bucket->value);
    c->passes.EraseBucket(bucket);
    return true;
}

bool PassStateCollection_ClearVariant(PassStateCollection* c, const VariantAddress& v) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    if (bucket == nullptr) return false;
    StateKeySet_Clear(&bucket->value.stateKeys);
    c->warmed = 0;
    c->skipped = 0;
    return true;
}

bool PassStateCollection_AddPassVariants(PassStateCollection* c, const PassVariantBundle& bundle,
                                         int32_t pass) {
    if (bundle.shader == nullptr) return false;
    bool any = false;
    const int32_t subpasses = ShaderSystem_SubpassCount(*bundle.shader, pass);
    // The |= evaluates its right side each time, so the remaining sub-passes are still added after
    // the first new one. With three sub-passes of which one is already known, two are added and
    // the result is true; a pass with none gives false.
    for (int32_t i = 0; i < subpasses; ++i) {
        const VariantAddress v{bundle.shader, {pass, i}, bundle.switches, bundle.switchLength};
        any |= AddVariantAt(c, v, KeyOf(v));
    }
    return any;
}

bool PassStateCollection_CopyUsages(PassStateCollection* c, const VariantAddress& source,
                                    const VariantAddress& target) {
    if (source.shader == nullptr || target.shader == nullptr) return false;
    const VariantKey sourceKey = KeyOf(source);
    const VariantKey targetKey = KeyOf(target);
    // Checked before the target is added, so a missing source does not leave an empty target
    // variant behind.
    if (CatalogPassMap_Find(&c->passes, sourceKey) == c->passes.End()) return false;
    // Two addresses can give the same key, and then source and target would be one set, copied
    // onto itself or grown while it is being walked.
    if (sourceKey.low == targetKey.low && sourceKey.high == targetKey.high) return false;
    const bool added = AddVariantAt(c, target, targetKey);
    // The insertion may have moved the buckets: find both afterwards.
    const PipelineStateKeySet& from = CatalogPassMap_Find(&c->passes, sourceKey)->value.stateKeys;
    PipelineStateKeySet& to = CatalogPassMap_Find(&c->passes, targetKey)->value.stateKeys;
    // A target that already has usages is merged into instead, so its own usages and their warmed
    // marks survive. With source {A, B} and target {B, C} the target becomes {A, B, C} and the
    // result is true, because A was new.
    if (added || to.count == 0) {
        StateKeySet_CopyAssign(&to, &from);
        // The copies are the target's usages: none of them is warmed yet.
        for (auto& bucket : to) bucket.done = 0;
        return true;
    }
    bool any = false;
    for (const auto& bucket : from) any |= DenseHashSet64_FindOrInsert(&to, bucket.key).inserted;
    return any;
}

// The switch lists must be freed before the resize, because afterwards the elements that own them
// can no longer be reached.
void PassVariantDescriptions_Free(LabeledArray<PassVariantDescription>* list) {
    for (PassVariantDescription& d : *list) LabeledArray_FreeAndReset(d.switches);
    LabeledArray_Resize(*list, 0);
}

void PassStateCollection_ListVariants(PassStateCollection* c, LabeledArray<PassVariantDescription>* out) {
    const uint64_t n = c->passes.count;
    // Surplus elements own switch lists, which are freed before the array shrinks. With 5 old
    // elements and 3 variants, the lists of elements 3 and 4 go and the first three are reused.
    // With 2 old and 5 variants nothing is freed, and elements 2 to 4 get a fresh list below.
    for (uint64_t i = n; i < out->count; ++i) LabeledArray_FreeAndReset((*out)[i].switches);
    const uint64_t old = std::min<uint64_t>(out->count, n);
    LabeledArray_Resize(*out, n);
    for (uint64_t i = 0; i < n; ++i) {
        PassVariantDescription& d = (*out)[i];
        if (i >= old) LabeledArray_Init(d.switches, kPassEntryTextLabel);
        d.shader = nullptr;
        d.pass = 0;
        d.subpass = 0;
        LabeledArray_Resize(d.switches, 0);
    }
    uint64_t i = 0;
    for (const auto& bucket : c->passes) {
        // The index moves on before the shader is looked up, so a variant that does not resolve
        // keeps its place as a cleared element and the later ones stay in table order.
        PassVariantDescription& d = (*out)[i++];
        const PassVariantEntry& e = bucket.value;
        Shader* shader = LiveShader(e.source);
        if (shader == nullptr) {
            // The collection's name is tested because appending a null pointer to a std::string is
            // undefined. The texts stored in the entry identify the shader, as there is no live
            // object left to ask.
            const std::string message = "The shader " + std::string(ShortString_CStr(e.textA)) + " (" +
                                        ShortString_CStr(e.textB) + ", stamp " + std::to_string(e.value64) +
                                        ") of a variant in the pass-state collection " +
                                        (c->GetName() != nullptr ? c->GetName() : "") + " was not found";
            Report(message.c_str(), c->instanceId);
            continue;
        }
        d.shader = shader;
        d.pass = e.indexA;
        d.subpass = e.indexB;
        PassStateCollection_SwitchNames(c, *shader, ShortString_CStr(e.textC), ShortString_Size(e.textC),
                                        &d.switches);
    }
}

void PassStateCollection_SwitchNames(PassStateCollection* c, const Shader& shader, const char* switches,
                                     size_t switchLength, LabeledArray<uint16_t>* out) {
    // The shader's stamp is part of the key along with its id and the text, so names worked out
    // for one stamp are not returned for another.
    VariantCacheKey key{};
    std::memcpy(key.prefix, shader.id, sizeof key.prefix);
    key.member = shader.stamp;
    ShortString_InitWithLabel(key.text, c->variantCache.label);
    ShortString_Assign(key.text, switches, switchLength);
    auto* hit = c->variantCache.Find(key);
    if (hit == c->variantCache.End()) {
        LabeledArray<uint16_t> names;
        LabeledArray_Init(names, kPassEntryTextLabel);
        ShaderSystem_SwitchNames(shader, std::string_view(switches, switchLength), &names);
        // The pointer from the failed search is replaced by the bucket just inserted, so a hit and
        // a miss both read the result from the cache below.
        hit = PassVariantCache_FindOrInsert(&c->variantCache, key, names).bucket;
        LabeledArray_FreeAndReset(names);
    }
    LabeledArray_AssignRange(*out, hit->value.begin(), hit->value.end());
    ShortString_Destroy(key.text);
}

void PassStateDescs_Free(LabeledArray<PassStateDesc>* list) {
    for (PassStateDesc& d : *list) PassDescription_Destroy(&d);
    LabeledArray_Resize(*list, 0);
}

namespace {

template <class T>
void PutAt(PassStateDesc* d, size_t offset, const T& value) {
    std::memcpy(reinterpret_cast<uint8_t*>(d) + offset, &value, sizeof value);
}
template <class T>
T GetAt(const PassStateDesc& d, size_t offset) {
    // An array is read back as std::array, since a function cannot return a built-in one.
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&d) + offset, sizeof value);
    return value;
}

// The description's pass values as the pass layout keeps them: the first,
// second, fourth and fifth (the description has no third).
constexpr int kDescPassValue[4] = {0, 1, 3, 4};

}  // namespace

void PassStateCollection_DescribeUsage(PassStateCollection* c, const PassStateUsage& usage,
                                       PassStateDesc* d) {
    // A usage whose vertex layout is not found is described with an empty channel list and, unlike
    // the two lookups below, without a report.
    VertexChannelSpec channels[kVertexLayoutChannelCount];
    size_t channelCount = 0;
    if (auto* layout = c->vertexLayouts.Find(usage.layoutKey); layout != c->vertexLayouts.End())
        channelCount = VertexLayout_ReadBack(layout->value.desc, channels);
    LabeledArray_Resize(d->firstList, channelCount);
    for (size_t i = 0; i < channelCount; ++i) std::memcpy(d->firstList[i].bytes, &channels[i], 16);

    auto* pass = c->renderPasses.Find(usage.renderPassKey);
    if (pass == c->renderPasses.End()) {
        Report("A usage's pass layout is missing from the pass-state collection", c->instanceId);
    } else {
        const PassLayoutRecord& r = pass->value;
        // Loaded counts are bounded by the fixed arrays, whatever the data said.
        const uint32_t attachments = std::min<uint32_t>(static_cast<uint32_t>(r.passValues[0]), 8u);
        // The cast to unsigned matters: a stored -1 becomes 4294967295 and is cut to 16, where a
        // signed minimum would have kept the -1.
        const uint32_t subpasses = std::min<uint32_t>(static_cast<uint32_t>(r.passValues[1]), 16u);
        LabeledArray_Resize(d->attachments, attachments);
        for (uint32_t i = 0; i < attachments; ++i) {
            const AttachmentDesc& a = r.attachments[i];
            PassAttachment& out = d->attachments[i];
            // The element may be left from an earlier description, so everything not written below
            // has to be cleared.
            std::memset(&out, 0, sizeof out);
            int32_t action = a.byteB;
            // With flag A set, a stored 0 reads as action 2 and a stored 3 as action 1, while 1
            // and 2 stay as they are. Without the flag the stored byte is the action.
            if (a.flagA != 0) action = action == 0 ? 2 : action == 3 ? 1 : action;
            const int32_t kind = a.byteA;
            std::memcpy(reinterpret_cast<uint8_t*>(&out) + kPassAttachmentKindOffset, &kind, 4);
            out.action = action;
            std::memcpy(reinterpret_cast<uint8_t*>(&out) + kPassAttachmentValueOffset, &a.format, 4);
            // The four indices and the clear value are fixed here and not taken from the record.
            // PassStateCollection_AddPassState does not read them, so they have no effect when the
            // description is added again.
            const int32_t none[4] = {-1, -1, -1, -1};
            std::memcpy(reinterpret_cast<uint8_t*>(&out) + kPassAttachmentIndexOffset, none, sizeof none);
            const float clear = 1.0f;
            std::memcpy(reinterpret_cast<uint8_t*>(&out) + kPassAttachmentClearOffset, &clear, 4);
        }
        LabeledArray_Resize(d->secondList, subpasses);
        for (uint32_t i = 0; i < subpasses; ++i) std::memcpy(d->secondList[i].bytes, &r.subpasses[i], 76);
        // The four values come from slots 2, 3, 5 and 6 of the record; slot 4 has no place in the
        // description and is dropped.
        for (int i = 0; i < 4; ++i)
            PutAt(d, kPassDescPassValuesOffset + 4 * i, r.passValues[2 + kDescPassValue[i]]);
        PutAt(d, kPassDescPassFlagOffset, r.passFlag);
    }
    auto* state = c->renderStates.Find(usage.stateKey);
    if (state == c->renderStates.End())
        Report("A usage's render state is missing from the pass-state collection", c->instanceId);
    else
        std::memcpy(reinterpret_cast<uint8_t*>(d) + kPassDescBlockOffset, &state->value.desc,
                    kPassDescBlockSize);
    // This order is a contract with PassStateCollection_AddPassState: kind at 0, the enums at 1 to
    // 4, the floats at 5 and 6, the last value at 7. The floats travel as bit patterns, so 1.0f is
    // stored as 0x3F800000 and not as 1.
    const int32_t draw[8] = {static_cast<int32_t>(usage.kind),     static_cast<int32_t>(usage.enumA),
                             static_cast<int32_t>(usage.enumB),    static_cast<int32_t>(usage.enumC),
                             static_cast<int32_t>(usage.enumD),    std::bit_cast<int32_t>(usage.floatA),
                             std::bit_cast<int32_t>(usage.floatB), usage.valueE};
    PutAt(d, kPassDescDrawValuesOffset, draw);
    // The four flag bytes in the usage's own byte order (56 to 59).
    const uint8_t flags[4] = {usage.flagC, usage.flagA, usage.flagB, usage.flagD};
    PutAt(d, kPassDescDrawFlagsOffset, flags);
}

void PassStateCollection_GetPassStates(PassStateCollection* c, const VariantAddress& v,
                                       LabeledArray<PassStateDesc>* out) {
    CatalogPassMap::Bucket* bucket = FindVariant(c, v);
    // An unknown variant leaves the array as it was, so old contents can remain and an empty array
    // is not the sign of failure.
    if (bucket == nullptr) return;
    const uint64_t n = bucket->value.stateKeys.count;
    // Descriptions past the new count own lists, so they are destroyed before the resize puts them
    // out of reach.
    for (uint64_t i = n; i < out->count; ++i) PassDescription_Destroy(&(*out)[i]);
    const uint64_t old = std::min<uint64_t>(out->count, n);
    LabeledArray_Resize(*out, n);
    // The initialiser leaves the block's trailing fields alone: they start zero.
    for (uint64_t i = old; i < n; ++i) {
        std::memset(static_cast<void*>(&(*out)[i]), 0, sizeof(PassStateDesc));
        PassStateDesc_Init(&(*out)[i]);
    }
    // Reused elements keep their lists' storage but start from the defaults,
    // as a usage whose records are missing leaves them.
    PassStateDesc defaults;
    std::memset(static_cast<void*>(&defaults), 0, sizeof defaults);
    PassStateDesc_Init(&defaults);
    for (uint64_t i = 0; i < old; ++i)
        std::memcpy(reinterpret_cast<uint8_t*>(&(*out)[i]) + kPassDescBlockOffset,
                    reinterpret_cast<const uint8_t*>(&defaults) + kPassDescBlockOffset,
                    sizeof defaults - kPassDescBlockOffset);
    // Only bytes from the block onwards were copied out, so the lists of the defaults are still
    // their own and can be destroyed here.
    PassDescription_Destroy(&defaults);
    uint64_t i = 0;
    for (const auto& usage : bucket->value.stateKeys)
        PassStateCollection_DescribeUsage(c, usage.key, &(*out)[i++]);
}

bool PassStateCollection_AddPassState(PassStateCollection* c, const VariantAddress& v,
                                      const PassStateDesc& d) {
    if (v.shader == nullptr) return false;
    // Both checks run before returning, so a description that lacks attachments and sub-passes
    // gets both reports at once.
    bool refused = false;
    if (d.attachments.count == 0) {
        Report("A pass state needs at least one attachment", c->instanceId);
        refused = true;
    }
    if (d.secondList.count == 0) {
        Report("A pass state needs at least one sub-pass", c->instanceId);
        refused = true;
    }
    if (refused) return false;
    // Must come before the loops below, which write into the fixed arrays of the pass layout by
    // these counts.
    if (d.attachments.count > kRenderPassAttachments || d.secondList.count > kRenderPassSubpasses) {
        Report("A pass state has more attachments or sub-passes than a pass layout holds", c->instanceId);
        return false;
    }
    PassLayoutRecord pass;
    PassLayoutRecord_Init(&pass);
    for (uint64_t i = 0; i < d.secondList.count; ++i) {
        std::memcpy(&pass.subpasses[i], d.secondList[i].bytes, sizeof pass.subpasses[i]);
        const SubpassDesc& s = pass.subpasses[i];
        // As unsigned numbers, negative counts are refused by the same comparison: -1 becomes
        // 4294967295, which is over 8.
        if (static_cast<uint32_t>(s.listA.used) > 8 || static_cast<uint32_t>(s.listB.used) > 8) {
            Report("A pass state's sub-pass lists more than 8 attachments", c->instanceId);
            return false;
        }
    }
    std::vector<VertexChannelSpec> channels(d.firstList.count);
    for (uint64_t i = 0; i < d.firstList.count; ++i) std::memcpy(&channels[i], d.firstList[i].bytes, 16);
    VertexLayoutDesc layout;
    if (!VertexLayout_Build(channels, &layout)) return false;

    int32_t values[4];
    for (int i = 0; i < 4; ++i) values[i] = GetAt<int32_t>(d, kPassDescPassValuesOffset + 4 * i);
    const int32_t fifth = values[3];
    for (uint64_t i = 0; i < d.attachments.count; ++i) {
        const PassAttachment& a = d.attachments[i];
        AttachmentDesc& e = pass.attachments[i];
        std::memcpy(&e.format, reinterpret_cast<const uint8_t*>(&a) + kPassAttachmentValueOffset, 4);
        // The flag needs both a last pass value of at least 2 and action 1 or 2. A value of 4 with
        // action 2 gives 1; a value of 1 with action 2, or 4 with action 0, gives 0.
        e.flagA = fifth >= 2 && (a.action == 1 || a.action == 2) ? 1 : 0;
        e.flagB = 0;
        int32_t kind;
        std::memcpy(&kind, reinterpret_cast<const uint8_t*>(&a) + kPassAttachmentKindOffset, 4);
        e.byteA = static_cast<uint8_t>(kind);
        e.byteB = static_cast<uint8_t>(a.action);
        e.byteC = static_cast<uint8_t>(fifth);
    }
    pass.passValues[0] = static_cast<int32_t>(d.attachments.count);
    pass.passValues[1] = static_cast<int32_t>(d.secondList.count);
    for (int i = 0; i < 4; ++i) pass.passValues[2 + kDescPassValue[i]] = values[i];
    // Fills slot 4, the one the mapping above skips, so that layouts built from equal descriptions
    // agree there.
    pass.passValues[2 + 2] = -1;
    pass.passFlag = GetAt<uint8_t>(d, kPassDescPassFlagOffset);

    RenderStateBlock state;
    std::memcpy(&state, reinterpret_cast<const uint8_t*>(&d) + kPassDescBlockOffset, sizeof state);
    const auto draw = GetAt<std::array<int32_t, 8>>(d, kPassDescDrawValuesOffset);
    const auto flags = GetAt<std::array<uint8_t, 4>>(d, kPassDescDrawFlagsOffset);
    PipelineDrawValues values8{};
    values8.kind = static_cast<uint32_t>(draw[0]);
    for (int i = 0; i < 4; ++i) values8.enums[i] = static_cast<uint32_t>(draw[1 + i]);
    values8.floats[0] = std::bit_cast<float>(draw[5]);
    values8.floats[1] = std::bit_cast<float>(draw[6]);
    values8.valueE = draw[7];
    // The bytes arrive in the order C, A, B, D, as PassStateCollection_DescribeUsage writes them,
    // and not alphabetically.
    values8.flagC = flags[0];
    values8.flagA = flags[1];
    values8.flagB = flags[2];
    values8.flagD = flags[3];

    const VariantKey key = KeyOf(v);
    // The first change to the collection: every refusal above returns earlier and leaves it
    // untouched. The result is ignored because an existing variant is just as good, and what the
    // caller learns comes from adding the usage.
    AddVariantAt(c, v, key);
    return PassStateCollection_AddUsage(c, key, layout, pass, state, values8);
}

bool PassStateCollection_SaveToPath(int32_t collectionId, const char* name) {
    std::string path;
    // The path is joined and checked before the asset service is called, so a refused name stores
    // nothing.
    if (!ProjectPath_Join(ProjectFolder_Get(), name, &path)) {
        LogReport_Simple("A pass-state collection can only be saved inside the project folder", __FILE__,
                         __LINE__, collectionId);
        return false;
    }
    return AssetService_StoreObject(collectionId, path.c_str());
}

}  // namespace orrery
