// Entry points of the values a script job reads and writes during an
// animation pass: parameter references, single and in bulk, and the bound
// scene transforms and properties.
#pragma once

#include "animation/stream_values.h"
#include "scripting/binding_table.h"

namespace orrery {

// The invalid-operation error of a stream context that belongs to no pass.
inline constexpr char kNoPassMessage[] = "The stream context belongs to no animation pass";

// A null context is the null-reference error; one no pass lent (a script's
// own record, a freed or forged address) the invalid-operation error, and
// nothing in it is read.
void Script_RequireLentContext(const StreamContext* context);

// An entry point over a context it takes first: the engine call after the
// context is checked.
template <auto Engine>
struct InLentContext;
template <class R, class Context, class... Rest, R (*Engine)(Context*, Rest...)>
struct InLentContext<Engine> {
    static R Call(Context* context, Rest... rest) {
        Script_RequireLentContext(context);
        return Engine(context, rest...);
    }
};

BindingTable StreamValueBindings_Table();
void StreamValueBindings_Register();

}  // namespace orrery
