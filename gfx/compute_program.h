// The two GPU program objects scripts run on request: a compute program,
// dispatched per kernel, and a dispatch program, dispatched by the name of
// an entry function. Each carries its own keyword space and, right behind
// it, the set of its keywords that are on (gfx/shader_keywords.h); their
// parameters, resources and dispatch are added with the script calls that
// use them. Main thread.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "gfx/shader_keywords.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class ComputeProgram : public EngineObject {
public:
    explicit ComputeProgram(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    KeywordSpace keywords;
    KeywordStateSet enabledKeywords;
};
ClassRecord* ComputeProgram_Class();

class DispatchProgram : public EngineObject {
public:
    explicit DispatchProgram(uint16_t label);
    ~DispatchProgram() override;
    const ClassRecord* ClassDescriptor() const override;
    const char* GetName() const override { return ShortString_CStr(passName); }

    ShortString passName;
    KeywordSpace keywords;
    KeywordStateSet enabledKeywords;
};
ClassRecord* DispatchProgram_Class();

// Adds a keyword to a program's space and grows its state set to match
// (the keywords already on stay on).
uint16_t ComputeProgram_AddKeyword(ComputeProgram* program, SwitchName name);
uint16_t DispatchProgram_AddKeyword(DispatchProgram* program, SwitchName name);

}  // namespace orrery
