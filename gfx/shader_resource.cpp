/*
 * Builds and tears down a shader's techniques and property descriptions, picks the technique to
 * run, and looks up passes by annotation or tag. Techniques are owned by the shader's
 * techniqueList, and ownData only points into that list, while the queries read through a
 * ShaderData pointer that may instead be the shared fallback. Adding techniques does not choose
 * one: ShaderResource_SelectTechnique has to run afterwards. A separate registry holds shaders for
 * lookup by name, and a shader takes itself out when destroyed. The smaller helpers convert names
 * to ids, check switch spaces and hold the installed statistics object.
 */
#include "gfx/shader_resource.h"

#include <algorithm>
#include <memory>
#include <string>
#include <new>
#include <string_view>
#include <utility>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "objects/types/class_declaration.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {

// Negative means no limit here, as WithinThreshold reads it, so by default the global level rules
// out no technique.
int32_t g_shaderGlobalLevel = -1;
int32_t g_shaderGlobalIntegerA = 0;
ORRERY_HOOK_SLOT(ShaderResourceRoutines, g_shaderResourceRoutines, ShaderResourceRoutines,
                 ORRERY_HOST_HOOK_FIELD(ShaderResourceRoutines, runNamedOperation,
                                        "runs a host's shader operation by name; without it nothing runs"),
                 ORRERY_HOST_HOOK_FIELD(ShaderResourceRoutines, findNamedObject,
                                        "the object a shader names; without it a shader names none"))

ShortString& ShaderResource_GlobalText() {
    // Made on the first call and never deleted, so the reference stays usable even while other
    // statics are being destroyed.
    static ShortString* text = [] {
        auto* made = new ShortString;
        ShortString_InitDefault(*made);
        return made;
    }();
    return *text;
}

// One shared instance whose address also serves as a mark: ShaderResource_WarmUp counts a shader
// as unsupported when its data is this very object.
ShaderData* ShaderData_Fallback() {
    static ShaderData data;
    return &data;
}

void LabeledArrayElement_Destroy(PropertyDescription& element) {
    ShortString_Destroy(element.name);
    ShortString_Destroy(element.description);
    OwningArray_Destroy(element.attributes);
    ShortString_Destroy(element.extraText);
}

Shader::~Shader() {
    // A destroyed shader is no longer found by name.
    Shader_Unregister(this);
    ShaderResource_ClearTechniques(this);
    ShaderResource_ClearPropertyDescriptions(this);
}

// Each pass is a separate allocation held by its technique's array, so annotations go first, then
// the pass, then the array and the technique.
void ShaderResource_ClearTechniques(Shader* shader) {
    for (Technique* technique : shader->techniqueList) {
        for (int32_t p = 0; p < technique->passCount; ++p) {
            LabeledArray_FreeAndReset(technique->passes[p].pass->annotations.entries);
            delete technique->passes[p].pass;
        }
        delete[] technique->passes;
        LabeledArray_FreeAndReset(technique->annotations.entries);
        delete technique;
    }
    shader->techniqueList.clear();
    // This pointed into the storage of techniqueList, so it is reset along with the count; readers
    // then see no techniques rather than freed ones.
    shader->ownData.techniques = nullptr;
    shader->ownData.techniqueCount = 0;
    shader->ownData.activeTechnique = 0;
}

void ShaderResource_ClearPropertyDescriptions(Shader* shader) {
    if (shader->propertyTable == nullptr) return;
    OwningArray_Destroy(*shader->propertyTable);
    delete shader->propertyTable;
    shader->propertyTable = nullptr;
}

Technique* ShaderResource_AddTechnique(Shader* shader, int32_t passCount, int32_t level) {
    auto* technique = new Technique;
    // A negative count becomes 0, which keeps the array size valid and gives a technique without
    // passes.
    technique->passCount = std::max(passCount, 0);
    technique->passes = new TechniquePassEntry[static_cast<size_t>(technique->passCount)];
    for (int32_t p = 0; p < technique->passCount; ++p) technique->passes[p] = {new ShaderPass, 0};
    technique->level = level;
    shader->techniqueList.push_back(technique);
    // Pushing can move the vector's storage, so the pointer and count are taken again after each
    // add. Anyone who copied the old techniques pointer must reread it.
    shader->ownData.techniques = shader->techniqueList.data();
    shader->ownData.techniqueCount = shader->techniqueList.size();
    return technique;
}

// Keeps the entries sorted by key with one entry per key, which the binary searches depend on;
// setting a known key overwrites its value in place.
void AnnotationMap_Set(AnnotationMap* map, int32_t key, int32_t value) {
    SortedIntMap& entries = map->entries;
    SortedIntPair* at = std::lower_bound(entries.begin(), entries.end(), key,
                                         [](const SortedIntPair& p, int32_t k) { return p.key < k; });
    if (at != entries.end() && at->key == key) {
        at->value = value;
        return;
    }
    // The position is kept as an index because the push can move the entries and leave the pointer
    // dangling.
    const uint64_t index = static_cast<uint64_t>(at - entries.begin());
    LabeledArray_PushBack(entries, SortedIntPair{key, value});
    // Turns the appended entry into a sorted one. Adding key 7 to 2, 5, 9 gives index 2 and the
    // order 2, 5, 9, 7; the rotation then yields 2, 5, 7, 9.
    std::rotate(entries.begin() + index, entries.end() - 1, entries.end());
}

int32_t AnnotationMap_Get(const AnnotationMap& map, int32_t key) {
    const SortedIntPair* at = SortedIntMap_LowerBound(map.entries, &key);
    return at == map.entries.end() ? 0 : at->value;
}

PropertyDescription* ShaderResource_AddPropertyDescription(Shader* shader, const char* name) {
    if (shader->propertyTable == nullptr) {
        shader->propertyTable = new LabeledArray<PropertyDescription>;
        LabeledArray_Init(*shader->propertyTable, kMemoryLabelString);
    }
    PropertyDescription description{};
    ShortString_InitDefault(description.name);
    ShortString_AssignCString(description.name, name != nullptr ? name : "");
    ShortString_InitDefault(description.description);
    ShortString_InitDefault(description.extraText);
    LabeledArray_Init(description.attributes, kMemoryLabelString);
    LabeledArray_PushBack(*shader->propertyTable, description);
    // The pointer goes into the table's storage, so it holds only until the next description is
    // added or the table is cleared.
    return &shader->propertyTable->data[shader->propertyTable->count - 1];
}

namespace {
bool WithinThreshold(int32_t level, int32_t threshold) { return threshold < 0 || level <= threshold; }
}  // namespace

void ShaderResource_SelectTechnique(ShaderData* data, Shader* /*shader*/) {
    if (data == nullptr || data->techniqueCount == 0) return;
    // The last technique is the fallback and is never tested against the limits, so a shader with
    // any technique always gets one.
    const int32_t last = static_cast<int32_t>(data->techniqueCount - 1);
    data->activeTechnique = last;
    // The first technique in order that meets both limits wins, not the one with the highest
    // level. With levels 600, 300, 100, no limit in the data and a global level of 300, index 1 is
    // chosen; with a global level of 50 none passes and index 2 remains.
    for (int32_t t = 0; t < last; ++t) {
        const int32_t level = data->techniques[t]->level;
        if (WithinThreshold(level, data->level) && WithinThreshold(level, g_shaderGlobalLevel)) {
            data->activeTechnique = t;
            return;
        }
    }
}

int32_t ShaderResource_PassCount(const ShaderData* data, int64_t technique) {
    if (technique < 0 || static_cast<uint64_t>(technique) >= data->techniqueCount) return -1;
    return data->techniques[technique]->passCount;
}

int32_t ShaderResource_FindPassAnnotation(const Shader* shader, int32_t technique, int32_t pass, int32_t key) {
    const int32_t passCount = ShaderResource_PassCount(shader->data, technique);
    // An invalid technique has a pass count of -1, so this one test also refuses it before the
    // technique array is indexed. The 0 returned then looks the same as an annotation whose value
    // is 0.
    if (pass < 0 || pass >= passCount) return 0;
    return AnnotationMap_Get(shader->data->techniques[technique]->passes[pass].pass->annotations, key);
}

uint64_t ShaderResource_WarmUp(Shader* const* shaders, uint64_t count, const int32_t* /*level*/) {
    // Variants compile on first use on the recording device, so a shader
    // that can run is ready as it stands.
    uint32_t ready = 0;
    uint32_t unsupported = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (shaders[i]->data == ShaderData_Fallback())
            ++unsupported;
        else
            ++ready;
    }
    // Two counts in one value: unsupported shaders in the high 32 bits, ready ones in the low.
    // Five shaders with two on the fallback data give 2 above and 3 below.
    return (uint64_t{unsupported} << 32) | ready;
}

bool LocalSwitch_CheckSpace(const LocalSwitchSpace* space, const LocalSwitchRecord* record) {
    // Spaces are compared by address, so a switch of the same name from another shader is still
    // refused, and the message is built only then.
    if (record->space == space) return true;
    ShortString message;
    ShortString_InitDefault(message);
    ShortString_Format(message, "Local switch '%s' comes from another shader's switch space",
                       ShortString_CStr(record->name));
    LogReport_Simple(ShortString_CStr(message), __FILE__, __LINE__);
    ShortString_Destroy(message);
    return false;
}

// Takes the first entry with the value; when there is none, the output string keeps what it held.
bool ShaderEntryTexts_Find(const ShaderEntryTexts* texts, int32_t value, ShortString* out) {
    for (const auto& [key, text] : texts->texts)
        if (key == value) {
            ShortString_Assign(*out, text.data(), text.size());
            return true;
        }
    return false;
}

void PropertyName_ToId(int32_t* out, const char* text, size_t length) {
    // Names end at their first NUL as the name table stores them.
    const std::string name(text != nullptr ? text : "", text != nullptr ? length : 0);
    InitGlobalFromLiteral(out, name.c_str());
}

ShortString* PropertyName_FromId(ShortString* out, int32_t id) {
    ShortString_AssignCString(*out, PropertyName_ToString(&id));
    return out;
}

Shader* DefaultObject_Get() {
    static Shader* shader = new Shader(0);
    return shader;
}

namespace {
std::vector<Shader*>& ShaderRegistry() {
    static std::vector<Shader*> shaders;
    return shaders;
}
}  // namespace

void Shader_Register(Shader* shader) {
    // Removing first keeps one entry per shader, so registering again only moves it to the end.
    // That matters for shaders sharing a name, since Shader_FindByName returns the earliest.
    Shader_Unregister(shader);
    ShaderRegistry().push_back(shader);
}

Shader* ShaderResource_CreateWithDependencies(const LabeledArray<uint8_t>& /*bytes*/,
                                              const LabeledArray<int32_t>& /*dependencies*/) {
    constexpr uint16_t kShaderLabel = 58;
    auto* shader = new (MemoryLabel_Allocate(sizeof(Shader), alignof(Shader), kShaderLabel, __FILE__, __LINE__))
        Shader(kShaderLabel);
    Object_RegisterNewInstance(shader);
    // The shader starts on the fallback data with an error count of 1, so it is a registered
    // object from the start yet counts as unsupported in ShaderResource_WarmUp.
    shader->data = ShaderData_Fallback();
    shader->errorCount = 1;
    Shader_Register(shader);
    return shader;
}

void Shader_Unregister(Shader* shader) {
    std::vector<Shader*>& shaders = ShaderRegistry();
    std::erase(shaders, shader);
}

namespace {

// The value of tag `tagId` in the tags of pass `pass`, or false.
bool PassTagValue(const Shader* shader, int32_t pass, uint32_t tagId, int32_t* value) {
    // The tag list may be shorter than the pass list; a pass beyond it simply has no tags.
    if (pass < 0 || static_cast<size_t>(pass) >= shader->passTags.size()) return false;
    for (const auto& [key, tagValue] : shader->passTags[static_cast<size_t>(pass)])
        if (static_cast<uint32_t>(key) == tagId) {
            *value = tagValue;
            return true;
        }
    return false;
}

// With a null wanted value any value of the tag will do; otherwise the value must match too.
int32_t FirstPassWithTag(const Shader* shader, uint32_t tagId, const int32_t* wantedValue) {
    for (int32_t pass = 0; pass < shader->passes.count; ++pass) {
        int32_t value = 0;
        if (PassTagValue(shader, pass, tagId, &value) && (wantedValue == nullptr || value == *wantedValue))
            return pass;
    }
    return -1;
}

}  // namespace

// The index returned belongs to the shader in lookup->replacement, not necessarily to the one
// passed in. Without a replacement, a successful search stores this shader there, so the lookup is
// changed and a second call with it takes the replacement path.
int32_t Shader_FindShadowCasterPass(const Shader* shader, ShaderPassLookup* lookup) {
    if (shader == nullptr || lookup == nullptr) return -1;
    const Shader* replacement = lookup->replacement;
    if (replacement == nullptr) {
        const int32_t pass = lookup->tagId == 0 ? (shader->passes.count > 0 ? 0 : -1)
                                                : FirstPassWithTag(shader, lookup->tagId, nullptr);
        if (pass >= 0) lookup->replacement = shader;
        return pass;
    }
    if (lookup->tagId == 0) return replacement->passes.count > 0 ? 0 : -1;
    // The shader's own first tagged pass supplies the value to look for in the replacement. If its
    // pass 2 carries value 7 and the replacement's passes carry 3 and 7, the answer is 1.
    const int32_t own = FirstPassWithTag(shader, lookup->tagId, nullptr);
    if (own < 0) return -1;
    int32_t value = 0;
    PassTagValue(shader, own, lookup->tagId, &value);
    return FirstPassWithTag(replacement, lookup->tagId, &value);
}

Shader* Shader_FindByName(const char* name, size_t length) {
    if (name == nullptr) return nullptr;
    const std::string_view wanted(name, length);
    for (Shader* shader : ShaderRegistry())
        if (shader->name == wanted) return shader;
    return nullptr;
}

// Tags share the engine's one text-to-id table with property names: ids are
// only ever compared, and one table keeps equal texts equal everywhere.
int32_t TagId_FromText(const char* text) { return PropertyId_FromName(text); }

ORRERY_ENGINE_CLASS(Shader, ::orrery::RootClassDescriptor_Get(), 3501, kClassStored)

namespace {
EngineStatistics* g_engineStatistics = nullptr;
}  // namespace

EngineStatistics* EngineStatistics_Get() { return g_engineStatistics; }

// Hands back the previous object, so the caller can restore or dispose of it; nothing is deleted
// here.
EngineStatistics* EngineStatistics_Install(EngineStatistics* statistics) {
    return std::exchange(g_engineStatistics, statistics);
}

void LocalSwitchArray_DestroyMember(LocalSwitchArrayRecord* record) {
    if (record == nullptr) return;
    ShortStringArray_Destroy56(record->records);
    // Cleared so the record does not go on pointing at the destroyed strings.
    record->records.data = nullptr;
    record->records.count = 0;
}

}  // namespace orrery
