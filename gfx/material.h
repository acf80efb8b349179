// Materials: a shader, an order, property values and switch state, with
// the block that draws share by reference.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "gfx/shader_resource.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The block of a material that draws share by reference.
class MaterialSharedBlock : public RefCountedObject {
public:
    explicit MaterialSharedBlock(uint16_t label) : RefCountedObject(label) {}
};

class PropertySheet;

// The property values of a material: the sheet is shared with copies until
// one of them writes (Material_GetWritableProperties).
struct MaterialProperties {
    PropertySheet* sheet = nullptr;  // one reference held
    uint8_t dirty = 0;
};

// A text an object shows, which the engine replaces as a whole.
struct TextTarget {
    ShortString text;
};
// The part of a material that takes a text.
struct MaterialTextBlock {
    TextTarget textTarget;
};

struct MaterialDataBlock;

class Material : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit Material(uint16_t label);
    ~Material() override;
    const char* GetName() const override { return ShortString_CStr(name); }
    void SetName(const char* text) override;
    int32_t sortValue = -1;  // the order value; < 0: the shader's default order
    int32_t shaderId = 0;
    int32_t entryCount = 0;
    std::map<int32_t, int32_t> savedIntegers;  // integer values kept with the material
    uint8_t flagC = 0;                          // set only by the engine
    uint8_t flagB = 0;                          // 0 or 1
    int32_t integerA = 0;
    MaterialProperties properties;
    LabeledArray<ShortString> nameListA;
    LabeledArray<ShortString> nameListB;
    // The material's own tags {key id, value id}, found before its shader's.
    std::vector<std::pair<int32_t, int32_t>> tags;
    MaterialSharedBlock* shared = nullptr;  // one reference held
    int32_t keywordRefreshes = 0;
    std::vector<uint64_t> enabledKeywords;  // bit i: keyword index i is on
    std::vector<int32_t> disabledPassTags;  // ids of the pass tags switched off for this material
    // Texture properties by id: the texture's instance id (0: none), in the
    // order first set.
    std::vector<std::pair<int32_t, int32_t>> textures;
    uint32_t version = 0;  // raised by every change of the material's shader or properties
    MaterialTextBlock textBlock;
    // What the material's named slots resolve through (see
    // render/material_slot_lookup.h): the instance id of its definition
    // object, and the data block the render side built for it (not owned
    // here; null until built).
    int32_t definitionId = 0;
    MaterialDataBlock* dataBlock = nullptr;
    ShortString name;
};

ClassRecord* Material_Class();

// The shader used where a material's shader does not resolve.
inline Shader* ShaderResource_GetFallback() { return DefaultObject_Get(); }

// A new material of the shader with the creation flags (0 for scripts'),
// registered as a run-time instance.
Material* Material_CreateFrom(Shader* shader, uint32_t flags);
// A new material with the source's shader, order, fields and values.
Material* Material_CreateCopyOf(const Material* source, uint32_t flags);
// The material's properties, made writable (its sheet no longer shared);
// the reason says which kind of change follows.
MaterialProperties* Material_GetWritableProperties(Material* material, int32_t reason);
void Material_OnShaderChanged(Material* material);
void Material_OnPropertyChanged(Material* material, int32_t propertyId);
// The order the material draws in: its own when set, else its shader's.
int32_t Material_GetOrder(const Material* material);
// The integer property, 0 when absent.
int32_t Material_GetIntegerProperty(const Material* material, int32_t propertyId);
// Stores the integer in the sheet (adding the property when absent).
void Material_StoreInteger(Material* material, int32_t propertyId, int32_t value);
// The material's sheet values blended from a's to b's by t: floats and
// vectors present in both; the others keep their values.
void Material_LerpProperties(Material* material, const Material* a, const Material* b, float t);
// Local switches: bit i of enabledKeywords is switch i of the shader's
// space. Enable, disable and the test ignore an index outside the shader's
// space; set checks it against the material's shader (the fallback when it
// does not resolve).
void Material_EnableLocalSwitch(Material* material, const Shader* shader, uint16_t index);
void Material_DisableLocalSwitch(Material* material, const Shader* shader, uint16_t index);
void Material_SetLocalSwitch(Material* material, uint16_t index, bool enabled);
bool Material_IsLocalSwitchOn(const Material* material, const Shader* shader, uint16_t index);
// The material's local switches become exactly the set's (bit i: switch i
// of its shader's space); then the change is applied: the material's
// keywords are refreshed and its version raised.
class SwitchBits;
void Material_AssignLocalSwitches(Material* material, const SwitchBits& set);
void Material_ApplySwitches(Material* material);
// The material's switches that are on, in index order, as records of its
// shader's space (the fallback when the shader does not resolve) with the
// shader's name of each (empty when it has none); names under nameLabel.
void Material_CollectLocalSwitches(LabeledArray<LocalSwitchRecord>* out, const Material* material,
                                   MemoryLabel nameLabel);
// The names of the material's properties of the kind, in the sheet's order;
// none for a kind outside the sheet's kinds.
void Material_GetNamesOfKind(const Material* material, LabeledArray<ShortString>* out, int32_t kind);
// Scripts set the material's first name list: it becomes copies of the
// names, in order. The second list is the engine's own and is kept.
void Material_AssignNameList(Material* material, const LabeledArray<ShortString>& names);
// The text the material's shader (the fallback when it does not resolve)
// answers for the value, null when it has none; valid while the shader lives.
const char* Material_GetTextAt(const Material* material, int32_t value);
// Names switched off for the material, by property-name id (the pass tags
// its passes skip); a name never switched off is on.
void Material_SetNameEnabled(Material* material, int32_t id, bool enabled);
bool Material_IsNameEnabled(const Material* material, int32_t id);
// The material's own tag; the key and value are texts.
void Material_SetTagValue(Material* material, const ShortString* key, const ShortString* value);
// The value id of the tag: the material's own, then (when asked) its
// shader's; kTagNone when neither has it.
int32_t Material_FindTag(const Material* material, int32_t key, bool searchShader);

// The texture's graphics handle (0: none) under the id's texture value; the
// change is then announced.
void Material_SetTextureHandle(Material* material, int32_t propertyId, uint32_t handle);

// Copying between materials. CheckPair answers whether both are there and
// logs what is missing: a null source (then also a null target), or a null
// target. CopyAll makes the target's values those of the source (every
// kind, in the source's layout); CopyShared copies the source's values only
// into the properties the target already has with the same kind (as many
// elements as both hold), leaving the others. Either announces the change.
bool Material_CheckPair(const Material* target, const Material* source);
void Material_CopyAllPropertiesFrom(Material* target, const Material* source);
void Material_CopySharedPropertiesFrom(Material* target, const Material* source);

// The material's entries, entryCount of them: the ids (A) or the values (B)
// of its saved integers in id order; an entry past the saved ones is 0.
// `out` holds room for entryCount elements (none for a negative count).
inline int32_t Material_EntryCount(const Material* material) {
    return material->entryCount > 0 ? material->entryCount : 0;
}
void Material_FillEntriesA(const Material* material, int32_t* out);
void Material_FillEntriesB(const Material* material, int32_t* out);

// The pass of the active technique of the material's shader (the fallback
// when it does not resolve) set up for drawing as Material_SetPass does; a
// pass index outside that technique answers kPassStateNotApplicable and
// sets nothing up.
uint32_t Material_PassOperation(Material* material, int32_t pass);

// Local switches by the name the material's shader (the fallback when it
// does not resolve) gives them: the index of the name in the shader's
// switch space, -1 for a name it does not have; enabling, disabling and the
// test of a name the shader lacks do nothing and answer false.
int32_t Material_FindLocalSwitch(const Material* material, const ShortString* name);
void Material_EnableLocalSwitchByName(Material* material, const ShortString* name);
void Material_DisableLocalSwitchByName(Material* material, const ShortString* name);
bool Material_IsLocalSwitchOnByName(const Material* material, const ShortString* name);

// The engine's default materials, made on first use and kept until the
// graphics module shuts down; a default that was destroyed is made again.
// Kind 0 is the engine default (of the fallback shader); kinds 1 and 2 are
// made from their built-in shaders (the fallback when one is not
// registered) with flags kMaterialBuiltinDefaultFlags. Null for another kind.
inline constexpr uint32_t kMaterialBuiltinDefaultFlags = 61;
inline constexpr const char kMaterialDefaultShaderB[] = "Builtin/DefaultMaterialB";
inline constexpr const char kMaterialDefaultShaderC[] = "Builtin/DefaultMaterialC";
static_assert(sizeof(kMaterialDefaultShaderB) - 1 <= 25 && sizeof(kMaterialDefaultShaderC) - 1 <= 51);
Material* Material_GetEngineDefault();
Material* Material_GetBuiltinDefault(int32_t kind);
void Material_ReleaseDefaults();

// The largest interpolation factor a blend accepts.
inline constexpr float kMaterialLerpLimit = 1.0f;

// The shared block with its count raised.
RefCountedHeader* Material_AcquireShared(Material* material);
// The material's shader, or the default object when it does not resolve.
Shader* Material_Shader(const Material* material);
// A new material of the shader, registered as a run-time instance.
Material* Material_CreateFromShader(Shader* shader);
void Material_SetShader(Material* material, Shader* shader);
void Material_SetFloat(Material* material, int32_t propertyId, float value);
void Material_SetVector(Material* material, int32_t propertyId, const float* value4);
void Material_SetTexture(Material* material, int32_t propertyId, const EngineObject* texture);
// The texture's instance id, 0 when never set.
int32_t Material_GetTextureId(const Material* material, int32_t propertyId);
// Changes whenever the material does: users keep a snapshot to tell.
uint32_t Material_GetVersion(const Material* material);
// The value set last, `fallback` when never set.
float Material_GetFloat(const Material* material, int32_t propertyId, float fallback = 0.0f);
void Material_RefreshKeywords(Material* material);
// Sets up a pass of the shader (the material's own when null) for drawing
// with the material, refreshing the material's keywords first when its
// shader asks for that; returns the pass handle: the pass's state, or
// kPassStateNotApplicable for a pass that does not draw (a grab pass, or one
// the shader lacks).
uint32_t Material_SetPass(Material* material, const Shader* shader, int32_t pass);
// Texture properties hold the texture's id; `reserved` is 0.
void Material_SetTextureProperty(Material* material, int32_t propertyId, uint32_t textureId,
                                 int32_t reserved);
// 0 when never set.
uint32_t Material_GetTextureProperty(const Material* material, int32_t propertyId);

// ---- Property access of script bindings --------------------------------------
// Values absent from the sheet read as the sheet's defaults: zero vectors,
// the identity matrix, texture transforms (1, 1, 0, 0).

// The material scripts reach without making one: the engine's default
// material (made on first use, remade when it was destroyed, released with
// the other defaults). Main thread.
Material* MaterialLike_GetSingleton();
// The material's block for the selector; 3, the text block, is the one there is.
MaterialTextBlock* MaterialLike_GetBlock(Material* material, int32_t selector);
void MaterialLike_GetVectorValue(const Material* material, float* out4, int32_t propertyId);
// The texture property's {scale x, scale y, offset x, offset y}, kept as the
// vector named after the texture with the suffix "_ST".
void MaterialLike_GetTextureTransformValue(const Material* material, float* out4, int32_t propertyId);
void MaterialLike_SetTextureTransformValue(Material* material, int32_t propertyId, const float* scale2,
                                           const float* offset2);
// The vector id under which the texture property keeps its transform.
int32_t MaterialLike_TextureTransformId(int32_t propertyId);
// The material's sheet made writable for a change of the given reason.
PropertySheet* MaterialLike_GetWritableSheet(Material* material, int32_t reason);
void MaterialLike_NotifyPropertyChanged(Material* material, int32_t propertyId);
inline constexpr float kTextureTransformDefault[4] = {1.0f, 1.0f, 0.0f, 0.0f};

// The value of the material's shader's tag `key`, kTagNone when the shader
// has no such tag.
int32_t Material_GetTag(const Material* material, int32_t key);

}  // namespace orrery
