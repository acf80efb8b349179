// Install and uninstall of the first binding folder: the hooks through which
// engine modules reach its managed side.
#pragma once

#include <span>

#include "serialize/engine_classes.h"

namespace orrery {

void BindingsScript1_Install();
void BindingsScript1_Uninstall();  // harmless twice

// The engine classes whose records live with this folder's bindings. They
// are registered with the engine modules' classes, before start-up numbers
// them, and taken back after the bindings are gone.
std::span<const EngineClass> BindingsScript1_Classes();
bool BindingsScript1_RegisterClasses();
void BindingsScript1_UnregisterClasses();

}  // namespace orrery
