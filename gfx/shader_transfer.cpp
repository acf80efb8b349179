/*
 * Reads or writes a Shader through one template, Shader_Transfer, whose sequence of calls is the
 * stored layout. Plain members go straight to the transfer object. Techniques and property
 * descriptions need the ShaderResource calls to be built, so they pass through the Stored structs:
 * copied out of the shader before a write, and turned back into live objects after a read.
 * T::kReads picks the direction at compile time, so both directions share one field list. Once the
 * last field is in, a read derives the state that is not stored: the data pointer, the bounded
 * counts, the active technique and the stamp.
 */
#include "gfx/shader_transfer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// As a count this covers indices 0 to 65534, which leaves 0xFFFF free to mean no keyword.
constexpr int32_t kShaderKeywordSpaceLimit = 0xFFFF;

using Annotations = std::vector<SortedIntPair>;
using KeyValueIds = std::pair<int32_t, int32_t>;

// Holds a technique by value while it is in transit. No pass count is kept apart: the length of
// passes is the count the technique is rebuilt with, so a pass without annotations still needs its
// empty entry.
struct StoredTechnique {
    int32_t level = 0;
    int32_t field = 0;
    Annotations annotations;
    std::vector<Annotations> passes;
};

// Uses std::string where PropertyDescription has ShortString, so elements can be created and moved
// by a vector without a memory label. The label comes in only when ReplaceDescriptions builds the
// real record.
struct StoredDescription {
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int32_t kind = 0;
    int32_t flags = 0;
    float defaultValue[4] = {};
    std::string extraText;
    int32_t extraInteger = 0;
};

// Copies by length rather than up to a terminator, so a NUL inside the text survives. AssignText
// does the same in the other direction.
std::string Text(const ShortString& s) { return {ShortString_CStr(s), ShortString_Size(s)}; }

void AssignText(ShortString& to, const std::string& from) { ShortString_Assign(to, from.data(), from.size()); }

// The lambda takes each element by reference, so the same two Field calls fill it on a read and
// store it on a write. The recorder is auto because a nested record may hand in another type than
// T.
template <class T>
void Annotations_Field(T& t, const char* name, Annotations& annotations) {
    RecordArray_Field(t, name, "Annotation", annotations, [](SortedIntPair& a, auto& r) {
        r.Field("key", a.key);
        r.Field("value", a.value);
    }, 8);
}

template <class T>
void IdPairs_Field(T& t, const char* name, std::vector<KeyValueIds>& pairs) {
    RecordArray_Field(t, name, "TagPair", pairs, [](KeyValueIds& p, auto& r) {
        r.Field("key", p.first);
        r.Field("value", p.second);
    }, 8);
}

template <class T>
void Strings_Field(T& t, const char* name, std::vector<std::string>& texts) {
    t.Array(name, "vector", VectorElements<std::string>{texts}, CodecElement<StdStringCodec, std::string>{4});
}

Annotations AnnotationsOf(const AnnotationMap& map) { return {map.entries.begin(), map.entries.end()}; }

// Adds to the map without clearing it. ReplaceTechniques calls it only on techniques it has just
// added, so no earlier entries mix with the stored ones.
void SetAnnotations(AnnotationMap& map, const Annotations& annotations) {
    for (const SortedIntPair& a : annotations) AnnotationMap_Set(&map, a.key, a.value);
}

std::vector<StoredTechnique> TechniquesOf(const Shader& c) {
    std::vector<StoredTechnique> techniques;
    for (const Technique* technique : c.techniqueList) {
        // The reference is valid only until the next emplace_back, which may move the elements; it
        // is therefore taken anew in each round.
        StoredTechnique& s = techniques.emplace_back();
        s.level = technique->level;
        s.field = technique->field;
        s.annotations = AnnotationsOf(technique->annotations);
        // Pushes one entry per pass, even an empty one, so that position p in the copy stays pass
        // p of the technique. Three passes with annotations only on the last give two empty lists
        // and a filled one.
        for (int32_t p = 0; p < technique->passCount; ++p)
            s.passes.push_back(AnnotationsOf(technique->passes[p].pass->annotations));
    }
    return techniques;
}

// Clears the list first, so a read replaces the shader's techniques instead of appending to them.
// An empty input leaves the shader with none.
void ReplaceTechniques(Shader& c, const std::vector<StoredTechnique>& techniques) {
    ShaderResource_ClearTechniques(&c);
    for (const StoredTechnique& s : techniques) {
        // The pass count is given at creation because the loop below indexes technique->passes
        // straight away.
        Technique* technique = ShaderResource_AddTechnique(&c, static_cast<int32_t>(s.passes.size()), s.level);
        technique->field = s.field;
        SetAnnotations(technique->annotations, s.annotations);
        for (size_t p = 0; p < s.passes.size(); ++p) SetAnnotations(technique->passes[p].pass->annotations, s.passes[p]);
    }
}

std::vector<StoredDescription> DescriptionsOf(const Shader& c) {
    std::vector<StoredDescription> descriptions;
    // A shader without a table is written as an empty array, the same as one whose table has no
    // entries.
    if (c.propertyTable == nullptr) return descriptions;
    for (const PropertyDescription& d : *c.propertyTable) {
        StoredDescription& s = descriptions.emplace_back();
        s.name = Text(d.name);
        s.description = Text(d.description);
        for (const ShortString& attribute : d.attributes) s.attributes.push_back(Text(attribute));
        s.kind = d.kind;
        s.flags = d.flags;
        std::copy(std::begin(d.defaultValue), std::end(d.defaultValue), s.defaultValue);
        s.extraText = Text(d.extraText);
        s.extraInteger = d.extraInteger;
    }
    return descriptions;
}

void ReplaceDescriptions(Shader& c, const std::vector<StoredDescription>& descriptions) {
    ShaderResource_ClearPropertyDescriptions(&c);
    for (const StoredDescription& s : descriptions) {
        PropertyDescription* d = ShaderResource_AddPropertyDescription(&c, s.name.c_str());
        AssignText(d->name, s.name);  // a stored name may hold a NUL
        AssignText(d->description, s.description);
        for (const std::string& attribute : s.attributes) {
            // The new string gets the array's own label before any text is assigned, so the text
            // and the array that holds it are accounted under one label.
            ShortString* text = LabeledArray_EmplaceBack(d->attributes);
            ShortString_InitWithLabel(*text, d->attributes.label);
            AssignText(*text, attribute);
        }
        d->kind = s.kind;
        d->flags = s.flags;
        std::copy(std::begin(s.defaultValue), std::end(s.defaultValue), d->defaultValue);
        AssignText(d->extraText, s.extraText);
        d->extraInteger = s.extraInteger;
    }
}

template <class T>
void Techniques_Field(T& t, Shader& c) {
    std::vector<StoredTechnique> techniques;
    // Only a write fills the copy. A read starts from an empty vector and touches the shader's
    // techniques only after the array has been gone through.
    if constexpr (!T::kReads) techniques = TechniquesOf(c);
    RecordArray_Field(t, "techniques", "Technique", techniques, [](StoredTechnique& s, auto& r) {
        r.Field("level", s.level);
        r.Field("field", s.field);
        Annotations_Field(r, "annotations", s.annotations);
        // Each pass is wrapped in a record of its own with a single field, since its annotations
        // are themselves an array.
        RecordArray_Field(r, "passes", "TechniquePass", s.passes,
                          [](Annotations& pass, auto& e) { Annotations_Field(e, "annotations", pass); });
    }, 16);
    if constexpr (T::kReads) ReplaceTechniques(c, techniques);
}

template <class T>
void Descriptions_Field(T& t, Shader& c) {
    std::vector<StoredDescription> descriptions;
    if constexpr (!T::kReads) descriptions = DescriptionsOf(c);
    RecordArray_Field(t, "propertyDescriptions", "PropertyDescription", descriptions,
                      [](StoredDescription& s, auto& r) {
                          String_Field(r, "name", s.name);
                          String_Field(r, "description", s.description);
                          Strings_Field(r, "attributes", s.attributes);
                          r.Field("kind", s.kind);
                          r.Field("flags", s.flags);
                          r.Field("defaultValue", s.defaultValue);
                          String_Field(r, "extraText", s.extraText);
                          r.Field("extraInteger", s.extraInteger);
                      }, 40);
    if constexpr (T::kReads) ReplaceDescriptions(c, descriptions);
}

}  // namespace

// Moving, adding or removing a call here changes the stored form, so it has to go together with
// kShaderVersion.
template <class T>
void Shader_Transfer(Shader& c, T& t) {
    t.Version(kShaderVersion);
    Techniques_Field(t, c);
    t.Field("defaultOrder", c.ownData.defaultOrder);
    t.Field("level", c.ownData.level);
    // A pointer cannot be stored, so the choice between the shader's own block and the shared
    // fallback is reduced to one byte. A read turns it back into a pointer after the last field.
    uint8_t runs = c.data != ShaderData_Fallback() ? 1 : 0;
    t.Bool("runs", runs);
    t.Align();
    Descriptions_Field(t, c);
    RecordArray_Field(t, "entryTexts", "EntryText", c.entryTexts.texts, [](std::pair<int32_t, std::string>& e, auto& r) {
        r.Field("value", e.first);
        String_Field(r, "text", e.second);
    }, 8);
    t.Field("skip", c.skip);
    t.Align();
    // Taken as stored at this point; the range is enforced only after the last field, and no call
    // in between uses the count.
    t.Field("passCount", c.passes.count);
    FixedPlainArray_Field(t, "passStates", c.passes.states);
    FixedPlainArray_Field(t, "passKinds", c.passKinds);
    FixedPlainArray_Field(t, "passDisabled", c.passDisabled);
    FixedPlainArray_Field(t, "passChannels", c.passChannels);
    IdPairs_Field(t, "tags", c.tags);
    t.Field("noSixFaceBackground", c.noSixFaceBackground);
    t.Field("flagByte", c.flagByte);
    t.Field("usesMainTexture", c.usesMainTexture);
    t.Align();
    t.Field("propertyCount", c.propertyCount);
    RecordArray_Field(t, "passTags", "PassTags", c.passTags,
                      [](std::vector<KeyValueIds>& tags, auto& r) { IdPairs_Field(r, "tags", tags); });
    RecordArray_Field(t, "keywords", "Keyword", c.keywords, [](std::pair<std::string, uint16_t>& k, auto& r) {
        String_Field(r, "name", k.first);
        r.Field("index", k.second);
        // The index is two bytes wide, so the record is aligned before the next keyword's name
        // begins.
        r.Align();
    }, 8);
    t.Field("keywordCount", c.keywordCount);
    t.Field("markedKeyword", c.markedKeyword);
    t.Align();
    PlainArray_Field(t, "passFlags", c.passFlags);
    PlainArray_Field(t, "subpassCounts", c.subpassCounts);
    RecordArray_Field(t, "programs", "ShaderProgram", c.programs, [](ShaderProgramEntry& p, auto& r) {
        r.Field("pass", p.pass);
        r.Field("subpass", p.subpass);
        String_Field(r, "switches", p.switches);
        r.Field("id", p.info.id);
        r.Field("inputWord", p.info.inputWord);
        r.Field("kind", p.info.kind);
        r.Align();
        // With an auto& parameter decltype(r) is a reference type, which has no members, so the
        // reference is stripped before kReads is looked up.
        if constexpr (std::remove_reference_t<decltype(r)>::kReads) p.info.ready = 0;
    }, 24);
    RecordArray_Field(t, "properties", "ShaderProperty", c.properties, [](ShaderPropertyInfo& p, auto& r) {
        String_Field(r, "name", p.name);
        r.Field("kind", p.kind);
        r.Field("descriptor", p.descriptor);
        r.Align();
    }, 8);
    FixedPlainArray_Field(t, "id", c.id);
    t.Field("errorCount", c.errorCount);
    // Out-of-range counts are pulled in here rather than rejected: a stored keywordCount of 70000
    // becomes 65535, and a negative count becomes 0.
    if constexpr (T::kReads) {
        c.data = runs != 0 ? &c.ownData : ShaderData_Fallback();
        // Readers index the per-pass arrays by pass without a bound of their own.
        c.passes.count = std::clamp(c.passes.count, 0, kMaterialPassLimit);
        // Keyword indices are 16 bits, 0xFFFF naming none: a larger space
        // would only size switch sets past every index.
        c.keywordCount = std::clamp(c.keywordCount, 0, kShaderKeywordSpaceLimit);
        // Comes after Techniques_Field has rebuilt the list, because the earlier choice belonged
        // to the techniques that were cleared. It is given ownData even when data points at the
        // fallback.
        ShaderResource_SelectTechnique(&c.ownData, &c);
        ++c.stamp;
    }
}

// The template body is visible only in this source file, so other files link against the
// instantiations made here.
ORRERY_INSTANTIATE_TRANSFER(Shader, Shader_Transfer);

}  // namespace orrery
