// Shader resources: the pass data, tags, switches, programs and declared
// properties that materials and the draw paths read, and the shaders found
// by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "serialize/properties/property_sheet.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int kMaterialPassLimit = 8;
// A pass state with this in its upper 16 bits does not apply.
inline constexpr uint32_t kPassStateNotApplicable = 0xFFFF0000u;

// The pass states of a shader, one per pass.
struct MaterialPassData {
    uint32_t states[kMaterialPassLimit];
    int32_t count;
};

// Kinds of the properties a shader declares. Textures themselves are not
// bindable floats; their scale-offset vector is, as one entry.
inline constexpr uint8_t kShaderPropertyFloat = 0;
inline constexpr uint8_t kShaderPropertyVector = 1;
inline constexpr uint8_t kShaderPropertyTextureScaleOffset = 2;
inline constexpr uint8_t kShaderPropertyTexture = 3;
// Descriptor bit: a vector property that holds a colour.
inline constexpr uint8_t kShaderPropertyDescriptorColor = 1u << 0;

struct ShaderPropertyInfo {
    std::string name;
    uint8_t kind = kShaderPropertyFloat;
    uint8_t descriptor = 0;
};

// What the shader system answers about one program: its id, the input
// word (bits 4 to 19: vertex channels read; bits 20 and up: of those, the
// ones the program supplies itself), its kind (1: the full-screen kind) and
// whether it is compiled.
struct ShaderProgramInfo {
    int32_t id;
    uint32_t inputWord;
    uint8_t kind;
    uint8_t ready;
    uint8_t reserved[46];
};
static_assert(sizeof(ShaderProgramInfo) == 56);

// A program of one (pass, sub-pass, switch text) of a shader.
struct ShaderProgramEntry {
    int32_t pass = 0;
    int32_t subpass = 0;
    std::string switches;
    ShaderProgramInfo info{};
};

// Annotations of a technique or a pass: {name id, value} sorted by id.
struct AnnotationMap {
    SortedIntMap entries;
};

struct ShaderPass {
    AnnotationMap annotations;
};

// One entry of a technique's pass list; word 0 names the pass.
struct TechniquePassEntry {
    ShaderPass* pass;
    uint64_t reserved;
};
static_assert(sizeof(TechniquePassEntry) == 16);

// One way of drawing a shader, made of passes. `level` is the lowest level
// threshold at which the engine may choose it; techniques are listed best
// first.
struct Technique {
    TechniquePassEntry* passes = nullptr;
    int32_t passCount = 0;
    int32_t field = 0;
    AnnotationMap annotations;
    int32_t level = 0;
};

// What a shader is made of once parsed: its techniques (one of them active),
// the order materials of it draw in unless they set their own, and its own
// level threshold (negative: no limit).
struct ShaderData {
    Technique** techniques = nullptr;
    uint64_t techniqueCount = 0;
    int32_t activeTechnique = 0;
    int32_t defaultOrder = 2000;
    int32_t level = -1;
};

// The data shared by every shader that cannot run.
ShaderData* ShaderData_Fallback();

// A property as the shader declares it, for editors and scripts.
struct PropertyDescription {
    ShortString name;
    ShortString description;
    LabeledArray<ShortString> attributes;
    int32_t kind;
    int32_t flags;
    float defaultValue[4];  // word 0 is also read as an integer
    ShortString extraText;
    int32_t extraInteger;
};
void LabeledArrayElement_Destroy(PropertyDescription& element);

// The switches a shader declares for its materials (its keywords, counted
// by ShaderSystem_SwitchSpace); a local switch names the space it was taken
// from, and materials compare the space's address to tell whether it is
// theirs.
struct LocalSwitchSpace {
    uint32_t reserved = 0;
};

// A local switch as the engine takes it.
struct LocalSwitchRecord {
    const LocalSwitchSpace* space;
    ShortString name;
    int32_t index;
};
static_assert(sizeof(LocalSwitchRecord) == 56);
inline void LabeledArrayElement_Destroy(LocalSwitchRecord& record) { ShortString_Destroy(record.name); }
// Destroys each record's name (unless the storage is borrowed) and frees the array.
inline void ShortStringArray_Destroy56(LabeledArray<LocalSwitchRecord>& records) { OwningArray_Destroy(records); }
// A record that owns an array of local switches from its second word on (the
// first belongs to whoever holds the record). DestroyMember destroys the
// array (each name, then the storage) and leaves it empty; a null record is
// left alone.
struct LocalSwitchArrayRecord {
    const void* owner;
    LabeledArray<LocalSwitchRecord> records;
};
void LocalSwitchArray_DestroyMember(LocalSwitchArrayRecord* record);
// False (with an error logged naming the switch) when the switch was taken
// from another space than `space`.
bool LocalSwitch_CheckSpace(const LocalSwitchSpace* space, const LocalSwitchRecord* record);

// Texts a shader answers for values, such as its error texts.
struct ShaderEntryTexts {
    std::vector<std::pair<int32_t, std::string>> texts;
};

class Shader : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit Shader(uint16_t label) : EngineObject(label) {}
    ~Shader() override;
    // `data` is `ownData` unless the shader cannot run: then the fallback.
    ShaderData ownData;
    ShaderData* data = &ownData;
    LabeledArray<PropertyDescription>* propertyTable = nullptr;  // null: none declared
    LocalSwitchSpace switchSpace;
    ShaderEntryTexts entryTexts;
    // Storage behind ownData's technique list.
    std::vector<Technique*> techniqueList;
    uint8_t skip = 0;  // renderers' slots with this shader are not drawn by projections
    MaterialPassData passes{{0}, 1};
    // Pass kinds of the active sub-shader: 0 a normal pass, 2 a grab pass.
    uint8_t passKinds[kMaterialPassLimit] = {};
    // Per pass of the active sub-shader: non-zero when the pass is switched
    // off, and the vertex channels (bit per channel) its program reads.
    uint32_t passDisabled[kMaterialPassLimit] = {};
    uint32_t passChannels[kMaterialPassLimit] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The tags {key, value} of the active sub-shader, as tag ids.
    std::vector<std::pair<int32_t, int32_t>> tags;
    uint8_t noSixFaceBackground = 0;  // a sky drawn with it never uses the six-face form
    uint8_t flagByte = 0;             // bit 2: materials refresh their keywords from the shader
    uint8_t usesMainTexture = 0;      // the passes read the global main-texture property
    int32_t propertyCount = 0;        // properties of the shader's own
    // The tag maps {key, value} of the first sub-shader's passes, and the
    // keyword names with their indices into a material's keyword bits.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> passTags;
    std::vector<std::pair<std::string, uint16_t>> keywords;
    int32_t keywordCount = 0;
    uint16_t markedKeyword = 0xFFFF;  // the keyword whose users batch filters look for; 0xFFFF none
    std::vector<uint32_t> passFlags;  // one flags word per pass of every sub-shader
    // Sub-passes per pass (a pass not listed has one) and the programs the
    // shader system can hand out.
    std::vector<int32_t> subpassCounts;
    std::vector<ShaderProgramEntry> programs;
    std::vector<ShaderPropertyInfo> properties;  // as declared, for the material bindings
    std::string name;
    uint8_t id[16] = {};     // the shader asset's identity, stable across builds
    uint64_t stamp = 0;      // changes whenever the shader's variants change
    int32_t errorCount = 0;  // above 0: the shader failed to compile and is not drawn with
    const char* GetName() const override { return name.c_str(); }
    void SetName(const char* value) override { name = value != nullptr ? value : ""; }
};

ClassRecord* Shader_Class();

// The names scripts and the engine's own callers use for the same object.
using ShaderResource = Shader;

// The order materials of the shader draw in unless they set their own.
inline int32_t ShaderResource_DefaultOrder(const Shader* shader) { return shader->data->defaultOrder; }

// A new technique of `passCount` passes appended to the shader's own data,
// owned by the shader.
Technique* ShaderResource_AddTechnique(Shader* shader, int32_t passCount, int32_t level);
// The shader's techniques, and its table of property descriptions, freed
// and left empty.
void ShaderResource_ClearTechniques(Shader* shader);
void ShaderResource_ClearPropertyDescriptions(Shader* shader);
// An annotation {key, value} added to a map, kept sorted; a key set twice
// keeps the last value.
void AnnotationMap_Set(AnnotationMap* map, int32_t key, int32_t value);
// The value of the key, 0 when absent.
int32_t AnnotationMap_Get(const AnnotationMap& map, int32_t key);
// A description appended to the shader's table (made on first use); the
// strings are copied.
PropertyDescription* ShaderResource_AddPropertyDescription(Shader* shader, const char* name);
// Chooses the active technique: the first whose level is within both the
// shader's level and the engine-wide level (a negative threshold has no
// limit), else the last one.
void ShaderResource_SelectTechnique(ShaderData* data, Shader* shader);
// The pass count of technique t, -1 outside the list.
int32_t ShaderResource_PassCount(const ShaderData* data, int64_t technique);
// The value of the key in pass p of technique t; 0 when absent or outside.
int32_t ShaderResource_FindPassAnnotation(const Shader* shader, int32_t technique, int32_t pass, int32_t key);
// Compiles every variant the shaders need ahead of the first draw: the
// low half of the answer counts the shaders made ready, the high half the
// ones that cannot run.
uint64_t ShaderResource_WarmUp(Shader* const* shaders, uint64_t count, const int32_t* level);

// The engine's statistics object: it takes the time the engine's own
// preparation steps (the shader warm-up among them) take. Null unless a
// profiling layer installs one; Install returns the previous one.
class EngineStatistics {
public:
    virtual ~EngineStatistics() = default;
    virtual void ReportTime(double seconds) = 0;
};
EngineStatistics* EngineStatistics_Get();
EngineStatistics* EngineStatistics_Install(EngineStatistics* statistics);
// A shader made at run time from the bytes of its source and the objects
// it depends on, registered. The library compiles no shader source, so the
// shader answered is one that cannot run: it draws with the fallback data
// and counts one error, as a shader whose compile failed does; the bytes and
// the dependencies are not kept.
Shader* ShaderResource_CreateWithDependencies(const LabeledArray<uint8_t>& bytes,
                                              const LabeledArray<int32_t>& dependencies);

// Engine-wide values: the level threshold of every shader, value A and the
// text that scripts read.
extern int32_t g_shaderGlobalLevel;
extern int32_t g_shaderGlobalIntegerA;
ShortString& ShaderResource_GlobalText();

// The text kept for the value; false (and `out` untouched) when none is.
bool ShaderEntryTexts_Find(const ShaderEntryTexts* texts, int32_t value, ShortString* out);

// Named operations and named objects of shaders scripts reach: a host's, as
// no module of the library names either.
struct ShaderResourceRoutines {
    void (*runNamedOperation)(ShortString* name);
    EngineObject* (*findNamedObject)(Shader* shader, ShortString* name);
};
extern HookSlot<ShaderResourceRoutines> g_shaderResourceRoutines;
void ShaderResourceRoutines_InstallHooks(const ShaderResourceRoutines& hooks);
void ShaderResourceRoutines_UninstallHooks();

// Property names and their ids.
void PropertyName_ToId(int32_t* out, const char* text, size_t length);
ShortString* PropertyName_FromId(ShortString* out, int32_t id);

inline constexpr uint8_t kShaderFlagRefreshKeywords = 1u << 2;

// Which pass of a shader a pass that draws with a replacement shader or a
// tag uses: {replacement shader or null, tag id or 0}.
struct ShaderPassLookup {
    const Shader* replacement;
    uint32_t tagId;
};
// The pass of `shader` (a material slot's) for the lookup, -1 when there is
// none. Without a replacement: the shader's first pass whose tags hold the
// tag id (its first pass for tag 0), and the lookup then names `shader`.
// With one: the replacement's first pass whose value for the tag equals the
// shader's (its first pass for tag 0); a shader without the tag has none.
int32_t Shader_FindShadowCasterPass(const Shader* shader, ShaderPassLookup* lookup);

// The object used when a reference does not resolve: the default shader.
Shader* DefaultObject_Get();

// Shaders found by name (the built-in copy materials look theirs up). A
// registered shader stays findable until unregistered.
void Shader_Register(Shader* shader);
void Shader_Unregister(Shader* shader);
Shader* Shader_FindByName(const char* name, size_t length);

// Tag texts as ids: equal texts give equal ids; kTagNone only for a null text.
inline constexpr int32_t kTagNone = -1;
int32_t TagId_FromText(const char* text);

}  // namespace orrery
