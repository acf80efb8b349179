#include "objects/binding_registration_hooks.h"

namespace orrery {
namespace {
constexpr MemoryLabel kHookListLabel = 77;
}

LabeledArray<BindingRegistrationHook> bindingRegistrationHooks;

void BindingRegistrationHooks_Append(BindingRegistrationHook hook) {
  if (bindingRegistrationHooks.data == nullptr) bindingRegistrationHooks.label = kHookListLabel;
  LabeledArray_PushBack(bindingRegistrationHooks, hook);
}

void BindingRegistrationHooks_Run(const char* name, void* entryPoint) {
  for (uint64_t i = 0; i < bindingRegistrationHooks.count; ++i) bindingRegistrationHooks.data[i](name, entryPoint);
}

void BindingRegistrationHooks_Clear() { LabeledArray_FreeAndReset(bindingRegistrationHooks); }

}  // namespace orrery
