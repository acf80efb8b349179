// The fifth binding folder's tables: the font-face module's entry points and
// the 2D interface layer's.
#pragma once

namespace orrery {

// Every table of the folder, in file order.
void BindingsScript5_RegisterBindings();

}  // namespace orrery
