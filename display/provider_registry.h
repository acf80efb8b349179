// The providers that receive broadcast commands, in the order they were
// added (apart from the audio side's registry of sample providers). Created
// on first use; used on the calling thread without a lock.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class CommandProvider {
public:
    virtual ~CommandProvider() = default;
    // target -1 addresses everything the provider serves.
    virtual void Provider_SendCommand(uint32_t code, int32_t target, void* payload, uint32_t size) = 0;
};

// "XRC0", sent to every provider with target -1 and no payload.
inline constexpr uint32_t kProviderCommandBroadcast = 0x58524330;

struct CommandProviderRegistry {
    LabeledArray<CommandProvider*> providers;
};

CommandProviderRegistry* CommandProviderRegistry_Get();
void CommandProviderRegistry_Add(CommandProviderRegistry* registry, CommandProvider* provider);
void CommandProviderRegistry_Remove(CommandProviderRegistry* registry, CommandProvider* provider);
// Appends the providers to the array.
void ProviderRegistry_ListProviders(CommandProviderRegistry* registry, LabeledArray<CommandProvider*>* out);

}  // namespace orrery
