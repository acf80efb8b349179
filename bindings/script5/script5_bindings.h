// The fifth binding folder's tables: the font-face module's entry points and
// the 2D interface layer's.
#pragma once

namespace orrery {

// Every table of the folder, in file order.
void BindingsScript5_RegisterBindings();

// The engine hooks the folder fills at start-up, and their removal.
void BindingsScript5_Install();
void BindingsScript5_Uninstall();

}  // namespace orrery
