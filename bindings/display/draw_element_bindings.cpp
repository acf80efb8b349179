/*
 * Gives scripts a table of functions that read and change a draw element and set the flags of a
 * flag component. Each call checks the object pointer first, then reads a field or calls an engine
 * function, converting the script's values to plain arrays, ids and strings on the way. Element
 * writes go through the engine functions rather than straight to the fields. Objects in the lists
 * and named entries are held as instance ids, so reading one resolves the id and answers a
 * wrapper.
 */
#include "bindings/display/draw_element_bindings.h"

#include <string>

#include "display/draw_element.h"
#include "gfx/mesh_like.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/script_counts.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

using E = DrawElement;

// Returns the pointer it was given so that the check and the use fit in one expression; the code
// after it dereferences the element without a further null test.
E* Require(E* element) {
    Script_RequireObject(element, "element");
    return element;
}

struct Vector4 {
    float x, y, z, w;
};
struct Vector2 {
    float x, y;
};

void DrawElement_SetVectorA(E* e, const Vector4* v) {
    Require(e);
    // A null pointer counts as the zero vector: the engine receives 0, 0, 0, 0 rather than the
    // call being skipped.
    const Vector4 value = v != nullptr ? *v : Vector4{};
    const float f[4] = {value.x, value.y, value.z, value.w};
    orrery::DrawElement_SetVectorA(e, f);
}
Vector4 DrawElement_GetVectorA(E* e) {
    Require(e);
    return {e->vectorA[0], e->vectorA[1], e->vectorA[2], e->vectorA[3]};
}
void DrawElement_SetClipValue(E* e, const Vector4* v) {
    Require(e);
    const Vector4 value = v != nullptr ? *v : Vector4{};
    const float f[4] = {value.x, value.y, value.z, value.w};
    orrery::DrawElement_SetClipValue(e, f);
}
void DrawElement_DisableClip(E* e) { orrery::DrawElement_DisableClip(Require(e)); }
Vector2 DrawElement_GetVector2A(E* e) {
    Require(e);
    return {e->vector2A[0], e->vector2A[1]};
}
void DrawElement_SetVector2A(E* e, const Vector2* v) {
    Require(e);
    const Vector2 value = v != nullptr ? *v : Vector2{};
    const float f[2] = {value.x, value.y};
    orrery::DrawElement_SetVector2A(e, f);
}
// One body serves the three flag getters, with the member chosen at compile time; the flag is a
// byte, and any nonzero value reads as true.
template <uint8_t DrawElement::*Field>
bool GetFlag(E* e) {
    return Require(e)->*Field != 0;
}
void DrawElement_SetFlagX(E* e, bool v) { orrery::DrawElement_SetFlagX(Require(e), v); }
void DrawElement_SetFlagY(E* e, bool v) { orrery::DrawElement_SetFlagY(Require(e), v); }
void DrawElement_SetFlagZ(E* e, bool v) { orrery::DrawElement_SetFlagZ(Require(e), v); }

template <LabeledArray<int32_t> DrawElement::*List>
void SetListCount(E* e, int32_t count) {
    // Room for the count is made before the count itself is set; the text is the message used if
    // that fails, with the count in place of %d.
    Script_ReserveOrRaise(Require(e)->*List, count, "a draw element's list of %d objects");
    orrery::DrawElement_SetListCount(e, e->*List, count);
}
// The object of the id at index as its wrapper; null out of range or unresolved.
template <LabeledArray<int32_t> DrawElement::*List>
ScriptObject* GetListObject(E* e, int32_t index) {
    const LabeledArray<int32_t>& list = Require(e)->*List;
    // Both ends are tested, the lower one before the cast to unsigned, where -1 would become a
    // huge number. With three ids, 0 to 2 are read and 3 answers null.
    if (index < 0 || static_cast<uint64_t>(index) >= list.count) return nullptr;
    const int32_t id = list.data[index];
    return ObjectResult(ResolveInstanceId(&id));
}

void DrawElement_SetNamedEntryCount(E* e, int32_t count) {
    Script_ReserveOrRaise(Require(e)->namedEntries, count, "a draw element's %d named entries");
    orrery::DrawElement_SetNamedEntryCount(e, count);
}
int32_t DrawElement_GetNamedEntryCount(E* e) { return static_cast<int32_t>(Require(e)->namedEntries.count); }
// An index outside the entries raises nothing: the local string is then converted just as it was
// initialised. It is destroyed only after the conversion has read its characters.
void DrawElement_GetEntryName(E* e, int32_t index, ScriptStringView* out) {
    Require(e);
    ShortString name;
    ShortString_InitWithLabel(name, kMemoryLabelString);
    if (index >= 0 && static_cast<uint64_t>(index) < e->namedEntries.count)
        ShortString_CopyFrom(name, e->namedEntries.data[index].name);
    if (out != nullptr) Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}
ScriptObject* DrawElement_GetEntryObject(E* e, int32_t index) {
    Require(e);
    // An index outside the entries takes id 0, the same id DrawElement_SetEntry passes for a null
    // object, so both cases go through one lookup.
    const int32_t id = index >= 0 && static_cast<uint64_t>(index) < e->namedEntries.count
                           ? e->namedEntries.data[index].objectId
                           : 0;
    return ObjectResult(ResolveInstanceId(&id));
}
// The script's name is marshalled into a string owned by this call, which must live until the
// engine function returns and is destroyed here afterwards; a null object is passed as id 0.
void DrawElement_SetEntry(E* e, int32_t index, ScriptStringView* name, EngineObject* object) {
    Require(e);
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, name);
    ScriptStringArg_Marshal(&arg);
    orrery::DrawElement_SetEntry(e, index, arg.text, object != nullptr ? object->instanceId : 0);
    ShortString_Destroy(arg.text);
}
void DrawElement_SetReference(E* e, EngineObject* object) {
    orrery::DrawElement_SetReference(Require(e), object != nullptr ? object->instanceId : 0);
}
// Unlike the reference, the source is handed over as a pointer, null included, and not as an
// instance id.
void DrawElement_SetSource(E* e, EngineObject* source) { orrery::DrawElement_SetSource(Require(e), source); }
// idPair may be null, and -1 then stands for no id. The element check sits in the condition, so it
// runs before the pair is read.
int32_t DrawElement_GetIdA(E* e) { return Require(e)->idPair != nullptr ? e->idPair[0] : -1; }
int32_t DrawElement_GetIdB(E* e) { return Require(e)->idPair != nullptr ? e->idPair[1] : -1; }
bool DrawElement_HasChangeBits(E* e) { return orrery::DrawElement_HasChangeBits(Require(e)); }
ScriptObject* DrawElement_GetMesh(E* e) { return ObjectResult(orrery::DrawElement_GetMesh(Require(e))); }

// The member pointer is handed on to the engine function, so three bindings share one body and
// none writes the byte directly.
template <uint8_t FlagComponent::*Flag>
void SetFlagComponentFlag(FlagComponent* component, bool value) {
    Script_RequireObject(component, "component");
    FlagComponent_SetFlag(component, Flag, value);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(DrawElement_SetVectorA),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetVectorA),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetClipValue),
    ORRERY_SCRIPT_ENTRY(DrawElement_DisableClip),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetVector2A),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetVector2A),
    Binding("DrawElement_GetFlagX", &GetFlag<&E::flagX>),
    Binding("DrawElement_GetFlagY", &GetFlag<&E::flagY>),
    Binding("DrawElement_GetFlagZ", &GetFlag<&E::flagZ>),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetFlagX),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetFlagY),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetFlagZ),
    Binding("DrawElement_SetListACount", &SetListCount<&E::objectListA>),
    Binding("DrawElement_SetListBCount", &SetListCount<&E::objectListB>),
    Binding("DrawElement_GetListAObject", &GetListObject<&E::objectListA>),
    Binding("DrawElement_GetListBObject", &GetListObject<&E::objectListB>),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetNamedEntryCount),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetNamedEntryCount),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetEntryName),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetEntryObject),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetEntry),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetReference),
    ORRERY_SCRIPT_ENTRY(DrawElement_SetSource),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetIdA),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetIdB),
    ORRERY_SCRIPT_ENTRY(DrawElement_HasChangeBits),
    ORRERY_SCRIPT_ENTRY(DrawElement_GetMesh),
    Binding("FlagComponent_SetFlag1", &SetFlagComponentFlag<&FlagComponent::flag1>),
    Binding("FlagComponent_SetFlag2", &SetFlagComponentFlag<&FlagComponent::flag2>),
    Binding("FlagComponent_SetFlag3", &SetFlagComponentFlag<&FlagComponent::flag3>),
};

}  // namespace

BindingTable DrawElementBindings_Table() { return kBindings; }

void DrawElementBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
