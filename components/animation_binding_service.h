// The animation-binding service: a property-animation system that drives
// properties of component classes through tables the classes hand it when
// they are registered. This side only keeps the installed service; what it
// does with a table is its own. Set up and torn down on the main thread.
//
//   if (AnimationBindingService* s = AnimationBindingService_Get())
//       s->RegisterBindingTable("Light", table, kAnimationBindingKeyFloatTable);
#pragma once

#include <cstdint>

namespace orrery {

// The key under which float-property tables are registered.
inline constexpr int32_t kAnimationBindingKeyFloatTable = 25;

class AnimationBindingService {
public:
    virtual ~AnimationBindingService() = default;
    virtual void RegisterBindingTable(const char* className, void* table, int32_t key) = 0;
    virtual void UnregisterBindingTable(const char* className, void* table) = 0;
};

// Null while no service is installed.
AnimationBindingService* AnimationBindingService_Get();
// Null uninstalls.
void AnimationBindingService_Install(AnimationBindingService* service);

}  // namespace orrery
