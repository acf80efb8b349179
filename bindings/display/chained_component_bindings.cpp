/*
 * Exposes chained components and generated data sets to scripts. Component entries pass their
 * object through Require before using it, then read a field directly or call the engine function
 * that also does the updating. Some getters answer from the outermost component of the chain
 * instead of the one asked. Incoming text is marshalled to a temporary string that must be
 * destroyed after use. Data sets are created and destroyed by the script, filled from text, and
 * then read by count or as whole record arrays.
 */
#include "bindings/display/chained_component_bindings.h"

#include "display/chain_root_list.h"
#include "display/chained_component.h"
#include "display/generated_data_set.h"
#include "objects/entities/tag_layer_registry.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

using C = ChainedComponent;

// Returns its argument so the check can sit inside a call. Callers use the pointer at once without
// testing it, so a null component must not get past Script_RequireObject.
C* Require(C* component) {
    Script_RequireObject(component, "component");
    return component;
}

// The twelve plain setters: stored and updated when different, notified always.
template <auto Field, class T>
void Set(C* component, T value) {
    ChainedComponent_SetField(Require(component), Field, value);
}
// The return type follows the field, so changing a field's type in ChainedComponent also changes
// what the script entry returns.
template <auto Field>
auto Get(C* component) {
    return Require(component)->*Field;
}

// The steps must stay in this order: Init binds the script text, Marshal fills arg.text, and
// Destroy releases it once the engine call is done. Require runs first, so nothing has been
// marshalled yet if the component is missing.
void ChainedComponent_SetText(C* component, ScriptStringView* text) {
    Require(component);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    orrery::ChainedComponent_SetText(component, arg.text);
    ShortString_Destroy(arg.text);
}
// The stored text as a UTF-16 buffer of the script's.
ScriptStringView ChainedComponent_GetText(C* component) {
    Require(component);
    ScriptStringView result{nullptr, 0};
    Utf16Buffer_FromUtf8(&result, ShortString_CStr(component->text), ShortString_Size(component->text));
    return result;
}
void ChainedComponent_SetReferencedObject(C* component, EngineObject* object) {
    orrery::ChainedComponent_SetReferencedObject(Require(component), object);
}
// ObjectResult turns the engine's pointer into the script object to return, as in the other
// getters here that return objects.
ScriptObject* ChainedComponent_GetReferencedObject(C* component) {
    return ObjectResult(orrery::ChainedComponent_GetReferencedObject(Require(component)));
}
void ChainedComponent_SetColor(C* component, const ScriptColor* color) {
    Require(component);
    // A null colour is taken as (0, 0, 0, 0), fully transparent black, and not as an error.
    const ScriptColor value = color != nullptr ? *color : ScriptColor{0, 0, 0, 0};
    const float rgba[4] = {value.r, value.g, value.b, value.a};
    orrery::ChainedComponent_SetColor(component, rgba);
}
void ChainedComponent_GetColor(C* component, ScriptColor* out) {
    Require(component);
    // The array starts unset and relies on the engine call to fill all four entries, in the r, g,
    // b, a order the setter uses.
    float rgba[4];
    orrery::ChainedComponent_GetColor(component, rgba);
    if (out != nullptr) *out = ScriptColor{rgba[0], rgba[1], rgba[2], rgba[3]};
}
void ChainedComponent_SetScaleValue(C* component, float value) {
    orrery::ChainedComponent_SetScaleValue(Require(component), value);
}
ScriptObject* ChainedComponent_GetOutermost(C* component) {
    return ObjectResult(orrery::ChainedComponent_GetOutermost(Require(component)));
}
void ChainedComponent_GetChainValue(C* component, uint32_t* value) {
    // The value is read from the end of the chain, so components that share an outermost one
    // report the same number, whatever their own chainValue holds. The result is used unchecked,
    // so GetOutermost must give a component.
    const uint32_t chain = orrery::ChainedComponent_GetOutermost(Require(component))->chainValue;
    if (value != nullptr) *value = chain;
}
// Reads the field from the outermost component, so a value held by a nested one is ignored.
template <float ChainedComponent::*Field>
float GetRootFloat(C* component) {
    return orrery::ChainedComponent_GetOutermost(Require(component))->*Field;
}

// Display settings.
int32_t ChainedComponent_GetPresentMode(C* c) { return orrery::ChainedComponent_GetPresentMode(Require(c)); }
bool ChainedComponent_IsOutermost(C* c) { return orrery::ChainedComponent_IsOutermost(Require(c)); }
bool ChainedComponent_GetSnapPixels(C* c) { return orrery::ChainedComponent_GetSnapPixels(Require(c)); }
// Asks for the effective value, which need not be the number last given to SetOverrideValue.
int32_t ChainedComponent_GetOverrideValue(C* c) {
    return orrery::ChainedComponent_GetEffectiveOverrideValue(Require(c));
}
int32_t ChainedComponent_GetLayerId(C* c) { return orrery::ChainedComponent_GetLayerId(Require(c)); }
int32_t ChainedComponent_GetDisplayIndex(C* c) { return orrery::ChainedComponent_GetDisplayIndex(Require(c)); }
float ChainedComponent_GetFloatF(C* c) { return orrery::ChainedComponent_GetFloatF(Require(c)); }
// The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Use the float getter
// where the fraction matters.
int32_t ChainedComponent_GetFloatFInt(C* c) {
    return static_cast<int32_t>(orrery::ChainedComponent_GetFloatF(Require(c)));
}
ScriptObject* ChainedComponent_GetCamera(C* c) { return ObjectResult(orrery::ChainedComponent_GetCamera(Require(c))); }
// Gives the same result as ChainedComponent_GetOutermost under a second script name.
ScriptObject* ChainedComponent_GetOutermostObject(C* c) {
    return ObjectResult(orrery::ChainedComponent_GetOutermost(Require(c)));
}
void ChainedComponent_GetLayerName(C* c, ScriptStringView* out) {
    Require(c);
    // A temporary string that must reach the Destroy at the end. Without a registry it stays as
    // initialised and is still handed to the script, so out does not keep old contents.
    ShortString name;
    ShortString_InitWithLabel(name, kMemoryLabelTemp);
    if (const TagLayerRegistry* registry = TagLayerRegistry_Get())
        TagLayerRegistry_GetLayerName(registry, &name, c->layerId);
    // The conversion reads the characters of name, so it has to happen before the string is
    // destroyed.
    if (out != nullptr) Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}
int32_t ChainedComponent_IndexInRootList(C* c) { return orrery::ChainedComponent_IndexInRootList(Require(c)); }

void ChainedComponent_SetScale(C* c, float v) { orrery::ChainedComponent_SetScale(Require(c), v); }
void ChainedComponent_SetSnapOverrides(C* c, bool v) { orrery::ChainedComponent_SetSnapOverrides(Require(c), v); }
void ChainedComponent_SetSnapPixels(C* c, bool v) { orrery::ChainedComponent_SetSnapPixels(Require(c), v); }
void ChainedComponent_SetFloatE(C* c, float v) { orrery::ChainedComponent_SetFloatE(Require(c), v); }
void ChainedComponent_SetOverrides(C* c, bool v) { orrery::ChainedComponent_SetOverrides(Require(c), v); }
// The parameter is 16 bits wide, so only -32768 to 32767 can be passed, although the getter
// returns 32 bits.
void ChainedComponent_SetOverrideValue(C* c, int16_t v) {
    orrery::ChainedComponent_SetOverrideValueDisplay(Require(c), v);
}
// Only -128 to 127 fit the 8-bit parameter, while the matching getter returns 32 bits.
void ChainedComponent_SetDisplayIndex(C* c, int8_t v) { orrery::ChainedComponent_SetDisplayIndex(Require(c), v); }
void ChainedComponent_SetFlagB(C* c, bool v) { orrery::ChainedComponent_SetFlagB(Require(c), v); }
void ChainedComponent_SetIntC(C* c, int32_t v) { orrery::ChainedComponent_SetIntC(Require(c), v); }
void ChainedComponent_SetIntD(C* c, int32_t v) { orrery::ChainedComponent_SetIntD(Require(c), v); }
void ChainedComponent_SetLayerByName(C* c, ScriptStringView* name) {
    Require(c);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, name);
    ScriptStringArg_Marshal(&arg);
    const TagLayerRegistry* registry = TagLayerRegistry_Get();
    // With no registry the id becomes -1, and that is still passed to SetLayerId rather than
    // leaving the layer untouched.
    const int32_t id = registry != nullptr ? TagLayerRegistry_FindByName(registry, arg.text) : -1;
    // The lookup has already reduced the text to a number, so it can be released before the layer
    // is set.
    ShortString_Destroy(arg.text);
    orrery::ChainedComponent_SetLayerId(c, id);
}
// Writes the same value as the float entries read. Whole numbers are exact up to 16777216;
// 16777217 is rounded to 16777216.
void ChainedComponent_SetFloatFInt(C* c, int32_t v) {
    orrery::ChainedComponent_SetFloatF(Require(c), static_cast<float>(v));
}
// The camera is passed on as an instance id, with 0 standing for none, so no pointer to it is
// handed over.
void ChainedComponent_SetCameraObject(C* c, EngineObject* camera) {
    orrery::ChainedComponent_SetCamera(Require(c), camera != nullptr ? camera->instanceId : 0);
}
// Takes no component, so the switch is not tied to a single one; any non-zero byte turns it on.
void ChainedComponent_SetFeatureSwitch(uint8_t on) { orrery::ChainedComponent_SetFeatureSwitch(on != 0); }

// Generated data sets.
GeneratedDataSet* GeneratedDataSet_Create() { return orrery::GeneratedDataSet_Create(); }
// Ends the life of a set from GeneratedDataSet_Create. The script must pair the two calls, and
// record pointers it got from the set must not be used afterwards.
void GeneratedDataSet_Destroy(GeneratedDataSet* set) { orrery::GeneratedDataSet_Destroy(set); }
// Count is a template argument, so each counting function gets its own entry with the same null
// check in front.
template <int32_t (*Count)(const GeneratedDataSet*)>
int32_t CountOf(GeneratedDataSet* set) {
    Script_RequireObject(set, "set");
    return Count(set);
}
void GeneratedDataSet_GetExtra(GeneratedDataSet* set, ScriptVector4* out) {
    Script_RequireObject(set, "set");
    // The two stored values go in the last two components and the first two are zero: extraValue
    // {3, 7} arrives as (0, 0, 3, 7).
    if (out != nullptr) *out = ScriptVector4{0.0f, 0.0f, set->extraValue[0], set->extraValue[1]};
}

// The script's record {pointer, count, status}.
struct DataSetOut {
    // Field order and widths are shared with the script side, so a change here needs the same
    // change there. With 8-byte pointers the record takes 16 bytes.
    void* data;
    int32_t length;
    int32_t status;
};

// Copied when the script's storage holds the records, else the script is
// pointed at the set's own records.
template <auto Records>
void CopyRecords(GeneratedDataSet* set, DataSetOut* out) {
    Script_RequireObject(set, "set");
    // Unlike GetExtra, which accepts a null out, this entry requires the result record.
    Script_RequireObject(out, "result");
    auto& records = set->*Records;
    // The count and capacity word are changed only in this local header, so the set's own array
    // keeps its values.
    auto view = records;
    // A set that is not valid is shown as empty: with 40 stored records and valid at 0, the script
    // receives a length of 0.
    if (set->valid == 0) view.count = 0;
    view.capacityWord |= 1;  // the set keeps its storage
    BindingArray_EndWrite(&view, out, 1);
}

// Refilling can replace the records, so a script that was pointed at the set's own storage by
// CopyRecords should fetch them again after this call.
void GeneratedDataSet_FillFromText(GeneratedDataSet* set, ScriptStringView* text) {
    Script_RequireObject(set, "set");
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    // Passes a pointer and length into arg.text, not a copy, so the string must stay alive until
    // the fill returns.
    orrery::GeneratedDataSet_FillFromText(set, {ShortString_CStr(arg.text), ShortString_Size(arg.text)});
    ShortString_Destroy(arg.text);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

// Rows with template instances give their script name as text, which must match what scripts ask
// for. Reading and writing are not always paired: shortC has only a getter, while floatE and intC
// have only setters.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetScaleValue),
    Binding("ChainedComponent_GetScaleValue", &Get<&C::scaleValue>),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetText),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetText),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetReferencedObject),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetReferencedObject),
    Binding("ChainedComponent_SetFloatA", &Set<&C::floatA, float>),
    Binding("ChainedComponent_GetFloatA", &Get<&C::floatA>),
    Binding("ChainedComponent_SetShortA", &Set<&C::shortA, int16_t>),
    Binding("ChainedComponent_GetShortA", &Get<&C::shortA>),
    Binding("ChainedComponent_SetShortB", &Set<&C::shortB, int16_t>),
    Binding("ChainedComponent_GetShortB", &Get<&C::shortB>),
    Binding("ChainedComponent_SetFloatB", &Set<&C::floatB, float>),
    Binding("ChainedComponent_GetFloatB", &Get<&C::floatB>),
    Binding("ChainedComponent_SetFloatC", &Set<&C::floatC, float>),
    Binding("ChainedComponent_GetFloatC", &Get<&C::floatC>),
    Binding("ChainedComponent_SetFloatD", &Set<&C::floatD, float>),
    Binding("ChainedComponent_GetFloatD", &Get<&C::floatD>),
    Binding("ChainedComponent_SetIntA", &Set<&C::intA, int32_t>),
    Binding("ChainedComponent_GetIntA", &Get<&C::intA>),
    Binding("ChainedComponent_SetIntB", &Set<&C::intB, int32_t>),
    Binding("ChainedComponent_GetIntB", &Get<&C::intB>),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetColor),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetColor),
    Binding("ChainedComponent_SetFlagA", &Set<&C::flagA, uint8_t>),
    Binding("ChainedComponent_GetFlagA", &Get<&C::flagA>),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetOutermost),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetChainValue),
    Binding("ChainedComponent_GetRootFloatA", &GetRootFloat<&C::rootFloatA>),
    Binding("ChainedComponent_GetRootFloatB", &GetRootFloat<&C::rootFloatB>),
    Binding("ChainedComponent_GetRootFloatC", &GetRootFloat<&C::rootFloatC>),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetOverrideValue),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetPresentMode),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_IsOutermost),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetSnapPixels),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetLayerId),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetDisplayIndex),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetFloatF),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetFloatFInt),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetCamera),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetOutermostObject),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_GetLayerName),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_IndexInRootList),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetScale),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetSnapOverrides),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetSnapPixels),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetFloatE),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetOverrides),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetOverrideValue),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetDisplayIndex),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetFlagB),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetIntC),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetIntD),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetLayerByName),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetFloatFInt),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetCameraObject),
    ORRERY_SCRIPT_ENTRY(ChainedComponent_SetFeatureSwitch),
    Binding("ChainedComponent_GetShortC", &Get<&C::shortC>),
    Binding("ChainedComponent_GetSnapOverrides", &Get<&C::snapOverrides>),
    Binding("ChainedComponent_GetFlagB", &Get<&C::flagB>),
    Binding("ChainedComponent_GetIntD", &Get<&C::intD>),
    ORRERY_SCRIPT_ENTRY(GeneratedDataSet_Create),
    ORRERY_SCRIPT_ENTRY(GeneratedDataSet_Destroy),
    Binding("GeneratedDataSet_CountA", &CountOf<&orrery::GeneratedDataSet_CountA>),
    Binding("GeneratedDataSet_CountB", &CountOf<&orrery::GeneratedDataSet_CountB>),
    Binding("GeneratedDataSet_CountC", &CountOf<&orrery::GeneratedDataSet_CountC>),
    ORRERY_SCRIPT_ENTRY(GeneratedDataSet_GetExtra),
    Binding("GeneratedDataSet_CopyA", &CopyRecords<&GeneratedDataSet::recordsA>),
    Binding("GeneratedDataSet_CopyB", &CopyRecords<&GeneratedDataSet::recordsB>),
    Binding("GeneratedDataSet_CopyC", &CopyRecords<&GeneratedDataSet::recordsC>),
    ORRERY_SCRIPT_ENTRY(GeneratedDataSet_FillFromText),
};

}  // namespace

// Table and register function share one array, so entries are added in one place.
BindingTable ChainedComponentBindings_Table() { return kBindings; }

void ChainedComponentBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
