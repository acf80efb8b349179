// The stored forms of the chained display component, drawable elements and
// flag components, the project's own: the base component, then the fields
// the setters write, in declaration order, version 1; referenced objects as
// references. Chain links, owners, vertex data, dirty bits and queue marks
// are made again when the copy wakes.
#pragma once

#include "display/chained_component.h"
#include "display/draw_element.h"

namespace orrery {

inline constexpr int16_t kDisplayFormVersion = 1;

template <class T>
void ChainedComponent_Transfer(ChainedComponent& c, T& t);
template <class T>
void DrawElement_Transfer(DrawElement& c, T& t);
template <class T>
void FlagComponent_Transfer(FlagComponent& c, T& t);

}  // namespace orrery
