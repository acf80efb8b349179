// The registration table of the marshalling self-test module: every entry
// point under its managed method name, bound with the runtime in one fixed
// order after the binding registration hooks have seen each pair.
#pragma once

#include <span>

namespace orrery {

struct MarshalTestBinding {
  const char* name;
  void* entryPoint;
};

std::span<const MarshalTestBinding> MarshalTest_Bindings();
void MarshalTest_RegisterBindings();

}  // namespace orrery
