/*
 * Implements a material as a shader id plus its own data: a reference-counted property sheet,
 * texture ids, keyword bits, tags and disabled pass ids. Sheet writes go through
 * Material_GetWritableProperties, because copies share one sheet until either side writes. Code
 * that needs the shader calls Material_Shader, which resolves the stored id again each time and
 * answers a default when that fails. Many changes raise version, so a holder of an earlier value
 * can tell that the material moved on. Default materials are made on demand, remembered by
 * instance id and destroyed by Material_ReleaseDefaults.
 */
#include "gfx/material.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "gfx/shader_system.h"
#include "gfx/textures/builtin_resources.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {

namespace {
constexpr uint16_t kMaterialLabel = 58;
// The sheet's kind of integer properties.
constexpr int kMaterialIntegerKind = 1;
}  // namespace

Material::Material(uint16_t label) : EngineObject(label) {
    ShortString_InitWithLabel(name, kMemoryLabelString);
    LabeledArray_Init(nameListA, kMemoryLabelString);
    LabeledArray_Init(nameListB, kMemoryLabelString);
    shared = new (MemoryLabel_Allocate(sizeof(MaterialSharedBlock), alignof(MaterialSharedBlock), label,
                                       __FILE__, __LINE__)) MaterialSharedBlock(label);
}

Material::~Material() {
    OwningArray_Destroy(nameListA);
    OwningArray_Destroy(nameListB);
    // The destructor gives up only this material's references. A shared block handed out by
    // Material_AcquireShared, or a sheet shared with a copy, lives on until its last holder
    // releases it.
    if (shared) RefCounted_Release(&shared->refHeader);
    if (properties.sheet != nullptr) RefCounted_Release(&properties.sheet->refHeader);
    ShortString_Destroy(textBlock.textTarget.text);
    ShortString_Destroy(name);
}

// A null text is stored as the empty name.
void Material::SetName(const char* text) { ShortString_AssignCString(name, text != nullptr ? text : ""); }

RefCountedHeader* Material_AcquireShared(Material* material) {
    // The reference is taken for the caller, who has to release it; that is what lets the block
    // outlive the material.
    RefCounted_Retain(&material->shared->refHeader);
    return &material->shared->refHeader;
}

// An id of 0, an id that no longer resolves and an id of some other kind of object all end at the
// default. Since no pointer is kept in the material, a destroyed shader is noticed at the next
// call.
Shader* Material_Shader(const Material* material) {
    if (material->shaderId != 0) {
        if (EngineObject* object = ResolveInstanceId(&material->shaderId)) {
            if (auto* shader = dynamic_cast<Shader*>(object)) return shader;
        }
    }
    return DefaultObject_Get();
}

Material* Material_CreateFromShader(Shader* shader) { return Material_CreateFrom(shader, 0); }

Material* Material_CreateFrom(Shader* shader, uint32_t /*flags*/) {
    auto* material =
        new (MemoryLabel_Allocate(sizeof(Material), alignof(Material), kMaterialLabel, __FILE__, __LINE__))
            Material(kMaterialLabel);
    // Registration comes first so that the material has its instance id by the time it is
    // returned; MakeDefault stores that id.
    Object_RegisterNewInstance(material);
    Material_SetShader(material, shader);
    return material;
}

void Material_SetTextureHandle(Material* material, int32_t propertyId, uint32_t handle) {
    PropertySheet_SetTextureHandle(Material_GetWritableProperties(material, 0)->sheet, propertyId, handle);
    Material_OnPropertyChanged(material, propertyId);
}

namespace {
// Instance ids, not pointers: a script may destroy a default material.
int32_t g_defaultMaterialIds[3] = {0, 0, 0};

// Gives null for a slot never filled, for a material destroyed since, and for an id that names
// something else. The getters take null as the sign to make a new one. The kind must be 0 to 2, as
// it indexes the array directly.
Material* CachedDefault(int32_t kind) {
    const int32_t id = g_defaultMaterialIds[kind];
    return id != 0 ? dynamic_cast<Material*>(ResolveInstanceId(&id)) : nullptr;
}

Shader* BuiltinShader(const char* name) {
    auto* object = static_cast<EngineObject*>(BuiltinResources_Find(name, std::strlen(name)));
    // The cast gives null both for a name that was not found and for an object that is not a
    // shader, so either case ends at the fallback.
    auto* shader = dynamic_cast<Shader*>(object);
    return shader != nullptr ? shader : ShaderResource_GetFallback();
}

Material* MakeDefault(int32_t kind, Shader* shader, uint32_t flags) {
    // The fallback is a static object, not an instance: a material of it keeps
    // shader id 0 (which answers the fallback) rather than registering it.
    Material* made = Material_CreateFrom(shader == ShaderResource_GetFallback() ? nullptr : shader, flags);
    g_defaultMaterialIds[kind] = made->instanceId;
    return made;
}
}  // namespace

Material* Material_GetEngineDefault() {
    if (Material* cached = CachedDefault(0)) return cached;
    return MakeDefault(0, ShaderResource_GetFallback(), 0);
}

Material* Material_GetBuiltinDefault(int32_t kind) {
    if (kind == 0) return Material_GetEngineDefault();
    // Other kinds are turned away here, before CachedDefault would index past the three slots.
    if (kind != 1 && kind != 2) return nullptr;
    if (Material* cached = CachedDefault(kind)) return cached;
    return MakeDefault(kind, BuiltinShader(kind == 1 ? kMaterialDefaultShaderB : kMaterialDefaultShaderC),
                       kMaterialBuiltinDefaultFlags);
}

void Material_ReleaseDefaults() {
    for (int32_t kind = 0; kind < 3; ++kind) {
        if (Material* made = CachedDefault(kind)) Object_Destroy(made);
        // The slot is cleared even when its material was already gone, so a later getter starts
        // afresh and makes a new default.
        g_defaultMaterialIds[kind] = 0;
    }
}

// Creation with a null shader leaves shader id 0, which is then overwritten by the source's id.
// The copy keeps its own instance id and its own version count.
Material* Material_CreateCopyOf(const Material* source, uint32_t flags) {
    // The source's shader id as it stands: an unresolved one stays so.
    Material* copy = Material_CreateFrom(nullptr, flags);
    copy->SetName(source->GetName());
    copy->shaderId = source->shaderId;
    copy->sortValue = source->sortValue;
    copy->entryCount = source->entryCount;
    copy->savedIntegers = source->savedIntegers;
    copy->flagC = source->flagC;
    copy->flagB = source->flagB;
    copy->integerA = source->integerA;
    copy->textures = source->textures;
    copy->enabledKeywords = source->enabledKeywords;
    copy->disabledPassTags = source->disabledPassTags;
    copy->tags = source->tags;
    OwningArray_AssignRange(copy->nameListA, source->nameListA.begin(), source->nameListA.end());
    OwningArray_AssignRange(copy->nameListB, source->nameListB.begin(), source->nameListB.end());
    // The copy shares the values until either side writes.
    copy->properties.sheet = source->properties.sheet;
    // Both materials release the sheet in their destructors, so the copy needs a reference of its
    // own.
    if (copy->properties.sheet != nullptr) RefCounted_Retain(&copy->properties.sheet->refHeader);
    return copy;
}

// Call this before each write and use the sheet it returns. A sheet pointer fetched earlier may be
// the one still shared with a copy, and writing through it would change both materials.
MaterialProperties* Material_GetWritableProperties(Material* material, int32_t /*reason*/) {
    PropertySheet_MakeUnique(&material->properties.sheet, kMaterialLabel);
    return &material->properties;
}

void Material_OnShaderChanged(Material* material) { ++material->version; }

void Material_OnPropertyChanged(Material* material, int32_t /*propertyId*/) { ++material->version; }

// A sortValue of 0 or more is the material's own order, so 0 counts as set; a negative one such as
// -1 defers to the shader's default.
int32_t Material_GetOrder(const Material* material) {
    return material->sortValue >= 0 ? material->sortValue : ShaderResource_DefaultOrder(Material_Shader(material));
}

// A missing sheet, a missing property and an empty value all read as 0, so the result does not
// tell a stored 0 from an absent property.
int32_t Material_GetIntegerProperty(const Material* material, int32_t propertyId) {
    const PropertySheet* sheet = material->properties.sheet;
    if (sheet == nullptr) return 0;
    PropertyValuesView values{};
    PropertySheet_FindValues(sheet, &values, propertyId, kMaterialIntegerKind);
    if (values.data == nullptr || values.count == 0) return 0;
    int32_t value = 0;
    std::memcpy(&value, values.data, sizeof value);
    return value;
}

void Material_StoreInteger(Material* material, int32_t propertyId, int32_t value) {
    PropertySheet* sheet = Material_GetWritableProperties(material, 2)->sheet;
    // The search runs on the writable sheet, since an index is only meaningful for the sheet it
    // came from. A negative index means the id is absent and one value is added for it; if adding
    // also gives a negative index, nothing is stored.
    int64_t index = SortedIndexRange_Find(sheet, propertyId, kMaterialIntegerKind);
    if (index < 0) index = PropertySheet_AddProperty(sheet, propertyId, kMaterialIntegerKind, 1);
    if (index < 0) return;
    PropertyValuesView values{};
    PropertySheet_ValuesAt(sheet, &values, index, kMaterialIntegerKind);
    if (values.data != nullptr) std::memcpy(values.data, &value, sizeof value);
}

namespace {
// Guards the switch functions: an index counts only below the size of the shader's switch space,
// so the bit vector cannot grow beyond what that shader can use.
bool InSpace(const Shader* shader, uint16_t index) { return index < ShaderSystem_SwitchSpace(*shader); }

// Switches are packed 64 to a word: index 70 falls in word 1, bit 6, and a vector of one word
// first grows to two. New words start at zero, so the other switches they hold read as off. The
// index must have passed InSpace already.
void StoreSwitch(Material* material, uint16_t index, bool enabled) {
    const size_t word = index / 64;
    if (material->enabledKeywords.size() <= word) material->enabledKeywords.resize(word + 1, 0);
    const uint64_t bit = uint64_t{1} << (index % 64);
    material->enabledKeywords[word] = enabled ? material->enabledKeywords[word] | bit
                                              : material->enabledKeywords[word] & ~bit;
    ++material->version;
}
}  // namespace

// The bound comes from the shader the caller passes, which need not be the material's own;
// Material_SetLocalSwitch checks against the material's shader instead.
void Material_EnableLocalSwitch(Material* material, const Shader* shader, uint16_t index) {
    if (InSpace(shader, index)) StoreSwitch(material, index, true);
}

void Material_DisableLocalSwitch(Material* material, const Shader* shader, uint16_t index) {
    if (InSpace(shader, index)) StoreSwitch(material, index, false);
}

void Material_SetLocalSwitch(Material* material, uint16_t index, bool enabled) {
    if (InSpace(Material_Shader(material), index)) StoreSwitch(material, index, enabled);
}

bool Material_IsLocalSwitchOn(const Material* material, const Shader* shader, uint16_t index) {
    if (!InSpace(shader, index)) return false;
    const size_t word = index / 64;
    // A word that was never stored means off, so the size test has to come before the read.
    return word < material->enabledKeywords.size() && ((material->enabledKeywords[word] >> (index % 64)) & 1u) != 0;
}

// Appends one record for each switch that is on, in index order, keeping what out already holds.
// Each record points into the shader's switch space, so it must not be used after the shader is
// gone.
void Material_CollectLocalSwitches(LabeledArray<LocalSwitchRecord>* out, const Material* material,
                                   MemoryLabel nameLabel) {
    const Shader* shader = Material_Shader(material);
    const uint32_t space = ShaderSystem_SwitchSpace(*shader);
    for (uint32_t index = 0; index < space; ++index) {
        const size_t word = index / 64;
        // Indices only rise, so once the words run out no later switch can be on.
        if (word >= material->enabledKeywords.size()) break;
        if ((material->enabledKeywords[word] >> (index % 64) & 1u) == 0) continue;
        LocalSwitchRecord* record = LabeledArray_EmplaceBack(*out);
        record->space = &shader->switchSpace;
        record->index = static_cast<int32_t>(index);
        // The name is initialised before the search, so a switch without a matching keyword still
        // yields a record, with an empty name.
        ShortString_InitWithLabel(record->name, nameLabel);
        for (const auto& [name, at] : shader->keywords)
            if (at == index) {
                ShortString_Assign(record->name, name.data(), name.size());
                break;
            }
    }
}

// The result is wider than the 16-bit index so that -1 can mean not found without clashing with a
// real index. A keyword whose index lies outside the switch space counts as not found too.
int32_t Material_FindLocalSwitch(const Material* material, const ShortString* name) {
    const Shader* shader = Material_Shader(material);
    const std::string_view text(ShortString_CStr(*name), ShortString_Size(*name));
    for (const auto& [keyword, index] : shader->keywords)
        if (keyword == text && InSpace(shader, index)) return index;
    return -1;
}

void Material_EnableLocalSwitchByName(Material* material, const ShortString* name) {
    const int32_t index = Material_FindLocalSwitch(material, name);
    if (index >= 0) StoreSwitch(material, static_cast<uint16_t>(index), true);
}

void Material_DisableLocalSwitchByName(Material* material, const ShortString* name) {
    const int32_t index = Material_FindLocalSwitch(material, name);
    if (index >= 0) StoreSwitch(material, static_cast<uint16_t>(index), false);
}

bool Material_IsLocalSwitchOnByName(const Material* material, const ShortString* name) {
    const int32_t index = Material_FindLocalSwitch(material, name);
    return index >= 0 && Material_IsLocalSwitchOn(material, Material_Shader(material), static_cast<uint16_t>(index));
}

// Meant to run before the property copies below, which read the source without a null test of
// their own. With both materials null, both messages are logged, the source's first.
bool Material_CheckPair(const Material* target, const Material* source) {
    if (source == nullptr) {
        LogReport_Simple("The material to copy from is null or destroyed.", __FILE__, __LINE__);
        if (target == nullptr) LogReport_Simple("The material to copy into is null or destroyed.", __FILE__, __LINE__);
        return false;
    }
    if (target == nullptr) {
        LogReport_Simple("The material to copy into is null or destroyed.", __FILE__, __LINE__);
        return false;
    }
    return true;
}

void Material_CopyAllPropertiesFrom(Material* target, const Material* source) {
    if (target == source) return;
    PropertySheet* sheet = Material_GetWritableProperties(target, 3)->sheet;
    if (sheet == nullptr) return;
    // A source without a sheet has no properties, so copying everything from it means emptying the
    // target.
    if (source->properties.sheet != nullptr)
        PropertySheet_Assign(sheet, source->properties.sheet);
    else
        PropertySheet_Clear(sheet);
    Material_OnPropertyChanged(target, kPropertyNameNone);
}

// Walks the target's entries and overwrites those whose id the source also has. No entry is added
// or removed, so properties found only in the source are left out, and those found only in the
// target keep their values.
void Material_CopySharedPropertiesFrom(Material* target, const Material* source) {
    if (target == source || source->properties.sheet == nullptr) return;
    PropertySheet* sheet = Material_GetWritableProperties(target, 3)->sheet;
    if (sheet == nullptr) return;
    const PropertySheet* from = source->properties.sheet;
    // Textures keep their own: their values name entries of the sheet they
    // sit in, which differ between the two sheets.
    for (int kind : {kPropertyKindFloat, kPropertyKindInteger, kPropertyKindVector, kPropertyKindMatrix}) {
        // Entries are grouped by kind: those of one kind run from its kindStart up to, but not
        // including, the next kind's.
        for (int64_t i = sheet->kindStart[kind]; i < sheet->kindStart[kind + 1]; ++i) {
            PropertyValuesView to{}, values{};
            PropertySheet_ValuesAt(sheet, &to, i, kind);
            PropertySheet_FindValues(from, &values, sheet->names.data[i], kind);
            if (to.data == nullptr || values.data == nullptr) continue;
            // Arrays may differ in length, so the shorter one decides: with 4 values here and 2 in
            // the source, the first 2 are overwritten and the last 2 stay.
            const uint64_t n = std::min(to.count, values.count);
            std::memcpy(to.data, values.data, n * PropertyKind_ValueSize(kind));
        }
    }
    Material_OnPropertyChanged(target, kPropertyNameNone);
}

namespace {
// The first entryCount ids or values of the saved integers, zeros after.
template <class Pick>
void FillEntries(const Material* material, int32_t* out, Pick pick) {
    // The out array must have room for Material_EntryCount integers, however few were saved. With
    // a count of 4 and saved pairs 10:1 and 20:2, the A variant writes 10, 20, 0, 0 and the B
    // variant 1, 2, 0, 0, so slots of the two arrays correspond.
    const int32_t count = Material_EntryCount(material);
    auto saved = material->savedIntegers.begin();
    for (int32_t i = 0; i < count; ++i) {
        out[i] = saved != material->savedIntegers.end() ? pick(*saved) : 0;
        if (saved != material->savedIntegers.end()) ++saved;
    }
}
}  // namespace

void Material_FillEntriesA(const Material* material, int32_t* out) {
    FillEntries(material, out, [](const std::pair<const int32_t, int32_t>& entry) { return entry.first; });
}

void Material_FillEntriesB(const Material* material, int32_t* out) {
    FillEntries(material, out, [](const std::pair<const int32_t, int32_t>& entry) { return entry.second; });
}

uint32_t Material_PassOperation(Material* material, int32_t pass) {
    const Shader* shader = Material_Shader(material);
    const ShaderData* data = shader->data;
    // The pass is checked against the active technique's count first; Material_SetPass then
    // applies its own limits to the same number.
    if (pass < 0 || pass >= ShaderResource_PassCount(data, data->activeTechnique)) return kPassStateNotApplicable;
    return Material_SetPass(material, shader, pass);
}

// Appends to out, giving each new string out's own label. An id without text still adds an empty
// name, so the appended names stay in step with the sheet's entries of that kind.
void Material_GetNamesOfKind(const Material* material, LabeledArray<ShortString>* out, int32_t kind) {
    const PropertySheet* sheet = material->properties.sheet;
    if (sheet == nullptr || kind < 0 || kind >= kPropertyKindCount) return;
    for (int64_t i = sheet->kindStart[kind]; i < sheet->kindStart[kind + 1]; ++i) {
        ShortString* name = LabeledArray_EmplaceBack(*out);
        ShortString_InitWithLabel(*name, out->label);
        const char* text = PropertyName_ToString(&sheet->names.data[i]);
        ShortString_AssignCString(*name, text != nullptr ? text : "");
    }
}

void Material_AssignNameList(Material* material, const LabeledArray<ShortString>& names) {
    OwningArray_AssignRange(material->nameListA, names.begin(), names.end());
}

// The returned pointer leads into the shader's own text, so it must not be kept beyond the life of
// that shader or a change to its texts.
const char* Material_GetTextAt(const Material* material, int32_t value) {
    for (const auto& [key, text] : Material_Shader(material)->entryTexts.texts)
        if (key == value) return text.c_str();
    return nullptr;
}

// Only disabled ids are listed, so an id never mentioned counts as enabled. The search before
// adding keeps an id from being listed twice, which matters because enabling erases a single
// entry. The version rises even when the state was already as asked.
void Material_SetNameEnabled(Material* material, int32_t id, bool enabled) {
    std::vector<int32_t>& disabled = material->disabledPassTags;
    const auto at = std::find(disabled.begin(), disabled.end(), id);
    if (enabled && at != disabled.end()) disabled.erase(at);
    if (!enabled && at == disabled.end()) disabled.push_back(id);
    ++material->version;
}

bool Material_IsNameEnabled(const Material* material, int32_t id) {
    const std::vector<int32_t>& disabled = material->disabledPassTags;
    return std::find(disabled.begin(), disabled.end(), id) == disabled.end();
}

void Material_SetTagValue(Material* material, const ShortString* key, const ShortString* value) {
    const int32_t keyId = TagId_FromText(ShortString_CStr(*key));
    const int32_t valueId = TagId_FromText(ShortString_CStr(*value));
    // An existing key has its value replaced in place, so setting a key twice leaves one entry,
    // the one Material_FindTag will find.
    for (auto& [tagKey, tagValue] : material->tags)
        if (tagKey == keyId) {
            tagValue = valueId;
            return;
        }
    material->tags.emplace_back(keyId, valueId);
}

// The material's own tag wins over the shader's. A key stored here with kTagNone as its value also
// ends the search, so the shader is not asked.
int32_t Material_FindTag(const Material* material, int32_t key, bool searchShader) {
    for (const auto& [tagKey, tagValue] : material->tags)
        if (tagKey == key) return tagValue;
    return searchShader ? Material_GetTag(material, key) : kTagNone;
}

namespace {
// Blends every value of `kind` the sheet shares with both ends.
void LerpKind(PropertySheet* sheet, const PropertySheet* a, const PropertySheet* b, int kind, float t) {
    const int64_t begin = sheet->kindStart[kind];
    const int64_t end = sheet->kindStart[kind + 1];
    for (int64_t i = begin; i < end; ++i) {
        const int32_t id = sheet->names.data[i];
        PropertyValuesView to{}, from{}, toward{};
        PropertySheet_ValuesAt(sheet, &to, i, kind);
        PropertySheet_FindValues(a, &from, id, kind);
        PropertySheet_FindValues(b, &toward, id, kind);
        // A property that either end lacks keeps the value it has in the target sheet.
        if (to.data == nullptr || from.data == nullptr || toward.data == nullptr) continue;
        // Turns a number of values into a number of floats: two vectors of 16 bytes each give 2 *
        // 16 / 4 = 8. The smallest of the three counts is used, so no array is read or written
        // past its end.
        const uint64_t floats = std::min({to.count, from.count, toward.count}) * PropertyKind_ValueSize(kind) /
                                sizeof(float);
        auto* out = reinterpret_cast<float*>(to.data);
        const auto* x = reinterpret_cast<const float*>(from.data);
        const auto* y = reinterpret_cast<const float*>(toward.data);
        // The factor is not clamped: from 2 to 4, a t of 0.5 gives 3 and a t of 1.5 gives 5. The
        // target may also be one of the ends, because both inputs of a float are read before it is
        // written.
        for (uint64_t f = 0; f < floats; ++f) out[f] = x[f] + (y[f] - x[f]) * t;
    }
}
}  // namespace

void Material_LerpProperties(Material* material, const Material* a, const Material* b, float t) {
    PropertySheet* sheet = Material_GetWritableProperties(material, 3)->sheet;
    if (sheet == nullptr || a->properties.sheet == nullptr || b->properties.sheet == nullptr) return;
    LerpKind(sheet, a->properties.sheet, b->properties.sheet, kPropertyKindFloat, t);
    LerpKind(sheet, a->properties.sheet, b->properties.sheet, kPropertyKindVector, t);
    Material_OnPropertyChanged(material, kPropertyNameNone);
}

void Material_SetShader(Material* material, Shader* shader) {
    // The fallback is a static object that shutdown must never free: shader
    // id 0 answers it, so it is not made an instance.
    if (shader == ShaderResource_GetFallback()) shader = nullptr;
    // An id of 0 would read back as the default shader, so a shader without an id has to be
    // registered before its id is stored.
    if (shader != nullptr && shader->instanceId == 0) Object_RegisterNewInstance(shader);
    material->shaderId = shader != nullptr ? shader->instanceId : 0;
    ++material->version;
}

namespace {
template <class T>
void SetProperty(Material* material, std::vector<std::pair<int32_t, T>>& values, int32_t propertyId,
                 T value) {
    // Raised ahead of the search so that both the replacing and the adding path count as a change,
    // even when the value is the same.
    ++material->version;
    for (auto& [id, v] : values)
        if (id == propertyId) {
            v = value;
            return;
        }
    values.emplace_back(propertyId, value);
}
}  // namespace

void Material_SetFloat(Material* material, int32_t propertyId, float value) {
    if (PropertySheet* sheet = Material_GetWritableProperties(material, 2)->sheet)
        PropertySheet_SetFloat(sheet, propertyId, value, 0);
    ++material->version;
}

void Material_SetVector(Material* material, int32_t propertyId, const float* value4) {
    if (PropertySheet* sheet = Material_GetWritableProperties(material, 2)->sheet)
        PropertySheet_SetVector(sheet, propertyId, value4, 0);
    ++material->version;
}

// A null shader means the material's own, so the material may be null only when a shader is given.
// The keyword refresh happens before the pass is checked, and so also takes place for a pass that
// is then refused.
uint32_t Material_SetPass(Material* material, const Shader* shader, int32_t pass) {
    if (shader == nullptr) shader = Material_Shader(material);
    if (shader == nullptr) return kPassStateNotApplicable;
    if (material != nullptr && (shader->flagByte & kShaderFlagRefreshKeywords) != 0)
        Material_RefreshKeywords(material);
    // A negative count becomes 0, which refuses every pass, and a large one is cut to
    // kMaterialPassLimit. This bound has to hold before passKinds and states are indexed below.
    const int32_t passes = std::clamp(shader->passes.count, 0, kMaterialPassLimit);
    if (pass < 0 || pass >= passes || shader->passKinds[pass] != 0) return kPassStateNotApplicable;
    return shader->passes.states[pass];
}

// A null texture stores id 0, which Material_GetTextureId also returns for a property never set,
// so readers see no difference between the two.
void Material_SetTexture(Material* material, int32_t propertyId, const EngineObject* texture) {
    SetProperty(material, material->textures, propertyId, texture != nullptr ? texture->instanceId : 0);
}

int32_t Material_GetTextureId(const Material* material, int32_t propertyId) {
    for (const auto& [id, texture] : material->textures)
        if (id == propertyId) return texture;
    return 0;
}

uint32_t Material_GetVersion(const Material* material) { return material->version; }

float Material_GetFloat(const Material* material, int32_t propertyId, float fallback) {
    const PropertySheet* sheet = material->properties.sheet;
    if (sheet == nullptr) return fallback;
    PropertyValuesView values{};
    PropertySheet_FindValues(sheet, &values, propertyId, kPropertyKindFloat);
    if (values.data == nullptr || values.count == 0) return fallback;
    float value = 0.0f;
    // Copying the bytes reads the float without assuming anything about the alignment or type of
    // the sheet's storage.
    std::memcpy(&value, values.data, sizeof value);
    return value;
}

void Material_RefreshKeywords(Material* material) { ++material->keywordRefreshes; }

void Material_AssignLocalSwitches(Material* material, const SwitchBits& set) {
    std::vector<uint64_t>& words = material->enabledKeywords;
    // Rounds up to whole words: 64 bits need 1 word, 65 need 2, and 0 leaves the vector empty.
    // Assigning zeros also drops all earlier switches, so only bits in the given set are on
    // afterwards.
    words.assign((set.BitCount() + 63) / 64, 0);
    for (uint32_t i = 0; i < set.BitCount(); ++i)
        if (set.Test(i)) words[i / 64] |= uint64_t{1} << (i % 64);
}

void Material_ApplySwitches(Material* material) {
    Material_RefreshKeywords(material);
    ++material->version;
}

void Material_SetTextureProperty(Material* material, int32_t propertyId, uint32_t textureId, int32_t) {
    // Ids are kept signed in the list that Material_SetTexture also writes, so the later call of
    // either wins. The cast back in Material_GetTextureProperty restores ids above the signed
    // range.
    SetProperty(material, material->textures, propertyId, static_cast<int32_t>(textureId));
}

uint32_t Material_GetTextureProperty(const Material* material, int32_t propertyId) {
    return static_cast<uint32_t>(Material_GetTextureId(material, propertyId));
}

// Looks only at the shader's tags; Material_FindTag is the way to include the material's own.
int32_t Material_GetTag(const Material* material, int32_t key) {
    if (material == nullptr) return kTagNone;
    for (const auto& [tag, value] : Material_Shader(material)->tags)
        if (tag == key) return value;
    return kTagNone;
}

namespace {
// Copies the id's first value of kind, else `fallback`, `bytes` long.
void ReadFirstValue(const Material* material, int32_t propertyId, int kind, const float* fallback, void* out,
                    size_t bytes) {
    PropertyValuesView values{nullptr, 0};
    if (material->properties.sheet != nullptr)
        PropertySheet_FindValues(material->properties.sheet, &values, propertyId, kind);
    // Both possible sources must hold at least the requested number of bytes. The callers below
    // ask for 16, one vector of four floats, and pass a default of that shape.
    std::memcpy(out, values.data != nullptr && values.count != 0 ? values.data : fallback, bytes);
}
}  // namespace

Material* MaterialLike_GetSingleton() { return Material_GetEngineDefault(); }

// Only selector 3 has a block here, and callers must expect null for others. The block is part of
// the material, so the pointer ends with it.
MaterialTextBlock* MaterialLike_GetBlock(Material* material, int32_t selector) {
    return selector == 3 ? &material->textBlock : nullptr;
}

void MaterialLike_GetVectorValue(const Material* material, float* out4, int32_t propertyId) {
    ReadFirstValue(material, propertyId, kPropertyKindVector, kPropertyDefaultVector, out4, 16);
}

int32_t MaterialLike_TextureTransformId(int32_t propertyId) {
    ShortString name;
    ShortString_InitDefault(name);
    PropertyName_FromId(&name, propertyId);
    // The text is copied before the short string is destroyed, since the C string belongs to it.
    // The suffix then names the companion property: _MainTex becomes _MainTex_ST.
    std::string text = ShortString_CStr(name);
    ShortString_Destroy(name);
    text += "_ST";
    int32_t id = 0;
    PropertyName_ToId(&id, text.c_str(), text.size());
    return id;
}

void MaterialLike_GetTextureTransformValue(const Material* material, float* out4, int32_t propertyId) {
    ReadFirstValue(material, MaterialLike_TextureTransformId(propertyId), kPropertyKindVector,
                   kTextureTransformDefault, out4, 16);
}

void MaterialLike_SetTextureTransformValue(Material* material, int32_t propertyId, const float* scale2,
                                           const float* offset2) {
    // Scale and offset share one vector, scale first: a scale of 2, 3 with an offset of 0.5, 0 is
    // stored as 2, 3, 0.5, 0. Material readers get the four floats back in this order.
    const float value[4] = {scale2[0], scale2[1], offset2[0], offset2[1]};
    const int32_t id = MaterialLike_TextureTransformId(propertyId);
    if (PropertySheet* sheet = MaterialLike_GetWritableSheet(material, 2)) PropertySheet_SetVector(sheet, id, value, 0);
    MaterialLike_NotifyPropertyChanged(material, propertyId);
}

PropertySheet* MaterialLike_GetWritableSheet(Material* material, int32_t reason) {
    return Material_GetWritableProperties(material, reason)->sheet;
}

void MaterialLike_NotifyPropertyChanged(Material* material, int32_t propertyId) {
    Material_OnPropertyChanged(material, propertyId);
}

ORRERY_ENGINE_CLASS(Material, ::orrery::RootClassDescriptor_Get(), 3502, kClassStored)

}  // namespace orrery
