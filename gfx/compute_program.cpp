#include "gfx/compute_program.h"

#include <vector>

#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(ComputeProgram, ::orrery::RootClassDescriptor_Get(), 3161, kClassPlain)
ORRERY_ENGINE_CLASS(DispatchProgram, ::orrery::RootClassDescriptor_Get(), 3163, kClassPlain)

DispatchProgram::DispatchProgram(uint16_t label) : EngineObject(label) {
    ShortString_InitWithLabel(passName, kKeywordNameLabel);
}
DispatchProgram::~DispatchProgram() { ShortString_Destroy(passName); }

namespace {

uint16_t AddKeeping(KeywordSpace* space, KeywordStateSet* set, SwitchName name) {
    const uint16_t index = KeywordSpace_Add(space, name);
    const uint64_t count = KeywordSpace_NameCount(space);
    if (set->bitCount >= count) return index;
    std::vector<uint64_t> on;
    for (uint64_t i = 0; i < set->bitCount; ++i)
        if (KeywordStateSet_Test(set, i)) on.push_back(i);
    KeywordStateSet_Resize(set, count);
    for (const uint64_t i : on) KeywordStateSet_Assign(set, i, true);
    return index;
}

}  // namespace

uint16_t ComputeProgram_AddKeyword(ComputeProgram* program, SwitchName name) {
    return AddKeeping(&program->keywords, &program->enabledKeywords, name);
}
uint16_t DispatchProgram_AddKeyword(DispatchProgram* program, SwitchName name) {
    return AddKeeping(&program->keywords, &program->enabledKeywords, name);
}

}  // namespace orrery
