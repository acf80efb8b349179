#include "bindings/script4/shape_bindings.h"

#include "objects/identity/engine_object.h"
#include "objects/identity/name_hash.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// A failed lookup answers 0 and is raised once the hash is made.
uint32_t Name_Hash32(EngineObject* object, NameKey key) {
    Script_RequireObject(object, "object");
    const char* failure = nullptr;
    const uint32_t hash = orrery::Name_Hash32(object, key, &failure);
    if (failure != nullptr) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "%s", failure);
        FatalError(&error);
    }
    return hash;
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Name_Hash32),
};

}  // namespace

BindingTable ShapeBindings_Table() { return kBindings; }

void ShapeBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
