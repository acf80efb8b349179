/*
 * Answers script questions about shaders and turns property names into ids and back. An entry that
 * takes a wrapper first gets its Shader through ShaderOf, then reads either the shader's own
 * fields, such as its level and property table, or the data it draws with, which is the shared
 * fallback while the shader cannot run. Changing a level, of one shader or of all, selects
 * techniques again. The property getters answer an index outside the table with an empty value,
 * and names from scripts are converted for the length of one call.
 */
#include "bindings/gfx/shader_resource_bindings.h"

#include <cstring>

#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"
#include "gfx/shader_resource.h"
#include "objects/types/class_instance_table.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/property_name_arg.h"
#include "services/frame/time_service.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// The log kind of a plain report line, neither error nor warning.
constexpr int32_t kLogKindMessage = 2;

// The entries use the result without a null test, so a wrapper that stands for no Shader must not
// get past this call.
Shader* ShaderOf(ScriptObject* wrapper) { return Script_NativeOfClass<Shader>(wrapper, Shader_Class(), "self"); }

// The active technique, null for a shader without one.
const Technique* ActiveTechnique(const ShaderData* data) {
    // With 3 techniques the indexes 0 to 2 pass, while -1 and 3 both answer null.
    if (data->activeTechnique < 0 || static_cast<uint64_t>(data->activeTechnique) >= data->techniqueCount)
        return nullptr;
    return data->techniques[data->activeTechnique];
}

// The description at i; null without a table or outside it, which every
// getter answers with its empty value.
const PropertyDescription* DescriptionAt(const Shader* shader, int32_t i) {
    const LabeledArray<PropertyDescription>* table = shader->propertyTable;
    if (table == nullptr || i < 0 || static_cast<uint64_t>(i) >= table->count) return nullptr;
    // The pointer leads into the shader's own table, so it is good only while that table stays as
    // it is; the getters use it up within one call.
    return &table->data[i];
}

// Every live shader, for the steps that visit them all; freed by the caller.
LabeledArray<EngineObject*> CollectShaders() {
    LabeledArray<EngineObject*> shaders;
    LabeledArray_Init(shaders, kMemoryLabelTemp);
    ClassInstances_CollectAll(Shader_Class(), shaders);
    return shaders;
}

ScriptObject* ShaderResource_Find(const ScriptStringView* name) {
    StringArgCall text(name);
    return ObjectResult(Shader_FindByName(text.c_str(), text.size()));
}

int32_t ShaderResource_GetGlobalIntegerA() { return g_shaderGlobalIntegerA; }
// Stores the number and nothing else, unlike ShaderResource_SetGlobalLevel, which also selects
// techniques again.
void ShaderResource_SetGlobalIntegerA(int32_t value) { g_shaderGlobalIntegerA = value; }

// The level is the shader's own, also while it cannot run: the fallback data
// it draws with then is every such shader's, and keeps its own level.
int32_t ShaderResource_GetLevel(ScriptObject* self) { return ShaderOf(self)->ownData.level; }

// The new level goes into the shader's own data, but the selection runs on the data it draws with,
// and the two differ while the fallback stands in. An unchanged level returns early and saves the
// selection.
void ShaderResource_SetLevel(ScriptObject* self, int32_t value) {
    Shader* shader = ShaderOf(self);
    if (shader->ownData.level == value) return;
    shader->ownData.level = value;
    ShaderResource_SelectTechnique(shader->data, shader);
}

int32_t ShaderResource_GetGlobalLevel() { return g_shaderGlobalLevel; }

void ShaderResource_SetGlobalLevel(int32_t value) {
    if (g_shaderGlobalLevel == value) return;
    // The level is stored before the loop because the selection is not given it as an argument.
    // The null in place of a shader marks the other difference from ShaderResource_SetLevel, which
    // passes the one it changed.
    g_shaderGlobalLevel = value;
    LabeledArray<EngineObject*> shaders = CollectShaders();
    for (EngineObject* object : shaders) ShaderResource_SelectTechnique(static_cast<Shader*>(object)->data, nullptr);
    LabeledArray_FreeAndReset(shaders);
}

// Support is a matter of pointer identity: a shader that cannot run has its data pointer set to
// the one shared fallback.
bool ShaderResource_IsSupported(ScriptObject* self) { return ShaderOf(self)->data != ShaderData_Fallback(); }

void ShaderResource_GetGlobalText(ScriptStringView* out) { Utf16Result(out, ShaderResource_GlobalText()); }

void ShaderResource_RunNamedOperation(const ScriptStringView* name) {
    StringArgCall text(name);
    g_shaderResourceRoutines.Call(&ShaderResourceRoutines::runNamedOperation, text.get());
}

// Hands out the address of a member inside the shader, so the pointer is good only as long as the
// shader lives.
void ShaderResource_GetSwitchSpace(ScriptObject* self, LocalSwitchSpace** out) { *out = &ShaderOf(self)->switchSpace; }

int32_t ShaderResource_GetDefaultOrder(ScriptObject* self) { return ShaderResource_DefaultOrder(ShaderOf(self)); }

// Times the warm-up of all live shaders, logs the outcome and reports the time to the statistics
// when there are any. The clock starts before the shaders are collected, so that step is part of
// the figure.
void ShaderResource_WarmUpAll() {
    const double t0 = Time_SecondsSinceStart();
    LabeledArray<EngineObject*> shaders = CollectShaders();
    const int32_t level = g_shaderGlobalLevel;
    // One 64-bit result carries both counts, the ready shaders in the low half and the unsupported
    // ones in the high half: 2 * 4294967296 + 5 means 5 ready and 2 unsupported. The array cast
    // relies on a Shader and its EngineObject part having the same address.
    const uint64_t result =
        ShaderResource_WarmUp(reinterpret_cast<Shader* const*>(shaders.data), shaders.count, &level);
    const double t1 = Time_SecondsSinceStart();
    ShortString line;
    ShortString_InitDefault(line);
    ShortString_Format(line, "Shader warm-up: %u shaders ready, %u unsupported, %.3f s",
                       static_cast<uint32_t>(result), static_cast<uint32_t>(result >> 32), t1 - t0);
    LogRecord record;
    // The record only points at the text, so the line is destroyed after the report and not
    // before.
    record.message = ShortString_CStr(line);
    record.file = __FILE__;
    record.line = __LINE__;
    record.kind = kLogKindMessage;
    LogReport(record);
    ShortString_Destroy(line);
    if (EngineStatistics* statistics = EngineStatistics_Get()) statistics->ReportTime(t1 - t0);
    LabeledArray_FreeAndReset(shaders);
}

int32_t PropertyName_ToIdEntry(const ScriptStringView* name) {
    StringArgCall text(name);
    int32_t id = kPropertyNameNone;
    PropertyName_ToId(&id, text.c_str(), text.size());
    return id;
}

void PropertyName_FromIdEntry(int32_t id, ScriptStringView* out) {
    ShortString name;
    ShortString_InitDefault(name);
    // The text is converted before the local string that was lent to the lookup is destroyed.
    Utf16Result(out, *PropertyName_FromId(&name, id));
    ShortString_Destroy(name);
}

int32_t PropertyName_ToIdDirect(const ScriptStringView* name) {
    // The argument record is set up but left unconverted: the id comes from
    // the view itself.
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, const_cast<ScriptStringView*>(name));
    int32_t scratch = kPropertyNameNone;
    // The lookup answers with a pointer, and the id is copied out of it while the scratch value
    // and the argument are still alive.
    const int32_t id = *NameToId_FromManagedString(&scratch, &arg.view);
    ShortString_Destroy(arg.text);
    return id;
}

ScriptObject* ShaderResource_FindNamedObject(ScriptObject* self, const ScriptStringView* name) {
    Shader* shader = ShaderOf(self);
    StringArgCall text(name);
    EngineObject* found = g_shaderResourceRoutines.Call(&ShaderResourceRoutines::findNamedObject, shader, text.get());
    return ObjectResult(found);
}

int32_t ShaderResource_GetActivePassCount(ScriptObject* self) {
    const Technique* technique = ActiveTechnique(ShaderOf(self)->data);
    return technique != nullptr ? technique->passCount : 0;
}

// Counts the techniques of the data the shader draws with, so an unsupported shader answers with
// the fallback's count.
int32_t ShaderResource_GetTechniqueCount(ScriptObject* self) {
    return static_cast<int32_t>(ShaderOf(self)->data->techniqueCount);
}

int32_t ShaderResource_GetPassCount(ScriptObject* self, int32_t technique) {
    return ShaderResource_PassCount(ShaderOf(self)->data, technique);
}

int32_t ShaderResource_GetActivePassAnnotation(ScriptObject* self, int32_t pass, int32_t key) {
    const Technique* technique = ActiveTechnique(ShaderOf(self)->data);
    // Zero also stands for a missing technique or pass. With 2 passes, only 0 and 1 reach the
    // annotations.
    if (technique == nullptr || pass < 0 || pass >= technique->passCount) return 0;
    return AnnotationMap_Get(technique->passes[pass].pass->annotations, key);
}

int32_t ShaderResource_GetPassAnnotation(ScriptObject* self, int32_t technique, int32_t pass, int32_t key) {
    return ShaderResource_FindPassAnnotation(ShaderOf(self), technique, pass, key);
}

int32_t ShaderResource_GetTechniqueAnnotation(ScriptObject* self, int32_t technique, int32_t key) {
    const ShaderData* data = ShaderOf(self)->data;
    const int64_t t = technique;
    // The index is widened with its sign, so -1 is still negative here and is refused before the
    // unsigned comparison.
    if (t < 0 || static_cast<uint64_t>(t) >= data->techniqueCount) return 0;
    return AnnotationMap_Get(data->techniques[t]->annotations, key);
}

int32_t ShaderResource_GetPropertyCount(ScriptObject* self) {
    const LabeledArray<PropertyDescription>* table = ShaderOf(self)->propertyTable;
    return table != nullptr ? static_cast<int32_t>(table->count) : 0;
}

// Looks for an exact, case-sensitive match and gives the first index that has one, or -1. The
// wrapper is resolved before the name is looked at, so a bad wrapper is noticed even when the name
// is empty.
int32_t ShaderResource_FindPropertyIndex(ScriptObject* self, const ScriptStringView* name) {
    const Shader* shader = ShaderOf(self);
    if (!ScriptText_HasData(name)) return -1;
    StringArgCall text(name);
    if (shader->propertyTable == nullptr) return -1;
    const LabeledArray<PropertyDescription>& table = *shader->propertyTable;
    for (uint64_t i = 0; i < table.count; ++i) {
        const ShortString& candidate = table.data[i].name;
        // Sizes are compared first, so memcmp never reads past the shorter text: a 6-character
        // name cannot match a 7-character one that begins with it.
        if (ShortString_Size(candidate) == text.size() &&
            std::memcmp(ShortString_CStr(candidate), text.c_str(), text.size()) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// The text getters answer the empty text for an index outside the table.
void TextResult(ScriptStringView* out, const PropertyDescription* description,
                ShortString PropertyDescription::*field) {
    // The member pointer picks the text, which lets the name, the description and the extra text
    // share one rule for a missing description.
    if (description == nullptr)
        Utf16Result(out, "");
    else
        Utf16Result(out, description->*field);
}

void ShaderResource_GetPropertyName(ScriptObject* self, int32_t i, ScriptStringView* out) {
    TextResult(out, DescriptionAt(ShaderOf(self), i), &PropertyDescription::name);
}

int32_t ShaderResource_GetPropertyNameId(ScriptObject* self, int32_t i) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    int32_t id = kPropertyNameNone;
    // The id is made from the name's text, so an index outside the table keeps kPropertyNameNone
    // and registers no name.
    if (description != nullptr) InitGlobalFromLiteral(&id, ShortString_CStr(description->name));
    return id;
}

int32_t ShaderResource_GetPropertyKind(ScriptObject* self, int32_t i) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    return description != nullptr ? description->kind : 0;
}

void ShaderResource_GetPropertyDescription(ScriptObject* self, int32_t i, ScriptStringView* out) {
    TextResult(out, DescriptionAt(ShaderOf(self), i), &PropertyDescription::description);
}

int32_t ShaderResource_GetPropertyFlags(ScriptObject* self, int32_t i) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    return description != nullptr ? description->flags : 0;
}

ScriptObject* ShaderResource_GetPropertyAttributes(ScriptObject* self, int32_t i) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    LabeledArray<ShortString> none;
    ScriptObject* result = nullptr;
    // A missing description goes through the same conversion with an empty list, so the script's
    // result is built one way in both cases.
    StringArrayToManaged(&result, description != nullptr ? &description->attributes : &none);
    return result;
}

int32_t ShaderResource_GetPropertyDefaultInteger(ScriptObject* self, int32_t i) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    if (description == nullptr) return 0;
    int32_t word = 0;
    // The first four bytes are copied as they are, not converted as a number: bytes that hold the
    // float 1.0 come back as 1065353216.
    std::memcpy(&word, description->defaultValue, sizeof word);
    return word;
}

// Both branches write the full size of the default value, so out needs room for all of it and is
// never left partly filled.
void ShaderResource_GetPropertyDefaultVector(ScriptObject* self, int32_t i, float* out) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    if (description == nullptr)
        std::memset(out, 0, sizeof(description->defaultValue));
    else
        std::memcpy(out, description->defaultValue, sizeof(description->defaultValue));
}

void ShaderResource_GetPropertyExtraText(ScriptObject* self, int32_t i, ScriptStringView* out) {
    TextResult(out, DescriptionAt(ShaderOf(self), i), &PropertyDescription::extraText);
}

int32_t ShaderResource_GetPropertyExtraInteger(ScriptObject* self, int32_t i) {
    const PropertyDescription* description = DescriptionAt(ShaderOf(self), i);
    return description != nullptr ? description->extraInteger : 0;
}

bool ShaderResource_TryGetEntryText(ScriptObject* self, int32_t value, ScriptStringView* out) {
    Shader* shader = ShaderOf(self);
    ShortString text;
    ShortString_InitDefault(text);
    // The text is handed over whether or not an entry was found; the returned bool is what tells
    // an empty text from a missing one.
    const bool found = ShaderEntryTexts_Find(&shader->entryTexts, value, &text);
    Utf16Result(out, text);
    ShortString_Destroy(text);
    return found;
}

// The 1 beside ShaderResource_FindPropertyIndex is the zero-based position of its name parameter
// and has to follow it if the signature changes.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(ShaderResource_Find),
    ORRERY_ENTRY_POINT(ShaderResource_GetGlobalIntegerA),
    ORRERY_ENTRY_POINT(ShaderResource_SetGlobalIntegerA),
    ORRERY_ENTRY_POINT(ShaderResource_GetLevel),
    ORRERY_ENTRY_POINT(ShaderResource_SetLevel),
    ORRERY_ENTRY_POINT(ShaderResource_GetGlobalLevel),
    ORRERY_ENTRY_POINT(ShaderResource_SetGlobalLevel),
    ORRERY_ENTRY_POINT(ShaderResource_IsSupported),
    ORRERY_ENTRY_POINT(ShaderResource_GetGlobalText),
    ORRERY_ENTRY_POINT(ShaderResource_RunNamedOperation),
    ORRERY_ENTRY_POINT(ShaderResource_GetSwitchSpace),
    ORRERY_ENTRY_POINT(ShaderResource_GetDefaultOrder),
    ORRERY_ENTRY_POINT(ShaderResource_WarmUpAll),
    ORRERY_ENTRY_POINT(PropertyName_ToIdEntry),
    ORRERY_ENTRY_POINT(PropertyName_FromIdEntry),
    ORRERY_ENTRY_POINT(PropertyName_ToIdDirect),
    ORRERY_ENTRY_POINT(ShaderResource_FindNamedObject),
    ORRERY_ENTRY_POINT(ShaderResource_GetActivePassCount),
    ORRERY_ENTRY_POINT(ShaderResource_GetTechniqueCount),
    ORRERY_ENTRY_POINT(ShaderResource_GetPassCount),
    ORRERY_ENTRY_POINT(ShaderResource_GetActivePassAnnotation),
    ORRERY_ENTRY_POINT(ShaderResource_GetPassAnnotation),
    ORRERY_ENTRY_POINT(ShaderResource_GetTechniqueAnnotation),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyCount),
    ORRERY_ENTRY_POINT_NULL_ADDRESS(ShaderResource_FindPropertyIndex, 1),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyName),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyNameId),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyKind),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyDescription),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyFlags),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyAttributes),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyDefaultInteger),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyDefaultVector),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyExtraText),
    ORRERY_ENTRY_POINT(ShaderResource_GetPropertyExtraInteger),
    ORRERY_ENTRY_POINT(ShaderResource_TryGetEntryText),
};

}  // namespace

BindingTable ShaderResource_Bindings() { return kBindings; }

// Registers the same table that ShaderResource_Bindings returns, so a new row reaches both.
void ShaderResource_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
