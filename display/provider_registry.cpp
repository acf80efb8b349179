/*
 * Keeps one list of command providers, created on first use and held in the order of adding. It
 * stores bare pointers and does not own them, so a provider must be removed before it is
 * destroyed. Duplicates are not looked for.
 */
#include "display/provider_registry.h"

#include <cstring>
#include <new>

#include "services/memory/lazy_global.h"

namespace orrery {
namespace {

void* g_commandProviderRegistry = nullptr;

}  // namespace

CommandProviderRegistry* CommandProviderRegistry_Get() {
    return static_cast<CommandProviderRegistry*>(LazyGlobal_Create(&g_commandProviderRegistry, sizeof(CommandProviderRegistry), [](void* p) {
        auto* registry = new (p) CommandProviderRegistry{};
        LabeledArray_Init(registry->providers, 77);
    }));
}

void CommandProviderRegistry_Add(CommandProviderRegistry* registry, CommandProvider* provider) {
    LabeledArray_PushBack(registry->providers, provider);
}

// Takes out the first match and closes the gap, so the order stays: removing b from a, b, c moves
// one pointer. An unknown provider changes nothing.
void CommandProviderRegistry_Remove(CommandProviderRegistry* registry, CommandProvider* provider) {
    LabeledArray<CommandProvider*>& providers = registry->providers;
    for (uint64_t i = 0; i < providers.count; ++i) {
        if (providers.data[i] != provider) continue;
        std::memmove(providers.data + i, providers.data + i + 1, (providers.count - i - 1) * sizeof(CommandProvider*));
        --providers.count;
        return;
    }
}

void ProviderRegistry_ListProviders(CommandProviderRegistry* registry, LabeledArray<CommandProvider*>* out) {
    for (CommandProvider* provider : registry->providers) LabeledArray_PushBack(*out, provider);
}

}  // namespace orrery
