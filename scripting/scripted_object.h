// Scripted objects: engine objects whose state is a managed instance of a
// script class derived from the scripted object's wrapper class (data
// objects that scripts define). The native side keeps the script class in
// its binding; the managed instance is the object's own wrapper.
//
//   ScriptedObject* made = ScriptedObject_Create(klass);   // registered, bound
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class ScriptedObject;

// The object's tie to its script class.
class ScriptedObjectBinding {
public:
    explicit ScriptedObjectBinding(ScriptedObject* owner) : owner_(owner) {}
    virtual ~ScriptedObjectBinding() = default;
    // The script class; with flags 0 its managed instance is made now and
    // bound to the object unless it has one already.
    virtual void SetClass(ScriptClass* klass, int32_t flags);
    // The managed instance, or null.
    virtual ScriptObject* Managed() const;
    ScriptClass* Class() const { return klass_; }

private:
    ScriptedObject* owner_;
    ScriptClass* klass_ = nullptr;
};

class ScriptedObject : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ScriptedObject(uint16_t label) : EngineObject(label), binding(this) {}
    // Back to the state of a new object: nothing is kept natively yet.
    void SetUp() override {}
    // The managed fields' defaults are the managed constructor's; nothing
    // native to reset.
    virtual void ResetFields() {}
    void SetUpWithMode(int32_t) override {}
    const char* GetName() const override { return name_.c_str(); }
    void SetName(const char* name) override { name_ = name != nullptr ? name : ""; }

    ScriptedObjectBinding binding;

private:
    std::string name_;
};

// The allocation scripted objects are made in.
inline constexpr size_t kScriptedObjectSize = 320;
static_assert(sizeof(ScriptedObject) <= kScriptedObjectSize);
inline constexpr uint16_t kScriptedObjectLabel = 58;

ClassRecord* ScriptedObject_Class();

// The managed class scripted objects' script classes derive from (the
// wrapper class of ScriptedObject), or null before the runtime has one.
ScriptClass* ScriptedObject_WrapperClass();

}  // namespace orrery
