// Hooks that see every (managed method name, entry point) pair before the
// entry point is bound with the runtime. Appended during start-up, before
// any binding registration runs; main thread only.
#pragma once

#include "core/labeled_array.h"

namespace orrery {

using BindingRegistrationHook = void (*)(const char* name, void* entryPoint);

extern LabeledArray<BindingRegistrationHook> bindingRegistrationHooks;

void BindingRegistrationHooks_Append(BindingRegistrationHook hook);
// Calls every hook in index order, reading the count again before each call.
void BindingRegistrationHooks_Run(const char* name, void* entryPoint);
void BindingRegistrationHooks_Clear();

}  // namespace orrery
