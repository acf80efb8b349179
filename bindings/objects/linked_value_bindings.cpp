/*
 * Gives scripts the name hash of an engine object and the fields of a value source they create and
 * destroy themselves. The accessors pass the source through Require, which checks it and hands it
 * back, then use the field directly or, to set the value or the count, go through the engine,
 * which forwards it. The switch and the record are global and take no source.
 */
#include "bindings/objects/linked_value_bindings.h"

#include <cstring>

#include "objects/identity/engine_object.h"
#include "objects/identity/name_hash.h"
#include "objects/linked_values.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// A failed lookup answers 0 and is raised once the hash is made.
uint32_t Name_Hash32(EngineObject* object, NameKey key) {
    Script_RequireObject(object, "object");
    // The engine reports a failure by setting this text; if it is still null after the call, the
    // hash is good.
    const char* failure = nullptr;
    const uint32_t hash = orrery::Name_Hash32(object, key, &failure);
    if (failure != nullptr) {
        ScriptError error{};
        // The text goes in through %s, so a percent sign in it is not read as a format.
        Script_MakeArgumentError(&error, "%s", failure);
        FatalError(&error);
    }
    return hash;
}

// Returns its argument so that the check and the access fit in one expression, with the check
// first.
LinkedValueSource* Require(LinkedValueSource* source) {
    Script_RequireObject(source, "source");
    return source;
}

LinkedValueSource* LinkedValue_Create() { return LinkedValueSource_Create(); }
void LinkedValue_Destroy(LinkedValueSource* source) { LinkedValueSource_Destroy(source); }
void LinkedValue_SetValue(LinkedValueSource* source, double value) { LinkedValueSource_SetValue(Require(source), value); }
double LinkedValue_GetValue(LinkedValueSource* source) { return Require(source)->value; }
void LinkedValue_SetPair(LinkedValueSource* source, double value) {
    // The check made here covers the next line too, which uses source directly.
    Require(source)->pair[0] = value;
    source->pair[1] = value;
}
void LinkedValue_GetPair(LinkedValueSource* source, double* out) {
    // With a null out the call does nothing, and the source is not checked either. sizeof does not
    // evaluate its operand, so it takes the array's size without touching source.
    if (out != nullptr) std::memcpy(out, Require(source)->pair, sizeof source->pair);
}
void LinkedValue_SetCount(LinkedValueSource* source, int32_t count) { LinkedValueSource_SetCount(Require(source), count); }
int32_t LinkedValue_GetCount(LinkedValueSource* source) { return Require(source)->count; }
void LinkedValue_SetBlock(LinkedValueSource* source, const uint8_t* block) {
    if (block != nullptr) std::memcpy(Require(source)->block, block, sizeof source->block);
}
void LinkedValue_GetBlock(LinkedValueSource* source, uint8_t* out) {
    if (out != nullptr) std::memcpy(out, Require(source)->block, sizeof source->block);
}
void LinkedValue_SetFlag(LinkedValueSource* source, bool on) { Require(source)->flag = on ? 1 : 0; }
// Only a stored 1 reads as true; another value, such as 2, reads as false.
bool LinkedValue_GetFlag(LinkedValueSource* source) { return Require(source)->flag == 1; }
bool LinkedValue_GetSwitch() { return LinkedValueSwitch_Get(); }
void LinkedValue_SetSwitch(bool on) { LinkedValueSwitch_Set(on); }
void LinkedValue_ResetRecord() { LinkedValueRecord_Reset(); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Name_Hash32),
    ORRERY_SCRIPT_ENTRY(LinkedValue_Create),
    ORRERY_SCRIPT_ENTRY(LinkedValue_Destroy),
    ORRERY_SCRIPT_ENTRY(LinkedValue_SetValue),
    ORRERY_SCRIPT_ENTRY(LinkedValue_GetValue),
    ORRERY_SCRIPT_ENTRY(LinkedValue_SetPair),
    ORRERY_SCRIPT_ENTRY(LinkedValue_GetPair),
    ORRERY_SCRIPT_ENTRY(LinkedValue_SetCount),
    ORRERY_SCRIPT_ENTRY(LinkedValue_GetCount),
    ORRERY_SCRIPT_ENTRY(LinkedValue_SetBlock),
    ORRERY_SCRIPT_ENTRY(LinkedValue_GetBlock),
    ORRERY_SCRIPT_ENTRY(LinkedValue_SetFlag),
    ORRERY_SCRIPT_ENTRY(LinkedValue_GetFlag),
    ORRERY_SCRIPT_ENTRY(LinkedValue_GetSwitch),
    ORRERY_SCRIPT_ENTRY(LinkedValue_SetSwitch),
    ORRERY_SCRIPT_ENTRY(LinkedValue_ResetRecord),
};

}  // namespace

BindingTable ShapeBindings_Table() { return kBindings; }

void ShapeBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
